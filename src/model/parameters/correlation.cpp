// Delay correlation: the slot layout, the exact search over orderings and
// the pairing heuristic.
#include "model/parameters/correlation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"

namespace {

// Answers without the start times, by the solver inputs that give them.
struct TKeptAnswer {
  // Stored before any change of sign as well, so one entry serves both directions of measuring.
  double min, max;
  // Tells which solver gave the answer, so that a hit can restore Exact along with the range.
  bool exact;
};

std::unordered_map<std::string, TKeptAnswer>& Kept() {
  static std::unordered_map<std::string, TKeptAnswer> kept;
  return kept;
}

template <class T>
void Put(std::string& key, const T& v) {
  // Keys compare by raw bytes. Values that differ in the last bit get separate entries, which
  // costs a miss but never returns another input's answer.
  key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The key must hold every input that can change a solver's result, apart from the start times.
// Sequence and Count are left out because they follow from Variable; a new solver input has to be
// added here.
std::string KeyOf(const TCorrelationInterface& c) {
  std::string key;
  key.reserve(static_cast<std::size_t>(16 + c.N * 20 + c.N * c.N * 4));
  Put(key, c.N);
  Put(key, c.Len1);
  Put(key, c.Len2);
  for (int j = 1; j <= c.N; ++j) {
    Put(key, c.Min[j]);
    Put(key, c.Max[j]);
    key += c.Variable[j] ? '1' : '0';
  }
  // The factors are symmetric, so the half above the diagonal is enough.
  for (int j = 1; j <= c.N; ++j)
    for (int k = j + 1; k <= c.N; ++k) Put(key, c.F(j, k));
  return key;
}

}  // namespace

TCorrelationCacheStats& CorrelationCacheStats() {
  static TCorrelationCacheStats stats;
  return stats;
}

// Drops the answers but leaves the hit and miss counters as they are.
void ClearCorrelationCache() { Kept().clear(); }

// ---------------------------------------------------------------------------
// Orderings

long TSequenceGenerator::Factorial(int k) {
  long f = 1;
  for (int i = 2; i <= k; ++i) f *= i;
  return f;
}

// Stores the permutations of 1..k back to back, fK numbers each, in lexicographic order; the exact
// search relies on neighbours sharing long beginnings. For k = 0 the loop still runs once, giving
// one empty ordering. At the limit of 8 there are 40320 orderings.
TSequenceGenerator::TSequenceGenerator(int k) : fK(std::clamp(k, 0, 8)), fCount(Factorial(fK)) {
  fItems.reserve(static_cast<std::size_t>(fCount * fK));
  std::vector<int> p(static_cast<std::size_t>(fK));
  for (int i = 0; i < fK; ++i) p[static_cast<std::size_t>(i)] = i + 1;
  do {
    fItems.insert(fItems.end(), p.begin(), p.end());
  } while (std::next_permutation(p.begin(), p.end()));
}

// Each table is built on first request and kept for the rest of the run. A k above 8 yields the
// table for 8, so callers must stay within that range.
const TSequenceGenerator& TSequenceGenerator::For(int k) {
  static std::unique_ptr<TSequenceGenerator> made[9];
  const int i = std::clamp(k, 0, 8);
  if (!made[i]) made[i] = std::make_unique<TSequenceGenerator>(i);
  return *made[i];
}

// ---------------------------------------------------------------------------
// The interface

TCorrelationInterface::TCorrelationInterface(TParm*, TSmartEvent* first, TSmartEvent* second, bool negate) {
  Start(first, second, negate);
}

int TCorrelationInterface::CountDelaysInChain(TDelay* delay) {
  // The set ends the walk if a chain leads back to a delay already counted. A null delay gives 0.
  std::unordered_set<const TDelay*> seen;
  int n = 0;
  for (TSmartDelayPtr d(delay); d && seen.insert(d.Get()).second; d = TParm::MoveUpChain(d.Get())) ++n;
  return n;
}

void TCorrelationInterface::AssignChain(TDelay* last, int length, bool chain1) {
  // Chain 1 takes the odd slots and chain 2 the even ones, filled from the last delay back to the
  // head. Three delays in chain 1 go to slots 5, 3, 1; two in chain 2 go to 4, 2. The slots hold
  // handles, so clock delays made on the spot stay alive with them.
  const int top = chain1 ? 2 * length - 1 : 2 * length;
  TSmartDelayPtr d(last);
  for (int slot = top; slot >= 1 && d; slot -= 2) {
    Delays[static_cast<std::size_t>(slot)] = d;
    Min[static_cast<std::size_t>(slot)] = d->GetMinResult();
    Max[static_cast<std::size_t>(slot)] = d->GetMaxResult();
    // A delay without spread has one possible value, so there is nothing to search for it.
    if (Min[static_cast<std::size_t>(slot)] == Max[static_cast<std::size_t>(slot)])
      Variable[static_cast<std::size_t>(slot)] = false;
    if (slot > 2) d = TParm::MoveUpChain(d.Get());
  }
  const int first = chain1 ? 1 : 2;
  if (TDelay* head = Delays[static_cast<std::size_t>(first)].Get()) {
    const TEventIterator& s = head->GetStartingEvent().EventI;
    const double a = s.Valid() ? s.GetMinTime() : 0.0, b = s.Valid() ? s.GetMaxTime() : 0.0;
    if (chain1) Start1Min = a, Start1Max = b;
    else Start2Min = a, Start2Max = b;
  }
  // Fills the padding slots after the real delays with zeros, which add nothing to any sum. With
  // chains of 3 and 2 delays, slot 6 is such a slot. Len1 and Len2 must be set before this runs.
  const int len = chain1 ? Len1 : Len2;
  for (int slot = top + 2; slot <= (chain1 ? 2 * len - 1 : 2 * len); slot += 2) {
    Delays[static_cast<std::size_t>(slot)] = TSmartDelayPtr();
    Min[static_cast<std::size_t>(slot)] = Max[static_cast<std::size_t>(slot)] = 0.0;
    Variable[static_cast<std::size_t>(slot)] = false;
  }
}

double TCorrelationInterface::GetCorrelationByIteration(int j, int k) const {
  TDelay* a = Delays[static_cast<std::size_t>(j)].Get();
  TDelay* b = Delays[static_cast<std::size_t>(k)].Get();
  if (!a || !b) return 0.0;
  // One delay that sits in both chains takes the same value in each, hence full correlation.
  if (a == b) return 1.0;
  const DList<TCorrelationGroup*>* ga = a->GetCorGroups();
  const DList<TCorrelationGroup*>* gb = b->GetCorGroups();
  if (!ga || !gb) return 0.0;
  // Groups match by name, not by address, and the highest shared percentage counts: common groups
  // of 50 and 80 give 0.8, no common group gives 0.
  double best = 0.0;
  for (const DListElement<TCorrelationGroup*>* x = ga->head.next; x != &ga->tail; x = x->next)
    for (const DListElement<TCorrelationGroup*>* y = gb->head.next; y != &gb->tail; y = y->next)
      if (x->item && y->item && x->item->Name == y->item->Name)
        best = std::max(best, x->item->Percentage / 100.0);
  return best;
}

void TCorrelationInterface::AssignCorrelationFactors() {
  // A flat square table with row and column 0 unused, so that slot numbers index it directly. Both
  // halves are written, which lets callers pass the two slots in either order.
  Factor.assign(static_cast<std::size_t>((N + 1) * (N + 1)), 0.0);
  for (int j = 1; j <= N; ++j)
    for (int k = j + 1; k <= N; ++k) {
      const double f = GetCorrelationByIteration(j, k);
      Factor[static_cast<std::size_t>(j * (N + 1) + k)] = f;
      Factor[static_cast<std::size_t>(k * (N + 1) + j)] = f;
    }
  // A slot that correlates with no other can take its extreme freely. Taking it out of the search
  // changes no result and keeps the factorial number of orderings down.
  for (int j = 1; j <= N; ++j) {
    bool any = false;
    for (int k = 1; k <= N && !any; ++k) any = k != j && F(j, k) != 0.0;
    if (!any) Variable[static_cast<std::size_t>(j)] = false;
  }
}

// Lists the variable slots from index 1 on: if slots 1, 4 and 5 are variable, Sequence holds 1, 4,
// 5 and Count is 3.
void TCorrelationInterface::SetInitialSequence() {
  Sequence.assign(static_cast<std::size_t>(N + 1), 0);
  Count = 0;
  for (int j = 1; j <= N; ++j)
    if (Variable[static_cast<std::size_t>(j)]) Sequence[static_cast<std::size_t>(++Count)] = j;
}

void TCorrelationInterface::Start(TSmartEvent* first, TSmartEvent* second, bool negate) {
  if (!first || !second) return;
  TSmartDelayPtr d1 = first->GetDominantDelay();
  TSmartDelayPtr d2 = second->GetDominantDelay();
  // Without a dominant delay on both edges nothing is computed, and Valid is not set.
  if (!d1 || !d2) return;
  Valid = true;
  Length1 = CountDelaysInChain(d1.Get());
  Length2 = CountDelaysInChain(d2.Get());
  // The shorter chain is padded to the length of the longer: lengths 3 and 1 give Pad2 = 2, both
  // chains 3 slots long and N = 6.
  Pad1 = Length2 > Length1 ? Length2 - Length1 : 0;
  Pad2 = Length1 > Length2 ? Length1 - Length2 : 0;
  N = Length1 + Length2 + Pad1 + Pad2;
  Len1 = Length1 + Pad1;
  Len2 = Length2 + Pad2;
  const auto n = static_cast<std::size_t>(N + 1);
  Min.assign(n, 0.0);
  Max.assign(n, 0.0);
  Variable.assign(n, true);
  Variable[0] = false;
  Delays.assign(n, TSmartDelayPtr());
  AssignChain(d1.Get(), Length1, true);
  AssignChain(d2.Get(), Length2, false);
  // Both chains start at one edge (the same head delay, or two head delays
  // from one edge): that edge's uncertainty is common to both and cancels.
  if (TDelay* h1 = Delays[1].Get())
    if (TDelay* h2 = Delays[2].Get())
      if (h1 == h2 || (h1->GetStartingEvent().EventI.Valid() &&
                       h1->GetStartingEvent().EventI == h2->GetStartingEvent().EventI))
        Start1Min = Start1Max = Start2Min = Start2Max = 0.0;
  // The order matters: the factors need the delays in their slots, and this call clears more
  // Variable flags, which the sequence and the key then read.
  AssignCorrelationFactors();
  SetInitialSequence();

  const std::string key = KeyOf(*this);
  auto& kept = Kept();
  auto it = kept.find(key);
  if (it != kept.end()) {
    ++CorrelationCacheStats().Hits;
    Exact = it->second.exact;
    ResultMin = it->second.min;
    ResultMax = it->second.max;
  } else {
    ++CorrelationCacheStats().Misses;
    // The solvers add the start times themselves; the kept answer goes
    // without them, so that other edges on the same chains share it.
    const double s1Min = Start1Min, s1Max = Start1Max, s2Min = Start2Min, s2Max = Start2Max;
    Start1Min = Start1Max = Start2Min = Start2Max = 0.0;
    // Each further variable slot multiplies the number of orderings, so beyond the limit the
    // pairing heuristic takes over.
    if (Count > kMaxExact) {
      Exact = false;
      TNonOptimal solver(*this);
      ResultMin = solver.Min;
      ResultMax = solver.Max;
    } else {
      Exact = true;
      TDelayCorrelator solver(*this);
      ResultMin = solver.Min;
      ResultMax = solver.Max;
    }
    Start1Min = s1Min, Start1Max = s1Max, Start2Min = s2Min, Start2Max = s2Max;
    // Bounds the memory by dropping the whole table when it is full; later requests simply compute
    // again.
    if (kept.size() >= 65536) kept.clear();
    kept.emplace(key, TKeptAnswer{ResultMin, ResultMax, Exact});
  }
  // The result is the end of chain 1 minus the end of chain 2. Starts of 10 to 12 and 9 to 10 add
  // 10 - 10 = 0 to the minimum and 12 - 9 = 3 to the maximum.
  ResultMin += Start1Min - Start2Max;
  ResultMax += Start1Max - Start2Min;
  // Turning the difference round also swaps its ends: 2 to 5 becomes -5 to -2.
  if (negate) {
    const double a = ResultMin;
    ResultMin = -1.0 * ResultMax;
    ResultMax = -1.0 * a;
  }
}

// ---------------------------------------------------------------------------
// The exact search

bool TDelayCorrelator::IsEqual(double a, double b) { return std::fabs(b - a) < 1e-10; }

void TDelayCorrelator::FindSmallerInterval(double minJ, double maxJ, double minC, double maxC, double factor,
                                           double valueJ, double& lo, double& hi) {
  // If either range is a single point, the other delay says nothing about this one and the full
  // range stays; this also keeps the division below from a zero divisor.
  if (IsEqual(minJ, maxJ) || IsEqual(minC, maxC)) {
    lo = minC;
    hi = maxC;
    return;
  }
  // Delay J's relative place in its range is carried over to C's range, then widened by the
  // uncorrelated share. With J at 10 in 0..10, C in 0..20 and factor 0.8, the centre is 20 and the
  // width 4, which leaves 16 to 20 after clipping.
  const double centre = minC + (maxC - minC) / (maxJ - minJ) * (valueJ - minJ);
  const double width = (1.0 - factor) * (maxC - minC);
  lo = centre - width > minC ? centre - width : minC;
  hi = centre + width < maxC ? centre + width : maxC;
}

TDelayCorrelator::TDelayCorrelator(const TCorrelationInterface& owner) {
  const int k = owner.Count;
  const TSequenceGenerator& gen = TSequenceGenerator::For(k);
  const long count = gen.GetNumberOfSequences();
  auto slotOf = [&](int p, long s) { return owner.Sequence[static_cast<std::size_t>(gen.GetSequence(p, s))]; };

  // These arrays keep their contents between calls of evaluate, which is what lets an ordering
  // resume after the positions it shares with the previous one.
  std::vector<double> posMin(static_cast<std::size_t>(k + 1)), posMax(posMin.size()), value(posMin.size());
  std::vector<int> posChoice(posMin.size()), posSign(posMin.size()), slots(posMin.size());

  // Evaluates ordering s from position `from` on (the positions before it
  // are those of the previous ordering); the correlated part, and whether
  // the fixed values are consistent.
  auto evaluate = [&](long s, int from, bool reversed, bool& valid) {
    for (int p = from; p <= k; ++p) {
      const int slot = slotOf(p, s);
      slots[static_cast<std::size_t>(p)] = slot;
      posMin[static_cast<std::size_t>(p)] = owner.Min[static_cast<std::size_t>(slot)];
      posMax[static_cast<std::size_t>(p)] = owner.Max[static_cast<std::size_t>(slot)];
      const bool odd = slot % 2 == 1;
      // For the smallest difference chain 1 (odd slots) goes low and chain 2 goes high; reversed
      // swaps the two for the largest.
      posChoice[static_cast<std::size_t>(p)] = (odd ? 0 : 1) ^ (reversed ? 1 : 0);
      posSign[static_cast<std::size_t>(p)] = odd ? 1 : 0;
      const auto c = static_cast<std::size_t>(p);
      if (p == 1) {
        value[c] = posChoice[c] == 0 ? posMin[c] : posMax[c];
        continue;
      }
      // Each later delay goes as far towards its extreme as every earlier one permits. Going low
      // with lower limits of 16 and 12, it takes 16.
      double best = posChoice[c] == 0 ? -HUGE_VAL : HUGE_VAL;
      for (int j = 1; j < p; ++j) {
        const auto q = static_cast<std::size_t>(j);
        double lo = 0.0, hi = 0.0;
        FindSmallerInterval(posMin[q], posMax[q], posMin[c], posMax[c], owner.F(slots[q], slot), value[q], lo, hi);
        best = posChoice[c] == 0 ? std::max(best, lo) : std::min(best, hi);
      }
      value[c] = best;
    }
    double result = 0.0;
    for (int p = 1; p <= k; ++p) {
      const auto c = static_cast<std::size_t>(p);
      // Adds the value for an odd slot and subtracts it for an even one: the sign is 1 or 0, so
      // one of the two terms vanishes.
      result += value[c] * posSign[c] + value[c] * (posSign[c] - 1);
    }
    valid = true;
    // Honouring one limit of each earlier delay can still break the other limit, so all pairs are
    // checked. Relative places may differ by at most 1 - factor: places 1.0 and 0.7 with factor
    // 0.8 give 1 - 0.3 - 0.8 = -0.1, which is invalid.
    for (int j = 1; j <= k && valid; ++j) {
      const auto a = static_cast<std::size_t>(j);
      if (IsEqual(posMin[a], posMax[a])) continue;
      const double rj = (value[a] - posMin[a]) / (posMax[a] - posMin[a]);
      for (int m = j + 1; m <= k; ++m) {
        const auto b = static_cast<std::size_t>(m);
        if (IsEqual(posMin[b], posMax[b])) continue;
        const double rm = (value[b] - posMin[b]) / (posMax[b] - posMin[b]);
        const double d = 1.0 - std::fabs(rm - rj) - owner.F(slots[a], slots[b]);
        if (d < 0.0 && std::fabs(d) > 1e-08) {
          valid = false;
          break;
        }
      }
    }
    return result;
  };

  // Pass 0: every ordering; the smallest valid result, the last of equals.
  bool haveBest = false;
  double best = 0.0;
  for (long s = 1; s <= count; ++s) {
    int from = 1;
    // Going from 1 2 3 to 1 3 2, position 1 is unchanged and the work starts at 2. Every ordering
    // must therefore be evaluated, even after an invalid one, or the arrays would not match the
    // previous sequence.
    if (s > 1)
      while (from < k && gen.GetSequence(from, s) == gen.GetSequence(from, s - 1)) ++from;
    bool valid = false;
    const double r = evaluate(s, from, false, valid);
    if (!valid) continue;
    // Which of several equal results wins is not neutral: the chosen ordering also determines
    // LargePart.
    if (!haveBest || r <= best) {
      haveBest = true;
      best = r;
      ChosenSequence = s;
    }
  }

  if (haveBest) {
    SmallPart = best;
    bool valid = false;
    // Starts at position 1 because the arrays hold the last ordering tried, and because the
    // reversed choice alters every value.
    LargePart = evaluate(ChosenSequence, 1, true, valid);
  } else {
    // No ordering gives consistent values: the correlated slots count as
    // if they were independent, which can only widen the answer.
    for (int i = 1; i <= k; ++i) {
      const auto slot = static_cast<std::size_t>(owner.Sequence[static_cast<std::size_t>(i)]);
      const bool odd = slot % 2 == 1;
      SmallPart += odd ? owner.Min[slot] : -owner.Max[slot];
      LargePart += odd ? owner.Max[slot] : -owner.Min[slot];
    }
  }

  // Slots outside the search are independent, so their extremes are simply summed per chain. When
  // Start calls the solver the start times are zero here and are added afterwards.
  double s1Min = 0.0, s1Max = 0.0, s2Min = 0.0, s2Max = 0.0;
  for (int j = 1; j <= 2 * owner.Len1 - 1; j += 2)
    if (!owner.Variable[static_cast<std::size_t>(j)]) s1Min += owner.Min[static_cast<std::size_t>(j)], s1Max += owner.Max[static_cast<std::size_t>(j)];
  for (int j = 2; j <= 2 * owner.Len2; j += 2)
    if (!owner.Variable[static_cast<std::size_t>(j)]) s2Min += owner.Min[static_cast<std::size_t>(j)], s2Max += owner.Max[static_cast<std::size_t>(j)];
  Min = SmallPart + (s1Min - s2Max) + (owner.Start1Min - owner.Start2Max);
  Max = LargePart + (s1Max - s2Min) + (owner.Start1Max - owner.Start2Min);
}

// ---------------------------------------------------------------------------
// The heuristic

TNonOptimal::TNonOptimal(const TCorrelationInterface& owner) {
  auto range = [&owner](int j) {
    return owner.Max[static_cast<std::size_t>(j)] - owner.Min[static_cast<std::size_t>(j)];
  };
  // The candidate pairs, one delay of each chain, both variable.
  std::vector<TDelayCombination> combinations;
  for (int j = 1; j <= 2 * owner.Len1 - 1; j += 2)
    for (int k = 2; k <= 2 * owner.Len2; k += 2)
      if (owner.Variable[static_cast<std::size_t>(j)] && owner.Variable[static_cast<std::size_t>(k)]) {
        TDelayCombination c;
        c.SetIndices(j, k);
        // The quality is the spread the pair has in common: factor 0.5 with ranges 10 and 4 gives
        // 2.
        c.SetQualityFactor(owner.F(j, k) * std::min(range(j), range(k)));
        combinations.push_back(c);
      }
  // Best pairs first; equal qualities keep the order the exchange ranking
  // gives them (a stable sort would not).
  for (std::size_t j = 0; j < combinations.size(); ++j)
    for (std::size_t k = j + 1; k < combinations.size(); ++k)
      if (combinations[k].QualityFactor > combinations[j].QualityFactor) std::swap(combinations[j], combinations[k]);
  // Each delay in at most one pair.
  std::vector<bool> used(static_cast<std::size_t>(owner.N + 1), false);
  // Taken greedily in ranked order: a pair is skipped once either of its delays is in use, so no
  // shared spread is counted twice.
  for (const TDelayCombination& c : combinations) {
    if (used[static_cast<std::size_t>(c.First)] || used[static_cast<std::size_t>(c.Second)]) continue;
    used[static_cast<std::size_t>(c.First)] = used[static_cast<std::size_t>(c.Second)] = true;
    Unique.push_back(c);
  }
  double pairedMin = 0.0, pairedMax = 0.0;
  for (const TDelayCombination& c : Unique) {
    const auto j = static_cast<std::size_t>(c.First), k = static_cast<std::size_t>(c.Second);
    // The shared spread narrows the difference at both ends. Delays of 5..15 and 3..7 with factor
    // 0.5 share 2, so -2..12 becomes 0..10.
    const double shared = owner.F(c.First, c.Second) * std::min(range(c.First), range(c.Second));
    pairedMin += (owner.Min[j] - owner.Max[k]) + shared;
    pairedMax += (owner.Max[j] - owner.Min[k]) - shared;
  }
  // Tests used and not Variable, so that variable delays left without a partner are counted here
  // too, as independent ones.
  double s1Min = 0.0, s1Max = 0.0, s2Min = 0.0, s2Max = 0.0;
  for (int j = 1; j <= 2 * owner.Len1 - 1; j += 2)
    if (!used[static_cast<std::size_t>(j)]) s1Min += owner.Min[static_cast<std::size_t>(j)], s1Max += owner.Max[static_cast<std::size_t>(j)];
  for (int j = 2; j <= 2 * owner.Len2; j += 2)
    if (!used[static_cast<std::size_t>(j)]) s2Min += owner.Min[static_cast<std::size_t>(j)], s2Max += owner.Max[static_cast<std::size_t>(j)];
  Min = pairedMin + (s1Min - s2Max) + (owner.Start1Min - owner.Start2Max);
  Max = pairedMax + (s1Max - s2Min) + (owner.Start1Max - owner.Start2Min);
}
