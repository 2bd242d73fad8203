// The value change dump: identifier codes and value digits, the whole text
// of a fixture's dump, the scopes that a selection writes, the dump tasks'
// messages, and the dumps of corpus designs against Icarus Verilog's.
// Every dump written here is read back through GTKWave's vcd2fst and
// fst2vcd as well, where they are installed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/print.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/vcd.h"

using namespace zembl;

namespace {

std::string Normaliser() { return std::string(KV_SOURCE_DATA_DIR) + "/../scripts/vcd_changes.py"; }

std::string BinDir() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  const std::string bin(exe, size_t(n));
  return bin.substr(0, bin.rfind('/'));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

// The normaliser's comparison of two dumps: its lines, empty when equal.
std::vector<std::string> CompareDumps(const std::string& ours, const std::string& theirs, kvtest::TTempDir& dir) {
  const auto r = kv::RunProcess({"python3", Normaliser(), "--compare", ours, theirs}, 300000, dir.File("cmp.txt"),
                                dir.File("cmp.err"));
  std::vector<std::string> lines = Lines(kvtest::ReadFile(dir.File("cmp.txt")));
  if (r.exitCode == 2) lines.push_back("normaliser: " + kvtest::ReadFile(dir.File("cmp.err")));
  if (r.exitCode == 0) lines.clear();
  return lines;
}

// GTKWave converts the dump to its own format and back; the exit code of
// vcd2fst alone proves little (it accepts a file of garbage), so the value
// changes that come back must be the ones written. Result: the differences.
std::vector<std::string> RoundTrip(const std::string& vcd, kvtest::TTempDir& dir) {
  const auto c = kv::RunProcess({"vcd2fst", vcd, dir.File("rt.fst")}, 120000, dir.File("rt1.out"), dir.File("rt1.err"));
  if (c.exitCode != 0) return {"vcd2fst ended with " + std::to_string(c.exitCode) + ": " + kvtest::ReadFile(dir.File("rt1.err"))};
  if (access(dir.File("rt.fst").c_str(), F_OK) != 0) return {"vcd2fst wrote nothing"};
  const auto b = kv::RunProcess({"fst2vcd", dir.File("rt.fst")}, 120000, dir.File("rt.vcd"), dir.File("rt2.err"));
  if (b.exitCode != 0) return {"fst2vcd ended with " + std::to_string(b.exitCode)};
  return CompareDumps(vcd, dir.File("rt.vcd"), dir);
}

// The lines of a comparison that one side lacks.
std::vector<std::string> Changed(const std::vector<std::string>& diff) {
  std::vector<std::string> v;
  for (const std::string& l : diff)
    if ((l[0] == '-' || l[0] == '+') && l.rfind("---", 0) && l.rfind("+++", 0)) v.push_back(l);
  return v;
}

bool HaveGtkwave() { return kvtest::HaveTool("vcd2fst") && kvtest::HaveTool("fst2vcd") && kvtest::HaveTool("python3"); }

TEST(VcdCodes, IdentifierCodesAreBase94LeastSignificantFirst) {
  const struct {
    uint32_t index;
    const char* code;
  } cases[] = {{0, "!"}, {1, "\""}, {93, "~"}, {94, "!\""}, {95, "\"\""}, {8835, "~~"}, {8836, "!!\""}};
  for (const auto& c : cases) EXPECT_STREQ(dump_id_code(c.index), c.code) << c.index;
}

// The dump's own digit writer against the engine's compact binary printer:
// random four-state values of many widths, with long equal runs on top.
TEST(VcdCodes, BinaryDigitsAreTheCompactBinaryForm) {
  std::mt19937 rng(37);
  for (uint32_t width : {1u, 2u, 3u, 8u, 16u, 31u, 32u, 33u, 64u, 65u, 100u}) {
    for (int k = 0; k < 400; ++k) {
      std::vector<group> g(size_t(top_group(width)) + 1, group{0, 0});
      // A leading run of one digit, then random digits below it.
      const uint32_t run = rng() % (width + 1);
      const uint32_t lead = rng() % 4;
      for (uint32_t i = 0; i < width; ++i) {
        const uint32_t d = i >= width - run ? lead : rng() % 4;
        g[i / 32].aval |= (d & 1u) << (i % 32);
        g[i / 32].bval |= ((d >> 1) & 1u) << (i % 32);
      }
      char* text = nullptr;
      size_t size = 0;
      FILE* f = open_memstream(&text, &size);
      print_binary_file(f, g.data(), width);
      std::fclose(f);
      std::vector<char> ours(width + 8);
      const std::string got(ours.data(), size_t(dump_binary_digits(ours.data(), g.data(), width) - ours.data()));
      EXPECT_EQ(got, std::string(text, size)) << "width " << width;
      std::free(text);
    }
  }
}

// drelcmd in this process, in a folder of its own, with the dump's clock
// and time zone fixed so that the $date section is known.
class VcdRun : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* tz = std::getenv("TZ");
    fHadTz = tz != nullptr;
    if (tz) fTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    gDumpClock = [] { return std::time_t(1700000000); };
  }
  void TearDown() override {
    gDumpClock = [] { return std::time(nullptr); };
    if (fHadTz) setenv("TZ", fTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    EngineTest::TearDown();
  }

  // Runs a design from a file in the folder, there; its exit code.
  int Run(const std::string& file) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return -1;
    if (chdir(dir.Path().c_str()) != 0) return -1;
    // Each run starts from a fresh engine, as drelcmd does.
    InitVerilog();
    init_tree();
    init_macro();
    fill_mask_tables();
    const TDrelOptions o = drel_parse_options({"-l", "nolog", file});
    const int code = drel_run(o);
    if (chdir(cwd) != 0) return -1;
    return code;
  }
  int RunText(const std::string& text) {
    kvtest::WriteFile(dir.File("t.v"), text);
    return Run("t.v");
  }
  std::string Dump(const std::string& name = "t.vcd") { return kvtest::ReadFile(dir.File(name)); }

  kvtest::TTempDir dir;
  std::string fTz;
  bool fHadTz = false;
};

