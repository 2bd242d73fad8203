// Drawing a clock row and its grid.
//
// A clock's edges are computed on demand and may be far denser than the
// screen can show, so the row draws only the edges inside the visible time
// span, and when a period is one pixel or narrower it draws the span as one
// black band between the two levels.  The grid is a vertical line at every
// n-th edge across the rows of the diagram.
#include <cmath>

#include "core/active.h"
#include "graphics/gd.h"
#include "model/events/clockblock.h"
#include "model/signals/clock.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "options/style.h"

namespace {

// Where a clock row draws its levels, within the row's first slot.
struct TLevels {
  int high;
  int low;
  int Of(char state) const { return state == '1' || state == 'H' ? high : low; }
};

TLevels LevelsOf(int top, int slot) {
  const int margin = slot >= 12 ? 4 : 1;
  TLevels l{top + margin, top + slot - margin};
  if (l.low <= l.high) l.low = l.high + 1;
  return l;
}

// One edge of the clock from the level of its own state to the level of the
// next one.  An uncertain edge is drawn at both ends of its window; a
// slanted one runs `slant` pixels to the right.
struct TEdgeGeometry {
  int xMin;
  int xMax;
  int from;  // level before the edge
  int to;    // level after it
};

void DrawEdge(TGD& gd, const TEdgeGeometry& e, int slant) {
  gd.MoveTo(e.xMin, e.from);
  gd.LineTo(e.xMin + slant, e.to);
  if (e.xMax != e.xMin) {
    // Inside the window the clock may be at either level.
    gd.MoveTo(e.xMax, e.from);
    gd.LineTo(e.xMax + slant, e.to);
    gd.MoveTo(e.xMin, e.from);
    gd.LineTo(e.xMax, e.from);
    gd.MoveTo(e.xMin + slant, e.to);
    gd.LineTo(e.xMax + slant, e.to);
  }
}

void DrawSegment(TGD& gd, int x0, int x1, int level) {
  if (x1 < x0) return;
  gd.MoveTo(x0, level);
  gd.LineTo(x1, level);
}

// The extended-state text of a segment, when there is one and room for it.
void DrawExState(TGD& gd, int x0, int x1, int top, const char* text) {
  if (!text || !*text || x1 - x0 < 4) return;
  gd.TextOutA(x0 + 2, top + 1, text, -1);
}

}  // namespace

