// The composition root.  Each library declares what it needs of the
// libraries above it as a host interface or a hook slot; this file is the
// one list that answers them with the program's own objects: the open
// project, the simulator back end, the report window, the source editors,
// the diagram window and the shell.  Nothing else installs hosts in the
// running program; the start-up self-check test reads what is installed
// here.  (The diagram window's own hosts are put in place by the list of
// its side, called beside this one.)
#include "app/assembly.h"

#include "app/assembly_diagram.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <string>

#include "app/app.h"
#include "app/buttonvis.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/mainframe.h"
#include "app/scriptfilters.h"
#include "app/scriptwindows.h"
#include "app/statusbar.h"
#include "dialogs/misc/edgedlg.h"
#include "dialogs/misc/filterdlg.h"
#include "dialogs/parameter/markerdlg.h"
#include "dialogs/parameter/textdlg.h"
#include "dialogs/signal/diagramsim.h"
#include "dialogs/signal/editedgesdlg.h"
#include "document/docfileparsehost.h"
#include "document/diagrammanager.h"
#include "document/docoptionshost.h"
#include "editor/reporthost.h"
#include "editor/reportwnd.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/hdlwriters.h"
#include "io/import/importhost.h"
#include "io/import/importprompts.h"
#include "io/import/signalloader.h"
#include "io/import/textimporters.h"
#include "io/ui/editpoddlg.h"
#include "io/ui/importdlg.h"
#include "io/ui/importprogress.h"
#include "options/options.h"
#include "project/projecthost.h"
#include "project/simproject.h"
#include "document/docexprhost.h"
#include "model/expr/exprhost.h"
#include "model/signals/siglist.h"
#include "project/ui/projinstall.h"
#include "script/accuser.h"
#include "script/perlhost.h"
#include "simulator/backend.h"
#include "view/differences.h"
#include "view/drawwnd.h"
#include "view/editedges.h"
#include "view/filters.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/viewstatus.h"
#include "view/ui/windowhost.h"
#include "options/propcache.h"
#include "dialogs/misc/fontcolordlg.h"
#include "dialogs/misc/optiondlgs.h"
#include "dialogs/misc/propdlg.h"
#include "platform/qt/helpviewer.h"

// The hosts of the shell's command files.
ISimulatorHost& ShellSimulatorHost();
ISignalSimulationHost& ShellSignalSimulationHost();
ISourceHost& ShellSourceHost();
IReportHost& ShellReportHost();
IPerlHostUi& ShellPerlUi();
IHdlHost& ShellHdlHost();
void InstallEditorWindowsHook();

namespace {

struct TProgramHosts {
  TImportPrompts previousPrompts;
  // Formulas print time constants as the open project's language writes
  // them.
  struct TExprHost : TDiagramExprHost {
    const char* GetSimulationLanguage() override {
      TSimulationProject* p = GetCurrentSimulationProject();
      return p && p->GetSimulationLanguage() ? p->GetSimulationLanguage() : IExprHost::GetSimulationLanguage();
    }
  } exprHost;
  IExprHost* previousExpr = nullptr;
  bool sessionHosts = false;
  TPerlEdgeScriptHost perl;
  IEdgeScriptHost* previousPerl = nullptr;
  // The file dialogs list the filter registries; their converters and
  // scripts read and write the files.
  TScriptFilters scriptFilters;
  IDiagramFilters* previousFilters = nullptr;
  IScriptMgrHost* previousScriptHost = nullptr;
  // The two-step imports choose their signals in the import dialog.
  struct TImportUi : IImportHost {
    void OpenImportDialog(TSignalLoader* loader) override { CreateImportWaveformDlg(gMainWindow, loader); }
    void KeepReplacedDiagram(std::function<void()> putBack) override {
      if (!gImportWaveformDlg || !gImportWaveformDlg->isVisible() || !gImportWaveformDlg->GetLoader()) return;
      // The status bar's word on the import (that it was stopped) stays
      // over the reading of the diagram put back.
      gImportWaveformDlg->SetPutBack([putBack = std::move(putBack)] {
        auto* bar = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
        const std::string said = bar && bar->MessagePane() ? bar->MessagePane()->text().toStdString() : "";
        putBack();
        if (bar && !said.empty()) bar->ShowMessage(TMyString(said.c_str()));
      });
    }
    void CancelOpenImport() override { DestroygImportDlgIfExists(); }
    void RowsLoaded() override { RepaintDiagramWindows(); }
    void ShowStatusText(const char* text) override {
      if (ITimingStatusBar* bar = GetStatusBar()) bar->ShowMessage(TMyString(text));
    }
    // A long import runs inside its command: the bar and the diagram paint
    // at once, and every window that waits to be painted (one uncovered by
    // another) is painted too.  Only painting gets through: input stays
    // queued and timers wait, so nothing else starts in the middle of the
    // import.
    // A read that lasts shows its progress window, whose Cancel (or
    // Escape) stops it.
    void ShowReadProgress(const char* name, long line, int rows) override {
      reading = name ? name : "";
      inRead = true;
      if (ITimingStatusBar* bar = GetStatusBar()) bar->ShowFileReadMessage(TMyString(name), line, rows, 0);
      if (TDgmView* v = GetDgmView()) v->repaint();
      if (!qApp) return;
      if (!progress) progress = new TImportProgressDlg(gMainWindow);
      progress->Progress(name, line, rows);
    }
    bool StopRequested() override {
      if (!progress || !progress->StopRequested()) return false;
      stopped = true;
      return true;
    }
    void RestoreStatus() override {
      if (ITimingStatusBar* bar = GetStatusBar()) bar->Restore();
      if (progress) progress->Finished();
      inRead = false;
      ++reads;
      if (!stopped) return;
      stopped = false;
      // The importer takes the stopped load's rows back after this; once
      // it has, the diagram it leaves is checked.
      QMetaObject::invokeMethod(
          &calls, [this, file = reading, read = reads] { if (!inRead && read == reads) ForgetStoppedFile(file); },
          Qt::QueuedConnection);
    }
    // A load stopped before any row of the file stayed leaves an empty
    // diagram that holds nothing of the file it was opened from: it is no
    // longer called by the file's name (a Save would take it for the
    // file), but as a new diagram is.
    static void ForgetStoppedFile(const std::string& file) {
      TDgmView* view = GetTimingDiagramManager() && GetTimingDocument() ? GetDgmView() : nullptr;
      if (!view || file.empty() || GetScrSignals()->getItemsInContainer() != 0) return;
      // The import dialog still open on the file may yet load it.
      if (gImportWaveformDlg && gImportWaveformDlg->isVisible() && gImportWaveformDlg->GetLoader()) return;
      auto canonical = [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).absoluteFilePath(); };
      if (view->TimFile.empty() || canonical(view->TimFile) != canonical(file)) return;
      view->SetFileName(static_cast<const char*>(TTimingDiagramManager::NewUntitledFileName()));
      view->IsNativeFile = false;
    }
    QPointer<TImportProgressDlg> progress;
    std::string reading;  // the file of the read under way, or of the last one
    bool inRead = false;
    bool stopped = false;
    unsigned reads = 0;
    QObject calls;  // a call still queued goes with the host
    // A dump shorter than the closest zoom shows at that zoom: the limit is
    // no error the user made.
    void ZoomToData(double from, double to) override {
      if (TDrawWndCore* w = GetDrawWnd()) w->ZoomStartEnd(from, to, true, true);
    }
  } importUi;
  IImportHost* previousImport = nullptr;
};


