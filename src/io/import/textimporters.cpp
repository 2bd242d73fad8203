/*
 * Finds a text importer by its converter name and registers the Vextrunal and Workview importers
 * with the native reader, so both routes end in the same functions.
 */
#include "io/import/textimporters.h"

#include <cstring>

#include "io/import/listimport.h"
#include "io/import/otherimport.h"
#include "io/import/textimport.h"
#include "io/import/tvector.h"
#include "reader/blockreaders.h"
#include "reader/fileparseimp.h"

TImporter FindTextImporter(const char* name) {
  struct TEntry {
    const char* name;
    TImporter importer;
  };
  static constexpr TEntry kImporters[] = {
      {"POD_To_IF", POD_To_IF},       {"WFM_To_IF", WFM_To_IF},       {"ADPLD_To_IF", ADPLD_To_IF},
      {"HPL_To_IF", HPL_To_IF},       {"HPWave_To_IF", HPWave_To_IF}, {"AWF_To_IF", AWF_To_IF},
      {"VHDL_To_IF", VHDL_To_IF},     {"ALT_To_IF", ALT_To_IF},       {"GERMAN_To_IF", GERMAN_To_IF},
      {"OSCOPE_To_IF", OSCOPE_To_IF}, {"TVECTOR_To_IF", TVECTOR_To_IF}};
  if (!name) return nullptr;
  // The comparison is exact and respects case, so pod_to_if finds nothing.
  for (const TEntry& e : kImporters)
    if (std::strcmp(name, e.name) == 0) return e.importer;
  return nullptr;
}

void InstallTextImportReaders() {
  RegisterInputReader(kFilePodData, [](TFileParseImp& reader) {
    // Declared before the call so that it exists until the importer has returned.
    TImportBaseline baseline;
    return POD_To_IF(reader);
  });
  RegisterInputReader(kFileWorkviewWave, [](TFileParseImp& reader) {
    TImportBaseline baseline;
    return WFM_To_IF(reader);
  });
}
