// After start-up every host the program's libraries reach upwards through
// is the program's own object, every function of it with a real answer is
// answered by that object, and every hook slot is filled.  The program is
// started as main starts it; this test installs nothing.
//
// A default that is the right answer in the running program too is listed
// in kKeptDefaults with its reason; what is still to be wired is listed in
// kNotYetWired, which only shrinks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "apptest.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/misc/optiondlgs.h"
#include "dialogs/misc/samplehdldlg.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmwindow.h"
#include "dialogs/signal/diagramsim.h"
#include "document/textinput.h"
#include "document/undo.h"
#include "editor/reporthost.h"
#include "editor/ui/sourcehost.h"
#include "graphics/gdhost.h"
#include "io/hdl/hdlhost.h"
#include "io/import/importhost.h"
#include "model/expr/exprhost.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/sample.h"
#include "model/signals/rowshost.h"
#include "model/signals/signalhost.h"
#include "options/optionshost.h"
#include "options/scriptmgr.h"
#include "options/stylehost.h"
#include "print/printer.h"
#include "project/projecthost.h"
#include "project/ui/projopts.h"
#include "project/ui/projuihooks.h"
#include "reader/fileparsehost.h"
#include "script/perlhost.h"
#include "script/pkg/qorhost.h"
#include "script/scripthooks.h"
#include "script/windowhost.h"
#include "simulator/backend.h"
#include "simulator/designtree.h"
#include "simulator/treewalk.h"
#include "support/hostprobe.h"
#include "testbench/tbhost.h"
#include "testbench/ui/templatedlg.h"
#include "view/differences.h"
#include "view/editedges.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"

