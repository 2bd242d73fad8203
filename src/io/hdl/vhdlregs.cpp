#include "io/hdl/vhdlregs.h"

#include <cstring>
#include <map>
#include <ostream>

#include "core/active.h"
#include "core/mystring.h"
#include "io/hdl/vhdlnames.h"

std::uint16_t gVHDLNumberOfRegs = 0;
std::uint16_t gVHDLComponentsCode = 0;

namespace {

struct TKind {
  const char* name;
  std::uint16_t weight;
};
// Each weight exceeds the sum of all smaller ones, so the set decodes
// greedily from the largest weight down.
constexpr TKind kKinds[] = {{"registerN_Asyn", 1000}, {"registerP_Asyn", 400}, {"registerB_Asyn", 200},
                            {"registerN_Syn", 100},   {"registerP_Syn", 40},   {"registerB_Syn", 20},
                            {"latchL_Syn", 10},       {"latchH_Syn", 4},       {"latchL_Asyn", 2},
                            {"latchH_Asyn", 1}};

// The register signal lists, one per diagram document; they live as long
// as the program, since a list is needed whenever its diagram is active.
std::vector<std::string>& ListOfActive() {
  static auto* lists = new std::map<const void*, std::vector<std::string>>;
  return (*lists)[gActiveDiagram().document];
}

std::string Declaration(const char* name, const char* bits) {
  TMyString legal(name ? name : "");
  MakeLegalVhdlString(legal);
  return std::string("signal ") + static_cast<const char*>(legal) + " : std_logic_vector (" + (bits ? bits : "") +
         " downto 0);\n";
}

}  // namespace

void AddVhdlRegister() { ++gVHDLNumberOfRegs; }

bool RegsOrLatchesUsed() { return gVHDLNumberOfRegs != 0; }

void DeclareVHDLRegister(const char* registerType) {
  if (!registerType) return;
  for (const TKind& k : kKinds) {
    if (std::strcmp(registerType, k.name) != 0) continue;
    unsigned rest = gVHDLComponentsCode;
    for (const TKind& larger : kKinds) {
      if (larger.weight == k.weight) break;
      if (rest >= larger.weight) rest -= larger.weight;
    }
    if (rest < k.weight) gVHDLComponentsCode = static_cast<std::uint16_t>(gVHDLComponentsCode + k.weight);
    return;
  }
}

void AddVHDLRegisterSignals(const char* sig1, const char* sig2, const char* bits) {
  std::vector<std::string>& list = ListOfActive();
  list.push_back(Declaration(sig1, bits));
  list.push_back(Declaration(sig2, bits));
}

void PrintVHDLRegisterSignals(std::ostream& os) {
  const std::vector<std::string>& list = ListOfActive();
  if (list.empty()) return;
  os << "\n---- Intermediate Signals ----\n";
  for (const std::string& s : list) os << s;
}

void ResetVHDLRegisterSignals() {
  ListOfActive().clear();
  gVHDLNumberOfRegs = 0;
}

const std::vector<std::string>& GetRegisterSignals() { return ListOfActive(); }

std::unique_ptr<TMyStringIter> GetRegisterSignalNamesIterator() {
  return std::make_unique<TMyStringIter>(&ListOfActive());
}

void getRegisterEquation(std::ostream& os, const char* equation, bool, bool max) {
  TMyString copy(equation ? equation : "");
  os << ParseParmExprString(copy, false, max);
}
