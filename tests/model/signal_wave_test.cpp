// The signal waveform: appending with and without duplicates, lookup by
// time, index and proximity, clearing redundant events, analog ranges and
// radix changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signal_testhost.h"

namespace {

// Checks how a TSignal keeps its waveform as a list of events, where an event's time marks the end
// of the segment that has its state. The tests build a row through the append calls, then either
// compare the whole list, flattened into TEv values by Events, or query single times and indexes.
// A lookup that finds nothing is mostly seen through an iterator whose Valid is false. The tests
// make their own rows, so no waveform carries over between them.
struct TEv {
  char state;
  double min, max;
  std::string ex;
  // Times are compared exactly, without a tolerance; the expected values are whole numbers that a
  // double holds exactly.
  bool operator==(const TEv& o) const { return state == o.state && min == o.min && max == o.max && ex == o.ex; }
};

// GoogleTest prints a mismatching event through this operator, for example 0@20..25[] for an
// uncertain edge without a value text.
std::ostream& operator<<(std::ostream& os, const TEv& e) {
  return os << e.state << "@" << e.min << ".." << e.max << "[" << e.ex << "]";
}

std::vector<TEv> Events(TSignal& s) {
  std::vector<TEv> out;
  for (TEventIterator it = s.GetFirstEventI(); it.Valid(); it.GoNext())
    out.push_back({it.GetState(), it.GetMinTime(), it.GetMaxTime(), it.GetExStateRaw()});
  return out;
}

class SignalWave : public RowTest {};

TEST_F(SignalWave, AppendWithoutDuplicates) {
  TSignal s("s", '0');
  s.AddSingleBitEventNoDup('1', 10);
  s.AddSingleBitEventNoDup('1', 20);
  // The second append moves the end of the existing '1' segment from 10 to 20 instead of adding an
  // event.
  EXPECT_EQ(Events(s), (std::vector<TEv>{{'1', 20, 20, ""}})) << "the segment is lengthened";
  s.AddSingleBitEventNoDup('V', 30);
  s.AddSingleBitEventNoDup('V', 40);
  EXPECT_EQ(s.Events.GetNumberOfEvents(), 3) << "vector events never merge";

  TSignal v("v", '0');
  v.AddSmallEventNoDup('V', "A5", 10);
  v.AddSmallEventNoDup('V', "A5", 20);
  EXPECT_EQ(Events(v), (std::vector<TEv>{{'V', 20, 20, "A5"}}));
  v.AddSmallEventNoDup('V', "A6", 30);
  v.AddSmallEventNoDup('0', nullptr, 40);
  // The value text counts only for 'V' events here: with state '0' the text neither blocks the
  // merge nor is stored, so the event at 40 just moves to 50.
  v.AddSmallEventNoDup('0', "ignored", 50);
  EXPECT_EQ(Events(v), (std::vector<TEv>{{'V', 20, 20, "A5"}, {'V', 30, 30, "A6"}, {'0', 50, 50, ""}}));

  TSignal r("r", '0');
  r.AddSingleBitEvent('0', 5);
  r.AddRelativeSingleBitEvent('1', 7);
  r.AddBigEvent('0', 20, 25, nullptr);
  // A relative time counts from the latest time of the last event: 25 + 5 = 30, where counting
  // from its earliest time, 20, would give 25.
  r.AddRelativeSingleBitEvent('1', 5);
  EXPECT_EQ(Events(r), (std::vector<TEv>{{'0', 5, 5, ""}, {'1', 12, 12, ""}, {'0', 20, 25, ""}, {'1', 30, 30, ""}}));
  EXPECT_DOUBLE_EQ(r.GetLastEventTime(), 30);
  // The caller owns the iterator returned here, so it is held in a unique_ptr.
  std::unique_ptr<TEventIterator> last(r.GetLastEventPtr());
  EXPECT_DOUBLE_EQ(last->GetMaxTime(), 30);
  EXPECT_DOUBLE_EQ(r.GetEventI(2).GetMaxTime(), 25);
  EXPECT_FALSE(r.GetEventI(9).Valid());
}

TEST_F(SignalWave, StateAtTime) {
  TSignal s("s", '0');
  EXPECT_EQ(s.GetStateAtTime(5), 'U');
  s.AddSingleBitEvent('0', 10);
  s.AddBigEvent('1', 20, 30, nullptr);
  s.AddSingleBitEvent('Z', 40);
  EXPECT_EQ(s.GetStateAtTime(0), '0') << "before the first event";
  EXPECT_EQ(s.GetStateAtTime(10), '0');
  // Time 15 lies past the event at 10, so the next event, '1' with window 20..30, gives the state.
  // That state still holds at 20 itself, and X begins only after it.
  EXPECT_EQ(s.GetStateAtTime(15), '1');
  EXPECT_EQ(s.GetStateAtTime(20), '1');
  EXPECT_EQ(s.GetStateAtTime(25), 'X') << "inside the uncertainty window";
  EXPECT_EQ(s.GetStateAtTime(35), 'Z');
  EXPECT_EQ(s.GetStateAtTime(41), 'U') << "after the last event";
  char state[2];
  // Starts non-null so that the later null check proves the call wrote to it.
  const char* ex = "x";
  s.GetStateAtTime(12, state, &ex);
  EXPECT_STREQ(state, "1");
  EXPECT_EQ(ex, nullptr);
}

TEST_F(SignalWave, NextAndNearest) {
  TSignal s("s", '0');
  EXPECT_FALSE(s.GetNearestEvent(5).Valid());
  s.AddSingleBitEvent('1', 10);
  s.AddBigEvent('0', 20, 30, nullptr);
  s.AddSingleBitEvent('1', 50);
  TEventIterator it;
  ASSERT_TRUE(s.GetNextEvent(9.0, it));
  EXPECT_DOUBLE_EQ(it.GetMinTime(), 10);
  ASSERT_TRUE(s.GetNextEvent(10.0, it)) << "strictly after";
  EXPECT_DOUBLE_EQ(it.GetMinTime(), 20);
  ASSERT_TRUE(s.GetNextEvent(25.0, it));
  EXPECT_DOUBLE_EQ(it.GetMinTime(), 50) << "by minimum time";
  // The event with window 20..30 has its minimum before 25 but its maximum after it, so this
  // search finds it while the one by minimum time goes on to 50.
  ASSERT_TRUE(s.GetNextEventMax(25.0, it));
  EXPECT_DOUBLE_EQ(it.GetMinTime(), 20) << "by maximum time";
  EXPECT_FALSE(s.GetNextEvent(50.0, it));

  // Distance is measured to the nearer end of a window: 40 is 10 away from both 30 and 50, and the
  // tie goes to the earlier event. At 41 the distances are 11 and 9, so the later one wins.
  EXPECT_DOUBLE_EQ(s.GetNearestEvent(40).GetMinTime(), 20) << "half-way: the earlier";
  EXPECT_DOUBLE_EQ(s.GetNearestEvent(41).GetMinTime(), 50);
  EXPECT_DOUBLE_EQ(s.GetNearestEvent(25).GetMinTime(), 20) << "inside a window";
  EXPECT_DOUBLE_EQ(s.GetNearestEvent(0).GetMinTime(), 10);
  EXPECT_DOUBLE_EQ(s.GetNearestEvent(99).GetMinTime(), 50);

  TEventIterator prev;
  s.GetPrevEvent(s.GetEventI(1), prev);
  EXPECT_DOUBLE_EQ(prev.GetMinTime(), 10);
  TEventIterator next;
  s.GetNextEvent(s.GetEventI(1), next);
  EXPECT_DOUBLE_EQ(next.GetMinTime(), 50);

  TSignal other("o", '0');
  // Same state and time as the first event of s, so ownership can't be decided by comparing
  // values.
  other.AddSingleBitEvent('1', 10);
  EXPECT_TRUE(s.OwnsEvent(s.GetEventI(2)).Valid());
  EXPECT_FALSE(s.OwnsEvent(other.GetEventI(0)).Valid());
}

TEST_F(SignalWave, VisibleCursor) {
  TSignal s("s", '0');
  s.SetVisibleI(10);
  EXPECT_FALSE(s.GetVisibleI().Valid());
  for (int t = 10; t <= 50; t += 10) s.AddSingleBitEvent(t % 20 ? '1' : '0', t);
  s.SetVisibleI(30);
  EXPECT_DOUBLE_EQ(s.GetVisibleI().GetMaxTime(), 30) << "an event at exactly t stays";
  // The cursor stands on the first event whose time is not before the given one: 30 stays on 30,
  // 31 moves to 40. The calls below also move it backwards and bring it back from the tail, so it
  // must not depend on times only rising.
  s.SetVisibleI(31);
  EXPECT_DOUBLE_EQ(s.GetVisibleI().GetMaxTime(), 40);
  s.SetVisibleI(5);
  EXPECT_DOUBLE_EQ(s.GetVisibleI().GetMaxTime(), 10);
  s.SetVisibleI(99);
  EXPECT_FALSE(s.GetVisibleIPtr()->NotAtTail());
  s.SetVisibleI(45);
  EXPECT_DOUBLE_EQ(s.GetVisibleI().GetMaxTime(), 50);
  s.ClearEvents();
  EXPECT_FALSE(s.HasEvents());
  EXPECT_FALSE(s.GetVisibleI().Valid());
}

TEST_F(SignalWave, ClearRedundantEvents) {
  TSignal s("s", '0');
  // The runs are 0 at 10 and 20, 1 at 30 to 50, and 0 at 60. The last event of a run survives
  // because its time ends the segment; keeping the first would shorten it. Equal 'V' events both
  // stay.
  const char states[] = "001110";
  for (int i = 0; i < 6; ++i) s.AddSingleBitEvent(states[i], 10.0 * (i + 1));
  s.AddSmallEvent('V', 70, "1", 1);
  s.AddSmallEvent('V', 80, "1", 1);
  s.ClearRedEvents();
  EXPECT_EQ(Events(s), (std::vector<TEv>{{'0', 20, 20, ""},
                                         {'1', 50, 50, ""},
                                         {'0', 60, 60, ""},
                                         {'V', 70, 70, "1"},
                                         {'V', 80, 80, "1"}}));
}

TEST_F(SignalWave, EventNumbersAndScale) {
  TSignal s("s", '0');
  // The plain append doesn't merge equal states, so three events remain and index 2 is the one at
  // 3000.
  for (int i = 0; i < 3; ++i) s.AddSingleBitEvent('1', 1000.0 * (i + 1));
  s.CalcEventNumbers();
  EXPECT_EQ(s.GetEventI(2).GetEventNumber(), 2);
  s.Scale(TU_ns);  // ps to ns
  EXPECT_DOUBLE_EQ(s.GetEventI(2).GetMinTime(), 3.0);
}

// Compact events are numbered by their place, uncertain (big) events keep
// the number the row gives them: after numbering, every event's number is
// its place in a walk, whatever mix of blocks the row holds.
TEST_F(SignalWave, EventNumbersAcrossCompactAndBigEvents) {
  TSignal s("s", '0');
  s.AddBigEvent('1', 5.0, 6.0, nullptr);
  for (int i = 0; i < 3; ++i) s.AddSingleBitEvent(i % 2 ? '0' : '1', 10.0 * (i + 1));
  s.AddBigEvent('0', 40.0, 45.0, nullptr);
  s.AddBigEvent('1', 50.0, 52.0, nullptr);
  for (int i = 0; i < 1200; ++i) s.AddSingleBitEvent(i % 2 ? '1' : '0', 100.0 + i);  // past one block
  s.AddBigEvent('X', 2000.0, 2001.0, nullptr);
  s.CalcEventNumbers();
  long long place = 0;
  for (TEventIterator it = s.GetFirstEventI(); it.Valid(); it.GoNext(), ++place)
    ASSERT_EQ(it.GetEventNumber(), place) << "at " << it.GetMinTime();
  // 1 + 3 + 2 + 1200 + 1 events; the total shows that the walk didn't stop early.
  EXPECT_EQ(place, 1207);
}

TEST_F(SignalWave, AnalogRange) {
  TSignal s("a", '0');
  s.AddSmallEvent('V', 10, "1.5", 1);
  s.AddSmallEvent('V', 20, "", 1);
  s.AddSmallEvent('V', 30, "3e2", 1);
  s.AddSmallEvent('V', 40, "-2", 1);
  EXPECT_FALSE(s.UpdateMaxRealValue()) << "only a real row";
  EXPECT_EQ(std::string(s.Props.GetValueOrBlank("HighVoltageThreshold")), "5");
  s.SetRadix("real");
  EXPECT_TRUE(s.UpdateMaxRealValue());
  // The property takes the text of the winning event as written, "3e2", although the comparison is
  // numeric (300 against 1.5).
  EXPECT_EQ(std::string(s.Props.GetValueOrBlank("HighVoltageThreshold")), "3e2");
  EXPECT_TRUE(s.UpdateMinRealValue());
  EXPECT_EQ(std::string(s.Props.GetValueOrBlank("LowVoltageThreshold")), "-2");
  TSignal empty("e", '0');
  empty.SetRadix("real");
  EXPECT_FALSE(empty.UpdateMaxRealValue());
}

TEST_F(SignalWave, ConvertRadix) {
  TSignal s("bus", '0');
  s.SetMSB("7");
  s.AddSmallEvent('V', 10, "1F", 1);
  s.AddSmallEvent('V', 20, "", 1);
  s.AddSmallEvent('V', 30, "@handle", 1);
  // A value with its own radix prefix is read by that prefix, and the prefix is gone after
  // conversion.
  s.AddSmallEvent('V', 40, "'d3", 1);
  s.ConvertRadix("hex", "dec");
  std::vector<TEv> ev = Events(s);
  EXPECT_EQ(ev[0].ex, "31");
  EXPECT_EQ(ev[1].ex, "") << "no value, nothing converted";
  EXPECT_EQ(ev[2].ex, "@handle");
  EXPECT_EQ(ev[3].ex, "3");
  s.ConvertRadix("dec", "unknown");
  EXPECT_EQ(Events(s)[0].ex, "31") << "nothing converts to or from unknown";
  // Must be set before the conversion, which scales by it: with MSB 7 the largest value is 255, so
  // 31 becomes 31 * 2.55 / 255 = 0.31.
  s.Props.AddNoDup("HighVoltageThreshold", "2.55");
  s.ConvertRadix("dec", "real");
  EXPECT_EQ(Events(s)[0].ex, "0.310000");
}

}  // namespace
