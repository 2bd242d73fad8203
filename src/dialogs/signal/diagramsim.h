#pragma once
// Rows computed instead of drawn: their HDL code comes from equation
// scripts or is typed in the Signal Properties dialog, and the built-in
// simulator computes their waveforms from the drawn rows.  These functions
// keep such rows up to date: whether an edit needs a new simulation and
// starting it, the diagram's simulation model and SDF files, the HDL code
// generated from the rows' equations and the rows' register timing.
#include <ostream>
#include <sstream>
#include <string>

class TSignalObj;

// The row the equation scripts work on (see CurrentSignalObj).
TSignalObj* GetCurrentSignalObj();

// What these functions need of the shell above the dialogs.  The default
// host does nothing.
class ISignalSimulationHost {
 public:
  virtual ~ISignalSimulationHost() = default;
  // Source files modified in editors: asks whether to save them all, and
  // saves them on Yes.
  virtual void PromptUserOnProjectFileChanges() {}
};
ISignalSimulationHost& GetSignalSimulationHost();
// Installs a host (null: the default); answers the previous one.
ISignalSimulationHost* SetSignalSimulationHost(ISignalSimulationHost* host);

// Simulates the diagram when the current edit requires it; true when a
// simulation was started.  The program installs it as the model's
// SimulateIfNecessary hook (InstallDiagramSimulation), through which every
// editing path reaches it.
bool SimulateDiagramIfNecessary();
void InstallDiagramSimulation();
// Simulates the diagram model without the project's own files; true when
// it ran (false: no rows, or none is simulated).
bool SimulateDiagramOnly();
// Runs or resumes the current back end and shows the simulation log.
void Simulate();
// Some row of the active diagram is simulated (action type 1 or a true
// "Simulate" property), respectively driven (action type 0).
bool SimulatedSignalsExist();
bool DrivenSignalsExist();

// Regenerates the HDL code of the rows defined by Boolean equations
// ("tbooleqn.pl", and "tboolvhd.pl" for other languages than Verilog) and
// collects every plain row's register timing.
void GenerateEquationsForAllSignals();
// Hands the row's register timing ("ClockToOutLH", "ClockToOutHL", "Setup",
// "Hold"; empty and "0" values are left out) to the HDL export.
void GetAllRegisterParms(TSignalObj* row);
// The runner of the equation scripts (ExecutePerlScript unless replaced);
// answers the previous one.
using TEquationScriptRunner = int (*)(const char* scriptName);
TEquationScriptRunner SetEquationScriptRunner(TEquationScriptRunner runner);

// Writes the simulation model file (<diagram>Tim.v) and its SDF file
// (<diagram>Tim.sdf); true when the model file was written completely.
// Does nothing (false) while "Continuous Create Model Off" is on.
bool CreateSimModelFile();

// The Signal Properties dialog shows its rows' values again, when it is open.
void ToGSignalDlg();

// An output file that replaces its target only when it was written
// completely: Open makes a scratch file beside the target (the stream fails
// when that is impossible, or when the target is not a regular file), Close
// writes the text and puts it in the target's place with the default
// protection.  A failed Close leaves the older file as it was.
class TFastOpenOutput : public std::ostream {
 public:
  TFastOpenOutput();
  ~TFastOpenOutput() override;
  TFastOpenOutput(const TFastOpenOutput&) = delete;
  TFastOpenOutput& operator=(const TFastOpenOutput&) = delete;

  void Open(const std::string& path);
  // True when the file is in place.
  bool Close();
  bool IsOpen() const { return fFd >= 0; }
  const std::string& Path() const { return fPath; }

 private:
  void Discard();
  std::stringbuf fBuffer;
  std::string fPath;
  std::string fScratch;
  int fFd = -1;
};
extern TFastOpenOutput gFastSimFile;
extern TFastOpenOutput gFastSdfFile;

// gGeneratingTB (testbench/tbgenerate.h) and gVHDLNumberOfRegs
// (io/hdl/vhdlregs.h) are read and reset here.
