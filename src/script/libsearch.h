#pragma once
// The scripts' view of the diagram's parameter libraries: the library of
// the values the diagram refers to, and the search for a value by a plain
// or a library-qualified name ("lib:name", the options' separator; the
// last separator counts).
#include <string>
#include <vector>

class TLibList;
class TLibrary;
class TParmData;

// The library of referenced values that belongs to the list (never null).
TLibrary* ReferencedParms(TLibList* libs);
// The value of that name in the list's loaded libraries, its library
// recorded as its owner; null when none holds it.  The referenced values
// are not searched.
TParmData* FindLibraryParmData(TLibList* libs, const char* name);

// The search over libraries in their order: a qualified name only in the
// library of that name, a plain one in every library; the first hit wins.
TParmData* FindInLibraries(const std::vector<TLibrary*>& libraries, const char* name, char separator);
// The name a library is qualified by: its file's name without directory
// and extension.
std::string LibraryName(const TLibrary& library);
