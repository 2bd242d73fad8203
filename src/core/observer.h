#pragma once
// Observer registration.
//
// A subject keeps a TObserverMgr (usually as a base class); an observer
// implements TObserver and is called with an event code and a data pointer
// that the manager passes through without reading.  Observers are called in
// registration order.
//
// During a notification an observer may deregister itself or any other
// observer, the one registered right after it included, and may register
// new ones: a new registration is reached later in the same pass unless it
// was made during the call of the pass's last observer.  The manager may
// even be destroyed by an observer; the pass then stops.  A manager notifies
// nobody when it is destroyed, and it never deletes an observer: an
// observer deregisters before it is destroyed.
#include <iosfwd>

#include "core/dlist.h"

class TObserverMgr;

class TObserver {
 public:
  TObserver() = default;
  // A copy is a new observer: it is registered nowhere yet.
  TObserver(const TObserver&) {}
  TObserver& operator=(const TObserver&) { return *this; }
  virtual ~TObserver() = default;

  virtual void ObserverNotified(int code, void* data) = 0;

 private:
  friend class TObserverMgr;
  // Registrations with all managers.  When it is 1, the one registration
  // can be found from either end of a manager's list.
  int fRegistrations = 0;
};

class TObserverMgr {
 public:
  TObserverMgr() = default;
  // Registrations belong to the object observed, so a copy starts without
  // observers and an assignment keeps the target's.
  TObserverMgr(const TObserverMgr&) {}
  TObserverMgr& operator=(const TObserverMgr&) { return *this; }
  virtual ~TObserverMgr();

  // Appends the observer; registering it twice has it called twice.
  void AddObserver(TObserver* observer);
  // Removes the observer's first registration; nothing when it is absent.
  void DeleteObserver(TObserver* observer);
  // Calls ObserverNotified(code, data) on every registered observer in order.
  virtual void NotifyObserver(int code, void* data);

  // A debugging aid: "Dumping Observers of <manager>", then each observer's
  // address on its own line, indented by two spaces.
  void DumpObservers(std::ostream& os) const;

  // The registrations; an entry whose item is null is a registration removed
  // during a notification, still held by that pass.
  const DList<TObserver*>& GetObservers() const { return observers; }

 private:
  using Element = DListElement<TObserver*>;
  // One running notification; passes nest when an observer's reaction
  // notifies the same subject again.
  struct TPass {
    TPass* outer;
    Element* current;   // element being called
    Element* next;      // element the pass goes on with
    bool managerGone;   // the manager was destroyed during the call
  };

  bool HeldByPass(const Element* e) const;
  void Release(Element* e);

  DList<TObserver*> observers;
  TPass* fPasses = nullptr;
};
