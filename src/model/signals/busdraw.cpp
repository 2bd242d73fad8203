// Drawing a group bus.
//
// The bus's edges are the openings (min times) and closings (max times) of
// its members' event windows.  They are found in time order by sweeping one
// cursor per member (each member's DrawCursor), which stays where the last
// search left it, so a sweep over the visible span touches each member
// event a few times instead of searching every member from its start for
// every edge.  Runs of edges closer than a pixel become one black bar.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "graphics/gd.h"
#include "graphics/valuetext.h"
#include "model/parameters/timemarker.h"
#include "model/signals/bus.h"
#include "model/signals/radix.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "options/style.h"

namespace {

constexpr double kFarFuture = 281474976710656.0;  // 2^48
constexpr int kNoRun = -10000;

// The levels of a bus row within its first slot: high (y1), low (y0) and
// the middle (yz), as the clock row has them.
struct TBusLevels {
  int y0;
  int y1;
  int yz;
};

TBusLevels LevelsAt(int top) {
  const int slot = GetRowsHost().GetSlotHeight();
  const int margin = slot >= 12 ? 4 : 1;
  TBusLevels l;
  l.y1 = top + margin;
  l.y0 = top + slot - margin;
  if (l.y0 <= l.y1) l.y0 = l.y1 + 1;
  l.yz = (l.y0 + l.y1) / 2;
  return l;
}

// The bus row being drawn: its top pixel (the edge functions take it as y).
int RowTop(int y) { return y; }

double PixelWidthToTime(int pixels) {
  IRowsHost& host = GetRowsHost();
  return host.PixelsToTime(pixels) - host.PixelsToTime(0);
}

int SlantPixels(bool vertical) {
  const TDiagramStyle* style = GetDiagramStyle();
  return style->SlantedEdges && !vertical ? style->PixelSlant : 0;
}

// Selects the null pen and the gray brush for shading, and puts back what
// was selected before when it goes.
class TShading {
 public:
  explicit TShading(TGD& gd)
      : fGd(gd), fPen(gd.GetCurrentObject(OBJ_PEN)), fBrush(gd.GetCurrentObject(OBJ_BRUSH)) {
    gd.SelectStockObject(NULL_PEN);
    gd.SelectStockObject(GRAY_BRUSH);
  }
  ~TShading() {
    fGd.SelectObject(TPen(static_cast<HPEN>(fPen)));
    fGd.SelectObject(TBrush(static_cast<HBRUSH>(fBrush)));
  }
  TShading(const TShading&) = delete;
  TShading& operator=(const TShading&) = delete;

