/*
 * Builds the user's folders from environment variables, with the home folder as the last resort,
 * and the program's folder from the running executable. An empty variable counts as unset.
 * SettingsDir and ProgramDir only build or probe paths, while EnsureSettingsDir and ScratchDir go
 * through MakeDirs and may create folders.
 */
#include "platform/dirs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {
namespace {
bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeDir() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  if (struct passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
  return "/tmp";
}
}  // namespace

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  bool aSlash = a.back() == '/';
  bool bSlash = b.front() == '/';
  // One of two meeting slashes goes: "a/" and "/b" give "a/b".
  if (aSlash && bSlash) return a + b.substr(1);
  if (aSlash || bSlash) return a + b;
  return a + "/" + b;
}

std::string SettingsDir() {
  if (const char* k = std::getenv("KELVANE_HOME"); k && *k) return k;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return JoinPath(x, "kelvane");
  return JoinPath(JoinPath(HomeDir(), ".config"), "kelvane");
}

bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  if (IsDir(path)) return true;
  std::string::size_type pos = 0;
  // Starting at pos + 1 skips a leading slash, so "/a/b" tries "/a" in the loop and "/a/b" after
  // it.
  while ((pos = path.find('/', pos + 1)) != std::string::npos) {
    std::string part = path.substr(0, pos);
    if (!part.empty() && !IsDir(part) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  // EEXIST is let through because another process may have made the folder meanwhile; IsDir then
  // tells a folder from a plain file of that name.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsDir(path);
}

bool EnsureSettingsDir() { return MakeDirs(SettingsDir()); }

std::string ScratchDir() {
  std::string dir;
  if (const char* k = std::getenv("KELVANE_HOME"); k && *k)
    dir = JoinPath(k, "scratch");
  else if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
    dir = JoinPath(x, "kelvane");
  else
    dir = JoinPath(JoinPath(HomeDir(), ".cache"), "kelvane");
  MakeDirs(dir);
  return dir;
}

std::string ExecutableDir() {
  char buf[PATH_MAX + 1];
  ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  auto slash = p.rfind('/');
  // An executable directly under the root has its slash at 0, where a length of 1 keeps "/".
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash ? slash : 1);
}

const char* ProgramName() { return "Harrowquill Pro"; }

std::string ProgramDir() {
  std::string exe = ExecutableDir();
  std::string installed = JoinPath(exe, "../share/kelvane");
  if (IsDir(installed)) return installed;
  return JoinPath(exe, "data");
}

}  // namespace kv
