#pragma once
// A test-bench host with a project language, a modified count, the scripts
// run and a stand-in for the interpreter's hashes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/signals/tsignal.h"
#include "testbench/tbhost.h"

namespace tbtest {

class TFakeHost : public ITestBenchHost {
 public:
  TFakeHost() { fOld = SetTestBenchHost(this); }
  ~TFakeHost() override { SetTestBenchHost(fOld); }
  TFakeHost(const TFakeHost&) = delete;
  TFakeHost& operator=(const TFakeHost&) = delete;

  void SetProjectModified() override { ++modified; }
  std::string GetSimulationLanguage() override { return language; }
  std::string GetProjectBaseName() override { return projectName; }
  void ExecutePerlScript(const char* name) override {
    scripts.push_back(name);
    if (onScript) onScript(name);
  }
  bool GetPerlHashKeys(const char* name, std::vector<std::string>& keys) override {
    keys.clear();
    auto it = hashes.find(name);
    if (it == hashes.end()) return false;
    keys = it->second;
    return true;
  }
  bool GetApplyMacros(std::vector<TMacro>& out) override {
    out = macros;
    return haveMacros;
  }

  std::string language = "verilog";
  std::string projectName;
  int modified = 0;
  std::vector<std::string> scripts;
  std::function<void(const std::string&)> onScript;
  std::map<std::string, std::vector<std::string>> hashes;
  std::vector<TMacro> macros;
  bool haveMacros = false;

 private:
  ITestBenchHost* fOld = nullptr;
};

// A signal of the given width and types.
inline std::unique_ptr<TSignal> Signal(int width, const char* verilogType = "wire", const char* vhdlType = "std_logic") {
  auto s = std::make_unique<TSignal>("S", '\0');
  s->Props.AddNoDup("MSB", std::to_string(width - 1).c_str());
  s->Props.AddNoDup("LSB", "0");
  s->Props.AddNoDup("VerilogType", verilogType);
  s->Props.AddNoDup("VhdlType", vhdlType);
  return s;
}

}  // namespace tbtest
