/*
 * Merges the edges of a row list by keeping one cursor per signal and handing out the smallest
 * time on each call. StartGetNextEdgeAfter sets the global mode and places the cursors,
 * GetNextEdge steps the reported row's cursor past its edge, and EndGetNextEdge returns the
 * cursors to the drawing window. The marks are indexed by row position, buses included, so the
 * list must keep its size and order during a walk.
 */
#include "model/signals/edgewalk.h"

#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

int gGetEdgeTime = kEdgeAtMin;

double GetEdgeTime(const TEventIterator& it) {
  switch (gGetEdgeTime) {
    case kEdgeAtMid: return (it.GetMinTime() + it.GetMaxTime()) / 2.0;
    case kEdgeAtMax:
    case kEdgeAtBoth: return it.GetMaxTime();
    default: return it.GetMinTime();
  }
}

TEdgeWalkMarks StartGetNextEdgeAfter(TSigObjList& rows, double t, int mode) {
  gGetEdgeTime = mode;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc())
    if (TSignal* s = it.Current()->ToSignal()) s->SetVisibleI(t);
  return TEdgeWalkMarks(static_cast<std::size_t>(rows.getItemsInContainer()), 0);
}

double GetNextEdge(TSigObjList& rows, double t, TEdgeWalkMarks& marks, TSigObjIterator& row, TEventIterator& edge,
                   int& isMin) {
  double best = kNoMoreEdges;
  TSignal* winner = nullptr;
  std::size_t winnerIndex = 0;
  std::size_t i = 0;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc(), ++i) {
    TSignal* s = it.Current()->ToSignal();
    if (!s || !s->HasEvents()) continue;
    TEventIterator& c = s->DrawCursor;
    if (c.IsAttachedTo() != &s->Events) c = s->Events.peekHead();
    // A cursor on the list head has no event yet, so it steps onto the first one before the loop
    // passes the edges earlier than t.
    if (!c.NotAtHead()) c.GoNext();
    while (c.Valid() && GetEdgeTime(c) < t) c.GoNext();
    if (!c.Valid()) continue;
    bool candidate = false;
    double time = 0.0;
    int minimum = 1;
    // GetEdgeTime gives the maximum in this mode, so an event with the window 10 to 14 stays under
    // the cursor for both edges: 10 first, then 14 once its mark is set.
    if (gGetEdgeTime == kEdgeAtBoth) {
      if (c.GetMinTime() < best) {
        const bool minLeft = i < marks.size() && marks[i] == 0;
        if (c.GetMinTime() >= t && minLeft) {
          candidate = true, time = c.GetMinTime(), minimum = 1;
        } else if (c.GetMaxTime() < best) {
          candidate = true, time = c.GetMaxTime(), minimum = 0;
        }
      }
    } else if (const double et = GetEdgeTime(c); et < best) {
      candidate = true, time = et;
    }
    if (!candidate) continue;
    best = time;
    isMin = minimum;
    row = it;
    edge = c;
    winner = s;
    winnerIndex = i;
  }
  if (!winner) {
    // On the last row, with its cursor at its end.
    row = TSigObjIterator(rows);
    while (row.NotAtTail() && row.GetElement()->next != &rows.tail) row.PreInc();
    if (row.NotAtTail() && row.Current()) {
      if (TSignal* s = row.Current()->ToSignal()) edge = s->DrawCursor;
    }
    return kNoMoreEdges;
  }
  TEventIterator& c = winner->DrawCursor;
  if (gGetEdgeTime == kEdgeAtBoth && winnerIndex < marks.size()) {
    // An event whose two times are equal counts as one edge, and its cursor moves on at once.
    if (isMin && c.GetMinTime() != c.GetMaxTime()) {
      marks[winnerIndex] = 1;  // the maximum follows on the next call
      return best;
    }
    marks[winnerIndex] = 0;
  }
  c.GoNext();
  return best;
}

void EndGetNextEdge(TSigObjList& rows, TEdgeWalkMarks& marks) {
  marks.clear();
  const double first = GetRowsHost().PixelsToTime(0);
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc())
    if (TSignal* s = it.Current()->ToSignal()) s->SetVisibleI(first);
}
