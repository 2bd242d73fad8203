/*
 * Merges the edges of several signal rows with samples, time markers and setup and hold
 * constraints into one walk in time order, and finds the trigger edges of a clocking row. SetLists
 * prepares sorted lists and a cursor for each row; GetNextHDLEvent then steps past the item it
 * returned last, moves the cursors up to the given time and picks the earliest item. The
 * GetCurrent methods read those same cursors, so ask them between two such calls. The lists hold
 * borrowed pointers.
 */
#include "io/hdl/hdlevents.h"

#include <algorithm>
#include <cstring>

#include "core/active.h"
#include "io/hdl/hdlhost.h"
#include "model/parameters/constraint.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/timemarker.h"
#include "model/signals/clock.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"

namespace {

double MarkerKey(const TTimeMarker* m) { return m->GetTime(); }
double SampleKey(const TSample* s) { return s->GetMinSampleTime(); }
double ConstraintKey(const TTimeConstraint* c) { return c->GetHDLGenerateTime(); }

bool IsPlainSample(const TSample* s) { return s && s->IsSample() && s->GetParmType() == kParmSample; }

// Each item goes in front of the first one whose key is not less than its
// own, so items of one key end up in the reverse of their input order.
template <class T, class Key>
void InsertOrdered(std::vector<T*>& list, T* item, Key key) {
  const double k = key(item);
  auto at = std::find_if(list.begin(), list.end(), [&](T* other) { return !(key(other) < k); });
  list.insert(at, item);
}

// From the cursor on, past every item whose key is below t; the item it
// stops on, or null at the end.
template <class T, class Key>
T* NextAtOrAfter(const std::vector<T*>& list, size_t& at, double t, Key key) {
  while (at < list.size() && key(list[at]) < t) ++at;
  // The cursor stays on the returned item and never goes back, so an item passed because of a
  // large t is lost to later calls with a smaller one.
  return at < list.size() ? list[at] : nullptr;
}

// Only direct changes between 0 and 1 count here. Any text other than "pos" or "neg" accepts both
// directions, which is why GetNextClockTrigger checks the text first.
bool Matches(const std::string& edge, char from, char to) {
  const bool rise = from == '0' && to == '1';
  const bool fall = from == '1' && to == '0';
  if (edge == "pos") return rise;
  if (edge == "neg") return fall;
  return rise || fall;
}

// A cursor on the row's first real event.
TEventIterator FirstEvent(TSignal* s) {
  TEventIterator it = s->GetFirstEventI();
  if (!it.NotAtHead()) it.GoNext();
  return it;
}

}  // namespace

std::unique_ptr<TSigObjList> CreateSignalList() {
  auto list = std::make_unique<TSigObjList>(false);
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignalObj* row = e->item;
      if (!row || row->IsClock() || row->IsSpacer()) continue;
      list->addAtTail(row);
    }
  return list;
}

// --- TNextHDLEvent -------------------------------------------------------------

TNextHDLEvent::TNextHDLEvent() : fDelaySelection(GetHdlHost().DelayType()) {}

TNextHDLEvent::~TNextHDLEvent() { EndGetNextHDLEvent(); }

void TNextHDLEvent::SetLists(TSigObjList* signals, DSList<TSample*>* samples, DList<TTimeMarker*>* markers,
                             TParmList* parms) {
  EndGetNextHDLEvent();
  fSignals = signals;
  InitializeHDLEvents(samples, markers, parms);
}

void TNextHDLEvent::SetSignalList(TSigObjList* signals) { SetLists(signals, nullptr, nullptr, nullptr); }

void TNextHDLEvent::InitializeHDLEvents(DSList<TSample*>* samples, DList<TTimeMarker*>* markers, TParmList* parms) {
  fSamples.clear();
  fMarkers.clear();
  fConstraints.clear();
  if (samples)
    for (auto* e = samples->head.next; e != &samples->tail; e = e->next)
      if (IsPlainSample(e->item)) InsertOrdered(fSamples, e->item, SampleKey);
  if (markers)
    for (auto* e = markers->head.next; e != &markers->tail; e = e->next)
      if (e->item && e->item->IsMarker()) InsertOrdered(fMarkers, e->item, MarkerKey);
  if (parms)
    for (auto* e = parms->head.next; e != &parms->tail; e = e->next) {
      TParm* p = e->item;
      if (!p || (p->GetParmType() != kParmSetup && p->GetParmType() != kParmHold)) continue;
      if (auto* c = dynamic_cast<TTimeConstraint*>(p)) InsertOrdered(fConstraints, c, ConstraintKey);
    }
  fSampleAt = fMarkerAt = fConstraintAt = 0;
  // The edge walk starts on every row's first event.
  fRows.clear();
  fCurrentRow = -1;
  fSignalCursor = TSigObjIterator();
  if (fSignals) {
    fSignalCursor = TSigObjIterator(*fSignals);
    for (auto* e = fSignals->head.next; e != &fSignals->tail; e = e->next) {
      TRowCursor row;
      row.signal = e->item ? e->item->ToSignal() : nullptr;
      if (row.signal && row.signal->HasEvents()) row.cursor = FirstEvent(row.signal);
      // A row without a signal or events is added too, so that an index into fRows is also the
      // number of steps to that row in fSignals, which SearchEdge depends on.
      fRows.push_back(row);
    }
  }
  // A new walk consumes nothing of the walk before it.
  fLastKind = 'i';
}

