// Moving edges through smart events, and the pass that pushes the
// neighbours of moved edges back into order after an edit.
//
// Neighbouring edges of a row stay at least one base unit apart.  Every
// edge that a shove moves is listed in MovedEvents; UnkinkDiagram then
// visits the list and pushes the neighbours of each entry aside, stopping
// at, or pushing away from, locked and blocking edges.  Each pushed edge is
// listed too, so a wave of pushes runs along the row until the row is in
// order, a lock stops it, or the step limit is reached.
#include <algorithm>

#include "core/active.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/smartevent.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"

namespace {

TSimulateHook gSimulateHook = nullptr;

// The cursor stands on a real event of its list.
bool AtEvent(const TEventIterator& e) { return e.Valid(); }

}  // namespace

TSimulateHook SetSimulateIfNecessaryHook(TSimulateHook hook) {
  TSimulateHook previous = gSimulateHook;
  gSimulateHook = hook;
  return previous;
}

bool gHdlCodeChanged = false;

bool SimulateIfNecessary() { return gSimulateHook && gSimulateHook(); }

// ---------------------------------------------------------------------------
// Shoves

void TSmartEvent::ShoveToMin(double t) {
  if (!EventI.Valid()) return;
  if (TSignalObj* row = GetSignal(); row && row->MoveMinAllEdges(EventI.GetMinTime(), t)) return;
  if (IsReallyEqual(EventI.GetMinTime(), t)) return;
  if (!TEventIterator::ShoveFlag && EventI.IsEdgeLocked()) return;
  const double w = EventI.GetMaxTime() - EventI.GetMinTime();
  // The maximum first when moving later keeps min <= max at every step.
  if (t > EventI.GetMinTime()) {
    EventI.SetMaxTimeIO(t + w);
    EventI.SetMinTimeIO(t);
  } else {
    EventI.SetMinTimeIO(t);
    EventI.SetMaxTimeIO(t + w);
  }
  MovedEvents.AddCopyAtTail(*this);
}

void TSmartEvent::ShoveToMax(double t) {
  if (!EventI.Valid()) return;
  if (TSignalObj* row = GetSignal(); row && row->MoveMaxAllEdges(EventI.GetMaxTime(), t)) return;
  if (IsReallyEqual(EventI.GetMaxTime(), t)) return;
  ShoveToMin(EventI.GetMinTime() + (t - EventI.GetMaxTime()));
}

void TSmartEvent::ShoveEventsBy(double dt, long before, long after) {
  if (!EventI.Valid()) return;
  const TEventIterator start(EventI);
  TEventIterator first(EventI);
  TEventIterator last(EventI);
  if (before > 0) {
    EventI.GoPrev();
    while (EventI.NotAtHead() && before > 0) {
      ShoveToMin(EventI.GetMinTime() + dt);
      EventI.GoPrev();
      --before;
    }
    EventI.GoNext();
    first = EventI;
  }
  EventI = start;
  TSignalObj* row = GetSignal();
  if (after > 0 && row && row->IsPlainSignal() && !IsReallyEqual(EventI.GetMinTime(), EventI.GetMinTime() + dt)) {
    ShoveRunBy(dt, static_cast<long long>(after) + 1);
    last = EventI;
  } else {
    ShoveToMin(EventI.GetMinTime() + dt);
    if (after > 0) {
      EventI.GoNext();
      while (EventI.NotAtTail() && after > 0) {
        ShoveToMin(EventI.GetMinTime() + dt);
        EventI.GoNext();
        --after;
      }
      last = EventI;
    }
  }
  if (first == last) {
    if (first.Valid()) first.NotifyParms(nullptr);
  } else if (!TEventIterator::ShoveFlag) {
    for (TEventIterator e(first); e.Valid() && !(e == last); e.GoNext()) e.NotifyParms(nullptr);
    // When only earlier edges moved, the range above ends before the edge
    // itself; its own parameters must hear of its move too.
    if (last == start) {
      TEventIterator self(start);
      self.NotifyParms(nullptr);
    }
  }
  EventI = start;
}

// A plain signal's compact events are never locked and move with their
// block, so a run of them shifts in one pass over the block; edge by edge,
// each move would walk the block to find its neighbours' times.  Big events
// still move one by one (they may be locked or carry parameters).  Every
// moved edge is listed, and the cursor ends after the last one, as the
// edge-by-edge walk leaves them.
void TSmartEvent::ShoveRunBy(double dt, long long count) {
  while (EventI.NotAtTail() && count > 0) {
    const long long moved = EventI.GetEventBlock()->ShiftTimesFrom(&EventI, count, dt);
    if (moved == 0) {
      ShoveToMin(EventI.GetMinTime() + dt);
      EventI.GoNext();
      --count;
      continue;
    }
    for (long long k = 0; k < moved; ++k) {
      MovedEvents.AddCopyAtTail(*this);
      EventI.GoNext();
    }
    count -= moved;
  }
}

