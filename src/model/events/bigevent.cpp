/*
 * Implements the event block that holds a single event, as a node in a doubly linked list of
 * blocks. Each block remembers where the one before it ends, so changes to the maximum time are
 * passed to the follower, except during a unit conversion, where the forward walk does it. Cursor
 * operations either stay on this block or hand over to a neighbour, which then places the cursor
 * itself, since it may hold several events.
 */
#include "model/events/bigevent.h"

#include <ostream>

#include "model/events/eventfmt.h"
#include "model/events/eventiterator.h"
#include "platform/kvassert.h"

TBigEvent::TBigEvent() = default;

// The old times start equal to the current ones, so a new event counts as not yet moved.
TBigEvent::TBigEvent(char state, double time)
    : MinTime(time), MaxTime(time), State(state), OldMinTime(time), OldMaxTime(time) {}

TBigEvent::TBigEvent(char state, double minTime, double maxTime, const char* exState, int driven)
    : MinTime(minTime), MaxTime(maxTime), State(state), Driven(driven), OldMinTime(minTime),
      OldMaxTime(maxTime) {
  if (exState && *exState) ExState = exState;
}

// The copy keeps the source's driven flag: copying an expected (undriven)
// edge must not turn it into a driven one, as copying a compact event does
// not either.
TBigEvent::TBigEvent(const TBigEvent& other)
    : IEventBlock(other),
      MinTime(other.MinTime),
      MaxTime(other.MaxTime),
      State(other.State),
      ExState(other.ExState),
      EdgeLockedDirect(other.EdgeLockedDirect),
      DelayRule(other.DelayRule),
      MinUncertainty(other.MinUncertainty),
      Driven(other.Driven),
      OldMinTime(other.OldMinTime),
      OldMaxTime(other.OldMaxTime),
      EventNumber(other.EventNumber),
      TraverseFlag(other.TraverseFlag),
      OnMovedEvents(other.OnMovedEvents) {}

TBigEvent::TBigEvent(TFileEventInfo& info)
    : MinTime(info.MinTime),
      MaxTime(info.MaxTime),
      State(info.State),
      EdgeLockedDirect(info.Locked),
      DelayRule(info.DelayRule),
      MinUncertainty(info.MinUncertainty),
      Driven(info.Driven),
      OldMinTime(info.MinTime),
      OldMaxTime(info.MaxTime),
      EventNumber(info.EventNumber) {
  if (info.ExState && *info.ExState) ExState = info.ExState;
}

TBigEvent::~TBigEvent() { DestroyAttachmentLists(); }

void TBigEvent::PassOnMaxTime() {
  // A block linked to itself has no follower to tell.
  if (next && next != this) next->AdjustBlockStartTime(MaxTime);
}

// Leaves OldMaxTime alone, so the time before the edit survives; SetMaxTimeIO overwrites both.
void TBigEvent::SetMaxTime(TEventIterator*, double t) {
  MaxTime = t;
  PassOnMaxTime();
}

void TBigEvent::SetMaxTimeIO(double t) {
  OldMaxTime = MaxTime = t;
  PassOnMaxTime();
}

// Nothing is passed on, as the follower's start depends on the maximum time alone.
void TBigEvent::SetMinTimeIO(double t) { OldMinTime = MinTime = t; }

// Both times shift by the same amount, so the width of the uncertain edge is kept.
void TBigEvent::MoveBy(double delta) {
  if (delta == 0.0) return;
  MinTime += delta;
  MaxTime += delta;
  PassOnMaxTime();
  AdjustLastEventTimeOfRows(MaxTime);
}

// Only ever widens the edge, by moving its maximum: from 10 to 12 with a minimum of 5 it becomes
// 10 to 15, while a minimum of 1 leaves it as it is.
void TBigEvent::SetMinUncertainty(double u) {
  MinUncertainty = u;
  if (MaxTime - MinTime < u) {
    MaxTime = MinTime + u;
    PassOnMaxTime();
  }
}

// Every stored time and width is converted.  The start time is taken from
// the block before, which the caller's forward walk has converted already,
// and the last event of a list hands its time on to the tail, so the
// start-time invariant holds after the walk.
void TBigEvent::Scale(TUnit u) {
  auto scaled = [u](double v) {
    TFixTime t(v);
    t.Scale(u);
    return t.GetValue();
  };
  MinTime = scaled(MinTime);
  OldMinTime = scaled(OldMinTime);
  MaxTime = scaled(MaxTime);
  OldMaxTime = scaled(OldMaxTime);
  MinUncertainty = scaled(MinUncertainty);
  if (prev && prev != this) BlockStartTime = prev->GetLastEventTime();
  if (next && next->IsTailSentinel()) next->AdjustBlockStartTime(MaxTime);
}

void TBigEvent::Scale(TEventIterator*, TUnit u) { Scale(u); }

// A lone "$" is no property and gives null. The result for "$name" points into ExState, so it is
// valid only until that text changes.
const char* TBigEvent::GetAttachedPropertyName() const {
  const char* text = ExState;
  if (text[0] == '$' && text[1] != '\0') return text + 1;
  return nullptr;
}

