#pragma once
// A row's waveform as a test reads it: its changes, "value@start" (a
// vector's value as its text).  An event carries the state of the segment
// that ends at it, so each value starts where the event before it ends.
#include <string>

#include "model/events/eventiterator.h"
#include "model/signals/tsignal.h"

namespace apptest {

inline std::string Waves(TSignal* s, double unit = 1) {
  std::string out;
  std::string last;
  double start = 0;
  for (TEventIterator it = s->GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
    const char* ex = it.GetExStateRaw();
    const std::string state = it.GetState() == 'V' && ex ? std::string(ex) : std::string(1, it.GetState());
    if (state != last && it.GetMinTime() > start) {
      if (!out.empty()) out += ' ';
      out += state + "@" + std::to_string(int(start / unit + 0.5));
      last = state;
    }
    start = it.GetMaxTime();
  }
  return out;
}

}  // namespace apptest
