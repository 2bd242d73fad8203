// The project commands of the shell, the project's MDI child, and what the
// project windows reach of the shell through their hooks.
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstring>

#include "platform/dirs.h"
#include "app/app.h"
#include "view/ui/dgmfiles.h"
#include "app/commands.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "document/diagrammanager.h"
#include "options/options.h"
#include "options/propcache.h"
#include "options/scriptmgr.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "project/ui/convertdlg.h"
#include "project/ui/projinstall.h"
#include "project/ui/projopts.h"
#include "project/ui/projuihooks.h"
#include "project/ui/projwnd.h"
#include "editor/reportwnd.h"
#include "core/active.h"
#include "model/parameters/liblist.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "editor/ui/sourcehost.h"
#include "script/perlhost.h"
#include "script/scripthooks.h"
#include "simulator/backend.h"
#include "simulator/buildproject.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "io/hdl/hdlhost.h"
#include "simulator/designtree.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/tree.h"
#include "view/ui/dgmwindow.h"

namespace {

// The frame of the project window.  New and Open replace the project inside
// it; its close box closes the project (asking first to save its changes),
// and the frame goes with it until a project command makes a project again.
class TProjectMDIChild : public TDocumentWindow {
 public:
  TProjectMDIChild(TProjectWindow* window, const std::string& caption) : TDocumentWindow("Project") {
    setObjectName("TProjectMDIChild");
    setWidget(window);
    setWindowTitle(QString::fromUtf8(caption.c_str()));
    if (gMainWindow) setWindowIcon(gMainWindow->windowIcon());
    resize(380, 300);
  }
  TProjectWindow* Window() const { return static_cast<TProjectWindow*>(widget()); }
  void WndSave() override {
    if (Window()) Window()->WndSave();
  }
  void WndSaveAs() override {
    if (Window()) Window()->WndSaveAs();
  }
  void UpdateCaption() override {
    if (Window()) Window()->UpdateCaption();
  }
  // The program may end with the project open: its end asks nothing here.
  bool CanClose() override { return TSelfSizingWindow::CanClose(); }

 protected:
  // The project window in the frame, and with it the project, goes when
  // the frame does (its own clean-up takes the project from the back end).
  void closeEvent(QCloseEvent* e) override {
    if (!TProjectWindow::SaveSessionCheck()) {
      e->ignore();
      return;
    }
    SavePosition();
    e->accept();
    deleteLater();
  }
};

TProjectMDIChild* gProjectWindow = nullptr;

class TShellProjectHost : public TProjectUiHost {
 public:
  std::string ActiveDiagramFile() override { return GetTimFile(); }
  void SaveActiveDiagram() override {
    if (TDgmMDIChild* w = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr) w->WndSave();
  }
  bool SaveSessionCheckDiagram() override {
    TDgmMDIChild* w = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr;
    return !w || w->SaveSessionCheck() != kv::IDCANCEL;
  }
  bool OpenDiagram(const char* path) override {
    TDgmMDIChild* w = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr;
    return w && w->OpenFile(path);
  }
  void ConvertDiagram(int filterIndex) override {
    TDgmMDIChild* w = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr;
    if (!w) return;
    // The copy goes beside the diagram, which a project may list from
    // anywhere: outside the project's folder only after the user agrees.
    TSimulationProject* p = GetCurrentSimulationProject();
    const std::string target = w->ConvertedFileName(filterIndex);
    if (p && !p->MayWriteNamedFile(TSFileName::NewTSFileName(target.c_str()), "converted diagram")) return;
    w->ConvertFile(filterIndex);
  }
  void HandleCWDChange(bool force) override { ::HandleCWDChange(force); }
  void SetLanguageString(const char* text) override { ::SetLanguageString(text); }
  // The hook scripts refresh the macro palette themselves when they end.
  void ProcessTimFile(TSFileName* file) override { ::ProcessTimFile(file); }
  void ProcessProjectFile() override { ::ProcessProjectFile(); }
  // The design's nets become rows of the active diagram.
  bool AddWatchSignalToDiagram(TSimulationProject* p, TTreeConnectionInst* c) override {
    return fTree.AddWatchSignalToDiagram(p, c);
  }
  bool AddMutPortToDiagram(TSimulationProject* p, TTreeConnectionInst* c, bool add) override {
    return fTree.AddMutPortToDiagram(p, c, add);
  }
  // The scripts keep the declarations of every diagram of the project.
  void DiagramRemoved(const char* canonical) override {
    ExecutePerlFunctionWithStringInput("DiagramCacheList::RemoveDiagramCacheFromList", canonical ? canonical : "");
    ExecutePerlFunction("DiagramCacheList::BuildMasterDeclarationList");
  }
  void CloseReportTab(TSFileName* file) override {
    if (file && !file->IsEmpty()) ::CloseReportTab(file->GetCanonical());
  }
  void BreakPointsChanged(TSFileName* file) override {
    if (file && !file->IsEmpty())
      if (TSourceEdit* e = GetEditList()->FileMatch(file->GetCanonical())) e->UpdateDisplay(true);
    if (TReportWindow* w = GetReportWnd()) w->UpdateBreakPoints();
  }
  bool EngineTraceFlag() override { return zembl::gTraceFlag != 0; }
  bool EngineInteractiveFlag() override { return gStartInInteractiveModeFlag != 0; }
  bool EngineSynopsysFlag() override { return zembl::gSynopsisCheckOnFlag != 0; }

