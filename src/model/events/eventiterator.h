#pragma once
// The event cursor.
//
// TEventIterator is the one way the rest of the system reads or edits an
// event.  It stands on one block of a TEventList at a 64-bit index inside it
// and keeps the absolute time of the event it stands on.  It observes its
// block, so that when the block is split, shortened, converted or deleted
// under it, the block's notification moves it to the right place; when its
// own event or block is deleted it becomes unattached (no block).
//
// Positions: on the head sentinel, before the first event (NotAtHead false);
// on a real event; on the tail sentinel, after the last event (NotAtTail
// false); unattached (NotAtTail false, NotAtHead true).
//
// A cursor is a small value, copied freely; every copy registers with its
// block.  Prefix steps return a copy of the cursor after the step.
#include <iosfwd>

#include "core/observer.h"
#include "model/events/eventblock.h"

class TEventIterator : public TObserver {
 public:
  // An unattached cursor: no list, no block, index 0, time 0.0.
  TEventIterator() = default;
  // On the event at index of block (which must not be null).
  TEventIterator(TEventList& list, IEventBlock* block, long long index);
  // On a single big event, without a list.
  explicit TEventIterator(TBigEvent* event);
  // On the list's first event (the tail sentinel of an empty list).
  explicit TEventIterator(const TEventList& list);
  TEventIterator(const TEventIterator& other);
  TEventIterator& operator=(const TEventIterator& other);
  ~TEventIterator() override;

  void ObserverNotified(int code, void* data) override;

  // Moves onto block (registering there) and takes the time of its first
  // event; the index is not changed.  Null leaves the cursor unattached.
  void SetEventBlock(IEventBlock* block);
  IEventBlock* GetEventBlock() const { return fBlock; }
  void attach(const TEventList& list);
  TEventList* IsAttachedTo() const { return fList; }

  // Stepping and position.
  void StartAtHead();
  void StartAtTail();
  TEventIterator PreInc();
  TEventIterator operator++() { return PreInc(); }
  TEventIterator operator++(int) { return PreInc(); }
  void GoNext();
  TEventIterator PreDec();
  TEventIterator operator--() { return PreDec(); }
  TEventIterator operator--(int) { return PreDec(); }
  void GoPrev();
  void AdvanceBy(long long n);
  operator int() const { return NotAtTail(); }
  bool NotAtTail() const { return fBlock && !fBlock->IsTailSentinel(); }
  bool NotAtHead() const { return !fBlock || !fBlock->IsHeadSentinel(); }
  bool Valid() const { return NotAtTail() && NotAtHead(); }
  bool HasMoreUsefulEvents() const;
  bool operator==(const TEventIterator& other) const;
  bool operator!=(const TEventIterator& other) const { return !(*this == other); }

  // Positioning by time: forward to the first event whose maximum time is at
  // or after t (after t).
  void MoveIteratorToOrAfterTime(double t);
  void MoveIteratorAfterTime(double t);
  IEventBlock* FindPrecedingBlockForInsertion(double t);

  // The state in force at t: *start receives the state of the first event
  // whose maximum time is at or after t; inside that event's uncertain edge
  // *end receives the state after the edge, otherwise end becomes null.
  // With no such event both become null.  The cursor stays where the search
  // left it.
  void GetStateAtTime(double t, char** start, char** end);
  void GetStartEndExStates(double t, const char** start, const char** end);
  void GetExStateAtTime(double t, const char** start, const char** end);
  // The next event's state ('!' when none), extended state (NOSTATE when
  // none) and driven flag (1 when none).
  char GetFutureState();
  const char* GetFutureExState(char* unused = nullptr);
  int GetFutureIsDriven();

  // Structure changes.
  TBigEvent* ConvertToBigEvent();
  bool SplitEventBlock();
  void InsertFNewBigEvent(char state, double time, const char* exState);
  TEventIterator InsertFCopyEvent(const TEventIterator& src);
  void ExtractF(int unused = 0);
  void Remove(TSmartEvent& e);
  void Rem(TSmartEvent& e);
  void AddCopyOfThisTo(TEventList* list);
  void AddSmallEventAfter(char state, double time, const char* exState, unsigned driven);
  void IncreaseRealEventNumbers(long long n);
  bool IsBuffered() const;
  // Not offered: an internal error.
  void insert(const TEventIterator& other);
  // Changes nothing; answers an unattached cursor.
  TEventIterator remove();
  void DumpEventsToFile(std::ostream& os, const char* name);

  // Forwarders that answer a default without a block.
  double GetMinTime() const;
  double GetMaxTime() const;
  void SetMinTime(double t);
  void SetMaxTime(double t);
  char GetState() const;
  void SetState(char state);
  const char* GetExStateRaw() const;
  void SetExStateRaw(const char* exState);
  TAttachableList* GetAttachableList() const;
  TParmList* GetParmList() const;