TEST_F(VcdRun, FixtureDumpIsItsGoldenTextAndReadsBackInGtkwave) {
  kvtest::WriteFile(dir.File("golden.v"), kvtest::ReadFile(kvtest::DataFile("zemblsrc/vcd/golden.v")));
  ASSERT_EQ(Run("golden.v"), 0);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Dump("golden.vcd"), kvtest::ReadFile(kvtest::DataFile("zemblsrc/vcd/golden.vcd")));
  if (!HaveGtkwave()) GTEST_SKIP() << "vcd2fst, fst2vcd or python3 is not installed (make deps installs them)";
  // GTKWave's reader drops the value that shares its line with the
  // $dumpoff keyword, so the first variable of that section keeps its
  // value there instead of x (and needs no new line when dumping resumes).
  EXPECT_EQ(Changed(RoundTrip(dir.File("golden.vcd"), dir)), std::vector<std::string>{"-25000000 top.ticker.phase xx"});
}

TEST_F(VcdRun, FixtureDumpHasIcarusVerilogsValueChanges) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  KV_REQUIRE_TOOL("python3");
  std::string text = kvtest::ReadFile(kvtest::DataFile("zemblsrc/vcd/golden.v"));
  kvtest::WriteFile(dir.File("golden.v"), text);
  ASSERT_EQ(Run("golden.v"), 0);
  text.replace(text.find("\"golden.vcd\""), 12, "\"" + dir.File("icarus.vcd") + "\"");
  kvtest::WriteFile(dir.File("icarus.v"), text);
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("i.vvp"), dir.File("icarus.v")}, 60000).exitCode, 0);
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("i.vvp")}, 60000, dir.File("vvp.out")).exitCode, 0);
  EXPECT_EQ(CompareDumps(dir.File("golden.vcd"), dir.File("icarus.vcd"), dir), std::vector<std::string>{});
}

