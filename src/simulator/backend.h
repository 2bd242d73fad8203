#pragma once
// The simulator back end as the rest of the program sees it: the run state,
// the current time, file and line, the compile and run-time messages, and
// the operations of the simulation commands.  A registry holds the back
// ends and knows the current one.
#include <string>

#include "core/dlist.h"
#include "core/mystring.h"
#include "options/standin_sfile.h"

class TSignalObj;
class TSignal;
class TSimulationProject;
class TSimulatorError;
class TTreeModule;
namespace zembl {
struct tree_node;
}

// Run states, shared with the status bar, the button bar, the harbor and
// scripts.
enum : int {
  kSimInactive0 = 0,
  kSimInactive = 1,
  kSimBuilt = 2,
  kSimRunning = 3,
  kSimCompileError = 4,
  kSimRunError = 5,
  kSimStopped = 6,
  kSimGood = 7,
  kSimNone = 8,
};
extern const char* const SimStateStrings[9];

// What the back end tells the windows above it.  The shell installs a host
// that reaches them; the default does nothing, so the back end runs without
// a window.
class ISimulatorHost {
 public:
  virtual ~ISimulatorHost() = default;
  // A new run state: the status bar's text and colour, the diagram's button
  // bar and the harbor's buttons.
  virtual void RunStateChanged(int state, const char* text, int red, int green, int blue) {
    (void)state, (void)text, (void)red, (void)green, (void)blue;
  }
  // The Errors tab of the report window.
  virtual void ErrorAdded(TSimulatorError* error) { (void)error; }
  virtual void ErrorListCleared() {}
  virtual void BringErrorTabToFront() {}
  // The report window empties the tab of this file (the log before it is
  // overwritten).
  virtual void ClearFile(TSFileName* file) { (void)file; }
  // The current directory changed.
  virtual void HandleCWDChange(bool force) { (void)force; }
  // The waveform pane repaints the times t0..t1 (diagram time).
  virtual void InvalidateWaveforms(double t0, double t1) { (void)t0, (void)t1; }
  virtual void InvalidateLabels() {}
  virtual void RedrawDiagram() {}
  // A source editor shows the line (mark it as the current one).
  virtual void ZoomTo(TSFileName* file, int line) { (void)file, (void)line; }
  // The project window rebuilds its tree from the new design.
  virtual void ProjectTreeChanged(bool rebuild) { (void)rebuild; }
  // The project window is not changed since the last (half) simulation.
  virtual bool ProjectWindowModified() { return false; }
  virtual void SetModifiedSinceLastHalfSimulation(bool on) { (void)on; }
  virtual bool HasProjectView() { return false; }
  // The diagram's simulation model file was written (false: none written).
  virtual bool CreateSimModelFile() { return false; }
  // Continuous simulation is brought into the wanted state (the harbor's
  // button follows).
  virtual void SetContinuousSimulationState(bool on);
  // A line of engine output for the report window's current tab.
  virtual void ReportWriteLine(const char* text) { (void)text; }
  // A message box with the information icon.
  virtual void Inform(const char* text, const char* caption);
};
ISimulatorHost& GetSimulatorHost();
ISimulatorHost* SetSimulatorHost(ISimulatorHost* host);

class ISimulatorBackEnd {
 public:
  explicit ISimulatorBackEnd(const char* name);
  virtual ~ISimulatorBackEnd();
  ISimulatorBackEnd(const ISimulatorBackEnd&) = delete;
  ISimulatorBackEnd& operator=(const ISimulatorBackEnd&) = delete;