  // Forwarders that need a block.
  void SetOnMovedEvents(bool on) { fBlock->SetOnMovedEvents(this, on); }
  bool IsOnMovedEvents() const { return fBlock->IsOnMovedEvents(this); }
  bool AttachedListEmpty() const { return fBlock->AttachedListEmpty(this); }
  void AddAttachable(TAttachable* a) { fBlock->AddAttachable(this, a); }
  void DetachAttachable(TAttachable* a) { fBlock->DetachAttachable(this, a); }
  bool ParmListEmpty() const { return fBlock->ParmListEmpty(this); }
  void NotifyParms(TParm* except) { fBlock->NotifyParms(this, except); }
  void NotifyAllButStartingDelays(TParm* except) { fBlock->NotifyAllButStartingDelays(this, except); }
  void SetMaxTimeIO(double t) { fBlock->SetMaxTimeIO(this, t); }
  void SetTimeOnly(double t) { fBlock->SetTimeOnly(this, t); }
  void SetMinTimeIO(double t) { fBlock->SetMinTimeIO(this, t); }
  void MoveBy(double delta) { fBlock->MoveBy(this, delta); }
  double GetOldMinTime() const { return fBlock->GetOldMinTime(this); }
  double GetOldMaxTime() const { return fBlock->GetOldMaxTime(this); }
  double CalcUncertainty() const { return fBlock->CalcUncertainty(this); }
  void SetDelayRule(TDelayRule rule) { fBlock->SetDelayRule(this, rule); }
  TDelayRule GetDelayRule() const { return fBlock->GetDelayRule(this); }
  void AddParm(TParm* p) { fBlock->AddParm(this, p); }
  void DeleteParm(TParm* p) { fBlock->DeleteParm(this, p); }
  void DeleteWarning() { fBlock->DeleteWarning(this); }
  bool MoveEndingEdge() { return fBlock->MoveEndingEdge(this); }
  bool CannotBeShoved() { return fBlock->CannotBeShoved(this); }
  void Remove(TParm* p) { fBlock->Remove(this, p); }
  void Remove(TAttachable* a) { fBlock->Remove(this, a); }
  void RemoveAttachedParms() { fBlock->RemoveAttachedParms(this); }
  void RemoveAttached() { fBlock->RemoveAttached(this); }
  void RemoveAttachedParms(TSigObjIterator& row) { fBlock->RemoveAttachedParms(this, row); }
  void RemoveAttached(TSigObjIterator& row) { fBlock->RemoveAttached(this, row); }
  bool IsEdgeLocked() { return fBlock->IsEdgeLocked(this); }
  bool XIsEdgeLocked() { return fBlock->XIsEdgeLocked(this); }
  bool IsEdgeLockedIndirect() { return fBlock->IsEdgeLockedIndirect(this); }
  bool XIsEdgeLockedIndirect() { return fBlock->XIsEdgeLockedIndirect(this); }
  bool IsEdgeLockedDirect() const { return fBlock->IsEdgeLockedDirect(this); }
  void SetEdgeLockedDirect(bool locked) { fBlock->SetEdgeLockedDirect(this, locked); }
  void ClearTraverseFlags() { fBlock->ClearTraverseFlags(this); }
  bool IsDelayEnd() { return fBlock->IsDelayEnd(this); }
  bool FormsDelayLoop(TEventIterator& target) { return fBlock->FormsDelayLoop(this, target); }
  TDelay* GetDominantDelay() { return fBlock->GetDominantDelay(this); }
  void printOn(std::ostream& os) { fBlock->printOn(this, os); }
  void SetEventNumber(long long n) { fBlock->SetEventNumber(this, n); }
  long long GetEventNumber() const { return fBlock->GetEventNumber(this); }
  void Scale(TUnit u) { fBlock->Scale(this, u); }
  bool IsBlocking() { return fBlock->IsBlocking(this); }
  bool IsBefore(double lo, double hi) const { return fBlock->IsBefore(this, lo, hi); }
  bool IsAfter(double lo, double hi) const { return fBlock->IsAfter(this, lo, hi); }
  TDelay* GetZeroDelayTo(const TEventIterator& target) { return fBlock->GetZeroDelayTo(this, target); }
  void AddNeededObjects(TParmList* parms, TParmDataList* datas) {
    fBlock->AddNeededObjects(this, parms, datas);
  }
  const char* GetAttachedPropertyName() const { return fBlock->GetAttachedPropertyName(this); }
  void SaveEventNumToAttached(long long n) { fBlock->SaveEventNumToAttached(this, n); }
  double GetMinUncertainty() const { return fBlock->GetMinUncertainty(this); }
  void SetMinUncertainty(double u) { fBlock->SetMinUncertainty(this, u); }
  int IsDriven() const { return fBlock->IsDriven(this); }
  void SetDriven(int driven) { fBlock->SetDriven(this, driven); }
  void CopyAttributesNoDuplicates(TAttachableList& a, TParmList& p) {
    fBlock->CopyAttributesNoDuplicates(this, a, p);
  }
  TDelayList* GetStartDelays() const { return fBlock->GetStartDelays(this); }
  TDelayList* GetEndDelays() const { return fBlock->GetEndDelays(this); }
  void SaveOldTimes() { fBlock->SaveOldTimes(this); }
  void* GetHashKey() const { return fBlock->GetHashKey(this); }
  bool IsRealEvent() const { return fBlock->IsRealEvent(this); }
  void MakeRealEventIfNecessary() { fBlock->MakeRealEventIfNecessary(this); }

  // While set, edge locks do not hold, no edge counts as unmoveable and
  // shoves do not tell the parameters of the shoved events.  Set only while
  // the events after a time are shifted as one to make room for copied ones.
  static bool ShoveFlag;

  // The position inside the current block (meaningful in blocks that keep
  // their events by index) and the cached absolute time of the event; the
  // blocks keep both up to date.
  long long BlockIndex = 0;
  double EventTime = 0.0;

 private:
  // Skips whole blocks forward while the block after the candidate is a real
  // block whose first event lies before t (strict) or at or before t.
  IEventBlock* SkipBlocks(double t, bool inclusive) const;
  // What read answers on the next event, the cursor left where it was.
  template <class TRead>
  auto LookAhead(TRead read);
  // Head and tail are found through the list: without one, an internal error.
  void RequireList() const;

  TEventList* fList = nullptr;
  IEventBlock* fBlock = nullptr;
};

// An iterator on nothing, copied wherever an operation must answer one.
extern const TEventIterator NULL_EVENT_ITERATOR;
// The extended state answered when there is no next event.
extern const char NOSTATE[];
