#pragma once
// The named text histories that the dialogs' combo boxes offer (equations,
// types, directions, file names, search patterns, console commands).
//
// One set of lists, gHistoryListList, made by the options object and kept
// for the whole run.  Each list is stored in the settings file in a section
// of its own name, the set in the index section "HistoryListList":
//   MAXSTRINGS=<count>, STRING1=..., STRING2=..., most recent first.
// A list that was never stored (or stored empty) starts with the examples
// of its name.
#include <cstdint>
#include <string_view>

#include "core/dlist.h"
#include "core/mystring.h"
#include "options/propcache.h"

// Adding through a combo box keeps a list this long; reading the settings
// file takes every stored entry.
inline constexpr int kHistoryMaxEntries = 40;

// The entries are const to whoever holds the list: only the list's own
// operations change them, and the list's version counts every such change,
// so a record of the list's section can stand for comparing the entries.
class THistoryList : public DList<const TMyString*> {
 public:
  explicit THistoryList(const char* listName);
  // Deletes the entries.
  ~THistoryList() override;
  THistoryList(const THistoryList&) = delete;
  THistoryList& operator=(const THistoryList&) = delete;

  // The most recent entry (the head); "" for an empty list.
  const char* GetLastEntry() const;
  // Appends the examples of the list's name; nothing for other names.
  void SetupDefaultList();
  // Fills the list from its section (replacing what it held); with
  // useDefaults set, or when the section holds no entry, the examples are
  // taken instead.  A missing entry key is reported and ends the read,
  // keeping what was read.
  void ReadFromINI(const char* iniFile, bool useDefaults);
  void WriteToINI(const char* iniFile);

  // Adds text as the most recent entry unless an equal entry exists (then
  // that one is answered and nothing moves); trims the oldest beyond
  // kHistoryMaxEntries.  added tells whether a new entry was made.
  const char* AddNoDup(const char* text, bool* added = nullptr);

  // The entry at position i (0 = most recent), or null.
  const char* Entry(int i) const;
  int Count() const { return getItemsInContainer(); }
  void Clear() { flush(1); }

  TMyString name;  // fixed when the list is made

  // A number that changes whenever the entries or their texts do.
  std::uint64_t Version() const { return Changes() + fEdits; }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  using TEntry = DListElement<const TMyString*>;
  // The entry after at made to hold the text (appended past the end, given
  // a new entry when its text differs); the entry.
  TEntry* Refill(TEntry* at, std::string_view text);
  // The entries after last go.
  void TrimAfter(const TEntry* last);
  // The examples of the list's name (null-ended), or null: looked up once.
  const char* const* fDefaults;
  // Entries given another text by a read (Changes() misses those).
  std::uint64_t fEdits = 0;
  // The list's section and the list when they were last alike.
  TSectionRecord fSaved;
  // The version when the list last held its examples, as a read without
  // a section fills it.
  std::uint64_t fDefaultsVersion = kNever;
};

class THistoryListList : public DList<THistoryList*> {
 public:
  THistoryListList() : name("HistoryListList") {}
  // Deletes the lists.
  ~THistoryListList() override;
  THistoryListList(const THistoryListList&) = delete;
  THistoryListList& operator=(const THistoryListList&) = delete;

  // Appends the 23 default lists (empty) when this is the program's set;
  // a list the set holds already is not made twice.
  void SetupDefaultList();
  // Makes the lists the index section names (those not held yet) and fills
  // every list of the set.
  void ReadFromINI(const char* iniFile, bool useDefaults);
  void WriteToINI(const char* iniFile);
  // The list of that name (case matters); made empty and appended when
  // there is none, so never null.
  THistoryList* GetList(const char* listName);
  int Count() const { return getItemsInContainer(); }

  TMyString name;

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  THistoryList* fLastFound = nullptr;  // where the next search starts
  // The index section and the set when they were last alike: the set's
  // entries are its lists, whose names never change, so the links it makes
  // and breaks (Changes()) are every change of what the index holds.
  TSectionRecord fSaved;
  // The set's changes when it last held every default list.
  std::uint64_t fDefaultsChanges = kNever;
};

// The program's set; made by the options object.
extern THistoryListList* gHistoryListList;
