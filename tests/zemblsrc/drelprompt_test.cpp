// drelcmd's prompt: what a user types at a stop (from the -i file, or from
// standard input with -s) runs in the stopped simulation, and the key file
// keeps it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"

extern char** environ;

using namespace zembl;

namespace {

const char* const kDesign =
    "module top;\n"
    "  integer x;\n"
    "  reg [3:0] c;\n"
    "  sub s();\n"
    "  initial begin\n"
    "    x = 1; c = 0;\n"
    "    #10 $stop;\n"
    "    $display(\"x=%0d at %0d\", x, $time);\n"
    "    #20 $display(\"later x=%0d c=%0d at %0d\", x, c, $time);\n"
    "  end\n"
    "endmodule\n"
    "module sub;\n"
    "  reg q;\n"
    "  initial q = 1;\n"
    "endmodule\n";

struct PromptTest : enginetest::EngineTest {
  // One run of the design with the commands in an -i file.
  int Run(const std::string& commands, std::vector<std::string> words = {}) {
    kvtest::WriteFile(dir.File("t.v"), kDesign);
    kvtest::WriteFile(dir.File("cmds"), commands);
    words.insert(words.begin(), {"-l", "nolog", "-i", dir.File("cmds"), dir.File("t.v")});
    return drel_run(drel_parse_options(words));
  }
  kvtest::TTempDir dir;
};

TEST_F(PromptTest, TypedCommandsRunInTheStoppedSimulation) {
  struct Case {
    const char* name;
    const char* typed;
    std::vector<const char*> printed;  // in this order
    int code;
  };
  const Case cases[] = {
      // An assignment takes effect at the stop; "." runs on.
      {"assignment", "x = 42;\n.\n", {"x=42 at 10", "later x=42 c=0 at 30", "Normal exit"}, 0},
      // A statement that waits goes on with the simulation.
      {"delay", "#5 c = 3;\n.\n", {"x=1 at 10", "later x=1 c=3 at 30"}, 0},
      // Statements print at once; ":" tells the line, ";" executes one
      // statement, "," one more with its trace.
      {"steps", "$display(\"typed %0d\", x + 1);\n:\n;\n,\n.\n",
       {"typed 2", "Current position: line 8", "> ;\nx=1 at 10\n", "> ,\nL9 ", "later x=1"}, 0},
      // A line that does not parse is reported with its command number and
      // not run; the next one is.
      {"error", "x = ;\nx = 3;\n.\n", {"C1:  error: parse error", "x=3 at 10"}, 0},
      // $scope moves where the names of the next lines are looked up.
      {"scope", "$scope(s);\n$display(\"q=%0d\", q);\n.\n", {"q=1"}, 0},
      // The end of the commands ends the run as $finish does.
      {"end", "x = 7;\n", {"Exiting drelcmd at simulation time 10", "Normal exit"}, 0},
  };
  gAppName = "drelcmd";
  for (const Case& k : cases) {
    SetUp();
    client.output.clear();
    EXPECT_EQ(Run(k.typed), k.code) << k.name << "\n" << client.output;
    size_t at = 0;
    for (const char* p : k.printed) {
      const size_t found = client.output.find(p, at);
      EXPECT_NE(found, std::string::npos) << k.name << ": " << p << " after " << at << " in\n" << client.output;
      if (found != std::string::npos) at = found;
    }
    if (std::string(k.name) == "end") {
      EXPECT_EQ(client.output.find("x=7"), std::string::npos) << "the run ended at the stop";
    }
    TearDown();
  }
  gAppName = "kelvane";
}

TEST_F(PromptTest, AnInputFileThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  kvtest::WriteFile(dir.File("t.v"), kDesign);
  testing::internal::CaptureStdout();
  const TDrelOptions o = drel_parse_options({"-l", "nolog", "-i", dir.File("none"), dir.File("t.v")});
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Ostrivan: Could not open (-i) input file '" + dir.File("none") + "'\n"), std::string::npos) << said;
  EXPECT_FALSE(o.commands);
  EXPECT_FALSE(o.help);
  // Nobody answers the stop: the run ends there.
  EXPECT_EQ(drel_run(o), 0);
  EXPECT_NE(client.output.find("Stop at simulation time 10"), std::string::npos) << client.output;
  EXPECT_EQ(client.output.find("x=1 at 10"), std::string::npos) << client.output;
}

// The program itself: -s brings up the prompt before the run, standard
// input answers it, and -k keeps what was typed, ready for -i.
TEST(DrelcmdPrompt, StandardInputAnswersAndTheKeyFileKeepsIt) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string bin(exe, size_t(n));
  bin = bin.substr(0, bin.rfind('/')) + "/drelcmd";
  if (access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "drelcmd is not built beside the tests";
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("t.v"), kDesign);
  // Typed at time 0, before the design's own x = 1.
  const std::string typed = "x = 9;\n$display(\"typed at %0d\", $time);\n.\nx = 5;\n.\n";
  kvtest::WriteFile(dir.File("typed"), typed);

  auto run = [&](std::vector<std::string> args, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, dir.File("typed").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), bin);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (started == 0) waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run({"-s", "-l", "nolog", "-k", dir.File("run.key"), dir.File("t.v")}, dir.File("out")), 0);
  const std::string out = kvtest::ReadFile(dir.File("out"));
  EXPECT_NE(out.find("Highest level modules:   top\n> > typed at 0\n> "), std::string::npos) << out;
  EXPECT_NE(out.find("Stop at simulation time 10\n> > x=5 at 10\nlater x=5 c=0 at 30\n"), std::string::npos) << out;
  // What came from the terminal is not shown again.
  EXPECT_EQ(out.find("x = 5;"), std::string::npos) << out;
  EXPECT_EQ(kvtest::ReadFile(dir.File("run.key")), typed);

  // The key file replayed with -i: the same run, the commands echoed.
  EXPECT_EQ(run({"-s", "-l", "nolog", "-i", dir.File("run.key"), dir.File("t.v")}, dir.File("again")), 0);
  const std::string again = kvtest::ReadFile(dir.File("again"));
  EXPECT_NE(again.find("Highest level modules:   top\n> x = 9;\n"), std::string::npos) << again;
  EXPECT_NE(again.find("x=5 at 10\n"), std::string::npos) << again;

  // Without -s and without a terminal nobody answers a stop: the run ends.
  EXPECT_EQ(run({"-l", "nolog", dir.File("t.v")}, dir.File("alone")), 0);
  const std::string alone = kvtest::ReadFile(dir.File("alone"));
  EXPECT_NE(alone.find("Stop at simulation time 10\nExiting drelcmd at simulation time 10\n"), std::string::npos)
      << alone;
}

}  // namespace
