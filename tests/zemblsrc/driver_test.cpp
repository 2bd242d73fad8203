// The driver's messages and counts, the output channels, and drelcmd.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"

using namespace zembl;

namespace {

using DriverTest = enginetest::EngineTest;

TEST_F(DriverTest, MessagesNameFileAndLine) {
  client.SetInputFileName("top.v");
  gLineNo = 12;
  error("'%s' not declared", "q");
  warning("odd %d", 3);
  sorry("not supported");
  EXPECT_EQ(client.output,
            "top.v: L12: error: 'q' not declared\n"
            "top.v: L12: warning: odd 3\n"
            "top.v: L12: note: not supported\n");
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].file, "top.v");
  EXPECT_EQ(client.errors[0].line, 12);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"odd 3"});  // notes stay out of the lists
  EXPECT_EQ(gErrorCount, 1);
  EXPECT_EQ(gWarningCount, 2);

  client.output.clear();
  client.SetInputFileName(nullptr);
  error("e");
  warning("w");
  sorry("n");
  EXPECT_EQ(client.output, "Ostrivan: error: e\nOstrivan: warning: w\nPlinthover: note: n\n");
  client.output.clear();
  gIsInteractive = 1;
  gCommandLevel = 3;
  client.SetInputFileName("top.v");
  error("e");
  EXPECT_EQ(client.output, "C3:  error: e\n");
  gIsInteractive = 0;
}

TEST_F(DriverTest, HundredthErrorEndsTheCompile) {
  client.SetInputFileName("f.v");
  for (int i = 1; i < 100; ++i) error("e%d", i);
  EXPECT_EQ(client.errors.back().text, "e99");
  try {
    error("e100");
    FAIL() << "the 100th error did not end the compile";
  } catch (int code) {
    EXPECT_EQ(code, 34);
  }
  EXPECT_EQ(client.errors.back().text, "Maximum error count exceeded");
  EXPECT_NE(client.output.find("error: e100\n"), std::string::npos);
  error("e101");
  EXPECT_EQ(gErrorCount, 101);
  const size_t n = client.errors.size();
  error("e102");  // from here on nothing at all
  EXPECT_EQ(client.errors.size(), n);
  EXPECT_EQ(gErrorCount, 101);
}

TEST_F(DriverTest, FatalAndMemoryExhaustionEndWith34) {
  struct Empty : enginetest::TTestClient {
    void* Malloc(size_t) override { return nullptr; }
  } empty;
  SetZemblClient(&empty);
  try {
    xmalloc(16);
    FAIL();
  } catch (int code) {
    EXPECT_EQ(code, 34);
  }
  SetZemblClient(&client);
  EXPECT_EQ(empty.errors.at(0).text, "Memory exhausted.");
}

TEST_F(DriverTest, StatisticsLine) {
  print_info();
  EXPECT_EQ(client.output.substr(0, 36), "0 Errors, 0 Warnings\nCompile time = ");
  client.output.clear();
  gErrorCount = gWarningCount = 1;
  print_info();
  EXPECT_EQ(client.output.substr(0, 19), "1 Error, 1 Warning\n");
}

TEST_F(DriverTest, DescriptorsAddressTheStandardChannelAndFiles) {
  kvtest::TTempDir dir;
  gLogFile = std::fopen(dir.File("log").c_str(), "w");
  gLogEnable = 1;
  const uint32_t a = fopen_V(dir.File("a").c_str());
  const uint32_t b = fopen_V(dir.File("b").c_str());
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 4u);
  fprintf_V(1, "one %d%%\n", 1);
  fprintf_V(a | 1, "both\n");
  fprintf_V(0, "nothing\n");
  fclose_V(a | 1);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot close standard output"});
  EXPECT_EQ(fopen_V(dir.File("c").c_str()), 2u);  // the freed slot is taken again
  client.warnings.clear();
  EXPECT_EQ(check_handle(b | 8), b);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"File not open"});
  std::fclose(gLogFile);
  gLogFile = nullptr;
  init_io();
  const std::string standard =
      "one 1%\nboth\nOstrivan: warning: Cannot close standard output\nOstrivan: warning: File not open\n";
  EXPECT_EQ(client.output, standard);
  EXPECT_EQ(kvtest::ReadFile(dir.File("log")), standard);
  EXPECT_EQ(kvtest::ReadFile(dir.File("a")), "both\n");
  EXPECT_EQ(fopen_V("/no/such/dir/file"), 0u);
}

