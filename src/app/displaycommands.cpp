// The display unit, rich-text level and bar switches of the Options menu,
// the text and compare commands of the Edit and View menus that need no
// dialog of their own, and the two copies of the diagram as an object.
#include <QMdiSubWindow>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/mdiclient.h"
#include "dialogs/parameter/parmgrid.h"
#include "document/diagrammanager.h"
#include "options/options.h"
#include "options/printsettings.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "print/clippicture.h"
#include "print/ui/printdialogs.h"
#include "view/selection.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"

namespace {

TDgmView* Window() { return GetTimingDiagramManager() && GetTimingDocument() ? GetDgmView() : nullptr; }

TDrawWnd* DrawWindow() {
  TDgmView* w = Window();
  return w ? w->DrawWnd : nullptr;
}

void RepaintWaveforms() {
  if (TDrawWnd* d = DrawWindow()) {
    d->CalcRepaintingNeeded(false);
    d->Invalidate(true);
  }
}

// Set while the copy of a view runs the object copy, so that the object copy
// keeps the print image the view chose.
bool gViewOleCopyFlag = false;

}  // namespace

// --- display time unit ----------------------------------------------------------------

void TTimingApp::SetDisplayTimeUnit(TUnit u) {
  TOptions* o = GetOptions();
  if (!o || u == o->GetDisplayTimeUnit()) return;
  const bool document = GetTimingDiagramManager() && GetTimingDocument();
  if (document) TimingDocSetDirtyFlag(true);
  o->SetDisplayTimeUnit(u);
  CheckDisplayTimeUnit();
  // The parameter table shows its times in the display unit too.
  if (TGridWnd* grid = GetGridWnd()) grid->update();
  RepaintWaveforms();
  if (document) TimingDocSaveAction("Set Display Time Unit");
}

void TTimingApp::CheckDisplayTimeUnit() {}

void TTimingApp::CheckDisplayUnit(TCommandEnabler& ce, TUnit u) {
  const TOptions* o = GetOptions();
  ce.Enable(o != nullptr);
  ce.SetCheck(o && o->GetDisplayTimeUnit() == u ? 1 : 0);
}

void TTimingApp::CmOptDisplayTime1FS() { SetDisplayTimeUnit(TU_fs); }
void TTimingApp::CeOptDisplayTime1FS(TCommandEnabler& ce) { CheckDisplayUnit(ce, TU_fs); }
void TTimingApp::CmOptDisplayTime1PS() { SetDisplayTimeUnit(TU_ps); }
void TTimingApp::CeOptDisplayTime1PS(TCommandEnabler& ce) { CheckDisplayUnit(ce, TU_ps); }
void TTimingApp::CmOptDisplayTime1NS() { SetDisplayTimeUnit(TU_ns); }
void TTimingApp::CeOptDisplayTime1NS(TCommandEnabler& ce) { CheckDisplayUnit(ce, TU_ns); }
void TTimingApp::CmOptDisplayTime1US() { SetDisplayTimeUnit(TU_us); }
void TTimingApp::CeOptDisplayTime1US(TCommandEnabler& ce) { CheckDisplayUnit(ce, TU_us); }
void TTimingApp::CmOptDisplayTime1MS() { SetDisplayTimeUnit(TU_ms); }
void TTimingApp::CeOptDisplayTime1MS(TCommandEnabler& ce) { CheckDisplayUnit(ce, TU_ms); }

// --- rich-text labels -----------------------------------------------------------------

void TTimingApp::SetRichEdit(int level) {
  TOptions* o = GetOptions();
  if (!o) return;
  o->SetRTFSupport(level);
  // Labels are measured as the window lays its parameters out.
  if (TDrawWnd* d = DrawWindow()) {
    d->CalcRepaintingNeeded(true);
    d->Invalidate(true);
  }
}

void TTimingApp::CheckRichEdit(TCommandEnabler& ce, int level) {
  const TOptions* o = GetOptions();
  ce.Enable(o != nullptr);
  ce.SetCheck(o && o->RTFSupport == level ? 1 : 0);
}

void TTimingApp::CmRichEditNone() { SetRichEdit(0); }
void TTimingApp::CeRichEditNone(TCommandEnabler& ce) { CheckRichEdit(ce, 0); }
void TTimingApp::CmRichEdit20() { SetRichEdit(2); }
void TTimingApp::CeRichEdit20(TCommandEnabler& ce) { CheckRichEdit(ce, 2); }
void TTimingApp::CmRichEdit32() { SetRichEdit(1); }
void TTimingApp::CeRichEdit32(TCommandEnabler& ce) { CheckRichEdit(ce, 1); }