namespace {

// "Host::Function" (or "Hooks.slot") and why the default is right.
const std::map<std::string, std::string> kKeptDefaults = {
    {"ISimulatorHost::Inform", "the default shows the information box through the platform's message box"},
    {"IProjectHost::ImportFilterString", "the default reads the import registry of the options, which the program has"},
    {"IHdlHost::AppName", "the default is the program's name"},
    {"ISourceHost::BreakPointsOf", "the default reads the open project's breakpoints (memory only without a project)"},
    {"ISourceHost::GetBreakPoint", "the default reads the open project's breakpoints"},
    {"ISourceHost::AddBreakPoint", "the default adds to the open project's breakpoints"},
    {"ISourceHost::DeleteBreakPoint", "the default deletes from the open project's breakpoints"},
    {"ISourceHost::SetBreakPointLine", "the default moves the open project's breakpoint"},
    {"ISourceHost::IsInProject", "the default asks the open project"},
    {"IOptionsHost::NewZemblClient",
     "the engine's client is the back end's own, which it hands the engine itself when it is made; the options' pointer has no reader"},
    {"IOptionsHost::FontPixelHeight",
     "the panes measure on screen devices (they have no device of their own), so the screen's height is the window's"},
    {"IOptionsHost::InitializeSelectionBitmaps", "the selection draws its marks anew on each paint and keeps no bitmaps"},
    {"IOptionsHost::RecreateRichEdit",
     "there is no rich-text control to remake: the program's own RTF reader and writer convert at every level"},
    {"IStyleHost::ResetStaticColors",
     "the options' interface colours are the settings file's and no style record holds them: a style read (each undo, each "
     "file) keeps them, instead of putting back the defaults that the settings file would then keep at exit"},
    {"IStyleHost::TextToRTFString", "the program's own RTF writer is its conversion (no rich-text control)"},
    {"IStyleHost::RTFToTextString", "the program's own RTF reader is its conversion (no rich-text control)"},
    {"IRowsHost::OnlySelectedRows",
     "the drawing window is the rows host: the printer sets its OnlySelected for a print of the selected rows"},
    {"IRowsHost::TakeScrolledUp", "the drawing window is the rows host: its scroller sets the ScrolledUp the default takes"},
    {"ISignalHost::AddSignalToBus", "the member list is the bus row's own; no window takes part in joining it"},
    {"ISampleHost::RunSampleRoutine",
     "the test-bench scripts run the samples' routines themselves (the script package gives their names); the program runs none"},
    {"ISampleHost::TrackPopup",
     "the waveform window shows a sample's popup through a host of its own, installed while its click is handled"},
    // Each default body of this host is a plain call of the program's own
    // objects (the selection, the active document, the rows host).
    {"IDialogsHost", "its default bodies call the selection, the active document and the drawing window themselves"},
    // The parameters' library and correlation look-ups work on the active
    // diagram's own lists, which the program has.
    {"IParmHost::ReferenceParmData", "the default references the value in the active diagram's library list"},
    {"IParmHost::CopyReferenceParmToProject", "the default copies into the active diagram's value list"},
    {"IParmHost::FindCorGroup", "the default searches the active diagram's correlation groups"},
    // The mapping of times and rows is the rows host's: the waveform window
    // that lays the rows out, on screen, on paper or in an image.
    {"IParmHost::TimeToPixels", "the default asks the rows host, which is the waveform window that draws"},
    {"IParmHost::PixelsToTime", "the default asks the rows host, which is the waveform window that draws"},
    {"IParmHost::GetShownTimeRange", "the default asks the rows host, which is the waveform window that draws"},
    {"IParmHost::SignalsToPixels", "the default asks the rows host, which is the waveform window that draws"},
    {"IParmHost::GetClientRect", "the default asks the rows host, which is the waveform window that draws"},
    {"IParmHost::IsHiddenAfterFiltering", "the default asks the signal host, which applies the display filters"},
    // Formulas read the active diagram's own records.
    {"IExprHost::GetRegisterExprFromList", "the default walks the active diagram's register formulas"},
    {"IExprHost::GetMacros", "the default answers the active diagram's macros"},
    {"IExprHost::GetChangedExpressions", "the default answers the active diagram's change list"},
    {"IExprHost::TextToRTFString", "the default converts through the style host in the drawing pane's font"},
};

// Not wired yet: each one is a fault of the running program, listed here
// only so that a new one is caught; the list shrinks to nothing.
const std::set<std::string> kNotYetWired = {
};


bool Listed(const std::set<std::string>& list, const std::string& host, const std::string& name) {
  return list.count(host) || list.count(host + "::" + name) || list.count(host + "." + name);
}

bool Pending(const std::string& host, const std::string& name) { return Listed(kNotYetWired, host, name); }

// The installed object of a host that has only an installer: swapped out
// and straight back in.
template <class I>
I* Installed(I* (*set)(I*)) {
  I* current = set(nullptr);
  set(current);
  return current;
}

class StartupSelfCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new kvtest::TTempDir;
    useHome = new apptest::THome(home->Path());
    run = new apptest::TProgramRun(QStringList{"-test"});
  }
  static void TearDownTestSuite() {
    delete run;
    delete useHome;
    delete home;
  }

  template <class I>
  void Probe(const I* installed, const I& reference) {
    kvtest::TProbeResult r = kvtest::ProbeHost(installed, reference);
    if (!r.error.empty()) {
      problems.push_back(r.host + ": " + r.error);
      return;
    }
    total += r.functions;
    const bool keptWhole = kKeptDefaults.count(r.host) > 0;
    if (r.defaultObject && !keptWhole && !Pending(r.host, "")) problems.push_back(r.host + ": still the default object");
    for (const std::string& f : r.defaults) {
      ++defaults;
      const std::string name = r.host + "::" + f;
      if (keptWhole || kKeptDefaults.count(name)) continue;
      if (Listed(kNotYetWired, r.host, f)) {
        ++notYet;
        continue;
      }
      problems.push_back(name + " runs its default body");
    }
  }
  void Installs(const std::string& host, const void* installed) {
    if (!installed && !Pending(host, "")) problems.push_back(host + ": no host installed");
  }
  void Hooks(const std::string& owner, std::initializer_list<kvtest::THookSlot> list) {
    for (const kvtest::THookSlot& s : list) {
      ++hookSlots;
      if (s.filled || kKeptDefaults.count(owner + "." + s.name)) continue;
      ++emptySlots;
      if (Pending(owner, s.name)) continue;
      problems.push_back(owner + "." + s.name + " is empty");
    }
  }

  static kvtest::TTempDir* home;
  static apptest::THome* useHome;
  static apptest::TProgramRun* run;
  std::vector<std::string> problems;
  int total = 0, defaults = 0, notYet = 0, hookSlots = 0, emptySlots = 0;
};
kvtest::TTempDir* StartupSelfCheck::home = nullptr;
apptest::THome* StartupSelfCheck::useHome = nullptr;
apptest::TProgramRun* StartupSelfCheck::run = nullptr;

