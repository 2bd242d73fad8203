// The parameter window's frame and the application's commands that act on
// the active diagram's parameter table.
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "app/app.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "app/parmframe.h"
#include "core/active.h"
#include "dialogs/parameter/libdlg.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "dialogs/parameter/parmsampledlg.h"
#include "dialogs/parameter/parmwindow.h"
#include "document/diagrammanager.h"
#include "document/diskfile.h"
#include "model/parameters/parmdatalist.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/qt/qtplatform.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

TParmMDIChild::TParmMDIChild(TTimingDiagram& diagram, TParmView& view)
    : TDocumentWindow("Parameter"), fDiagram(&diagram), fView(&view) {
  setObjectName("TParmMDIChild");
  setWidget(&view);
  // Close turns into Minimize, so the system menu offers no Close.
  if (QMenu* menu = systemMenu()) {
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
      if (!items[i]->text().remove('&').startsWith("Close")) continue;
      if (i > 0 && items[i - 1]->isSeparator()) menu->removeAction(items[i - 1]);
      menu->removeAction(items[i]);
    }
  }
  // Only one of the diagram and the table shows a selection at a time.
  QObject::connect(this, &QMdiSubWindow::aboutToActivate, this, [] {
    if (TSelection* s = GetSelection()) s->EraseAndClearValid();
  });
  resize(640, 200);
  if (diagram.document) diagram.document->RegisterDependentMDIChild(this);
  UpdateCaption();
}

void TParmMDIChild::UpdateCaption() {
  if (!fDiagram || !fDiagram->document) return;
  const std::string file = fDiagram->dgmView ? fDiagram->dgmView->GetTimFile() : GetTimFile();
  const bool dirty = fDiagram->document->IsDirtyDoc();
  const QString caption = "Parameter - " + kv::ToQt(DisplayFileName(file).c_str()) + (dirty ? "*" : "") +
                          kv::ToQt(DiskFileCaptionMark(file).c_str());
  if (caption != windowTitle()) setWindowTitle(caption);
}

void TParmMDIChild::WndSave() {
  if (fDiagram && fDiagram->dgmView) fDiagram->dgmView->CmFileSaveProject();
}

void TParmMDIChild::WndSaveAs() {
  if (fDiagram && fDiagram->dgmView) fDiagram->dgmView->CmFileSaveAs();
}

void TParmMDIChild::closeEvent(QCloseEvent* e) {
  e->ignore();
  showMinimized();
}

void MakeParmWindows(TTimingDiagram& diagram) {
  if (!diagram.document) return;
  auto* view = new TParmView(*diagram.document);
  diagram.parmView = view;
  auto* frame = new TParmMDIChild(diagram, *view);
  diagram.parmFrame = frame;
  if (gMainWindow) frame->setWindowIcon(gMainWindow->windowIcon());
  ParmViewHook() = [] { return static_cast<QWidget*>(GetActiveParmView()); };
  // The frame joins the MDI area once the area has shown: windows added
  // before that are placed by the area to overlap least, which would move
  // the diagram off its own place.  Without a stored place the table
  // stands below the diagram; the options may ask for both to be tiled.
  QWidget* dgmFrame = diagram.dgmFrame;
  TDgmView* dgm = diagram.dgmView;
  QTimer::singleShot(0, frame, [frame, dgmFrame, dgm] {
    // Joining must not take the diagram's place: the area would restore a
    // maximised diagram to give the new window the maximised state.
    auto* before = static_cast<QMdiSubWindow*>(dgmFrame);
    const bool maximized = before && before->isMaximized();
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    if (gClientWindow) gClientWindow->AddChild(frame);
    frame->PerformCreate();
    if (maximized && frame->isMaximized()) frame->showNormal();
    if (maximized && !before->isMaximized()) before->showMaximized();
    // The command-line diagram was read before this: the table counts it.
    if (TParmView* v = frame->View()) v->Grid()->CalcRowMax();
    if (frame->NoSavedPlacement) {
      const QRect d = dgmFrame ? dgmFrame->geometry() : QRect(0, 0, 640, 400);
      frame->setGeometry(d.left(), d.bottom() + 1, 640, 200);
    }
    // The diagram stays the window the user works in.
    if (gClientWindow && dgmFrame) gClientWindow->setActiveSubWindow(static_cast<QMdiSubWindow*>(dgmFrame));
    const TOptions* o = GetOptions();
    if (o && o->TileOnOpen && dgm) dgm->TileMeAndParm();
  });
  TParmWindow::ShellCommandHook() = [](int id) {
    if (gApplication) gApplication->ProcessCommand(id);
  };
  TParmWindow::ShellCommandEnabledHook() = [](int id) {
    TCommandEnabler ce(id);
    return gApplication && gApplication->ProcessEnabler(ce) && ce.IsEnabled();
  };
  ParmWindowDropHook() = [](const std::vector<std::string>& files) {
    if (gApplication) gApplication->EvDropFiles(files);
  };
  if (!gLibDlg) InitLibDlg(gMainWindow);
  if (!gParmDlg) {
    InitParmPropertiesDlg(gMainWindow);
    DrawWndDialogs().ParmProperties = [](QWidget*, TParm* p) { CreateParmPropertiesDlg(p); };
    DrawWndDialogs().AddTriggeredSample = [](QWidget* w, TSample* s, int x, TSigObjIterator& row) {
      if (auto* draw = dynamic_cast<TDrawWnd*>(w)) CreateAddTriggeredSampleDialog(w, draw->Core(), s, x, row);
    };
    DrawWndDialogs().AddSampleDelay = [](QWidget* w, TSample* s, TSmartEvent& edge) {
      CreateAddSampleDelayDialog(w, s, edge);
    };
    // A cleared diagram takes the dialog's target with it.
    auto previous = TDgmWindow::ClearProjectHook;
    TDgmWindow::ClearProjectHook = [previous] {
      // The library dialog first: it takes the diagram's own table out of
      // the library list before the clear resets that list.
      CancelLibraryDlg();
      CancelParmPropertiesDlg();
      if (previous) previous();
    };
  }
}

