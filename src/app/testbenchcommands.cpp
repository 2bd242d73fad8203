// The test-bench commands of the shell and the host through which the
// test-bench information reaches the open project and the interpreter.
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/harbor.h"
#include "app/mainframe.h"
#include "dialogs/misc/samplehdldlg.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "editor/reportwnd.h"
#include "model/parameters/parm.h"
#include "model/parameters/smartevent.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "script/perlhost.h"
#include "script/perlvalue.h"
#include "script/scripthooks.h"
#include "simulator/verilogsim.h"
#include "testbench/compinfo.h"
#include "testbench/tbgenerate.h"
#include "testbench/tbhost.h"
#include "testbench/ui/delayhdldlg.h"
#include "testbench/ui/fileassocdlg.h"
#include "testbench/ui/macrodlg.h"
#include "testbench/ui/tbprefsdlg.h"
#include "testbench/ui/tbsettingsdlg.h"
#include "testbench/ui/tbsigpropdlg.h"
#include "testbench/ui/templatedlg.h"
#include "view/ui/dgmwindow.h"

namespace {

QWidget* DialogParent() {
  if (TDgmView* v = GetDgmView()) return v;
  return gMainWindow;
}

TSimulationProject* CurrentProject(bool create) {
  TProjectView* view = GetCurrentProjectView(create);
  if (view && view->GetWindow()) return view->GetWindow()->GetProject();
  return GetCurrentSimulationProject();
}

// Calls f with each key and value of the interpreter's global hash of that
// name; false when the interpreter does not run or has no such hash.
template <typename F>
bool ForEachPerlHashPair(const char* hashName, F f) {
  if (!PerlInterpreterRunning()) return false;
  hv* h = GetPerlHash(hashName);
  if (!h) return false;
  TPerlHash hash(h);
  const int n = hash.InitIterator();
  for (int i = 0; i < n; ++i) {
    char* key = nullptr;
    long length = 0;
    TPerlScalar value = hash.GetNextPair(&key, &length);
    if (key) f(std::string(key, static_cast<size_t>(length)), value);
  }
  return true;
}

class TAppTestBenchHost : public ITestBenchHost {
 public:
  void SetProjectModified() override {
    if (TSimulationProject* p = GetCurrentSimulationProject()) p->SetModified(true);
  }
  std::string GetSimulationLanguage() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p ? p->GetSimulationLanguage() : "verilog";
  }
  std::string GetProjectBaseName() override {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p && p->GetProjectFileName() ? p->GetProjectFileName()->GetNameOnly() : "";
  }
  void ExecutePerlScript(const char* scriptName) override {
    // A missing reader script is no reason to start the interpreter.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(GetPerlScriptDir() + scriptName, ec)) return;
    ::ExecutePerlScript(scriptName);
  }
  bool GetPerlHashKeys(const char* hashName, std::vector<std::string>& keys) override {
    keys.clear();
    return ForEachPerlHashPair(hashName, [&](const std::string& key, TPerlScalar&) { keys.push_back(key); });
  }
  bool GetApplyMacros(std::vector<TMacro>& macros) override {
    macros.clear();
    return ForEachPerlHashPair("DiagramCacheList::gApplyMacros", [&](const std::string& key, TPerlScalar& value) {
      TMacro m;
      m.name = key;
      // An entry that is not a hash of arrays gives a call without
      // arguments rather than a crash.
      if (value.GetRefType() == 3) {
        TPerlHash fields = value.DereferenceHash();
        auto names = [&fields](const char* field, std::vector<std::optional<std::string>>& out) {
          if (!fields.Exists(field)) return;
          TPerlScalar ref = fields[field];
          if (ref.GetRefType() != 2) return;
          TPerlArray a = ref.DereferenceArray();
          for (int i = 0, n = a.Length(); i < n; ++i) {
            TPerlScalar e = a[i];
            if (e.IsString()) out.emplace_back(std::string(static_cast<const char*>(e)));
            else out.emplace_back(std::nullopt);
          }
        };
        names("StateVariableInputs", m.stateVariableInputs);
        names("ParameterInputs", m.parameterInputs);
        names("StoredOutputParams", m.storedOutputParams);
      }
      macros.push_back(std::move(m));
    });
  }
};

// As the project window's Add Files adds it.
void AddFileToProject(const std::string& path) {
  if (TProjectView* view = GetCurrentProjectView(true); view && view->GetWindow())
    view->GetWindow()->AddFilesToProjectWithUpdate(path.c_str());
}

TAppTestBenchHost gAppTestBenchHost;
ITestBenchHost* gPreviousTestBenchHost = nullptr;

// The HDL code button of the parameter properties dialog: a delay's code
// here, a sample's in the sample dialog.
void OpenHdlCodeDialog(QWidget* parent, TParm* parm) {
  if (!parm) return;
  if (parm->GetParmType() == kParmDelay) CreateDelayHdlDlg(parm, parm->GetParmData(), parent);
  else if (parm->GetParmType() == kParmSample || parm->GetParmType() == kParmTriggeredSample)
    CreateSampleHDLDlg(parent, parm);
}

}  // namespace

void InstallTestBench(QWidget* mainWindow) {
  InitFileAssocDialog(mainWindow);
  InitTBSigPropDialog(mainWindow);
  InitInsertMacrosDialog(mainWindow);
  HdlCodeDialogHook() = &OpenHdlCodeDialog;
  gPreviousTestBenchHost = SetTestBenchHost(&gAppTestBenchHost);
  TemplateProjectHooks().CurrentProject = [] { return CurrentProject(true); };
  TemplateProjectHooks().AddFileToProject = &AddFileToProject;
}

