#include "options/histlist.h"

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "core/numformat.h"
#include "options/propcache.h"
#include "platform/msgbox.h"

THistoryListList* gHistoryListList = nullptr;

namespace {

const char kIndexKey[] = "MAXSTRINGS";
const char kMissing[] = "KEYNAME NOT HERE";

struct TDefaults {
  const char* list;
  const char* const* entries;
};

const char* const kVerilogTypes[] = {"wire", "integer", "real", "Varies", nullptr};
const char* const kVhdlTypes[] = {"std_logic", "std_ulogic", "integer", "bit", "real", "Varies", nullptr};
const char* const kDirections[] = {"output", "shared output", "persistent output", "input",
                                   "inout",  "persistent inout", "internal", "Varies", nullptr};
const char* const kTemplates[] = {"Verilog", "VHDL 87", "VHDL 93", "Vera", nullptr};
const char* const kTransitionTiming[] = {"min", "max", "minmax", nullptr};
const char* const kMarkerTypes[] = {"Documentation", "End Diagram", "Pause Simulation (Verilog only)",
                                    "Loop Start", "For Loop", "Loop End", "Exit Loop When", "HDL Code",
                                    "Timebreak(Dots)", "Timebreak(Curved)", "Timebreak(Jagged)", nullptr};
const char* const kTrue[] = {"TRUE", nullptr};
const char* const kStateEquations[] = {"Bin(RandInt(20,255))",
                                       "Inc(0,1,4),Dec(2,1,3)",
                                       "Rep((\"Red\",\"Green\",\"Blue\",\"Very Cool!\"),3)",
                                       "File(\"vectors.txt\")",
                                       "map {$_ + 5} Signal()",
                                       "map { sin($_) } Range(0,2*3.14159,20)",
                                       nullptr};
const char* const kTemporalEquations[] = {"(100 = V) * 20", "(50=1 50=0)*5 (25=1 25=0)*5", nullptr};
const char* const kEmpty[] = {"", nullptr};
const char* const kDepth[] = {"0", nullptr};
const char* const kSample[] = {"1", nullptr};
const char* const kDrive[] = {"-1", nullptr};
const char* const kInputRows[] = {"read pointer", nullptr};
const char* const kOutputRows[] = {"write pointer", nullptr};

const TDefaults kDefaults[] = {
    {"Verilog Types", kVerilogTypes},
    {"Vhdl Types", kVhdlTypes},
    {"DirectionList", kDirections},
    {"LanguageTemplateFiles", kTemplates},
    {"TransitionTimingList", kTransitionTiming},
    {"Marker Types", kMarkerTypes},
    {"While Conditions", kTrue},
    {"State Equations", kStateEquations},
    {"Temporal Equations", kTemporalEquations},
    {"Delay HDL Boolean", kTrue},
    {"Edge Equations", kEmpty},
    {"Depth", kDepth},
    {"Sample", kSample},
    {"Drive", kDrive},
    {"InputRowList", kInputRows},
    {"OutputRowList", kOutputRows},
};

const char* const kDefaultLists[] = {
    "State Equations",   "Boolean Equations",  "Verilog Types",        "Vhdl Types",
    "DirectionList",     "IfTextList",         "ThenTextList",         "ElseTextList",
    "LanguageList",      "LanguageScriptList", "TransitionTimingList", "FileNameList",
    "Temporal Equations", "Delay HDL Boolean", "Marker Types",         "While Conditions",
    "Marker List",       "HDL Code List",      "Edge Equations",       "FilterSigs List",
    "FilterParms List",  "InputRowList",       "OutputRowList",
};

TNumberedKeys& StringKeys() {
  static TNumberedKeys keys("STRING");
  return keys;
}

void ReportMissingKey(const char* section, const std::string& key, const char* iniFile) {
  // The section that lacks the key, with its line in the file.
  const std::string where = gPropCache ? gPropCache->Where(section, key.c_str()) : std::string();
  kv::MessageBox(where.empty() ? key : key + "\n(" + where + ")",
                 std::string("Keyword not found, Error in ") + (iniFile ? iniFile : ""),
                 kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
}

// A list's section, looked up once for all its entries; null when the
// file has none.
const TIniSection* ListSection(const char* section) {
  return gPropCache ? gPropCache->FindSection(section) : nullptr;
}

int ReadCount(const TIniSection* section) { return section ? section->IntValue(TKeyName(kIndexKey), 0) : 0; }

// Entries are read whole, whatever their length, so a long equation comes
// back as it was written.  Entry j of the section, or null when it is
// missing (after a message naming the section and the key).
const std::string* ReadEntry(const TIniSection& section, int j, const char* iniFile) {
  const TIniKey* k = section.FindKey(StringKeys().Key(j));
  if (k && k->value != std::string_view(kMissing)) return &k->value;
  ReportMissingKey(section.name.c_str(), StringKeys()(j), iniFile);
  return nullptr;
}

// The test for TIniSection::HoldsKeys and KeepsKeys that the section's keys
// are the list's entries: the count first, then entry j under key j with
// text(item) as its value.  An entry holding the missing-key text is no
// match: a read stops there.
template <class List, class Text>
auto EntryKeys(const List& list, Text text, std::string_view count) {
  return [e = list.head.next, text, count](std::size_t j, const TIniKey& k) mutable {
    if (j == 0) return k.value == count && TIniSection::Named(k, TKeyName(kIndexKey));
    const std::string_view value = text(e->item);
    e = e->next;
    return k.value == value && value != kMissing &&
           TIniSection::Named(k, StringKeys().Key(static_cast<long long>(j)));
  };
}

template <class List, class Text>
[[gnu::noinline]] bool WalkEntries(const TIniSection& section, const List& list, Text text, TSectionRecord* saved,
                                   std::uint64_t version);

// Whether reading the section into the list would leave the list as it is:
// the section holds the list's entries (text(item) each) and nothing more.
// With a record (saved), also when the section and the list are as it
// tells; what the walk finds alike is recorded.
template <class List, class Text>
bool HoldsEntries(const TIniSection& section, const List& list, Text text, TSectionRecord* saved = nullptr,
                  std::uint64_t version = 0) {
  return (saved && saved->ReadsAsItIs(section, version)) || WalkEntries(section, list, text, saved, version);
}

// HoldsEntries without the record's word; apart, so that a list its record
// answers for takes no buffer on the stack.
template <class List, class Text>
[[gnu::noinline]] bool WalkEntries(const TIniSection& section, const List& list, Text text, TSectionRecord* saved,
                                   std::uint64_t version) {
  const int n = list.getItemsInContainer();
  if (n <= 0) return false;
  char count[kv::kNumTextSize];
  const std::size_t size = kv::FormatInt(n, count);
  if (!section.HoldsKeys(static_cast<std::size_t>(n) + 1, EntryKeys(list, text, std::string_view(count, size))))
    return false;
  if (saved) saved->Record(section, version, true, true);
  return true;
}

template <class List, class Text>
[[gnu::noinline]] void WriteEntries(TIniSection& s, const List& list, Text text, TSectionRecord* saved,
                                    std::uint64_t version);

// Writes the texts of the items of list (text(item) each) as the section's
// entries; with a record, not when the section holds them as it tells.
template <class List, class Text>
void WriteSection(const char* section, const List& list, Text text, TSectionRecord* saved = nullptr,
                  std::uint64_t version = 0) {
  if (!gPropCache) return;
  // Keys beyond the count stay as they were: they are never read.
  TIniSection& s = gPropCache->SectionForWriting(section);
  if (saved && (saved->Holds(s, version) || saved->TakeBack(s, version))) return;
  WriteEntries(s, list, text, saved, version);
}

// WriteSection past the record's word, apart for the same reason as
// WalkEntries.
template <class List, class Text>
[[gnu::noinline]] void WriteEntries(TIniSection& s, const List& list, Text text, TSectionRecord* saved,
                                    std::uint64_t version) {
  const int n = list.getItemsInContainer();
  char count[kv::kNumTextSize];
  const std::size_t size = kv::FormatInt(n, count);
  const auto written = [&text](auto* item) {
    const char* value = text(item);
    return std::string_view(value ? value : "");
  };
  // Written into a section without keys, or over keys that were the
  // entries already, the section holds the entries alone.  An entry that
  // is the missing-key text ends a read.
  bool alone = s.Keys().empty();
  bool readsBack = n > 0;
  if (s.KeepsKeys(static_cast<std::size_t>(n) + 1, EntryKeys(list, written, std::string_view(count, size)))) {
    alone = true;
  } else {
    s.SetKey(TKeyName(kIndexKey), std::string_view(count, size));
    int j = 0;
    for (auto* e = list.head.next; e != &list.tail; e = e->next) {
      const std::string_view value = written(e->item);
      readsBack = readsBack && value != kMissing;
      s.SetKey(StringKeys().Key(++j), value);
    }
  }
  if (saved) saved->Record(s, version, alone, readsBack);
}

}  // namespace

// ---------------------------------------------------------------------------

THistoryList::~THistoryList() { flush(1); }

const char* THistoryList::GetLastEntry() const {
  if (head.next == &tail) return BLANK;
  return *head.next->item;
}

const char* THistoryList::Entry(int i) const {
  if (i < 0) return nullptr;
  for (auto* e = head.next; e != &tail; e = e->next)
    if (i-- == 0) return *e->item;
  return nullptr;
}

namespace {

// The examples of a list of that name, ending in null; null for other names.
const char* const* DefaultEntries(const char* list) {
  for (const TDefaults& d : kDefaults)
    if (std::strcmp(d.list, list) == 0) return d.entries;
  return nullptr;
}

const TMyString* NewEntry(std::string_view text) {
  auto* entry = new TMyString();
  entry->Copy(text.data(), static_cast<int>(text.size()));
  return entry;
}

std::string_view EntryText(const TMyString* entry) { return {*entry, entry->Len()}; }
std::string_view ListName(const THistoryList* list) { return {list->name, list->name.Len()}; }

}  // namespace

THistoryList::THistoryList(const char* listName) : name(listName), fDefaults(listName ? DefaultEntries(listName) : nullptr) {}

void THistoryList::SetupDefaultList() {
  if (const char* const* p = fDefaults)
    for (; *p; ++p) addAtTail(new TMyString(*p));
}

THistoryList::TEntry* THistoryList::Refill(TEntry* at, std::string_view text) {
  TEntry* e = at->next;
  if (e == &tail) {
    addAtTail(NewEntry(text));
    return tail.prev;
  }
  // Most reads give every entry the text it holds.
  if (EntryText(e->item) != text) {
    const TMyString* old = e->item;
    e->item = NewEntry(text);
    delete old;
    ++fEdits;
  }
  return e;
}

void THistoryList::TrimAfter(const TEntry* last) {
  while (tail.prev != last) detachLast(1);
}

void THistoryList::ReadFromINI(const char* iniFile, bool useDefaults) {
  // A second read (a new options object) replaces the entries instead of
  // appending the file's again.
  const TIniSection* section = useDefaults ? nullptr : ListSection(name);
  if (section && HoldsEntries(*section, *this, EntryText, &fSaved, Version())) return;
  const int count = ReadCount(section);
  TEntry* at = &head;
  if (count <= 0) {
    if (fDefaultsVersion == Version()) return;
    if (const char* const* p = fDefaults)
      for (; *p; ++p) at = Refill(at, *p);
    TrimAfter(at);
    fDefaultsVersion = Version();
    return;
  }
  for (int j = 1; j <= count; ++j) {
    const std::string* value = ReadEntry(*section, j, iniFile);
    if (!value) break;
    at = Refill(at, *value);
  }
  TrimAfter(at);
}

void THistoryList::WriteToINI(const char*) {
  WriteSection(
      name, *this, [](const TMyString* entry) -> const char* { return *entry; }, &fSaved, Version());
}

const char* THistoryList::AddNoDup(const char* text, bool* added) {
  if (added) *added = false;
  if (!text) text = "";
  for (auto* e = head.next; e != &tail; e = e->next)
    if (std::strcmp(*e->item, text) == 0) return *e->item;
  TMyString* entry = new TMyString(text);
  addAtHead(entry);
  if (added) *added = true;
  while (Count() > kHistoryMaxEntries) detachLast(1);
  return *entry;
}

// ---------------------------------------------------------------------------

THistoryListList::~THistoryListList() { flush(1); }

void THistoryListList::SetupDefaultList() {
  if (std::strcmp(name, "HistoryListList") != 0) return;
  // Most often the set begins with the default lists, in their order (made
  // so at the first read): one pass tells, where asking for each by name
  // goes round the set from the list found last.
  std::size_t held = 0;
  DListElement<THistoryList*>* e = head.next;
  for (; held < std::size(kDefaultLists) && e != &tail; ++held, e = e->next) {
    if (std::strcmp(e->item->name, kDefaultLists[held]) != 0) break;
    fLastFound = e->item;
  }
  for (; held < std::size(kDefaultLists); ++held) GetList(kDefaultLists[held]);
}

void THistoryListList::ReadFromINI(const char* iniFile, bool useDefaults) {
  const TIniSection* section = useDefaults ? nullptr : ListSection(name);
  const int count = ReadCount(section);
  if (count <= 0) {
    if (fDefaultsChanges != Changes()) {
      SetupDefaultList();
      fDefaultsChanges = Changes();
    }
  } else if (!HoldsEntries(*section, *this, ListName, &fSaved, Changes())) {
    // (A set that holds the names of the section already has every list
    // they name.)
    for (int j = 1; j <= count; ++j) {
      // The index is damaged when an entry is missing: the lists named so
      // far stay empty.
      const std::string* value = ReadEntry(*section, j, iniFile);
      if (!value) return;
      // Lists are never removed (dialogs hold them), and one named twice is
      // one list: reading again finds the lists of the first read.
      GetList(value->c_str());
    }
  }
  for (auto* e = head.next; e != &tail; e = e->next) e->item->ReadFromINI(iniFile, useDefaults);
}

void THistoryListList::WriteToINI(const char* iniFile) {
  WriteSection(
      name, *this, [](const THistoryList* list) -> const char* { return list->name; }, &fSaved, Changes());
  for (auto* e = head.next; e != &tail; e = e->next) e->item->WriteToINI(iniFile);
}

THistoryList* THistoryListList::GetList(const char* listName) {
  if (!listName) listName = "";
  // The search starts after the list found last and goes round: the lists
  // are asked for in the order the set holds them (the settings file and
  // the default set name them so), and every name is held once, so the
  // first list of that name is the only one.
  DListElement<THistoryList*>* from = head.next;
  for (auto* e = head.next; e != &tail; e = e->next)
    if (e->item == fLastFound) {
      from = e->next;
      break;
    }
  for (auto* e = from; e != &tail; e = e->next)
    if (std::strcmp(e->item->name, listName) == 0) return fLastFound = e->item;
  for (auto* e = head.next; e != from; e = e->next)
    if (std::strcmp(e->item->name, listName) == 0) return fLastFound = e->item;
  THistoryList* list = new THistoryList(listName);
  addAtTail(list);
  return fLastFound = list;
}
