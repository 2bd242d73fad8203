/*
 * Appends parameter values to lists, looks them up by name, ties them to correlation groups, and
 * brings the active diagram's formulas up to date when a value or the time unit changes. The
 * diagram-wide functions go through gActiveDiagram(), whichever list was changed, and skip a value
 * list or row list that is null. Values are handled before rows, so a row's formula that names a
 * value is parsed after that value's own formulas.
 */
#include "model/parameters/parmdatalist.h"

#include "core/active.h"
#include "model/parameters/parmhost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"

TParmDataList::~TParmDataList() {
  if (fOwnsValues) flush(1);
}

void TParmDataList::Add(TParmData* value) {
  addAtTail(value);
  ReparseAllFormulas();
  NotifyObserver(1, value);
}

void TParmDataList::AddAll(const std::vector<TParmData*>& values) {
  // An empty batch costs nothing: no formula is read again and no observer runs.
  if (values.empty()) return;
  for (TParmData* value : values) addAtTail(value);
  ReparseAllFormulas();
  for (TParmData* value : values) NotifyObserver(1, value);
}

TParmData* TParmDataList::FindParmData(const char* name) const {
  if (!name) return nullptr;
  for (const DListElement<TParmData*>* e = head.next; e != &tail; e = e->next)
    if (e->item->name == name) return e->item;
  return nullptr;
}

// Unlike Add, this neither reparses formulas nor notifies observers, even when it returns true.
bool TParmDataList::PossibleDuplicateAdd(TParmData* value, TLibList* libs) {
  TParmData* existing = FindParmData(value->name);
  if (!existing) {
    addAtTail(value);
    return true;
  }
  // A value without instances may be overwritten. If both formula texts and the comment already
  // match, nothing is asked; otherwise a Yes merges from libs into the existing object, so
  // pointers to it stay valid. A value with instances is left as it is.
  if (!existing->HasAnyInstances()) {
    if (existing->GetMinExprStr() == value->GetMinExprStr() && existing->GetMaxExprStr() == value->GetMaxExprStr() &&
        existing->Comment == value->Comment)
      return false;
    TMyString text = TMyString("Project contains a free parameter named:\n  ") + existing->name +
                     "\nOverwrite with data from library?";
    if (kv::MessageBox(static_cast<const char*>(text), "Duplicate Free Parameter",
                       kv::MB_YESNO | kv::MB_ICONQUESTION) == kv::IDYES)
      existing->MergeFromLibrary(libs);
    return false;
  }
  TMyString text = TMyString("Existing parameter of different type with name:\n  ") + existing->name +
                   "\nThis parameter will not be placed in project.";
  kv::MessageBox(static_cast<const char*>(text), "Non-Free Duplicate Parameter Name",
                 kv::MB_OK | kv::MB_ICONEXCLAMATION);
  return false;
}

void TParmDataList::ReparseInvalid() {
  for (DListElement<TParmData*>* e = head.next; e != &tail; e = e->next) e->item->ReparseInvalidExprs();
}

void TParmDataList::ReparseAll() {
  for (DListElement<TParmData*>* e = head.next; e != &tail; e = e->next) e->item->ReparseExprs();
}

void TParmDataList::SetAllBlankRTFFromExprs() {
  for (DListElement<TParmData*>* e = head.next; e != &tail; e = e->next) e->item->SetBlankRTFFromExprs();
}

// ---------------------------------------------------------------------------

TCorrelationGroup::~TCorrelationGroup() {
  // AddParmData can enter this group twice in a value's list while Members holds the value once,
  // so each value is detached until no entry is left. The members must still be alive here.
  for (DListElement<TParmData*>* e = Members.head.next; e != &Members.tail; e = e->next)
    while (e->item->CorGroups.getPos(this) != -1) e->item->CorGroups.detach(this);
}

void TCorrelationGroup::AddParmData(TParmData* value) {
  if (!value) return;
  Members.AddAtTailNoDup(value);
  value->CorGroups.addAtTail(this);
}

// ---------------------------------------------------------------------------

void ReparseAllFormulas() {
  if (TParmDataList* own = gActiveDiagram().parmDatas) own->ReparseAll();
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->ReparseAll();
}

void ReparseInvalidFormulas() {
  if (TParmDataList* own = gActiveDiagram().parmDatas) own->ReparseInvalid();
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->ReparseInvalid();
}

void SetAllBlankRTFForParms() {
  if (TParmDataList* own = gActiveDiagram().parmDatas) own->SetAllBlankRTFFromExprs();
}

void BaseTimeUnitChanged() {
  TActiveDiagram& a = gActiveDiagram();
  // The grid is repainted only if the diagram has values.
  if (TParmDataList* own = a.parmDatas; own && own->head.next != &own->tail) {
    for (DListElement<TParmData*>* e = own->head.next; e != &own->tail; e = e->next) e->item->BaseTimeUnitChanged();
    GetParmHost().RepaintGrid();
  }
  if (TSigObjList* rows = a.scrSignals)
    for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next) e->item->ReparseExprs();
}

TCorrelationGroup* FindCorGroup(const char* name) { return GetParmHost().FindCorGroup(name); }
