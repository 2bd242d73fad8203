// A stopped simulation given statements the way the back end hands them
// over: each typed line is parsed in interactive mode, converted, and run
// ahead of the stopped process, which then goes on where it stopped.
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "codes_fixture.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/systask.h"

using namespace zembl;

namespace {

class InteractTest : public enginetest::CodesTest {
 protected:
  // Runs the design; at each stop the next typed line (if any) is run and
  // free running resumes. Returns the exit code that ended the run.
  int Simulate(std::vector<std::string> typed) {
    try {
      pass3_tree(gTopLevel);
      if (gErrorCount) return -1;
      stack_allocate();
      initialize_gates();
      initialize_cont_assignments();
      gInSimulation = 1;
      tree_node* pc = dispatch_pc(NO_LIST);
      init_interactive();
      gNormalFlag = 1;
      size_t next = 0;
      for (;;) {
        pc = exec_(pc);
        if (gNormalFlag) continue;
        if (gBreakFlag) {
          gBreakFlag = 0;
          do_stop();
        }
        if (next == typed.size()) do_finish();
        tree_node* stmt = Parse(typed[next++]);
        if (!stmt) return -2;
        pass3_interactive(stmt);
        stack_allocate();
        pc = start_interactive(stmt, pc);
        // The user continues at once.
        gNormalFlag = 1;
        gSingleStepFlag = 0;
      }
    } catch (int code) {
      return code;
    }
  }

  // One typed line, parsed in the top module's scope.
  tree_node* Parse(const std::string& line) {
    initialize_scope(gTopLevel);
    gIsInteractive = 1;
    Source(line + "\n", "typed");
    const int r = prog_parse();
    gIsInteractive = 0;
    return r == 0 ? interactive_statement : nullptr;
  }

  // What the design printed, without the engine's own stop and end lines.
  std::vector<std::string> Printed() const {
    std::vector<std::string> v;
    std::string line;
    for (char c : client.output) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (line.rfind("Stop at", 0) != 0 && line.rfind("Exiting", 0) != 0 && line.find("Errors") == std::string::npos &&
          line.rfind("Compile time", 0) != 0 && line != "Normal exit" && !line.empty())
        v.push_back(line);
      line.clear();
    }
    return v;
  }
};

TEST_F(InteractTest, TypedStatementsRunAheadOfTheStoppedProcess) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::vector<std::string> printed;
  };
  const Case cases[] = {
      // The assignment takes effect at the stop's time; the process goes on.
      {"assignment", {"x = 5;"}, {"x=5 at 10", "x=5 at 30"}},
      // A delayed statement waits like any process; the stopped one does not.
      {"delay", {"#5 x = 7;"}, {"x=1 at 10", "x=7 at 30"}},
      // Each typed statement has a process of its own.
      {"two", {"begin #15 x = 8; $display(\"typed at %0d\", $time); end", "x = 6;"},
       {"x=1 at 10", "typed at 25", "x=8 at 30", "x=6 at 40"}},
  };
  for (const Case& k : cases) {
    SetUp();
    client.output.clear();
    ASSERT_TRUE(Compile(
        "module m;\ninteger x;\n"
        "initial begin\n"
        "  x = 1; #10 $stop; $display(\"x=%0d at %0d\", x, $time);\n"
        "  #20 $display(\"x=%0d at %0d\", x, $time);\n"
        "  $stop; #10 $display(\"x=%0d at %0d\", x, $time);\n"
        "end\nendmodule\n"))
        << k.name;
    EXPECT_EQ(Simulate(k.typed), 0) << k.name;
    EXPECT_EQ(Printed(), k.printed) << k.name;
    EXPECT_TRUE(Errors().empty()) << k.name;
    TearDown();
  }
}

TEST_F(InteractTest, ATypedLineThatDoesNotParseIsNotRun) {
  ASSERT_TRUE(Compile("module m;\ninteger x;\ninitial begin x = 1; $stop; $display(\"%0d\", x); end\nendmodule\n"));
  EXPECT_EQ(Simulate({"x = ;"}), -2);
  EXPECT_FALSE(Errors().empty());
}

TEST_F(InteractTest, AnInterruptStopsARunawayDesign) {
  // Nothing in it ever ends: a loop without time, and one with it.
  ASSERT_TRUE(Compile(
      "module m;\ninteger n; reg c;\n"
      "initial begin n = 0; forever n = n + 1; end\n"
      "initial begin c = 0; forever #1 c = ~c; end\n"
      "endmodule\n"));
  // The interrupt arrives while the design runs, from the terminal as it
  // were; the typed line then ends the run.
  shell_signal(SIGINT, breaker);
  const pthread_t engine = pthread_self();
  std::thread terminal([engine] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pthread_kill(engine, SIGINT);
  });
  const int code = Simulate({"begin $display(\"stopped %0d\", n > 0); $finish; end"});
  terminal.join();
  shell_signal(SIGINT, SIG_DFL);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Printed(), std::vector<std::string>{"stopped 1"});
  EXPECT_NE(client.output.find("Stop at simulation time 0"), std::string::npos);
}

}  // namespace
