// Removal, undelete and hiding of rows.
#include "model/signals/remlists.h"

#include <string>

#include "core/active.h"
#include "model/signals/naming.h"
#include "platform/msgbox.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"

TRemovedList<TSignalObj*> RemSignals;
TRemovedList<TAttachable*> RemAttachables;

namespace {
// Every delete command starts by forgetting the last removal; the rows and
// attachables it kept go with its parameters, after them (a kept parameter
// may still name a kept row's edge) and attachables before rows for the
// same reason.  Undelete restores them itself, in its own order.
void ClearRowRecords() {
  RemAttachables.Clear();
  RemSignals.Clear();
}
const bool kRowRecordsJoined = (JoinRemLists(&ClearRowRecords, nullptr), true);
}  // namespace

void RemAttachable(TAttachable* a) {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list || !a) return;
  TAttachableIterator at(*list);
  if (!at.findF(a)) return;
  at.remove();
  RemAttachables.Add(at);
  GetRowsHost().RescanAttachableList(true);
}

// ---------------------------------------------------------------------------
// Hiding

void TSignalObj::HideAttachedParms(bool hide) {
  if (TParmList* parms = gActiveDiagram().parms) {
    for (TParmIterator p(*parms); p.NotAtTail(); p.PostInc())
      if (p.Current()->IsAttachedTo(this)) p.Current()->SetIndirectHidden(hide);
  }
}

void TSignalObj::HideAttached(bool hide) {
  if (TAttachableList* list = gActiveDiagram().attachables) {
    for (TAttachableIterator a(*list); a.NotAtTail(); a.PostInc())
      if (a.Current()->IsAttachedTo(this)) a.Current()->Hidden = hide;
  }
}

void TSignalObj::SetHide(bool hide) {
  HideAttachedParms(hide);
  HideAttached(hide);
  // Only a change of the flag changes the scroll range: hiding rows that
  // are hidden already must not shrink it below the rows shown.
  if (Hidden == hide) return;
  Hidden = hide;
  GetRowsHost().GrowVerticalRange(hide ? -1 : 1);
}

bool TSigObjList::HasHiddenSignals() const {
  for (const DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next)
    if (e->item->IsHidden()) return true;
  return false;
}

void TSigObjList::UnhideAllSignals() {
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next)
    if (e->item->IsHidden()) e->item->SetHide(false);
}

void TSigObjList::GetHiddenSignals(TSigObjList& out) {
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next)
    if (e->item->IsHidden()) out.addAtTail(e->item);
}

void TSigObjList::SetHiddenSignals(TSigObjList& rows) {
  for (DListElement<TSignalObj*>* e = rows.head.next; e != &rows.tail; e = e->next) e->item->SetHide(true);
}

bool TParmList::HasHiddenParms() const {
  for (const DListElement<TParm*>* e = head.next; e != &tail; e = e->next)
    if (e->item->IsHidden()) return true;
  return false;
}

void TParmList::UnhideAllParms(bool keepInternal) {
  for (DListElement<TParm*>* e = head.next; e != &tail; e = e->next)
    if (!keepInternal || !e->item->IsInternal()) e->item->SetHide(false);
}

void TParmList::GetHiddenParms(TParmList& out) {
  for (DListElement<TParm*>* e = head.next; e != &tail; e = e->next)
    if (e->item->GetHide()) out.addAtTail(e->item);
}

