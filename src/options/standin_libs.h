#pragma once
// Stand-in parameter-library list until the parameter window provides it.
//
// What the options use: the start-up list with its settings key "Startup Lib
// List", and on the active diagram's list the load-to-memory flag, the
// one-line form "file;file;" and the merge of such a line.  The names are
// kept as texts; nothing is loaded (no file is opened here).
#include <string>
#include <vector>

#include "core/mystring.h"

class TLibList {
 public:
  TLibList() = default;
  virtual ~TLibList() = default;

  // The one-line form: every library file name followed by ";".
  TMyString* MakeStringForOutput() const;
  // Splits the line at ";" and appends every file name not held yet.
  void MakeListFromString(const char* line);
  // Unloads and loads every listed library; true when all loaded.
  virtual bool LoadAndEvaluate(bool evaluate);
  virtual void SetLoadToMem(bool flag);
  bool GetLoadToMem() const { return fLoadToMem; }

  void ReadFromINI(const char* iniFile);
  void WriteToINI(const char* iniFile);

  const std::vector<std::string>& Names() const { return fNames; }
  void Clear() { fNames.clear(); }

 private:
  std::vector<std::string> fNames;
  bool fLoadToMem = false;
};
