// The report window in the shell: its document window, the host through
// which it reaches the dialogs and the diagram, and the report, find in
// files and report background commands.
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>
#include <QStringList>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "app/scriptstop.h"
#include "core/active.h"
#include "dialogs/misc/findfilesdlg.h"
#include "document/diagrammanager.h"
#include "editor/reporttabs.h"
#include "options/options.h"
#include "options/style.h"
#include "model/signals/difference.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/qt/execdialog.h"
#include "script/perlhost.h"
#include "core/sfilename.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "editor/ui/sourcehost.h"
#include "platform/qt/richedit.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "simulator/backend.h"
#include "view/ui/dgmwindow.h"

namespace {

// The file types of Save Report Tab As, description and pattern pairs.
const char* const HDL_FILE_FILTER =
    "HDL Source Files (*.v,*.vo,*,vr,*.vhd;*.vho)|*.v;*.vo;*.vr;*.vhd;*.vho|Verilog Files (*.v,*.vo)|*.v;*.vo|VHDL "
    "Files (*.vhd;*.vho)|*.vhd;*.vho|Standard Delay Files (*.sdf;*.sdo)|*.sdf;*.sdo|Perl Source Files "
    "(*.pl;*.ipl;*.epl;*.pm)|*.pl;*.ipl;*.epl;*.pm|Drovellant Status Files (*.log)|*.log|Timing Diagrams "
    "(*.tim)|*.tim|Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

// "Label|*.a;*.b|..." in the form Qt's file dialogs take.
QString QtFilter(const char* filter) {
  const QStringList parts = QString::fromUtf8(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    if (patterns == "*.*") patterns = "*";
    out << parts[i] + " (" + patterns + ")";
  }
  return out.join(";;");
}

class TReportMDIChild : public TDocumentWindow {
 public:
  TReportMDIChild() : TDocumentWindow("Report") {
    setObjectName("TReportMDIChild");
    fWindow = new TReportWindow;
    SetReportWnd(fWindow);
    setWidget(fWindow);
    fWindow->SetCaptionSink([this](const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); });
    // The window is never closed, so its system menu offers no Close.
    if (QMenu* menu = systemMenu()) {
      const QList<QAction*> items = menu->actions();
      for (int i = 0; i < items.size(); ++i) {
        if (!items[i]->text().remove('&').startsWith("Close")) continue;
        if (i > 0 && items[i - 1]->isSeparator()) menu->removeAction(items[i - 1]);
        menu->removeAction(items[i]);
      }
    }
    resize(640, 260);
  }
  ~TReportMDIChild() override {
    if (GetReportWnd() == fWindow) SetReportWnd(nullptr);
  }
  TReportWindow* ReportWindow() const { return fWindow; }
  void WndSave() override { fWindow->WndSave(); }
  void WndSaveAs() override { fWindow->WndSaveAs(); }
  void UpdateCaption() override { fWindow->UpdateCaption(); }

 protected:
  // A close request minimizes: the window lives as long as the program.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    showMinimized();
  }
  void focusInEvent(QFocusEvent* e) override {
    TDocumentWindow::focusInEvent(e);
    fWindow->EvActivate();
  }

 private:
  TReportWindow* fWindow;
};

TBreakPoint* NthBreakPoint(int index) {
  TSimulationProject* p = GetCurrentSimulationProject();
  if (!p || index < 0) return nullptr;
  DList<TBreakPoint*>* list = p->GetBreakList();
  int i = 0;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++i)
    if (i == index) return e->item;
  return nullptr;
}

// The editor of the breakpoint's file redraws its marks.
void RedrawBreakPointFile(TSFileName* file) {
  if (!file || file->IsEmpty()) return;
  if (TSourceEdit* e = GetEditList()->FileMatch(file->GetCanonical())) e->UpdateDisplay(true);
}

