#include "model/events/clockblock.h"

#include <cfloat>
#include <climits>
#include <ostream>

#include "model/events/eventiterator.h"
#include "model/events/eventlist.h"
#include "model/signals/clock.h"

void TEventList::AddClockEventBlock(TClock* clock, bool buffered) {
  AddAtTail(new TClockEventBlock(clock, buffered));
}

TClockEventBlock::TClockEventBlock(TClock* clock, bool buffered) : Clock(clock), Buffered(buffered) {
  ComputeTemplateEvents();
}

TClockEventBlock::~TClockEventBlock() {
  fFinger = nullptr;
  RealEvents.Flush(1);
}

// ---------------------------------------------------------------------------
// Templates and edge times

void TClockEventBlock::ComputeTemplateEvents() {
  const char s0 = Clock->GetEffectiveInvert() ? ToggleState('0') : '0';
  double minRise = 0.0, maxRise = 0.0, minFall = 0.0, maxFall = 0.0;
  if (Buffered) {
    minRise = Clock->GetMinUncertRise();
    maxRise = Clock->GetMaxUncertRise();
    minFall = Clock->GetMinUncertFall();
    maxFall = Clock->GetMaxUncertFall();
  }
  const double jRise = Clock->GetRiseJitter();
  const double jFall = Clock->GetFallJitter();
  // A '0' edge ends a low segment: it rises, and takes the rise values.
  auto place = [&](TBigEvent& e, char state, double t) {
    e.State = state;
    if (state == '0') {
      e.MinTime = t + (minRise - jRise);
      e.MaxTime = t + (maxRise + jRise);
    } else {
      e.MinTime = t + (minFall - jFall);
      e.MaxTime = t + (maxFall + jFall);
    }
  };
  const double t0 = Clock->GetOffset();
  place(TemplateEvents[0], s0, t0);
  place(TemplateEvents[1], ToggleState(s0), t0 + Clock->GetPeriod() * (Clock->GetDuty() * 0.01));
}

void TClockEventBlock::Split(long long n, long long& q, int& r) {
  q = n >> 1;  // floor(n / 2), negative numbers included
  r = static_cast<int>(n & 1);
}

double TClockEventBlock::GetMinTimeAtEventNumber(long long n) const {
  long long q;
  int r;
  Split(n, q, r);
  return static_cast<double>(q) * Clock->GetPeriod() + TemplateEvents[r].MinTime;
}

double TClockEventBlock::GetMaxTimeAtEventNumber(long long n) const {
  long long q;
  int r;
  Split(n, q, r);
  return static_cast<double>(q) * Clock->GetPeriod() + TemplateEvents[r].MaxTime;
}

// ---------------------------------------------------------------------------
// Real events

TBigEvent* TClockEventBlock::GetRealEvent(long long n) const {
  // The list is sorted, so a walk may start at the finger when that lies at
  // or before n, and ends at the first number past n.
  TBigEvent* e = (fFinger && fFinger->EventNumber <= n) ? fFinger : RealEvents.GetFirst();
  for (; e; e = static_cast<TBigEvent*>(e->next)) {
    if (e->EventNumber > n) break;
    if (e->EventNumber == n) {
      fFinger = e;
      return e;
    }
    fFinger = e;
  }
  return nullptr;
}

TBigEvent* TClockEventBlock::MakeRealEvent(const TEventIterator* it) {
  auto* e = new TBigEvent(GetState(it), GetMinTime(it), GetMaxTime(it), GetExStateRaw(it), 1);
  e->EventNumber = it->BlockIndex;
  AddSortedRealEvent(e);
  return e;
}

TBigEvent* TClockEventBlock::MakeRealEventIfNecessary(const TEventIterator* it) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) return e;
  return MakeRealEvent(it);
}

