#pragma once
// The simulator back end as the shell sees it: its run state and the
// statements typed at the console.  Until a real back end is installed the
// program has one that does nothing and is always inactive, so the harbor
// and the console behave as with no simulation built.
class TSimulatorBackEnd {
 public:
  // Run states.
  enum : int {
    kInactive0 = 0,
    kInactive = 1,
    kBuilt = 2,
    kRunning = 3,
    kCompileError = 4,
    kSimulationError = 5,
    kStopped = 6,
    kGood = 7,
  };
  virtual ~TSimulatorBackEnd() = default;
  virtual int GetRunState() const { return kInactive; }
  // A statement typed at the console while the simulation is built,
  // running or stopped; what it does with one that does not parse is its own
  // affair.
  virtual void EvalStatement(const char* statement) { (void)statement; }
};

// The current back end; never null.
TSimulatorBackEnd* GetSimulator();
// Installs a back end (null: the do-nothing one); returns the previous one.
TSimulatorBackEnd* SetSimulator(TSimulatorBackEnd* backEnd);