// $finish ends the run when its time step is over: what the other processes
// and the continuous assignments still change then is dumped, as vvp does.
TEST_F(VcdRun, TheLastTimeStepIsDumpedWholeAtFinish) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  KV_REQUIRE_TOOL("python3");
  const std::string text =
      "`timescale 1ns/1ns\n"
      "module top;\n"
      "  reg [3:0] a; reg b; wire c; wire [3:0] d;\n"
      "  assign c = b;\n"
      "  assign #0 d = a + 1;\n"
      "  initial begin\n"
      "    $dumpfile(\"@FILE@\");\n"
      "    $dumpvars(0, top);\n"
      "    #1 a = 0; b = 0;\n"
      "    #5 a = 1;\n"
      "    #5 a = 2; b = 1;\n"
      "    $finish;\n"
      "    a = 3;\n"
      "  end\n"
      "  initial #11 b = 0;\n"
      "  initial #12 a = 5;\n"
      "endmodule\n";
  auto with = [&](const std::string& file) {
    std::string t = text;
    t.replace(t.find("@FILE@"), 6, file);
    return t;
  };
  ASSERT_EQ(RunText(with("t.vcd")), 0);
  kvtest::WriteFile(dir.File("icarus.v"), with(dir.File("icarus.vcd")));
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("i.vvp"), dir.File("icarus.v")}, 60000).exitCode, 0);
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("i.vvp")}, 60000, dir.File("vvp.out")).exitCode, 0);
  EXPECT_EQ(CompareDumps(dir.File("t.vcd"), dir.File("icarus.vcd"), dir), std::vector<std::string>{});
}

// The type and size of each declared variable, "name type size", and the
// last time line: what a reader takes as the kinds of the values and the
// time the dump ends at.
std::vector<std::string> DeclsAndEnd(const std::string& vcd) {
  std::vector<std::string> out;
  std::istringstream in(vcd);
  std::string last;
  for (std::string word; in >> word;) {
    if (word == "$var") {
      std::string type, size, code, name;
      in >> type >> size >> code >> name;
      out.push_back(name + " " + type + " " + size);
    } else if (word[0] == '#') {
      last = word;
    }
  }
  out.push_back("end " + (last.empty() ? "#0" : last));
  return out;
}

