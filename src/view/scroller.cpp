// The waveform window's scroller and zooms.
//
// The horizontal position is a time and moves by whole pixels, so the
// shifted window contents and the times under them agree; the vertical
// position counts whole visible rows.  Every scroll moves the cached
// rectangles of parameters and attachables with the pixels, so that only
// what really changed is repainted afterwards.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "view/drawwnd.h"

namespace {

int gAutoScrollCount = 0;

void Offset(TRect& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

void ShiftX(TRect& r, int dx) {
  r.left += dx;
  r.right += dx;
}

void ShiftY(TRect& r, int dy) {
  r.top += dy;
  r.bottom += dy;
}

double LastDiagramTime() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  return rows ? rows->ComputeLastEventTimeIncludingParms(true) : 0.0;
}

// A zoom leaves the diagram as it was: its step keeps only the view, so a
// diagram of any size zooms without a copy of itself.
void SaveZoomStep() {
  if (GetTimingDiagramManager()) TimingDocSaveViewAction("Zoom");
}

}  // namespace

double NearestPowerOfTwo(double x) {
  if (x > 2147483647.0) return 2147483647.0;
  double p = 2.0;
  while (p < x) p *= 2.0;
  const double q = p / 2.0;
  return p - x < x - q ? p : q;
}

// ---------------------------------------------------------------------------
// Scrolling

void TDrawWndCore::ShiftParmRects(int dx, int dy) {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return;
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
    TParm* p = e->item;
    for (TRect* r : {&p->DrawRect, &p->PaintRect, &p->PrevPaintRect}) {
      if (dx) ShiftX(*r, dx);
      if (dy) ShiftY(*r, dy);
    }
  }
}

