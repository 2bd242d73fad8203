#pragma once
// The application object: start-up and shutdown in their fixed order, the
// idle step, the close check, dropped files, and the command table's
// handlers and enablers.
#include <QStringList>

class QWidget;
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "core/dlist.h"
#include "core/mystring.h"
#include "options/fixtime.h"

class TDocumentSession;
class TDgmMDIChild;
class TTimingDiagramManager;
class TTimingMDIClient;
class TMyMDIFrame;
class TOptions;
class IUndoHost;
namespace kv::qt {
class TIdleTimer;
}

// A handle that the clipboard and view copies ask for; it holds nothing.
class TRunningObjectTableManager {
 public:
  virtual ~TRunningObjectTableManager();
};

// The simulator back end's idle step: advances a running simulation by one
// bounded slice; true while it wants more idle time.  Installed by the back
// end (none until the simulator is part of the program).
using TSimulatorIdle = std::function<bool()>;
TSimulatorIdle SetSimulatorIdle(TSimulatorIdle idle);

class TTimingApp {
 public:
  // The arguments as the program got them; the first is the program.
  explicit TTimingApp(const QStringList& arguments);
  ~TTimingApp();
  TTimingApp(const TTimingApp&) = delete;
  TTimingApp& operator=(const TTimingApp&) = delete;

  // InitInstance, the event loop, TermInstance; returns the loop's status.
  int Run();
  void InitInstance();
  void InitMainWindow();
  int TermInstance(int status);

  bool IdleAction(long idleCount);
  bool CanClose();
  // The settings as a close writes them (the session's end too).
  void SaveSettingsAtClose();
  void EvDropFiles(const std::vector<std::string>& files);
  // The command-line file (a diagram; projects come with the project window).
  void OpenProjectFile(const std::string& path);
  void LoadAnyCommandLineFile();

  // The table's dispatch: true when an entry took the command.
  bool ProcessCommand(int id);
  bool ProcessEnabler(TCommandEnabler& ce);
  // The name of the handler the last command ran (tests and traces).
  const char* LastHandler() const { return fLastHandler; }

  TTimingDiagramManager* GetTimingDocument() const { return fTimingDocument; }
  TRunningObjectTableManager* GetRunningObjectTableManager() const { return fROT.get(); }
  TDgmMDIChild* GetDiagramWindow() const { return fDiagramWindow; }
  kv::qt::TIdleTimer* IdleTimer() const { return fIdle.get(); }
  const std::vector<std::string>& CommandLine() const { return fCommandLine; }
  bool toolBarsShown = true;

