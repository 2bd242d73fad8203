// The source commands of the shell: new, open, recent sources, save, close,
// print, find, go to line and the edit commands on an editor in its MDI
// frame.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include "apptest.h"
#include "app/mdiclient.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "editor/ui/textfind.h"
#include "platform/qt/richedit.h"
#include "core/sfilename.h"
#include "project/simproject.h"
#include "testbench/ui/macrodlg.h"

namespace {

struct SourceCommandsTest : ::testing::Test {
  void SetUp() override {
    fOldDir = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.Path()));
  }
  void TearDown() override { QDir::setCurrent(fOldDir); }
  TSourceEdit* Active() {
    QMdiSubWindow* w = gClientWindow->GetActiveMDIChild();
    return w ? w->findChild<TSourceEdit*>() : nullptr;
  }
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  QString fOldDir;
};

// The editor's context menu brings up the palette of test-bench macros.
TEST_F(SourceCommandsTest, InsertDiagramCallsShowsTheMacroPalette) {
  apptest::TProgramRun run;
  run.Trigger(400);
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  TSourceEdit* e = GetEditList()->Editors()[0];
  std::unique_ptr<QMenu> menu(e->MakeContextMenu(QPoint(5, 5)));
  QAction* insert = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "Insert Diagram Calls...") insert = a;
  ASSERT_TRUE(insert);
  ASSERT_TRUE(gInsertMacroDialog);
  EXPECT_FALSE(gInsertMacroDialog->isVisible());
  insert->trigger();
  EXPECT_TRUE(gInsertMacroDialog->isVisible());
}

TEST_F(SourceCommandsTest, NewSourcesAreNumberedAndSavedThroughTheFrame) {
  apptest::TProgramRun run;
  EXPECT_FALSE(run.Enabled(408));  // Save All Source: no editor yet
  EXPECT_FALSE(run.Enabled(405));
  for (int i = 0; i < 3; ++i) run.Trigger(400);
  ASSERT_EQ(GetEditList()->Editors().size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(GetEditList()->Editors()[size_t(i)]->GetFileName(), dir.Path() + "/untitled" + std::to_string(i) + ".v");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("untitled0.v"))));  // nothing written yet
  TSourceEdit* e = GetEditList()->Editors()[2];
  e->Frame()->setFocus();
  gClientWindow->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->Frame()));
  ASSERT_EQ(Active(), e);
  EXPECT_TRUE(run.Enabled(406));
  EXPECT_EQ(e->Frame()->windowTitle(), "untitled2.v");

  // Typing, then Undo and Edit's texts go to the editor.
  QTest::keyClicks(e->Control(), "wire w;");
  EXPECT_EQ(e->Frame()->windowTitle(), "untitled2.v *");
  EXPECT_TRUE(run.Text(30).startsWith("Undo Source Window Edit"));
  EXPECT_TRUE(run.Enabled(30));
  run.Trigger(30);
  EXPECT_EQ(e->Control()->GetText(), "");
  run.Trigger(31);
  EXPECT_EQ(e->Control()->GetText(), "wire w;");

  // Save Source writes the text; the source history lists it.
  run.Trigger(406);
  EXPECT_EQ(kvtest::ReadFile(dir.File("untitled2.v")), "wire w;");
  EXPECT_EQ(e->Frame()->windowTitle(), "untitled2.v");
  EXPECT_EQ(std::string(GetOptions()->EditorHistory.GetFile(0)), dir.Path() + "/untitled2.v");

  // Close Source asks nothing for a saved text and closes the frame.
  run.Trigger(404);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(GetEditList()->Editors().size(), 2u);
  // Close All Source; the other two are unchanged and close quietly.
  run.Trigger(405);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(GetEditList()->Empty());
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SourceCommandsTest, OpenRecentFindAndGotoLine) {
  const std::string file = dir.File("counter.v");
  kvtest::WriteFile(file, kvtest::ReadFile(kvtest::DataFile("editor/counter.v")));
  apptest::TProgramRun run;
  dialogs.AnswerFile("");
  run.Trigger(401);  // cancelled: nothing opens
  EXPECT_TRUE(GetEditList()->Empty());
  dialogs.AnswerFile(file);
  run.Trigger(401);
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  TSourceEdit* e = GetEditList()->Editors()[0];
  EXPECT_EQ(dialogs.Shown().back(), "Open Source File");
  gClientWindow->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->Frame()));
  EXPECT_TRUE(e->Control()->isVisible());
  EXPECT_GE(e->mapTo(gClientWindow, QPoint(0, 0)).x(), 0);  // the bar is in sight
  apptest::SavePicture(run.Frame(), "source_in_frame.png");

  dialogs.Answer([](QDialog& d) {
    d.findChild<QLineEdit*>("IDC_LINENUMBER")->setText("12");
    return kv::kDialogOk;
  });
  run.Trigger(40035);
  EXPECT_EQ(e->CurrentLine(), 11);
  run.Trigger(40033);
  ASSERT_TRUE(SearchDialogExists());
  EXPECT_TRUE(GetSearchDialog()->isVisible());
  EXPECT_EQ(GetSearchDialog()->Target(), e->Control());
  GetSearchDialog()->close();

  // The recent-source item opens the file again in the same editor.
  run.Trigger(404);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(GetEditList()->Empty());
  QDir::setCurrent(QString::fromStdString(QDir::tempPath().toStdString()));
  run.Trigger(320);
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  EXPECT_EQ(GetEditList()->Editors()[0]->GetFileName(), CanonicalPath(file));
  EXPECT_EQ(QDir::currentPath().toStdString(), CanonicalPath(dir.Path()));
  delete GetSearchDialog();
}

}  // namespace

namespace {

TEST_F(SourceCommandsTest, BreakpointAndCompileOfTheActiveEditorsFile) {
  const std::string file = dir.File("counter.v");
  kvtest::WriteFile(file, kvtest::ReadFile(kvtest::DataFile("editor/counter.v")));
  apptest::TProgramRun run;
  dialogs.AnswerFile(file);
  run.Trigger(401);
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  TSourceEdit* e = GetEditList()->Editors()[0];
  run.Trigger(272);  // a new project
  gClientWindow->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(e->Frame()));
  TSimulationProject* p = GetCurrentSimulationProject();
  ASSERT_NE(p, nullptr);
  TSFileName* name = TSFileName::NewTSFileName(file.c_str());

  // The caret's line, counted from 1; a second time switches it off.
  e->Control()->SetTerCursorPos(4, 0);
  run.Trigger(369);
  TBreakPoint* b = p->GetBreakPoint(name, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsActive());
  run.Trigger(369);
  ASSERT_NE(p->GetBreakPoint(name, 5), nullptr);
  EXPECT_FALSE(p->GetBreakPoint(name, 5)->IsActive());

  // A file outside the project is added only when the user says so.
  boxes.Answer(kv::IDNO);
  run.Trigger(370);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Add counter.v to the project?");
  EXPECT_EQ(p->GetFileList()->FindFromTSFileName(name), nullptr);
  boxes.Clear();
  boxes.Answer(kv::IDYES);
  run.Trigger(370);
  EXPECT_NE(p->GetFileList()->FindFromTSFileName(name), nullptr);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].caption, "File Status");
  EXPECT_EQ(boxes.Shown()[1].text.rfind("counter.v compile", 0), 0u) << boxes.Shown()[1].text;
}

}  // namespace
