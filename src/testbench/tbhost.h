#pragma once
// What the test-bench information needs from the layers above it: the open
// project (its language, its modified mark) and the script interpreter (the
// data-file reader script, the generator scripts' global hashes).  The
// program installs the real host at start-up; the default one has no
// project and no interpreter, so tests of the model need nothing else.
#include <optional>
#include <string>
#include <vector>

class ITestBenchHost {
 public:
  virtual ~ITestBenchHost() = default;
  // Marks the open project changed.
  virtual void SetProjectModified() {}
  // "verilog", "vera" or "vhdl" (the open project's language); "verilog"
  // without a project.
  virtual std::string GetSimulationLanguage() { return "verilog"; }
  // The open project's file name without directory and extension.
  virtual std::string GetProjectBaseName() { return ""; }
  // Runs a script of the program's script folder; its result is not used.
  virtual void ExecutePerlScript(const char* scriptName) { (void)scriptName; }
  // The keys of the interpreter's global hash of that name; false when
  // there is no such hash.
  virtual bool GetPerlHashKeys(const char* hashName, std::vector<std::string>& keys) {
    (void)hashName;
    keys.clear();
    return false;
  }
  // One macro of the generator scripts' macro table: its name and the
  // three name arrays; an element that is not a string stays empty.
  struct TMacro {
    std::string name;
    std::vector<std::optional<std::string>> stateVariableInputs, parameterInputs, storedOutputParams;
  };
  // The macro table "DiagramCacheList::gApplyMacros" in the interpreter's
  // iteration order; false when the scripts left none.
  virtual bool GetApplyMacros(std::vector<TMacro>& macros) {
    macros.clear();
    return false;
  }
};

// Installs a host (null: the default one); returns the previous.
ITestBenchHost* SetTestBenchHost(ITestBenchHost* host);
ITestBenchHost& TestBenchHost();
