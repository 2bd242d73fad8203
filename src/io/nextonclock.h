#pragma once
// The clock-by-clock state walker.
//
// TNextEventOnClock walks a list of rows one rising edge of its clock at a
// time: it follows the first clock of the list and keeps, for every other
// row that is neither a clock nor a bus, a cursor on the event that holds the
// row's state just after the current clock time (an edge exactly at that
// time counts as passed).  The pattern-generator export makes one vector per
// step; scripts get walkers of their own.  Cursors only move forward: a new
// walk needs a new walker.  The walker owns neither the list, nor its rows,
// nor the clock.
#include <vector>

#include "model/events/eventiterator.h"

class TClock;
class TSignalObj;
class TSigObjList;

class TNextEventOnClock {
 public:
  TNextEventOnClock() = default;
  explicit TNextEventOnClock(TSigObjList* rows) { SetLists(rows); }

  // Takes the first clock of the list as the clock to follow (later clocks
  // are ignored) and every row that is neither clock nor bus as a signal,
  // hidden rows, spacers and rows not exported included.
  void SetLists(TSigObjList* rows);
  // One step to the next rising edge, then the state of every signal just
  // after it; the array of state cursors, one per signal in list order.
  TEventIterator* GetSignalStatesOnNextClock();
  // GetSignalStatesOnNextClock, back to the first signal; the clock time.
  double AdvanceToNextClock();

  // The signal at the current index, null past the last one.
  TSignalObj* GetCurrentSignal() const;
  // Its state cursor; past the last signal the shared empty cursor (state
  // 'U').
  TEventIterator* GetCurrentSignalState();
  void NextSignal() { ++fCurrent; }

  double GetClockTime() const { return fClockTime; }
  TClock* GetSampleClock() const { return fSampleClock; }
  int GetSignalCount() const { return fCount; }

 private:
  std::vector<TEventIterator> fSignalCursors;
  int fCount = 0;
  double fClockTime = 0.0;
  TClock* fSampleClock = nullptr;
  TEventIterator fClockCursor;
  std::vector<TEventIterator> fStateCursors;
  std::vector<TSignalObj*> fRows;
  int fCurrent = 0;
  // Answered past the last signal: no block, state 'U' (a copy of
  // NULL_EVENT_ITERATOR, so that a caller that steps it changes nothing
  // shared).
  TEventIterator fNoState;
};

// A new empty walker on the heap; the caller owns it.
TNextEventOnClock* NewNextEventOnClock();
