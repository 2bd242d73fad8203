#pragma once
// Stand-ins for the application shell's settings participants until the
// shell provides them: the recent-file histories and the combo-box
// histories.  The options create them and call their settings-file readers
// and writers in a fixed order; these keep their names and do nothing else.
#include "core/mystring.h"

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

class THistoryListList {
 public:
  THistoryListList() = default;
  // With useDefaults set the built-in default lists are taken instead.
  void ReadFromINI(const char* iniFile, bool useDefaults);
  void WriteToINI(const char* iniFile);
};

// The combo-box histories; created by the options object, never deleted by it.
extern THistoryListList* gHistoryListList;
