#include "app/assembly_diagram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPointer>
#include <QResizeEvent>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/app.h"
#include "app/buttonvis.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/mainframe.h"
#include "app/statusbar.h"
#include "core/active.h"
#include "dialogs/misc/edgedlg.h"
#include "document/parmfiles.h"
#include "document/textinput.h"
#include "document/undo.h"
#include "dialogs/misc/filterdlg.h"
#include "dialogs/misc/propdlg.h"
#include "dialogs/misc/samplehdldlg.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "dialogs/parameter/parmwindow.h"
#include "graphics/dcgd.h"
#include "dialogs/parameter/markerdlg.h"
#include "dialogs/parameter/textdlg.h"
#include "dialogs/signal/editedgesdlg.h"
#include "editor/reportwnd.h"
#include "io/import/signalloader.h"
#include "io/ui/editpoddlg.h"
#include "model/signals/bus.h"
#include "model/signals/tsignal.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/dupsiglist.h"
#include "model/signals/clock.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "options/style.h"
#include "project/ui/projwnd.h"
#include "script/perlhost.h"
#include "simulator/designtree.h"
#include "view/differences.h"
#include "view/drawwnd.h"
#include "view/wavedraw.h"
#include "view/filters.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"
#include "view/ui/savedialoghook.h"
#include "view/ui/viewstatus.h"
#include "view/ui/windowhost.h"
#include "zemblsrc/tree.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "dialogs/parameter/parmwindow.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/smartevent.h"
#include "model/signals/siglist.h"
#include "options/stylehost.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/richedit.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "view/ui/buttonbar.h"
#include "view/ui/timereadout.h"
#include "view/ui/timeruler.h"

namespace {

// ===========================================================================
// The window side of the options, the style, the samples and the rows: what
// the libraries below the windows ask of the active diagram's panes, the
// parameter window, the report window and the source editors.
// ===========================================================================

// The measuring and background requests of the fonts reach a pane through
// a window object of its own, made anew when the pane is a new one.
class TPaneWindows {
 public:
  HWND Of(QWidget* pane) {
    if (!pane) return nullptr;
    TEntry& e = fPanes[pane];
    if (!e.widget || !e.window) {
      e.widget = pane;
      e.window = std::make_unique<kv::qt::TQtWindow>(pane);
    }
    return e.window.get();
  }

