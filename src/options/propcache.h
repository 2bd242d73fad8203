#pragma once
// The settings file kelvane.ini, held in memory.
//
// The whole file is loaded once at start and written back whole after each
// File Open command and when the cache is destroyed at the end of the
// program; every read and write of a setting in between works on memory.
// The operations carry the names and argument order of the private-profile
// functions; their file-name argument is accepted and ignored, since the
// cache has exactly one file.
//
// The file: a line "[name]" opens a section (text after the "]" is
// dropped), a line "key=value" inside a section is a key (split at the
// first "=", nothing trimmed); other lines are dropped.  Names compare
// exactly, case included.  A section header seen twice gives two sections,
// of which lookups use the first.
//
// Loading takes lines of any length and drops the carriage return of a
// CRLF line end.  Writing goes to a temporary file beside the settings file
// that replaces it only when everything was written; a failed write is
// reported and the old file stays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <vector>


// A key's name held where it stays, unchanged, for the whole run: a
// literal, or a name a TNumberedKeys keeps.  A key found or made by such a
// name remembers where its text lies, and the next search by the same name
// knows the key by that address instead of comparing the texts: the options
// ask for their hundreds of keys by the same few hundred names each time
// they are read or saved.
class TKeyName {
 public:
  template <std::size_t N>
  consteval TKeyName(const char (&text)[N]) : fData(text), fSize((N - 1) | kLasting) {}  // NOLINT: a literal
  // A name whose text may change or go (not lasting): found by comparing.
  static TKeyName Passing(std::string_view text) { return TKeyName(text, false); }
  // A terminated text that stays where it is, unchanged, for the whole run.
  static TKeyName Kept(const char* text) { return TKeyName(text, true); }

  std::string_view View() const { return {fData, fSize & ~kLasting}; }
  const char* Text() const { return fData; }
  // Where the text stays for the whole run, or null.
  const char* Lasting() const { return fSize & kLasting ? fData : nullptr; }

 private:
  friend class TNumberedKeys;
  TKeyName(std::string_view text, bool lasting) : fData(text.data()), fSize(text.size() | (lasting ? kLasting : 0)) {}
  // The text and its length, the top bit of which tells whether it lasts:
  // two words, which a call takes in registers (a third would put the name
  // on the caller's stack at every look-up).
  static constexpr std::size_t kLasting = ~(~std::size_t(0) >> 1);
  const char* fData;
  std::size_t fSize;
};

// Whether value is the three pieces joined by sep; compared piece by piece
// where they lie in the value, without building the joined text.
bool IsJoined(std::string_view value, std::string_view a, std::string_view b, std::string_view c, char sep);

// One key of a section.
struct TIniKey {
  std::string name;
  std::string value;
  long line = 0;  // where it first stood in the file; 0: made in memory
  // The lasting text of a name this key was found or made by (TKeyName),
  // null when none; the name's text is the key's name.
  mutable const char* known = nullptr;
  // Whether the name, the value holds a line break or a NUL, which the
  // file's text cannot hold as they are; kept as they are set.
  bool nameBreaks = false;
  bool valueBreaks = false;
  // Whether the name holds a "=" or opens with "[", which a line of the
  // file would read as another key or a section; kept as it is set.
  bool nameMisreads = false;
  // The slot of the section's index that holds the key, while the key is
  // one of the section's keys or left-overs: a key that changes places is
  // given its new place there without its name being hashed again.
  std::uint32_t slot = 0;
  // What the value was last set from, while it is still that value: a text
  // that stays where it is (a literal), and a number with the form it was
  // written in (0: none).  The options write the same few literals and
  // numbers each time they are saved: a value set again from the same one
  // is known to be the same without its text being made and compared.
  const char* fromText = nullptr;
  std::uint64_t fromNumber = 0;
  std::uint8_t fromForm = 0;
};

