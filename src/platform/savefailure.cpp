/*
 * Builds the message shown after a failed save from an errno value and a path. The error number
 * picks the cause, and the file system is asked about the path at that moment, so the words
 * describe the disk as it is when the message is made.
 */
#include "platform/savefailure.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kv {

namespace {

// A bare name gives "." and a file directly under the root gives "/"; "/a/b.txt" gives "/a".
std::string SaveFailureFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string SaveFailureCause(const std::string& path, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      // A read-only file and a closed folder raise the same errors, so the file is blamed only if
      // it exists and cannot be written.
      return ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0
                 ? "the file is read-only"
                 : "you may not write in the folder " + SaveFailureFolder(path);
    case ENOENT:
    case ENOTDIR:
      return "the folder " + SaveFailureFolder(path) + " does not exist";
    case EROFS:
      return "the disk or file system is read-only";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EISDIR:
      return "a folder has that name";
    case EFBIG:
      return "the file would be larger than this system allows";
    default:
      return std::string("the system reported: ") + std::strerror(error);
  }
}

std::string SaveFailureText(const std::string& path, int error, const std::string& kept, bool writing) {
  std::string text = (writing ? "Could not write " : "Could not save ") + path + ":\n" +
                     SaveFailureCause(path, error) + " (" + std::strerror(error) + ").\n\n";
  text += ::access(path.c_str(), F_OK) == 0 ? "The file on disk is kept as it was; " : "No file was written; ";
  return text + kept;
}

}  // namespace kv
