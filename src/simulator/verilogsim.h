#pragma once
// The back end over the built-in Verilog engine: it loads a project,
// compiles it through the engine's phases, runs the design in bounded slices
// from the idle step, steps, pauses and stops at breakpoints, and evaluates
// statements typed at the console.
#include <set>
#include <string>
#include <vector>

#include "simulator/backend.h"
#include "zemblsrc/client.h"
#include "zemblsrc/io.h"

namespace zembl {
struct tree_node;
}

class TVerilogSimulator : public ISimulatorBackEnd {
 public:
  TVerilogSimulator();
  ~TVerilogSimulator() override;

  bool CheckIfNewTimingDiagramNeeded() override;
  bool AddWatch(TSignalObj* row) override;
  void DeleteWatch(TSignal* row) override;
  void BuildHDLTree() override;
  bool RunOrResume() override;
  bool StepOver() override;
  bool TraceInto() override;
  bool CompileThisFile(const char* file) override;
  bool Compile(const char* file) override;
  void Quit() override;
  void Load(TSimulationProject* project) override;
  void ReStart() override;
  void EvalStatement(const char* text) override;
  void Break() override;
  bool Idle() override;
  void EndRun() override {}
  void InitializeCompile() override;
  void SetRunState(int state) override;
  double GetSimulationTime() override;
  TSFileName* GetCurrentLinesFileName() override;
  int GetCurrentLinesLineNumber() override;
  void SetGlobalScope() override;
  void SetLocalScope() override;
  zembl::tree_node* GetLocalScope() override;

  virtual void CheckBreakPoints();
  virtual bool ParseProject();
  virtual bool ParseFile(const char* path, const char* label, bool asLibrary);
  virtual void OpenLogFile();
  // The project's key file, at the first compile after the project came.
  void OpenKeyFile();
  // Each PLI application the command words load is asked for first and then
  // named by its full path; one the user does not allow is left out, an
  // error of the compile.
  void ApprovePliLibraries(std::vector<std::string>& words);
  void CleanUpAfterCompileError();
  // The ".v" file beside a diagram file of a Verilog project (empty when
  // there is none).
  std::string GetAssociatedVerilogFile(const char* fileName);
  zembl::tree_node* GetCurrentStatement() const { return fPC; }

  // Statements per idle slice, and idle slices per run block.  The run
  // block that Run starts with serves no window between its slices, so it
  // runs as one slice of as many statements: each slice's end brings the
  // watched rows up to date, which for thousands of rows costs as much as
  // a long stretch of the run.
  static constexpr int kSliceStatements = 1000;
  static constexpr int kTraceSliceStatements = 50;
  static constexpr int kRunBlock = 400;

 private:
  // Runs up to budget statements of a running design, the rows brought up
  // to date at the end; false when it is not running.
  bool RunSlice(int budget);
  double BeginStep();
  bool EndStep(double t0);
  // One engine statement at the current position; false when the engine
  // ended the run (the end of the simulation has then been handled).
  // The end of a run, with the exit status the engine ended it with.
  void EndOfSimulation(bool showBox, int status);
  // Names, as errors of the run, the rows set to Simulate that the run
  // did not compute, so that such a run is never reported as good.
  void ReportUncomputedRows();
  void ChangeToProjectDirectory();
  // Compiles the project as it was built last.
  bool CompileAgain();
  // What a compile was asked for and what it took from the project and the
  // diagram, in one text: equal texts build the same design.
  std::string CompileInputs();
  // Puts the design built last back at time 0 for another run, when the
  // engine could keep it and nothing it was built from has changed since;
  // false: it must be compiled again.  runEnded: the caller has just ended
  // an unfinished run (Restart), which counts as a run that ended.
  bool ReuseCompiledDesign(bool runEnded = false);
  // The project is loaded again when its file list or window changed.
  void LoadIfProjectChanged();
  // A design at time 0, compiled or put back: built, and its rows linked.
  void ReadyToRun();
  void ResumeFreeRunning();
  // At a stop: the commands of the files $input named, as typed at the
  // console.
  void RunCommandFiles();
  // The statement stepped over is a declaration-like node, not a statement.
  bool IsOrdinaryStatement(zembl::tree_node* stmt) const;

  // The compile took the diagram's model: its rows are computed by it.
  bool fModelCompiled = false;
  zembl::tree_node* fPC = nullptr;
  // The statement a stop was made in front of: resuming goes past it once,
  // also when a typed statement ran in between and control comes back to it.
  zembl::tree_node* fStoppedAt = nullptr;
  zembl::tree_node* fScope = nullptr;
  // The shared name of the engine's file text last asked for.
  const char* fLastFileText = nullptr;
  TSFileName* fLastFile = nullptr;
  bool fKeyFilePending = false;
  // The sources this compile has read: a file the project names twice, or
  // a design that is also a diagram's companion file, is read once.
  std::set<std::string> fCompiledSources;
  // This compile is the diagram's own simulation: the project's exported
  // test benches stay out.
  bool fBenchesLeftOut = false;
  // The design built last is the test bench's: a run, step or restart
  // that builds afresh builds the bench again.
  bool fTestBenchBuilt = false;
  // The design built last as a run may take it again (ReuseCompiledDesign):
  // its compile's inputs, the files the compile read with their content's
  // hash, and the statement its run starts at.  fReusable is false when
  // the engine could not keep the design.
  bool fReusable = false;
  std::string fBuiltInputs;
  std::vector<zembl::file_read> fBuiltFiles;
  zembl::tree_node* fStartPC = nullptr;
  bool fBuiltWithModel = false;
  std::string fBuiltModel;  // its text, without the header line
};

// The engine's client of the program: its messages and output go to the
// current back end and the report window, its search paths are the project's.
class TBackEndClient : public zembl::TZemblClient {
 public:
  void Error(const char* file, long line, const char* text) override;
  void Warn(const char* file, long line, const char* text) override;
  void ReportWriteLine(const char* text) override;
  bool IsSkippingWarnings() override;
  bool IsErrorFound() override;
  bool AddFile(const char* name, bool library, bool update) override;
  void AddLibraryDirectory(const char* dir) override;
  // The engine's request of a run state: 6 pauses as the Pause command does.
  void UpdateSimStatus(int state);
  // Takes the project's include and library directories and extensions.
  void TakeSearchPaths(TSimulationProject* project);
};
TBackEndClient* GetBackEndClient();

// Simulation modes.
bool IsSimIndependently();
bool IsSimulatingDiagram();
bool IsSimulatingProject();
bool ClockedSignalsExist();
extern bool gSimulatingDiagram;
extern bool gIgnoreSimIndependently;

// While one lives, compiles build the project alone, whatever the tool
// bar's choice: the test bench is the top and drives the design, so the
// diagram's own model (a second top driving the design) stays out.
class TTestBenchBuild {
 public:
  TTestBenchBuild();
  ~TTestBenchBuild();
  TTestBenchBuild(const TTestBenchBuild&) = delete;
  TTestBenchBuild& operator=(const TTestBenchBuild&) = delete;

 private:
  bool fPrevious;
};

// Engine ticks to diagram time.
double SimTimeToQORTime(unsigned low, unsigned high);
// The diagram time of one engine tick, and the engine time as a number of
// ticks: SimTimeToQORTime is their product.
double QORTimeOfTick();
inline double SimTicks(unsigned low, unsigned high) { return double(high) * 4294967296.0 + double(low); }
void SetTimeScaleFromDrovellantTimeUnits();
const char* InvStrChr(const char* text, char c);
int CompareBreakpointCallBack(const class TBreakPoint* a, void* b);