 private:
  TDesignTreeProjectHost fTree;
};

// The HDL writers answer from the open project and its design.
class TShellHdlHost : public IHdlHost {
 public:
  std::string LanguageSetting() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p && p->GetSimulationLanguageDialect() ? p->GetSimulationLanguageDialect() : "";
  }
  std::string LanguageClass() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p && p->GetSimulationLanguage() ? p->GetSimulationLanguage() : "";
  }
  int DelayType() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p ? p->GetDelayType() : IHdlHost::DelayType();
  }
  bool DumpWatch() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p && p->GetDumpWatchFlg();
  }
  bool IsSimulatingProject() override { return ::IsSimulatingProject(); }
  bool GetTopModule(std::string& name, std::vector<std::string>& ports) override {
    if (!GetCurrentProjectView(false)) return false;
    TSimulationProject* p = GetCurrentSimulationProject();
    TTreeModule* top = p ? p->GetTheTopModule() : nullptr;
    if (!top) return false;
    name = top->GetName();
    ports.clear();
    auto* list = top->GetPorts();
    for (auto* e = list->head.next; e != &list->tail; e = e->next)
      if (e->item) ports.push_back(list->At(e)->GetName());
    return true;
  }
  void RedrawDiagram() override { GetSimulatorHost().RedrawDiagram(); }
  // The active diagram's libraries in list order; its own table, which the
  // list may hold at its head, is not one of them.
  std::vector<TParmDataList*> GetLibs() override {
    std::vector<TParmDataList*> libs;
    TLibList* list = ::GetLibs();
    if (!list) return libs;
    TParmDataList* own = gActiveDiagram().parmDatas;
    for (auto* e = list->head.next; e != &list->tail; e = e->next)
      if (e->item && e->item != own) libs.push_back(e->item);
    return libs;
  }
};

// The export registry's file-dialog text, pairs of description and patterns
// each ended by a zero, the whole ended by an empty text.
std::string ExportFilterPairs() {
  TScriptMgr* registry = GetOptions() ? GetOptions()->ExportFilters : nullptr;
  const char* text = registry ? registry->GetOFNString() : nullptr;
  std::string pairs;
  if (!text) return pairs;
  // Descriptions and patterns alternate; a description is shown without
  // the settings' script mark.
  bool description = true;
  for (const char* p = text; *p; p += std::strlen(p) + 1, description = !description) {
    const std::string item = description ? WithoutScriptMark(p) : std::string(p);
    pairs.append(item.c_str(), item.size() + 1);
  }
  return pairs;
}

TProjectWindow* ProjectWindow();

