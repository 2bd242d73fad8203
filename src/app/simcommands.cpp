// The simulation commands of the application: build, run, step, pause,
// restart and the interactive scope, all through the current simulator back
// end, and the windows the back end reports to while it works.
#include <strings.h>
#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <string>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/statusbar.h"
#include "dialogs/signal/diagramsim.h"
#include "editor/reportwnd.h"
#include "editor/sourcelink.h"
#include "editor/ui/sourcelist.h"
#include "project/ui/projwnd.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/idle.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"

namespace {
void SetContinuousSimulationState(bool on);

TProjectWindow* ProjectWindowIfOpen() {
  TProjectView* view = GetCurrentProjectView(false);
  return view ? view->GetWindow() : nullptr;
}

// What the back end tells the windows: the run state goes to the status
// bar, the diagram's button bar and the harbor; messages to the report
// window's Errors tab, engine output to its log tab; the current line to a
// source editor; a new design to the project window.  A running simulation
// wakes the idle step.
class TAppSimulatorHost : public ISimulatorHost {
 public:
  void RunStateChanged(int state, const char* text, int red, int green, int blue) override {
    if (ITimingStatusBar* bar = GetStatusBar()) bar->UpdateSimulationState(text, red, green, blue);
    if (IButtonBar* buttons = GetTimingDocument() ? GetButtBar() : nullptr) buttons->CheckForSimStateChange(state);
    HarborSetEnablesBasedOnRunState(state);
    // Only a stopped simulation stands on a line: a run that goes on, ends
    // or is compiled afresh takes the mark away.
    if (state != kSimStopped) GetSourceEditors().ZoomOff();
    if (state == kSimRunning) kv::WakeIdle();
  }
  void ErrorAdded(TSimulatorError* error) override {
    TReportWindow* w = GetReportWnd();
    if (!w || !error) return;
    TReportError row;
    row.warning = error->IsWarning();
    TSFileName* file = error->GetFile();
    row.file = file && !file->IsEmpty() ? file->GetCanonical() : "";
    row.line = error->GetLine();
    row.text = error->GetText() ? error->GetText() : "";
    w->ErrorAdded(row);
  }
  void ErrorListCleared() override {
    if (TReportWindow* w = GetReportWnd()) w->ErrorListCleared();
  }
  void BringErrorTabToFront() override {
    if (TReportWindow* w = GetReportWnd()) w->BringErrorTabToFront();
  }
  void ClearFile(TSFileName* file) override {
    if (TReportWindow* w = GetReportWnd(); w && file && !file->IsEmpty()) w->ClearFile(file->GetCanonical());
  }
  void HandleCWDChange(bool force) override { ::HandleCWDChange(force); }
  void InvalidateWaveforms(double, double) override { RedrawDiagram(); }
  void InvalidateLabels() override { RedrawDiagram(); }
  void RedrawDiagram() override {
    if (GetTimingDocument() && GetDgmView()) ::RedrawDgm();
  }
  // The line the simulation stands on gets the execution mark.
  void ZoomTo(TSFileName* file, int line) override {
    if (!file || file->IsEmpty() || line <= 0) return;
    GetEditList()->ZoomTo(file->GetCanonical(), line, true, false);
  }
  // The project holds a new design root: the window's rows start from it.
  void ProjectTreeChanged(bool rebuild) override {
    if (TProjectWindow* w = ProjectWindowIfOpen()) {
      if (w->GetProject()) w->SetCallStackRef(w->GetProject()->GetSuperModule());
      if (rebuild) w->SetRebuildTreeFlag(true);
      w->Refresh();
    }
  }
  bool ProjectWindowModified() override {
    TProjectWindow* w = ProjectWindowIfOpen();
    return w && w->IsModified();
  }
  void SetModifiedSinceLastHalfSimulation(bool on) override {
    if (TProjectWindow* w = ProjectWindowIfOpen()) w->SetModifiedSinceLastHalfSimulation(on);
  }
  bool HasProjectView() override { return GetCurrentProjectView(false) != nullptr; }
  void SetContinuousSimulationState(bool on) override;
  bool CreateSimModelFile() override { return ::CreateSimModelFile(); }
  // The engine prints a line in pieces: the report window gets whole lines,
  // in its log tab.  (Not in whichever tab is in front: that may show a
  // file, the model or a source, which a save would then overwrite with
  // the engine's output.)
  void ReportWriteLine(const char* text) override {
    if (!text) return;
    fPending += text;
    std::string::size_type end;
    while ((end = fPending.find('\n')) != std::string::npos) {
      WriteToReport(fPending.substr(0, end));
      fPending.erase(0, end + 1);
    }
  }

