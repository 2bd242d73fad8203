// The source editor window and the list of open editors: the modified
// mark, saving, renaming, closing, jumps and their marks, the breakpoint
// bar, the outside-change check and the context menu.
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "core/sfilename.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "source_fixture.h"

using namespace sourcetest;

namespace {

std::vector<std::string> Texts(QMenu* menu) {
  std::vector<std::string> out;
  for (QAction* a : menu->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return out;
}

QAction* Item(QMenu* menu, const char* text) {
  for (QAction* a : menu->actions())
    if (a->text().toStdString() == text) return a;
  return nullptr;
}

TEST_F(SourceTest, KeysMarkTheCaptionOnceAndSaveClearsIt) {
  const std::string path = Copy("counter.v");
  host.projectFile = path;
  TSourceEdit* e = Open(path);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->windowTitle().endsWith("counter.v")) << e->windowTitle().toStdString();
  EXPECT_FALSE(e->IsModified());
  // A key that changes nothing still marks the text.
  QTest::keyClick(e->Control(), Qt::Key_Right);
  EXPECT_TRUE(e->IsModified());
  EXPECT_TRUE(e->windowTitle().endsWith("counter.v *"));
  QTest::keyClick(e->Control(), Qt::Key_X);
  EXPECT_TRUE(e->windowTitle().endsWith("counter.v *"));
  EXPECT_FALSE(e->windowTitle().endsWith("* *"));
  EXPECT_TRUE(e->WndSave());
  EXPECT_FALSE(e->IsModified());
  EXPECT_TRUE(e->windowTitle().endsWith("counter.v"));
  EXPECT_EQ(kvtest::ReadFile(path).substr(0, 2), "`x");
  EXPECT_EQ(host.changedSinceSimulation, 1);
}

TEST_F(SourceTest, FailedSaveIsReportedAndKeepsTheMark) {
  TSourceEdit* e = Open(Copy("counter.v"));
  e->SetFileName("/nonexistent-folder-of-kelvane/counter.v");
  e->InsertText("// more\n", true);
  EXPECT_FALSE(e->WndSave());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("/nonexistent-folder-of-kelvane/counter.v"), std::string::npos);
  EXPECT_TRUE(e->IsModified());
  EXPECT_TRUE(e->windowTitle().endsWith(" *"));
  // Closing asks to save; a save that fails keeps the window.
  boxes.Answer(kv::IDYES);
  EXPECT_FALSE(e->CanClose());
}

TEST_F(SourceTest, CloseAsksToSaveAModifiedText) {
  const std::string path = Copy("counter.v");
  TSourceEdit* e = Open(path);
  e->InsertText("x", false);
  boxes.Answer(kv::IDCANCEL);
  EXPECT_FALSE(e->CanClose());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Save counter.v");
  EXPECT_EQ(boxes.Shown()[0].caption, "Save");
  boxes.Answer(kv::IDNO);
  EXPECT_TRUE(e->CanClose());
  EXPECT_EQ(kvtest::ReadFile(path).substr(0, 1), "`");  // No writes nothing
}

TEST_F(SourceTest, SaveAsRenameAndCancel) {
  const std::string path = Copy("counter.v");
  TSourceEdit* e = Open(path);
  // Cancel changes nothing but the flag.
  dialogs.AnswerFile("");
  EXPECT_FALSE(e->WndSaveAs());
  EXPECT_TRUE(e->WasSaveCancelled());
  EXPECT_EQ(e->GetFileName(), path);
  // Renaming to the own name keeps the file.
  dialogs.AnswerFile(path);
  EXPECT_TRUE(e->RenameFile());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
  // Renaming to another name moves the file, also in the project.
  host.projectFile = path;
  const std::string other = dir.File("renamed.v");
  dialogs.AnswerFile(other);
  EXPECT_TRUE(e->RenameFile());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  EXPECT_EQ(kvtest::ReadFile(other), kvtest::ReadFile(kvtest::DataFile("editor/counter.v")));
  EXPECT_EQ(e->GetFileName(), CanonicalPath(other));
  ASSERT_EQ(host.renamed.size(), 1u);
  EXPECT_EQ(host.renamed[0], path + ">" + CanonicalPath(other));
  EXPECT_EQ(dialogs.Shown(), (std::vector<std::string>{"File Save As", "Rename File", "Rename File"}));
}

