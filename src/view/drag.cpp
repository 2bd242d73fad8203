/*
 * Carries out drags of the selected edge, parameter, text, marker or time break. Edge, parameter
 * and text drags run in three steps: a start that stores the grabbed position in the selection, a
 * dragging step that moves only an outline, and a release that changes the model and answers
 * whether anything changed. The later steps read what the start stored, so the start has to come
 * first. Time breaks differ: DraggingCompression moves the marker itself with the pointer and
 * rebuilds the window's break list around the move, which leaves EndDragText nothing to move.
 */
#include "view/drag.h"

#include <algorithm>
#include <cmath>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/smartevent.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/drawwnd.h"
#include "view/selection.h"

int EdgeDragMode(bool shift, bool ctrl) {
  // Both keys together are tested first, since the test for Shift alone would match them too.
  if (shift && ctrl) return 2;
  if (shift) return 1;
  if (ctrl) return -1;
  return 0;
}

const char* ParmPlacementLabel(int parmType) {
  switch (parmType) {
    case kParmDelay: return "Delay Placement";
    case kParmSetup: return "Setup Placement";
    case kParmHold: return "Hold Placement";
    case kParmSample: return "Sample Placement";
    default: return "";
  }
}

// Without options the grids have fixed fallbacks, here 1000 base time units, so that the drags
// have a step to round to.
double OptEdgeGridX() {
  const TOptions* o = GetOptions();
  return o ? o->EdgeGridX : 1000.0;
}

double OptTextGridX() {
  const TOptions* o = GetOptions();
  return o ? o->TextGridX : 1.0;
}

int OptTextGridY() {
  const TOptions* o = GetOptions();
  return o ? o->TextGridY : 6;
}

namespace {

// The largest signed 32-bit number, passed as an edge count to mean every edge on that side.
constexpr long kAllEdges = 2147483647;

double EdgeGrid() { return OptEdgeGridX(); }
double TextGrid() { return OptTextGridX(); }
int TextGridY() { return OptTextGridY(); }

// An empty rectangle or a missing window is passed over, so callers need not check for a hidden
// outline. The extra pixel at the right and bottom makes a span of 10 to 20 with margin 1 into 9
// to 22.
void Repaint(const TRect& r, int margin = 1) {
  TDrawWndCore* w = GetDrawWnd();
  if (!w || r.right <= r.left || r.bottom <= r.top) return;
  w->InvalidateRect(TRect(r.left - margin, r.top - margin, r.right + margin + 1, r.bottom + margin + 1), true);
}

// Null for an iterator without a list, at the tail or before the start, so that two places can be
// compared as plain row pointers.
TSignalObj* RowOf(const TSigObjIterator& it) {
  if (!it.GetSigList() || !it.NotAtTail() || it.BeforeStart()) return nullptr;
  return it.Current();
}

}  // namespace

// --- edges ---------------------------------------------------------------------------------

void TSelection::StartPotentialEdgeDrag() {
  fEdgeDrag = false;
  TParm::FindDragBounds(EventI, MinDragTime, MaxDragTime);
  if (!EventI.Valid()) return;
  // The whole uncertainty window has to stay inside the range.
  if (UseMinTime) {
    // EdgeTime is the side of the uncertainty window being dragged, and the bound on the other
    // side shrinks by the window's width. With bounds 100 to 1000 and an uncertainty of 50, the
    // early side may go from 100 to 950, the late side from 150 to 1000.
    EdgeTime = EventI.GetMinTime();
    MaxDragTime -= EventI.CalcUncertainty();
  } else {
    EdgeTime = EventI.GetMaxTime();
    MinDragTime += EventI.CalcUncertainty();
  }
}

double TSelection::SnapEdgeTime(double t) const {
  // Clamping comes before rounding, so that one grid step back is enough to return inside a bound.
  // With a grid of 100 and an upper bound of 380, 390 becomes 380, rounds to 400 and ends at 300.
  if (t > MaxDragTime) t = MaxDragTime;
  else if (t < MinDragTime) t = MinDragTime;
  const double grid = EdgeGrid();
  double snapped = RoundToClosestTime(t, grid);
  // The grid point nearest a bound may lie beyond it; the edge would then
  // pass what holds it.  The nearest grid point inside is taken instead,
  // or the bound itself where the range holds none.
  if (snapped > MaxDragTime) snapped -= grid;
  else if (snapped < MinDragTime) snapped += grid;
  // What is taken here is the clamped time, off the grid. With bounds 130 to 180 and a grid of
  // 100, 160 rounds to 200, steps back to 100, which is below the range, and stays 160.
  if (snapped > MaxDragTime || snapped < MinDragTime) snapped = t;
  return snapped;
}

