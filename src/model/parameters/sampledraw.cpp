// How samples and triggered samples look: the label, its place on a lane
// above the row, the marks, the window box with its expect dot, and the
// line from the edge or the owner the sample is measured from.
#include <algorithm>

#include "graphics/gd.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/sample.h"
#include "model/signals/tsignal.h"

namespace {

bool AtRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }

// An arrow head pointing down with its tip at (x, y).
void DrawDownA(TGD& gd, int x, int y) {
  // Screen y grows downwards, so the base, six pixels wide, sits five pixels above the tip.
  const TPoint points[3] = {TPoint(x, y), TPoint(x + 3, y - 5), TPoint(x - 3, y - 5)};
  gd.Polygon(points, 3);
}

}  // namespace

// A sixth of the lane height but at least 2, so marks stay visible on low lanes: height 18 gives
// 3, while height 10 gives 1 and is raised to 2.
int TSample::MarkRadius() { return std::max(2, GetParmHost().GetParmLevelHeight() / 6); }

int TSample::RowY(const TSigObjIterator& row) { return AtRow(row) ? GetParmHost().SignalsToPixels(row) : 0; }

TMyString TSample::GetDisplayStringPtr(unsigned& kind, bool plain) { return CommonDisplayString(kind, plain, false); }

void TSample::GetStartEndPixels(int& start, int& sample) {
  IParmHost& host = GetParmHost();
  sample = host.TimeToPixels(GetMinSampleTime());
  // Without a valid starting edge, or when not relative, start equals sample and the connection
  // has no horizontal extent.
  start = Relative && StartEvent.EventI.Valid() ? host.TimeToPixels(StartEvent.EventI.GetMaxTime()) : sample;
}

int TSample::GetExpectDotXLocation() const { return GetParmHost().TimeToPixels(GetSamplePoint()) + 1; }

void TSample::DetermineTextPlacement(int& left, int& right) {
  left = GetParmHost().TimeToPixels(GetMinSampleTime());
  // The minimum width of 10 pixels leaves a very short or empty label room to be selected.
  right = left + std::max(10, TextLength);
}

void TTriggeredSample::DetermineTextPlacement(int& left, int& right) {
  // A triggered sample's minimum may exceed its maximum, so the label starts at whichever time is
  // earlier.
  left = GetParmHost().TimeToPixels(std::min(GetMinSampleTime(), GetMaxSampleTime()));
  right = left + std::max(10, TextLength);
}

bool TSample::IsVisible() {
  IParmHost& host = GetParmHost();
  if (host.IsPrinting()) return true;
  // Equal sides mean there is no drawn extent; CalcPaintRectX sets both to -1 for a hidden sample.
  // DrawRect must therefore have been calculated before this can answer true on screen.
  if (DrawRect.left == DrawRect.right) return false;
  double t0 = 0.0, t1 = 0.0;
  host.GetShownTimeRange(t0, t1);
  auto in = [t0, t1](double t) { return t >= t0 && t <= t1; };
  return in(host.PixelsToTime(DrawRect.left)) || in(host.PixelsToTime(DrawRect.right));
}

const TRect& TSample::CalcSelectRect() {
  if (ParmTypeShown() && IsVisible() && !IsHidden()) {
    const int h = GetParmHost().GetParmLevelHeight();
    const int y = RowY(GetContainingSignalI());
    // The rectangle covers one lane: with the row at 200, height 12 and level 2 it runs from 176
    // to 189, the extra pixel reaching into the lane below.
    SelectRect.top = y - h * SpaceLevel;
    SelectRect.bottom = y - h * (SpaceLevel - 1) + 1;
    int left = 0, right = 0;
    DetermineTextPlacement(left, right);
    // Show moves an absolute sample's label right by the radius to clear its circle, so the
    // selectable area grows by the same amount.
    if (!Relative) right += MarkRadius();
    SelectRect.left = left;
    SelectRect.right = right;
  } else {
    // An undrawn sample gets an empty rectangle, so that a stale one cannot be used for selection.
    SelectRect = TRect(0, 0, 0, 0);
  }
  return SelectRect;
}