// A failed open gives the program the descriptor 0 and no warning: a
// program that checks it handles the failure itself. Writing through that
// 0 loses the text, and that is told once.
TEST_F(DriverTest, FailedOpenWarnsOnlyWhenWrittenTo) {
  EXPECT_EQ(fopen_V("/no/such/dir/file"), 0u);
  EXPECT_TRUE(Warnings().empty());
  fprintf_V(0, "lost\n");
  fprintf_V(0, "lost again\n");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot open file '/no/such/dir/file'"});
  client.warnings.clear();
  // A 0 written to without a failed open before it says nothing.
  fprintf_V(0, "nothing\n");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(DriverTest, ThirtySecondFileIsRefused) {
  kvtest::TTempDir dir;
  for (int i = 0; i < 31; ++i) ASSERT_NE(fopen_V(dir.File("f" + std::to_string(i)).c_str()), 0u);
  EXPECT_EQ(fopen_V(dir.File("x").c_str()), 0u);
  EXPECT_EQ(Warnings().back(), "Exeeded limit on number of open files");
}

TEST_F(DriverTest, DisabledOutputAndCapture) {
  DisableOstrivanOutput();
  printf_V("hidden\n");
  warning("shown");
  EnableOstrivanOutput();
  EnableOstrivanOutput();  // no disable left: stays at 0
  EXPECT_EQ(gDisableOstrivanOutput, 0);
  EXPECT_EQ(client.output, "Ostrivan: warning: shown\n");
  char buf[64];
  gGlobalPrintBuffer = gGlobalPrintP = buf;
  gGlobalPrintOverride = 1;
  printf_V("%d", 12);
  fprintf_V(4, "%s", "ab");
  gGlobalPrintOverride = 0;
  EXPECT_STREQ(buf, "12ab");
}

TEST_F(DriverTest, LongMessagesAreKeptWhole) {
  const std::string name(3000, 'n');
  error("'%s' not declared", name.c_str());
  EXPECT_EQ(client.errors[0].text.size(), name.size() + 15);
  EXPECT_NE(client.output.find(name + "' not declared\n"), std::string::npos);
}

TEST_F(DriverTest, InterruptDuringCompileEndsItWithCode4) {
  breaker(2);
  try {
    check_interrupt();
    FAIL();
  } catch (int code) {
    EXPECT_EQ(code, 4);
  }
  shell_signal(2, SIG_DFL);
}

// drelcmd in process: the same engine, one compile per run.
struct DrelTest : DriverTest {
  int Run(std::vector<std::string> words) {
    words.insert(words.begin(), {"-l", "nolog"});
    const TDrelOptions o = drel_parse_options(words);
    if (o.help) {
      CmdlineHelp();
      return 0;
    }
    return drel_run(o);
  }
  // A fresh engine for the next run of the same test.
  void Restart() {
    InitVerilog();
    init_tree();
    init_macro();
    client.output.clear();
  }
};

TEST_F(DrelTest, CompilesFilesAndEndsWithTheExitCodes) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("ok.v"), "`timescale 1ns/1ps\nmodule m; wire [7:0] w = 8'hFF; endmodule\n");
  kvtest::WriteFile(dir.File("bad.v"), "module m;\n  wire w = 4'b102;\nendmodule\n");
  EXPECT_EQ(Run({dir.File("ok.v")}), 0);
  EXPECT_NE(client.output.find("Compiling source file: " + dir.File("ok.v") + "\n"), std::string::npos);
  EXPECT_NE(client.output.find("0 Errors, 0 Warnings"), std::string::npos);

  Restart();
  EXPECT_EQ(Run({dir.File("bad.v")}), 1);
  EXPECT_NE(client.output.find(dir.File("bad.v") + ": L2: error: Illegal digit in binary number\n"), std::string::npos);

  Restart();
  EXPECT_EQ(Run({dir.File("missing.v")}), 1);
  EXPECT_NE(client.output.find(": cannot open " + dir.File("missing.v") + "\n"), std::string::npos);
  EXPECT_EQ(Warnings().back(), "File " + dir.File("missing.v") + " not Found, attempting to continue.");
}