class TShellReportHost : public IReportHost {
 public:
  // The log the open project writes; the default name without one.
  std::string GetSimLogFile() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    TSFileName* log = p ? p->GetLogFile() : nullptr;
    if (log && !log->IsEmpty() && std::string(log->GetNameAndExt()) != "nolog") return log->GetCanonical();
    // The program's one default log, named in the folder it started in:
    // a file dialog that moved the working directory since must not give
    // the log tab a second, empty namesake.
    return ::GetSimLogFile()->GetCanonical();
  }
  // The model file the diagram simulation writes for the active diagram.
  std::string GetSimFile() override {
    TSFileName* model = ::GetSimFile();
    return model && !model->IsEmpty() ? model->GetCanonical() : std::string();
  }
  // An editor that shows the file takes it again from disk; one with
  // unsaved text keeps it (the outside-change check asks about it).
  void SourceFileChanged(const std::string& path) override {
    TSourceEdit* e = GetEditList()->FileMatch(CanonicalPath(path));
    if (e && !e->IsModified()) e->UpdateFile();
  }
  void ZoomTo(const std::string& path, long line) override {
    if (!path.empty()) GetEditList()->ZoomTo(path, line > 0 ? line : 1, false, false);
  }
  void RedrawSource(const std::string& path, bool recalc) override {
    if (TSourceEdit* e = GetEditList()->FileMatch(CanonicalPath(path))) e->UpdateDisplay(recalc);
  }
  bool HaveProject(bool create) override { return GetCurrentProjectView(create) != nullptr; }
  std::vector<TReportBreakPoint> GetBreakPoints() override {
    std::vector<TReportBreakPoint> out;
    TSimulationProject* p = GetCurrentSimulationProject();
    if (!p) return out;
    DList<TBreakPoint*>* list = p->GetBreakList();
    for (auto* e = list->head.next; e != &list->tail; e = e->next) {
      TBreakPoint* b = e->item;
      TReportBreakPoint r;
      r.isTime = b->IsTimeBreakPoint();
      r.file = b->GetFile() && !b->GetFile()->IsEmpty() ? b->GetFile()->GetCanonical() : "";
      r.line = b->GetLine();
      r.time = b->GetTime();
      r.enabled = b->IsActive();
      out.push_back(r);
    }
    return out;
  }
  void SetBreakPointEnabled(int index, bool enabled) override {
    TBreakPoint* b = NthBreakPoint(index);
    if (!b) return;
    if (enabled) b->Activate();
    else b->Deactivate();
    RedrawBreakPointFile(b->GetFile());
  }
  void DeleteBreakPoint(int index) override {
    TSimulationProject* p = GetCurrentSimulationProject();
    TBreakPoint* b = NthBreakPoint(index);
    if (!p || !b) return;
    TSFileName* file = b->GetFile();
    p->DeleteBreakPoint(b);
    RedrawBreakPointFile(file);
  }
  void AddBreakPoint(const TReportBreakPoint& bp) override {
    TSimulationProject* p = GetCurrentProjectView(true) ? GetCurrentSimulationProject() : nullptr;
    if (!p) return;
    if (bp.isTime) {
      p->AddBreakPoint(bp.time, bp.enabled);
      return;
    }
    TSFileName* file = TSFileName::NewTSFileName(bp.file.c_str());
    p->AddBreakPoint(file, static_cast<int>(bp.line), bp.enabled);
    RedrawBreakPointFile(file);
  }
  void ChangeBreakPoint(int index, const TReportBreakPoint& bp) override {
    TSimulationProject* p = GetCurrentSimulationProject();
    TBreakPoint* b = NthBreakPoint(index);
    if (!p || !b) return;
    TSFileName* old = b->GetFile();
    p->DeleteBreakPoint(b);
    RedrawBreakPointFile(old);
    AddBreakPoint(bp);
  }
  bool IsFileInProject(const std::string& path) override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p && p->ContainsFile(TSFileName::NewTSFileName(path.c_str()));
  }
  void AddFileToProject(const std::string& path) override {
    if (TProjectView* v = GetCurrentProjectView(true)) v->GetWindow()->AddFilesToProjectWithUpdate(path.c_str());
  }
  void ProjectSourceSaved(const std::string&) override { GetSimulatorHost().SetModifiedSinceLastHalfSimulation(true); }
  void MakeSearchDialog(QWidget* control) override {
    if (auto* c = dynamic_cast<TTerControl*>(control)) GetEditList()->ShowSearchDialog(c);
  }
  // The tab shows the log the script host writes, wherever that lives.
  std::string GetPerlLogFile() override { return GetPerlLogPath(); }
  void CreateFindInFilesDialog() override { ::CreateFindInFilesDialog(); }
  void PointFindInFilesDialog(QWidget* control) override {
    if (TFindInFilesDialog* d = GetFindInFilesDialog()) d->SetHandle(control);
  }
  void ReportOpen() override {
    const std::string path = kv::OpenFileDialog(GetReportWnd(), "Open report tab", "All Files (*)");
    if (!path.empty() && GetReportWnd()) GetReportWnd()->OpenFileNoDup(path, true, true, true, true);
    HandleCWDChange(false);
  }
  void ReportSaveAs() override {
    TReportWindow* w = GetReportWnd();
    IReportTab* tab = w ? w->GetCurrentTab() : nullptr;
    if (!tab) return;
    const QFileInfo info(QString::fromStdString(tab->GetFileName()));
    const std::string path =
        kv::SaveFileDialog(w, "Save Report Tab As", QtFilter(HDL_FILE_FILTER), info.absoluteFilePath());
    if (path.empty()) return;
    w->SaveAs(path);
    HandleCWDChange(false);
  }
  // The differences of the active diagram in time order over all compared
  // rows, as its cursor walks them.
  std::vector<TReportDifference> RebuildDifferences() override {
    std::vector<TReportDifference> rows;
    TDgmView* view = View();
    TSigObjList* list = view ? gActiveDiagram().scrSignals : nullptr;
    if (!list) return rows;
    list->ComputeTemporaryPositionInListForSignals();
    view->RebuildDifferences();
    TDifferencesIterator copy = view->Diffs.Differences;
    copy.Restart();
    auto add = [&]() {
      TDifferenceFilterIterator* f = copy.GetCurrent();
      if (TEventDifference* d = f ? f->Current() : nullptr) rows.push_back(Row(*d));
    };
    TEventDifference* previous = nullptr;
    TEventDifference* current = nullptr;
    bool stopped = false;
    while (!copy.AtLastDifference()) {
      add();
      if (TDifferenceFilterIterator* step = copy.IncSkipSmall()) current = step->Current();
      if (current == previous) {
        // A step that does not move on adds nothing more: leaving here ends
        // a walk that would otherwise never end.
        stopped = true;
        break;
      }
      previous = current;
    }
    if (!stopped) add();
    return rows;
  }
  bool GotoDifference(int row) override {
    TDgmView* view = View();
    TEventDifference* d = view ? Nth(*view, row) : nullptr;
    TSigObjList* list = view ? gActiveDiagram().scrSignals : nullptr;
    if (!d || !list) return false;
    TSigObjIterator at(list);
    at.findF(d->Owner);
    view->Diffs.Differences.SetDifference(at, d->Start, true);
    TDifferenceFilterIterator* f = view->Diffs.Differences.GetCurrent();
    if (!f || !f->Current()) return false;
    view->SelectDifference();
    ScrollToSelection();
    return true;
  }
  bool DifferenceExists(int row) override {
    TDgmView* view = View();
    return view && Nth(*view, row);
  }
  void DropFiles(const std::vector<std::string>& files) override {
    if (TTimingApp* app = GetApplication()) app->EvDropFiles(files);
  }

 private:
  static TDgmView* View() { return GetTimingDiagramManager() && GetApplication() ? GetDgmView() : nullptr; }
  static TReportDifference Row(const TEventDifference& d) {
    TReportDifference r;
    r.signal = d.Owner ? d.Owner->GetHashKey() : "";
    r.start = d.Start;
    r.end = d.End;
    r.referenceState = static_cast<const char*>(d.ReferenceText);
    r.compareState = static_cast<const char*>(d.ComparedText);
    return r;
  }
  // The difference the n-th row of the list stands for, or null.
  static TEventDifference* Nth(TDgmView& view, int n) {
    if (n < 0) return nullptr;
    TDifferencesIterator copy = view.Diffs.Differences;
    copy.Restart();
    for (int i = 0; i < n; ++i) copy.IncSkipSmall();
    TDifferenceFilterIterator* f = copy.GetCurrent();
    return f ? f->Current() : nullptr;
  }
};

