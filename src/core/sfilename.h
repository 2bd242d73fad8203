#pragma once
// The system's file name: a full path split into its parts, which can also
// remember the last-write time of its file, so that projects, editors and
// the simulator tell when a file changed on disk.
//
// File names are interned: NewTSFileName gives the one shared object of a
// full path, so everybody holds the same pointer for the same file and
// compares file names by identity.  Interned names live until the program
// ends; their users never delete them.
#include <cstdint>
#include <string>

#include "core/dlist.h"

class TMyString;

class TSFileName {
 public:
  // The parts a name is made of, for SetPart.  Linux names have no server
  // or device part; the bits are kept so that callers can name them.
  enum : unsigned { Server = 1, Device = 2, Path = 4, File = 8, Ext = 16 };

  explicit TSFileName(bool track = false);
  TSFileName(const char* text, bool track);
  TSFileName(const TSFileName& other);
  TSFileName& operator=(const TSFileName& other);
  TSFileName& operator=(const char* text);
  virtual ~TSFileName() = default;

  // The one shared name of the text's full path (relative texts count from
  // the current directory; "." and ".." parts are resolved).  Null and the
  // empty text give the shared empty name.  Never null.
  static TSFileName* NewTSFileName(const char* text);
  // Every interned name, in the order of interning.
  static const DList<TSFileName*>& FileNameFlatList();

  // Parses the text as the new name; a remembered time stays.
  void SetFreeForm(const char* text);

  // The full path: the form every comparison by text and every open uses.
  const char* Canonical() const { return fPath.c_str(); }
  const char* GetCanonical() const { return fPath.c_str(); }
  bool IsEmpty() const { return fPath.empty(); }

  // The directory (with its final "/"), the name without extension, the
  // extension (with its dot), and name and extension together.
  const char* GetPathOnly() const;
  const char* GetNameOnly() const;
  const char* GetExtOnly() const;
  const char* GetNameAndExt() const;
  // Replaces the parts named by the bits (Path, File, Ext) with the text.
  void SetPart(unsigned part, const std::string& text);

  // The name alone when the file lies in the current directory, else the
  // full path (squeezed to width, which callers pass generously).
  const char* GetDisplayFileName(int width, bool keepName) const;
  // This name's path relative to the directory.
  void GetFileNameRelativeTo(const char* directory, TMyString* out) const;
  static void CreateRelativeFileName(const char* base, const char* path, TMyString* out);

  // --- modification tracking (the time is the file's modification time in
  // nanoseconds; 0 when the file could not be asked).
  // False when the file does not exist (nothing is ever created here).
  bool GetDateAndTimeInfo(std::int64_t* out) const;
  bool GetDateAndTimeFlag() const { return fTracking; }
  void SetDateAndTimeFlag(bool on);
  void UpdateDateAndTimeInfo();
  void TransferDateAndTimeInfo(const TSFileName& other);
  // True when the file exists and its time differs from the remembered
  // one; with update, the new time is remembered.
  bool IsFileModified(bool update);

 private:
  void Parse(const char* text);

  std::string fPath;
  bool fTracking = false;
  std::int64_t fTime = 0;
  // Scratch texts of the part accessors, one each, so that two parts can
  // be used together (each valid until its accessor's next call).
  mutable std::string fPathPart, fNamePart, fFilePart, fExtPart;
  mutable std::string fDisplay;
};

// The full path of a text as the interning computes it.
std::string FullPathOf(const char* text);

// Path classifiers kept for names read from project files written on other
// systems.
bool IsPCAbsolutePath(const char* text);
bool IsPCNetworkPath(const char* text);
bool IsUnixPath(const char* text);
bool IsOnlyFileName(const char* text);
bool IsPCRelativePath(const char* text);

// Appends the title, a rule and every interned name to the file.
void DumpFileNameFlatList(const char* path, const char* title);