// A delay constant of 2^32 or more waits that long, in the module's units.
TEST_F(DrelTest, DelaysBeyond32BitsKeepTheirHighWord) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("d.v"),
                    "`timescale 1us/1ns\nmodule m;\ninitial begin #5000000000 $display(\"a %0d\", $time);\n"
                    "#(4294967296) $display(\"b %0d\", $time); end\nendmodule\n");
  EXPECT_EQ(Run({dir.File("d.v")}), 0) << client.output;
  EXPECT_NE(client.output.find("a 5000000000\nb 9294967296\n"), std::string::npos) << client.output;
}

// Delays up to the last tick of 64 bits are kept exactly (a double would
// round 2^53 + 1 down, and make 2^64 - 1 into 2^64, which $time showed as 0).
TEST_F(DrelTest, DelaysUpTo64BitsAreExact) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("d.v"),
                    "`timescale 1ns/1ns\nmodule m;\ninitial #9007199254740993 $display(\"c %0d\", $time);\n"
                    "initial begin #18446744073709551614 $display(\"d %0d\", $time);\n"
                    "#1 $display(\"e %0d\", $time); end\nendmodule\n"
                    "`timescale 1us/1ns\nmodule n;\ninitial #18446744073709551 $display(\"f %0d\", $time);\nendmodule\n");
  EXPECT_EQ(Run({dir.File("d.v")}), 0) << client.output;
  EXPECT_NE(client.output.find("c 9007199254740993\nf 18446744073709551\nd 18446744073709551614\n"
                               "e 18446744073709551615\n"),
            std::string::npos)
      << client.output;
}

// A decimal number wider than 64 bits keeps its value (as Icarus does): a
// delay of it waits the longest time, not its low 64 bits.
TEST_F(DrelTest, ADecimalDelayWiderThan64BitsWaitsTheLongestTime) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("w.v"),
                    "module m;\nreg [127:0] r;\ninitial begin r = 100000000000000000000;\n"
                    "$display(\"r %0d\", r);\n#100000000000000000000 $display(\"t %0d\", $time); end\nendmodule\n");
  EXPECT_EQ(Run({dir.File("w.v")}), 0) << client.output;
  EXPECT_NE(client.output.find("r 100000000000000000000\nt 18446744073709551615\n"), std::string::npos)
      << client.output;
}

// A delay that would end after the last time there is ends at that time,
// with one warning naming the delay's file and line: an event never comes
// round to a time before the current one (procedural, non-blocking, gate
// and net delays alike).
TEST_F(DrelTest, ADelayPastTheLastTimeEndsThere) {
  struct Case {
    const char* name;
    const char* body;
    const char* output;
    int line;
  };
  const Case cases[] = {
      {"wait", "initial begin #18446744073709551610 $display(\"a %0d\", $time); #10 $display(\"b %0d\", $time); end\n",
       "warning: Delay of 10 at time 18446744073709551610 ends after the last simulation time; the event is "
       "scheduled at 18446744073709551615\nb 18446744073709551615\n", 2},
      // A statement that begins with its delay is placed on the delay's
      // line, not where the statement before it ended.
      {"own line", "initial begin\n#18446744073709551610 $display(\"a %0d\", $time);\n\n#10\n"
                   "$display(\"b %0d\", $time);\nend\n",
       "scheduled at 18446744073709551615\nb 18446744073709551615\n", 5},
      // A module path's delay counts from the input's change; the warning
      // names the path.
      {"path", "reg a;\nbufp p (y, a);\ninitial begin a = 0; #18446744073709551610 a = 1;\n"
               "#1 $display(\"g %b %0d\", y, $time);\nwait (y === 1) $display(\"h %b %0d\", y, $time); end\n"
               "endmodule\nmodule bufp(y, a);\noutput y; input a;\nbuf (y, a);\n"
               "specify\n(a *> y) = 10;\nendspecify\n",
       "g 0 18446744073709551611\nh 1 18446744073709551615\n", 12},
      {"nba", "reg r;\ninitial begin #18446744073709551612 r = 0;\nr <= #10 1;\n"
              "#2 $display(\"c %b %0d\", r, $time);\n#1 $strobe(\"d %b %0d\", r, $time); end\n",
       "c 0 18446744073709551614\nd 1 18446744073709551615\n", 4},
      {"gate", "reg a;\nbuf #18446744073709551610 g (y, a);\ninitial begin a = 0; #10 a = 1; end\n"
               "initial begin wait (y === 1) $display(\"e %b %0d\", y, $time); end\n",
       "e 1 18446744073709551615\n", 3},
      {"net", "reg a;\nwire #10 w = a;\ninitial begin #18446744073709551612 a = 1;\n"
              "#3 $display(\"f %b %0d\", w, $time); end\n",
       "f 1 18446744073709551615\n", 3},
  };
  kvtest::TTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const std::string file = dir.File(std::string(c.name) + ".v");
    kvtest::WriteFile(file, std::string("module m;\n") + c.body + "endmodule\n");
    EXPECT_EQ(Run({file}), 0) << client.output;
    EXPECT_NE(client.output.find(c.output), std::string::npos) << client.output;
    const std::string warning = file + ": L" + std::to_string(c.line) + ": warning: Delay of ";
    EXPECT_NE(client.output.find(warning), std::string::npos) << client.output;
    EXPECT_NE(client.output.find("ends after the last simulation time; the event is scheduled at "
                                 "18446744073709551615\n"),
              std::string::npos)
        << client.output;
    EXPECT_NE(client.output.find("0 Errors, 1 Warning\n"), std::string::npos) << client.output;
  }
}

