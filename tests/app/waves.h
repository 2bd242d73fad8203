#pragma once
// A row's waveform as a test reads it: its changes, "value@start" (a
// vector's value as its text).  An event carries the state of the segment
// that ends at it, so each value starts where the event before it ends.
#include <string>
#include <utility>
#include <vector>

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

// A one-bit row's record as the diagram file holds it, its events given as
// (state, ns).  An event holds the state of the segment that ends at it.
inline std::string RowText(const char* name, const char* direction, std::vector<std::pair<char, int>> events,
                           const std::string& props = "") {
  std::string text = std::string("SIGNAL\t") + name + "\nDIRECTION\t" + direction + "\nRADIX\tbin\n" + props + "PROPS!\n";
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string t = std::to_string(events[i].second * 1000);
    text += "E" + std::to_string(i) + "\t" + events[i].first + "\t" + t + "\t" + t + "\t\t1\t0\tDR\t0\n";
  }
  return text + "!\n\n";
}

}  // namespace apptest
