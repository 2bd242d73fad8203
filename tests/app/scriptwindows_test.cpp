// The scripts reach the program's report window, diagram window and
// find-in-files dialog through the window host the shell installs.
#include <gtest/gtest.h>

#include "apptest.h"
#include "core/sfilename.h"
#include "dialogs/misc/findfilesdlg.h"
#include "editor/findinfiles.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "platform/qt/sfttree.h"
#include "script/windowhost.h"
#include "view/ui/dgmwindow.h"

namespace {

class ScriptWindows : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(ScriptWindows, ReportTabsOpenOnceAndTheFixedTabsStay) {
  apptest::TProgramRun run;
  IScriptWindowHost& host = GetScriptWindowHost();
  TReportWindow* w = host.ReportWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w, GetReportWnd());
  const std::size_t fixed = w->GetTabWindows().size();
  // The diagram's model tab is one the user may close; the rest stay.
  std::size_t kept = 0;
  for (IReportTab* tab : w->GetTabWindows()) kept += tab->IsClosable() ? 0 : 1;
  const std::string file = home.File("out.log");
  kvtest::WriteFile(file, "first\n");
  EXPECT_TRUE(host.OpenFileNoDup(w, file));
  EXPECT_FALSE(host.OpenFileNoDup(w, file));
  EXPECT_EQ(w->GetTabWindows().size(), fixed + 1);
  EXPECT_TRUE(host.OpenFile(w, file));
  EXPECT_EQ(w->GetTabWindows().size(), fixed + 2);
  EXPECT_TRUE(host.CloseFile(w, home.File("none.log")));
  EXPECT_EQ(w->GetTabWindows().size(), fixed + 2);
  EXPECT_TRUE(host.CloseFile(w, file));
  EXPECT_EQ(w->GetTabWindows().size(), fixed + 1);
  // Closing a fixed tab by its file would leave the program writing to a
  // tab that is gone: it stays.
  EXPECT_TRUE(host.CloseFile(w, w->SimLogTab->GetFileName()));
  EXPECT_TRUE(host.CloseAll(w));
  EXPECT_EQ(w->GetTabWindows().size(), kept);
  EXPECT_NE(w->SimLogTab, nullptr);
  EXPECT_NE(w->GrepTab, nullptr);
  run.Exit();
}

TEST_F(ScriptWindows, DiagramWindowAndFindInFiles) {
  apptest::TProgramRun run;
  IScriptWindowHost& host = GetScriptWindowHost();
  TDgmView* view = host.DgmView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view, GetDgmView());
  // A diagram never saved has no file.
  EXPECT_EQ(host.DgmFileName(view), nullptr);
  const std::string tim = home.File("saved.tim");
  kvtest::WriteFile(tim, "");
  view->SetFileName(tim);
  TSFileName* name = host.DgmFileName(view);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->GetNameAndExt(), "saved.tim");
  host.RedrawDgm(view);

  TFindInFilesDialog* dialog = host.FindInFilesDialog();
  ASSERT_NE(dialog, nullptr);
  TMyGrep* grep = host.GrepObject(dialog);
  ASSERT_NE(grep, nullptr);
  EXPECT_EQ(host.SearchFile(dialog), dialog->GetSearchFile());
  EXPECT_FALSE(host.IsRecursive(grep));
  grep->SetPattern("wire");
  const std::string src = home.File("a.v");
  kvtest::WriteFile(src, "module a;\n  wire w;\nendmodule\n");
  host.FindInFile(grep, src.c_str());
  EXPECT_EQ(GetReportWnd()->GrepTab->Tree()->GetCount(), 1);
  run.Exit();
}

}  // namespace
