// Scripts run by the program reach its windows through the hosts the shell
// installs: the main scripting package's current signal, diagram window and
// input box, and the project hook script that opening a project runs.
#include <QLineEdit>
#include <QListWidget>
#include <cstdint>
#include <filesystem>

#include "app/apptest.h"
#include "app/docwindow.h"
#include "core/sfilename.h"
#include "dialogs/signal/diagramsim.h"
#include "dialogs/signal/signaldlg.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "options/histlist.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "script/windowhost.h"
#include "testbench/ui/macrodlg.h"
#include "view/ui/dgmwindow.h"

namespace {

using apptest::TProgramRun;

kv::TDialogResponder Type(QString text, bool ok = true) {
  return [text, ok](QDialog& d) {
    if (auto* edit = d.findChild<QLineEdit*>()) {
      edit->selectAll();
      edit->insert(text);
    }
    return ok ? kv::kDialogOk : kv::kDialogCancel;
  };
}

std::string Address(const void* p) { return std::to_string(reinterpret_cast<std::uintptr_t>(p)); }

class ScriptWiring : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::filesystem::path old = std::filesystem::current_path();
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;

  void SetUp() override {
    std::filesystem::current_path(dir.Path());
    std::filesystem::create_directories(dir.File("perl"));
    for (const char* f : {"persist.pl", "DiagramCacheList.pm"})
      std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR "/perl/") + f, dir.File("perl/") + f);
    SetPerlScriptDir(dir.File("perl").c_str());
    kvtest::WriteFile(dir.File("a.tim"), kvtest::ReadFile(KV_TEST_DATA_DIR "/view/all_rows.tim"));
  }
  void TearDown() override {
    StopPerlInterpreter();
    SetPerlScriptDir("");
    std::filesystem::current_path(old);
  }
  void Script(const char* name, const std::string& text) { kvtest::WriteFile(dir.File("perl/") + name, text); }
  static std::string Log() { return kvtest::ReadFile(GetPerlLogPath()); }
};

// The script prints what the program handed it; the addresses of the
// handles are those of the program's own objects.
TEST_F(ScriptWiring, AScriptReachesTheCurrentSignalTheDiagramAndTheInputBox) {
  TProgramRun run({QString::fromStdString(dir.File("a.tim"))});
  Script("wiring.pl",
         "my $row = qor::GetCurrentSignalObj();\n"
         "my $view = qor::GetDgmView();\n"
         "my $draw = qor::GetDrawWnd();\n"
         "my $plain = qor::AppInputDialog('Bus width:', 'Wiring', '8');\n"
         "my $kept = qor::AppInputDialog('Clock name:', 'Wiring', 'clk', 'WiringHistory');\n"
         "my $none = qor::AppInputDialog('Reset name:', 'Wiring', 'rst');\n"
         "print STDERR 'row=', (defined $row ? $$row : 'undef'), ' view=', (defined $view ? $$view : 'undef'),\n"
         "  ' draw=', (defined $draw ? 'yes' : 'no'), \" plain=[$plain] kept=[$kept] none=[$none]\",\n"
         "  ' app=', qor::GetAppName(), \"\\n\";\n");
  TSigObjList* rows = GetScrSignals();
  ASSERT_TRUE(rows && rows->head.next != &rows->tail);
  TSignalObj* row = rows->head.next->item;
  SetCurrentSignalObj(row);
  ASSERT_EQ(GetCurrentSignalObj(), row);
  ASSERT_NE(ScriptDgmView(), nullptr);

  dialogs.Answer(Type("16"));
  dialogs.Answer(Type("sys_clk"));
  dialogs.Answer(Type("never", false));
  EXPECT_EQ(ExecutePerlScript("wiring.pl"), 0) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find("row=" + Address(row) + " view=" + Address(ScriptDgmView()) + " draw=yes"), std::string::npos)
      << log;
  EXPECT_NE(log.find("plain=[16] kept=[sys_clk] none=[]"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string("app=") + GetAppName()), std::string::npos) << log;
  ASSERT_EQ(dialogs.Shown().size(), 3u);
  EXPECT_EQ(dialogs.Shown()[1], "Wiring");
  ASSERT_NE(gHistoryListList, nullptr);
  EXPECT_STREQ(gHistoryListList->GetList("WiringHistory")->GetLastEntry(), "sys_clk")
      << "the history box keeps what was entered";

  // Without a current signal the script sees undef.
  SetCurrentSignalObj(nullptr);
  dialogs.Answer(Type("1"));
  dialogs.Answer(Type("2"));
  dialogs.Answer(Type("3"));
  ExecutePerlScript("wiring.pl");
  EXPECT_NE(Log().find("row=undef view="), std::string::npos) << Log();

  // The script opens a diagram in the program's window; a missing file is
  // refused and the window keeps the diagram.
  kvtest::WriteFile(dir.File("b.tim"), kvtest::ReadFile(KV_TEST_DATA_DIR "/view/levels.tim"));
  Script("open.pl",
         "print STDERR 'missing=', (qor::OpenFile('none.tim') ? 1 : 0), "
         "' opened=', (qor::OpenFile('b.tim') ? 1 : 0), \"\\n\";\n");
  ExecutePerlScript("open.pl");
  EXPECT_NE(Log().find("missing=0 opened=1"), std::string::npos) << Log();
  EXPECT_EQ(std::filesystem::path(GetApplication()->GetDiagramWindow()->FileName()).filename(), "b.tim");
  run.Exit();
}

// Opening a project runs the project hook, which walks the project's files
// through the scripting interface; the macro palette shows what it left.
TEST_F(ScriptWiring, OpeningAProjectRunsTheProjectHook) {
  Script("processproject.pl",
         "require DiagramCacheList;\n"
         "DiagramCacheList::ClearTables();\n"
         "my @names;\n"
         "for (my $i = qor::GetProjectFileListIter(); $i->NotAtTail(); $i->PostInc()) {\n"
         "  push @names, $i->Current()->GetFileName()->GetNameAndExt();\n"
         "}\n"
         "DiagramCacheList::AddApplyMacro('apply_reset', ['clk_en'], [], []);\n"
         "print STDERR 'project hook: ', join(',', @names), \"\\n\";\n");
  TProgramRun run({QString::fromStdString(dir.File("a.tim"))});
  run.Trigger(272);
  kvtest::WriteFile(dir.File("top.v"), "module top; endmodule\n");
  ASSERT_TRUE(GetCurrentSimulationProject()->AddFile(dir.File("top.v").c_str(), false, true));
  dialogs.AnswerFile(dir.File("wired"));
  run.Trigger(274);
  ASSERT_TRUE(std::filesystem::exists(dir.File("wired.hpj")));
  EXPECT_EQ(Log().find("project hook"), std::string::npos) << "saving runs no hook";

  run.Trigger(272);
  dialogs.AnswerFile(dir.File("wired.hpj"));
  run.Trigger(273);
  EXPECT_NE(Log().find("project hook: top.v\n"), std::string::npos) << Log();
  ASSERT_NE(gInsertMacroDialog, nullptr);
  run.Trigger(403);
  ASSERT_EQ(gInsertMacroDialog->MacroList->count(), 1);
  EXPECT_TRUE(gInsertMacroDialog->MacroList->item(0)->text().startsWith("apply_reset( clk_en"))
      << gInsertMacroDialog->MacroList->item(0)->text().toStdString();
  gInsertMacroDialog->CmCancel();
  run.Exit();
}

}  // namespace