TEST_F(SourceTest, SaveOfANewTextAsksForAName) {
  const std::string untitled = dir.File("untitled0.v");
  GetEditList()->ZoomTo(untitled, 0, false, true);
  TSourceEdit* e = GetEditList()->FileMatch(untitled);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsNewText());
  EXPECT_EQ(e->Control()->GetText(), "");
  std::unique_ptr<QMenu> menu(e->MakeContextMenu(QPoint(5, 5)));
  dialogs.AnswerFile("");
  Item(menu.get(), "Save\tCtrl-S")->trigger();
  EXPECT_TRUE(e->IsNewText());  // cancelled: still new
  dialogs.AnswerFile(dir.File("mine.v"));
  Item(menu.get(), "Save\tCtrl-S")->trigger();
  EXPECT_FALSE(e->IsNewText());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.File("mine.v"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(untitled)));
}

TEST_F(SourceTest, ZoomToFindsTheOpenEditorAndMovesTheMarks) {
  const std::string a = Copy("counter.v");
  const std::string b = Copy("alu.vhd");
  TEditList* list = GetEditList();
  TSourceEdit* ea = Open(a, 7);
  EXPECT_EQ(Open(dir.Path() + "/./sub/../counter.v", 9), ea);  // another form of the same path
  EXPECT_EQ(list->Editors().size(), 1u);
  EXPECT_EQ(ea->ZoomLine, 9);
  EXPECT_EQ(ea->MarksAt(7), 0);
  EXPECT_EQ(ea->MarksAt(9), TSourceEdit::kMarkZoom);
  EXPECT_EQ(list->ExecEditor, ea);
  // A jump puts the caret after the line's first character.
  long line = 0, column = 0;
  ea->Control()->GetTerCursorPos(line, column);
  EXPECT_EQ(line, 8);
  EXPECT_EQ(column, 1);

  // The simulation stands at line 5 of a: an execution jump marks it.
  host.currentFile = a;
  host.currentLine = 5;
  list->ZoomTo(a, 5, true, false);
  EXPECT_TRUE(list->LastZoomWasExec);
  EXPECT_EQ(ea->ExecLine, 5);
  EXPECT_EQ(ea->MarksAt(5), TSourceEdit::kMarkExec);
  // Then it moves to b: a loses its execution mark.
  host.currentFile = b;
  host.currentLine = 3;
  list->ZoomTo(b, 3, true, false);
  TSourceEdit* eb = list->FileMatch(b);
  EXPECT_EQ(ea->ExecLine, 0);
  EXPECT_EQ(eb->MarksAt(3), TSourceEdit::kMarkExec);
  EXPECT_EQ(list->ExecEditor, eb);
  // A plain jump to b shows the execution mark only where the simulation is.
  host.currentFile.clear();
  list->ZoomTo(b, 12, false, false);
  EXPECT_EQ(eb->ExecLine, 0);
  EXPECT_EQ(eb->ZoomLine, 12);
  EXPECT_EQ(ea->ZoomLine, 0);
  // Closing the editor that carries both marks clears both.
  list->ZoomOff();
  ASSERT_EQ(list->ZoomEditor, eb);
  delete eb;
  EXPECT_EQ(list->ExecEditor, nullptr);
  EXPECT_EQ(list->ZoomEditor, nullptr);
  EXPECT_EQ(list->Editors().size(), 1u);
}

TEST_F(SourceTest, BarClicksToggleBreakpoints) {
  const std::string a = Copy("counter.v");
  TSourceEdit* e = Open(a);
  e->show();
  QWidget* bar = e->findChild<QWidget*>("BreakBar");
  ASSERT_NE(bar, nullptr);
  const int y = e->Control()->LineTopPixel(3) + e->Control()->viewport()->mapTo(e, QPoint(0, 0)).y() + 3;
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(15, y));
  ASSERT_NE(host.GetBreakPoint(a, 4), nullptr);
  EXPECT_EQ(e->MarksAt(4), TSourceEdit::kMarkBreak);
  EXPECT_EQ(host.breakPointUpdates, 1);
  e->EvLButtonDown(QPoint(16, y));  // beyond the bar: nothing
  EXPECT_NE(host.GetBreakPoint(a, 4), nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, y));
  EXPECT_EQ(host.GetBreakPoint(a, 4), nullptr);
  // The context menu works on the caret's line.
  e->Control()->SetTerCursorPos(9, 0);
  std::unique_ptr<QMenu> menu(e->MakeContextMenu(QPoint(5, 5)));
  Item(menu.get(), "Add/Remove Breakpoint")->trigger();
  EXPECT_NE(host.GetBreakPoint(a, 10), nullptr);
}

