// The VCD reader against dumps that real simulators wrote: Icarus Verilog
// (iverilog -g1995, vvp, $dumpvars) and GHDL (--vcd=).  Each bench also
// prints every value it takes ($strobe at the end of the time step, textio
// in VHDL); the imported waveforms must hold exactly those values from
// those times on.  Each design is compiled and run once for its suite.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/vcd.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "platform/process.h"

namespace {

using iotest::ImportFixture;

// name -> time -> the value printed for that time.
using TPrinted = std::map<std::string, std::map<double, std::string>>;

class SimulatorDumps : public ImportFixture {
 protected:
  void TearDown() override {
    delete gSignalLoader;
    ImportFixture::TearDown();
  }
  void ImportAll(const std::string& path) {
    ASSERT_TRUE(RunImporter(path.c_str(), VCD_To_IF));
    TSignalLoader* loader = gSignalLoader;
    ASSERT_NE(loader, nullptr);
    for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
    loader->LoadSelectedSignals(&loader->ChosenSignals);
  }
  // The value that holds from t on: the state of the first event after t
  // (an event carries the segment that ends at it), or, at the very end,
  // the state of the last event when that is at t.  Vectors give their
  // value text.
  static std::string ValueFrom(TSignal* s, double t) {
    TEventIterator last;
    for (TEventIterator it = s->GetFirstEvent(); it.Valid(); it.GoNext()) {
      if (it.GetMinTime() > t) return Shown(it);
      last = it;
    }
    if (last.Valid() && last.GetMinTime() == t) return Shown(last);
    return "<after the end>";
  }
  static std::string Shown(TEventIterator& it) {
    if (it.GetState() == 'V') return it.GetExStateRaw() ? it.GetExStateRaw() : "";
    return std::string(1, it.GetState());
  }
  static std::string Run(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
    kv::TProcessResult r = kv::RunProcess(argv, 120000, out, err);
    return r.exitCode == 0 ? std::string() : argv[0] + " failed: " + kvtest::ReadFile(err) + kvtest::ReadFile(out);
  }
  // A copy of a dump with one line (1-based) replaced, and perhaps the
  // file cut after it.
  static std::string Edited(const std::string& from, const std::string& to, int line, const char* text,
                            bool cut = false) {
    std::istringstream in(kvtest::ReadFile(from));
    std::ostringstream out;
    std::string l;
    for (int n = 1; std::getline(in, l); ++n) {
      if (n == line) {
        out << text << (cut ? "" : "\n");
        if (cut) break;
      } else {
        out << l << "\n";
      }
    }
    kvtest::WriteFile(to, out.str());
    return to;
  }
  static int LineOf(const std::string& path, const std::string& text) {
    std::istringstream in(kvtest::ReadFile(path));
    std::string l;
    for (int n = 1; std::getline(in, l); ++n)
      if (l == text) return n;
    return -1;
  }
};

// ---------------------------------------------------------------------------
// Icarus Verilog

// One variable of each kind, a module instance whose port shares its
// identifier code with the net outside, an escaped name, more variables
// than one-character codes can name, several assignments in one time step,
// a $dumpoff/$dumpon window and times past 2^32 time steps.  The clock and
// the integer change last at the last time mark.
std::string IcarusBench(const std::string& vcd) {
  std::ostringstream v;
  v << "`timescale 1ns/10ps\n"
       "module sub(a, y);\n  input a;\n  output y;\n  assign y = ~a;\nendmodule\n"
       "module tb;\n  reg clk;\n  reg [7:0] data;\n  reg [0:3] rev;\n  reg [99:0] wide;\n  integer count;\n"
       "  real r;\n  event ev;\n  reg \\odd.name ;\n  wire y;\n  wire [7:0] sum;\n";
  for (int i = 0; i < 100; ++i) v << "  reg m" << i << ";\n";
  v << "  assign sum = data + 8'd1;\n  sub u1 (data[0], y);\n"
       "  initial begin\n    $timeformat(-12, 0, \"\", 0);\n    $dumpfile(\"" << vcd << "\");\n    $dumpvars(0, tb);\n"
       "  end\n"
       "  initial begin\n    clk = 0;\n    repeat (10) #5 clk = ~clk;\n    #50000000;\n"
       "    repeat (2) #5 clk = ~clk;\n  end\n"
       "  initial begin\n    data = 0; rev = 0; count = 0; r = 0.0; wide = 0; \\odd.name = 0;\n";
  for (int i = 0; i < 100; ++i) v << "    m" << i << " = " << (i % 2) << ";\n";
  v << "    #2.5 data = 8'ha5; count = -7; r = -1.5; -> ev; wide = {4{25'h1abcdef}};\n"
       "    #2.5 rev = 4'b1x0z; data = 8'h10; data = 8'h11; -> ev;\n"
       "    #10.01 data = 8'hx0; count = 42; m57 = 1'bz; r = 2.25; \\odd.name = 1;\n"
       "    #3 $dumpoff;\n    #4 data = 8'h3c;\n    #3 $dumpon;\n"
       "    #6 count = 2147483647; m3 = 0; -> ev; wide = 100'bx1;\n"
       "    #50000028.99 count = -1; m98 = 1'bx;\n  end\n";
  auto strobe = [&](const std::string& signal, const std::string& name, const char* format) {
    v << "  always @(" << signal << ") $strobe(\"%t " << name << " " << format << "\", $realtime, " << signal
      << ");\n";
  };
  for (const char* n : {"clk", "data", "rev", "sum", "y", "wide"}) strobe(n, n, "%b");
  strobe("\\odd.name ", "odd", "%b");
  strobe("count", "count", "%0d");
  strobe("r", "r", "%g");
  for (int i = 0; i < 100; ++i) strobe("m" + std::to_string(i), "m" + std::to_string(i), "%b");
  v << "  always @(ev) $strobe(\"%t ev 1\", $realtime);\n";
  v << "endmodule\n";
  return v.str();
}

class IcarusDump : public SimulatorDumps {
 protected:
  static void SetUpTestSuite() {
    if (!kvtest::HaveTool("iverilog") || !kvtest::HaveTool("vvp")) return;
    dir = new kvtest::TTempDir;
    kvtest::WriteFile(dir->File("tb.v"), IcarusBench(dir->File("dump.vcd")));
    failure = Run({"iverilog", "-g1995", "-o", dir->File("tb.vvp"), dir->File("tb.v")}, dir->File("c.out"),
                  dir->File("c.err"));
    if (failure.empty()) {
      failure = Run({"vvp", "-n", dir->File("tb.vvp")}, dir->File("run.out"), dir->File("run.err"));
    }
    std::istringstream out(kvtest::ReadFile(dir->File("run.out")));
    std::string line;
    while (std::getline(out, line)) {
      std::istringstream words(line);
      double t;
      std::string name, value;
      if (words >> t >> name >> value) printed[name][t] = value;
    }
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
    printed.clear();
  }
  void SetUp() override {
    SimulatorDumps::SetUp();
    if (!dir) GTEST_SKIP() << "iverilog or vvp is not installed (make deps installs them); skipping";
    ASSERT_EQ(failure, "");
    vcd = dir->File("dump.vcd");
  }
  static kvtest::TTempDir* dir;
  static std::string failure;
  static TPrinted printed;
  std::string vcd;
  static constexpr double kDumpOff = 18010, kDumpOn = 25010, kEnd = 50000060000.0;  // ps
};
kvtest::TTempDir* IcarusDump::dir = nullptr;
std::string IcarusDump::failure;
TPrinted IcarusDump::printed;

TEST_F(IcarusDump, TheImportHoldsWhatTheBenchPrinted) {
  ImportAll(vcd);
  EXPECT_EQ(options->GetBaseTimeUnit(), TU_ps);
  EXPECT_EQ(gScaleFactor, 10);
  EXPECT_NE(Row("tb.m99"), nullptr) << "codes of more than one character";
  EXPECT_STREQ(Row("tb.rev")->GetMSB(), "0");
  EXPECT_STREQ(Row("tb.rev")->GetLSB(), "3");
  EXPECT_EQ(Row("tb.count")->GetRadix(), "signed");
  EXPECT_EQ(Row("tb.r")->GetRadix(), "real");

  ASSERT_GE(printed.size(), 100u);
  int compared = 0;
  for (const auto& [name, changes] : printed) {
    if (name == "ev") continue;
    std::vector<TSignal*> rows = {Row(("tb." + name).c_str())};
    if (name == "odd") rows = {Row("tb.\\odd.name")};
    // The port and the net it drives share their identifier code.
    if (name == "y") rows = {Row("tb.y"), Row("tb.u1.y")};
    for (TSignal* s : rows) {
      ASSERT_NE(s, nullptr) << name << " among " << RowNames();
      for (const auto& [t, value] : changes) {
        if (t >= kDumpOff && t < kDumpOn) continue;
        const std::string got = ValueFrom(s, t);
        if (name == "r") {
          EXPECT_DOUBLE_EQ(std::stod(got), std::stod(value)) << "r at " << t;
        } else if (name == "count") {
          EXPECT_EQ(got, value) << "count at " << t;
        } else if (s->GetBitSize() > 1) {
          // The bench prints bits; the row shows them in hexadecimal.
          EXPECT_EQ(got, static_cast<const char*>(
                             ConvertExStateToRadix(("'b" + value).c_str(), "hex", "hex", 0, 0, s->GetBitSize())))
              << name << " at " << t << " ps";
        } else {
          EXPECT_EQ(got, std::string(1, static_cast<char>(std::toupper(value[0])))) << name << " at " << t << " ps";
        }
        ++compared;
      }
    }
    // Between $dumpoff and $dumpon the dump knows no value.
    if (name != "r" && name != "count") {
      const std::string unknown = ValueFrom(rows[0], kDumpOff + 1);
      EXPECT_EQ(unknown.find_first_not_of("X'bx"), std::string::npos) << name << ": " << unknown;
    }
  }
  EXPECT_GT(compared, 130);
  // The last time mark, past 2^32 time steps, closes every row; the values
  // that began there are the rows' last ones.
  for (const char* name : {"tb.clk", "tb.count", "tb.m98", "tb.m3", "tb.wide"}) {
    TEventIterator last = Row(name)->GetLastEvent();
    ASSERT_TRUE(last.Valid()) << name;
    EXPECT_EQ(last.GetMinTime(), kEnd) << name;
  }
  EXPECT_EQ(ValueFrom(Row("tb.clk"), kEnd), "0") << "the clock falls at the last time mark";
  EXPECT_EQ(ValueFrom(Row("tb.count"), kEnd), "-1");
  EXPECT_EQ(ValueFrom(Row("tb.m98"), kEnd), "X");
}

TEST_F(IcarusDump, AnEventVariableHasAnEventAtEveryTrigger) {
  ImportAll(vcd);
  TSignal* ev = Row("tb.ev");
  ASSERT_NE(ev, nullptr);
  std::set<double> triggers, events;
  for (const auto& [t, value] : printed["ev"]) triggers.insert(t);
  ASSERT_EQ(triggers.size(), 3u);
  for (TEventIterator it = ev->GetFirstEvent(); it.Valid(); it.GoNext())
    if (it.GetMinTime() < kEnd) events.insert(it.GetMinTime());
  EXPECT_EQ(events, triggers) << "the same value each time, and the $dumpon block restates it without a trigger";
}

TEST_F(IcarusDump, ThroughFstAndBackItReadsTheSame) {
  KV_REQUIRE_TOOL("vcd2fst");
  KV_REQUIRE_TOOL("fst2vcd");
  kvtest::TTempDir tmp;
  ASSERT_EQ(Run({"vcd2fst", vcd, tmp.File("x.fst")}, tmp.File("f.out"), tmp.File("f.err")), "");
  ASSERT_EQ(Run({"fst2vcd", tmp.File("x.fst")}, tmp.File("y.vcd"), tmp.File("y.err")), "");
  auto waves = [&](const std::string& path) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    delete gSignalLoader;
    ImportAll(path);
    std::map<std::string, std::string> out;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next)
      if (TSignal* s = e->item->ToSignal()) out[static_cast<const char*>(s->name)] = Wave(s);
    return out;
  };
  const auto first = waves(vcd);
  const auto second = waves(tmp.File("y.vcd"));
  ASSERT_GT(first.size(), 100u);
  for (const auto& [name, wave] : first) {
    // fst2vcd leaves out the values $dumpoff gave; compare what both hold
    // before it.
    auto it = second.find(name);
    ASSERT_NE(it, second.end()) << name;
    if (name == "tb.r") continue;  // the FST form writes reals with other digits
    // and restates an event variable's value at $dumpon as a plain change.
    if (name == "tb.ev") continue;
    EXPECT_EQ(it->second.substr(0, 20), wave.substr(0, 20)) << name;
  }
}

