/*
 * Moves a cursor over the differences that the compare rows keep and shows the one it stands on.
 * RebuildDifferences gathers the filter iterators of the plain compare rows into a list owned by
 * the cursor object, attaches the cursor and compares the rows again. Step first puts the cursor
 * where the selection is, so that stepping goes on from an edge picked by hand, then moves it;
 * SelectDifference and ScrollToSelection turn the result into a visible selection. Without a list,
 * a valid selection or differences in the current row, a step falls back to CmDiffFirst, which
 * builds the list anew.
 */
#include "view/differences.h"

#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/drawwnd.h"
#include "view/selection.h"

namespace {
// Not owned. Null selects the fallback in GetDifferenceDisplays, and SetDifferenceDisplays hands
// back the former pointer so that a caller can restore it.
IDifferenceDisplays* gDisplays = nullptr;

constexpr int kCompareAction = 3;

// A null row counts as no compare row, so SelectDifference can pass a difference's StartRow
// unchecked.
bool IsCompareRow(const TSignalObj* row) { return row && row->GetSignalActionType() == kCompareAction; }
}  // namespace

bool IDifferenceDisplays::UpdateDifferences() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  return rows && AnyCompareRowDiffers(*rows);
}

void IDifferenceDisplays::HarborSetEnablesBasedOnCompare(bool) {}

IDifferenceDisplays& GetDifferenceDisplays() {
  static IDifferenceDisplays fallback;
  return gDisplays ? *gDisplays : fallback;
}

IDifferenceDisplays* SetDifferenceDisplays(IDifferenceDisplays* displays) {
  IDifferenceDisplays* previous = gDisplays;
  gDisplays = displays;
  return previous;
}