 private:
  static void WriteToReport(const std::string& line) {
    TReportWindow* w = GetReportWnd();
    if (!w) return;
    IReportTab* tab = w->SimLogTab;
    w->WriteLine(tab, line.c_str());
    // The newest line stays in sight.
    if (auto* text = tab ? qobject_cast<QPlainTextEdit*>(tab->Window()) : nullptr)
      text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
  }
  std::string fPending;
};

void PromptUserOnProjectFileChanges();

// The diagram simulation asks about modified sources as the Run command does.
class TAppSignalSimulationHost : public ISignalSimulationHost {
 public:
  void PromptUserOnProjectFileChanges() override { ::PromptUserOnProjectFileChanges(); }
};

TAppSimulatorHost gSimulatorHost;
TAppSignalSimulationHost gSignalSimulationHost;

bool IsVerilogProject(TSimulationProject* p) {
  return !p || strcasecmp(p->GetSimulationLanguage(), "verilog") == 0;
}

bool ProjectFileListEmpty() {
  TSimulationProject* p = GetSimulationProject();
  return !p || p->GetFileList()->head.next == &p->GetFileList()->tail;
}

void PromptUserOnProjectFileChanges() {
  if (!TDocumentWindow::IsModified()) return;
  if (kv::MessageBox("Files have been modified. Save all files before building?", "Files Modified",
                     kv::MB_YESNO | kv::MB_ICONQUESTION) == kv::IDYES)
    TDocumentWindow::SaveModified();
}

// False when the user cancelled.
bool PossiblyCreateNewTimingDiagram(bool askAlways) {
  if (!askAlways && !GetSimulator()->CheckIfNewTimingDiagramNeeded()) return true;
  const int answer = kv::MessageBox("Compiling will insert signals into current diagram.\nWould you like a new diagram?",
                                    "Diagram will be modified", kv::MB_YESNOCANCEL);
  if (answer == kv::IDCANCEL) return false;
  if (answer == kv::IDYES && GetApplication()) GetApplication()->CmFileNew();
  return true;
}

void RecordUndo(const char* label) {
  if (GetTimingDiagramManager() && GetTimingDocument()) TimingDocSaveAction(label);
}

void SetContinuousSimulationState(bool on) {
  TOptions* o = GetOptions();
  if (!o) return;
  const bool current = !o->ContinuousSimulationOff;
  if (current != on) ToggleContinuousSimulationState();
}
void TAppSimulatorHost::SetContinuousSimulationState(bool on) { ::SetContinuousSimulationState(on); }
}  // namespace

ISimulatorHost& ShellSimulatorHost() { return gSimulatorHost; }
ISignalSimulationHost& ShellSignalSimulationHost() { return gSignalSimulationHost; }

void TTimingApp::BuildProject() {
  TSimulationProject* p = GetSimulationProject();
  if (!IsVerilogProject(p)) return;
  PromptUserOnProjectFileChanges();
  GetSimulatorHost().SetModifiedSinceLastHalfSimulation(true);
  const bool ok = GetSimulator()->Compile(nullptr);
  if (ProjectFileListEmpty()) GetSimulatorHost().RedrawDiagram();
  if (!ok) GetSimulatorHost().BringErrorTabToFront();
  GetSimulatorHost().ProjectTreeChanged(true);
  RecordUndo("Build Project");
}

