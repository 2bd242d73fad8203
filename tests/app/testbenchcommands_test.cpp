// Export Test Bench and Test Bench Macros through the frame's menu: the
// save question, the project script run with the generating flag in the
// real interpreter, the diagram window put back, the macro palette reading
// the table the script left, and the final message.
#include <QListWidget>
#include <filesystem>

#include "app/scriptstory.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "document/diagrammanager.h"
#include "editor/reportwnd.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "testbench/tbgenerate.h"
#include "testbench/ui/macrodlg.h"
#include "view/ui/dgmwindow.h"

namespace {

using apptest::TProgramRun;

constexpr const char* kDone = "Finished generating TestBench. Please check kelvperl.log for generation errors.";

// Records what the program looked like while a script ran.
class TWatchingUi : public IPerlHostUi {
 public:
  TWatchingUi() { fPrevious = SetPerlHostUi(this); }
  ~TWatchingUi() override { SetPerlHostUi(fPrevious); }
  void BeginWaitCursor() override {
    ++runs;
    generating = gGeneratingTB;
    simulateWhat = GetSimWhatString();
    if (during) during();
  }
  void ShowPerlLog(const char* path) override {
    if (fPrevious) fPrevious->ShowPerlLog(path);
  }
  int runs = 0;
  bool generating = false;
  std::string simulateWhat;
  std::function<void()> during;

 private:
  IPerlHostUi* fPrevious = nullptr;
};

class TestBenchCommands : public apptest::TScriptStory {
 protected:
  void SetUp() override {
    apptest::TScriptStory::SetUp();
    // The scripts: the start-up scripts, the evaluator and tables, a stand-in
    // generator.
    std::filesystem::create_directories(dir.File("perl"));
    for (const char* f : {"persist.pl", "DiagramCacheList.pm", "autoexec.pl", "datadumper.pl"})
      std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR "/perl/") + f, dir.File("perl/") + f);
    kvtest::WriteFile(dir.File("perl/processproject.pl"),
                      "require DiagramCacheList;\n"
                      "DiagramCacheList::ClearTables();\n"
                      "DiagramCacheList::AddApplyMacro('apply_reset', ['clk_en'], ['t_hold'], ['q_out']);\n"
                      "DiagramCacheList::AddApplyMacro('count', [], [7], []);\n"
                      "DiagramCacheList::DeclareSignal('clk');\n"
                      "DiagramCacheList::SetTestBenchResult('tb_out.v');\n"
                      "print STDERR \"stand-in generator ran\\n\";\n");
    SetPerlScriptDir(dir.File("perl").c_str());
    kvtest::WriteFile(dir.File("a.tim"), kvtest::ReadFile(KV_TEST_DATA_DIR "/view/all_rows.tim"));
    kvtest::WriteFile(dir.File("b.tim"), kvtest::ReadFile(KV_TEST_DATA_DIR "/view/levels.tim"));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("a.tim"))});
    run->Trigger(272);  // a new project
  }
  void AddTemplate() {
    kvtest::WriteFile(dir.File("tb.v"), "// quennarble template file\nmodule testbench; endmodule\n");
    Project()->AddFile(dir.File("tb.v").c_str(), false, true);
    ASSERT_TRUE(Project()->hasTemplateFile());
  }
  static TSimulationProject* Project() { return GetCurrentSimulationProject(); }
  static TDgmMDIChild* Window() { return GetApplication()->GetDiagramWindow(); }
  static std::string Log() { return kvtest::ReadFile(GetPerlLogPath()); }
  bool Shown(const char* caption) const {
    for (const kv::TMessage& m : boxes.Shown())
      if (m.caption == caption) return true;
    return false;
  }
};

TEST_F(TestBenchCommands, NoTemplateNoGeneration) {
  TWatchingUi ui;
  ASSERT_TRUE(run->Enabled(209));
  run->Trigger(209);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Template/TestBench File Not in Project");
  EXPECT_EQ(boxes.Shown()[0].text,
            "The current project does not contain a template or\ntest bench file. Test bench can not be generated "
            "until\nthis file has been added. Insert this file or use the\nCopy Harrowquill Template File... command of "
            "the\nproject window's context menu to add this file to the project.");
  EXPECT_EQ(ui.runs, 0);
}

