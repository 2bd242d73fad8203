// The test-bench commands of the shell and the host through which the
// test-bench information reaches the open project and the interpreter.
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/mainframe.h"
#include "options/options.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "script/perlhost.h"
#include "script/perlvalue.h"
#include "testbench/tbhost.h"
#include "testbench/ui/fileassocdlg.h"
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
    if (!PerlInterpreterRunning()) return false;
    hv* h = GetPerlHash(hashName);
    if (!h) return false;
    TPerlHash hash(h);
    const int n = hash.InitIterator();
    for (int i = 0; i < n; ++i) {
      char* key = nullptr;
      long length = 0;
      hash.GetNextPair(&key, &length);
      if (key) keys.emplace_back(key, static_cast<size_t>(length));
    }
    return true;
  }
  bool GetApplyMacros(std::vector<TMacro>& macros) override {
    macros.clear();
    if (!PerlInterpreterRunning()) return false;
    hv* h = GetPerlHash("DiagramCacheList::gApplyMacros");
    if (!h) return false;
    TPerlHash hash(h);
    const int n = hash.InitIterator();
    for (int i = 0; i < n; ++i) {
      char* key = nullptr;
      long length = 0;
      TPerlScalar value = hash.GetNextPair(&key, &length);
      if (!key) continue;
      TMacro m;
      m.name.assign(key, static_cast<size_t>(length));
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
    }
    return true;
  }
};

TAppTestBenchHost gAppTestBenchHost;
ITestBenchHost* gPreviousTestBenchHost = nullptr;

}  // namespace

void InstallTestBench(QWidget* mainWindow) {
  InitFileAssocDialog(mainWindow);
  InitTBSigPropDialog(mainWindow);
  gPreviousTestBenchHost = SetTestBenchHost(&gAppTestBenchHost);
  TemplateProjectHooks().CurrentProject = [] { return CurrentProject(true); };
  TemplateProjectHooks().AddFileToProject = [](const std::string& path) {
    if (TProjectView* view = GetCurrentProjectView(true); view && view->GetWindow())
      view->GetWindow()->AddFilesToProjectWithUpdate(path.c_str());
  };
}

void RemoveTestBench() {
  RemoveFileAssocDlg();
  RemoveTBSigPropDlg();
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
