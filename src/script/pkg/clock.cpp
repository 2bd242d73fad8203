// The clock package (TClockPtr): kept values, formulas set as text,
// inversion, reference and master clocks, and the clock's HDL texts.
#include <string>

#include "model/signals/clock.h"
#include "model/signals/naming.h"
#include "script/bindtypes.h"
#include "script/pkg/packages.h"
#include "script/qorhelp.h"

void Register_TClockPtr(kvbind::TRegistry& r) {
  using C = TClock;
  r.Package("TClockPtr")
      .Def("GetDivisor", "THIS", [](C* c) { return c->GetDivisor(); })
      .Def("GetReferenceClock", "THIS", [](C* c) { return c->GetReferenceClock(); })
      .Def("GetVerilogClockDeclarationString", "clock", &GetVerilogClockDeclarationString)
      .Def("GetVerilogClockParametersString", "clock", &GetVerilogClockParametersString)
      .Def("GetVerilogClockProcessString", "clock", &GetVerilogClockProcessString)
      .Def("GetVhdlClockDeclarationString", "clock,loopUntilStatusDone", &GetVhdlClockDeclarationString)
      .Def("GetVhdlClockProcessString", "clock,loopUntilStatusDone", &GetVhdlClockProcessString)
      .Def("GetVhdlClockParametersDeclarationsString", "clock", &GetVhdlClockParametersDeclarationsString)
      .Def("GetName", "THIS", [](C* c) -> const char* { return c->GetHashKey(); })
      .Def("SetName", "THIS, name", [](C* c, const char* name) { c->SetName(name); })
      .Def("SetNameOrClosest", "THIS, name", [](C* c, const char* name) { return SetNameOrClosest(*c, name); })
      .Def("GetPeriodResult", "THIS", [](C* c) { return c->GetPeriodResult(); })
      .Def("GetDuty", "THIS", [](C* c) { return static_cast<float>(c->GetDuty()); })
      .Def("GetInvert", "THIS", [](C* c) { return c->GetInvert() ? 1 : 0; })
      .Def("GetOffset", "THIS", [](C* c) { return c->GetOffset(); })
      .Def("GetJRise", "THIS", [](C* c) { return c->GetRiseJitter(); })
      .Def("GetJFall", "THIS", [](C* c) { return c->GetFallJitter(); })
      .Def("GetMinUncertRise", "THIS", [](C* c) { return c->GetMinUncertRise(); })
      .Def("GetMaxUncertRise", "THIS", [](C* c) { return c->GetMaxUncertRise(); })
      .Def("GetMinUncertFall", "THIS", [](C* c) { return c->GetMinUncertFall(); })
      .Def("GetMaxUncertFall", "THIS", [](C* c) { return c->GetMaxUncertFall(); })
      .Def("GetPropList", "THIS", [](C* c) { return &c->Props; })
      .Def("SetMasterClock", "THIS, masterClock", [](C* c, const char* name) { c->SetMasterClockName(name); })
      .Def("SetPeriodExprStr", "THIS, formula", [](C* c, const char* f) { c->SetPeriodExprStr(f); })
      .Def("SetOffsetExprStr", "THIS, formula", [](C* c, const char* f) { c->SetOffsetExprStr(f); })
      .Def("SetMinUncertRiseExprStr", "THIS, formula", [](C* c, const char* f) { c->SetMinUncertRiseExprStr(f); })
      .Def("SetMinUncertFallExprStr", "THIS, formula", [](C* c, const char* f) { c->SetMinUncertFallExprStr(f); })
      .Def("SetMaxUncertRiseExprStr", "THIS, formula", [](C* c, const char* f) { c->SetMaxUncertRiseExprStr(f); })
      .Def("SetMaxUncertFallExprStr", "THIS, formula", [](C* c, const char* f) { c->SetMaxUncertFallExprStr(f); })
      .Def("SetDuty", "THIS, duty", [](C* c, const char* f) { c->SetDutyExprStr(f); })
      .Def("SetDivisorExprStr", "THIS, formula", [](C* c, const char* f) { c->SetDivisorExprStr(f); })
      .Def("SetPulseWidthExprStr", "THIS, formula", [](C* c, const char* f) { c->SetPulseWidthExprStr(f); })
      .Def("SetPulseOffsetExprStr", "THIS, formula", [](C* c, const char* f) { c->SetPulseOffsetExprStr(f); })
      .Def("GetPulseWidth", "THIS", [](C* c) { return c->GetPulseWidth(); })
      .Def("GetPulseOffset", "THIS", [](C* c) { return static_cast<double>(c->GetPulseOffset()); })
      .Def("SetReferenceClockFromName", "THIS, name", [](C* c, const char* name) { c->SetReferenceClockFromName(name); })
      .Def("SetInvert", "THIS, invert", [](C* c, int invert) { c->SetInvert(invert != 0); })
      .Def("SetRiseJitterExprStr", "THIS, formula", [](C* c, const char* f) { c->SetRiseJitterExprStr(f); })
      .Def("SetFallJitterExprStr", "THIS, formula", [](C* c, const char* f) { c->SetFallJitterExprStr(f); })
      .Def("GetState", "THIS, eventNum", [](C* c, long long n) { return c->GetState(n); })
      .Def("GetMasterClock", "THIS", [](C* c) { return c->GetMasterClockName(); });
}
