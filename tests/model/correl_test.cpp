// Delay correlation: the distance between two edges placed by chains of
// delays, exact over all orderings up to eight correlated delays, by the
// pairing heuristic above, and when no ordering is consistent.
#include <gtest/gtest.h>

#include "model/parameters/correlation.h"
#include "model/parm_fixture.h"

namespace parmtest {
namespace {

class Correlation : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    options->SmartParameterSharing = false;
    ClearCorrelationCache();
    root = AddSignal("R", {{'1', 100}});
  }
  TCorrelationGroup* Group(const char* name, int percent) {
    auto* g = new TCorrelationGroup(name, percent);
    Diagram().groups.addAtTail(g);
    return g;
  }
  // A chain of delays from `from` through new rows named prefix1, prefix2,
  // ...; each delay [min, max], in the group when one is given.  The edge
  // at the chain's end.
  TSmartEvent Chain(const TSmartEvent& from, const char* prefix, int n, const char* min, const char* max,
                    TCorrelationGroup* group) {
    TSmartEvent at = from;
    for (int i = 1; i <= n; ++i) {
      const std::string name = std::string(prefix) + std::to_string(i);
      TSignal* row = AddSignal(name.c_str(), {{'1', 500.0 + i}});
      TDelay* d = AddDelay(at, Edge(row, 0), ("d" + name).c_str(), min, max);
      if (group) group->AddParmData(d->GetParmData());
      at = Edge(row, 0);
    }
    return at;
  }
  TSignal* root = nullptr;
};

TEST_F(Correlation, DistancesOfTwoChains) {
  struct Case {
    const char* what;
    int n1, n2;
    int percent;  // group of every delay of both chains; -1 none
    bool sharedStart;
    double min, max;
    bool exact;
    int count;
  };
  // Delays [1, 3]; the second chain starts at R (100) or at S (200).
  const Case cases[] = {
      {"unrelated delays", 1, 1, -1, false, 1 - 3 + 100 - 200, 3 - 1 + 100 - 200, true, 0},
      {"one edge starts both chains", 1, 1, -1, true, -2, 2, true, 0},
      {"lengths 3 and 1, uncorrelated", 3, 1, -1, true, 3 - 3, 9 - 1, true, 0},
      {"fully correlated, equal chains", 4, 4, 100, true, 0, 0, true, 8},
      {"half correlated pair", 1, 1, 50, true, -1, 1, true, 2},
      {"nine correlated: heuristic", 5, 4, 100, true, 5 - 3 * 4 + 2 * 4 - 0, 15 - 4 - 2 * 4, false, 9},
      {"ten correlated: heuristic", 5, 5, 100, true, 0, 0, false, 10},
  };
  for (const Case& c : cases) {
    NewDiagram();
    ClearCorrelationCache();
    root = AddSignal("R", {{'1', 100}});
    TSignal* other = AddSignal("S", {{'1', 200}});
    TCorrelationGroup* g = c.percent >= 0 ? Group("G", c.percent) : nullptr;
    TSmartEvent a = Chain(Edge(root, 0), "A", c.n1, "1", "3", g);
    TSmartEvent b = Chain(c.sharedStart ? Edge(root, 0) : Edge(other, 0), "B", c.n2, "1", "3", g);
    TCorrelationInterface ci(nullptr, &a, &b, false);
    ASSERT_TRUE(ci.Valid) << c.what;
    EXPECT_EQ(ci.Exact, c.exact) << c.what;
    EXPECT_EQ(ci.Count, c.count) << c.what;
    EXPECT_NEAR(ci.ResultMin, c.min, 1e-9) << c.what;
    EXPECT_NEAR(ci.ResultMax, c.max, 1e-9) << c.what;
    TCorrelationInterface negated(nullptr, &a, &b, true);
    EXPECT_NEAR(negated.ResultMin, -c.max, 1e-9) << c.what;
    EXPECT_NEAR(negated.ResultMax, -c.min, 1e-9) << c.what;
  }
}

