#include "options/propcache.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "core/numformat.h"
#include "core/textmemo.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"

TPropCache* gPropCache = nullptr;

const char* GetINIFileName() { return "/kelvane.ini"; }

void CreateAndLoadPropCache() {
  delete gPropCache;
  gPropCache = new TPropCache;
  gPropCache->ReadFromFile();
}

void ReportUnreadSettings() {
  if (!gPropCache || gPropCache->Unread().empty() || gPropCache->GetPath().empty()) return;
  const std::vector<std::string>& unread = gPropCache->Unread();
  const std::string path = gPropCache->GetPath();
  const std::string backup = path + ".bak";
  std::string text = "The settings file " + path + " could not be read as a whole.\n";
  if (gPropCache->KeepCopyOfFileRead(backup)) {
    text += "It is kept as " + backup + ".\n";
  } else {
    gPropCache->KeepFileUnwritten();
    text += "It could not be kept as " + backup + ", so it is not written over; changed settings are not saved.\n";
  }
  text += "These entries were left out or replaced by their defaults:";
  constexpr std::size_t kShown = 20;
  for (std::size_t i = 0; i < unread.size() && i < kShown; ++i) text += "\n" + unread[i];
  if (unread.size() > kShown) text += "\n(and " + std::to_string(unread.size() - kShown) + " more)";
  kv::MessageBox(text, "Settings File", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------
// TIniSection

namespace {

// Whether the text holds a line break or a NUL: the run before the first
// of them is the whole text when it holds none.
bool Breaks(const std::string& text) { return std::strcspn(text.c_str(), "\n\r") != text.size(); }

// Whether the value was another.
bool SetValue(TIniKey& k, std::string_view value) {
  // Most writes store the value the key already has.
  if (k.value == value) return false;
  k.value = value;
  k.valueBreaks = Breaks(k.value);
  k.fromText = nullptr;
  k.fromForm = 0;
  return true;
}

// Line breaks cannot be held by one line of the file: written as they are
// they would end the line and turn the rest into lines of their own.
void AppendOneLine(std::string& out, const char* text) { kv::AppendWithBlanks(out, text, "\n\r"); }

}  // namespace

TIniSection::TIniSection(std::string_view sectionName, long line)
    : name(sectionName), headerLine(line), fNameHash(HashOf(sectionName)) {
  NameSet();
  Changed();
}

void TIniSection::NameSet() { fNamePlain = name.find_first_of(std::string_view("\n\r]\0", 4)) == std::string::npos; }

void TIniSection::Changed() { fRevision = ++sLast; }

void TIniSection::Reuse(std::string_view sectionName, long line) { Reuse(sectionName, line, HashOf(sectionName)); }

void TIniSection::Reuse(std::string_view sectionName, long line, std::size_t nameHash) {
  // The key lines stay valid for a refill in the same order (KeyOf).
  // A spare is most often taken by a section of its own name.
  if (name != sectionName) {
    fLinesValid = false;
    name.assign(sectionName);
    fNameHash = nameHash;
    NameSet();
  } else if (fLineKeys != fCount) {
    fLinesValid = false;
  }
  headerLine = line;
  // Made again without keys since the last time, the left-overs are still
  // the keys of then.
  if (fCount != 0) {
    fReusedRevision = fRevision;
    fReusedCount = fCount;
  }
  // The keys stay in the index as left-overs: refilled in the same order,
  // the section takes them back without a look-up.
  fKept = std::max(fKept, fCount);
  fCount = 0;
  fNext = 0;
  Changed();
}

std::size_t TIniSection::IndexOf(std::string_view key) const {
  if (fNext < fCount && fKeys[fNext].name == key) return fNext++;
  // A section is read or written again from its first key on.
  if (fNext != 0 && fCount != 0 && fKeys[0].name == key) {
    fNext = 1;
    return 0;
  }
  if (fSlots.empty()) return fCount;
  const std::size_t k = fSlots[SlotOf(key)];
  // A left-over of the same name is no key of the section.
  if (k == 0 || k > fCount) return fCount;
  fNext = k;
  return k - 1;
}

std::size_t TIniSection::HintOf(const char* lasting) {
  return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(lasting) * 0x9E3779B97F4A7C15u) >> 55) &
         (kHints - 1);
}

