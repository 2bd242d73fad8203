// Moving edges through smart events and unkinking the rows afterwards, in
// both modes (edges may not overlap / windows may overlap).
#include <vector>

#include "model/clock_fixture.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/smartevent.h"
#include "options/options.h"

namespace {

using clocktest::ClockTest;

// Rows are built from (min, max) windows, one edge is moved through a TSmartEvent, and
// UnkinkDiagram then restores the order; the tests compare the windows left in the row. Between
// the move and the pass, moved edges wait in the global MovedEvents list, which the pass must
// leave empty. A counting hook stands in for the simulation, so a test can tell whether a pass
// asked for one.
int gSimulations = 0;
bool gHdlChangedSeen = false;
// Copies gHdlCodeChanged at the moment of the call, because the pass clears the flag and a check
// made afterwards could not tell which came first.
bool CountSimulation() {
  ++gSimulations;
  gHdlChangedSeen = gHdlCodeChanged;
  return true;
}

class UnkinkTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    // Options are created only if none exist yet. Existing ones are shared with other tests, so
    // the overlap flag is saved here and put back in TearDown.
    if (!GetOptions()) ownOptions = std::make_unique<TOptions>();
    savedOverlap = GetOptions()->NoEventOverlap;
    previousHook = SetSimulateIfNecessaryHook(CountSimulation);
    gSimulations = 0;
  }
  void TearDown() override {
    // This must come before ownOptions.reset(), since GetOptions() may be the object owned here.
    GetOptions()->NoEventOverlap = savedOverlap;
    SetSimulateIfNecessaryHook(previousHook);
    MovedEvents.Flush();
    ClockTest::TearDown();
    ownOptions.reset();
  }
  // A signal whose events have the given (min, max) windows, states
  // alternating.
  TSignal* Row(std::vector<std::pair<double, double>> windows, std::vector<int> locked = {}) {
    auto* s = new TSignal("S", '\0');
    char state = '0';
    for (auto [lo, hi] : windows) {
      // Equal times make a single-bit event with one time; unequal ones make a big event with a
      // real window.
      if (lo == hi)
        s->AddSingleBitEvent(state, lo);
      else
        s->AddBigEvent(state, lo, hi, "");
      state = state == '0' ? '1' : '0';
    }
    for (int n : locked) {
      TEventIterator e = s->GetEventI(n);
      e.ConvertToBigEvent();
      // The iterator is taken again by number, so the lock goes on the event that stands in the
      // row after the conversion.
      e = s->GetEventI(n);
      e.SetEdgeLockedDirect(true);
    }
    rows.Add(s, true);
    return s;
  }
  TSmartEvent Edge(TSignal* s, int n) {
    TSigObjIterator row(rows);
    row.findF(s);
    return TSmartEvent(row, s->GetEventI(n));
  }
  static std::vector<std::pair<double, double>> Windows(TSignal* s) {
    std::vector<std::pair<double, double>> out;
    for (TEventIterator e = s->GetFirstEventI(); e.Valid(); e.GoNext())
      out.push_back({e.GetMinTime(), e.GetMaxTime()});
    return out;
  }
  std::unique_ptr<TOptions> ownOptions;
  bool savedOverlap = false;
  TSimulateHook previousHook = nullptr;
};

using W = std::vector<std::pair<double, double>>;

struct TCase {
  const char* what;
  bool noOverlap;
  W before;
  std::vector<int> locked;
  // Counted from 0; "to" is the new min time of that edge, not a distance.
  int moved;
  double to;
  W after;
};

TEST_F(UnkinkTest, ScenarioTable) {
  // Neighbours end at least 1.0 apart: an edge dropped at 29.5 pushes the one at 30 to 30.5.
  // Without overlap the distance runs from max to min, so after (25, 35) a window (30, 40) becomes
  // (36, 40). With overlap, mins and maxes are ordered separately: (30, 40) stays, but (30, 30)
  // has its max below 36 and moves to 36 as a whole.
  const TCase cases[] = {
      {"middle edge dragged onto its right neighbour", true, {{10, 10}, {20, 20}, {30, 30}}, {}, 1, 29.5,
       {{10, 10}, {29.5, 29.5}, {30.5, 30.5}}},
      {"a wave of pushes runs along the row", true, {{10, 10}, {20, 20}, {21, 21}, {22, 22}}, {}, 0, 21,
       {{21, 21}, {22, 22}, {23, 23}, {24, 24}}},
      {"dragged left over its neighbour", true, {{10, 10}, {20, 20}, {30, 30}}, {}, 2, 15,
       {{10, 10}, {14, 14}, {15, 15}}},
      {"a locked neighbour stays and the moved edge stops beside it", true,
       {{10, 10}, {20, 20}, {30, 30}, {31, 31}}, {2}, 1, 35, {{10, 10}, {29, 29}, {30, 30}, {31, 31}}},
      {"no overlap: the next edge starts after the moved edge's window", true, {{10, 20}, {30, 40}}, {}, 0, 25,
       {{25, 35}, {36, 40}}},
      {"overlap allowed: the windows may overlap", false, {{10, 20}, {30, 40}}, {}, 0, 25,
       {{25, 35}, {30, 40}}},
      {"overlap allowed: a max out of order is pushed", false, {{10, 20}, {30, 30}}, {}, 0, 25,
       {{25, 35}, {36, 36}}},
      {"a move below the tolerance changes nothing", true, {{10, 10}, {20, 20}}, {}, 0, 10.0005,
       {{10, 10}, {20, 20}}},
  };
  for (const TCase& c : cases) {
    GetOptions()->NoEventOverlap = c.noOverlap;
    TSignal* s = Row(c.before, c.locked);
    TSmartEvent e = Edge(s, c.moved);
    // The window keeps its width: (10, 20) moved to 25 becomes (25, 35).
    e.ShoveToMin(c.to);
    UnkinkDiagram(false);
    EXPECT_EQ(Windows(s), c.after) << c.what;
    EXPECT_EQ(MovedEvents.getItemsInContainer(), 0) << c.what;
    for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext())
      EXPECT_FALSE(it.IsOnMovedEvents()) << c.what;
    // The row goes before the next case, so each pass meets only the row under test.
    DeleteRow(s);
  }
  EXPECT_EQ(gSimulations, 0);
}