void TClock::Show(TGD& gd, double t0, double t1, TSigObjIterator& row) {
  IRowsHost& host = GetRowsHost();
  const TDiagramStyle* style = GetDiagramStyle();
  const TClockEventBlock* block = GetClockEventBlock();
  if (!block) return;

  // 1: the pens.
  HGDIOBJ before = gd.GetCurrentObject(OBJ_PEN);
  DetermineDefaultPen();
  TEventIterator first;
  GetNextEvent(t0, first);
  SetPenColor(gd, &first);

  // 2: slanted edges only while the shorter phase is wider than two slants.
  const int pixelSlant = style->SlantedEdges ? style->PixelSlant : 0;
  const double shorterPhase = Period * (50.0 - std::fabs(Duty - 50.0)) / 100.0;
  const bool slanted = !Props.Is("StraightEdges") && style->SlantedEdges &&
                       host.TimeToPixelWidthAsDouble(shorterPhase) > 2.0 * pixelSlant;
  const int slant = slanted ? pixelSlant : 0;

  // 3: a clock that cannot be drawn as given is drawn red.
  std::unique_ptr<TPen> red;
  if (IsBadClock()) {
    red = std::make_unique<TPen>(TColor(255, 0, 0), static_cast<int>(style->WaveFormThickness), PS_SOLID);
    gd.SelectObject(*red);
  }

  // 4: the part before the first edge after t0.
  const int top = host.SignalsToPixels(row);
  const TLevels levels = LevelsOf(top, host.GetSlotHeight());
  const int x1 = host.TimeToPixels(t1);
  auto geometry = [&](const TEventIterator& e) {
    TEventIterator next(e);
    next.GoNext();
    return TEdgeGeometry{host.TimeToPixels(e.GetMinTime()), host.TimeToPixels(e.GetMaxTime()),
                         levels.Of(e.GetState()), levels.Of(next.GetState())};
  };
  TEventIterator previous(first);
  // Edge 0 at the offset is the clock's first edge: the clock holds edge 0's
  // level before it.  The edge numbered before it lies after time 0 when
  // the offset is longer than the low phase, and would leave a gap.
  if (first.GetEventNumber() > 0) previous.GoPrev();
  int x = -pixelSlant - 1;
  if (!(previous == first)) {
    const TEdgeGeometry g = geometry(previous);
    if (slant) DrawEdge(gd, g, slant);
    if (g.xMax + slant > x) x = g.xMax + slant;
  }
  TEdgeGeometry g = geometry(first);
  DrawSegment(gd, x, g.xMin, g.from);
  DrawExState(gd, x, g.xMin, top, first.GetExStateRaw());

  // 5: the edges up to t1.
  TEventIterator e(first);
  if (e.GetMinTime() <= t1) {
    if (host.TimeToPixelWidthAsDouble(Period) > 1.0) {
      // Wider than a pixel per period, the span holds at most two edges per
      // pixel column; the bound only guards against edges out of order.
      const int x0 = host.TimeToPixels(t0);
      long long budget = 4LL * (static_cast<long long>(x1) - x0 + 4);
      for (; budget > 0; --budget) {
        g = geometry(e);
        DrawEdge(gd, g, slant);
        TEventIterator next(e);
        next.GoNext();
        const int start = g.xMax + slant;
        const int end = host.TimeToPixels(next.GetMinTime());
        if (next.GetMinTime() > t1) {
          // 6: the last segment runs to the end of the span.
          DrawSegment(gd, start, x1, g.to);
          DrawExState(gd, start, x1, top, next.GetExStateRaw());
          break;
        }
        DrawSegment(gd, start, end, g.to);
        DrawExState(gd, start, end, top, next.GetExStateRaw());
        e = next;
      }
    } else {
      const int x0 = host.TimeToPixels(t0);
      TBrush black(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      gd.FillRect(x0, levels.high, x1, levels.low + 1, black);
    }
  } else {
    // 6: no edge in the span: the segment runs on to its end.
    DrawSegment(gd, g.xMin, x1, g.from);
  }

  gd.SelectObject(TPen(static_cast<HPEN>(before)));
}

void TClock::ShowExtras(TGD& gd) {
  IRowsHost& host = GetRowsHost();
  const TRect r = host.GetClientRect();
  ShowExtras(gd, host.PixelsToTime(r.left), host.PixelsToTime(r.right), r.bottom);
}

void TClock::ShowExtras(TGD& gd, double t0, double t1, int) {
  const TOptions* options = GetOptions();
  if (!options || !options->ShowGridLines || !GridOptions.Enabled) return;
  const TClockEventBlock* block = GetClockEventBlock();
  if (!block) return;
  IRowsHost& host = GetRowsHost();
  const TGridOptions& grid = GridOptions;
  const long long step = grid.EventsPerLine > 0 ? grid.EventsPerLine : 1;
  auto timeOf = [&](long long n) {
    return grid.AtMinTime ? block->GetMinTimeAtEventNumber(n) : block->GetMaxTimeAtEventNumber(n);
  };

  // 1: lines one pixel apart or closer would only blacken the diagram.
  const long long firstEdge = grid.FirstEvent;
  if (std::abs(host.TimeToPixels(timeOf(firstEdge + step)) - host.TimeToPixels(timeOf(firstEdge))) <= 1) return;

  // 4: from the top of the window or of the first grid row, to the bottom
  // of the last row or of the last grid row; rows count from 1, spacers left
  // out.
  TSigObjList* rows = gActiveDiagram().scrSignals;
  const int slot = host.GetSlotHeight();
  int yTop = host.GetClientRect().top;
  int yBottom = yTop;
  if (rows) {
    auto rowNumbered = [&](int number) {
      TSigObjIterator c(*rows);
      int count = 0;
      for (; c.NotAtTail(); c.PreInc())
        if (!c.Current()->IsSpacer() && ++count == number) break;
      return c;
    };
    auto bottomOf = [&](const TSigObjIterator& c) { return host.SignalsToPixels(c) + c.Current()->GetSizeRatio() * slot; };
    if (grid.FirstSignal != 0) {
      TSigObjIterator c = rowNumbered(grid.FirstSignal);
      if (c.NotAtTail()) yTop = host.SignalsToPixels(c);
    }
    TSigObjIterator last(*rows);
    if (grid.LastSignal != 0) last = rowNumbered(grid.LastSignal);
    else last.GoPrevValidSkipHid();
    if (last.NotAtTail() && !last.BeforeStart()) yBottom = bottomOf(last);
  }

  // 2: the grid's own pen.
  HGDIOBJ before = gd.GetCurrentObject(OBJ_PEN);
  TPen pen(TColor(grid.Color), 0, static_cast<unsigned>(grid.PenStyle));
  gd.SelectObject(pen);

  // 3: the lines; far into the clock the walk starts near t0 instead of at
  // the first grid edge.
  long long n = firstEdge;
  const long long near = const_cast<TClock*>(this)->CalcEventNumAtTime(t0) - 2;
  if (near > n) n += (near - n) / step * step;
  for (; grid.LastEvent < 0 || n <= grid.LastEvent; n += step) {
    const double t = timeOf(n);
    if (t > t1) break;
    if (t > t0) {
      const int x = host.TimeToPixels(t);
      gd.MoveTo(x, yTop);
      gd.LineTo(x, yBottom);
    }
  }

  // 5.
  gd.SelectObject(TPen(static_cast<HPEN>(before)));
}
