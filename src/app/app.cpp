/*
 * Runs the desktop program from start to end: OwlMain makes the options and a TTimingApp, whose
 * Run builds the windows and the session, enters the Qt event loop and then takes the session
 * apart. Menu commands arrive as numbers in ProcessCommand and ProcessEnabler, which look up a
 * table entry and call the Cm or Ce handler it holds. Many handlers only pass the command on to
 * the diagram window, the active child window or the drawing window, and do nothing when there is
 * none. The order of start and end matters, because the frame, the hosts, the session and the
 * options refer to one another.
 */
#include "app/app.h"
#include "app/assembly.h"
#include "app/assembly_print.h"
#include "app/keyrouting.h"
#include "app/buttonvis.h"
#include "app/dde.h"
#include "app/diskwatch.h"
#include "app/harbor.h"
#include "app/parmframe.h"
#include "app/sessionend.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/docwindow.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "app/splash.h"
#include "app/statusbar.h"
#include "document/diagrammanager.h"
#include "document/docoptionshost.h"
#include "document/docfileparsehost.h"
#include "document/session.h"
#include "dialogs/misc/edgedlg.h"
#include "dialogs/misc/filterdlg.h"
#include "dialogs/misc/fontcolordlg.h"
#include "dialogs/misc/propdlg.h"
#include "dialogs/signal/editedgesdlg.h"
#include "io/ui/editpoddlg.h"
#include "document/undo.h"
#include "io/hdl/hdlwriters.h"
#include "dialogs/parameter/markerdlg.h"
#include "dialogs/parameter/textdlg.h"
#include "editor/reportwnd.h"
#include "editor/ui/sourcelist.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "io/import/importhost.h"
#include "io/import/importprompts.h"
#include "io/import/signalloader.h"
#include "io/import/textimporters.h"
#include "io/ui/importdlg.h"
#include "options/options.h"
#include "options/propcache.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/idletimer.h"
#include "print/ui/qtprinter.h"
#include "script/accuser.h"
#include "script/perlhost.h"
#include "app/scriptfilters.h"
#include "app/scriptwindows.h"
#include "view/differences.h"
#include "view/filters.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/viewstatus.h"
#include "view/ui/windowhost.h"

TTimingApp* gApplication = nullptr;
// Made in InitMainWindow and given to the frame. The destructor of TTimingApp only clears this
// pointer, once the frame has gone.
TTimingMDIClient* gClientWindow = nullptr;
TMyString gPathToExecutable;
TMyString gExeDir;