TEST_F(UnkinkTest, MovedListAndSimulation) {
  TSignal* s = Row({{10, 12}, {20, 20}});  // a big event: it keeps the moved mark
  TSmartEvent e = Edge(s, 0);
  e.ShoveToMin(10.0005);  // within the tolerance: nothing listed
  EXPECT_EQ(MovedEvents.getItemsInContainer(), 0);
  MovedEvents.AddCopyAtTail(e);
  // The mark sits on the event itself, which is why this test needs a big event for edge 0.
  MovedEvents.AddCopyAtTail(e);  // marked already: not listed twice
  EXPECT_EQ(MovedEvents.getItemsInContainer(), 1);
  UnkinkDiagram(true);
  EXPECT_EQ(gSimulations, 1);
  // The simulation still sees the changed HDL code; the pass forgets the
  // change only after it.
  gHdlCodeChanged = true;
  UnkinkDiagram(true);  // an empty list still simulates
  EXPECT_EQ(gSimulations, 2);
  EXPECT_TRUE(gHdlChangedSeen);
  EXPECT_FALSE(gHdlCodeChanged);
  EXPECT_EQ(e.GetPos(), 0);
  TSmartEvent other(e);
  other.SetPos(other.GetPos());
  EXPECT_TRUE(other == e);
}

TEST_F(UnkinkTest, ShoveEventsByMovesTheNeighboursToo) {
  GetOptions()->NoEventOverlap = true;
  TSignal* s = Row({{10, 10}, {20, 20}, {30, 30}, {40, 40}});
  TSmartEvent e = Edge(s, 1);
  // One neighbour on each side goes along, so 10, 20 and 30 shift by 5 and 40 stays. The windows
  // are checked before the pass, so the result is due to the shove alone.
  e.ShoveEventsBy(5.0, 1, 1);
  EXPECT_EQ(Windows(s), (W{{15, 15}, {25, 25}, {35, 35}, {40, 40}}));
  EXPECT_EQ(e.EventI.GetMinTime(), 25.0);
  UnkinkDiagram(false);
}

TEST_F(UnkinkTest, DraggingTheFirstOfManyEdgesPastAllOthersEndsInOrder) {
  GetOptions()->NoEventOverlap = true;
  std::vector<std::pair<double, double>> w;
  for (int i = 0; i < 500; ++i) w.push_back({10.0 * (i + 1), 10.0 * (i + 1)});
  TSignal* s = Row(w);
  TSmartEvent e = Edge(s, 0);
  // The last edge stands at 5000, so all 499 others are now on the wrong side of the moved one.
  e.ShoveToMin(6000.0);
  UnkinkDiagram(false);
  double last = -1.0;
  int n = 0;
  for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext(), ++n) {
    EXPECT_GE(it.GetMinTime(), last + 1.0) << n;
    last = it.GetMaxTime();
  }
  EXPECT_EQ(n, 500);
}

TEST_F(UnkinkTest, TheStepLimitLeavesNoEdgeMarked) {
  GetOptions()->NoEventOverlap = true;
  std::vector<std::pair<double, double>> w;
  // More edges than one pass has steps for, so the wave of pushes cannot be relied on to finish in
  // the first pass.
  const int n = kUnkinkStepLimit + 50;
  for (int i = 0; i < n; ++i) w.push_back({10.0 * (i + 1), 10.0 * (i + 1) + 1.0});  // big events keep marks
  TSignal* s = Row(w);
  TSmartEvent e = Edge(s, 0);
  e.ShoveToMin(10.0 * n + 100.0);
  UnkinkDiagram(false);
  EXPECT_EQ(MovedEvents.getItemsInContainer(), 0);
  for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) ASSERT_FALSE(it.IsOnMovedEvents());
  // The next edit lists the unprocessed edges again and finishes the job.
  TSmartEvent again = Edge(s, 0);
  MovedEvents.AddCopyAtTail(again);
  // A mark left over from the first pass would make the list refuse this edge, and the count would
  // be 0.
  EXPECT_EQ(MovedEvents.getItemsInContainer(), 1);
  UnkinkDiagram(false);
  double last = -1.0;
  for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) {
    ASSERT_GE(it.GetMinTime(), last + 1.0);
    last = it.GetMaxTime();
  }
}

}  // namespace
