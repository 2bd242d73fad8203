#pragma once
// Stand-in for the application shell's recent-file histories until the
// shell provides them.  The options create them and call their settings-file
// readers and writers in a fixed order; these keep their names and do
// nothing else.  The combo-box histories are real (options/histlist.h).
#include "core/mystring.h"
#include "options/histlist.h"

class TFileHistory {
 public:
  // name: the section name without " History"; firstId: the menu command
  // identifier of the first entry.
  TFileHistory(const char* name, int firstId);
  const char* GetSectionName() const { return fSection; }
  int GetFirstId() const { return fFirstId; }
  void ReadFromINI(const char* iniFile);
  void WriteToINI(const char* iniFile);

 private:
  TMyString fSection;
  int fFirstId;
};

