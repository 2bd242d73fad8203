// The Edit menu's undo, redo and clipboard commands, and the diagram
// editing and display commands whose work the diagram's windows and
// selection already do.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/app.h"
#include "app/controls/waitcursor.h"
#include "app/docwindow.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "document/clipboard.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "options/options.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "platform/qt/qtplatform.h"
#include "reader/fileparseimp.h"
#include "model/signals/siglist.h"
#include "view/selection.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

// The undo handler writes the Edit menu's texts through this; everything
// else goes on to the host that was there before.
namespace {
struct TShellUndoHost : IUndoHost {
  IUndoHost* next = nullptr;
  // A snapshot read back is a diagram read like a file: its formulas are
  // parsed, its time breaks and parameters laid out again before the
  // windows draw it.
  void UnkinkAndRepaint() override {
    ::ProcessLoadedTimingDiagram();
    ::CalcRepaintingNeeded();
    // The rows may now be others, or more or fewer: the names and the
    // waveforms are drawn again whole, as after opening a file.
    ::RepaintDiagramWindows();
  }
  void SetDirtyFlag(bool dirty) override {
    if (next) next->SetDirtyFlag(dirty);
  }
  void UndoSwitchedOff() override {
    if (next) next->UndoSwitchedOff();
  }
  void SetEditMenuItemText(int commandId, const char* text) override {
    unsigned pos = 0;
    if (!gMainWindow || !text || !GetMainMenuBasedOnString("&Edit", pos)) return;
    QMenu* edit = gMainWindow->MenuAt(pos);
    QAction* item = gMainWindow->ActionOf(commandId);
    if (!edit || !item || !edit->actions().contains(item)) return;
    // The accelerator's text comes from the item's shortcut.
    QString s = kv::ToQt(text);
    if (qsizetype tab = s.indexOf('\t'); tab >= 0) s.truncate(tab);
    item->setText(s);
  }
};

}  // namespace

void TTimingApp::InstallUndoHost() {
  if (fUndoHost) return;
  auto host = std::make_unique<TShellUndoHost>();
  host->next = SetUndoHost(host.get());
  fUndoHost = std::move(host);
}

void TTimingApp::RemoveUndoHost() {
  if (!fUndoHost) return;
  if (&GetUndoHost() == fUndoHost.get()) SetUndoHost(static_cast<TShellUndoHost*>(fUndoHost.get())->next);
  fUndoHost.reset();
}

namespace {

enum class TClipAction { Cut, Copy, Paste };

// A text field with the keyboard focus in a dialog or in an editable combo
// box takes the clipboard commands itself.  True when the focus is in such
// a place (whether or not the focused control is a text field).
bool FocusInDialogOrCombo() {
  QWidget* focus = QApplication::focusWidget();
  return focus &&
         (qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr || qobject_cast<QDialog*>(focus->window()) != nullptr);
}

bool RouteToFocusedTextField(TClipAction action) {
  if (!FocusInDialogOrCombo()) return false;
  QWidget* focus = QApplication::focusWidget();
  if (auto* e = qobject_cast<QLineEdit*>(focus)) {
    if (action == TClipAction::Cut) e->cut();
    if (action == TClipAction::Copy) e->copy();
    if (action == TClipAction::Paste) e->paste();
  } else if (auto* t = qobject_cast<QTextEdit*>(focus)) {
    if (action == TClipAction::Cut) t->cut();
    if (action == TClipAction::Copy) t->copy();
    if (action == TClipAction::Paste) t->paste();
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(focus)) {
    if (action == TClipAction::Cut) p->cut();
    if (action == TClipAction::Copy) p->copy();
    if (action == TClipAction::Paste) p->paste();
  }
  return true;
}

using kv::TWaitCursor;

bool MultipleUndo() {
  TOptions* o = GetOptions();
  return o && o->MultipleUndoAvailable && GetTimingDiagramManager();
}

void SetMode(TMode m) {
  if (IButtonBar* bar = GetButtBar()) bar->SetMode(m);
}

void CheckMode(TCommandEnabler& ce, TMode m) {
  IButtonBar* bar = GetButtBar();
  ce.Enable(bar != nullptr);
  ce.SetCheck(bar && bar->GetMode() == m ? 1 : 0);
}

void SetState(char c) {
  if (IButtonBar* bar = GetButtBar()) bar->SetState(c);
}

// The shown-item flags of the diagram: the panes read them as they paint.
// With a diagram open its window toggles them, as a change of the diagram.
void ShowToggle(void (TDgmWindow::*command)(), bool TOptions::*flag) {
  if (TDgmView* view = GetTimingDiagramManager() && GetTimingDocument() ? GetDgmView() : nullptr) {
    (view->*command)();
    return;
  }
  TOptions* o = GetOptions();
  if (!o) return;
  o->*flag = !(o->*flag);
  RepaintDiagramWindows();
}

void CheckShown(TCommandEnabler& ce, bool TOptions::*flag) {
  TOptions* o = GetOptions();
  ce.Enable(o != nullptr);
  ce.SetCheck(o && o->*flag ? 1 : 0);
}

}  // namespace