 private:
  struct TEntry {
    QPointer<QWidget> widget;
    std::unique_ptr<kv::qt::TQtWindow> window;
  };
  std::map<const QWidget*, TEntry> fPanes;
};

// The options' requests of the windows.  The base is the options' host of
// the document layer and the diagram window's zoom; the shell's host below
// adds the harbor and the status bar.
struct TOptionsWindowRequests : TDiagramWindowOptionsHost {
  // The settings were read into the host in force before this one (the
  // editors' tab width); they go back to it when this one goes.
  TOptionsWindowRequests() { fTabSpaces = GetOptionsHost().GetTabSpaces(); }
  ~TOptionsWindowRequests() override {
    if (&GetOptionsHost() != this) GetOptionsHost().SetTabSpaces(fTabSpaces);
  }
  void NewBigHolder(std::size_t bytes) override {
    fBigHolderBytes = bytes;
    ::NewBigHolder(bytes);
  }
  bool NeedWaveLibFile() override {
    if (ClockedSignalsExist()) return true;
    ISimulatorBackEnd* back = GetSimulatorManager() ? GetSimulator() : nullptr;
    TSimulationProject* p = back ? back->GetSimProject() : nullptr;
    return p && p->needsModelLibrary;
  }
  void CalcParmTextLengths() override { ::CalcParmTextLengths(); }
  void UpdateBreakPoints() override {
    if (TReportWindow* w = GetReportWnd()) w->UpdateBreakPoints();
  }
  double GetGridVScroll() override {
    TGridWnd* g = ::GetGridWnd();
    return g ? static_cast<double>(g->YPos()) : TDiagramWindowOptionsHost::GetGridVScroll();
  }
  int GetGridClientRight() override {
    TGridWnd* g = ::GetGridWnd();
    return g ? g->width() : -1;
  }
  void ParmWindowSetDisplayTimeUnit(TOptions& options, TUnit u) override {
    if (TParmView* v = GetActiveParmView()) v->SetDisplayTimeUnit(u);
    else TDiagramWindowOptionsHost::ParmWindowSetDisplayTimeUnit(options, u);
  }
  // The readout writes in its own font (before it exists: the program's).
  int TimeMeasureTextHeight() override {
    QORTimeMeasure* m = GetTimeMeasure();
    const QFontMetrics fm(m ? m->font() : QApplication::font());
    return fm.height() + fm.leading();
  }
  void FontsReset() override {
    if (TLabelWnd* w = ::GetLabelWnd()) w->FontChanged();
    if (TDgmView* v = GetDgmView(); v && v->TimeLine) v->TimeLine->update();
    if (TGridWnd* g = ::GetGridWnd()) g->FontChanged();
    if (TParmView* p = GetActiveParmView()) {
      QResizeEvent size(p->size(), p->size());
      QCoreApplication::sendEvent(p, &size);
    }
  }
  // One tab width for every source editor, the open ones at once.
  int GetTabSpaces() override { return fTabSpaces; }
  void SetTabSpaces(int n) override {
    fTabSpaces = n;
    if (TEditList* editors = GetEditList())
      for (TSourceEdit* e : editors->Editors())
        if (e && e->Control()) e->Control()->SetTabWidth(n);
  }
};

// The style's host: what the options keep comes from their own host, the
// panes and backgrounds from the active diagram's windows.
struct TStyleWindows : IStyleHost {
  IStyleHost* options = nullptr;  // the options' host, never null while installed
  TPaneWindows panes;

  int GetSlotHeight() override { return options->GetSlotHeight(); }
  void InitializeSignalHeight(TDiagramStyle& style) override { options->InitializeSignalHeight(style); }
  void SetParamCellHeight(int pixels) override { options->SetParamCellHeight(pixels); }
  void SetDrawWndBackground(COLORREF color) override { options->SetDrawWndBackground(color); }
  void ResetFontsAndColors(TDiagramStyle& style) override { options->ResetFontsAndColors(style); }
  void InitSignalPens() override { options->InitSignalPens(); }
  bool PrintSettingsReadIn(int fieldType, const char* value) override {
    return options->PrintSettingsReadIn(fieldType, value);
  }
  void LabelWndSetBackgroundColor() override { options->LabelWndSetBackgroundColor(); }
  void TextToRTFString(const char* text, TMyString& rtf, const LOGFONT* font) override {
    options->TextToRTFString(text, rtf, font);
  }
  void RTFToTextString(const char* rtf, TMyString& text) override { options->RTFToTextString(rtf, text); }

