#include "model/signals/rowkind.h"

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

void AddFutureExStateEvent(TSignal& signal, char state, const char* exState, double t) {
  TEventIterator last = signal.GetLastEvent();
  if (last.Valid() && last.GetMinTime() == t) {
    signal.PendingState = state;
    signal.PendingExState = exState ? exState : "";
    return;
  }
  if (last.Valid() && last.GetState() == signal.PendingState &&
      signal.GetExState(&last, nullptr) == signal.PendingExState) {
    last.SetMinTimeIO(t);
    last.SetMaxTimeIO(t);
  } else {
    signal.AddSmallEvent(signal.PendingState, t, signal.PendingExState, 1);
  }
  signal.PendingState = state;
  signal.PendingExState = exState ? exState : "";
}
