#include "model/signals/rowkind.h"

#include <cstring>

#include "model/events/smallevent.h"

bool IsStimulusSignal(const TSignalObj& row) {
  return row.GetSignalActionType() == kActionNone && !row.IsSimulatedNow();
}

bool IsInoutSignal(const TSignalObj& row) {
  const TMyString& d = row.GetDirection();
  return d == "inout" || d == "persistent inout";
}

void AddFutureEvent(TSignal& signal, char state, double t) {
  TEventIterator last = signal.GetLastEvent();
  if (last.Valid() && last.GetMinTime() == t) {
    // The state begun at the last event's time lasted no time.
    signal.PendingState = state;
    return;
  }
  if (last.Valid() && last.GetState() == signal.PendingState) {
    // The waiting state continues the last segment.
    last.SetMinTimeIO(t);
    last.SetMaxTimeIO(t);
  } else {
    signal.AddSingleBitEvent(signal.PendingState, t);
  }
  signal.PendingState = state;
}

namespace {

// The waiting value becomes text; an unchanged value keeps its copy (an
// import of a slowly changing bus would otherwise copy every value twice).
void SetPendingExState(TSignal& signal, const char* text) {
  if (!text) text = "";
  if (std::strcmp(signal.PendingExState, text) != 0) signal.PendingExState = text;
}

}  // namespace

// The compact block that ends a row's events, when no cursor stands on it:
// its last event is read and moved in place.  A cursor made for every value
// an import delivers registered with the block and left it again, and
// cost more than the value.  A clock keeps its last event elsewhere.
TSmallEventBlock* UnwatchedLastBlock(TSignal& signal) {
  IEventBlock* b = signal.Events.tail.prev;
  if (!b->IsSmallEventBlock() || signal.ToClock()) return nullptr;
  const DList<TObserver*>& watchers = b->GetObservers();
  if (watchers.head.next != &watchers.tail || b->GetNumberOfEvents() < 1) return nullptr;
  return static_cast<TSmallEventBlock*>(b);
}

void AddFutureExStateEvent(TSignal& signal, char state, const char* exState, double t) {
  if (signal.Events.isEmpty() && !signal.ToClock()) {
    // No last event: the waiting value is the first.
    signal.AddSmallEvent(signal.PendingState, t, signal.PendingExState, 1);
    signal.PendingState = state;
    SetPendingExState(signal, exState);
    return;
  }
  if (TSmallEventBlock* b = UnwatchedLastBlock(signal)) {
    if (b->GetLastEventTime() == t) {
      signal.PendingState = state;
      SetPendingExState(signal, exState);
      return;
    }
    const TSmallEvent* r = b->LastRecord();
    const char* lastText = r->Text();
    if (r->GetState() == signal.PendingState && std::strcmp(lastText ? lastText : "", signal.PendingExState) == 0)
      b->SetLastEventTime(t);
    else
      signal.AddSmallEvent(signal.PendingState, t, signal.PendingExState, 1);
    signal.PendingState = state;
    SetPendingExState(signal, exState);
    return;
  }
  TEventIterator last = signal.GetLastEvent();
  if (last.Valid() && last.GetMinTime() == t) {
    signal.PendingState = state;
    SetPendingExState(signal, exState);
    return;
  }
  // The last event's own text (no radix conversion), compared in place.
  const char* lastText = last.Valid() ? last.GetExStateRaw() : nullptr;
  if (last.Valid() && last.GetState() == signal.PendingState &&
      std::strcmp(lastText ? lastText : "", signal.PendingExState) == 0) {
    last.SetMinTimeIO(t);
    last.SetMaxTimeIO(t);
  } else {
    signal.AddSmallEvent(signal.PendingState, t, signal.PendingExState, 1);
  }
  signal.PendingState = state;
  SetPendingExState(signal, exState);
}
