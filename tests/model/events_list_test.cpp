// Event lists: the chain of blocks between the sentinels, appending, the
// file rule of compact and big events, and the start-time invariant.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "events_testutil.h"
#include "model/events/eventlist.h"
#include "model/events/smallevent.h"

using evtest::Shape;
using evtest::TBlockShape;

namespace {

TEST(EventList, EmptyList) {
  TEventList list;
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.GetNumberOfEvents(), 0);
  EXPECT_EQ(list.getItemsInContainer(), 0);
  EXPECT_TRUE(list.BlockStartTimesOK());
  TEventIterator head = list.peekHead();
  EXPECT_EQ(head.GetEventBlock(), &list.tail);
  EXPECT_FALSE(head.NotAtTail());
  EXPECT_FALSE(static_cast<int>(head));
  TEventIterator tail = list.peekTail();
  EXPECT_EQ(tail.GetEventBlock(), &list.head);
  EXPECT_EQ(tail.BlockIndex, 0);
  EXPECT_FALSE(tail.NotAtHead());
  // The sentinels: default big events at 0.0, linked to each other.
  EXPECT_EQ(list.head.next, &list.tail);
  EXPECT_EQ(list.tail.prev, &list.head);
  EXPECT_EQ(list.head.prev, &list.head);
  EXPECT_EQ(list.tail.next, &list.tail);
  EXPECT_EQ(list.head.State, 'X');
  EXPECT_EQ(list.head.GetNumberOfEvents(), 1);
}

TEST(EventList, PositionsOfBlocks) {
  TEventList list;
  list.AddSmallEvent('0', 10, nullptr, 1);
  list.AddBigEvent('1', 15, 20, nullptr);
  EXPECT_EQ(list.getPos(list.head.next), 0);
  EXPECT_EQ(list.getPos(list.tail.prev), 1);
  TBigEvent stranger;
  EXPECT_EQ(list.getPos(&stranger), -1);
  EXPECT_EQ(list.getItemsInContainer(), 2);
}

TEST(EventList, FlushForgetsOrDeletesTheBlocks) {
  TEventList list;
  evtest::Fill(list, {10, 20, 30});
  list.AddBigEvent('1', 35, 40, nullptr);
  IEventBlock* first = list.head.next;
  IEventBlock* second = first->next;
  list.flush(0);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(list.BlockStartTimesOK());
  // The forgotten blocks are alive and still hold their events.
  EXPECT_EQ(first->GetNumberOfEvents(), 3);
  EXPECT_EQ(second->GetLastEventTime(), 40);
  delete first;
  delete second;

  evtest::Fill(list, {10, 20});
  list.AddBigEvent('1', 25, 30, nullptr);
  TEventIterator onCompact(list);
  TEventIterator onBig = list.peekTail();
  list.flush(1);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(onCompact.GetEventBlock(), nullptr);
  EXPECT_EQ(onBig.GetEventBlock(), nullptr);
  EXPECT_EQ(onBig.GetState(), 'U');
}

TEST(EventList, RemovingTheOnlyBlock) {
  TEventList list;
  list.AddBigEvent('1', 5, 8, nullptr);
  IEventBlock* b = list.head.next;
  EXPECT_EQ(list.tail.BlockStartTime, 8);
  b->RemoveBlockFromEventList();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.tail.BlockStartTime, 0.0);
  EXPECT_TRUE(list.BlockStartTimesOK());
  delete b;
}

TEST(EventList, AppendingFillsBlocksOfAThousand) {
  TEventList list;
  for (int i = 1; i <= 1001; ++i) list.AddSmallEvent(i % 2 ? '1' : '0', 10.0 * i, nullptr, 1);
  EXPECT_EQ(Shape(list), (std::vector<TBlockShape>{{'S', 1000, 1000}, {'S', 1, 1000}}));
  EXPECT_EQ(list.head.next->next->BlockStartTime, 10000.0);
  EXPECT_EQ(list.tail.BlockStartTime, 10010.0);
  EXPECT_EQ(list.GetNumberOfEvents(), 1001);
  EXPECT_TRUE(list.BlockStartTimesOK());
  // The last event's number counts across the blocks.
  TEventIterator last = list.peekTail();
  EXPECT_EQ(last.GetEventNumber(), 1000);
  EXPECT_EQ(last.GetMaxTime(), 10010.0);
}