TShellReportHost gShellReportHost;

// What a script run needs of the windows: the wait cursor, and the Perl log
// re-read after the run so that what the script said is there to see.
class TShellPerlUi : public IPerlHostUi {
 public:
  void BeginWaitCursor() override {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BeginScriptBusy();
  }
  void EndWaitCursor() override {
    EndScriptBusy();
    QApplication::restoreOverrideCursor();
  }
  bool StopRequested() override { return ScriptStopRequested(); }
  void ShowPerlLog(const char* path) override {
    if (TReportWindow* w = GetReportWnd()) w->OpenFileNoDup(path ? path : "", true, true, false, false);
  }
  void SelectPerlLog(const char* path) override {
    if (TReportWindow* w = GetReportWnd()) w->OpenFileNoDup(path ? path : "", true, true, true, false);
  }
};
TShellPerlUi gShellPerlUi;
TReportMDIChild* gReportChild = nullptr;

IReportTab* CurrentReportTab() {
  TReportWindow* w = GetReportWnd();
  return w ? w->GetCurrentTab() : nullptr;
}

}  // namespace

// The window joins the client the first time something is shown in it
// after start-up, so that the diagram's window keeps the room it was given.
void ShowReportMDIChild() {
  if (!gReportChild) return;
  if (gClientWindow && !gReportChild->mdiArea()) {
    gClientWindow->addSubWindow(gReportChild);
    gReportChild->PerformCreate();
  }
  // A result shown in the window is seen: the window comes in front of a
  // maximised diagram too.
  if (gClientWindow && gReportChild->mdiArea() == gClientWindow) gClientWindow->BringToFront(gReportChild);
  else gReportChild->show();
}

