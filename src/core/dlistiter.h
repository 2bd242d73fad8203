#pragma once
// Cursors over DList, and the sorted and hiding lists.
//
// A DListIterator stands on an element, on the tail sentinel (at the end), on
// the head sentinel (before the first element, reached by stepping back), or
// on an element that remove() has unlinked.  A removed element keeps its
// links and its item, so a walk may remove the element it stands on and step
// on; reattach() links it back after its former predecessor.  Elements
// removed one after another come back in their old order when they are
// reattached last removed first: that is how deletions are undone.
//
// Positions are never cached: getPos, setPos and the visible positions walk
// from the first element.
#include <type_traits>

#include "core/dlist.h"

template <class T>
class DListIterator {
 public:
  // A cursor on nothing (no list): it answers as one at the end of an
  // empty list, so that a walk over it ends at once, until it is assigned.
  DListIterator() = default;
  explicit DListIterator(DList<T>& l) : list(&l), current(l.head.next) {}
  explicit DListIterator(DList<T>* l) : list(l), current(l ? l->head.next : nullptr) {}

  void Restart() {
    if (list) current = list->head.next;
  }
  // The current item; null at the end and before the first element.
  T Current() const { return current ? current->item : T(); }
  bool NotAtTail() const { return current && current != &list->tail; }

  T PreInc() {
    if (!current) return T();
    current = current->next;
    return current->item;
  }
  T PostInc() {
    if (!current) return T();
    T item = current->item;
    current = current->next;
    return item;
  }
  T PreDec() {
    if (!current) return T();
    current = current->prev;
    return current->item;
  }
  T PostDec() {
    if (!current) return T();
    T item = current->item;
    current = current->prev;
    return item;
  }

  // Searches forward from the current element, which is included: 1 and on
  // the element holding the item, or 0 and at the end.
  int findF(T item) {
    while (NotAtTail()) {
      if (current->item == item) return 1;
      current = current->next;
    }
    return 0;
  }

  // 0 for the first element; -1 at the end, before the first element and on
  // a removed element.
  int getPos() const {
    if (!list) return -1;
    int n = 0;
    for (const DListElement<T>* e = list->head.next; e != &list->tail; e = e->next, ++n)
      if (e == current) return n;
    return -1;
  }

  // The element at position n; a negative n gives the first element, n at or
  // beyond the count gives the end.
  void setPos(int n) {
    if (!list) return;
    current = list->head.next;
    for (int i = 0; i < n && current->next != current; ++i) current = current->next;
  }

  // Unlinks the current element and keeps standing on it; neither the
  // element nor its item is freed.  On a sentinel, or on an element that is
  // already unlinked, it does nothing.
  void remove() {
    if (IsSentinel() || !IsLinked()) return;
    ++list->fChanges;
    current->prev->next = current->next;
    current->next->prev = current->prev;
  }

  // Links a removed current element back directly after its former
  // predecessor, in front of whatever follows that predecessor now.  On a
  // sentinel or a linked element it does nothing.
  void reattach() {
    if (IsSentinel() || IsLinked()) return;
    ++list->fChanges;
    DListElement<T>* pred = current->prev;
    DListElement<T>* succ = pred->next;
    current->next = succ;
    pred->next = current;
    succ->prev = current;
  }

  // 1 when this iterator's item lies at or after the other's position: a
  // copy of the other walks forward (inclusive) looking for this item.
  int operator>=(DListIterator<T> other) const {
    if (!current) return 0;
    while (other.NotAtTail()) {
      if (other.current->item == current->item) return 1;
      other.current = other.current->next;
    }
    return 0;
  }

  // Same list and same element.
  bool operator==(const DListIterator<T>& o) const { return list == o.list && current == o.current; }

  DList<T>* GetList() const { return list; }
  DListElement<T>* GetElement() const { return current; }
  void SetElement(DListElement<T>* e) { current = e; }

 protected:
  bool IsSentinel() const { return !current || current == &list->head || current == &list->tail; }
  bool IsLinked() const { return current->prev->next == current; }

  DList<T>* list = nullptr;
  DListElement<T>* current = nullptr;
};