// A replication wider than a vector can hold is refused naming its file and
// line; {100000000000000000000{1'b1}} built 1.66 billion bits (the count cut
// to its low 32 bits) and took minutes.  Counts that fit keep working.
TEST_F(DrelTest, AReplicationWiderThanAVectorIsRefused) {
  struct Case {
    const char* name;
    const char* body;
    const char* message;  // after "<file>: L<line>: "
    int line;
  };
  const Case cases[] = {
      {"beyond 64 bits", "reg [7:0] r;\ninitial r = {100000000000000000000{1'b1}};\n",
       "error: The replication of 100000000000000000000 copies of 1 bits is wider than the 2147483647 bits a "
       "vector can hold\n", 3},
      {"low word zero", "parameter P = {4294967296{1'b1}};\n",
       "error: The replication of 4294967296 copies of 1 bits", 2},
      {"fits 32 bits", "wire [3:0] w;\nassign w = {3000000000{1'b1}};\n",
       "error: The replication of 3000000000 copies of 1 bits", 3},
      {"nested", "initial $display(\"%b\", {1000{ {10000000{4'hf}} }});\n",
       "error: The replication of 1000 copies of 40000000 bits is wider", 2},
      {"small", "parameter Q = {64'd3{1'b1}};\ninitial $display(\"%b %b\", {2{2'b10}}, Q);\n",
       "warning: Repeat count expression is larger than 32 bits; will be truncated\n", 2},
  };
  kvtest::TTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const std::string file = dir.File("rep.v");
    kvtest::WriteFile(file, std::string("module m;\n") + c.body + "endmodule\n");
    const bool refused = std::string(c.message).rfind("error", 0) == 0;
    EXPECT_EQ(Run({file}), refused ? 1 : 0) << client.output;
    EXPECT_NE(client.output.find(file + ": L" + std::to_string(c.line) + ": " + c.message), std::string::npos)
        << client.output;
    if (!refused) {
      EXPECT_NE(client.output.find("\n1010 111\n"), std::string::npos) << client.output;
    }
  }
}

// Without a terminal an interrupt ends the run; it is no normal exit.
TEST_F(DrelTest, AnInterruptedRunEndsWithCode4) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("loop.v"), "module m;\nreg c;\ninitial begin c = 0; forever #1 c = ~c; end\nendmodule\n");
  const pthread_t engine = pthread_self();
  std::atomic<bool> done{false};
  std::thread user([engine, &done] {
    // Once the run is under way; before it, an interrupt ends the compile.
    while (!done && !gInSimulation) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!done) pthread_kill(engine, SIGINT);
  });
  const int code = Run({dir.File("loop.v")});
  done = true;
  user.join();
  EXPECT_EQ(code, 4) << client.output;
  EXPECT_NE(client.output.find("Stop at simulation time "), std::string::npos) << client.output;
  EXPECT_NE(client.output.find("\nSimulation terminated by user\n"), std::string::npos) << client.output;
  EXPECT_EQ(client.output.find("Normal exit"), std::string::npos) << client.output;
}