// One section: its keys in the order of their first appearance, each name
// once.  Keys are added through SetKey and never removed.
class TIniSection {
 public:
  // Names and values are taken as given: the reader cuts those of the file
  // at their first NUL.
  explicit TIniSection(std::string_view sectionName, long headerLine = 0);
  // Makes the section a new one of that name with no keys, keeping the room
  // its keys had: a cache loaded again reuses its sections.
  void Reuse(std::string_view sectionName, long headerLine);
  // The same with the name's hash (NameHash) worked out already.
  void Reuse(std::string_view sectionName, long headerLine, std::size_t nameHash);
  // The hash of the name, kept with it: the cache's tables look a section
  // up by its name at every load.
  std::size_t NameHash() const { return fNameHash; }
  static std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

  // The key of that name, or null.
  const TIniKey* FindKey(std::string_view key) const;
  const TIniKey* FindKey(TKeyName key) const;
  // The value's leading decimal integer (atoi manner); missing when the
  // key is absent or its value empty.
  int IntValue(std::string_view key, int missing) const;
  int IntValue(TKeyName key, int missing) const;
  // Updates the key's value in place or appends the key.
  void SetKey(std::string_view key, std::string_view value);
  void SetKey(TKeyName key, std::string_view value);
  // The same for a value held where it stays for the whole run (a literal).
  void SetKey(TKeyName key, TKeyName value);
  // Sets the key's value to the text of the number in that form (1 and up,
  // each a way of writing a number): format(n, buffer) writes it into the
  // buffer (kNumberTextSize bytes) and gives it back.  The text is made only
  // when the key's value is not the one it last had from that number in
  // that form.
  static constexpr std::size_t kNumberTextSize = 64;
  // The forms the settings write numbers in.
  enum : std::uint8_t { kDecimal = 1, kHexColor, kExactReal, kTenDigits, kCharacter };
  template <class Format>
  void SetKeyNumber(TKeyName key, std::uint64_t n, std::uint8_t form, Format format) {
    TIniKey& k = KeyOf(key);
    if (k.fromForm != form || k.fromNumber != n) SetNumber(k, n, form, format);
  }
  // The same for a key read from the file at that line; the key keeps the
  // line where it first stood.
  void SetKey(std::string_view key, std::string_view value, long line);
  // Sets the key's value to the three pieces joined by sep.  The value the
  // key has is most often that one, and is compared piece by piece instead
  // of being built.
  void SetKeyJoined(TKeyName key, std::string_view a, std::string_view b, std::string_view c, char sep);
  std::span<const TIniKey> Keys() const { return {fKeys.data(), fCount}; }
  // Whether the section holds exactly n keys and same(j, key) holds for
  // the key at each position j.  A list read from its section or saved into
  // it most often holds what the section holds, entry for entry: the walk
  // tells so at once, where reading or writing every entry by its name
  // looks each one up.
  template <class Same>
  bool HoldsKeys(std::size_t n, Same same) const {
    if (fCount != n) return false;
    for (std::size_t j = 0; j < n; ++j)
      if (!same(j, fKeys[j])) return false;
    return true;
  }
  // The same before writing those keys: a section just made again from a
  // spare (no keys yet) whose first left-overs match takes them back, as
  // setting them one by one in that order would.
  template <class Same>
  bool KeepsKeys(std::size_t n, Same same) {
    if (fCount != 0 || n == 0 || n > fKept) return HoldsKeys(n, same);
    for (std::size_t j = 0; j < n; ++j)
      if (!same(j, fKeys[j])) return false;
    for (std::size_t j = 0; j < n; ++j) fKeys[j].line = 0;
    fCount = n;
    fNext = n;
    Changed();
    return true;
  }
  // A section just made again from a spare (no keys yet) whose keys were
  // those of that revision when it was made again takes them back whole, as
  // they were: true when it did.  Whoever last saw the section at the
  // revision knows what it held then.
  bool TakeBack(std::uint64_t revision);
  // A number that changes whenever the section's keys or their values do,
  // and is never the same for two sections or for two different sets of
  // keys of one (a section made again from a spare gets a new one, or the
  // one its keys had when it takes them back whole): what held a section's
  // keys at one number holds them while the number is the same.
  std::uint64_t Revision() const { return fRevision; }
  // A number that changes whenever any section's revision does (an edit, or
  // a revision given back): while it stays the same, no section changed.
  static std::uint64_t Edits() { return sLast; }
  // Whether the key has that name; a lasting name is remembered by the key.
  static bool Named(const TIniKey& k, TKeyName name) {
    const char* lasting = name.Lasting();
    if (lasting && k.known == lasting) return true;
    if (k.name != name.View()) return false;
    if (lasting) k.known = lasting;
    return true;
  }
  // The key lines as the file holds them, in order ("name=value\n" each).
  // Made again only after a key was added or a value changed: most
  // sections are loaded and saved with what they held, and a file is
  // written after each of them.
  const std::string& KeyLines() const;
  // A section just loaded again (Reuse) whose text begins with its own key
  // lines takes its keys back at once, the first at that line, as reading
  // the lines one by one would: a file is most often read as it was last
  // written.  The length of text taken, 0 when it takes nothing.
  std::size_t TakeBackLines(std::string_view text, long firstLine);