void RemoveTestBench() {
  RemoveFileAssocDlg();
  RemoveTBSigPropDlg();
  RemoveInsertMacroDlg();
  HdlCodeDialogHook() = nullptr;
  TemplateProjectHooks() = {};
  SetTestBenchHost(gPreviousTestBenchHost);
  gPreviousTestBenchHost = nullptr;
}

void TTimingApp::CmOpenTemplate() { ExecuteTemplateDialog(DialogParent()); }

void TTimingApp::CmTestBenchOptionsDialog() { CreateTBPreferencesDlg(DialogParent()); }

void TTimingApp::CmTBenchSettingsDialog() {
  // The settings are the active diagram's.
  if (GetDgmView()) CreateTBSettingsDialog(DialogParent());
}

void TTimingApp::CmTBFileAssociations() { CreateFileAssocDialog(gMainWindow); }
void TTimingApp::CmTBSignalProperties() { CreateTBSigPropDialog(gMainWindow); }

void TTimingApp::CmTestBenchMacros() { CreateInsertMacrosDialog(); }

void TTimingApp::CmExportTestBench() {
  TSimulationProject* project = GetCurrentSimulationProject();
  if (!project || !project->hasTemplateFile()) {
    kv::MessageBox(
        "The current project does not contain a template or\ntest bench file. Test bench can not be generated until\n"
        "this file has been added. Insert this file or use the\nCopy Harrowquill Template File... command of the\n"
        "project window's context menu to add this file to the project.",
        "Template/TestBench File Not in Project", kv::MB_OK);
    return;
  }
  if (TProjectView* view = GetCurrentProjectView(true); view && view->GetWindow())
    view->GetWindow()->SetModifiedSinceLastHalfSimulation(true);
  CreateTBGenerateDlg();
}

namespace {

class TNoSimulationOnLoad {
 public:
  TNoSimulationOnLoad() : fPrevious(SetSimulateIfNecessaryHook(nullptr)) {}
  ~TNoSimulationOnLoad() { SetSimulateIfNecessaryHook(fPrevious); }
  TNoSimulationOnLoad(const TNoSimulationOnLoad&) = delete;
  TNoSimulationOnLoad& operator=(const TNoSimulationOnLoad&) = delete;

 private:
  TSimulateHook fPrevious;
};

}  // namespace

void CreateTBGenerateDlg() {
  TDgmMDIChild* window = GetApplication() ? GetApplication()->GetDiagramWindow() : nullptr;
  const int answer = window ? window->SaveSessionCheck() : kv::IDYES;
  if (answer == kv::IDCANCEL) return;
  // The script opens the project's diagrams in the window; afterwards the
  // user's own diagram comes back.
  std::string diagram;
  bool hasFile = false;
  if (window) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(window->FileName(), ec);
    diagram = ec ? window->FileName() : path.lexically_normal().string();
    hasFile = std::filesystem::is_regular_file(diagram, ec);
  }
  // The bench opens its sample outputs for writing when it runs; a project
  // received from someone else names them only inside its folder, unless
  // the user agrees to each other one.
  if (TSimulationProject* p = CurrentProject(true))
    if (TComponentInformation::TAssocList* outputs = p->GetComponentInformation()->GetOutputFileAssocList())
      for (auto* e = outputs->head.next; e != &outputs->tail; e = e->next) {
        const std::string& file = e->item->GetFileName();
        if (file.empty() || p->MayWriteNamedFile(TSFileName::NewTSFileName(file.c_str()), "sample output file"))
          continue;
        kv::MessageBox("No test bench was generated: it would write\n" + file, "TestBench generation failed",
                       kv::MB_OK | kv::MB_ICONEXCLAMATION);
        return;
      }
  PromptUserOnProjectFileChangesBeforeBuild();
  if (TSimulationProject* p = CurrentProject(true)) p->needsModelLibrary = false;
  // Writing the bench is all this command does.  The diagrams the script
  // opens and the user's own one read back afterwards would otherwise each
  // start a simulation on load: the project, in whatever language, run by
  // the Verilog engine with the bench it finds, and its watched rows added
  // to the diagram.
  TNoSimulationOnLoad noSimulation;
  {
    TGeneratingTB generating;
    ProcessProjectFile();
  }
  if (window) {
    // An untitled diagram has no file to read back: it comes back empty, as
    // after No.
    if (answer == kv::IDYES && hasFile) window->OpenFile(diagram);
    else window->CmFileNew();
  }
  if (TReportWindow* report = GetReportWnd()) report->BringPerlLogTabToFront();
  // "complete" only for a bench that was written and compiles.
  std::string bench, error;
  ForEachPerlHashPair("DiagramCacheList::gTestBenchResult", [&](const std::string& key, TPerlScalar& value) {
    if (!value.IsString()) return;
    if (key == "bench") bench = static_cast<const char*>(value);
    else if (key == "error") error = static_cast<const char*>(value);
  });
  if (error.empty() && bench.empty()) error = "No test bench was written.";
  if (!error.empty()) {
    kv::MessageBox(error + "\nPlease check kelvperl.log for generation errors.", "TestBench generation failed",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
    return;
  }
  // The bench joins the project it tests, so that Build Test Bench and the
  // project's own runs compile it with the design.
  if (TSimulationProject* p = CurrentProject(true); p && !p->ContainsFile(TSFileName::NewTSFileName(bench.c_str())))
    AddFileToProject(bench);
  kv::MessageBox("Finished generating TestBench. Please check kelvperl.log for generation errors.",
                 "TestBench generation complete", kv::MB_OK | kv::MB_TASKMODAL);
}