std::size_t TIniSection::IndexOf(TKeyName key) const {
  const char* lasting = key.Lasting();
  if (!lasting) return IndexOf(key.View());
  if (fNext < fCount && fKeys[fNext].known == lasting) return fNext++;
  std::uint32_t& hint = fHints[HintOf(lasting)];
  if (hint < fCount && fKeys[hint].known == lasting) {
    fNext = hint + 1;
    return hint;
  }
  const std::size_t k = IndexOf(key.View());
  if (k < fCount) {
    fKeys[k].known = lasting;
    hint = static_cast<std::uint32_t>(k);
  }
  return k;
}

std::size_t TIniSection::SlotOf(std::string_view key) const {
  const std::size_t mask = fSlots.size() - 1;
  for (std::size_t i = std::hash<std::string_view>{}(key) & mask;; i = (i + 1) & mask) {
    const std::size_t k = fSlots[i];
    if (k == 0 || fKeys[k - 1].name == key) return i;
  }
}

void TIniSection::Index(std::size_t slots) {
  fSlots.assign(slots, 0);
  for (std::size_t k = 0; k < fKept; ++k) {
    const std::size_t slot = SlotOf(fKeys[k].name);
    fSlots[slot] = k + 1;
    fKeys[k].slot = static_cast<std::uint32_t>(slot);
  }
}

void TIniSection::Place(std::size_t at) {
  const TIniKey& k = fKeys[at];
  fSlots[k.slot] = at + 1;
  if (k.known) fHints[HintOf(k.known)] = static_cast<std::uint32_t>(at);
}

TIniKey& TIniSection::Claim(std::size_t at, long line) {
  if (at != fCount) {
    // Another order than the lines were made in.
    fLinesValid = false;
    std::swap(fKeys[fCount], fKeys[at]);
    Place(fCount);
    Place(at);
  }
  TIniKey& k = fKeys[fCount];
  k.line = line;
  fNext = ++fCount;
  Changed();
  return k;
}

const TIniKey* TIniSection::FindKey(std::string_view key) const {
  const std::size_t k = IndexOf(key);
  return k < fCount ? &fKeys[k] : nullptr;
}

const TIniKey* TIniSection::FindKey(TKeyName key) const {
  const std::size_t k = IndexOf(key);
  return k < fCount ? &fKeys[k] : nullptr;
}

namespace {
int IntOf(const TIniKey* k, int missing) { return !k || k->value.empty() ? missing : kv::ParseInt(k->value.c_str()); }
}  // namespace

int TIniSection::IntValue(std::string_view key, int missing) const { return IntOf(FindKey(key), missing); }

int TIniSection::IntValue(TKeyName key, int missing) const { return IntOf(FindKey(key), missing); }

TIniKey& TIniSection::KeyOf(std::string_view key, long line) {
  if (fNext < fCount && fKeys[fNext].name == key) return fKeys[fNext++];
  // The left-overs are the keys of an earlier fill, each name once, and
  // those before this one came back in their order: the left-over here,
  // if it has the name, is the only key of that name.
  if (fCount < fKept && fKeys[fCount].name == key) return Claim(fCount, line);
  // A section is read or written again from its first key on.
  if (fNext != 0 && fCount != 0 && fKeys[0].name == key) {
    fNext = 1;
    return fKeys[0];
  }
  std::size_t slot = 0;
  if (!fSlots.empty()) {
    slot = SlotOf(key);
    if (const std::size_t p = fSlots[slot]; p != 0) {
      if (p <= fCount) {
        fNext = p;
        return fKeys[p - 1];
      }
      // A left-over of that name further on: it changes places with the
      // one here, which stays a left-over.
      return Claim(p - 1, line);
    }
  }
  return NewKey(key, line, slot);
}