// Reals are declared as vvp declares them, and the dump ends at the time
// the run ends: after $finish or the last event past the last change, with
// a time line of its own; not while dumping is off, nor where the closing
// line would be the dump's only one.
TEST_F(VcdRun, DeclarationsAndTheEndOfTheRunAreVvps) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  KV_REQUIRE_TOOL("python3");
  const std::vector<std::string> programs = {
      // $finish some time after the last change, reals among the variables.
      "module top;\n  real r; reg [3:0] c; integer i;\n"
      "  initial begin\n    $dumpfile(\"@FILE@\"); $dumpvars;\n"
      "    r = 1.5; c = 0; i = 3;\n    #5 r = 2.25; c = 1;\n    #5 c = 2; r = -0.125;\n"
      "    #7 $finish;\n  end\nendmodule\n",
      // $finish in the step of the last changes: no second time line.
      "module top;\n  reg [3:0] c; real r;\n"
      "  initial begin\n    $dumpfile(\"@FILE@\"); $dumpvars;\n"
      "    c = 0; r = 0;\n    #5 c = 1;\n    #5 c = 2; r = 1e-3; $finish;\n  end\nendmodule\n",
      // The run ends when the events run out, at a change nothing dumps.
      "module top;\n  reg a, q;\n"
      "  initial begin\n    $dumpfile(\"@FILE@\"); $dumpvars(0, top.a);\n    a = 0; #3 a = 1;\n  end\n"
      "  initial #30 q = 0;\nendmodule\n",
      // Every change at time 0: GTKWave cannot read back a dump whose one
      // time line is the closing one, so the dump ends at 0.
      "module top;\n  reg a, q;\n"
      "  initial begin\n    $dumpfile(\"@FILE@\"); $dumpvars(0, top.a);\n    a = 0;\n  end\n"
      "  initial #30 q = 0;\nendmodule\n",
      // Dumping off when the run ends.
      "module top;\n  reg a;\n"
      "  initial begin\n    $dumpfile(\"@FILE@\"); $dumpvars;\n"
      "    a = 0; #3 a = 1; #2 $dumpoff; #4 $finish;\n  end\nendmodule\n",
  };
  for (size_t n = 0; n < programs.size(); ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    auto with = [&](const std::string& file) {
      std::string t = programs[n];
      t.replace(t.find("@FILE@"), 6, file);
      return t;
    };
    ASSERT_EQ(RunText(with("t.vcd")), 0);
    kvtest::WriteFile(dir.File("icarus.v"), with(dir.File("icarus.vcd")));
    ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("i.vvp"), dir.File("icarus.v")}, 60000).exitCode,
              0);
    ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("i.vvp")}, 60000, dir.File("vvp.out")).exitCode, 0);
    EXPECT_EQ(CompareDumps(dir.File("t.vcd"), dir.File("icarus.vcd"), dir), std::vector<std::string>{});
    std::vector<std::string> ours = DeclsAndEnd(Dump()), theirs = DeclsAndEnd(kvtest::ReadFile(dir.File("icarus.vcd")));
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    if (n == 3)
      for (std::string& l : theirs)
        if (l.rfind("end ", 0) == 0) l = "end #0";
    EXPECT_EQ(ours, theirs);
    // GTKWave's reader drops the values of a $dumpoff section (see the
    // fixture's dump above).
    if (HaveGtkwave() && n != 4) {
      EXPECT_EQ(RoundTrip(dir.File("t.vcd"), dir), std::vector<std::string>{});
    }
  }
}

// The scopes and variables of a header in short: "top(a b u1(c))".
std::string Shape(const std::string& vcd) {
  std::string out;
  std::istringstream in(vcd);
  bool first = true;
  for (std::string word; in >> word;) {
    if (word == "$enddefinitions") break;
    if (word == "$scope") {
      std::string kind, name;
      in >> kind >> name;
      out += (first ? "" : " ") + name + "(";
      first = true;
    } else if (word == "$upscope") {
      out += ")";
      first = false;
    } else if (word == "$var") {
      std::string type, width, code, name;
      in >> type >> width >> code >> name;
      out += (first ? "" : " ") + name;
      first = false;
    }
  }
  return out;
}

constexpr const char* kHierarchy = R"(
module leaf(i);
  input i;
  reg l;
endmodule
module mid(i);
  input i;
  reg m;
  leaf w(i);
  task t; reg tv; begin tv = 0; end endtask
  always begin : blk reg k; #1 k = i; end
endmodule
module top;
  reg a;
  mid u1(a);
  mid u2(a);
  initial begin
    $dumpfile("t.vcd");
    @SELECT@
    a = 0;
    #2 a = 1;
    #1 $finish;
  end
endmodule
)";