  // --- Handlers and enablers -----------------------------------------------
  void CmNotBuilt();
  void CmEditClock();
  void CeEditClock(TCommandEnabler& ce);
  void CeNotBuilt(TCommandEnabler& ce);
  void CmNoAction() {}
  // The menu's zooms act on the active diagram's waveform window.
  void CmZoomIn();
  void CmZoomOut();
  void CmZoomFull();
  // The dialogs of single diagram commands (dialogcommands.cpp).
  void CmZoomRange();
  void CmBaseTimeChange();
  void CmCopyToClipboard();
  void CmBlockCopyWaveforms();
  void CeGrayed(TCommandEnabler& ce) { ce.Enable(false); }
  void CmFileNew();
  void CmFileOpen();
  void CmWindowSave();
  void CeWindowSave(TCommandEnabler&) {}
  void CmWindowSaveAs();
  void CeWindowSaveAs(TCommandEnabler&) {}
  void CmSaveCurrent();
  void CeSaveCurrent(TCommandEnabler&) {}
  void CmWindowSaveAllWindows();
  void CeWindowSaveAllWindows(TCommandEnabler&) {}
  void CmWindowSaveAll();
  void CeWindowSaveAll(TCommandEnabler&) {}
  void CmExit();
  template <int N>
  void CmFileHistoryN() {
    OpenFileHistory(CM_FILEHISTORY1 + N);
  }
  void CmCloseSource();
  void CeCloseSource(TCommandEnabler& ce);
  void CmCloseAllSource();
  void CeCloseAllSource(TCommandEnabler& ce);
  void CmSaveSource();
  void CmSaveSourceAs();
  void CeSaveSource(TCommandEnabler& ce);
  void CmSaveAllSource();
  void CeSaveAllSource(TCommandEnabler& ce);
  // Source editors (sourcecommands.cpp).
  void CmNewSource();
  void CmOpenSource();
  // Test bench (testbenchcommands.cpp).
  void CmOpenTemplate();
  void CmTestBenchOptionsDialog();
  void CmTBenchSettingsDialog();
  void CmTBFileAssociations();
  void CeTBFileAssociations(TCommandEnabler& ce) { ce.Enable(true); }
  void CmTBSignalProperties();
  void CeTBSignalProperties(TCommandEnabler& ce) { ce.Enable(true); }
  void CmTestBenchMacros();
  void CmExportTestBench();
  void CeExportTestBench(TCommandEnabler& ce) { ce.Enable(true); }
  template <int N>
  void CmFileSourceN() {
    LoadFileSourceFromHistory(320 + N);
  }
  void LoadFileSourceFromHistory(int id);
  void CmPrintSource();
  void CmFind();
  void CmGotoLine();
  void CmStatusBarOnOff();
  void CeStatusBarOnOff(TCommandEnabler& ce);
  void CmHelpAbout();
  // The help menu opens its files through the desktop; the topic of each
  // command travels as the page's fragment.
  template <int Id>
  void CmHelp() {
    OpenHelpTopic(Id);
  }
  void OpenHelpTopic(int id);
  void CmHelpTutorial();
  // The item names the base unit; the dialog behind it is still to come.
  void CeBaseTimeChange(TCommandEnabler& ce);

  // Edit and clipboard.
  void CmUndo();
  void CeUndo(TCommandEnabler& ce);
  void CmRedo();
  void CeRedo(TCommandEnabler& ce);
  void CmCut();
  void CeCut(TCommandEnabler& ce);
  void CmCopy();
  void CeCopy(TCommandEnabler&) {}
  void CmPaste();
  void CePaste(TCommandEnabler& ce);
  void CmSelectAll();
  void CeSelectAll(TCommandEnabler&) {}

  // Diagram editing and display.
  void CmLockEdges();
  void CmUnLockEdges();
  void CmDelayMode();
  void CeDelayMode(TCommandEnabler& ce);
  void CmHoldMode();
  void CeHoldMode(TCommandEnabler& ce);
  void CmSetupMode();
  void CeSetupMode(TCommandEnabler& ce);
  void CmTextMode();
  void CeTextMode(TCommandEnabler& ce);
  void CmSampleMode();
  void CeSampleMode(TCommandEnabler& ce);
  void CmMarkerMode();
  void CeMarkerMode(TCommandEnabler& ce);
  void CmDeleteMode();
  void CeDeleteMode(TCommandEnabler& ce);
  void CmShowDelays();
  void CeShowDelays(TCommandEnabler& ce);
  void CmShowGridLines();
  void CeShowGridLines(TCommandEnabler& ce);
  void CmShowHolds();
  void CeShowHolds(TCommandEnabler& ce);
  void CmShowSetups();
  void CeShowSetups(TCommandEnabler& ce);
  void CmShowText();
  void CeShowText(TCommandEnabler& ce);
  void CmShowHiddenAttachments();
  void CeShowHiddenAttachments(TCommandEnabler& ce);
  void CmShowSamples();
  void CeShowSamples(TCommandEnabler& ce);
  void CmShowCriticalPaths();
  void CeShowCriticalPaths(TCommandEnabler& ce);
  void CmWinRedraw();

