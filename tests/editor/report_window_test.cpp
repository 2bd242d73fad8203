// The report window: its fixed tabs, opening, reloading, closing, lines,
// change marks, the context menu and the keys that reach the selected tab.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QScrollBar>

#include "platform/qt/execdialog.h"

#include "editor/report_fixture.h"

using rwtest::TReportFixture;

TEST(ReportWindow, StartUpTabsAndCaption) {
  TReportFixture f;
  EXPECT_EQ(f.Labels(), (std::vector<std::string>{"verilog.log", "kelvperl.log", "Breakpoints", "Errors",
                                                  "Differences", "Grep", "model.v"}));
  EXPECT_EQ(f.window->GetCurrentTab(), f.window->SimLogTab);
  EXPECT_EQ(f.window->WindowCaption(), "Report - verilog.log");
  // The log that is read from disk shows its text; the simulation log waits
  // for lines.
  EXPECT_EQ(f.Text(f.window->PerlLogTab)->toPlainText().toStdString(), "perl says hello\n");
  EXPECT_TRUE(f.Text(f.window->SimLogTab)->toPlainText().isEmpty());
  int i = 0;
  for (IReportTab* tab : f.window->GetTabWindows()) EXPECT_EQ(tab->TabIndex, i++);
  struct TFlags {
    IReportTab* tab;
    bool reloadable, closable, savable, lines;
  };
  const TFlags flags[] = {{f.window->SimLogTab, false, false, false, true},
                          {f.window->PerlLogTab, true, false, false, true},
                          {f.window->BreakTab, false, false, false, false},
                          {f.window->ErrorTab, false, false, false, false},
                          {f.window->DiffTab, false, false, false, false},
                          {f.window->GrepTab, false, false, false, true},
                          {f.window->GetTabWindows().back(), true, true, true, true}};
  for (const TFlags& t : flags) {
    EXPECT_EQ(t.tab->Reloadable, t.reloadable) << t.tab->TabIndex;
    EXPECT_EQ(t.tab->IsClosable(), t.closable) << t.tab->TabIndex;
    EXPECT_EQ(t.tab->IsSavable(), t.savable) << t.tab->TabIndex;
    EXPECT_EQ(t.tab->AcceptsLines, t.lines) << t.tab->TabIndex;
  }
  f.window->WriteLine(f.window->SimLogTab, "compiling top");
  f.Grab(f.window.get(), "report_window_simlog");
}

TEST(ReportWindow, LayoutGivesTheStripTheBottom) {
  TReportFixture f;
  f.window->resize(500, 200);
  QApplication::processEvents();
  EXPECT_EQ(f.window->TabManager->geometry(), QRect(0, 175, 500, 25));
  for (IReportTab* tab : f.window->GetTabWindows()) EXPECT_EQ(tab->Window()->geometry(), QRect(0, 0, 500, 175));
  int visible = 0;
  for (IReportTab* tab : f.window->GetTabWindows()) visible += tab->Window()->isVisible();
  EXPECT_EQ(visible, 1);
}

TEST(ReportWindow, OpenNoDupReloadsAndKeepsTheCaret) {
  TReportFixture f;
  const std::string file = f.tmp.File("notes.txt");
  kvtest::WriteFile(file, "one\ntwo\nthree\n");
  EXPECT_TRUE(f.window->OpenFileNoDup(file));
  TEditTab* tab = f.Text(f.window->GetCurrentTab());
  tab->SetCaret(2, 3);
  kvtest::WriteFile(file, "one\ntwo\nthree and more\n");
  EXPECT_FALSE(f.window->OpenFileNoDup(file));
  EXPECT_EQ(f.window->NumberOfTabs(), 8);
  int line = 0, column = 0;
  tab->GetCaret(line, column);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 3);
  EXPECT_TRUE(tab->toPlainText().contains("three and more"));
  EXPECT_TRUE(f.window->OpenFile(file));
  EXPECT_EQ(f.window->NumberOfTabs(), 9);
  // Tabs are found by their file, whatever path leads there.
  EXPECT_EQ(f.window->GetTabPointerByFileName(f.tmp.Path() + "/./notes.txt"), tab);
}