namespace {
// Held inside a function so that it exists from the first call, even one made while globals are
// still being initialised. It stays empty until SetSimulatorIdle fills it.
TSimulatorIdle& SimulatorIdle() {
  static TSimulatorIdle idle;
  return idle;
}

std::vector<kv::TDocTemplate>& DocTemplates() {
  static std::vector<kv::TDocTemplate> templates;
  return templates;
}

// Looks at the file name alone, so a dot in a folder does not count: "/a.b/Clock.TIM" gives ".tim"
// and "/a.b/readme" gives an empty string. The dot is part of the result.
std::string LowerExtension(const std::string& path) {
  std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  // std::tolower is defined only for unsigned char values and EOF; a byte above 127 passed as a
  // plain char could be negative.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// Files the diagram window opens rather than a source editor.
bool IsNonTextFile(const std::string& path) {
  // Project files (.hpj) count here too, so a caller has to pick them out before it opens the rest
  // as diagrams, as EvDropFiles does.
  std::string ext = LowerExtension(path);
  return ext == ".hpj" || ext == ".tim" || ext == ".tdml" || ext == ".tdm" || ext == ".bk";
}
}  // namespace

// Returns the hook that was set before, so a caller can put it back later. An empty hook makes
// IdleAction report no simulator work.
TSimulatorIdle SetSimulatorIdle(TSimulatorIdle idle) { return std::exchange(SimulatorIdle(), std::move(idle)); }

TRunningObjectTableManager::~TRunningObjectTableManager() = default;

TTimingApp* GetApplication() { return gApplication; }

TRunningObjectTableManager* GetRunningObjectTableManager() {
  return gApplication ? gApplication->GetRunningObjectTableManager() : nullptr;
}

const char* GetAppName() { return kv::ProgramName(); }

// Finds a top-level menu by its exact text, including any & before a shortcut letter. When nothing
// matches, position ends as the number of menus; without a main window or a text it is 0. Only the
// return value tells whether position is usable.
bool GetMainMenuBasedOnString(const char* text, unsigned& position) {
  position = 0;
  if (!gMainWindow || !text) return false;
  QList<QAction*> items = gMainWindow->menuBar()->actions();
  std::string wanted(text);
  for (; position < static_cast<unsigned>(items.size()); ++position) {
    // Only the first 64 bytes of a menu's text are compared, so a longer wanted text never
    // matches.
    std::string item = items[position]->text().toStdString().substr(0, 64);
    if (item == wanted) return true;
  }
  return false;
}

void CreateDrovellantDocTypes() {
  // Assigns the whole list, so a second call still leaves three templates rather than six.
  DocTemplates() = {{"Timing Files", "*.tim", "TIM"}, {"Diagrams", "*.tim", "TIM"}, {"Free Parameters", "*.fp", "FP"}};
}

TTimingApp::TTimingApp(const QStringList& arguments) {
  // Kept in the local 8-bit encoding, the form LoadAnyCommandLineFile hands to fopen. Element 0 is
  // the program itself.
  for (const QString& a : arguments) fCommandLine.push_back(a.toLocal8Bit().toStdString());
  TTimingDiagramManager::InitializeUntitledNumber();
  // Qt can answer this only when the application object already exists, so that object must be
  // made before TTimingApp.
  std::string exe = QCoreApplication::applicationFilePath().toStdString();
  gPathToExecutable = exe.c_str();
  auto slash = exe.rfind('/');
  // The slash stays on: "/opt/bin/prog" gives "/opt/bin/". File names can then be appended
  // directly.
  gExeDir = (slash == std::string::npos ? exe : exe.substr(0, slash + 1)).c_str();
  if (TOptions* o = GetOptions()) {
    // The program's data (scripts, help) lie in its program directory.
    std::string dir = kv::ProgramDir() + "/";
    o->SetFileDir(gExeDir);
    o->SetScriptDir((dir + "perl/").c_str());
    o->SetHelpFileDir((dir + "help/").c_str());
    o->SetVerilogLibDir(gExeDir);
  }
  AssembleProgram(*this);
  // From here on a signal that ends the session is a close: the service
  // starts before the event loop runs.
  InstallSessionEndHandlers();
}

// Runs when OwlMain's inner block ends, after TermInstance has released the session and after the
// options are deleted. The dialogs were given the main window when they were set up, so they are
// removed while fFrame still holds it.
TTimingApp::~TTimingApp() {
  RemoveUndoHost();
  DeleteStatusBar();
  fROT.reset();
  // An about box still open goes now; the start-up splash ends on its timer.
  if (TSplashWnd* splash = GetSplashWnd(); splash && splash->TimerId() == 0) splash->OkClicked();
  DeleteClosedSplashes();
  RemoveDiagramCommandDialogs();
  RemoveFilterDlg();
  RemoveImportWaveformDlg();
  RemoveEditEdgesDlg();
  RemoveEditPodDlg();
  RemoveMacroDlg();
  RemoveSignalDialogs();
  RemoveTestBench();
  fFrame.reset();
  gClientWindow = nullptr;
  DisassembleProgram();
}

// The session ends inside TermInstance, before Run returns, and so before OwlMain deletes the
// options. The exit status of the event loop passes through unchanged.
int TTimingApp::Run() {
  InitInstance();
  int status = QApplication::exec();
  return TermInstance(status);
}

void TTimingApp::InitInstance() {
  // The default simulation log (in the program's scratch folder) and the
  // script log are named once, before any dialog can move the working
  // directory.
  NameStartupLogs();
  // Creates fFrame and the session; the lines after it use fFrame without a check.
  InitMainWindow();
  fFrame->SetMenuAndAccelerators();
  fFrame->PerformCreate();
  fFrame->show();
  fFrame->SetupWindow();
  CreateReportMDIChild();
  SetupHarborGadgets();
  AddAllHarborControls();
  // Copied before the start-up scripts run and before any file is loaded, so neither can have
  // changed the style that becomes the default.
  if (TOptions* o = GetOptions(); o && GetTimingDiagramManager()) o->DefaultStyle = *GetDiagramStyle();
  InstallUndoHost();
  if (GetTimingDiagramManager()) TimingDocResetUndoHandler();
  fFrame->setWindowTitle(GetAppName());
  fFrame->setAcceptDrops(true);
  // Any argument means the user came for a file, not for the splash.
  if (fCommandLine.size() == 1) MakeSplashScreen(this);
  PreExecuteScripts();
  // Recovered work comes first: when OfferRecoveredWork returns true, the file named on the
  // command line is not opened.
  if (!OfferRecoveredWork()) LoadAnyCommandLineFile();
  // The count grows by one with each call and paces the menu updates in IdleAction. The callback
  // holds this object, and TermInstance drops the timer before the windows and the session go.
  fIdle = std::make_unique<kv::qt::TIdleTimer>([this] { return IdleAction(fIdleCount++); });
  InstallAppMessageFilter();
  StartDiagramFileWatch();
}

void TTimingApp::InitMainWindow() {
  kv::print::InstallQtPrinter();
  InstallPrintHosts();
  // The start-up scripts are compiled before the main window exists.
  PreloadPerlScripts();
  // Every window made from now on carries the program's icon, not the
  // toolkit's: the document windows inside the frame and the top-level ones.
  QApplication::setWindowIcon(AppIcon());
  // The client comes first because the frame's constructor takes it by reference.
  gClientWindow = new TTimingMDIClient;
  fFrame = std::make_unique<TMyMDIFrame>(GetAppName(), *gClientWindow, true, true);
  fFrame->setWindowIcon(AppIcon());
  // Set before the tool bar, status bar and dialogs below, which all receive this pointer.
  gMainWindow = fFrame.get();
  CreateHarborToolBar(gMainWindow);
  HarborUpdateContinuousSimulationButton();
  CreateStatusBar(gMainWindow, true);
  InitFilterDialog(gMainWindow);
  InitImportWaveformDlg(gMainWindow);
  InitEditEdgesDialog(gMainWindow);
  InitEditPodDlg(gMainWindow);
  InitMacroDlg(gMainWindow);
  InstallSignalDialogs(gMainWindow);
  InstallTestBench(gMainWindow);
  if (TOptions* o = GetOptions())
    if (ITimingStatusBar* bar = GetStatusBar()) bar->Enable(o->StatusBarMessages);
  // Each diagram gets its window as it is made.
  SetDiagramWindowsFactory([this](TTimingDiagram& diagram) {
    // The view is made before its window, whose constructor takes it by reference. Both are
    // recorded in the diagram.
    diagram.dgmView = new TDgmView(diagram);
    auto* w = new TDgmMDIChild(diagram, *diagram.dgmView);
    diagram.dgmFrame = w;
    w->setWindowIcon(gMainWindow->windowIcon());
    gClientWindow->AddChild(w);
    w->PerformCreate();
    // Its scroll bars and lower edge are on the screen from the start.
    gClientWindow->FitChild(w);
    // Only the first window made is kept here; later diagrams do not replace it. File New, Open
    // and Save go to this window, whichever child is active.
    if (!fDiagramWindow) fDiagramWindow = w;
    MakeParmWindows(diagram);
  });
  if (TOptions* o = GetOptions()) {
    // Made after the window factory is set, so that a diagram created from here on gets its
    // window.
    fSession = std::make_unique<TDocumentSession>(*o);
    AssembleSessionHosts();
    // Points into fSession and owns nothing, so it must be cleared whenever the session is
    // released.
    fTimingDocument = &fSession->Manager();
    LoadFilterList();
    fROT = std::make_unique<TRunningObjectTableManager>();
  }
}

// Stops the sources of calls first (message filter, session-end handlers, file watch, idle timer),
// so that none of them reaches a window or diagram that is being taken down.
int TTimingApp::TermInstance(int status) {
  RemoveAppMessageFilter();
  RemoveSessionEndHandlers();
  StopDiagramFileWatch();
  fIdle.reset();
  RemoveScriptWindows();
  RemoveReportMDIChild();
  RemoveProjectWindows();
  // The diagrams go before the options they read while they close; their
  // windows go with the frame and show nothing of them from here on.
  if (fDiagramWindow) fDiagramWindow->DetachDiagram();
  // The factory set in InitMainWindow captures this object and adds windows to the client; an
  // empty one keeps the rest of the shutdown from opening any.
  SetDiagramWindowsFactory({});
  RemoveUndoHost();
  DisassembleSessionHosts();
  ReleaseParmWindows();
  fSession.reset();
  fTimingDocument = nullptr;
  return status;
}

bool TTimingApp::IdleAction(long idleCount) {
  // A script that lets the windows repaint while it runs holds the design
  // and the diagram: the simulation goes on after it.
  if (PerlScriptRunning()) return true;
  // Without a hook there is nothing to do. While the simulator reports more work, the commands are
  // refreshed only at counts 0, 64, 128 and so on, since doing it at every step would slow the
  // run; once it reports none, every pass refreshes them.
  bool more = SimulatorIdle() ? SimulatorIdle()() : false;
  // While a simulation runs the menus and buttons follow its state.
  if (gMainWindow && (idleCount % 64 == 0 || !more)) gMainWindow->UpdateCommandStates();
  return more;
}

void TTimingApp::SaveSettingsAtClose() {
  TOptions* options = GetOptions();
  if (options) options->SaveIniOptions();
  std::string path = kv::SettingsDir() + GetINIFileName();
  // In the Windows function of this name, a null key together with a null value removes the whole
  // section.
  if (gPropCache) gPropCache->WritePrivateProfileStringA("SourceEdit", nullptr, nullptr, path.c_str());
  RememberOpenProject(path);
}

// Asks about the project first, unless CmExit has just done so, and then saves the settings before
// the main window is asked. The settings are therefore written even if the main window then
// refuses to close. The recovered copies go only when nobody has refused.
bool TTimingApp::CanClose() {
  if (!fProjectAsked && !AskToSaveChangedProjectAtExit()) return false;
  SaveSettingsAtClose();
  if (gMainWindow && !gMainWindow->CanClose()) return false;
  // Closed with the user's answers: copies of an earlier session's end are
  // no longer needed.
  RemoveRecoveredWork();
  return true;
}

// Opens only the first of the dropped files, whatever their number.
void TTimingApp::EvDropFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  const std::string file = files.front().substr(0, 1024);
  if (IsNonTextFile(file)) {
    if (!fDiagramWindow) return;
    if (LowerExtension(file) == ".hpj") {
      // Opening a project replaces the session, so the user is asked first, and Cancel leaves
      // everything as it was.
      if (fDiagramWindow->SaveSessionCheck() == kv::IDCANCEL) return;
      OpenProjectFile(file);
      return;
    }
    fDiagramWindow->OpenFileAfterAsking(file);
  } else {
    // Any other file is text for a source editor.
    GetEditList()->ZoomTo(file, 1, false, false);
  }
  HandleCWDChange(false);
}