TEST_F(StartupSelfCheck, EveryHostFunctionIsAnsweredByTheProgram) {
  Probe<IOptionsHost>(&GetOptionsHost(), IOptionsHost());
  Probe<IFileParseHost>(&GetFileParseHost(), IFileParseHost());
  Probe<IGraphicsHost>(&GetGraphicsHost(), TDefaultGraphicsHost());
  Probe<IStyleHost>(&GetStyleHost(), IStyleHost());
  Probe<IRowsHost>(&GetRowsHost(), IRowsHost());
  Probe<ISignalHost>(&GetSignalHost(), ISignalHost());
  Probe<IParmHost>(&GetParmHost(), IParmHost());
  Probe<ISampleHost>(&GetSampleHost(), ISampleHost());
  Probe<IExprHost>(&GetExprHost(), IExprHost());
  Probe<IUndoHost>(&GetUndoHost(), IUndoHost());
  Probe<ISimulatorHost>(&GetSimulatorHost(), ISimulatorHost());
  Probe<IProjectHost>(&GetProjectHost(), IProjectHost());
  Probe<IReportHost>(&GetReportHost(), IReportHost());
  Probe<ISourceHost>(&GetSourceHost(), ISourceHost());
  Probe<IHdlHost>(&GetHdlHost(), IHdlHost());
  Probe<ISignalSimulationHost>(&GetSignalSimulationHost(), ISignalSimulationHost());
  Probe<IDialogsHost>(&GetDialogsHost(), IDialogsHost());
  Probe<ITestBenchHost>(&TestBenchHost(), ITestBenchHost());
  Probe<IDgmFileHost>(&GetDgmFileHost(), IDgmFileHost());
  Probe<IDifferenceDisplays>(&GetDifferenceDisplays(), IDifferenceDisplays());
  Probe<IImportHost>(&GetImportHost(), IImportHost());
  Probe<IScriptHookHost>(&GetScriptHookHost(), IScriptHookHost());
  Probe<IScriptWindowHost>(&GetScriptWindowHost(), IScriptWindowHost());
  Probe<IPerlHostUi>(Installed(&SetPerlHostUi), IPerlHostUi());
  Probe<IQorHost>(&GetQorHost(), IQorHost());
  // Interfaces without default bodies: only whether one is installed.
  Installs("IDesignTreeProject", GetDesignTreeProject());
  Installs("IChronoFormulaHost", Installed(&SetChronoFormulaHost));
  Installs("IScriptMgrHost", Installed(&SetScriptMgrHost));
  Installs("IEdgeScriptHost", GetEdgeScriptHost());
  Installs("IDiagramFilters", &GetDiagramFilters());

  std::ostringstream all;
  for (const std::string& p : problems) all << "\n  " << p;
  RecordProperty("hostFunctions", total);
  RecordProperty("defaultBodies", defaults);
  std::printf("host functions %d, default bodies %d (kept %zu, not yet wired %d)\n", total, defaults,
              kKeptDefaults.size(), notYet);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << all.str();
}