TEST(ReportWindow, ClosingAsksForModifiedTabsAndRenumbers) {
  TReportFixture f;
  const std::string file = f.tmp.File("user.v");
  kvtest::WriteFile(file, "old\n");
  f.window->OpenFile(file);
  TEditTab* tab = f.Text(f.window->GetCurrentTab());
  // Closing an unchanged tab asks nothing.
  EXPECT_TRUE(f.window->Close());
  EXPECT_TRUE(f.boxes.Shown().empty());
  EXPECT_EQ(f.window->GetCurrentTab(), f.window->SimLogTab);

  f.window->OpenFile(file);
  tab = f.Text(f.window->GetCurrentTab());
  tab->setFocus();
  QTest::keyClicks(tab, "new ");
  EXPECT_TRUE(tab->IsModified());
  f.boxes.Answer(kv::IDYES);
  EXPECT_TRUE(f.window->CloseFile(file));
  ASSERT_EQ(f.boxes.Shown().size(), 1u);
  EXPECT_EQ(f.boxes.Shown()[0].text, "File has been modified. Save?");
  EXPECT_EQ(f.boxes.Shown()[0].caption, "user.v");
  EXPECT_EQ(kvtest::ReadFile(file), "new old\n");
  int i = 0;
  for (IReportTab* t : f.window->GetTabWindows()) EXPECT_EQ(t->TabIndex, i++);
  EXPECT_EQ(f.window->TabManager->count(), f.window->NumberOfTabs());

  // A close of a file no tab shows changes nothing.
  EXPECT_TRUE(f.window->CloseFile(f.tmp.File("nothing.v")));
  EXPECT_FALSE(f.window->ClearFile(f.tmp.File("nothing.v")));
  EXPECT_FALSE(f.window->SelectTab(99));
}

TEST(ReportWindow, ACloseWhoseSaveFailsKeepsTheTab) {
  TReportFixture f;
  const std::string sub = f.tmp.File("gone");
  QDir().mkpath(QString::fromStdString(sub));
  const std::string file = sub + "/x.v";
  kvtest::WriteFile(file, "x\n");
  f.window->OpenFile(file);
  TEditTab* tab = f.Text(f.window->GetCurrentTab());
  QTest::keyClicks(tab, "y");
  QDir(QString::fromStdString(sub)).removeRecursively();
  f.boxes.Answer(kv::IDYES);
  f.window->Close();
  EXPECT_EQ(f.window->GetTabPointerByFileName(file), tab);
  EXPECT_TRUE(tab->IsModified());
}

TEST(ReportWindow, OnlyTextChangingKeysMarkASavableTab) {
  TReportFixture f;
  IReportTab* model = f.window->GetTabWindows().back();
  f.window->SelectTab(model);
  TEditTab* tab = f.Text(model);
  tab->setFocus();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Home, Qt::Key_End,
                      Qt::Key_PageDown, Qt::Key_Escape, Qt::Key_F5})
    QTest::keyClick(tab, key);
  tab->Command(629);  // copy
  EXPECT_FALSE(tab->IsModified());
  EXPECT_EQ(f.window->WindowCaption(), "Report - model.v");
  QTest::keyClick(tab, Qt::Key_A);
  QTest::keyClick(tab, Qt::Key_B);
  EXPECT_TRUE(tab->IsModified());
  EXPECT_EQ(f.window->WindowCaption(), "Report - model.v*");
  // Save clears the mark and reports that the control held changes.
  EXPECT_TRUE(tab->Save());
  EXPECT_EQ(f.window->WindowCaption(), "Report - model.v");
  EXPECT_NE(kvtest::ReadFile(f.tmp.File("model.v")).find("ab"), std::string::npos);

  // The logs are never marked.
  f.window->SelectTab(f.window->PerlLogTab);
  QTest::keyClick(f.window->PerlLogTab->Window(), Qt::Key_X);
  EXPECT_FALSE(f.window->PerlLogTab->IsModified());
  EXPECT_EQ(f.window->WindowCaption(), "Report - kelvperl.log");
}

TEST(ReportWindow, SaveAsRenamesTheTab) {
  TReportFixture f;
  IReportTab* model = f.window->GetTabWindows().back();
  f.window->SelectTab(model);
  const std::string target = f.tmp.File("copy.v");
  f.window->SaveAs(target);
  EXPECT_EQ(kvtest::ReadFile(target), "module top;\nendmodule\n");
  EXPECT_EQ(f.window->TabManager->tabText(model->TabIndex).toStdString(), "copy.v");
  EXPECT_EQ(f.window->WindowCaption(), "Report - copy.v");
}

