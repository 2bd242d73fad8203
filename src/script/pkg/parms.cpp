// Parameter values, parameter instances and the diagram's libraries
// (TParmDataPtr, TParmPtr, TLibListPtr).
//
// An instance reaches its name and formulas through its value; one that has
// none yet reads as an empty formula and ignores writes.  The casts to the
// kinds' packages hand out the instance only when it is of that kind: a
// delay taken for a sample would be read as memory it does not have.
#include <string>

#include "core/active.h"
#include "model/parameters/delay.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "script/bindtypes.h"
#include "script/libsearch.h"
#include "script/pkg/packages.h"

namespace {

kvbind::TValues Margins(TParmData* d) {
  kvbind::TValues v;
  // Samples and their kin have no margins of their own: their instances
  // answer none, so the value reports none either.
  const TParmType t = d->GetParmType();
  if (t != kParmSetup && t != kParmHold) return v;
  double minMargin = 0.0, maxMargin = 0.0;
  if (!d->GetMargins(minMargin, maxMargin)) return v;
  v.Int(static_cast<long long>(minMargin));
  v.Int(static_cast<long long>(maxMargin));
  return v;
}

// A new value takes the instance; the value it had lets it go, so that no
// value keeps an instance that has moved on.
void SetParmData(TParm* p, TParmData* d) {
  TParmData* old = p->GetParmData();
  if (old == d) return;
  if (old) old->DetachInstance(p);
  p->SetParmData(d);
}

bool BothEdgesSet(const TParm* p) {
  return p->GetStartingEvent().GetSignal() != nullptr && p->GetEndingEvent().GetSignal() != nullptr;
}

}  // namespace

void Register_TParmDataPtr(kvbind::TRegistry& r) {
  using D = TParmData;
  r.Package("TParmDataPtr")
      .Def("GetName", "THIS", [](D* d) -> const char* { return d->name; })
      .Def("SetName", "THIS, name", [](D* d, const char* name) { d->SetName(name); })
      .Def("GetMinResult", "THIS", [](D* d) { return d->GetMinResult(true, 0.0); })
      .Def("GetMaxResult", "THIS", [](D* d) { return d->GetMaxResult(true, 0.0); })
      .Def("GetMinExprStr", "THIS", [](D* d) { return TMyString(d->GetMinExprStr()); })
      .Def("GetMaxExprStr", "THIS", [](D* d) { return TMyString(d->GetMaxExprStr()); })
      // The whole HDL text: a long formula is not cut at the shared
      // buffer's size.
      .Def("GetMinExprHdlString", "THIS", [](D* d) { return std::string(d->GetMinExprHdlString()); })
      .Def("GetMaxExprHdlString", "THIS", [](D* d) { return std::string(d->GetMaxExprHdlString()); })
      .Def("GetPropList", "THIS", [](D* d) { return &d->Props; })
      .Def("SetMinExprStr", "THIS, formula", [](D* d, const char* f) { d->SetMinExprStr(f); })
      .Def("SetMaxExprStr", "THIS, formula", [](D* d, const char* f) { d->SetMaxExprStr(f); })
      .Def("SetMinExprOnly", "THIS, formula", [](D* d, const char* f) { d->SetMinExprOnly(f); })
      .Def("SetMaxExprOnly", "THIS, formula", [](D* d, const char* f) { d->SetMaxExprOnly(f); })
      .Def("IsClocked", "THIS", [](D* d) { return d->IsClocked(); })
      .Def("SetComment", "THIS, comment", [](D* d, const char* c) { d->SetComment(c); })
      .Def("GetComment", "THIS", [](D* d) { return d->GetComment(); })
      .Def("GetMargins", "THIS", &Margins)
      .Def("GetOwnerLib", "THIS", [](D* d) { return d->GetOwnerLib(); });
}

