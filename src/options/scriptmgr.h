#pragma once
// The registries of scripts and file converters: menu scripts, export and
// import filters, and the routines a sample may name for its condition and
// actions.  Each registry is one section of the settings file; the open and
// save dialogs list a registry's descriptions and patterns, and the filter
// the user picks decides which converter or script reads or writes the file.
//
// The registry itself knows no reader, writer or interpreter: reading,
// writing and running go through the host the script layer installs.
#include <cstdint>
#include <string>

#include "core/dlist.h"
#include "core/mystring.h"
#include "options/propcache.h"

class TSFileName;

// The filter index that asks for the converter by the file's extension.
constexpr unsigned long AUTOFILTER = 1000;

inline constexpr const char* IF_TO_TIM = "IF_To_TIM";
inline constexpr const char* IF_TO_TDML = "IF_To_TDML";
inline constexpr const char* IF_TO_FILTERTIM = "IF_To_FILTERTIM";
inline constexpr const char* HP_PATGENBIN = "HP_PatGen_Binary";

class TScript {
 public:
  TScript(const char* description, const char* filter, const char* script)
      : Description(description), Filter(filter), Script(script) {}
  // script, tab, filter, tab, description.
  void MakeListboxString(char* out) const;
  std::string ListboxString() const;

  TMyString Description;
  TMyString Filter;
  TMyString Script;
};

class TScriptList : public DList<TScript*> {};

// A menu the menu scripts are shown in.
class IScriptMenu {
 public:
  virtual ~IScriptMenu() = default;
  virtual void AppendItem(int id, const char* text) = 0;
  virtual void DeleteItem(int id) = 0;
};

// What reads, writes and runs for the registries.
class IScriptMgrHost {
 public:
  virtual ~IScriptMgrHost() = default;
  // Reads the file into the active diagram with the named converter (one of
  // the built-in names, or an import script).
  virtual bool ConvRead(const char* path, const char* name) = 0;
  // Writes the active diagram with the named converter or export script;
  // cirKnown: "IF_To_CIR" is a writer here, not a script name.
  virtual bool ConvWrite(const TSFileName* file, const char* name, bool cirKnown) = 0;
  virtual void RunScript(const char* script) = 0;
};
// Installs the host (null: none, so nothing is read, written or run).
IScriptMgrHost* SetScriptMgrHost(IScriptMgrHost* host);
// Runs a script of the script folder (or given by its full path) through
// the host.
void ExecuteScriptByName(const char* script);

class TAbsScriptMgr {
 public:
  virtual ~TAbsScriptMgr() = default;
  virtual void ReadFromINI(const char* iniFile, bool useDefaults) = 0;
  virtual void WriteToINI(const char* iniFile) = 0;
  virtual bool PerformScriptOperation(unsigned long index) = 0;
  virtual const TMyString& GetScriptName(unsigned long index) = 0;
  virtual const char* GetFilter(unsigned long index) const = 0;
  virtual bool IndexedFileConvRead(const char* path, unsigned long index) = 0;
  virtual bool IndexedFileConvWrite(const TSFileName* file, unsigned long index) = 0;
  virtual bool FileConvWrite(const TSFileName* file, const char* name) = 0;
  virtual const char* GetOFNString() = 0;
  virtual TScriptList* GetScriptList() = 0;
  virtual void Execute(int index) = 0;
  virtual void AddScriptsToMenu(IScriptMenu& menu) = 0;
  virtual void ClearScriptsFromMenu(IScriptMenu& menu) = 0;
  virtual const char* GetScriptNameFromDescription(const char* description) = 0;
  virtual const char* GetDescriptionFromScriptName(const char* script) = 0;
};

class TScriptMgr : public TAbsScriptMgr {
 public:
  // Menu items of the menu scripts: the first script's id.
  static constexpr int kFirstMenuId = 215;

  explicit TScriptMgr(const char* section) : fSection(section) {}
  ~TScriptMgr() override;
  TScriptMgr(const TScriptMgr&) = delete;
  TScriptMgr& operator=(const TScriptMgr&) = delete;

  const char* GetSectionName() const { return fSection; }
  void ReadFromINI(const char* iniFile, bool useDefaults) override;
  // True when the section was read whole.
  bool ReadScriptsFromINI(const char* iniFile);
  // Whether reading the section would leave the entries as they are.
  bool HoldsSection(const TIniSection& section) const;
  void UseDefaultsInsteadOfINI();
  void WriteToINI(const char* iniFile) override;
  bool PerformScriptOperation(unsigned long) override { return true; }
  const TMyString& GetScriptName(unsigned long index) override;
  const char* GetFilter(unsigned long index) const override;
  // Index from 1; null outside the list.  The entry may be changed in
  // place, so a registry that handed one out writes its section in full
  // from then on (as after GetScriptList).
  TScript* GetScriptAt(int index) const;
  int Count() const { return fList.getItemsInContainer(); }
  void Add(const char* description, const char* filter, const char* script);
  // Removes and deletes the entry at the index (from 1).
  void DeleteAt(int index);
  bool IndexedFileConvRead(const char* path, unsigned long index) override;
  bool IndexedFileConvWrite(const TSFileName* file, unsigned long index) override;
  bool FileConvWrite(const TSFileName* file, const char* name) override;
  // Pairs of description and pattern, each ended by a zero character, the
  // whole ended by one more; owned by the registry.
  const char* GetOFNString() override;
  TScriptList* GetScriptList() override {
    fHandedOut = true;
    return &fList;
  }
  void Execute(int index) override;
  void AddScriptsToMenu(IScriptMenu& menu) override;
  void ClearScriptsFromMenu(IScriptMenu& menu) override;
  const char* GetScriptNameFromDescription(const char* description) override;
  const char* GetDescriptionFromScriptName(const char* script) override;
  // The converter for a file extension (with its "."; null: none).
  const char* GetScriptNameFromExtension(const char* extension) const;

 private:
  const TScript* ScriptAt(int index) const;
  // Whether the record holds for the section as it is now.
  bool SavedAsItIs(const TIniSection& section) const;
  // Whether there are entries and each, written, reads back as it is:
  // looked at once for each state of the entries.
  bool EntriesReadBack() const;

  TScriptList fList;
  TMyString fSection;
  std::string fOFN;
  // A write finds its section as the last write left it or as the last
  // read found it holding the entries, and writes nothing when neither
  // changed since (a read, likewise, after a read found it holding them):
  // the walk over every entry that tells so costs as much as writing them.  The entries count as changed for good once handed
  // out to be changed in place.
  std::uint64_t fListRevision = 0;  // changed by every change of the entries here
  // Its flag of reading back is known when a read made the record; after a
  // write, EntriesReadBack tells.
  mutable TSectionRecord fSaved;
  mutable bool fHandedOut = false;
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  // The entries' revision EntriesReadBack last looked at, and its answer.
  mutable std::uint64_t fReadBackRevision = kNever;
  mutable bool fReadsBack = false;
  // The entries' revision when they were last made the defaults: a settings
  // file without the section puts them back on every read.
  std::uint64_t fDefaultsRevision = kNever;
};
