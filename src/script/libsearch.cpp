#include "script/libsearch.h"

#include "model/parameters/liblist.h"

TLibrary* ReferencedParms(TLibList* libs) { return &libs->ReferencedCopies; }

TParmData* FindLibraryParmData(TLibList* libs, const char* name) { return libs->FindParmData(name ? name : ""); }
