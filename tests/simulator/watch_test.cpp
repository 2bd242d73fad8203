// Diagram rows that follow the running design: the value-change link, the
// starting events of a watch, the rows of the module under test, and the
// safety of the link when a watched row goes away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "zemblsrc/gatenet.h"
#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/shell.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace watch_test {

namespace {

class Watch : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[PATH_MAX];
    fCwd = getcwd(buf, sizeof buf) ? buf : ".";
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
    fPreviousProjectHost = SetProjectHost(&treeHost);
    sim = static_cast<TVerilogSimulator*>(GetSimulatorManager()->FindSimulator("Verilog Simulator"));
    fPreviousCurrent = GetSimulatorManager()->MakeCurrent(sim);
    project.SetSimulationLanguageDialect("Verilog");
    project.SetProjectFileName(dir.File("w.hpj").c_str());
    project.SetKeyFile(dir.File("verilog.key").c_str());
    sim->Load(&project);
  }
  void TearDown() override {
    sim->Quit();
    sim->Load(nullptr);
    // The engine gives its memory back, as the next compile would.
    ForgetWatchLinks();
    zembl::InitVerilog();
    GetSimulatorManager()->MakeCurrent(fPreviousCurrent);
    project.SetSuperModule(nullptr);
    SetProjectHost(fPreviousProjectHost);
    session.reset();
    options.reset();
    gActiveDiagram() = saved;
    if (chdir(fCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << fCwd;
  }
  void Source(const std::string& text) {
    kvtest::WriteFile(dir.File("d.v"), text);
    project.AddFile(dir.File("d.v").c_str(), false, false);
  }
  // A row the simulator fills, as a watched row of a saved diagram is.
  TSignal* WatchedRow(const char* name, int msb = 0) {
    auto* row = new TSignal(name, 'X');
    row->SetIntMsb(msb);
    row->SetIntLsb(0);
    row->SetSignalActionType(kActionMutPort);
    GetScrSignals()->Add(row, true);
    return row;
  }
  void RunToEnd() {
    sim->RunOrResume();
    for (int i = 0; i < 100000 && sim->Idle(); ++i) {
    }
  }
  // "state@time" (and the value of V events) of every event of the row.
  static std::vector<std::string> Events(TSignal* row) {
    std::vector<std::string> out;
    for (TEventIterator it = row->GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
      std::string e(1, it.GetState());
      if (it.GetState() == 'V') e += std::string("=") + it.GetExStateRaw();
      e += "@" + std::to_string(int(it.GetMinTime() + 0.5));
      out.push_back(e);
    }
    return out;
  }

  // A line "name: events" for each row.
  static std::string EventLines(const std::vector<TSignal*>& rows) {
    std::string all;
    for (TSignal* row : rows) {
      all += std::string(row->GetHashKey()) + ":";
      for (const std::string& e : Events(row)) all += " " + e;
      all += "\n";
    }
    return all;
  }

  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
  TDesignTreeProjectHost treeHost;
  kvtest::TTempDir dir;
  TSimulationProject project;
  TVerilogSimulator* sim = nullptr;

 private:
  std::string fCwd;
  IProjectHost* fPreviousProjectHost = nullptr;
  ISimulatorBackEnd* fPreviousCurrent = nullptr;
};

const char* kDesign = R"(`timescale 1ns/1ns
module top;
  reg clk;
  reg [7:0] count;
  initial begin
    clk = 0;
    count = 0;
    #35 $finish;
  end
  always #10 clk = ~clk;
  always @(posedge clk) count = count + 1;
endmodule
)";

TEST_F(Watch, ValueChangesOfWatchedNetsBecomeEvents) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  Source(kDesign);
  TSignal* clk = WatchedRow("clk");
  TSignal* count = WatchedRow("count", 7);
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  EXPECT_TRUE(clk->IsWatchedNowWithGoodHandle());
  const std::vector<std::string> clkEvents = Events(clk);
  const std::vector<std::string> countEvents = Events(count);
  ASSERT_FALSE(clkEvents.empty());
  ASSERT_FALSE(countEvents.empty());
  // Each rise and fall is an edge of the row, and the waveform reaches the
  // time the run ended.
  std::string clkStates;
  for (const auto& e : clkEvents) clkStates += e[0];
  EXPECT_NE(clkStates.find("101"), std::string::npos) << testing::PrintToString(clkEvents);
  EXPECT_EQ(clkEvents.back().substr(clkEvents.back().find('@')), "@35") << testing::PrintToString(clkEvents);
  // The counter's values arrive as vector values.
  bool sawOne = false, sawTwo = false;
  for (const auto& e : countEvents) {
    sawOne |= e.rfind("V=", 0) == 0 && e.find("@10") != std::string::npos;
    sawTwo |= e.rfind("V=", 0) == 0 && e.find("@30") != std::string::npos;
  }
  EXPECT_TRUE(sawOne && sawTwo) << testing::PrintToString(countEvents);
}

