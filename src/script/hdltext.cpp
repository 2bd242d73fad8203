#include "script/hdltext.h"

#include <cstdio>
#include <sstream>

#include "core/mystring.h"
#include "io/hdl/parmorder.h"
#include "io/hdl/regparms.h"
#include "io/hdl/verclock.h"
#include "io/hdl/vermodel.h"
#include "io/hdl/vhdlmodel.h"
#include "io/hdl/vhdlnames.h"
#include "io/hdl/vhdlregs.h"
#include "model/signals/radix.h"
#include "project/simproject.h"

// The Vera clock writers of the test-bench generation, which this build may
// not have: reached through weak references, so that a build without them
// gives the script an empty text and a line in the Perl log instead of
// failing to link.
#define KV_WEAK __attribute__((weak))
void VERAshowClockParmDecls(std::ostream& os, TClock* clock) KV_WEAK;
void VERAshowHarrowquillClock(std::ostream& os, TClock* clock) KV_WEAK;
#undef KV_WEAK

namespace {

// One writer into a string of its own.
template <class Writer>
std::string Written(Writer&& write) {
  std::ostringstream os;
  write(os);
  return os.str();
}

bool Present(const void* writer, const char* function) {
  if (writer) return true;
  // Standard error is the Perl log while a script runs.
  std::fprintf(stderr, "%s: this build of the program has no writer for this text\n", function);
  return false;
}

}  // namespace

std::string GetVhdlParmAssignmentsString() {
  return Written([](std::ostream& os) { DefineVhdlParmsInOrder(os); });
}

std::string GetVerParmAssignmentsString() {
  return Written([](std::ostream& os) { DefineVerParmsInOrder(os); });
}

std::string GetVeraParmAssignmentsString() {
  return Written([](std::ostream& os) { DefineVeraParmsInOrder(os); });
}

std::string GetVerilogClockParameterDeclarationsString(TClock* clock) {
  return Written([clock](std::ostream& os) { VERshowClockParmDecls(os, clock); });
}

std::string GetVerilogClockParameterDefinitionsString(TClock* clock) {
  return Written([clock](std::ostream& os) { VERshowClockParmDefs(os, clock); });
}

std::string GetVeraClockParameterDeclarationsString(TClock* clock) {
  if (!Present(reinterpret_cast<const void*>(&VERAshowClockParmDecls), "GetVeraClockParameterDeclarationsString"))
    return "";
  return Written([clock](std::ostream& os) { VERAshowClockParmDecls(os, clock); });
}

std::string GetVeraClockProcessString(TClock* clock) {
  if (!Present(reinterpret_cast<const void*>(&VERAshowHarrowquillClock), "GetVeraClockProcessString")) return "";
  return Written([clock](std::ostream& os) { VERAshowHarrowquillClock(os, clock); });
}

std::string GetVhdlParametersVariableDeclarationsString() {
  return Written([](std::ostream& os) { GetParmVariableDeclarations(os); });
}

std::string GetVerilogParmDeclarationString() {
  return Written([](std::ostream& os) { OutputParmList(os); });
}

std::string GetVhdlParmDeclarationString() {
  return Written([](std::ostream& os) { VHDLOutputParmList(os); });
}

std::string AddRegisterExpression(const char* str, const char* signalName, char exprType) {
  return Written([=](std::ostream& os) { addRegisterExpression(os, str ? str : "", signalName ? signalName : "", exprType); });
}

std::string GetRegisterEquationVer(const char* str, bool IsClockToOutMax) {
  return Written([=](std::ostream& os) { getRegisterEquation(os, str ? str : "", false, IsClockToOutMax); });
}

std::string GetRegisterEquationVhdl(const char* str, bool IsClockToOutMax) {
  return Written([=](std::ostream& os) { getRegisterEquation(os, str ? str : "", true, IsClockToOutMax); });
}

std::string ConvertExpressionToTimeVhdl(const char* str) {
  return Written([=](std::ostream& os) { ToVhdlTime(os, str ? str : ""); });
}

std::string VerPrintRegisterParmDeclarations() {
  return Written([](std::ostream& os) { VERPrintRegisterParmDeclarations(os); });
}

std::string VhdlPrintRegisterParmDeclarations() {
  return Written([](std::ostream& os) { VHDLPrintRegisterParmDeclarations(os); });
}

std::string ConvertUserDefinedRadixToExState(const char* exState, const char* oldRadix) {
  // The script's own text is never the working text.
  const std::string value = exState ? exState : "";
  TMyString out;
  ConvertUserDefinedToExState(value.c_str(), oldRadix ? oldRadix : "", out);
  return static_cast<const char*>(out);
}

std::string PerlConvertExStateToRadix(const char* exState, const char* oldRadix, const char* newRadix,
                                      float lowVoltage, float highVoltage, int bitSize) {
  const std::string value = exState ? exState : "";
  const TMyString out = ConvertExStateToRadix(value.c_str(), oldRadix ? oldRadix : "", newRadix ? newRadix : "",
                                              double(lowVoltage), double(highVoltage), bitSize);
  return static_cast<const char*>(out);
}