TEST_F(StartupSelfCheck, EveryHookSlotIsFilled) {
  const TProjectUiHooks& u = ProjectUiHooks();
  Hooks("TProjectUiHooks",
        {kvtest::Slot("mainWindow", u.mainWindow), kvtest::Slot("createFrame", u.createFrame),
         kvtest::Slot("setFrameCaption", u.setFrameCaption), kvtest::Slot("getFramePlacement", u.getFramePlacement),
         kvtest::Slot("setFramePlacement", u.setFramePlacement), kvtest::Slot("sourceWindows", u.sourceWindows),
         kvtest::Slot("openSourceWindow", u.openSourceWindow),
         kvtest::Slot("promptAndHandleSourceWindowClosings", u.promptAndHandleSourceWindowClosings),
         kvtest::Slot("zoomTo", u.zoomTo), kvtest::Slot("diagramSaveSessionCheck", u.diagramSaveSessionCheck),
         kvtest::Slot("openDiagram", u.openDiagram), kvtest::Slot("diagramFileNew", u.diagramFileNew),
         kvtest::Slot("updateBreakPoints", u.updateBreakPoints),
         kvtest::Slot("harborSetEnablesBasedOnRunState", u.harborSetEnablesBasedOnRunState),
         kvtest::Slot("harborSetLanguageBox", u.harborSetLanguageBox),
         kvtest::Slot("loadIntoBackEnd", u.loadIntoBackEnd), kvtest::Slot("buildHDLTree", u.buildHDLTree),
         kvtest::Slot("compileFile", u.compileFile), kvtest::Slot("projectNew", u.projectNew),
         kvtest::Slot("projectOpen", u.projectOpen), kvtest::Slot("projectSave", u.projectSave),
         kvtest::Slot("projectSaveAs", u.projectSaveAs), kvtest::Slot("exportTestBench", u.exportTestBench),
         kvtest::Slot("templateDialog", u.templateDialog), kvtest::Slot("timingDocSaveAction", u.timingDocSaveAction),
         kvtest::Slot("scrollToBottomOfDiagramAndRedraw", u.scrollToBottomOfDiagramAndRedraw),
         kvtest::Slot("insertAtCurrent", u.insertAtCurrent), kvtest::Slot("setValue", u.setValue)});
  const TProjectOptionsHooks& o = ProjectOptionsHooks();
  Hooks("TProjectOptionsHooks",
        {kvtest::Slot("buildProject", o.buildProject), kvtest::Slot("harborSetLanguageBox", o.harborSetLanguageBox),
         kvtest::Slot("setLanguageString", o.setLanguageString), kvtest::Slot("rebuildTree", o.rebuildTree),
         kvtest::Slot("isSimIndependently", o.isSimIndependently),
         kvtest::Slot("associatedVerilogFile", o.associatedVerilogFile)});
  const TTemplateProjectHooks& t = TemplateProjectHooks();
  Hooks("TTemplateProjectHooks", {kvtest::Slot("CurrentProject", t.CurrentProject),
                                  kvtest::Slot("AddFileToProject", t.AddFileToProject)});
  const TEditorWindowsHook& e = EditorWindowsHook();
  Hooks("TEditorWindowsHook", {kvtest::Slot("SetBackgrounds", e.SetBackgrounds),
                               kvtest::Slot("SetDefaultFont", e.SetDefaultFont), kvtest::Slot("RefreshAll", e.RefreshAll)});
  const TSamplePickHooks& s = SamplePickHooks();
  Hooks("TSamplePickHooks", {kvtest::Slot("HideParmDialog", s.HideParmDialog),
                             kvtest::Slot("AttachToDelaySampleEdge", s.AttachToDelaySampleEdge)});
  Hooks("Shell", {kvtest::Slot("SampleHdlViewer", SampleHdlViewer()),
                  kvtest::Slot("RoutineRegistryHook", RoutineRegistryHook()),
                  kvtest::Slot("TParmWindow::ShellCommandHook", TParmWindow::ShellCommandHook()),
                  kvtest::Slot("TParmWindow::ShellCommandEnabledHook", TParmWindow::ShellCommandEnabledHook()),
                  kvtest::Slot("ParmWindowDropHook", ParmWindowDropHook()),
                  kvtest::Slot("TGridWnd::OpenPropertiesHook", TGridWnd::OpenPropertiesHook()),
                  kvtest::Slot("QORTimeLine::BlockCopyHook", QORTimeLine::BlockCopyHook()),
                  kvtest::Slot("TDgmWindow::ClearProjectHook", TDgmWindow::ClearProjectHook),
                  kvtest::Slot("TDgmWindow::GoToDeclarationHook", TDgmWindow::GoToDeclarationHook),
                  kvtest::Slot("TDgmWindow::AddDiagramToProjectHook", TDgmWindow::AddDiagramToProjectHook),
                  kvtest::Slot("UndoViewCapture", UndoViewCapture())});
  const TTreeContextMenuHook menus = SetTreeContextMenuHook({});
  SetTreeContextMenuHook(menus);
  Hooks("Simulator", {kvtest::Slot("TreeContextMenuHook", menus)});
  const TDrawWndDialogs& d = DrawWndDialogs();
  Hooks("TDrawWndDialogs",
        {kvtest::Slot("EdgePlacement", d.EdgePlacement), kvtest::Slot("ParmProperties", d.ParmProperties),
         kvtest::Slot("EditText", d.EditText), kvtest::Slot("EditMarker", d.EditMarker),
         kvtest::Slot("AddTriggeredSample", d.AddTriggeredSample), kvtest::Slot("AddSampleDelay", d.AddSampleDelay),
         kvtest::Slot("EditEdges", d.EditEdges), kvtest::Slot("EditPods", d.EditPods),
         kvtest::Slot("SignalProperties", d.SignalProperties), kvtest::Slot("ClockProperties", d.ClockProperties),
         kvtest::Slot("ClockExprRecalculated", d.ClockExprRecalculated), kvtest::Slot("BusState", d.BusState),
         kvtest::Slot("EnableAccels", d.EnableAccels)});
  const TPrinterHost& p = gPrinterHost();
  Hooks("TPrinterHost",
        {kvtest::Slot("ProfileDevice", p.ProfileDevice), kvtest::Slot("CreatePrinterDC", p.CreatePrinterDC),
         kvtest::Slot("DeleteDC", p.DeleteDC), kvtest::Slot("SetupDialog", p.SetupDialog),
         kvtest::Slot("ScreenPixelsPerInch", p.ScreenPixelsPerInch), kvtest::Slot("DiagramPath", p.DiagramPath),
         kvtest::Slot("EnableWindows", p.EnableWindows), kvtest::Slot("OpenProgress", p.OpenProgress),
         kvtest::Slot("ProgressNewPage", p.ProgressNewPage), kvtest::Slot("CloseProgress", p.CloseProgress),
         kvtest::Slot("SaveRaster", p.SaveRaster), kvtest::Slot("SetScrollPositions", p.SetScrollPositions),
         kvtest::Slot("ZoomStartEnd", p.ZoomStartEnd), kvtest::Slot("RedrawDiagram", p.RedrawDiagram),
         kvtest::Slot("RunPrintDialog", p.RunPrintDialog), kvtest::Slot("RefreshViewBox", p.RefreshViewBox),
         kvtest::Slot("AppName", p.AppName)});

  std::ostringstream all;
  for (const std::string& p : problems) all << "\n  " << p;
  std::printf("hook slots %d, empty %d\n", hookSlots, emptySlots);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << all.str();
}

}  // namespace
