#pragma once
// TSmartEvent: one edge of the diagram, named by its row and its event.
//
// Parameters hold their two edges as smart events: a row cursor on the
// row that holds the edge, and an event cursor on the edge.  Copying one
// copies both cursors (the event cursor follows its event when the event's
// block is split or converted).
//
// MovedEvents is the diagram-wide list of edges that an edit moved; the
// pass that pushes neighbouring edges back into order works it off.
//
// Only what the timing parameters need of smart events is here: locks, the
// position of the edge in its row, the delay that places it, and the moved
// list.  The shoves and the unkinking pass belong with the event store.
#include "core/dlist.h"
#include "model/events/eventiterator.h"
#include "model/parameters/smartdelayptr.h"
#include "model/signals/siglist.h"

class TSignalObj;

class TSmartEvent {
 public:
  TSmartEvent() = default;
  TSmartEvent(const TSigObjIterator& row, const TEventIterator& event) : SignalI(row), EventI(event) {}

  // The row of the edge; null when the row cursor stands on no row.
  TSignalObj* GetSignal() const;
  // Both cursors stand on something: a row and a real event.
  bool IsValid() const;

  // The edge's block locks it (directly or through dominant delays) or the
  // row is locked.  The X form leaves the walk marks set.
  bool XIsLocked();
  bool IsLocked();
  void ClearTraverseFlags();
  bool IsDraggable() { return !IsLocked(); }
  // The row is locked or the edge is locked directly, while the shove
  // switch is off.
  bool IsUnmoveable();

  // The 0-based position of the event among the row's events, -1 when the
  // row does not hold it.  SetPos puts the event cursor on event n.
  long long GetPos() const;
  void SetPos(long long n);

  // The delay that places the edge: for a clock row the clock's buffer
  // delay for the edge (falling for a '1' edge, rising otherwise), else the
  // dominant delay of the event; a null handle when none places it.
  TSmartDelayPtr GetDominantDelay();

  // --- Moving edges (model/parameters/unkink.cpp) ------------------------
  // The row may move the edges of all its members (a bus); otherwise, unless
  // the edge already lies at t or is locked, the edge moves to t keeping
  // its uncertainty and is listed in MovedEvents.
  void ShoveToMin(double t);
  void ShoveToMax(double t);
  // The edge and up to `before` edges before and `after` edges after it
  // move by dt; their parameters are told.
  void ShoveEventsBy(double dt, long before, long after);
  // One bound to t, the other only as far as min <= max needs; no locks
  // consulted; listed in MovedEvents.
  void UnkinkShoveToMin(double t);
  void UnkinkShoveToMax(double t);
  // Pushing the neighbours of this (moved) edge back into order.
  void SquishLeftMinEdges(TEventIterator& it, double& t);
  void SquishLeftMaxEdges(TEventIterator& it, double& t);
  void SquishRightMinEdges(TEventIterator& it, double& t);
  void SquishRightMaxEdges(TEventIterator& it, double& t);
  void SquishEdgesToLeft(TEventIterator& stop) const;
  void SquishEdgesToRight(TEventIterator& stop) const;
  // Edges may not overlap: each starts one unit after the previous ends.
  void Unkink();
  // Windows may overlap; min times and max times each stay in order.
  void UnkinkWithOverlapping();
  // Repaints what the move of this edge changed; the old times follow.
  void InvalidateMovementRegion();

  // Same row (list and element) and same event.
  bool operator==(const TSmartEvent& o) const { return SignalI == o.SignalI && EventI == o.EventI; }

  TSigObjIterator SignalI;
  TEventIterator EventI;

 private:
  // The edge and the count - 1 after it move by dt; the cursor ends after
  // the last one moved.
  void ShoveRunBy(double dt, long long count);
};

// A list of edges that owns them.
class TSmartEventList : public DList<TSmartEvent*> {
 public:
  TSmartEventList() = default;
  ~TSmartEventList() override;

  // Unless the edge's event carries the moved mark already, marks it and
  // puts a copy at the head (tail).
  void AddCopyAtHead(const TSmartEvent& e);
  void AddCopyAtTail(const TSmartEvent& e);
  // Deletes every entry.
  void Flush();
  // Deletes the entries on rows of the list (a diagram lets go of its rows:
  // an entry left would stand on a row that is gone).
  void ForgetRowsOf(const DList<TSignalObj*>* rows);
};

// The edges moved since the last unkinking pass.
extern TSmartEventList MovedEvents;

// The searches of the unkinking, each from an edge away from it.
TEventIterator FindLeftBlockingOrUnkinkedEvent(TEventIterator e);
TEventIterator FindLeftUnkinkedEvent(TEventIterator e);
TEventIterator FindRightBlockingOrUnkinkedEvent(TEventIterator e);
TEventIterator FindRightUnkinkedEvent(TEventIterator e);
TEventIterator FindLeftBlockingOrUnkinkedMaxEvent(TEventIterator e, double& t);
TEventIterator FindRightBlockingOrUnkinkedMinEvent(TEventIterator e, double& t);

// Works off MovedEvents (at most 10000 entries): the neighbours of every
// moved edge are pushed back into order, the regions repainted, the list
// emptied; with `simulate` the diagram simulation runs again when needed.
void UnkinkDiagram(bool simulate);
// The most entries one UnkinkDiagram works off.
inline constexpr int kUnkinkStepLimit = 10000;

// The diagram simulation runs again when the diagram needs it (the
// program installs the hook; without one nothing happens).  True when a
// simulation was started.  Setting the hook answers the previous one.
using TSimulateHook = bool (*)();
TSimulateHook SetSimulateIfNecessaryHook(TSimulateHook hook);
bool SimulateIfNecessary();
// The rows' HDL code may have changed since the last UnkinkDiagram, which
// clears it at its end.
extern bool gHdlCodeChanged;
