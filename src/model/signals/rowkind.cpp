#include "model/signals/rowkind.h"

#include <cstring>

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

void AddFutureExStateEvent(TSignal& signal, char state, const char* exState, double t) {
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
