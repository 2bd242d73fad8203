// Cursors over the test-bench information and the association list
// (TStateVariableIteratorPtr, TFileAssocIteratorPtr, TFileColumnIteratorPtr,
// TFileAssocListPtr).  The cursors walk the program's lists themselves, so
// what is added to a list shows in them.
#include "model/signals/statevar.h"
#include "script/bindtypes.h"
#include "script/pkg/listpkg.h"
#include "script/pkg/packages.h"
#include "testbench/compinfo.h"

namespace {

template <class T>
void RegisterWalk(kvbind::TRegistry& r, const char* package, bool withRestart) {
  auto p = r.Package(package);
  p.Def("Current", "THIS", &kvpkg::Current<T>)
      .Def("PostInc", "THIS", &kvpkg::PostInc<T>)
      .Def("NotAtTail", "THIS", &kvpkg::NotAtTail<T>);
  if (withRestart) p.Def("restart", "THIS", &kvpkg::Restart<T>);
}

}  // namespace

void Register_TStateVariableIteratorPtr(kvbind::TRegistry& r) {
  RegisterWalk<TStateVariable>(r, "TStateVariableIteratorPtr", false);
}

void Register_TFileAssocIteratorPtr(kvbind::TRegistry& r) {
  RegisterWalk<TFileAssocNode>(r, "TFileAssocIteratorPtr", true);
}

void Register_TFileColumnIteratorPtr(kvbind::TRegistry& r) {
  RegisterWalk<TFileColumnNode>(r, "TFileColumnIteratorPtr", true);
}

void Register_TFileAssocListPtr(kvbind::TRegistry& r) {
  // The list deletes its associations when it is emptied: one that it holds
  // already is not appended again, nor one that another list holds, or it
  // would be deleted twice.
  r.Package("TFileAssocListPtr")
      .Def("addAtTail", "THIS, newNode", [](DList<TFileAssocNode*>* l, TFileAssocNode* node, kvbind::TCall& c) {
        if (kvpkg::Holds(l, node)) return;
        if (kvpkg::RefuseOwned(l, node, c)) return;
        kvpkg::Push(l, node);
      });
}