TProgramHosts* gHosts = nullptr;

}  // namespace

void AssembleProgram(TTimingApp&) {
  if (gHosts) return;
  gHosts = new TProgramHosts;
  TProgramHosts& h = *gHosts;

  // --- options and files
  // The diagram side: the options, the reader and the rows reach the
  // diagram windows, the harbor and the status bar; the waveform window's
  // dialogs and the compare displays (app/assembly_diagram.cpp).
  InstallDiagramAssembly();
  // The options read their settings before the shell's host was there: the
  // harbor's visibility records are read now.
  GetOptionsHost().SetUpButtonVisibilityList();
  GetOptionsHost().ReadButtonVisibility(GetINIFileName());
  h.previousFilters = SetDiagramFilters(&h.scriptFilters);
  h.previousScriptHost = SetScriptMgrHost(&h.scriptFilters);
  InstallHdlWriters();
  SetHdlHost(&ShellHdlHost());

  // --- imports: the importers ask for sample intervals and time steps in
  // the program's input dialog; the native reader hands the Vextrunal and
  // Workview files it recognises to their importers.
  h.previousPrompts = SetImportPrompts(
      {[](const char* prompt, const char* caption, const char* initial) {
         return std::string(ExecuteInputDialog(prompt, caption, initial));
       },
       {}});
  InstallTextImportReaders();
  h.previousImport = SetImportHost(&h.importUi);

  // --- the diagram commands' dialogs
  InstallDiagramCommandDialogs();

  // --- scripts: formulas of edges run in the interpreter; the $perl task
  // of the engine runs scripts; the script windows, the qor package and the
  // hook scripts reach the windows.
  h.previousPerl = SetEdgeScriptHost(&h.perl);
  SetPerlHostUi(&ShellPerlUi());
  InstallPerlTaskHost();
  InstallScriptWindows();

  // --- simulation: the back end reports to the status bar, the report
  // window, the editors and the project window; the idle step runs its
  // slices; every edit of a drawn row reaches the diagram simulation.
  SetSimulatorHost(&ShellSimulatorHost());
  SetSimulatorIdle([] { return GetSimulator()->Idle(); });
  SetSignalSimulationHost(&ShellSignalSimulationHost());
  InstallDiagramSimulation();

  // --- the project window, its options dialog and its design tree
  InstallProjectWindows();

  // --- the report window and the source editors
  SetReportHost(&ShellReportHost());
  SetSourceHost(&ShellSourceHost());
  GetEditList();
  InstallEditorWindowsHook();

  // --- help: F1 and the Help buttons of every dialog open its page
  kv::InstallContextHelp(GetAppName());
}

// The document session puts its own formula host in place when it is made;
// the program's stands over it until the session goes.
void AssembleSessionHosts() {
  if (!gHosts || gHosts->sessionHosts) return;
  gHosts->sessionHosts = true;
  gHosts->previousExpr = SetExprHost(&gHosts->exprHost);
}

void DisassembleSessionHosts() {
  if (!gHosts || !gHosts->sessionHosts) return;
  gHosts->sessionHosts = false;
  SetExprHost(gHosts->previousExpr);
}

void DisassembleProgram() {
  if (!gHosts) return;
  TProgramHosts& h = *gHosts;
  EditorWindowsHook() = TEditorWindowsHook();
  SetSourceHost(nullptr);
  SetReportHost(nullptr);
  SetSignalSimulationHost(nullptr);
  SetSimulatorIdle({});
  SetSimulatorHost(nullptr);
  SetEdgeScriptHost(h.previousPerl);
  StopPerlInterpreter();
  SetPerlHostUi(nullptr);
  SetImportHost(h.previousImport);
  SetImportPrompts(std::move(h.previousPrompts));
  SetHdlHost(nullptr);
  SetScriptMgrHost(h.previousScriptHost);
  SetDiagramFilters(h.previousFilters);
  RemoveDiagramAssembly();
  delete gHosts;
  gHosts = nullptr;
}