void TTimingApp::CmPrjCompile(const char* file) {
  GetSimulatorHost().SetModifiedSinceLastHalfSimulation(true);
  const bool ok = GetSimulator()->Compile(file);
  if (ProjectFileListEmpty()) GetSimulatorHost().RedrawDiagram();
  if (!ok) GetSimulatorHost().BringErrorTabToFront();
  // A compiled file shows its design in the project window as a build does.
  GetSimulatorHost().ProjectTreeChanged(true);
}

void TTimingApp::CmPrjBuild() {
  GetSimulator()->SetAssociatedFileFlag(false);
  if (!PossiblyCreateNewTimingDiagram(false)) return;
  BuildProject();
}

void TTimingApp::CmTbProjBuild() {
  TOptions* o = GetOptions();
  const bool modelSim = o && o->GetEnableModelSimIntegration();
  TSimulationProject* project = GetSimulationProject();
  if (IsVerilogProject(project) && !modelSim) {
    if (!PossiblyCreateNewTimingDiagram(true)) return;
    TTestBenchBuild bench;
    BuildProject();
    return;
  }
  if (!modelSim || !o->GetLaunchModelSim()) return;
  // The test-bench generation leaves the launch script beside the project
  // file, under the project's own name; the script starts vsim itself.
  TSFileName* file = project ? project->GetProjectFileName() : nullptr;
  std::string script;
  if (file && !file->IsEmpty()) {
    script = std::string(file->GetPathOnly()) + file->GetNameOnly() + ".pl";
  }
  const std::string program = std::string(o->GetModelSimPath()) + "vsim";
  struct stat st {};
  if (::stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (!script.empty()) ExecutePerlScriptInExternalDirectory(script.c_str(), nullptr, 1);
    return;
  }
  kv::MessageBox(program + "\nFile not found.\nPlease verify the correct path was given for the ModelSim executable.",
                 "Launch Project in ModelSim:", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

void TTimingApp::CmPrjRun() {
  ISimulatorBackEnd* sim = GetSimulator();
  GenerateEquationsForAllSignals();
  Simulate();
  if (!sim->IsErrorFound()) return;
  GenerateEquationsForAllSignals();
  Simulate();
  if (sim->IsErrorFound()) GetSimulatorHost().BringErrorTabToFront();
  if (ProjectFileListEmpty()) GetSimulatorHost().RedrawDiagram();
  RecordUndo("Simulate Project");
}

void TTimingApp::CmPrjStepOver() {
  SetContinuousSimulationState(false);
  ISimulatorBackEnd* sim = GetSimulator();
  if (!sim->StepOver()) GetSimulatorHost().ZoomTo(sim->GetCurrentLinesFileName(), sim->GetCurrentLinesLineNumber());
}

void TTimingApp::CmPrjStepInto() {
  SetContinuousSimulationState(false);
  ISimulatorBackEnd* sim = GetSimulator();
  if (!sim->TraceInto()) GetSimulatorHost().ZoomTo(sim->GetCurrentLinesFileName(), sim->GetCurrentLinesLineNumber());
}

void TTimingApp::CmPrjPause() { GetSimulator()->Break(); }

void TTimingApp::CmPrjZoom() {
  SetContinuousSimulationState(false);
  ISimulatorBackEnd* sim = GetSimulator();
  GetSimulatorHost().ZoomTo(sim->GetCurrentLinesFileName(), sim->GetCurrentLinesLineNumber());
}

void PromptUserOnProjectFileChangesBeforeBuild() { PromptUserOnProjectFileChanges(); }

void TTimingApp::CmPrjRestart() {
  if (TSigObjList* rows = GetTimingDocument() ? GetScrSignals() : nullptr)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignal* s = e->item ? e->item->ToSignal() : nullptr;
      if (s && s->IsPliWatched()) s->SaveObjectsAttachedToSignal();
    }
  GetSimulator()->ReStart();
}

void TTimingApp::CmGlobalScope() { GetSimulator()->SetGlobalScope(); }
void TTimingApp::CmLocalScope() { GetSimulator()->SetLocalScope(); }
void TTimingApp::CmScopeTree() {}

void TTimingApp::CmContinuousSim() {}
void TTimingApp::CeContinuousSim(TCommandEnabler& ce) {
  ce.Enable(true);
  HarborUpdateContinuousSimulationButton();
}
