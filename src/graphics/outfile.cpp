#include "graphics/outfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

bool Fail(std::string* error, const std::string& path, const char* what, int err) {
  if (error) *error = "Cannot write \"" + path + "\": " + what + " (" + std::strerror(err) + ")";
  errno = err;  // the caller words the cause for its own box
  return false;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size,
                     std::string* error) {
  if (path.empty()) return Fail(error, path, "no file name", EINVAL);
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, path, "cannot create a temporary file beside it", errno);
  // mkstemp makes the file private; an export gets the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const char* p = static_cast<const char*>(data);
  std::size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, path, "write failed", err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(error, path, "flush failed", err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Fail(error, path, "close failed", err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Fail(error, path, "rename failed", err);
  }
  return true;
}

}  // namespace kv