// Every kind of change a watched row meets, written as the rows showed them
// before the value-change path was made faster: the rows must not change.
TEST_F(Watch, WatchedRowsKeepTheirEventsForEveryKindOfChange) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  Source(R"(`timescale 1ns/1ns
module top;
  reg clk, s;
  reg [7:0] count;
  reg [3:0] v;
  reg [36:0] wide;
  reg [5:0] odd;
  wire [7:0] q = count ^ 8'h5a;
  initial begin
    clk = 0; s = 0; count = 0; v = 4'b0000; wide = 0; odd = 6'b101010;
    #3 s = 1'bx; v = 4'bxz01;
    #3 s = 1'bz; v = 4'bxxxx; odd = 6'b11zzzz;
    #3 s = 1; s = 0; s = 1; v = 4'bzzzz; odd = 6'bxxxxxx;
    #3 v = 4'b1010; wide = 37'h1f_0000_0001; odd = 6'b100001;
    #0 v = 4'b1010; wide = 37'h10_dead_beef;
    #30 $finish;
  end
  always #5 clk = ~clk;
  always @(posedge clk) count = count + 1;
endmodule
)");
  const char* const names[] = {"clk", "s", "count", "v", "wide", "odd", "q", "count[0]"};
  const int msbs[] = {0, 0, 7, 3, 36, 5, 7, 0};
  std::vector<TSignal*> rows;
  for (size_t i = 0; i < std::size(names); ++i) rows.push_back(WatchedRow(names[i], msbs[i]));
  TSignal* dec = WatchedRow("q", 7);
  dec->SetRadix("dec");
  TSignal* bin = WatchedRow("v", 3);
  bin->SetRadix("bin");
  rows.push_back(dec);
  rows.push_back(bin);
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  const std::string all = EventLines(rows);
  // An event's time is the end of its value; the last one follows the run.
  EXPECT_EQ(all, R"(clk: X@0 0@5 1@10 0@15 1@20 0@25 1@30 0@35 1@40 0@42
s: X@0 0@3 X@6 Z@9 1@9 0@9 1@42
count: V=XX@0 V=00@5 V=01@15 V=02@25 V=03@35 V=04@42
v: V=X@0 V=0@3 V='bxz01@6 V=X@9 V=Z@12 V=A@42
wide: V='bxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx@0 V=0000000000@12 V=1F00000001@12 V=10DEADBEEF@42
odd: V='bxxxxxx@0 V=2A@6 V=3Z@9 V='bxxxxxx@12 V=21@42
q: V=XX@0 V=5A@5 V=5B@15 V=58@25 V=59@35 V=5E@42
count[0]: X@0 0@5 1@15 0@25 1@35 0@42
q: V='bxxxxxxxx@0 V=90@5 V=91@15 V=88@25 V=89@35 V=94@42
v: V=xxxx@0 V='b0000@3 V=xz01@6 V=xxxx@9 V=zzzz@12 V='b1010@42
)");
}

// A run over many slices: between slices (where the window repaints) each
// row shows every change so far, and at the end the whole waveform.
TEST_F(Watch, RowsAreUpToDateAfterEverySlice) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  // Enough cycles that the Run command gives the window control back
  // before the end.
  const int cycles = 60000, end = cycles * 10 + 2;
  Source("`timescale 1ns/1ns\nmodule top; reg clk; reg [7:0] count;\n"
         "initial begin clk = 0; count = 0; #" + std::to_string(end) + " $finish; end\n"
         "always #5 clk = ~clk; always @(posedge clk) count = count + 1; endmodule\n");
  TSignal* clk = WatchedRow("clk");
  TSignal* count = WatchedRow("count", 7);
  std::vector<std::string> clkWant{"X@0"}, countWant{"V=XX@0"};
  for (int t = 5; t < end; t += 5) clkWant.push_back(std::string(1, "01"[(t / 5 - 1) % 2]) + "@" + std::to_string(t));
  clkWant.push_back(std::string(1, "01"[(end / 5) % 2]) + "@" + std::to_string(end));
  char hex[8];
  for (int j = 0; 5 + 10 * j < end; ++j) {
    std::snprintf(hex, sizeof hex, "%02X", j & 0xff);
    countWant.push_back(std::string("V=") + hex + "@" + std::to_string(5 + 10 * j));
  }
  std::snprintf(hex, sizeof hex, "%02X", ((end - 5) / 10 + 1) & 0xff);
  countWant.push_back(std::string("V=") + hex + "@" + std::to_string(end));
  // Every event but the last (the current value, whose end moves on) is
  // final; the last has the state of the value shown...
  // ... and the row lags the run by less than the net's period.
  auto prefixOk = [this](const std::vector<std::string>& got, const std::vector<std::string>& want, int period) {
    if (got.empty() || got.size() > want.size()) return false;
    if (std::stoi(got.back().substr(got.back().find('@') + 1)) + period <= sim->GetSimulationTime()) return false;
    for (size_t i = 0; i + 1 < got.size(); ++i)
      if (got[i] != want[i]) return false;
    const std::string& last = got.back();
    return last.substr(0, last.find('@')) == want[got.size() - 1].substr(0, want[got.size() - 1].find('@'));
  };
  sim->RunOrResume();
  ASSERT_EQ(sim->GetRunState(), kSimRunning);
  int slices = 0;
  for (; slices < 100000 && sim->GetRunState() == kSimRunning; ++slices) {
    if (slices % 100 == 0) {
      ASSERT_TRUE(prefixOk(Events(clk), clkWant, 5)) << "after slice " << slices;
      ASSERT_TRUE(prefixOk(Events(count), countWant, 10)) << "after slice " << slices;
    }
    sim->Idle();
  }
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  EXPECT_GT(slices, 1);
  EXPECT_EQ(Events(clk), clkWant);
  EXPECT_EQ(Events(count), countWant);
  // The blocks the slices filled join up: each starts where the one before
  // it ends.
  EXPECT_TRUE(clk->Events.BlockStartTimesOK());
  EXPECT_TRUE(count->Events.BlockStartTimesOK());
}

