/*
 * Splits a library entry at its asterisk into directory and name, and shifts that mark by one
 * folder either way. Both moves edit the entry text and pass it to SetName, which derives the
 * other fields again.
 */
#include "model/parameters/libfilename.h"

#include <string>

void TLibFileName::SetName(const char* entry) {
  const std::string text = entry ? entry : "";
  Entry = text.c_str();
  const std::size_t p = text.find('*');
  if (p == std::string::npos) {
    Unqualified = true;
    FullPath = text.c_str();
    DirectoryPart = text.c_str();
    FilePart = BaseName = ReferenceName = "";
    return;
  }
  Unqualified = false;
  const std::string full = text.substr(0, p) + text.substr(p + 1);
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
  std::string text = static_cast<const char*>(Entry);
  const std::size_t p = text.find('*');
  if (p == std::string::npos) {
    const std::size_t slash = text.rfind('/');
    text.insert(slash == std::string::npos ? 0 : slash + 1, "*");
  } else {
    if (p == 0) return;
    const std::size_t first = text.rfind('/', p - 1);
    if (first == std::string::npos || first == 0) return;
    const std::size_t second = text.rfind('/', first - 1);
    if (second == std::string::npos) return;
    text.erase(p, 1);
    text.insert(second + 1, "*");
  }
  SetName(text.c_str());
}

void TLibFileName::MoveDirectoryToPath() {
  std::string text = static_cast<const char*>(Entry);
  const std::size_t p = text.find('*');
  if (p == std::string::npos) return;
  text.erase(p, 1);
  const std::size_t slash = text.find('/', p);
  // With no slash left, the mark is dropped and the entry becomes unqualified; MoveDirectoryToName
  // sets it again after the last slash.
  if (slash != std::string::npos) text.insert(slash + 1, "*");
  SetName(text.c_str());
}