TEST_F(SourceTest, BreakpointsAreTheOpenProjects) {
  const std::string a = Copy("counter.v");
  TSourceEdit* e = Open(a);
  TSimulationProject project;
  SetCurrentSimulationProject(&project);
  TSFileName* f = TSFileName::NewTSFileName(a.c_str());
  e->EvLButtonDown(QPoint(3, e->Control()->LineTopPixel(2) + e->Control()->viewport()->mapTo(e, QPoint(0, 0)).y() + 2));
  EXPECT_NE(project.GetBreakPoint(f, 3), nullptr);
  project.AddBreakPoint(f, 8, false);
  EXPECT_EQ(e->MarksAt(8), TSourceEdit::kMarkBreak | TSourceEdit::kMarkDisabled);
  e->BPRecalc(5, 7);  // lines from 5 move down by two
  EXPECT_NE(project.GetBreakPoint(f, 10), nullptr);
  EXPECT_NE(project.GetBreakPoint(f, 3), nullptr);
  EXPECT_EQ(host.BreakPointsOf(a).size(), 2u);
  SetCurrentSimulationProject(nullptr);
  EXPECT_EQ(e->MarksAt(10), 0);  // without the project: its own (none)
}

TEST_F(SourceTest, BreakpointsFollowLineChanges) {
  const std::string a = Copy("counter.v");
  TSourceEdit* e = Open(a);
  struct TCase {
    long a, b;
    std::vector<long> before, after;
  };
  const TCase cases[] = {
      {10, 15, {3, 10, 12}, {3, 15, 17}},
      {15, 10, {3, 10, 14, 15, 20}, {3, 10, 15}},
      {11, 12, {10, 11, 12}, {10, 12, 13}},  // moving down never lands on one yet to move
  };
  for (const TCase& k : cases) {
    for (const auto& p : host.BreakPointsOf(a)) host.DeleteBreakPoint(a, p.line);
    for (long l : k.before) host.AddBreakPoint(a, l, true);
    e->BPRecalc(k.a, k.b);
    std::vector<long> lines;
    for (const auto& p : host.BreakPointsOf(a)) lines.push_back(p.line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, k.after) << k.a << " " << k.b;
  }
  // Enter in the middle of line 2 moves the breakpoints from line 3 on.
  for (const auto& p : host.BreakPointsOf(a)) host.DeleteBreakPoint(a, p.line);
  host.AddBreakPoint(a, 2, true);
  host.AddBreakPoint(a, 5, false);
  e->Control()->SetTerCursorPos(1, 3);
  QTest::keyClick(e->Control(), Qt::Key_Return);
  EXPECT_NE(host.GetBreakPoint(a, 2), nullptr);
  EXPECT_NE(host.GetBreakPoint(a, 6), nullptr);
  EXPECT_EQ(e->MarksAt(6), TSourceEdit::kMarkBreak | TSourceEdit::kMarkDisabled);
}

