#pragma once
// The list container of the program.
//
// DList<T> is a doubly linked list with its head and tail sentinel elements
// inside the list object.  head.prev is the head and tail.next the tail, so a
// walk that steps past either end stays on the sentinel; the end of a forward
// walk is the element whose next is itself.  Items are pointers (or values
// such as double) and are compared by value; a list deletes its items only
// when an operation's delete flag asks it to.
//
// Nodes of every item type come from the one node pool gDListElementPool.
// There is no stored count: counting and searching walk the list.
//
// A list counts the links it makes and breaks (Changes()): whoever keeps
// something made from the list's items knows it still holds while the
// count is the same, without walking the items again.  The count covers the
// list's own operations and its cursors' remove and reattach, not code that
// relinks elements itself, nor a change inside an item.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/pool.h"

template <class T>
class DListElement {
 public:
  DListElement() : next(nullptr), prev(nullptr), item() {}

  DListElement<T>* next;
  DListElement<T>* prev;
  T item;

  // Nodes of all item types share the node pool; the size argument is not
  // needed since every node fits a slot.
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;
};

// The slot size of the node pool: the largest node it serves (24 bytes on
// x86-64, both for pointer items and for double items).
inline constexpr unsigned kDListElementSlotSize =
    static_cast<unsigned>(std::max(sizeof(DListElement<void*>), sizeof(DListElement<double>)));

template <class T>
void* DListElement<T>::operator new(std::size_t) {
  static_assert(sizeof(DListElement<T>) <= kDListElementSlotSize,
                "list node larger than a node pool slot");
  static_assert(alignof(DListElement<T>) <= alignof(double),
                "list node needs more alignment than a node pool slot has");
  return gDListElementPool.takeSlot();
}

template <class T>
void DListElement<T>::operator delete(void* p) noexcept {
  if (p) gDListElementPool.returnSlot(p);
}

namespace dlist_detail {
// Deleting an item: objects through their destructor, plain pointers
// (char*, int*, long double*) through the global release.  Values are never
// deleted.
template <class T>
void DeleteItem(T item) {
  if constexpr (std::is_pointer_v<T>) {
    if (!item) return;
    using P = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_class_v<P>) {
      static_assert(sizeof(P) > 0, "deleting list items needs the item class complete");
      delete item;
    } else {
      ::operator delete(const_cast<void*>(static_cast<const volatile void*>(item)));
    }
  }
}

// A key that never compares equal to itself (a NaN) matches no element.
template <class T>
bool MatchesItself(const T& key) {
  if constexpr (std::is_floating_point_v<T>) return key == key;
  else return true;
}
}  // namespace dlist_detail

// The links and every operation that needs no virtual call, in a base
// without virtual functions: its code reaches the sentinels through a plain
// pointer.  (Where every access to a member of an object with virtual
// functions is checked, as under the undefined-behaviour sanitizer's type
// check, a walk of the list pays it at every step otherwise.)
template <class T>
class DListIterator;

template <class T>
class DListLinks {
 public:
  DListLinks() { initList(); }
  DListLinks(const DListLinks&) = delete;
  DListLinks& operator=(const DListLinks&) = delete;

  // The empty state; releases no node and deletes no item.
  void initList() {
    ++fChanges;
    head.next = &tail;
    head.prev = &head;
    tail.prev = &head;
    tail.next = &tail;
    head.item = T();
    tail.item = T();
  }

  void addAtHead(T item) { LinkAfter(&head, item); }
  void addAtTail(T item) { LinkAfter(tail.prev, item); }

  // Inserts unless the list already holds the item: 1 when added, 0 when present.
  int AddAtHeadNoDup(T item) {
    if (getPos(item) != -1) return 0;
    addAtHead(item);
    return 1;
  }
  int AddAtTailNoDup(T item) {
    if (getPos(item) != -1) return 0;
    addAtTail(item);
    return 1;
  }

  // The element before the first one holding the item; when none holds it,
  // the last element (the head of an empty list).
  DListElement<T>* FindPredPlain(T item) {
    if (!dlist_detail::MatchesItself(item)) return tail.prev;
    tail.item = item;
    DListElement<T>* e = &head;
    while (!(e->next->item == item)) e = e->next;
    tail.item = T();
    return e;
  }

  // Remove the first or last element.  On an empty list they do nothing: the
  // sentinels must never be unlinked or handed to the pool.
  void detachFirst(int del = 0) {
    if (head.next != &tail) Unlink(head.next, del);
  }
  void detachLast(int del = 0) {
    if (tail.prev != &head) Unlink(tail.prev, del);
  }