  // The diagram window's file and editing commands (diagramcommands.cpp).
  void CmFileMerge();
  void CmFileCompare();
  void CmImportAs();
  void CmExportAs();
  void CeDiagram(TCommandEnabler& ce);
  void CmFilePrint();
  void CmPrintParms();
  void CmFilePrintSetup();
  void CePrint(TCommandEnabler& ce);
  void CmAddSignal();
  void CmAddClock();
  void CmAddSpacer();
  void CmInsertClockCycle();
  void CmDeleteClockCycle();
  void CeClockEdge(TCommandEnabler& ce);
  void CmUndoDelete();
  void CeUndoDelete(TCommandEnabler& ce);
  void CmClearRedEvents();
  void CmBusAlign();
  void CmBusUnbind();
  void CmBusBind();
  void CeBusEdge(TCommandEnabler& ce);
  void CmHideSignals();
  void CeHideSignals(TCommandEnabler& ce);
  void CmHideParms();
  void CeHideParms(TCommandEnabler& ce);
  void CmRedParms();
  void CmEditEdges();
  void CmEditPods();
  void CmCreateRadix();
  void CeRedParms(TCommandEnabler& ce);
  void CmHighState();
  void CmLowState();
  void CmTriState();
  void CmValidState();
  void CmInvalidState();
  void CmHexState();

  // Buses, differences and display filters (buscommands.cpp).
  void CmAddBus();
  void CmDeleteBus();
  void CmConvertBus();
  void CeConvertBus(TCommandEnabler& ce);
  void CmConvertSignalsToBuses();
  void CeConvertSigs(TCommandEnabler& ce);
  void CmAddTriStateEnablesForSelectedSignals();
  void CmDiffCompare();
  void CeDiffCompare(TCommandEnabler& ce);
  void CmDiffFirst();
  void CeDiffFirst(TCommandEnabler& ce);
  void CmDiffNext();
  void CeDiffNext(TCommandEnabler& ce);
  void CmDiffPrev();
  void CeDiffPrev(TCommandEnabler& ce);
  void CmCompareProps();
  void CmFilterParameters();
  void CeFilterParameters(TCommandEnabler& ce);
  void CmFilterSignals();
  void CeFilterSignals(TCommandEnabler& ce);

  // Display unit, rich-text level, bars, texts, compare and object copies
  // (displaycommands.cpp).
  void SetDisplayTimeUnit(TUnit u);
  void CheckDisplayTimeUnit();
  void CmOptDisplayTime1FS();
  void CeOptDisplayTime1FS(TCommandEnabler& ce);
  void CmOptDisplayTime1PS();
  void CeOptDisplayTime1PS(TCommandEnabler& ce);
  void CmOptDisplayTime1NS();
  void CeOptDisplayTime1NS(TCommandEnabler& ce);
  void CmOptDisplayTime1US();
  void CeOptDisplayTime1US(TCommandEnabler& ce);
  void CmOptDisplayTime1MS();
  void CeOptDisplayTime1MS(TCommandEnabler& ce);
  void CmRichEditNone();
  void CeRichEditNone(TCommandEnabler& ce);
  void CmRichEdit20();
  void CeRichEdit20(TCommandEnabler& ce);
  void CmRichEdit32();
  void CeRichEdit32(TCommandEnabler& ce);
  void CmToolBars();
  void CeToolBars(TCommandEnabler& ce);
  void CmShowDiagramBar();
  void CeShowDiagramBar(TCommandEnabler& ce);
  void CmCustomizeToolbarOptionsDialog();
  // The signal filter file and its switch.
  void CmSetFilterFileDlg();
  void CmEditText();
  void CmAttachTextEdge();
  void CmAttachTextTime();
  void CeText(TCommandEnabler& ce);
  void CmCompareInterleave();
  void CeCompareInterleave(TCommandEnabler& ce);
  void CmOleCopyToClipboard();
  void CmOleCopyViewToClipboard();
  void CeOleCopyToClipboard(TCommandEnabler& ce);
  // The object copy without the choice of content (image printing).
  void OleCopyToClipboard();

  // The option and utility dialogs of the Options, Source and parameter
  // menus (optdlgcommands.cpp).
  void CmDesignOptionsDialog();
  void CmDrawingOptionsDialog();
  void CmOptGridEdgeText();
  void CmExternalProgramSettingsDlg();
  void CmSimulationOptionsDialog();
  // The current simulation line and the active source editor's project
  // commands (sourcecommands.cpp, simcommands.cpp).
  void CmPrjZoom();
  void CmPrjAddBreakPoint();
  void CmPrjCompileThisFile();
  void CmEditorPrefs();
  void CmObjPropertiesOptDialog();
  void CmMacroList();

