// The simulation commands of the application: build, run, step, pause,
// restart and the interactive scope, all through the current simulator back
// end, and the windows the back end reports to while it works.
#include <strings.h>

#include <string>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/statusbar.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/idle.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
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
};

// Installed with the program: the idle step asks the current back end for
// its next slice.
struct TRegistrar {
  TRegistrar() {
    SetSimulatorHost(&host);
    SetSimulatorIdle([] { return GetSimulator()->Idle(); });
    // Projects make and delete their design trees through the simulator.
    SetProjectHost(&projects);
  }
  TAppSimulatorHost host;
  TDesignTreeProjectHost projects;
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
  if (IsVerilogProject(GetSimulationProject()) && !modelSim) {
    if (!PossiblyCreateNewTimingDiagram(true)) return;
    BuildProject();
  }
  // Handing the project to an outside simulator goes through a script of
  // the script host, which is not part of the program yet.
}

void TTimingApp::CmPrjRun() {
  ISimulatorBackEnd* sim = GetSimulator();
  PromptUserOnProjectFileChanges();
  sim->RunOrResume();
  if (!sim->IsErrorFound()) return;
  sim->RunOrResume();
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
