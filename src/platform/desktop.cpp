#include "platform/desktop.h"

#include <sys/wait.h>

#include <thread>
#include <utility>

#include "platform/process.h"

namespace kv {

namespace {
TDesktopOpener& Opener() {
  static TDesktopOpener opener;
  return opener;
}
}  // namespace

bool OpenWithDesktop(const std::string& path, std::string* error) {
  if (Opener()) return Opener()(path, error);
  if (!ProgramExists("xdg-open")) {
    if (error) *error = "xdg-open was not found";
    return false;
  }
  const pid_t pid = StartProcess({"xdg-open", path}, error);
  if (pid < 0) return false;
  // The opener hands the file on and ends; nobody else waits for it.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

TDesktopOpener SetDesktopOpener(TDesktopOpener opener) { return std::exchange(Opener(), std::move(opener)); }

}  // namespace kv
