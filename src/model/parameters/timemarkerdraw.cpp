// Drawing a time marker: its symbol (a line or one of the three time-break
// symbols), the dotted connection to its edge and its label; the paint and
// selection rectangles follow the symbol of the last drawing.
#include <algorithm>
#include <climits>
#include <vector>

#include "core/active.h"
#include "graphics/gd.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/timemarker.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"

namespace {

// A tall drawing stops the zigzag here rather than growing without bound.
inline constexpr int kMaxJaggedPointsPerEdge = 200;

int RowHeight() { return GetRowsHost().GetSlotHeight(); }

// A column summed in a wider type and held at the ends of int: the window
// gives a marker far out in time the last column it has, and the marker's
// rectangles run past it.
int Column(long long x) { return static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)); }

// The symbol and label are drawn from here: a column far off the window is
// brought in to where the few pixels added to it stay in range.
inline constexpr int kFarthestDrawnColumn = 1000000000;

COLORREF BackgroundColour(bool ruler) {
  COLORREF c = RGB(255, 255, 255);
  if (ruler) return c;
  if (const TDiagramStyle* s = GetDiagramStyle()) s->DrawWndFont.GetBackGndColor(c);
  return c;
}

// The tops of the per-row symbols of dots and curves: one in the ruler,
// otherwise one for each shown row that is not a spacer.
std::vector<int> SymbolTops(int h, int bottom, bool ruler) {
  std::vector<int> tops;
  if (ruler) {
    tops.push_back(bottom - h - 2);
    return tops;
  }
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return tops;
  IRowsHost& host = GetRowsHost();
  TSigObjIterator it = host.GetTopSignal(*rows);
  const TRect client = host.GetClientRect();
  for (; it.NotAtTail(); it.PreIncSkipHid()) {
    const int top = host.SignalsToPixels(it) + 2;
    if (top >= bottom || top > client.bottom) break;
    if (it.Current()->IsHidden() || it.Current()->IsSpacer()) continue;
    tops.push_back(top);
  }
  return tops;
}

}  // namespace

int TTimeMarker::XPixel() const { return GetRowsHost().TimeToPixels(GetTime()); }

void TTimeMarker::Show(TGD& gd, double t0, double t1, int bottom) { Show(gd, t0, t1, bottom, false); }

void TTimeMarker::Show(TGD& gd, double t0, double t1, int bottom, bool ruler) {
  const double t = GetTime();
  if ((t < t0 || t > t1) && Attachment != AttachedToEdge) return;
  const TDiagramStyle* style = GetDiagramStyle();
  SelectPen(gd);
  gd.SelectStockObject(BLACK_BRUSH);
  const int x = std::clamp(XPixel(), -kFarthestDrawnColumn, kFarthestDrawnColumn);
  const TMyString type = GetType();
  if (type == "Timebreak(Dots)") DrawDotMarker(gd, x, bottom, ruler);
  else if (type == "Timebreak(Curved)") DrawCurvedMarker(gd, x, bottom, ruler);
  else if (type == "Timebreak(Jagged)") DrawJaggedMarker(gd, x, bottom, ruler);
  else DrawLineMarker(gd, x, bottom);
  if (Attachment == AttachedToEdge && Props.Is("ConnectToEdge")) DrawConnectToEdge(gd, x);
  gd.RestorePen();
  gd.RestoreBrush();
  if (ruler) return;
  if (LabelInBand()) {
    TextLength = 0;
    return;
  }

  const int h = RowHeight();
  int y = LabelRowTop();
  if (style) const_cast<TDrawWndFontObject&>(style->DrawWndFont).SetFontObject(gd);
  const int fontHeight = gd.GetFontHeight();
  y += (h - fontHeight) / 2;
  // A label that would cover its left neighbour's takes a line below.
  y += LabelLane * fontHeight;
  unsigned kind = 1;
  const TMyString label = GetDisplayStringPtr(kind, false);
  const int lx = IsTimeBreak() ? x + 7 : x + 3;
  TextLength = CalcTextLength(gd);
  if (label.Len()) {
    if (kind == 2) gd.RichTextOut(lx, y, label, -1, 2);
    else gd.TextOutA(lx, y, label, static_cast<int>(label.Len()));
  }
  if (style) gd.RestoreFont();
}

void TTimeMarker::DrawLineMarker(TGD& gd, int x, int bottom) {
  SymbolWidth = 5;
  SymbolHalfWidth = 2;
  gd.MoveTo(x, 0);
  gd.LineTo(x, bottom);
}

