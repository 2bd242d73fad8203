// The event cursor: stepping, positioning by time, states at a time, and how
// cursors follow their events when the block under them changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events_testutil.h"

using evtest::AnySmartEvent;
using evtest::Shape;
using evtest::TBlockShape;

namespace {

// Both ends of an empty list are sentinels: a fresh cursor converts to false, and StartAtTail,
// which looks for the last event, falls back to the head sentinel because there is none.
TEST(EventIterator, EmptyListAndUnattachedCursor) {
  TEventList list;
  TEventIterator it(list);
  EXPECT_FALSE(static_cast<int>(it));
  it.StartAtTail();
  EXPECT_EQ(it.GetEventBlock(), &list.head);
  EXPECT_FALSE(it.NotAtHead());

  // A cursor made without a list answers reads with neutral values: state 'U', times 0.0, empty
  // text and a null list. NotAtHead is still true for it, so that call alone does not prove that
  // there is an event under the cursor; Valid does.
  TEventIterator none;
  EXPECT_EQ(none.GetState(), 'U');
  EXPECT_EQ(none.GetMinTime(), 0.0);
  EXPECT_EQ(none.GetMaxTime(), 0.0);
  EXPECT_STREQ(none.GetExStateRaw(), "");
  EXPECT_EQ(none.GetParmList(), nullptr);
  EXPECT_FALSE(none.Valid());
  EXPECT_TRUE(none.NotAtHead());
  EXPECT_FALSE(none.HasMoreUsefulEvents());
  none.SetState('1');  // nothing happens
  EXPECT_EQ(NULL_EVENT_ITERATOR.GetEventBlock(), nullptr);
}

TEST(EventIterator, StepsPastBothEndsAndBack) {
  TEventList list;
  evtest::Fill(list, {10, 20});
  list.AddBigEvent('1', 25, 30, "B");
  TEventIterator it = list.peekTail();
  // The step from the last event lands on the tail sentinel, and the value copied from the prefix
  // operator is there too. Stepping back from the sentinel must reach the last event again, here
  // the big one that ends at 30.
  TEventIterator after = ++it;
  EXPECT_FALSE(it.NotAtTail());
  EXPECT_FALSE(after.NotAtTail());
  --it;
  EXPECT_TRUE(it.Valid());
  EXPECT_EQ(it.GetMaxTime(), 30);
  EXPECT_STREQ(it.GetExStateRaw(), "B");
  --it;
  EXPECT_EQ(it.GetMaxTime(), 20);
  it.StartAtHead();
  EXPECT_EQ(it.GetMaxTime(), 10);
  // One step back from the first event goes to the head sentinel, which is a legal position: the
  // next ++ returns to the event at 10 with BlockIndex 0.
  --it;
  EXPECT_FALSE(it.NotAtHead());
  --it;  // stays on the head sentinel
  EXPECT_FALSE(it.NotAtHead());
  ++it;
  EXPECT_EQ(it.GetMaxTime(), 10);
  EXPECT_EQ(it.BlockIndex, 0);
}

TEST(EventIterator, WalksThousandsOfEventsInOrder) {
  TEventList list;
  // Gaps are 3.25 within a group of four and 2.25 between groups, so times strictly rise. Quarters
  // are exact in binary, so no rounding blurs the order. Blocks fill at 1000 events, which gives
  // 1000, 1000 and 500: three blocks.
  for (int i = 0; i < 2500; ++i) list.AddSmallEvent(i % 2 ? '1' : '0', 3.0 * i + (i % 4) * 0.25, nullptr, 1);
  EXPECT_EQ(list.getItemsInContainer(), 3);
  int n = 0;
  // The first event is at time 0, so the start value has to lie below it for the strict comparison
  // to hold.
  double last = -1;
  for (TEventIterator it(list); it; ++it, ++n) {
    evtest::ExpectCursorConsistent(it);
    EXPECT_GT(it.GetMaxTime(), last);
    last = it.GetMaxTime();
    EXPECT_EQ(it.GetEventNumber(), n);
  }
  EXPECT_EQ(n, 2500);
  // And backwards.
  TEventIterator back = list.peekTail();
  // The loop ends on the head sentinel after number 0 has been checked, which leaves n at -1. A
  // step skipped or repeated at a block border would show as a wrong number.
  for (n = 2499; back.NotAtHead(); back.GoPrev(), --n) EXPECT_EQ(back.GetEventNumber(), n);
  EXPECT_EQ(n, -1);
  // AdvanceBy across blocks lands on the same event as stepping.
  TEventIterator jump(list);
  // Event 2222 is in the third block at index 222, so the jump has to cross two whole blocks.
  jump.AdvanceBy(2222);
  EXPECT_EQ(jump.GetEventNumber(), 2222);
  evtest::ExpectCursorConsistent(jump);
  jump.AdvanceBy(5000);  // stops on the tail
  EXPECT_FALSE(jump.NotAtTail());
}

TEST(EventIterator, Equality) {
  TEventList list;
  evtest::Fill(list, {10, 20, 30});
  list.AddBigEvent('0', 35, 40, nullptr);
  TEventIterator a(list), b(list);
  EXPECT_TRUE(a == b);
  b.GoNext();
  EXPECT_TRUE(a != b);
  // A big block holds one event, so equality ignores BlockIndex there: indexes 3 and 9 still name
  // the same event. In the compact block above, moving one step does make two cursors differ.
  TEventIterator big1 = list.peekTail(), big2 = list.peekTail();
  big1.BlockIndex = 3;
  big2.BlockIndex = 9;
  EXPECT_TRUE(big1 == big2);
  TEventIterator none1, none2;
  EXPECT_TRUE(none1 == none2);
  EXPECT_FALSE(none1 == a);
}

TEST(EventIterator, PositioningByTime) {
  TEventList list;
  // The times 10 to 30000 fill three compact blocks of 1000, and a big event spanning 30005 to
  // 30010 follows.
  for (int i = 1; i <= 3000; ++i) list.AddSmallEvent(i % 2 ? '1' : '0', 10.0 * i, nullptr, 1);
  list.AddBigEvent('0', 30005, 30010, nullptr);
  struct Case {
    double t;
    double toOrAfter, after;  // maximum time reached (-1: the tail)
  };
  // The two searches differ only on an exact hit. For 10000, the last event of the first block,
  // the first search stays there while the second crosses into the next block and gives 10010. For
  // 30010, the big event's maximum time, the second search has nothing left and ends on the tail.
  const Case cases[] = {{0, 10, 10},          {10, 10, 20},         {15, 20, 20},
                        {9995, 10000, 10000}, {10000, 10000, 10010}, {20001, 20010, 20010},
                        {30000, 30000, 30010}, {30010, 30010, -1},    {40000, -1, -1}};
  for (const Case& c : cases) {
    TEventIterator a(list), b(list);
    a.MoveIteratorToOrAfterTime(c.t);
    b.MoveIteratorAfterTime(c.t);
    EXPECT_EQ(a.NotAtTail() ? a.GetMaxTime() : -1, c.toOrAfter) << c.t;
    EXPECT_EQ(b.NotAtTail() ? b.GetMaxTime() : -1, c.after) << c.t;
    if (a.NotAtTail()) evtest::ExpectCursorConsistent(a);
  }
  // The search only moves forward.
  TEventIterator it(list);
  // Index 100 is the event at 1010. A search for time 5 from there stays put, so a caller who
  // needs an earlier time must go back to the head first.
  it.AdvanceBy(100);
  it.MoveIteratorToOrAfterTime(5);
  EXPECT_EQ(it.GetMaxTime(), 1010);
}

TEST(EventIterator, StateAtATime) {
  TEventList list;
  // An event's state is the one that holds up to its time, not the one that starts there. So '0'
  // covers times up to and including 10, and '1' follows until the next edge.
  list.AddSmallEvent('0', 10, nullptr, 1);
  list.AddBigEvent('1', 18, 22, nullptr);  // uncertain edge: state 1 ends here
  list.AddSmallEvent('0', 30, nullptr, 1);
  struct Case {
    double t;
    char start;
    char end;  // 0: steady
  };
  // Around the edge from 18 to 22 the minimum is still steady, while times after it up to and
  // including 22 report both states: '1' before the edge and '0' after it.
  const Case cases[] = {{5, '0', 0}, {10, '0', 0}, {15, '1', 0}, {18, '1', 0}, {19, '1', '0'}, {22, '1', '0'},
                        {25, '0', 0}};
  for (const Case& c : cases) {
    TEventIterator it(list);
    char s = '?', e = '?';
    // The call gets the addresses of these pointers so that it can null them. A null pe means one
    // steady state, and a null ps means no state at all; the characters may be read only while
    // their pointer is not null.
    char* ps = &s;
    char* pe = &e;
    it.GetStateAtTime(c.t, &ps, &pe);
    ASSERT_NE(ps, nullptr) << c.t;
    EXPECT_EQ(s, c.start) << c.t;
    if (c.end) {
      ASSERT_NE(pe, nullptr) << c.t;
      EXPECT_EQ(e, c.end) << c.t;
    } else {
      EXPECT_EQ(pe, nullptr) << c.t;
    }
  }
  TEventIterator it(list);
  char s, e;
  char* ps = &s;
  char* pe = &e;
  // Time 31 is past the last event at 30, so no event supplies a state and both pointers are
  // nulled. The uninitialised characters are never read.
  it.GetStateAtTime(31, &ps, &pe);
  EXPECT_EQ(ps, nullptr);
  EXPECT_EQ(pe, nullptr);
}

TEST(EventIterator, ExtendedStatesAtATime) {
  TEventList list;
  list.AddSmallEvent('V', 10, "A", 1);
  list.AddSmallEvent('V', 20, "B", 1);
  list.AddBigEvent('V', 28, 32, "C");
  list.AddSmallEvent('V', 40, "D", 1);
  TEventIterator it(list);
  // Unlike the single-character query, this one needs no buffers from the caller: it sets the two
  // pointers to the texts or to null.
  const char *s, *e;
  it.GetExStateAtTime(15, &s, &e);
  EXPECT_STREQ(s, "B");
  EXPECT_EQ(e, nullptr);
  // The query moves the cursor forward, so it is rewound before the next query.
  it.StartAtHead();
  it.GetExStateAtTime(30, &s, &e);  // inside the uncertain edge
  EXPECT_STREQ(s, "C");
  EXPECT_STREQ(e, "D");
  // Past the last event the search ends on the tail sentinel, whose state
  // text is empty.
  it.StartAtHead();
  it.GetExStateAtTime(50, &s, &e);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(e, nullptr);
  // There is no rewind here on purpose: the cursor still stands on the tail from the query for 50,
  // and that start gives null instead of the empty text.
  it.GetExStateAtTime(60, &s, &e);  // from the tail: nothing
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(e, nullptr);
}

TEST(EventIterator, FutureStates) {
  TEventList list;
  list.AddSmallEvent('0', 10, nullptr, 1);
  list.AddSmallEvent('1', 20, "7", 0);
  TEventIterator it(list);
  // The future getters look at the next event and leave the cursor where it is, as the unchanged
  // time 10 shows.
  EXPECT_EQ(it.GetFutureState(), '1');
  EXPECT_STREQ(it.GetFutureExState(), "7");
  EXPECT_EQ(it.GetFutureIsDriven(), 0);
  EXPECT_EQ(it.GetMaxTime(), 10);
  it.GoNext();
  // With no next event the getters return fixed answers: '!', NOSTATE and driven 1. The cursor
  // itself remains valid on the last event.
  EXPECT_EQ(it.GetFutureState(), '!');
  EXPECT_STREQ(it.GetFutureExState(), NOSTATE);
  EXPECT_EQ(it.GetFutureIsDriven(), 1);
  EXPECT_EQ(it.GetMaxTime(), 20);
  EXPECT_TRUE(it.Valid());
}

// ---------------------------------------------------------------------------
// Cursors that follow their events.  Each case builds compact blocks of
// events at 10, 20, 30, ..., puts a cursor on every event, changes the block
// through one more cursor at index k, and then checks every cursor: a cursor
// whose event was removed is unattached (Rem) or on the event that followed
// (ExtractF); every other cursor is on its own event, with that event's time
// (the new one for SetTime), and its cached time matches the block.

enum class Op { Rem, ExtractF, SetTime, Convert, Split, InsertBig, InsertCopy, Delete };

// One row of the table that drives FollowTest.
struct FollowCase {
  const char* name;
  std::vector<int> blocks;  // events per compact block
  Op op;
  // Counted from 0 over the whole list, not within a block: with blocks {3, 2}, index 2 is the
  // last event of the first block. Splits and inserts take effect after this event.
  int k;
  std::vector<TBlockShape> shape;  // the chain afterwards
};

// Maps a list index to its time: 0 gives 10, 4 gives 50. Building the list and checking it both
// use this, so an event's time identifies it.
double TimeOf(int i) { return 10.0 * (i + 1); }

class FollowTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowTest, CursorsStayOnTheirEvents) {
  const FollowCase& c = GetParam();
  TEventList list;
  int total = 0;
  for (std::size_t b = 0; b < c.blocks.size(); ++b) {
    // A big event ends the compact block before it, so the next small event opens a new one. For
    // {3, 2} the events are 10, 20, 30, a spacer at 35, then 40 and 50.
    if (b > 0) {
      // Start a further compact block: convert and extract a spacer event.
      list.AddBigEvent('X', TimeOf(total) - 5, TimeOf(total) - 5, nullptr);
    }
    for (int i = 0; i < c.blocks[b]; ++i, ++total) list.AddSmallEvent(total % 2 ? '1' : '0', TimeOf(total), nullptr, 1);
  }
  // Take the spacers out again so that only the planned compact blocks stay.
  for (TEventIterator it(list); it;) {
    // ExtractF leaves the cursor on the following event, so a GoNext after it would skip one.
    // Compact blocks that become neighbours this way stay separate, which the planned shapes rely
    // on.
    if (!it.GetEventBlock()->IsSmallEventBlock()) it.ExtractF();
    else it.GoNext();
  }
  ASSERT_EQ(list.GetNumberOfEvents(), total);

