// A time stored is the time read back, whichever way a cursor reaches it:
// stepping forward, backward, looking one event ahead and back, seeking.
// The times are chosen so that adding and taking away a delta again rounds
// (13.2 after 0.1, 1e6 + 0.001, a fraction past a block's end).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "events_testutil.h"
#include "model/clock_fixture.h"

namespace {

// One stored event: its times and, for a bus, its value.
struct TTyped {
  double min, max;
  std::string value;
};

struct TRowCase {
  const char* name;
  std::vector<TTyped> events;
};

void PrintTo(const TRowCase& c, std::ostream* os) { *os << c.name; }

std::vector<TTyped> Plain(const std::vector<double>& times, bool bus = false) {
  std::vector<TTyped> out;
  char buf[32];
  for (double t : times) {
    std::snprintf(buf, sizeof buf, "%zX", out.size());
    out.push_back({t, t, bus ? buf : ""});
  }
  return out;
}

// Fractional times over several compact blocks, with large gaps so that
// the deltas are far larger than the times before them.
std::vector<double> LongRow() {
  std::vector<double> t;
  for (int i = 0; i < 2300; ++i) t.push_back(i * 13.2 + (i % 7) * 0.1);
  t.push_back(1e6 + 0.001);
  t.push_back(1.6e9 + 13.2);
  return t;
}

const std::vector<double> kTimes = {0.1, 13.2, 20.3, 1e6 + 0.001, 1.6e9};

void Store(TEventList& list, const std::vector<TTyped>& events) {
  char state = '0';
  for (const TTyped& e : events) {
    const char* ex = e.value.empty() ? nullptr : e.value.c_str();
    const char s = ex ? 'V' : state;
    if (e.min == e.max) list.AddSmallEvent(s, e.min, ex, 1);
    else list.AddBigEvent(s, e.min, e.max, ex);
    state = state == '0' ? '1' : '0';
  }
}

class EventTimes : public ::testing::TestWithParam<TRowCase> {};

TEST_P(EventTimes, EveryWalkReadsTheStoredTimes) {
  const std::vector<TTyped>& want = GetParam().events;
  TEventList list;
  Store(list, want);
  const auto expectAt = [&](const TEventIterator& it, std::size_t i, const char* walk) {
    ASSERT_TRUE(it.Valid()) << walk << " event " << i;
    EXPECT_EQ(it.GetMinTime(), want[i].min) << walk << " event " << i;
    EXPECT_EQ(it.GetMaxTime(), want[i].max) << walk << " event " << i;
    EXPECT_EQ(it.GetExStateRaw(), want[i].value) << walk << " event " << i;
  };

  std::size_t i = 0;
  for (TEventIterator it(list); it; it.GoNext(), ++i) expectAt(it, i, "forward");
  EXPECT_EQ(i, want.size());

  TEventIterator back(list);
  back.StartAtTail();
  for (i = want.size(); i-- > 0; back.GoPrev()) expectAt(back, i, "backward");
  EXPECT_FALSE(back.NotAtHead());

  // As the waveform readers do: at each event look at the next one's state,
  // extended state and driven flag, then read the event.
  i = 0;
  for (TEventIterator it(list); it; it.GoNext(), ++i) {
    it.GetFutureState();
    it.GetFutureExState();
    it.GetFutureIsDriven();
    expectAt(it, i, "look ahead");
    it.GoNext();
    if (it.Valid()) expectAt(it, i + 1, "forward-back");
    it.GoPrev();
    expectAt(it, i, "forward-back");
  }

  for (i = 0; i < want.size(); ++i) {
    TEventIterator it(list);
    it.MoveIteratorToOrAfterTime(want[i].max);
    expectAt(it, i, "seek");
    TEventIterator after(list);
    if (i > 0) {
      after.MoveIteratorAfterTime(want[i - 1].max);
      expectAt(after, i, "seek after");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EventTimes,
    ::testing::Values(TRowCase{"Plain", Plain(kTimes)}, TRowCase{"Bus", Plain(kTimes, true)},
                      TRowCase{"UncertainEdgeAmongPlain",
                               {{0.1, 0.1, ""}, {13.2, 13.2, ""}, {14.1, 15.3, ""}, {20.3, 20.3, ""}, {1e6, 1e6, ""}}},
                      TRowCase{"SeveralBlocks", Plain(LongRow())}, TRowCase{"SeveralBlocksBus", Plain(LongRow(), true)}),
    [](const ::testing::TestParamInfo<TRowCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using clocktest::ClockTest;

// A clock's edges are computed from their numbers, so every walk must land
// on the same times, with and without uncertainty and jitter.
TEST_F(ClockTest, ClockEdgesReadBackTheSameTimesOnEveryWalk) {
  struct TEdgeTimes {
    double min, max;
  };
  struct TCase {
    bool uncertain;
    std::vector<TEdgeTimes> edges;  // edges 0 to 5
  };
  const TCase cases[] = {
      {false, {{13200, 13200}, {18200, 18200}, {23200, 23200}, {28200, 28200}, {33200, 33200}, {38200, 38200}}},
      {true, {{13700, 16700}, {18700, 21700}, {23700, 26700}, {28700, 31700}, {33700, 36700}, {38700, 41700}}},
  };
  // Formulas in ps, times in fs.
  SetUnits(TU_fs, TU_ps);
  for (const TCase& c : cases) {
    TClock* clk = AddClock(c.uncertain ? "unc" : "clk", "10", "50", "13.2");
    if (c.uncertain) {
      clk->SetMinUncertRiseExprStr("1");
      clk->SetMinUncertFallExprStr("1");
      clk->SetMaxUncertRiseExprStr("3");
      clk->SetMaxUncertFallExprStr("3");
      clk->SetRiseJitterExprStr("0.5");
      clk->SetFallJitterExprStr("0.5");
    }
    const auto expectAt = [&](const TEventIterator& it, long long n, const char* walk) {
      EXPECT_EQ(it.GetEventNumber(), n) << walk;
      EXPECT_EQ(it.GetMinTime(), c.edges[n].min) << walk << " edge " << n << " uncertain " << c.uncertain;
      EXPECT_EQ(it.GetMaxTime(), c.edges[n].max) << walk << " edge " << n << " uncertain " << c.uncertain;
    };
    const long long last = static_cast<long long>(c.edges.size()) - 1;
    TEventIterator it = clk->GetEventI(0);
    for (long long n = 0; n <= last; it.GoNext(), ++n) {
      it.GetFutureState();
      expectAt(it, n, "forward");
    }
    it = clk->GetEventI(last);
    for (long long n = last; n >= 0; it.GoPrev(), --n) expectAt(it, n, "backward");
    // Far back and forth again.
    it = clk->GetEventI(-1000);
    it.AdvanceBy(1000 + 3);
    expectAt(it, 3, "advance");
    for (long long n = 0; n <= last; ++n) {
      TEventIterator seek = clk->GetEventI(-4);
      seek.MoveIteratorToOrAfterTime(c.edges[n].max);
      expectAt(seek, n, "seek");
    }
    DeleteRow(clk);
  }
}

}  // namespace

namespace {

// The times a walk back keeps for a block follow every change of its events
// made between two walks.
TEST(EventTimesKept, EditsBetweenWalksBackAreSeen) {
  const auto forwardTimes = [](TEventList& list) {
    std::vector<double> t;
    for (TEventIterator it(list); it; it.GoNext()) t.push_back(it.GetMaxTime());
    return t;
  };
  const auto backwardTimes = [](TEventList& list) {
    std::vector<double> t;
    TEventIterator it = list.peekTail();
    for (; it.NotAtHead(); it.GoPrev()) t.insert(t.begin(), it.GetMaxTime());
    return t;
  };
  using TEdit = void (*)(TEventIterator&);
  const std::pair<const char*, TEdit> edits[] = {
      {"move", [](TEventIterator& it) { it.SetMaxTime(it.GetMaxTime() * 1.25); }},
      {"remove", [](TEventIterator& it) { it.Rem(evtest::AnySmartEvent()); }},
      {"extract", [](TEventIterator& it) { it.ExtractF(); }},
      {"convert", [](TEventIterator& it) { it.ConvertToBigEvent(); }},
      {"shift", [](TEventIterator& it) { it.MoveBy(it.GetMaxTime() * 0.1); }},
  };
  for (const auto& [name, edit] : edits) {
    // Each time about twice the one before: no step back can take its
    // delta away again, every one needs the times the block keeps.
    TEventList list;
    std::vector<double> times;
    for (int i = 0; i < 90; ++i) times.push_back(std::ldexp(1.1, i) + 0.1);
    evtest::Fill(list, times);
    ASSERT_EQ(backwardTimes(list), times) << name;
    for (long long at : {40LL, 5LL, 70LL}) {
      TEventIterator it(list);
      it.AdvanceBy(at);
      edit(it);
      EXPECT_EQ(backwardTimes(list), forwardTimes(list)) << name << " at " << at;
    }
  }
}

}  // namespace