TEST_F(TestBenchCommands, GeneratesWithTheFlagAndPutsTheDiagramBack) {
  AddTemplate();
  Project()->needsModelLibrary = true;  // left by an earlier generation
  SetSimWhatString("Sim Diagram & Project");
  TWatchingUi ui;
  // The script opens other diagrams in the window while it runs.
  ui.during = [&] { Window()->OpenFile(dir.File("b.tim")); };
  run->Trigger(209);
  EXPECT_EQ(ui.runs, 1);
  EXPECT_TRUE(ui.generating) << "the flag is set while the script runs";
  EXPECT_FALSE(gGeneratingTB);
  EXPECT_EQ(ui.simulateWhat, "Simulate Project");
  EXPECT_STREQ(GetSimWhatString(), "Sim Diagram & Project") << "the choice comes back";
  EXPECT_FALSE(Project()->needsModelLibrary);
  EXPECT_NE(Log().find("stand-in generator ran"), std::string::npos) << Log();
  // Nothing was modified, so nothing was asked; the file is back.
  EXPECT_EQ(Window()->FileName(), dir.File("a.tim"));
  EXPECT_FALSE(TimingDocIsDirty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "TestBench generation complete");
  EXPECT_EQ(boxes.Shown()[0].text, kDone);
  ASSERT_TRUE(GetReportWnd());
  EXPECT_EQ(GetReportWnd()->GetCurrentTab(), GetReportWnd()->PerlLogTab) << "the script log in front";

  // The palette reads the table the script left in the interpreter.
  run->Trigger(403);
  QStringList entries;
  for (int i = 0; i < gInsertMacroDialog->MacroList->count(); ++i)
    entries << gInsertMacroDialog->MacroList->item(i)->text();
  entries.sort();
  EXPECT_EQ(entries, (QStringList{"apply_reset( clk_en , t_hold ); // stored sample outputs=q_out", "count(  ); "}))
      << "a number among the inputs is left out";
  gInsertMacroDialog->CmCancel();
}

TEST_F(TestBenchCommands, TheSaveQuestion) {
  AddTemplate();
  TWatchingUi ui;
  // Cancel: nothing runs, nothing changes, nothing is shown after.
  Project()->needsModelLibrary = true;
  TimingDocSetDirtyFlag(true);
  boxes.Answer(kv::IDCANCEL);
  run->Trigger(209);
  EXPECT_EQ(ui.runs, 0);
  EXPECT_TRUE(Project()->needsModelLibrary);
  ASSERT_EQ(boxes.Shown().size(), 1u) << "only the question";
  EXPECT_EQ(boxes.Shown()[0].text, "a.tim has changed.\nSave changes?");

  // No: the changes go, and the window ends with a new untitled diagram.
  boxes.Clear();
  boxes.Answer(kv::IDNO);
  run->Trigger(209);
  EXPECT_EQ(ui.runs, 1);
  EXPECT_NE(Window()->FileName(), dir.File("a.tim"));
  EXPECT_EQ(GetScrSignals()->getItemsInContainer(), 0);
  EXPECT_TRUE(Shown("TestBench generation complete"));
}

// A script that says why it wrote no bench, or says nothing: the command
// reports a failure, never "complete".
TEST_F(TestBenchCommands, AFailedGenerationIsNotComplete) {
  AddTemplate();
  for (const char* result : {"DiagramCacheList::SetTestBenchResult(undef, 'No test bench was written: no diagram.');\n", ""}) {
    SCOPED_TRACE(result);
    kvtest::WriteFile(dir.File("perl/processproject.pl"),
                      std::string("require DiagramCacheList;\nDiagramCacheList::ClearTables();\n") + result);
    StopPerlInterpreter();  // the script is read afresh
    boxes.Clear();
    run->Trigger(209);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "TestBench generation failed");
    EXPECT_NE(boxes.Shown()[0].text.find(*result ? "No test bench was written: no diagram." : "No test bench was written."),
              std::string::npos) << boxes.Shown()[0].text;
  }
}

// The shipped project script finds the scripting interface and the
// program's generator, which writes the bench beside the template and says
// so in the log; the command still ends with its message.
TEST_F(TestBenchCommands, TheProgramsOwnScriptWritesTheBench) {
  StopPerlInterpreter();
  SetPerlScriptDir(KV_SOURCE_DATA_DIR "/perl");
  AddTemplate();
  run->Trigger(403);
  run->Trigger(209);
  const std::string log = Log();
  EXPECT_EQ(log.find("the scripting interface of this program is not available"), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;
  EXPECT_NE(log.find("processproject.pl: wrote the test bench"), std::string::npos) << log;
  EXPECT_TRUE(Shown("TestBench generation complete"));
  gInsertMacroDialog->CmCancel();
}

}  // namespace