void TSmartEvent::UnkinkShoveToMin(double t) {
  if (!EventI.Valid()) return;
  if (t > EventI.GetMaxTime()) EventI.SetMaxTimeIO(t);
  EventI.SetMinTimeIO(t);
  MovedEvents.AddCopyAtTail(*this);
}

void TSmartEvent::UnkinkShoveToMax(double t) {
  if (!EventI.Valid()) return;
  if (EventI.GetMinTime() > t) EventI.SetMinTimeIO(t);
  EventI.SetMaxTimeIO(t);
  MovedEvents.AddCopyAtTail(*this);
}

// ---------------------------------------------------------------------------
// Searches

TEventIterator FindLeftBlockingOrUnkinkedEvent(TEventIterator e) {
  double lo = e.GetMinTime() - 1.0;
  double hi = e.GetMaxTime() - 1.0;
  e.GoPrev();
  while (e.NotAtHead() && e.IsAfter(lo, hi) && !e.IsBlocking()) {
    lo = lo - 1.0;
    hi = lo;
    e.GoPrev();
  }
  if (!e.NotAtHead() || !e.IsAfter(lo, hi)) e.GoNext();
  return e;
}

TEventIterator FindLeftUnkinkedEvent(TEventIterator e) {
  double lo = e.GetMinTime() - 1.0;
  double hi = e.GetMaxTime() - 1.0;
  e.GoPrev();
  while (e.NotAtHead() && e.IsAfter(lo, hi) && !e.IsEdgeLockedDirect()) {
    if (e.CalcUncertainty() == 0.0) {
      lo = lo - 1.0;
      hi = lo;
    } else {
      lo = lo - 1.0;
      hi = hi - 1.0;
    }
    e.GoPrev();
  }
  if (!e.NotAtHead() || !e.IsAfter(lo, hi)) e.GoNext();
  return e;
}

TEventIterator FindRightBlockingOrUnkinkedEvent(TEventIterator e) {
  double lo = e.GetMinTime() + 1.0;
  double hi = e.GetMaxTime() + 1.0;
  e.GoNext();
  while (e.NotAtTail() && e.IsBefore(lo, hi) && !e.IsBlocking()) {
    hi = hi + 1.0;
    lo = hi;
    e.GoNext();
  }
  if (!e.NotAtTail() || !e.IsBefore(lo, hi)) e.GoPrev();
  return e;
}

TEventIterator FindRightUnkinkedEvent(TEventIterator e) {
  double lo = e.GetMinTime() + 1.0;
  double hi = e.GetMaxTime() + 1.0;
  e.GoNext();
  while (e.NotAtTail() && e.IsBefore(lo, hi) && !e.IsEdgeLockedDirect()) {
    if (e.CalcUncertainty() == 0.0) {
      hi = hi + 1.0;
      lo = hi;
    } else {
      lo = lo + 1.0;
      hi = hi + 1.0;
    }
    e.GoNext();
  }
  if (!e.NotAtTail() || !e.IsBefore(lo, hi)) e.GoPrev();
  return e;
}

TEventIterator FindLeftBlockingOrUnkinkedMaxEvent(TEventIterator e, double& t) {
  for (;;) {
    e.GoPrev();
    t = t - 1.0;
    if (!e.NotAtHead()) break;
    if (!(e.GetMaxTime() > t) || e.IsBlocking()) break;
  }
  if (!e.NotAtHead() || !(e.GetMaxTime() > t)) {
    e.GoNext();
    t = t + 1.0;
  }
  return e;
}

TEventIterator FindRightBlockingOrUnkinkedMinEvent(TEventIterator e, double& t) {
  for (;;) {
    e.GoNext();
    t = t + 1.0;
    if (!e.NotAtTail()) break;
    if (!(e.GetMinTime() < t) || e.IsBlocking()) break;
  }
  if (!e.NotAtTail() || !(e.GetMinTime() < t)) {
    e.GoPrev();
    t = t - 1.0;
  }
  return e;
}

// ---------------------------------------------------------------------------
// Squishing

void TSmartEvent::SquishLeftMinEdges(TEventIterator& it, double& t) {
  TSmartEvent scratch(*this);
  while (AtEvent(it) && !(it == EventI)) {
    scratch.EventI = it;
    scratch.UnkinkShoveToMin(t);
    it.GoNext();
    t = t + 1.0;
  }
}