void TNextHDLEvent::EndGetNextHDLEvent() {
  fRows.clear();
  fCurrentRow = -1;
}

TTimeMarker* TNextHDLEvent::GetNextMarker(double t) { return NextAtOrAfter(fMarkers, fMarkerAt, t, MarkerKey); }
TSample* TNextHDLEvent::GetNextSample(double t) { return NextAtOrAfter(fSamples, fSampleAt, t, SampleKey); }
TTimeConstraint* TNextHDLEvent::GetNextTimeConstraint(double t) {
  return NextAtOrAfter(fConstraints, fConstraintAt, t, ConstraintKey);
}

// An edge with a minimum time of 10 and a maximum of 14 counts at 10, at 14 or, for any other
// selection, at 12.
double TNextHDLEvent::EdgeTime(const TEventIterator& it) const {
  if (fDelaySelection == kHdlMinDelay) return it.GetMinTime();
  if (fDelaySelection == kHdlMaxDelay) return it.GetMaxTime();
  return (it.GetMinTime() + it.GetMaxTime()) / 2.0;
}

// Moves each row's cursor to its first edge at or after t and returns the row with the earliest,
// or -1 when no row has one left. The comparison is strict, so the upper row wins a tie: edges at
// 20, 15 and 15 give row 1.
int TNextHDLEvent::SearchEdge(double t) {
  int winner = -1;
  double best = 0.0;
  for (size_t i = 0; i < fRows.size(); ++i) {
    TEventIterator& c = fRows[i].cursor;
    if (!fRows[i].signal) continue;
    while (c.Valid() && EdgeTime(c) < t) c.GoNext();
    if (!c.Valid()) continue;
    const double et = EdgeTime(c);
    if (winner < 0 || et < best) winner = static_cast<int>(i), best = et;
  }
  // The signal cursor rests on the winner's row, else on the last row.
  const int row = winner >= 0 ? winner : static_cast<int>(fRows.size()) - 1;
  if (row >= 0) {
    fSignalCursor = TSigObjIterator(*fSignals);
    for (int i = 0; i < row; ++i) fSignalCursor.PreInc();
    fCurrentRow = row;
  }
  return winner;
}

char TNextHDLEvent::FigureOutFirst(TTimeMarker* marker, TSample* sample, TTimeConstraint* constraint,
                                   const TEventIterator& edge, double& time) const {
  // -1 stands for no contender yet, which takes event times to be zero or more.
  double best = -1.0;
  char kind = 'o';
  if (edge.Valid()) best = EdgeTime(edge), kind = 'e';
  // At equal times the earlier contender keeps its place.
  if (marker && (MarkerKey(marker) < best || best < 0.0)) best = MarkerKey(marker), kind = 'm';
  // With an edge and a marker at 20 and a sample and a setup at 15, the sample wins: it beats 20,
  // and the setup does not beat an equal 15.
  if (sample && (SampleKey(sample) < best || best < 0.0)) best = SampleKey(sample), kind = 's';
  if (constraint && (ConstraintKey(constraint) < best || best < 0.0))
    best = ConstraintKey(constraint), kind = constraint->GetParmType() == kParmSetup ? 't' : 'h';
  if (best != -1.0) time = best;
  return kind;
}

// Returns the time of the next item and puts its kind in kind: 'e' edge, 'm' marker, 's' sample,
// 't' setup, 'h' hold, 'o' none. Items at one time come out one per call: with an edge and a
// marker at 10, the first call gives 'e', and a second with t still 10 gives 'm'.
double TNextHDLEvent::GetNextHDLEvent(double t, char* kind) {
  // The item handed out last is used up.
  switch (fLastKind) {
    case 'm': if (fMarkerAt < fMarkers.size()) ++fMarkerAt; break;
    case 's': if (fSampleAt < fSamples.size()) ++fSampleAt; break;
    case 't':
    case 'h': if (fConstraintAt < fConstraints.size()) ++fConstraintAt; break;
    case 'e':
      if (fCurrentRow >= 0 && fRows[static_cast<size_t>(fCurrentRow)].cursor.Valid())
        fRows[static_cast<size_t>(fCurrentRow)].cursor.GoNext();
      break;
    default: break;
  }
  TTimeMarker* marker = GetNextMarker(t);
  TSample* sample = GetNextSample(t);
  TTimeConstraint* constraint = GetNextTimeConstraint(t);
  TEventIterator edge;
  if (!fRows.empty()) {
    const int row = SearchEdge(t);
    if (row >= 0) edge = fRows[static_cast<size_t>(row)].cursor;
  }
  double time = t;
  const char k = FigureOutFirst(marker, sample, constraint, edge, time);
  if (kind) kind[0] = k;
  fLastKind = k;
  return time;
}

