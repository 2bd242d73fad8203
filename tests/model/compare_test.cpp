// Waveform comparison: the differences of a compared row against its
// reference, the tolerance filter and the walk across all compared rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/signals/clock.h"
#include "model/signals/difference.h"
#include "model/signals/diffspans.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"
#include "signal_testhost.h"
#include "support/testutil.h"

namespace {

// "state@time" items; "V=text@time" for vector values.
void Fill(TSignal& s, const std::string& wave) {
  std::istringstream in(wave);
  std::string tok;
  while (in >> tok) {
    const auto at = tok.find('@');
    const double t = std::stod(tok.substr(at + 1));
    if (tok[0] == 'V' && tok[1] == '=') {
      s.AddBigEvent('V', t, t, tok.substr(2, at - 2).c_str());
    } else {
      s.AddSingleBitEvent(tok[0], t);
    }
  }
}

// "start-end" items of the row's differences.
std::string Diffs(TSignal& s) {
  std::ostringstream out;
  for (auto* e = s.Differences.head.next; e != &s.Differences.tail; e = e->next) {
    if (out.tellp() > 0) out << ' ';
    out << e->item->Start << '-' << e->item->End;
  }
  return out.str();
}

// Formulas and tolerances in ns, times in ps (the units without options),
// whatever an earlier test left the digits at.
class Compare : public RowTest {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    previousDecPos = TFixTime::DecPos;
    TFixTime::AdjustDecPos();
  }
  void TearDown() override {
    TFixTime::DecPos = previousDecPos;
    RowTest::TearDown();
  }
  int32_t previousDecPos = 0;
};

TEST_F(Compare, DifferencesOfTwoWaveforms) {
  struct TCase {
    const char* compared;
    const char* reference;
    const char* diffs;
  };
  const TCase cases[] = {
      {"0@10 1@20 0@30", "0@10 1@20 0@30", ""},
      {"0@20", "0@10", "10-20"},  // the compared event later: a difference
      {"0@10", "0@20", ""},       // earlier: none
      {"1@10 0@30", "0@20 0@30", "0-10"},
      {"0@10 1@25 0@30", "0@10 1@20 0@30", "20-25"},
      {"0@10 1@25 0@30 1@45", "0@10 1@20 0@30", "20-25 30-45"},  // after the reference's end
      {"V=A5@10 V=A6@20", "V=A5@10 V=A6@20", ""},
      {"V=A5@10 V=A7@20", "V=A5@10 V=A6@20", "10-20"},  // only the texts differ
  };
  for (const auto& c : cases) {
    TSignal a("a", '0'), b("a", '0');
    a.SetSignalActionType(kActionCompare);
    Fill(a, c.compared);
    Fill(b, c.reference);
    EXPECT_EQ(a.Compare(&b), *c.diffs != '\0') << c.compared << " vs " << c.reference;
    EXPECT_EQ(Diffs(a), c.diffs) << c.compared << " vs " << c.reference;
    if (*c.diffs) {
      TEventDifference* first = a.Differences.head.next->item;
      EXPECT_EQ(first->Owner, &a);
      EXPECT_EQ(a.GetDifferenceFilterIterator()->Current(), first) << "the filter is attached";
    }
  }
  TSignal lone("lone", '0');
  Fill(lone, "0@10 1@20");
  EXPECT_FALSE(lone.Compare(nullptr));
  EXPECT_EQ(Diffs(lone), "");
}

TEST_F(Compare, FirstDifferenceOfDifferentFirstStates) {
  TSignal a("a", '0'), b("a", '0');
  Fill(a, "1@10 0@40");
  Fill(b, "0@25 0@40");
  ASSERT_TRUE(a.Compare(&b));
  TEventDifference* first = a.Differences.head.next->item;
  EXPECT_EQ(first->Start, 0.0);
  EXPECT_EQ(first->End, 10.0);
  EXPECT_STREQ(first->ComparedText, "1");
  EXPECT_STREQ(first->ReferenceText, "0");
  // A second comparison starts afresh.
  a.Compare(&a);
  EXPECT_EQ(Diffs(a), "");
}