TIniKey& TIniSection::NewKey(std::string_view key, long line, std::size_t slot) {
  fLinesValid = false;
  // A fill that strays from the earlier one keeps its left-overs for the
  // keys still to come (a file read between two saves holds the options'
  // keys in another order, or other keys among them), unless they have
  // come to outnumber the keys of this fill and of the last many times
  // over.
  bool indexed = false;
  if (fKept > 2 * std::max(fCount, fReusedCount) + kStrayLeftOvers) {
    fKept = fCount;
    Index(fSlots.size());
    indexed = true;
  }
  // Room in the index for one name more.
  if ((fKept + 1) * 2 > fSlots.size()) {
    Index(fSlots.empty() ? 16 : fSlots.size() * 2);
    indexed = true;
  }
  if (indexed) slot = SlotOf(key);
  if (fCount < fKept) {
    // A name new to the section: the left-over here moves past the others.
    if (fKept == fKeys.size()) fKeys.emplace_back();
    std::swap(fKeys[fCount], fKeys[fKept]);
    Place(fKept);
    ++fKept;
  }
  if (fCount < fKeys.size()) {
    TIniKey& k = fKeys[fCount];
    k.name.assign(key);
    k.value.clear();
    k.line = line;
    k.known = nullptr;
    k.fromText = nullptr;
    k.fromForm = 0;
  } else {
    if (fKeys.empty()) fKeys.reserve(8);
    fKeys.push_back(TIniKey{std::string(key), std::string(), line});
  }
  TIniKey& made = fKeys[fCount];
  made.nameBreaks = Breaks(made.name);
  made.nameMisreads = (!made.name.empty() && made.name[0] == '[') || made.name.find('=') != std::string::npos;
  made.valueBreaks = false;
  made.slot = static_cast<std::uint32_t>(slot);
  ++fCount;
  Changed();
  fKept = std::max(fKept, fCount);
  fSlots[slot] = fCount;
  fNext = fCount;
  return fKeys[fCount - 1];
}

TIniKey& TIniSection::KeyOf(TKeyName key) {
  const char* lasting = key.Lasting();
  if (lasting) {
    if (fNext < fCount && fKeys[fNext].known == lasting) return fKeys[fNext++];
    // A left-over with that name (see KeyOf above): the one here, or the
    // one where the name was found or put last.
    if (fCount < fKept) {
      if (fKeys[fCount].known == lasting) return Claim(fCount, 0);
      if (const std::uint32_t hint = fHints[HintOf(lasting)];
          hint > fCount && hint < fKept && fKeys[hint].known == lasting)
        return Claim(hint, 0);
    }
  }
  TIniKey& k = KeyOf(key.View(), 0);
  if (lasting) k.known = lasting;
  return k;
}

void TIniSection::SetKey(std::string_view key, std::string_view value) {
  if (SetValue(KeyOf(key, 0), value)) {
    fLinesValid = false;
    Changed();
  }
}

void TIniSection::SetKey(TKeyName key, std::string_view value) { SetValueOf(KeyOf(key), value); }

void TIniSection::SetValueOf(TIniKey& k, std::string_view value) {
  if (SetValue(k, value)) {
    fLinesValid = false;
    Changed();
  }
}

void TIniSection::SetKey(TKeyName key, TKeyName value) {
  TIniKey& k = KeyOf(key);
  const char* lasting = value.Lasting();
  if (lasting && k.fromText == lasting) return;
  SetValueOf(k, value.View());
  k.fromText = lasting;
}