// Keeps the engine's report lines.
struct TReportHost : ISimulatorHost {
  void ReportWriteLine(const char* text) override { output += text; }
  std::string output;
};

// A row named for a bit or a part of a vector follows those bits alone: a
// change of the net's other bits adds nothing to it.  The bits are those of
// the declared range, ascending ones included.
TEST_F(Watch, BitAndPartSelectRowsFollowTheirBits) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  TReportHost report;
  ISimulatorHost* previous = SetSimulatorHost(&report);
  Source(R"(`timescale 1ns/1ns
module top;
  reg [7:0] d;
  reg [0:7] a;
  reg [39:0] m;
  reg [69:0] big;
  wire [7:0] w = d;
  initial begin
    d = 8'h00; a = 8'h00; m = 0; big = 0;
    #5 d = 8'h01; a = 8'h80; m = 40'hA_0000_0001; big = 70'h3F_0000_0000_0000_0001;
    #5 d = 8'h33; a = 8'h84; m = 40'h0_F000_0003; big = 3;
    #5 d = 8'b0011_001z; a = 8'h04;
    #5 d = 8'bx011_0000;
    #5 $finish;
  end
endmodule
)");
  const char* const names[] = {"d[0]",       "d[7:4]",     "a[0]", "a[4:7]", "w[1]",      "top.d[2:1]",
                               "d[ 2 : 1 ]", "m[35:28]",   "big[67:64]", "big[0]", "d[8]", "a[0:8]"};
  const int msbs[] = {0, 3, 0, 3, 0, 1, 1, 7, 3, 0, 0, 8};
  std::vector<TSignal*> rows;
  for (size_t i = 0; i < std::size(names); ++i) rows.push_back(WatchedRow(names[i], msbs[i]));
  RunToEnd();
  SetSimulatorHost(previous);
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  const std::string all = EventLines(rows);
  EXPECT_EQ(all, R"(d[0]: X@0 0@5 1@15 Z@20 0@25
d[7:4]: V=X@0 V=0@10 V=3@20 V='bx011@25
a[0]: X@0 0@5 1@15 0@25
a[4:7]: V=X@0 V=0@10 V=4@25
w[1]: X@0 0@10 1@20 0@25
top.d[2:1]: V='bxx@0 V=0@10 V=1@20 V=0@25
d[ 2 : 1 ]: V='bxx@0 V=0@10 V=1@20 V=0@25
m[35:28]: V=XX@0 V=00@5 V=A0@10 V=0F@25
big[67:64]: V=X@0 V=0@5 V=F@10 V=0@25
big[0]: X@0 0@5 1@25
d[8]:
a[0:8]:
)");
  // A select outside the net's range names no net.
  for (size_t i : {10, 11}) {
    EXPECT_FALSE(rows[i]->IsWatchedNowWithGoodHandle()) << names[i];
    EXPECT_NE(report.output.find(std::string(names[i]) + " for addition to watched list"), std::string::npos)
        << report.output;
  }
}

// A user's PLI application links its own consumer to a net's changes while
// diagram rows watch the design: each gets its own changes.
std::vector<std::string> gConsumed;
int Consumer(p_vc_record r) {
  gConsumed.push_back(std::to_string(r->vc_reason) + "@" + std::to_string(r->vc_lowtime));
  return 0;
}

TEST_F(Watch, APliValueChangeLinkAndWatchedRowsEachGetTheirChanges) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  Source("`timescale 1ns/1ns\nmodule top; reg a, b; initial begin a = 0; b = 0; #5 a = 1; b = 1; #5 a = 0; #5 $finish; end endmodule\n");
  TSignal* a = WatchedRow("a");
  TSignal* b = WatchedRow("b");
  ASSERT_TRUE(sim->Compile(nullptr));
  gConsumed.clear();
  acc_initialize();
  handle top = acc_handle_by_name("top", nullptr);
  ASSERT_NE(top, nullptr);
  acc_vcl_add(acc_handle_by_name("a", top), Consumer, nullptr, vcl_verilog_logic);
  acc_close();
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  // Scalar register changes (reason 8).
  EXPECT_EQ(gConsumed, (std::vector<std::string>{"8@0", "8@5", "8@10"}));
  EXPECT_EQ(EventLines({a, b}), "a: X@0 0@5 1@10 0@15\nb: X@0 0@5 1@15\n");
}

// The values of a net as (time, value) from its first one on, a value that
// lasted no time dropped: for a bit "0", "1", "X" or "Z", for a bus the
// hexadecimal digits of its number.
using TChanges = std::vector<std::pair<long, std::string>>;

void AddChange(TChanges& out, long t, const std::string& v) {
  if (!out.empty() && out.back().first == t) out.pop_back();
  if (out.empty() || out.back().second != v) out.emplace_back(t, v);
}

// A row's values: each event ends the value it holds, so a value starts
// where the event before it ends.
TChanges RowChanges(TSignal* row) {
  TChanges out;
  double start = 0;
  bool first = true;
  for (TEventIterator it = row->GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
    const std::string v = it.GetState() == 'V' ? std::string(it.GetExStateRaw()) : std::string(1, it.GetState());
    if (!first) AddChange(out, long(start + 0.5), v);
    first = false;
    start = it.GetMinTime();
  }
  return out;
}

