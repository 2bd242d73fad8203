#pragma once
// One fully attributed event.
//
// TBigEvent is an event block that holds exactly one event with everything
// an event can carry: an uncertain edge (minimum and maximum time), state and
// extended state, the driven flag, a minimum uncertainty, a delay rule, a
// direct edge lock, its event number, the timing parameters and attached
// objects fixed to it, the times before the current edit and the marks of
// the walks over chains of delays.  Big events are the events read with an
// uncertain edge, lock, rule or uncertainty; compact events that needed more
// than a compact record holds; the head and tail sentinels of every list;
// and the template and real edges of clocks.
//
// The block is the event, so the cursor handed to the per-event operations
// only tells the list and position; a big event ignores it (its index too)
// except to pass it on.  The event's position in the waveform is its maximum
// time: the block after it starts there.
#include <iosfwd>

#include "core/mystring.h"
#include "model/events/eventblock.h"

class TBigEvent : public IEventBlock {
 public:
  // State X, times 0.0, driven, rule 0, number 0, no lists.
  TBigEvent();
  TBigEvent(char state, double time);
  TBigEvent(char state, double minTime, double maxTime, const char* exState, int driven);
  // Copies the event's values, its driven flag included; parameters and
  // attached objects stay with the source.  The copy is in no list.
  TBigEvent(const TBigEvent& other);
  // One line of a diagram file.
  explicit TBigEvent(TFileEventInfo& info);
  TBigEvent& operator=(const TBigEvent&) = delete;
  ~TBigEvent() override;

  double MinTime = 0.0;
  double MaxTime = 0.0;
  char State = 'X';
  // A text "$name" names a property (GetAttachedPropertyName).
  TMyString ExState;
  bool EdgeLockedDirect = false;
  TDelayRule DelayRule = 0;
  double MinUncertainty = 0.0;
  int Driven = 1;
  // Every parameter starting or ending here; absent until the first one.
  TParmList* ParmList = nullptr;
  // Text objects and markers attached to this edge; absent until the first.
  TAttachableList* AttachableList = nullptr;
  double OldMinTime = 0.0;
  double OldMaxTime = 0.0;
  long long EventNumber = 0;
  bool TraverseFlag = false;
  bool OnMovedEvents = false;
  // The delays starting and ending here (each delay of ParmList is in exactly
  // one of them); made together with ParmList.
  TDelayList* StartDelays = nullptr;
  TDelayList* EndDelays = nullptr;

  // Operations without the cursor (the block operations forward to them;
  // clock blocks call them on their real events).
  bool AttachedListEmpty() const;
  void AddAttachable(TAttachable* a);
  void DetachAttachable(TAttachable* a);
  bool ParmListEmpty() const;
  void NotifyParms(TParm* except);
  void NotifyAllButStartingDelays(TParm* except);
  void SetMaxTimeIO(double t);
  void SetMinTimeIO(double t);
  void MoveBy(double delta);
  double CalcUncertainty() const { return MaxTime - MinTime; }
  void SetDelayRule(TDelayRule rule);
  void AddParm(TParm* p);
  void DeleteParm(TParm* p);
  void DeleteWarning() {}
  bool MoveEndingEdge();
  bool CannotBeShoved() const;
  void Remove(TParm* p);
  void Remove(TAttachable* a);
  void Remove(TSmartEvent& e);
  void Rem(TSmartEvent& e);
  void RemoveAttachedParms();
  void RemoveAttached();
  void RemoveAttachedParms(TSigObjIterator& row);
  void RemoveAttached(TSigObjIterator& row);
  bool IsEdgeLocked();
  bool XIsEdgeLocked();
  bool IsEdgeLockedIndirect();
  bool XIsEdgeLockedIndirect();
  void ClearTraverseFlags();
  bool IsDelayEnd() const;
  bool FormsDelayLoop(TEventIterator& target);
  TDelay* GetDominantDelay() const;
  bool IsBefore(double lo, double hi) const;
  bool IsAfter(double lo, double hi) const;
  TDelay* GetZeroDelayTo(const TEventIterator& target) const;
  void AddNeededObjects(TParmList* parms, TParmDataList* datas);
  // The event line of the diagram file.
  void printOn(std::ostream& os) const;
  void Scale(TUnit u);
  bool IsBlocking() const;
  const char* GetAttachedPropertyName() const;
  void SetMinUncertainty(double u);
  void CopyAttributesNoDuplicates(TAttachableList& a, TParmList& p);
  void SaveOldTimes() {
    OldMinTime = MinTime;
    OldMaxTime = MaxTime;
  }
  // Renumbering when k edges are inserted ahead of this one (clock blocks).
  void MoveEdges(int k);

