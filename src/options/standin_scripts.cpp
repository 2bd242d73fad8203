/*
 * Reads and writes nothing, and answers each filter index with "".
 */
#include "options/standin_scripts.h"

void TScriptMgr::ReadFromINI(const char*, bool) {}
void TScriptMgr::WriteToINI(const char*) {}
const char* TScriptMgr::GetFilter(unsigned long) const { return ""; }