// The values a VCD file gives the variable of that name, or the bit of it.
TChanges VcdChanges(const std::string& vcd, const std::string& name, int bit = -1) {
  std::istringstream in(vcd);
  std::string word, id;
  int width = 0;
  while (in >> word && word != "$enddefinitions") {
    if (word != "$var") continue;
    std::string type, w, code, n;
    in >> type >> w >> code >> n;
    if (n == name) id = code, width = std::stoi(w);
  }
  TChanges out;
  long t = 0;
  while (in >> word) {
    if (word[0] == '#') {
      t = std::stol(word.substr(1));
      continue;
    }
    std::string bits, code;
    if (word[0] == 'b') {
      bits = word.substr(1);
      in >> code;
    } else if (word[0] != '$') {
      bits = word.substr(0, 1);
      code = word.substr(1);
    }
    if (code != id) continue;
    // A VCD value leaves out its leading zeros.
    if (int(bits.size()) < width) bits.insert(0, size_t(width) - bits.size(), bits[0] == '1' ? '0' : bits[0]);
    std::string v;
    if (bit >= 0 || width == 1) {
      v = std::string(1, char(std::toupper(static_cast<unsigned char>(bits[bits.size() - 1 - size_t(std::max(bit, 0))]))));
    } else if (bits.find_first_not_of("01") != std::string::npos) {
      // Only the starting value of a bus is unknown: no row shows it.
      v = "?";
    } else {
      for (size_t end = bits.size(); end > 0; end -= std::min<size_t>(4, end)) {
        const size_t from = end - std::min<size_t>(4, end);
        v.insert(v.begin(), "0123456789ABCDEF"[std::stoi(bits.substr(from, end - from), nullptr, 2)]);
      }
    }
    AddChange(out, t, v);
  }
  return out;
}

// A run long enough for many slices and for several blocks of every row:
// each row's values are those of drelcmd's VCD of the same nets.
TEST_F(Watch, RowsAfterARunHoldTheValuesOfTheVcdOfTheSameRun) {
  const std::string drelcmd = kv::JoinPath(kv::ExecutableDir(), "drelcmd");
  if (!kv::ProgramExists(drelcmd)) GTEST_SKIP() << "drelcmd is not built beside the tests";
  options->SetBaseTimeUnit(TUnit(2));  // ns
  const std::string design = R"(`timescale 1ns/1ns
module top;
  reg clk, s;
  reg [7:0] count;
  reg [39:0] wide;
  wire [7:0] q = count ^ 8'h5a;
  initial begin
    clk = 0; count = 0; s = 0; wide = 0;
    #30003 $finish;
  end
  always #5 clk = ~clk;
  always @(posedge clk) begin
    count = count + 1;
    wide = wide + 40'h1_0000_0003;
  end
  // Unknown and high-impedance levels, and stores that change nothing.
  always @(negedge clk) s = count[2] ? (count[1] ? 1'bx : 1'bz) : count[0];
endmodule
)";
  Source(design);
  kvtest::WriteFile(dir.File("dump.v"), "module dump; initial begin $dumpfile(\"d.vcd\"); $dumpvars(0, top); end endmodule\n");
  const char* const names[] = {"clk", "s", "count", "count[0]", "count[2]", "q", "q[1]", "wide"};
  const int msbs[] = {0, 0, 7, 0, 0, 7, 0, 39};
  std::vector<TSignal*> rows;
  for (size_t i = 0; i < std::size(names); ++i) rows.push_back(WatchedRow(names[i], msbs[i]));
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  const auto r = kv::RunProcess({drelcmd, "-l", "nolog", dir.File("d.v"), dir.File("dump.v")}, 120000,
                                dir.File("drel.out"), dir.File("drel.err"));
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("drel.out")) << kvtest::ReadFile(dir.File("drel.err"));
  const std::string vcd = kvtest::ReadFile(dir.File("d.vcd"));
  const std::pair<const char*, int> nets[] = {{"clk", -1},  {"s", -1}, {"count", -1}, {"count", 0},
                                              {"count", 2}, {"q", -1}, {"q", 1},      {"wide", -1}};
  for (size_t i = 0; i < std::size(names); ++i) {
    const TChanges want = VcdChanges(vcd, nets[i].first, nets[i].second);
    ASSERT_GT(want.size(), 100u) << names[i];
    TChanges got = RowChanges(rows[i]);
    // The row's first value starts before the run's first change: the
    // design's starting values replace it at time 0.
    ASSERT_FALSE(got.empty()) << names[i];
    EXPECT_EQ(got, want) << names[i];
    EXPECT_TRUE(rows[i]->Events.BlockStartTimesOK()) << names[i];
  }
  // The run crossed blocks of the rows and slices of the run.
  EXPECT_GT(rows[0]->Events.GetNumberOfEvents(), 3000);
}

