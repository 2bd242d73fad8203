#include "model/parameters/parmlist.h"

#include <string>
#include <vector>

#include "graphics/gd.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmhost.h"
#include "model/signals/naming.h"
#include "platform/msgbox.h"

TParmIteratorList RemParms;
TRemovedList<TParmData*> RemParmDatas;

TParmList::~TParmList() {
  if (fOwnsParms) flush(1);
}

void TParmList::Add(TParm* p) {
  addAtTail(p);
  NotifyObserver(1, p);
}

void TParmList::Show(TGD& gd) {
  for (DListElement<TParm*>* e = head.next; e != &tail; e = e->next) e->item->Show(gd);
  gd.SetTextAlign(0);
}

bool TParmIterator::FindFromStart(TParm* p) {
  Restart();
  return findF(p) != 0;
}

TParm* TParmIterator::Here() const {
  return list && current && current != &list->head && current != &list->tail ? current->item : nullptr;
}

TParm* TParmIterator::PreIncSkipHid() {
  if (!list || !current || current == &list->tail) return nullptr;
  current = current->next;
  while (current != &list->tail && current->item->IsHidden()) current = current->next;
  return Here();
}

TParm* TParmIterator::PostIncSkipHid() {
  TParm* was = Here();
  PreIncSkipHid();
  return was;
}

TParm* TParmIterator::PreDecSkipHid() {
  if (!list || !current || current == &list->head) return nullptr;
  current = current->prev;
  while (current != &list->head && current->item->IsHidden()) current = current->prev;
  return Here();
}

TParm* TParmIterator::PostDecSkipHid() {
  TParm* was = Here();
  PreDecSkipHid();
  return was;
}

TParm* TParmIterator::GoNextValidSkipHid() {
  if (!list) return nullptr;
  Restart();
  if (current != &list->tail && current->item->IsHidden()) PreIncSkipHid();
  return Here();
}

namespace {
struct TJoinedRecord {
  void (*clear)();
  void (*undelete)();
};
std::vector<TJoinedRecord>& JoinedRecords() {
  static std::vector<TJoinedRecord> records;
  return records;
}
}  // namespace

void JoinRemLists(void (*clear)(), void (*undelete)()) { JoinedRecords().push_back({clear, undelete}); }

void ClearRemLists() {
  RemParms.Clear();
  RemParmDatas.Clear();
  for (const TJoinedRecord& r : JoinedRecords())
    if (r.clear) r.clear();
}

void UndeleteRemLists() {
  for (const TJoinedRecord& r : JoinedRecords())
    if (r.undelete) r.undelete();
  const bool values = RemParmDatas.Count() > 0;
  RemParmDatas.Restore([](TParmData* value) {
    if (value->NameAlreadyUsed(value->name)) {
      const TMyString old(value->name);
      const std::string caption = std::string("Warning: Duplicate parameter label ") + static_cast<const char*>(old);
      value->RenameAfterClash(old);
      const std::string text = std::string("Parameter will be renamed ") + static_cast<const char*>(value->name) + ".";
      kv::MessageBox(text.c_str(), caption.c_str(), kv::MB_OK | kv::MB_ICONINFORMATION);
    }
    value->JustUndeleted();
  });
  // The table counts its rows again and repaints whole.
  if (values) GetParmHost().RepaintGrid();
  // A sample delay whose sample has taken that branch again stays removed.
  RemParms.RestoreIf([](TParm* parm) { return parm->OkToUndelete(); },
                     [](TParm* parm) {
                       parm->JustUndeleted();
                       parm->AddToEventParmLists();
                     });
}