// A real dump made broken in the three ways a file breaks: the message
// names the file, the line and what was expected, what was read before the
// fault stays loaded and closed there, and the rows that were in the
// diagram keep their waveforms.
TEST_F(IcarusDump, BrokenCopiesOfTheDumpAreReportedWithTheirLine) {
  kvtest::TTempDir tmp;
  const int at1500 = LineOf(vcd, "#1500");
  const int at1000 = LineOf(vcd, "#1000");
  ASSERT_GT(at1500, 0);
  ASSERT_GT(at1000, 0);
  struct {
    std::string file;
    int line;
    const char* says;
    double lastTime;  // ps
  } cases[] = {
      {Edited(vcd, tmp.File("back.vcd"), at1500, "#900"), at1500, "the time mark #900 goes back before #1000", 10000},
      {Edited(vcd, tmp.File("word.vcd"), at1500, "q!"), at1500, "\"q!\" is no value change of tb.ev: expected a time mark",
       10000},
      {Edited(vcd, tmp.File("cut.vcd"), at1000 + 2, "b1010", true), at1000 + 2,
       "the file ends before the identifier code of the value \"b1010\"", 10000},
  };
  for (const auto& c : cases) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    auto* own = new TSignal("own", '0');
    AddFutureEvent(*own, '1', 30);
    AddImportedRow(own);
    const std::string before = Wave(own);
    boxes.Clear();
    delete gSignalLoader;
    ImportAll(c.file);
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.file;
    const std::string text = boxes.Shown()[0].text;
    EXPECT_EQ(boxes.Shown()[0].caption, "VCD Import Error");
    EXPECT_NE(text.find(c.file + " at line " + std::to_string(c.line) + ":"), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(Wave(own), before);
    TSignal* clk = Row("tb.clk");
    ASSERT_NE(clk, nullptr) << RowNames();
    EXPECT_EQ(clk->GetLastEvent().GetMinTime(), c.lastTime) << c.file;
    EXPECT_EQ(ValueFrom(clk, 5000), "1");
  }
}