void TBigEvent::printOn(std::ostream& os) const {
  os.put('E');
  kv::WriteEventInteger(os, EventNumber);
  os.put('\t');
  os.put(State);
  os.put('\t');
  kv::WriteEventTime(os, MinTime);
  os.put('\t');
  kv::WriteEventTime(os, MaxTime);
  os.put('\t');
  kv::WriteEventText(os, ExState);
  os.put('\t');
  kv::WriteEventInteger(os, Driven);
  os.put('\t');
  kv::WriteEventTime(os, MinUncertainty);
  os << "\tDR\t";
  kv::WriteEventInteger(os, DelayRule);
  if (EdgeLockedDirect) os << "\tLOCKED";
  os.put('\n');
  // Leaves the stream at 6 digits, the iostream default, whatever precision the caller had set.
  os.precision(6);
}

bool TBigEvent::HasMoreUsefulEvents(double) { return next != this; }

void TBigEvent::AdvanceBy(TEventIterator* it, long long count) {
  KV_ASSERT(count >= 0);
  if (count == 0) return;
  // The tail sentinel is as far as a cursor goes.
  if (IsTailSentinel()) return;
  // The index is reset before the next block takes over, so the count goes on from that block's
  // first event. A count of 3 becomes one step here and 2 for the follower.
  it->BlockIndex = 0;
  it->SetEventBlock(next);
  next->AdvanceBy(it, count - 1);
}

IEventBlock* TBigEvent::Clone() { return new TBigEvent(*this); }

void TBigEvent::AddSmallEventAfter(char state, double time, const char* exState, unsigned driven) {
  AddSmallEventBlockAfter(state, time, exState, driven);
}

void TBigEvent::AddBigEventAfter(char state, double minTime, double maxTime, const char* exState) {
  AddEventBlockAfter(new TBigEvent(state, minTime, maxTime, exState, 1));
}

// The copy goes behind the given last block, not behind this one, which lets a caller build up
// another list.
void TBigEvent::AddCopyOfThisTo(TEventIterator*, IEventBlock* last) {
  last->AddEventBlockAfter(new TBigEvent(*this));
}

void TBigEvent::SetIteratorToStartOfBlock(TEventIterator* it) { it->SetEventBlock(this); }

void TBigEvent::SetIteratorToEndOfBlock(TEventIterator* it) { it->SetEventBlock(this); }

void TBigEvent::MoveToNextEvent(TEventIterator* it) { next->SetIteratorToStartOfBlock(it); }

void TBigEvent::MoveToPrevEvent(TEventIterator* it) { prev->SetIteratorToEndOfBlock(it); }

// Takes one step at most. With a maximum time of 10 and t of 10 the cursor stays here, whereas
// MoveIteratorAfterTime moves on.
void TBigEvent::MoveIteratorToOrAfterTime(TEventIterator* it, double t) {
  if (MaxTime < t) MoveToNextEvent(it);
}

void TBigEvent::MoveIteratorAfterTime(TEventIterator* it, double t) {
  if (MaxTime <= t) MoveToNextEvent(it);
}

// Parameters and attached objects are detached and the observer is told while the event is still
// linked in its list. After the delete no member may be touched.
void TBigEvent::ExtractF(TEventIterator*) {
  RemoveAttachedParms();
  RemoveAttached();
  NotifyObserver(11, nullptr);
  RemoveBlockFromEventList();
  delete this;
}

void TBigEvent::GetExStateAtTime(TEventIterator* it, double t, const char** start, const char** end) {
  MoveIteratorToOrAfterTime(it, t);
  it->GetStartEndExStates(t, start, end);
}

void TBigEvent::InsertFNewBigEvent(TEventIterator*, char state, double time, const char* exState) {
  AddBigEventAfter(state, time, time, exState);
}

// Reads the source through its cursor, so any kind of block can be copied. Only state, times,
// extended state and the driven flag come along; lock, delay rule and minimum uncertainty take
// their defaults, unlike with Clone.
TEventIterator TBigEvent::InsertFCopyEvent(TEventIterator* it, const TEventIterator& src) {
  auto* copy = new TBigEvent(src.GetState(), src.GetMinTime(), src.GetMaxTime(), src.GetExStateRaw(),
                             src.IsDriven());
  AddEventBlockAfter(copy);
  // The returned cursor belongs to the same list as the one passed in, if that has a list.
  if (TEventList* list = it->IsAttachedTo()) return TEventIterator(*list, copy, 0);
  return TEventIterator(copy);
}

void TBigEvent::Dump(std::ostream& os) {
  os << "*TBigEventBlock: ";
  DumpBlockPart(os);
  os << " MinTime=";
  kv::WriteEventTime(os, MinTime);
  os << " MaxTime=";
  kv::WriteEventTime(os, MaxTime);
  os << " ExState=" << static_cast<const char*>(ExState) << '\n';
}