void TClockEventBlock::AddSortedRealEvent(TBigEvent* e) {
  fFinger = nullptr;
  TBigEvent* first = RealEvents.GetFirst();
  if (!first || first->EventNumber > e->EventNumber) {
    RealEvents.AddAtHead(e);
    return;
  }
  TBigEvent* p = first;
  for (;;) {
    auto* following = static_cast<TBigEvent*>(p->next);
    if (!following || following->EventNumber > e->EventNumber) break;
    p = following;
  }
  RealEvents.Insert(p, e);
}

void TClockEventBlock::UpdateRealEventTimes(TBigEvent* e) {
  // The state follows as well: a real event made before the clock was
  // inverted (a file read sets the inversion before the edges are
  // recomputed) would otherwise keep, and save, the other state.
  e->State = TemplateEvents[e->EventNumber & 1].State;
  e->MinTime = GetMinTimeAtEventNumber(e->EventNumber);
  e->MaxTime = GetMaxTimeAtEventNumber(e->EventNumber);
  if (e->next) e->next->AdjustBlockStartTime(e->MaxTime);
}

double TClockEventBlock::GetLastRealEventTime() const {
  const TBigEvent* last = RealEvents.GetLast();
  return last ? last->MaxTime : 0.0;
}

void TClockEventBlock::PrintRealEventsOn(std::ostream& os) const {
  for (TBigEvent* e = RealEvents.GetFirst(); e; e = static_cast<TBigEvent*>(e->next)) e->printOn(os);
}

long long TClockEventBlock::CountRealEvents() const {
  long long n = 0;
  for (TBigEvent* e = RealEvents.GetFirst(); e; e = static_cast<TBigEvent*>(e->next)) ++n;
  return n;
}

bool TClockEventBlock::IsRealEvent(const TEventIterator* it) const {
  return GetRealEvent(it->BlockIndex) != nullptr;
}

void TClockEventBlock::IncreaseRealEventNumbers(long long index, long long n) {
  fFinger = nullptr;
  const int by = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
  if (by == 0) return;
  // A shift back follows the removal of the edges index .. index - by - 1:
  // their real events (stripped by the removal) would land on the edges
  // before index and lend them their values, so empty ones go with their
  // edges.
  if (by < 0) {
    TBigEvent* kept = nullptr;  // the last real event kept so far
    TBigEvent* e = RealEvents.GetFirst();
    while (e) {
      auto* following = static_cast<TBigEvent*>(e->next);
      const bool onRemovedEdge = e->EventNumber >= index && e->EventNumber < index - by;
      if (onRemovedEdge && e->AttachedListEmpty() && e->ParmListEmpty()) {
        if (kept) kept->next = following;
        else RealEvents.first = following;
        if (RealEvents.last == e) RealEvents.last = kept;
        e->next = nullptr;
        delete e;
      } else {
        kept = e;
      }
      e = following;
    }
  }
  for (TBigEvent* e = RealEvents.GetFirst(); e; e = static_cast<TBigEvent*>(e->next))
    if (e->EventNumber >= index) e->MoveEdges(by);
  // Shifted numbers move together; only what a shift back brings next to
  // earlier numbers can be out of order.
  SortRealEvents();
}

void TClockEventBlock::SortRealEvents() {
  TBigEvent* all = RealEvents.GetFirst();
  RealEvents.first = RealEvents.last = nullptr;
  while (all) {
    auto* following = static_cast<TBigEvent*>(all->next);
    AddSortedRealEvent(all);
    all = following;
  }
}

// ---------------------------------------------------------------------------
// Recomputing

void TClockEventBlock::MoveEdges() {
  ComputeTemplateEvents();
  for (TBigEvent* e = RealEvents.GetFirst(); e; e = static_cast<TBigEvent*>(e->next)) {
    UpdateRealEventTimes(e);
    e->NotifyParms(nullptr);
  }
}

// ---------------------------------------------------------------------------
// The block interface

bool TClockEventBlock::HasMoreUsefulEvents(double t) { return GetLastRealEventTime() > t; }

void TClockEventBlock::AdvanceBy(TEventIterator* it, long long n) { it->BlockIndex += n; }