IReportHost& ShellReportHost() { return gShellReportHost; }
IPerlHostUi& ShellPerlUi() { return gShellPerlUi; }

void CreateReportMDIChild() {
  if (gReportChild) return;
  gReportChild = new TReportMDIChild;
  if (gMainWindow) gReportChild->setWindowIcon(gMainWindow->windowIcon());
  gReportChild->ReportWindow()->SetShowSink([] { ShowReportMDIChild(); });
  gReportChild->ReportWindow()->SetupWindow();
  // The window is one of the frame's from the start, so that the user can
  // bring it forward before anything is written into it; the diagram
  // stays the active window.
  if (gClientWindow) {
    ShowReportMDIChild();
    gReportChild->lower();
    const QList<QMdiSubWindow*> children = gClientWindow->subWindowList(QMdiArea::CreationOrder);
    if (!children.isEmpty() && children.first() != gReportChild) gClientWindow->setActiveSubWindow(children.first());
  }
  InitFindInFilesDialog(gMainWindow);
}

void RemoveReportMDIChild() {
  RemoveFindInFilesDlg();
  // A window that never joined the client goes here; the others go with it.
  if (gReportChild && !gReportChild->mdiArea()) delete gReportChild;
  gReportChild = nullptr;
}

void TTimingApp::CmFindInFiles() { ::CreateFindInFilesDialog(); }

void TTimingApp::CmReportOpen() { gShellReportHost.ReportOpen(); }

void TTimingApp::CmReportClose() {
  if (TReportWindow* w = GetReportWnd()) w->Close();
}

void TTimingApp::CeReportClose(TCommandEnabler& ce) {
  IReportTab* tab = CurrentReportTab();
  ce.Enable(tab && tab->IsClosable());
}

void TTimingApp::CmReportSave() {
  if (TReportWindow* w = GetReportWnd()) w->WndSave();
}

void TTimingApp::CeReportSave(TCommandEnabler& ce) {
  IReportTab* tab = CurrentReportTab();
  ce.Enable(tab && tab->IsSavable());
}

void TTimingApp::CmReportSaveAs() { gShellReportHost.ReportSaveAs(); }

void TTimingApp::CeReportSaveAs(TCommandEnabler& ce) { CeReportSave(ce); }

void TTimingApp::CmReportPrint() {
  if (TReportWindow* w = GetReportWnd()) w->Print();
}

void TTimingApp::CeReportPrint(TCommandEnabler& ce) {
  IReportTab* tab = CurrentReportTab();
  ce.Enable(tab && tab->IsPrintable());
}

void TTimingApp::CmOptReportBkgnd() {
  TOptions* o = GetOptions();
  if (!o) return;
  unsigned long colour = o->ReportWndBackColor;
  if (!ColorDialog(colour)) return;
  if (TReportWindow* w = GetReportWnd()) w->SetBackground(colour);
  else o->ReportWndBackColor = static_cast<COLORREF>(colour);
  if (GetTimingDiagramManager() && GetTimingDocument()) {
    if (TDiagramStyle* style = GetDiagramStyle()) o->DefaultStyle = *style;
    TimingDocSaveAction("Change Report Window Background");
  }
}
