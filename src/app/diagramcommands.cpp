// The application's handlers of the diagram window's file and editing
// commands: each goes to the window of the active diagram, and its enabler
// greys the command while that window cannot carry it out.
#include "app/app.h"
#include "app/docwindow.h"
#include "app/mdiclient.h"

#include <QMdiSubWindow>

#include "dialogs/signal/radixdlg.h"
#include "document/diagrammanager.h"
#include "io/ui/importdlg.h"
#include "options/options.h"
#include "print/printcommands.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {
// The active diagram's window, when a diagram is open.
TDgmView* Window() { return GetTimingDiagramManager() && GetTimingDocument() ? GetDgmView() : nullptr; }
}  // namespace

// --- files -------------------------------------------------------------------------------

void TTimingApp::CmFileMerge() {
  if (TDgmView* w = Window()) w->CmFileMerge(false);
}

void TTimingApp::CmFileCompare() {
  TDgmView* w = Window();
  if (!w) return;
  // The option decides for the length of this compare only.
  const bool before = w->InterleaveCompare;
  if (const TOptions* o = GetOptions()) w->InterleaveCompare = o->InterleaveCompareSignals;
  w->CmFileMerge(true);
  w->InterleaveCompare = before;
}

void TTimingApp::CmImportAs() {
  TDgmView* w = Window();
  TOptions* o = GetOptions();
  if (!w || !o) return;
  // The waveform import's dialog works on the diagram this replaces.
  DestroygImportDlgIfExists();
  w->OpenFile(&o->ImportFileType);
  HandleCWDChange(false);
  // The imported rows are seen as they come in: another window in front
  // (the project's) goes behind the diagram.
  if (auto* child = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
    if (gClientWindow && child->mdiArea() == gClientWindow) gClientWindow->BringToFront(child);
}

void TTimingApp::CmExportAs() {
  TDgmView* w = Window();
  TOptions* o = GetOptions();
  if (!w || !o) return;
  w->SaveAsType(o->ExportFileType);
  HandleCWDChange(false);
}

void TTimingApp::CeDiagram(TCommandEnabler& ce) { ce.Enable(Window() != nullptr); }

void TTimingApp::CmFilePrint() {
  TDgmView* w = Window();
  if (!w) return;
  // What is printed is what the panes show once they are drawn afresh.
  CmWinRedraw();
  w->CmFilePrint(0);
}

void TTimingApp::CmPrintParms() {
  if (TDgmView* w = Window()) w->CmFilePrint(1);
}

void TTimingApp::CmFilePrintSetup() {
  if (TDgmView* w = Window()) w->CmFilePrintSetup();
}

void TTimingApp::CePrint(TCommandEnabler& ce) { ce.Enable(Window() != nullptr && PrintCommandEnabled(ce.GetId())); }

// --- rows, cycles, deletes ---------------------------------------------------------------------

void TTimingApp::CmAddSignal() {
  TDgmView* w = Window();
  if (!w) return;
  // The new row is seen: the diagram's window comes to the top first.
  if (auto* child = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
    if (gClientWindow) gClientWindow->BringToFront(child);
  w->CmAddSignal();
}

void TTimingApp::CmAddClock() {
  if (TDgmView* w = Window()) w->CmAddClock();
}

void TTimingApp::CmAddSpacer() {
  if (TDgmView* w = Window()) w->CmAddSpacer();
}

void TTimingApp::CmInsertClockCycle() {
  if (TDgmView* w = Window()) w->CmInsertClockCycle();
}

void TTimingApp::CmDeleteClockCycle() {
  if (TDgmView* w = Window()) w->CmDeleteClockCycle();
}

void TTimingApp::CeClockEdge(TCommandEnabler& ce) { ce.Enable(Window() && GetSelection()->IsClockEdge()); }

void TTimingApp::CmUndoDelete() {
  if (TDgmView* w = Window()) w->CmUndoDelete();
}

void TTimingApp::CeUndoDelete(TCommandEnabler& ce) {
  TDgmView* w = Window();
  ce.Enable(w && w->IsUndoDeleteEnabled());
}

void TTimingApp::CmClearRedEvents() {
  if (TDgmView* w = Window()) w->CmClearRedEvents();
}

void TTimingApp::CmBusAlign() {
  if (TDgmView* w = Window()) w->CmBusAlign();
}

void TTimingApp::CmBusUnbind() {
  if (TDgmView* w = Window()) w->CmBusUnbind();
}

void TTimingApp::CmBusBind() {
  if (TDgmView* w = Window()) w->CmBusBind();
}

void TTimingApp::CeBusEdge(TCommandEnabler& ce) { ce.Enable(Window() && GetSelection()->IsBusEdge()); }

void TTimingApp::CmHideSignals() {
  if (TDgmView* w = Window()) w->CmHideSignals();
}

void TTimingApp::CeHideSignals(TCommandEnabler& ce) {
  ce.Enable(Window() && GetSelection()->GetValidSelType() == SelSignals);
}

void TTimingApp::CmHideParms() {
  if (TDgmView* w = Window()) w->CmHideParms();
}

void TTimingApp::CeHideParms(TCommandEnabler& ce) { ce.Enable(Window() && GetSelection()->GetValidSelType() == SelParm); }

void TTimingApp::CmRedParms() {
  if (TDgmView* w = Window()) w->CmRedParms();
}

void TTimingApp::CmEditEdges() {
  if (TDgmView* w = Window()) w->DrawWnd->OpenEditEdgesDialog();
}

void TTimingApp::CmEditPods() {
  if (TDgmView* w = Window()) w->DrawWnd->OpenEditPodDlg();
}

void TTimingApp::CmCreateRadix() {
  if (TDgmView* w = Window()) CreateRadixDialog(w);
}

void TTimingApp::CeRedParms(TCommandEnabler& ce) {
  const TOptions* o = GetOptions();
  ce.Enable(o != nullptr);
  ce.SetCheck(o && o->RedParms ? 1 : 0);
}
