// What a big event does with the timing parameters fixed to it, its edge
// locks and its delay rule.
//
// An event lists every parameter that starts or ends at it, and keeps its
// delays apart by whether they start or end here.  The ending delays place
// the event (MoveEndingEdge, under the event's delay rule); the starting
// delays carry a lock and the loop search on to the events they lead to.
// The walks along chains of delays (locks, loops, clearing their marks)
// keep their own stacks, so chains of any length are walked without
// nesting calls.
//
// Attached objects (text objects and markers) are not part of the model
// yet, so no event carries any: attaching one is refused as a broken
// invariant until then.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/active.h"
#include "core/pool.h"
#include "model/events/bigevent.h"
#include "model/events/clockblock.h"
#include "model/events/eventiterator.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/remlists.h"
#include "model/signals/tsignal.h"
#include "platform/kvassert.h"

namespace {

// An event's three lists of parameters are made together, with the first
// parameter fixed to it, and go together: every edge of a diagram read gets
// them, so the three share one slot of a pool of their own.
constexpr std::size_t RoundUp(std::size_t n, std::size_t a) { return (n + a - 1) / a * a; }
constexpr std::size_t kStartsAt = RoundUp(sizeof(TParmList), alignof(TDelayList));
constexpr std::size_t kEndsAt = RoundUp(kStartsAt + sizeof(TDelayList), alignof(TDelayList));
constexpr std::size_t kListsSize = kEndsAt + sizeof(TDelayList);
static_assert(alignof(TParmList) <= alignof(double) && alignof(TDelayList) <= alignof(double));

OTC_Pool& ListsPool() {
  static auto* pool = new OTC_Pool(static_cast<unsigned>(kListsSize));
  return *pool;
}

// The fully attributed event under a cursor: a big event itself, or the real
// event a clock keeps for an edge; null for a compact event.
TBigEvent* BigEventOf(const TEventIterator& it) {
  IEventBlock* block = it.GetEventBlock();
  if (!block || !it.Valid()) return nullptr;
  if (auto* big = dynamic_cast<TBigEvent*>(block)) return big;
  if (auto* clock = dynamic_cast<TClockEventBlock*>(block)) return clock->GetRealEvent(it.BlockIndex);
  return nullptr;
}

template <class T, class F>
void ForEach(DList<T>* list, F f) {
  if (!list) return;
  for (DListElement<T>* e = list->head.next; e != &list->tail;) {
    DListElement<T>* next = e->next;
    f(e->item);
    e = next;
  }
}

bool Holds(const DList<TParm*>* list, const TParm* p) {
  if (!list) return false;
  for (const DListElement<TParm*>* e = list->head.next; e != &list->tail; e = e->next)
    if (e->item == p) return true;
  return false;
}

}  // namespace

void TBigEvent::DestroyAttachmentLists() {
  // The objects belong to the diagram's list; the edge only refers to them.
  if (AttachableList) AttachableList->flush(0);
  delete AttachableList;
  AttachableList = nullptr;
  if (ParmList) {
    ParmList->~TParmList();
    StartDelays->~TDelayList();
    EndDelays->~TDelayList();
    ListsPool().returnSlot(ParmList);
  }
  ParmList = nullptr;
  StartDelays = nullptr;
  EndDelays = nullptr;
}

bool TBigEvent::AttachedListEmpty() const { return !AttachableList || AttachableList->head.next == &AttachableList->tail; }

bool TBigEvent::ParmListEmpty() const { return !ParmList || ParmList->head.next == &ParmList->tail; }

void TBigEvent::AddAttachable(TAttachable* a) {
  if (!AttachableList) AttachableList = new TAttachableList();
  AttachableList->AddAtTailNoDup(a);
}

void TBigEvent::DetachAttachable(TAttachable* a) {
  if (AttachableList) DetachNoDelete(*AttachableList, a);
}

void TBigEvent::Remove(TAttachable* a) { DetachAttachable(a); }

// ---------------------------------------------------------------------------
// Parameters

