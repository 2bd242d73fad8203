#include "simulator/backend.h"

namespace {
TSimulatorBackEnd gIdle;
TSimulatorBackEnd* gCurrent = &gIdle;
}  // namespace

TSimulatorBackEnd* GetSimulator() { return gCurrent; }

TSimulatorBackEnd* SetSimulator(TSimulatorBackEnd* backEnd) {
  TSimulatorBackEnd* previous = gCurrent == &gIdle ? nullptr : gCurrent;
  gCurrent = backEnd ? backEnd : &gIdle;
  return previous;
}