TEST_F(VcdRun, SelectionsWriteTheScopesThatHoldDumpedVariables) {
  const struct {
    const char* select;
    const char* shape;
  } cases[] = {
      // Only the instances hold dumped variables: top is opened once, around
      // both; a written module writes all its tasks and named blocks.
      {"$dumpvars(1, u1, u2);", "top(u2(i m blk(k) t(tv)) u1(i m blk(k) t(tv)))"},
      // A variable of a named block alone: the module's scope, then the block's;
      // the module's task is written too, empty.
      {"$dumpvars(1, top.u1.blk.k);", "top(u1(blk(k) t()))"},
      // One level: the module, its tasks and named blocks; two: its instances too.
      {"$dumpvars(1, top.u2);", "top(u2(i m blk(k) t(tv)))"},
      {"$dumpvars(2, top.u2);", "top(u2(i m w(i l) blk(k) t(tv)))"},
      {"$dumpvars(0, top.u2.w);", "top(u2(w(i l) blk() t()))"},
      // Selected twice, and by two calls in one step: declared once.
      {"$dumpvars(1, top); $dumpvars(1, a, top.u1.m);", "top(a u1(m blk() t()))"},
      // Single variables of several scopes.
      {"$dumpvars(1, top.u2.w.l, a);", "top(a u2(w(l) blk() t()))"},
  };
  for (const auto& c : cases) {
    std::string text = kHierarchy;
    text.replace(text.find("@SELECT@"), 8, c.select);
    ASSERT_EQ(RunText(text), 0) << c.select;
    EXPECT_TRUE(Errors().empty()) << c.select << ": " << (Errors().empty() ? "" : Errors()[0]);
    EXPECT_EQ(Shape(Dump()), c.shape) << c.select;
    if (HaveGtkwave()) {
    EXPECT_EQ(RoundTrip(dir.File("t.vcd"), dir), std::vector<std::string>{}) << c.select;
  }
  }
}

TEST_F(VcdRun, ACallInAModuleDumpsEachCopysOwnVariable) {
  ASSERT_EQ(RunText("module mid(i); input i; reg m; initial $dumpvars(1, m); always @(i) m = i; endmodule\n"
                    "module top; reg a; mid u1(a); mid u2(a);\n"
                    "initial begin $dumpfile(\"t.vcd\"); a = 0; #2 a = 1; end endmodule\n"),
            0);
  const std::string d = Dump();
  EXPECT_EQ(Shape(d), "top(u2(m) u1(m))");
  EXPECT_EQ(d.substr(d.find("$dumpvars")), "$dumpvars\n0!\n0\"\n$end\n#2\n1!\n1\"\n");
}

TEST_F(VcdRun, TimeLinesFollowTheStepsThatChange) {
  // Started at 10: the section has its time line; a step without dumped
  // changes writes none, and no line repeats a time. A variable that
  // changes more than once in a step is written once, with its last value
  // (b at 15); one that ends the step as it began is not written (a at 20).
  ASSERT_EQ(RunText("module top; reg a; reg [7:0] b; initial begin a = 0; b = 0;\n"
                    "#10 $dumpfile(\"t.vcd\"); $dumpvars(1, top); a = 1;\n"
                    "#5 b = 3; a = 0; b = 4;\n#5 a = 1; a = 0;\n#5 a = 1; end endmodule\n"),
            0);
  const std::string d = Dump();
  EXPECT_EQ(d.substr(d.find("$enddefinitions")),
            "$enddefinitions      $end\n#10\n$dumpvars\nb0 \"\n1!\n$end\n#15\nb100 \"\n0!\n#25\n1!\n");
  if (HaveGtkwave()) {
    EXPECT_EQ(RoundTrip(dir.File("t.vcd"), dir), std::vector<std::string>{});
  }
}