void TIniSection::SetKey(std::string_view key, std::string_view value, long line) {
  TIniKey& k = KeyOf(key, line);
  if (k.line == 0) k.line = line;
  if (SetValue(k, value)) {
    fLinesValid = false;
    Changed();
  }
}

bool IsJoined(std::string_view value, std::string_view a, std::string_view b, std::string_view c, char sep) {
  using Traits = std::char_traits<char>;
  const char* v = value.data();
  return value.size() == a.size() + b.size() + c.size() + 2 && v[a.size()] == sep && v[a.size() + 1 + b.size()] == sep &&
         Traits::compare(v, a.data(), a.size()) == 0 && Traits::compare(v + a.size() + 1, b.data(), b.size()) == 0 &&
         Traits::compare(v + a.size() + b.size() + 2, c.data(), c.size()) == 0;
}

void TIniSection::SetKeyJoined(TKeyName key, std::string_view a, std::string_view b, std::string_view c, char sep) {
  TIniKey& k = KeyOf(key);
  if (IsJoined(k.value, a, b, c, sep)) return;
  k.value.assign(a).append(1, sep).append(b).append(1, sep).append(c);
  k.valueBreaks = Breaks(k.value);
  k.fromText = nullptr;
  k.fromForm = 0;
  fLinesValid = false;
  Changed();
}

const std::string& TIniSection::KeyLines() const {
  if (fLinesValid && fLineKeys == fCount) {
    // The keys are those the lines were made from, whatever revision they
    // were given since (a refill in the same order gives them a new one):
    // loaded again from these lines, they take the revision of now.
    fLinesRevision = fRevision;
    return fLines;
  }
  std::size_t size = 0;
  for (const TIniKey& k : Keys()) size += k.name.size() + k.value.size() + 2;
  fLines.clear();
  fLines.reserve(size);
  fLinesReadBack = true;
  for (const TIniKey& k : Keys()) {
    if (k.nameBreaks || k.valueBreaks || k.nameMisreads) fLinesReadBack = false;
    if (k.nameBreaks) AppendOneLine(fLines, k.name.c_str());
    else fLines += k.name;
    fLines += '=';
    if (k.valueBreaks) AppendOneLine(fLines, k.value.c_str());
    else fLines += k.value;
    fLines += '\n';
  }
  fLineKeys = fCount;
  fLinesValid = true;
  fLinesRevision = fRevision;
  return fLines;
}

bool TIniSection::TakeBack(std::uint64_t revision) {
  if (fCount != 0 || fReusedCount == 0 || revision != fReusedRevision || fReusedCount > fKept) return false;
  // As KeepsKeys takes them back: set in memory, at no line of the file.
  for (std::size_t j = 0; j < fReusedCount; ++j) fKeys[j].line = 0;
  fCount = fReusedCount;
  fNext = fCount;
  fRevision = revision;
  ++sLast;
  return true;
}

std::size_t TIniSection::TakeBackLines(std::string_view text, long firstLine) {
  // Right after Reuse with valid lines, the left-overs are the keys of the
  // lines in their order.
  if (fCount != 0 || !fLinesValid || !fLinesReadBack || fLineKeys > fKept) return 0;
  if (fLineKeys == 0) {
    // An empty section loaded again is as it was until a key is added.
    fRevision = fLinesRevision;
    ++sLast;
    return 0;
  }
  if (text.substr(0, fLines.size()) != fLines) return 0;
  for (std::size_t k = 0; k < fLineKeys; ++k) fKeys[k].line = firstLine + static_cast<long>(k);
  fCount = fLineKeys;
  // The keys the lines were made from, as they were.
  fRevision = fLinesRevision;
  ++sLast;
  // The options read a section from its first key on.
  fNext = 0;
  return fLines.size();
}

// ---------------------------------------------------------------------------
// TNumberedKeys

const char* TNumberedKeys::operator()(long long n) { return Name(n).c_str(); }

std::string_view TNumberedKeys::View(long long n) { return Name(n); }