// The end of a run, of a step or a pause ends every row at the time reached
// (a row with a cursor on its last event too), and the run goes on from
// there: at its end the rows hold the values of drelcmd's VCD of the same run.
TEST_F(Watch, RowsEndedWhereTheRunStoodGoOnWithTheRun) {
  const std::string drelcmd = kv::JoinPath(kv::ExecutableDir(), "drelcmd");
  if (!kv::ProgramExists(drelcmd)) GTEST_SKIP() << "drelcmd is not built beside the tests";
  options->SetBaseTimeUnit(TUnit(2));  // ns
  const std::string busyLoop = "    for (i = 0; i < 100; i = i + 1) busy = busy + 1;\n";
  std::string design = R"(`timescale 1ns/1ns
module top;
  reg clk, s;
  reg [7:0] count;
  integer i, busy;
  wire n1, n2, n3;
  nand #1 g1 (n1, clk, s);
  not #2 g2 (n2, n1);
  bufif1 #1 g3 (n3, count[0], count[1]);
  initial begin
    clk = 0; count = 0; s = 0; busy = 0;
    #10003 $finish;
  end
  // Statements enough that the Run command returns before the end.
  always #5 begin
    clk = ~clk;
)" + busyLoop + R"(  end
  always @(posedge clk) count = count + 1;
  always @(negedge clk) s = count[2] ? (count[1] ? 1'bx : 1'bz) : count[0];
endmodule
)";
  Source(design);
  // drelcmd's run, with the same nets, goes without the busy statements.
  design.erase(design.find(busyLoop), busyLoop.size());
  kvtest::WriteFile(dir.File("ref.v"), design);
  kvtest::WriteFile(dir.File("dump.v"), "module dump; initial begin $dumpfile(\"d.vcd\"); $dumpvars(0, top); end endmodule\n");
  const char* const names[] = {"clk", "s", "n1", "n2", "n3", "count"};
  std::vector<TSignal*> rows;
  for (const char* name : names) rows.push_back(WatchedRow(name, std::string(name) == "count" ? 7 : 0));
  sim->RunOrResume();
  ASSERT_EQ(sim->GetRunState(), kSimRunning);
  for (int pause = 0; pause < 6; ++pause) {
    sim->Idle();
    ASSERT_EQ(sim->GetRunState(), kSimRunning) << "pause " << pause;
    // A cursor on n2's last event at the third pause.
    std::optional<TEventIterator> cursor;
    if (pause == 2) cursor = rows[3]->GetLastEvent();
    sim->AdjustSignalsEndTime();
    const double t = sim->GetSimulationTime();
    for (TSignal* row : rows) EXPECT_DOUBLE_EQ(row->GetLastEvent().GetMinTime(), t) << row->GetHashKey() << " pause " << pause;
    if (cursor) {
      EXPECT_DOUBLE_EQ(cursor->GetMinTime(), t);
    }
  }
  // On to the end from where it stood (a Run command would start over).
  for (int i = 0; i < 100000 && sim->Idle(); ++i) {
  }
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  const auto r = kv::RunProcess({drelcmd, "-l", "nolog", dir.File("ref.v"), dir.File("dump.v")}, 120000,
                                dir.File("drel.out"), dir.File("drel.err"));
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("drel.out")) << kvtest::ReadFile(dir.File("drel.err"));
  const std::string vcd = kvtest::ReadFile(dir.File("d.vcd"));
  // A gate's output is x until its first change: the row's first value
  // starts at that change.
  auto fromFirstChange = [](TChanges c) {
    if (!c.empty() && c.front().first == 0 && c.front().second == "X") c.erase(c.begin());
    return c;
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const TChanges want = fromFirstChange(VcdChanges(vcd, names[i]));
    ASSERT_GT(want.size(), 100u) << names[i];
    EXPECT_EQ(fromFirstChange(RowChanges(rows[i])), want) << names[i];
    EXPECT_TRUE(rows[i]->Events.BlockStartTimesOK()) << names[i];
    EXPECT_DOUBLE_EQ(rows[i]->GetLastEvent().GetMinTime(), sim->GetSimulationTime()) << names[i];
  }
}

TEST_F(Watch, ALogicChangeToTheSameValueAddsNoEvent) {
  Source("module top; reg a; initial begin a = 0; #5 a = 0; #5 a = 1; #5 $finish; end endmodule\n");
  TSignal* a = WatchedRow("a");
  RunToEnd();
  std::string states;
  for (const auto& e : Events(a)) states += e[0];
  // The repeated 0 only moved the end of the segment.
  EXPECT_EQ(states.find("00"), std::string::npos) << testing::PrintToString(Events(a));
  EXPECT_NE(states.find('1'), std::string::npos);
}

TEST_F(Watch, ADeletedRowIsNoLongerReached) {
  Source("module top; reg a; initial a = 0; always #5 a = ~a; endmodule\n");
  TSignal* a = WatchedRow("a");
  ASSERT_TRUE(sim->Compile(nullptr));
  ASSERT_TRUE(HasWatchLink(a));
  GetScrSignals()->RemoveHash(a);
  GetScrSignals()->detach(a);
  delete a;
  // Running on must not touch the deleted row (the sanitizer would say so).
  sim->RunOrResume();
  for (int i = 0; i < 5; ++i) sim->Idle();
  EXPECT_FALSE(HasWatchLink(a));
}

// The rows were checked by earlier slices; a row then taken out for
// another one, the list as long as before, is still noticed.
TEST_F(Watch, ARowDeletedWhileRunningIsNoLongerReached) {
  Source("module top; reg a, b; initial begin a = 0; b = 0; end always #5 a = ~a; always #7 b = ~b; endmodule\n");
  TSignal* a = WatchedRow("a");
  TSignal* b = WatchedRow("b");
  ASSERT_TRUE(sim->Compile(nullptr));
  sim->RunOrResume();
  for (int i = 0; i < 5; ++i) sim->Idle();
  ASSERT_TRUE(HasWatchLink(a));
  // Made first, so that it cannot take the deleted row's place in memory
  // (the next test makes one there).
  auto* other = new TSignal("other", 'X');
  GetScrSignals()->RemoveHash(a);
  GetScrSignals()->detach(a);
  delete a;
  GetScrSignals()->Add(other, true);
  const size_t before = Events(b).size();
  for (int i = 0; i < 5; ++i) sim->Idle();
  EXPECT_FALSE(HasWatchLink(a));
  EXPECT_TRUE(HasWatchLink(b));
  EXPECT_GT(Events(b).size(), before);
}

