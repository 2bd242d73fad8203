#include "options/standin_shell.h"

THistoryListList* gHistoryListList = nullptr;

void THistoryListList::ReadFromINI(const char*, bool) {}
void THistoryListList::WriteToINI(const char*) {}
