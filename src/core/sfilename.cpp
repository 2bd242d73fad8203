/*
 * Turns texts into absolute, normalized paths and hands out one shared object for each such path.
 * NewTSFileName looks a name up in the intern table and adds it if missing; the part accessors cut
 * fPath afresh on each call, and SetPart joins the pieces and parses the result again. Separately,
 * an object can remember its file's modification time, against which IsFileModified compares the
 * disk. Changing the path does not by itself refresh that time.
 */
#include "core/sfilename.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/mystring.h"

namespace {

// list keeps the order of interning and byPath serves the lookups; both hold the same pointers, so
// a new name must go into both.
struct TInterned {
  DList<TSFileName*> list;
  // Interning is asked for on every breakpoint test and every file of a
  // compile; a hash keeps that from growing with the names ever seen.
  std::unordered_map<std::string, TSFileName*> byPath;
};

TInterned& Interned() {
  // Never destroyed: names handed out stay valid in static destructors.
  static TInterned* interned = new TInterned;
  return *interned;
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and "/" gives no words at all.
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  std::string w;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '/') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += *p;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// If the current directory cannot be read, cwd is empty and the result is "/".
std::string CurrentDirWithSlash() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  if (cwd.empty() || cwd.back() != '/') cwd += '/';
  return cwd;
}

}  // namespace

// The normalization works on the text alone: the file need not exist and symbolic links are not
// resolved. In "/p/q", "../x/a.c" becomes "/p/x/a.c". If no absolute path can be made, the text is
// normalized as given.
std::string FullPathOf(const char* text) {
  namespace fs = std::filesystem;
  if (!text || !*text) return std::string();
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(text), ec);
  if (ec) p = fs::path(text);
  return p.lexically_normal().string();
}

TSFileName::TSFileName(bool track) { SetDateAndTimeFlag(track); }

TSFileName::TSFileName(const char* text, bool track) {
  // The path must be set first, because switching tracking on reads the time of the file fPath
  // names.
  Parse(text);
  SetDateAndTimeFlag(track);
}

// The scratch texts are not copied; the accessors fill them again when called.
TSFileName::TSFileName(const TSFileName& other)
    : fPath(other.fPath), fTracking(other.fTracking), fTime(other.fTime) {}

// Tracking is only ever switched on here: an untracked source changes the path but leaves this
// object's flag and remembered time alone.
TSFileName& TSFileName::operator=(const TSFileName& other) {
  if (this == &other) return *this;
  if (other.fTracking) {
    fTracking = true;
    fTime = other.fTime;
  }
  fPath = other.fPath;
  return *this;
}

TSFileName& TSFileName::operator=(const char* text) {
  Parse(text);
  return *this;
}

void TSFileName::SetFreeForm(const char* text) { Parse(text); }

void TSFileName::Parse(const char* text) { fPath = FullPathOf(text); }

// Tries the text itself as a key, then a plain name joined to the current folder, and only then
// computes the full path. The first two are mere shortcuts: a miss in either falls through to the
// full computation, which alone decides whether a name is new.
TSFileName* TSFileName::NewTSFileName(const char* text) {
  TInterned& in = Interned();
  // A name given as one already interned (the engine's nodes each carry
  // their file's, and the design tree asks for it at every node) is found
  // without the file system's path arithmetic: an interned path is absolute
  // and normal, so it is its own full path.
  if (text && text[0] == '/')
    if (auto it = in.byPath.find(text); it != in.byPath.end()) return it->second;
  // So is a plain name (no folder, not "." or "..") in the current folder,
  // which the design tree gives every node before it knows the node's file.
  if (text && *text && !std::strchr(text, '/') && std::strcmp(text, ".") != 0 && std::strcmp(text, "..") != 0) {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) && cwd[0] == '/') {
      std::string full = cwd;
      // In the root folder cwd is already "/", and a second slash would give a key that matches no
      // normalized path.
      if (full.back() != '/') full += '/';
      full += text;
      if (auto it = in.byPath.find(full); it != in.byPath.end()) return it->second;
    }
  }
  std::string key = FullPathOf(text);
  auto it = in.byPath.find(key);
  if (it != in.byPath.end()) return it->second;
  // Interned names are tracked from the start, so the time remembered is the file's at the moment
  // of interning, or 0 if it cannot be read.
  auto* name = new TSFileName(key.c_str(), true);
  in.list.addAtTail(name);
  in.byPath.emplace(key, name);
  return name;
}

const DList<TSFileName*>& TSFileName::FileNameFlatList() { return Interned().list; }

const char* TSFileName::GetPathOnly() const {
  std::size_t slash = fPath.rfind('/');
  fPathPart = slash == std::string::npos ? std::string() : fPath.substr(0, slash + 1);
  return fPathPart.c_str();
}

const char* TSFileName::GetNameAndExt() const {
  std::size_t slash = fPath.rfind('/');
  fNamePart = slash == std::string::npos ? fPath : fPath.substr(slash + 1);
  return fNamePart.c_str();
}

// Only the last dot separates the extension: "a.tar.gz" splits into "a.tar" and ".gz", while
// ".cfg" has an empty name and the extension ".cfg".
const char* TSFileName::GetNameOnly() const {
  std::string name = GetNameAndExt();
  std::size_t dot = name.rfind('.');
  fFilePart = dot == std::string::npos ? name : name.substr(0, dot);
  return fFilePart.c_str();
}

const char* TSFileName::GetExtOnly() const {
  std::string name = GetNameAndExt();
  std::size_t dot = name.rfind('.');
  fExtPart = dot == std::string::npos ? std::string() : name.substr(dot);
  return fExtPart.c_str();
}

