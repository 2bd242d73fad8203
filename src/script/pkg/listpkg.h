#pragma once
// The methods that the interface's plain lists and cursors share: a list
// used as a stack at its tail, and cursors that stand on an element or at
// the end and never move past it.
#include "core/dlist.h"
#include "core/dlistiter.h"
#include "script/bind.h"

namespace kvpkg {

// A cursor made without a list answers as one at the end of an empty list.
template <class T>
bool Attached(const DListIterator<T*>* it) {
  return it->GetList() && it->GetElement();
}

template <class T>
T* Current(DListIterator<T*>* it) {
  return Attached(it) && it->NotAtTail() ? it->Current() : nullptr;
}
template <class T>
T* PreInc(DListIterator<T*>* it) {
  return Attached(it) && it->NotAtTail() ? it->PreInc() : nullptr;
}
template <class T>
T* PostInc(DListIterator<T*>* it) {
  return Attached(it) && it->NotAtTail() ? it->PostInc() : nullptr;
}
template <class T>
bool NotAtTail(DListIterator<T*>* it) {
  return Attached(it) && it->NotAtTail();
}
template <class T>
void Restart(DListIterator<T*>* it) {
  if (Attached(it)) it->Restart();
}

// Whether the list holds the item.  A list that deletes its items would
// delete one it holds twice: such an Add is refused with a message naming
// the parameter.
template <class L, class T>
bool Holds(const L* list, const T* item) {
  for (const auto* e = list->head.next; e != &list->tail; e = e->next)
    if (e->item == item) return true;
  return false;
}
template <class L, class T>
bool RefuseHeld(const L* list, const T* item, kvbind::TCall& c) {
  if (!Holds(list, item)) return false;
  c.Fail(c.Param(1).name + " is already in the list");
  return true;
}
// For a list of the program that deletes its items: besides one it holds,
// an item that is not the script's own belongs to another such list, which
// would delete it too.
template <class L, class T>
bool RefuseOwned(const L* list, const T* item, kvbind::TCall& c) {
  if (RefuseHeld(list, item, c)) return true;
  if (kvbind::OwnedByScript(list) || kvbind::OwnedByScript(item)) return false;
  c.Fail(c.Param(1).name + " already belongs to another list");
  return true;
}

// The item goes to the list's tail; an object of the script put into a list
// of the program is the program's from then on.
template <class L, class T>
void Push(L* list, T* item) {
  kvbind::Adopt(list, item);
  list->addAtTail(item);
}
template <class L>
bool IsEmpty(L* list) {
  return list->head.next == &list->tail;
}
template <class L, class T>
T* PeekHead(L* list) {
  return list->head.next->item;
}
// An empty list stays as it is: there is no last element to take.
template <class L, class T>
T* Pop(L* list) {
  if (list->tail.prev == &list->head) return nullptr;
  T* item = list->tail.prev->item;
  list->detachLast();
  return item;
}

// addAtTail, isEmpty, peekHead, Pop, Push, in that order.
template <class L, class T>
void RegisterStack(kvbind::TRegistry& r, const char* package, const char* itemParams) {
  r.Package(package)
      .Def("addAtTail", itemParams, &Push<L, T>)
      .Def("isEmpty", "THIS", &IsEmpty<L>)
      .Def("peekHead", "THIS", &PeekHead<L, T>)
      .Def("Pop", "THIS", &Pop<L, T>)
      .Def("Push", itemParams, &Push<L, T>);
}

// Current, PreInc, PostInc, NotAtTail, in that order.
template <class T>
void RegisterCursor(kvbind::TRegistry& r, const char* package) {
  r.Package(package)
      .Def("Current", "THIS", &Current<T>)
      .Def("PreInc", "THIS", &PreInc<T>)
      .Def("PostInc", "THIS", &PostInc<T>)
      .Def("NotAtTail", "THIS", &NotAtTail<T>);
}

}  // namespace kvpkg
