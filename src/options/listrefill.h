#pragma once
// Fills a list's items again, in order, instead of freeing them and making
// new ones: the settings are read into the same lists each time the options
// read them, and every item is a few strings whose room can be used again.
#include <string_view>

#include "core/dlist.h"
#include "core/mystring.h"

// Makes the string hold the text (which holds no NUL) unless it holds it
// already: the items are read again and again with the texts they hold.
inline void AssignIfChanged(TMyString& to, std::string_view text) {
  if (std::string_view(to, to.Len()) != text) to.Copy(text.data(), static_cast<int>(text.size()));
}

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