  // One cursor for each event, in list order, so observers[i] belongs to event i. They live on the
  // heap and keep their addresses while the vector grows.
  std::vector<std::unique_ptr<TEventIterator>> observers;
  for (TEventIterator it(list); it; it.GoNext()) observers.push_back(std::make_unique<TEventIterator>(it));
  TEventIterator changer = list.peekHead();
  changer.AdvanceBy(c.k);

  std::vector<double> expected(total);
  for (int i = 0; i < total; ++i) expected[i] = TimeOf(i);
  // The events are 10 apart, so adding 3.5 keeps the order: for k = 2 the time becomes 33.5,
  // between 30 and 40.
  const double newTime = TimeOf(c.k) + 3.5;
  switch (c.op) {
    case Op::Rem: changer.Rem(AnySmartEvent()); break;
    case Op::ExtractF: changer.ExtractF(); break;
    case Op::SetTime: changer.SetMaxTime(newTime); expected[c.k] = newTime; break;
    case Op::Convert: changer.ConvertToBigEvent(); break;
    case Op::Split: changer.SplitEventBlock(); break;
    // The inserted event has no observer, so the expected times stay as they are; only the shape
    // shows it.
    case Op::InsertBig: changer.InsertFNewBigEvent('Z', newTime, "new"); break;
    case Op::InsertCopy: {
      // The source is the first event, at 10 with state '0'. The copy keeps that time even though
      // it is placed after event k, and the returned cursor stands on the copy.
      TEventIterator src = list.peekHead();
      TEventIterator copy = changer.InsertFCopyEvent(src);
      EXPECT_EQ(copy.GetMaxTime(), TimeOf(0));
      EXPECT_EQ(copy.GetState(), '0');
      break;
    }
    case Op::Delete: list.flush(1); break;
  }