void TSelection::DraggingEdge(double t) {
  if (!SelValid || SelType != SelEdge) return;
  t = SnapEdgeTime(t);
  // The outline's old place is invalidated before EdgeTime changes, the new place after it.
  Repaint(EdgeBox());
  fEdgeDrag = true;
  EdgeTime = t;
  Repaint(EdgeBox());
}

bool TSelection::DraggedEdge(double t, int mode) {
  if (!SelValid) return false;
  // The release snaps by the same rule as DraggingEdge, so the edge goes where the outline stood.
  t = SnapEdgeTime(t);
  if (SelType != SelEdge) return false;
  TSignalObj* row = Row();
  if (!row || !EventI.Valid()) {
    fEdgeDrag = false;
    return false;
  }
  Repaint(EdgeBox());
  fEdgeDrag = false;
  const double beforeMin = EventI.GetMinTime();
  const double beforeMax = EventI.GetMaxTime();
  TSmartEvent edge(SignalI, EventI);
  // The distance is measured from the side of the uncertainty window that was dragged; both sides
  // then shift by it.
  double delta = t - (UseMinTime ? beforeMin : beforeMax);
  const long preceding = mode == -1 || mode == 2 ? kAllEdges : 0;
  const long following = mode == 1 || mode == 2 ? kAllEdges : 0;
  if (preceding != 0 && delta < 0) {
    // The earlier edges go along as far as the row's first reaches time 0:
    // no edge is pushed before the diagram's start.
    TEventIterator first = row->GetFirstEventI();
    // With the row's first edge at 200 and a drag of -500, delta becomes -200. The target time is
    // worked out again from it, since EdgeTime takes that value below.
    if (first.Valid()) delta = std::max(delta, -first.GetMinTime());
    t = (UseMinTime ? beforeMin : beforeMax) + delta;
  }
  if (delta != 0.0) edge.ShoveEventsBy(delta, preceding, following);
  // Judged by the edge's own times rather than by delta, so that a shove which left the edge in
  // place is not reported as a move.
  const bool moved = EventI.Valid() && (EventI.GetMinTime() != beforeMin || EventI.GetMaxTime() != beforeMax);
  TEventIterator last = row->GetLastEventI();
  // Moving later edges, or the edge that ends the row, changes more than the box around the edge,
  // so the whole row is repainted.
  if (following != 0 || (last.Valid() && EventI.Valid() && EventI.GetMaxTime() == last.GetMaxTime()))
    row->Invalidate(nullptr, -1, -1);
  UnkinkDiagram(true);
  EdgeTime = t;
  if (AppendingSegment) row->ShowAppendedNewSegment(t);
  Repaint(EdgeBox());
  return moved;
}

// --- parameters ------------------------------------------------------------------------------

void TSelection::StartDragParm(int y) {
  if (GetValidSelType() != SelParm || !Parm) return;
  // Only this copy of the rectangle follows the pointer; the parameter keeps its band until
  // EndDragParm.
  ParmDragRect = Parm->CalcSelectRect();
  ParmDragY = y;
  fParmDrag = false;
  if (TDrawWndCore* w = GetDrawWnd()) w->Side->ShowStatus(kParmDragStatusText);
}

void TSelection::DraggingParm(int y) {
  if (GetValidSelType() != SelParm || !Parm) return;
  // There is no outline to erase before the first movement, and a plain click leaves fParmDrag
  // false.
  if (fParmDrag) Repaint(ParmDragRect);
  // The distance counts from the previous pointer position, which is why ParmDragY is updated at
  // each move.
  const int dy = y - ParmDragY;
  ParmDragRect.top += dy;
  ParmDragRect.bottom += dy;
  ParmDragY = y;
  fParmDrag = true;
  Repaint(ParmDragRect);
}