void TSmartEvent::SquishLeftMaxEdges(TEventIterator& it, double& t) {
  TSmartEvent scratch(*this);
  while (AtEvent(it) && !(it == EventI)) {
    scratch.EventI = it;
    scratch.UnkinkShoveToMax(t);
    it.GoNext();
    t = t + 1.0;
  }
}

void TSmartEvent::SquishRightMinEdges(TEventIterator& it, double& t) {
  TSmartEvent scratch(*this);
  while (AtEvent(it) && !(it == EventI)) {
    scratch.EventI = it;
    scratch.UnkinkShoveToMin(t);
    it.GoPrev();
    t = t - 1.0;
  }
}

void TSmartEvent::SquishRightMaxEdges(TEventIterator& it, double& t) {
  TSmartEvent scratch(*this);
  while (AtEvent(it) && !(it == EventI)) {
    scratch.EventI = it;
    scratch.UnkinkShoveToMax(t);
    it.GoPrev();
    t = t - 1.0;
  }
}

void TSmartEvent::SquishEdgesToLeft(TEventIterator& stop) const {
  TSmartEvent scratch(*this);
  double lo = EventI.GetMinTime() - 1.0;
  double hi = EventI.GetMaxTime() - 1.0;
  TEventIterator it(EventI);
  it.GoPrev();
  while (AtEvent(it) && !(it == stop)) {
    scratch.EventI = it;
    if (it.IsBlocking()) {
      if (lo < it.GetMinTime()) scratch.UnkinkShoveToMin(lo);
      if (hi < it.GetMaxTime()) scratch.UnkinkShoveToMax(hi);
    } else {
      scratch.ShoveToMin(lo);
    }
    lo = it.GetMinTime() - 1.0;
    hi = it.GetMaxTime() - 1.0;
    it.GoPrev();
  }
}

void TSmartEvent::SquishEdgesToRight(TEventIterator& stop) const {
  TSmartEvent scratch(*this);
  double lo = EventI.GetMinTime() + 1.0;
  double hi = EventI.GetMaxTime() + 1.0;
  TEventIterator it(EventI);
  it.GoNext();
  while (AtEvent(it) && !(it == stop)) {
    scratch.EventI = it;
    if (it.IsBlocking()) {
      if (lo > it.GetMinTime()) scratch.UnkinkShoveToMin(lo);
      if (hi > it.GetMaxTime()) scratch.UnkinkShoveToMax(hi);
    } else {
      scratch.ShoveToMax(hi);
    }
    lo = it.GetMinTime() + 1.0;
    hi = it.GetMaxTime() + 1.0;
    it.GoNext();
  }
}

// ---------------------------------------------------------------------------
// Unkinking one moved edge

void TSmartEvent::Unkink() {
  if (!EventI.Valid()) return;
  // Left side.
  double t = EventI.GetMinTime();
  TEventIterator left = FindLeftBlockingOrUnkinkedMaxEvent(EventI, t);
  if (left.Valid() && !(left == EventI)) {
    if (left.IsEdgeLockedDirect() || left.IsBlocking()) {
      const bool locked = left.IsEdgeLockedDirect();
      double s = left.GetMaxTime() + 1.0;
      TEventIterator it(left);
      it.GoNext();
      SquishLeftMinEdges(it, s);
      UnkinkShoveToMin(s);
      if (locked) {
        TSmartEvent scratch(*this);
        TEventIterator r(EventI);
        r.GoNext();
        double next = s + 1.0;
        while (r.NotAtTail() && r.GetMinTime() < next) {
          scratch.EventI = r;
          scratch.UnkinkShoveToMin(next);
          next += 1.0;
          r.GoNext();
        }
      }
    } else {
      TEventIterator it(left);
      SquishLeftMaxEdges(it, t);
    }
  }
  // Right side.
  t = EventI.GetMaxTime();
  TEventIterator right = FindRightBlockingOrUnkinkedMinEvent(EventI, t);
  if (right.Valid() && !(right == EventI)) {
    if (right.IsEdgeLockedDirect() || right.IsBlocking()) {
      const bool locked = right.IsEdgeLockedDirect();
      double s = right.GetMinTime() - 1.0;
      TEventIterator it(right);
      it.GoPrev();
      SquishRightMaxEdges(it, s);
      UnkinkShoveToMax(s);
      if (locked) {
        TSmartEvent scratch(*this);
        TEventIterator l(EventI);
        l.GoPrev();
        double next = s - 1.0;
        while (l.NotAtHead() && l.GetMaxTime() > next) {
          scratch.EventI = l;
          scratch.UnkinkShoveToMax(next);
          next -= 1.0;
          l.GoPrev();
        }
      }
    } else {
      TEventIterator it(right);
      SquishRightMinEdges(it, t);
    }
  }
}