void ReleaseParmWindows() {
  // The library dialog may hold the properties dialog as its receiver.
  RemoveLibDlg();
  RemoveParmPropertiesDlg();
  // A frame that never joined the MDI area has no owner to delete it.
  for (TDocumentWindow* w : std::vector<TDocumentWindow*>(TDocumentWindow::Children()))
    if (dynamic_cast<TParmMDIChild*>(w) && !w->parentWidget()) delete w;
  DetachAllParmWindows();
  ParmViewHook() = nullptr;
}

// --- the application's commands ------------------------------------------------------------

namespace {
TParmView* Parm() { return GetTimingDiagramManager() && GetTimingDocument() ? GetActiveParmView() : nullptr; }

void RecordIf(const char* label, bool changed) {
  if (!GetTimingDiagramManager() || !GetTimingDocument()) return;
  if (changed) TimingDocSetDirtyFlag(true);
  TimingDocSaveAction(label);
}

void SetCellDisplay(int mode) {
  TDiagramStyle* style = GetDiagramStyle();
  if (!style) return;
  style->ParamWndCellDisplay = mode;
  if (TGridWnd* g = GetGridWnd()) g->update();
  RecordIf("Parm Window Display Change", true);
}
}  // namespace

TParmView* FocusedParmView() {
  if (!GetTimingDiagramManager() || !GetTimingDocument()) return nullptr;
  // With the application in the background (or no window system) Qt reports no
  // focus widget; the main window still remembers which child had it.
  QWidget* focus = QApplication::focusWidget();
  if (!focus && gMainWindow) focus = gMainWindow->focusWidget();
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (auto* view = dynamic_cast<TParmView*>(w)) return view;
  return nullptr;
}

void TTimingApp::CmLibPreferences() {
  if (TParmView* w = Parm()) w->CmLibPreferences();
}

void TTimingApp::CmViewLibParts() {
  if (TParmView* w = Parm()) w->CmViewLibParts();
}

void TTimingApp::CmCopyRefParms() {
  if (TParmView* w = Parm()) w->CmCopyRefParms();
}

void TTimingApp::CmUpdatePrjFromLibs() {
  if (TParmView* w = Parm()) w->CmUpdatePrjFromLibs();
}

void TTimingApp::CmDelete() {
  if (TParmView* w = FocusedParmView()) w->CmDelete();
  else if (TDgmView* v = GetTimingDocument() ? GetDgmView() : nullptr) v->CmDelete();
}

void TTimingApp::CeDelete(TCommandEnabler& ce) {
  if (TParmView* w = FocusedParmView()) {
    ce.Enable(w->HasSelection());
    return;
  }
  TSelection* sel = GetTimingDocument() && GetDgmView() ? GetSelection() : nullptr;
  ce.Enable(sel && sel->IsValid());
}

void TTimingApp::CmAddFreeParameter() {
  if (TParmView* w = Parm()) w->CmAddFreeParm();
}

void TTimingApp::CmFileSaveFreeParms() {
  if (TParmView* w = Parm()) w->CmFileSaveFreeParms();
}

void TTimingApp::CmFileSaveAllParms() {
  if (TParmView* w = Parm()) w->CmFileSaveAllParms();
}

void TTimingApp::CmHideParmData() {
  if (TParmView* w = Parm()) w->CmHideParmData();
}

void TTimingApp::CeHideParmData(TCommandEnabler& ce) {
  TParmView* w = Parm();
  TParmDataList* values = w ? gActiveDiagram().parmDatas : nullptr;
  ce.Enable(values && values->head.next != &values->tail && w->HasSelection());
}

void TTimingApp::CmShowParmData() {
  if (TParmView* w = Parm()) w->CmShowParmData();
}

void TTimingApp::CeShowParmData(TCommandEnabler& ce) {
  TParmDataList* values = Parm() ? gActiveDiagram().parmDatas : nullptr;
  ce.Enable(values && values->HasHiddenParmDatas());
}

void TTimingApp::CmOptionValue() { SetCellDisplay(0); }
void TTimingApp::CmOptionFormula() { SetCellDisplay(1); }

void TTimingApp::CeOptionValue(TCommandEnabler& ce) {
  const TDiagramStyle* style = Parm() ? GetDiagramStyle() : nullptr;
  ce.Enable(style != nullptr);
  ce.SetCheck(style && style->ParamWndCellDisplay == 0 ? 1 : 0);
}

void TTimingApp::CeOptionFormula(TCommandEnabler& ce) {
  const TDiagramStyle* style = Parm() ? GetDiagramStyle() : nullptr;
  ce.Enable(style != nullptr);
  ce.SetCheck(style && style->ParamWndCellDisplay == 1 ? 1 : 0);
}

void TTimingApp::CmOptParmWndFont() {
  if (TParmView* w = Parm()) RecordIf("Change Parm Window Font", w->ChangeParmWndFont());
}

void TTimingApp::CmOptParmWndBkGnd() {
  if (TParmView* w = Parm()) RecordIf("Change Parm Window Background", w->ChangeParmWndBkGnd());
}

void TTimingApp::CmOptParmWndStripColor() {
  if (TParmView* w = Parm()) RecordIf("Change Parm Header Color", w->ChangeParmWndStripColor());
}

void TTimingApp::CmOptParmWndStripFontColor() {
  if (TParmView* w = Parm()) RecordIf("Change Parm Header Font Color", w->ChangeParmWndStripFontColor());
}
