#include "options/liblistbase.h"

#include "options/propcache.h"

TLibListBase::~TLibListBase() = default;

void TLibListBase::ReadFromINI(const char*) {
  if (!gPropCache) return;
  // The whole value: a list cut to a buffer would lose its last libraries
  // for good when it is written back at exit.
  const std::string* v = gPropCache->FindValue("OPTIONS", "Startup Lib List");
  // Read again (the options read the file a second time), the list holds
  // the file's libraries alone: appended, each library would come twice
  // after every read and save.
  if (!Names().empty()) {
    if (v && Names() == SplitLibListText(v->c_str())) return;
    const bool load = fLoadToMem;
    Reset();
    if (!load) SetLoadToMem(false);
  }
  if (v && !v->empty()) MakeListFromString(v->c_str());
}

void TLibListBase::WriteToINI(const char*) {
  if (!gPropCache) return;
  TMyString* s = MakeStringForOutput();
  gPropCache->AddCacheString("OPTIONS", "Startup Lib List", *s);
  delete s;
}

std::vector<std::string> SplitLibListText(const char* text) {
  std::vector<std::string> pieces;
  const std::string t = text ? text : "";
  std::size_t i = 0;
  while (i <= t.size()) {
    std::size_t j = t.find(';', i);
    if (j == std::string::npos) j = t.size();
    if (j > i) pieces.push_back(t.substr(i, j - i));
    i = j + 1;
  }
  return pieces;
}

TMyString* TLibEntryList::MakeStringForOutput() {
  auto* s = new TMyString;
  for (const std::string& n : fNames) {
    *s += n.c_str();
    *s += ";";
  }
  return s;
}

void TLibEntryList::MakeListFromString(const char* text) {
  for (std::string& piece : SplitLibListText(text)) fNames.push_back(std::move(piece));
}

void TLibEntryList::Reset() {
  fNames.clear();
  fLoadToMem = true;
}
