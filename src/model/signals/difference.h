#pragma once
// Waveform differences of a compared row and the cursors over them.
//
// Comparing a row with its reference row (TSignal::Compare) lists the time
// intervals in which the two waveforms disagree.  Each compared row keeps
// its list and a filter cursor that passes over differences narrower than
// the row's tolerances: an interval opened by the compared row's own event
// is measured against the positive tolerance, one opened by the reference
// row's event against the negative one.  TDifferencesIterator walks the
// differences of all compared rows in time order, ties by row position
// (TSignalObj::TempPosition, which the caller renumbers first).
#include "core/dlist.h"
#include "core/mystring.h"

class TSignalObj;
class TSigObjIterator;

// The text a state stands for in a difference: "0", "1", "H", "L", "V",
// "X", "Z"; every other state (also 'U' and 'W') the empty text.
const char* ConvertStateToExState(char state);

class TEventDifference {
 public:
  // A state's text is the given one for 'V' (the value matters) and
  // ConvertStateToExState of the state otherwise.
  TEventDifference(double start, TSignalObj* startRow, double end, TSignalObj* endRow, char comparedState,
                   char referenceState, const char* comparedText, const char* referenceText, TSignalObj* owner);

  double Start;
  TSignalObj* StartRow;  // the row whose event opened the interval
  double End;
  TSignalObj* EndRow;
  // Copies: the events the texts came from may change or go before the
  // difference does.
  TMyString ComparedText;
  TMyString ReferenceText;
  TSignalObj* Owner;     // the compared row whose list holds the record
};

using TDifferenceList = DList<TEventDifference*>;

class TDifferenceFilterIterator {
 public:
  TDifferenceFilterIterator() = default;

  // Takes the tolerances; with a list, moves onto its first difference that
  // is wide enough (or its end).
  void Attach(TDifferenceList* list, double positive, double negative);
  bool IsValid() const;
  // The difference under the cursor, null off the differences.
  TEventDifference* Current() const { return IsValid() ? fElement->item : nullptr; }
  bool IsWideEnough(const TEventDifference* d) const;
  // Forward (backward), one step first when asked, to the next wide-enough
  // difference; null at the end (before the start).
  TEventDifference* IncSkipSmall(bool step);
  TEventDifference* DecSkipSmall(bool step);
  // The first difference, of any width, that ends at or after t.
  TEventDifference* QueueToTime(double t);
  // On to the first difference starting after t (strict) or at or after t;
  // the cursor stops on the last difference at the latest.
  void SetNextDifference(double t, bool strict);
  // Back to the last difference starting before t (strict) or at or before.
  void SetPrevDifference(double t, bool strict);
  // Onto the list's first element.
  void Rewind() {
    if (fList) fElement = fList->head.next;
  }
  bool ListEmpty() const { return !fList || (fList->head.next == &fList->tail); }
  bool AtLast() const { return IsValid() && fElement->next == &fList->tail; }
  bool AtFirst() const { return IsValid() && fElement->prev == &fList->head; }
  bool IsAttached() const { return fAttached != nullptr; }
  // The cursor's place, to be put back later.
  DListElement<TEventDifference*>* GetElement() const { return fElement; }
  void SetElement(DListElement<TEventDifference*>* e) { fElement = e; }

 private:
  TDifferenceList* fList = nullptr;
  DListElement<TEventDifference*>* fElement = nullptr;
  double fPositive = 0.0;
  double fNegative = 0.0;
  TDifferenceList* fAttached = nullptr;
};

using TDifferenceFilterList = DList<TDifferenceFilterIterator*>;

class TDifferencesIterator {
 public:
  TDifferencesIterator() = default;

  void Attach(TDifferenceFilterList* list);
  // Every filter onto its first wide-enough difference; the filter whose
  // difference starts earliest becomes current (the first filter when none
  // has one).
  TDifferenceFilterIterator* Restart();
  // The next difference across all rows: later start, or the same start on
  // a lower row.  Null when there is none.
  TDifferenceFilterIterator* IncSkipSmall();
  // The previous difference: earlier start, or the same start on a higher
  // row.  The filter that was current stays so when there is none; null
  // only without a current difference.
  TDifferenceFilterIterator* DecSkipSmall();
  // Every filter stands at its end.
  bool AtLastDifference() const;
  // The current difference is the one Restart chooses.  Every other filter
  // is left at its first difference.
  bool AtFirstDifference();
  // The filter of the row's differences becomes current, on the difference
  // that starts (byStart) or ends at t.
  void SetDifference(TSigObjIterator& row, double t, bool byStart);
  // A diagnostic listing of every filter's differences, appended to the
  // file; the cursors end where they were.
  void Dump(const char* fileName);
  TDifferenceFilterIterator* GetCurrent() const;

 private:
  TDifferenceFilterList* fList = nullptr;
  DListElement<TDifferenceFilterIterator*>* fElement = nullptr;
};