// A text tab writes a file back in the bytes it was read in: Latin-1 stays
// Latin-1, CR LF stays CR LF; UTF-8 with LF stays so.
TEST(ReportWindow, SavingATextTabKeepsTheFilesEncodingAndLineEnds) {
  TReportFixture f;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"latin1.txt", "caf\xe9 \xb5s\r\nline two\r\n"}, {"utf8.txt", "caf\xc3\xa9\nline two\n"}};
  for (const auto& c : cases) {
    const std::string file = f.tmp.File(c.name);
    kvtest::WriteFile(file, c.bytes);
    ASSERT_TRUE(f.window->OpenFile(file));
    IReportTab* tab = f.window->GetTabPointerByFileName(file);
    ASSERT_TRUE(tab);
    EXPECT_EQ(f.Text(tab)->toPlainText().toStdString().substr(0, 5), "caf\xc3\xa9") << c.name;
    f.window->SelectTab(tab);
    f.window->SaveAs(file);
    EXPECT_EQ(kvtest::ReadFile(file), c.bytes) << c.name;
  }
}

TEST(ReportWindow, LinesAndClearing) {
  TReportFixture f;
  // A line for a file no tab shows opens a tab for it.
  const std::string other = f.tmp.File("run.log");
  kvtest::WriteFile(other, "");
  f.window->WriteLine(other, "first");
  IReportTab* tab = f.window->GetTabPointerByFileName(other);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(f.Text(tab)->toPlainText().toStdString(), "first");
  EXPECT_FALSE(tab->IsModified());
  // The list tabs take no lines (the Grep tab's rows come from the search).
  f.window->WriteLine(f.window->BreakTab, "x");
  f.window->WriteLine(f.window->ErrorTab, "x");
  EXPECT_EQ(f.window->ErrorTab->Tree()->GetCount(), 0);

  kvtest::WriteFile(f.tmp.File("verilog.log"), "old log\n");
  f.window->WriteLine(f.window->SimLogTab, "kept");
  f.window->SelectTab(f.window->GrepTab);
  ClearLogFile();
  EXPECT_EQ(kvtest::ReadFile(f.tmp.File("verilog.log")), "");
  EXPECT_EQ(f.window->GetCurrentTab(), f.window->SimLogTab);
  EXPECT_EQ(f.Text(f.window->SimLogTab)->toPlainText().toStdString(), "kept");

  CloseAllUserCreatedTextTabs();
  EXPECT_EQ(f.Labels(), (std::vector<std::string>{"verilog.log", "kelvperl.log", "Breakpoints", "Errors",
                                                  "Differences", "Grep"}));
}

TEST(ReportWindow, FixedTabsClosedByAScriptAreForgotten) {
  TReportFixture f;
  f.window->CloseAll();
  EXPECT_EQ(f.window->GetCurrentTab(), nullptr);
  EXPECT_EQ(f.window->SimLogTab, nullptr);
  EXPECT_EQ(f.window->GrepTab, nullptr);
  // Nothing later reaches a tab that is gone.
  f.window->WriteLine(f.window->SimLogTab, "late output");
  f.window->ErrorAdded({false, "", 1, "late"});
  f.window->UpdateBreakPoints();
  EXPECT_FALSE(f.window->UpdateDifferences());
  f.window->BringErrorTabToFront();
  f.window->WndSave();
  f.window->Print();
  EXPECT_FALSE(f.window->Close());
  EXPECT_EQ(f.window->TabManager->count(), 0);
}