IEventBlock* TClockEventBlock::Clone() { return new TClockEventBlock(Clock, Buffered); }

// Clock event lines only bring back the extended state of their edge; the
// times and other fields are computed, not read.
void TClockEventBlock::AddEventAfter(TFileEventInfo& info) {
  TEventIterator it(Clock->Events, this, info.EventNumber);
  it.SetExStateRaw(info.ExState ? info.ExState : "");
}

void TClockEventBlock::SetIteratorToEndOfBlock(TEventIterator* it) { it->SetEventBlock(this); }

void TClockEventBlock::MoveToNextEvent(TEventIterator* it) { ++it->BlockIndex; }

void TClockEventBlock::MoveToPrevEvent(TEventIterator* it) { --it->BlockIndex; }

void TClockEventBlock::MoveIteratorToOrAfterTime(TEventIterator* it, double t) {
  it->BlockIndex = Clock->CalcEventNumAtTime(t - 1.0);
}

void TClockEventBlock::MoveIteratorAfterTime(TEventIterator* it, double t) {
  it->BlockIndex = Clock->CalcEventNumAtTime(t);
}

double TClockEventBlock::GetMinTime(const TEventIterator* it) const {
  return GetMinTimeAtEventNumber(it->BlockIndex);
}

double TClockEventBlock::GetMaxTime(const TEventIterator* it) const {
  return GetMaxTimeAtEventNumber(it->BlockIndex);
}

char TClockEventBlock::GetState(const TEventIterator* it) const {
  return TemplateEvents[it->BlockIndex & 1].State;
}

const char* TClockEventBlock::GetExStateRaw(const TEventIterator* it) const {
  if (const TBigEvent* e = GetRealEvent(it->BlockIndex)) return e->ExState;
  return TemplateEvents[it->BlockIndex & 1].ExState;
}

void TClockEventBlock::SetExStateRaw(TEventIterator* it, const char* exState) {
  MakeRealEventIfNecessary(static_cast<const TEventIterator*>(it))->ExState = exState;
}

TAttachableList* TClockEventBlock::GetAttachableList(const TEventIterator* it) const {
  const TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->AttachableList : nullptr;
}

TParmList* TClockEventBlock::GetParmList(const TEventIterator* it) const {
  const TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->ParmList : nullptr;
}

bool TClockEventBlock::AttachedListEmpty(const TEventIterator* it) const {
  const TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->AttachedListEmpty() : true;
}

void TClockEventBlock::AddAttachable(TEventIterator* it, TAttachable* a) {
  MakeRealEventIfNecessary(static_cast<const TEventIterator*>(it))->AddAttachable(a);
}

void TClockEventBlock::DetachAttachable(TEventIterator* it, TAttachable* a) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->DetachAttachable(a);
}

bool TClockEventBlock::ParmListEmpty(const TEventIterator* it) const {
  const TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->ParmListEmpty() : true;
}

double TClockEventBlock::CalcUncertainty(const TEventIterator* it) const {
  const TBigEvent& t = TemplateEvents[it->BlockIndex & 1];
  return t.MaxTime - t.MinTime;
}

void TClockEventBlock::AddParm(TEventIterator* it, TParm* p) {
  MakeRealEventIfNecessary(static_cast<const TEventIterator*>(it))->AddParm(p);
}

void TClockEventBlock::DeleteParm(TEventIterator* it, TParm* p) {
  MakeRealEventIfNecessary(static_cast<const TEventIterator*>(it))->DeleteParm(p);
}

void TClockEventBlock::Rem(TEventIterator* it, TSmartEvent&) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) {
    e->RemoveAttachedParms();
    e->RemoveAttached();
  }
}

// The rows strip their edges of everything attached while the edge is
// before the last real event's time, so the last real event is only ever
// met as the successor of the edge asked: both are stripped, so that the
// first real event is not left out either.
void TClockEventBlock::RemoveAttachedParms(TEventIterator* it) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->RemoveAttachedParms();
  if (TBigEvent* e = GetRealEvent(it->BlockIndex + 1)) e->RemoveAttachedParms();
}

