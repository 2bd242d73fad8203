/*
 * Calls observers in list order while they may edit the list or destroy the manager. Each running
 * NotifyObserver keeps a TPass on its stack, linked through fPasses from innermost to outermost.
 * Removal and destruction go through these passes, so none steps onto a freed element.
 */
#include "core/observer.h"

#include <ostream>

TObserverMgr::~TObserverMgr() {
  for (TPass* p = fPasses; p; p = p->outer) p->managerGone = true;
}

void TObserverMgr::AddObserver(TObserver* observer) {
  if (!observer) return;
  observers.addAtTail(observer);
  ++observer->fRegistrations;
}

// Only next counts: the element being called can be freed at once, since its pass goes on from
// next.
bool TObserverMgr::HeldByPass(const Element* e) const {
  for (const TPass* p = fPasses; p; p = p->outer)
    if (p->next == e) return true;
  return false;
}

void TObserverMgr::Release(Element* e) {
  // DeleteObserver reads current->item, so no pass may keep a pointer to the freed element.
  for (TPass* p = fPasses; p; p = p->outer)
    if (p->current == e) p->current = nullptr;
  e->prev->next = e->next;
  e->next->prev = e->prev;
  delete e;
}

void TObserverMgr::DeleteObserver(TObserver* observer) {
  if (!observer) return;
  Element* found = nullptr;
  if (observer->fRegistrations == 1) {
    // Registered once: an observer usually deregisters itself while it is
    // being called, and short-lived observers sit at the end of the list.
    for (TPass* p = fPasses; p && !found; p = p->outer)
      if (p->current && p->current->item == observer) found = p->current;
    for (Element* e = observers.tail.prev; !found && e != &observers.head; e = e->prev)
      if (e->item == observer) found = e;
  } else {
    for (Element* e = observers.head.next; !found && e != &observers.tail; e = e->next)
      if (e->item == observer) found = e;
  }
  if (!found) return;
  --observer->fRegistrations;
  // A running pass goes on with this element: keep it, empty, until the
  // pass has stepped past it.
  if (HeldByPass(found)) found->item = nullptr;
  else Release(found);
}

void TObserverMgr::NotifyObserver(int code, void* data) {
  TPass pass{fPasses, nullptr, nullptr, false};
  fPasses = &pass;
  struct TPop {
    TObserverMgr* mgr;
    TPass* pass;
    ~TPop() {
      // Runs on a throw too; once the manager is gone, its fPasses must not be written.
      if (!pass->managerGone) mgr->fPasses = pass->outer;
    }
  } pop{this, &pass};

  Element* e = observers.head.next;
  while (e != &observers.tail) {
    if (!e->item) {
      Element* next = e->next;
      // Only an outer pass can hold e here. With A, B: A's call notifies again and B is removed;
      // the inner pass skips the emptied B, the outer one frees it.
      if (!HeldByPass(e)) Release(e);
      e = next;
      continue;
    }
    pass.current = e;
    pass.next = e->next;
    e->item->ObserverNotified(code, data);
    if (pass.managerGone) return;
    e = pass.next;
    pass.current = nullptr;
    // Left set, next would equal e, and an emptied element would count as held.
    pass.next = nullptr;
  }
}

void TObserverMgr::DumpObservers(std::ostream& os) const {
  os << "Dumping Observers of " << static_cast<const void*>(this) << std::endl;
  for (const Element* e = observers.head.next; e != &observers.tail; e = e->next)
    if (e->item) os << "  " << static_cast<const void*>(e->item) << std::endl;
}
