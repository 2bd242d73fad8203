#include "model/parameters/smartevent.h"

#include "model/parameters/clockdelay.h"
#include "model/signals/clock.h"
#include "model/signals/tsignal.h"

TSmartEventList MovedEvents;

TSignalObj* TSmartEvent::GetSignal() const {
  if (!SignalI.GetList() || !SignalI.GetElement() || !SignalI.NotAtTail()) return nullptr;
  return SignalI.Current();
}

// The edge's cursor hears of its block going, the row cursor does not: it is
// asked first, so a row that went with its blocks is never read.
bool TSmartEvent::IsValid() const { return EventI.Valid() && GetSignal(); }

bool TSmartEvent::XIsLocked() {
  bool locked = EventI.Valid() && EventI.XIsEdgeLocked();
  if (TSignalObj* row = GetSignal(); row && row->IsLocked()) locked = true;
  return locked;
}

bool TSmartEvent::IsLocked() {
  const bool locked = XIsLocked();
  ClearTraverseFlags();
  return locked;
}

void TSmartEvent::ClearTraverseFlags() {
  if (EventI.Valid()) EventI.ClearTraverseFlags();
}

bool TSmartEvent::IsUnmoveable() {
  if (TEventIterator::ShoveFlag) return false;
  TSignalObj* row = GetSignal();
  return (row && row->IsLocked()) || (EventI.Valid() && EventI.IsEdgeLockedDirect());
}

long long TSmartEvent::GetPos() const {
  TSignalObj* row = GetSignal();
  if (!row || !EventI.Valid()) return -1;
  long long n = 0;
  for (TEventIterator it = row->GetFirstEventI(); it.NotAtTail(); it.GoNext(), ++n)
    if (it == EventI) return n;
  return -1;
}

void TSmartEvent::SetPos(long long n) {
  TSignalObj* row = GetSignal();
  if (!row) return;
  EventI = row->GetFirstEventI();
  EventI.AdvanceBy(n);
}

TSmartDelayPtr TSmartEvent::GetDominantDelay() {
  TSignalObj* row = GetSignal();
  if (!row || !EventI.Valid()) return TSmartDelayPtr();
  if (TClock* clock = row->ToClock())
    return EventI.GetState() == '1' ? GetFallingDelay(*clock, *this) : GetRisingDelay(*clock, *this);
  return TSmartDelayPtr(EventI.GetDominantDelay());
}

TSmartEventList::~TSmartEventList() { Flush(); }

void TSmartEventList::AddCopyAtHead(const TSmartEvent& e) {
  if (!e.EventI.Valid() || e.EventI.IsOnMovedEvents()) return;
  auto* copy = new TSmartEvent(e);
  copy->EventI.SetOnMovedEvents(true);
  addAtHead(copy);
}

void TSmartEventList::AddCopyAtTail(const TSmartEvent& e) {
  if (!e.EventI.Valid() || e.EventI.IsOnMovedEvents()) return;
  auto* copy = new TSmartEvent(e);
  copy->EventI.SetOnMovedEvents(true);
  addAtTail(copy);
}

void TSmartEventList::ForgetRowsOf(const DList<TSignalObj*>* rows) {
  for (DListElement<TSmartEvent*>* e = tail.prev; e != &head;) {
    DListElement<TSmartEvent*>* before = e->prev;
    TSmartEvent* se = e->item;
    if (se && se->SignalI.GetList() == rows) {
      detach(se);
      if (se->EventI.Valid()) se->EventI.SetOnMovedEvents(false);
      delete se;
    }
    e = before;
  }
}

// Entries that no pass worked off keep their events marked; the marks go
// with them, so the events can be listed again by the next edit.
void TSmartEventList::Flush() {
  // Newest first: an edge's cursor leaves its block's observers from their
  // end, where the newest registrations are, so a long list of moved edges
  // on one block empties without searching.
  while (tail.prev != &head) {
    TSmartEvent* e = tail.prev->item;
    detachLast();
    if (e->EventI.Valid()) e->EventI.SetOnMovedEvents(false);
    delete e;
  }
}