// A row made where a deleted watched row stood in memory, in the same
// element of the row list, is another row: the old row's link does not
// reach it.  The new row is built in the very memory of the old one,
// whatever the allocator would have done.
TEST_F(Watch, ARowMadeWhereADeletedOneStoodIsNotTakenForIt) {
  Source("module top; reg a, b; initial begin a = 0; b = 0; end always #5 a = ~a; always #7 b = ~b; endmodule\n");
  TSignal* a = WatchedRow("a");
  TSignal* b = WatchedRow("b");
  ASSERT_TRUE(sim->Compile(nullptr));
  sim->RunOrResume();
  for (int i = 0; i < 5; ++i) sim->Idle();
  ASSERT_TRUE(HasWatchLink(a));
  const uint64_t oldSerial = a->Serial();
  // The list's element stays, as a reused one would: only the row differs.
  GetScrSignals()->RemoveHash(a);
  void* place = a;
  a->~TSignal();
  auto* other = new (place) TSignal("other", 'X');
  ASSERT_EQ(static_cast<void*>(other), place);
  EXPECT_NE(other->Serial(), oldSerial);
  GetScrSignals()->AddHash(other);
  const std::vector<std::string> made = Events(other);
  const size_t before = Events(b).size();
  for (int i = 0; i < 5; ++i) sim->Idle();
  EXPECT_FALSE(HasWatchLink(other));
  EXPECT_EQ(Events(other), made);
  EXPECT_TRUE(HasWatchLink(b));
  EXPECT_GT(Events(b).size(), before);
}

// A real (and a realtime) variable's row shows its numbers, an integer's
// and a time's rows their values as buses, whether a change comes in a
// slice of the run or at a stop.
TEST_F(Watch, VariablesOfEveryKindShowTheirValues) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  Source(R"(`timescale 1ns/1ns
module top;
  real r;
  realtime rt;
  integer i;
  time tm;
  initial begin
    r = 0; rt = 0; i = 0; tm = 0;
    #10 r = 1.5; rt = 2.5e-9; i = -7; tm = 64'h1_0000_0002;
    #10 r = -2.25; rt = 1e300; i = 2147483647; tm = 5;
    #10 r = 0.1; i = 1'bx; tm = 64'bz;
    #5 $finish;
  end
endmodule
)");
  TSignal* r = WatchedRow("r");
  TSignal* rt = WatchedRow("rt");
  TSignal* i = WatchedRow("i", 31);
  i->SetRadix("signed");
  TSignal* tm = WatchedRow("tm", 63);
  tm->SetRadix("dec");
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  EXPECT_EQ(r->GetRadix(), "real");
  // Unknown bits stay bits (a one-bit x widened keeps its zeros).
  const std::string x32 = "'b" + std::string(32, 'x'), x64 = "'b" + std::string(64, 'x');
  EXPECT_EQ(EventLines({r, rt, i, tm}),
            "r: V=0@10 V=1.5@20 V=-2.25@30 V=0.1@35\n"
            "rt: V=0@10 V=2.5e-09@20 V=1e+300@35\n"
            "i: V=" + x32 + "@0 V=0@10 V=-7@20 V=2147483647@30 V='b" + std::string(31, '0') + "x@35\n"
            "tm: V=" + x64 + "@0 V=0@10 V=4294967298@20 V=5@30 V='b" + std::string(64, 'z') + "@35\n");
}