TEST(ReportWindow, ContextMenuFollowsTheTab) {
  TReportFixture f;
  using Items = std::vector<std::pair<std::string, bool>>;
  // The lists with menus of their own show none of the window's.
  for (IReportTab* tab : {static_cast<IReportTab*>(f.window->BreakTab), static_cast<IReportTab*>(f.window->DiffTab),
                          static_cast<IReportTab*>(f.window->GrepTab)})
    EXPECT_EQ(f.window->BuildContextMenu(tab, tab->Window()), nullptr);

  std::unique_ptr<QMenu> errors(f.window->BuildContextMenu(f.window->ErrorTab, f.window->ErrorTab));
  EXPECT_EQ(TReportFixture::Items(errors.get()),
            (Items{{"Cut\tCtrl-X", false}, {"Copy\tCtrl-C", false}, {"Paste\tCtrl-V", true}, {"Undo\tCtrl-Z", true},
                   {"-", true}, {"Find...\tCtrl-F", false}, {"Text Slide In...", false},
                   {"Text Slide Out...", false}, {"-", true}, {"Open...\tCtrl-O", true}, {"Save\tCtrl-S", false},
                   {"Save As...", false}, {"Print...\tCtrl-P", false}, {"Close File", false}}));

  std::unique_ptr<QMenu> log(f.window->BuildContextMenu(f.window->SimLogTab, f.window->SimLogTab->Window()));
  auto items = TReportFixture::Items(log.get());
  ASSERT_EQ(items.size(), 14u);  // no "Add to Project"
  EXPECT_FALSE(items[10].second);
  EXPECT_FALSE(items[11].second);
  EXPECT_TRUE(items[12].second);
  EXPECT_FALSE(items[13].second);

  IReportTab* model = f.window->GetTabWindows().back();
  f.window->SelectTab(model);
  f.Text(model)->selectAll();
  std::unique_ptr<QMenu> user(f.window->BuildContextMenu(model, model->Window()));
  items = TReportFixture::Items(user.get());
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(items[14].first, "Add to Project");
  for (const auto& item : items) EXPECT_TRUE(item.second) << item.first;
  f.Grab(user.get(), "report_window_menu");

  // Choosing "Add to Project" writes the tab and hands its file over.
  SetReportMenuRunner([](QMenu&, const QPoint&) { return 14; });
  f.window->EvContextMenu(model->Window(), QPoint(10, 10));
  SetReportMenuRunner({});
  ASSERT_EQ(f.host.added.size(), 1u);
  EXPECT_EQ(f.host.added[0], ReportCanonical(f.tmp.File("model.v")));
}

TEST(ReportWindow, KeysAndWheelReachTheSelectedTab) {
  TReportFixture f;
  TEditTab* log = f.Text(f.window->SimLogTab);
  for (int i = 0; i < 200; ++i) log->WriteLine(("line " + std::to_string(i)).c_str());
  log->verticalScrollBar()->setValue(0);
  EXPECT_EQ(f.window->EvOnMouseWheel(-120), -1);
  EXPECT_EQ(log->verticalScrollBar()->value(), 3);
  EXPECT_EQ(f.window->EvOnMouseWheel(240), 2);
  EXPECT_EQ(log->verticalScrollBar()->value(), 0);

  // A key pressed on the strip also reaches the selected tab.
  IReportTab* model = f.window->GetTabWindows().back();
  f.window->SelectTab(model);
  f.Text(model)->SetCaret(0, 0);
  QTest::keyClick(f.window->TabManager, Qt::Key_Z);
  EXPECT_TRUE(f.Text(model)->toPlainText().startsWith("z"));
}

TEST(ReportWindow, ClickingATabSelectsIt) {
  TReportFixture f;
  const QRect r = f.window->TabManager->tabRect(3);
  QTest::mouseClick(f.window->TabManager, Qt::LeftButton, {}, r.center());
  EXPECT_EQ(f.window->GetCurrentTab(), f.window->ErrorTab);
  EXPECT_EQ(f.window->WindowCaption(), "Report - Messages");
  EXPECT_TRUE(f.window->ErrorTab->isVisible());
  EXPECT_FALSE(f.window->SimLogTab->Window()->isVisible());
}

TEST(ReportWindow, SlideInAndOutPrefixTheSelectedLines) {
  TReportFixture f;
  IReportTab* model = f.window->GetTabWindows().back();
  f.window->SelectTab(model);
  TEditTab* tab = f.Text(model);
  tab->selectAll();
  kv::TScriptedDialogs dialogs;
  dialogs.Answer(kv::kDialogOk);  // proposes "//"
  tab->TextSlideIn();
  EXPECT_EQ(tab->toPlainText().toStdString(), "//module top;\n//endmodule\n");
  EXPECT_TRUE(model->IsModified());
  tab->selectAll();
  dialogs.Answer([](QDialog& d) {
    static_cast<QInputDialog&>(d).setTextValue("//m");
    return kv::kDialogOk;
  });
  tab->TextSlideOut();
  EXPECT_EQ(tab->toPlainText().toStdString(), "odule top;\n//endmodule\n");
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0], "Text Slide In");
  EXPECT_EQ(dialogs.Shown()[1], "Text Slide Out");
}