bool AnyCompareRowDiffers(TSigObjList& rows) {
  for (auto* e = rows.head.next; e != &rows.tail; e = e->next) {
    TSignal* s = e->item->ToSignal();
    if (!s || !IsCompareRow(s)) continue;
    // The probe is a copy, so that rewinding it leaves the row's own iterator, which the cursor
    // list shares, at its place.
    TDifferenceFilterIterator probe = *s->GetDifferenceFilterIterator();
    probe.Rewind();
    // A first difference too narrow to show does not settle the answer: IncSkipSmall looks further
    // along the row for a wider one.
    if (probe.IsValid() && (probe.IsWideEnough(probe.Current()) || probe.IncSkipSmall(false))) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------

TDiagramDifferences::~TDiagramDifferences() { Clear(); }

void TDiagramDifferences::Clear() {
  // The cursor is detached before the list is deleted; otherwise it would keep a pointer to freed
  // memory.
  Differences.Attach(nullptr);
  if (fList) {
    // The filter iterators belong to their rows.
    fList->flush(0);
    delete fList;
    fList = nullptr;
  }
}

// Null without a list, without a current row, and for a row whose filter has nothing in it; the
// callers take all three as "no difference".
TEventDifference* TDiagramDifferences::Current() const {
  if (!fList) return nullptr;
  TDifferenceFilterIterator* f = Differences.GetCurrent();
  return f && !f->ListEmpty() ? f->Current() : nullptr;
}

void TDiagramDifferences::CmDiffCompare(TSigObjList& rows) {
  rows.CompareAllCompareSignals();
  UpdateDifferenceDisplaysAndControls(*this);
}

void TDiagramDifferences::RebuildDifferences(TSigObjList& rows) {
  Clear();
  fList = new TDifferenceFilterList;
  for (auto* e = rows.head.next; e != &rows.tail; e = e->next) {
    // Only plain signals keep differences; another row carrying the compare
    // action has none to step through.
    TSignal* s = e->item->ToSignal();
    if (s && IsCompareRow(s)) fList->addAtTail(s->GetDifferenceFilterIterator());
  }
  Differences.Attach(fList);
  rows.CompareAllCompareSignals();
}

// The rows are compared again each time, so the cursor starts from their present waveforms. When
// nothing differs, the selection and the scroll position stay as they are.
void TDiagramDifferences::CmDiffFirst(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd) {
  RebuildDifferences(rows);
  Differences.Restart();
  if (!Current()) return;
  SelectDifference(rows, sel, wnd);
  ScrollToSelection(wnd, sel);
}

void TDiagramDifferences::Step(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd, bool forward) {
  TDifferenceFilterIterator* f = fList ? Differences.GetCurrent() : nullptr;
  if (!sel.IsValid() || !f || f->ListEmpty()) {
    CmDiffFirst(rows, sel, wnd);
    return;
  }
  SetDifferenceToSelection(sel);
  if (!forward) {
    // Placing the cursor rewinds the other rows' filters to their first
    // difference, from where a step back would pass over every later one of
    // theirs: each goes to its first difference at or after the current one
    // first, so that the step back finds the nearest earlier difference.
    TDifferenceFilterIterator* current = Differences.GetCurrent();
    if (TEventDifference* d = current ? current->Current() : nullptr) {
      for (auto* e = fList->head.next; e != &fList->tail; e = e->next) {
        // The current row's filter keeps its place, since that is the position to step back from.
        if (e->item == current || e->item->ListEmpty()) continue;
        e->item->Rewind();
        e->item->SetNextDifference(d->Start, false);
      }
    }
  }
  TDifferenceFilterIterator* placed = Differences.GetCurrent();
  if (forward && placed && !placed->IsValid() && sel.GetEventI().Valid()) {
    // An edge before the row's first difference leaves that row's filter in
    // front of its list, from where the cursor finds no next difference; the
    // next one is then the first of all that starts at or after the edge.
    const double t = sel.GetEventI().GetMinTime();
    Differences.Restart();
    // With the edge at 500 and differences starting at 200, 480 and 700, the loop stops at 700. It
    // also ends when there is nothing further, with the cursor possibly still before the edge,
    // hence the second test of Start below.
    while (Current() && Current()->Start < t)
      if (!Differences.IncSkipSmall()) break;
    if (Current() && Current()->Start >= t) {
      SelectDifference(rows, sel, wnd);
      ScrollToSelection(wnd, sel);
    }
    return;
  }
  TDifferenceFilterIterator* now = forward ? Differences.IncSkipSmall() : Differences.DecSkipSmall();
  if (!now || !now->Current()) return;
  SelectDifference(rows, sel, wnd);
  ScrollToSelection(wnd, sel);
}

void TDiagramDifferences::SetDifferenceToSelection(TSelection& sel) {
  if (!sel.IsValid() || !sel.GetEventI().Valid()) {
    Differences.Restart();
    return;
  }
  TSigObjIterator row = sel.GetSignalI();
  TEventIterator edge = sel.GetEventI();
  // The selected segment ends at this edge and begins at the edge before it, or at time 0 for the
  // row's first edge.
  const double t = edge.GetMinTime();
  double t0 = 0.0;
  TEventIterator before = edge;
  before.GoPrev();
  if (before.Valid()) t0 = before.GetMinTime();
  TEventDifference* d = Current();
  // A difference lying wholly inside the selected segment stays current: with edges at 100 and
  // 400, one from 150 to 200 is placed by its own start. Placing by the edge's time would lose
  // which of several differences in that segment was current.
  if (d && row.NotAtTail() && d->Owner == row.Current() && t0 <= d->Start && t >= d->End) {
    Differences.SetDifference(row, d->Start, true);
    return;
  }
  Differences.SetDifference(row, t, false);
}

void TDiagramDifferences::SelectDifference(TSigObjList& rows, TSelection& sel, TDrawWndCore& wnd) {
  TEventDifference* d = Current();
  if (!d) return;
  const bool startOnCompare = IsCompareRow(d->StartRow);
  const double at = startOnCompare ? d->Start : d->End;
  TSigObjIterator row(rows);
  if (!row.findF(d->Owner)) return;
  TEventIterator ev = d->Owner->GetNearestEvent(at);
  if (ev.Valid()) {
    const double t = ev.GetMinTime();
    // The nearest edge may lie on either side, but a segment is selected by the edge that ends it.
    // For a start at 100 with edges at 100 and 300, the edge at 100 is passed and 300 taken. For
    // an end at 300, an edge at 300 is already the right one.
    if ((startOnCompare && t <= at) || (!startOnCompare && t < at)) {
      TEventIterator next;
      d->Owner->GetNextEvent(ev, next);
      ev = next;
    }
  }
  if (ev.Valid()) {
    sel.Erase();
    sel.SetSegment(row, ev);
    sel.SetValid();
  }
  wnd.InvalidateRect(wnd.Client, true);
}

void UpdateDifferenceDisplaysAndControls(TDiagramDifferences& window) {
  IDifferenceDisplays& displays = GetDifferenceDisplays();
  // The displays are updated first because their answer decides whether the harbor's buttons are
  // enabled.
  window.HasDifferences = displays.UpdateDifferences();
  displays.HarborSetEnablesBasedOnCompare(window.HasDifferences);
}

void ScrollToSelection(TDrawWndCore& wnd, TSelection& sel) {
  wnd.CalcFirstVisibleTime();
  wnd.CalcLastVisibleTime();
  const double first = wnd.FirstVisibleTime;
  const double last = wnd.LastVisibleTime;
  const double t = sel.GetSelectedEventTime();
  // The window's time span is subtracted: with 1000 to 3000 in view and an edge at 5000, the view
  // begins at 3000.
  if (t < first || t > last) wnd.ChangeScrollPosition(t - (last - first));

  TSigObjIterator row = sel.GetSignalI();
  if (!row.GetList() || !row.NotAtTail()) return;
  const int top = wnd.SignalsToPixels(row, nullptr);
  const int height = GetOptions() ? GetOptions()->SignalHeight : 20;
  // Only the waveform has to be in view, not the parameter bands above it.
  const int bottom = top + height * row.Current()->GetSizeRatio();
  if (wnd.Client.bottom >= bottom && wnd.Client.top <= top) return;
  TSigObjIterator atBottom = wnd.PixelsToSignals(wnd.Client.bottom, nullptr);
  if (atBottom.GetList() && atBottom.NotAtTail()) {
    // The row at the bottom edge may be cut off; the one before it is the last that ends within
    // the window. Below the last row, the list's tail takes this part.
    atBottom.PreDecSkipHid();
  } else {
    atBottom = TSigObjIterator(row.GetSigList());
    atBottom.SetElement(&row.GetSigList()->tail);
  }
  const long p1 = row.GetVisPos();
  const long p2 = atBottom.GetVisPos();
  long d = p1 - p2;
  // One row more than the distance is scrolled: positions 12 and 9 give 3, then 4.
  if (p1 > p2) ++d;
  else if (p1 < p2) --d;
  wnd.ScrollTo(wnd.Scroller.XPos, static_cast<double>(wnd.Scroller.YPos + d));
}
