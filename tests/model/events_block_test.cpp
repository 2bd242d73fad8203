// Compact blocks and big events: time changes, removal, the attributes that
// turn a compact event into a big one, moving and scaling.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "events_testutil.h"
#include "options/fixtime.h"

using evtest::AnySmartEvent;
using evtest::Shape;
using evtest::TBlockShape;

namespace {

// Changes times at the end and in the middle of a compact block. The following block's
// BlockStartTime is the end time of the event before it, so moving the last compact event from 30
// to 33 must carry the big event's start along, while the big event keeps its own 35 to 40.
TEST(SmallEventBlock, SetTimeOnTheLastEventMovesTheNextBlock) {
  TEventList list;
  evtest::Fill(list, {10, 20, 30});
  list.AddBigEvent('1', 35, 40, nullptr);
  TEventIterator it(list);
  it.AdvanceBy(2);
  it.SetMaxTime(33);
  EXPECT_EQ(list.head.next->next->BlockStartTime, 33);
  EXPECT_TRUE(list.BlockStartTimesOK());
  EXPECT_EQ(it.GetMaxTime(), 33);
  // In the middle the later events keep their times.
  it.StartAtHead();
  it.SetMinTime(15);
  auto seen = evtest::Walk(list);
  EXPECT_EQ(seen[0].max, 15);
  EXPECT_EQ(seen[1].max, 20);
  EXPECT_EQ(seen[2].max, 33);
  EXPECT_EQ(seen[3].max, 40);
  // The shift adds to the 15 set above, giving 17.5, which still lies before the neighbour at 20,
  // so the order of the row holds.
  it.MoveBy(2.5);
  EXPECT_EQ(evtest::Walk(list)[0].max, 17.5);
  EXPECT_TRUE(list.BlockStartTimesOK());
}

TEST(SmallEventBlock, RemovingEveryEventDeletesTheBlock) {
  TEventList list;
  list.AddBigEvent('1', 2, 5, nullptr);
  list.AddSmallEvent('0', 10, nullptr, 1);
  list.AddSmallEvent('1', 20, nullptr, 1);
  list.AddSmallEvent('0', 30, nullptr, 1);
  list.AddBigEvent('1', 35, 40, nullptr);
  // The last block before the tail sentinel is the second big event. The pointer stays usable
  // because only the compact events between the two big ones are removed.
  IEventBlock* after = list.tail.prev;
  for (int i = 0; i < 3; ++i) {
    // A new cursor is needed on each pass, since Rem leaves the used one without a block. One step
    // from the first big event reaches whichever compact event is now first: 10, then 20, then 30.
    TEventIterator it(list);
    it.GoNext();
    ASSERT_TRUE(it.GetEventBlock()->IsSmallEventBlock());
    it.Rem(AnySmartEvent());
    EXPECT_EQ(it.GetEventBlock(), nullptr);
    EXPECT_TRUE(list.BlockStartTimesOK());
  }
  EXPECT_EQ(Shape(list), (std::vector<TBlockShape>{{'B', 1, 0}, {'B', 1, 0}}));
  // With 10, 20 and 30 gone, the event before this block is the big one ending at 5, so the start
  // time has dropped from 30 to 5.
  EXPECT_EQ(after->BlockStartTime, 5);
}

TEST(SmallEventBlock, AttributesTurnACompactEventIntoABigOne) {
  struct Case {
    const char* name;
    void (*apply)(TEventIterator&);
    bool converts;
  };
  const Case cases[] = {
      {"lock", [](TEventIterator& it) { it.SetEdgeLockedDirect(true); }, true},
      {"delay rule", [](TEventIterator& it) { it.SetDelayRule(2); }, true},
      {"uncertainty", [](TEventIterator& it) { it.SetMinUncertainty(4); }, true},
      {"no uncertainty", [](TEventIterator& it) { it.SetMinUncertainty(0); }, false},
      {"state", [](TEventIterator& it) { it.SetState('Z'); }, false},
  };
  // Each case gets its own row and acts on the middle of three events, so a conversion has compact
  // neighbours on both sides. Time 20, state text "x" and the driven value 0 must survive whether
  // or not the event converts. An uncertainty of 0 needs no big event, because a compact event
  // already answers 0.
  for (const Case& c : cases) {
    TEventList list;
    list.AddSmallEvent('0', 10, nullptr, 1);
    list.AddSmallEvent('1', 20, "x", 0);
    list.AddSmallEvent('0', 30, nullptr, 1);
    TEventIterator it(list);
    it.GoNext();
    c.apply(it);
    EXPECT_EQ(it.GetEventBlock()->IsSmallEventBlock(), !c.converts) << c.name;
    EXPECT_EQ(it.GetMinTime(), 20) << c.name;
    EXPECT_STREQ(it.GetExStateRaw(), "x") << c.name;
    EXPECT_EQ(it.IsDriven(), 0) << c.name;
    EXPECT_TRUE(list.BlockStartTimesOK()) << c.name;
  }
  TEventList list;
  list.AddSmallEvent('1', 20, nullptr, 1);
  TEventIterator it(list);
  it.SetEdgeLockedDirect(true);
  EXPECT_TRUE(it.IsEdgeLockedDirect());
  EXPECT_TRUE(it.IsEdgeLocked());
  // The flag is static and so shared by every cursor. It is set back below so that locks hold
  // again for whatever runs later in this process.
  TEventIterator::ShoveFlag = true;
  EXPECT_FALSE(it.IsEdgeLocked());  // locks do not hold while shoving
  TEventIterator::ShoveFlag = false;
  // The event sits at 20 with no width, so a minimum uncertainty of 4 pushes its end to 24, and
  // the tail's start time follows.
  it.SetMinUncertainty(4);
  EXPECT_EQ(it.GetMaxTime(), 24);
  EXPECT_EQ(list.tail.BlockStartTime, 24);
}

TEST(SmallEventBlock, FixedAnswersOfCompactEvents) {
  TEventList list;
  list.AddSmallEvent('1', 20, nullptr, 1);
  list.AddSmallEvent('0', 30, nullptr, 1);
  TEventIterator it(list);
  EXPECT_TRUE(it.AttachedListEmpty());
  EXPECT_TRUE(it.ParmListEmpty());
  EXPECT_FALSE(it.IsEdgeLocked());
  EXPECT_FALSE(it.IsBlocking());
  EXPECT_EQ(it.GetDelayRule(), 0);
  EXPECT_EQ(it.GetMinUncertainty(), 0.0);
  EXPECT_EQ(it.CalcUncertainty(), 0.0);
  EXPECT_EQ(it.GetStartDelays(), nullptr);
  EXPECT_EQ(it.GetAttachedPropertyName(), nullptr);
  EXPECT_TRUE(it.IsRealEvent());
  EXPECT_TRUE(it.IsBefore(0, 21));
  // The event is at 20. It is before 100 but not before 20, so the second argument decides here
  // and the comparison is strict.
  EXPECT_FALSE(it.IsBefore(100, 20));
  EXPECT_TRUE(it.IsAfter(19, 0));
  TEventIterator other(list);
  other.GoNext();
  EXPECT_NE(it.GetHashKey(), other.GetHashKey());
  // In this style the death statement runs in a re-executed child process, so the list here is
  // untouched by the failed call and can still be used afterwards.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Compact events are removed with Rem; the block refuses Remove.
  EXPECT_DEATH(it.GetEventBlock()->Remove(&it, AnySmartEvent()), "Assert: false");
  // The cursor's Remove removes through Rem.
  it.Remove(AnySmartEvent());
  EXPECT_EQ(it.GetEventBlock(), nullptr);
  EXPECT_EQ(list.GetNumberOfEvents(), 1);
}

TEST(SmallEventBlock, IndexChecksAreInternalErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TEventList list;
  list.AddSmallEvent('1', 20, nullptr, 1);
  TEventIterator it(list);
  // The block holds one event, so 0 is its only valid index. The cursor is forced to 5, and the
  // direct call below uses 1, the first index past the end.
  it.BlockIndex = 5;
  EXPECT_DEATH(it.GetEventNumber(), "Assert: eventIPtr->BlockIndex < BlockSize");
  EXPECT_DEATH(list.head.next->GetAbsoluteTime(1), "Assert: index < BlockSize");
}

TEST(BigEvent, DefaultsAndTheirLine) {
  TBigEvent e;
  // The cursor is built straight on an event that belongs to no list, which is enough for reading
  // its values and printing its line.
  TEventIterator it(&e);
  EXPECT_EQ(it.GetState(), 'X');
  EXPECT_EQ(it.GetMinTime(), 0.0);
  EXPECT_EQ(it.IsDriven(), 1);
  EXPECT_EQ(it.GetDelayRule(), 0);
  EXPECT_EQ(it.GetEventNumber(), 0);
  EXPECT_EQ(evtest::Line(it), "E0\tX\t0\t0\t\t1\t0\tDR\t0\n");
}

TEST(BigEvent, LockedEventLine) {
  TBigEvent e('1', 10.4, 12.6, nullptr, 1);
  e.MinUncertainty = 2;
  e.DelayRule = 3;
  e.EdgeLockedDirect = true;
  e.EventNumber = 12;
  TEventIterator it(&e);
  // Fractions of the base unit are kept, so the line reads back exactly.
  EXPECT_EQ(evtest::Line(it), "E12\t1\t10.4\t12.6\t\t1\t2\tDR\t3\tLOCKED\n");
}

TEST(BigEvent, CopiesKeepEverythingButAttachments) {
  TBigEvent e('0', 3, 7, "AB", 0);
  e.EventNumber = 4;
  e.EdgeLockedDirect = true;
  e.DelayRule = 2;
  e.MinUncertainty = 1;
  TBigEvent copy(e);
  EXPECT_EQ(copy.Driven, 0);  // an expected edge stays expected
  EXPECT_EQ(copy.EventNumber, 4);
  EXPECT_TRUE(copy.EdgeLockedDirect);
  EXPECT_EQ(copy.DelayRule, 2);
  EXPECT_EQ(copy.MinUncertainty, 1);
  EXPECT_STREQ(copy.ExState, "AB");
  EXPECT_EQ(copy.ParmList, nullptr);
  EXPECT_EQ(copy.AttachableList, nullptr);
  EXPECT_EQ(copy.next, nullptr);
  // Clone hands back an owned block through the base type, hence the unique_ptr here and the cast
  // below to reach Driven.
  std::unique_ptr<IEventBlock> clone(e.Clone());
  EXPECT_EQ(static_cast<TBigEvent*>(clone.get())->Driven, 0);
}

TEST(BigEvent, MinimumUncertaintyWidensOnly) {
  TEventList list;
  list.AddBigEvent('1', 10, 12, nullptr);
  list.AddSmallEvent('0', 30, nullptr, 1);
  TEventIterator it(list);
  // The event spans 10 to 12, a width of 2, so a minimum of 5 moves the end to 10 + 5 = 15 and
  // leaves the start alone. The next block's start time follows to 15, but its event stays at 30.
  it.SetMinUncertainty(5);
  EXPECT_EQ(it.GetMinTime(), 10);
  EXPECT_EQ(it.GetMaxTime(), 15);
  EXPECT_EQ(list.head.next->next->BlockStartTime, 15);
  EXPECT_EQ(evtest::Walk(list)[1].max, 30);
  TBigEvent wide('1', 10, 20, nullptr, 1);
  // The width is already 10, so the end stays at 20 and just the minimum is stored.
  wide.SetMinUncertainty(5);
  EXPECT_EQ(wide.MaxTime, 20);
  EXPECT_EQ(wide.MinUncertainty, 5);
}

// Lives at namespace scope so that the hook, a lambda without captures, can write to it. The value
// -1 means the hook has not been called, as no time in the test is negative.
double gRowsLastTime = -1;

TEST(BigEvent, MoveByTellsTheRowsOnlyWhenItMoves) {
  SetLastEventTimeHook([](double t) { gRowsLastTime = t; });
  TEventList list;
  list.AddBigEvent('1', 10, 12, nullptr);
  list.AddSmallEvent('0', 30, nullptr, 1);
  TEventIterator it(list);
  it.MoveBy(0.0);
  EXPECT_EQ(gRowsLastTime, -1);
  EXPECT_EQ(it.GetMaxTime(), 12);
  it.MoveBy(4);
  EXPECT_EQ(it.GetMinTime(), 14);
  EXPECT_EQ(it.GetMaxTime(), 16);
  // The hook receives the new end of the moved event, 12 + 4 = 16, and not 30, the time of the
  // last event in the row.
  EXPECT_EQ(gRowsLastTime, 16);
  EXPECT_TRUE(list.BlockStartTimesOK());
  EXPECT_EQ(evtest::Walk(list)[1].max, 30);
  // The hook is global, so it is taken out again; otherwise moves in later tests would keep
  // calling it.
  SetLastEventTimeHook(nullptr);
}

// A property name is the text after a leading "$". A bare "$", text without the sign and a null
// state all give null rather than an empty name.
TEST(BigEvent, PropertyNames) {
  EXPECT_STREQ(TBigEvent('1', 0, 0, "$speed", 1).GetAttachedPropertyName(), "speed");
  EXPECT_EQ(TBigEvent('1', 0, 0, "$", 1).GetAttachedPropertyName(), nullptr);
  EXPECT_EQ(TBigEvent('1', 0, 0, "speed", 1).GetAttachedPropertyName(), nullptr);
  EXPECT_EQ(TBigEvent('1', 0, 0, nullptr, 1).GetAttachedPropertyName(), nullptr);
}

TEST(BigEvent, AdvanceBy) {
  TEventList list;
  list.AddBigEvent('1', 10, 12, nullptr);
  list.AddBigEvent('0', 20, 22, nullptr);
  TEventIterator it(list);
  it.AdvanceBy(0);
  EXPECT_EQ(it.GetMaxTime(), 12);
  it.AdvanceBy(1);
  EXPECT_EQ(it.GetMaxTime(), 22);
  // AdvanceBy goes forward only: 0 stays put, and a negative count is an internal error rather
  // than a step back.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(it.AdvanceBy(-1), "Assert: count >= 0");
}

TEST(BigEvent, RemAndExtract) {
  TEventList list;
  evtest::Fill(list, {10, 20});
  list.AddBigEvent('1', 25, 30, nullptr);
  list.AddBigEvent('0', 35, 40, nullptr);
  TEventIterator rem = list.peekTail();
  // A second cursor on the same event shows that a removal also updates cursors other than the one
  // it was called on.
  TEventIterator watcher = rem;
  rem.Rem(AnySmartEvent());
  EXPECT_EQ(rem.GetEventBlock(), nullptr);
  EXPECT_EQ(watcher.GetEventBlock(), nullptr);
  EXPECT_EQ(list.tail.BlockStartTime, 30);
  TEventIterator ext = list.peekTail();
  TEventIterator follower = ext;
  ext.ExtractF();
  // Unlike Rem, which leaves cursors without a block, ExtractF moves them on to what follows. The
  // big event from 25 to 30 was the last one, so both cursors end at the tail, whose start time
  // falls back to 20.
  EXPECT_FALSE(ext.NotAtTail());
  EXPECT_FALSE(follower.NotAtTail());
  EXPECT_EQ(list.tail.BlockStartTime, 20);
  EXPECT_TRUE(list.BlockStartTimesOK());
}

// Converts every event of the row from base unit `from` to `to`, walking it
// as a change of the base unit does.
void ScaleRow(TEventList& list, TUnit from, TUnit to) {
  struct TSource : TTimeUnitSource {
    TUnit base = TU_ps;
    TUnit GetBaseTimeUnit() const override { return base; }
    TUnit GetDisplayTimeUnit() const override { return TU_ns; }
  } source;
  source.base = from;
  // Scale takes just the target unit, so the unit being converted from has to be installed as the
  // current base before the walk starts.
  SetTimeUnitSource(&source);
  for (TEventIterator it(list); it; it.GoNext()) it.Scale(to);
  // The source is a local object, so its pointer must be withdrawn before this function returns or
  // it would dangle.
  SetTimeUnitSource(nullptr);
}

// A change of the base unit converts every stored time of every event, the
// widths included, and the chain's start times stay exact.
TEST(EventScale, WalkingTheListConvertsEveryTime) {
  TEventList list;
  evtest::Fill(list, {10, 20.5, 30});
  list.AddBigEvent('1', 33, 37, "e");
  list.AddSmallEvent('0', 40.25, nullptr, 1);
  list.AddSmallEvent('1', 50, nullptr, 1);
  TEventIterator big = list.peekHead();
  big.AdvanceBy(3);
  // The event is already 4 wide, so this stores a minimum without changing its times. It gives the
  // scaling a non-zero width to convert, 2 becoming 2000.
  big.SetMinUncertainty(2);
  auto before = evtest::Walk(list);
  // Base ps (no options installed) to fs: every time times 1000.
  for (TEventIterator it(list); it; it.GoNext()) it.Scale(TU_fs);
  EXPECT_TRUE(list.BlockStartTimesOK());
  auto after = evtest::Walk(list);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].min, before[i].min * 1000) << i;
    EXPECT_EQ(after[i].max, before[i].max * 1000) << i;
  }
  EXPECT_EQ(list.tail.BlockStartTime, 50000);
  TEventIterator b = list.peekHead();
  b.AdvanceBy(3);
  EXPECT_EQ(b.GetMinUncertainty(), 2000);
  EXPECT_EQ(b.GetOldMaxTime(), 37000);

  // And back to a coarser unit.
  TFixTime::DecPos = 0;
  // Going from fs to ns divides by 1,000,000, so 10 ps, now 10000 fs, becomes 0.01 ns. Such
  // fractions are kept although DecPos is 0. Two conversions may round differently from one
  // division, hence the comparison with a small tolerance.
  ScaleRow(list, TU_fs, TU_ns);
  EXPECT_TRUE(list.BlockStartTimesOK());
  auto ns = evtest::Walk(list);
  for (std::size_t i = 0; i < ns.size(); ++i) EXPECT_DOUBLE_EQ(ns[i].max, before[i].max / 1000) << i;
}

