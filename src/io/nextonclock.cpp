#include "io/nextonclock.h"

#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

void TNextEventOnClock::SetLists(TSigObjList* rows) {
  const int n = rows ? rows->getItemsInContainer() : 0;
  fSignalCursors.assign(static_cast<std::size_t>(n), TEventIterator());
  fStateCursors.assign(static_cast<std::size_t>(n), TEventIterator());
  fRows.assign(static_cast<std::size_t>(n), nullptr);
  fCount = 0;
  if (!rows) return;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignalObj* row = e->item;
    if (row->IsClock()) {
      if (fSampleClock) continue;
      fSampleClock = row->ToClock();
      // The cursor stands on the first event itself: for a clock that starts
      // with a rising edge the first step passes over it, reports the states
      // just after time 0, and the next steps the later rising edges.
      // Scripts and the pattern export count their vectors that way.
      fClockCursor = fSampleClock->GetFirstEventI();
      continue;
    }
    if (row->IsBus()) continue;
    TSignal* signal = row->ToSignal();
    if (!signal) continue;
    fSignalCursors[static_cast<std::size_t>(fCount)] = signal->GetFirstEventI();
    fRows[static_cast<std::size_t>(fCount)] = row;
    ++fCount;
  }
}

TEventIterator* TNextEventOnClock::GetSignalStatesOnNextClock() {
  // The clock: on to the next rising edge ('0' closes a low segment), whose
  // time becomes the clock time, and past it onto the falling edge after it.
  fClockCursor.GoNext();
  if (fClockCursor.Valid() && fClockCursor.GetState() == '0') {
    fClockTime = fClockCursor.GetMinTime();
    fClockCursor.GoNext();
  }
  const double t = fClockTime;
  for (int j = 0; j < fCount; ++j) {
    TEventIterator& next = fSignalCursors[static_cast<std::size_t>(j)];
    TEventIterator& state = fStateCursors[static_cast<std::size_t>(j)];
    if (!next.NotAtTail()) continue;
    TEventIterator candidate;
    if (state.Valid()) {
      candidate = state;
    } else {
      candidate = next;
      next.GoNext();
    }
    while (next.NotAtTail() && candidate.GetMinTime() <= t) {
      candidate = next;
      next.GoNext();
    }
    state = candidate;
  }
  return fStateCursors.data();
}

double TNextEventOnClock::AdvanceToNextClock() {
  GetSignalStatesOnNextClock();
  fCurrent = 0;
  return fClockTime;
}

TSignalObj* TNextEventOnClock::GetCurrentSignal() const {
  return fCurrent >= 0 && fCurrent < fCount ? fRows[static_cast<std::size_t>(fCurrent)] : nullptr;
}

TEventIterator* TNextEventOnClock::GetCurrentSignalState() {
  if (fCurrent >= 0 && fCurrent < fCount) return &fStateCursors[static_cast<std::size_t>(fCurrent)];
  fNoState = NULL_EVENT_ITERATOR;
  return &fNoState;
}

TNextEventOnClock* NewNextEventOnClock() { return new TNextEventOnClock; }