// --- Undo and redo ------------------------------------------------------------

// The source window that is the active document window, or null.
static TDocumentWindow* ActiveSourceWindow() {
  auto* w = gClientWindow ? dynamic_cast<TDocumentWindow*>(gClientWindow->GetActiveMDIChild()) : nullptr;
  return w && w->IsSourceWindow ? w : nullptr;
}

void TTimingApp::CmUndo() {
  // Source editors keep their own undo.
  if (TDocumentWindow* w = ActiveSourceWindow()) {
    w->TextCommand(638);
    return;
  }
  if (MultipleUndo()) TimingDocUndo();
}

void TTimingApp::CeUndo(TCommandEnabler& ce) {
  if (ActiveIsSourceWindow()) {
    ce.SetText("Undo Source Window Edit\tCtrl+Z");
    ce.Enable(ActiveSourceWindow()->TextUndoEnabled(true));
    return;
  }
  if (GetTimingDiagramManager()) TimingDocUpdateUndoMenus();
  ce.Enable(MultipleUndo() && TimingDocIsUndoEnabled());
}

void TTimingApp::CmRedo() {
  if (TDocumentWindow* w = ActiveSourceWindow()) {
    w->TextCommand(747);
    return;
  }
  if (MultipleUndo()) TimingDocRedo();
}

void TTimingApp::CeRedo(TCommandEnabler& ce) {
  if (ActiveIsSourceWindow()) {
    ce.SetText("Redo Source Window Edit\tCtrl+Y");
    ce.Enable(ActiveSourceWindow()->TextUndoEnabled(false));
    return;
  }
  ce.Enable(MultipleUndo() && TimingDocIsRedoEnabled());
}

// --- Cut, copy and paste ------------------------------------------------------------

