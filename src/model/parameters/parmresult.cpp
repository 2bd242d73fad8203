// Results of a parameter value: formula values with their fall-back,
// counting of clock edges, result texts, margins and the clock data.
#include <cmath>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmhost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"

namespace {

// "Unclocked" is the one name that turns edge counting off; with it a formula's value is taken
// directly as a time.
bool Counts(const TMyString& clockName) { return !(clockName == "Unclocked"); }

// The number of edges a formula asks for: its result in display units,
// truncated toward zero.
long long EdgeCount(const TExpr* e) {
  // A result that is not a number fails v == v and counts as 0 edges. The limits come before the
  // cast because converting a double outside the range of long long is undefined. So 2.9 gives 2,
  // -0.5 gives 0 and 1e30 gives 9e18.
  const double v = e->GetResult().DtuValue();
  if (!(v == v)) return 0;
  if (v >= 9.0e18) return static_cast<long long>(9.0e18);
  if (v <= -9.0e18) return static_cast<long long>(-9.0e18);
  return static_cast<long long>(std::trunc(v));
}

enum TEdgeKinds { kFalling, kRising, kBoth };

TEdgeKinds EdgeKindsOf(const TMyString& edge) {
  if (edge == "pos") return kRising;
  if (edge == "neg") return kFalling;
  // Text other than "pos" or "neg" counts edges in both directions.
  return kBoth;
}

// The change from one state to the next is an edge that counts.
bool EdgeMatches(char prev, char cur, TEdgeKinds kinds) {
  const bool falling = (prev == '1' || prev == 'V' || prev == 'X') && cur == '0';
  const bool rising = (prev == '0' || prev == 'V' || prev == 'X') && cur == '1';
  switch (kinds) {
    case kFalling: return falling;
    case kRising: return rising;
    // With both kinds, a step from V to V counts too, although the state letter stays the same. A
    // step from X to V does not count.
    default: return falling || rising || (prev == 'V' && cur == 'V');
  }
}

TSignalObj* FindRow(const char* name) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  return rows ? rows->GetSignal(name) : nullptr;
}

double LastEventTime() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  return rows ? rows->ComputeLastEventTime() : 0.0;
}

// Walks the row from start on: the cursor ends one past the n-th counted
// edge; answers the number of edges found (up to n).  False when the row
// offers no event after start at all.
bool CountEdges(TSignalObj* row, double start, long long n, TEdgeKinds kinds, TEventIterator& it,
                long long& found) {
  found = 0;
  it = row->GetFirstEventI();
  if (!it.NotAtTail()) return false;
  while (it.NotAtTail() && it.GetMaxTime() <= start) it.GoNext();
  // A row whose last event lies at or before start has nothing left to count.
  if (!it.NotAtTail()) return false;
  // The first event that ends after start only supplies the previous state; counting begins with
  // the change into the event after it.
  char prev = it.GetState();
  it.GoNext();
  while (it.NotAtTail() && found < n) {
    const char cur = it.GetState();
    if (EdgeMatches(prev, cur, kinds)) ++found;
    prev = cur;
    it.GoNext();
  }
  return true;
}

}  // namespace

// Lets one formula stand in for the other. GetMinResult passes the min formula first and
// GetMaxResult the max formula, so a value with one usable formula has equal min and max results.
// With neither usable the answer is null, which ResultOf turns into 0.
const TExpr* TParmData::ValidOf(const TExpr* first, const TExpr* second) {
  if (first->GetErrorCode() == EXPR_OK) return first;
  if (second->GetErrorCode() == EXPR_OK) return second;
  return nullptr;
}

double TParmData::ResultOf(const TExpr* first, const TExpr* second, bool formulaOnly, double start) const {
  const TExpr* e = ValidOf(first, second);
  if (!e) return 0.0;
  if (formulaOnly || !Counts(ClockName)) return e->GetValue();
  // For a clocked value the formula is a number of edges, not a time, so the result depends on
  // start: the same formula gives different durations from different starting points.
  return CountClockEdges(start, EdgeCount(e));
}

double TParmData::GetMinResult(bool formulaOnly, double start) const {
  return ResultOf(MinExpr, MaxExpr, formulaOnly, start);
}

double TParmData::GetMaxResult(bool formulaOnly, double start) const {
  return ResultOf(MaxExpr, MinExpr, formulaOnly, start);
}