// What the window sees of an import: read progress while the file is
// read, the status bar's own text again at the end, and the span of the
// data to zoom to.
struct TRecordingImportHost : IImportHost {
  void ShowStatusText(const char* text) override { status = text; }
  void ShowReadProgress(const char* name, long line, int rows) override {
    status = std::string("Reading File ") + name + ": Line " + std::to_string(line) + ", Signal " +
             std::to_string(rows) + ", Parameter 0";
    ++progress;
  }
  void RestoreStatus() override { status.clear(); }
  void ZoomToData(double from, double to) override { zoom = {from, to}; }
  std::string status;
  int progress = 0;
  std::pair<double, double> zoom{-1, -1};
};

TEST_F(IcarusDump, AfterTheImportTheStatusBarIsRestoredAndTheViewShowsTheData) {
  TRecordingImportHost host;
  IImportHost* previous = SetImportHost(&host);
  ImportAll(vcd);
  SetImportHost(previous);
  EXPECT_GT(host.progress, 0);
  EXPECT_EQ(host.status, "") << "no \"Reading dumpvars block...\" left behind";
  EXPECT_EQ(host.zoom.first, 0.0);
  EXPECT_EQ(host.zoom.second, kEnd);
}

// ---------------------------------------------------------------------------
// GHDL

