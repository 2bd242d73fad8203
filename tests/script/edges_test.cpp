// Moving edges by a Perl formula through the program's interpreter and its
// evaluation script.
#include <gtest/gtest.h>

#include <string>

#include "model/signals/clock.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "script/perlhost.h"
#include "view/editedges.h"
#include "view/viewtest.h"

namespace {

class EditEdges : public viewtest::TViewFixture {
 protected:
  EditEdges() {
    SetPerlScriptDir(kv::JoinPath(kv::ProgramDir(), "perl").c_str());
    previous = SetEdgeScriptHost(&host);
  }
  ~EditEdges() override {
    SetEdgeScriptHost(previous);
    SetPerlScriptDir(nullptr);
  }
  static std::vector<double> Times(TSignal* s) {
    std::vector<double> out;
    for (TEventIterator e = s->GetFirstEventI(); e.Valid(); e.GoNext()) out.push_back(e.GetMinTime());
    return out;
  }
  TPerlEdgeScriptHost host;
  IEdgeScriptHost* previous = nullptr;
  kv::TScriptedMessageBoxes boxes;
};

TEST(PerlHost, TheEvaluationScriptAnswersTheLastValueAndReportsErrors) {
  SetPerlScriptDir(kv::JoinPath(kv::ProgramDir(), "perl").c_str());
  std::string error;
  SetPerlArgumentBuffer("my $time = 2.5; $time * 4 + 1");
  ASSERT_TRUE(ExecutePerlScriptForResult(kEvalExpressionScript, error)) << error;
  EXPECT_STREQ(GetPerlReturnBuffer(), "11");
  // The interpreter persists: a second run sees the same package state.
  SetPerlArgumentBuffer("$qor::formula::kept = 7; 1");
  ASSERT_TRUE(ExecutePerlScriptForResult(kEvalExpressionScript, error));
  SetPerlArgumentBuffer("$qor::formula::kept");
  ASSERT_TRUE(ExecutePerlScriptForResult(kEvalExpressionScript, error));
  EXPECT_STREQ(GetPerlReturnBuffer(), "7");

  struct {
    const char* code;
    const char* message;
  } failing[] = {{"my $time = 1; $time +", "syntax error"}, {"die \"no edges today\\n\"", "no edges today"}};
  for (const auto& c : failing) {
    SetPerlArgumentBuffer(c.code);
    EXPECT_FALSE(ExecutePerlScriptForResult(kEvalExpressionScript, error)) << c.code;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_STREQ(GetPerlReturnBuffer(), "");
  }
  // Only plain names of the script folder run.
  for (const char* name : {"../perl/EvalPerlExpression.pl", "/etc/passwd", "", "NoSuchScript.pl"}) {
    EXPECT_FALSE(ExecutePerlScriptForResult(name, error)) << name;
    EXPECT_FALSE(error.empty());
  }
  SetPerlScriptDir(nullptr);
}

TEST_F(EditEdges, TheFormulaMovesTheEdgesInsideTheWindowInDisplayUnits) {
  // Base ps, display ns: the window and the formula speak nanoseconds.
  TSignal* a = AddSignal("A", {{'1', 1000, 1000}, {'0', 2000, 2000}, {'1', 3000, 3000}, {'0', 9000, 9000}});
  ASSERT_EQ(EditWaveformEdges("$time + 0.5", &diagram.rows, 2.0, 3.0), 1);
  EXPECT_EQ(Times(a), (std::vector<double>{1000, 2500, 3500, 9000}));

  // The window's first edge must lie inside it; from there on an edge up to
  // 1e-9 display units after the end is moved too, a later one is not.
  TSignal* b = AddSignal("B", {{'1', 3000, 3000}, {'0', 4000, 4000}, {'1', 5000, 5000}});
  TSigObjList only(false);
  only.addAtTail(b);
  ASSERT_EQ(EditWaveformEdges("$time + 0.25", &only, 3.0, 4.0 - 5e-10), 1);
  EXPECT_EQ(Times(b), (std::vector<double>{3250, 4250, 5000}));
  ASSERT_EQ(EditWaveformEdges("$time + 0.25", &only, 5.0 + 1e-10, 6.0), 1);
  EXPECT_EQ(Times(b), (std::vector<double>{3250, 4250, 5000}));
  // A constant result is a time in display units: 4.75 is 4750 ps.
  ASSERT_EQ(EditWaveformEdges("4.75", &only, 4.0, 4.5), 1);
  EXPECT_EQ(Times(b), (std::vector<double>{3250, 4750, 5000}));
  // A window holding no edge leaves the row as it was.
  ASSERT_EQ(EditWaveformEdges("$time * 2", &only, 6.0, 8.0), 1);
  EXPECT_EQ(Times(b), (std::vector<double>{3250, 4750, 5000}));
  only.flush(0);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(EditWaveformEdges("$time", nullptr, 0.0, 10.0), 0);
}

TEST_F(EditEdges, ClocksAreSkippedWithOneWarningAndAFailingFormulaMovesNothing) {
  auto* clock = new TClock(false);
  clock->SetName("CLK");
  diagram.rows.Add(clock, true);
  clock->MakeDefault(100);
  TSignal* a = AddSignal("A", {{'1', 1000, 1000}, {'0', 2000, 2000}});
  ASSERT_EQ(EditWaveformEdges("$time + 1", &diagram.rows, 0.0, 10.0), 1);
  EXPECT_EQ(Times(a), (std::vector<double>{2000, 3000}));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, kEdgesSkippedText);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");

  boxes.Clear();
  // The formula dies at the second edge's time: neither edge moves.
  ASSERT_EQ(EditWaveformEdges("die \"too late\\n\" if $time > 2.5; $time + 1", &diagram.rows, 0.0, 10.0), -1);
  EXPECT_EQ(Times(a), (std::vector<double>{2000, 3000}));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("too late"), std::string::npos);
}

}  // namespace
