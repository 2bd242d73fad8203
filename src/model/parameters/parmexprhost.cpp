/*
 * Answers the names met in formulas from the active diagram's values and rows and from the
 * parameter host. A failed value lookup returns false and leaves both output pointers unset, so
 * callers must test the result before using them.
 */
#include "model/parameters/parmexprhost.h"

#include "core/active.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"

bool TParmExprHost::FindParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) {
  const TParmDataList* own = gActiveDiagram().parmDatas;
  TParmData* value = own ? own->FindParmData(name) : nullptr;
  if (!value) return false;
  minExpr = value->GetMinExprPtr();
  maxExpr = value->GetMaxExprPtr();
  return true;
}

bool TParmExprHost::ReferenceLibraryParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr) {
  TParmData* value = GetParmHost().ReferenceParmData(nullptr, name);
  if (!value) return false;
  minExpr = value->GetMinExprPtr();
  maxExpr = value->GetMaxExprPtr();
  return true;
}

const char* TParmExprHost::GetLibraryName(const TLibrary* lib) {
  // A value may outlive the library it came from (a copy taken into the
  // diagram): then it is no longer qualified.
  return TLibrary::IsLive(lib) ? static_cast<const char*>(lib->FileName.ReferenceName) : "";
}

TExprOwner* TParmExprHost::FindSignal(const char* name) {
  const TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows || !name) return nullptr;
  TSignalObj* first = nullptr;
  int count = 0;
  // The name is compared again here, so only exact matches are counted.
  rows->ForEachNamed(name, [&](TSignalObj* row) {
    if (row->name == name) {
      first = row;
      ++count;
    }
    return true;
  });
  // No match gives null and a single match is the answer; only a shared name pays for the walk
  // through all rows.
  if (count < 2) return first;
  // Several rows share the name: the first in row order counts.
  for (const DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item && e->item->name == name) return e->item;
  return first;
}

TExpr* TParmExprHost::GetClockExpr(TExprOwner* clock, const char* attr) {
  // The cast gives null both for a null owner and for one that is not a clock, so either ends in a
  // null formula.
  auto* c = dynamic_cast<TClock*>(clock);
  return c ? c->GetAttrExpr(attr) : nullptr;
}
