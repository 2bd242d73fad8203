#pragma once
// Check-box values of the native diagram file: "YES" and "NO".
//
// Only a flag holding exactly 1 is written "YES" (a check box can hold 2 for
// its third state), and only the exact text "YES" reads as set: "yes",
// "Yes" and "YES " are all "NO".
#include <cstring>

inline const char* CheckboxToString(int flag) { return flag == 1 ? "YES" : "NO"; }

inline bool StringToCheckbox(const char* text) { return text && std::strcmp(text, "YES") == 0; }