// Finds the row and band for a released parameter: the outline's middle `mid` picks the row, the
// pointer's `y` the band within it. Level 1 is the band right above the waveform, and levels grow
// upward. With the waveform's top at 200, a row unit of 20 and the pointer at 150, the level is 50
// / 20 + 1 = 3.
int TSelection::ChooseParmLevel(int mid, int y, TSigObjIterator& row, bool& rowChanged) {
  rowChanged = false;
  TDrawWndCore* w = GetDrawWnd();
  TSigObjList* rows = w ? w->Rows() : nullptr;
  if (!w || !rows || !Parm) return 1;
  const int unit = std::max(1, w->RowUnit());
  TSigObjIterator home = Parm->GetContainingSignalI();
  TSigObjIterator first(rows);
  first.GoNextValidSkipHid();
  int level = 1;
  row = w->PixelsToSignals(mid, nullptr);
  // The top of the first shown row's uppermost band: its waveform's top less the bands above it. A
  // size of 4 and a ratio of 1 put it three units higher.
  const int firstTop = first.NotAtTail() ? w->SignalsToPixels(first, nullptr) -
                                               (std::max<int>(1, first.Current()->Size) -
                                                std::max(1, first.Current()->GetSizeRatio())) *
                                                   unit
                                         : 0;
  if (!row.NotAtTail()) {
    // Below the last row the parameter goes to the lowest band of the last shown row.
    row = TSigObjIterator(rows);
    row.GoPrevValidSkipHid();
    level = 1;
    rowChanged = true;
  } else if (mid < firstTop) {
    row = first;
    // CalcSize makes a row's size its highest level plus the size ratio, so at ratio 1 this is a
    // fresh band above those in use.
    level = std::max<int>(1, row.Current()->Size);
    rowChanged = true;
  } else {
    const int rowY = w->SignalsToPixels(row, nullptr);
    const bool isHome = RowOf(home) == row.Current();
    if (isHome) {
      level = (rowY - y) / unit + 1;
    } else if (!RowOf(home) || w->GetSignalOffsetY(row) > w->GetSignalOffsetY(home)) {
      level = (rowY - y) / unit + 1;
      rowChanged = true;
    } else {
      // For a row above the parameter's own, a pointer below the waveform's top means the gap
      // under it: the parameter goes to the top of the next row. That may be its own row again, so
      // EndDragParm compares the rows themselves and not only rowChanged.
      if (rowY < y) {
        row.PreIncSkipHid();
        level = row.NotAtTail() ? std::max<int>(1, row.Current()->Size) : 1;
      } else {
        level = (rowY - y) / unit + 1;
      }
      rowChanged = true;
    }
  }
  // Released below the chosen row's waveform top, the formula runs out of
  // bands: the lowest band is as low as a parameter goes.
  return std::max(1, level);
}

bool TSelection::EndDragParm(int y) {
  const bool shown = fParmDrag;
  fParmDrag = false;
  if (GetValidSelType() != SelParm || !Parm) return false;
  if (shown) Repaint(ParmDragRect);
  TDrawWndCore* w = GetDrawWnd();
  TSigObjIterator home = Parm->GetContainingSignalI();
  const int mid = (ParmDragRect.top + ParmDragRect.bottom) / 2;
  TSigObjIterator row;
  bool rowChanged = false;
  const int level = ChooseParmLevel(mid, y, row, rowChanged);
  const bool otherRow = RowOf(row) != RowOf(home);
  bool changed = false;
  // A release in the same row and band changes nothing and records no edit.
  if (row.NotAtTail() && (level != Parm->SpaceLevel || otherRow)) {
    // The level was counted in the chosen row's bands, so the parameter joins that row before
    // taking it.
    if (rowChanged) Parm->SetContainingSignal(row);
    Parm->PlaceSpaceLevel(level);
    changed = true;
  }
  if (w) {
    // Copied before the layout pass, which may give the parameter a new rectangle.
    const TRect before = Parm->PaintRect;
    w->CalcRepaintingNeeded(false);
    // Rows grow or shrink with their bands, and the rows below them move.
    if (changed) w->InvalidateRect(w->Client, true);
    else Repaint(before);
    w->Side->RestoreStatus();
  }
  if (changed) RecordEdit(ParmPlacementLabel(Parm->GetParmType()));
  return changed;
}

bool TSelection::IsParmHandle(int x, int y) {
  // The handle is kept for IsSameParmHandle and FixParmToNewEdge; 0 means that none was hit.
  if (SelType == SelParm && Parm) ParmHandle = static_cast<int>(Parm->GetParmHandle(x, y));
  return ParmHandle != 0;
}

bool TSelection::IsSameParmHandle(int x, int y) {
  return Parm && static_cast<int>(Parm->GetParmHandle(x, y)) == ParmHandle;
}

