#include "options/standin_shell.h"

THistoryListList* gHistoryListList = nullptr;

TFileHistory::TFileHistory(const char* name, int firstId) : fSection(name), fFirstId(firstId) {
  fSection += " History";
}

void TFileHistory::ReadFromINI(const char*) {}
void TFileHistory::WriteToINI(const char*) {}

void THistoryListList::ReadFromINI(const char*, bool) {}
void THistoryListList::WriteToINI(const char*) {}
