// The simulation commands of the application: build, run, step, pause,
// restart and the interactive scope, all through the current simulator back
// end, and the windows the back end reports to while it works.
#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/statusbar.h"
#include "dialogs/signal/diagramsim.h"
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

// What the back end tells the windows: the run state goes to the status
// bar, the diagram's button bar and the harbor; a running simulation wakes
// the idle step.
class TAppSimulatorHost : public ISimulatorHost {
 public:
  void RunStateChanged(int state, const char* text, int red, int green, int blue) override {
    if (ITimingStatusBar* bar = GetStatusBar()) bar->UpdateSimulationState(text, red, green, blue);
    if (IButtonBar* buttons = GetTimingDocument() ? GetButtBar() : nullptr) buttons->CheckForSimStateChange(state);
    HarborSetEnablesBasedOnRunState(state);
    if (state == kSimRunning) kv::WakeIdle();
  }
  void InvalidateWaveforms(double, double) override { RedrawDiagram(); }
  void InvalidateLabels() override { RedrawDiagram(); }
  void RedrawDiagram() override {
    if (GetTimingDocument() && GetDgmView()) ::RedrawDgm();
  }
  void HandleCWDChange(bool) override {}
  void SetContinuousSimulationState(bool on) override;
  bool CreateSimModelFile() override { return ::CreateSimModelFile(); }
};

void PromptUserOnProjectFileChanges();

// The diagram simulation asks about modified sources as the Run command does.
class TAppSignalSimulationHost : public ISignalSimulationHost {
 public:
  void PromptUserOnProjectFileChanges() override { ::PromptUserOnProjectFileChanges(); }
};

// Installed with the program: the idle step asks the current back end for
// its next slice.
struct TRegistrar {
  TRegistrar() {
    SetSimulatorHost(&host);
    SetSimulatorIdle([] { return GetSimulator()->Idle(); });
    // Projects make and delete their design trees through the simulator.
    SetProjectHost(&projects);
    // Every edit of a drawn row reaches the diagram simulation.
    SetSignalSimulationHost(&signalSimulation);
    InstallDiagramSimulation();
  }
  TAppSimulatorHost host;
  TDesignTreeProjectHost projects;
  TAppSignalSimulationHost signalSimulation;
} gRegistrar;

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
  if (!ok) {
    if (ProjectFileListEmpty()) GetSimulatorHost().RedrawDiagram();
    GetSimulatorHost().BringErrorTabToFront();
    GetSimulatorHost().ProjectTreeChanged(true);
  }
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