void TTimeMarker::SelectPen(TGD& gd) const {
  if (IsEndDiagramMarker()) {
    const TDiagramStyle* style = GetDiagramStyle();
    const TOptions* options = GetOptions();
    const int width = style ? static_cast<int>(style->WaveFormThickness) : 1;
    gd.SelectObject(TPen(options ? options->SimulatedSignalColor : RGB(196, 0, 196), width));
  } else {
    gd.SelectStockObject(BLACK_PEN);
  }
}

void TTimeMarker::DrawDotMarker(TGD& gd, int x, int bottom, bool ruler) {
  SymbolWidth = 14;
  SymbolHalfWidth = 7;
  const int h = RowHeight() - 4;
  const double r = ruler ? 1.0 : 1.5;
  const TColor back(BackgroundColour(ruler));
  const TPen backPen(back, 1);
  const TBrush backBrush(back);
  const TPen blackPen(TColor(0, 0, 0), 1);
  const TBrush blackBrush(TColor(0, 0, 0));
  const TPen savedPen(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  const TBrush savedBrush(static_cast<HBRUSH>(gd.GetCurrentObject(OBJ_BRUSH)));
  const int left = x - 6;
  for (int top : SymbolTops(h, bottom, ruler)) {
    gd.SelectObject(backPen);
    gd.SelectObject(backBrush);
    gd.Rectangle(left, top, left + 12, top + h);
    gd.SelectObject(blackPen);
    gd.SelectObject(blackBrush);
    for (int i = 1; i <= 3; ++i) {
      const double cx = left + 3 * i, cy = top + h / 2 + 1;
      gd.Ellipse(static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r),
                 static_cast<int>(cy + r));
    }
  }
  gd.SelectObject(savedPen);
  gd.SelectObject(savedBrush);
}

std::vector<TPoint> TTimeMarker::CurveOutline(int a, int b, int c, int h) {
  const int e = h / 6, f = 2 * e, k = c / 2, d = b + h;
  return {TPoint(a, b),         TPoint(a - c, b + e),     TPoint(a - c, b + f + 1), TPoint(a + k, d - f + 1),
          TPoint(a + k, d - e), TPoint(a, d),             TPoint(a, d),             TPoint(a + c, d - e),
          TPoint(a + c, d - f - 1), TPoint(a - k, b + f - 1), TPoint(a - k, b + e), TPoint(a, b)};
}

