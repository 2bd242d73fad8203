// Waveform comparison: the differences of a compared row against its
// reference, the tolerance filter and the walk across all compared rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/signals/difference.h"
#include "signal_testhost.h"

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

class Compare : public RowTest {};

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
  ul.flush(0);
  ll.flush(0);
  filters.flush(0);
}

TEST_F(Compare, StateTexts) {
  const char* const expected[][2] = {{"0", "0"}, {"1", "1"}, {"H", "H"}, {"L", "L"}, {"V", "V"},
                                     {"X", "X"}, {"Z", "Z"}, {"U", ""},  {"W", ""}};
  for (const auto& e : expected) EXPECT_STREQ(ConvertStateToExState(e[0][0]), e[1]) << e[0];
}

}  // namespace
