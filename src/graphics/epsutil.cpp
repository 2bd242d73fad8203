/*
 * Formats numbers, makes scratch files and folders, and swaps a finished file in for its target.
 * The file to be finished starts with OpenScratch in the target's folder, found by DirOf, because
 * ReplaceFile's rename works only within one file system.
 */
#include "graphics/epsutil.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::eps {

std::string FormatG(double value) {
  char buf[64];
  // to_chars writes no terminator, so the string ends at r.ptr; 1234567 gives 1.23457e+06.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

std::string FormatInt(long value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string DirOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::FILE* OpenScratch(const std::string& dir, const std::string& prefix, std::string& name) {
  std::string templ = dir;
  if (!templ.empty() && templ.back() != '/') templ += '/';
  templ += prefix + "XXXXXX";
  int fd = ::mkstemp(templ.data());
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "w+b");
  if (!f) {
    int e = errno;
    ::close(fd);
    ::unlink(templ.c_str());
    // close and unlink may change errno, so the cause from fdopen is put back for the caller.
    errno = e;
    return nullptr;
  }
  name = templ;
  return f;
}

std::string ScratchDir() {
  const char* t = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so the result is never empty and MakeScratchFolder may call
  // back() on it.
  if (t && *t) return t;
  return "/tmp";
}

std::string MakeScratchFolder(const std::string& prefix) {
  std::string templ = ScratchDir();
  if (templ.back() != '/') templ += '/';
  templ += prefix + "XXXXXX";
  if (!::mkdtemp(templ.data())) return std::string();
  return templ;
}

void RemoveTree(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

bool ReplaceFile(const std::string& finished, const std::string& target, std::string& error) {
  struct stat st;
  // mkstemp makes files with mode 0600, so the mode is set before the rename; a new target gets
  // 0666 less the umask, 0644 for 022.
  if (::stat(target.c_str(), &st) == 0) ::chmod(finished.c_str(), st.st_mode & 07777);
  else ::chmod(finished.c_str(), 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }());
  if (::rename(finished.c_str(), target.c_str()) != 0) {
    error = "Can't replace " + target + ": " + std::strerror(errno);
    ::unlink(finished.c_str());
    return false;
  }
  return true;
}

long FileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

}  // namespace kv::eps
