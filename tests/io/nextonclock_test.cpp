// The clock-by-clock state walker: which edges it reports and which state
// each signal has just after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/nextonclock.h"
#include "iotest.h"
#include "model/signals/bus.h"

namespace {

class Walker : public iotest::TDiagramFixture {
 protected:
  // The clock times of n advances.
  static std::vector<double> Times(TNextEventOnClock& w, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(w.AdvanceToNextClock());
    return out;
  }
  // After an advance: every signal's name and state, "A=1 B=0".
  static std::string States(TNextEventOnClock& w) {
    std::string out;
    for (; w.GetCurrentSignal(); w.NextSignal()) {
      if (!out.empty()) out += ' ';
      out += static_cast<const char*>(w.GetCurrentSignal()->name);
      out += '=';
      out += w.GetCurrentSignalState()->GetState();
    }
    return out;
  }
};

TEST_F(Walker, EachAdvanceReportsTheNextRisingEdge) {
  struct Case {
    const char* what;
    double offset;
    bool invert;
    std::vector<double> times;
  };
  // Period 10 ns, duty 50 %.
  const Case cases[] = {
      {"rising at 0", 0, false, {0, 10000, 20000, 30000}},
      {"inverted: first rising after the high half", 0, true, {5000, 15000, 25000, 35000}},
      // The cursor starts on the offset's rising edge: the first step passes
      // it and reports the states just after 0.
      {"offset: the first step stays at 0", 3000, false, {0, 13000, 23000, 33000}},
      {"inverted with offset", 3000, true, {8000, 18000, 28000, 38000}},
  };
  for (const Case& c : cases) {
    diagram.rows.Flush(true);
    TClock* clock = AddClock("CLK", 10000, c.offset, c.invert);
    TNextEventOnClock w(&diagram.rows);
    EXPECT_EQ(w.GetSampleClock(), clock) << c.what;
    EXPECT_EQ(w.GetClockTime(), 0.0) << c.what;
    EXPECT_EQ(Times(w, 4), c.times) << c.what;
  }
}

TEST_F(Walker, StatesAreThoseJustAfterTheClockTime) {
  AddClock("CLK", 10000);
  // An edge exactly on a sampling time counts as passed; two edges inside
  // one period are both passed; after the last event the last one stays.
  AddSignal("A", {{'0', 10000}, {'1', 14000}, {'0', 17000}, {'1', 20000}, {'0', 25000}});
  AddSignal("E", {});
  TNextEventOnClock w(&diagram.rows);
  EXPECT_EQ(w.GetSignalCount(), 2);
  const char* expected[] = {"A=0 E=U", "A=1 E=U", "A=0 E=U", "A=0 E=U", "A=0 E=U"};
  for (const char* e : expected) {
    const double t = w.AdvanceToNextClock();
    EXPECT_EQ(States(w), e) << "at " << t;
  }
  // Past the last signal: no row, the empty cursor; the next advance starts
  // at the first signal again.
  EXPECT_EQ(w.GetCurrentSignal(), nullptr);
  EXPECT_EQ(w.GetCurrentSignalState()->GetEventBlock(), nullptr);
  EXPECT_EQ(w.GetCurrentSignalState()->GetState(), 'U');
  w.NextSignal();
  EXPECT_EQ(w.GetCurrentSignal(), nullptr);
  w.AdvanceToNextClock();
  EXPECT_STREQ(w.GetCurrentSignal()->name, "A");
}

TEST_F(Walker, TakesTheFirstClockAndEveryRowButClocksAndBuses) {
  TSignal* d0 = AddSignal("D0", {{'1', 1000}});
  TClock* first = AddClock("CLK1", 10000);
  AddClock("CLK2", 4000);
  TSignal* spacer = AddSignal("", {});
  TSignal* hidden = AddSignal("H", {{'0', 5000}});
  hidden->Hidden = true;
  TSignal* noExport = AddSignal("N", {{'1', 5000}});
  noExport->NoExport = true;
  TSigObjList members(false);
  members.addAtTail(d0);
  diagram.rows.Add(new TBus(members, false), true);
  members.flush(0);

  TNextEventOnClock w(&diagram.rows);
  EXPECT_EQ(w.GetSampleClock(), first);
  std::vector<TSignalObj*> rows;
  w.AdvanceToNextClock();
  for (; w.GetCurrentSignal(); w.NextSignal()) rows.push_back(w.GetCurrentSignal());
  EXPECT_EQ(rows, (std::vector<TSignalObj*>{d0, spacer, hidden, noExport}));
  EXPECT_EQ(Times(w, 2), (std::vector<double>{10000, 20000})) << "CLK2 is not followed";
}

TEST_F(Walker, WithoutAClockTheTimeStaysAtZero) {
  AddSignal("A", {{'0', 0}, {'1', 5000}});
  TNextEventOnClock* w = NewNextEventOnClock();
  EXPECT_EQ(w->GetSignalCount(), 0);
  EXPECT_EQ(w->GetCurrentSignal(), nullptr);
  w->SetLists(&diagram.rows);
  EXPECT_EQ(w->GetSampleClock(), nullptr);
  EXPECT_EQ(Times(*w, 3), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(States(*w), "A=1") << "the state just after time 0";
  delete w;
}

}  // namespace