class GhdlDump : public SimulatorDumps {
 protected:
  static void SetUpTestSuite() {
    if (!kvtest::HaveTool("ghdl")) return;
    dir = new kvtest::TTempDir;
    // Every one of std_logic's nine values, on a scalar and in a vector; an
    // integer and a real; the last changes at the last time mark.
    kvtest::WriteFile(dir->File("tb.vhd"),
                      "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\n"
                      "entity tb is end tb;\n"
                      "architecture a of tb is\n"
                      "  signal s : std_logic;\n"
                      "  signal v : std_logic_vector(3 downto 0);\n"
                      "  signal n : integer range 0 to 100 := 0;\n"
                      "  signal r : real := 0.0;\n"
                      "begin\n"
                      "  process begin\n"
                      "    wait for 10 ns; s <= '1'; v <= \"1010\"; n <= 5; r <= 1.5;\n"
                      "    wait for 10 ns; s <= 'L'; v <= \"W-LH\"; n <= 99; r <= -2.25;\n"
                      "    wait for 10 ns; s <= 'Z'; v <= \"0011\"; r <= 0.1;\n"
                      "    wait for 10 ns; s <= 'W'; v <= \"UX01\"; r <= 1.0e300;\n"
                      "    wait for 10 ns; s <= 'H'; v <= \"ZZZZ\";\n"
                      "    wait for 10 ns; s <= '-'; n <= 7;\n"
                      "    wait for 10 ns; s <= 'X'; v <= \"XXXX\";\n"
                      "    wait for 10 ns; s <= '0'; v <= \"1111\"; n <= 0;\n"
                      "    wait;\n"
                      "  end process;\n"
                      "  process (s, v, n, r)\n    variable l : line;\n  begin\n"
                      "    write(l, time'image(now) & \" \" & std_logic'image(s) & \" \" & to_string(v) & \" \" &"
                      " integer'image(n) & \" \" & real'image(r));\n"
                      "    writeline(output, l);\n"
                      "  end process;\n"
                      "end a;\n");
    const std::string wd = "--workdir=" + dir->Path();
    failure = Run({"ghdl", "-a", "--std=08", wd, dir->File("tb.vhd")}, dir->File("g.out"), dir->File("g.err"));
    if (failure.empty()) failure = Run({"ghdl", "-e", "--std=08", wd, "tb"}, dir->File("g.out"), dir->File("g.err"));
    if (failure.empty())
      failure = Run({"ghdl", "-r", "--std=08", wd, "tb", "--vcd=" + dir->File("g.vcd")}, dir->File("run.out"),
                    dir->File("run.err"));
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    SimulatorDumps::SetUp();
    if (!dir) GTEST_SKIP() << "ghdl is not installed (make deps installs it); skipping";
    ASSERT_EQ(failure, "");
  }
  static kvtest::TTempDir* dir;
  static std::string failure;
};
kvtest::TTempDir* GhdlDump::dir = nullptr;
std::string GhdlDump::failure;

