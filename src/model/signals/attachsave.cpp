// Keeping parameters, markers and text objects across the rebuilding of a
// simulated waveform.
//
// The simulator clears a watched row's events and appends the simulated
// ones; objects hanging on the old events would hang on nothing.  Before
// the rebuild each one remembers the index of its event in its row and is
// parked in the active diagram's saved lists; afterwards it goes back onto
// the event of that index, as long as the rebuilt row still has one.
#include <vector>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"

namespace {

// Events of a row; a clock's never end.
long long EventCount(TSignalObj* row) {
  long long n = 0;
  for (TEventIterator it = row->GetFirstEventI(); it.Valid(); it.GoNext()) ++n;
  return n;
}

// The row has an event of that number (a clock has every number).
bool HasEventNumber(TSignalObj* row, long long n, long long& countCache) {
  if (n < 0) return true;  // the edge was on no event: nothing to find
  if (row->IsClockRow()) return true;
  if (countCache < 0) countCache = EventCount(row);
  return n <= countCache - 1;
}

}  // namespace

void TParm::SaveEventNumber(TEventIterator& it, long long n) {
  if (StartEvent.EventI.Valid() && StartEvent.EventI == it) {
    StartEventNumber = n;
    EndEventNumber = EndEvent.IsValid() ? EndEvent.GetPos() : -1;
  } else if (EndEvent.EventI.Valid() && EndEvent.EventI == it) {
    EndEventNumber = n;
    StartEventNumber = StartEvent.IsValid() ? StartEvent.GetPos() : -1;
  } else {
    return;
  }
  if (EndEvent.EventI.Valid()) EndEvent.EventI.DeleteParm(this);
  if (StartEvent.EventI.Valid()) StartEvent.EventI.DeleteParm(this);
}

void TAttachable::RestoreEventNumber() {
  TSignalObj* row = SmartEvent->GetSignal();
  if (!row) return;
  const long long count = EventCount(row);
  if (count == 0 && !row->IsClockRow()) return;
  const long long n = row->IsClockRow() || SavedEventNumber < count ? SavedEventNumber : count - 1;
  SmartEvent->SetPos(n < 0 ? 0 : n);
  if (SmartEvent->EventI.Valid()) SmartEvent->EventI.AddAttachable(this);
}

namespace {

// The objects on the event at it (number n of its row) remember that number
// and are parked.
void SaveObjectsAttachedTo(TEventIterator& it, long long n) {
  TActiveDiagram& a = gActiveDiagram();
  // The event's lists change while their members leave.
  std::vector<TParm*> parms;
  if (TParmList* list = it.GetParmList())
    for (auto* e = list->head.next; e != &list->tail; e = e->next) parms.push_back(e->item);
  for (TParm* p : parms) {
    p->SaveEventNumber(it, n);
    if (a.parms) DetachNoDelete<TParm*>(*a.parms, p);
    if (a.savedParms) a.savedParms->addAtTail(p);
    if (TParmData* value = p->GetParmData()) value->DetachInstance(p);
  }
  std::vector<TAttachable*> attached;
  if (TAttachableList* list = it.GetAttachableList())
    for (auto* e = list->head.next; e != &list->tail; e = e->next) attached.push_back(e->item);
  for (TAttachable* at : attached) {
    at->SaveEventNumber(n);
    if (a.attachables) DetachNoDelete<TAttachable*>(*a.attachables, at);
    if (a.savedAttachables) a.savedAttachables->addAtTail(at);
  }
}

}  // namespace

void TSignal::SaveObjectsAttachedToSignal() {
  long long n = 0;
  if (!IsOk() || ToClock()) {
    for (TEventIterator it = GetFirstEventI(); it.Valid(); it.GoNext(), ++n) SaveObjectsAttachedTo(it, n);
    return;
  }
  // A compact block's events carry nothing: a simulated row's thousands of
  // events are counted a block at a time, and only the others are visited.
  for (IEventBlock* b = Events.head.next; b != &Events.tail; b = b->next) {
    const long long events = b->GetNumberOfEvents();
    if (b->IsSmallEventBlock() || events == 0) {
      n += events;
      continue;
    }
    for (TEventIterator it(Events, b, 0); it.Valid() && it.GetEventBlock() == b; it.GoNext(), ++n)
      SaveObjectsAttachedTo(it, n);
  }
}

void TSignal::RestoreObjectsAttachedToSignal() { GetRowsHost().InvalidateDrawWnd(true); }

void RestoreAttachedObjects() {
  TActiveDiagram& a = gActiveDiagram();
  if (TParmList* saved = a.savedParms) {
    std::vector<TParm*> parked;
    for (auto* e = saved->head.next; e != &saved->tail; e = e->next) parked.push_back(e->item);
    for (TParm* p : parked) {
      TSignalObj* startRow = p->StartEvent.GetSignal();
      TSignalObj* endRow = p->EndEvent.GetSignal();
      // An edge whose event the rebuilt row no longer has keeps the
      // parameter parked; for rows of every kind, since putting a cursor
      // past the last event would leave the parameter on no edge.
      long long startCount = -1, endCount = -1;
      if (startRow && !HasEventNumber(startRow, p->StartEventNumber, startCount)) continue;
      if (endRow && !HasEventNumber(endRow, p->EndEventNumber, endCount)) continue;
      // A sample delay is placed from its sample, not from its own start.
      if (!p->IsSampleDelay() && p->StartEventNumber != -1 && startRow) {
        p->StartEvent.SetPos(p->StartEventNumber);
        if (p->StartEvent.EventI.Valid()) p->StartEvent.EventI.AddParm(p);
      }
      if (p->EndEventNumber != -1 && endRow) {
        p->EndEvent.SetPos(p->EndEventNumber);
        if (p->EndEvent.EventI.Valid()) p->EndEvent.EventI.AddParm(p);
      }
      if (TParmData* value = p->GetParmData()) value->AddInstance(p);
      if (a.parms) a.parms->Add(p);
      DetachNoDelete<TParm*>(*saved, p);
    }
  }
  if (TAttachableList* saved = a.savedAttachables) {
    std::vector<TAttachable*> parked;
    for (auto* e = saved->head.next; e != &saved->tail; e = e->next) parked.push_back(e->item);
    for (TAttachable* at : parked) {
      TSignalObj* row = at->SmartEvent->GetSignal();
      if (!row || !row->ToSignal()) continue;
      long long count = -1;
      if (at->SavedEventNumber < 0 || !HasEventNumber(row, at->SavedEventNumber, count)) continue;
      at->SmartEvent->SetPos(at->SavedEventNumber);
      if (!at->SmartEvent->EventI.Valid()) continue;
      at->SmartEvent->EventI.AddAttachable(at);
      if (a.attachables) a.attachables->addAtTail(at);
      DetachNoDelete<TAttachable*>(*saved, at);
    }
  }
  GetRowsHost().InvalidateDrawWnd(true);
}
