// Removal, undelete and hiding of rows.
#include "model/signals/remlists.h"

#include <string>

#include "core/active.h"
#include "model/signals/naming.h"
#include "platform/msgbox.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"

TRemovedList<TSignalObj*> RemSignals;
TRemovedList<TAttachable*> RemAttachables;

void RemAttachable(TAttachable* a) {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list || !a) return;
  TAttachableIterator at(*list);
  if (!at.findF(a)) return;
  at.remove();
  RemAttachables.Add(at);
}

void SetHide(TSignalObj& row, bool hide) {
  if (TParmList* parms = gActiveDiagram().parms) {
    for (TParmIterator p(*parms); p.NotAtTail(); p.PostInc())
      if (p.Current()->IsAttachedTo(&row)) p.Current()->SetIndirectHidden(hide);
  }
  if (TAttachableList* list = gActiveDiagram().attachables) {
    for (TAttachableIterator a(*list); a.NotAtTail(); a.PostInc())
      if (a.Current()->IsAttachedTo(&row)) a.Current()->Hidden = hide;
  }
  // Only a change of the flag changes the scroll range: hiding rows that
  // are hidden already must not shrink it below the rows shown.
  if (row.Hidden == hide) return;
  row.Hidden = hide;
  GetRowsHost().GrowVerticalRange(hide ? -1 : 1);
}

// ---------------------------------------------------------------------------
// Rows

#include "model/signals/bus.h"

void TBus::Rem(TSigObjIterator& it) {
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
  for (TAttachableIterator at(*list); at.NotAtTail();) {
    TAttachable* a = at.Current();
    TAttachableIterator next(at);
    next.PostInc();
    if (a->IsAttachedTo(row)) {
      if (a->IsEdgeAnchored() && a->SmartEvent->EventI.Valid()) a->SmartEvent->EventI.DetachAttachable(a);
      at.remove();
      RemAttachables.Add(at);
    }
    at = next;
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
  RemAttachables.Restore([](TAttachable* a) {
    if (a->IsEdgeAnchored() && a->SmartEvent->EventI.Valid()) a->SmartEvent->EventI.AddAttachable(a);
  });
}
