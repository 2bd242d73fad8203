#pragma once
// Which harbor controls the simulator's run state enables: a pure function
// of the run state, the project's language and two options, so that every
// state can be checked without windows.
#include <vector>

struct THarborEnableInput {
  int runState = 0;
  bool verilog = true;        // the project's language is Verilog
  bool modelSim = false;      // "Enable ModelSim Integration"
  bool continuousOff = false; // "Continuous Simulation Off" (debug mode)
};

struct THarborEnable {
  const char* name;  // a gadget name, or one of the two console names below
  bool enable;
};

// The console's window (what takes the typed statements) and its carrier in
// the bar are set apart.
inline constexpr const char* kConsoleWindow = "Simulation Terminal window";
inline constexpr const char* kConsoleGadget = "Simulation Terminal gadget";

// The changes in the order they are made; a control not named keeps its state.
std::vector<THarborEnable> HarborEnablesFor(const THarborEnableInput& in);