  // Showing hidden rows and parameters, rows left out of exports, and the
  // fonts and colours of the diagram's windows (optioncommands.cpp).
  void CmShowHiddenSignals();
  void CeShowHiddenSignals(TCommandEnabler& ce);
  void CmShowHiddenParms();
  void CeShowHiddenParms(TCommandEnabler& ce);
  void CmExcludeFromExport();
  void CmAddScript();
  void CeAddScript(TCommandEnabler& ce);
  void CeExcludeFromExport(TCommandEnabler& ce);
  void CmShowNonExportedSignals();
  void CeShowNonExportedSignals(TCommandEnabler& ce);
  void CmOptGlobalFont();
  void CmOptDrawWndFont();
  void CmOptTimeBkGnd();
  void CmOptLabelWndFont();
  void CmOptSigBkGnd();
  void CmOptTimeStripColor();
  void CmOptRestoreDefaults();
  // The active diagram's parameter table (parmcommands.cpp).
  void CmAddFreeParameter();
  void CmFileSaveFreeParms();
  void CmFileSaveAllParms();
  void CmHideParmData();
  void CeHideParmData(TCommandEnabler& ce);
  void CmShowParmData();
  void CeShowParmData(TCommandEnabler& ce);
  void CmOptionValue();
  void CeOptionValue(TCommandEnabler& ce);
  void CmOptionFormula();
  void CeOptionFormula(TCommandEnabler& ce);
  void CmOptParmWndFont();
  void CmOptParmWndBkGnd();
  void CmOptParmWndStripColor();
  void CmOptParmWndStripFontColor();
  void CmLibPreferences();
  void CmViewLibParts();
  void CmCopyRefParms();
  void CmUpdatePrjFromLibs();
  // Delete: the parameter window's current value while that window has
  // the focus, else the diagram's selection.
  void CmDelete();
  void CeDelete(TCommandEnabler& ce);
  // The colour chooser of the options' colours: true, with the choice in
  // color, when the user confirmed it.
  bool ColorDialog(unsigned long& color);
  // Simulation (app/simcommands.cpp).
  void CmPrjBuild();
  void CmTbProjBuild();
  void CmPrjRun();
  void CmPrjStepOver();
  void CmPrjStepInto();
  void CmPrjPause();
  void CmPrjRestart();
  void CmGlobalScope();
  void CmLocalScope();
  void CmScopeTree();
  void CmContinuousSim();
  void CeContinuousSim(TCommandEnabler& ce);
  // Compiles the project with the current back end.
  void BuildProject();
  // Compiles with the given file in place of the project's files.
  void CmPrjCompile(const char* file);

  // The report window, find in files and the report background
  // (reportcommands.cpp).
  void CmFindInFiles();
  void CmReportOpen();
  void CmReportClose();
  void CeReportClose(TCommandEnabler& ce);
  void CmReportSave();
  void CeReportSave(TCommandEnabler& ce);
  void CmReportSaveAs();
  void CeReportSaveAs(TCommandEnabler& ce);
  void CmReportPrint();
  void CeReportPrint(TCommandEnabler& ce);
  void CmOptReportBkgnd();

  // --- Projects (projectcommands.cpp)
  void CmProjectNew();
  void CeProjectNew(TCommandEnabler& ce);
  void CmProjectOpen();
  void CeProjectOpen(TCommandEnabler& ce) { ce.Enable(true); }
  void CmProjectSave();
  void CeProjectSave(TCommandEnabler& ce) { ce.Enable(true); }
  void CmProjectSaveAs();
  void CeProjectSaveAs(TCommandEnabler& ce) { ce.Enable(true); }
  void CmProjectOpt();
  void CeProjectOpt(TCommandEnabler& ce) { ce.Enable(true); }
  void CmProjectPrint() {}
  void CeProjectPrint(TCommandEnabler& ce);
  void CmPrjAddFiles();
  void CmPrjAddDiagrams();
  void CmExportConvert();
  void CeExportConvert(TCommandEnabler& ce);
  void CmPrjRemoveFile();
  void CmPrjFileView();
  void CePrjFileView(TCommandEnabler& ce);
  void CmPrjHideItems();
  void CePrjHideItems(TCommandEnabler& ce);
  void CmPrjRefresh();
  void CmPrjSetStartingPoint();
  void CmPrjResetStartingPoint();
  void OpenProjectHistory(int index);
  template <int N>
  void CmFileProjectN() {
    OpenProjectHistory(N);
  }

