// Dumps written exactly as their producers write them (Icarus Verilog's
// task, function, begin and fork scopes with $dumpoff/$dumpon/$dumpall,
// GHDL's entities and nine-valued letters, Verilator's cut leading zeros,
// nvc's and GTKWave's escaped blanks, a writer's $attrbegin, bit-selects
// and long identifier codes, CRLF and tabs, aliased codes) read through
// the importer and, beside it, through vcd2fst and fst2vcd: every variable
// fst2vcd gives back must be the row's waveform.  The files that break the
// grammar are refused with their file and line, and what was read before
// stays.
#include <gtest/gtest.h>

#include "vcdproducerdumps.h"

namespace vcd_producers_test {

using vcdproducerdumps::TDump;

const TDump kDumps[] = {
    {"icarus_tasks_dumpctl.vcd", nullptr, 0, false},
    {"ghdl_entities.vcd", nullptr, 0, false},
    {"verilator_cut_zeros.vcd", nullptr, 0, false},
    {"nvc_escapes.vcd", nullptr, 0, false},
    {"gtkwave_written.vcd", nullptr, 0, false},
    {"vcs_attrs_bits.vcd", nullptr, 0, false},
    {"crlf_tabs_alias.vcd", nullptr, 0, false},  // a tab before a range is a blank
    {"nine_valued.vcd", nullptr, 0, false},
    {"value_before_defs.vcd", nullptr, 0, false},
    {"time_back.vcd", "the time mark #5 goes back before #10", 10, true},
    {"cut_mid_line.vcd", "the file ends before the identifier code of the value \"b1010\"", 12, true},
    {"cut_after_a_value.vcd", "ends in the middle of its last line: the file may be cut short", 0, false},
};

class VcdProducers : public vcdproducerdumps::TDumpsFixture, public ::testing::WithParamInterface<TDump> {};

TEST_P(VcdProducers, EveryRowIsWhatFst2vcdGivesBack) {
  Check("io/vcd/producers/", GetParam());
  KV_REQUIRE_TOOL("vcd2fst");
  KV_REQUIRE_TOOL("fst2vcd");
}

INSTANTIATE_TEST_SUITE_P(Dumps, VcdProducers, ::testing::ValuesIn(kDumps), vcdproducerdumps::DumpName);

}  // namespace vcd_producers_test