TEST_F(VcdRun, VariablesOfEveryKindReadBackInGtkwave) {
  ASSERT_EQ(RunText("module top; reg s; reg [0:3] up; reg [70:0] wide; integer i; time t; real r; wire [2:0] w;\n"
                    "wor o; tri1 p; supply0 g;\n"
                    "assign w = up[0:2]; assign o = s; assign o = ~s;\n"
                    "initial begin $dumpfile(\"t.vcd\"); $dumpvars(1, top);\n"
                    "s = 0; up = 4'b01xz; wide = 0; i = -5; t = 64'hffff_ffff_ffff; r = 2.5;\n"
                    "#3 wide = {71{1'bz}}; r = -0.125; s = 1;\n"
                    "#3 wide[70] = 1; $dumpoff; #1 $dumpon; end endmodule\n"),
            0);
  EXPECT_TRUE(Errors().empty());
  const std::string d = Dump();
  for (const char* line : {"$var reg       4 \"    up [0:3] $end", "$var reg      71 #    wide [70:0] $end",
                           "$var integer    32 $    i  $end", "$var time     64 %    t  $end",
                           "$var real      1 &    r  $end", "rNaN &", "$var wor       1 (    o  $end",
                           "$var tri1      1 )    p  $end", "$var supply0     1 *    g  $end", "r2.5 &", "r-0.125 &",
                           "b1xz \"", "bz #", "b1zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz #",
                           "b11111111111111111111111111111011 $", "b111111111111111111111111111111111111111111111111 %"})
    EXPECT_NE(d.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << d;
  if (HaveGtkwave()) {
    // The first variable of the $dumpoff section is GTKWave's to lose (and
    // so its value at $dumpon is no change there).
    EXPECT_EQ(Changed(RoundTrip(dir.File("t.vcd"), dir)),
              (std::vector<std::string>{"-6000000000000000 top.g x", "-7000000000000000 top.g 0"}));
  }
}

TEST_F(VcdRun, DumpTasksReportLateAndBadCallsAtTheirLines) {
  ASSERT_EQ(RunText("module top; reg a;\n"
                    "initial begin $dumpfile(\"t.vcd\"); $dumpvars(1, top);\n"
                    "#1 $dumpvars(1, top);\n"
                    "$dumpfile(\"other.vcd\");\n"
                    "a = 1; end endmodule\n"),
            0);
  ASSERT_EQ(client.warnings.size(), 1u);
  EXPECT_EQ(client.warnings[0].text, "Too late to call $dumpvars, this call ignored");
  EXPECT_EQ(client.warnings[0].line, 3);
  ASSERT_EQ(client.errors.size(), 1u);
  EXPECT_EQ(client.errors[0].text, "Too late to change dump file name");
  EXPECT_EQ(client.errors[0].line, 4);
  EXPECT_NE(Dump().find("#1\n1!\n"), std::string::npos);
  EXPECT_NE(access(dir.File("other.vcd").c_str(), F_OK), 0);
}

TEST_F(VcdRun, AnUnopenableDumpFileIsAWarningAndTheRunGoesOn) {
  ASSERT_EQ(RunText("module top; reg a;\n"
                    "initial begin $dumpfile(\"no/such/dir/t.vcd\");\n"
                    "$dumpvars;\n"
                    "a = 0; #5 a = 1; $dumpall; $dumpoff; $dumpon; $dumpflush; $display(\"ran %b\", a); end endmodule\n"),
            0);
  ASSERT_EQ(client.warnings.size(), 1u);
  EXPECT_EQ(client.warnings[0].text, "Cannot open dump file 'no/such/dir/t.vcd'; skipping $dumpvars");
  EXPECT_EQ(client.warnings[0].line, 3);
  EXPECT_NE(client.output.find("ran 1\n"), std::string::npos);
}

TEST_F(VcdRun, ArgumentsThatNameNothingAreCompileErrors) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"$dumpvars(1, nosuch);", "Illegal argument in $dumpvars list"},
      {"$dumpvars(1, top.nosuch.a);", "Illegal argument in $dumpvars list"},
      {"$dumpvars(top, a);", "Illegal type in first argument of $dumpvars"},
  };
  for (const auto& c : cases) {
    client.errors.clear();
    EXPECT_EQ(RunText(std::string("module top; reg a;\ninitial\n") + c.call + "\nendmodule\n"), 1) << c.call;
    ASSERT_FALSE(client.errors.empty()) << c.call;
    EXPECT_EQ(client.errors[0].text, c.message) << c.call;
    EXPECT_EQ(client.errors[0].line, 3) << c.call;
  }
}

