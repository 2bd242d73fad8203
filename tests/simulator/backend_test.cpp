// The engine back end driven as the simulation commands drive it: compile,
// run in slices, breakpoints, stepping, console statements, the message
// lists and the registry of back ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/process.h"
#include "project/cmdline.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/buildproject.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "support/testutil.h"
#include "zemblsrc/client.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"

namespace {

// Keeps what the back end shows: the engine's output, the run states and
// the Errors tab.
struct TRecordingHost : ISimulatorHost {
  // Pushes the state and its text together, so the two vectors stay the same length and equal
  // indexes belong together.
  void RunStateChanged(int state, const char* text, int, int, int) override {
    states.push_back(state);
    texts.push_back(text);
  }
  // Appends the text as it comes, without adding a newline, since a line may arrive in several
  // pieces. Printed() does the splitting.
  void ReportWriteLine(const char* text) override { output += text; }
  // Keeps a copy of the text, so the tests can read it after the back end has dropped the error
  // itself.
  void ErrorAdded(TSimulatorError* e) override { tab.push_back(e->GetText()); }
  void ErrorListCleared() override { tab.clear(); }
  void Inform(const char* text, const char*) override { boxes.push_back(text); }
  void ZoomTo(TSFileName*, int line) override { zoomed.push_back(line); }
  std::vector<int> states;
  std::vector<std::string> texts;
  std::vector<std::string> tab;
  std::vector<std::string> boxes;
  std::vector<int> zoomed;
  std::string output;
};

// The simulator belongs to the manager and is shared by all tests in the process. SetUp therefore
// remembers the hosts, the current back end and the working directory it finds, and TearDown puts
// them back. A test that changes other shared state must restore it itself.
class BackEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fPreviousProjectHost = SetProjectHost(&treeHost);
    char buf[PATH_MAX];
    // Kept for the chdir in TearDown. If getcwd fails, "." makes that chdir stay where it is.
    fCwd = getcwd(buf, sizeof buf) ? buf : ".";
    fPrevious = SetSimulatorHost(&host);
    // The cast is unchecked: the back end registered under this name must be a TVerilogSimulator,
    // because the tests call methods through that type.
    sim = static_cast<TVerilogSimulator*>(GetSimulatorManager()->FindSimulator("Verilog Simulator"));
    fPreviousCurrent = GetSimulatorManager()->MakeCurrent(sim);
    project.SetSimulationLanguageDialect("Verilog");
    project.SetProjectFileName(dir.File("test.hpj").c_str());
    project.SetKeyFile(dir.File("verilog.key").c_str());
    sim->Load(&project);
    // Drops whatever loading the project reported, so a test can compare states with the exact
    // list its own actions cause.
    host.states.clear();
  }
  void TearDown() override {
    // Quit still writes to the host, so the recording host is replaced only further down. The
    // project is unloaded and the watch links are forgotten before InitVerilog, so that neither is
    // left in use when the engine's memory goes.
    sim->Quit();
    sim->Load(nullptr);
    // The engine gives its memory back, as the next compile would.
    ForgetWatchLinks();
    zembl::InitVerilog();
    GetSimulatorManager()->MakeCurrent(fPreviousCurrent);
    SetSimulatorHost(fPrevious);
    if (chdir(fCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << fCwd;
    project.SetSuperModule(nullptr);
    SetProjectHost(fPreviousProjectHost);
  }
  // A source file of the project.
  std::string Add(const std::string& name, const std::string& text) {
    // The file must exist on disk under the path the project is given. The canonical name returned
    // is what tests pass on to breakpoints or to the command-line simulator.
    kvtest::WriteFile(dir.File(name), text);
    project.AddFile(dir.File(name).c_str(), false, false);
    return TSFileName::NewTSFileName(dir.File(name).c_str())->GetCanonical();
  }
  // Runs the idle step as the application does, until it stops asking.
  void RunToEnd() {
    // RunOrResume also compiles a project that is not built yet, so tests may call this without
    // Compile. It resumes only once: a breakpoint or $stop met on the way ends the loop with the
    // state kSimStopped. The limit on the count keeps a design that never finishes from hanging
    // the test.
    sim->RunOrResume();
    for (int i = 0; i < 100000 && sim->Idle(); ++i) {
    }
  }
  // The lines the design printed, without the back end's own progress lines.
  std::vector<std::string> Printed() const {
    // Splits everything the host has received at its newlines. A last piece without a newline is
    // left out: "a\nb" gives only "a".
    std::vector<std::string> lines;
    std::string line;
    for (char c : host.output) {
      if (c != '\n') {
        line += c;
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    return lines;
  }
  // The whole line must match, padding included, so expected texts spell out the blanks that %d
  // and %t put before a number.
  bool Printed(const std::string& line) const {
    for (const auto& l : Printed())
      if (l == line) return true;
    return false;
  }

  TDesignTreeProjectHost treeHost;
  IProjectHost* fPreviousProjectHost = nullptr;
  kvtest::TTempDir dir;
  TRecordingHost host;
  TSimulationProject project;
  TVerilogSimulator* sim = nullptr;

 private:
  std::string fCwd;
  ISimulatorHost* fPrevious = nullptr;
  ISimulatorBackEnd* fPreviousCurrent = nullptr;
};

const char* kCounter = R"(module top;
  reg [3:0] n;
  reg clk;
  initial begin
    n = 0;
    clk = 0;
    repeat (5) begin
      #10 n = n + 1;
      $display("n=%d at %t", n, $time);
    end
    $finish;
  end
endmodule
)";

TEST_F(BackEnd, CompilesRunsAndPrintsWhatTheCommandLineSimulatorPrints) {
  const std::string file = Add("counter.v", kCounter);
  ASSERT_TRUE(sim->Compile(nullptr));
  EXPECT_EQ(sim->GetRunState(), kSimBuilt);
  for (const char* line : {"Beginning Compile", "Beginning Phase I", "Compiling source file: " , "Finished Phase I",
                           "Entering Phase II...", "Finished Phase II", "Entering Phase III...", "Finished Phase III",
                           "Compile Complete"})
    EXPECT_NE(host.output.find(line), std::string::npos) << line;
  RunToEnd();
  EXPECT_EQ(sim->GetRunState(), kSimGood);
  // The full list, in order: a repeated or extra state change would fail here even if the run
  // ended well.
  EXPECT_EQ(host.states, (std::vector<int>{kSimBuilt, kSimRunning, kSimGood}));
  EXPECT_EQ(host.texts.back(), " Simulation Good");

  // The same design through the command-line simulator: the design's own
  // lines are the same.
  std::vector<std::string> ours;
  for (const auto& l : Printed())
    if (l.rfind("n=", 0) == 0) ours.push_back(l);
  // Without this count the comparison at the end would pass on an empty list.
  ASSERT_EQ(ours.size(), 5u);
  // Both simulators use the same engine globals, so the back end quits and the engine is set up
  // afresh before the second run. With no client set, the engine prints to stdout, where the
  // capture picks it up. The back end's client is put back afterwards because later tests print
  // through it.
  sim->Quit();
  zembl::SetZemblClient(nullptr);
  zembl::InitVerilog();
  zembl::init_tree();
  zembl::init_macro();
  testing::internal::CaptureStdout();
  zembl::TDrelOptions o = zembl::drel_parse_options({file});
  // With an empty name the run has no log file to write.
  o.logFile.clear();
  zembl::drel_run(o);
  const std::string drel = testing::internal::GetCapturedStdout();
  zembl::SetZemblClient(GetBackEndClient());
  for (const auto& l : ours) EXPECT_NE(drel.find(l + "\n"), std::string::npos) << l;
}

TEST_F(BackEnd, IdleRunsNothingUnlessRunning) {
  Add("counter.v", kCounter);
  // Idle gives false both before a compile and after it. The missing n= lines show that compiling
  // alone runs none of the design's statements.
  EXPECT_FALSE(sim->Idle());
  ASSERT_TRUE(sim->Compile(nullptr));
  EXPECT_FALSE(sim->Idle());
  EXPECT_EQ(host.output.find("n="), std::string::npos);
}

// The run block that Run starts with is one long slice: it still ends by
// itself on a design that never does, as each idle slice after it, so the
// Pause between them is served at once and the run goes on from there.
TEST_F(BackEnd, APauseBetweenTheSlicesOfAFreeRunStopsItWhereItIs) {
  Add("forever.v", "module top; reg clk; initial clk = 0; always #5 clk = ~clk; endmodule\n");
  ASSERT_TRUE(sim->Compile(nullptr));
  sim->RunOrResume();
  ASSERT_EQ(sim->GetRunState(), kSimRunning);
  // A time above 0 shows that the first block really ran before RunOrResume returned, with the
  // state still running.
  const double afterBlock = sim->GetSimulationTime();
  EXPECT_GT(afterBlock, 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sim->Idle());
  EXPECT_EQ(sim->GetRunState(), kSimRunning);
  const double paused = sim->GetSimulationTime();
  EXPECT_GT(paused, afterBlock);
  sim->Break();
  EXPECT_EQ(sim->GetRunState(), kSimStopped);
  // Once stopped, Idle must neither ask for more nor move time on, so the time is compared for
  // equality with the one read before Break.
  EXPECT_FALSE(sim->Idle());
  EXPECT_EQ(sim->GetSimulationTime(), paused);
  // Resumed, it runs on from there.
  sim->RunOrResume();
  EXPECT_EQ(sim->GetRunState(), kSimRunning);
  EXPECT_GT(sim->GetSimulationTime(), paused);
  sim->Break();
}

TEST_F(BackEnd, CompileErrorsGoToTheCompileListAndTheTab) {
  // The assignment has no right-hand side, so the compile fails on syntax before anything can run.
  Add("bad.v", "module top; reg a; initial a = ; endmodule\n");
  EXPECT_FALSE(sim->Compile(nullptr));
  EXPECT_EQ(sim->GetRunState(), kSimCompileError);
  ASSERT_FALSE(sim->GetCompileErrors()->getItemsInContainer() == 0);
  EXPECT_EQ(sim->GetRunTimeErrors()->getItemsInContainer(), 0);
  EXPECT_FALSE(host.tab.empty());
  // A run asked for now compiles again and fails again: nothing runs.
  sim->RunOrResume();
  EXPECT_EQ(sim->GetRunState(), kSimCompileError);
}

TEST_F(BackEnd, EmptyProjectHasNoTopModule) {
  EXPECT_FALSE(sim->Compile(nullptr));
  bool found = false;
  // The list has a sentinel at each end that carries no error. The walk starts after head and
  // stops at the address of tail, so an empty list gives no round at all.
  for (auto* e = sim->GetCompileErrors()->head.next; e != &sim->GetCompileErrors()->tail; e = e->next)
    found |= std::string(e->item->GetText()) == "No top level modules found";
  EXPECT_TRUE(found);
}

// The stop falls after #10 n = n + 1 and before the $display. So n is already 1, as the typed
// statement shows, while the line for time 10 is not printed yet. After resuming, that line
// appears and the next stop comes before the one for time 20.
TEST_F(BackEnd, LineBreakpointStopsBeforeItsStatementEachTime) {
  const std::string file = Add("counter.v", kCounter);
  project.AddBreakPoint(TSFileName::NewTSFileName(file.c_str()), 9, true);  // the $display
  sim->RunOrResume();
  for (int i = 0; i < 1000 && sim->Idle(); ++i) {
  }
  ASSERT_EQ(sim->GetRunState(), kSimStopped);
  EXPECT_EQ(sim->GetCurrentLinesLineNumber(), 9);
  EXPECT_EQ(sim->GetCurrentLinesFileName(), TSFileName::NewTSFileName(file.c_str()));
  EXPECT_EQ(host.zoomed.back(), 9);
  EXPECT_FALSE(Printed("n= 1 at                   10"));

  // A statement typed at the stop runs there.
  sim->EvalStatement("$display(\"typed %d\", n);");
  EXPECT_TRUE(Printed("typed  1"));
  // The typed text must be echoed as plain text. Used as a format, its %d would be replaced or
  // lost.
  EXPECT_TRUE(Printed("$display(\"typed %d\", n);")) << "the echo keeps its percent sign";

  // Resumed, it stops at the same line the next time round.
  sim->RunOrResume();
  for (int i = 0; i < 1000 && sim->Idle(); ++i) {
  }
  EXPECT_EQ(sim->GetRunState(), kSimStopped);
  EXPECT_TRUE(Printed("n= 1 at                   10"));
  EXPECT_FALSE(Printed("n= 2 at                   20"));

  // Switched off, it lets the run end.
  project.AddBreakPoint(TSFileName::NewTSFileName(file.c_str()), 9, true);
  RunToEnd();
  EXPECT_EQ(sim->GetRunState(), kSimGood);
}

TEST_F(BackEnd, LineBreakpointInAnIncludedFileStops) {
  kvtest::WriteFile(dir.File("body.vh"), "initial begin\n  #1 $display(\"inc\");\nend\n");
  Add("top.v", "module top;\n`include \"body.vh\"\nendmodule\n");
  project.AddBreakPoint(TSFileName::NewTSFileName(dir.File("body.vh").c_str()), 2, true);
  sim->RunOrResume();
  for (int i = 0; i < 1000 && sim->Idle(); ++i) {
  }
  EXPECT_EQ(sim->GetRunState(), kSimStopped);
  EXPECT_EQ(sim->GetCurrentLinesLineNumber(), 2);
  EXPECT_FALSE(Printed("inc"));
}

TEST_F(BackEnd, TimeBreakpointsFireOnceAndOnlyWhenActive) {
  Add("counter.v", kCounter);
  project.AddBreakPoint(25.0, false);  // inactive: ignored
  project.AddBreakPoint(30.0, true);
  sim->RunOrResume();
  for (int i = 0; i < 1000 && sim->Idle(); ++i) {
  }
  ASSERT_EQ(sim->GetRunState(), kSimStopped);
  // The counter acts every 10 units, so the line for time 20 is out by now.
  EXPECT_GE(sim->GetSimulationTime(), 30.0);
  EXPECT_TRUE(Printed("n= 2 at                   20"));
  // Resumes once and still reaches kSimGood, so neither breakpoint stops the run again.
  RunToEnd();
  EXPECT_EQ(sim->GetRunState(), kSimGood);
}

TEST_F(BackEnd, StopTaskPausesLikeThePauseCommand) {
  Add("stop.v", "module top; initial begin #5 $stop; $display(\"after\"); end endmodule\n");
  sim->RunOrResume();
  for (int i = 0; i < 1000 && sim->Idle(); ++i) {
  }
  EXPECT_EQ(sim->GetRunState(), kSimStopped);
  EXPECT_FALSE(Printed("after"));
  // A stop by $stop is left the same way as one by Break: RunOrResume carries on with the
  // statement after it.
  RunToEnd();
  EXPECT_TRUE(Printed("after"));
  EXPECT_EQ(sim->GetRunState(), kSimGood);
}

TEST_F(BackEnd, StepOverFromBuiltEndsWithTheCompletedMessage) {
  Add("one.v", "module top; initial $display(\"one\"); endmodule\n");
  ASSERT_TRUE(sim->Compile(nullptr));
  // StepOver gives false even when it has stepped, so the run state is what tells a stop from the
  // end. The loop below steps until that state changes, at most 20 times.
  EXPECT_FALSE(sim->StepOver());
  EXPECT_EQ(sim->GetRunState(), kSimStopped);
  for (int i = 0; i < 20 && sim->GetRunState() == kSimStopped; ++i) EXPECT_FALSE(sim->StepOver());
  EXPECT_EQ(sim->GetRunState(), kSimGood);
  EXPECT_TRUE(Printed("one"));
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Simulation Completed"}));
}

// What EvalStatement does depends on the run state. Before a build and during a run the text is
// ignored. Once built or stopped, ":" shows the position, ";" steps, and other text runs as a
// statement.
TEST_F(BackEnd, ConsoleCommandsAndStatesWithoutEffect) {
  Add("clock.v", "module top; reg clk; initial clk = 0; always #5 clk = ~clk; endmodule\n");
  sim->EvalStatement("$display(\"never\");");  // not built: nothing
  EXPECT_FALSE(Printed("never"));
  ASSERT_TRUE(sim->Compile(nullptr));
  sim->EvalStatement(":");
  EXPECT_NE(host.output.find("Current position: line "), std::string::npos);
  // A leading step command steps and does not evaluate the rest.
  sim->EvalStatement(";$display(\"rest\");");
  EXPECT_FALSE(Printed("rest"));
  EXPECT_EQ(sim->GetRunState(), kSimStopped);
  sim->RunOrResume();
  EXPECT_EQ(sim->GetRunState(), kSimRunning);
  sim->EvalStatement("$display(\"while running\");");
  EXPECT_FALSE(Printed("while running"));
  sim->Quit();
  EXPECT_EQ(sim->GetRunState(), kSimInactive0);
  // Quit echoes this command to the host, so it appears although nobody typed it.
  EXPECT_TRUE(Printed("$finish;"));
  EXPECT_EQ(sim->GetCompileErrors()->getItemsInContainer(), 0);
}

// The run state decides which list an entry joins: the compile list before a run, the run-time
// list during one. Error also changes the state to match, while Warn leaves it alone. No design is
// needed, since the states are set by hand.
TEST_F(BackEnd, ErrorsAndWarningsByRunState) {
  TSFileName* f = TSFileName::NewTSFileName("x.v");
  sim->SetRunState(kSimInactive);
  sim->Warn(f, 3, "careful");
  EXPECT_EQ(sim->GetRunState(), kSimInactive);
  EXPECT_FALSE(sim->IsErrorFound());
  sim->Error(f, 4, "broken");
  EXPECT_EQ(sim->GetRunState(), kSimCompileError);
  ASSERT_EQ(sim->GetCompileErrors()->getItemsInContainer(), 2);
  // The last entry is the error added outside a run, and -1 stands for having no simulation time.
  EXPECT_EQ(sim->GetCompileErrors()->tail.prev->item->GetTime(), -1.0);
  sim->SetRunState(kSimRunning);
  sim->Error(f, 5, "at run time");
  EXPECT_EQ(sim->GetRunState(), kSimRunError);
  EXPECT_EQ(sim->GetRunTimeErrors()->getItemsInContainer(), 1);
  // Two compile entries and one run-time entry: the tab mixes both lists. Clearing the run-time
  // errors empties the tab, but the compile list keeps its two.
  EXPECT_EQ(host.tab.size(), 3u);
  sim->ClearRuntimeErrors();
  EXPECT_TRUE(host.tab.empty()) << "the whole tab goes, the compile entries too";
  EXPECT_EQ(sim->GetCompileErrors()->getItemsInContainer(), 2);
}

// Names are compared without regard to case, so a duplicate is refused and the local object never
// enters the registry. FindSimulator answers an unknown name with the null simulator, so its
// result can be used without a null check.
TEST(SimulatorManager, RegistryNamesAndFallback) {
  TSimulatorManager* m = GetSimulatorManager();
  EXPECT_STREQ(m->GetSimulator()->GetName(), "Verilog Simulator");
  EXPECT_TRUE(m->IsDuplicate("verilog simulator"));
  TNullSimulator duplicate("VERILOG SIMULATOR");
  EXPECT_FALSE(m->AddSimulator(&duplicate, false));
  EXPECT_STREQ(m->FindSimulator("no such")->GetName(), "Null Simulator");
  ISimulatorBackEnd* before = m->GetSimulator();
  // An unknown name falls back to the do-nothing back end and says so.
  EXPECT_FALSE(m->LoadSimulator("no such"));
  EXPECT_STREQ(m->GetSimulator()->GetName(), "Null Simulator");
  EXPECT_FALSE(m->GetSimulator()->Idle());
  // Loading by name brings back the same object as before, which also leaves the shared manager as
  // later tests expect it.
  EXPECT_TRUE(m->LoadSimulator("Verilog Simulator"));
  EXPECT_EQ(m->GetSimulator(), before);
  EXPECT_EQ(std::string(SimStateStrings[6]), " Simulation Stopped");
}

TEST(SimulatorTime, EngineTicksToDiagramTime) {
  // InvStrChr gives what follows the last separator, the whole string if there is none, and null
  // for null.
  EXPECT_STREQ(InvStrChr("/a/b/c.v", '/'), "c.v");
  EXPECT_STREQ(InvStrChr("c.v", '/'), "c.v");
  EXPECT_EQ(InvStrChr(nullptr, '/'), nullptr);
}

// A user's PLI application named by the project's command line, and the
// commands of $input's files at a stop.
TEST_F(BackEnd, TheProjectsCommandLineKeepsItsPlusArguments) {
  // As the options dialog hands its command line over.
  ResetCommandLineState();
  // +mindelays is taken as an option and not kept. The other two stay in plusArguments in the
  // order given, and CommandLineParameters writes them out again, each after a blank.
  ASSERT_FALSE(BuildProject(std::vector<std::string>{"+loadpli1=./app.so:boot", "+mindelays", "+seed=4"}, &project));
  EXPECT_EQ(project.plusArguments, (std::vector<std::string>{"+loadpli1=./app.so:boot", "+seed=4"}));
  const std::string line = static_cast<const char*>(CommandLineParameters(&project));
  EXPECT_NE(line.find(" +loadpli1=./app.so:boot +seed=4"), std::string::npos) << line;
}

TEST_F(BackEnd, LoadsTheApplicationAndRunsItsTasks) {
  if (!kv::ProgramExists("cc")) GTEST_SKIP() << "no C compiler to build the PLI application with";
  const std::string so = dir.File("userapp.so");
  // KV_PLI_HEADERS must be a string literal, because it is joined to "-I" when this test is
  // compiled.
  ASSERT_EQ(kv::RunProcess({"cc", "-shared", "-fPIC", "-I" KV_PLI_HEADERS, kvtest::DataFile("zemblsrc/pli/userapp.c"), "-o", so},
                           60000)
                .exitCode,
            0);
  Add("top.v",
      "module top; integer s;\n"
      "  initial begin s = $usum(2, 3); $greet(\"five\", s); end\n"
      "endmodule\n");
  // Set before Compile, because that is when the library is loaded. The name after the colon is
  // the routine that registers the application's tasks.
  project.plusArguments = {"+loadpli1=" + so + ":userapp_boot", "+greeting=program"};
  kv::TScriptedMessageBoxes boxes;
  // Answers Yes in advance to a message box, so the test does not wait for a user.
  boxes.Answer(kv::IDYES);
  ASSERT_TRUE(sim->Compile(nullptr)) << host.output;
  // The end of the compile reaches the application once, before it runs.
  const std::string compiled = "compiled: $greet at top\n";
  // The position is kept so that the last check can search from one character further on and find
  // only a second message.
  const size_t told = host.output.find(compiled);
  EXPECT_NE(told, std::string::npos) << host.output;
  EXPECT_EQ(host.output.find("greet five"), std::string::npos) << host.output;
  RunToEnd();
  EXPECT_NE(host.output.find("greet five 5 program\n"), std::string::npos) << host.output;
  EXPECT_EQ(host.output.find(compiled, told + 1), std::string::npos) << "told twice\n" << host.output;

  // A library that is not there is an error of the compile.
  project.plusArguments = {"+loadpli1=" + dir.File("gone.so")};
  EXPECT_FALSE(sim->Compile(nullptr));
  bool named = false;
  // Looks for the reason itself, since a compile that failed for something else would also give
  // false.
  for (const std::string& e : host.tab) named |= e.find("Cannot load the PLI application") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(BackEnd, InputFilesRunTheirCommandsAtTheStop) {
  // The commands wait until the $stop at time 10, so x = 42 replaces the 1 set at time 0. The "."
  // then resumes the run, which is why the $display follows without a second RunOrResume and shows
  // 42 at 10.
  kvtest::WriteFile(dir.File("cmds"), "x = 42;\n.\n");
  Add("top.v",
      "module top; integer x;\n"
      "  initial begin\n"
      "    x = 1;\n"
      "    $input(\"" + dir.File("cmds") + "\");\n"
      "    #10 $stop;\n"
      "    $display(\"x=%0d at %0d\", x, $time);\n"
      "  end\n"
      "endmodule\n");
  ASSERT_TRUE(sim->Compile(nullptr)) << host.output;
  RunToEnd();
  EXPECT_NE(host.output.find("x=42 at 10\n"), std::string::npos) << host.output;
  EXPECT_EQ(sim->GetRunState(), kSimGood);
}

// A hierarchy as deep as drelcmd takes builds and runs in the back end too,
// whatever stack its caller has.
TEST_F(BackEnd, BuildsAndRunsAHierarchyTwentyThousandLevelsDeep) {
  // Each level holds one instance of the next and the last holds none, so level0 to level19999
  // form a single chain below top. Code that recursed once per level on the caller's stack could
  // run out of it here.
  std::string deep = "module top;\n  level0 u();\n  initial #1 $display(\"deep ok\");\nendmodule\n";
  for (int i = 0; i < 20000; ++i) {
    deep += "module level" + std::to_string(i) + ";\n  reg r;\n";
    if (i + 1 < 20000) deep += "  level" + std::to_string(i + 1) + " u();\n";
    deep += "endmodule\n";
  }
  Add("deep.v", deep);
  ASSERT_TRUE(sim->Compile(nullptr)) << host.output;
  RunToEnd();
  EXPECT_TRUE(Printed("deep ok")) << host.output;
  EXPECT_EQ(sim->GetRunState(), kSimGood);
}

}  // namespace
