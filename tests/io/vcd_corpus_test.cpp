// The VCD reader on a corpus of small dumps in the manner of real producers
// (Verilator's scope without a name, nvc's and Amaranth's string variables,
// MyHDL's string values, GHDL's nine-valued letters, a variable of size 0
// among good ones, reals of every size, runs of unknown bits at every
// offset, variables that cannot be shown).  Each file is read a second time
// here, by a reader of its own that knows nothing of the rows, and every
// variable's waveform must be the step function of its changes.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/vcd.h"
#include "vcdsteps.h"

namespace {

using vcdsteps::Collapsed;
using vcdsteps::ReadOnItsOwn;
using vcdsteps::RowSteps;
using vcdsteps::TFileVar;
using vcdsteps::TStep;
using vcdsteps::Text;

class VcdCorpus : public iotest::ImportFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    delete gSignalLoader;
    ImportFixture::TearDown();
  }
  // Both steps over every variable of a corpus file, into a new diagram.
  std::string ImportAll(const char* file) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    delete gSignalLoader;
    boxes.Clear();
    const std::string path = kvtest::DataFile(std::string("io/vcd/") + file);
    EXPECT_TRUE(RunImporter(path.c_str(), VCD_To_IF));
    if (TSignalLoader* loader = gSignalLoader) {
      for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
        if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
      loader->LoadSelectedSignals(&loader->ChosenSignals);
    }
    return path;
  }
};

TEST_P(VcdCorpus, EveryVariableIsTheStepFunctionOfItsChanges) {
  const std::string path = ImportAll(GetParam());
  ASSERT_NE(gSignalLoader, nullptr);
  const std::vector<TFileVar> vars = ReadOnItsOwn(kvtest::ReadFile(path), gScaleFactor);
  ASSERT_FALSE(vars.empty());
  for (const TFileVar& v : vars) {
    TSignal* row = Row(v.name.c_str());
    ASSERT_NE(row, nullptr) << v.name << " in " << RowNames();
    EXPECT_EQ(Text(Collapsed(RowSteps(row, v))), Text(Collapsed(v.steps))) << v.name << ": " << Wave(row);
    if (v.Text()) {
      EXPECT_STREQ(row->GetRadix(), "ASCII") << v.name;
    }
  }
  // Only the file that declares variables no row can show says so.
  const bool leftOut = std::string(GetParam()) == "left_out_vars.vcd";
  EXPECT_EQ(boxes.Shown().size(), leftOut ? 1u : 0u);
  for (const auto& b : boxes.Shown()) {
    if (!leftOut) ADD_FAILURE() << b.caption << ": " << b.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Producers, VcdCorpus,
                         ::testing::Values("verilator_empty_scope.vcd", "nvc_strings.vcd", "amaranth_strings.vcd",
                                           "myhdl_strings.vcd", "ghdl_std_logic.vcd", "size0_among_good.vcd",
                                           "reals.vcd", "unknown_runs.vcd", "left_out_vars.vcd"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           n = n.substr(0, n.find('.'));
                           return n;
                         });

// What the rows show of the producers' quirks, beside the step functions.
TEST_F(VcdCorpus, WhatTheRowsShow) {
  auto load = [&](const char* file) { return ImportAll(file); };
  load("verilator_empty_scope.vcd");
  EXPECT_EQ(RowNames(), "top.clk,top.count,top.u_sub.busy") << "the scope without a name adds nothing";
  load("nvc_strings.vcd");
  EXPECT_EQ(Wave(Row("tb.state")), "V:IDLE@5000000 V:RUN@10000000 V@15000000 V:DONE@15000000")
      << "a string row shows its texts, the empty one too";
  EXPECT_EQ(Wave(Row("tb.n")), "V:0@5000000 V:5@15000000 V:-2@15000000");
  load("ghdl_std_logic.vcd");
  EXPECT_EQ(Wave(Row("tb.d")), "V:-@1000000 0@2000000 V:-@3000000 1@4000000 H@5000000 V:-@6000000 U@7000000")
      << "a scalar don't-care is the value -, not X";
  EXPECT_EQ(Wave(Row("tb.v")).rfind("V:'bUUUU@1000000 V:'b01XZ@2000000 V:'bWLH-@3000000", 0), 0u) << Wave(Row("tb.v"));
  load("unknown_runs.vcd");
  EXPECT_EQ(Wave(Row("top.odd")).rfind("V:'b0xxxxxxx0@10 V:'b000xxxx00@20 V:'b0000zzzz0@30 V:'bxxxxxxxxx@40 V:'bzzzzz0000@50 V:1X0@1020", 0), 0u)
      << "no known bit shown as unknown: " << Wave(Row("top.odd"));
  const std::string path = load("left_out_vars.vcd");
  EXPECT_EQ(RowNames(), "top.a,top.b");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text,
            "These variables cannot be shown and were left out; the rest of the file is read:\n" + path +
                " line 4: $var wire -5 \" neg $end left out: the size -5 is not a whole number of bits.\n" + path +
                " line 5: $var wire wide # wide $end left out: the size wide is not a whole number of bits.\n" + path +
                " line 6: $var wire 1 ' $end left out: a $var of 3 words instead of kind, size, code and name.\n" +
                path + " line 7: $var wire 2000000000 % huge $end left out: the size 2000000000 is more than 1048576 bits.");
}

}  // namespace