  // The block interface.
  bool HasMoreUsefulEvents(double time) override;
  void AdvanceBy(TEventIterator* it, long long count) override;
  IEventBlock* Clone() override;
  bool IsMultiEvent() const override { return false; }
  TBigEvent* ConvertToBigEvent(TEventIterator*) override { return nullptr; }
  bool IsSmallEventBlock() const override { return false; }
  void AddSmallEventAfter(char state, double time, const char* exState, unsigned driven) override;
  void AddBigEventAfter(char state, double minTime, double maxTime, const char* exState) override;
  void AddCopyOfThisTo(TEventIterator* it, IEventBlock* last) override;
  void SetIteratorToStartOfBlock(TEventIterator* it) override;
  void SetIteratorToEndOfBlock(TEventIterator* it) override;
  void MoveToNextEvent(TEventIterator* it) override;
  void MoveToPrevEvent(TEventIterator* it) override;
  void MoveIteratorToOrAfterTime(TEventIterator* it, double t) override;
  void MoveIteratorAfterTime(TEventIterator* it, double t) override;
  double GetMinTime(const TEventIterator*) const override { return MinTime; }
  double GetMaxTime(const TEventIterator*) const override { return MaxTime; }
  void SetMinTime(TEventIterator*, double t) override { MinTime = t; }
  void SetMaxTime(TEventIterator* it, double t) override;
  char GetState(const TEventIterator*) const override { return State; }
  void SetState(TEventIterator*, char state) override { State = state; }
  const char* GetExStateRaw(const TEventIterator*) const override { return ExState; }
  void SetExStateRaw(TEventIterator*, const char* exState) override { ExState = exState; }
  TAttachableList* GetAttachableList(const TEventIterator*) const override { return AttachableList; }
  TParmList* GetParmList(const TEventIterator*) const override { return ParmList; }
  void SetOnMovedEvents(TEventIterator*, bool on) override { OnMovedEvents = on; }
  bool IsOnMovedEvents(const TEventIterator*) const override { return OnMovedEvents; }
  bool AttachedListEmpty(const TEventIterator*) const override { return AttachedListEmpty(); }
  void AddAttachable(TEventIterator*, TAttachable* a) override { AddAttachable(a); }
  void DetachAttachable(TEventIterator*, TAttachable* a) override { DetachAttachable(a); }
  bool ParmListEmpty(const TEventIterator*) const override { return ParmListEmpty(); }
  void NotifyParms(TEventIterator*, TParm* except) override { NotifyParms(except); }
  void NotifyAllButStartingDelays(TEventIterator*, TParm* except) override {
    NotifyAllButStartingDelays(except);
  }
  double GetAbsoluteTime(long long) const override { return -1.0; }
  void SetMaxTimeIO(TEventIterator*, double t) override { SetMaxTimeIO(t); }
  void SetTimeOnly(TEventIterator* it, double t) override { SetMaxTime(it, t); }
  void SetMinTimeIO(TEventIterator*, double t) override { SetMinTimeIO(t); }
  void MoveBy(TEventIterator*, double delta) override { MoveBy(delta); }
  double GetOldMinTime(const TEventIterator*) const override { return OldMinTime; }
  double GetOldMaxTime(const TEventIterator*) const override { return OldMaxTime; }
  double CalcUncertainty(const TEventIterator*) const override { return CalcUncertainty(); }
  void SetDelayRule(TEventIterator*, TDelayRule rule) override { SetDelayRule(rule); }
  TDelayRule GetDelayRule(const TEventIterator*) const override { return DelayRule; }
  void AddParm(TEventIterator*, TParm* p) override { AddParm(p); }
  void DeleteParm(TEventIterator*, TParm* p) override { DeleteParm(p); }
  void DeleteWarning(TEventIterator*) override {}
  bool MoveEndingEdge(TEventIterator*) override { return MoveEndingEdge(); }
  bool CannotBeShoved(TEventIterator*) override { return CannotBeShoved(); }
  void Remove(TEventIterator*, TSmartEvent& e) override { Remove(e); }
  void Remove(TEventIterator*, TParm* p) override { Remove(p); }
  void Remove(TEventIterator*, TAttachable* a) override { Remove(a); }
  void Rem(TEventIterator*, TSmartEvent& e) override { Rem(e); }
  void RemoveAttachedParms(TEventIterator*) override { RemoveAttachedParms(); }
  void RemoveAttached(TEventIterator*) override { RemoveAttached(); }
  void RemoveAttachedParms(TEventIterator*, TSigObjIterator& row) override { RemoveAttachedParms(row); }
  void RemoveAttached(TEventIterator*, TSigObjIterator& row) override { RemoveAttached(row); }
  bool IsEdgeLocked(TEventIterator*) override { return IsEdgeLocked(); }
  bool XIsEdgeLocked(TEventIterator*) override { return XIsEdgeLocked(); }
  bool IsEdgeLockedIndirect(TEventIterator*) override { return IsEdgeLockedIndirect(); }
  bool XIsEdgeLockedIndirect(TEventIterator*) override { return XIsEdgeLockedIndirect(); }
  bool IsEdgeLockedDirect(const TEventIterator*) const override { return EdgeLockedDirect; }
  void SetEdgeLockedDirect(TEventIterator*, bool locked) override { EdgeLockedDirect = locked; }
  void ClearTraverseFlags(TEventIterator*) override { ClearTraverseFlags(); }
  bool IsDelayEnd(TEventIterator*) override { return IsDelayEnd(); }
  bool FormsDelayLoop(TEventIterator*, TEventIterator& target) override { return FormsDelayLoop(target); }
  TDelay* GetDominantDelay(TEventIterator*) override { return GetDominantDelay(); }
  void printOn(TEventIterator*, std::ostream& os) override { printOn(os); }
  void SetEventNumber(TEventIterator*, long long n) override { EventNumber = n; }
  long long GetEventNumber(const TEventIterator*) const override { return EventNumber; }
  void Scale(TEventIterator* it, TUnit u) override;
  bool IsBlocking(TEventIterator*) override { return IsBlocking(); }
  bool IsBefore(const TEventIterator*, double lo, double hi) const override { return IsBefore(lo, hi); }
  bool IsAfter(const TEventIterator*, double lo, double hi) const override { return IsAfter(lo, hi); }
  TDelay* GetZeroDelayTo(TEventIterator*, const TEventIterator& target) override {
    return GetZeroDelayTo(target);
  }
  void AddNeededObjects(TEventIterator*, TParmList* parms, TParmDataList* datas) override {
    AddNeededObjects(parms, datas);
  }
  const char* GetAttachedPropertyName(const TEventIterator*) const override {
    return GetAttachedPropertyName();
  }
  void SaveEventNumToAttached(TEventIterator* it, long long n) override;
  double GetMinUncertainty(const TEventIterator*) const override { return MinUncertainty; }
  void SetMinUncertainty(TEventIterator*, double u) override { SetMinUncertainty(u); }
  int IsDriven(const TEventIterator*) const override { return Driven; }
  void SetDriven(TEventIterator*, int driven) override { Driven = driven; }
  void CopyAttributesNoDuplicates(TEventIterator*, TAttachableList& a, TParmList& p) override {
    CopyAttributesNoDuplicates(a, p);
  }
  void ExtractF(TEventIterator* it) override;
  TDelayList* GetStartDelays(const TEventIterator*) const override { return StartDelays; }
  TDelayList* GetEndDelays(const TEventIterator*) const override { return EndDelays; }
  void SaveOldTimes(TEventIterator*) override { SaveOldTimes(); }
  void MoveEdges() override {}
  void* GetHashKey(const TEventIterator*) const override { return const_cast<TBigEvent*>(this); }
  void GetExStateAtTime(TEventIterator* it, double t, const char** start, const char** end) override;
  double GetFirstEventTime() const override { return MaxTime; }
  double GetLastEventTime() const override { return MaxTime; }
  long long GetNumberOfEvents() const override { return 1; }
  void InsertFNewBigEvent(TEventIterator* it, char state, double time, const char* exState) override;
  TEventIterator InsertFCopyEvent(TEventIterator* it, const TEventIterator& src) override;
  bool SplitEventBlock(TEventIterator*) override { return true; }
  bool IsRealEvent(const TEventIterator*) const override { return true; }
  void Dump(std::ostream& os) override;

 private:
  // Tells the block after this one that the event's maximum time changed;
  // nothing for a block without a follower (and for the tail sentinel).
  void PassOnMaxTime();
  // Releases the four attachment lists (not their items).
  void DestroyAttachmentLists();
};
