/*
 * Keeps library names as one line in the settings cache. Reading merges the stored line into the
 * names already held, and writing joins them again; the file name passed in is not used.
 */
#include "options/standin_libs.h"

#include <algorithm>

#include "options/propcache.h"

// The caller owns the returned string, as WriteToINI shows by deleting it.
TMyString* TLibList::MakeStringForOutput() const {
  TMyString* s = new TMyString;
  for (const std::string& n : fNames) {
    *s += n.c_str();
    *s += ";";
  }
  return s;
}

void TLibList::MakeListFromString(const char* line) {
  std::string t = line ? line : "";
  std::size_t i = 0;
  // For "a;b;a;" the pieces are a, b, a repeated and so skipped, then an empty one at i = 6, also
  // skipped.
  while (i <= t.size()) {
    std::size_t j = t.find(';', i);
    if (j == std::string::npos) j = t.size();
    std::string name = t.substr(i, j - i);
    if (!name.empty() && std::find(fNames.begin(), fNames.end(), name) == fNames.end())
      fNames.push_back(name);
    i = j + 1;
  }
}

bool TLibList::LoadAndEvaluate(bool) { return true; }

void TLibList::SetLoadToMem(bool flag) { fLoadToMem = flag; }

void TLibList::ReadFromINI(const char*) {
  if (!gPropCache) return;
  std::string v;
  if (gPropCache->GetCacheValue("OPTIONS", "Startup Lib List", v)) MakeListFromString(v.c_str());
}

void TLibList::WriteToINI(const char*) {
  if (!gPropCache) return;
  TMyString* s = MakeStringForOutput();
  gPropCache->AddCacheString("OPTIONS", "Startup Lib List", *s);
  delete s;
}