TEST_F(DrelTest, HundredErrorsEndWith34AndDefinesReachTheSource) {
  kvtest::TTempDir dir;
  std::string src;
  for (int i = 0; i < 120; ++i) src += "4'b2\n";
  kvtest::WriteFile(dir.File("many.v"), src);
  EXPECT_EQ(Run({dir.File("many.v")}), 34);

  InitVerilog();
  init_tree();
  init_macro();
  kvtest::WriteFile(dir.File("def.v"), "`ifdef FAST\n`else\n4'b2\n`endif\n");
  EXPECT_EQ(Run({"+define+FAST", dir.File("def.v")}), 0);
}

// $showstats reports the engine memory the design holds and the evaluator's
// largest expression and stack, none of them 0 for a design that computes.
TEST_F(DrelTest, ShowstatsReportsMemoryAndTheStack) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("st.v"),
                    "module m; reg [7:0] a, b; reg [127:0] w;\n"
                    "initial begin a = 3; b = a * a + (a - 1) * (a + 2); w = b; $showstats; end\nendmodule\n");
  EXPECT_EQ(Run({dir.File("st.v")}), 0);
  const std::string& out = client.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("Memory used: +(\\d+)\n"))) << out;
  EXPECT_GT(std::stoul(m[1]), 1000u);
  EXPECT_LE(std::stoul(m[1]), client.fLiveBytes);
  for (const char* line : {"Largest Expression: ", "Stack size: ", "Stack objects: "}) {
    ASSERT_TRUE(std::regex_search(out, m, std::regex(std::string(line) + "(\\d+)\n"))) << line << out;
    EXPECT_GT(std::stoul(m[1]), 0u) << line;
  }
}

// $showvars lists each variable with its traced value and, while variable
// debugging is on, where and when it last changed: a net is changed by its
// own resolution, whose place is the net's declaration.
TEST_F(DrelTest, ShowvarsTellsTheLastChange) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("sv.v"),
                    "module m; reg [7:0] a; reg b; integer i; parameter p = 3;\n"
                    "initial begin #1 a = 255; i = -2;\n"
                    "#3 $showvars; end\n"
                    "wire [3:0] w; assign w = a;\nendmodule\n");
  const std::string file = "file '" + dir.File("sv.v") + "', time ";
  const std::string at = "\t[line 2, " + file;
  EXPECT_EQ(Run({dir.File("sv.v")}), 0);
  for (const std::string& line : std::vector<std::string>{
           "a (m) reg [7, 0] = 8'hff, 255" + at + "1]\n", "b (m) reg = 1'hx, x\t[** Untouched **]\n",
           "i (m) integer = 32'hfffffffe, -2" + at + "1]\n", "p (m) parameter = 32'h3, 3\t[** Untouched **]\n",
           "w (m) wire [3, 0] = 4'hf, 15\t[line 4, " + file + "1]\n"})
    EXPECT_NE(client.output.find(line), std::string::npos) << line << client.output;

  Restart();
  EXPECT_EQ(Run({"+noshow_var_change", dir.File("sv.v")}), 0);
  EXPECT_NE(client.output.find("a (m) reg [7, 0] = 8'hff, 255\n"), std::string::npos) << client.output;
}

TEST_F(DrelTest, ARunLeavesNoEngineMemoryBehind) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("run.v"),
                    "module m;\n"
                    "  reg [31:0] mem [0:255]; reg [7:0] q; integer i; wire [7:0] w = q + 1; event e;\n"
                    "  always @(e) q <= #1 mem[q][7:0];\n"
                    "  initial begin\n"
                    "    for (i = 0; i < 256; i = i + 1) mem[i] = i * 3;\n"
                    "    q = 5;\n"
                    "    fork #2 -> e; begin #3 $strobe(\"%0d %0d\", q, w); end join\n"
                    "    $monitor(\"%0d\", w);\n"
                    "    #5 $finish;\n"
                    "  end\n"
                    "endmodule\n");
  InitVerilog();
  const size_t baseline = client.fLiveBytes;
  size_t held[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    Restart();
    EXPECT_EQ(Run({dir.File("run.v")}), 0) << client.output;
    EXPECT_NE(client.output.find("15 16\n"), std::string::npos) << client.output;
    held[run] = client.fLiveBytes;
    // What the run held goes with the next compile's start.
    InitVerilog();
    EXPECT_EQ(client.fLiveBytes, baseline) << "run " << run;
  }
  EXPECT_GT(held[0], baseline);
  EXPECT_EQ(held[1], held[0]) << "a second run holds no more than the first";
}