void TBigEvent::AddParm(TParm* p) {
  if (!ParmList) {
    // Zero-filled, as the general heap hands memory out.
    char* slot = static_cast<char*>(ListsPool().takeSlot());
    std::memset(slot, 0, kListsSize);
    ParmList = new (slot) TParmList(false);
    StartDelays = new (slot + kStartsAt) TDelayList;
    EndDelays = new (slot + kEndsAt) TDelayList;
  }
  // Listed once: an instance whose two edges are this one event must not
  // leave a second entry behind when it goes.
  if (Holds(ParmList, p)) return;
  ParmList->addAtTail(p);
  if (!p->IsDelay()) return;
  auto* d = static_cast<TDelay*>(p);
  if (p->IsDelayEnd(TEventIterator(this))) EndDelays->addAtTail(d);
  else StartDelays->addAtTail(d);
}

void TBigEvent::DeleteParm(TParm* p) {
  if (!ParmList) return;
  ParmList->detach(p);
  if (!p->IsDelay()) return;
  auto* d = static_cast<TDelay*>(p);
  if (p->IsDelayEnd(TEventIterator(this))) EndDelays->detach(d);
  else StartDelays->detach(d);
}

void TBigEvent::Remove(TParm* p) { DeleteParm(p); }

void TBigEvent::NotifyParms(TParm* except) {
  ForEach(ParmList, [this, except](TParm* p) {
    if (p != except) p->EventMoved(TEventIterator(this), false);
  });
}

void TBigEvent::NotifyAllButStartingDelays(TParm* except) {
  const TEventIterator here(this);
  ForEach(ParmList, [&here, except](TParm* p) {
    if (p != except && !p->IsDelayEnd(here)) p->EventMoved(here, false);
  });
}

// ---------------------------------------------------------------------------
// Locks and loops

bool TBigEvent::XIsEdgeLockedIndirect() {
  if (TraverseFlag) return false;
  TraverseFlag = true;
  // Every event reached through defined, dominant delays from here: one
  // that is locked directly, or whose row is locked, locks this one.
  std::vector<TDelay*> pending;
  auto push = [&pending](TDelayList* list) {
    ForEach(list, [&pending](TDelay* d) { pending.push_back(d); });
  };
  push(StartDelays);
  while (!pending.empty()) {
    TDelay* d = pending.back();
    pending.pop_back();
    if (!d->IsDefinedDelay() || !d->IsDominant()) continue;
    TSmartEvent& end = d->GetEndingEvent();
    if (TSignalObj* row = end.GetSignal(); row && row->IsLocked()) return true;
    TBigEvent* next = BigEventOf(end.EventI);
    if (!next) {
      if (end.EventI.Valid() && end.EventI.XIsEdgeLocked()) return true;
      continue;
    }
    if (next->TraverseFlag) continue;
    if (next->EdgeLockedDirect) return true;
    next->TraverseFlag = true;
    push(next->StartDelays);
  }
  return false;
}

bool TBigEvent::XIsEdgeLocked() {
  if (TraverseFlag) return false;
  return EdgeLockedDirect || XIsEdgeLockedIndirect();
}

bool TBigEvent::IsEdgeLocked() {
  const bool locked = XIsEdgeLocked();
  ClearTraverseFlags();
  return locked && !TEventIterator::ShoveFlag;
}

bool TBigEvent::IsEdgeLockedIndirect() {
  const bool locked = XIsEdgeLockedIndirect();
  ClearTraverseFlags();
  return locked;
}

// The marks spread along the delays of marked events; an unmarked event
// stops the spread.
void TBigEvent::ClearTraverseFlags() {
  std::vector<TBigEvent*> pending{this};
  while (!pending.empty()) {
    TBigEvent* e = pending.back();
    pending.pop_back();
    if (!e->TraverseFlag) continue;
    e->TraverseFlag = false;
    ForEach(e->ParmList, [&pending](TParm* p) {
      if (!p->IsDelay()) {
        p->ClearTraverseFlags();
        return;
      }
      for (TSmartEvent* edge : {&p->GetStartingEvent(), &p->GetEndingEvent()}) {
        if (TBigEvent* b = BigEventOf(edge->EventI)) pending.push_back(b);
        else if (edge->EventI.Valid()) edge->EventI.ClearTraverseFlags();
      }
    });
  }
}

