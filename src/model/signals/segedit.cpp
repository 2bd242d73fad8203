// Editing a signal's waveform segment by segment, and the block copy and
// paste the clipboard document is made of.
//
// An event closes the segment that ends at its time and carries that
// segment's state, so a segment (start, end] is edited through the event at
// end, and a boundary event at start keeps the waveform before it.  Every
// operation leaves the undo snapshot to its caller.
#include <cstring>

#include "core/active.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/smartevent.h"
#include "model/signals/bus.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"

namespace {

// A cursor on the row in the active list (at the end when absent); the edge
// moves need it to find locks and bus members.
TSigObjIterator RowCursorOf(TSignalObj* row) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return TSigObjIterator();
  TSigObjIterator it(*rows);
  it.findF(row);
  return it;
}

bool SameExState(const TEventIterator& a, const TEventIterator& b) {
  const char* x = a.GetExStateRaw();
  const char* y = b.GetExStateRaw();
  return std::strcmp(x ? x : "", y ? y : "") == 0;
}

bool SameState(const TEventIterator& a, const TEventIterator& b) {
  return a.GetState() == b.GetState() && SameExState(a, b);
}

int PixelSlant() {
  TOptions* o = GetOptions();
  return o ? o->GetPixelSlant() : 0;
}

// Moves an event to new times keeping min <= max at every step.
void SetEventTimes(TEventIterator& e, double minTime, double maxTime) {
  if (minTime > e.GetMinTime()) {
    e.SetMaxTime(maxTime);
    e.SetMinTime(minTime);
  } else {
    e.SetMinTime(minTime);
    e.SetMaxTime(maxTime);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Segments

void TSignal::ChangeSegmentState(char state, TEventIterator& it) {
  if (state == 'E') {
    // Not a state: the bus value of the segment is asked for.
    GetRowsHost().CreateBusVectorDialog(*this, it);
  } else if (it.Valid()) {
    const char old = it.GetState();
    it.SetState(state);
    if (old != state) SimulateIfNecessary();
  }
  GetRowsHost().InvalidateDrawWnd(true);
}

void TSignal::SetSegmentState(double start, double end, char state) {
  if (state == 'U') return;
  TEventIterator e = Events.peekHead();
  e.MoveIteratorToOrAfterTime(end);
  if (!e.Valid()) {
    AddSingleBitEvent(state, end);
    return;
  }
  char old = e.GetState();
  if (old == state) return;
  // Edges strictly inside the range would be left standing between the two
  // new boundaries, out of time order: the range takes one state, so they
  // go, and the boundary at start carries the state that was in force there.
  TEventIterator inner;
  if (GetNextEvent(start, inner) && inner.GetMinTime() < end && !IsReallyEqual(inner.GetMinTime(), end) &&
      !(inner == e)) {
    old = inner.GetState();
    while (inner.Valid() && inner.GetMinTime() < end && !IsReallyEqual(inner.GetMinTime(), end) && !(inner == e)) {
      TEventIterator next(inner);
      next.GoNext();
      GetSignalHost().RemoveEventForUndo(*this, inner);
      inner = next;
    }
    e = Events.peekHead();
    e.MoveIteratorToOrAfterTime(end);
  }
  TEventIterator cursor(e);
  cursor.GoPrev();
  if (IsReallyEqual(e.GetMinTime(), end)) {
    e.SetState(state);
  } else {
    cursor.InsertFNewBigEvent(state, end, nullptr);
  }
  const bool boundary = cursor.Valid() ? !IsReallyEqual(cursor.GetMinTime(), start) : start != 0.0;
  if (boundary) cursor.InsertFNewBigEvent(old, start, nullptr);
}

void TSignal::DeleteSegment(double t0, double t1) {
  // A simulated waveform is the simulator's; an edit would be overwritten.
  if (IsSimulated()) return;
  TEventIterator e;
  SignalEventAtTime(*this, t1, e);
  if (!e.Valid()) return;
  TEventIterator b;
  SignalEventAtTime(*this, t0, b);
  TEventIterator n(e);
  n.GoNext();
  ISignalHost& host = GetSignalHost();
  host.RemoveEventForUndo(*this, e);
  if (b.Valid() && n.Valid() && SameState(b, n)) host.RemoveEventForUndo(*this, b);
}

void TSignal::DeleteSegmentOfBus(double t0, double t1) {
  TEventIterator e;
  SignalEventAtTime(*this, t1, e);
  if (!e.Valid()) return;
  TEventIterator b;
  SignalEventAtTime(*this, t0, b);
  if (!b.Valid() && t0 != 0.0) {
    // The member had no edge where the bus segment starts: it keeps its
    // value up to there.
    TEventIterator before(e);
    before.GoPrev();
    before.InsertFNewBigEvent(e.GetState(), t0, e.GetExStateRaw());
    SignalEventAtTime(*this, t0, b);
    SignalEventAtTime(*this, t1, e);
    if (!e.Valid()) return;
  }
  TEventIterator n(e);
  n.GoNext();
  ISignalHost& host = GetSignalHost();
  host.RemoveEventForUndo(*this, e);
  if (b.Valid() && n.Valid() && b.GetState() == n.GetState()) host.RemoveEventForUndo(*this, b);
}

void TSignal::InsertNewSegment(int x, int y) {
  (void)y;  // the row's band is found through the host
  if (IsSpacer() || IsPliWatched()) return;
  if (!HasEvents()) return;
  IRowsHost& host = GetRowsHost();
  const double t = host.PixelsToTime(x);
  TEventIterator n = GetNearestEvent(t);
  // On an edge the mouse moves it; a new segment needs room.
  if (n.GetMinTime() <= t && t <= n.GetMaxTime()) return;
  TEventIterator closing(n);
  if (closing.GetMaxTime() > t) closing.GoPrev();
  closing.GoNext();
  if (!closing.Valid()) return;
  const char s = closing.GetState();
  const TMyString ex(closing.GetExStateRaw());
  const char selected = host.GetPaletteState();
  const char s2 = (s != 'V' && s == selected) ? host.GetPaletteToggleState() : selected;
  TEventIterator cursor(closing);
  cursor.GoPrev();
  cursor.InsertFNewBigEvent(s, t - 1.0, ex.Len() ? static_cast<const char*>(ex) : nullptr);
  cursor.GoNext();
  cursor.InsertFNewBigEvent(s2, t, nullptr);

  TEventIterator edge = GetNearestEvent(t);
  const bool inserting = host.SelectInsertedEdge(*this, edge);
  const int slant = PixelSlant();
  Invalidate(nullptr, host.TimeToPixels(t - 1.0) - slant - 2, host.TimeToPixels(t) + slant + 2);
  SimulateIfNecessary();
  if (!inserting && host.IsBusEditing()) {
    TEventIterator seg;
    GetNextEvent(t - 1.0, seg);
    if (seg.Valid()) host.CreateBusVectorDialog(*this, seg);
  }
}

void TSignal::SectionAdd(double t, char state) {
  AddSingleBitEvent(state, t);
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->AdjustLastEventTime(t);
}

void TSignal::SectionAddNoDup(double t, char state) {
  TEventIterator last = GetLastEvent();
  if (last.Valid() && last.GetState() == state && state != 'V' && last.ParmListEmpty()) {
    TSmartEvent edge(RowCursorOf(this), last);
    edge.ShoveToMin(t);
    UnkinkAndRepaint();
  } else {
    SectionAdd(t, state);
  }
  TEventIterator seg;
  GetNextEvent(t - 1.0, seg);
  Invalidate(nullptr, 0, -1);
  if (seg.Valid() && GetRowsHost().IsBusEditing()) GetRowsHost().CreateBusVectorDialog(*this, seg);
}

void TSignal::AppendNewSegment(double t, char state) {
  IRowsHost& host = GetRowsHost();
  double from = host.PixelsToTime(0);
  if (TEventIterator last = GetLastEvent(); last.Valid()) {
    from = last.GetMinTime() - 1.0;
    if (const int slant = PixelSlant(); slant > 0) from -= host.PixelsToTime(2 * slant) - host.PixelsToTime(0);
  }
  SectionAddNoDup(t, state);
  // The window repaints the new stretch and the old last edge in its next
  // paint, instead of drawing on it outside one.
  const int slant = PixelSlant();
  Invalidate(nullptr, host.TimeToPixels(from) - slant, host.TimeToPixels(t) + slant);
}

void TSignal::ShowAppendedNewSegment(double t) {
  IRowsHost& host = GetRowsHost();
  double from = host.PixelsToTime(0);
  TEventIterator before = GetLastEvent();
  if (before.Valid()) before.GoPrev();
  if (before.Valid()) from = before.GetMinTime();
  const int slant = PixelSlant();
  Invalidate(nullptr, host.TimeToPixels(from) - slant, host.TimeToPixels(t) + slant);
}

// ---------------------------------------------------------------------------
// Blocks

void TSignal::CopyEventsBetween(TSignal* dest, double from, double to) {
  if (!dest) return;
  TEventIterator it;
  if (!GetNextEvent(from, it)) return;
  double noted = 0.0;
  do {
    dest->Events.AddCopyEvent(it);
    noted = it.GetMinTime();
    it.GoNext();
  } while (noted < to && it.Valid());
  TEventIterator last = dest->Events.peekTail();
  if (last.Valid() && last.GetMinTime() > to) {
    const double width = last.GetMaxTime() - last.GetMinTime();
    SetEventTimes(last, to, to + width);
  }
}

void TSignal::ShoveAllEventsAfter(double t, double amount) {
  TEventIterator it;
  if (!GetNextEvent(t - 1.0, it)) return;
  TSmartEvent first(RowCursorOf(this), it);
  first.ShoveEventsBy(amount, 0, 2147483647);
}

void TSignal::DeleteBlock(double start, double length) {
  TEventIterator cur;
  if (GetNextEvent(start + length, cur)) {
    cur.GoPrev();
  } else {
    cur = Events.peekTail();
  }
  while (cur.Valid()) {
    if (start != 0.0 && cur.GetMinTime() <= start) break;
    TEventIterator earlier(cur);
    earlier.GoPrev();
    if (start != 0.0 && (!earlier.Valid() || earlier.GetMinTime() < start)) {
      // The earliest edge inside the block stays, at start, so that the
      // state after the block follows from it.
      TSmartEvent edge(RowCursorOf(this), cur);
      edge.ShoveToMax(start);
      break;
    }
    const double t0 = earlier.Valid() ? earlier.GetMinTime() - 1.0 : -1.0;
    DeleteSegment(t0, cur.GetMinTime());
    cur = earlier;
  }
}

void TSignal::CopyEventsToAnotherSignal(TSigObjIterator& targetRow, double from, double to, double at, bool insert) {
  if (!targetRow.GetList() || !targetRow.GetElement() || !targetRow.NotAtTail()) return;
  TSignal* target = targetRow.Current() ? targetRow.Current()->ToSignal() : nullptr;
  if (!target) return;
  const double length = to - from;
  const double offset = at - from;

  TEventIterator src;
  const bool haveSource = GetNextEvent(from, src);
  TEventIterator probe;
  const bool later = target->GetNextEvent(at, probe);
  if (later || (!insert && at == 0.0 && target->HasEvents())) {
    if (insert) {
      TEventIterator::ShoveFlag = true;
      target->ShoveAllEventsAfter(at + 1.0, length);
      TEventIterator::ShoveFlag = false;
    } else {
      target->DeleteBlock(at, length);
    }
  }

  TEventIterator cursor;
  const bool onEvent = target->GetNextEvent(at - 1.0, cursor);
  TEventList stand;  // stands in for an empty block
  if (!haveSource) {
    char state = '0';
    TMyString ex;
    if (onEvent) {
      state = cursor.GetState();
      ex = cursor.GetExStateRaw();
    } else if (TEventIterator last = target->GetLastEvent(); last.Valid()) {
      state = last.GetState();
      ex = last.GetExStateRaw();
    }
    stand.AddBigEvent(state, to, to, ex.Len() ? static_cast<const char*>(ex) : nullptr);
    src = stand.peekHead();
  }
  const TEventIterator first(src);
  if (!target->HasEvents()) target->DrawCursor = target->Events.peekHead();
  if (!onEvent) cursor = target->Events.peekTail();

  if (onEvent) {
    if (cursor.GetMinTime() <= at + 0.1) {
      if (SameState(cursor, first)) {
        TSmartEvent edge(targetRow, cursor);
        edge.ShoveToMax(first.GetMinTime() + offset);
        src.GoNext();
      }
    } else if (SameState(cursor, first) || at == 0.0) {
      cursor.GoPrev();
    } else {
      // The target's segment is cut at the paste time: its state holds up to
      // there, the block follows.
      const TEventIterator cut(cursor);
      cursor.GoPrev();
      TEventIterator copy = cursor.InsertFCopyEvent(cut);
      copy.SetOnMovedEvents(false);
      SetEventTimes(copy, at, at);
      cursor = copy;
    }
  }

  for (; src.Valid(); src.GoNext()) {
    TEventIterator copy = cursor.InsertFCopyEvent(src);
    SetEventTimes(copy, src.GetMinTime() + offset, src.GetMaxTime() + offset);
    cursor = copy;
  }

  if (cursor.Valid() && cursor.GetMinTime() < at + length) {
    const double u = cursor.GetMinUncertainty();
    SetEventTimes(cursor, at + length - u, at + length);
  }
  TEventIterator after;
  if (cursor.Valid() && target->GetNextEvent(at + length, after) && SameState(after, cursor))
    GetSignalHost().RemoveEventForUndo(*target, cursor);
  stand.flush(1);
}