double TParmData::CountClockEdges(double start, long long n) const {
  if (n <= 0) return 0.0;
  TSignalObj* row = FindRow(ClockName);
  if (!row) return 0.0;
  TEventIterator it;
  long long found = 0;
  // When the row runs out before n edges, the duration reaches to the last event time of the
  // diagram instead.
  if (!CountEdges(row, start, n, EdgeKindsOf(ClockEdge), it, found) || found < n) return LastEventTime() - start;
  // The duration ends at the event before the n-th counted edge.
  it.GoPrev();
  // CountEdges stops one past the event that completed the n-th edge, hence two steps back. With
  // states 0, 1, 0 ending at 10, 20, 30, start 5 and one "pos" edge, the cursor stops on the third
  // event; two steps back is the first, and 10 - 5 gives 5.
  it.GoPrev();
  return it.GetMaxTime() - start;
}

// Tells whether CountClockEdges had to fall back for lack of edges. It tries the max formula
// before the min formula, as GetMaxResult does. A count of zero or less needs no edges, while a
// missing clock row is reported as too few.
bool TParmData::TooFewClockEdges(double start) const {
  if (!IsClocked()) return false;
  const TExpr* e = ValidOf(MaxExpr, MinExpr);
  if (!e) return false;
  const long long n = EdgeCount(e);
  if (n <= 0) return false;
  TSignalObj* row = FindRow(ClockName);
  if (!row) return true;
  // A clock's edges never end.
  if (row->ToClock()) return false;
  TEventIterator it;
  long long found = 0;
  if (!CountEdges(row, start, n, EdgeKindsOf(ClockEdge), it, found)) return true;
  return found < n;
}

bool TParmData::IsClocked() const {
  if (!Counts(ClockName)) return false;
  const TParmType t = GetParmType();
  return t == kParmDelay || t == kParmSample || t == kParmSampleDelay || t == kParmTriggeredSample;
}

void TParmData::SetClockData(const char* clockName, const char* clockEdge) {
  const TParmType t = GetParmType();
  if (t == kParmDelay || t == kParmSample || t == kParmSampleDelay || t == kParmTriggeredSample) {
    // Null is stored as empty text. The formulas keep their text, but their results depend on the
    // clock, so both are notified after the new names are in place.
    ClockName = clockName ? clockName : "";
    ClockEdge = clockEdge ? clockEdge : "";
    MinExpr->OtherChanged();
    MaxExpr->OtherChanged();
  } else {
    // Setups, holds and free parameters cannot count edges. Storing "Unclocked" keeps ResultOf,
    // which looks at the name alone, in agreement with IsClocked, which also checks the kind.
    ClockName = "Unclocked";
  }
}

void TParmData::GetClockData(TMyString& clockName, TMyString& clockEdge) const {
  clockName = ClockName;
  clockEdge = ClockEdge;
}

// ---------------------------------------------------------------------------
// Result texts

bool TParmData::ResultStr(const TExpr* e, TMyString& out) const { return e->GetResultStr(out); }

bool TParmData::ResultStrOrERR(const TExpr* e, TMyString& out) const {
  // An empty formula text leaves out as the caller passed it.
  if (e->GetExpr().Len() == 0) return true;
  if (e->GetErrorCode() == EXPR_OK) e->GetResult().StrValue(out);
  else out = "ERR";
  return e->GetErrorCode() != EXPR_OK && e->GetErrorCode() != EXPR_EMPTY;
}

bool TParmData::GetMinResultStr(TMyString& out) const { return ResultStr(MinExpr, out); }
bool TParmData::GetMaxResultStr(TMyString& out) const { return ResultStr(MaxExpr, out); }
bool TParmData::GetMinResultStrOrERR(TMyString& out) const { return ResultStrOrERR(MinExpr, out); }
bool TParmData::GetMaxResultStrOrERR(TMyString& out) const { return ResultStrOrERR(MaxExpr, out); }

// ---------------------------------------------------------------------------
// Margins

bool TParmData::GetMargins(double& minMargin, double& maxMargin) const {
  const TParmType t = GetParmType();
  if (t == kParmFree || t == kParmDelay) return false;
  TParm* selected = GetParmHost().GetValidSelectedParm();
  // If the selected parameter is an instance of this value, its margins are reported alone instead
  // of the worst case over the instances.
  if (selected && InstanceSelected(selected)) {
    selected->GetMargins(minMargin, maxMargin);
    return true;
  }
  // A value without instances is of kind kParmFree and has already returned, so a first element
  // exists. It seeds both minimums, which are then tracked separately: (5, 2) and (3, 8) give (3,
  // 2), a pair that no single instance has.
  const DListElement<TParm*>* e = Instances.head.next;
  e->item->GetMargins(minMargin, maxMargin);
  for (e = e->next; e != &Instances.tail; e = e->next) {
    double a = 0.0, b = 0.0;
    e->item->GetMargins(a, b);
    if (a < minMargin) minMargin = a;
    if (b < maxMargin) maxMargin = b;
  }
  return true;
}
