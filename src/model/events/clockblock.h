#pragma once
// The computed edges of a clock.
//
// A clock's waveform is periodic and endless, so its edges are never stored:
// TClockEventBlock computes every edge on demand from two template edges,
// the edges of the first period.  A cursor on the block names an edge by its
// event number alone (the cursor's BlockIndex, unbounded in both
// directions); edge n lies floor(n / 2) periods after template edge n mod 2.
//
// An edge that must hold something a computed edge cannot (an attached
// parameter or object, an extended state, a hash key that stays the same) is
// materialised as a real event: a TBigEvent with the edge's number, kept in
// this block in a list sorted by event number and retimed whenever the clock
// changes.  Real events are in no event list; their next link leads to the
// following real event.
//
// Every clock owns two lists with one block each: its own (buffered) list,
// whose edges carry the clock's uncertainties and jitter, and the unbuffered
// list, whose edges carry the jitter only.
#include <iosfwd>

#include "core/embedded.h"
#include "model/events/bigevent.h"

class TClock;

class TClockEventBlock : public IEventBlock {
 public:
  TClockEventBlock(TClock* clock, bool buffered);
  // Destroys the real events with the block.
  ~TClockEventBlock() override;
  TClockEventBlock(const TClockEventBlock&) = delete;
  TClockEventBlock& operator=(const TClockEventBlock&) = delete;

  TClock* Clock;
  bool Buffered;
  // Element 0 is the edge at the clock's offset, element 1 the edge a duty
  // share of the period later.  Only State, MinTime and MaxTime are used.
  TBigEvent TemplateEvents[2];
  // Real events in ascending EventNumber; equal numbers keep the order in
  // which they were made.
  TEmbeddedList<IEventBlock*, TBigEvent*> RealEvents;

  void ComputeTemplateEvents();
  double GetMinTimeAtEventNumber(long long n) const;
  double GetMaxTimeAtEventNumber(long long n) const;
  // The first real event numbered n, or null.
  TBigEvent* GetRealEvent(long long n) const;
  TBigEvent* MakeRealEvent(const TEventIterator* it);
  TBigEvent* MakeRealEventIfNecessary(const TEventIterator* it);
  void AddSortedRealEvent(TBigEvent* e);
  void UpdateRealEventTimes(TBigEvent* e);
  double GetLastRealEventTime() const;
  // The event line of every real event, in ascending number.
  void PrintRealEventsOn(std::ostream& os) const;
  long long CountRealEvents() const;

