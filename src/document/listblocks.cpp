#include "document/listblocks.h"

#include <ostream>
#include <string_view>

#include "core/active.h"
#include "core/numformat.h"
#include "core/prop.h"
#include "model/expr/macrolist.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/naming.h"
#include "reader/blockreaders.h"
#include "reader/fileparseimp.h"

TFilterList::~TFilterList() { flush(1); }

namespace {

TFilterList& StandInParmFilters() {
  static TFilterList list;
  return list;
}
TFilterList& StandInSigFilters() {
  static TFilterList list;
  return list;
}
TFilterList* gParmFilters = nullptr;
TFilterList* gSigFilters = nullptr;

// The longest filter text or state a file holds; the model's texts are
// made with the same cap.
constexpr std::size_t kFilterTextLimit = 10000;

std::string_view Cut(const TMyString& text) {
  std::string_view v(static_cast<const char*>(text));
  return v.size() > kFilterTextLimit ? v.substr(0, kFilterTextLimit) : v;
}

}  // namespace

TFilterList* GetParmFilters() { return gParmFilters ? gParmFilters : &StandInParmFilters(); }
TFilterList* GetSigFilters() { return gSigFilters ? gSigFilters : &StandInSigFilters(); }
void SetActiveFilterLists(TFilterList* parmFilters, TFilterList* sigFilters) {
  gParmFilters = parmFilters;
  gSigFilters = sigFilters;
}

// --- Writing ------------------------------------------------------------------

void PrintOnMacros(DListIterator<TProp*>& macros, std::ostream& os) {
  os << "MACROS\n";
  for (; macros.NotAtTail(); macros.PostInc()) {
    const TProp* m = macros.Current();
    os << static_cast<const char*>(m->name) << '\t' << static_cast<const char*>(m->value) << '\n';
  }
  os << "!\n\n";
}

void PrintOnCorGroup(const char* name, int percentage, std::ostream& os) {
  char num[kv::kNumTextSize];
  kv::FormatInt(percentage, num);
  os << "CORGROUP\t" << name << "\nPercent\t" << num << "\n!\n\n";
}

void PrintOnCorGroup(const TCorrelationGroup& group, std::ostream& os) {
  PrintOnCorGroup(group.Name, group.Percentage, os);
}

void PrintOnFilters(const char* keyword, DListIterator<TFilter*>& filters, bool include, std::ostream& os) {
  os << keyword << '\t' << (include ? "INCLUDE" : "EXCLUDE") << '\n';
  for (; filters.NotAtTail(); filters.PostInc()) {
    const TFilter* f = filters.Current();
    os << Cut(f->Text) << '\t' << Cut(f->State) << '\n';
  }
  os << "!\n\n";
}

// --- Reading ------------------------------------------------------------------

bool ReadMacrosBlock(TFileParseImp& reader) {
  if (reader.GetOpenMode() == kOpenFilter) return reader.SkipRecord();
  TMacroList* macros = gActiveDiagram().macros;
  for (;;) {
    if (!reader.GetLine()) {
      reader.SetReadCode(kReadEarlyEof, "");
      return false;
    }
    if (std::string_view(reader.words[0]) == "!") return true;
    auto* macro = new TProp;
    if (TryNameNoCheckForDup(*macro, reader.words[0]) != 0 || !macros) {
      delete macro;  // a name with a blank or tab, or an empty one: the line is passed over
      continue;
    }
    macro->SetValue(reader.wordCount > 1 ? static_cast<const char*>(reader.words[1]) : "");
    macros->Add(macro);
  }
}

bool ReadCorGroupBlock(TFileParseImp& reader) {
  if (reader.GetOpenMode() == kOpenFilter) return reader.SkipRecord();
  auto* group = new TCorrelationGroup(reader.GetStringFromArray(1), 0);
  if (!reader.GetLine()) {
    delete group;
    reader.SetReadCode(kReadEarlyEof, "");
    return false;
  }
  group->Percentage = kv::ParseInt(reader.GetStringFromArray(1));
  // A group of that name that the diagram already has (a merged file, a
  // group its clocks made) takes the file's percentage instead of getting a
  // twin: records name groups by name, so a second one would only be
  // written again with every save.
  DList<TCorrelationGroup*>* groups = gActiveDiagram().corGroups;
  TCorrelationGroup* existing = nullptr;
  if (groups)
    for (DListElement<TCorrelationGroup*>* e = groups->head.next; e != &groups->tail && !existing; e = e->next)
      if (std::string_view(e->item->Name) == std::string_view(group->Name)) existing = e->item;
  if (existing) {
    existing->Percentage = group->Percentage;
    delete group;
  } else if (groups) {
    groups->addAtTail(group);
  } else {
    delete group;
  }
  // The line after "Percent" closes the block, whatever it holds.
  if (!reader.GetLine()) {
    reader.SetReadCode(kReadEarlyEof, "");
    return false;
  }
  return true;
}

bool ReadFiltersBlock(TFileParseImp& reader, int which) {
  TFilterList* list = which == 2 ? GetParmFilters() : GetSigFilters();
  // A merged file or a paste into a diagram that has its filters keeps
  // them: pasted text carries the source diagram's lists, which would
  // otherwise come in twice and could turn an exclusion into an inclusion.
  const bool keepOwn = reader.GetOpenMode() != kOpenNew && list->head.next != &list->tail;
  if (!keepOwn) list->Include = reader.wordCount > 1 && std::string_view(reader.words[1]) == "INCLUDE";
  while (reader.GetLine()) {
    if (std::string_view(reader.words[0]) == "!") return true;
    if (keepOwn) continue;
    list->addAtTail(new TFilter(reader.words[0], reader.wordCount > 1 ? static_cast<const char*>(reader.words[1]) : ""));
  }
  return true;  // the input ended inside the block: what was read stays
}

void InstallListBlockReaders() {
  RegisterBlockReader(TBlockKind::Macros, [](TFileParseImp& r, TFileOptions) { return ReadMacrosBlock(r); });
  RegisterBlockReader(TBlockKind::CorGroup, [](TFileParseImp& r, TFileOptions) { return ReadCorGroupBlock(r); });
  RegisterBlockReader(TBlockKind::ParmFilters, [](TFileParseImp& r, TFileOptions) { return ReadFiltersBlock(r, 2); });
  RegisterBlockReader(TBlockKind::SignalFilters,
                      [](TFileParseImp& r, TFileOptions) { return ReadFiltersBlock(r, 0); });
}