void TDrawWndCore::ScrollTo(double x, double yIn) {
  // Whole row lists are replaced without telling the window row by row.
  SyncVerticalRange();
  x = std::max(x, 0.0);
  const long y = static_cast<long>(std::max(0.0, std::min(yIn, static_cast<double>(Scroller.YRange))));
  const double dx = Scroller.XPos - x;
  const long pixels = TimeToPixelWidth(dx);
  double nx = Scroller.XPos - PixelToTimeWidth(static_cast<int>(pixels));
  if (LastVisibleTime - 3.0 * dx > kAbsoluteTimeLimit) {
    kv::MessageBox("Time out of range.", "Scroller Error", kv::MB_OK);
    return;
  }
  if (nx == Scroller.XPos && y == Scroller.YPos) return;
  double old = Scroller.XPos;
  const TCompressionInfo* c1 = CompressionList.GetCompressionContaining(Scroller.XPos, true);
  const TCompressionInfo* c2 = CompressionList.GetCompressionContaining(nx, true);
  if (c1) old = c1->StartTime - kQorTimeZero;
  const bool breakInvolved = c1 != c2;
  nx = std::max(nx, 0.0);
  Side->FocusDrawWnd();
  if (pixels != 0) ShiftParmRects(static_cast<int>(pixels), 0);
  // The levels of the parameters follow their extents at the new time.
  SetFirstVisibleTime(nx);
  CalcLastVisibleTime();
  // A scroll by rows alone changes no size and no extent in x: what was
  // computed for every row holds, and the cached rectangles only move.
  const bool rowsOnly = pixels == 0 && fAllSizes == CurrentStamp();
  bool changed = false;
  std::vector<TParm*> laidOut;
  fLaidOut = &laidOut;
  // Rows below the window are sized too when the next scrolls may be by
  // rows alone.
  // A scroll in time alone leaves the rows above the top row off screen:
  // their sizes are wanted only by a parameter reaching down from them.
  const bool aboveLater = !rowsOnly && y == Scroller.YPos;
  const bool shifted = !rowsOnly && pixels != 0 && aboveLater && !breakInvolved && ShiftLayout(static_cast<int>(pixels), y);
  if (!rowsOnly && !shifted) ComputeSignalSizes(y, changed, pixels == 0, aboveLater);
  fLaidOut = nullptr;
  // A scroll in time only moves nothing up or down.
  int dy = 0;
  if (y != Scroller.YPos) {
    const TSigObjIterator oldTop = GetTopSignal();
    const TSigObjIterator newTop = GetTopSignal(y);
    if (y < Scroller.YPos) {
      dy = GetAreaOfSignals(newTop, oldTop);
      ScrolledUp = true;
    } else {
      dy = oldTop.NotAtTail() ? -GetAreaOfSignals(oldTop, newTop) : 0;
    }
  }
  if (y != Scroller.YPos)
    Side->LabelDrawScrollTo(y, Scroller.YPos, static_cast<int>(Scroller.YPage), dy, breakInvolved);
  DoScrollTo(nx, static_cast<double>(y), dy, breakInvolved);
  if (nx != Scroller.XPos) Side->TimeLineScrollTo(nx, old, Scroller.XPage, breakInvolved);
  Scroller.XPos = nx;
  Scroller.YPos = y;
  RememberTopRow();
  CalcLastVisibleTime();
  if (dy != 0) ShiftParmRects(0, dy);
  if (TAttachableList* list = gActiveDiagram().attachables) {
    for (TAttachableIterator a(*list); a.NotAtTail(); a.PostInc()) {
      TAttachable* at = a.Current();
      at->OldPaintRect = at->PaintRect;
      Offset(at->PaintRect, static_cast<int>(pixels), dy);
    }
  }
  if (rowsOnly) {
    // As a recomputation that finds the rectangles where they were moved.
    if (TParmList* parms = gActiveDiagram().parms)
      for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next)
        e->item->PrevPaintRect = e->item->PaintRect;
  } else if (!shifted) {
    // The parameters shown at the new time were placed in x just now; of
    // the others only those that were on screen need a look (to leave it).
    // Whatever is off screen before and after has nothing to repaint.
    std::vector<TParm*> touched;
    std::size_t next = 0;  // both walks keep the list's order
    if (TParmList* parms = gActiveDiagram().parms) {
      for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
        TParm* p = e->item;
        const bool laid = next < laidOut.size() && laidOut[next] == p;
        if (laid) ++next;
        const TRect& r = p->PaintRect;
        const bool wasShown = r.top != -1 && r.left < Client.right && Client.left < r.right && r.top < Client.bottom &&
                              Client.top < r.bottom;
        if (!laid && !wasShown) continue;
        if (!laid) p->CalcPaintRectX();
        touched.push_back(p);
      }
    }
    if (aboveLater && AnyCrossesTop(touched, y)) SizeRowsAbove(y);
    TRowYScope cache(*this);
    for (TParm* p : touched) CheckParmPaintRectY(*p);
  }
  AdjustXRange(LastDiagramTime());
  Side->ScrollBarsChanged();
  Side->UpdateWindow();
}

