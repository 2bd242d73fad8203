// The open project and the design tree for scripts: TSimulationProjectPtr,
// TProjectFileIterPtr, TProjectFileNamePtr, TTreeModulePtr,
// TTreeConnectionInstPtr and TTreeConnectionInstIterPtr.
#include "core/sfilename.h"
#include "project/simproject.h"
#include "script/bind.h"
#include "script/pkg/packages24.h"
#include "simulator/designtree.h"
#include "testbench/compinfo.h"

namespace {

using TProjectFileIter = DListIterator<TProjectFileName*>;

template <class T>
T Here(DListIterator<T>* i) {
  return i->NotAtTail() ? i->Current() : T();
}
template <class T>
T Step(DListIterator<T>* i) {
  return i->NotAtTail() ? i->PostInc() : T();
}

// The port list's elements are tree nodes; the list holds ports only.
TTreeConnectionInst* PortOf(ITreeScope* node) { return static_cast<TTreeConnectionInst*>(node); }

}  // namespace

void RegisterProjectPackages(kvbind::TRegistry& r) {
  r.Package("TProjectFileIterPtr")
      .Def("Current", "THIS", [](TProjectFileIter* i) { return Here(i); })
      .Def("PostInc", "THIS", [](TProjectFileIter* i) { return Step(i); })
      .Def("NotAtTail", "THIS", [](TProjectFileIter* i) { return i->NotAtTail(); });
  r.Package("TProjectFileNamePtr")
      .Def("GetFileName", "THIS", [](TProjectFileName* f) { return f->file; })
      // The flag is the whole integer: 256 asks for the update too.
      .Def("IsFileModified", "THIS, updateInfoFlag",
           [](TProjectFileName* f, long long update) { return f->IsFileModified(update != 0); });
  r.Package("TTreeConnectionInstPtr")
      .Def("GetName", "THIS", [](TTreeConnectionInst* c) { return c->GetName(); })
      .Def("GetIntMsb", "THIS", [](TTreeConnectionInst* c) { return c->GetIntMsb(); })
      .Def("GetIntLsb", "THIS", [](TTreeConnectionInst* c) { return c->GetIntLsb(); })
      .Def("GetDirection", "THIS", [](TTreeConnectionInst* c) { return c->GetDirection(); });
  r.Package("TTreeConnectionInstIterPtr")
      .Def("PostInc", "THIS", [](TTreeConnectionInstIter* i) { return PortOf(Step(i)); })
      .Def("Current", "THIS", [](TTreeConnectionInstIter* i) { return PortOf(Here(i)); })
      .Def("NotAtTail", "THIS", [](TTreeConnectionInstIter* i) { return i->NotAtTail(); });
  r.Package("TTreeModulePtr")
      .Def("GetPortList", "THIS", [](TTreeModule* m) { return m->GetPorts(); })
      .Def("GetName", "THIS", [](TTreeModule* m) { return m->GetName(); });
  r.Package("TSimulationProjectPtr")
      .Def("GetTheTopModule", "THIS", [](TSimulationProject* p) { return p->GetTheTopModule(); })
      .Def("GetSimulationLanguage", "THIS", [](TSimulationProject* p) { return p->GetSimulationLanguage(); })
      .Def("GetSimulationLanguageDialect", "THIS",
           [](TSimulationProject* p) { return p->GetSimulationLanguageDialect(); })
      .Def("GetProjectFileName", "THIS", [](TSimulationProject* p) { return p->GetProjectFileName(); })
      .Def("GetDelayType", "THIS", [](TSimulationProject* p) { return p->GetDelayType(); })
      .Def("GetDumpWatchFlg", "THIS", [](TSimulationProject* p) { return p->GetDumpWatchFlg(); })
      .Def("GetComponentInformation", "THIS",
           [](TSimulationProject* p) { return p->GetComponentInformation(); });
}
