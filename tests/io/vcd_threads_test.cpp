// The VCD reader's value section read in blocks on worker threads, its
// changes applied on one thread or several, gives the diagram and the
// messages of a read on one thread, whatever the number of workers and
// appliers and wherever the blocks end; and a stopped read on workers
// leaves the diagram as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "importfixture.h"
#include "document/writer.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/signalloader.h"
#include "io/import/vcd.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace vcd_threads_test {

using iotest::ImportFixture;

// The bits of v, the highest first, without leading zeros (one at least).
std::string Bits(unsigned long long v, int width) {
  std::string s;
  for (int b = width - 1; b >= 0; --b) s += (v >> b) & 1 ? '1' : '0';
  const auto one = s.find('1');
  return one == std::string::npos ? std::string("0") : s.substr(one);
}

// A dump with what real producers write and what the reader must tell:
// escaped names, a code shared by two variables, a code of four
// characters, reals, strings, an event, nine-valued and x bits, empty
// vectors and vectors wider than their variable (left out), codes on the
// line after their value, tabs, carriage returns, $dumpall and
// $dumpoff/$dumpon blocks, comments whose lines look like time marks, the
// prefixed form, a $restart, and (late) a fault of the file itself.
std::string QuirkyDump(int steps, const char* lateFault) {
  std::string f =
      "$date\n  today\n$end\n$version a generator $end\n$timescale 1 ns $end\n"
      "$scope module tb $end\n"
      "$var wire 1 ! clk $end\n$var wire 8 \" data [7:0] $end\n$var wire 12 # addr [11:0] $end\n"
      "$var integer 32 $ count $end\n$var real 64 % level $end\n$var string 0 & text $end\n"
      "$var wire 0 ' empty $end\n$var wire 70 ( wide $end\n$var wire 4 ) nine $end\n"
      "$var wire 1 ! clk_copy $end\n$var reg 16 abcd long_code [15:0] $end\n$var event 1 + ev $end\n"
      "$scope module u\\040dut $end\n$var wire 1 * at\\040null $end\n$upscope $end\n"
      "$upscope $end\n$enddefinitions $end\n"
      "#0\n$dumpvars\n0!\nb0 \"\nb0 #\nb0 $\nr0 %\nsIDLE &\nbxxxx )\nb0 abcd\n0*\n$end\n";
  for (int t = 1; t <= steps; ++t) {
    const std::string nl = t % 90 == 0 ? "\r\n" : "\n";
    f += "#" + std::to_string(t * 5) + nl;
    f += (t % 2 ? "1!" : "0!") + nl;
    if (t % 4 == 0) f += "b" + Bits(static_cast<unsigned>(t * 3) & 255, 8) + " \"" + nl;
    if (t % 3 == 0) f += "bx" + Bits(static_cast<unsigned>(t) & 3, 2) + " #" + nl;
    else if (t % 3 == 1) f += "b" + Bits(static_cast<unsigned>(t * 7) & 4095, 12) + " #" + nl;
    if (t % 7 == 0) f += "b" + Bits(static_cast<unsigned>(-t) & 0xFFFFFFFFu, 32) + " $" + nl;
    if (t % 11 == 0) f += "r" + std::to_string(t * 0.25) + " %" + nl;
    if (t % 13 == 0) f += "sSTATE" + std::to_string(t % 5) + " &" + nl;
    if (t % 97 == 0) f += "b '" + nl;
    if (t % 50 == 0) f += "b1" + std::string(69, t % 100 ? '0' : '1') + " (" + nl;
    if (t % 17 == 0) f += (t % 34 ? "bUX01 )" : "bHL-W )") + nl;
    if (t % 5 == 0) f += "b" + Bits(static_cast<unsigned>(t) * 40503u & 0xFFFF, 16) + " abcd" + nl;
    if (t % 19 == 0) f += "1+" + nl;
    if (t % 23 == 0) f += (t % 46 ? "1*" : "0*") + nl;
    if (t % 29 == 0) f += "b10101 \"" + nl + "b10101 \"" + nl;  // repeated values
    if (t % 120 == 0) f += "0\n!\nb1010\n\"\nb11\t#\n";
    if (t % 130 == 0) f += "s3 1 !\n";
    if (t % 150 == 0) f += "$comment\n#99999\n1!\n$end\n";
    if (t % 170 == 0) f += "$dumpall\n1!\nb101 \"\n$end\n";
    if (t == 40) f += "$restart\n$end\n";
    // Codes no $var declares, as a dump spliced from a larger run's.
    if (t % 60 == 0) f += "1~" + nl + "b101 ~~" + nl;
    if (t % 310 == 0) f += "0\n~\n";
    if (t == 2001) f += "b1000000001 \"" + nl + "b1x000000000000 #" + nl;  // wider than their variables
    if (t % 210 == 0) f += "$dumpoff\nbx \"\nx!\n$end\n#" + std::to_string(t * 5 + 1) + "\n$dumpon\n1!\n$end\n";
    if (lateFault && t == steps - 3) f += lateFault;
  }
  f += "#" + std::to_string((steps + 1) * 5) + "\n";
  return f;
}