bool TDrawWndCore::ShiftLayout(int pixels, long top) {
  // Every parameter moved by the same pixels, so the lanes and levels of
  // the last layout hold -- but for a label that changes sides at the right
  // border, or an end that rounds to the next pixel.  Only the parameters of
  // the rows shown that come near the window are laid out again.  A
  // parameter that came or went since, a row that changes its size, time
  // breaks and rows sized by what is in view need the whole layout.
  if (fLayoutId == 0 || !(fLayoutFor == LayoutStampNow(top)) || OptDynamSizedSignals() ||
      !CompressionList.IsEmpty())
    return false;
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return false;
  std::vector<TParm*> near;
  std::size_t seen = 0;
  const int reach = std::abs(pixels) + 32;
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
    TParm* p = e->item;
    if (!p) continue;
    if (p->LayoutStamp != fLayoutId) return false;
    ++seen;
    const TRect& r = p->PaintRect;
    // Out of view in time at the last layout, it has no height yet.
    const bool placed = !(r.top == -1 && r.bottom == -1);
    if (!placed && r.left == -1 && r.right == -1) continue;
    if (placed && (r.bottom <= Client.top || r.top >= Client.bottom)) continue;
    const int w = p->TextLength + reach;
    if (r.right < Client.left - w || r.left > Client.right + w) continue;
    near.push_back(p);
  }
  if (seen != fLayoutCount) return false;
  std::vector<TSignalObj*> resized;
  for (TParm* p : near) {
    const TRect before = p->DrawRect;
    p->CalcPaintRectX();
    if (before == p->DrawRect) continue;
    const TSigObjIterator row = p->GetContainingSignalI();
    if (!row.GetList() || !row.GetElement() || !row.NotAtTail()) continue;
    if (std::find(resized.begin(), resized.end(), row.Current()) == resized.end()) resized.push_back(row.Current());
  }
  // Parameters of a row whose levels are found again move up or down.
  std::vector<TParm*> relevelled;
  for (TSignalObj* row : resized) {
    const auto size = row->Size, prev = row->PrevSize;
    for (DListElement<TParm*>* e = row->SpaceParms.head.next; e != &row->SpaceParms.tail; e = e->next) {
      e->item->ResetSpaceLevel();
      relevelled.push_back(e->item);
    }
    CalcSize(*row);
    if (row->Size != size) {
      row->Size = size;
      row->PrevSize = prev;
      return false;
    }
  }
  TRowYScope cache(*this);
  for (TParm* p : near) CheckParmPaintRectY(*p);
  for (TParm* p : relevelled)
    if (std::find(near.begin(), near.end(), p) == near.end()) CheckParmPaintRectY(*p);
  return true;
}

void TDrawWndCore::DoScrollTo(double x, double y, int dy, bool breakInvolved) {
  double old = Scroller.XPos;
  if (const TCompressionInfo* c = CompressionList.GetCompressionContaining(old, true)) old = c->StartTime - kQorTimeZero;
  if (std::fabs(static_cast<double>(Scroller.YPos) - y) < static_cast<double>(Scroller.YPage) &&
      std::fabs(old - x) < Scroller.XPage && !breakInvolved) {
    Side->ScrollContents(static_cast<int>(TimeToPixelWidth(old - x)), dy);
  } else {
    InvalidateRect(Client, true);
  }
}

void TDrawWndCore::SetPageSize() {
  if (Client.Width() != 0) Scroller.XPage = (Client.Width() + 1) * TimePerPixel;
  if (Client.Height() != 0) Scroller.YPage = 5;
  Side->ScrollBarsChanged();
}

void TDrawWndCore::AutoScroll() {
  if (!Scroller.AutoMode) return;
  if (++gAutoScrollCount < 60) return;
  gAutoScrollCount = 0;
  int px = 0, py = 0;
  if (!Side->PointerPosition(px, py)) return;
  long dy = 0;
  if (py < Client.top) dy = -Scroller.YLine;
  else if (py > Client.bottom) dy = Scroller.YLine;
  double dx = 0;
  if (px < Client.left) dx = -Scroller.XLine;
  else if (px > Client.right) dx = Scroller.XLine;
  ScrollTo(Scroller.XPos + dx, static_cast<double>(Scroller.YPos + dy));
}

void TDrawWndCore::ChangeScrollPosition(double t) {
  ScrollTo(t, static_cast<double>(Scroller.YPos));
  InvalidateRect(Client, true);
  Side->InvalidateTimeLine();
}

void TDrawWndCore::RememberTopRow() {
  const TSigObjIterator top = GetTopSignal();
  fTopRow = top.NotAtTail() ? top.Current() : nullptr;
}

void TDrawWndCore::GrowVerticalRange(int rows) {
  // Rows came or went: the sizes computed before may not hold.
  ++fGeneration;
  Scroller.YRange = std::max(0L, Scroller.YRange + rows);
  // The row that was on top stays there: rows above it that went (or came
  // back) move the position, not the view.  A top row that went itself
  // leaves the position to the row after it.
  TSigObjList* list = Rows();
  if (list && fTopRow && Scroller.YPos > 0) {
    long n = 0;
    TSigObjIterator c(list);
    for (c.GoNextValidSkipHid(); c.NotAtTail(); c.PreIncSkipHid(), ++n)
      if (c.Current() == fTopRow) {
        Scroller.YPos = n;
        break;
      }
  }
  Scroller.YPos = std::min(Scroller.YPos, Scroller.YRange);
  RememberTopRow();
  Side->ScrollBarsChanged();
}