TKeyName TNumberedKeys::NewKey(long long n) {
  const std::string& name = Name(n);
  // The kept names are made once and never moved (their room is reserved).
  return TKeyName(name, &name != &fOther);
}

const std::string& TNumberedKeys::Name(long long n) {
  if (n >= 0 && n < static_cast<long long>(fNames.size()) && !fNames[static_cast<std::size_t>(n)].empty())
    return fNames[static_cast<std::size_t>(n)];
  char digits[kv::kNumTextSize];
  const std::size_t size = kv::FormatInt(n, digits);
  if (n < 0 || n > kKept) {
    fOther.assign(fPrefix).append(digits, size);
    return fOther;
  }
  const auto at = static_cast<std::size_t>(n);
  // Room for all kept names at once: a short name lives inside its string,
  // and growing the vector would move it away from a pointer handed out.
  if (fNames.empty()) fNames.reserve(kKept + 1);
  if (at >= fNames.size()) fNames.resize(at + 1);
  std::string& name = fNames[at];
  name.assign(fPrefix).append(digits, size);
  return name;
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
  for (const TSpare& s : fSpare) delete s.section;
}

void TPropCache::Clear() {
  fFirstOfName.assign(fFirstOfName.size(), nullptr);
  fNamed = 0;
  fLastFound = nullptr;
  fLastAppended = nullptr;
  fMissingValid = false;
  // Kept in reverse, so that a load of the same file gets each section's
  // own room back in its order.
  std::erase_if(fSpare, [](const TSpare& s) { return s.taken; });
  for (auto s = fSections.rbegin(); s != fSections.rend(); ++s) {
    (*s)->fFirstOfName = false;
    fSpare.push_back(TSpare{*s, (*s)->NameHash()});
  }
  fSections.clear();
  // No section changed, but the list of them did.
  ++TIniSection::sLast;
  fSpareEnd = fSpare.size();
  fSpareBegin = 0;
  fSpareSlots.clear();
}

TIniSection* TPropCache::TakeSpare(std::string_view name, std::size_t hash) {
  // Those from fSpareEnd on are taken.
  while (fSpareEnd > 0 && fSpare[fSpareEnd - 1].taken) --fSpareEnd;
  if (fSpareEnd == 0) return nullptr;
  const auto take = [](TSpare& spare) {
    spare.taken = true;
    return spare.section;
  };
  if (TSpare& next = fSpare[fSpareEnd - 1]; next.hash == hash && next.section->name == name) {
    --fSpareEnd;
    return take(next);
  }
  // Another order: the spare of the same name still holds the keys the
  // section will take back.  The spares are indexed by name the first time
  // (each slot a position plus one, 0 when free), those of one name linked
  // from the last to the first: a file may name many sections alike.
  const auto same = [](const TSpare& a, const TSpare& b) {
    return a.hash == b.hash && a.section->name == b.section->name;
  };
  if (fSpareSlots.empty()) {
    std::size_t slots = 16;
    while (slots < 2 * fSpareEnd) slots *= 2;
    fSpareSlots.assign(slots, 0);
    for (std::size_t k = 0; k < fSpareEnd; ++k) {
      TSpare& spare = fSpare[k];
      if (spare.taken) continue;
      std::size_t i = spare.hash & (slots - 1);
      while (fSpareSlots[i] && !same(fSpare[fSpareSlots[i] - 1], spare)) i = (i + 1) & (slots - 1);
      spare.same = fSpareSlots[i];
      fSpareSlots[i] = k + 1;
    }
  }
  const std::size_t mask = fSpareSlots.size() - 1;
  for (std::size_t i = hash & mask; fSpareSlots[i]; i = (i + 1) & mask) {
    const TSpare& first = fSpare[fSpareSlots[i] - 1];
    if (first.hash != hash || first.section->name != name) continue;
    // The slot keeps its first spare not taken yet (or the last of the
    // name, taken, which still tells the name).
    for (std::size_t k = fSpareSlots[i]; k != 0; k = fSpare[k - 1].same) {
      fSpareSlots[i] = k;
      if (!fSpare[k - 1].taken) return take(fSpare[k - 1]);
    }
    break;
  }
  // A name no spare has takes the one least likely to be asked for: the
  // spare kept longest, else the last section of the earlier load.  The
  // sections are asked for in about the order they were loaded, and taking
  // the next spare would leave the section it was for to take the one after
  // it, and so on through the rest of the file.
  while (fSpare[fSpareBegin].taken) ++fSpareBegin;
  return take(fSpare[fSpareBegin++]);
}