class VcdThreads : public ImportFixture {
 protected:
  void TearDown() override {
    SetVcdReadThreads(-1);
    delete gSignalLoader;
    gSignalLoader = nullptr;
    ImportFixture::TearDown();
  }
  // A fresh diagram; every variable of the file imported.
  void ImportAll(const std::string& path, double start = 0.0, double end = -1.0) {
    delete gSignalLoader;
    gSignalLoader = nullptr;
    boxes.Clear();
    // The old diagram goes before the new one comes: it takes the active
    // diagram with it.
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    if (start > 0.0) session->Document().ImportStartTime = start;
    if (end >= 0.0) session->Document().ImportEndTime = end;
    ASSERT_TRUE(RunImporter(path.c_str(), VCD_To_IF));
    ASSERT_NE(gSignalLoader, nullptr);
    for (TTreeNodeIterator it(&gSignalLoader->Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal()) gSignalLoader->ChosenSignals.addAtTail(s);
    gSignalLoader->LoadSelectedSignals(&gSignalLoader->ChosenSignals);
  }
  // Where two snapshots differ, with some text around it (a whole one is
  // megabytes).
  static void ExpectSame(const std::string& one, const std::string& many) {
    if (many == one) return;
    std::size_t at = 0;
    while (at < many.size() && at < one.size() && many[at] == one[at]) ++at;
    const std::size_t from = at > 200 ? at - 200 : 0;
    ADD_FAILURE() << "differs at " << at << ":\none thread: " << one.substr(from, 400)
                  << "\nworkers: " << many.substr(from, 400);
  }
  // What the user sees and keeps: the rows and their waveforms, the
  // diagram as saved (without the settings), and every message.
  std::string Snapshot(bool saved = true) {
    std::string out = RowNames() + "\n";
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next)
      if (TSignal* s = e->item->ToSignal())
        out += std::string(s->name) + " " + std::string(s->GetRadix()) + " " + s->GetPropertyValue("VcdName", "") +
               ": " + Wave(s) + "\n";
    std::ostringstream text;
    if (saved) SaveDiagramToStream(text, kFileTiming, true);
    out += text.str();
    for (const auto& box : boxes.Shown()) out += "[" + box.caption + "] " + box.text + "\n";
    return out;
  }

  kvtest::TTempDir dir;
};

TEST_F(VcdThreads, WorkersGiveTheRowsAndMessagesOfOneThreadWhereverTheBlocksEnd) {
  const std::string wordFault = "b01 \"\n?! \"\n";
  const std::string timeFault = "#7\n1!\n";
  struct TCase {
    const char* name;
    const char* fault;
    double start, end;
  };
  for (const TCase& c : {TCase{"clean", nullptr, 0.0, -1.0}, TCase{"late word fault", wordFault.c_str(), 0.0, -1.0},
                         TCase{"late time fault", timeFault.c_str(), 0.0, -1.0},
                         TCase{"import range", nullptr, 2002.0, 7003.0}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("quirks.vcd");
    kvtest::WriteFile(path, QuirkyDump(2600, c.fault));
    SetVcdReadThreads(0);
    ImportAll(path, c.start, c.end);
    const std::string one = Snapshot();
    ASSERT_GT(Rows().getItemsInContainer(), 10);
    // The fault is told with its line, the values left out before it too.
    if (c.fault) {
      EXPECT_NE(one.find("[VCD Import Error] Error reading " + path + " at line"), std::string::npos);
    }
    EXPECT_NE(one.find("left out: an empty vector."), std::string::npos);
    EXPECT_NE(one.find("that no $var declares"), std::string::npos);
    // Blocks of every size: a few lines, a few dozen, a few hundred; the
    // changes applied on the reader's thread or shared among appliers
    // (the values left out are told by different ones).
    for (const auto& [workers, bytes, appliers] :
         {std::tuple{1, 333, 1}, std::tuple{2, 1000, 1}, std::tuple{8, 4096, 1}, std::tuple{2, 64, 1},
          std::tuple{1, 333, 2}, std::tuple{2, 1000, 3}, std::tuple{8, 4096, 4}, std::tuple{2, 64, 4}}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, blocks of " + std::to_string(bytes) + ", " +
                   std::to_string(appliers) + " appliers");
      SetVcdReadThreads(workers, static_cast<std::size_t>(bytes), appliers);
      ImportAll(path, c.start, c.end);
      ExpectSame(one, Snapshot());
    }
  }
}

