// What a group bus asks of its member signals when its segments are edited.
#include "model/signals/bus.h"

void SetSegmentState(TSignal& s, double start, double end, char state) { s.SetSegmentState(start, end, state); }

void DeleteSegmentOfBus(TSignal& s, double t0, double t1) { s.DeleteSegmentOfBus(t0, t1); }