// The drelcmd program built beside the tests; empty when there is none.
std::string DrelcmdBinary() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  std::string bin(exe, size_t(n));
  bin = bin.substr(0, bin.rfind('/')) + "/drelcmd";
  return access(bin.c_str(), X_OK) == 0 ? bin : std::string();
}

TEST(Drelcmd, PrintsItsUsageText) {
  const std::string bin = DrelcmdBinary();
  if (bin.empty()) GTEST_SKIP() << "drelcmd is not built beside the tests";
  kvtest::TTempDir dir;
  const auto r = kv::RunProcess({bin, "-h"}, 30000, dir.File("out"));
  EXPECT_EQ(r.exitCode, 0);
  const std::string out = kvtest::ReadFile(dir.File("out"));
  EXPECT_EQ(out.substr(0, 70), "Plinthover Command Line\nUsage: drelcmd [options] <file1> [<file2>...]\n");
  EXPECT_NE(out.find(" +synopsys         Enable Synopsys HDL Compiler(tm) 2.x checking\n"), std::string::npos);
  int lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_NE(out.find(" +loadpli1=<lib>[:<boot>,..] Load a user PLI 1.0 application\n"), std::string::npos);
  EXPECT_EQ(lines, 23);
  EXPECT_EQ(kv::RunProcess({bin, "-q"}, 30000, dir.File("out2")).exitCode, 1);
}

TEST(Drelcmd, DumpTreeOptionPrintsTheParsedTree) {
  const std::string bin = DrelcmdBinary();
  if (bin.empty()) GTEST_SKIP() << "drelcmd is not built beside the tests";
  kvtest::TTempDir dir;
  const std::string src = kvtest::DataFile("zemblsrc/dump/primitives.v");
  const auto r = kv::RunProcess({bin, "-c", "-l", "nolog", "+dump_tree", src}, 30000, dir.File("out"));
  EXPECT_EQ(r.exitCode, 0);
  const std::string out = kvtest::ReadFile(dir.File("out"));
  // the dump follows the end of phase I, before elaboration and the statistics
  const std::string golden = kvtest::ReadFile(kvtest::DataFile("zemblsrc/dump/primitives.dump"));
  const size_t at = out.find("Finished Phase I\n" + golden);
  ASSERT_NE(at, std::string::npos) << out;
  // Two of its rows overlap earlier ones (b 1 1 and n ?), agreeing: legal.
  EXPECT_NE(out.find("0 Errors, 0 Warnings", at), std::string::npos) << out;
}

// $finish_and_return ends the run as $finish does, and drelcmd exits with
// its status; a status the shell would read as success, or one with
// unknown bits, ends it with 1.  Only a run that ends with 0 says
// "Normal exit"; the others name their status instead.
TEST(Drelcmd, ExitsWithTheStatusOfFinishAndReturn) {
  const std::string bin = DrelcmdBinary();
  if (bin.empty()) GTEST_SKIP() << "drelcmd is not built beside the tests";
  struct Case {
    const char* end;
    int status;
    const char* last;
  } cases[] = {
      {"$finish;", 0, "Normal exit"},
      {"$finish_and_return(3);", 3, "Exit with status 3"},
      {"$finish_and_return(0);", 0, "Normal exit"},
      {"$finish_and_return(n * 2);", 4, "Exit with status 4"},
      {"$finish_and_return(256);", 1, "Exit with status 1"},
      {"$finish_and_return(4'b1x00);", 1, "Exit with status 1"},
  };
  kvtest::TTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    kvtest::WriteFile(dir.File("t.v"), std::string("module t;\n  integer n;\n  initial begin\n    n = 2;\n    #5 ") + c.end +
                                           "\n  end\n  initial #5 $display(\"same step\");\n  initial #6 $display(\"after\");\nendmodule\n");
    const auto r = kv::RunProcess({bin, "-l", "nolog", dir.File("t.v")}, 30000, dir.File("out"));
    const std::string out = kvtest::ReadFile(dir.File("out"));
    EXPECT_EQ(r.exitCode, c.status) << out;
    // The time step is completed, and nothing after it runs.
    EXPECT_NE(out.find("same step\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("after\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Exiting drelcmd at simulation time 5\n"), std::string::npos) << out;
    const std::string tail = std::string("\n") + c.last + "\n";
    EXPECT_TRUE(out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0) << out;
    EXPECT_EQ(out.find("Normal exit") != std::string::npos, c.status == 0) << out;
  }
}

}  // namespace