// The real dumps of the producers' corpus (sizes 0, strings, reals, nine
// values, variables that cannot be shown) read in blocks of a few lines
// with their changes shared among appliers.
TEST_F(VcdThreads, EveryRealDumpReadsTheSameOnAppliers) {
  for (const char* file : {"verilator_empty_scope.vcd", "nvc_strings.vcd", "amaranth_strings.vcd", "myhdl_strings.vcd",
                           "ghdl_std_logic.vcd", "size0_among_good.vcd", "reals.vcd", "unknown_runs.vcd",
                           "left_out_vars.vcd"}) {
    SCOPED_TRACE(file);
    const std::string path = kvtest::DataFile(std::string("io/vcd/") + file);
    SetVcdReadThreads(0);
    ImportAll(path);
    const std::string one = Snapshot();
    for (int appliers : {2, 3}) {
      SetVcdReadThreads(2, 64, appliers);
      ImportAll(path);
      ExpectSame(one, Snapshot());
    }
  }
}

// Long stretches of plain changes, thousands of small blocks with no item
// of the reader's own among them, so that the appliers run ahead of each
// other and of the reader as far as they may; values left out by every
// applier; a real now and then (all meet); the end of the import range or
// a time that goes back ends the read.
std::string LongStretchDump(int steps, bool timeFault) {
  constexpr int kVectors = 48;
  std::string f = "$timescale 1 ps $end\n$scope module top $end\n$var wire 1 ! clk $end\n"
                  "$var real 64 \" level $end\n";
  for (int i = 0; i < kVectors; ++i)
    f += "$var reg 8 v" + std::to_string(i) + " v" + std::to_string(i) + " [7:0] $end\n";
  f += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n0!\nr0 \"\n";
  for (int i = 0; i < kVectors; ++i) f += "b0 v" + std::to_string(i) + "\n";
  f += "$end\n";
  for (int t = 1; t <= steps; ++t) {
    f += "#" + std::to_string(t * 10) + "\n" + (t % 2 ? "1!" : "0!") + "\n";
    for (int i = t % 3; i < kVectors; i += 3)
      f += "b" + Bits(static_cast<unsigned>(t * (i + 1)) & 255, 8) + " v" + std::to_string(i) + "\n";
    if (t % 397 == 0) f += "b v" + std::to_string(t % kVectors) + "\n";               // empty
    if (t % 809 == 0) f += "b101010101 v" + std::to_string(t % kVectors) + "\n";     // too wide
    if (t % 700 == 0) f += "r" + std::to_string(t) + ".5 \"\n";
    if (timeFault && t == steps - 100) f += "#15\n";
  }
  return f;
}

TEST_F(VcdThreads, AppliersRunningAheadGiveTheRowsAndMessagesOfOneThread) {
  struct TCase {
    const char* name;
    bool timeFault;
    double start, end;
  };
  for (const TCase& c : {TCase{"whole", false, 0.0, -1.0}, TCase{"late time fault", true, 0.0, -1.0},
                         TCase{"import range", false, 5005.0, 15234.0}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("stretch.vcd");
    kvtest::WriteFile(path, LongStretchDump(2000, c.timeFault));
    SetVcdReadThreads(0);
    ImportAll(path, c.start, c.end);
    const std::string one = Snapshot();
    EXPECT_NE(one.find("left out: an empty vector."), std::string::npos);
    for (const auto& [workers, bytes, appliers] :
         {std::tuple{3, 300, 4}, std::tuple{1, 700, 2}, std::tuple{8, 200, 6}}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, blocks of " + std::to_string(bytes) + ", " +
                   std::to_string(appliers) + " appliers");
      SetVcdReadThreads(workers, static_cast<std::size_t>(bytes), appliers);
      ImportAll(path, c.start, c.end);
      ExpectSame(one, Snapshot());
    }
  }
}

TEST_F(VcdThreads, AStoppedReadOnWorkersLeavesTheDiagramAsItWas) {
  const std::string path = dir.File("stop.vcd");
  kvtest::WriteFile(path, QuirkyDump(3000, nullptr));
  SetVcdReadThreads(2, 2000, 3);
  ASSERT_TRUE(RunImporter(path.c_str(), VCD_To_IF));
  TSignalLoader* loader = gSignalLoader;
  ASSERT_NE(loader, nullptr);
  for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
  {
    iotest::TStopAtProgress stop;
    loader->LoadSelectedSignals(&loader->ChosenSignals);
    EXPECT_GT(stop.shown, 0);
    EXPECT_EQ(stop.status, "The import of " + path + " was stopped; the diagram is as it was before.");
  }
  EXPECT_EQ(RowNames(), "");
  EXPECT_TRUE(boxes.Shown().empty());
  // Loaded whole afterwards, as on one thread.
  loader->LoadSelectedSignals(&loader->ChosenSignals);
  const std::string many = Snapshot(false);
  SetVcdReadThreads(0);
  ImportAll(path);
  ExpectSame(Snapshot(false), many);
}

}  // namespace vcd_threads_test