 private:
  TGD& fGd;
  HGDIOBJ fPen;
  HGDIOBJ fBrush;
};

void Triangle(TGD& gd, TPoint a, TPoint b, TPoint c) {
  const TPoint p[3] = {a, b, c};
  gd.Polygon(p, 3);
}

void Quad(TGD& gd, TPoint a, TPoint b, TPoint c, TPoint d) {
  const TPoint p[4] = {a, b, c, d};
  gd.Polygon(p, 4);
}

// A valid segment is the two level lines; an X segment is shaded between
// them as well.
void DrawBusSegment(TGD& gd, int x0, int x1, int top, char state) {
  if (x1 < x0) return;
  const TBusLevels l = LevelsAt(top);
  if (state == 'X') {
    TShading shade(gd);
    Quad(gd, TPoint(x0, l.y1), TPoint(x0, l.y0), TPoint(x1, l.y0), TPoint(x1, l.y1));
  }
  gd.MoveTo(x0, l.y1);
  gd.LineTo(x1, l.y1);
  gd.MoveTo(x0, l.y0);
  gd.LineTo(x1, l.y0);
}

void DrawBlackBar(TGD& gd, int x0, int x1, int top) {
  const TBusLevels l = LevelsAt(top);
  TBrush black(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  gd.FillRect(x0, l.y1, x1 + 1, l.y0 + 1, black);
}

// The members' states along one sweep.  Each member keeps a cursor that
// moves forward with the sweep, so finding a state costs the events passed
// since the last one, not a search from the member's first event.
class TMemberStates {
 public:
  explicit TMemberStates(TSigList& members) {
    for (TSigIterator it(members); it.NotAtTail(); it.PostInc()) {
      fMembers.push_back(it.Current());
      fCursors.emplace_back();
      fLast.push_back(-1.0);
    }
  }
  char StateAt(size_t i, double t) {
    TSignal* m = fMembers[i];
    TEventIterator& c = fCursors[i];
    if (t < fLast[i] || c.IsAttachedTo() != &m->Events) c = m->Events.peekHead();
    fLast[i] = t;
    c.MoveIteratorToOrAfterTime(t);
    if (!c.Valid()) return 'U';
    return c.GetMinTime() >= t ? c.GetState() : 'X';
  }
  // As TBus::GetStateAtTime.
  void Fill(double t, TStateVector& v) {
    for (size_t i = 0; i < fMembers.size() && static_cast<int>(i) < v.GetLength(); ++i)
      v.SetBit(static_cast<int>(i), StateAt(i, t));
  }
  TBusDrawState DrawState(int busSize, double t) {
    if (busSize == 0) return kBusDrawNormal;
    TStateVector v(busSize);
    Fill(t, v);
    return v.GetDrawState();
  }

 private:
  std::vector<TSignal*> fMembers;
  std::vector<TEventIterator> fCursors;
  std::vector<double> fLast;
};

}  // namespace

// ---------------------------------------------------------------------------
// Edge shapes

void DrawMinBusEdge(TGD& gd, int y, double t, TBusDrawState before, TBusDrawState after, bool vertical) {
  const int slant = SlantPixels(vertical);
  const int x = GetRowsHost().TimeToPixels(t);
  const int xl = x - slant, xr = x + slant;
  const TBusLevels l = LevelsAt(RowTop(y));
  if (before == kBusDrawAllX || after == kBusDrawAllX) {
    TShading shade(gd);
    if (before == kBusDrawAllX) Triangle(gd, TPoint(x, l.yz), TPoint(xl, l.y0), TPoint(xl, l.y1));
    if (after == kBusDrawAllX) Triangle(gd, TPoint(x, l.yz), TPoint(xr + 1, l.y0), TPoint(xr + 1, l.y1));
  }
  gd.MoveTo(xl, l.y1);
  gd.LineTo(xr, l.y0);
  gd.MoveTo(xl, l.y0);
  gd.LineTo(xr, l.y1);
  gd.MoveTo(x, l.y1);
}

void DrawMaxBusEdge(TGD& gd, int y, double t, TBusDrawState before, TBusDrawState after, bool vertical) {
  const int slant = SlantPixels(vertical);
  const int x = GetRowsHost().TimeToPixels(t);
  const int xl = x - slant, xr = x + slant;
  const TBusLevels l = LevelsAt(RowTop(y));
  if (before == kBusDrawAllX || after == kBusDrawAllX) {
    TShading shade(gd);
    if (before == kBusDrawAllX) Quad(gd, TPoint(xl, l.y1), TPoint(xl, l.y0), TPoint(x, l.y0), TPoint(x, l.y1));
    if (after == kBusDrawAllX)
      Quad(gd, TPoint(x, l.y1), TPoint(x, l.y0), TPoint(xr + 1, l.y0), TPoint(xr + 1, l.y1));
  }
  gd.MoveTo(xl, l.y1);
  gd.LineTo(xr, l.y1);
  gd.MoveTo(xl, l.y0);
  gd.LineTo(xr, l.y0);
  gd.MoveTo(x, l.y1);
  gd.LineTo(x, l.y0);
}

// ---------------------------------------------------------------------------
// Edge searches

double TBus::GetNextEdge(double t, TSigIterator& owner, TEventIterator& edge, bool& isMin) {
  double best = kFarFuture;
  bool taken = false;
  TSigIterator last(Members);
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TSignal* m = it.Current();
    TEventIterator& c = m->DrawCursor;
    if (c.IsAttachedTo() != &m->Events) c = m->Events.peekHead();
    if (!c.NotAtHead()) c.GoNext();
    // A seek by time: a zoomed-out sweep passes many events at once.
    if (c.Valid() && c.GetMaxTime() <= t) c.MoveIteratorAfterTime(t);
    last = it;
    if (!c.Valid() || !(c.GetMinTime() < best)) continue;
    if (c.GetMinTime() > t) {
      isMin = true;
      best = c.GetMinTime();
    } else if (c.GetMaxTime() < best) {
      isMin = false;
      best = c.GetMaxTime();
    } else {
      continue;
    }
    owner = it;
    edge = c;
    taken = true;
  }
  if (!taken && last.NotAtTail()) {
    owner = last;
    edge = last.Current()->DrawCursor;
  }
  return best;
}

