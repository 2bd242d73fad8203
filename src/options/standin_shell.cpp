/*
 * Appends " History" to the section name; reading and writing do nothing.
 */
#include "options/standin_shell.h"

TFileHistory::TFileHistory(const char* name, int firstId) : fSection(name), fFirstId(firstId) {
  fSection += " History";
}

void TFileHistory::ReadFromINI(const char*) {}
void TFileHistory::WriteToINI(const char*) {}
