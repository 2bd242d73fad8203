#pragma once
// The program's one Perl interpreter.  It is made on first use, kept for the
// whole run (unless the application property "PerlNotPersistent" is set) and
// shared by every script: menu scripts, import and export filters, start-up
// scripts and the simulator's $perl task.  Scripts are compiled once by the
// persistent evaluator "persist.pl" of the script folder and kept compiled
// (unless "DoNotCacheScripts" is set).
//
// While a script runs, the process's standard error and standard output go
// to the Perl log "kelvperl.log" in the settings folder; the log is shown in the report
// window after each run.  A script that dies, does not compile or exits with
// a non-zero status is reported in a message box naming it and the reason,
// and the log comes to the front.
//
// A script reads the text the program handed it with
// qor::GetPerlArgumentBuffer() and leaves its answer with
// qor::SetPerlReturnBuffer(text).
#include <string>
#include <vector>

#include "core/mystring.h"
#include "view/editedges.h"

// Nesting count of the script runs that have sent standard error to the log.
extern int gStdErrRedirector;
// While non-zero, standard error stays where it is (the test-bench build sets
// it around its equation generation).
extern int gDisablePerlRedirect;

// What the host needs of the windows: the wait cursor and the log's tab in
// the report window.  The default does nothing.
class IPerlHostUi {
 public:
  virtual ~IPerlHostUi() = default;
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // Re-reads the log's tab, or adds one without bringing it to the front.
  virtual void ShowPerlLog(const char* path) { (void)path; }
  // Brings the log's tab to the front: a script failed.
  virtual void SelectPerlLog(const char* path) { (void)path; }
  // Asked now and then while a script runs: true when the user wants it
  // stopped (Escape, or the busy window's Cancel).
  virtual bool StopRequested() { return false; }
};
// True when the last script run ended because the user stopped it.
bool PerlScriptWasStopped();
// True while a script runs (the idle step waits for its end).
bool PerlScriptRunning();
// Installs the windows' side (null: the do-nothing one); returns the previous.
IPerlHostUi* SetPerlHostUi(IPerlHostUi* ui);

// The start-up callback of every parse: registers the native packages.
void InitPerlInterfaces();
// Makes sure the interpreter exists and sends standard error to the log;
// every call is matched by one ReleasePerlRedirect.
bool AllocatePerlInterpreter();
void ReleasePerlRedirect();
// Parses and runs a file of the script folder as the interpreter's main
// program: 0, or the parse or run status.
int ParseRunPerlScript(const char* fileName);
// Runs one script of the script folder (output file: the export filter's
// target, or null; keep 0 lets the evaluator forget the compiled script).
int ExecutePerlScriptWithRedirect(const char* scriptName, const char* outputFile, int keep);
// The same for a script given by its own path.
int ExecutePerlScriptInExternalDirectory(const char* scriptPath, const char* outputFile, int keep);
int ExecutePerlScript(const char* scriptName);
extern "C" int ExecutePerlScriptC(const char* scriptName);
// Runs an import filter with the file to import on its standard input.
int ExecutePerlImportScript(const char* scriptName, const char* importFile);
int ExecutePerlExportScript(const char* scriptName, const char* outputFile);
// Calls a subroutine by its full name inside an eval; the interpreter must
// exist already.  Errors stay in $@.
void ExecutePerlFunction(const char* subName);
void ExecutePerlFunctionWithStringInput(const char* subName, const char* input);
// Calls a subroutine of a script already run with text arguments, in scalar
// context; its defined answer (none when it died or returned nothing).
std::vector<std::string> CallPerlSubScalar(const char* subName, const std::vector<std::string>& args);
// Start-up: make the interpreter and compile the start-up scripts; then run
// "datadumper.pl" and "autoexec.pl".
void PreloadPerlScripts();
void PreExecuteScripts();

// Full path of the Perl log.
std::string GetPerlLogPath();
// The switch word of a parse: "-" + the Perl options + "I" + script folder.
std::string PerlSwitchWord(const char* perlOptions, const std::string& scriptDir);

// The script interpreter (a PerlInterpreter), or null before the first run.
struct interpreter* GetPerlInterpreter();
// The interpreter library's process set-up, once.
void PerlSysInit();
// Perl sets the process locale from the environment as it starts; the
// program's numbers are read and written in the "C" locale, so every start
// and parse puts it back.
class TPerlLocaleKeeper {
 public:
  TPerlLocaleKeeper();
  ~TPerlLocaleKeeper();
  TPerlLocaleKeeper(const TPerlLocaleKeeper&) = delete;
  TPerlLocaleKeeper& operator=(const TPerlLocaleKeeper&) = delete;

 private:
  std::string fLocale;
};

// Ends the interpreter (tests; the program keeps it to the end).
void StopPerlInterpreter();
bool PerlInterpreterRunning();

void SetPerlArgumentBuffer(const char* text);
const char* GetPerlArgumentBuffer();
void SetPerlReturnBuffer(const char* text);
const char* GetPerlReturnBuffer();
// Runs the named script of the script folder and hands back its error text
// instead of logging it: for callers that show the reason themselves (the
// edge formulas).  False when the name is not a plain file name, the file is
// missing, or the script died.
bool ExecutePerlScriptForResult(const char* scriptName, std::string& error);
// The folder scripts are read from (default: the options' script folder),
// always ending with '/'.
void SetPerlScriptDir(const char* dir);
std::string GetPerlScriptDir();

// The edge editing's way to the interpreter.
class TPerlEdgeScriptHost : public IEdgeScriptHost {
 public:
  void SetPerlArgumentBuffer(const char* text) override { ::SetPerlArgumentBuffer(text); }
  bool ExecutePerlScript(const char* scriptName, TMyString& error) override;
  TMyString GetPerlReturnBuffer() override { return TMyString(::GetPerlReturnBuffer()); }
};
