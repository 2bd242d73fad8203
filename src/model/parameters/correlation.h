#pragma once
// Delay correlation: the distance between two edges that chains of delays
// place, when delays of the two chains vary together.
//
// The same delay on both chains, or delays whose values share a
// correlation group, do not take their extremes independently; treating
// them as independent overstates the spread of the distance.
// TCorrelationInterface lays the two chains out in slots (chain 1 odd,
// chain 2 even, from the top of each chain down to the delay that places
// the edge), gives every pair of slots a correlation factor, and hands the
// correlated slots to the exact search over all their orderings
// (TDelayCorrelator, up to 8 of them) or to the pairing heuristic
// (TNonOptimal, more than 8).
//
// Parameters ask for distances on every repaint, and a diagram changes
// rarely between two repaints, so the solvers' answers are kept by their
// inputs: the same slot values and factors give the kept answer at once.
#include <vector>

#include "model/parameters/smartdelayptr.h"

class TParm;
class TSmartEvent;
class TDelay;

// All k! orderings of 1..k in lexicographic order (k up to 8).
class TSequenceGenerator {
 public:
  explicit TSequenceGenerator(int k);
  static long Factorial(int k);
  long GetNumberOfSequences() const { return fCount; }
  // The item at position p (1..k) of ordering s (1..k!).
  int GetSequence(int p, long s) const { return fItems[static_cast<std::size_t>((s - 1) * fK + (p - 1))]; }
  int GetK() const { return fK; }
  // The generator for k, made once and kept (k up to 8).
  static const TSequenceGenerator& For(int k);

 private:
  int fK;
  long fCount;
  std::vector<int> fItems;  // ordering-major
};

class TCorrelationInterface {
 public:
  // The whole computation runs here; read Valid, Exact, ResultMin and
  // ResultMax afterwards.  The answer is (first edge - second edge),
  // negated and swapped when `negate` is set.
  TCorrelationInterface(TParm* parm, TSmartEvent* first, TSmartEvent* second, bool negate);

  static constexpr int kMaxExact = 8;

  bool Valid = false;
  bool Exact = false;
  double ResultMin = 0.0;
  double ResultMax = 0.0;

  // --- The layout, open for the solvers and tests -------------------------
  int Length1 = 0, Length2 = 0, Pad1 = 0, Pad2 = 0, N = 0, Len1 = 0, Len2 = 0;
  double Start1Min = 0.0, Start1Max = 0.0, Start2Min = 0.0, Start2Max = 0.0;
  std::vector<double> Min, Max;        // per slot, [0] unused
  std::vector<bool> Variable;          // per slot
  std::vector<TSmartDelayPtr> Delays;  // per slot (empty for padding)
  std::vector<double> Factor;          // (N+1) x (N+1)
  std::vector<int> Sequence;           // the variable slots at 1..Count
  int Count = 0;

  double F(int j, int k) const { return Factor[static_cast<std::size_t>(j * (N + 1) + k)]; }
  // Counts the delays of a chain from its last delay up (a loop that a file
  // may hold ends the walk).
  static int CountDelaysInChain(TDelay* delay);
  // The factor of two slots from their delays (0 for padding).
  double GetCorrelationByIteration(int j, int k) const;

 private:
  void Start(TSmartEvent* first, TSmartEvent* second, bool negate);
  void AssignChain(TDelay* last, int length, bool chain1);
  void AssignCorrelationFactors();
  void SetInitialSequence();
};

// The exact search (at most 8 variable slots).
class TDelayCorrelator {
 public:
  explicit TDelayCorrelator(const TCorrelationInterface& owner);
  double Min = 0.0, Max = 0.0;
  // The correlated parts and the ordering pass 0 chose (0: none passed the
  // consistency check, and the variable slots then count uncorrelated).
  double SmallPart = 0.0, LargePart = 0.0;
  long ChosenSequence = 0;

  // The interval that delay C may still take when delay J took valueJ.
  static void FindSmallerInterval(double minJ, double maxJ, double minC, double maxC, double factor, double valueJ,
                                  double& lo, double& hi);
  static bool IsEqual(double a, double b);
};

// The pairing heuristic (more than 8 variable slots).
struct TDelayCombination {
  int First = 0;   // chain-1 slot (odd)
  int Second = 0;  // chain-2 slot (even)
  double QualityFactor = 0.0;
  void SetIndices(int first, int second) { First = first, Second = second; }
  void SetQualityFactor(double q) { QualityFactor = q; }
};

class TNonOptimal {
 public:
  explicit TNonOptimal(const TCorrelationInterface& owner);
  double Min = 0.0, Max = 0.0;
  std::vector<TDelayCombination> Unique;  // the chosen pairs
};

// The answers kept by their inputs (tests and benchmarks look at it).
struct TCorrelationCacheStats {
  long Hits = 0;
  long Misses = 0;
};
TCorrelationCacheStats& CorrelationCacheStats();
void ClearCorrelationCache();
