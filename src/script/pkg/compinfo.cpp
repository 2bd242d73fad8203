// The project's test-bench information for scripts:
// TComponentInformationPtr, TMonitorNodePtr, TMonitorIteratorPtr and
// TStateVariablePtr.
#include <string>

#include "core/mystring.h"
#include "model/signals/siglist.h"
#include "model/signals/statevar.h"
#include "script/bind.h"
#include "script/pkg/packages24.h"
#include "testbench/compinfo.h"

namespace {

using TAssocCursor = DListIterator<TFileAssocNode*>;
using TMonitorCursor = DListIterator<TMonitorNode*>;

// A cursor the model made with new: the script's, let go before its lists.
template <class T>
T* ScriptCursor(T* p) {
  if (p) kvbind::RecordOwned(p, [](void* q) { delete static_cast<T*>(q); }, kvbind::kOwnedCursor);
  return p;
}

std::string Owning(const TMyString& s) { return static_cast<const char*>(s); }

// The node at the cursor: none at the end and none before the first node.
TMonitorNode* Here(TMonitorCursor* i) { return i->NotAtTail() ? i->Current() : nullptr; }

// The rows of a state variable as a row list: a list of the script's own
// that holds the variable's rows (the variable keeps a plain list, which no
// row-list operation could take).  It owns no row.
TSigObjList* RowsOf(TStateVariable* v) {
  const TStateVariableRows* rows = v->GetSignalObjList();
  if (!rows) return nullptr;
  auto* list = new TSigObjList(false);
  kvbind::RecordOwned(
      list, [](void* q) { delete static_cast<TSigObjList*>(q); }, kvbind::kOwnedObject,
      [](void* q) { static_cast<TSigObjList*>(q)->Flush(false); });
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) list->addAtTail(e->item);
  return list;
}

}  // namespace