  HWND GetDrawWnd() override {
    TDgmView* v = GetDgmView();
    return panes.Of(v ? v->DrawWnd : nullptr);
  }
  HWND GetGridWnd() override { return panes.Of(::GetGridWnd()); }
  HWND GetExprWnd() override { return panes.Of(::GetExprWnd()); }
  HWND GetLabelWnd() override { return panes.Of(::GetLabelWnd()); }
  void ResetWindowBackgrounds() override {
    if (THeadWnd* h = GetHeadWnd()) h->SetBackGroundColor();
    if (IButtonBar* b = GetButtBar()) b->SetBackgroundColor();
    if (TReportWindow* r = GetReportWnd()) r->SetBackground(0);
  }
  void LabelWndSetJustification() override {
    if (TLabelWnd* w = ::GetLabelWnd()) w->SetJustification();
  }
  void RedrawDgm() override { ::RedrawDgm(); }
};

// The samples' routines come from the settings' registries; their edits
// act on the active diagram's selection and document.
struct TSampleWindows : ISampleHost {
  const char* GetScriptNameFromDescription(TSampleRegistry registry, const char* description) override {
    TOptions* o = GetOptions();
    TScriptMgr* m = !o ? nullptr : registry == TSampleRegistry::Conditional ? o->ConditionalRoutines : o->ActionRoutines;
    return m ? m->GetScriptNameFromDescription(description)
             : ISampleHost::GetScriptNameFromDescription(registry, description);
  }
  void StartCreateMultiSampleDelayMode() override {
    if (TDrawWndCore* w = ::GetDrawWnd()) w->StartCreateMultiSampleDelayMode();
  }
  void SaveAction(const char* label) override {
    if (GetTimingDiagramManager() && GetTimingDocument()) TimingDocSaveAction(label);
  }
  void SetSelectedParm(TParm* parm) override {
    if (TSelection* s = GetSelection()) s->SetSelectedParm(parm);
  }
  void ClearValidSelection() override {
    if (TSelection* s = GetSelection()) s->ClearValid();
  }
  void UnkinkAndRepaint() override { ::UnkinkAndRepaint(); }
};

// An event that an edit removes goes with the row's position, so that its
// parameters and markers go into the removal that undelete brings back.
struct TRowEdits : TFilteringSignalHost {
  void RemoveEventForUndo(TSignal& row, TEventIterator& it) override {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    TSigObjIterator at;
    if (rows) at = TSigObjIterator(rows);
    if (!rows || !at.findF(&row)) {
      TFilteringSignalHost::RemoveEventForUndo(row, it);
      return;
    }
    TSmartEvent edge(at, it);
    it.Rem(edge);
  }
};

struct TWindowHosts {
  TStyleWindows style;
  TSampleWindows samples;
  IStyleHost* previousStyle = nullptr;
  ISampleHost* previousSamples = nullptr;
};
TWindowHosts* gWindowHosts = nullptr;

void InstallWindowHosts() {
  if (gWindowHosts) return;
  gWindowHosts = new TWindowHosts;
  TWindowHosts& w = *gWindowHosts;
  w.style.options = &GetStyleHost();
  w.previousStyle = SetStyleHost(&w.style);
  w.previousSamples = SetSampleHost(&w.samples);
}

void RemoveWindowHosts() {
  if (!gWindowHosts) return;
  SetSampleHost(gWindowHosts->previousSamples);
  SetStyleHost(gWindowHosts->previousStyle);
  delete gWindowHosts;
  gWindowHosts = nullptr;
}

// ===========================================================================

// The prefixes the options read live as long as the program; the classes
// keep their own copies, which the tool bar's right clicks change.
void SetAutoNames(const TOptions& o) {
  static TMyString delay, setup, hold;
  TSignal::AutoNamePrefix = o.SignalAutoName;
  TClock::AutoNamePrefix = o.ClockAutoName;
  TBus::AutoNamePrefix = o.BusAutoName;
  delay = o.DelayAutoName;
  setup = o.SetupAutoName;
  hold = o.HoldAutoName;
  TDelay::AutoNamePrefix = delay;
  TSetup::AutoNamePrefix = setup;
  THold::AutoNamePrefix = hold;
}

// The options reach the diagram windows, the harbor and the status bar.
struct TOptionsHost : TOptionsWindowRequests {
  void WndSaveAllWindowPositions() override { TDocumentWindow::WndSaveAllWindowPositions(); }
  void SetUpButtonVisibilityList() override { ::SetUpButtonVisibilityList(); }
  void ReadButtonVisibility(const char* iniFile) override {
    if (TButtonVisibilityList* list = GetButtonVisibilityList()) list->ReadFromINI(iniFile);
  }
  void WriteButtonVisibility(const char* iniFile) override {
    if (TButtonVisibilityList* list = GetButtonVisibilityList()) list->WriteToINI(iniFile);
  }
  bool DiagramBarIsVisible() override { return ::DiagramBarIsVisible(); }
  bool StatusBarEnabled(const TOptions& options) override {
    ITimingStatusBar* bar = GetStatusBar();
    return bar ? bar->IsEnabled() : IOptionsHost::StatusBarEnabled(options);
  }
  void InitSignalPens(TOptions&) override { TSignalObj::InitSignalPens(); }
  void SetAutoNamePrefixes(const TOptions& options) override { SetAutoNames(options); }
};

// Rows are still finished by the document layer (bus members resolved,
// spacer names cleared); the shell adds its status bar, cursor, pens and
// the waveform window's mapping.
struct TReaderHost : TImportFileParseHost {
  void ShowFileReadMessage(const char* name, int lines, int rows, int parms) override {
    if (ITimingStatusBar* bar = GetStatusBar()) bar->ShowFileReadMessage(TMyString(name), lines, rows, parms);
  }
  void RestoreStatusBar() override {
    if (ITimingStatusBar* bar = GetStatusBar()) bar->Restore();
  }
  void ShowStatusText(const char* text) override {
    if (ITimingStatusBar* bar = GetStatusBar()) bar->ShowMessage(TMyString(text));
  }
  void RepaintAfterError() override { RepaintDiagramWindows(); }
  // The scroll position a diagram file kept, once the whole file is read.
  void ApplyScrollPos(double, double drawX, double drawY) override {
    if (TDrawWndCore* w = GetDrawWnd()) w->SetScrollPosition(drawX, drawY);
  }
  void ApplyZoomRange(double from, double to) override {
    if (TDrawWndCore* w = GetDrawWnd()) w->ZoomStartEnd(from, to, true);
  }
  // The names a merge gave its rows are forgotten when the read ends.
  void FlushDupSigList() override { DupSigList.Flush(); }
  void DeleteCompressionList() override {
    if (TDrawWndCore* w = GetDrawWnd()) w->CompressionList.DeleteList();
  }
  void InitSignalPens() override { TSignalObj::InitSignalPens(); }
  void SetPixelSlantFromAngle() override {
    if (TDiagramStyle* style = GetDiagramStyle()) style->SetPixelSlantFromAngle();
  }
  void BeginWaitCursor() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
  void EndWaitCursor() override { QApplication::restoreOverrideCursor(); }
};

// The rows reach the active diagram's windows and the simulator's design
// nodes; the display and import filters decide what is hidden.
struct TSignalHost : TRowEdits {
  bool IsFilteredOut(const char* name) override { return ::IsFilteredOut(name); }
  void InvalidateBusRow(TBus* bus, TSignalObj* skip, int x0, int x1) override {
    if (bus) bus->Invalidate(skip, x0, x1);
  }
  void InvalidateLabelPane(bool erase) override {
    if (TLabelWnd* w = GetLabelWnd()) w->Invalidate(erase);
  }
  int RowTopPixel(const TSignalObj* row) override {
    TDrawWndCore* w = GetDrawWnd();
    TSigObjList* rows = gActiveDiagram().scrSignals;
    if (!w || !rows) return 0;
    for (TSigObjIterator it(*rows); it.NotAtTail(); it.PreInc())
      if (it.Current() == row) return w->SignalsToPixels(it);
    return 0;
  }
  int DrawClientWidth() override {
    TDrawWndCore* w = GetDrawWnd();
    return w ? w->Client.Width() : 0;
  }
  int TimeToPixels(double t) override {
    TDrawWndCore* w = GetDrawWnd();
    return w ? w->TimeToPixels(t) : 0;
  }
  void InvalidateDrawRect(const TRect& rect, bool erase) override {
    if (TDrawWndCore* w = GetDrawWnd()) w->InvalidateRect(rect, erase);
  }
  int CalcRowSize(TSignalObj& row) override { return TDrawWndCore::CalcSize(row); }
  // A restarted cursor stands at its last difference only when no compare
  // row has a difference wide enough to show.
  bool DifferencesLeftInView() override {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    return GetDgmView() && rows && AnyCompareRowDiffers(*rows);
  }
  bool NodeIsInputPort(const void* node) override {
    return node && (static_cast<const zembl::tree_node*>(node)->flags & zembl::TF_PORT_INPUT);
  }
  bool NodeIsOutputPort(const void* node) override {
    return node && (static_cast<const zembl::tree_node*>(node)->flags & zembl::TF_PORT_OUTPUT);
  }
};

// Comparisons reach the report window's list and the harbor's buttons.
struct TDifferenceDisplays : IDifferenceDisplays {
  void HarborSetEnablesBasedOnCompare(bool enable) override { ::HarborSetEnablesBasedOnCompare(enable); }
  bool UpdateDifferences() override {
    if (TReportWindow* w = GetReportWnd()) return w->UpdateDifferences();
    return IDifferenceDisplays::UpdateDifferences();
  }
};

// Chrono libraries' formulas go through the user's formula script.
struct TChronoFormulaHost : IChronoFormulaHost {
  void RunScript(const char* file) override { ExecutePerlScript(file); }
  std::vector<std::string> CallSub(const char* sub, const std::vector<std::string>& args) override {
    return CallPerlSubScalar(sub, args);
  }
};

struct TAssembly {
  TOptionsHost options;
  TChronoFormulaHost chrono;
  IChronoFormulaHost* previousChrono = nullptr;
  TReaderHost reader;
  TSignalHost rows;
  TDifferenceDisplays differences;
  IOptionsHost* previousOptions = nullptr;
  IFileParseHost* previousReader = nullptr;
  ISignalHost* previousRows = nullptr;
  IDifferenceDisplays* previousDifferences = nullptr;
  TExportFilterPattern previousPatterns = nullptr;
};

TAssembly* gAssembly = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// The parameters' and the formulas' hosts: answered by the waveform window,
// the options and the parameter table from start-up, whether or not a
// parameter window is open.

namespace {

// What a parameter draws with: the lanes, handles, focus pen and time range
// of the waveform window, the options' sizes, labels measured in the font
// they are drawn in.  The table's notifications come from TParmGridHost.
struct TDiagramParmHost : TParmGridHost {
  double GetMaxTime() override {
    TDrawWndCore* w = GetDrawWnd();
    return w ? w->MaxDiagramTime : IParmHost::GetMaxTime();
  }
  bool IsPrinting() override {
    TDrawWndCore* w = GetDrawWnd();
    return Printing || (w && w->IsPrinting());
  }
  // One parameter lane is one row unit of the window that lays the rows out.
  int GetParmLevelHeight() override {
    const int unit = GetRowsHost().GetSlotHeight();
    return unit > 0 ? unit : IParmHost::GetParmLevelHeight();
  }
  int StateOffset(char state) override { return ::StateOffset(state, 1, GetParmLevelHeight()); }
  int GetHandleWidth() override {
    const TOptions* o = GetOptions();
    return o && o->HandleSize > 0 ? o->HandleSize : IParmHost::GetHandleWidth();
  }
  COLORREF GetFocusColor() override {
    const TOptions* o = GetOptions();
    return o ? o->FocusRectColor : IParmHost::GetFocusColor();
  }
  // Labels are measured on every edge move: one screen context serves them
  // all, and the widths of rich texts are kept.
  int MeasureLabel(const char* text, unsigned kind) override {
    if (!text) return 0;
    if (!fMeasure) fMeasure = CreateScreenDC();
    if (!fMeasure) return IParmHost::MeasureLabel(text, kind);
    TDCGD gd(fMeasure.get());
    TSize size;
    if (kind == 2) {
      auto it = fRichWidths.find(text);
      if (it != fRichWidths.end()) return it->second;
      if (!gd.GetRichTextExtent(text, static_cast<int>(std::strlen(text)), size, kind)) return IParmHost::MeasureLabel(text, kind);
      if (fRichWidths.size() >= 4096) fRichWidths.clear();
      fRichWidths.emplace(text, static_cast<int>(size.cx));
      return size.cx;
    }
    gd.GetTextExtent(text, static_cast<int>(std::strlen(text)), size);
    return size.cx;
  }

