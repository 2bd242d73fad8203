// The application's handlers that bring hidden rows and parameters back,
// leave rows out of exports, and change the fonts and colours of the
// diagram's windows.  Every font and colour command is one undo step under
// its own label, recorded whether or not the user confirmed the dialog; a
// confirmed change also marks the diagram modified, since the style and
// its colours travel in the diagram file.
#include "app/app.h"
#include "core/active.h"
#include "dialogs/misc/optiondlgs.h"
#include "dialogs/misc/showhidden.h"
#include "dialogs/parameter/parmgrid.h"
#include "document/diagrammanager.h"
#include "editor/reportwnd.h"
#include "graphics/dcgd.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {
TDgmView* Window() { return GetTimingDiagramManager() && GetTimingDocument() ? GetDgmView() : nullptr; }

void Record(const char* label, bool changed) {
  if (!GetTimingDiagramManager() || !GetTimingDocument()) return;
  if (changed) TimingDocSetDirtyFlag(true);
  TimingDocSaveAction(label);
}
}  // namespace

// --- hidden and not-exported rows, hidden parameters ------------------------------------

void TTimingApp::CmShowHiddenSignals() {
  if (TDgmView* w = Window()) ExecuteShowHiddenSignals(w);
}

void TTimingApp::CeShowHiddenSignals(TCommandEnabler& ce) {
  TSigObjList* rows = Window() ? gActiveDiagram().scrSignals : nullptr;
  ce.Enable(rows && rows->HasHiddenSignals());
}

void TTimingApp::CmShowHiddenParms() {
  if (TDgmView* w = Window()) ExecuteShowHiddenParameters(w);
}

void TTimingApp::CeShowHiddenParms(TCommandEnabler& ce) {
  TParmList* parms = Window() ? gActiveDiagram().parms : nullptr;
  ce.Enable(parms && parms->HasHiddenParms());
}

void TTimingApp::CmExcludeFromExport() {
  TDgmView* w = Window();
  if (!w) return;
  TSigObjList& rows = w->LabelWnd->SelectedRows();
  for (auto* e = rows.head.next; e != &rows.tail; e = e->next) e->item->SetNoExport(true);
  // The flag goes into the diagram file, so the diagram is modified too.
  Record("Exclude From Export", true);
}

void TTimingApp::CeExcludeFromExport(TCommandEnabler& ce) {
  TDgmView* w = Window();
  ce.Enable(w && w->LabelWnd->SignalsAreSelected);
}

void TTimingApp::CmShowNonExportedSignals() {
  if (TDgmView* w = Window()) ExecuteShowNonExportedSignals(w);
}

void TTimingApp::CeShowNonExportedSignals(TCommandEnabler& ce) {
  bool any = false;
  if (TSigObjList* rows = Window() ? gActiveDiagram().scrSignals : nullptr)
    for (auto* e = rows->head.next; e != &rows->tail && !any; e = e->next) any = e->item->IsNoExport();
  ce.Enable(any);
}

// --- fonts and colours ------------------------------------------------------------------

bool TTimingApp::ColorDialog(unsigned long& color) {
  COLORREF c = static_cast<COLORREF>(color);
  if (!ChooseOptionsColor(c)) return false;
  color = c;
  return true;
}

void TTimingApp::CmOptGlobalFont() {
  TDgmView* w = Window();
  TOptions* o = GetOptions();
  if (!w || !o) return;
  TDiagramStyle* style = GetDiagramStyle();
  bool ok = false;
  {
    std::unique_ptr<TGdiDC> dc = CreateScreenDC();
    ok = style->LoadFontDialog(nullptr, dc.get());
  }
  o->InitializeSignalHeight();
  w->DrawWnd->CalcRepaintingNeeded(false);
  o->InitializeParmCellHeight();
  style->ExprWndFont.CalculateFontHeight(static_cast<HDC>(nullptr));
  // Every pane draws in the default font unless it has one of its own; the
  // parameter window lays itself out by the new cell height.
  GetOptionsHost().FontsReset();
  w->RedrawDgm();
  Record("Change Global Default Font", ok);
}

void TTimingApp::CmOptDrawWndFont() {
  if (TDgmView* w = Window()) Record("Change Default Draw Window Font", w->CmOptDrawWndFont());
}

void TTimingApp::CmOptTimeBkGnd() {
  if (TDgmView* w = Window()) Record("Change Draw Window Background", w->CmOptTimeBkGnd());
}

void TTimingApp::CmOptLabelWndFont() {
  if (TDgmView* w = Window()) Record("Change Label Window Font", w->CmOptLabelWndFont());
}

void TTimingApp::CmOptSigBkGnd() {
  if (TDgmView* w = Window()) Record("Change Label Window Background", w->CmOptSigBkGnd());
}

void TTimingApp::CmOptTimeStripColor() {
  TDgmView* w = Window();
  TOptions* o = GetOptions();
  if (!w || !o) return;
  unsigned long color = o->ButtonBarColor;
  const bool ok = ColorDialog(color);
  o->ButtonBarColor = static_cast<COLORREF>(color);
  if (IButtonBar* bar = w->GetButtonBar()) {
    bar->SetBackgroundColor();
    bar->Invalidate(true);
  }
  // The strip colour is a setting of the program, not of the diagram.
  Record("Change Button Bar Color Strip Color", false);
  (void)ok;
}

void TTimingApp::CmOptRestoreDefaults() {
  TDgmView* w = Window();
  TOptions* o = GetOptions();
  if (!w || !o) return;
  TDiagramStyle* style = GetDiagramStyle();
  style->InitializeStyleDefaults();
  o->ResetStaticColors();
  if (THeadWnd* head = GetHeadWnd()) head->SetBackGroundColor();
  if (IButtonBar* bar = w->GetButtonBar()) bar->SetBackgroundColor();
  if (TReportWindow* report = GetReportWnd()) report->SetBackground(0);
  o->ResetFontsAndColors();
  w->DrawWnd->ColorsChanged();
  w->LabelWnd->SetBackgroundColor();
  w->LabelWnd->FontChanged();
  if (TGridWnd* grid = GetGridWnd()) grid->update();
  if (THeadWnd* head = GetHeadWnd()) head->update();
  if (IButtonBar* bar = w->GetButtonBar()) bar->Invalidate(true);
  // The source editors go back to white on the style's editor font.
  const TEditorWindowsHook& editors = EditorWindowsHook();
  if (editors.SetBackgrounds) editors.SetBackgrounds(RGB(255, 255, 255));
  if (editors.SetDefaultFont) editors.SetDefaultFont(style->EditWndFont);
  GetSelection()->ClearValid();
  o->DefaultStyle = *style;
  TSignalObj::InitSignalPens();
  w->RedrawDgm();
  Record("Restore Default Style", true);
}
