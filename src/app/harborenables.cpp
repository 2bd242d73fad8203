#include "app/harborenables.h"

namespace {
constexpr const char* kRun = "Run/Resume Simulation";
constexpr const char* kStep = "Single Step";
constexpr const char* kTrace = "Single Step with Log Trace";
constexpr const char* kPause = "Pause Simulation";
constexpr const char* kRestart = "Restart Simulation";
constexpr const char* kZoomExec = "Zoom to Current Execution Point";
constexpr const char* kBuildProject = "Build Active Project";
constexpr const char* kBuildTb = "Build Test Bench";
}  // namespace

std::vector<THarborEnable> HarborEnablesFor(const THarborEnableInput& in) {
  std::vector<THarborEnable> out;
  auto set = [&](const char* name, bool on) { out.push_back({name, on}); };
  if (!in.verilog || in.modelSim) {
    // Another simulator runs the project: nothing here steps it.
    for (const char* n : {kRun, kStep, kTrace, kRestart, kPause, kZoomExec, kBuildProject}) set(n, false);
    set(kBuildTb, in.modelSim);
    return out;
  }
  for (const char* n : {kRun, kStep, kTrace, kRestart, kBuildProject, kBuildTb}) set(n, true);
  set(kPause, false);
  set(kZoomExec, false);
  if (in.runState >= 0 && in.runState <= 7) {
    const bool running = in.runState == 3, stopped = in.runState == 6, built = in.runState == 2;
    for (const char* n : {kRun, kStep, kTrace}) set(n, !running);
    set(kPause, running);
    set(kConsoleWindow, built || running || stopped);
    set(kConsoleGadget, stopped);
    set(kZoomExec, stopped);
    for (const char* n : {"Global Scope", "Local Scope", "Expand Tree to Current Scope"}) set(n, built || stopped);
  }
  set(kRestart, in.continuousOff);
  set("Compare All Compare Signals", true);
  return out;
}
