#include "document/shellexec.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

std::vector<std::string> SplitArguments(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    const char c = *p;
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

int ShellExecuteHidden(const char* program, const char* arguments, const char* /*unused*/) {
  if (!program || !*program) return ENOENT;
  std::vector<std::string> argv{program};
  for (std::string& w : SplitArguments(arguments)) argv.push_back(std::move(w));
  // Output goes nowhere: the program has no window to show it in.
  // The wait is for the caller's sake only: a program still busy after it
  // goes on running until it ends.
  const kv::TProcessResult r =
      kv::RunProcess(argv, kShellExecuteWaitMs, "/dev/null", "/dev/null", kv::TAtTimeout::LeaveRunning);
  if (!r.started) return kv::ProgramExists(program) ? EACCES : ENOENT;
  if (r.timedOut) return kWaitTimeout;
  return 0;
}