bool TParmDataList::HasHiddenParmDatas() const {
  for (const DListElement<TParmData*>* e = head.next; e != &tail; e = e->next)
    if (e->item->hidden) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Rows

#include "model/signals/bus.h"

void RemSignalObj(TSignalObj& row) {
  TParmList* parms = gActiveDiagram().parms;
  while (row.EndingSamples.head.next != &row.EndingSamples.tail) {
    TParm* sample = row.EndingSamples.head.next->item;
    TParmIterator at;
    if (parms) at = TParmIterator(parms);
    if (parms && at.FindFromStart(sample)) sample->Rem(at);
    // A sample the diagram's list does not hold, or whose removal kept it
    // here, is let go of by the row, so that the walk ends.
    if (row.EndingSamples.head.next != &row.EndingSamples.tail && row.EndingSamples.head.next->item == sample)
      DetachNoDelete(row.EndingSamples, sample);
  }
  UpdateGridOptionsOnRemove(row);
}

void UpdateGridOptionsOnRemove(TSignalObj& row) {
  if (row.IsSpacer()) return;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  // The grid spans number the rows from 1, spacers left out: n is the
  // row's own number, wherever it stands and whatever follows it.
  int n = 0;
  DListElement<TSignalObj*>* e = rows->head.next;
  for (; e != &rows->tail; e = e->next) {
    if (!e->item->IsSpacer()) ++n;
    if (e->item == &row) break;
  }
  if (e == &rows->tail) return;
  for (e = rows->head.next; e != &rows->tail; e = e->next) {
    TGridOptions& g = e->item->GridOptions;
    if (!g.Enabled) continue;
    if (n < g.FirstSignal) --g.FirstSignal;
    if (n <= g.LastSignal) --g.LastSignal;
  }
}

void TBus::Rem(TSigObjIterator& it) {
  RemSignalObj(*this);
  TSigObjList* rows = it.GetSigList();
  if (rows) rows->RemoveHash(this);
  // What the members' edges carry for the bus row goes with the bus; the
  // member rows stay.
  for (TSigIterator m(Members); m.NotAtTail(); m.PostInc()) {
    TSignal* member = m.Current();
    for (TEventIterator e = member->GetFirstEventI(); e.Valid() && e.HasMoreUsefulEvents(); e.GoNext()) {
      e.RemoveAttachedParms(it);
      e.RemoveAttached(it);
    }
    member->DetachContainerBus(this);
  }
  RemoveAttachedTo(this);
  TSigObjIterator kept(it);
  kept.remove();
  RemSignals.Add(kept);
  if (!Hidden) GetRowsHost().GrowVerticalRange(-1);
}

void RemoveAttachedTo(TSignalObj* row) {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return;
  bool removed = false;
  for (TAttachableIterator at(*list); at.NotAtTail();) {
    TAttachable* a = at.Current();
    TAttachableIterator next(at);
    next.PostInc();
    if (a->IsAttachedTo(row)) {
      if (a->IsEdgeAnchored() && a->SmartEvent->EventI.Valid()) a->SmartEvent->EventI.DetachAttachable(a);
      at.remove();
      RemAttachables.Add(at);
      removed = true;
    }
    at = next;
  }
  if (removed) GetRowsHost().RescanAttachableList(true);
}

void TSigObjList::RemoveSignals(TSigObjList& rows) {
  ClearRemLists();
  for (DListElement<TSignalObj*>* e = rows.head.next; e != &rows.tail; e = e->next) {
    TSignalObj* row = e->item;
    TSigObjIterator at(*this);
    if (!at.findF(row)) continue;
    row->Rem(at);
    NotifyObserver(2, row);
  }
}

// ---------------------------------------------------------------------------
// The removal lists

void FlushRemLists() {
  ClearRemLists();
  RemAttachables.Clear();
  RemSignals.Clear();
}

void Undelete() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  RemSignals.Restore([rows](TSignalObj* row) {
    if (row->NameAlreadyUsed(row->name)) {
      const std::string caption = std::string("Warning: Duplicate signal label ") + static_cast<const char*>(row->name);
      const TMyString old(row->name);
      AutoCreateName(*row, old, 0);
      const std::string text = std::string("Signal will be renamed ") + static_cast<const char*>(row->name) + ".";
      kv::MessageBox(text.c_str(), caption.c_str(), kv::MB_OK | kv::MB_ICONINFORMATION);
    }
    if (!row->Hidden) GetRowsHost().GrowVerticalRange(1);
    row->RelinkBus();
    if (rows) rows->AddHash(row);
  });
  UndeleteRemLists();
  RemAttachables.Restore([](TAttachable* a) { a->RestoreEventLink(); });
  // The formulas that lost a removed row or value find it again (a clock's
  // own formulas dropped their tokens when it went).
  ReparseAllFormulas();
  GetRowsHost().RescanAttachableList(true);
}
