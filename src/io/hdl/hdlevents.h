#pragma once
// Walks of a diagram in time order for the test-bench generator scripts.
//
// TNextHDLEvent merges the edges of a list of signal rows, the time
// markers, the samples and the setup and hold constraints into one stream
// ordered by time and hands them out one step at a time with a kind code:
//   'e' an edge of a walked row     'm' a time marker    's' a sample
//   't' a setup                     'h' a hold           'o' nothing left
// ('i' is the remembered kind before the first step; it is never handed
// out).  A script passes each step the time the step before returned and
// fetches the object behind the item through the accessor of its kind.
// Items at one time come as all edges (rows in list order), then the
// markers, the samples and the constraints, each group in the reverse of
// the order it was given in.
//
// TNextClockEvent hands out, one call at a time, the trigger times of one
// row for a chosen edge ("pos", "neg" or "both").
//
// Both walkers keep their own event cursors: a walk leaves the rows' drawing
// cursors alone, so the drawing window may repaint meanwhile and several
// walks may run side by side.
#include <memory>
#include <string>
#include <vector>

#include "core/dlistiter.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"

class TSignal;
class TSignalObj;
class TSample;
class TTimeMarker;
class TTimeConstraint;
class TSetup;
class THold;
class TParm;
class TParmList;

// The active diagram's rows that are neither clocks nor spacers (plain
// signals and buses, hidden ones included), in diagram order; the list does
// not own its rows.
std::unique_ptr<TSigObjList> CreateSignalList();

class TNextHDLEvent {
 public:
  // No lists yet; the delay selection is the open project's.
  TNextHDLEvent();
  ~TNextHDLEvent();
  TNextHDLEvent(const TNextHDLEvent&) = delete;
  TNextHDLEvent& operator=(const TNextHDLEvent&) = delete;

  // The rows to walk and the items to merge with their edges (any list may
  // be null: nothing of that kind).  Only samples proper (no sample delays,
  // no triggered samples), markers, and the setups and holds of the
  // parameter list take part.  Restarts the walk from the beginning.
  void SetLists(TSigObjList* signals, DSList<TSample*>* samples, DList<TTimeMarker*>* markers, TParmList* parms);
  // Only the rows' edges.
  void SetSignalList(TSigObjList* signals);

  // One step: the first item at or after t; its kind goes into kind[0].
  // Answers the item's time, or t itself when the kind is 'o'.
  double GetNextHDLEvent(double t, char* kind);

  // The item of the last step of that kind; null past the end of its list.
  TTimeMarker* GetCurrentMarker() const;
  TSample* GetCurrentSample() const;
  // The constraint under the constraint cursor as a setup (null when it is
  // a hold) or as a hold (null when it is a setup).
  TSetup* GetCurrentSetup() const;
  THold* GetCurrentHold() const;
  // The walker's cursor over the rows: on the row of the last edge found,
  // on the last row when the last search found none.
  TSigObjIterator* GetCurrentEventSignal() { return &fSignalCursor; }
  // The walker's event cursor of that row; after a step that answered 'e'
  // it stands on the edge.  Null when no row was searched yet.
  TEventIterator* GetCurrentEvent();
  // A cursor on the event after the current event of that row (an empty
  // cursor when there is none); null when no row was searched yet.
  std::unique_ptr<TEventIterator> GetFutureEvent();

  // The kind of the last step ('i' before the first).
  char GetLastKind() const { return fLastKind; }

 private:
  struct TRowCursor {
    TSignal* signal = nullptr;
    TEventIterator cursor;
  };
  void InitializeHDLEvents(DSList<TSample*>* samples, DList<TTimeMarker*>* markers, TParmList* parms);
  void EndGetNextHDLEvent();
  TTimeMarker* GetNextMarker(double t);
  TSample* GetNextSample(double t);
  TTimeConstraint* GetNextTimeConstraint(double t);
  // The earliest edge at or after t over the rows (first row on a tie): its
  // row index, or -1 when none.
  int SearchEdge(double t);
  double EdgeTime(const TEventIterator& it) const;
  char FigureOutFirst(TTimeMarker* marker, TSample* sample, TTimeConstraint* constraint, const TEventIterator& edge,
                      double& time) const;

  TSigObjList* fSignals = nullptr;
  std::vector<TTimeMarker*> fMarkers;
  std::vector<TSample*> fSamples;
  std::vector<TTimeConstraint*> fConstraints;
  size_t fMarkerAt = 0;
  size_t fSampleAt = 0;
  size_t fConstraintAt = 0;
  TSigObjIterator fSignalCursor;
  std::vector<TRowCursor> fRows;  // the walked rows' cursors, in list order
  int fCurrentRow = -1;           // index into fRows of the signal cursor's row
  char fLastKind = 'i';
  int fDelaySelection;
};

class TNextClockEvent {
 public:
  TNextClockEvent() = default;
  // Starts over on the row for the edge ("pos", "neg" or "both"; any other
  // text finds nothing).
  void SetClock(TSignalObj* row, const char* edge);
  // The next trigger time; found is 1 when there was one, else 0 (and the
  // answer 0.0).
  double GetNextClockTrigger(int& found);
  // The search behind GetNextClockTrigger: the earliest and latest time of
  // the first event of the next matching pair.
  bool GetClockTriggerTimes(TSignalObj* row, TEventIterator& clockCursor, TEventIterator& rowCursor, double& first,
                            double& second, const char* edge);
  const std::string& GetEdge() const { return fEdge; }

 private:
  TSignalObj* fRow = nullptr;
  TEventIterator fRowCursor;
  TEventIterator fClockCursor;
  std::string fEdge = "invalid";
};