  std::string name;
  long headerLine = 0;  // where the header stood; 0: made in memory

 private:
  friend class TPropCache;
  // The section after this one in the file, null for the last; and whether
  // this is the first section of its name (never for a spare).  The cache's owner sets both as
  // it appends, and sections are asked for in the file's order: the one
  // after the last found is most often the next asked for.
  TIniSection* fFollower = nullptr;
  bool fFirstOfName = false;
  std::size_t fNameHash = 0;
  // Whether the name holds no line break, NUL or "]": its header line is
  // "[" name "]" and reads back as the name.  Kept as the name is set.
  bool fNamePlain = false;
  void NameSet();

  TIniKey& KeyOf(std::string_view key, long line);
  TIniKey& KeyOf(TKeyName key);
  // A key of a name new to the section (after the left-overs), its slot
  // in the index free.  Apart from KeyOf, whose look-ups then need no room
  // on the stack: a sanitized build gives each call of a function whose
  // frame holds an object a fake frame of its own.
  [[gnu::noinline]] TIniKey& NewKey(std::string_view key, long line, std::size_t slot);
  // Gives the key that value, telling the section when it changed.
  void SetValueOf(TIniKey& k, std::string_view value);
  // SetKeyNumber's text made and set; apart, so that the call that finds
  // the number set already has no buffer on its stack (see NewKey).
  template <class Format>
  [[gnu::noinline]] void SetNumber(TIniKey& k, std::uint64_t n, std::uint8_t form, Format format) {
    char text[kNumberTextSize];
    SetValueOf(k, format(n, text));
    k.fromForm = form;
    k.fromNumber = n;
  }
  // Makes the left-over at that position the next key of the section, the
  // left-over that stood there taking its place.
  TIniKey& Claim(std::size_t at, long line);
  // Tells the index and the hints where the key at that position (one of
  // the first fKept) now stands.
  void Place(std::size_t at);
  void Changed();
  // The last revision given out (Changed); also counted up when a section
  // takes an earlier revision back, so that Edits tells that too.
  static inline std::uint64_t sLast = 0;
  std::uint64_t fRevision = 0;
  // The revision and the count of keys when the section was last made
  // again with keys: while it has none since, the left-overs before that
  // count are those keys, untouched.
  std::uint64_t fReusedRevision = 0;
  std::size_t fReusedCount = 0;
  // The key's position, or fCount when the section has no such key.
  std::size_t IndexOf(std::string_view key) const;
  std::size_t IndexOf(TKeyName key) const;
  // The slot that holds the key, or the free one where it would go.
  std::size_t SlotOf(std::string_view key) const;
  // Makes the index that many slots long over the section's keys and
  // left-overs.
  void Index(std::size_t slots);
  // How many left-overs past twice the keys a fill keeps.
  static constexpr std::size_t kStrayLeftOvers = 64;

