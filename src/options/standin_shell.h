#pragma once
// Stand-ins for the application shell's settings participants until the
// shell provides them: the combo-box histories (the recent-file histories
// are options/filehistory.h).  The options create them and call their
// settings-file readers and writers in a fixed order; these keep their
// names and do nothing else.
#include "core/mystring.h"
#include "options/filehistory.h"

class THistoryListList {
 public:
  THistoryListList() = default;
  // With useDefaults set the built-in default lists are taken instead.
  void ReadFromINI(const char* iniFile, bool useDefaults);
  void WriteToINI(const char* iniFile);
};

// The combo-box histories; created by the options object, never deleted by it.
extern THistoryListList* gHistoryListList;