// The three parts are copied out before Parse replaces fPath. On "/a/b.c", Ext with ".h" gives
// "/a/b.h"; the dot must be part of the text, whereas a missing slash after the directory is
// added. Server and Device bits have no effect.
void TSFileName::SetPart(unsigned part, const std::string& text) {
  std::string dir = GetPathOnly();
  std::string file = GetNameOnly();
  std::string ext = GetExtOnly();
  if (part & Path) dir = text;
  if (part & File) file = text;
  if (part & Ext) ext = text;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  Parse((dir + file + ext).c_str());
}

const char* TSFileName::GetDisplayFileName(int width, bool keepName) const {
  std::string dir = GetPathOnly();
  if (dir.empty() || dir == CurrentDirWithSlash()) {
    fDisplay = GetNameAndExt();
    return fDisplay.c_str();
  }
  fDisplay = fPath;
  // At width 13, a longer path shows "..." and its last 10 characters. With keepName a longer file
  // name is still shown whole, so the result can exceed width; widths of 3 or less never shorten.
  if (width > 3 && static_cast<int>(fDisplay.size()) > width) {
    // Squeezed: the head of the path gives way to "..." so that the end,
    // which tells files apart, stays visible.
    std::string name = GetNameAndExt();
    std::size_t keep = static_cast<std::size_t>(width - 3);
    if (keepName && name.size() > keep) keep = name.size();
    fDisplay = "..." + fPath.substr(fPath.size() - std::min(keep, fPath.size()));
  }
  return fDisplay.c_str();
}

void TSFileName::GetFileNameRelativeTo(const char* directory, TMyString* out) const {
  CreateRelativeFileName(directory, fPath.c_str(), out);
}

// Drops the leading words both paths share, climbs one "../" for each base word left and appends
// the rest of path: from "/a/b/c" to "/a/d/e.c" gives "../../d/e.c". Words are compared with case.
// A network path, another drive letter or a base without words returns path unchanged.
void TSFileName::CreateRelativeFileName(const char* base, const char* path, TMyString* out) {
  std::vector<std::string> b = Words(base);
  std::vector<std::string> p = Words(path);
  bool pcAbs = IsPCAbsolutePath(path);
  if (IsPCNetworkPath(path) || b.empty() ||
      (pcAbs && std::tolower(static_cast<unsigned char>(path[0])) !=
                    std::tolower(static_cast<unsigned char>(base ? base[0] : 0)))) {
    *out = path ? path : "";
    return;
  }
  // A path without words leaves out as the caller had it.
  if (p.empty()) return;
  // The drive letters have already been matched without regard to case, so the drive words are
  // skipped rather than compared exactly.
  std::size_t i = pcAbs ? 1 : 0;
  std::size_t j = pcAbs ? 1 : 0;
  while (i < b.size() && j < p.size() && b[i] == p[j]) {
    ++i;
    ++j;
  }
  std::string r;
  for (; i < b.size(); ++i) r += "../";
  for (; j + 1 < p.size(); ++j) r += p[j] + "/";
  if (j < p.size()) r += p[j];
  *out = r.c_str();
}

bool TSFileName::GetDateAndTimeInfo(std::int64_t* out) const {
  struct stat st;
  if (fPath.empty() || ::stat(fPath.c_str(), &st) != 0) return false;
  // Seconds are scaled to nanoseconds, so 2 s and 5 ns give 2000000005. A null out makes the call
  // a mere test for existence.
  if (out) *out = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Either setting discards the old time; switching on takes a new one from the disk.
void TSFileName::SetDateAndTimeFlag(bool on) {
  fTracking = on;
  fTime = 0;
  if (on && !GetDateAndTimeInfo(&fTime)) fTime = 0;
}

void TSFileName::UpdateDateAndTimeInfo() {
  std::int64_t t;
  // If the file cannot be read, the previously remembered time stays.
  if (GetDateAndTimeInfo(&t)) fTime = t;
}

void TSFileName::TransferDateAndTimeInfo(const TSFileName& other) {
  if (!other.fTracking) return;
  fTracking = true;
  fTime = other.fTime;
}

// Any difference counts, so a file replaced by an older one is modified too, while one that cannot
// be read is not. Without update the answer stays true on later calls until the time is
// remembered. The tracking flag is not consulted.
bool TSFileName::IsFileModified(bool update) {
  std::int64_t t;
  if (!GetDateAndTimeInfo(&t) || t == fTime) return false;
  if (update) fTime = t;
  return true;
}

bool IsPCAbsolutePath(const char* text) { return text && text[0] && text[1] == ':'; }
bool IsPCNetworkPath(const char* text) { return text && text[0] == '/' && text[1] == '/'; }
bool IsUnixPath(const char* text) { return text && std::string(text).find('/') != std::string::npos; }
bool IsOnlyFileName(const char* text) { return !IsUnixPath(text); }
bool IsPCRelativePath(const char* text) {
  return !IsOnlyFileName(text) && !IsPCAbsolutePath(text) && !IsUnixPath(text) && !IsPCNetworkPath(text);
}

void DumpFileNameFlatList(const char* path, const char* title) {
  std::ofstream os(path ? path : "", std::ios::app);
  if (!os) return;
  os << (title ? title : "") << "\n------------------\n";
  const DList<TSFileName*>& list = TSFileName::FileNameFlatList();
  // head and tail are end markers without names, so the walk starts behind the one and stops at
  // the other.
  for (const DListElement<TSFileName*>* e = list.head.next; e != &list.tail; e = e->next)
    os << e->item->Canonical() << "\n";
}