void TDrawWndCore::SyncVerticalRange() {
  long n = 0;
  if (TSigObjList* list = Rows()) {
    TSigObjIterator c(list);
    for (c.GoNextValidSkipHid(); c.NotAtTail(); c.PreIncSkipHid()) ++n;
  }
  if (n != Scroller.YRange) ++fGeneration;
  Scroller.YRange = n;
  Scroller.YPos = std::min(Scroller.YPos, Scroller.YRange);
  RememberTopRow();
  Side->ScrollBarsChanged();
}

void TDrawWndCore::SetScrollPosition(double x, double y) {
  SyncVerticalRange();
  Scroller.XPos = std::clamp(x, 0.0, MaxDiagramTime);
  Scroller.YPos = static_cast<long>(std::clamp(y, 0.0, static_cast<double>(Scroller.YRange)));
  RememberTopRow();
  CalcFirstVisibleTime();
  CalcLastVisibleTime();
  InvalidateRect(Client, true);
  Side->InvalidateTimeLine();
  Side->ScrollBarsChanged();
}

// ---------------------------------------------------------------------------
// Zooming

void TDrawWndCore::ZoomStartEnd(double t1, double t2, bool undoable, bool quiet) {
  if (t1 < 0 || t2 < 0 || t1 > kAbsoluteTimeLimit || t2 > kAbsoluteTimeLimit) return;
  if (std::fabs(t1 - t2) <= kQorTimeZero) return;
  if (t1 > t2) std::swap(t1, t2);
  while (const TCompressionInfo* c = CompressionList.GetCompressionContaining(t1, true))
    t1 -= c->Length + kQorTimeZero;
  while (const TCompressionInfo* c = CompressionList.GetCompressionContaining(t2, true))
    t2 += c->Length + kQorTimeZero;
  t1 = std::max(t1, 0.0);
  const double width = t2 - t1 - CompressionList.ComputeCompressedTimeBetween(t1, t2);
  const int right = std::max(1, Client.right);
  TimePerPixel = width / right;
  if (TimePerPixel < kMinTimePerPixel) {
    if (!quiet) kv::MessageBox("Maximum Zoom In.", "Zoom Error", kv::MB_OK);
    TimePerPixel = kMinTimePerPixel;
    if (quiet) Scroller.XPos = t1;
  } else if (TimePerPixel > MaxTimePerPixel) {
    if (!quiet) kv::MessageBox("Maximum Zoom Out.", "Zoom Error", kv::MB_OK);
    TimePerPixel = MaxTimePerPixel;
    if (quiet) Scroller.XPos = t1;
  } else {
    Scroller.XPos = t1;
  }
  CalcXLine();
  CalcFirstVisibleTime();
  CalcLastVisibleTime();
  AdjustXRange(LastDiagramTime());
  SetPageSize();
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->AdjustLastEventTime(-1);
  CalcRepaintingNeeded(false);
  InvalidateRect(Client, true);
  Side->InvalidateTimeLine();
  Side->ScrollBarsChanged();
  if (undoable) SaveZoomStep();
}

void TDrawWndCore::ZoomFull(bool undoable, bool quiet) {
  const double last = LastDiagramTime();
  if (last > 0) ZoomStartEnd(0, last, undoable, quiet);
}

void TDrawWndCore::ZoomOutCentered(double c) {
  const double w = CalculateScreenWidth();
  double a = CompressionList.AbsoluteAdd(c, -w);
  double b = CompressionList.AbsoluteAdd(c, w);
  if (a < 0) {
    a = 0;
    b = CompressionList.AbsoluteAdd(0, 2 * w);
  }
  ZoomStartEnd(a, b, true);
}