std::string TPropCache::Where(const char* section, const char* key) const {
  // The first place in the file, whichever section of the name holds it;
  // sections made in memory come after those read.
  const std::string s = section ? section : "";
  long keyLine = 0, headerLine = 0;
  for (const TIniSection* sec : fSections) {
    if (sec->name != s) continue;
    if (!headerLine) headerLine = sec->headerLine;
    if (const TIniKey* k = key && !keyLine ? sec->FindKey(key) : nullptr) keyLine = k->line;
  }
  if (keyLine) return fPath + ", line " + std::to_string(keyLine);
  if (headerLine) return fPath + ", section [" + s + "] at line " + std::to_string(headerLine);
  return fPath;
}

TIniSection* TPropCache::AppendSection(std::string_view name, long headerLine) {
  // The name is hashed once, for the spares and the table of names.
  const std::size_t hash = TIniSection::HashOf(name);
  TIniSection* s = TakeSpare(name, hash);
  if (s) s->Reuse(name, headerLine, hash);
  else s = new TIniSection(name, headerLine);
  fSections.push_back(s);
  s->fFollower = nullptr;
  s->fFirstOfName = false;
  if (fLastAppended) fLastAppended->fFollower = s;
  fLastAppended = s;
  fMissingValid = false;
  // The first section of each name, in a table at most half full.
  if (2 * (fNamed + 1) > fFirstOfName.size()) {
    std::vector<TIniSection*> old(fFirstOfName.empty() ? 64 : 2 * fFirstOfName.size(), nullptr);
    old.swap(fFirstOfName);
    for (TIniSection* t : old)
      if (t) fFirstOfName[NamedSlot(t->name, t->NameHash())] = t;
  }
  if (TIniSection*& slot = fFirstOfName[NamedSlot(s->name, hash)]; !slot) {
    slot = s;
    s->fFirstOfName = true;
    ++fNamed;
  }
  return s;
}

TIniSection* TPropCache::FindSection(const char* name) const {
  const std::string_view n(name ? name : "");
  if (fLastFound) {
    if (fLastFound->name == n) return fLastFound;
    if (TIniSection* next = fLastFound->fFollower; next && next->fFirstOfName && next->name == n)
      return fLastFound = next;
  }
  TIniSection*& hint = fSectionHints[(reinterpret_cast<std::uintptr_t>(name) * 0x9E3779B97F4A7C15u) >> 58];
  if (hint && hint->fFirstOfName && hint->name == n) return fLastFound = hint;
  // The options ask for every key of a section the file may lack: the
  // name missing last is most often the one asked for again.
  if (fMissingValid && fMissing == n) return nullptr;
  TIniSection* s = fFirstOfName.empty() ? nullptr : fFirstOfName[NamedSlot(n, TIniSection::HashOf(n))];
  if (!s) {
    fMissing.assign(n);
    fMissingValid = true;
    return nullptr;
  }
  hint = s;
  return fLastFound = s;
}

std::size_t TPropCache::NamedSlot(std::string_view name, std::size_t hash) const {
  const std::size_t mask = fFirstOfName.size() - 1;
  std::size_t i = hash & mask;
  while (fFirstOfName[i] && fFirstOfName[i]->name != name) i = (i + 1) & mask;
  return i;
}

