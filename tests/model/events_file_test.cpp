// The event lines of the diagram file: what compact and big events write, and
// that reading the lines back gives the same events and the same bytes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "events_fileparse.h"
#include "model/events/eventfmt.h"
#include "events_testutil.h"
#include "platform/process.h"
#include "support/testutil.h"

using evtest::Shape;
using evtest::TBlockShape;

namespace {

// Reads event lines into a fresh list, as a signal record reader does.
void ReadLines(const std::string& text, TEventList& list) {
  TEventTestFileParse in(text);
  while (in.GetLine()) {
    TFileEventInfo info;
    ASSERT_TRUE(in.IsLineEvent(info)) << in.lineCopy;
    list.AddEvent(info);
  }
  EXPECT_TRUE(in.codes.empty());
}

// Big events carry their number; the row numbers its events before it
// writes them.
void NumberEvents(TEventList& list) {
  long long n = 0;
  for (TEventIterator it(list); it; it.GoNext(), ++n)
    if (!it.GetEventBlock()->IsSmallEventBlock()) it.SetEventNumber(n);
}

TEST(EventLine, CompactEvents) {
  TEventList list;
  list.AddSmallEvent('1', 10, nullptr, 1);
  list.AddSmallEvent('0', 12.4, nullptr, 1);
  list.AddSmallEvent('V', 20, "A5", 0);
  list.AddSmallEvent('1', 1e15, nullptr, 1);
  EXPECT_EQ(evtest::Lines(list),
            "E0\t1\t10\t10\t\t1\t0\tDR\t0\n"
            "E1\t0\t12.4\t12.4\t\t1\t0\tDR\t0\n"
            "E2\tV\t20\t20\tA5\t0\t0\tDR\t0\n"
            "E3\t1\t1000000000000000\t1000000000000000\t\t1\t0\tDR\t0\n");
}

// Whole times take a shortcut past the shortest-form conversion; at its
// edges (signs, 2^53, fractions just beside a whole number) the text must
// be the one that conversion gives.
TEST(EventLine, WholeTimesHaveTheShortestForm) {
  const double cases[] = {0.0,   -0.0,  7.0,       -42.0,    1e15,  9007199254740991.0, 9007199254740992.0,
                          -9007199254740992.0,    18014398509481988.0, 1e22, 0.5, 12.4,
                          4503599627370495.5,     std::nextafter(3.0, 0.0), 1e-300};
  for (double v : cases) {
    char want[400];
    const double positive = v == 0.0 ? 0.0 : v;  // no "-0"
    char* wantEnd = std::to_chars(want, want + sizeof want, positive, std::chars_format::fixed).ptr;
    char got[400];
    char* gotEnd = kv::FormatEventTime(got, got + sizeof got, v);
    ASSERT_NE(gotEnd, nullptr) << v;
    EXPECT_EQ(std::string(got, gotEnd), std::string(want, wantEnd));
    // Too little room is answered with null, never a cut text.
    EXPECT_EQ(kv::FormatEventTime(got, got + (wantEnd - want) - 1, v), nullptr) << v;
  }
}

TEST(EventLine, TheStreamKeepsItsFormat) {
  TEventList list;
  list.AddSmallEvent('1', 10.5, nullptr, 1);
  std::ostringstream os;
  os.setf(std::ios::fixed);
  os.precision(6);
  TEventIterator it(list);
  it.printOn(os);
  os << 1.25;
  EXPECT_EQ(os.str(), "E0\t1\t10.5\t10.5\t\t1\t0\tDR\t0\n1.250000");
}

TEST(EventLine, TabsAndLineBreaksInAnExtendedStateCannotSplitTheLine) {
  TEventList list;
  list.AddBigEvent('V', 1, 1, "a\tb\nc\rd");
  TEventIterator it(list);
  EXPECT_EQ(evtest::Line(it), "E0\tV\t1\t1\ta b c d\t1\t0\tDR\t0\n");
}

TEST(EventLine, FixtureReadsBackToTheSameBytes) {
  const std::string text = kvtest::ReadFile(kvtest::DataFile("model/events_lines.tim"));
  TEventList list;
  ReadLines(text, list);
  EXPECT_EQ(Shape(list), (std::vector<TBlockShape>{{'S', 3, 1000},
                                                   {'B', 1, 0},
                                                   {'B', 1, 0},
                                                   {'B', 1, 0},
                                                   {'S', 2, 1000},
                                                   {'B', 1, 0},
                                                   {'S', 1, 1000}}));
  EXPECT_TRUE(list.BlockStartTimesOK());
  EXPECT_EQ(evtest::Lines(list), text);
  TEventIterator it(list);
  it.AdvanceBy(7);
  EXPECT_STREQ(it.GetExStateRaw(), "$speed");
  it.GoNext();
  EXPECT_EQ(it.GetMinUncertainty(), 500);
  EXPECT_EQ(it.GetDelayRule(), 4);
  EXPECT_TRUE(it.IsEdgeLockedDirect());
}

// Every kind of event, fractional times included, reads back to the same
// values and the same kinds, and writing it again gives the same bytes.
TEST(EventLine, EveryKindOfEventRoundTrips) {
  TEventList list;
  list.AddSmallEvent('0', 0, nullptr, 1);
  list.AddSmallEvent('1', 10.4, nullptr, 1);
  list.AddSmallEvent('0', 29.5, nullptr, 1);
  list.AddSmallEvent('1', 30.5, nullptr, 0);
  list.AddSmallEvent('V', 100.0 / 3.0 + 40, "FF", 1);
  list.AddBigEvent('X', 50.25, 51.75, nullptr);
  list.AddBigEvent('V', 60, 60, "");
  list.AddSmallEvent('Z', 61, nullptr, 1);
  list.AddBigEvent('1', 70, 72, "$p");
  list.AddSmallEvent('0', 1e-3 + 80, nullptr, 1);
  TEventIterator it(list);
  it.AdvanceBy(6);
  it.SetDelayRule(3);  // the empty-state big event, delay rule only
  it.StartAtHead();
  it.AdvanceBy(7);
  it.SetEdgeLockedDirect(true);
  it.StartAtHead();
  it.AdvanceBy(8);
  it.SetMinUncertainty(2.5);
  it.GoNext();
  ASSERT_TRUE(it.GetEventBlock()->IsSmallEventBlock());
  NumberEvents(list);
  const std::string text = evtest::Lines(list);

  TEventList back;
  ReadLines(text, back);
  EXPECT_EQ(evtest::Walk(back), evtest::Walk(list));
  EXPECT_EQ(Shape(back), Shape(list));
  EXPECT_TRUE(back.BlockStartTimesOK());
  for (TEventIterator a(list), b(back); a; a.GoNext(), b.GoNext()) {
    ASSERT_TRUE(b.NotAtTail());
    EXPECT_EQ(a.IsEdgeLockedDirect(), b.IsEdgeLockedDirect());
    EXPECT_EQ(a.GetDelayRule(), b.GetDelayRule());
    EXPECT_EQ(a.GetMinUncertainty(), b.GetMinUncertainty());
    EXPECT_EQ(a.GetEventNumber(), b.GetEventNumber());
  }
  EXPECT_EQ(evtest::Lines(back), text);
}

// A row edited with fractional times (drags, unkinking) writes times that
// read back exactly, and the read-back row writes the same bytes.
TEST(EventLine, EditedRowWithFractionsRoundTrips) {
  std::mt19937 rng(11);
  TEventList list;
  double t = 0;
  for (int i = 0; i < 4000; ++i) {
    t += 1.0 + (rng() % 40) / 8.0 + (i % 7 == 0 ? 0.1 : 0.0) + (i % 11 == 0 ? 1.0 / 3.0 : 0.0);
    list.AddSmallEvent(i % 2 ? '1' : '0', t, i % 13 ? nullptr : "A", i % 17 ? 1 : 0);
  }
  for (int step = 0; step < 1500; ++step) {
    TEventIterator it = list.peekHead();
    it.AdvanceBy(static_cast<long long>(rng() % (list.GetNumberOfEvents() - 1)));
    switch (rng() % 5) {
      case 0: it.SetMaxTime(it.GetMaxTime() + 0.01 * (rng() % 50)); break;
      case 1: it.Rem(evtest::AnySmartEvent()); break;
      case 2: it.ExtractF(); break;
      case 3: it.ConvertToBigEvent(); break;
      case 4: it.SetMinUncertainty(0.75); break;
    }
  }
  ASSERT_TRUE(list.BlockStartTimesOK());
  NumberEvents(list);
  const std::string text = evtest::Lines(list);
  TEventList back;
  ReadLines(text, back);
  EXPECT_EQ(evtest::Walk(back), evtest::Walk(list));
  EXPECT_TRUE(back.BlockStartTimesOK());
  EXPECT_EQ(evtest::Lines(back), text);
}

// Times read from lines (13.2 before a far edge, 1e6 + 0.001, fractions past
// a block's end) come back exactly on a walk backward too, where taking a
// delta away again would round, and write the same lines again.
TEST(EventLine, ReadTimesComeBackExactlyWalkingBackward) {
  const std::vector<std::vector<double>> rows = {
      {0.1, 13.2, 20.3, 1e6 + 0.001, 1.6e9},
      [] {
        std::vector<double> t;
        for (int i = 0; i < 2300; ++i) t.push_back(i * 13.2 + (i % 7) * 0.1);
        t.push_back(1.6e9 + 13.2);
        return t;
      }(),
  };
  for (const std::vector<double>& times : rows) {
    TEventList list;
    evtest::Fill(list, times);
    const std::string text = evtest::Lines(list);
    TEventList back;
    ReadLines(text, back);
    TEventIterator it = back.peekTail();
    for (std::size_t i = times.size(); i-- > 0; it.GoPrev()) {
      ASSERT_TRUE(it.Valid()) << i;
      EXPECT_EQ(it.GetMaxTime(), times[i]) << "event " << i << " of " << times.size();
    }
    EXPECT_EQ(evtest::Lines(back), text);
  }
}

// Writing a long row numbers its events in one pass; the numbers stay right
// after edits that change the counts of earlier blocks.
TEST(EventLine, EventNumbersFollowEdits) {
  TEventList list;
  for (int i = 0; i < 5000; ++i) list.AddSmallEvent(i % 2 ? '1' : '0', 2.0 * i, nullptr, 1);
  std::string before = evtest::Lines(list);
  EXPECT_NE(before.find("\nE4999\t1\t9998\t"), std::string::npos);
  TEventIterator it(list);
  it.AdvanceBy(10);
  it.ExtractF();
  TEventIterator last = list.peekTail();
  EXPECT_EQ(last.GetEventNumber(), 4998);
  it.InsertFNewBigEvent('1', 21, nullptr);  // after event 10 (time 22)
  EXPECT_EQ(list.peekTail().GetEventNumber(), 4999);
  TEventIterator w(list);
  w.AdvanceBy(12);
  EXPECT_EQ(w.GetEventNumber(), 12);
  EXPECT_EQ(w.GetMaxTime(), 24);
}

// python3 as an independent reader: every time field of the lines, read
// with Python's float(), is exactly the time the event holds.
TEST(EventLine, AnIndependentReaderGetsTheExactTimes) {
  KV_REQUIRE_TOOL("python3");
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> step(0.001, 5000.0);
  TEventList list;
  std::vector<double> times;
  double t = 0;
  for (int i = 0; i < 2000; ++i) {
    t += i % 3 ? std::floor(step(rng)) : step(rng);
    list.AddSmallEvent(i % 2 ? '1' : '0', t, nullptr, 1);
  }
  for (TEventIterator it(list); it; it.GoNext()) times.push_back(it.GetMaxTime());

  kvtest::TTempDir dir;
  const std::string lines = dir.File("lines.tim"), out = dir.File("times.txt"), script = dir.File("read.py");
  kvtest::WriteFile(lines, evtest::Lines(list));
  kvtest::WriteFile(script,
                    "import sys\n"
                    "with open(sys.argv[1]) as f, open(sys.argv[2], 'w') as o:\n"
                    "    for line in f:\n"
                    "        w = line.rstrip('\\n').split('\\t')\n"
                    "        assert w[2] == w[3] and len(w) == 9, line\n"
                    "        o.write(repr(float(w[2])) + '\\n')\n");
  kv::TProcessResult r = kv::RunProcess({"python3", script, lines, out}, 60000);
  ASSERT_TRUE(r.started) << r.error;
  ASSERT_EQ(r.exitCode, 0);
  std::istringstream in(kvtest::ReadFile(out));
  std::string word;
  std::size_t i = 0;
  for (; in >> word; ++i) {
    ASSERT_LT(i, times.size());
    double v = 0;
    auto res = std::from_chars(word.data(), word.data() + word.size(), v);
    ASSERT_EQ(res.ec, std::errc()) << word;
    ASSERT_EQ(v, times[i]) << "event " << i << ": " << word;
  }
  EXPECT_EQ(i, times.size());
}

}  // namespace
