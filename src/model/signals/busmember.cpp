// What a group bus asks of its member signals when its segments are edited.
#include <vector>

#include "model/signals/bus.h"
#include "model/signals/signalhost.h"

void SetSegmentState(TSignal& s, double start, double end, char state) {
  (void)start;
  // The member event that closes the segment takes the state; a member
  // without an edge there keeps its waveform.
  TEventIterator e;
  SignalEventAtTime(s, end, e);
  if (e.Valid()) e.SetState(state);
}

void DeleteSegmentOfBus(TSignal& s, double t0, double t1) {
  std::vector<TEventIterator> doomed;
  for (TEventIterator e = s.Events.peekHead(); e.Valid(); e.GoNext())
    if (e.GetMinTime() >= t0 && e.GetMinTime() <= t1) doomed.push_back(e);
  ISignalHost& host = GetSignalHost();
  for (auto& e : doomed)
    if (e.Valid()) host.RemoveEventForUndo(s, e);
}