  // Removes every element, first to last; a non-zero flag also deletes every
  // non-null item.  Each element is unlinked before its item is deleted, so
  // an item's destructor finds the list consistent.
  void flush(int del = 0) {
    // An empty list is left as it is: its sentinels already point at each
    // other, and emptying a document flushes some twenty lists, most of
    // them empty.
    if (head.next == &tail) return;
    while (head.next != &tail) Unlink(head.next, del);
    initList();
  }

  // Zero-based position of the first element holding the item, -1 when none.
  int getPos(T item) const {
    int n = 0;
    for (const DListElement<T>* e = head.next; e != &tail; e = e->next, ++n)
      if (e->item == item) return n;
    return -1;
  }

  int getItemsInContainer() const {
    int n = 0;
    for (const DListElement<T>* e = head.next; e != &tail; e = e->next) ++n;
    return n;
  }

  // 1 when the first and last element hold the same item (0 on an empty list).
  int hasOneMember() const { return head.next != &tail && head.next->item == tail.prev->item; }
  int hasMoreThanOneMember() const {
    return head.next != &tail && !(head.next->item == tail.prev->item);
  }

  // The first item for which test(item, arg) is non-zero; a zero item when
  // there is none.
  T firstThat(int (*test)(T, void*), void* arg) const { return firstThat<int (*)(T, void*)>(test, arg); }
  template <class Test>
  T firstThat(Test test, void* arg) const {
    for (const DListElement<T>* e = head.next; e->next != e; e = e->next)
      if (test(e->item, arg)) return e->item;
    return T();
  }

  // Appends every item of the other list in order; the items are shared.
  void copyList(const DListLinks<T>& other) {
    const DListElement<T>* last = other.tail.prev;
    if (last == &other.head) return;
    for (const DListElement<T>* e = other.head.next;; e = e->next) {
      addAtTail(e->item);
      if (e == last) break;
    }
  }

  // Moves every element, in order, to the end of the other list; this list
  // ends empty.  The nodes themselves move.
  void transferTo(DListLinks<T>& other) {
    if (&other == this || head.next == &tail) return;
    DListElement<T>* first = head.next;
    DListElement<T>* last = tail.prev;
    DListElement<T>* otherLast = other.tail.prev;
    otherLast->next = first;
    first->prev = otherLast;
    last->next = &other.tail;
    other.tail.prev = last;
    head.next = &tail;
    tail.prev = &head;
    ++fChanges;
    ++other.fChanges;
  }

  // A number that changes whenever an element is linked into the list or
  // out of it; never the same again for another order of elements.
  std::uint64_t Changes() const { return fChanges; }

  DListElement<T> head;
  DListElement<T> tail;

 protected:
  // Only the list itself is destroyed, through its own virtual destructor.
  ~DListLinks() = default;

  // Links a new node holding the item directly after pred.
  DListElement<T>* LinkAfter(DListElement<T>* pred, T item) {
    DListElement<T>* n = new DListElement<T>;
    n->item = item;
    n->next = pred->next;
    n->prev = pred;
    pred->next->prev = n;
    pred->next = n;
    ++fChanges;
    return n;
  }

  void Unlink(DListElement<T>* e, int del) {
    ++fChanges;
    e->prev->next = e->next;
    e->next->prev = e->prev;
    T item = e->item;
    delete e;
    if (del) dlist_detail::DeleteItem(item);
  }

  void ReleaseNodes() {
    DListElement<T>* e = head.next;
    while (e != &tail) {
      DListElement<T>* next = e->next;
      delete e;
      e = next;
    }
    initList();
  }

 private:
  friend class DListIterator<T>;
  // After the sentinels, so that every walk reaches them as it did.
  std::uint64_t fChanges = 0;
};

template <class T>
class DList : public DListLinks<T> {
 public:
  DList() = default;
  // Gives every node back; items stay alive.
  virtual ~DList() { this->ReleaseNodes(); }
  // The sentinels are part of the object, so a list is never copied; use
  // copyList or transferTo.
  DList(const DList&) = delete;
  DList& operator=(const DList&) = delete;

  virtual DListElement<T>* lookupPred(T item) { return findPred(item); }

  // The element before the first one holding the item; when none holds it,
  // the last element (the head of an empty list).
  virtual DListElement<T>* findPred(T item) { return this->FindPredPlain(item); }

  // Removes the first element holding the item (nothing when absent); a
  // non-zero flag also deletes the item.
  void detach(T item, int del = 0) {
    DListElement<T>* pred = lookupPred(item);
    DListElement<T>* e = pred->next;
    if (e == &this->tail) return;
    this->Unlink(e, del);
  }
};
