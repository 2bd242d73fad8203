// The report commands of the File menu, find in files and the report
// background, on the running program's report window.
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "apptest.h"
#include "dialogs/misc/findfilesdlg.h"
#include "editor/findinfiles.h"
#include "editor/reporttabs.h"
#include "editor/ui/textfind.h"
#include "platform/qt/sfttree.h"
#include "script/perlhost.h"
#include "support/testutil.h"

namespace {

void Grab(QWidget* w, const char* name) {
  const QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  QApplication::processEvents();
  w->grab().toImage().save(dir + "/" + name + ".png");
}

class ReportCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

// Ctrl+F in a text tab brings up the search dialog on that tab; Find Next
// selects the word in it.
TEST_F(ReportCommands, FindInATextTab) {
  apptest::TProgramRun run;
  TReportWindow* w = GetReportWnd();
  ASSERT_NE(w, nullptr);
  const std::string file = home.File("notes.txt");
  kvtest::WriteFile(file, "alpha\nbeta gamma\n");
  ASSERT_TRUE(w->OpenFileNoDup(file));
  auto* tab = dynamic_cast<TEditTab*>(w->GetCurrentTab());
  ASSERT_NE(tab, nullptr);
  tab->setFocus();
  QTest::keyClick(tab, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(SearchDialogExists());
  TTerSearchDialog* d = GetSearchDialog();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->Target(), static_cast<TTerControl*>(tab));
  QTest::mouseClick(d->findChild<QRadioButton*>("IDC_107"), Qt::LeftButton, {}, QPoint(6, 6));
  d->findChild<QComboBox*>("IDC_103")->setEditText("gamma");
  QTest::mouseClick(d->findChild<QPushButton*>("IDC_102"), Qt::LeftButton);
  EXPECT_EQ(tab->textCursor().selectedText(), "gamma");
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  delete d;
}

TEST_F(ReportCommands, FollowTheSelectedTab) {
  apptest::TProgramRun run;
  TReportWindow* w = GetReportWnd();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetCurrentTab(), w->SimLogTab);
  auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(frame, nullptr);
  // The log of no project lies in the program's scratch folder, not in the
  // working folder, so the caption names its folder.
  EXPECT_EQ(frame->windowTitle().toStdString(), "Report - " + home.Path() + "/scratch/verilog.log");
  // The simulation log is neither closable nor savable, but printable.
  EXPECT_FALSE(run.Enabled(250));
  EXPECT_FALSE(run.Enabled(251));
  EXPECT_FALSE(run.Enabled(252));
  EXPECT_TRUE(run.Enabled(253));

  const std::string file = home.File("notes.v");
  kvtest::WriteFile(file, "module m;\n");
  dialogs.AnswerFile(file);
  run.Trigger(249);
  ASSERT_NE(w->GetTabPointerByFileName(file), nullptr);
  EXPECT_EQ(w->GetCurrentTab(), w->GetTabPointerByFileName(file));
  EXPECT_TRUE(run.Enabled(250));
  EXPECT_TRUE(run.Enabled(251));
  EXPECT_TRUE(run.Enabled(252));

  const std::string copy = home.File("copy.v");
  dialogs.AnswerFile(copy);
  run.Trigger(252);
  EXPECT_EQ(kvtest::ReadFile(copy), "module m;\n");
  ASSERT_GE(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown().back(), "Save Report Tab As");

  run.Trigger(250);
  EXPECT_EQ(w->GetTabPointerByFileName(copy), nullptr);
  EXPECT_EQ(w->GetCurrentTab(), w->SimLogTab);
  // A close request only minimizes the window.
  frame->close();
  EXPECT_TRUE(frame->isMinimized());
  EXPECT_EQ(GetReportWnd(), w);
  run.Exit();
}

TEST_F(ReportCommands, FindInFilesListsHitsInTheGrepTab) {
  apptest::TProgramRun run;
  const std::string dir = home.File("src");
  QDir().mkpath(QString::fromStdString(dir + "/sub"));
  kvtest::WriteFile(dir + "/a.v", "module a;\n  wire w;\nendmodule\n");
  kvtest::WriteFile(dir + "/sub/b.v", "wire x;\n");
  kvtest::WriteFile(dir + "/c.txt", "wire y;\n");
  run.Trigger(48);
  TFindInFilesDialog* d = GetFindInFilesDialog();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  // First use: the file types and the working folder are proposed, the
  // subfolders box is ticked.
  auto* names = d->findChild<QComboBox*>(TDialogBase::IdName(TFindInFilesDialog::kFileNameId));
  auto* folder = d->findChild<QComboBox*>(TDialogBase::IdName(TFindInFilesDialog::kDirId));
  auto* pattern = d->findChild<QComboBox*>(TDialogBase::IdName(TFindInFilesDialog::kPatternId));
  EXPECT_EQ(names->currentText().toStdString(), "*.v");
  EXPECT_EQ(folder->currentText(), QDir::currentPath());
  EXPECT_TRUE(pattern->currentText().isEmpty());
  EXPECT_TRUE(d->findChild<QCheckBox*>(TDialogBase::IdName(TFindInFilesDialog::kRecursiveId))->isChecked());
  pattern->setCurrentText("^wire");
  folder->setCurrentText(QString::fromStdString(dir));
  Grab(d, "report_find_in_files_dialog");
  d->CmOk();
  TReportWindow* w = GetReportWnd();
  EXPECT_EQ(w->GetCurrentTab(), w->GrepTab);
  TSftTree* tree = w->GrepTab->Tree();
  ASSERT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(tree->GetText(0), dir + "/a.v");
  EXPECT_EQ(tree->GetText(1), dir + "/sub/b.v");
  EXPECT_TRUE(d->isVisible());  // the dialog stays for the next search
  // Without subfolders, and again from an empty list.
  d->findChild<QCheckBox*>(TDialogBase::IdName(TFindInFilesDialog::kRecursiveId))->setChecked(false);
  d->CmOk();
  EXPECT_EQ(tree->GetCount(), 1);
  EXPECT_EQ(TFindInFilesDialog::CollectFiles(dir, "*.*", true).size(), 3u);
  run.Exit();
}

}  // namespace

// What a script writes on its standard error lands in the Perl log the
// script host keeps, and the report window's Perl tab shows that very file
// after the run.
TEST_F(ReportCommands, PerlLogTabShowsWhatAScriptSaid) {
  apptest::TProgramRun run;
  TReportWindow* w = GetReportWnd();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->PerlLogTab, nullptr);
  EXPECT_EQ(w->PerlLogTab->GetFileName(), GetPerlLogPath());
  const std::string script = home.File("said.pl");
  kvtest::WriteFile(script, "print STDERR \"check the setup time\\n\";\n");
  ExecutePerlScriptInExternalDirectory(script.c_str(), nullptr, 0);
  auto* text = dynamic_cast<TEditTab*>(w->GetTabPointerByFileName(GetPerlLogPath()));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->toPlainText().toStdString().find("check the setup time"), std::string::npos);
  EXPECT_NE(w->GetCurrentTab(), w->PerlLogTab);  // updated, not brought to the front
  run.Exit();
}
