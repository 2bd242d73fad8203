// Cyclizing a signal onto the matching edges of its clocking row.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/expr/exprobj.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "signal_testhost.h"

namespace {

// Puts signals beside a clocking row, calls Cyclize and compares the resulting edge times as text.
// The fixture publishes its own row list as the active diagram's signals, where the row named by
// the "Clock" property is looked up, and installs a host that collects messages. Tests build rows
// with Make or Clock, set properties, call Cyclize and read the edges back through Times. TearDown
// undoes the setup before the base class runs its own.
class TMessageHost : public IRowsHost {
 public:
  void ShowExclamation(const char* text, const char*) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

class Cyclize : public RowTest {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    gActiveDiagram().scrSignals = &rows;
    // The previous host is kept for TearDown, since rowsHost dies with the fixture and must not
    // stay installed.
    previous = SetRowsHost(&rowsHost);
  }
  void TearDown() override {
    SetRowsHost(previous);
    rows.Flush(false);
    RowTest::TearDown();
  }
  TSignal* Make(const char* name, std::initializer_list<std::pair<char, double>> events) {
    TSignal* s = host.Keep(new TSignal(name, '0'));
    for (auto [state, t] : events) s->AddSingleBitEvent(state, t);
    rows.Add(s, true);
    return s;
  }
  static std::string Times(TSignal& s) {
    std::ostringstream out;
    for (TEventIterator it = s.GetFirstEventI(); it.Valid(); it.GoNext()) {
      // tellp() is 0 until something is written, so no leading space appears.
      if (out.tellp() > 0) out << ' ';
      out << it.GetMinTime();
      if (it.GetMaxTime() != it.GetMinTime()) out << '-' << it.GetMaxTime();
    }
    return out.str();
  }
  // Period 10, duty 50, offset 0: 0 at 0, 1 at 5, 0 at 10 ...
  TSignal* Clock(const char* name, int halfPeriods) {
    TSignal* c = Make(name, {});
    // An event's state is the level that ends at its time. '0' at 10 followed by '1' at 15 is thus
    // a rising edge at 10, so "pos" finds 10, 20, 30 and "neg" finds 5, 15, 25.
    for (int i = 0; i < halfPeriods; ++i) c->AddSingleBitEvent(i % 2 ? '1' : '0', 5.0 * i);
    return c;
  }

  TSigObjList rows{false};
  TMessageHost rowsHost;
  IRowsHost* previous = nullptr;
};

TEST_F(Cyclize, EdgesMoveOntoTheClockEdges) {
  Clock("clk", 20);
  struct TCase {
    const char* edgeLevel;
    const char* clockToOut;
    const char* after;
  };
  const TCase cases[] = {
      {"pos", "0", "10 20 30"},
      {"neg", "", "5 15 25"},
      {"both", "", "5 10 15"},
  };
  for (const auto& c : cases) {
    TSignal* s = Make("q", {{'1', 3}, {'0', 14}});
    s->AddBigEvent('1', 27, 28, nullptr);
    s->Props.AddNoDup("Clock", "clk");
    s->Props.AddNoDup("EdgeLevel", c.edgeLevel);
    s->Props.AddNoDup("ClockToOutLH", c.clockToOut);
    // The first matching edge is sought from q's own first time, 3, and the following events take
    // consecutive matching edges. With "both" the edge at 14 therefore goes back to 10, and the
    // one at 27 to 15.
    s->Cyclize();
    // The width of the last event is 1 in every case.
    std::string expected = c.after;
    if (expected.find('-') == std::string::npos) {
      const auto last = expected.rfind(' ');
      // "10 20 30" becomes "10 20 30-31".
      expected += "-" + std::to_string(std::stoi(expected.substr(last + 1)) + 1);
    }
    EXPECT_EQ(Times(*s), expected) << c.edgeLevel << " +" << c.clockToOut;
  }
  EXPECT_TRUE(rowsHost.messages.empty());
}

TEST_F(Cyclize, ClockToOutputDelaysEveryEdge) {
  Clock("clk", 20);
  // "2" is in the diagram's display unit; the row's own formula decides.
  TExpr two;
  two.SetExpr("2");
  ASSERT_TRUE(two.IsValid());
  const double d = two.GetValue();
  TSignal* s = Make("q", {{'1', 3}, {'0', 14}});
  s->AddBigEvent('1', 27, 28, nullptr);
  s->Props.AddNoDup("Clock", "clk");
  s->Props.AddNoDup("EdgeLevel", "pos");
  s->Props.AddNoDup("ClockToOutLH", "2");
  s->Cyclize();
  std::ostringstream expected;
  expected << 10 + d << ' ' << 20 + d << ' ' << 30 + d << '-' << 31 + d;  // the window keeps its width
  EXPECT_EQ(Times(*s), expected.str());
}

TEST_F(Cyclize, ARunOutClockingSignalShiftsTheRest) {
  Make("strobe", {{'0', 8}, {'1', 10}, {'0', 50}});  // one rising change, at 8
  TSignal* s = Make("q", {{'1', 3}, {'0', 14}, {'1', 27}});
  s->Props.AddNoDup("Clock", "strobe");
  s->Props.AddNoDup("EdgeLevel", "pos");
  s->Cyclize();
  // The edge at 3 goes to 8, a shift of 5. No further rising edge exists, so 14 and 27 shift by
  // the same 5.
  EXPECT_EQ(Times(*s), "8 19 32");
}

TEST_F(Cyclize, VToVIsAnEdgeOnlyForBothKinds) {
  // The flags stand for falling, then rising; the states before and after the edge follow.
  EXPECT_TRUE(EdgeMatches(true, true, 'V', 'V'));
  EXPECT_FALSE(EdgeMatches(false, true, 'V', 'V'));
  EXPECT_TRUE(EdgeMatches(false, true, 'X', '1'));
  EXPECT_FALSE(EdgeMatches(false, true, '1', '0'));
  EXPECT_TRUE(EdgeMatches(true, false, 'V', '0'));
}

TEST_F(Cyclize, UnclockedSignalIsRefused) {
  TSignal* s = Make("q", {{'1', 3}});
  s->Props.AddNoDup("Clock", "Unclocked");
  s->Cyclize();
  ASSERT_EQ(rowsHost.messages.size(), 1u);
  EXPECT_NE(rowsHost.messages[0].find("You need to set the Clock field"), std::string::npos);
  EXPECT_EQ(Times(*s), "3");
  s->Props.AddNoDup("Clock", "nosuchrow");
  s->Cyclize();
  // A name that no row has leaves the edge at 3 as well.
  EXPECT_EQ(Times(*s), "3");
}

}  // namespace