void RegisterComponentInfoPackages(kvbind::TRegistry& r) {
  using CI = TComponentInformation;
  r.Package("TComponentInformationPtr")
      .Def("GetNewFileAssocNode", "THIS", [](CI*) { return kvbind::NewOwned<TFileAssocNode>(); })
      .Def("FindOutputAssocNode", "THIS, fileHandle",
           [](CI* ci, TMyString h) { return ci->FindOutputAssocNode(Owning(h)); })
      .Def("FindInputAssocNode", "THIS, fileHandle", [](CI* ci, TMyString h) { return ci->FindInputAssocNode(Owning(h)); })
      .Def("FindRamAssocNode", "THIS, fileHandle", [](CI* ci, TMyString h) { return ci->FindRamAssocNode(Owning(h)); })
      .Def("GetCurrentFileAssocNode", "THIS", [](CI* ci) { return ci->GetCurrentFileAssocNode(); })
      .Def("GetInputFileAssocIter", "THIS", [](CI* ci) { return ScriptCursor(ci->GetInputFileAssocIter()); })
      .Def("GetOutputFileAssocIter", "THIS", [](CI* ci) { return ScriptCursor(ci->GetOutputFileAssocIter()); })
      .Def("GetRamFileAssocIter", "THIS", [](CI* ci) { return ScriptCursor(ci->GetRamFileAssocIter()); })
      .Def("GetInputFileAssocList", "THIS", [](CI* ci) { return ci->GetInputFileAssocList(); })
      .Def("GetOutputFileAssocList", "THIS", [](CI* ci) { return ci->GetOutputFileAssocList(); })
      .Def("FindMonitorNode", "THIS, signalName",
           [](CI* ci, TMyString name) -> TMonitorNode* { return name.Len() ? ci->FindMonitorNode(Owning(name)) : nullptr; })
      .Def("FindTBPort", "THIS, signalName",
           [](CI* ci, TMyString name) -> TMonitorNode* { return name.Len() ? ci->FindTBPort(Owning(name)) : nullptr; })
      .Def("GetNewMonitorNode", "THIS, signalName",
           [](CI*, TMyString name) { return kvbind::NewOwned<TMonitorNode>(Owning(name), false); })
      .Def("AddMonitorNode", "THIS, monitorNode",
           [](CI* ci, TMonitorNode* node) {
             // The list deletes its nodes: one already in it (a node without
             // a name is never found by name) is not added a second time.
             if (CI::TMonitorList* list = ci->GetMonitorList(); list && list->getPos(node) >= 0) return;
             if (ci->AddMonitorNode(node)) kvbind::TakeOver(node);
           })
      .Def("GetMonitorListIter", "THIS", [](CI* ci) { return ScriptCursor(ci->GetMonitorListIter()); })
      .Def("GetTBPortIter", "THIS", [](CI* ci) { return ScriptCursor(ci->GetTBPortIter()); })
      .Def("ImportPerlMasterDeclarationList", "THIS", [](CI* ci) { ci->ImportPerlMasterDeclarationList(); });
  r.Package("TMonitorNodePtr")
      .Def("IsMonitored", "THIS", [](TMonitorNode* n) { return n->IsMonitored(); })
      .Def("IsUserDefined", "THIS", [](TMonitorNode* n) { return n->IsUserDefined(); })
      .Def("IsInDiagramCacheList", "THIS", [](TMonitorNode* n) { return n->IsInDiagramCacheList(); })
      .Def("GetMSBInt", "THIS", [](TMonitorNode* n) { return n->GetMSBInt(); })
      .Def("GetLSBInt", "THIS", [](TMonitorNode* n) { return n->GetLSBInt(); })
      .Def("GetFileName", "THIS", [](TMonitorNode* n) { return kvbind::Capped{n->GetFileName()}; })
      .Def("GetSignalName", "THIS", [](TMonitorNode* n) { return kvbind::Capped{n->GetSignalName()}; })
      .Def("GetPortDirection", "THIS", [](TMonitorNode* n) { return kvbind::Capped{n->GetPortDirection()}; })
      .Def("GetMSB", "THIS", [](TMonitorNode* n) { return kvbind::Capped{n->GetMSB()}; })
      .Def("GetLSB", "THIS", [](TMonitorNode* n) { return kvbind::Capped{n->GetLSB()}; })
      .Def("GetVhdlType", "THIS", [](TMonitorNode* n) { return kvbind::Capped{n->GetVhdlType()}; })
      .Def("GetVerilogType", "THIS", [](TMonitorNode* n) { return kvbind::Capped{n->GetVerilogType()}; })
      .Def("IsPortEnabled", "THIS", [](TMonitorNode* n) { return n->IsPortEnabled(); })
      .Def("SetMSB", "THIS, msb", [](TMonitorNode* n, const char* t) { n->SetMSB(t); })
      .Def("SetLSB", "THIS, lsb", [](TMonitorNode* n, const char* t) { n->SetLSB(t); })
      .Def("SetVerilogType", "THIS, verilogType", [](TMonitorNode* n, const char* t) { n->SetVerilogType(t); })
      .Def("SetVhdlType", "THIS, vhdlType", [](TMonitorNode* n, const char* t) { n->SetVhdlType(t); });
  r.Package("TMonitorIteratorPtr")
      .Def("Current", "THIS", Here)
      .Def("PostInc", "THIS", [](TMonitorCursor* i) { return i->NotAtTail() ? i->PostInc() : nullptr; })
      .Def("PostDec", "THIS",
           [](TMonitorCursor* i) -> TMonitorNode* {
             // Before the first node the cursor stays and yields nothing.
             if (i->GetElement() == &i->GetList()->head) return nullptr;
             return i->PostDec();
           })
      .Def("NotAtTail", "THIS", [](TMonitorCursor* i) { return i->NotAtTail(); })
      // Unlinks the node and keeps standing on it; a second remove, or one
      // at either end, changes nothing.
      .Def("remove", "THIS", [](TMonitorCursor* i) { i->remove(); })
      .Def("restart", "THIS", [](TMonitorCursor* i) { i->Restart(); });
  r.Package("TStateVariablePtr")
      .Def("GetName", "THIS", [](TStateVariable* v) { return v->GetName(); })
      .Def("GetSignalObjList", "THIS", RowsOf);
}