double TBus::GetPrevEdge(double t, TSigIterator& owner, TEventIterator& edge, bool& isMin) {
  double best = 0.0;
  bool taken = false;
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TSignal* m = it.Current();
    TEventIterator& c = m->DrawCursor;
    if (c.IsAttachedTo() != &m->Events) c = m->Events.peekHead();
    if (!c.NotAtTail() && !m->Events.isEmpty()) c = m->Events.peekTail();
    while (c.Valid() && c.GetMinTime() >= t) c.GoPrev();
    if (!c.Valid() || !(c.GetMaxTime() > best)) continue;
    if (c.GetMaxTime() < t) {
      isMin = false;
      best = c.GetMaxTime();
    } else if (c.GetMinTime() > best) {
      isMin = true;
      best = c.GetMinTime();
    } else {
      continue;
    }
    owner = it;
    edge = c;
    taken = true;
  }
  if (!taken) {
    TSigIterator first(Members);
    if (first.NotAtTail()) {
      owner = first;
      edge = first.Current()->DrawCursor;
    }
  }
  return best;
}

bool TBus::IsSlanted(double t) {
  const TDiagramStyle* style = GetDiagramStyle();
  if (!style->SlantedEdges) return false;
  const double s = PixelWidthToTime(style->PixelSlant);
  TSigIterator owner;
  TEventIterator edge;
  bool isMin = true;
  const double prev = GetPrevEdge(t, owner, edge, isMin);
  const double next = GetNextEdge(t, owner, edge, isMin);
  return prev + s < t - s && t + s < next - s;
}

// ---------------------------------------------------------------------------
// Value text

namespace {

// The value of the segment from tA to tB, the crossings that bound it
// leaning in at the ends said.
void ShowStateText(TBus& bus, TGD& gd, int y, double tA, double tB, TMemberStates& states,
                   const std::vector<std::pair<long long, long long>>& breaks, bool leftLeans, bool rightLeans) {
  const int n = bus.GetBusSize();
  if (n == 0) return;
  IRowsHost& host = GetRowsHost();
  // Only a segment wider than a text is worth the value.
  if (host.TimeToPixels(tB) - host.TimeToPixels(tA) <= 2) return;
  TStateVector v(n);
  states.Fill(tB, v);
  char* bits = nullptr;
  v.GetBinary(&bits);
  TMyString text;
  if (bus.GetRadixType() == RADIX_REAL) {
    double low = std::atof(bus.Props.GetValueOrDefault("LowVoltageThreshold"));
    double high = std::atof(bus.Props.GetValueOrDefault("HighVoltageThreshold"));
    BinaryToVoltage(n, low, high, bits, text);
  } else {
    ConvertRawToExState(n, bits, bus.Radix, bus.GetRadixType(), text);
  }
  delete[] bits;
  // A segment longer than the window shows its value in the part that is
  // in view, not at a middle scrolled out of it.
  double from = 0.0, to = 0.0;
  bool clippedLeft = false, clippedRight = false;
  if (host.GetShownTimeRange(from, to) && to > from && tB > from && tA < to) {
    if (tA < from) tA = from, clippedLeft = true;
    if (tB > to) tB = to, clippedRight = true;
  }
  const int xA = host.TimeToPixels(tA);
  const int xB = host.TimeToPixels(tB);
  // Only a segment wider than the text is worth measuring.
  if (xB - xA <= 2) return;
  const TOptions* options = GetOptions();
  const int height = options ? options->SignalHeight : host.GetSlotHeight();
  const TBusLevels levels = LevelsAt(y);
  TValueRoom room;
  room.left = xA;
  room.right = xB;
  // Where the window cut the segment no crossing stands.
  room.leftLeans = leftLeans && !clippedLeft;
  room.rightLeans = rightLeans && !clippedRight;
  room.leftLean = xA;
  room.slant = SlantPixels(false);
  room.levelHigh = levels.y1;
  room.levelLow = levels.y0;
  room.cellTop = y;
  room.cellHeight = height;
  room.breaks = &breaks;
  const int mode = gd.SetBkMode(TRANSPARENT);
  DrawValueText(gd, text, text.Len(), room);
  gd.SetBkMode(mode);
}

}  // namespace

