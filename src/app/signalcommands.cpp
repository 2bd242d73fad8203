// The shell's side of the row dialogs: they are made with the main window
// and go with it, a diagram that is cleared closes them, and the diagram
// windows reach them through the view's dialog hooks.
#include <QWidget>

#include "app/app.h"
#include "dialogs/signal/busdlg.h"
#include "dialogs/signal/clockdlg.h"
#include "dialogs/signal/radixdlg.h"
#include "dialogs/signal/signaldlg.h"
#include "document/diagrammanager.h"
#include "model/signals/clock.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {
TDocumentFlushHook gPreviousFlushHook = nullptr;

// The dialogs watch a diagram's row list; when that diagram is emptied or
// goes, they let go of it first.
void ForgetRowsOf(TTimingDiagramDocument& doc) {
  TSigObjList* rows = &doc.ScrSignals;
  if (gSignalDlg && gSignalDlg->ObservedList() == rows) gSignalDlg->Detach();
  if (gClockDlg && gClockDlg->ObservedList() == rows) gClockDlg->Detach();
  if (gBusDlg && gBusDlg->ObservedList() == rows) gBusDlg->Detach();
  if (gPreviousFlushHook) gPreviousFlushHook(doc);
}
}  // namespace

void InstallSignalDialogs(QWidget* mainWindow) {
  // The selections hook the flushes on first use: they come first, and
  // this hook hands on to theirs.
  (void)GetSelectedRowsHost();
  gPreviousFlushHook = SetDocumentFlushHook(&ForgetRowsOf);
  InitEditSignalDlg(mainWindow);
  InitClockDlg(mainWindow);
  InitBusVectorDlg(mainWindow);
  InitRadixDialog(mainWindow);
  TDrawWndDialogs& hooks = DrawWndDialogs();
  hooks.SignalProperties = [](TSigObjIterator& row) { CreateEditSignalDlg(row); };
  hooks.ClockProperties = [](TClock* clock) { CreateClockDlg(clock); };
  hooks.ClockExprRecalculated = [](TExpr* changed) { NotifyClockDlgExprRecalculated(changed); };
  hooks.BusState = [](TSignalObj& row, TEventIterator& seg) { CreateBusVectorDialog(row, seg); };
  hooks.CancelBusState = [] { CancelEditBusDlg(); };
}

void CancelSignalDialogs() {
  CancelEditSignalDlg();
  CancelClockDlg();
  CancelEditBusDlg();
  CancelRadixDlg();
}

void RemoveSignalDialogs() {
  SetDocumentFlushHook(gPreviousFlushHook);
  gPreviousFlushHook = nullptr;
  TDrawWndDialogs& hooks = DrawWndDialogs();
  hooks.SignalProperties = nullptr;
  hooks.ClockProperties = nullptr;
  hooks.ClockExprRecalculated = nullptr;
  hooks.BusState = nullptr;
  hooks.CancelBusState = nullptr;
  RemoveEditSignalDlg();
  RemoveClockDlg();
  RemoveBusVectorDlg();
  RemoveRadixDlg();
}

void TTimingApp::CmEditClock() {
  if (!GetTimingDiagramManager() || !GetTimingDocument()) return;
  TSelection* sel = GetSelection();
  if (sel && sel->IsClock())
    if (TClock* clock = sel->GetClock()) clock->EditClock();
}

void TTimingApp::CeEditClock(TCommandEnabler& ce) {
  TSelection* sel = GetTimingDiagramManager() && GetTimingDocument() ? GetSelection() : nullptr;
  ce.Enable(sel && sel->IsClock());
}
