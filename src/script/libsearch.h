#pragma once
// The scripts' view of the diagram's parameter libraries: the library of
// the values the diagram's formulas refer to, and the search for a value by
// a plain or a library-qualified name ("lib:name").
class TLibList;
class TLibrary;
class TParmData;

// The library of referenced values that belongs to the list (never null).
TLibrary* ReferencedParms(TLibList* libs);
// The value of that name in the list's libraries, its library recorded as
// its owner; null when none holds it.  The referenced values are not
// searched.
TParmData* FindLibraryParmData(TLibList* libs, const char* name);
