#pragma once
// The edges of several signals merged into one stream in time order.
//
// The stimulus writers, the test-bench verification and scripts walk a
// diagram edge by edge across its rows.  The walk uses the rows' own
// visible iterators (TSignalObj::DrawCursor) as its cursors, so it is cheap
// but exclusive: between StartGetNextEdgeAfter and EndGetNextEdge the
// drawing window must not repaint, and only one walk runs at a time (the
// edge-time mode is global).  Rows that are not signals (buses) take no
// part.
#include <vector>

#include "model/events/eventiterator.h"

class TSigObjList;
class TSigObjIterator;

// The time at which an event counts.
enum TEdgeTimeMode : int {
  kEdgeAtMin = 1,   // its minimum time
  kEdgeAtMid = 2,   // the middle of its window
  kEdgeAtMax = 3,   // its maximum time
  kEdgeAtBoth = 4,  // both ends as two edges, the minimum first
};

// The mode of the walk in progress (any other value counts as kEdgeAtMin).
extern int gGetEdgeTime;

// No edge left: 2^48 base units.
inline constexpr double kNoMoreEdges = 281474976710656.0;

// Per row (by position in the list): whether the minimum of the event under
// its cursor was handed out already (mode 4).
using TEdgeWalkMarks = std::vector<int>;

// Sets the mode and puts every row's cursor on the event that closes the
// segment at t.
TEdgeWalkMarks StartGetNextEdgeAfter(TSigObjList& rows, double t, int mode);
// The time of the earliest edge at or after t over all rows (kNoMoreEdges
// when none), its row and event, and whether it is the event's minimum.
// Ties go to the earlier row.  The reported row's cursor moves past it.
double GetNextEdge(TSigObjList& rows, double t, TEdgeWalkMarks& marks, TSigObjIterator& row, TEventIterator& edge,
                   int& isMin);
// Puts every row's cursor back at the drawing window's first visible time.
void EndGetNextEdge(TSigObjList& rows, TEdgeWalkMarks& marks);
// The event's time under the current mode.
double GetEdgeTime(const TEventIterator& it);
