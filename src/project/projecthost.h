#pragma once
// What the project model needs of the libraries above it: the design tree
// (the simulator), the active diagram, the editors and the report window,
// the script hooks and the shell.  The program installs a host that reaches
// them; the default one does nothing, so the model runs headless.
#include <string>

class TSFileName;
class TSimulationProject;
class TTreeSuperModule;
class TTreeModule;
class TTreeConnectionInst;

class IProjectHost {
 public:
  virtual ~IProjectHost() = default;

  // --- the design tree (the project owns its root)
  virtual TTreeSuperModule* NewSuperModule() { return nullptr; }
  virtual void DeleteSuperModule(TTreeSuperModule* root) { (void)root; }
  virtual TTreeModule* GetTheTopModule(TTreeSuperModule* root) {
    (void)root;
    return nullptr;
  }
  virtual bool AddWatchSignalToDiagram(TSimulationProject* p, TTreeConnectionInst* c) {
    (void)p, (void)c;
    return false;
  }
  virtual bool AddMutPortToDiagram(TSimulationProject* p, TTreeConnectionInst* c, bool add) {
    (void)p, (void)c, (void)add;
    return false;
  }

  // --- script hooks
  // A diagram joined the project.
  virtual void ProcessTimFile(TSFileName* file) { (void)file; }
  // A diagram left the project: its cached declarations go.
  virtual void DiagramRemoved(const char* canonical) { (void)canonical; }
  // The project test-bench script, after an open or a language change.
  virtual void ProcessProjectFile() {}

  // --- the active diagram
  // Its file name (empty without a diagram).
  virtual std::string ActiveDiagramFile() { return std::string(); }
  virtual void SaveActiveDiagram() {}
  // The conversion of the project's diagrams: the format dialog (false:
  // cancelled), the save question (false: cancelled), opening one diagram
  // and converting it to the 1-based export filter.
  virtual bool RunConvertDialog() { return false; }
  virtual bool SaveSessionCheckDiagram() { return true; }
  virtual bool OpenDiagram(const char* canonical) {
    (void)canonical;
    return false;
  }
  virtual void ConvertDiagram(int filterIndex) { (void)filterIndex; }
  virtual int ConvertFilterIndex() { return 0; }

  // --- editors and the report window
  virtual void CloseReportTab(TSFileName* file) { (void)file; }
  // Breakpoints of the file went: its editor and the breakpoint list redraw.
  virtual void BreakPointsChanged(TSFileName* file) { (void)file; }

  // --- the shell
  virtual void HandleCWDChange(bool force) { (void)force; }
  // The application's language choice (the harbor's language box).
  virtual void SetLanguageString(const char* text) { (void)text; }
  // The project's modified mark changed: the caption follows.
  virtual void ProjectModifiedChanged(TSimulationProject* p) { (void)p; }
  // The open-file filter text of the import filters: description and
  // pattern pairs, each ended by a zero, the whole ended by an empty text.
  virtual std::string ImportFilterString();
  // The engine's run flags that the simulator command line states.
  virtual bool EngineTraceFlag() { return false; }
  virtual bool EngineInteractiveFlag() { return false; }
  virtual bool EngineSynopsysFlag() { return false; }
};

IProjectHost& GetProjectHost();
// Installs a host (null: the default one); returns the previous one.
IProjectHost* SetProjectHost(IProjectHost* host);

// The program directory with a final "/" (templates, the model library).
std::string ProjectExeDir();