void TDrawWndCore::ZoomInCentered(double c) {
  const double q = CalculateScreenWidth() / 4;
  double a = CompressionList.AbsoluteAdd(c, -q);
  double b = CompressionList.AbsoluteAdd(c, q);
  if (a < 0) {
    a = 0;
    b = CompressionList.AbsoluteAdd(c, 2 * q);
  }
  ZoomStartEnd(a, b, true);
}

double TDrawWndCore::GetZoomCenterPoint() {
  double t = 0;
  if (Side->SelectedEdgeTime(t)) return t;
  const double delta = Side->DeltaMarkTime();
  if (delta >= 0 && IsVisibleTime(delta)) return delta;
  return CompressionList.AbsoluteAdd(FirstVisibleTime, CalculateScreenWidth() / 2);
}

void TDrawWndCore::ZoomScrollRight() {
  ChangeScrollPosition(CompressionList.AbsoluteAdd(FirstVisibleTime, 0.05 * CalculateScreenWidth()));
}

void TDrawWndCore::ZoomScrollLeft() {
  const double t = CompressionList.AbsoluteAdd(FirstVisibleTime, -0.05 * CalculateScreenWidth());
  ChangeScrollPosition(t < 0 ? 0.0 : t);
}

void TDrawWndCore::ZoomInBy(double f) {
  if (64.0 * TimePerPixel < f) TimePerPixel = kMinTimePerPixel;
  else TimePerPixel /= f;
}

void TDrawWndCore::ZoomOutBy(double f) {
  if (MaxTimePerPixel / f < TimePerPixel) TimePerPixel = MaxTimePerPixel;
  else TimePerPixel *= f;
}

void TDrawWndCore::ScaleZoomLevel(int u) {
  const TOptions* o = GetOptions();
  const int k = 3 * (u - (o ? static_cast<int>(o->GetBaseTimeUnit()) : 1));
  if (k == 0) return;
  if (k > 0) ZoomInBy(NearestPowerOfTwo(std::pow(10.0, k)));
  else ZoomOutBy(NearestPowerOfTwo(std::pow(10.0, -k)));
  CalcXLine();
}

// ---------------------------------------------------------------------------
// Cached rectangles

void TDrawWndCore::CalcParmPaintRectXs() {
  if (TParmList* parms = gActiveDiagram().parms)
    for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) e->item->CalcPaintRectX();
}

void TDrawWndCore::CheckParmPaintRectY(TParm& p) {
  p.CalcPaintRectY();
  if (fPrinting) return;
  if (p.PaintRectChanged() || p.PrevSpaceLevel != p.SpaceLevel) {
    for (const TRect* r : {&p.PaintRect, &p.PrevPaintRect}) {
      const TRect part(std::max(r->left, Client.left), std::max(r->top, Client.top), std::min(r->right, Client.right),
                       std::min(r->bottom, Client.bottom));
      if (part.left < part.right && part.top < part.bottom) InvalidateRect(*r, true);
    }
  }
  p.PrevSpaceLevel = p.SpaceLevel;
}

void TDrawWndCore::CheckParmPaintRectYs() {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return;
  TRowYScope cache(*this);
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) CheckParmPaintRectY(*e->item);
}

bool TDrawWndCore::CalcAttachablePaintRects() {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return false;
  bool any = false;
  for (TAttachableIterator a(*list); a.NotAtTail(); a.PostInc()) {
    TAttachable* at = a.Current();
    const TRect before = at->PaintRect;
    at->OldPaintRect = before;
    const TRect now = at->CalcPaintRect();
    if (before == now) continue;
    any = true;
    for (const TRect* r : {&before, &now}) {
      const TRect part(std::max(r->left, Client.left), std::max(r->top, Client.top),
                       std::min(r->right, Client.right), std::min(r->bottom, Client.bottom));
      if (part.left < part.right && part.top < part.bottom) InvalidateRect(*r, true);
    }
  }
  return any;
}
