#include "options/propcache.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/numformat.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"

TPropCache* gPropCache = nullptr;

const char* GetINIFileName() { return "/kelvane.ini"; }

void CreateAndLoadPropCache() {
  delete gPropCache;
  gPropCache = new TPropCache;
  gPropCache->ReadFromFile();
}

// ---------------------------------------------------------------------------
// TIniSection

TProp* TIniSection::FindKey(const char* key) const {
  auto it = fIndex.find(key ? key : "");
  return it == fIndex.end() ? nullptr : it->second;
}

TProp* TIniSection::SetKey(const char* key, const char* value) {
  if (TProp* p = FindKey(key)) {
    p->SetValue(value);
    return p;
  }
  TProp* p = new TProp;
  p->SetName(key ? key : "");
  p->SetValue(value);
  Add(p);
  fIndex.emplace(std::string(p->name), p);
  return p;
}

// ---------------------------------------------------------------------------
// TPropCache

std::string TPropCache::DefaultPath() {
  std::string dir = kv::SettingsDir();
  if (dir.empty()) {
    kv::MessageBox("Cannot locate Windows Directory.", "GetWindowsDirectory", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return "";
  }
  return kv::JoinPath(dir, GetINIFileName() + 1);
}

TPropCache::TPropCache() : fPath(DefaultPath()) {}

TPropCache::TPropCache(const std::string& path) : fPath(path) {}

TPropCache::~TPropCache() {
  FlushToFile();
  Clear();
}

void TPropCache::Clear() {
  sections.flush(1);
  fLines.clear();
}

std::string TPropCache::Where(const char* section, const char* key) const {
  const std::string s = section ? section : "";
  if (key) {
    auto it = fLines.find(s + "\n" + key);
    if (it != fLines.end()) return fPath + ", line " + std::to_string(it->second);
  }
  auto it = fLines.find(s);
  if (it != fLines.end()) return fPath + ", section [" + s + "] at line " + std::to_string(it->second);
  return fPath;
}

TIniSection* TPropCache::AppendSection(const char* name) {
  TIniSection* s = new TIniSection(name);
  sections.addAtTail(s);
  return s;
}

TIniSection* TPropCache::FindSection(const char* name) const {
  // A file has a few dozen sections; their keys are indexed.
  const char* n = name ? name : "";
  for (const DListElement<TIniSection*>* e = sections.head.next; e != &sections.tail; e = e->next)
    if (e->item->name == n) return e->item;
  return nullptr;
}

bool TPropCache::ReadFromFile() {
  Clear();
  fUnreadable = false;
  if (fPath.empty()) return true;
  struct stat st;
  if (::stat(fPath.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  // Only a regular file is read; anything else (a folder, a pipe) counts as
  // unreadable, so it is neither read nor replaced.
  std::string content;
  bool ok = S_ISREG(st.st_mode);
  if (ok) {
    std::ifstream in(fPath, std::ios::binary);
    std::ostringstream buf;
    ok = in.is_open() && static_cast<bool>(buf << in.rdbuf() || in.peek() == std::char_traits<char>::eof());
    ok = ok && !in.bad();
    content = buf.str();
  }
  if (!ok) {
    fUnreadable = true;
    return false;
  }

  TIniSection* current = nullptr;
  std::size_t pos = 0;
  long lineNumber = 0;
  while (pos < content.size()) {
    ++lineNumber;
    std::size_t nl = content.find('\n', pos);
    std::size_t end = nl == std::string::npos ? content.size() : nl;
    std::string line = content.substr(pos, end - pos);
    pos = nl == std::string::npos ? content.size() : nl + 1;
    // A file edited on another system may end its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      std::size_t close = line.find(']');
      std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      current = AppendSection(name.c_str());
      fLines.emplace(name, lineNumber);
      continue;
    }
    if (!current) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    current->SetKey(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str());
    fLines.emplace(std::string(current->name) + "\n" + line.substr(0, eq), lineNumber);
  }
  return true;
}

namespace {
// Line breaks cannot be held by one line of the file: written as they are
// they would end the line and turn the rest into lines of their own.
void AppendOneLine(std::string& out, const char* text) {
  for (const char* p = text; *p; ++p) out += (*p == '\n' || *p == '\r') ? ' ' : *p;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

std::string TPropCache::FileText() const {
  std::string out;
  for (const DListElement<TIniSection*>* e = sections.head.next; e != &sections.tail; e = e->next) {
    const TIniSection* s = e->item;
    out += '[';
    AppendOneLine(out, s->name);
    out += "]\n";
    for (const DListElement<TProp*>* k = s->head.next; k != &s->tail; k = k->next) {
      AppendOneLine(out, k->item->name);
      out += '=';
      AppendOneLine(out, k->item->value);
      out += '\n';
    }
  }
  return out;
}

bool TPropCache::FlushToFile() {
  if (fPath.empty()) return false;
  if (fUnreadable) {
    static bool told = false;
    if (!told) {
      told = true;
      kv::MessageBox("The settings file " + fPath +
                         " could not be read when the program started, so it is not overwritten.\n"
                         "Changed settings are not saved.",
                     "Settings File", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    }
    return false;
  }

  // A settings file that is a symbolic link is replaced where it points.
  std::string target = fPath;
  struct stat lst;
  mode_t mode = 0600;
  bool exists = false;
  if (::lstat(fPath.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(fPath.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
    mode = st.st_mode & 07777;
  }
  std::string dir = target.substr(0, target.find_last_of('/') == std::string::npos ? 0 : target.find_last_of('/'));
  if (!dir.empty()) kv::MakeDirs(dir);

  std::string text = FileText();
  std::string tmp = target + ".XXXXXX";
  std::string error;
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    error = std::strerror(errno);
  } else {
    bool ok = WriteAll(fd, text);
    if (ok && exists) ::fchmod(fd, mode);
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    if (!ok) error = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
      ok = false;
      error = std::strerror(errno);
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
      ok = false;
      error = std::strerror(errno);
    }
    if (!ok) ::unlink(tmp.c_str());
  }
  if (!error.empty()) {
    kv::MessageBox("The settings could not be written to " + target + ": " + error +
                       ".\nThe previous settings file is unchanged.",
                   "Settings File", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void TPropCache::GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                          char* buffer, int size, const char*) {
  GetCacheString(section, key, defaultText, buffer, size);
}

bool TPropCache::GetCacheString(const char* section, const char* key, const char* defaultText, char* buffer,
                                int size) {
  const char* src = defaultText ? defaultText : "";
  bool found = false;
  if (TIniSection* s = FindSection(section); s && key) {
    if (TProp* p = s->FindKey(key)) {
      src = p->value;
      found = true;
    }
  }
  if (buffer && size > 0) {
    std::size_t n = std::strlen(src);
    if (n > static_cast<std::size_t>(size) - 1) n = static_cast<std::size_t>(size) - 1;
    std::memcpy(buffer, src, n);
    buffer[n] = '\0';
  }
  return found;
}

bool TPropCache::GetCacheValue(const char* section, const char* key, std::string& value) const {
  TIniSection* s = FindSection(section);
  if (!s || !key) return false;
  TProp* p = s->FindKey(key);
  if (!p) return false;
  value = static_cast<const char*>(p->value);
  return true;
}

int TPropCache::GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char*) {
  return GetCacheInt(section, key, defaultValue);
}

int TPropCache::GetCacheInt(const char* section, const char* key, int defaultValue) const {
  TIniSection* s = FindSection(section);
  if (!s || !key) return defaultValue;
  TProp* p = s->FindKey(key);
  const char* v = p ? static_cast<const char*>(p->value) : "";
  if (!*v) return defaultValue;
  return kv::ParseInt(v);
}

void TPropCache::WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                            const char*) {
  AddCacheString(section, key, value);
}

bool TPropCache::AddCacheString(const char* section, const char* key, const char* value) {
  if (!key) return false;
  TIniSection* s = FindSection(section);
  if (!s) s = AppendSection(section ? section : "");
  s->SetKey(key, value ? value : "");
  return true;
}