namespace dlist_detail {
// The item type's less-than relation: on the objects for pointer items, on
// the values otherwise.
template <class T>
bool ItemLess(const T& a, const T& b) {
  if constexpr (std::is_pointer_v<T>) return *a < *b;
  else return a < b;
}
}  // namespace dlist_detail

// A list that addSorted keeps in the order of the item type's less-than
// relation; a new item goes in front of the items equal to it.  The plain
// insertions of DList place items where they say, so the list is in order
// exactly as far as its users insert through addSorted.
template <class T>
class DSList : public DList<T> {
 public:
  void addSorted(T item) { this->LinkAfter(findSortedPred(item), item); }

  // The element after which the item belongs: the last of the leading run
  // of elements whose items are less than it.
  virtual DListElement<T>* findSortedPred(T item) {
    DListElement<T>* e = &this->head;
    while (e->next != &this->tail && dlist_detail::ItemLess(e->next->item, item)) e = e->next;
    return e;
  }
};

// Whether an item of a hiding list is hidden: its hide flag, the member
// `hidden`.  Specialise for an item class that names it otherwise.
template <class T>
struct THiddenFlag {
  static bool IsHidden(T item) { return item->hidden; }
};

template <class T>
class HidDListIterator;

// A sorted list whose counts and positions skip hidden items.  The flags
// are read as they are at each call; nothing is cached.
template <class T>
class HidDList : public DSList<T> {
 public:
  // Visible elements before the first visible element holding the item; -1
  // when no visible element holds it.
  int GetVisiblePos(T item) {
    HidDListIterator<T> it(*this);
    int n = 0;
    for (it.GoFirstVisible(); it.NotAtTail(); it.PreIncSkipHid(), ++n)
      if (it.Current() == item) return n;
    return -1;
  }

  int GetVisibleItemsInContainer() {
    HidDListIterator<T> it(*this);
    int n = 0;
    for (it.GoFirstVisible(); it.NotAtTail(); it.PreIncSkipHid()) ++n;
    return n;
  }

  int IsVisibleEmpty() {
    HidDListIterator<T> it(*this);
    it.GoFirstVisible();
    return it.NotAtTail() ? 0 : 1;
  }
};

template <class T>
class HidDListIterator : public DListIterator<T> {
 public:
  HidDListIterator() = default;
  explicit HidDListIterator(DList<T>& l) : DListIterator<T>(l) {}
  explicit HidDListIterator(DList<T>* l) : DListIterator<T>(l) {}

  // The first visible element (the end when there is none).
  T GoFirstVisible() {
    this->Restart();
    SkipHiddenForward();
    return this->Current();
  }

  // At least one step forward, then on over hidden elements; stays at the end.
  T PreIncSkipHid() {
    if (!this->current) return T();
    this->current = this->current->next;
    SkipHiddenForward();
    return this->Current();
  }

  T PostIncSkipHid() {
    T item = this->Current();
    PreIncSkipHid();
    return item;
  }

  // Yields the current item, then steps back at least once and on over
  // hidden elements, stopping before the first element.
  T PostDecSkipHid() {
    T item = this->Current();
    if (!this->current) return item;
    this->current = this->current->prev;
    while (this->current != &this->list->head && Hidden()) this->current = this->current->prev;
    return item;
  }

  // Visible position of the current element, or -1.  The walk that counts
  // leaves the iterator where it stopped: on its own element when that is
  // visible, at the end otherwise.
  int GetVisiblePos() {
    DListElement<T>* mine = this->current;
    int n = 0;
    for (GoFirstVisible(); this->NotAtTail(); PreIncSkipHid(), ++n)
      if (this->current == mine) return n;
    return -1;
  }

  void SetVisiblePos(int n) {
    GoFirstVisible();
    for (int i = 0; i < n && this->NotAtTail(); ++i) PreIncSkipHid();
  }

 private:
  bool Hidden() const { return THiddenFlag<T>::IsHidden(this->current->item); }
  void SkipHiddenForward() {
    while (this->NotAtTail() && Hidden()) this->current = this->current->next;
  }
};
