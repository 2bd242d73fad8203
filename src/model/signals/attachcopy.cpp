// Copying the markers and text objects of a time block along with its rows:
// into a block copy, and from there onto the rows the block is pasted on.
#include <cmath>

#include "core/active.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/naming.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

// Returns 0 when row designates no row, 1 when only the target's row was set, and 2 when the
// attachable was also anchored anew. In the first two cases target's event is untouched, so the
// caller must set it.
int TSignalObj::SetSmartEvent(double t, TSigObjIterator& row, bool reanchor, TSmartEvent* target,
                              TAttachable* attachable) {
  if (!row.GetList() || !row.GetElement() || !row.NotAtTail() || !row.Current()) return 0;
  target->SignalI = row;
  int count = 1;
  if (reanchor && attachable) {
    count = 2;
    // A separate smart event takes the new event, because target still has to supply the old
    // event's time for the pixel shift below.
    TSmartEvent moved(*target);
    // The search starts one unit early so that an event exactly at t can be found: for t 500 it
    // looks from 499.
    row.Current()->GetNextEvent(t - 1.0, moved.EventI);
    attachable->OldPaintRect = attachable->PaintRect;
    const int dx =
        static_cast<int>(std::lround(GetRowsHost().TimeToPixelWidthAsDouble(t - target->EventI.GetMinTime())));
    // The shift must come before FixToSmartEvent, which places a text object from PaintRect.
    attachable->PaintRect.left += dx;
    attachable->PaintRect.right += dx;
    attachable->FixToSmartEvent(&moved, attachable->Attachment);
  }
  target->SignalI = row;
  return count;
}

bool DoesAttachableFit(const TAttachable& a, double from, double to) {
  switch (a.Attachment) {
    case AttachedToEdge: {
      const double t = a.SmartEvent->EventI.GetMaxTime();
      // Open below and closed above, so neighbouring blocks never both take an edge: of (100,
      // 200], an edge at 100 is out and one at 200 is in.
      return from < t && t <= to;
    }
    case AttachedToSegment: {
      const double end = a.SmartEvent->EventI.GetMaxTime();
      // A copy steps back, leaving the object's own anchor in place. With no earlier event the
      // start counts as 0.
      TEventIterator before(a.SmartEvent->EventI);
      before.GoPrev();
      const double start = before.Valid() ? before.GetMaxTime() : 0.0;
      return start > from && end <= to;
    }
    case AttachedToSignal:
      return false;
    default:  // fixed to a time
      return from < a.Time && a.Time <= to;
  }
}

void TAttachableList::CopyAttachablesToAnotherList(TSigObjList& source, double from, double to,
                                                   TAttachableList& target, TSigObjList& targetRows, double shift,
                                                   bool fresh) {
  for (auto* e = head.next; e != &tail; e = e->next) {
    TAttachable* a = e->item;
    if (a->Attachment == AttachedToTime || !DoesAttachableFit(*a, from, to)) continue;
    TSignalObj* row = a->SmartEvent->GetSignal();
    TSigObjIterator found(source);
    // The row may be in source itself or be one that a source row was copied from; objects on
    // other rows are passed over.
    if (!row || !source.FindOriginal(row, found)) continue;
    const int position = source.getPos(found.Current());

    TAttachable* copy = nullptr;
    TTimeMarker* markerCopy = nullptr;
    if (a->GetSelType() == 3) {
      copy = new TTextObject(*static_cast<TTextObject*>(a));
    } else if (a->IsMarker()) {
      markerCopy = new TTimeMarker(*static_cast<TTimeMarker*>(a));
      // The copy starts with snapping off; the end of the loop decides whether it takes it over.
      markerCopy->SetSnap(false);
      if (fresh) AutoCreateName(*markerCopy, "MARK", 0);
      copy = markerCopy;
    } else {
      continue;  // only text objects and markers are copied
    }

    TSigObjIterator at(targetRows);
    // Rows correspond by position alone, so targetRows must be in the same order as source.
    for (int i = 0; i < position && at.NotAtTail(); ++i) at.PreInc();
    if (fresh) {
      // Pasted into the diagram: the row of its screen list that is the
      // target, or that the target was copied from.
      TSigObjList* screen = gActiveDiagram().scrSignals;
      TSigObjIterator onScreen;
      if (screen && at.NotAtTail() && at.Current()) {
        onScreen = TSigObjIterator(*screen);
        if (screen->FindOriginal(at.Current(), onScreen)) at = onScreen;
      }
    }
    if (copy->IsEdgeAnchored()) {
      // With fresh the copy is passed along and gets registered with its new edge; otherwise null
      // is passed and only the row is set. An event at 120 with shift 300 is looked for at 420.
      if (at.NotAtTail() && at.Current())
        at.Current()->SetSmartEvent(shift + a->SmartEvent->EventI.GetMinTime(), at, true, copy->SmartEvent,
                                    fresh ? copy : nullptr);
      if (!fresh) {
        // Kept in the block copy: it leans on the copied row's event
        // without being registered there.
        TSmartEvent moved;
        moved.SignalI = at;
        if (at.NotAtTail() && at.Current())
          at.Current()->GetNextEvent(shift + a->SmartEvent->EventI.GetMinTime() - 1.0, moved.EventI);
        // Until this line the copy still refers to the source row's event.
        copy->SmartEvent->EventI = moved.EventI;
      }
    } else {
      copy->Time = a->Time + shift;
    }
    if (markerCopy && a->IsMarker()) {
      auto* original = static_cast<TTimeMarker*>(a);
      // Snapping passes to the copy unless the original lies later: an original at 100 hands it to
      // a copy at 400, but one at 400 keeps it from a copy at 100.
      if (original->Props.Is("SnapOn") && !(original->GetTime() > copy->GetTime())) {
        original->SetSnap(false);
        markerCopy->SetSnap(true);
      }
    }
    target.addAtTail(copy);
  }
}