  virtual bool CheckIfNewTimingDiagramNeeded() { return false; }
  virtual bool AddWatch(TSignalObj* row) = 0;
  virtual void DeleteWatch(TSignal* row) = 0;
  virtual void BuildHDLTree();
  virtual bool SetMutPortFlag(TSignalObj* row);
  virtual void UpdatePortAndPliWatchFlagsForDiagramSignals();
  virtual bool RunOrResume() = 0;
  virtual bool StepOver() = 0;
  virtual bool TraceInto() = 0;
  // True when the compile failed.
  virtual bool CompileThisFile(const char* file) = 0;
  // True when the compile completed.
  virtual bool Compile(const char* file) = 0;
  virtual void Quit() = 0;
  virtual void Load(TSimulationProject* project) = 0;
  virtual void ReStart() = 0;
  virtual void EvalStatement(const char* text) = 0;
  virtual void Break() = 0;
  virtual bool Idle() = 0;
  virtual void EndRun() = 0;
  virtual void InitializeCompile();
  virtual void AdjustSignalsEndTime();
  virtual int GetRunState() const { return fRunState; }
  virtual void SetRunState(int state);
  virtual double GetSimulationTime() { return fSimulationTime; }
  virtual void SetSimulationTime(double t) { fSimulationTime = t; }
  virtual void SetLineNumber(int line) { fLineNumber = line; }
  virtual int GetLineNumber() const { return fLineNumber; }
  virtual void SetFileName(const char* text);
  virtual TSFileName* GetFileName() const { return fFileName; }
  virtual void Error(TSFileName* file, int line, const char* text);
  virtual void Warn(TSFileName* file, int line, const char* text);
  virtual void ClearCompileErrors();
  virtual void ClearRuntimeErrors();
  virtual bool Reserved1() { return false; }
  virtual bool Reserved2() { return false; }
  virtual bool IsErrorFound() const { return fErrorFound; }
  virtual DList<TSimulatorError*>* GetCompileErrors() { return &fCompileErrors; }
  virtual DList<TSimulatorError*>* GetRunTimeErrors() { return &fRunTimeErrors; }
  virtual TSFileName* GetCurrentLinesFileName() = 0;
  virtual int GetCurrentLinesLineNumber() = 0;
  virtual void SetGlobalScope() = 0;
  virtual void SetLocalScope() = 0;
  virtual zembl::tree_node* GetLocalScope() = 0;

  TSimulationProject* GetSimProject() const { return fProject; }
  bool IsUnfinishedSimulation() const;
  void RestoreParmsAndSelection();
  const char* GetName() const { return fName; }
  void SetErrorFound(bool on) { fErrorFound = on; }
  bool GetAssociatedFileFlag() const { return fAssociatedFile; }
  // The application's Build Project clears it before it compiles.
  void SetAssociatedFileFlag(bool on) { fAssociatedFile = on; }
  bool IsInteractiveEvaluation() const { return fInteractiveEvaluation; }

  void AddModulePortsToDiagram(TTreeModule* module);
  void AddTopLevelMutSignalsToDiagram(TTreeModule* module);

 protected:
  int fRunState = 0;
  int fLineNumber = -1;
  TSFileName* fFileName;
  double fSimulationTime = -1.0;
  DList<TSimulatorError*> fCompileErrors;
  DList<TSimulatorError*> fRunTimeErrors;
  bool fErrorFound = false;
  bool fInteractiveEvaluation = false;
  TMyString fName;
  TSimulationProject* fProject = nullptr;
  bool fAssociatedFile = true;
};

class TNullSimulator : public ISimulatorBackEnd {
 public:
  TNullSimulator() : ISimulatorBackEnd("Null Simulator") {}
  // A do-nothing back end under another name (tests build on it).
  explicit TNullSimulator(const char* name) : ISimulatorBackEnd(name) {}
  bool AddWatch(TSignalObj*) override { return false; }
  void DeleteWatch(TSignal*) override {}
  void BuildHDLTree() override {}
  bool RunOrResume() override { return true; }
  bool StepOver() override { return true; }
  bool TraceInto() override { return true; }
  bool CompileThisFile(const char*) override { return false; }
  bool Compile(const char*) override { return true; }
  void Quit() override {}
  void Load(TSimulationProject* project) override { fProject = project; }
  void ReStart() override {}
  void EvalStatement(const char*) override {}
  void Break() override {}
  bool Idle() override { return false; }
  void EndRun() override {}
  void InitializeCompile() override {}
  TSFileName* GetCurrentLinesFileName() override { return nullptr; }
  int GetCurrentLinesLineNumber() override { return 0; }
  void SetGlobalScope() override {}
  void SetLocalScope() override {}
  zembl::tree_node* GetLocalScope() override { return nullptr; }
};

class TSimulatorManager {
 public:
  TSimulatorManager();
  ~TSimulatorManager();
  ISimulatorBackEnd* GetSimulator() const { return fCurrent; }
  bool AddSimulator(ISimulatorBackEnd* backEnd, bool makeCurrent);
  bool IsDuplicate(const char* name) const;
  ISimulatorBackEnd* FindSimulator(const char* name) const;
  // True when the named back end was found and made current.
  bool LoadSimulator(const char* name);
  // Makes a back end current without registering it (null: the engine's);
  // returns the previous one.  Hosts and tests put their own in place.
  ISimulatorBackEnd* MakeCurrent(ISimulatorBackEnd* backEnd);

 private:
  ISimulatorBackEnd* fCurrent = nullptr;
  DList<ISimulatorBackEnd*> fBackEnds;
};

TSimulatorManager* GetSimulatorManager();
ISimulatorBackEnd* GetSimulator();
TSimulationProject* GetSimulationProject();
// The engine back end (one object, made on the first call).
ISimulatorBackEnd* CreateVerilogSimulator();