void TTimeMarker::DrawCurvedMarker(TGD& gd, int x, int bottom, bool ruler) {
  const int c = 2, g = 2;
  SymbolWidth = ((g + c) + 1) * 2 + 1;
  SymbolHalfWidth = 5;
  const int h = RowHeight() - 5;
  const TColor back(BackgroundColour(ruler));
  const TPen backPen(back, 1);
  const TBrush backBrush(back);
  // The symbol of every row is drawn in black and its background alike:
  // a device that cannot restore its original objects (a file's) would
  // otherwise draw the rows below in the background colour.
  const TPen blackPen(TColor(0, 0, 0), 1);
  const TBrush blackBrush(TColor(0, 0, 0));
  const TPen savedPen(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  const TBrush savedBrush(static_cast<HBRUSH>(gd.GetCurrentObject(OBJ_BRUSH)));
  for (int top : SymbolTops(h, bottom, ruler)) {
    const std::vector<TPoint> l = CurveOutline(x - 2, top, c, h);
    const std::vector<TPoint> r = CurveOutline(x + 2, top, c, h);
    gd.SelectObject(blackPen);
    gd.SelectObject(blackBrush);
    gd.Polygon(l.data(), 12);
    gd.Polygon(r.data(), 12);
    std::vector<TPoint> middle(r.begin(), r.begin() + 6);
    middle.insert(middle.end(), l.begin() + 6, l.end());
    gd.SelectObject(backPen);
    gd.SelectObject(backBrush);
    gd.Polygon(middle.data(), 12);
  }
  gd.SelectObject(savedPen);
  gd.SelectObject(savedBrush);
}

std::vector<TPoint> TTimeMarker::JaggedOutline(int x, int bottom, int step) {
  std::vector<TPoint> left{TPoint(x, 0)};
  for (int n = 1; static_cast<int>(left.size()) < kMaxJaggedPointsPerEdge; ++n) {
    const int y = step * n / 4;
    left.emplace_back(n % 2 ? x - 4 : x, y);
    if (y > bottom || step <= 0) break;
  }
  std::vector<TPoint> all(left);
  for (auto it = left.rbegin(); it != left.rend(); ++it) all.emplace_back(it->x + 4, it->y);
  return all;
}

void TTimeMarker::DrawJaggedMarker(TGD& gd, int x, int bottom, bool ruler) {
  SymbolWidth = 2 * 2 + 2 * 2 + 3;
  SymbolHalfWidth = 5;
  const std::vector<TPoint> points = JaggedOutline(x, bottom, ruler ? bottom : RowHeight());
  const TPen savedPen(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  const TBrush savedBrush(static_cast<HBRUSH>(gd.GetCurrentObject(OBJ_BRUSH)));
  gd.SelectStockObject(GRAY_BRUSH);
  gd.SelectStockObject(BLACK_PEN);
  gd.Polygon(points.data(), static_cast<int>(points.size()));
  gd.SelectObject(savedPen);
  gd.SelectObject(savedBrush);
}

void TTimeMarker::DrawConnectToEdge(TGD& gd, int x) {
  if (!SmartEvent || !SmartEvent->IsValid()) return;
  IRowsHost& host = GetRowsHost();
  int e = host.TimeToPixels(SmartEvent->EventI.GetMaxTime());
  const int t = host.SignalsToPixels(SmartEvent->SignalI);
  const TSignalObj* row = SmartEvent->GetSignal();
  const int ratio = row ? row->GetSizeRatio() : 1;
  const int b = host.GetClientRect().right;
  if (x > b && e > b) return;
  if (x > b) x = b;
  else if (e > b) e = b;
  const int h = RowHeight();
  // Half way between the low and the high level of the row's waveform.
  const int y = t + (ratio * h) / 2 - ConnectionRow * h;
  gd.SelectObject(TPen(TColor(RGB(0, 0, 0)), 0, PS_DOT));
  gd.MoveTo(x, y);
  gd.LineTo(e, y);
  if (ConnectionRow != 0) gd.LineTo(e, t);
  gd.RestorePen();
}

int TTimeMarker::LabelRowTop() const {
  int y = 0;
  if (Attachment != AttachedToTime && SmartEvent) y = GetRowsHost().SignalsToPixels(SmartEvent->SignalI);
  return y - ConnectionRow * RowHeight();
}

bool TTimeMarker::LabelSpan(TGD& gd, int& left, int& right, int& row) {
  if (LabelInBand()) return false;
  const TDiagramStyle* style = GetDiagramStyle();
  if (style) const_cast<TDrawWndFontObject&>(style->DrawWndFont).SetFontObject(gd);
  const int width = CalcTextLength(gd);
  if (style) gd.RestoreFont();
  if (width <= 0) return false;
  left = Column(XPixel() + (IsTimeBreak() ? 7LL : 3LL));
  right = Column(static_cast<long long>(left) + width);
  row = LabelRowTop();
  return true;
}

int TTimeMarker::CalcTextLength(TGD& gd) {
  unsigned kind = 1;
  const TMyString label = GetDisplayStringPtr(kind, false);
  TSize size(0, 0);
  if (label.Len()) gd.GetRichTextExtent(label, -1, size, 2);
  return size.cx;
}

TRect& TTimeMarker::CalcPaintRect() {
  OldPaintRect = PaintRect;
  IRowsHost& host = GetRowsHost();
  PaintRect = host.GetClientRect();
  const int w = LabelInBand() ? 0 : TextLength;
  const int x = XPixel();
  if (Attachment == AttachedToEdge && SmartEvent && SmartEvent->IsValid()) {
    const int e = host.TimeToPixels(SmartEvent->EventI.GetMaxTime());
    if (x < e) {
      PaintRect.left = Column(static_cast<long long>(x) - SymbolHalfWidth);
      PaintRect.right = Column(static_cast<long long>(e) + w + 1);
    } else {
      PaintRect.left = e;
      PaintRect.right = Column(static_cast<long long>(x) + SymbolHalfWidth + w + 1);
    }
  } else {
    PaintRect.left = Column(static_cast<long long>(x) - SymbolHalfWidth);
    PaintRect.right = Column(static_cast<long long>(PaintRect.left) + w + SymbolWidth + 1);
  }
  return PaintRect;
}

TRect& TTimeMarker::GetSelectRect() {
  SelectRect = GetRowsHost().GetClientRect();
  SelectRect.left = Column(static_cast<long long>(XPixel()) - SymbolHalfWidth);
  SelectRect.right = Column(static_cast<long long>(SelectRect.left) + SymbolWidth);
  return SelectRect;
}

std::vector<std::pair<long long, long long>> TimeBreakSymbolSpans(const std::function<long long(double)>& toX) {
  std::vector<std::pair<long long, long long>> spans;
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return spans;
  for (DListElement<TAttachable*>* e = list->head.next; e != &list->tail; e = e->next) {
    const TTimeMarker* m = ToTimeMarker(e->item);
    if (!m || !m->IsTimeBreak()) continue;
    const int half = m->SymbolHalfWidth > 0 ? m->SymbolHalfWidth : 7;
    const long long x = toX(m->GetTime());
    spans.emplace_back(x - half, x + half);
  }
  return spans;
}

std::vector<TMarkerBandLabel> LayOutMarkerBand(TGD& gd) {
  std::vector<TMarkerBandLabel> labels;
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return labels;
  const TDiagramStyle* style = GetDiagramStyle();
  if (style) const_cast<TDrawWndFontObject&>(style->DrawWndFont).SetFontObject(gd);
  IRowsHost& host = GetRowsHost();
  for (DListElement<TAttachable*>* e = list->head.next; e != &list->tail; e = e->next) {
    TTimeMarker* m = ToTimeMarker(e->item);
    if (!m || !m->LabelInBand()) continue;
    const int width = m->CalcTextLength(gd);
    if (width <= 0) continue;
    const double t = m->GetTime();
    const int left = Column(m->XPixel() + (m->IsTimeBreak() ? 7LL : 3LL));
    const int right = Column(static_cast<long long>(left) + width);
    // A marker hidden inside a compressed stretch shows no label, as the
    // rows show nothing of it.
    if (GetParmHost().IsRangeCompressed(t, t + (host.PixelsToTime(right) - host.PixelsToTime(left)))) continue;
    labels.push_back({m, left, right, 0});
  }
  if (style) gd.RestoreFont();
  std::stable_sort(labels.begin(), labels.end(),
                   [](const TMarkerBandLabel& a, const TMarkerBandLabel& b) { return a.left < b.left; });
  std::vector<std::pair<int, int>> spans;
  spans.reserve(labels.size());
  for (const TMarkerBandLabel& l : labels) spans.emplace_back(l.left, l.right);
  const std::vector<int> lanes = StackLabelLanes(spans);
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i].lane = lanes[i];
  return labels;
}

TMarkerBand MeasureMarkerBand(TGD& gd) {
  TMarkerBand band;
  for (const TMarkerBandLabel& l : LayOutMarkerBand(gd)) band.lanes = std::max(band.lanes, l.lane + 1);
  if (band.lanes == 0) return band;
  const TDiagramStyle* style = GetDiagramStyle();
  if (style) const_cast<TDrawWndFontObject&>(style->DrawWndFont).SetFontObject(gd);
  band.laneHeight = gd.GetFontHeight() + 2;
  if (style) gd.RestoreFont();
  return band;
}

void ShowMarkerBand(TGD& gd, double t0, double t1, int top, const TMarkerBand& band) {
  if (band.lanes <= 0) return;
  IRowsHost& host = GetRowsHost();
  const long long from = host.TimeToPixels(t0), to = host.TimeToPixels(t1);
  const int bottom = top + band.Height();
  const std::vector<TMarkerBandLabel> labels = LayOutMarkerBand(gd);
  const TDiagramStyle* style = GetDiagramStyle();
  if (style) const_cast<TDrawWndFontObject&>(style->DrawWndFont).SetFontObject(gd);
  for (const TMarkerBandLabel& l : labels) {
    TTimeMarker& m = *l.marker;
    const int x = std::clamp(m.XPixel(), -kFarthestDrawnColumn, kFarthestDrawnColumn);
    // A marker at the end of the window has its label right of it, where
    // the picture makes room for it.
    if (l.right < from || x > to) continue;
    const int laneTop = top + std::min(l.lane, band.lanes - 1) * band.laneHeight;
    // The marker's line runs up from the rows to its own label, passing
    // under the labels to its left that reach over it.
    if (!m.IsTimeBreak()) {
      m.SelectPen(gd);
      gd.MoveTo(x, laneTop);
      gd.LineTo(x, bottom);
      gd.RestorePen();
    }
    unsigned kind = 1;
    const TMyString label = m.GetDisplayStringPtr(kind, false);
    if (kind == 2) gd.RichTextOut(l.left, laneTop + 1, label, -1, 2);
    else gd.TextOutA(l.left, laneTop + 1, label, static_cast<int>(label.Len()));
  }
  if (style) gd.RestoreFont();
}