bool TPropCache::ReadFromFile() {
  Clear();
  fUnreadable = false;
  fUnread.clear();
  fRead.clear();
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
  ReadFromText(content);
  if (!fUnread.empty()) fRead = std::move(content);
  return true;
}

bool TPropCache::KeepCopyOfFileRead(const std::string& backupPath) const {
  std::ofstream out(backupPath, std::ios::binary | std::ios::trunc);
  out.write(fRead.data(), static_cast<std::streamsize>(fRead.size()));
  out.close();
  return static_cast<bool>(out);
}

namespace {
// A line of the file as a message can show it: NULs and other control
// characters made visible, a long line cut.
std::string Shown(std::string_view line) {
  std::string out;
  for (char c : line.substr(0, 60)) {
    if (static_cast<unsigned char>(c) < 0x20) {
      out += c == '\0' ? "\\0" : "?";
    } else {
      out += c;
    }
  }
  if (line.size() > 60) out += "...";
  return out;
}
}  // namespace

bool TPropCache::ReloadWritten(std::string_view content) {
  if (!fTextReadsBack || content.size() != fText.size() || !TextStands() || content != fText) return false;
  // What Clear and each section's Reuse and TakeBackLines leave; the spares
  // are those of before, each section having taken its own.
  fLastFound = nullptr;
  fMissingValid = false;
  std::erase_if(fSpare, [](const TSpare& s) { return s.taken; });
  fSpareEnd = fSpare.size();
  fSpareBegin = 0;
  fSpareSlots.clear();
  long line = 0;
  for (TIniSection* s : fSections) {
    s->headerLine = ++line;
    if (s->fCount != 0) {
      s->fReusedRevision = s->fRevision;
      s->fReusedCount = s->fCount;
    }
    s->fKept = std::max(s->fKept, s->fCount);
    s->fNext = 0;
    for (std::size_t k = 0; k < s->fCount; ++k) s->fKeys[k].line = ++line;
  }
  return true;
}

void TPropCache::ReadFromText(std::string_view content) {
  fUnread.clear();
  // A text read back as the cache wrote it, most often.
  if (ReloadWritten(content)) return;
  Clear();
  TIniSection* current = nullptr;
  long lineNumber = 0;
  // A line holding a NUL is left out whole, as the user is told: a name or
  // value cut at its NUL would be written back as a setting nobody wrote.
  // A section whose name holds one is left out with its keys.  Most texts
  // hold none, and then no line needs looking at.
  const bool holdsNul = content.find('\0') != std::string_view::npos;
  while (!content.empty()) {
    ++lineNumber;
    const std::size_t nl = content.find('\n');
    std::string_view line = content.substr(0, nl);
    content.remove_prefix(nl == std::string_view::npos ? content.size() : nl + 1);
    // A file edited on another system may end its lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A carriage return inside a line is written as a blank (one line of the
    // file cannot hold it), so it is one from the start: a name repaired
    // only when written could meet a key of the same name there, and the
    // file would not read back as written.
    std::string repaired;
    if (line.find('\r') != std::string_view::npos) {
      repaired.assign(line);
      std::replace(repaired.begin(), repaired.end(), '\r', ' ');
      line = repaired;
    }
    if (!line.empty() && line[0] == '[') {
      const std::size_t close = line.find(']');
      std::string_view name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      if (holdsNul && name.find('\0') != std::string_view::npos) {
        NoteUnread("line " + std::to_string(lineNumber) + ": " + Shown(line));
        current = nullptr;
        continue;
      }
      current = AppendSection(name, lineNumber);
      if (const std::size_t taken = current->TakeBackLines(content, lineNumber + 1)) {
        content.remove_prefix(taken);
        lineNumber += static_cast<long>(current->Keys().size());
      }
      continue;
    }
    const std::size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos) {
      // A blank line is no setting; anything else is one the user loses.
      if (line.find_first_not_of(" \t") != std::string_view::npos)
        NoteUnread("line " + std::to_string(lineNumber) + ": " + Shown(line));
      continue;
    }
    if (holdsNul && line.find('\0') != std::string_view::npos) {
      NoteUnread("line " + std::to_string(lineNumber) + ": " + Shown(line));
      continue;
    }
    current->SetKey(line.substr(0, eq), line.substr(eq + 1), lineNumber);
  }
}

