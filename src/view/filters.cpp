/*
 * Answers whether a name is hidden and edits the filter lists that decide it. The signal host
 * forwards to the free function, which picks one list by kind and has FilterListHides walk it. The
 * editing functions take their list from the caller and find entries by exact text, which thus
 * serves as the key within a list.
 */
#include "view/filters.h"

#include <cstring>
#include <string>

bool FilterListHides(const TFilterList& list, const char* name) {
  if (!name) name = "";
  bool matched = false;
  bool missed = false;
  for (auto* e = list.head.next; e != &list.tail && !(matched && missed); e = e->next) {
    const TFilter* f = e->item;
    if (std::strcmp(f->State, "ON") != 0) continue;
    if (std::strstr(name, f->Text)) matched = true;
    else missed = true;
  }
  // With "clk" and "rst" both ON, "clk1" sets both flags: include mode shows it, exclude mode
  // hides it. With nothing ON both flags stay false, so neither mode hides the name.
  return list.Include ? (!matched && missed) : matched;
}

bool IsHiddenAfterFiltering(int kind, const char* name) {
  const TFilterList* list = kind == 2 ? GetParmFilters() : GetSigFilters();
  return list && FilterListHides(*list, name);
}

void MakeFilterString(TMyString& out, const TFilter* filter) {
  if (!filter) return;
  out = (std::string(static_cast<const char*>(filter->Text)) + "\t" + static_cast<const char*>(filter->State)).c_str();
}

void SetGlobalFilterOnOff(TFilterList* list, const char* text, const char* state) {
  if (!list || !text) return;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    if (std::strcmp(e->item->Text, text) == 0) {
      e->item->State = state;
      return;
    }
  }
}

bool AddFilterToList(TFilterList* list, const char* text) {
  if (!list || !text) return false;
  for (auto* e = list->head.next; e != &list->tail; e = e->next)
    if (std::strcmp(e->item->Text, text) == 0) return false;
  list->addAtTail(new TFilter(text, "ON"));
  return true;
}

bool DeleteFilterFromList(TFilterList* list, const char* text) {
  if (!list || !text) return false;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    if (std::strcmp(e->item->Text, text) == 0) {
      TFilter* f = e->item;
      // Unlinking comes before the delete so that the list never points at freed memory.
      list->detach(f);
      delete f;
      return true;
    }
  }
  return false;
}

bool TFilteringSignalHost::IsHiddenAfterFiltering(int kind, const char* name) {
  // The leading :: reaches the free function; without it the method would call itself endlessly.
  return ::IsHiddenAfterFiltering(kind, name);
}