void TTimingApp::CopySignals(bool cut) {
  TSelection* sel = GetTimingDocument() ? GetSelection() : nullptr;
  if (!sel) return;
  bool all = false, usable = false;
  int answer = kv::IDYES;
  sel->GetSignalListPromptIfNone(all, usable, answer);
  if (sel->GetValidSelType() != SelSignals) {
    kv::MessageBox("No signals were selected to copy.", "Warning: Copy Signals did nothing.",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
    return;
  }
  TWaitCursor wait;
  // Rows whose copy never reached the clipboard are not cut away.
  if (!SaveSelectedSignalsToClipboard()) return;
  if (cut) sel->Delete();
}

void TTimingApp::CmCut() {
  if (RouteToFocusedTextField(TClipAction::Cut)) return;
  if (TDocumentWindow* w = ActiveSourceWindow()) {
    w->TextCommand(628);
    return;
  }
  CopySignals(true);
}

void TTimingApp::CeCut(TCommandEnabler& ce) {
  TSelection* sel = GetTimingDocument() ? GetSelection() : nullptr;
  // A text field with the focus takes the cut, so it must not be greyed.
  ce.Enable((sel && sel->GetValidSelType() == SelSignals) || ActiveIsSourceWindow() || FocusInDialogOrCombo());
}

void TTimingApp::CmCopy() {
  if (RouteToFocusedTextField(TClipAction::Copy)) return;
  if (TDocumentWindow* w = ActiveSourceWindow()) {
    w->TextCommand(629);
    return;
  }
  CopySignals(false);
}

void TTimingApp::CmPaste() {
  if (RouteToFocusedTextField(TClipAction::Paste)) return;
  if (TDocumentWindow* w = ActiveSourceWindow()) {
    w->TextCommand(630);
    return;
  }
  if (!GetTimingDocument()) return;
  TWaitCursor wait;
  TFileParseImp reader;
  // Nothing was read, so nothing changed: no undo step, no modified flag.
  if (!reader.OpenClipboardForSignalPaste()) return;
  const bool parsed = reader.Parse();
  reader.Close();
  if (!parsed) return;
  RepaintDiagramWindows();
  TimingDocSaveAction("Paste Signals");
  TimingDocSetDirtyFlag(true);
}

void TTimingApp::CePaste(TCommandEnabler& ce) {
  std::string text;
  ce.Enable(kv::Clipboard().GetText(text));
}

void TTimingApp::CmSelectAll() {
  if (!GetDgmView()) return;
  if (TLabelWnd* labels = GetLabelWnd()) labels->SelectAllUnfilteredSignals();
}

// --- Edges, modes and states ------------------------------------------------------------

void TTimingApp::CmLockEdges() {
  if (GetTimingDocument()) SelectedSignalEdgeLockControl(true);
}

void TTimingApp::CmUnLockEdges() {
  if (GetTimingDocument()) SelectedSignalEdgeLockControl(false);
}

void TTimingApp::CmDelayMode() { SetMode(ModeDelay); }
void TTimingApp::CeDelayMode(TCommandEnabler& ce) { CheckMode(ce, ModeDelay); }
void TTimingApp::CmHoldMode() { SetMode(ModeHold); }
void TTimingApp::CeHoldMode(TCommandEnabler& ce) { CheckMode(ce, ModeHold); }
void TTimingApp::CmSetupMode() { SetMode(ModeSetup); }
void TTimingApp::CeSetupMode(TCommandEnabler& ce) { CheckMode(ce, ModeSetup); }
void TTimingApp::CmTextMode() { SetMode(ModeText); }
void TTimingApp::CeTextMode(TCommandEnabler& ce) { CheckMode(ce, ModeText); }
void TTimingApp::CmSampleMode() { SetMode(ModeSample); }
void TTimingApp::CeSampleMode(TCommandEnabler& ce) { CheckMode(ce, ModeSample); }
void TTimingApp::CmMarkerMode() { SetMode(ModeMarker); }
void TTimingApp::CeMarkerMode(TCommandEnabler& ce) { CheckMode(ce, ModeMarker); }

// The delete tool is a toggle: pressed again it gives back the delay tool.
void TTimingApp::CmDeleteMode() {
  IButtonBar* bar = GetButtBar();
  if (bar) bar->SetMode(bar->GetMode() == ModeDelete ? ModeDelay : ModeDelete);
}
void TTimingApp::CeDeleteMode(TCommandEnabler& ce) { CheckMode(ce, ModeDelete); }

void TTimingApp::CmHighState() { SetState('1'); }
void TTimingApp::CmLowState() { SetState('0'); }
void TTimingApp::CmTriState() { SetState('Z'); }
void TTimingApp::CmValidState() { SetState('V'); }
void TTimingApp::CmInvalidState() { SetState('X'); }
void TTimingApp::CmHexState() { SetState('E'); }

// --- Shown items ----------------------------------------------------------------------------

void TTimingApp::CmShowDelays() { ShowToggle(&TDgmWindow::CmShowDelays, &TOptions::ShowDelays); }
void TTimingApp::CeShowDelays(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowDelays); }
void TTimingApp::CmShowGridLines() { ShowToggle(&TDgmWindow::CmShowGridLines, &TOptions::ShowGridLines); }
void TTimingApp::CeShowGridLines(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowGridLines); }
void TTimingApp::CmShowHolds() { ShowToggle(&TDgmWindow::CmShowHolds, &TOptions::ShowHolds); }
void TTimingApp::CeShowHolds(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowHolds); }
void TTimingApp::CmShowSetups() { ShowToggle(&TDgmWindow::CmShowSetups, &TOptions::ShowSetups); }
void TTimingApp::CeShowSetups(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowSetups); }
void TTimingApp::CmShowText() { ShowToggle(&TDgmWindow::CmShowText, &TOptions::ShowText); }
void TTimingApp::CeShowText(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowText); }
void TTimingApp::CmShowHiddenAttachments() { ShowToggle(&TDgmWindow::CmShowHiddenAttachments, &TOptions::ShowHiddenAttachments); }
void TTimingApp::CeShowHiddenAttachments(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowHiddenAttachments); }
void TTimingApp::CmShowSamples() { ShowToggle(&TDgmWindow::CmShowSamples, &TOptions::ShowSamples); }
void TTimingApp::CeShowSamples(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowSamples); }
void TTimingApp::CmShowCriticalPaths() { ShowToggle(&TDgmWindow::CmShowCriticalPaths, &TOptions::ShowCriticalPaths); }
void TTimingApp::CeShowCriticalPaths(TCommandEnabler& ce) { CheckShown(ce, &TOptions::ShowCriticalPaths); }

// Every pane of the active diagram paints itself anew.
void TTimingApp::CmWinRedraw() {
  TDgmView* view = GetDgmView();
  if (!view) return;
  view->update();
  for (QWidget* w : view->findChildren<QWidget*>()) w->update();
}