  // The first fCount are the section's keys; those after them are left
  // from before a Reuse, their strings' room kept for the next keys.
  std::vector<TIniKey> fKeys;
  std::size_t fCount = 0;
  // An open-addressed index over the first fKept keys (at least fCount):
  // each slot holds a key's position plus one, 0 when free.  A power of two
  // long and at most half full.  The keys from fCount to fKept are
  // left-overs of the fills before a Reuse; no two of the fKept have the
  // same name.
  std::vector<std::size_t> fSlots;
  std::size_t fKept = 0;
  // The position after the key found or made last.  The options read and
  // write their keys in the same order every time, and a file they wrote
  // holds them in that order: the next key asked for is most often the one
  // there, found with one comparison instead of hashing its name.
  mutable std::size_t fNext = 0;
  // Where a key asked for by a lasting name (TKeyName) was found last, by
  // the name's address; a slot is only a guess, taken when the key there
  // still knows that address.  The options read their keys in another
  // order than they write them, so fNext misses on most reads.
  // The left-overs are found the same way: one that changes places is given
  // its new place here, so that a fill in another order than the last one
  // takes each back without hashing its name.
  static constexpr std::size_t kHints = 512;
  mutable std::uint32_t fHints[kHints] = {};
  static std::size_t HintOf(const char* lasting);
  // KeyLines' text, valid while fLinesValid and the section has fLineKeys
  // keys.  A refill that takes the keys back in their order with their
  // values leaves it valid; anything else in a key makes it invalid.
  mutable std::string fLines;
  mutable std::size_t fLineKeys = 0;
  mutable bool fLinesValid = false;
  mutable std::uint64_t fLinesRevision = 0;  // the revision the lines were made at
  // Whether the lines read back as the keys they came from: no line break
  // or NUL written as a space, no name holding a "=" or opening with "[".
  mutable bool fLinesReadBack = false;
};

// What a list of the settings found in its section or left there last: the
// section, the section's revision and the list's own version then (a
// number the list's owner changes with every change of its entries).
// While both numbers are the same, the section holds what it held then,
// and reading or writing the list again would change nothing.
class TSectionRecord {
 public:
  // alone: the section held the list's count and entries and no other key;
  // readsBack: reading the section gives the list as it is.
  void Record(const TIniSection& section, std::uint64_t version, bool alone, bool readsBack) {
    fSection = &section;
    fRevision = section.Revision();
    fVersion = version;
    fAlone = alone;
    fReadsBack = readsBack;
  }
  // The section and the list as recorded.
  bool Holds(const TIniSection& section, std::uint64_t version) const {
    return &section == fSection && section.Revision() == fRevision && version == fVersion;
  }
  // The same, and reading the section would leave the list as it is.
  bool ReadsAsItIs(const TIniSection& section, std::uint64_t version) const {
    return fReadsBack && Holds(section, version);
  }
  // The section just made again from its own spare takes the recorded keys
  // back whole, when they were the list's alone and the list is as it was:
  // what writing the list into it would give.  True when it did.
  bool TakeBack(TIniSection& section, std::uint64_t version) const {
    return fAlone && &section == fSection && version == fVersion && section.TakeBack(fRevision);
  }

 private:
  const TIniSection* fSection = nullptr;
  std::uint64_t fRevision = 0;
  std::uint64_t fVersion = 0;
  bool fAlone = false;
  bool fReadsBack = false;
};

class TPropCache {
 public:
  // The settings file in the settings directory; nothing is read yet.
  TPropCache();
  // Another file (tests, tools).
  explicit TPropCache(const std::string& path);
  // Writes the file, then deletes every section.
  ~TPropCache();
  TPropCache(const TPropCache&) = delete;
  TPropCache& operator=(const TPropCache&) = delete;

  // The settings directory followed by "/kelvane.ini"; empty (after a
  // message) when there is no settings directory.
  static std::string DefaultPath();

  // Loads the file; a missing file leaves the cache empty.  False when the
  // file exists but could not be read; the cache then never writes over it.
  bool ReadFromFile();
  // Loads the text as ReadFromFile loads the file's content; whether the
  // file could be read stays as it was.
  void ReadFromText(std::string_view content);
  // Rewrites the whole file from memory; false (after a message naming the
  // file and the reason) when it could not be written.
  bool FlushToFile();