void FillHooks() {
  SetExportFilterSource(&ExportFilterPairs);
  TProjectUiHooks& h = ProjectUiHooks();
  h.mainWindow = [] { return static_cast<QWidget*>(gMainWindow); };
  h.createFrame = [](TProjectWindow* window, const std::string& caption) {
    gProjectWindow = new TProjectMDIChild(window, caption);
    if (gClientWindow) {
      gClientWindow->AddChild(gProjectWindow);
      gProjectWindow->PerformCreate();
    }
    QObject::connect(gProjectWindow, &QObject::destroyed, [] { gProjectWindow = nullptr; });
  };
  h.setFrameCaption = [](const std::string& caption) {
    QString text = QString::fromUtf8(caption.c_str());
    if (gProjectWindow && gProjectWindow->windowTitle() != text) gProjectWindow->setWindowTitle(text);
  };
  h.getFramePlacement = [](TWindowPlacement* out) {
    if (!gProjectWindow) return false;
    QRect r = gProjectWindow->geometry();
    *out = {r.x(), r.y(), r.width(), r.height(), gProjectWindow->isMaximized(), gProjectWindow->isMinimized()};
    return true;
  };
  h.setFramePlacement = [](const TWindowPlacement& p) {
    if (!gProjectWindow) return;
    gProjectWindow->setGeometry(p.x, p.y, p.w, p.h);
    if (p.minimized) gProjectWindow->showMinimized();
    else if (p.maximized) gProjectWindow->showMaximized();
  };
  h.diagramSaveSessionCheck = [] {
    TDgmMDIChild* w = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr;
    return !w || w->SaveSessionCheck() != kv::IDCANCEL;
  };
  h.openDiagram = [](const char* path) {
    if (TDgmMDIChild* w = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr) w->OpenFile(path);
  };
  h.diagramFileNew = [] {
    if (TDgmMDIChild* w = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr) w->CmFileNew();
  };
  // The back end (and through it the scripts) works on the open project.
  h.loadIntoBackEnd = [](TSimulationProject* p) { GetSimulator()->Load(p); };
  h.harborSetEnablesBasedOnRunState = [](int state) { HarborSetEnablesBasedOnRunState(state); };
  h.harborSetLanguageBox = [] { HarborSetLanguageBox(); };
  h.projectNew = [] { GetApplication()->CmProjectNew(); };
  h.projectOpen = [] { GetApplication()->CmProjectOpen(); };
  h.projectSave = [] { GetApplication()->CmProjectSave(); };
  h.projectSaveAs = [] { GetApplication()->CmProjectSaveAs(); };
  h.timingDocSaveAction = [](const char* label) { TimingDocSaveAction(label); };
  h.scrollToBottomOfDiagramAndRedraw = [] { ScrollToBottomOfDiagramAndRedraw(); };
  h.sourceWindows = [] {
    std::vector<TSourceWindowPlacement> out;
    for (TSourceEdit* e : GetEditList()->Editors()) {
      if (e->IsNewText()) continue;
      TSourceWindowPlacement p;
      p.file = e->GetFileName();
      p.line = static_cast<int>(e->CurrentLine()) + 1;
      if (QWidget* f = e->Frame()) {
        QRect r = f->geometry();
        p.x = r.x(), p.y = r.y(), p.w = r.width(), p.h = r.height();
        p.maximized = f->isMaximized();
        p.minimized = f->isMinimized();
      }
      out.push_back(p);
    }
    return out;
  };
  h.openSourceWindow = [](const TSourceWindowPlacement& p) {
    GetEditList()->ZoomTo(p.file, p.line > 0 ? p.line : 1, false, false);
    TSourceEdit* e = GetEditList()->FileMatch(CanonicalPath(p.file));
    QWidget* f = e ? e->Frame() : nullptr;
    if (!f || p.w <= 0 || p.h <= 0) return;
    f->setGeometry(p.x, p.y, p.w, p.h);
    if (p.minimized) f->showMinimized();
    else if (p.maximized) f->showMaximized();
  };
  h.promptAndHandleSourceWindowClosings = [] { PromptAndHandleSourceWindowClosings(); };
  h.zoomTo = [](TSFileName* file, int line) {
    if (file && !file->IsEmpty()) GetEditList()->ZoomTo(file->GetCanonical(), line > 0 ? line : 1, false, false);
  };
  h.updateBreakPoints = [] {
    if (TReportWindow* w = GetReportWnd()) w->UpdateBreakPoints();
  };
  h.loadIntoBackEnd = [](TSimulationProject* p) {
    GetSimulator()->Load(p);
    if (TReportWindow* w = GetReportWnd()) w->FollowSimLogFile();
  };
  h.buildHDLTree = [] { GetSimulator()->BuildHDLTree(); };
  h.compileFile = [](const char* path) {
    if (path) GetApplication()->CmPrjCompile(path);
  };
  h.exportTestBench = [] { GetApplication()->CmExportTestBench(); };
  h.templateDialog = [] { GetApplication()->CmOpenTemplate(); };
  h.insertAtCurrent = [](const std::string& line) { GetEditList()->InsertAtCurrent(line, true); };
  // A value typed into the State column goes into the running design.
  h.setValue = [](void* node, const TProjectEditValue& v, int delayMode) {
    if (!node) return;
    s_setval_value value{};
    value.format = v.format;
    std::string text = v.text;
    std::vector<s_acc_vecval> words;
    switch (v.format) {
      case accScalarVal: value.value.scalar = v.scalar; break;
      case accIntVal: value.value.integer = v.integer; break;
      case accRealVal: value.value.real = v.real; break;
      case accVectorVal:
        for (const auto& [a, b] : v.vector) words.push_back({static_cast<int>(a), static_cast<int>(b)});
        if (words.empty()) words.push_back({0, 0});
        value.value.vector = words.data();
        break;
      default: value.value.str = text.data(); break;
    }
    s_setval_delay delay{};
    delay.time.type = accSimTime;
    delay.model = delayMode;
    acc_set_value(static_cast<handle>(node), &value, &delay);
    GetSimulatorHost().RedrawDiagram();
    if (TProjectWindow* w = ProjectWindow()) w->Refresh();
  };
  TProjectOptionsHooks& o = ProjectOptionsHooks();
  // The command line is read as the back end reads it before a compile.
  o.buildProject = [](int argc, char** argv, TSimulationProject* p) {
    ISimulatorBackEnd* sim = GetSimulator();
    const int state = sim->GetRunState();
    if (state != kSimRunning && state != kSimStopped) sim->InitializeCompile();
    ResetCommandLineState();
    BuildProject(argc, argv, p);
    if (TReportWindow* w = GetReportWnd()) w->FollowSimLogFile();
  };
  o.isSimIndependently = [] { return IsSimIndependently(); };
  o.associatedVerilogFile = [](const char* diagram) {
    auto* sim = dynamic_cast<TVerilogSimulator*>(GetSimulator());
    return sim && diagram ? sim->GetAssociatedVerilogFile(diagram) : std::string();
  };
  o.harborSetLanguageBox = [] { HarborSetLanguageBox(); };
  o.setLanguageString = [](const char* text) { SetLanguageString(text); };
  o.rebuildTree = [] {
    if (TProjectView* v = GetCurrentProjectView(false)) {
      v->GetWindow()->SetRebuildTreeFlag(true);
      v->GetWindow()->Refresh();
    }
  };
}