void TSample::CalcPaintRectX() {
  // The old extent is saved before it is overwritten, so that a repaint can also cover where the
  // sample was.
  PrevPaintRect.left = PaintRect.left;
  PrevPaintRect.right = PaintRect.right;
  if (IsHidden()) {
    DrawRect.left = DrawRect.right = PaintRect.left = PaintRect.right = -1;
    return;
  }
  IParmHost& host = GetParmHost();
  const int r = MarkRadius();
  int left = 0, right = 0;
  DetermineTextPlacement(left, right);
  DrawRect.right = std::max(right + (Relative ? 0 : r), host.TimeToPixels(GetMaxSampleTime()));
  int l = left;
  // The connecting line begins at the starting edge, which may lie left of the label, so the
  // extent has to reach it.
  if (Relative && StartEvent.EventI.Valid()) l = std::min(l, host.TimeToPixels(StartEvent.EventI.GetMaxTime()));
  // The radius leaves room for the circle centred on the leftmost point.
  DrawRect.left = l - r;
  PaintRect.left = DrawRect.left - 2;
  PaintRect.right = DrawRect.right + 2;
}

void TTriggeredSample::CalcPaintRectX() {
  PrevPaintRect.left = PaintRect.left;
  PrevPaintRect.right = PaintRect.right;
  if (IsHidden()) {
    DrawRect.left = DrawRect.right = PaintRect.left = PaintRect.right = -1;
    return;
  }
  IParmHost& host = GetParmHost();
  const int r = MarkRadius();
  const int p = host.TimeToPixels(GetMinSampleTime()), q = host.TimeToPixels(GetMaxSampleTime());
  const int a = std::min(p, q), b = std::max(p, q);
  int left = 0, right = 0;
  DetermineTextPlacement(left, right);
  DrawRect.left = std::min(left, a) - r;
  DrawRect.right = std::max(right, b) + r;
  int c = DrawRect.left, d = DrawRect.right;
  // DrawRect keeps to the sample's own label and window, which is what IsVisible tests; PaintRect
  // also takes in the owner's window so the connecting line is repainted. With DrawRect from 300
  // to 360 and the owner from 100 to 140, PaintRect runs from 98 to 362. Without an owner, c and d
  // leave only the margin of 2.
  if (Owner) {
    const int u = host.TimeToPixels(Owner->GetMinSampleTime()), v = host.TimeToPixels(Owner->GetMaxSampleTime());
    c = std::min(u, v);
    d = std::max(u, v);
  }
  PaintRect.left = std::min(DrawRect.left, c) - 2;
  PaintRect.right = std::max(DrawRect.right, d) + 2;
}

void TSample::Show(TGD& gd) {
  IParmHost& host = GetParmHost();
  if (IsHidden() || !IsVisible()) return;
  const double tMin = GetMinSampleTime(), tMax = GetMaxSampleTime();
  if (host.IsRangeCompressed(std::min(tMin, tMax), std::max(tMin, tMax))) return;

  const HGDIOBJ before = gd.GetCurrentObject(OBJ_BRUSH);
  gd.SelectStockObject(HOLLOW_BRUSH);
  CalcTextLength();
  const int h = host.GetParmLevelHeight();
  int r = MarkRadius();
  int yLabel = RowY(GetContainingSignalI()) - h * SpaceLevel + h / 2;
  // The label's lane is measured from the containing row, but the arrow and box belong to the
  // ending edge's row, so the two heights are worked out separately.
  const int yRow = RowY(EndEvent.SignalI);
  int startX = 0, sampleX = 0;
  GetStartEndPixels(startX, sampleX);

  if (Relative || IsTriggeredSample()) {
    int y1 = 0, y2 = 0;
    // startX, sampleX, yLabel and r are passed by reference. The triggered version changes
    // sampleX, and the arrow, box and label below must use the changed value.
    ShowRelativeConnection(gd, startX, sampleX, yRow, yLabel, y1, y2, r);
  } else {
    gd.Ellipse(sampleX - r, yLabel - r, sampleX + r, yLabel + r);
    gd.MoveTo(sampleX, yLabel);
    gd.LineTo(sampleX, yRow);
  }

  const HGDIOBJ boxBrush = gd.GetCurrentObject(OBJ_BRUSH);
  gd.SelectStockObject(BLACK_BRUSH);
  DrawDownA(gd, sampleX, yRow);
  gd.SelectObject(TBrush(static_cast<HBRUSH>(boxBrush)));

  // The window box on the sampled row, and the expect dot at its bottom.
  gd.SelectStockObject(HOLLOW_BRUSH);
  // The hollow brush has to be selected again just before this, because a triggered connection
  // leaves the black brush selected and the box would be filled. The added pixel gives a sample
  // without a window a box one pixel wide.
  gd.Rectangle(sampleX, yRow, host.TimeToPixels(tMax) + 1, yRow + h);
  // Only a real window gets the dot; for a single point the box already marks the place.
  if (tMin != tMax) {
    const HGDIOBJ pen = gd.GetCurrentObject(OBJ_PEN);
    gd.SelectStockObject(BLACK_BRUSH);
    gd.SelectStockObject(BLACK_PEN);
    const int x = GetExpectDotXLocation();
    gd.Ellipse(x - 2, yRow + h - 2, x + 2, yRow + h + 2);
    gd.SelectObject(TPen(static_cast<HPEN>(pen)));
  }
  gd.SelectObject(TBrush(static_cast<HBRUSH>(boxBrush)));
  // Moves the label past the circle that only absolute samples have in their lane.
  if (!Relative && !IsTriggeredSample()) sampleX += r;
  ShowDisplayString(gd, sampleX - 4, sampleX, yLabel);
  gd.SelectObject(TBrush(static_cast<HBRUSH>(before)));
}