TEST_F(Compare, ToleranceFilterMeasuresByTheOpeningRow) {
  TSignal compared("a", '0'), reference("a", '0');
  compared.SetSignalActionType(kActionCompare);
  TDifferenceList list;
  // Width 2, opened by the compared row's event, then by the reference's.
  TEventDifference own(10, &compared, 12, &reference, '0', '1', nullptr, nullptr, &compared);
  TEventDifference theirs(20, &reference, 22, &compared, '0', '1', nullptr, nullptr, &compared);
  list.addAtTail(&own);
  list.addAtTail(&theirs);

  TDifferenceFilterIterator f;
  f.Attach(&list, 3.0, 1.0);
  EXPECT_EQ(f.Current(), &theirs) << "2 < positive 3 is skipped, 2 >= negative 1 kept";
  EXPECT_EQ(f.IncSkipSmall(false), &theirs) << "a wide-enough current difference stays";
  EXPECT_EQ(f.IncSkipSmall(true), nullptr);
  EXPECT_EQ(f.DecSkipSmall(true), &theirs);

  f.Attach(&list, 0.0, 0.0);
  EXPECT_EQ(f.Current(), &own) << "zero tolerances pass everything";
  EXPECT_EQ(f.QueueToTime(15), &theirs);
  TDifferenceFilterIterator unattached;
  EXPECT_EQ(unattached.IncSkipSmall(true), nullptr);
  list.flush(0);
}

TEST_F(Compare, WalkAcrossRowsInTimeThenRowOrder) {
  TSignal upper("u", '0'), lower("l", '0');
  upper.TempPosition = 2;
  lower.TempPosition = 5;
  TEventDifference u10(10, &upper, 11, &upper, '0', '1', nullptr, nullptr, &upper);
  TEventDifference u30(30, &upper, 31, &upper, '0', '1', nullptr, nullptr, &upper);
  TEventDifference l10(10, &lower, 11, &lower, '0', '1', nullptr, nullptr, &lower);
  TEventDifference l20(20, &lower, 21, &lower, '0', '1', nullptr, nullptr, &lower);
  TDifferenceList ul, ll;
  ul.addAtTail(&u10);
  ul.addAtTail(&u30);
  ll.addAtTail(&l10);
  ll.addAtTail(&l20);
  TDifferenceFilterIterator uf, lf;
  uf.Attach(&ul, 0, 0);
  lf.Attach(&ll, 0, 0);
  TDifferenceFilterList filters;
  filters.addAtTail(&uf);
  filters.addAtTail(&lf);

  TDifferencesIterator all;
  all.Attach(&filters);
  std::ostringstream walk;
  for (TDifferenceFilterIterator* f = all.Restart(); f; f = all.IncSkipSmall())
    walk << static_cast<const char*>(f->Current()->Owner->name) << f->Current()->Start << ' ';
  EXPECT_EQ(walk.str(), "u10 l10 l20 u30 ");

  // Back again from the last: the mirror order, and at the first the walk
  // stays there.
  std::ostringstream back;
  for (TDifferenceFilterIterator* f = all.DecSkipSmall(); f; f = all.DecSkipSmall()) {
    back << static_cast<const char*>(f->Current()->Owner->name) << f->Current()->Start << ' ';
    if (f->Current() == &u10) break;
  }
  EXPECT_EQ(back.str(), "l20 l10 u10 ");
  EXPECT_EQ(all.DecSkipSmall(), &uf);
  EXPECT_EQ(uf.Current(), &u10);
  EXPECT_TRUE(all.AtFirstDifference());
  all.IncSkipSmall();
  EXPECT_FALSE(all.AtFirstDifference());
  EXPECT_EQ(all.GetCurrent(), &lf) << "the cursor stays where it was";
  EXPECT_EQ(lf.Current(), &l10);

  // The difference of a row by its start or its end.
  TSigObjList rows(false);
  rows.addAtTail(&upper);
  rows.addAtTail(&lower);
  TSigObjIterator atLower(rows);
  atLower.findF(&lower);
  all.SetDifference(atLower, 20, true);
  EXPECT_EQ(all.GetCurrent(), &lf);
  EXPECT_EQ(lf.Current(), &l20);
  all.SetDifference(atLower, 31, false);
  EXPECT_EQ(all.GetCurrent(), &lf) << "no difference of the row ends there";

  kvtest::TTempDir dir;
  const std::string file = dir.File("dump.txt");
  uf.Attach(&ul, 0, 0);
  lf.Attach(&ll, 0, 0);
  lf.IncSkipSmall(true);
  all.Dump(file.c_str());
  std::ifstream in(file);
  std::stringstream dumped;
  dumped << in.rdbuf();
  EXPECT_EQ(dumped.str(), "1.) StartT=10 EndT=11 <==> StartT=30 EndT=31 <==> \n2.) StartT=20 EndT=21 <==> \n" +
                              std::string(49, '-') + "\n");
  EXPECT_EQ(lf.Current(), &l20) << "the dump leaves the cursors where they were";
  rows.flush(0);
  ul.flush(0);
  ll.flush(0);
  filters.flush(0);
}

