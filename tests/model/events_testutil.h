#pragma once
// Helpers of the event-store tests.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/events/bigevent.h"
#include "model/events/eventiterator.h"
#include "model/events/eventlist.h"
#include "model/events/smallevent.h"

namespace evtest {

// Removal takes the smart event of the edge; compact events and events
// without attachments never look at it.
inline TSmartEvent& AnySmartEvent() {
  alignas(16) static unsigned char storage[256];
  return *reinterpret_cast<TSmartEvent*>(storage);
}

// A block of the chain as the tests see it: 'S' compact, 'B' big.
struct TBlockShape {
  char kind;
  long long events;
  int capacity;  // compact blocks only
  bool operator==(const TBlockShape& o) const {
    return kind == o.kind && events == o.events && (kind != 'S' || capacity == o.capacity);
  }
};

inline std::ostream& operator<<(std::ostream& os, const TBlockShape& s) {
  return os << s.kind << s.events << "/" << s.capacity;
}

inline std::vector<TBlockShape> Shape(const TEventList& list) {
  std::vector<TBlockShape> out;
  for (IEventBlock* b = list.head.next; b != &list.tail; b = b->next) {
    if (b->IsSmallEventBlock())
      out.push_back({'S', b->GetNumberOfEvents(), static_cast<TSmallEventBlock*>(b)->GetCapacity()});
    else
      out.push_back({'B', b->GetNumberOfEvents(), 0});
  }
  return out;
}

// One event as a walk from the head sees it.
struct TSeen {
  double min, max;
  char state;
  std::string exState;
  int driven;
  bool operator==(const TSeen& o) const {
    return min == o.min && max == o.max && state == o.state && exState == o.exState && driven == o.driven;
  }
};

inline std::ostream& operator<<(std::ostream& os, const TSeen& s) {
  return os << "{" << s.min << "," << s.max << "," << s.state << ",'" << s.exState << "'," << s.driven << "}";
}

inline std::vector<TSeen> Walk(TEventList& list) {
  std::vector<TSeen> out;
  for (TEventIterator it(list); it; it.GoNext())
    out.push_back({it.GetMinTime(), it.GetMaxTime(), it.GetState(), it.GetExStateRaw(), it.IsDriven()});
  return out;
}

// The cursor's cached time is the time of the event it stands on.
inline void ExpectCursorConsistent(const TEventIterator& it) {
  IEventBlock* b = it.GetEventBlock();
  ASSERT_NE(b, nullptr);
  if (b->IsSmallEventBlock()) {
    ASSERT_GE(it.BlockIndex, 0);
    ASSERT_LT(it.BlockIndex, b->GetNumberOfEvents());
    EXPECT_EQ(it.EventTime, b->GetAbsoluteTime(it.BlockIndex));
  }
}

// A list of plain events at the given times, states alternating from '0'.
inline void Fill(TEventList& list, const std::vector<double>& times) {
  char state = '0';
  for (double t : times) {
    list.AddSmallEvent(state, t, nullptr, 1);
    state = state == '0' ? '1' : '0';
  }
}

inline std::string Line(TEventIterator& it) {
  std::ostringstream os;
  it.printOn(os);
  return os.str();
}

inline std::string Lines(TEventList& list) {
  std::ostringstream os;
  for (TEventIterator it(list); it; it.GoNext()) it.printOn(os);
  return os.str();
}

}  // namespace evtest