TTimeMarker* TNextHDLEvent::GetCurrentMarker() const {
  return fMarkerAt < fMarkers.size() ? fMarkers[fMarkerAt] : nullptr;
}

TSample* TNextHDLEvent::GetCurrentSample() const {
  return fSampleAt < fSamples.size() ? fSamples[fSampleAt] : nullptr;
}

TSetup* TNextHDLEvent::GetCurrentSetup() const {
  // The cast gives null when the pending constraint is a hold, so this method fits kind 't' and
  // GetCurrentHold fits kind 'h'.
  return fConstraintAt < fConstraints.size() ? dynamic_cast<TSetup*>(fConstraints[fConstraintAt]) : nullptr;
}

THold* TNextHDLEvent::GetCurrentHold() const {
  return fConstraintAt < fConstraints.size() ? dynamic_cast<THold*>(fConstraints[fConstraintAt]) : nullptr;
}

TEventIterator* TNextHDLEvent::GetCurrentEvent() {
  if (fCurrentRow < 0 || !fRows[static_cast<size_t>(fCurrentRow)].signal) return nullptr;
  // This is the walk's own cursor, not a copy: moving it moves the walk.
  return &fRows[static_cast<size_t>(fCurrentRow)].cursor;
}

std::unique_ptr<TEventIterator> TNextHDLEvent::GetFutureEvent() {
  TEventIterator* current = GetCurrentEvent();
  if (!current) return nullptr;
  // A copy is stepped so that the walk stays in place. A null result means there is no current
  // row; an empty iterator means there is no later event.
  TEventIterator next = *current;
  if (next.Valid()) next.GoNext();
  if (!next.Valid()) next = TEventIterator();
  return std::make_unique<TEventIterator>(next);
}

// --- TNextClockEvent --------------------------------------------------------------

void TNextClockEvent::SetClock(TSignalObj* row, const char* edge) {
  fRow = row;
  fRowCursor = TEventIterator();
  fClockCursor = TEventIterator();
  if (TSignal* s = row ? row->ToSignal() : nullptr) {
    if (s->HasEvents()) fRowCursor = FirstEvent(s);
    if (row->IsClock()) fClockCursor = fRowCursor;
  }
  fEdge = edge ? edge : "";
}

// Gives the next matching edge as an earliest and a latest time and leaves the cursor behind it,
// so repeated calls go through the edges. An event's state lasts up to the event's time, so an
// edge runs from that state to the next event's.
bool TNextClockEvent::GetClockTriggerTimes(TSignalObj* row, TEventIterator& clockCursor, TEventIterator& rowCursor,
                                           double& first, double& second, const char* edgeText) {
  const std::string edge = edgeText ? edgeText : "";
  if (!row) return false;
  if (row->IsClock()) {
    // A clock's edges never run out, and its states repeat every two
    // edges: when a few pairs bring no match, none ever will (a clock
    // without a period), and the search ends instead of running on.
    const TClock* clock = row->ToClock();
    if (!clock || !(clock->GetPeriodResult() > 0.0)) return false;
    for (int tries = 0; tries < 4 && clockCursor.Valid(); ++tries) {
      const double lo = clockCursor.GetMinTime();
      const double hi = clockCursor.GetMaxTime();
      if (lo > kTimeLimit) return false;
      const char from = clockCursor.GetState();
      clockCursor.GoNext();
      if (!clockCursor.Valid()) return false;
      if (Matches(edge, from, clockCursor.GetState())) {
        first = lo, second = hi;
        return true;
      }
    }
    return false;
  }
  for (;;) {
    if (!rowCursor.Valid()) return false;
    const double t = rowCursor.GetMinTime();
    const char from = rowCursor.GetState();
    rowCursor.GoNext();
    if (!rowCursor.Valid()) continue;
    const char to = rowCursor.GetState();
    if (Matches(edge, from, to)) {
      first = second = t;
      return true;
    }
    const double t2 = rowCursor.GetMinTime();
    rowCursor.GoNext();
    if (!rowCursor.Valid()) continue;
    const char next = rowCursor.GetState();
    if (to == 'X') {
      // A passage through one unknown event counts as one edge.
      if (Matches(edge, from, next)) {
        // State 0 up to 10, X up to 12, then 1 gives a rising edge with first 10 and second 12.
        first = t, second = t2;
        return true;
      }
      continue;
    }
    // The look ahead went one event too far: with states Z, 0, 1, the step back puts the cursor on
    // 0 again, so that the change to 1 is still found.
    rowCursor.GoPrev();
  }
}

double TNextClockEvent::GetNextClockTrigger(int& found) {
  found = 0;
  double first = 0.0, second = 0.0;
  if (fRow && (fEdge == "neg" || fEdge == "pos" || fEdge == "both") &&
      GetClockTriggerTimes(fRow, fClockCursor, fRowCursor, first, second, fEdge.c_str()))
    found = 1;
  // 0.0 can also be a real time, so found is what tells whether there was a trigger.
  return found ? first : 0.0;
}