bool TSelection::FixParmToNewEdge(TSmartEvent* target) {
  ClearFakeSelectionIfNec();
  bool done = false;
  if (Parm && target) {
    if (ParmHandle == 1) done = Parm->SetStartEvent(target);
    else if (ParmHandle == 2) done = Parm->SetEndEvent(target);
  }
  // The handle is dropped even when attaching failed, so the next attempt has to pick one again.
  ParmHandle = 0;
  return done;
}

// --- texts, markers and time breaks ---------------------------------------------------------------

namespace {
int LineOffset(TAttachable* a) {
  TTimeMarker* m = ToTimeMarker(a);
  return m ? m->SymbolHalfWidth : 0;
}
}  // namespace

TRect TSelection::TextDragRect() const {
  if (!TextDragShown) return TRect(0, 0, 0, 0);
  return TRect(TextDragX, TextDragY, TextDragX + TextDragWidth, TextDragY + TextDragHeight);
}

void TSelection::InvalidateTextDrag() {
  if (TextDragShown) Repaint(TextDragRect());
}

void TSelection::StartDragText(int x, int y) {
  const TSelType kind = GetValidSelType();
  if ((kind != SelText && kind != SelMarker) || !Attachable) return;
  InvalidateTextDrag();
  const TRect r = Attachable->GetSelectRect();
  TextDragWidth = r.right - r.left;
  TextDragHeight = r.bottom - r.top;
  // The outline appears with the first real movement, so a click draws none.
  TextDragShown = false;
  if (kind == SelMarker) {
    // A marker moves along the time axis only.
    y = 0;
    TextDragOffsetX = TextDragOffsetY = 0;
  } else {
    // The text is held by its left side and its bottom. For a left of 100, a bottom of 60 and the
    // pointer at (110, 50), the offsets are -10 and 10; adding them to a later pointer position
    // gives the new left and bottom.
    TextDragOffsetX = r.left - x;
    TextDragOffsetY = r.bottom - y;
  }
  TextDragX = TextDragStartX = x;
  TextDragY = TextDragStartY = y;
  // EndDragText compares the final place with these two values to tell whether the object moved.
  fDragStartTime = Attachable->GetTime();
  fDragStartOffset = Attachable->YOffset;
}

void TSelection::DraggingText(int x, int y) {
  const TSelType kind = GetValidSelType();
  if (kind == SelMarker && Attachable) {
    x -= LineOffset(Attachable);
    y = 0;
  }
  if ((kind != SelText && kind != SelMarker) || !Attachable) return;
  if (x == TextDragX && y == TextDragY) return;
  TDrawWndCore* w = GetDrawWnd();
  if (!w) return;
  InvalidateTextDrag();
  int xp = x + TextDragOffsetX;
  int yp = y + TextDragOffsetY;
  const double grid = kind == SelMarker ? EdgeGrid() : TextGrid();
  double t = w->PixelsToTime(xp);
  if (kind == SelText) {
    const int h = TextDragHeight;
    if (t < 0) {
      // The text's left side stays at time 0 until the pointer comes back.
      TextDragOffsetX = x < 0 ? 0 : -x;
      xp = 0;
      t = 0;
    }
    // The limit holds only while the first row is at the top; once scrolled down, the diagram goes
    // on above the window.
    if (w->Scroller.YPos == 0 && yp - h < 0) {
      TextDragOffsetY = y < 0 ? 0 : h - y;
      // From here on yp is the outline's top and no longer its bottom, which is why the height is
      // not taken off below when yp is 0.
      yp = 0;
    }
  }
  t = RoundToClosestTime(t, grid);
  // The rounded time is turned back into pixels, so the outline stands at the grid time and not
  // under the pointer.
  TextDragX = w->TimeToPixels(t);
  TextDragY = RoundToClosestPixel(yp, TextGridY());
  // The pointer holds the text by its bottom; the outline stands on its top.
  if (kind == SelText && yp != 0) TextDragY -= TextDragHeight;
  TextDragShown = true;
  InvalidateTextDrag();
}