void Register_TParmPtr(kvbind::TRegistry& r) {
  using P = TParm;
  r.Package("TParmPtr")
      .Def("GetParmType", "THIS", [](P* p) { return static_cast<int>(p->GetParmType()); })
      .Def("GetName", "THIS", [](P* p) -> const char* { return p->GetName(); })
      .Def("SetMinExprStr", "THIS, formula", [](P* p, TMyString f) { p->SetMinExprStr(f); })
      .Def("SetMaxExprStr", "THIS, formula", [](P* p, TMyString f) { p->SetMaxExprStr(f); })
      .Def("SetOutArrows", "THIS, outArrows", [](P* p, bool on) { p->SetOutArrows(on); })
      .Def("GetMinExprStr", "THIS", [](P* p) { return TMyString(p->GetMinExprStr()); })
      .Def("GetMaxExprStr", "THIS", [](P* p) { return TMyString(p->GetMaxExprStr()); })
      .Def("GetMinResult", "THIS", [](P* p) { return p->GetMinResult(); })
      .Def("GetMaxResult", "THIS", [](P* p) { return p->GetMaxResult(); })
      .Def("GetMinError", "THIS", [](P* p) { return p->GetMinError(); })
      .Def("GetMaxError", "THIS", [](P* p) { return p->GetMaxError(); })
      .Def("GetStartingEvent", "THIS", [](P* p) { return &p->GetStartingEvent(); })
      .Def("GetEndingEvent", "THIS", [](P* p) { return &p->GetEndingEvent(); })
      .Def("GetPropList", "THIS", [](P* p) { return &p->Props; })
      .Def("SetSource", "THIS, signame,eventNum", [](P* p, const char* row, long long n) { p->SetSource(row, n); })
      .Def("SetTarget", "THIS, signame,eventNum", [](P* p, const char* row, long long n) { p->SetTarget(row, n); })
      .Def("SetParmData", "THIS, parmData", &SetParmData)
      .Def("GetParmData", "THIS", [](P* p) { return p->GetParmData(); })
      .Def("SetDrawWndLabel", "THIS, drawWndLabel", [](P* p, int label) { p->SetDisplayAs(label); })
      .Def("SetCustom", "THIS, custom", [](P* p, const char* text) { p->SetCustom(text); })
      .Def("IsRelative", "THIS", [](P* p) { return p->IsRelative(); })
      .Def("IsSample", "THIS", [](P* p) { return p->IsSample(); })
      .Def("IsDelay", "THIS", [](P* p) { return p->IsDelay(); })
      .Def("IsSampleDelay", "THIS", [](P* p) { return p->IsSampleDelay(); })
      .Def("IsTriggeredSample", "THIS", [](P* p) { return p->IsTriggeredSample(); })
      .Def("ToSample", "THIS", [](P* p) { return p->IsSample() ? static_cast<TSample*>(p) : nullptr; })
      .Def("ToDelay", "THIS", [](P* p) { return p->IsDelay() || p->IsSampleDelay() ? static_cast<TDelay*>(p) : nullptr; })
      .Def("ToSampleDelay", "THIS",
           [](P* p) { return p->IsSampleDelay() ? static_cast<TSampleDelay*>(p) : nullptr; })
      .Def("ToTriggeredSample", "THIS",
           [](P* p) { return p->IsTriggeredSample() ? static_cast<TTriggeredSample*>(p) : nullptr; })
      .Def("PlaceSpaceLevel", "THIS, level", [](P* p, int level) { p->PlaceSpaceLevel(level); })
      .Def("SetHidden", "THIS, hide", [](P* p, bool hide) { p->SetHide(hide); })
      .Def("SetContainingSignalToBottom", "THIS",
           [](P* p) {
             if (BothEdgesSet(p)) p->SetContainingSignalToBottom();
           });
}

void Register_TLibListPtr(kvbind::TRegistry& r) {
  r.Package("TLibListPtr")
      .Def("GetReferencedParms", "THIS", [](TLibList* l) { return ReferencedParms(l); })
      .Def("FindParmData", "THIS, name", [](TLibList* l, const char* name) { return FindLibraryParmData(l, name); });
}
