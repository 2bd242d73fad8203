#include "io/import/signalloader.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

#include "document/diagrammanager.h"
#include "io/import/importhost.h"
#include "model/signals/importlists.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"

TSignalLoader* gSignalLoader = nullptr;

namespace {

bool FilteringOn() {
  TOptions* o = GetOptions();
  return o && o->UsesFilterFile;
}

// Name -> first position of the filter list.  The list is filled by the
// native reader, so the index checks that it still describes the list (its
// first and last nodes and the names they hold) before each use and is
// built again when not.
class TFilterIndex {
 public:
  const std::unordered_map<std::string_view, int>& Get() {
    const auto* first = gFileFilterList.head.next;
    const auto* last = gFileFilterList.tail.prev;
    if (!fValid || first != fFirst || last != fLast || first->item != fFirstItem || last->item != fLastItem) Build();
    return fPositions;
  }
  void Invalidate() { fValid = false; }

 private:
  void Build() {
    fPositions.clear();
    fNames.clear();
    int pos = 0;
    for (auto* e = gFileFilterList.head.next; e != &gFileFilterList.tail; e = e->next, ++pos) {
      fNames.emplace_back(e->item ? static_cast<const char*>(*e->item) : "");
    }
    pos = 0;
    for (const std::string& n : fNames) fPositions.emplace(std::string_view(n), pos++);
    fFirst = gFileFilterList.head.next;
    fLast = gFileFilterList.tail.prev;
    fFirstItem = fFirst->item;
    fLastItem = fLast->item;
    fValid = true;
  }
  bool fValid = false;
  const DListElement<TMyString*>* fFirst = nullptr;
  const DListElement<TMyString*>* fLast = nullptr;
  const TMyString* fFirstItem = nullptr;
  const TMyString* fLastItem = nullptr;
  std::vector<std::string> fNames;  // stable while the map points into it
  std::unordered_map<std::string_view, int> fPositions;
};

TFilterIndex& Index() {
  static TFilterIndex index;
  return index;
}

}  // namespace

TSignalLoader::~TSignalLoader() {
  if (gSignalLoader == this) gSignalLoader = nullptr;
  ChosenSignals.flush(0);
  std::vector<TSignal*> orphans;
  for (TTreeNodeIterator it(&Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal(); s && !WasLoaded(s)) orphans.push_back(s);
  Root.Flush();
  // Several leaves may refer to one signal: each is deleted once.
  std::unordered_set<TSignal*> seen;
  for (TSignal* s : orphans)
    if (seen.insert(s).second) delete s;
}

void TSignalLoader::LoadFromFileFilter() {
  TSigList picked;
  for (TTreeNodeIterator it(&Root); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal(); s && !IsFilteredOut(s->name)) picked.addAtTail(s);
  for (auto* e = picked.head.next; e != &picked.tail; e = e->next) ChosenSignals.addAtTail(e->item);
  picked.flush(0);
  LoadSelectedSignals(&ChosenSignals);
  ReorderAccordingToFilter();
  GetImportHost().RowsLoaded();
}

void TSignalLoader::AddLoadedRow(TSignal* signal) {
  if (!signal || !GetTimingDocument()) return;
  GetScrSignals()->FastAddWithoutSetRange(signal);
  fLoaded.insert(signal);
}

void TSignalLoader::TakeBackLoadedRow(TSignal* signal) {
  if (!signal || !WasLoaded(signal)) return;
  fLoaded.erase(signal);
  signal->ClearEvents();
  if (!GetTimingDocument()) return;
  TSigObjList* rows = GetScrSignals();
  rows->RemoveHash(signal);
  if (rows->tail.prev != &rows->head && rows->tail.prev->item == signal) rows->detachLast(0);
  else rows->detach(signal, 0);
}

void LoadFilterList() {
  gFileFilterList.flush(1);
  Index().Invalidate();
  TOptions* o = GetOptions();
  if (!o || !o->UsesFilterFile || !o->FilterFile.Len()) return;
  const std::string path = static_cast<const char*>(o->FilterFile);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && ::access(path.c_str(), R_OK) != 0) {
    kv::MessageBox("The file " + path + " could not be read. You do not have permissions to read file",
                   "Error: No read permission.", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  TFileParseImp reader;
  if (!reader.OpenAsFilter(path.c_str())) {
    kv::MessageBox("The file " + path + " could not be found.", "Error: File not found.",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  reader.Parse();
  reader.Close();
  Index().Invalidate();
}

bool IsFilteredOut(const char* name) {
  if (!FilteringOn()) return false;
  return Index().Get().count(std::string_view(name ? name : "")) == 0;
}

int FindFilterPos(const char* name) {
  const auto& positions = Index().Get();
  auto it = positions.find(std::string_view(name ? name : ""));
  return it == positions.end() ? 0 : it->second;
}

void ReorderAccordingToFilter() {
  if (!GetTimingDocument()) return;
  TSigObjList* rows = GetScrSignals();
  std::vector<TSignalObj*> order;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) order.push_back(e->item);
  const std::size_t n = order.size();
  for (std::size_t j = 0; j < n; ++j) {
    TSignalObj* r = order[j];
    const std::size_t p = static_cast<std::size_t>(FindFilterPos(r ? static_cast<const char*>(r->name) : ""));
    if (p == j) continue;
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(j));
    if (p >= n) {
      // The filter names more rows than the diagram holds: the row goes
      // after every row there is.
      order.push_back(r);
      continue;
    }
    // The row at p, looked up while r stood in place, moved up by one when
    // r stood above it.
    const std::size_t before = p > j ? p - 1 : p;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(before), r);
  }
  // The nodes stay; each takes the row of its new position.
  std::size_t i = 0;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) e->item = order[i++];
}

void FilterThis(TSigList* list) {
  if (!list) return;
  for (auto* e = list->head.next; e != &list->tail;) {
    auto* following = e->next;
    TSignal* s = e->item;
    if (s && IsFilteredOut(s->name)) {
      list->detach(s);
      delete s;
    }
    e = following;
  }
}