// Hundreds of a netlist's nets change in each time step, many steps to a
// slice: every row gets every change of its own net, in order.  A register
// written twice in one step shows both values at that time, the last one
// lasting (a bus, a bit of it and a scalar alike); the gates read only
// that last value.
TEST_F(Watch, ManyRowsChangingInEveryStepEachGetTheirOwnChanges) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  const int gates = 300, steps = 150, end = steps + 3;
  std::vector<unsigned> x{0};
  unsigned lfsr = 0xace1u;
  for (int t = 1; t <= steps; ++t) {
    lfsr = (lfsr >> 1) ^ (-(lfsr & 1u) & 0xb400u);
    x.push_back(lfsr & 0xffffu);
  }
  auto twice = [](int t) { return t % 7 == 0; };
  auto gate = [](int i, unsigned v) {
    const unsigned a = v >> (i % 16) & 1u, b = v >> ((i + 5) % 16) & 1u;
    return i % 2 ? a & b : a ^ 1u;
  };
  std::string src = "`timescale 1ns/1ns\nmodule top;\n  reg [15:0] x;\n  reg s;\n";
  for (int i = 0; i < gates; ++i) {
    const std::string w = "w" + std::to_string(i), a = "x[" + std::to_string(i % 16) + "]";
    src += "  wire " + w + ";\n";
    src += i % 2 ? "  and g" + std::to_string(i) + " (" + w + ", " + a + ", x[" + std::to_string((i + 5) % 16) + "]);\n"
                 : "  not g" + std::to_string(i) + " (" + w + ", " + a + ");\n";
  }
  char hex[16];
  src += "  initial begin\n    x = 0; s = 0;\n";
  for (int t = 1; t <= steps; ++t) {
    std::snprintf(hex, sizeof hex, "%04x", x[t]);
    src += "    #1 s = 1; s = 0;";
    if (twice(t)) {
      char other[16];
      std::snprintf(other, sizeof other, "%04x", x[t] ^ 0xffffu);
      src += std::string(" x = 16'h") + other + ";";
    }
    src += std::string(" x = 16'h") + hex + ";\n";
  }
  src += "    #3 $finish;\n  end\nendmodule\n";
  Source(src);
  std::vector<TSignal*> rows;
  for (int i = 0; i < gates; ++i) rows.push_back(WatchedRow(("w" + std::to_string(i)).c_str()));
  rows.push_back(WatchedRow("x", 15));
  rows.push_back(WatchedRow("x[3]"));
  rows.push_back(WatchedRow("s"));
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimGood);

  // Each event is a value and the time it ends.
  std::string want;
  for (int i = 0; i < gates; ++i) {
    want += "w" + std::to_string(i) + ": X@0";
    unsigned v = gate(i, x[0]);
    for (int t = 1; t <= steps; ++t)
      if (gate(i, x[t]) != v) {
        want += " " + std::to_string(v) + "@" + std::to_string(t);
        v = gate(i, x[t]);
      }
    want += " " + std::to_string(v) + "@" + std::to_string(end) + "\n";
  }
  want += "x: V=XXXX@0";
  for (int t = 1; t <= steps; ++t) {
    std::snprintf(hex, sizeof hex, "%04X", x[t - 1]);
    if (x[t] != x[t - 1] || twice(t)) want += std::string(" V=") + hex + "@" + std::to_string(t);
    std::snprintf(hex, sizeof hex, "%04X", x[t] ^ 0xffffu);
    if (twice(t) && (x[t] ^ 0xffffu) != x[t - 1]) want += std::string(" V=") + hex + "@" + std::to_string(t);
  }
  std::snprintf(hex, sizeof hex, "%04X", x[steps]);
  want += std::string(" V=") + hex + "@" + std::to_string(end) + "\nx[3]: X@0";
  for (int t = 1; t <= steps; ++t) {
    const unsigned before = x[t - 1] >> 3 & 1u, now = x[t] >> 3 & 1u;
    if (twice(t)) want += " " + std::to_string(before) + "@" + std::to_string(t);
    if (twice(t) ? now == before : now != before) want += " " + std::to_string(twice(t) ? 1u - now : before) + "@" + std::to_string(t);
  }
  want += " " + std::to_string(x[steps] >> 3 & 1u) + "@" + std::to_string(end) + "\ns: X@0";
  for (int t = 1; t <= steps; ++t) want += " 0@" + std::to_string(t) + " 1@" + std::to_string(t);
  want += " 0@" + std::to_string(end) + "\n";
  EXPECT_EQ(EventLines(rows), want);
}

// The gate network tells the rows of the nets it writes of their changes
// itself, beside whatever else watches those nets (a process here); the
// rows keep every change when the network gives its gates back (the stop
// does), and a row taken out then is reached no more.
TEST_F(Watch, RowsOfTheGateNetworksNetsTakeEveryChangeWhateverElseWatchesThem) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  Source(R"(`timescale 1ns/1ns
module top;
  reg a, b;
  wire n1, n2, n4;
  integer seen;
  nand g1 (n1, a, b);
  not g2 (n2, n1);
  buf g4 (n4, b);
  initial seen = 0;
  always @(n2) seen = seen + 1;
  initial begin
    a = 0; b = 0;
    #1 a = 1;
    #1 b = 1;
    #1 a = 0;
    #1 $stop;
    a = 1;
    #1 force n4 = 0;
    #1 b = 0;
    #1 release n4;
    a = 0;
    #1 a = 1;
    #1 b = 1;
    #2 $finish;
  end
endmodule
)");
  TSignal* n1 = WatchedRow("n1");
  TSignal* n2 = WatchedRow("n2");
  TSignal* seen = WatchedRow("seen", 31);
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimStopped);
  EXPECT_GT(zembl::gatenet_size().gates, 0u);
  sim->DeleteWatch(n1);
  FlushWatchLinks();
  const std::vector<std::string> n1AtStop = Events(n1);
  TSignal* a = WatchedRow("a");
  ASSERT_TRUE(sim->AddWatch(a));
  RunToEnd();
  ASSERT_EQ(sim->GetRunState(), kSimGood);
  EXPECT_EQ(Events(n1), n1AtStop);
  EXPECT_EQ(EventLines({n2, a}), "n2: X@0 0@2 1@3 0@4 1@6 0@9 1@11\n"
                                 "a: X@4 0@4 1@7 0@8 1@11\n");
  ASSERT_FALSE(Events(seen).empty());
  EXPECT_EQ(Events(seen).back(), "V=00000006@11");
}

// a toggles at every step, b holds 1, and gates follow them: many
// statements to a time step, so that a Run's slices end a few thousand
// steps in.
const char* kBusyToggle = R"(`timescale 1ns/1ns
module top;
  reg a, b;
  integer i, busy;
  wire n1, n2;
  nand g1 (n1, a, b);
  not g2 (n2, n1);
  inner u ();
  initial begin
    a = 0; b = 1; busy = 0;
  end
  always #1 begin
    a = ~a;
    for (i = 0; i < 40; i = i + 1) busy = busy + 1;
  end
endmodule
module inner;
  reg c;
  initial c = 1;
endmodule
)";