// Each time is scaled on its own: scaled deltas summed over a long row
// would drift (edges 13201 ps apart ending at 13200.999999999676 ns).
TEST(EventScale, ALongRowScalesEachTimeExactly) {
  TEventList list;
  std::vector<double> times;
  // Every third time carries an extra 0.5, giving 0.5, 13201, 26402, 39603.5 and so on, so the
  // gaps are uneven. The last is 32989299.5, below the 4e7 of the big event added next, which
  // keeps the row in order.
  for (int i = 0; i < 2500; ++i) times.push_back(13201.0 * i + (i % 3 ? 0.0 : 0.5));
  evtest::Fill(list, times);
  list.AddBigEvent('1', 4e7, 4e7 + 2.5, nullptr);
  list.AddSmallEvent('0', 4e7 + 13201, nullptr, 1);
  const auto before = evtest::Walk(list);
  ScaleRow(list, TU_ps, TU_ns);
  EXPECT_TRUE(list.BlockStartTimesOK());
  const auto after = evtest::Walk(list);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].min, before[i].min / 1000) << i;
    EXPECT_EQ(after[i].max, before[i].max / 1000) << i;
  }
  TEventIterator back = list.peekTail();
  // The same row is read from its end with exact comparison, so stepping back must give the very
  // values the forward walk gave, with no rounding from undoing deltas.
  for (std::size_t i = after.size(); i-- > 0; back.GoPrev()) EXPECT_EQ(back.GetMaxTime(), after[i].max) << i;
}

}  // namespace