void TClockEventBlock::RemoveAttached(TEventIterator* it) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->RemoveAttached();
  if (TBigEvent* e = GetRealEvent(it->BlockIndex + 1)) e->RemoveAttached();
}

void TClockEventBlock::RemoveAttachedParms(TEventIterator* it, TSigObjIterator& row) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->RemoveAttachedParms(row);
}

void TClockEventBlock::RemoveAttached(TEventIterator* it, TSigObjIterator& row) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->RemoveAttached(row);
}

void TClockEventBlock::ClearTraverseFlags(TEventIterator* it) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->ClearTraverseFlags();
}

bool TClockEventBlock::FormsDelayLoop(TEventIterator* it, TEventIterator& target) {
  TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->FormsDelayLoop(target) : false;
}

void TClockEventBlock::printOn(TEventIterator* it, std::ostream& os) {
  if (const TBigEvent* e = GetRealEvent(it->BlockIndex)) e->printOn(os);
}

long long TClockEventBlock::GetEventNumber(const TEventIterator* it) const { return it->BlockIndex; }

bool TClockEventBlock::IsBefore(const TEventIterator* it, double lo, double hi) const {
  return GetMinTimeAtEventNumber(it->BlockIndex) < lo || GetMaxTimeAtEventNumber(it->BlockIndex) < hi;
}

bool TClockEventBlock::IsAfter(const TEventIterator* it, double lo, double hi) const {
  return GetMinTimeAtEventNumber(it->BlockIndex) > lo || GetMaxTimeAtEventNumber(it->BlockIndex) > hi;
}

TDelay* TClockEventBlock::GetZeroDelayTo(TEventIterator* it, const TEventIterator& target) {
  TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->GetZeroDelayTo(target) : nullptr;
}

// Only a real event can carry anything to collect; an edge without one is
// not made real for it, so that saving a clock never turns every edge up to
// its last attachment into a real event.
void TClockEventBlock::AddNeededObjects(TEventIterator* it, TParmList* parms, TParmDataList* datas) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->AddNeededObjects(parms, datas);
}

const char* TClockEventBlock::GetAttachedPropertyName(const TEventIterator* it) const {
  const TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->GetAttachedPropertyName() : nullptr;
}

void TClockEventBlock::SaveEventNumToAttached(TEventIterator* it, long long n) {
  if (TBigEvent* e = GetRealEvent(it->BlockIndex)) e->SaveEventNumToAttached(it, n);
}

TDelayList* TClockEventBlock::GetStartDelays(const TEventIterator* it) const {
  const TBigEvent* e = GetRealEvent(it->BlockIndex);
  return e ? e->StartDelays : nullptr;
}

void* TClockEventBlock::GetHashKey(const TEventIterator* it) const {
  return const_cast<TClockEventBlock*>(this)->MakeRealEventIfNecessary(it);
}

void TClockEventBlock::GetExStateAtTime(TEventIterator* it, double t, const char** start,
                                        const char** end) {
  // Far ahead, the walk starts a little before the edge the clock computes
  // for t instead of stepping over every edge in between.
  const long long near = Clock->CalcEventNumAtTime(t) - 2;
  if (near > it->BlockIndex) it->BlockIndex = near;
  while (t > GetMaxTime(it)) MoveToNextEvent(it);
  it->GetStartEndExStates(t, start, end);
}

double TClockEventBlock::GetLastEventTime() const { return DBL_MAX; }

TEventIterator TClockEventBlock::InsertFCopyEvent(TEventIterator*, const TEventIterator&) {
  return TEventIterator();
}

void TClockEventBlock::Dump(std::ostream& os) {
  os << "*TClockEventBlock: clock=" << static_cast<const char*>(Clock->name) << '\n';
  os << "  Virtual events: " << '\n';
  TemplateEvents[0].Dump(os);
  TemplateEvents[1].Dump(os);
  DumpBlockPart(os);
  os << '\n';
}