// A row taken out while the gate network runs is reached no more, even when
// its net's number goes to the net of a row added next (one inside the
// design, which the project has no row of).
TEST_F(Watch, ARowTakenOutWhileTheGateNetworkRunsIsReachedNoMore) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  Source(kBusyToggle);
  TSignal* n1 = WatchedRow("n1");
  TSignal* n2 = WatchedRow("n2");
  sim->RunOrResume();
  ASSERT_EQ(sim->GetRunState(), kSimRunning);
  ASSERT_GT(zembl::gatenet_size().gates, 0u);
  // Every row of n1 goes (the project added one of its own).
  for (auto* e = GetScrSignals()->head.next; e != &GetScrSignals()->tail; e = e->next)
    if (TSignal* row = e->item ? e->item->ToSignal() : nullptr; row && row != n1 && HasWatchLink(row) &&
                                                                 std::string(row->GetHashKey()).ends_with("n1"))
      sim->DeleteWatch(row);
  sim->DeleteWatch(n1);
  // The numbers given back are free again once the changes are in.
  FlushWatchLinks();
  const std::vector<std::string> n1Then = Events(n1);
  TSignal* c = WatchedRow("top.u.c");
  ASSERT_TRUE(sim->AddWatch(c));
  ASSERT_TRUE(HasWatchLink(c));
  for (int i = 0; i < 20; ++i) sim->Idle();
  ASSERT_EQ(sim->GetRunState(), kSimRunning);
  EXPECT_EQ(Events(n1), n1Then);
  // c holds 1 all along.
  const std::vector<std::string> cEvents = Events(c);
  EXPECT_EQ(std::count_if(cEvents.begin(), cEvents.end(), [](const std::string& e) { return e[0] != '1' && e[0] != 'X'; }), 0);
  // n2 follows a: each value ends at the next step; the last one lasts.
  const std::vector<std::string> got = Events(n2);
  ASSERT_GT(got.size(), n1Then.size() + 100);
  EXPECT_EQ(got[0], "X@0");
  for (size_t t = 1; t + 1 < got.size(); ++t)
    ASSERT_EQ(got[t], std::to_string((t - 1) % 2) + "@" + std::to_string(t)) << "event " << t;
}

// A row's last event stays open from one slice to the next only while
// nothing else touched it: a cursor standing on it between two slices
// stays good, and an edit of it between two slices is kept.
TEST_F(Watch, ARowsLastEventTouchedBetweenSlicesIsLeftAsItWas) {
  options->SetBaseTimeUnit(TUnit(2));  // ns
  Source(kBusyToggle);
  TSignal* a = WatchedRow("a");
  sim->RunOrResume();
  ASSERT_EQ(sim->GetRunState(), kSimRunning);
  // Each value ends at the next step; the last one lasts.
  auto follows = [](const std::vector<std::string>& got, size_t from) {
    for (size_t t = std::max<size_t>(from, 1); t + 1 < got.size(); ++t)
      if (got[t] != std::to_string((t - 1) % 2) + "@" + std::to_string(t)) return "event " + std::to_string(t) + ": " + got[t];
    return std::string();
  };
  EXPECT_EQ(follows(Events(a), 1), "");
  {
    // The value it ends lasts longer: its time moves on, the cursor with it.
    TEventIterator last = a->GetLastEvent();
    const char state = last.GetState();
    const double at = last.GetMinTime();
    for (int i = 0; i < 3; ++i) sim->Idle();
    ASSERT_TRUE(last.NotAtTail());
    EXPECT_EQ(last.GetState(), state);
    EXPECT_EQ(last.GetMinTime(), at + 1);
  }
  EXPECT_EQ(follows(Events(a), 1), "");
  const size_t edited = Events(a).size() - 1;
  a->GetLastEvent().SetState('Z');
  for (int i = 0; i < 3; ++i) sim->Idle();
  ASSERT_EQ(sim->GetRunState(), kSimRunning);
  const std::vector<std::string> got = Events(a);
  ASSERT_GT(got.size(), edited + 10);
  EXPECT_EQ(got[edited][0], 'Z') << got[edited];
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& e) { return e[0] == 'Z'; }), 1);
  std::vector<std::string> before(got.begin(), got.begin() + edited), after(got.begin() + edited + 1, got.end());
  EXPECT_EQ(follows(before, 1), "");
  EXPECT_FALSE(after.empty());
}

TEST_F(Watch, ModuleUnderTestPortsBecomeRows) {
  Source(R"(module mut(a, y, io);
  input a; output [3:0] y; inout io;
  assign y = {4{a}};
endmodule
)");
  // A plain row of the input's name is taken over, not doubled.
  auto* a = new TSignal("a", '0');
  GetScrSignals()->Add(a, true);
  ASSERT_TRUE(sim->Compile(nullptr));
  std::vector<std::string> rows;
  for (auto* e = GetScrSignals()->head.next; e != &GetScrSignals()->tail; e = e->next)
    rows.push_back(std::string(e->item->GetHashKey()) + ":" + static_cast<const char*>(e->item->GetDirection()) + ":" +
                   std::to_string(e->item->GetSignalActionType()));
  EXPECT_EQ(rows, (std::vector<std::string>{"a:output:0", "y:input:2", "io:inout:0", "io:inout:2"}));
  EXPECT_TRUE(a->IsMutPort());
  EXPECT_EQ(GetScrSignals()->tail.prev->item->GetIntMsb(), 0);
  EXPECT_STREQ(ReverseDirection("Input"), "inout");
  EXPECT_STREQ(ReverseDirection(""), "inout");
  TSigObjIterator it(GetScrSignals());
  EXPECT_EQ(FindNextMatchingSignal(it, "A"), nullptr) << "names match with case";
}

}  // namespace
}  // namespace watch_test
