#pragma once
// Lists of parameter instances, their cursor, and the removal records.
//
// TParmList holds parameter instances: the diagram's list (the active
// diagram's `parms`, which owns its instances), a value's instance list and
// an event's list (which do not).  It tells its observers when an instance
// is added (code 1) and when one is removed (code 2).
//
// Removal is undoable: a removed instance's list element is taken out of
// the diagram's list but kept, with its place, in RemParms (and a removed
// value's in RemParmDatas) until the next delete operation clears them
// (ClearRemLists) and destroys what they kept.
#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/observer.h"

class TGD;
class TParm;
class TParmData;

// Instances are ordered by their space level (sorted lists keep them in
// ascending level order); defined with the instance.
bool operator<(const TParm& a, const TParm& b);

class TParmList : public DSList<TParm*>, public TObserverMgr {
 public:
  explicit TParmList(bool ownsParms = false) : fOwnsParms(ownsParms) {}
  // An owning list deletes its instances.
  ~TParmList() override;
  TParmList(const TParmList&) = delete;
  TParmList& operator=(const TParmList&) = delete;

  bool OwnsParms() const { return fOwnsParms; }
  // Appends the instance (no sorting) and notifies code 1 with it.
  void Add(TParm* p);
  // Draws every instance in list order, then resets the text alignment.
  void Show(TGD& gd);

  // Hidden for any reason (IsHidden: own flag, indirectly, through the
  // value or the display filters).
  bool HasHiddenParms() const;
  // Clears every instance's own hidden flag; with keepInternal the
  // program's internal parameters keep theirs.  Indirect hiding stays.
  void UnhideAllParms(bool keepInternal);
  // Appends every instance whose own hidden flag is set (out does not own
  // them).
  void GetHiddenParms(TParmList& out);

 private:
  bool fOwnsParms;
};

class TParmIterator : public DListIterator<TParm*> {
 public:
  TParmIterator() = default;
  explicit TParmIterator(TParmList& list) : DListIterator<TParm*>(list) {}
  explicit TParmIterator(TParmList* list) : DListIterator<TParm*>(list) {}
  // Onto the element holding p, searching from the first; false (at the
  // end) when the list does not hold it.
  bool FindFromStart(TParm* p);

  // Steps that pass over hidden parameters.  At the tail end (or the head
  // end) they answer no parameter: test the position before using it.
  TParm* PreIncSkipHid();
  TParm* PostIncSkipHid();
  TParm* PreDecSkipHid();
  TParm* PostDecSkipHid();
  // Onto the first visible parameter.
  TParm* GoNextValidSkipHid();

 private:
  TParm* Here() const;
};

// Cursors on removed list elements, kept for undelete.
template <class T>
class TRemovedList {
 public:
  TRemovedList() = default;
  ~TRemovedList() { Clear(); }
  TRemovedList(const TRemovedList&) = delete;
  TRemovedList& operator=(const TRemovedList&) = delete;

  void Add(const DListIterator<T>& at) { fKept.addAtTail(new DListIterator<T>(at)); }
  // Destroys every kept element and its item.
  void Clear();
  // Links every kept element back, the last removed first, and hands each
  // item to f; the records are forgotten.
  template <class F>
  void Restore(F f);
  // The same for the items that `accept` lets back; the others stay kept,
  // out of their list, until the next Clear.
  template <class P, class F>
  void RestoreIf(P accept, F f);
  int Count() const { return fKept.getItemsInContainer(); }
  bool Holds(T item) const;

 private:
  DList<DListIterator<T>*> fKept;
};

using TParmIteratorList = TRemovedList<TParm*>;

// The instances and the values of the last delete operation.
extern TParmIteratorList RemParms;
extern TRemovedList<TParmData*> RemParmDatas;

// Starts a new delete operation: what the previous one kept is destroyed
// (instances first, then values, then the other records joined below).
void ClearRemLists();
// Undoes the last delete operation: the other records first (rows come
// back before the parameters that reach them), then the values, then the
// instances, each instance rejoining its value and its edges.
void UndeleteRemLists();
// Another removal record (rows, attached objects) joins every delete
// operation: its clear and undelete functions run with the two above.
void JoinRemLists(void (*clear)(), void (*undelete)());

// ---------------------------------------------------------------------------

template <class T>
void TRemovedList<T>::Clear() {
  while (fKept.head.next != &fKept.tail) {
    DListIterator<T>* at = fKept.head.next->item;
    fKept.detachFirst();
    DListElement<T>* e = at->GetElement();
    // Only an element that is still out of its list is ours to destroy.
    if (e && e->prev->next != e) {
      dlist_detail::DeleteItem(e->item);
      delete e;
    }
    delete at;
  }
}

template <class T>
template <class F>
void TRemovedList<T>::Restore(F f) {
  while (fKept.tail.prev != &fKept.head) {
    DListIterator<T>* at = fKept.tail.prev->item;
    fKept.detachLast();
    T item = at->Current();
    at->reattach();
    f(item);
    delete at;
  }
}

template <class T>
template <class P, class F>
void TRemovedList<T>::RestoreIf(P accept, F f) {
  DListElement<DListIterator<T>*>* r = fKept.tail.prev;
  while (r != &fKept.head) {
    DListElement<DListIterator<T>*>* before = r->prev;
    DListIterator<T>* at = r->item;
    T item = at->Current();
    if (accept(item)) {
      // An element removed after a refused neighbour remembers that
      // neighbour as its predecessor: it goes back after the nearest one
      // that is in the list again.
      DListElement<T>* e = at->GetElement();
      const DListElement<T>* first = &at->GetList()->head;
      while (e->prev != first && e->prev->prev->next != e->prev) e->prev = e->prev->prev;
      fKept.detach(at);
      at->reattach();
      f(item);
      delete at;
    }
    r = before;
  }
}

template <class T>
bool TRemovedList<T>::Holds(T item) const {
  for (const DListElement<DListIterator<T>*>* e = fKept.head.next; e != &fKept.tail; e = e->next)
    if (e->item->Current() == item) return true;
  return false;
}
