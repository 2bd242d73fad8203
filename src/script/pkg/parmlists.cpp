// Lists and cursors of parameter data and parameter instances
// (TParmDataListPtr, TParmDataIteratorPtr, TParmListPtr, TParmIteratorPtr).
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "script/bindtypes.h"
#include "script/pkg/listpkg.h"
#include "script/pkg/packages.h"

void Register_TParmDataListPtr(kvbind::TRegistry& r) {
  r.Package("TParmDataListPtr")
      .Def("Add", "THIS, parmData",
           [](TParmDataList* l, TParmData* d, kvbind::TCall& c) {
             if (l->OwnsValues() ? kvpkg::RefuseOwned(l, d, c) : kvpkg::RefuseHeld(l, d, c)) return;
             if (l->OwnsValues()) kvbind::Adopt(l, d);
             l->Add(d);
           })
      .Def("addAtTail", "THIS, parmData",
           [](TParmDataList* l, TParmData* d, kvbind::TCall& c) {
             if (l->OwnsValues() ? kvpkg::RefuseOwned(l, d, c) : kvpkg::RefuseHeld(l, d, c)) return;
             if (l->OwnsValues()) kvbind::Adopt(l, d);
             l->addAtTail(d);
           })
      .Def("ReparseAll", "THIS", [](TParmDataList* l) { l->ReparseAll(); })
      .Def("FindParmData", "THIS, name", [](TParmDataList* l, const char* name) { return l->FindParmData(name); });
}

void Register_TParmDataIteratorPtr(kvbind::TRegistry& r) {
  using It = TParmDataIterator;
  r.Package("TParmDataIteratorPtr")
      .Def("Current", "THIS", [](It* it) { return it->NotAtTail() ? it->Current() : nullptr; })
      .Def("PreInc", "THIS", [](It* it) { return it->PreInc(); })
      .Def("PostInc", "THIS", [](It* it) { return it->PostInc(); })
      .Def("NotAtTail", "THIS", [](It* it) { return it->NotAtTail(); });
}

void Register_TParmListPtr(kvbind::TRegistry& r) {
  r.Package("TParmListPtr")
      .Def("Add", "THIS, parm",
           [](TParmList* l, TParm* p, kvbind::TCall& c) {
             if (l->OwnsParms() ? kvpkg::RefuseOwned(l, p, c) : kvpkg::RefuseHeld(l, p, c)) return;
             if (l->OwnsParms()) kvbind::Adopt(l, p);
             l->Add(p);
           })
      .Def("isEmpty", "THIS", [](TParmList* l) { return l->head.next == &l->tail; });
}

void Register_TParmIteratorPtr(kvbind::TRegistry& r) {
  using It = TParmIterator;
  r.Package("TParmIteratorPtr")
      .Def("Current", "THIS", [](It* it) { return it->NotAtTail() ? it->Current() : nullptr; })
      .Def("PreInc", "THIS", [](It* it) { return it->PreInc(); })
      .Def("PostInc", "THIS", [](It* it) { return it->PostInc(); })
      .Def("NotAtTail", "THIS", [](It* it) { return it->NotAtTail(); });
}