  // Copies the value, or the default when the key is absent, into the
  // buffer, cut so that it stays terminated.
  void GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                int size, const char* fileName);
  // Copies the text into the buffer of that size, cut so that it stays
  // terminated.
  static void CopyCut(const char* text, char* buffer, int size);
  // The same; true when the key exists.
  bool GetCacheString(const char* section, const char* key, const char* defaultText, char* buffer, int size);
  // The whole value, however long; false (value untouched) when absent.
  bool GetCacheValue(const char* section, const char* key, std::string& value) const;
  // The value itself, or null when absent; valid until the key's section
  // changes.
  const std::string* FindValue(const char* section, const char* key) const;
  // The value's leading decimal integer (atoi manner); the default when the
  // key is absent or its value empty.
  int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
  int GetCacheInt(const char* section, const char* key, int defaultValue) const;
  // Stores the value (null: empty) in the first section of that name,
  // creating it at the end; without a key nothing happens.
  void WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);
  bool AddCacheString(const char* section, const char* key, const char* value);

  const std::string& GetPath() const { return fPath; }

  // What the last load could not take whole (a line it dropped or cut, a
  // value a reader could not use), each naming its line or key; empty when
  // the file read as a whole.
  const std::vector<std::string>& Unread() const { return fUnread; }
  void NoteUnread(std::string what) const { fUnread.push_back(std::move(what)); }
  // Copies the file as it was read to backupPath; false when it could not.
  bool KeepCopyOfFileRead(const std::string& backupPath) const;
  // The file is left as it is: no flush writes over it.
  void KeepFileUnwritten() { fUnreadable = true; }
  // Where a setting stands, for messages: "<path>, line <n>" for a key read
  // from the file, "<path>, section [<name>] at line <n>" for a missing key
  // of a section read from it, else the path alone.
  std::string Where(const char* section, const char* key) const;
  // The first section of that name, or null.
  TIniSection* FindSection(const char* name) const;
  // The same, made at the end when there is none, as the first write to it
  // makes it: a run of writes to one section finds it once.
  TIniSection& SectionForWriting(const char* name);
  // The whole file as FlushToFile writes it.
  std::string FileText() const;
  // The same into text, whose room is used again.
  void WriteText(std::string& text) const;

  // The sections in the file's order.
  std::span<TIniSection* const> Sections() const { return fSections; }

 private:
  // Empties the cache; its sections are kept for the next load.
  void Clear();
  // A section of that name at the end, a kept one when there is one.
  TIniSection* AppendSection(std::string_view name, long headerLine);

  // Held in a vector whose room stays from load to load: a list would
  // make and free a link for every section each time the file is read.
  std::vector<TIniSection*> fSections;
  std::string fPath;
  bool fUnreadable = false;  // the file exists but could not be read
  std::string fRead;          // the file's text as read, while anything of it was not taken
  mutable std::vector<std::string> fUnread;
  // The first section of each name, in an open-addressed table (a power of
  // two long, at most half full, null when free): a load makes no
  // allocation for it once the table has grown.
  std::vector<TIniSection*> fFirstOfName;
  std::size_t fNamed = 0;
  // The slot of the section of that name, or the free one where it goes.
  std::size_t NamedSlot(std::string_view name, std::size_t hash) const;
  // The section found last: writes and reads come in runs of one section.
  mutable TIniSection* fLastFound = nullptr;
  // The section found last by a name at each address, whatever load it
  // was found in: the options and lists name their sections by texts that
  // stay where they are, and a later load takes the spare of the same name
  // for its section.  Only a guess, taken when the section there is the
  // first of that name in the cache now (a spare never is).
  static constexpr std::size_t kSectionHints = 64;
  mutable TIniSection* fSectionHints[kSectionHints] = {};
  TIniSection* fLastAppended = nullptr;
  // The name asked for last and not found, while fMissingValid.
  mutable std::string fMissing;
  mutable bool fMissingValid = false;
  // The text WriteText made last and what it was made from, each section
  // with its revision then and where its name stands in the text: the file
  // is most often written again with nothing changed since (the options
  // saved and read back, a file read and written again).  Nothing here
  // takes memory of its own at each write: libFuzzer looks for a leak
  // after every input that allocated more than it freed.
  struct TWritten {
    const TIniSection* section;
    std::uint64_t revision;
    std::size_t nameAt;
    std::size_t nameSize;
    bool nameAsItIs;  // no line break in it was written as a space
  };
  mutable std::string fText;
  mutable std::vector<TWritten> fWritten;
  mutable bool fTextMade = false;
  // Whether every section of fText reads back as itself: its header gives
  // its name, its lines its keys (TIniSection::TakeBackLines).
  mutable bool fTextReadsBack = false;
  // Whether fText is what the sections give now.
  bool TextStands() const;
  // TIniSection::Edits when fText was last known to stand: while it is the
  // same, no section and no list of sections changed since, and the text
  // stands without each section being looked at.
  mutable std::uint64_t fTextEdits = 0;
  // Loads fText, with nothing changed since it was written, as loading it
  // line by line would: each section takes itself back with its keys, at
  // the lines of the text.  False, with nothing done, when the content is
  // another text or a section would not read back as itself.
  bool ReloadWritten(std::string_view content);
  // Sections of an earlier load, the first of them last: loading a text
  // again (the options written back and read, a settings file re-read)
  // fills them in place of making every key anew.
  // Each with its name's hash, so that indexing them by name touches no
  // section, and the next spare of the same name once they are indexed.
  struct TSpare {
    TIniSection* section;
    std::size_t hash;
    std::size_t same = 0;  // position plus one; 0: none
    bool taken = false;
  };
  std::vector<TSpare> fSpare;
  // A spare of that name, else the first spare (the one kept longest),
  // else null.  A spare taken stays in fSpare, marked, until the next
  // Clear; the slots index the spares by name once another order needs
  // them, each slot the first spare of a name not known to be taken.
  TIniSection* TakeSpare(std::string_view name, std::size_t hash);
  std::size_t fSpareEnd = 0;
  std::size_t fSpareBegin = 0;  // the spares before it are taken
  std::vector<std::size_t> fSpareSlots;
};