  // The block interface.
  bool HasMoreUsefulEvents(double t) override;
  void AdvanceBy(TEventIterator* it, long long n) override;
  IEventBlock* Clone() override;
  bool IsMultiEvent() const override { return true; }
  bool IsSmallEventBlock() const override { return false; }
  void AddEventAfter(TFileEventInfo& info) override;
  void AddSmallEventAfter(char, double, const char*, unsigned) override {}
  void AddBigEventAfter(char, double, double, const char*) override {}
  void AddCopyOfThisTo(TEventIterator*, IEventBlock*) override {}
  void SetIteratorToStartOfBlock(TEventIterator*) override {}
  void SetIteratorToEndOfBlock(TEventIterator* it) override;
  void MoveToNextEvent(TEventIterator* it) override;
  void MoveToPrevEvent(TEventIterator* it) override;
  void MoveIteratorToOrAfterTime(TEventIterator* it, double t) override;
  void MoveIteratorAfterTime(TEventIterator* it, double t) override;
  double GetMinTime(const TEventIterator* it) const override;
  double GetMaxTime(const TEventIterator* it) const override;
  void SetMinTime(TEventIterator*, double) override {}
  void SetMaxTime(TEventIterator*, double) override {}
  char GetState(const TEventIterator* it) const override;
  void SetState(TEventIterator*, char) override {}
  const char* GetExStateRaw(const TEventIterator* it) const override;
  void SetExStateRaw(TEventIterator* it, const char* exState) override;
  TAttachableList* GetAttachableList(const TEventIterator* it) const override;
  TParmList* GetParmList(const TEventIterator* it) const override;
  void SetOnMovedEvents(TEventIterator*, bool) override {}
  bool IsOnMovedEvents(const TEventIterator*) const override { return false; }
  bool AttachedListEmpty(const TEventIterator* it) const override;
  void AddAttachable(TEventIterator* it, TAttachable* a) override;
  void DetachAttachable(TEventIterator* it, TAttachable* a) override;
  bool ParmListEmpty(const TEventIterator* it) const override;
  void NotifyParms(TEventIterator*, TParm*) override {}
  void NotifyAllButStartingDelays(TEventIterator*, TParm*) override {}
  double GetAbsoluteTime(long long) const override { return -1.0; }
  void SetMaxTimeIO(TEventIterator*, double) override {}
  void SetTimeOnly(TEventIterator*, double) override {}
  void SetMinTimeIO(TEventIterator*, double) override {}
  void MoveBy(TEventIterator*, double) override {}
  double GetOldMinTime(const TEventIterator*) const override { return 0.0; }
  double GetOldMaxTime(const TEventIterator*) const override { return 0.0; }
  double CalcUncertainty(const TEventIterator* it) const override;
  void SetDelayRule(TEventIterator*, TDelayRule) override {}
  TDelayRule GetDelayRule(const TEventIterator*) const override { return 1; }
  void AddParm(TEventIterator* it, TParm* p) override;
  void DeleteParm(TEventIterator* it, TParm* p) override;
  void DeleteWarning(TEventIterator*) override {}
  bool MoveEndingEdge(TEventIterator*) override { return false; }
  bool CannotBeShoved(TEventIterator*) override { return true; }
  void Remove(TEventIterator*, TSmartEvent&) override {}
  void Remove(TEventIterator*, TParm*) override {}
  void Remove(TEventIterator*, TAttachable*) override {}
  // Strips the real event of its attachments; the real event and the edge
  // stay.
  void Rem(TEventIterator* it, TSmartEvent& e) override;
  void RemoveAttachedParms(TEventIterator* it) override;
  void RemoveAttached(TEventIterator* it) override;
  void RemoveAttachedParms(TEventIterator* it, TSigObjIterator& row) override;
  void RemoveAttached(TEventIterator* it, TSigObjIterator& row) override;
  bool IsEdgeLocked(TEventIterator*) override { return true; }
  bool XIsEdgeLocked(TEventIterator*) override { return true; }
  bool IsEdgeLockedIndirect(TEventIterator*) override { return true; }
  bool XIsEdgeLockedIndirect(TEventIterator*) override { return true; }
  bool IsEdgeLockedDirect(const TEventIterator*) const override { return true; }
  void SetEdgeLockedDirect(TEventIterator*, bool) override {}
  void ClearTraverseFlags(TEventIterator* it) override;
  bool IsDelayEnd(TEventIterator*) override { return false; }
  bool FormsDelayLoop(TEventIterator* it, TEventIterator& target) override;
  TDelay* GetDominantDelay(TEventIterator*) override { return nullptr; }
  void printOn(TEventIterator* it, std::ostream& os) override;
  void SetEventNumber(TEventIterator*, long long) override {}
  long long GetEventNumber(const TEventIterator* it) const override;
  void Scale(TEventIterator*, TUnit) override {}
  bool IsBlocking(TEventIterator*) override { return true; }
  bool IsBefore(const TEventIterator* it, double lo, double hi) const override;
  bool IsAfter(const TEventIterator* it, double lo, double hi) const override;
  TDelay* GetZeroDelayTo(TEventIterator* it, const TEventIterator& target) override;
  void AddNeededObjects(TEventIterator* it, TParmList* parms, TParmDataList* datas) override;
  const char* GetAttachedPropertyName(const TEventIterator* it) const override;
  void SaveEventNumToAttached(TEventIterator* it, long long n) override;
  double GetMinUncertainty(const TEventIterator*) const override { return 0.0; }
  void SetMinUncertainty(TEventIterator*, double) override {}
  int IsDriven(const TEventIterator*) const override { return 1; }
  void SetDriven(TEventIterator*, int) override {}
  void CopyAttributesNoDuplicates(TEventIterator*, TAttachableList&, TParmList&) override {}
  void ExtractF(TEventIterator*) override {}
  TDelayList* GetStartDelays(const TEventIterator* it) const override;
  TDelayList* GetEndDelays(const TEventIterator*) const override { return nullptr; }
  void SaveOldTimes(TEventIterator*) override {}
  // Recomputes the templates and the times of the real events, and tells
  // the parameters on real events that their edges moved.
  void MoveEdges() override;
  void* GetHashKey(const TEventIterator* it) const override;
  void GetExStateAtTime(TEventIterator* it, double t, const char** start, const char** end) override;
  void AdjustBlockStartTime(double t) override { BlockStartTime = t; }
  double GetFirstEventTime() const override { return TemplateEvents[0].MaxTime; }
  double GetLastEventTime() const override;
  // The block has no end.
  long long GetNumberOfEvents() const override { return -1; }
  void InsertFNewBigEvent(TEventIterator*, char, double, const char*) override {}
  TEventIterator InsertFCopyEvent(TEventIterator* it, const TEventIterator& src) override;
  bool SplitEventBlock(TEventIterator*) override { return true; }
  // Every real event numbered from `index` on has its number (and the edge
  // numbers its attachments keep) shifted by n.
  void IncreaseRealEventNumbers(long long index, long long n) override;
  // Puts the real events back in ascending number, equal numbers keeping
  // their order (after their numbers were changed from outside).
  void SortRealEvents();
  bool IsRealEvent(const TEventIterator* it) const override;
  void MakeRealEventIfNecessary(TEventIterator*) override {}
  bool IsBuffered() const override { return Buffered; }
  void Dump(std::ostream& os) override;

 private:
  // Template r (0 or 1) of edge n, and the whole periods q before it.
  static void Split(long long n, long long& q, int& r);
  // A real event found by the last search; a walk for a number at or after
  // its own starts there.  Reset whenever the list changes.
  mutable TBigEvent* fFinger = nullptr;
};