TEST_F(Correlation, SharedHeadDelayCancels) {
  // R -d0-> X, then X -> A [1, 2] and X -> B [3, 4]: d0 is on both chains.
  TSignal* x = AddSignal("X", {{'1', 300}});
  TSignal* a = AddSignal("A", {{'1', 400}});
  TSignal* b = AddSignal("B", {{'1', 410}});
  AddDelay(Edge(root, 0), Edge(x, 0), "d0", "2", "5");
  AddDelay(Edge(x, 0), Edge(a, 0), "d1", "1", "2");
  AddDelay(Edge(x, 0), Edge(b, 0), "d2", "3", "4");
  TSmartEvent ea = Edge(a, 0), eb = Edge(b, 0);
  TCorrelationInterface ci(nullptr, &ea, &eb, false);
  ASSERT_TRUE(ci.Valid);
  EXPECT_EQ(ci.N, 4);
  EXPECT_EQ(ci.Count, 2);  // d0 in slots 1 and 2
  EXPECT_EQ(ci.Delays[1].Get(), ci.Delays[2].Get());
  EXPECT_DOUBLE_EQ(ci.F(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(ci.ResultMin, -3.0);
  EXPECT_DOUBLE_EQ(ci.ResultMax, -1.0);

  // A setup between the two edges measures that distance.
  TSetup* s = AddSetup(ea, eb, "su", "1", nullptr);
  double dmin = 0, dmax = 0;
  s->GetDistance(dmin, dmax);
  EXPECT_DOUBLE_EQ(dmin, 1.0);
  EXPECT_DOUBLE_EQ(dmax, 3.0);

  // An edge no delay places: no answer, the plain edge times serve.
  TSmartEvent r = Edge(root, 0);
  EXPECT_FALSE(TCorrelationInterface(nullptr, &r, &eb, false).Valid);
}

TEST_F(Correlation, ChainLayoutAndFixedDelays) {
  TCorrelationGroup* g = Group("G", 100);
  TSmartEvent a = Chain(Edge(root, 0), "A", 3, "1", "3", g);
  TSmartEvent b = Chain(Edge(root, 0), "B", 1, "2", "2", g);  // min = max: never variable
  TCorrelationInterface ci(nullptr, &a, &b, false);
  ASSERT_EQ(ci.N, 6);
  EXPECT_EQ(ci.Pad2, 2);
  EXPECT_STREQ(ci.Delays[1]->GetName(), "dA1");
  EXPECT_STREQ(ci.Delays[5]->GetName(), "dA3");
  EXPECT_STREQ(ci.Delays[2]->GetName(), "dB1");
  EXPECT_TRUE(ci.Delays[4].IsNull());
  EXPECT_TRUE(ci.Delays[6].IsNull());
  EXPECT_FALSE(ci.Variable[2]);
  EXPECT_FALSE(ci.Variable[4]);
  EXPECT_EQ(ci.Count, 3);
  EXPECT_DOUBLE_EQ(ci.ResultMin, 3 - 2);
  EXPECT_DOUBLE_EQ(ci.ResultMax, 9 - 2);
}

TEST(SequenceGenerator, LexicographicOrderings) {
  const TSequenceGenerator& g = TSequenceGenerator::For(3);
  ASSERT_EQ(g.GetNumberOfSequences(), 6);
  std::vector<std::string> seen;
  for (long s = 1; s <= 6; ++s) {
    std::string t;
    for (int p = 1; p <= 3; ++p) t += static_cast<char>('0' + g.GetSequence(p, s));
    seen.push_back(t);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"123", "132", "213", "231", "312", "321"}));
  EXPECT_EQ(TSequenceGenerator::For(0).GetNumberOfSequences(), 1);
  EXPECT_EQ(TSequenceGenerator::For(8).GetNumberOfSequences(), 40320);
}

// The solvers on slot values given directly.
TCorrelationInterface Slots(const std::vector<double>& min, const std::vector<double>& max, double factor) {
  TCorrelationInterface ci(nullptr, nullptr, nullptr, false);
  ci.N = static_cast<int>(min.size());
  ci.Len1 = ci.Len2 = ci.N / 2;
  ci.Min.assign(1, 0.0);
  ci.Max.assign(1, 0.0);
  ci.Min.insert(ci.Min.end(), min.begin(), min.end());
  ci.Max.insert(ci.Max.end(), max.begin(), max.end());
  ci.Variable.assign(static_cast<std::size_t>(ci.N + 1), true);
  ci.Variable[0] = false;
  ci.Factor.assign(static_cast<std::size_t>((ci.N + 1) * (ci.N + 1)), factor);
  ci.Sequence.assign(static_cast<std::size_t>(ci.N + 1), 0);
  for (int j = 1; j <= ci.N; ++j) ci.Sequence[static_cast<std::size_t>(j)] = j;
  ci.Count = ci.N;
  return ci;
}

