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
#include <string>
#include <unordered_map>

#include "core/dlist.h"
#include "core/prop.h"

// One section: its keys are the properties of the list, in the order of
// their first appearance, each name once.  Keys are added through SetKey
// (which indexes them) and never removed.
class TIniSection : public TPropList {
 public:
  explicit TIniSection(const char* sectionName) : name(sectionName) {}

  // The key of that name, or null.
  TProp* FindKey(const char* key) const;
  // Updates the key in place or appends it (null value: empty).
  TProp* SetKey(const char* key, const char* value);

  TMyString name;

 private:
  std::unordered_map<std::string, TProp*> fIndex;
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
  // Rewrites the whole file from memory; false (after a message naming the
  // file and the reason) when it could not be written.
  bool FlushToFile();

  // Copies the value, or the default when the key is absent, into the
  // buffer, cut so that it stays terminated.
  void GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                int size, const char* fileName);
  // The same; true when the key exists.
  bool GetCacheString(const char* section, const char* key, const char* defaultText, char* buffer, int size);
  // The whole value, however long; false (value untouched) when absent.
  bool GetCacheValue(const char* section, const char* key, std::string& value) const;
  // The value's leading decimal integer (atoi manner); the default when the
  // key is absent or its value empty.
  int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);
  int GetCacheInt(const char* section, const char* key, int defaultValue) const;
  // Stores the value (null: empty) in the first section of that name,
  // creating it at the end; without a key nothing happens.
  void WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName);
  bool AddCacheString(const char* section, const char* key, const char* value);

  const std::string& GetPath() const { return fPath; }
  // Where a setting stands, for messages: "<path>, line <n>" for a key read
  // from the file, "<path>, section [<name>] at line <n>" for a missing key
  // of a section read from it, else the path alone.
  std::string Where(const char* section, const char* key) const;
  // The first section of that name, or null.
  TIniSection* FindSection(const char* name) const;
  // The whole file as FlushToFile writes it.
  std::string FileText() const;

  DList<TIniSection*> sections;

 private:
  void Clear();
  TIniSection* AppendSection(const char* name);

  std::string fPath;
  bool fUnreadable = false;  // the file exists but could not be read
  // The line of each section ("name") and key ("section\nkey") read from
  // the file, first occurrence.
  std::unordered_map<std::string, long> fLines;
};

// The single cache of the program (set by CreateAndLoadPropCache, deleted
// by the options object's destructor).
extern TPropCache* gPropCache;
// Makes the cache of the settings file, stores it in gPropCache and loads it.
void CreateAndLoadPropCache();
// The settings file name appended to the settings directory: "/kelvane.ini".
const char* GetINIFileName();