namespace {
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
  WriteText(out);
  return out;
}

bool TPropCache::TextStands() const {
  if (!fTextMade) return false;
  if (fTextEdits == TIniSection::Edits()) return true;
  if (fWritten.size() != fSections.size()) return false;
  for (std::size_t i = 0; i < fSections.size(); ++i) {
    const TWritten& w = fWritten[i];
    const TIniSection* s = fSections[i];
    if (w.section != s || w.revision != s->Revision() || !w.nameAsItIs || w.nameSize != s->name.size() ||
        std::string_view(fText).substr(w.nameAt, w.nameSize) != s->name)
      return false;
  }
  fTextEdits = TIniSection::Edits();
  return true;
}

void TPropCache::WriteText(std::string& out) const {
  if (!TextStands()) {
    std::size_t size = 0;
    for (const TIniSection* s : fSections) size += s->name.size() + 3 + s->KeyLines().size();
    fText.clear();
    fText.reserve(size);
    fWritten.resize(fSections.size());
    fTextReadsBack = true;
    for (std::size_t i = 0; i < fSections.size(); ++i) {
      const TIniSection* s = fSections[i];
      fText += '[';
      TWritten& w = fWritten[i];
      w.nameAt = fText.size();
      if (s->fNamePlain) {
        fText += s->name;
        w.nameAsItIs = true;
      } else {
        fTextReadsBack = false;
        AppendOneLine(fText, s->name.c_str());
        w.nameAsItIs = !Breaks(s->name);
      }
      w.nameSize = fText.size() - w.nameAt;
      fText += "]\n";
      fText += s->KeyLines();
      // Lines made or found valid just now, for all the section's keys.
      if (!s->fLinesReadBack) fTextReadsBack = false;
      w.section = s;
      w.revision = s->Revision();
    }
    fTextMade = true;
    fTextEdits = TIniSection::Edits();
  }
  out.assign(fText);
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
    if (const TIniKey* k = s->FindKey(key)) {
      src = k->value.c_str();
      found = true;
    }
  }
  CopyCut(src, buffer, size);
  return found;
}

void TPropCache::CopyCut(const char* text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(size) - 1) n = static_cast<std::size_t>(size) - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

bool TPropCache::GetCacheValue(const char* section, const char* key, std::string& value) const {
  const std::string* v = FindValue(section, key);
  if (!v) return false;
  value = *v;
  return true;
}

const std::string* TPropCache::FindValue(const char* section, const char* key) const {
  TIniSection* s = FindSection(section);
  if (!s || !key) return nullptr;
  const TIniKey* k = s->FindKey(key);
  return k ? &k->value : nullptr;
}

int TPropCache::GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char*) {
  return GetCacheInt(section, key, defaultValue);
}

int TPropCache::GetCacheInt(const char* section, const char* key, int defaultValue) const {
  TIniSection* s = FindSection(section);
  if (!s || !key) return defaultValue;
  return s->IntValue(key, defaultValue);
}

void TPropCache::WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                            const char*) {
  AddCacheString(section, key, value);
}

bool TPropCache::AddCacheString(const char* section, const char* key, const char* value) {
  if (!key) return false;
  SectionForWriting(section).SetKey(key, value ? value : "");
  return true;
}

TIniSection& TPropCache::SectionForWriting(const char* name) {
  TIniSection* s = FindSection(name);
  return s ? *s : *AppendSection(name ? name : "", 0);
}
