/*
 * Hands out one shared TSFileName for each normalized absolute path; the registry owns it, so
 * callers must not delete it.
 */
#include "options/standin_sfile.h"

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace {
std::map<std::string, std::unique_ptr<TSFileName>>& Registry() {
  static std::map<std::string, std::unique_ptr<TSFileName>> r;
  return r;
}
}  // namespace

TSFileName* TSFileName::NewTSFileName(const char* path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path ? path : ""), ec);
  if (ec) p = fs::path(path ? path : "");
  // Purely textual: "a/../b" and "b" share one entry, but symbolic links are not followed.
  std::string canonical = p.lexically_normal().string();
  auto& r = Registry();
  auto it = r.find(canonical);
  if (it != r.end()) return it->second.get();
  TSFileName* f = new TSFileName(canonical);
  r.emplace(canonical, std::unique_ptr<TSFileName>(f));
  return f;
}