TProjectWindow* ProjectWindow() {
  TProjectView* view = GetCurrentProjectView(true);
  return view ? view->GetWindow() : nullptr;
}

}  // namespace

IHdlHost& ShellHdlHost() {
  static TShellHdlHost host;
  return host;
}

TProjectUiHost& ShellProjectHost() {
  static TShellProjectHost host;
  return host;
}

void InstallProjectWindows() {
  InstallProjectUi(&ShellProjectHost());
  FillHooks();
}

void RemoveProjectWindows() {
  DestroyProjectView();
  ProjectUiHooks() = TProjectUiHooks();
  ProjectOptionsHooks() = TProjectOptionsHooks();
  SetExportFilterSource({});
  InstallProjectUi();
}

bool AskToSaveChangedProjectAtExit() {
  TProjectView* view = GetCurrentProjectView(false);
  TProjectWindow* w = view ? view->GetWindow() : nullptr;
  if (!w || !w->GetProject() || !w->GetProject()->IsModified()) return true;
  const std::string name = w->GetProject()->GetProjectFileName()->Canonical();
  const int answer = kv::MessageBox(name + " has changed.\nSave changes?", kv::ProgramName(),
                                    kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION | kv::MB_TASKMODAL);
  if (answer == kv::IDCANCEL) return false;
  // The save writes the desktop file beside the project; a Save As the user
  // cancels, or a save that failed, keeps the program running.
  if (answer == kv::IDYES) return w->WndSave() == 1;
  return true;
}

void RememberOpenProject(const std::string& settingsFile) {
  TProjectView* view = GetCurrentProjectView(false);
  TProjectWindow* w = view ? view->GetWindow() : nullptr;
  if (!w || !w->GetProject() || !TProjectWindow::ValidFileName || !gPropCache) return;
  gPropCache->WritePrivateProfileStringA("PLINTHOVER", "OPEN PROJECT",
                                         w->GetProject()->GetProjectFileName()->Canonical(),
                                         settingsFile.c_str());
}

void TTimingApp::CmProjectNew() {
  TProjectWindow::NewProject(nullptr, TMyString(), TMyString(), true);
  HarborSetLanguageBox();
}

