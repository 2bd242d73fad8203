#include "model/parameters/libfilename.h"

#include <string>

void TLibFileName::SetName(const char* specification) {
  const std::string spec = specification ? specification : "";
  Specification = spec.c_str();
  const std::size_t p = spec.find('*');
  if (p == std::string::npos) {
    Unqualified = true;
    FullPath = spec.c_str();
    DirectoryPart = spec.c_str();
    FilePart = BaseName = ReferenceName = "";
    return;
  }
  Unqualified = false;
  const std::string full = spec.substr(0, p) + spec.substr(p + 1);
  FullPath = full.c_str();
  DirectoryPart = full.substr(0, p > 0 ? p - 1 : 0).c_str();
  const std::string file = full.substr(p);
  FilePart = file.c_str();
  std::string base = file.substr(0, file.find('.'));
  BaseName = base.c_str();
  for (char& c : base)
    if (c == '/') c = ':';
  ReferenceName = base.c_str();
}

void TLibFileName::MoveDirectoryToName() {
  std::string spec = static_cast<const char*>(Specification);
  const std::size_t p = spec.find('*');
  if (p == std::string::npos) {
    const std::size_t slash = spec.rfind('/');
    spec.insert(slash == std::string::npos ? 0 : slash + 1, "*");
  } else {
    if (p == 0) return;
    const std::size_t first = spec.rfind('/', p - 1);
    if (first == std::string::npos || first == 0) return;
    const std::size_t second = spec.rfind('/', first - 1);
    if (second == std::string::npos) return;
    spec.erase(p, 1);
    spec.insert(second + 1, "*");
  }
  SetName(spec.c_str());
}

void TLibFileName::MoveDirectoryToPath() {
  std::string spec = static_cast<const char*>(Specification);
  const std::size_t p = spec.find('*');
  if (p == std::string::npos) return;
  spec.erase(p, 1);
  const std::size_t slash = spec.find('/', p);
  if (slash != std::string::npos) spec.insert(slash + 1, "*");
  SetName(spec.c_str());
}