 private:
  void CheckDisplayUnit(TCommandEnabler& ce, TUnit u);
  void SetRichEdit(int level);
  void CheckRichEdit(TCommandEnabler& ce, int level);
  void OpenFileHistory(int id);
  bool AnySourceWindow() const;
  bool ActiveIsSourceWindow() const;
  void CopySignals(bool cut);
  // The Edit menu's undo texts come through this host while the program runs.
  void InstallUndoHost();
  void RemoveUndoHost();
  std::unique_ptr<IUndoHost> fUndoHost;

  TTimingDiagramManager* fTimingDocument = nullptr;
  std::unique_ptr<TRunningObjectTableManager> fROT;
  std::unique_ptr<TDocumentSession> fSession;
  TDgmMDIChild* fDiagramWindow = nullptr;
  std::unique_ptr<TMyMDIFrame> fFrame;
  std::unique_ptr<kv::qt::TIdleTimer> fIdle;
  std::vector<std::string> fCommandLine;
  const char* fLastHandler = nullptr;
  long fIdleCount = 0;
  // Exit has asked about the project already; the close check asks no more.
  bool fProjectAsked = false;
  // New sources are numbered from 0 in each run of the program.
  int fUntitledSources = 0;
};

// The program's own logic: options, application, event loop, shutdown.
int OwlMain(int argc, char** argv);

extern TTimingApp* gApplication;
extern TTimingMDIClient* gClientWindow;
extern TMyString gPathToExecutable;
extern TMyString gExeDir;

TTimingApp* GetApplication();
// The project windows' hooks into the shell, installed at start-up and
// taken away at the end.
void InstallProjectWindows();
void RemoveProjectWindows();
// The close check's question about a changed project: Yes saves it (false
// when that save did not happen), No goes on, Cancel gives false.
bool AskToSaveChangedProjectAtExit();
// Keeps the open project's name in the settings for the next start.
void RememberOpenProject(const std::string& settingsFile);
// The test-bench host, the test-bench dialogs and their hooks.
void InstallTestBench(QWidget* mainWindow);
void RemoveTestBench();
// Export Test Bench once the project holds a template: saves the diagram,
// runs the project script with gGeneratingTB set, puts the diagram window
// back and points the user at the script log.
void CreateTBGenerateDlg();
TRunningObjectTableManager* GetRunningObjectTableManager();
// "Harrowquill Pro".
const char* GetAppName();
// The compiled tutorial in the program's help folder; no command opens it.
void LoadHtmlTutorial(QWidget* owner);
// The top-level menu item with exactly that text (at most 64 characters
// compared): true with its position; false with the item count.
bool GetMainMenuBasedOnString(const char* text, unsigned& position);
// The document templates the file dialogs offer.
void CreateDrovellantDocTypes();
// The view's ways into the diagram command dialogs (the ruler's Ctrl-drag,
// the tool bar's zoom range), set while the shell runs.
// Offers to save modified files before a compile.
void PromptUserOnProjectFileChangesBeforeBuild();
void InstallDiagramCommandDialogs();
void RemoveDiagramCommandDialogs();
// The signal, clock and bus dialogs: made with the main window, closed when
// the diagram is cleared, deleted with the frame.
void InstallSignalDialogs(QWidget* mainWindow);
void CancelSignalDialogs();
void RemoveSignalDialogs();
// The report window as a document window of the frame, with the
// find-in-files dialog; made once at start-up, forgotten at the end.
void CreateReportMDIChild();
void RemoveReportMDIChild();
