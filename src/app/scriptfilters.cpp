#include "app/scriptfilters.h"

#include <cstring>
#include <string>

#include "app/menuscript.h"
#include "document/diagramio.h"
#include "document/parmfiles.h"
#include "document/writer.h"
#include "io/import/fastbin.h"
#include "io/import/importcore.h"
#include "io/import/spice.h"
#include "io/import/textimporters.h"
#include "io/import/vcd.h"
#include "io/pgbinary.h"
#include "options/options.h"
#include "options/standin_sfile.h"
#include "platform/msgbox.h"
#include "script/perlhost.h"

namespace {

std::vector<TDiagramFilter> FiltersOf(TScriptMgr* registry) {
  std::vector<TDiagramFilter> filters;
  if (!registry) return filters;
  for (auto* e = registry->GetScriptList()->head.next; e != &registry->GetScriptList()->tail; e = e->next)
    filters.push_back({static_cast<const char*>(e->item->Description), static_cast<const char*>(e->item->Filter),
                       static_cast<const char*>(e->item->Script)});
  return filters;
}

TScriptMgr* Imports() { return GetOptions() ? GetOptions()->ImportFilters : nullptr; }
TScriptMgr* Exports() { return GetOptions() ? GetOptions()->ExportFilters : nullptr; }

bool Is(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (std::strcmp(name, n) == 0) return true;
  return false;
}

// Converters whose file formats this version does not read or write: the
// user hears so instead of getting an empty or half-made file.
bool NotAvailable(const char* name) {
  kv::MessageBox(std::string("The converter ") + name + " is not available in this version.", "File Conversion",
                 kv::MB_OK | kv::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace

std::vector<TDiagramFilter> TScriptFilters::ImportFilters() { return FiltersOf(Imports()); }

std::vector<TDiagramFilter> TScriptFilters::ExportFilters() { return FiltersOf(Exports()); }

bool TScriptFilters::IndexedFileConvRead(const char* path, unsigned long filter) {
  TScriptMgr* registry = Imports();
  return registry ? registry->IndexedFileConvRead(path, filter) : ReadDiagramFile(path);
}

bool TScriptFilters::IndexedFileConvWrite(const char* path, unsigned long filter) {
  TScriptMgr* registry = Exports();
  if (!registry) return WriteDiagramFile(path, false);
  return registry->IndexedFileConvWrite(TSFileName::NewTSFileName(path), filter);
}

bool TScriptFilters::ConvRead(const char* path, const char* name) {
  if (IsBuiltInReader(name)) return ReadBuiltIn(path, name);
  // An import script may hand the file to a built-in reader of its format
  // by leaving the reader's name in the script's return buffer.
  SetPerlReturnBuffer("");
  if (ExecutePerlImportScript(name, path) == 1) return false;
  const std::string reader = GetPerlReturnBuffer();
  if (!reader.empty() && IsBuiltInReader(reader.c_str())) return ReadBuiltIn(path, reader.c_str());
  // The script's own failures were reported by the script host.
  return true;
}

bool TScriptFilters::IsBuiltInReader(const char* name) {
  return Is(name, {"HPFASTBIN_To_IF", "CSDF_To_IF", "GUESS_FROM_FILE_DATA_To_IF", "TIM_To_IF", "FREEPARM_To_IF",
                   "FREETEXT_To_IF", "TDML_To_IF", "VCD_To_IF"}) ||
         FindTextImporter(name) != nullptr;
}

bool TScriptFilters::ReadBuiltIn(const char* path, const char* name) {
  if (std::strcmp(name, "HPFASTBIN_To_IF") == 0) return RunImporter(path, HPFASTBIN_To_IF);
  if (std::strcmp(name, "CSDF_To_IF") == 0) return RunImporter(path, CSDF_To_IF);
  if (Is(name, {"GUESS_FROM_FILE_DATA_To_IF", "TIM_To_IF", "FREEPARM_To_IF", "FREETEXT_To_IF", "TDML_To_IF"}))
    return ReadDiagramFile(path);
  if (std::strcmp(name, "VCD_To_IF") == 0) return RunImporter(path, VCD_To_IF);
  if (TImporter importer = FindTextImporter(name)) return RunImporter(path, importer);
  return false;
}

bool TScriptFilters::ConvWrite(const TSFileName* file, const char* name, bool cirKnown) {
  if (!file) return false;
  CalculateAllEventNumbers();
  struct TWriter {
    const char* name;
    TFileType type;
  };
  static constexpr TWriter kWriters[] = {{"IF_To_TIM", kFileTiming},        {"IF_To_TDML", kFileTdml},
                                         {"IF_To_FILTERTIM", kFileFilterTim}, {"IF_To_FREEPARM", kFileFreeParm},
                                         {"IF_To_FREETEXT", kFileTabParm},   {"IF_To_VHD", kFileVhdl},
                                         {"IF_To_CMD", kFileWorkviewCmd},    {"IF_To_CIR", kFileNothing}};
  for (const TWriter& w : kWriters) {
    if (std::strcmp(name, w.name) != 0) continue;
    if (w.type == kFileNothing && !cirKnown) break;
    if (w.type >= kFileVhdl && !HasOutputWriter(w.type)) return NotAvailable(name);
    // A failed write is reported as such: the diagram then stays modified.
    if (w.type == kFileTiming || w.type == kFileTdml) return WriteDiagramFile(file->GetCanonical(), w.type == kFileTdml);
    if (w.type == kFileFreeParm || w.type == kFileTabParm) InstallParmFileWriters();
    return Save(file, w.type);
  }
  if (std::strcmp(name, HP_PATGENBIN) == 0) return ExportHpBin(file);
  return ExecutePerlExportScript(name, file->GetCanonical()) != 1;
}

void TScriptFilters::RunScript(const char* script) { RunUserScript(script); }
