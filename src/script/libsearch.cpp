#include "script/libsearch.h"

#include <map>
#include <memory>

#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "options/options.h"
#include "options/standin_libs.h"

namespace {
std::map<const TLibList*, std::unique_ptr<TLibrary>>& Referenced() {
  static auto* m = new std::map<const TLibList*, std::unique_ptr<TLibrary>>;
  return *m;
}

// The libraries a list has loaded.  The list keeps only the names of its
// library files so far: no library is loaded, so none is searched.
std::vector<TLibrary*> LoadedLibraries(TLibList*) { return {}; }
}  // namespace

TLibrary* ReferencedParms(TLibList* libs) {
  std::unique_ptr<TLibrary>& lib = Referenced()[libs];
  if (!lib) lib = std::make_unique<TLibrary>();
  return lib.get();
}

std::string LibraryName(const TLibrary& library) {
  std::string name = static_cast<const char*>(library.FileName);
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

TParmData* FindInLibraries(const std::vector<TLibrary*>& libraries, const char* name, char separator) {
  const std::string text = name ? name : "";
  const std::size_t at = separator ? text.rfind(separator) : std::string::npos;
  const bool qualified = at != std::string::npos;
  const std::string lib = qualified ? text.substr(0, at) : std::string();
  const std::string parm = qualified ? text.substr(at + 1) : text;
  for (TLibrary* l : libraries) {
    if (!l || (qualified && LibraryName(*l) != lib)) continue;
    if (TParmData* d = l->FindParmData(parm.c_str())) {
      d->SetOwnerLib(l);
      return d;
    }
  }
  return nullptr;
}

TParmData* FindLibraryParmData(TLibList* libs, const char* name) {
  const TOptions* options = GetOptions();
  const char separator = options ? options->LibrarySeparator[0] : ':';
  return FindInLibraries(LoadedLibraries(libs), name, separator);
}