void TSample::ShowRelativeConnection(TGD& gd, int& startX, int& sampleX, const int& yRow, int& yLabel, int& outY1,
                                     int& outY2, int& radius) {
  IParmHost& host = GetParmHost();
  const int offset = host.StateOffset('Z');
  int y = RowY(StartEvent.SignalI) + offset;
  TSignalObj* row = StartEvent.GetSignal();
  // The circle starts at the height of a Z state and is shifted towards the middle of the slope
  // when the edge enters or leaves Z. With the row at 100 and an offset of 10 it starts at 110; Z
  // to 1 gives 106 and Z to 0 gives 115. Clock rows and edges without a successor keep 110.
  if (row && !row->IsClockRow() && StartEvent.EventI.Valid()) {
    // A copy is advanced, so StartEvent stays on its own edge.
    TEventIterator it(StartEvent.EventI);
    const char s0 = it.GetState();
    it.PreInc();
    if (it.Valid()) {
      const char s1 = it.GetState();
      if (s0 == 'Z' && s1 == '1') y += 1 - offset / 2;
      else if (s0 == 'Z' && s1 == '0') y += offset / 2;
      else if (s0 != 'Z' && s1 == 'Z') y += s0 == '1' ? 1 - offset / 2 : s0 == '0' ? offset / 2 : 0;
    }
  }
  gd.Ellipse(startX - radius, y - radius, startX + radius, y + radius);
  gd.MoveTo(startX, y);
  gd.LineTo(sampleX, yLabel);
  gd.LineTo(sampleX, yRow);
  outY1 = yLabel;
  outY2 = yRow;
}

void TTriggeredSample::ShowRelativeConnection(TGD& gd, int& startX, int& sampleX, const int& yRow, int& yLabel,
                                              int& outY1, int& outY2, int&) {
  IParmHost& host = GetParmHost();
  const int h = host.GetParmLevelHeight();
  startX = host.TimeToPixels(BaseTime());
  // Without an owner the line starts on the sample's own row.
  int y = Owner ? RowY(Owner->GetEndingEvent().SignalI) : yRow;
  // When the label lies below a window owner's row, the line leaves from the bottom of the owner's
  // box, where its expect dot is drawn, instead of crossing the box.
  if (Owner && Owner->IsWindowSample() && yLabel > y) y += h;
  // Replaces the caller's position with the earlier end of a possibly reversed window, in line
  // with the label placement.
  sampleX = host.TimeToPixels(std::min(GetMinSampleTime(), GetMaxSampleTime()));
  gd.SelectStockObject(BLACK_BRUSH);
  gd.SelectStockObject(BLACK_PEN);
  gd.Ellipse(startX - 2, y - 2, startX + 2, y + 2);
  gd.MoveTo(startX, y);
  gd.LineTo(sampleX, yLabel);
  gd.LineTo(sampleX, yRow);
  outY1 = yLabel;
  outY2 = yRow;
}