bool TSelection::EndDragText(int x, int y) {
  const TSelType kind = GetValidSelType();
  if (kind == SelMarker) y = 0;
  TDrawWndCore* w = GetDrawWnd();
  bool moved = false;
  if ((kind == SelText || kind == SelMarker) && Attachable && w) {
    // A release at the very point of the press is a click and leaves the object untouched.
    if (x == TextDragStartX && y == TextDragStartY) {
      InvalidateTextDrag();
      TextDragShown = false;
      return false;
    }
    InvalidateTextDrag();
    TextDragShown = false;
    w->InvalidateRect(Attachable->PaintRect, true);
    const TRect sr = Attachable->GetSelectRect();
    const int h = sr.bottom - sr.top;
    const int xp = x + TextDragOffsetX;
    // The offset leads to the text's bottom, while MoveToTime is given its top; the height makes
    // up the difference.
    int yp = y + TextDragOffsetY - h;
    const double grid = kind == SelMarker ? EdgeGrid() : TextGrid();
    // DraggingCompression has already moved a time break, so here it keeps its time and is only
    // repainted.
    const bool timeBreak = IsCompression();
    double t = timeBreak ? Attachable->GetTime() : w->PixelsToTime(xp);
    t = RoundToClosestTime(t, grid);
    yp = RoundToClosestPixel(yp, TextGridY());
    if (!timeBreak) Attachable->MoveToTime(t, yp);
    w->InvalidateRect(Attachable->CalcPaintRect(), true);
    if (Attachable->IsEndDiagramMarker()) {
      SimulateIfNecessary();
      w->CalcRepaintingNeeded(false);
    }
    // Compared after rounding, so a drag that ends on the starting grid point is no move. The
    // height counts for texts only.
    moved = Attachable->GetTime() != fDragStartTime || (kind == SelText && Attachable->YOffset != fDragStartOffset);
  }
  if (kind == SelMarker && w) w->InvalidateRect(w->Client, true);
  return moved;
}

void TSelection::AbortTextDrag() {
  const TSelType kind = GetValidSelType();
  if ((kind != SelText && kind != SelMarker) || !Attachable) return;
  InvalidateTextDrag();
  TextDragShown = false;
  if (TDrawWndCore* w = GetDrawWnd()) w->InvalidateRect(Attachable->PaintRect, true);
}

bool TSelection::IsCompression() const {
  if (GetValidSelType() != SelMarker) return false;
  TTimeMarker* m = ToTimeMarker(Attachable);
  return m && m->IsTimeBreak();
}

void TSelection::DraggingCompression(int x, int y) {
  if (!IsCompression()) return;
  TDrawWndCore* w = GetDrawWnd();
  TAttachableList* list = gActiveDiagram().attachables;
  if (!w || !list) return;
  TTimeMarker* m = ToTimeMarker(Attachable);
  // The dragged break is left out while the pointer is turned into a time; otherwise the time it
  // hides would shift the answer for pixels after it. It comes back with the second Rescan, once
  // it has moved.
  w->CompressionList.Rescan(*list, m);
  const TRect c = w->Client;
  double t;
  int nx, from, to;
  if (x < c.left) {
    // Outside the window the view scrolls and the break follows the window's edge. The full width
    // is repainted, since everything in it has shifted.
    w->ZoomScrollLeft();
    t = w->PixelsToTime(c.left);
    nx = c.left;
    from = c.left;
    to = c.right;
  } else if (x > c.right) {
    w->ZoomScrollRight();
    t = w->PixelsToTime(c.right);
    nx = c.right;
    from = c.left;
    to = c.right;
  } else {
    const int wd = m->SymbolHalfWidth + 2;
    t = w->PixelsToTime(x);
    nx = x;
    // The strip covers the old and the new symbol with two pixels to spare on each side.
    from = x > TextDragX ? TextDragX - wd : x - wd;
    to = x > TextDragX ? x + wd : TextDragX + wd;
  }
  // Breaks passed on the way shift everything after them.
  const double length = m->GetCompressTime();
  if (CompressionDragTime < t) {
    // Moving a break of length 500 from 1000 to 5000 looks for other breaks between 1000 and 5500.
    // If any time there is hidden, the repaint runs on to the right edge.
    if (w->CompressionList.ComputeCompressedTimeBetween(CompressionDragTime, t + length) > 0) to = c.right;
  } else if (w->CompressionList.ComputeCompressedTimeBetween(t, CompressionDragTime + length) > 0) {
    to = c.right;
  }
  m->MoveToTime(t, y);
  w->CompressionList.Rescan(*list, nullptr);
  w->InvalidateRect(TRect(from, c.top, to, c.bottom), true);
  w->Side->InvalidateTimeLine();
  TextDragX = nx;
  CompressionDragTime = t;
}
