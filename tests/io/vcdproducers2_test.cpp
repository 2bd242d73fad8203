// Dumps as more producers write them: SystemC's sc_trace (padded
// declarations, five-letter codes, reals, a time scale of 100 fs), pyvcd
// under cocotb and Amaranth (codes 0 1 2 ..., integer, string, event and
// real variables, a blank in a string written \x20, a last line without
// its end), Xcelium and Questa (task, function, begin and fork scopes,
// comments among the declarations, bit-selects written apart from the
// name, $dumpoff and $dumpon, a late $dumpvars), Vivado's xsim (escaped
// names closed by a backslash), CVC (10 us), Yosys' sim (b before every
// value, $ and \ in names), treadle, a Verilator-backed SpinalHDL bench,
// SystemVerilog's kinds, and the odd corners: a scale of 1 s, times past
// 2^32, 2^48 and 2^53, time marks with leading zeros, one code aliased at
// several widths, scopes without a name or a variable, a byte-order mark,
// extended VCD.  Each is read through the importer and beside it through
// vcd2fst and fst2vcd: every row is what fst2vcd gives back, or, where
// vcd2fst itself alters a value, what the file says.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "document/diagramio.h"
#include "vcdproducerdumps.h"

namespace vcdproducers2_test {

using vcdproducerdumps::TDump;

const TDump kDumps[] = {
    {"systemc_sc_trace.vcd", nullptr, 0, false, "", {"aaaac"}},
    {"pyvcd_cocotb.vcd", "ends in the middle of its last line: the file may be cut short", 0, false},
    {"amaranth_pysim.vcd", nullptr, 0, false},
    {"xcelium_tasks_comments.vcd", nullptr, 0, false},
    {"questa_bits.vcd", nullptr, 0, false},
    {"questa_late_dumpvars.vcd", nullptr, 0, false},
    {"xsim_vivado.vcd", nullptr, 0, false},
    {"cvc_dump.vcd", nullptr, 0, false},
    {"yosys_sim.vcd", nullptr, 0, false},
    {"treadle_chisel.vcd", nullptr, 0, false},
    {"spinalhdl_verilator.vcd", nullptr, 0, false},
    {"sv_kinds.vcd", nullptr, 0, false},
    {"timescale_1s.vcd", nullptr, 0, false},
    {"times_leading_zeros.vcd", nullptr, 0, false},
    {"empty_scopes.vcd", nullptr, 0, false},
    {"bom_saved_by_an_editor.vcd", nullptr, 0, false},
    // The diagram's time ends at 2^48 base units (here fs): what lies
    // beyond is told, not dropped without a word.
    {"times_beyond_32_53.vcd",
     "the time mark #9007199254740992 lies past the end of the diagram's time (281474976710656 fs); the changes from "
     "there on were left out",
     21, false, "", {},
     "t.a: 0@4294967295 1@4294967296 0@4294967297 1@281474976710655 0@281474976710656 1@281474976710656\n"
     "t.b: V:0@4294967296 V:1@281474976710656\n"},
    // Each variable keeps the width it declares; vcd2fst widens all three
    // to the first one's 8 bits.
    {"alias_widths.vcd",
     "\"b10100101 !\" of t.low left out: 8 bits for a variable of 4", 10, false, "", {},
     "t.bus: V:A5@10 V:0F@20 V:00@20\nt.low: X@10 V:F@20 V:0@20\nt.bit0: X@20 0@20\nt.en: 0@10 1@20\n"},
    {"dumpports_evcd.vcd",
     "$var port 1 <0 clk $end is a port of extended VCD (written by $dumpports, levels with drive strengths), which "
     "is not read",
     7, true},
};

class VcdProducers2 : public vcdproducerdumps::TDumpsFixture, public ::testing::WithParamInterface<TDump> {};

TEST_P(VcdProducers2, EveryRowIsWhatFst2vcdGivesBack) {
  const TDump& d = GetParam();
  Check("io/vcd/producers2/", d);
  if (d.refused) {
    EXPECT_EQ(Waves(), "") << "a refused file shows nothing";
  }
  KV_REQUIRE_TOOL("vcd2fst");
  KV_REQUIRE_TOOL("fst2vcd");
}

INSTANTIATE_TEST_SUITE_P(Dumps, VcdProducers2, ::testing::ValuesIn(kDumps), vcdproducerdumps::DumpName);

// An import end the user chose cuts the dump there without a word: only
// the diagram's own end of time is told.
TEST_F(VcdProducers2, AnImportEndTheUserChoseCutsWithoutAWord) {
  session->Document().ImportEndTime = 4294967296.0;
  RunImporter(kvtest::DataFile("io/vcd/producers2/times_beyond_32_53.vcd").c_str(), VCD_To_IF);
  ASSERT_NE(gSignalLoader, nullptr);
  for (TTreeNodeIterator it(&gSignalLoader->Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal()) gSignalLoader->ChosenSignals.addAtTail(s);
  gSignalLoader->LoadSelectedSignals(&gSignalLoader->ChosenSignals);
  EXPECT_EQ(Waves(), "t.a: 0@4294967295 1@4294967296 0@4294967296\nt.b: V:0@4294967296 V:1@4294967296\n");
  for (const auto& b : boxes.Shown()) ADD_FAILURE() << b.caption << ": " << b.text;
}

// A string value pyvcd wrote with an escaped blank ("sCOUNT\x20UP")
// shows the blank, and keeps it through a save and an open.
TEST_F(VcdProducers2, AStringWithAnEscapedBlankKeepsItThroughSaveAndOpen) {
  ImportAll(kvtest::DataFile("io/vcd/producers2/amaranth_pysim.vcd"));
  const std::string read = Waves();
  ASSERT_NE(read.find("bench.top.fsm_state: V:IDLE@1500 V:COUNT UP@3000 V:IDLE@3000\n"), std::string::npos) << read;
  std::ostringstream saved;
  SaveDiagramToStream(saved, kFileTiming, true);
  session.reset();
  session = std::make_unique<TDocumentSession>(*options);
  std::istringstream in(saved.str());
  ASSERT_TRUE(LoadDiagramFromStream(in));
  EXPECT_EQ(Waves(), read);
}

// What the import dialog lists of a producer's dump: its time scale as
// written (the rows' base unit and the file's steps in it) and the leaves
// of its tree, a bus with its bounds; a real of any kind, a string and a
// scalar without.
class VcdProducers2Listing : public iotest::ImportFixture {};

TEST_F(VcdProducers2Listing, TimeScaleAndLeavesAsTheProducerWroteThem) {
  struct {
    const char* file;
    const char* unit;
    double factor;
    const char* leaves;  // null: not compared
  } cases[] = {
      {"systemc_sc_trace.vcd", "fs", 100, "clk data[7:0] level count[31:0] rst_n ready state[3:0]"},
      {"amaranth_pysim.vcd", "ps", 100, nullptr},
      {"cvc_dump.vcd", "us", 10, nullptr},
      {"timescale_1s.vcd", "sec", 1, nullptr},
      {"xsim_vivado.vcd", "ps", 1, nullptr},
      {"pyvcd_cocotb.vcd", "ns", 1, "clk cnt[7:0] state tick volts nib[3:0] level[15:0] full"},
      {"sv_kinds.vcd", "ns", 1,
       "clk data[7:0] b n[31:0] s[15:0] l[63:0] y[7:0] sr rt WIDTH[31:0] valid kind[3:0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    delete gSignalLoader;
    gSignalLoader = nullptr;
    RunImporter(kvtest::DataFile(std::string("io/vcd/producers2/") + c.file).c_str(), VCD_To_IF);
    ASSERT_NE(gSignalLoader, nullptr);
    EXPECT_EQ(gScaleFactor, c.factor);
    EXPECT_STREQ(GetOptions()->GetBaseTimeUnitStr(), c.unit);
    std::string leaves;
    for (TTreeNodeIterator it(&gSignalLoader->Root); it.Valid(); it.GoNextTreeNode())
      if (it.GetSignal()) leaves += (leaves.empty() ? "" : " ") + std::string(it.GetName());
    if (c.leaves) {
      EXPECT_EQ(leaves, c.leaves);
    }
  }
  delete gSignalLoader;
  gSignalLoader = nullptr;
}

}  // namespace vcdproducers2_test
