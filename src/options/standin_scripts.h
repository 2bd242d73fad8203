#pragma once
// Stand-in script registry until the script host provides it.  The options
// own five registries and call their settings readers and writers; this one
// keeps its section name and holds no scripts.
#include "core/mystring.h"

class TScriptMgr {
 public:
  explicit TScriptMgr(const char* section) : fSection(section) {}
  virtual ~TScriptMgr() = default;
  const char* GetSectionName() const { return fSection; }
  // With useDefaults set the built-in defaults are taken instead.
  virtual void ReadFromINI(const char* iniFile, bool useDefaults);
  virtual void WriteToINI(const char* iniFile);
  // The file pattern of the filter with this index ("" while there is none).
  virtual const char* GetFilter(unsigned long index) const;

 private:
  TMyString fSection;
};