bool TBigEvent::FormsDelayLoop(TEventIterator& target) {
  if (TraverseFlag) return false;
  TraverseFlag = true;
  bool loop = false;
  ForEach(StartDelays, [&loop, &target](TDelay* d) {
    if (!loop && d->FormsDelayLoop(target)) loop = true;
  });
  return loop;
}

bool TBigEvent::IsBlocking() const {
  if (EdgeLockedDirect) return true;
  for (TDelayList* list : {EndDelays, StartDelays}) {
    if (!list) continue;
    for (const DListElement<TDelay*>* e = list->head.next; e != &list->tail; e = e->next)
      if (e->item->IsDefinedDelay()) return true;
  }
  return false;
}

bool TBigEvent::CannotBeShoved() const {
  if (!ParmList) return false;
  const TEventIterator here(const_cast<TBigEvent*>(this));
  for (const DListElement<TParm*>* e = ParmList->head.next; e != &ParmList->tail; e = e->next)
    if (e->item->IsDelayEnd(here) && e->item->IsDefinedDelay()) return true;
  return false;
}

bool TBigEvent::IsDelayEnd() const {
  if (!ParmList) return false;
  const TEventIterator here(const_cast<TBigEvent*>(this));
  for (const DListElement<TParm*>* e = ParmList->head.next; e != &ParmList->tail; e = e->next)
    if (e->item->IsDelayEnd(here)) return true;
  return false;
}

TDelay* TBigEvent::GetZeroDelayTo(const TEventIterator& target) const {
  if (!StartDelays) return nullptr;
  const TEventIterator here(const_cast<TBigEvent*>(this));
  for (const DListElement<TDelay*>* e = StartDelays->head.next; e != &StartDelays->tail; e = e->next)
    if (e->item->IsZeroDelay(here, target)) return e->item;
  return nullptr;
}

bool TBigEvent::IsBefore(double lo, double hi) const { return MinTime < lo || MaxTime < hi; }

bool TBigEvent::IsAfter(double lo, double hi) const { return MinTime > lo || MaxTime > hi; }

// ---------------------------------------------------------------------------
// Delay rules

void TBigEvent::SetDelayRule(TDelayRule rule) {
  DelayRule = rule;
  if (EndDelays && EndDelays->head.next != &EndDelays->tail) EndDelays->head.next->item->StartingEventMoved(false);
}

TDelay* TBigEvent::GetDominantDelay() const {
  if (!EndDelays) return nullptr;
  TDelay* first = nullptr;
  TDelay* last = nullptr;
  for (const DListElement<TDelay*>* e = EndDelays->head.next; e != &EndDelays->tail; e = e->next) {
    TDelay* d = e->item;
    if (!d->IsDefinedDelay()) continue;
    if (!first) first = d;
    else if (!d->EdgesAreEqual(first)) return nullptr;
    last = d;
  }
  return last;
}

bool TBigEvent::MoveEndingEdge() {
  if (!EndDelays || EndDelays->head.next == &EndDelays->tail) return false;
  const double limit = GetParmHost().GetMaxTime();
  double smallestMin = limit, smallestMax = limit, largestMin = 0.0, largestMax = 0.0;
  bool anyMin = false, anyMax = false;
  for (const DListElement<TDelay*>* e = EndDelays->head.next; e != &EndDelays->tail; e = e->next) {
    if (!e->item->IsDefinedMinDelay()) continue;
    double t = 0.0;
    e->item->CalcMinTime(t);
    smallestMin = std::min(smallestMin, t);
    largestMin = std::max(largestMin, t);
    anyMin = true;
  }
  for (const DListElement<TDelay*>* e = EndDelays->head.next; e != &EndDelays->tail; e = e->next) {
    if (!e->item->IsDefinedMaxDelay()) continue;
    double t = 0.0;
    e->item->CalcMaxTime(t);
    smallestMax = std::min(smallestMax, t);
    largestMax = std::max(largestMax, t);
    anyMax = true;
  }
  if (!anyMin && !anyMax) {
    if (MaxTime == MinTime + MinUncertainty) return false;
    MaxTime = MinTime + MinUncertainty;
    PassOnMaxTime();
    return true;
  }
  int rule = DelayRule != 0 ? DelayRule : OptDefDelayRule();
  double newMin = smallestMin, newMax = smallestMax;
  switch (rule) {
    case 2:
      newMin = largestMin, newMax = largestMax;
      break;
    case 3:
      newMin = smallestMin, newMax = largestMax;
      break;
    case 4:
      newMin = largestMin, newMax = std::max(largestMin, smallestMax);
      break;
    default:  // 1, and any rule outside 1 to 4: the earliest transitions
      break;
  }
  if (anyMin && anyMax) {
    if (newMax - newMin < MinUncertainty) newMax = newMin + MinUncertainty;
  } else if (anyMax) {
    newMin = newMax - MinUncertainty;
  } else {
    newMax = newMin + MinUncertainty;
  }
  if (IsReallyEqual(newMin, MinTime) && IsReallyEqual(newMax, MaxTime)) return false;
  MinTime = newMin;
  MaxTime = newMax;
  PassOnMaxTime();
  AdjustLastEventTimeOfRows(MaxTime);
  return true;
}