void TTimingApp::LoadAnyCommandLineFile() {
  // The first word is the program, so a file needs at least two. Words after the second are
  // ignored.
  if (fCommandLine.size() < 2) return;
  const std::string& word = fCommandLine[1];
  // An option for another part of the program.  (A leading "/" is an
  // absolute path here, not an option.)
  if (word.empty() || word[0] == '-') return;
  // Opened only to learn whether the file can be read; it is closed at once and the real reader
  // opens it again by name.
  if (FILE* f = std::fopen(word.c_str(), "r")) {
    std::fclose(f);
  } else {
    kv::MessageBox("Unable to open file " + word + ".", "Unknown Command Line Argument", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  if (LowerExtension(word) == ".hpj") {
    // Made absolute, so that the name stays valid when the working directory changes later.
    OpenProjectFile(QFileInfo(QString::fromLocal8Bit(word.c_str())).absoluteFilePath().toLocal8Bit().toStdString());
    return;
  }
  if (fDiagramWindow) fDiagramWindow->OpenFile(QFileInfo(QString::fromLocal8Bit(word.c_str())).absoluteFilePath().toLocal8Bit().toStdString());
}


// Returns false for an unknown number and also for an entry without a handler, so the caller can
// tell that nothing ran.
bool TTimingApp::ProcessCommand(int id) {
  const TCommandEntry* e = FindCommand(id);
  if (!e || !e->cm) return false;
  // Recorded before the call, so the name is already set while the handler runs.
  fLastHandler = e->handler;
  (this->*(e->cm))();
  return true;
}

bool TTimingApp::ProcessEnabler(TCommandEnabler& ce) {
  const TCommandEntry* e = FindCommand(ce.GetId());
  if (!e) return false;
  // A known command counts as handled even when its entry has no enabler; its state is then left
  // as it is.
  ce.handled = true;
  if (e->ce) (this->*(e->ce))(ce);
  return true;
}

// --- Handlers -----------------------------------------------------------------

void TTimingApp::CmNotBuilt() {}

void TTimingApp::CeNotBuilt(TCommandEnabler& ce) { ce.Enable(false); }

void TTimingApp::CmFileNew() {
  if (fDiagramWindow) fDiagramWindow->CmFileNew();
}

void TTimingApp::CmFileOpen() {
  if (!fDiagramWindow) return;
  fDiagramWindow->CmFileOpen();
  // The file dialog may have moved the working directory, so this follows it.
  HandleCWDChange(false);
  // The recent-file list survives an abnormal end.
  if (gPropCache) {
    // Writes the list into the cache; the flush after it is what brings it to the file.
    if (TOptions* o = GetOptions()) o->FileHistory.WriteToINI(gPropCache->GetPath().c_str());
    gPropCache->FlushToFile();
  }
}

void TTimingApp::CmWindowSave() {
  if (fDiagramWindow) fDiagramWindow->WndSave();
}

void TTimingApp::CmWindowSaveAs() {
  if (fDiagramWindow) fDiagramWindow->WndSaveAs();
  HandleCWDChange(false);
}

void TTimingApp::CmSaveCurrent() {
  if (!gClientWindow) return;
  // The cast gives null when no child is active or the child is not a document window, and nothing
  // is saved then.
  if (auto* w = dynamic_cast<TDocumentWindow*>(gClientWindow->GetActiveMDIChild())) w->WndSave();
}

void TTimingApp::CmWindowSaveAllWindows() { TDocumentWindow::WndSaveAll(); }

// Saves the source windows only, as CmSaveAllSource does; CmWindowSaveAllWindows is the one that
// calls WndSaveAll.
void TTimingApp::CmWindowSaveAll() { TDocumentWindow::WndSaveAllSource(); }

void TTimingApp::CmZoomIn() {
  if (TDrawWndCore* w = GetDrawWnd()) w->ZoomIn();
}

void TTimingApp::CmZoomOut() {
  if (TDrawWndCore* w = GetDrawWnd()) w->ZoomOut();
}

void TTimingApp::CmZoomFull() {
  if (TDrawWndCore* w = GetDrawWnd()) w->ZoomFull(true);
}

void TTimingApp::CmExit() {
  if (!gMainWindow || !TProjectWindow::SaveSessionCheck()) return;
  // Set only around close(), which asks CanClose before it returns, so the project question is not
  // put twice. It is cleared again because the close may be refused, and a later one must ask
  // afresh.
  fProjectAsked = true;
  gMainWindow->close();
  fProjectAsked = false;
}

void TTimingApp::OpenFileHistory(int id) {
  if (!fDiagramWindow || !gMainWindow) return;
  QAction* item = gMainWindow->ActionOf(id);
  if (!item) return;
  // The path is recovered from the menu text itself, so the text must keep a form that
  // PathOfMenuText can read back.
  TMyString path = TFileHistory::PathOfMenuText(item->text().toLocal8Bit().constData());
  // A listed file that is gone stays listed; the reader says it is gone.
  fDiagramWindow->OpenFileAfterAsking(static_cast<const char*>(path));
  HandleCWDChange(false);
}

bool TTimingApp::AnySourceWindow() const {
  for (TDocumentWindow* w : TDocumentWindow::Children())
    if (w->IsSourceWindow) return true;
  return false;
}

// True only when the client exists and its active child is a source window. The handlers below
// rely on this when they use the result of the cast unchecked.
bool TTimingApp::ActiveIsSourceWindow() const {
  auto* w = gClientWindow ? dynamic_cast<TDocumentWindow*>(gClientWindow->GetActiveMDIChild()) : nullptr;
  return w && w->IsSourceWindow;
}

void TTimingApp::CmCloseSource() {
  if (!ActiveIsSourceWindow()) return;
  dynamic_cast<TDocumentWindow*>(gClientWindow->GetActiveMDIChild())->WndClose();
}

void TTimingApp::CeCloseSource(TCommandEnabler& ce) { ce.Enable(ActiveIsSourceWindow()); }

void TTimingApp::CmCloseAllSource() { TDocumentWindow::WndCloseAll(); }

void TTimingApp::CeCloseAllSource(TCommandEnabler& ce) { ce.Enable(AnySourceWindow()); }

void TTimingApp::CmSaveSource() {
  if (ActiveIsSourceWindow()) dynamic_cast<TDocumentWindow*>(gClientWindow->GetActiveMDIChild())->WndSave();
}

void TTimingApp::CmSaveSourceAs() {
  if (ActiveIsSourceWindow()) dynamic_cast<TDocumentWindow*>(gClientWindow->GetActiveMDIChild())->WndSaveAs();
  HandleCWDChange(false);
}

void TTimingApp::CeSaveSource(TCommandEnabler& ce) { ce.Enable(ActiveIsSourceWindow()); }

void TTimingApp::CmSaveAllSource() { TDocumentWindow::WndSaveAllSource(); }

void TTimingApp::CeSaveAllSource(TCommandEnabler& ce) { ce.Enable(AnySourceWindow()); }

void TTimingApp::CmStatusBarOnOff() {
  TOptions* o = GetOptions();
  ITimingStatusBar* bar = GetStatusBar();
  if (!o || !bar) return;
  // The option is what lasts: InitMainWindow applies it to the bar at the next start. The check
  // mark follows the bar itself.
  o->StatusBarMessages = !o->StatusBarMessages;
  bar->Enable(o->StatusBarMessages);
  if (!o->StatusBarMessages) bar->Restore();
}

void TTimingApp::CeStatusBarOnOff(TCommandEnabler& ce) {
  ITimingStatusBar* bar = GetStatusBar();
  ce.SetCheck(bar && bar->IsEnabled() ? 1 : 0);
}

void TTimingApp::CmHelpAbout() { MakeHelpAboutSplashScreen(); }

void TTimingApp::CeBaseTimeChange(TCommandEnabler& ce) {
  // With the unit "ns" the item reads "Base Time Unit [ns] ...".
  if (TOptions* o = GetOptions()) ce.SetText((std::string("Base Time Unit [") + o->GetBaseTimeUnitStr() + "] ...").c_str());
  ce.Enable(true);
}

// --- Entry ----------------------------------------------------------------------

int OwlMain(int argc, char** argv) {
  CreateDrovellantDocTypes();
  // Made before the application object, whose constructor stores the program's folders in the
  // options.
  auto* options = new TOptions;
  // With no handler installed, a failed new throws std::bad_alloc at once.
  std::set_new_handler(nullptr);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  int status = 0;
  {
    TTimingApp app(arguments);
    // Set only after the constructor has returned, so GetApplication gives null while the program
    // is being assembled. It is cleared after the inner block, and so still answers while the
    // destructor runs.
    gApplication = &app;
    DDEStartup();
    status = app.Run();
    DDeShutDown();
    // Deleting the options writes the settings file.
    delete options;
    options = nullptr;
  }
  gApplication = nullptr;
  return status;
}