TEST_F(SourceTest, OutsideChangesReloadOrAsk) {
  const std::string a = Copy("counter.v");
  TSourceEdit* e = Open(a);
  e->Control()->SetTerCursorPos(4, 2);
  // Unchanged editor: reloaded without a question, caret on its line.
  QTest::qWait(20);
  kvtest::WriteFile(a, "// new\n" + kvtest::ReadFile(kvtest::DataFile("editor/counter.v")));
  QFile f(QString::fromStdString(a));
  f.open(QIODevice::ReadWrite);
  f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
  f.close();
  CheckSourceWindowsForUpdate();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(e->Control()->GetText().substr(0, 6), "// new");
  EXPECT_EQ(e->CurrentLine(), 4);
  // With unsaved changes it asks; No keeps the editor's text.
  e->InsertText("mine ", false);
  kvtest::WriteFile(a, "outside\n");
  f.open(QIODevice::ReadWrite);
  f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
  f.close();
  boxes.Answer(kv::IDNO);
  CheckSourceWindowsForUpdate();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "File Status");
  EXPECT_EQ(boxes.Shown()[0].text,
            "counter.v has been modified outside of the source editor. Do you want to reload it and lose the "
            "changes made in the source editor?");
  EXPECT_NE(e->Control()->GetText().find("mine "), std::string::npos);
  // Writing the modified texts before a build is no outside change.
  EXPECT_TRUE(GetEditList()->SaveModified());
  CheckSourceWindowsForUpdate();
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(SourceTest, ContextMenuEntries) {
  const std::string a = Copy("counter.v");
  TSourceEdit* e = Open(a);
  std::unique_ptr<QMenu> menu(e->MakeContextMenu(QPoint(5, 5)));
  const std::vector<std::string> expected = {
      "Cut\tCtrl-X", "Copy\tCtrl-C", "Paste\tCtrl-V", "Undo\tCtrl-Z", "-", "Find\tCtrl-F", "Find In Files...",
      "Jump to Line Number...\tCtrl-G", "Text Slide In...", "Text Slide Out...", "Insert Diagram Calls...", "-",
      "Add to Project", "Add/Remove Breakpoint", "Open File\tCtrl-O", "Save\tCtrl-S", "Save As", "Rename",
      "Print\tCtrl-P"};
  EXPECT_EQ(Texts(menu.get()), expected);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  EXPECT_TRUE(menu->actions()[2]->isEnabled());
  // An include file under the mouse adds a twentieth entry.
  const std::string inc = dir.File("defs.vh");
  kvtest::WriteFile(inc, "`define W 4\n");
  host.include = inc;
  e->Control()->SetTerBuffer("`include \"defs.vh\"\n");
  e->Control()->SelectTerText(0, 0, 0, 4);
  const QPoint onWord(e->Control()->cursorRect(e->Control()->textCursor()).center().x() + 80,
                      e->Control()->cursorRect().center().y());
  e->Control()->SetTerCursorPos(0, 11);
  const QPoint at = e->Control()->cursorRect().center();
  menu.reset(e->MakeContextMenu(at));
  ASSERT_EQ(menu->actions().size(), 20);
  EXPECT_EQ(menu->actions()[19]->text().toStdString(), "Open File \"" + CanonicalPath(inc) + "\"");
  menu->actions()[19]->trigger();
  EXPECT_NE(GetEditList()->FileMatch(inc), nullptr);
  (void)onWord;
  // Add to Project saves first.
  menu.reset(e->MakeContextMenu(QPoint(1, 1)));
  Item(menu.get(), "Add to Project")->trigger();
  EXPECT_EQ(host.added, std::vector<std::string>{a});
}

TEST_F(SourceTest, SlideWheelCentreAndTooltip) {
  const std::string a = Copy("counter.v");
  TSourceEdit* e = Open(a);
  e->show();
  e->Control()->SelectTerText(1, 0, 2, 4);
  dialogs.Answer([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Text Slide In");
    auto* field = d.findChild<QLineEdit*>("IDC_SLIDETEXT");
    EXPECT_EQ(field->text(), "//");
    EXPECT_EQ(field->maxLength(), 299);
    field->setText("# ");
    return kv::kDialogOk;
  });
  e->TextSlideIn();
  EXPECT_EQ(e->Control()->GetpText(1).substr(0, 4), "# //");
  EXPECT_EQ(e->Control()->GetpText(2).substr(0, 9), "# module ");
  EXPECT_TRUE(e->IsModified());

  e->resize(400, 120);
  e->Control()->TerPosLineAtTop(5);
  EXPECT_EQ(e->EvOnMouseWheel(-240), -2);
  EXPECT_EQ(e->Control()->TopLine(), 8);
  EXPECT_EQ(e->EvOnMouseWheel(120), 1);
  EXPECT_EQ(e->Control()->TopLine(), 5);

  // The variable tooltip only while the simulation is stopped at a break.
  struct TStopped : TNullSimulator {
    int GetRunState() const override { return kSimStopped; }
  } stopped;
  e->Control()->SetTerBuffer("assign count = 1;");
  e->Control()->SetTerCursorPos(0, 9);
  const QPoint on = e->Control()->cursorRect().center();
  EXPECT_EQ(e->TooltipAt(on), "");
  ISimulatorBackEnd* previous = GetSimulatorManager()->MakeCurrent(&stopped);
  EXPECT_EQ(e->TooltipAt(on), "count = 'b0101");
  GetSimulatorManager()->MakeCurrent(previous);
}

TEST_F(SourceTest, ClosingTheProjectAsksOnlyWithTextWindows) {
  PromptAndHandleSourceWindowClosings();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(host.logCleared, 1);
  Open(Copy("counter.v"));
  Open(Copy("alu.vhd"));
  boxes.Answer(kv::IDYES);
  PromptAndHandleSourceWindowClosings();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Close all of the text files?");
  EXPECT_EQ(boxes.Shown()[0].caption, "Quennarble");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(GetEditList()->Empty());
  EXPECT_EQ(host.logCleared, 2);
}

}  // namespace