void TSmartEvent::UnkinkWithOverlapping() {
  if (!EventI.Valid()) return;
  {
    TEventIterator probe(EventI);
    probe.GoNext();
    probe.GoPrev();
    if (!(probe == EventI)) return;
  }
  TEventIterator left = FindLeftBlockingOrUnkinkedEvent(EventI);
  if (left.Valid() && !(left == EventI)) {
    TSmartEvent from(*this);
    from.EventI = left;
    if (left.IsEdgeLockedDirect()) {
      TEventIterator end = FindRightUnkinkedEvent(left);
      end.GoNext();
      from.SquishEdgesToRight(end);
    } else if (left.IsBlocking()) {
      TEventIterator end(EventI);
      end.GoNext();
      from.SquishEdgesToRight(end);
    } else {
      TEventIterator end(left);
      end.GoPrev();
      SquishEdgesToLeft(end);
    }
  }
  TEventIterator right = FindRightBlockingOrUnkinkedEvent(EventI);
  if (right.Valid() && !(right == EventI)) {
    TSmartEvent from(*this);
    from.EventI = right;
    if (right.IsEdgeLockedDirect()) {
      TEventIterator start = FindLeftUnkinkedEvent(right);
      start.GoPrev();
      from.SquishEdgesToLeft(start);
    } else if (right.IsBlocking()) {
      TEventIterator start(EventI);
      start.GoPrev();
      from.SquishEdgesToLeft(start);
    } else {
      TEventIterator end(right);
      end.GoNext();
      SquishEdgesToRight(end);
    }
  }
}

void TSmartEvent::InvalidateMovementRegion() {
  TSignalObj* row = GetSignal();
  if (!row || !EventI.Valid()) return;
  IRowsHost& host = GetRowsHost();
  const TOptions* options = GetOptions();
  const int slant = options ? options->GetPixelSlant() : 0;
  TRect r;
  r.top = host.SignalsToPixels(SignalI);
  r.bottom = r.top + host.GetSlotHeight();
  r.left = host.TimeToPixels(std::min(EventI.GetOldMinTime(), EventI.GetMinTime())) - 2 - 2 * slant;
  r.right = host.TimeToPixels(std::max(EventI.GetOldMaxTime(), EventI.GetMaxTime())) + 3 + 2 * slant;
  row->PaintDependents(nullptr, r.left, r.right);
  row->PaintAffectors(nullptr, r.left, r.right);
  GetParmHost().InvalidateRect(r, true);
  row->InvalidateSegments(nullptr, EventI.GetMaxTime());
  EventI.SaveOldTimes();
}

// ---------------------------------------------------------------------------
// The pass over the moved edges

void UnkinkDiagram(bool simulate) {
  if (TParmList* parms = gActiveDiagram().parms) {
    for (TParmIterator p(*parms); p.NotAtTail(); p.PostInc()) {
      TParm* parm = p.Current();
      if (!parm->IsDelay() || !parm->IsViolated()) continue;
      GetParmHost().InvalidateDrawWnd(true);
      static_cast<TDelay*>(parm)->StartingEventMoved(true);
    }
  }
  const TOptions* options = GetOptions();
  const bool noOverlap = options && options->NoEventOverlap;
  int steps = 0;
  DListElement<TSmartEvent*>* e = MovedEvents.head.next;
  while (e != &MovedEvents.tail && steps < kUnkinkStepLimit) {
    ++steps;
    TSmartEvent* se = e->item;
    DListElement<TSmartEvent*>* next = e->next;
    if (se->IsValid()) {
      if (noOverlap)
        se->Unkink();
      else
        se->UnkinkWithOverlapping();
      if (se->EventI.Valid()) se->EventI.SetOnMovedEvents(false);
      next = e->next;  // entries appended while unkinking are visited too
    } else {
      e->prev->next = e->next;
      e->next->prev = e->prev;
      delete e;
      delete se;
    }
    e = next;
  }
  TSigObjList* rows = gActiveDiagram().scrSignals;
  for (DListElement<TSmartEvent*>* m = MovedEvents.head.next; m != &MovedEvents.tail; m = m->next) {
    TSmartEvent* se = m->item;
    TSignalObj* row = se->GetSignal();
    if (!row || !rows || se->SignalI.GetList() != rows) continue;
    se->InvalidateMovementRegion();
  }
  // Flush clears the marks of the entries the step limit left unprocessed,
  // so that a later edit can list those edges again.
  MovedEvents.Flush();
  if (simulate) SimulateIfNecessary();
  gHdlCodeChanged = false;
}
