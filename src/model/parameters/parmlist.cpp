#include "model/parameters/parmlist.h"

#include <vector>

#include "graphics/gd.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"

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
  RemParmDatas.Restore([](TParmData* value) { value->JustUndeleted(); });
  RemParms.Restore([](TParm* parm) {
    parm->JustUndeleted();
    parm->AddToEventParmLists();
  });
}