// The clocked filter over differences set by hand ("start-end" items), with
// zero tolerances: six display units (6000 base units) of window around
// each active edge.  Clocking rows are "state@time" lists.
TEST_F(Compare, ClockedFilterKeepsWhatTouchesAnActiveEdge) {
  struct TCase {
    const char* clocking;
    const char* level;
    const char* diffs;
    const char* kept;
  };
  const TCase cases[] = {
      // Across two rising edges (10000 and 20000): two trimmed differences.
      {"0@10000 1@15000 0@20000 1@25000", "pos", "9000-21000", "9000-12999 16999-21000"},
      // Far from every edge: gone.
      {"0@10000 1@15000 0@20000 1@25000", "pos", "14000-14500 19500-20100", "19500-20100"},
      // Rising through one 'X': the window runs from the '0' to the 'X'
      // event; no later trigger drops the rest.
      {"0@10000 X@10500 1@12000 0@20000", "pos", "10200-10300 30000-30100", "10200-10300"},
      // No matching edge on a row that is not a clock: nothing is left.
      {"0@10000 1@20000", "neg", "9000-21000", ""},
      // A level that names no edge leaves the differences as they were.
      {"0@10000 1@15000", "rise", "9000-21000 30000-30100", "9000-21000 30000-30100"},
  };
  for (const TCase& c : cases) {
    TSignal a("a", '0'), clocking("c", '0');
    Fill(clocking, c.clocking);
    std::istringstream in(c.diffs);
    std::string tok;
    while (in >> tok) {
      const auto dash = tok.find('-');
      a.Differences.addAtTail(new TEventDifference(std::stod(tok.substr(0, dash)), &a, std::stod(tok.substr(dash + 1)),
                                                   &clocking, '0', '1', nullptr, nullptr, &a));
    }
    a.ClockedCompareFilter(&clocking, c.level);
    EXPECT_EQ(Diffs(a), c.kept) << c.clocking << " " << c.level << " " << c.diffs;
    if (*c.kept && std::string(c.level) != "rise") {
      EXPECT_EQ(a.GetDifferenceFilterIterator()->Current(), a.Differences.head.next->item);
    }
    a.ClearDifferences();
  }
}

// A computed clock's edges never end: the filter walks them as far as the
// differences go.
TEST_F(Compare, ClockedFilterOnAComputedClock) {
  auto* clock = new TClock(false);
  clock->SetName("ck");
  host.Keep(clock);
  clock->MakeDefault(20000);  // rising at 0, 20000, 40000 ...
  TSignal a("a", '0');
  for (auto [s, e] : {std::pair{39000.0, 41000.0}, {50000.0, 50500.0}, {99000.0, 101000.0}})
    a.Differences.addAtTail(new TEventDifference(s, &a, e, clock, '0', '1', nullptr, nullptr, &a));
  a.ClockedCompareFilter(clock, "pos");
  EXPECT_EQ(Diffs(a), "39000-41000 99000-101000");
  a.ClearDifferences();
  for (auto [s, e] : {std::pair{45000.0, 46000.0}, {49000.0, 51000.0}})
    a.Differences.addAtTail(new TEventDifference(s, &a, e, clock, '0', '1', nullptr, nullptr, &a));
  a.ClockedCompareFilter(clock, "neg");
  EXPECT_EQ(Diffs(a), "49000-51000") << "the falling edge at 50000";
  a.ClearDifferences();
}

TEST_F(Compare, StateTexts) {
  const char* const expected[][2] = {{"0", "0"}, {"1", "1"}, {"H", "H"}, {"L", "L"}, {"V", "V"},
                                     {"X", "X"}, {"Z", "Z"}, {"U", ""},  {"W", ""}};
  for (const auto& e : expected) EXPECT_STREQ(ConvertStateToExState(e[0][0]), e[1]) << e[0];
}

}  // namespace

namespace {

TEST_F(Compare, TheDrawingGetsTheDifferencesThatPassTheFilter) {
  TSignal a("a", '0'), b("a", '0');
  a.SetSignalActionType(kActionCompare);
  Fill(a, "0@10 1@22 0@30 1@45 0@60");
  Fill(b, "0@10 1@20 0@30 1@40 0@60");
  ASSERT_TRUE(a.Compare(&b));
  std::vector<std::pair<double, double>> shown;
  CollectShownDifferences(a, shown);
  EXPECT_EQ(shown, (std::vector<std::pair<double, double>>{{20, 22}, {40, 45}}));
  a.SetNegToleranceFromString("0.003");  // 3 base units: the 2-wide one, opened by the reference, goes
  a.Compare(&b);
  CollectShownDifferences(a, shown);
  EXPECT_EQ(shown, (std::vector<std::pair<double, double>>{{40, 45}}));
}

}  // namespace
