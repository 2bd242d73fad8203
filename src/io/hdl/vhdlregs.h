#pragma once
// What the equation scripts record for the VHDL side while the register
// and latch equations of all signals are regenerated: a count of register
// uses, the register and latch model kinds used, and the intermediate
// std_logic_vector signals that connect the models, which the VHDL model
// declares and scripts read back.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// Register uses since the equations were last regenerated.
extern std::uint16_t gVHDLNumberOfRegs;
// The model kinds declared in this run, as a sum of one weight per kind
// ("registerN_Asyn" 1000, "registerP_Asyn" 400, "registerB_Asyn" 200,
// "registerN_Syn" 100, "registerP_Syn" 40, "registerB_Syn" 20,
// "latchL_Syn" 10, "latchH_Syn" 4, "latchL_Asyn" 2, "latchH_Asyn" 1).
extern std::uint16_t gVHDLComponentsCode;

void AddVhdlRegister();
bool RegsOrLatchesUsed();
// Adds the kind to the model set once; other texts change nothing.
void DeclareVHDLRegister(const char* registerType);
// Appends the declarations of both signals with the range
// (bits downto 0) to the active diagram's register signal list.
void AddVHDLRegisterSignals(const char* sig1, const char* sig2, const char* bits);
// "---- Intermediate Signals ----" and the declarations; nothing without
// any.
void PrintVHDLRegisterSignals(std::ostream& os);
// Empties the active diagram's register signal list and sets the register
// count to 0 (before the equations of all signals are regenerated).
void ResetVHDLRegisterSignals();
// The active diagram's register signal declarations, in order.
const std::vector<std::string>& GetRegisterSignals();

// A cursor over the register signal declarations of one diagram.
class TMyStringIter {
 public:
  explicit TMyStringIter(const std::vector<std::string>* list) : fList(list) {}
  // The declaration under the cursor; null past the last.
  const char* Current() const { return fAt < fList->size() ? (*fList)[fAt].c_str() : nullptr; }
  // Moves on and answers the new current declaration.
  const char* Next() {
    if (fAt < fList->size()) ++fAt;
    return Current();
  }
  void Restart() { fAt = 0; }

 private:
  const std::vector<std::string>* fList;
  size_t fAt = 0;
};

// A cursor on the first declaration of the active diagram's list.
std::unique_ptr<TMyStringIter> GetRegisterSignalNamesIterator();

// The equation text in HDL text form (the language flag makes no
// difference: both languages read the same text).
void getRegisterEquation(std::ostream& os, const char* equation, bool vhdl, bool max);
