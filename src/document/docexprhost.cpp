/*
 * Resolves names in formulas against the active diagram's rows; missing rows, null names and
 * owners that are not clocks give null.
 */
#include "document/docexprhost.h"

#include "core/active.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"

TExprOwner* TDocumentExprHost::FindSignal(const char* name) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  return rows && name ? rows->GetSignal(name) : nullptr;
}

TExpr* TDocumentExprHost::GetClockExpr(TExprOwner* clock, const char* attr) {
  auto* c = dynamic_cast<TClock*>(clock);
  return c && attr ? c->GetAttrExpr(attr) : nullptr;
}