// --- bars -----------------------------------------------------------------------------

void TTimingApp::CmToolBars() {
  toolBarsShown = !toolBarsShown;
  HarborCmToolBar(toolBarsShown);
}

void TTimingApp::CeToolBars(TCommandEnabler& ce) { ce.SetCheck(toolBarsShown ? 1 : 0); }

void TTimingApp::CmShowDiagramBar() { HarborCmShowDiagramBar(); }

void TTimingApp::CeShowDiagramBar(TCommandEnabler& ce) { ce.SetCheck(DiagramBarIsVisible() ? 1 : 0); }

void TTimingApp::CmCustomizeToolbarOptionsDialog() {
  kv::MessageBox("Toolbar not customizable under Unix.", "Function Disabled", kv::MB_OK);
}

// --- texts -----------------------------------------------------------------------------

namespace {
bool TextSelected() {
  TSelection* sel = GetTimingDiagramManager() && GetTimingDocument() ? GetSelection() : nullptr;
  return sel && sel->GetValidSelType() == SelText;
}
}  // namespace

void TTimingApp::CmEditText() {
  if (TDrawWnd* d = DrawWindow()) d->OpenEditTextDialog();
}

void TTimingApp::CmAttachTextEdge() {
  if (TextSelected()) GetSelection()->AttachToEdgeMode();
}

void TTimingApp::CmAttachTextTime() {
  if (TextSelected()) GetSelection()->AttachToTime();
}

void TTimingApp::CeText(TCommandEnabler& ce) { ce.Enable(TextSelected()); }

// --- comparison ---------------------------------------------------------------------------

void TTimingApp::CmCompareInterleave() {
  if (TOptions* o = GetOptions()) o->InterleaveCompareSignals = !o->InterleaveCompareSignals;
}

void TTimingApp::CeCompareInterleave(TCommandEnabler& ce) {
  const TOptions* o = GetOptions();
  ce.Enable(o != nullptr);
  ce.SetCheck(o && o->InterleaveCompareSignals ? 1 : 0);
}

// --- the diagram as an object ----------------------------------------------------------------

// The copy is a picture of the diagram as it is on screen: the diagram's
// file is not touched (its edits stay unsaved until the user saves).
void TTimingApp::CmOleCopyToClipboard() {
  TDgmView* w = Window();
  if (!w) return;
  if (!gViewOleCopyFlag) {
    TOptions* o = GetOptions();
    QMdiSubWindow* active = gClientWindow ? gClientWindow->GetActiveMDIChild() : nullptr;
    // The parameter table's window is not part of the program yet, so the
    // diagram's own frame is the only window whose picture can be asked for.
    if (o && active && active == static_cast<QMdiSubWindow*>(fDiagramWindow)) o->PrintSettings.PrintImage = TPrintImage(0);
  }
  OleCopyToClipboard();
}

void TTimingApp::OleCopyToClipboard() {
  TDgmView* w = Window();
  if (!w || !w->DrawWnd) return;
  // The user's print choices stay as they are: the picture is drawn from a
  // copy of them, as a vector picture that documents paste and the same
  // picture as an image.
  TTimingPrintSettings settings;
  if (TOptions* o = GetOptions()) settings = o->PrintSettings;
  TClipboardPicture picture;
  if (!RenderClipboardPicture(w->DrawWnd->Core(), settings, picture)) {
    kv::MessageBox("The picture could not be made: " + picture.error, GetAppName(), kv::MB_OK | kv::MB_ICONERROR);
    return;
  }
  if (!kv::Clipboard().SetPictures({{"image/emf", picture.emf}, {"image/png", picture.png}}))
    kv::MessageBox("The picture could not be put on the clipboard.", GetAppName(), kv::MB_OK | kv::MB_ICONERROR);
}

void TTimingApp::CmOleCopyViewToClipboard() {
  if (!Window()) return;
  if (CreateViewSelectionDialog(true)) return;
  gViewOleCopyFlag = true;
  CmOleCopyToClipboard();
  gViewOleCopyFlag = false;
}

void TTimingApp::CeOleCopyToClipboard(TCommandEnabler& ce) { ce.Enable(true); }