// The names of a family of numbered keys ("STRING1", "FILTER12"), each
// made once: the lists and histories read and write their entries under
// such names every time the options are read or saved.
class TNumberedKeys {
 public:
  explicit TNumberedKeys(const char* prefix) : fPrefix(prefix) {}
  // The name of key n; valid until the next call for a number above the
  // kept ones.
  const char* operator()(long long n);
  // The same name with its length.
  std::string_view View(long long n);
  // The same as a key's name, lasting for the kept numbers.
  TKeyName Key(long long n) {
    // Most names asked for are made already.
    if (static_cast<unsigned long long>(n) < fNames.size())
      if (const std::string& name = fNames[static_cast<std::size_t>(n)]; !name.empty())
        return TKeyName(name, true);
    return NewKey(n);
  }

 private:
  TKeyName NewKey(long long n);
  const std::string& Name(long long n);

  // Numbers past this are made each time: a count read from a file says
  // nothing of how many entries there really are.
  static constexpr long long kKept = 256;
  std::string fPrefix;
  std::vector<std::string> fNames;  // fNames[n]: key n, once made
  std::string fOther;
};

// The single cache of the program (set by CreateAndLoadPropCache, deleted
// by the options object's destructor).
extern TPropCache* gPropCache;
// Makes the cache of the settings file, stores it in gPropCache and loads it.
void CreateAndLoadPropCache();
// Once the settings have been read: when the file could not be read as a
// whole, keeps it beside itself as "kelvane.ini.bak" and tells the user
// which entries were left out or replaced by their defaults.  Should the
// copy fail, the file is not written over at all.
void ReportUnreadSettings();
// The settings file name appended to the settings directory: "/kelvane.ini".
const char* GetINIFileName();
