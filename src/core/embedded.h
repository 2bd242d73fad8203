#pragma once
// An intrusive singly linked list, and small range helpers.
//
// TEmbeddedList<T, U> threads its items through a next link that lives in
// the items themselves, so adding allocates nothing.  T is the pointer type
// through which items are linked (its class carries the link), U the pointer
// type of the objects held (T's class or one derived from it).  An item is in
// at most one such list through a given link.  Emptiness is decided by
// `first` alone; `last` means something only while `first` is not null.
#include <utility>

// How an item's next link is reached: by default the member `next`.
// Specialise for an item class whose link has another name.
template <class T>
struct TEmbeddedLink {
  static T GetNext(T item) { return static_cast<T>(item->next); }
  static void SetNext(T item, T next) { item->next = next; }
};

template <class T, class U = T>
class TEmbeddedListIterator;

template <class T, class U = T>
class TEmbeddedList {
 public:
  using Link = TEmbeddedLink<T>;

  TEmbeddedList() = default;
  // Destroying the list leaves the items alone; their owner destroys them.
  ~TEmbeddedList() = default;
  TEmbeddedList(const TEmbeddedList&) = default;
  TEmbeddedList& operator=(const TEmbeddedList&) = default;

  void AddAtHead(U item) {
    if (first) {
      Link::SetNext(item, first);
      first = item;
    } else {
      first = last = item;
      Link::SetNext(item, nullptr);
    }
  }

  void AddAtTail(U item) {
    if (first) Link::SetNext(last, item);
    else first = item;
    last = item;
    Link::SetNext(item, nullptr);
  }

  // Links the new item directly after an item of this list.
  void Insert(U existing, U item) {
    if (existing == last) last = item;
    Link::SetNext(item, Link::GetNext(existing));
    Link::SetNext(existing, item);
  }

  // Empties the list; a non-zero flag also destroys every item.  The items'
  // own links are left as they were.
  void Flush(int del) {
    while (first) {
      U item = static_cast<U>(first);
      first = Link::GetNext(first);
      if (del) delete item;
    }
  }

  U GetFirst() const { return static_cast<U>(first); }
  U GetLast() const { return first ? static_cast<U>(last) : nullptr; }
  bool IsEmpty() const { return first == nullptr; }

  T first = nullptr;
  T last = nullptr;
};

// A cursor over a TEmbeddedList: stepping follows the items' next links;
// the cursor is past the end when its current item is null.
template <class T, class U>
class TEmbeddedListIterator {
 public:
  using Link = TEmbeddedLink<T>;

  explicit TEmbeddedListIterator(TEmbeddedList<T, U>& l) : current(l.first), list(&l) {}
  explicit TEmbeddedListIterator(TEmbeddedList<T, U>* l) : current(l->first), list(l) {}

  void Restart() { current = list->first; }
  U Current() const { return static_cast<U>(current); }
  bool NotAtEnd() const { return current != nullptr; }

  U PreInc() {
    current = Link::GetNext(current);
    return static_cast<U>(current);
  }
  U PostInc() {
    U item = static_cast<U>(current);
    current = Link::GetNext(current);
    return item;
  }

  // Links the item directly after the one the cursor stands on.
  void Insert(U item) { list->Insert(static_cast<U>(current), item); }

  T current = nullptr;
  TEmbeddedList<T, U>* list = nullptr;
};

// True when value lies in the closed range [low, high].
template <class T>
bool Between(T low, T high, T value) {
  if (value < low) return false;
  if (value > high) return false;
  return true;
}

// Clamps value into [low, high], testing the high end first; true when it
// was already inside.
template <class T>
bool Bound(T low, T high, T& value) {
  if (value > high) {
    value = high;
    return false;
  }
  if (value < low) {
    value = low;
    return false;
  }
  return true;
}

// Puts first and second in ascending order; true when they already were.
template <class T>
bool Sequence(T& first, T& second) {
  if (first <= second) return true;
  std::swap(first, second);
  return false;
}
