#pragma once
// Starting external programs (Ghostscript, the external simulator, a browser).
// Always from an argument vector: nothing is ever handed to a shell.
#include <string>
#include <vector>
#include <sys/types.h>

namespace kv {

struct TProcessResult {
  bool started = false;   // false: the program could not be started (see error)
  bool timedOut = false;  // the wait ran out (the process was killed, unless left running)
  int exitCode = -1;      // the exit status, or 128 + signal number
  std::string error;      // why it did not start
};

// Starts argv[0] (looked up on PATH when it holds no slash) with the given
// arguments and returns at once.  -1 when it could not be started.
pid_t StartProcess(const std::vector<std::string>& argv, std::string* error = nullptr);

// What becomes of a program still running when the wait runs out.
enum class TAtTimeout { Kill, LeaveRunning };

// Starts the program and waits for it, at most timeoutMs milliseconds
// (negative: no limit).  Standard output and error can be sent to files
// (empty: inherited).  A program left running is reaped when it ends.
TProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutMs = -1,
                          const std::string& stdoutFile = "", const std::string& stderrFile = "",
                          TAtTimeout atTimeout = TAtTimeout::Kill);

// True when a program of this name can be found on PATH (or the path names an executable).
bool ProgramExists(const std::string& name);

}  // namespace kv
