#pragma once
// Fills a list's items again, in order, instead of freeing them and making
// new ones: the settings are read into the same lists each time the options
// read them, and every item is a few strings whose room can be used again.
#include "core/dlist.h"

template <class T>
class TListRefill {
 public:
  explicit TListRefill(DList<T*>& list) : fList(list), fLast(&list.head) {}
  // The items past the last one handed out go.
  ~TListRefill() {
    while (fList.tail.prev != fLast) fList.detachLast(1);
  }
  TListRefill(const TListRefill&) = delete;
  TListRefill& operator=(const TListRefill&) = delete;

  // The next item of the list; make() gives a new one past its end.
  template <class Make>
  T& Next(Make make) {
    if (fLast->next == &fList.tail) fList.addAtTail(make());
    fLast = fLast->next;
    return *fLast->item;
  }

 private:
  DList<T*>& fList;
  DListElement<T*>* fLast;
};