TEST_F(GhdlDump, NineValuedSignalsKeepTheirLevels) {
  ImportAll(dir->File("g.vcd"));
  EXPECT_EQ(options->GetBaseTimeUnit(), TU_fs);
  TSignal* s = Row("tb.s");
  TSignal* v = Row("tb.v");
  TSignal* n = Row("tb.n");
  TSignal* r = Row("tb.r");
  ASSERT_NE(r, nullptr) << RowNames();
  EXPECT_EQ(r->GetRadix(), "real");
  ASSERT_NE(s, nullptr) << RowNames();
  ASSERT_NE(v, nullptr) << RowNames();
  ASSERT_NE(n, nullptr) << RowNames();
  EXPECT_EQ(v->GetIntMsb(), 3);
  // Lines "10000000 fs '1' 1010 5" as the bench printed them.
  std::istringstream out(kvtest::ReadFile(dir->File("run.out")));
  std::string line;
  int lines = 0;
  std::set<char> levels;
  double last = 0;
  while (std::getline(out, line)) {
    std::istringstream words(line);
    double t;
    std::string unit, level, bits, number, real;
    ASSERT_TRUE(words >> t >> unit >> level >> bits >> number >> real) << line;
    ASSERT_EQ(unit, "fs");
    ++lines;
    last = t;
    // std_logic's letters are the diagram's states; the don't-care has none
    // of its own and shows as the value "-".
    const char c = level[1];
    levels.insert(c);
    EXPECT_EQ(ValueFrom(s, t), std::string(1, c)) << "s at " << t << " fs";
    // Bits that a hexadecimal digit can show are shown so; the others stay
    // binary as written.
    std::string shown = bits.find_first_not_of("01XZ") == std::string::npos
                            ? std::string(static_cast<const char*>(
                                  ConvertExStateToRadix(("'b" + bits).c_str(), "hex", "hex", 0, 0, 4)))
                            : "'b" + bits;
    if (t > 0) {
      EXPECT_EQ(ValueFrom(v, t), shown) << "v at " << t << " fs";
    }
    EXPECT_EQ(ValueFrom(n, t), number) << "n at " << t << " fs";
    // The dump and the bench print a real in digits of their own.
    EXPECT_EQ(std::stod(ValueFrom(r, t)), std::stod(real)) << "r at " << t << " fs";
  }
  EXPECT_EQ(lines, 9);
  EXPECT_EQ(levels, (std::set<char>{'U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-'}));
  EXPECT_EQ(s->GetLastEvent().GetMinTime(), last);
  EXPECT_EQ(ValueFrom(v, 40e6), "'bUX01");
  EXPECT_EQ(ValueFrom(v, 50e6), "Z");
}

}  // namespace