// The importer's append gives the list AddSmallEvent gives, with the
// records of values that repeat at one spacing shared, and an edit of one
// of them leaving the others as they were.
TEST(EventList, AppendingSharesTheRecordsOfRepeatedValues) {
  TEventList appended, added, runs, fresh;
  const char* values[] = {"0B", "0A"};
  std::vector<TAppendedEvent> run;
  int found = 0;
  for (int i = 1; i <= 1201; ++i) {
    appended.AppendSmallEvent('V', 10.0 * i, values[i % 2], 1);
    added.AddSmallEvent('V', 10.0 * i, values[i % 2], 1);
    // The same events in runs of seven, across the blocks' ends.
    run.push_back({10.0 * i, values[i % 2], 'V'});
    if (run.size() == 7 || i == 1201) {
      found += runs.AppendSmallEvents(run.data(), static_cast<int>(run.size()));
      // Texts not looked up: the same events, each with a record of its own.
      for (TAppendedEvent& e : run) e.fresh = true;
      EXPECT_EQ(fresh.AppendSmallEvents(run.data(), static_cast<int>(run.size())), 0);
      run.clear();
    }
  }
  appended.AppendSmallEvent('1', 20000.0, nullptr, 1);
  added.AddSmallEvent('1', 20000.0, nullptr, 1);
  run.push_back({20000.0, "", '1'});
  runs.AppendSmallEvents(run.data(), 1);
  fresh.AppendSmallEvents(run.data(), 1);
  EXPECT_EQ(found, 1201) << "each text of a run was met before, in the list appended one by one";
  EXPECT_EQ(Shape(appended), Shape(added));
  EXPECT_EQ(Shape(runs), Shape(added));
  EXPECT_EQ(Shape(fresh), Shape(added));
  EXPECT_TRUE(appended.BlockStartTimesOK());
  EXPECT_TRUE(runs.BlockStartTimesOK());
  for (TEventList* list : {&appended, &runs, &fresh}) {
    TEventIterator a = list->peekHead(), b = added.peekHead();
    for (; a.Valid() && b.Valid(); a.GoNext(), b.GoNext()) {
      ASSERT_EQ(a.GetMinTime(), b.GetMinTime());
      ASSERT_EQ(a.GetState(), b.GetState());
      ASSERT_STREQ(a.GetExStateRaw(), b.GetExStateRaw());
      ASSERT_EQ(a.IsDriven(), b.IsDriven());
    }
    EXPECT_FALSE(a.Valid() || b.Valid());
  }
  auto* block = static_cast<TSmallEventBlock*>(appended.GetFirstEventBlock());
  // Event 2 (at 30) and event 4 (at 50) are both "0A", ten units after
  // the event before.
  EXPECT_EQ(block->GetRecord(2), block->GetRecord(4)) << "one record for \"0A\" ten units after its event";
  EXPECT_TRUE(block->GetRecord(2)->IsShared());
  TEventIterator third = appended.peekHead();
  third.GoNext();
  third.GoNext();
  third.SetExStateRaw("FF");
  EXPECT_STREQ(block->GetRecord(2)->Text(), "FF");
  EXPECT_STREQ(block->GetRecord(4)->Text(), "0A");
  EXPECT_STREQ(block->GetRecord(6)->Text(), "0A");
  // A record of its own takes a new text in place, longer or empty.
  EXPECT_FALSE(block->GetRecord(2)->IsShared());
  third.SetExStateRaw("DEADBEEFDEADBEEF01");
  EXPECT_STREQ(third.GetExStateRaw(), "DEADBEEFDEADBEEF01");
  third.SetExStateRaw(nullptr);
  EXPECT_STREQ(third.GetExStateRaw(), "");
  EXPECT_STREQ(block->GetRecord(4)->Text(), "0A");
}

TEST(EventList, FileRuleMakesCompactOrBigEvents) {
  struct Case {
    const char* name;
    TFileEventInfo middle;
    char kind;
  };
  auto info = [](double min, double max) {
    TFileEventInfo i;
    i.State = '1';
    i.MinTime = min;
    i.MaxTime = max;
    return i;
  };
  std::vector<Case> cases = {{"plain", info(20, 20), 'S'}, {"uncertain", info(18, 20), 'B'}};
  cases.push_back({"locked", info(20, 20), 'B'});
  cases.back().middle.Locked = true;
  cases.push_back({"delay rule", info(20, 20), 'B'});
  cases.back().middle.DelayRule = 2;
  cases.push_back({"minimum uncertainty", info(20, 20), 'B'});
  cases.back().middle.MinUncertainty = 1.5;
  cases.push_back({"undriven", info(20, 20), 'S'});
  cases.back().middle.Driven = 0;
  cases.push_back({"extended state", info(20, 20), 'S'});
  cases.back().middle.ExState = "A5";

  for (Case& c : cases) {
    TEventList list;
    TFileEventInfo a = info(10, 10), z = info(30, 30);
    a.State = '0';
    list.AddEvent(a);
    list.AddEvent(c.middle);
    list.AddEvent(z);
    std::vector<TBlockShape> expected = c.kind == 'S'
        ? std::vector<TBlockShape>{{'S', 3, 1000}}
        : std::vector<TBlockShape>{{'S', 1, 1000}, {'B', 1, 0}, {'S', 1, 1000}};
    EXPECT_EQ(Shape(list), expected) << c.name;
    EXPECT_TRUE(list.BlockStartTimesOK()) << c.name;
    auto seen = evtest::Walk(list);
    ASSERT_EQ(seen.size(), 3u) << c.name;
    EXPECT_EQ(seen[1].min, c.middle.MinTime) << c.name;
    EXPECT_EQ(seen[1].max, c.middle.MaxTime) << c.name;
    EXPECT_EQ(seen[1].driven, c.middle.Driven) << c.name;
    EXPECT_EQ(seen[1].exState, c.middle.ExState) << c.name;
  }
}

