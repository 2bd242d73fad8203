#pragma once
// The one-step text importers by their converter names, as the filter
// registry calls them, and their place in the native reader, which reads
// Vextrunal and Workview files itself when it recognises their first line.
#include "io/import/importcore.h"

// The importer of a converter name ("POD_To_IF", "TVECTOR_To_IF", ...);
// null for a name that is none of them.
TImporter FindTextImporter(const char* converterName);

// The native reader hands Vextrunal and Workview files to their importers.
void InstallTextImportReaders();