// ---------------------------------------------------------------------------
// Removal

void TBigEvent::RemoveAttachedParms() {
  TParmList* parms = gActiveDiagram().parms;
  while (!ParmListEmpty()) {
    TParm* p = ParmList->head.next->item;
    TParmIterator at;
    if (parms) at = TParmIterator(parms);
    if (parms && at.findF(p)) p->Rem(at);
    // A parameter the diagram's list does not hold, or whose removal left it
    // here, is let go of by the event, so that the walk ends.
    if (Holds(ParmList, p)) DeleteParm(p);
  }
}

void TBigEvent::RemoveAttached() {
  while (!AttachedListEmpty()) {
    TAttachable* a = AttachableList->head.next->item;
    DetachAttachable(a);
    RemAttachable(a);
  }
}

void TBigEvent::RemoveAttachedParms(TSigObjIterator& row) {
  TParmList* parms = gActiveDiagram().parms;
  std::vector<TParm*> reaching;
  ForEach(ParmList, [&reaching, &row](TParm* p) {
    if (p->GetStartingEvent().SignalI == row || p->GetEndingEvent().SignalI == row) reaching.push_back(p);
  });
  for (TParm* p : reaching) {
    if (!Holds(ParmList, p)) continue;
    TParmIterator at;
    if (parms) at = TParmIterator(parms);
    if (parms && at.findF(p)) p->Rem(at);
    if (Holds(ParmList, p)) DeleteParm(p);
  }
}

void TBigEvent::RemoveAttached(TSigObjIterator& row) {
  if (!AttachableList) return;
  std::vector<TAttachable*> doomed;
  ForEach(AttachableList, [&](TAttachable* a) {
    const TSigObjIterator& r = a->SmartEvent->SignalI;
    if (r.GetList() == row.GetList() && r.GetElement() == row.GetElement()) doomed.push_back(a);
  });
  for (TAttachable* a : doomed) {
    DetachAttachable(a);
    RemAttachable(a);
  }
}

void TBigEvent::Rem(TSmartEvent&) {
  RemoveAttachedParms();
  RemoveAttached();
  RemoveBlockFromEventList();
  delete this;
}

void TBigEvent::Remove(TSmartEvent& e) {
  ClearRemLists();
  Rem(e);
}

// The parameters of a rebuilt waveform are parked by the waveform code,
// which knows the saved lists; an event has nothing of its own to save.
void TBigEvent::SaveEventNumToAttached(TEventIterator*, long long) {}

// ---------------------------------------------------------------------------
// Copies and numbers

void TBigEvent::CopyAttributesNoDuplicates(TAttachableList&, TParmList& p) {
  ForEach(ParmList, [&p](TParm* parm) { p.AddAtTailNoDup(parm); });
}

void TBigEvent::AddNeededObjects(TParmList* parms, TParmDataList* datas) {
  ForEach(ParmList, [parms, datas](TParm* parm) {
    parm->AddNeededObjects(parms, datas);
    if (parms) parms->AddAtTailNoDup(parm);
  });
}

void TBigEvent::MoveEdges(int k) {
  EventNumber += k;
  ForEach(ParmList, [k](TParm* parm) { parm->GetStartingEvent().EventI.BlockIndex += k; });
}