TEST(EventList, BigEventFromAFileLine) {
  TFileEventInfo i;
  i.EventNumber = 7;
  i.State = 'Z';
  i.MinTime = 10;
  i.MaxTime = 14;
  i.MinUncertainty = 2;
  i.Driven = 0;
  i.ExState = "$speed";
  i.DelayRule = 3;
  i.Locked = true;
  TBigEvent e(i);
  EXPECT_EQ(e.EventNumber, 7);
  EXPECT_EQ(e.State, 'Z');
  EXPECT_EQ(e.OldMinTime, 10);
  EXPECT_EQ(e.OldMaxTime, 14);
  EXPECT_EQ(e.MinUncertainty, 2);
  EXPECT_EQ(e.Driven, 0);
  EXPECT_STREQ(e.ExState, "$speed");
  EXPECT_STREQ(e.GetAttachedPropertyName(), "speed");
  EXPECT_EQ(e.DelayRule, 3);
  EXPECT_TRUE(e.EdgeLockedDirect);
  EXPECT_FALSE(e.TraverseFlag);
  EXPECT_EQ(e.ParmList, nullptr);
}

TEST(EventList, CopyingEventsFromAnotherList) {
  TEventList from, to;
  from.AddSmallEvent('1', 10, "F0", 0);
  from.AddBigEvent('0', 12, 15, "E1");
  TEventIterator it(from);
  to.AddCopyEvent(it);
  it.GoNext();
  to.AddCopyEvent(it);
  EXPECT_EQ(Shape(to), (std::vector<TBlockShape>{{'S', 1, 1000}, {'B', 1, 0}}));
  EXPECT_EQ(evtest::Walk(to), evtest::Walk(from));
  EXPECT_TRUE(to.BlockStartTimesOK());
}

// A long random sequence of edits through cursors, checked against a plain
// vector of times: the chain keeps its start-time invariant exactly after
// every step, also with fractional times, and every walk sees the events in
// order with cursor times equal to the blocks' own sums.
TEST(EventList, RandomEditsKeepTheStartTimeInvariant) {
  std::mt19937 rng(7);
  TEventList list;
  std::vector<double> times;
  double t = 0;
  for (int i = 0; i < 3000; ++i) {
    t += 1.0 + (rng() % 40) / 8.0 + (i % 7 == 0 ? 0.1 : 0.0);
    list.AddSmallEvent(i % 2 ? '1' : '0', t, nullptr, 1);
    times.push_back(t);
  }
  for (int step = 0; step < 3000 && times.size() > 2; ++step) {
    const long long n = static_cast<long long>(times.size());
    const long long k = static_cast<long long>(rng() % n);
    TEventIterator it = list.peekHead();
    it.AdvanceBy(k);
    ASSERT_NEAR(it.GetMaxTime(), times[k], 1e-12 * times[k]) << "step " << step;
    const unsigned op = rng() % 6;
    SCOPED_TRACE("op " + std::to_string(op) + " k " + std::to_string(k));
    switch (op) {
      case 0: {  // a new time between the neighbours
        const double lo = k ? times[k - 1] : 0.0;
        const double hi = k + 1 < n ? times[k + 1] : times[k] + 10;
        const double nt = lo + (hi - lo) * ((rng() % 1000) + 1) / 1001.0;
        it.SetMaxTime(nt);
        times[k] = nt;
        break;
      }
      case 1:
        it.Rem(evtest::AnySmartEvent());
        times.erase(times.begin() + k);
        break;
      case 2:
        it.ExtractF();
        times.erase(times.begin() + k);
        break;
      case 3:
        it.ConvertToBigEvent();
        break;
      case 4:
        it.SplitEventBlock();
        break;
      case 5:
        it.AdvanceBy(0);
        it.MoveBy(0.0);
        break;
    }
    ASSERT_TRUE(list.BlockStartTimesOK()) << "step " << step;
    ASSERT_EQ(list.GetNumberOfEvents(), static_cast<long long>(times.size()));
    if (step % 100 == 0) {
      long long i = 0;
      for (TEventIterator w(list); w; w.GoNext(), ++i) {
        evtest::ExpectCursorConsistent(w);
        // Deltas of fractional times cannot always hit a time exactly after
        // the event before it changed: a rounding step is allowed here.
        ASSERT_NEAR(w.GetMaxTime(), times[i], 1e-12 * times[i]) << "step " << step << " event " << i;
        ASSERT_EQ(w.GetEventNumber(), w.GetEventBlock()->IsSmallEventBlock() ? i : 0);
      }
    }
  }
}

}  // namespace