void TBus::ShowState(TGD& gd, int y, double tA, double tB) {
  TMemberStates states(Members);
  IRowsHost& host = GetRowsHost();
  const bool slanted = GetDiagramStyle()->SlantedEdges;
  ShowStateText(*this, gd, y, tA, tB, states, TimeBreakSymbolSpans([&](double t) { return host.TimeToPixels(t); }),
                slanted, slanted);
}

// ---------------------------------------------------------------------------
// The row

void TBus::Show(TGD& gd, double t0, double t1, TSigObjIterator& row) {
  (void)GetSizeRatio();
  if ((Members.getItemsInContainer() == 0)) return;
  IRowsHost& host = GetRowsHost();
  TDiagramStyle* style = GetDiagramStyle();

  const HGDIOBJ previousPen = gd.GetCurrentObject(OBJ_PEN);
  const HGDIOBJ previousFont = gd.GetCurrentObject(OBJ_FONT);
  DetermineDefaultPen();
  SetPenColor(gd, &NULL_EVENT_ITERATOR);
  if (HFONT f = style->GetDefaultHFont()) gd.SelectObject(TFont(f));

  int blackStart = kNoRun;
  const std::vector<std::pair<long long, long long>> breaks =
      TimeBreakSymbolSpans([&](double t) { return host.TimeToPixels(t); });
  const double onePixel = PixelWidthToTime(1);
  TMemberStates states(Members);
  const int busSize = GetBusSize();
  // The member cursors start from a seek to t0: where the last paint left
  // them may be the far end of the waveform.
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TSignal* m = it.Current();
    m->DrawCursor = m->Events.peekHead();
    if (!m->DrawCursor.NotAtHead()) m->DrawCursor.GoNext();
    if (m->DrawCursor.Valid() && m->DrawCursor.GetMaxTime() <= t0) m->DrawCursor.MoveIteratorAfterTime(t0);
  }

  TSigIterator ownerA, ownerB;
  TEventIterator edgeA, edgeB;
  bool isMinA = true, isMinB = true;
  double prev = GetPrevEdge(t0, ownerA, edgeA, isMinA);
  isMinA = true;
  int segStartX = host.TimeToPixels(prev);
  const int y = host.SignalsToPixels(row);
  const int xEnd = host.TimeToPixels(t1);
  gd.MoveTo(-1 - style->PixelSlant, LevelsAt(y).y1);

  double cur = GetNextEdge(t0, ownerA, edgeA, isMinA);
  // The slant of the edge being drawn, and of the one its segment starts at.
  int s = 0, sStart = 0;
  while (edgeA.Valid() && cur < t1) {
    const bool dense = (cur - prev) < onePixel;
    const int xPrev = host.TimeToPixels(prev);
    // A bar is drawn from its first edge; the edges under it are not.
    const bool startsRun = dense && blackStart == kNoRun;
    if (startsRun) blackStart = xPrev;
    const bool drawn = !dense || startsRun;
    // Inside a dense run the edge is not drawn, so its slant is not needed;
    // the searches give the same edges wherever the cursors stand.
    const bool vertical = drawn ? !IsSlanted(cur) : true;
    if (drawn) s = vertical ? 0 : style->PixelSlant;
    if (drawn) {
      const TBusDrawState ds = states.DrawState(busSize, cur);
      DrawBusSegment(gd, segStartX, host.TimeToPixels(cur) - s, y, ds == kBusDrawAllX ? 'X' : 'V');
      if (ds != kBusDrawAllV)
        ShowStateText(*this, gd, y, prev, cur == 0.0 ? 0.0 : cur - 1.0, states, breaks, sStart != 0, s != 0);
      segStartX = host.TimeToPixels(cur) + s;
      sStart = s;
      const double next = GetNextEdge(cur, ownerB, edgeB, isMinB);
      const TBusDrawState dsNext = states.DrawState(busSize, next);
      if (isMinA) {
        DrawMinBusEdge(gd, y, cur, ds, dsNext, vertical);
        if (edgeA.Valid() && edgeA.GetMaxTime() == cur && ownerA.NotAtTail()) ownerA.Current()->DrawCursor.GoNext();
      } else {
        DrawMaxBusEdge(gd, y, cur, ds, dsNext, vertical);
        if (ownerA.NotAtTail()) ownerA.Current()->DrawCursor.GoNext();
      }
      GetPrevEdge(cur, ownerA, edgeA, isMinA);
    }
    if (!dense && blackStart != kNoRun) {
      if (blackStart != xPrev) {
        DrawBlackBar(gd, blackStart, xPrev, y);
        gd.MoveTo(host.TimeToPixels(cur), y);
      }
      blackStart = kNoRun;
    }
    if (dense && !drawn) {
      // Inside a bar: every edge within one pixel of the last one keeps it
      // going, so the sweep jumps a pixel at a time and only asks for the
      // edges on either side of each jump.
      double from = cur;
      double next = cur;
      double before = cur;
      for (;;) {
        next = GetNextEdge(from + onePixel, ownerA, edgeA, isMinA);
        if (!edgeA.Valid() || next >= t1) break;
        before = GetPrevEdge(next, ownerB, edgeB, isMinB);
        if (before < from || next - before >= onePixel) break;
        from = next;
      }
      if (!edgeA.Valid() || next >= t1) {
        prev = GetPrevEdge(next < t1 ? next : t1, ownerB, edgeB, isMinB);
        if (prev < from) prev = from;
        cur = GetNextEdge(prev, ownerA, edgeA, isMinA);
      } else {
        prev = before < from ? from : before;
        cur = next;
      }
      continue;
    }
    prev = cur;
    cur = GetNextEdge(cur, ownerA, edgeA, isMinA);
  }
  if (blackStart != kNoRun) DrawBlackBar(gd, blackStart, host.TimeToPixels(prev), y);
  if (edgeA.Valid()) {
    const TBusDrawState ds = states.DrawState(busSize, cur);
    const int xRight = host.TimeToPixels(cur) - s;
    DrawBusSegment(gd, segStartX, xRight < xEnd ? xRight : xEnd, y, ds == kBusDrawAllX ? 'X' : 'V');
    prev = GetPrevEdge(cur, ownerA, edgeA, isMinA);
    // Its right end lies at or past the window's, whatever its edge.
    if (ds != kBusDrawAllV)
      ShowStateText(*this, gd, y, prev, cur, states, breaks, sStart != 0, style->SlantedEdges != 0);
  }

  gd.SelectObject(TFont(static_cast<HFONT>(previousFont)));
  gd.SelectObject(TPen(static_cast<HPEN>(previousPen)));
}