  std::unique_ptr<TGdiDC> fMeasure;
  std::unordered_map<std::string, int> fRichWidths;
};

TDiagramParmHost* gParmHost = nullptr;
IParmHost* gPreviousParmHost = nullptr;

void InstallParmHosts() {
  gParmHost = new TDiagramParmHost;
  gPreviousParmHost = SetParmHost(gParmHost);
  // Every undo step keeps the waveform window's view: undo and redo of a
  // zoom put it back without reading the diagram again.
  UndoViewCapture() = []() -> std::function<void()> {
    const TDrawWndCore* w = GetDrawWnd();
    if (!w) return nullptr;
    const double first = w->FirstVisibleTime, last = w->LastVisibleTime;
    const double y = static_cast<double>(w->Scroller.YPos);
    return [first, last, y] {
      if (TDrawWndCore* now = GetDrawWnd()) {
        now->ZoomStartEnd(first, last, false);
        now->SetScrollPosition(now->Scroller.XPos, y);
      }
    };
  };
}

void RemoveParmHosts() {
  if (!gParmHost) return;
  UndoViewCapture() = nullptr;
  SetParmHost(gPreviousParmHost);
  delete gParmHost;
  gParmHost = nullptr;
}

}  // namespace

char TDiagramExprHost::GetLibrarySeparator() {
  const TOptions* o = GetOptions();
  return o && o->LibrarySeparator[0] ? o->LibrarySeparator[0] : IExprHost::GetLibrarySeparator();
}

double TDiagramExprHost::GetLargestTime() {
  TDrawWndCore* w = GetDrawWnd();
  return w ? w->MaxDiagramTime : IExprHost::GetLargestTime();
}

// ---------------------------------------------------------------------------

void InstallDiagramAssembly() {
  if (gAssembly) return;
  gAssembly = new TAssembly;
  TAssembly& a = *gAssembly;
  a.previousOptions = SetOptionsHost(&a.options);
  a.previousReader = SetFileParseHost(&a.reader);
  a.previousRows = SetSignalHost(&a.rows);
  a.previousDifferences = SetDifferenceDisplays(&a.differences);
  a.previousChrono = SetChronoFormulaHost(&a.chrono);
  InstallWindowHosts();
  InstallParmHosts();
  // The diagram view's hints go to the status bar.
  SetViewStatusSink({[](int id) {
                       if (ITimingStatusBar* bar = GetStatusBar()) bar->ShowMessage(id);
                     },
                     [](const char* text) {
                       if (ITimingStatusBar* bar = GetStatusBar()) bar->ShowMessage(TMyString(text));
                     },
                     [] {
                       if (ITimingStatusBar* bar = GetStatusBar()) bar->Restore();
                     }});
  // What a double click on a text or a marker in the waveforms opens.
  DrawWndDialogs().EditText = [](QWidget* w, TTextObject* t) { CreateTextEditDlg(w, t); };
  DrawWndDialogs().EditMarker = [](QWidget* w, TTimeMarker* m) { CreateEditMarkerDialog(w, m); };
  DrawWndDialogs().EditEdges = [](QWidget* w) { CreateEditEdgesDlg(w); };
  DrawWndDialogs().EditPods = [](QWidget* w) { CreateEditPodDlg(w); };
  DrawWndDialogs().EdgePlacement = [](QWidget* w, TSmartEvent& e) { CreateEdgePlacementDialog(w, e); };
  // The sample HDL dialog: its routines come from the settings' registries,
  // View HDL shows the code through the script the registry names, and a
  // delayed transition is picked in the waveforms while the parameter
  // properties dialog steps aside.
  RoutineRegistryHook() = [](TSampleRegistry registry) {
    std::vector<TRoutineEntry> entries;
    TOptions* o = GetOptions();
    TScriptMgr* m = !o ? nullptr : registry == TSampleRegistry::Conditional ? o->ConditionalRoutines : o->ActionRoutines;
    if (TScriptList* list = m ? m->GetScriptList() : nullptr)
      for (auto* e = list->head.next; e != &list->tail; e = e->next)
        entries.push_back({static_cast<const char*>(e->item->Description), static_cast<const char*>(e->item->Script)});
    return entries;
  };
  SampleHdlViewer() = [](TSample& sample) {
    // The script finds the sample as the selected parameter.
    if (TSelection* sel = GetSelection()) sel->SetSelectedParm(&sample);
    SetIndirectPerlSub("ViewSampleHDL");
    ExecutePerlScript("indirect.pl");
  };
  SamplePickHooks().HideParmDialog = [] {
    if (gParmDlg && gParmDlg->isVisible()) gParmDlg->hide();
  };
  SamplePickHooks().AttachToDelaySampleEdge = [](TSample& sample) {
    if (TSelection* sel = GetSelection()) sel->SetSelectedParm(&sample);
    if (TDrawWndCore* w = GetDrawWnd()) w->StartSelectDelaySampleEdgeMode();
  };
  DrawWndDialogs().ReshowParmDialog = [] { ReshowParmDlgIfHid(); };
  DrawWndDialogs().EnableAccels = [](bool enable) {
    if (gMainWindow) gMainWindow->EnableAccels(enable);
  };
  // A cleared diagram takes the dialogs' and the parameter table's targets
  // with it: nothing it showed is used once it is gone.
  TDgmWindow::ClearProjectHook = [] {
    CancelFilterDlg();
    CancelEditEdgesDlg();
    CancelEditPodDlg();
    CancelMacroDlg();
    CancelSignalDialogs();
    if (TGridWnd* grid = GetGridWnd()) {
      grid->Reset();
      grid->update();
    }
  };
  TDgmWindow::GoToDeclarationHook = [](TSignalObj& row) {
    auto* node = static_cast<tree_node*>(row.GetOstrivanNode());
    if (!node) return;
    TTreeConnectionInst declaration(node);
    TSFileName* file = declaration.GetFileName();
    const int line = declaration.GetFileLine();
    if (file && !file->IsEmpty() && line > 0) GetEditList()->ZoomTo(file->GetCanonical(), line, false, false);
  };
  TDgmWindow::AddDiagramToProjectHook = [](const std::string& path) {
    const std::string full = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    if (TProjectView* project = GetCurrentProjectView(true))
      if (TProjectWindow* window = project->GetWindow()) window->AddFilesToProjectWithUpdate(full.c_str());
  };
  // The save dialogs' type hook finds the export types' extensions.
  a.previousPatterns = SetExportFilterPatternLookup(&ExportFilterPatternOf);
  // The settings are read: the rows' pens and the automatic names follow
  // them from the start, not only after Drawing Options.
  if (TOptions* o = GetOptions()) {
    o->InitializeAutoNames();
    TSignalObj::InitSignalPens();
  }
}

void RemoveDiagramAssembly() {
  if (!gAssembly) return;
  TAssembly& a = *gAssembly;
  TDgmWindow::ClearProjectHook = nullptr;
  TDgmWindow::GoToDeclarationHook = nullptr;
  TDgmWindow::AddDiagramToProjectHook = nullptr;
  RoutineRegistryHook() = nullptr;
  SampleHdlViewer() = nullptr;
  SamplePickHooks() = {};
  DrawWndDialogs().ReshowParmDialog = nullptr;
  DrawWndDialogs().EnableAccels = nullptr;
  DrawWndDialogs().EditText = nullptr;
  DrawWndDialogs().EditMarker = nullptr;
  DrawWndDialogs().EditEdges = nullptr;
  DrawWndDialogs().EditPods = nullptr;
  DrawWndDialogs().EdgePlacement = nullptr;
  SetViewStatusSink({});
  SetExportFilterPatternLookup(a.previousPatterns);
  RemoveParmHosts();
  RemoveWindowHosts();
  SetChronoFormulaHost(a.previousChrono);
  SetDifferenceDisplays(a.previousDifferences);
  SetSignalHost(a.previousRows);
  SetFileParseHost(a.previousReader);
  SetOptionsHost(a.previousOptions);
  delete gAssembly;
  gAssembly = nullptr;
}
