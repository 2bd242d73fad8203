// Expected-sequence verification: the cycles of the edge-sensitive signals,
// the table initialisation by language and the cycle queries.
#include <gtest/gtest.h>

#include "tbdiagram.h"
#include "tbtest.h"
#include "testbench/seqverify.h"

namespace {

using tbtest::SignalRecord;

const std::string kFalling = "isFallingEdgeSensitive\tTRUE\n";
const std::string kRising = "isRisingEdgeSensitive\tTRUE\n";

class SequenceVerification : public tbtest::TDiagramFixture {
 protected:
  tbtest::TFakeHost host;
};

TEST_F(SequenceVerification, TwoCyclesInVerilog) {
  Load(SignalRecord("A", {{'1', 10, 10}, {'0', 100, 100}}, kFalling) +
       SignalRecord("B", {{'0', 30, 30}, {'1', 100, 100}}, kRising) + SignalRecord("X", {{'1', 5, 5}, {'0', 100, 100}}));
  TSequenceVerification v;
  EXPECT_TRUE(v.GetNeedSequenceVerifier());
  EXPECT_EQ(v.GetSignalList()->getItemsInContainer(), 2) << "X is not sensitive";
  EXPECT_EQ(v.GetNumBitsInCycleState(), 2);
  ASSERT_TRUE(v.GetExpectedSequenceInit());
  EXPECT_STREQ(v.GetExpectedSequenceInit(),
               "      tb_expectedSequence[0] = 2'b10;\n"
               "      tb_expectedSequence[1] = 2'b01;\n");
  EXPECT_EQ(v.GetNumberOfCycles(), 3);
  EXPECT_EQ(v.GetCycleEndTimes(), (std::vector<double>{10, 30}));
  EXPECT_EQ(v.GetCycleStartTimes(), (std::vector<double>{10, 30}));
}

TEST_F(SequenceVerification, EdgesAtOneTimeAndOverlappingWindowsShareACycle) {
  Load(SignalRecord("A", {{'1', 10, 10}, {'0', 100, 100}}, kFalling) +
       SignalRecord("B", {{'0', 10, 10}, {'1', 100, 100}}, kRising));
  TSequenceVerification same;
  EXPECT_STREQ(same.GetExpectedSequenceInit(), "      tb_expectedSequence[0] = 2'b11;\n");
  EXPECT_EQ(same.GetNumberOfCycles(), 2);

  // B's edge comes later than A's window opens, but inside it.
  Load(SignalRecord("A", {{'1', 10, 20}, {'0', 100, 100}}, kFalling) +
       SignalRecord("B", {{'0', 15, 15}, {'1', 100, 100}}, kRising) +
       SignalRecord("C", {{'0', 25, 25}, {'1', 100, 100}}, kRising));
  TSequenceVerification overlap;
  EXPECT_STREQ(overlap.GetExpectedSequenceInit(),
               "      tb_expectedSequence[0] = 3'b110;\n"
               "      tb_expectedSequence[1] = 3'b001;\n");
  EXPECT_EQ(overlap.GetCycleStartTimes(), (std::vector<double>{10, 25}));
  EXPECT_EQ(overlap.GetCycleEndTimes(), (std::vector<double>{20, 25}));
}

TEST_F(SequenceVerification, WhichEdgesCountAndWhichRowsTakePart) {
  // D is sensitive to both edges: its falling bit comes first.  A clock and
  // states other than 0 and 1 make no edge here.
  Load(SignalRecord("D", {{'0', 10, 10}, {'1', 20, 20}, {'0', 30, 30}, {'1', 40, 40}, {'X', 100, 100}},
                    kFalling + kRising) +
       SignalRecord("L", {{'L', 50, 50}, {'H', 60, 60}, {'0', 100, 100}}, kRising) +
       tbtest::ClockRecord("CLK", 20, 50, 0, false, kRising));
  TSequenceVerification v;
  EXPECT_EQ(v.GetSignalList()->getItemsInContainer(), 2) << "the clock is never in the list";
  EXPECT_EQ(v.GetNumBitsInCycleState(), 3);
  const ExpectedStateBitLocator* bits = v.GetBitLocator();
  TSignal* d = Row("D")->ToSignal();
  EXPECT_EQ(bits->GetFallingEdgeBitLocation(d), 0);
  EXPECT_EQ(bits->GetRisingEdgeBitLocation(d), 1);
  EXPECT_EQ(bits->GetRisingEdgeBitLocation(Row("L")->ToSignal()), 2);
  EXPECT_STREQ(v.GetExpectedSequenceInit(),
               "      tb_expectedSequence[0] = 3'b010;\n"
               "      tb_expectedSequence[1] = 3'b100;\n"
               "      tb_expectedSequence[2] = 3'b010;\n")
      << "rise at 10, fall at 20, rise at 30; 1 to X, L to H and H to 0 are no edges";
}

TEST_F(SequenceVerification, OtherLanguages) {
  const std::string two = SignalRecord("A", {{'1', 30, 30}, {'0', 100, 100}}, kFalling) +
                          SignalRecord("B", {{'0', 10, 10}, {'1', 100, 100}}, kRising);
  host.language = "vhdl";
  Load(two);
  TSequenceVerification vhdl;
  EXPECT_STREQ(vhdl.GetExpectedSequenceInit(), ("(\"01\",\n" + std::string(50, ' ') + "\"10\")").c_str());
  // One cycle: a parenthesised string alone is no aggregate.
  Load(SignalRecord("A", {{'1', 10, 10}, {'0', 100, 100}}, kFalling));
  TSequenceVerification one;
  EXPECT_STREQ(one.GetExpectedSequenceInit(), "(0 => \"1\")");

  host.language = "vera";
  Load(two);
  TSequenceVerification vera;
  EXPECT_EQ(vera.GetExpectedSequenceInit(), nullptr);
  EXPECT_EQ(vera.GetNumberOfCycles(), 3) << "the cycles are there all the same";
}

TEST_F(SequenceVerification, CycleQueries) {
  Load(SignalRecord("A", {{'1', 10, 20}, {'0', 100, 100}}, kFalling) +
       SignalRecord("B", {{'0', 30, 40}, {'1', 100, 100}}, kRising) +
       SignalRecord("C", {{'0', 70, 80}, {'1', 100, 100}}, kRising));
  TSequenceVerification v;
  ASSERT_EQ(v.GetNumberOfCycles(), 4);
  struct Case {
    double t;
    int cycle;
    bool within;
  } cases[] = {
      {5, 0, false}, {10, 1, true}, {15, 1, true}, {20, 1, true},  // the end is inside the change, the cycle over
      {25, 1, false}, {35, 2, true}, {50, 2, false}, {75, 3, true}, {80, 3, true}, {90, 3, false},
  };
  for (Case c : cases) {
    EXPECT_EQ(v.GetCycleNumAtTime(c.t), c.cycle) << c.t;
    EXPECT_EQ(v.IsWithinCycleChange(c.t), c.within) << c.t;
  }
}

TEST_F(SequenceVerification, EdgeCasesWithoutATable) {
  Load(SignalRecord("X", {{'1', 10, 10}, {'0', 100, 100}}));
  TSequenceVerification none;
  EXPECT_FALSE(none.GetNeedSequenceVerifier());
  EXPECT_EQ(none.GetExpectedSequenceInit(), nullptr);
  EXPECT_EQ(none.GetNumberOfCycles(), 0);
  double t = 10;
  EXPECT_EQ(none.GetCycleNumAtTime(t), 0);
  EXPECT_FALSE(none.IsWithinCycleChange(t));

  // Sensitive, but the signal never falls: no entry (not one of index -1).
  Load(SignalRecord("A", {{'0', 10, 10}, {'1', 100, 100}}, kFalling));
  TSequenceVerification noEdge;
  EXPECT_TRUE(noEdge.GetNeedSequenceVerifier());
  EXPECT_EQ(noEdge.GetExpectedSequenceInit(), nullptr);
  EXPECT_EQ(noEdge.GetNumberOfCycles(), 1);
  EXPECT_TRUE(noEdge.GetCycleEndTimes().empty());

  // An edge at time 0 is a cycle of its own: the table starts at entry 0.
  Load(SignalRecord("A", {{'1', 0, 0}, {'0', 100, 100}}, kFalling) +
       SignalRecord("B", {{'0', 10, 10}, {'1', 100, 100}}, kRising));
  TSequenceVerification atZero;
  EXPECT_STREQ(atZero.GetExpectedSequenceInit(),
               "      tb_expectedSequence[0] = 2'b10;\n"
               "      tb_expectedSequence[1] = 2'b01;\n");
  EXPECT_EQ(atZero.GetNumberOfCycles(), 3);
}

}  // namespace
