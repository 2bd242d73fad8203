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

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/vcd.h"
#include "platform/process.h"
#include "vcdsteps.h"

namespace vcd_producers_test {

using vcdsteps::ComparedWithRows;

struct TDump {
  const char* file;
  const char* says;  // what its one message says, or null when it reads whole without one
  int line;          // the line the message names (0: it names the file alone)
  bool refused;      // the message is the error that ends the read
  const char* leftOut = "";  // the code of a variable the message leaves out
};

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

class VcdProducers : public iotest::ImportFixture, public ::testing::WithParamInterface<TDump> {
 protected:
  void TearDown() override {
    SetVcdReadThreads(-1);
    delete gSignalLoader;
    ImportFixture::TearDown();
  }
  void ImportAll(const std::string& path) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    boxes.Clear();
    delete gSignalLoader;
    gSignalLoader = nullptr;
    RunImporter(path.c_str(), VCD_To_IF);
    if (TSignalLoader* loader = gSignalLoader) {
      for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
        if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
      loader->LoadSelectedSignals(&loader->ChosenSignals);
    }
  }
  // The rows and the messages, for a second reading to give again.
  std::string Snapshot() {
    std::string out;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next)
      if (TSignal* s = e->item->ToSignal()) out += std::string(s->name) + ": " + Wave(s) + "\n";
    for (const auto& b : boxes.Shown()) out += b.caption + ": " + b.text + "\n";
    return out;
  }
};

TEST_P(VcdProducers, EveryRowIsWhatFst2vcdGivesBack) {
  const TDump& d = GetParam();
  const std::string path = kvtest::DataFile(std::string("io/vcd/producers/") + d.file);
  // Read in blocks of a few lines on worker threads, it reads the same.
  SetVcdReadThreads(2, 64, 2);
  ImportAll(path);
  const std::string inBlocks = Snapshot();
  SetVcdReadThreads(0);
  ImportAll(path);
  EXPECT_EQ(Snapshot(), inBlocks);
  if (d.says) {
    ASSERT_EQ(boxes.Shown().size(), 1u) << RowNames();
    const std::string text = boxes.Shown()[0].text;
    EXPECT_EQ(boxes.Shown()[0].caption, d.refused ? "VCD Import Error" : "VCD Import") << text;
    EXPECT_NE(text.find(d.line ? path + (d.refused ? " at line " : " line ") + std::to_string(d.line) + ":" : path),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(d.says), std::string::npos) << text;
    if (d.refused) return;
  } else {
    for (const auto& b : boxes.Shown()) ADD_FAILURE() << b.caption << ": " << b.text;
  }
  kvtest::TTempDir tmp;
  EXPECT_EQ(ComparedWithRows(path, gScaleFactor, tmp, d.leftOut), "");
  KV_REQUIRE_TOOL("vcd2fst");
  KV_REQUIRE_TOOL("fst2vcd");
}

INSTANTIATE_TEST_SUITE_P(Dumps, VcdProducers, ::testing::ValuesIn(kDumps),
                         [](const ::testing::TestParamInfo<TDump>& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace vcd_producers_test