  EXPECT_EQ(Shape(list), c.shape);
  EXPECT_TRUE(list.BlockStartTimesOK());
  for (int i = 0; i < total; ++i) {
    TEventIterator& o = *observers[i];
    SCOPED_TRACE(std::string(c.name) + ", cursor " + std::to_string(i));
    if (c.op == Op::Delete || (c.op == Op::Rem && i == c.k)) {
      EXPECT_EQ(o.GetEventBlock(), nullptr);
      continue;
    }
    // The following event may be in the next block: extracting index 2 of {3, 2} puts the cursor
    // on the event at 40. After the last event of the list only the tail is left.
    if (c.op == Op::ExtractF && i == c.k) {
      if (i + 1 < total) {
        EXPECT_EQ(o.GetMaxTime(), TimeOf(i + 1));
      } else {
        EXPECT_FALSE(o.NotAtTail());
      }
      if (o.NotAtTail()) evtest::ExpectCursorConsistent(o);
      continue;
    }
    ASSERT_NE(o.GetEventBlock(), nullptr);
    EXPECT_EQ(o.GetMaxTime(), expected[i]);
    evtest::ExpectCursorConsistent(o);
    if (c.op == Op::Convert && i == c.k) {
      EXPECT_FALSE(o.GetEventBlock()->IsSmallEventBlock());
    }
  }
  // The changing cursor itself: after Rem it is unattached, after a
  // conversion on the big event, otherwise on its event.
  if (c.op == Op::Rem || c.op == Op::Delete) {
    EXPECT_EQ(changer.GetEventBlock(), nullptr);
  }
  if (c.op == Op::Convert) {
    EXPECT_FALSE(changer.GetEventBlock()->IsSmallEventBlock());
  }
  if (c.op == Op::Split || c.op == Op::SetTime || c.op == Op::Convert) {
    EXPECT_EQ(changer.GetMaxTime(), expected[c.k]);
  }
}

