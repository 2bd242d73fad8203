/*
 * Runs other programs through posix_spawnp and turns their wait status into one result. Both
 * starters go through Spawn; StartProcess hands the pid straight back, while RunProcess stays with
 * the child until it ends or the time is up. The lookup in ProgramExists is separate and starts
 * nothing. No state is kept between calls.
 */
#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kv {
namespace {
pid_t Spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
            std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program named";
    return -1;
  }
  // The pointers borrow the strings in argv, which outlive the spawn call; the list has to end
  // with a null pointer.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!out.empty())
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!err.empty())
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawnp returns the error number itself and does not report through errno, so rc goes to
  // strerror.
  if (rc != 0) {
    if (error) *error = std::string(argv[0]) + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// A normal exit with 3 gives 3; a child ended by SIGKILL (9) gives 128 + 9 = 137.
int StatusToCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

pid_t StartProcess(const std::vector<std::string>& argv, std::string* error) {
  return Spawn(argv, "", "", error);
}

TProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutMs,
                          const std::string& stdoutFile, const std::string& stderrFile, TAtTimeout atTimeout) {
  TProcessResult r;
  pid_t pid = Spawn(argv, stdoutFile, stderrFile, &r.error);
  if (pid < 0) return r;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Without a limit this blocks, and the loop repeats only after EINTR. With a limit it polls: 0
    // means still running, and the 5 ms sleep below sets roughly how far the deadline can be
    // overrun. A limit of 0 still polls once.
    pid_t w = ::waitpid(pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) {
      r.error = std::strerror(errno);
      return r;
    }
    if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
      r.started = true;
      r.timedOut = true;
      if (atTimeout == TAtTimeout::LeaveRunning) {
        // It goes on on its own; its end is collected so that it leaves no
        // zombie behind.
        std::thread([pid] {
          int ignored = 0;
          while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
          }
        }).detach();
        return r;
      }
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      r.started = true;
      r.timedOut = true;
      r.exitCode = StatusToCode(status);
      return r;
    }
    if (timeoutMs >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A program that posix_spawnp could not exec shows as exit code 127.
  r.started = true;
  r.exitCode = StatusToCode(status);
  return r;
}

bool ProgramExists(const std::string& name) {
  if (name.empty()) return false;
  auto executable = [](const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return executable(name);
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  std::string::size_type start = 0;
  // The `<=` lets a trailing colon count: "/bin:" gives "/bin" and then an empty entry, which
  // stands for the current folder.
  while (start <= all.size()) {
    auto end = all.find(':', start);
    std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    if (executable(dir + "/" + name)) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace kv