void TTimingApp::CeProjectNew(TCommandEnabler& ce) {
  ce.Enable(true);
  HarborSetLanguageBox();
}

// Every way of opening a project (the menu, its history, the command line, a
// file dropped on the frame) ends with the project window in front: opening
// the project's diagram raises the diagram window, which the client area's
// default size lets cover the project window whole.
void TTimingApp::OpenProjectFile(const std::string& path) {
  TProjectWindow::OpenProject(path.c_str());
  ::HandleCWDChange(false);
  HarborSetLanguageBox();
  QTimer::singleShot(0, [] {
    if (!gProjectWindow || !gClientWindow) return;
    gClientWindow->BringToFront(gProjectWindow);
  });
}

void TTimingApp::CmProjectOpen() { OpenProjectFile(""); }

// A project saved under a name of its own keeps its log beside it: the
// log's tab names that file from now on.
void TTimingApp::CmProjectSave() {
  if (TProjectWindow* w = ProjectWindow()) w->WndSave();
  if (TReportWindow* w = GetReportWnd()) w->FollowSimLogFile();
}

void TTimingApp::CmProjectSaveAs() {
  if (TProjectWindow* w = ProjectWindow()) w->WndSaveAs();
  ::HandleCWDChange(false);
  if (TReportWindow* w = GetReportWnd()) w->FollowSimLogFile();
}

void TTimingApp::CmProjectOpt() {
  GetCurrentProjectView(true);
  CreateProjectOptionsDlg(gMainWindow);
}

void TTimingApp::CeProjectPrint(TCommandEnabler& ce) { ce.Enable(false); }

void TTimingApp::CmPrjAddFiles() {
  if (TProjectWindow* w = ProjectWindow()) w->AddFilesWithUpdate(0);
}

void TTimingApp::CmPrjAddDiagrams() {
  if (TProjectWindow* w = ProjectWindow()) w->AddFilesWithUpdate(6);
}

void TTimingApp::CmExportConvert() {
  if (TProjectView* v = GetCurrentProjectView(true)) v->GetWindow()->GetProject()->ConvertTimFiles();
}

void TTimingApp::CeExportConvert(TCommandEnabler& ce) {
  // Asking whether there is something to convert makes no project.
  TProjectView* v = GetCurrentProjectView(false);
  TProjectFileList* files = v ? v->GetWindow()->GetProject()->GetFileList() : nullptr;
  ce.Enable(files && files->head.next != &files->tail);
}

void TTimingApp::CmPrjRemoveFile() {
  if (TProjectWindow* w = ProjectWindow()) w->RemoveFileWithUpdate();
}

void TTimingApp::CmPrjFileView() {
  if (TProjectWindow* w = ProjectWindow()) w->ToggleTreeControlViewWithUpdate();
}

void TTimingApp::CePrjFileView(TCommandEnabler& ce) {
  ce.Enable(true);
  // Asking for a check mark makes no project: without one the new
  // project's setting shows.
  TProjectView* v = GetCurrentProjectView(false);
  ce.SetCheck(!v || v->GetWindow()->GetProject()->GetFileNamesShown() ? 1 : 0);
}

void TTimingApp::CmPrjHideItems() {
  if (TProjectWindow* w = ProjectWindow()) w->ToggleHiddenItemsWithUpdate();
}

void TTimingApp::CePrjHideItems(TCommandEnabler& ce) {
  ce.Enable(true);
  TProjectView* v = GetCurrentProjectView(false);
  ce.SetCheck(!v || v->GetWindow()->GetProject()->GetHideEmptyLists() ? 1 : 0);
}

void TTimingApp::CmPrjRefresh() {
  if (TProjectWindow* w = ProjectWindow()) {
    w->SetRebuildTreeFlag(true);
    w->Refresh();
  }
}

void TTimingApp::CmPrjSetStartingPoint() {
  if (TProjectWindow* w = ProjectWindow()) w->SetStartingPoint();
}

void TTimingApp::CmPrjResetStartingPoint() {
  if (TProjectWindow* w = ProjectWindow()) w->ResetStartingPoint();
}

void TTimingApp::OpenProjectHistory(int index) {
  TOptions* o = GetOptions();
  if (!o || index < 0 || index >= o->ProjectHistory.GetFileCount()) return;
  OpenProjectFile(static_cast<const char*>(o->ProjectHistory.GetFile(index)));
}