TEST(DelayCorrelator, ExactSearchCases) {
  // One delay on each chain, [0, 10], factor 0.5: the second stays within
  // 5 of the first's relative place.
  TDelayCorrelator half(Slots({0, 0}, {10, 10}, 0.5));
  EXPECT_DOUBLE_EQ(half.Min, -5.0);
  EXPECT_DOUBLE_EQ(half.Max, 5.0);
  EXPECT_EQ(half.ChosenSequence, 2);  // equal results: the later ordering

  // Fully correlated [2, 5] on both chains cancel.
  TDelayCorrelator full(Slots({2, 2}, {5, 5}, 1.0));
  EXPECT_DOUBLE_EQ(full.Min, 0.0);
  EXPECT_DOUBLE_EQ(full.Max, 0.0);

  // Factors no ordering can satisfy (a file's group of 150 %): the delays
  // count as independent instead of reading an ordering never chosen.
  TDelayCorrelator none(Slots({0, 0}, {10, 10}, 1.5));
  EXPECT_EQ(none.ChosenSequence, 0);
  EXPECT_DOUBLE_EQ(none.Min, -10.0);
  EXPECT_DOUBLE_EQ(none.Max, 10.0);

  double lo = 0, hi = 0;
  TDelayCorrelator::FindSmallerInterval(0, 10, 0, 20, 0.75, 5, lo, hi);
  EXPECT_DOUBLE_EQ(lo, 5.0);
  EXPECT_DOUBLE_EQ(hi, 15.0);
  TDelayCorrelator::FindSmallerInterval(3, 3, 0, 20, 1.0, 3, lo, hi);
  EXPECT_DOUBLE_EQ(lo, 0.0);
  EXPECT_DOUBLE_EQ(hi, 20.0);
}

TEST(NonOptimal, PairsBestFirstAcrossChains) {
  // Slots 1 and 3 (chain 1) both correlate with slot 2 (chain 2); slot 1
  // has the wider range and wins, slot 3 counts in full.
  TCorrelationInterface ci = Slots({0, 0, 0, 0}, {10, 10, 4, 0}, 0.0);
  ci.Variable[4] = false;
  auto set = [&ci](int j, int k, double f) {
    ci.Factor[static_cast<std::size_t>(j * (ci.N + 1) + k)] = f;
    ci.Factor[static_cast<std::size_t>(k * (ci.N + 1) + j)] = f;
  };
  set(1, 2, 1.0);
  set(3, 2, 1.0);
  TNonOptimal h(ci);
  ASSERT_EQ(h.Unique.size(), 1u);
  EXPECT_EQ(h.Unique[0].First, 1);
  EXPECT_EQ(h.Unique[0].Second, 2);
  // Pair: (0 - 10) + 10 = 0 and (10 - 0) - 10 = 0; slot 3 adds [0, 4].
  EXPECT_DOUBLE_EQ(h.Min, 0.0);
  EXPECT_DOUBLE_EQ(h.Max, 4.0);
}

TEST_F(Correlation, AnswersAreKeptBetweenRepaints) {
  TCorrelationGroup* g = Group("G", 100);
  TSmartEvent a = Chain(Edge(root, 0), "A", 4, "1", "3", g);
  TSmartEvent b = Chain(Edge(root, 0), "B", 4, "1", "3", g);
  CorrelationCacheStats() = {};
  TCorrelationInterface first(nullptr, &a, &b, false);
  TCorrelationInterface again(nullptr, &a, &b, false);
  EXPECT_EQ(CorrelationCacheStats().Misses, 1);
  EXPECT_EQ(CorrelationCacheStats().Hits, 1);
  EXPECT_EQ(again.ResultMin, first.ResultMin);
  // A changed formula is a new input: computed afresh.
  TDelay* last = a.GetDominantDelay().Get();
  last->SetMaxExprStr("4");
  TCorrelationInterface changed(nullptr, &a, &b, false);
  EXPECT_EQ(CorrelationCacheStats().Misses, 2);
}

}  // namespace
}  // namespace parmtest