TEST_F(VcdRun, LevelWithUnknownBitsIsReportedAndUsed) {
  ASSERT_EQ(RunText("module top; reg a; reg [3:0] n;\ninitial begin $dumpfile(\"t.vcd\");\n"
                    "$dumpvars(n, top); a = 1; end endmodule\n"),
            0);
  ASSERT_FALSE(client.errors.empty());
  EXPECT_EQ(client.errors[0].text, "Illegal value in first argument of $dumpvar");
  EXPECT_EQ(client.errors[0].line, 3);
  EXPECT_EQ(Shape(Dump()), "top(a n)");
}

// A $dumpvars typed at the prompt is compiled while the run goes on: the
// dump that runs must stay started, so that the call is refused as too late
// instead of writing a second header over the file.
TEST_F(VcdRun, DumpvarsCompiledDuringTheRunKeepsTheRunningDump) {
  tree_node* stmt = build_stmt(SYS_TASK_STMT, 1, nullptr, nullptr);
  SYSTASK_NAME(stmt) = "$dumpvars";
  gDumpVar.flags |= DUMP_STARTED;
  gInSimulation = 1;
  systask_setup(stmt);
  EXPECT_TRUE(gDumpVar.flags & DUMP_STARTED);
  gInSimulation = 0;
  systask_setup(stmt);
  EXPECT_FALSE(gDumpVar.flags & DUMP_STARTED);
}

// The shape of a dump: its names by identifier code, and how many value
// lines follow the definitions.
struct DumpShape {
  std::map<std::string, std::set<std::string>> names_by_code;
  size_t changes = 0;
  size_t bytes = 0;
};

DumpShape ShapeOf(const std::string& path) {
  DumpShape d;
  const std::string text = kvtest::ReadFile(path);
  d.bytes = text.size();
  std::vector<std::string> scopes;
  bool definitions = true;
  for (const std::string& line : Lines(text)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (definitions) {
      if (word == "$scope") {
        std::string kind, name;
        in >> kind >> name;
        scopes.push_back(name);
      } else if (word == "$upscope" && !scopes.empty()) {
        scopes.pop_back();
      } else if (word == "$var") {
        std::string type, size, code, name, full;
        in >> type >> size >> code >> name;
        for (const std::string& sc : scopes) full += sc + ".";
        d.names_by_code[code].insert(full + name);
      } else if (word == "$enddefinitions") {
        definitions = false;
      }
    } else if (!word.empty() && word[0] != '#' && word[0] != '$') {
      ++d.changes;
    }
  }
  return d;
}

// The groups of names that share one identifier code.
std::set<std::set<std::string>> Sharing(const DumpShape& d) {
  std::set<std::set<std::string>> groups;
  for (const auto& [code, names] : d.names_by_code) groups.insert(names);
  return groups;
}