// A shape entry holds the kind, 'S' compact or 'B' big, then the number of events. The third
// number is 0 for big blocks, 1000 for blocks made by appending, and the number of events moved
// for a block split off: 10 split at 3 keeps 4 and moves 6. Inserting a copy also turns the event
// after it into a big one, hence two 'B' entries in a row and one event fewer in the compact block
// behind them.
const FollowCase kFollowCases[] = {
    {"rem first", {6}, Op::Rem, 0, {{'S', 5, 1000}}},
    {"rem middle", {6}, Op::Rem, 2, {{'S', 5, 1000}}},
    {"rem last", {3, 2}, Op::Rem, 2, {{'S', 2, 1000}, {'S', 2, 1000}}},
    {"rem only", {1, 2}, Op::Rem, 0, {{'S', 2, 1000}}},
    {"extract first", {4}, Op::ExtractF, 0, {{'S', 3, 1000}}},
    {"extract middle", {5}, Op::ExtractF, 2, {{'S', 4, 1000}}},
    {"extract last of block", {3, 2}, Op::ExtractF, 2, {{'S', 2, 1000}, {'S', 2, 1000}}},
    {"extract only of block", {2, 1, 2}, Op::ExtractF, 2, {{'S', 2, 1000}, {'S', 2, 1000}}},
    {"extract only of list", {1}, Op::ExtractF, 0, {}},
    {"extract last of list", {3}, Op::ExtractF, 2, {{'S', 2, 1000}}},
    {"set time", {5}, Op::SetTime, 2, {{'S', 5, 1000}}},
    {"set time last of block", {3, 3}, Op::SetTime, 2, {{'S', 3, 1000}, {'S', 3, 1000}}},
    {"convert first", {4}, Op::Convert, 0, {{'B', 1, 0}, {'S', 3, 1000}}},
    {"convert middle", {3}, Op::Convert, 1, {{'S', 1, 1000}, {'B', 1, 0}, {'S', 1, 1}}},
    {"convert middle of ten", {10}, Op::Convert, 4, {{'S', 4, 1000}, {'B', 1, 0}, {'S', 5, 5}}},
    {"convert last", {4}, Op::Convert, 3, {{'S', 3, 1000}, {'B', 1, 0}}},
    {"convert only", {2, 1, 2}, Op::Convert, 2, {{'S', 2, 1000}, {'B', 1, 0}, {'S', 2, 1000}}},
    {"split 10 at 3", {10}, Op::Split, 3, {{'S', 4, 1000}, {'S', 6, 6}}},
    {"split at last", {4}, Op::Split, 3, {{'S', 4, 1000}}},
    {"insert big in middle", {5}, Op::InsertBig, 1, {{'S', 2, 1000}, {'B', 1, 0}, {'S', 3, 3}}},
    {"insert copy in middle", {5}, Op::InsertCopy, 1, {{'S', 2, 1000}, {'B', 1, 0}, {'B', 1, 0}, {'S', 2, 3}}},
    {"insert copy at last", {3, 2}, Op::InsertCopy, 2, {{'S', 3, 1000}, {'B', 1, 0}, {'B', 1, 0}, {'S', 1, 1000}}},
    {"delete blocks", {3, 3}, Op::Delete, 1, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FollowTest, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& i) {
                           // Test names may hold only letters, digits and underscores, so "rem
                           // first" becomes "rem_first". Row names must stay distinct after this
                           // change. The cast is needed because isalnum is undefined for negative
                           // char values.
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Splitting a block of 10 at index 3: a cursor at 7 moves to index 3 of the
// new block, on the same event.
TEST(EventIterator, SplitMovesLaterCursorsIntoTheNewBlock) {
  TEventList list;
  for (int i = 0; i < 10; ++i) list.AddSmallEvent('0' + i % 2, TimeOf(i), nullptr, 1);
  TEventIterator at7(list), at3(list);
  at7.AdvanceBy(7);
  at3.AdvanceBy(3);
  // The split keeps the first four events in this block and moves the other six, so old index 7
  // becomes 7 - 4 = 3.
  IEventBlock* old = at3.GetEventBlock();
  ASSERT_TRUE(at3.SplitEventBlock());
  EXPECT_EQ(at7.GetEventBlock(), old->next);
  EXPECT_EQ(at7.BlockIndex, 3);
  EXPECT_EQ(at7.GetMaxTime(), TimeOf(7));
  EXPECT_EQ(at3.GetEventBlock(), old);
  EXPECT_FALSE(at3.SplitEventBlock());  // already the last of its block
}

// Many cursors on one event leave their block during the same notification.
TEST(EventIterator, ManyCursorsOnOneEventAllFollow) {
  TEventList list;
  evtest::Fill(list, {10, 20, 30, 40});
  std::vector<std::unique_ptr<TEventIterator>> on1, on3;
  // Converting event 1 moves both groups: the cursors on it go to the new big block, and those on
  // event 3 go to the compact block behind it.
  for (int i = 0; i < 50; ++i) {
    on1.push_back(std::make_unique<TEventIterator>(list));
    on1.back()->AdvanceBy(1);
    on3.push_back(std::make_unique<TEventIterator>(list));
    on3.back()->AdvanceBy(3);
  }
  TEventIterator changer(list);
  changer.AdvanceBy(1);
  changer.ConvertToBigEvent();
  for (auto& c : on1) {
    EXPECT_EQ(c->GetEventBlock(), changer.GetEventBlock());
    EXPECT_EQ(c->GetMaxTime(), 20);
  }
  for (auto& c : on3) {
    EXPECT_EQ(c->GetMaxTime(), 40);
    evtest::ExpectCursorConsistent(*c);
  }
  // Releasing every cursor leaves the blocks without observers.
  on1.clear();
  on3.clear();
  // A cursor takes its registration away when it is destroyed, so only the changer, still on the
  // big event, may be counted. Entries without an item are skipped.
  for (IEventBlock* b = list.head.next; b != &list.tail; b = b->next) {
    int registered = 0;
    for (auto* e = b->GetObservers().head.next; e != &b->GetObservers().tail; e = e->next)
      if (e->item) ++registered;
    EXPECT_EQ(registered, b == changer.GetEventBlock() ? 1 : 0);
  }
}

TEST(EventIterator, CopiesRegisterWithTheirBlock) {
  TEventList list;
  evtest::Fill(list, {10, 20});
  TEventIterator a(list);
  {
    // Copy construction and assignment both register: a, b and c make three observers, and leaving
    // the scope brings the count back to one.
    TEventIterator b = a;
    TEventIterator c;
    c = a;
    EXPECT_EQ(a.GetEventBlock()->GetObservers().getItemsInContainer(), 3);
  }
  EXPECT_EQ(a.GetEventBlock()->GetObservers().getItemsInContainer(), 1);
  TEventIterator moved(list);
  moved.StartAtTail();
  TEventIterator onTail = list.peekHead();
  // Assigning to a cursor that is already attached moves it to the new event, the same one
  // StartAtTail finds.
  onTail = list.peekTail();
  EXPECT_TRUE(onTail == moved);
}

TEST(EventIterator, StartWithoutAListIsAnInternalError) {
  // This event belongs to no list. Reading it through a cursor works, but going to the head needs
  // the list and stops the program with the assertion text matched below.
  TBigEvent e('1', 5);
  TEventIterator it(&e);
  EXPECT_EQ(it.GetMaxTime(), 5);
  // In this style the child process runs the test again from its start instead of going on from a
  // fork, which is more reliable when threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(it.StartAtHead(), "Assert: EventList");
}

}  // namespace