// A synthesised netlist with every net dumped: each port merged into the
// net it connects to, and each input port that only copies a register,
// shares that net's identifier code, as vvp's do; a net that changes more
// than once in a step (a gate's glitch) is written once, with its last
// value. The dump is vvp's in codes, in size and, read back through
// GTKWave's converters, in every value.
TEST_F(VcdRun, NetlistDumpIsVvpsInCodesSizeAndValues) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  KV_REQUIRE_TOOL("python3");
  const std::string text = kvtest::ReadFile(kvtest::DataFile("zemblsrc/vcd/netlist.v"));
  kvtest::WriteFile(dir.File("netlist.v"), text);
  ASSERT_EQ(Run("netlist.v"), 0);
  ASSERT_EQ(std::rename(dir.File("netlist.vcd").c_str(), dir.File("ours.vcd").c_str()), 0);
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("n.vvp"), dir.File("netlist.v")}, 60000).exitCode, 0);
  ASSERT_EQ(kv::RunProcess({"env", "-C", dir.Path(), "vvp", "-n", dir.File("n.vvp")}, 120000, dir.File("vvp.out"))
                .exitCode,
            0);
  const DumpShape ours = ShapeOf(dir.File("ours.vcd")), theirs = ShapeOf(dir.File("netlist.vcd"));
  ASSERT_GT(theirs.names_by_code.size(), 300u);
  EXPECT_EQ(ours.names_by_code.size(), theirs.names_by_code.size());
  EXPECT_EQ(Sharing(ours), Sharing(theirs));
  // The two schedulers order zero-delay gates differently: glitches, and
  // so a few repeated values, differ; the size may not.
  EXPECT_NEAR(double(ours.changes), double(theirs.changes), 0.1 * double(theirs.changes));
  EXPECT_NEAR(double(ours.bytes), double(theirs.bytes), 0.1 * double(theirs.bytes));
  EXPECT_EQ(CompareDumps(dir.File("ours.vcd"), dir.File("netlist.vcd"), dir), std::vector<std::string>{});
  if (!HaveGtkwave()) GTEST_SKIP() << "vcd2fst, fst2vcd or python3 is not installed (make deps installs them)";
  auto normalised = [&](const std::string& vcd, const std::string& name) {
    EXPECT_EQ(kv::RunProcess({"vcd2fst", vcd, dir.File(name + ".fst")}, 120000, dir.File(name + ".1")).exitCode, 0);
    EXPECT_EQ(kv::RunProcess({"fst2vcd", dir.File(name + ".fst")}, 120000, dir.File(name + ".vcd")).exitCode, 0);
    return dir.File(name + ".vcd");
  };
  EXPECT_EQ(CompareDumps(normalised(dir.File("ours.vcd"), "ours_rt"), normalised(dir.File("netlist.vcd"), "theirs_rt"),
                         dir),
            std::vector<std::string>{});
}

// Corpus designs and gate sweeps, with a second top-level module that dumps
// everything, run by drelcmd and by Icarus Verilog.
class VcdAgainstIcarus : public ::testing::TestWithParam<std::string> {};

TEST_P(VcdAgainstIcarus, ValueChangesAreIcarusVerilogs) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  KV_REQUIRE_TOOL("python3");
  const std::string drelcmd = BinDir() + "/drelcmd";
  if (access(drelcmd.c_str(), X_OK) != 0) GTEST_SKIP() << "drelcmd is not built beside the tests";
  kvtest::TTempDir dir;
  const std::string src = kvtest::DataFile("zemblsrc/" + GetParam());
  auto probe = [&](const std::string& name, const std::string& vcd) {
    kvtest::WriteFile(dir.File(name),
                      "module vcd_probe;\n  initial begin\n    $dumpfile(\"" + vcd + "\");\n    $dumpvars;\n  end\nendmodule\n");
    return dir.File(name);
  };
  const std::string theirs = probe("icarus_probe.v", dir.File("icarus.vcd"));
  const std::string ours = probe("ours_probe.v", dir.File("ours.vcd"));
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("x.vvp"), src, theirs}, 60000).exitCode, 0);
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("x.vvp")}, 120000, dir.File("vvp.out")).exitCode, 0);
  const auto r = kv::RunProcess({drelcmd, "-l", "nolog", src, ours}, 120000, dir.File("ours.out"));
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("ours.out"));
  EXPECT_EQ(CompareDumps(dir.File("ours.vcd"), dir.File("icarus.vcd"), dir), std::vector<std::string>{});
  if (HaveGtkwave()) {
    EXPECT_EQ(RoundTrip(dir.File("ours.vcd"), dir), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, VcdAgainstIcarus,
                         ::testing::Values("gates/gates_sweep.v", "gates/udp_sweep.v", "gates/delays.v",
                                           "sim/nba_pipeline.v", "sim/nba_shift_register.v", "sim/port_connection.v",
                                           "sim/port_nets_joined.v", "sim/force_release_through_ports.v",
                                           "sim/task_local_regs.v", "sim/fork_named_vars.v", "sim/hier_reference.v",
                                           "sim/task_inputs_outputs.v", "sim/assign_flipflop_reset.v",
                                           "sim/wait_loop_handshake.v"),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param.substr(i.param.find('/') + 1);
                           return n.substr(0, n.size() - 2);
                         });

}  // namespace
