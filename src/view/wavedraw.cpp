/*
 * Draws the waveform of a signal row, and the grid lines tied to a row's events, on a device
 * context. TWavePainter::Show walks the events around the visible times with a previous, current
 * and next iterator. For an event it draws the segment that leads up to it and then the edge into
 * the next state; edges too close to tell apart merge into a black bar. The drawing steps share
 * the device's pen, brush and current position, so a segment has to come before its edge. Heights
 * are pixels below the row's top.
 */
#include "view/wavedraw.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/gd.h"
#include "graphics/valuetext.h"
#include "model/parameters/timemarker.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "options/style.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/drawwnd.h"

namespace {

bool IsLevelState(char s) { return s == '0' || s == '1' || s == 'L' || s == 'H' || s == 'Z'; }
// Outside analog drawing these two states are shown as a pair of rails over the full signal
// height, not as a line at one level.
bool IsVX(char s) { return s == 'V' || s == 'X'; }

// Numbers in diagram files are written with a point whatever the locale.
double ParseNumber(const char* text) {
  if (!text) return 0.0;
  while (*text == ' ' || *text == '\t') ++text;
  // from_chars takes a minus sign but no plus, so the plus is skipped by hand.
  if (*text == '+') ++text;
  // Null, blank or unreadable text ends as 0.0, since from_chars leaves v alone when it fails.
  // Trailing characters are ignored: "12 V" gives 12.
  double v = 0.0;
  std::from_chars(text, text + std::strlen(text), v);
  return v;
}

int ClampInt(long long v) {
  // Stopping at half the int range leaves headroom, so adding a few pixels to a clamped value
  // cannot overflow.
  return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

// Puts the device's pen and brush back when it goes.
class TKeepPenBrush {
 public:
  explicit TKeepPenBrush(TGD& gd)
      : fGd(gd), fPen(gd.GetCurrentObject(OBJ_PEN)), fBrush(gd.GetCurrentObject(OBJ_BRUSH)) {}
  ~TKeepPenBrush() {
    fGd.SelectObject(TPen(static_cast<HPEN>(fPen)));
    fGd.SelectObject(TBrush(static_cast<HBRUSH>(fBrush)));
  }
  TKeepPenBrush(const TKeepPenBrush&) = delete;
  TKeepPenBrush& operator=(const TKeepPenBrush&) = delete;

 private:
  TGD& fGd;
  HGDIOBJ fPen;
  HGDIOBJ fBrush;
};

}  // namespace

// Measured from the row's top downwards, so a larger result is lower on the screen. With ratio 1
// and h 20 a low state gives 16, Z gives 10 and a state that is neither gives 4.
int StateOffset(char state, int ratio, int h) {
  if (IsLow(state)) return ratio * h - 4;
  if (state == 'Z') return ratio * h / 2;
  return 4;
}

// Maps a value to a height between 4 and rh - 4, the largest value on top. Zero means "no level":
// empty text, a failed conversion or a value out of range. With rh of 8 or more no real level
// comes out as 0, and callers test for it.
int StateOffset(const TSignalObj& row, const char* text, int ratio, int h) {
  const int rh = ratio * h;
  if (row.GetRadixType() == RADIX_REAL) {
    if (!text || !*text) return 0;
    const double hi = ParseNumber(row.Props.GetValueOrDefault("HighVoltageThreshold"));
    const double lo = ParseNumber(row.Props.GetValueOrDefault("LowVoltageThreshold"));
    const double v = ParseNumber(text);
    // Equal thresholds are refused before the division by their difference.
    if (v > hi || v < lo || hi - lo == 0) return 0;
    // With thresholds 0 and 5 and rh 20, a value of 2.5 gives 4 + 0.5 * 12 = 10; 5 gives 4 and 0
    // gives 16.
    return static_cast<int>(4.0 + (1.0 - (v - lo) / (hi - lo)) * (rh - 8));
  }
  if (!text || !*text) return 0;
  const int bits = row.GetBitSize();
  TMyString raw;
  if (!ConvertExStateToRaw(bits, text, row.GetRadix(), row.GetRadixType(), raw)) return 0;
  unsigned long long n = 0;
  if (!BinaryToIntegerValue(raw, n)) return 0;
  // The largest number the bit width can hold becomes the top. For 8 bits and rh 20, 255 gives 16
  // - 12 = 4, and 51 gives 16 - 2.4, cut to 13.
  const double maxv = std::ldexp(1.0, bits) - 1.0;
  if (static_cast<double>(n) > maxv || maxv <= 0) return 0;
  return static_cast<int>((rh - 4) - static_cast<double>(n) * (rh - 8) / maxv);
}

void DrawFilledIsoTriangle(TGD& gd, TPoint a, TPoint b, TPoint c) {
  const TPoint p[3] = {a, b, c};
  gd.Polygon(p, 3);
}

// The tip is at (x, y) and the body hangs below it: at x 100, y 4 the base runs from 98 to 102 at
// y 9. The down arrow has its body above the tip.
void DrawUpArrows(TGD& gd, int x, int y) {
  DrawFilledIsoTriangle(gd, TPoint(x, y), TPoint(x - 2, y + 5), TPoint(x + 2, y + 5));
}
void DrawDownArrows(TGD& gd, int x, int y) {
  DrawFilledIsoTriangle(gd, TPoint(x, y), TPoint(x + 2, y - 5), TPoint(x - 2, y - 5));
}
void DrawSlantedUpArrows(TGD& gd, int x, int y) {
  DrawFilledIsoTriangle(gd, TPoint(x, y), TPoint(x - 4, y + 3), TPoint(x + 1, y + 4));
}
void DrawSlantedDownArrows(TGD& gd, int x, int y) {
  DrawFilledIsoTriangle(gd, TPoint(x - 4, y - 3), TPoint(x + 1, y - 4), TPoint(x, y));
}

// ---------------------------------------------------------------------------

TWavePainter::TWavePainter(TGD& gd, TDrawWndCore& wnd, TSignal& row)
    : fGd(gd), fWnd(wnd), fRow(row) {
  // A ratio below 1 would leave the row without a height to place its levels in.
  fRatio = std::max(1, row.GetSizeRatio());
  fH = wnd.RowUnit();
  const TDiagramStyle* style = GetDiagramStyle();
  fSlant = style->PixelSlant;
  fSlantedStyle = style->SlantedEdges;
  fAnalog = row.GetDrawAnalog();
  fClock = row.IsClock();
  if (wnd.DifferenceSource) Differences = wnd.DifferenceSource(row);
}

int TWavePainter::Px(double t) { return fWnd.TimeToPixels(t); }
// The 64-bit result lets callers add slants without overflow before ClampInt narrows the sum.
long long TWavePainter::PxL(double t) { return fWnd.TimeToPixels(t); }

// Leaves the device's current position at the end point, where DrawEdge and the analog segments
// pick it up.
void TWavePainter::Line(long long x0, int y0, long long x1, int y1) {
  fGd.MoveTo(ClampInt(x0), y0);
  fGd.LineTo(ClampInt(x1), y1);
}

void TWavePainter::Poly(std::initializer_list<TPoint> pts) {
  fGd.Polygon(pts.begin(), static_cast<int>(pts.size()));
}

// With no outline pen the fill stops one pixel short on the right, so callers that must cover the
// last column pass x + 1. The old pen and brush come back when keep goes out of scope.
void TWavePainter::SolidPoly(std::initializer_list<TPoint> pts, int stockBrush) {
  TKeepPenBrush keep(fGd);
  fGd.SelectStockObject(NULL_PEN);
  fGd.SelectStockObject(stockBrush);
  Poly(pts);
}

void TWavePainter::GreyPoly(std::initializer_list<TPoint> pts) { SolidPoly(pts, GRAY_BRUSH); }

void TWavePainter::RedBox(int x0, int y0, int x1, int y1) {
  TBrush previous(static_cast<HBRUSH>(fGd.GetCurrentObject(OBJ_BRUSH)));
  {
    TBrush red(TColor(255, 0, 0));
    fGd.SelectObject(red);
    Poly({TPoint(x0, y0), TPoint(x1, y0), TPoint(x1, y1), TPoint(x0, y1)});
    // The old brush goes back while red still exists, so the device is not left holding a
    // destroyed brush.
    fGd.SelectObject(previous);
  }
}

// next is the event after the edge, so the edge takes the colour of the segment it leads into. A
// clock row keeps the pen already selected, and so does a differing edge when there is no
// difference pen.
void TWavePainter::ChoosePen(const TEventIterator& next, bool diff) {
  if (fClock) return;
  if (diff && TSignalObj::WaveformDifferencePen)
    fGd.SelectObject(*TSignalObj::WaveformDifferencePen);
  else if (!diff)
    fRow.SetPenColor(fGd, &next);
}

// Answers y itself when the event has no analog level, which is an X or a V whose text cannot be
// placed. The edge methods compare the result with y to detect this.
int TWavePainter::AnalogLevel(int y, const TEventIterator& ev) {
  const char st = St(ev);
  if (st == 'X') return y;
  if (st == 'V') {
    TEventIterator copy(ev);
    const TMyString text = fRow.GetExState(&copy, nullptr);
    return y + StateOffset(fRow, text, fRatio, fH);
  }
  return y + Offset(st);
}

void TWavePainter::Arrows(bool slanted, int x, int yT, int yL) {
  const bool up = fRow.GetDrawUpArrows() || fRow.Props.Is("isRisingEdgeSensitive");
  const bool down = fRow.GetDrawDownArrows() || fRow.Props.Is("isFallingEdgeSensitive");
  if (!up && !down) return;
  TBrush previous(static_cast<HBRUSH>(fGd.GetCurrentObject(OBJ_BRUSH)));
  fGd.SelectStockObject(BLACK_BRUSH);
  // The direction is read from the edge's end alone: above the low level is up, on the low level
  // is down.
  if (up && yT < yL) slanted ? DrawSlantedUpArrows(fGd, x, yT) : DrawUpArrows(fGd, x, yT);
  if (down && yT == yL) slanted ? DrawSlantedDownArrows(fGd, x, yT) : DrawDownArrows(fGd, x, yT);
  fGd.SelectObject(previous);
}

// An edge may lean only if both neighbours are more than two slants away, one for its own lean and
// one for theirs. With slant 3 and an edge at 100, the previous one must end before 94 and the
// next begin after 106. A missing neighbour counts as three slants away.
bool TWavePainter::IsSlanted(const TEventIterator& ev) {
  if (!fSlantedStyle || !ev.Valid()) return false;
  const int s = fSlant;
  const long long m = PxL(ev.GetMinTime()), M = PxL(ev.GetMaxTime());
  TEventIterator c(ev);
  c.GoPrev();
  const long long p = c.Valid() ? PxL(c.GetMaxTime()) : m - 3LL * s;
  c = ev;
  c.GoNext();
  const long long n = c.Valid() ? PxL(c.GetMinTime()) : M + 3LL * s;
  return p + s < m - s && M + s < n - s;
}

// The row's StraightEdges property wins over the slanted style. Whether there is room to lean is
// not asked here; Show asks IsSlanted and picks the edge method itself.
void TWavePainter::DrawAppropriateEdge(int y, const TEventIterator& ev, const TEventIterator& next,
                                       bool diff) {
  if (fRow.Props.Is("StraightEdges"))
    DrawEdge(y, ev, next, diff);
  else if (fSlantedStyle)
    DrawSlantedEdge(y, ev, next, diff);
  else
    DrawEdge(y, ev, next, diff);
}

void TWavePainter::DrawEdge(int y, const TEventIterator& ev, const TEventIterator& next, bool diff) {
  const int xa = Px(ev.GetMinTime()), xb = Px(ev.GetMaxTime());
  const char from = St(ev), to = next.Valid() ? St(next) : 'U';
  const int yL = y + Offset('0'), yH = y + Offset('1');
  const int yF = y + Offset(from), yT = y + Offset(to);
  ChoosePen(next, diff);
  // An analog step is an upright line at xa, or a full-height one if either side has no level.
  // Ending at yB leaves the current position on the new level, which DrawAnalogSegment reads back
  // for states other than V and X.
  if (fAnalog) {
    const int yA = AnalogLevel(y, ev);
    const int yB = next.Valid() ? AnalogLevel(y, next) : y;
    if (yA == y || yB == y)
      Line(xa, yL, xa, yH);
    else
      Line(xa, yA, xa, yB);
    return;
  }
  const bool busLike = IsVX(from) || IsVX(to);
  // V to V can still be a change of value; another equal pair changes nothing and is marked in
  // red.
  const bool noChange = from == to && from != 'V';
  const int top = busLike ? yH : std::min(yF, yT);
  const int bottom = busLike ? yL : std::max(yF, yT);
  if (xa == xb) {
    if (noChange) {
      TPen previous(static_cast<HPEN>(fGd.GetCurrentObject(OBJ_PEN)));
      {
        TPen red(TColor(255, 0, 0), 1, PS_SOLID);
        fGd.SelectObject(red);
        Line(xa, yL, xa, yH);
        fGd.SelectObject(previous);
      }
    } else if (busLike) {
      // LineTo leaves out its last pixel, so aiming at yH - 1 paints yH too.
      Line(xa, yL, xa, yH - 1);
    } else {
      // Starts from the current position, which the segment before has left at xa on the old
      // level. Moving the position in between would bend this line.
      fGd.LineTo(xa, yT);
      Arrows(false, xa, yT, yL);
    }
  } else if (noChange) {
    RedBox(xa, yL, xb, yH);
  } else {
    // The edge may fall anywhere from xa to xb, so the span is one box between the two levels, or
    // from rail to rail when V or X is involved.
    Poly({TPoint(xa, top), TPoint(xb, top), TPoint(xb, bottom), TPoint(xa, bottom)});
  }
  fGd.MoveTo(xb, y + Offset(to));
}

// Carries the two rails on for one slant from x, to bridge the stretch between a slanted edge and
// the segment beside it. The grey goes first so that the rails stay on top.
void TWavePainter::DrawValInvSkew(const TEventIterator& ev, int x, int y1, int y2) {
  const int s = fSlant;
  if (ev.Valid() && St(ev) == 'X') GreyPoly({TPoint(x, y1), TPoint(x + s + 1, y1), TPoint(x + s + 1, y2), TPoint(x, y2)});
  Line(x, y1, x + s, y1);
  Line(x, y2, x + s, y2);
}

void TWavePainter::DrawSlantedEdge(int y, const TEventIterator& ev, const TEventIterator& next,
                                   bool diff) {
  const int s = fSlant;
  const double tMin = ev.GetMinTime(), tMax = ev.GetMaxTime();
  const int xa = Px(tMin), xb = Px(tMax);
  // An edge leans one slant to either side of its time: with xa = xb = 100 and slant 3 it runs
  // from 97 to 103.
  int xam = xa - s, xap = xa + s, xbm = xb - s, xbp = xb + s;
  // Across a time break an edge has no room to lean into.
  if (fWnd.CompressionList.GetCompressionContaining(tMin, true)) xam = xap = xa;
  if (fWnd.CompressionList.GetCompressionContaining(tMax, true)) xbm = xbp = xb;
  const char from = St(ev), to = next.Valid() ? St(next) : 'U';
  const int yH = y + Offset('1'), yL = y + Offset('0'), yZ = y + Offset('Z');
  const int yF = y + Offset(from), yT = y + Offset(to);
  ChoosePen(next, diff);

  // cross swaps the rails for a change of value, join brings both rails to the new level, and fork
  // opens the old level into both rails.
  auto cross = [&] {
    Line(xam, yL, xap, yH);
    Line(xam, yH, xap, yL);
  };
  auto join = [&] {
    Line(xam, yL, xbp, yT);
    Line(xam, yH, xbp, yT);
  };
  auto fork = [&] {
    Line(xam, yF, xap, yL);
    Line(xam, yF, xap, yH);
  };
  auto close = [&] { Line(xb, yH, xb, yL); };

  if (from == to && from != 'V') {
    RedBox(xam, yL, xbp, yH);
  } else if (xa == xb) {
    if (IsLevelState(from) && IsLevelState(to)) {
      Line(xam, yF, xbp, yT);
      Arrows(true, xbp, yT, yL);
    } else if (IsLevelState(from) && to == 'X') {
      // The grey wedge comes before the lines, which it would otherwise partly cover.
      GreyPoly({TPoint(xam, yF), TPoint(xbp + 1, yL), TPoint(xbp + 1, yH)});
      fork();
    } else if (IsLevelState(from)) {
      fork();
    } else if (from == 'V' && IsLevelState(to)) {
      join();
    } else if (from == 'V' && to == 'X') {
      GreyPoly({TPoint(xa, yZ), TPoint(xap + 1, yL), TPoint(xap + 1, yH)});
      cross();
    } else if (from == 'V' && to == 'V') {
      cross();
    } else if (from == 'X' && IsLevelState(to)) {
      GreyPoly({TPoint(xap, yT), TPoint(xam, yL), TPoint(xam, yH)});
      join();
    } else if (from == 'X' && to == 'V') {
      GreyPoly({TPoint(xa, yZ), TPoint(xam, yL), TPoint(xam, yH)});
      cross();
    }
  } else {
    auto valueToValue = [&] {
      // A span narrower than the slant would fold the outline back on itself. With xa 100, xb 101
      // and slant 3, xap is 103 and m stays at 103 too.
      const int m = std::max(xb, xap);
      Poly({TPoint(xap, yL), TPoint(m, yL), TPoint(m, yH), TPoint(xap, yH), TPoint(xa, yZ)});
      cross();
      DrawValInvSkew(next, xb, yL, yH);
      close();
    };
    if (IsLevelState(from) && IsLevelState(to)) {
      const int top = std::min(yF, yT), bottom = std::max(yF, yT);
      // y grows downwards, so yF < yT is a falling edge and the outline leans from upper left to
      // lower right.
      if (yF < yT)
        Poly({TPoint(xam, top), TPoint(xbm, top), TPoint(xbp, bottom), TPoint(xap, bottom)});
      else
        Poly({TPoint(xap, top), TPoint(xbp, top), TPoint(xbm, bottom), TPoint(xam, bottom)});
    } else if (from != 'Z' && IsLevelState(from) && IsVX(to)) {
      // The left side starts at the old level: from low it runs from xam at the bottom to xap at
      // the top, from high the other way round.
      const bool low = from == '0' || from == 'L';
      const int u = low ? xam : xap, w = low ? xap : xam;
      Poly({TPoint(u, yL), TPoint(xb, yL), TPoint(xb, yH), TPoint(w, yH)});
      DrawValInvSkew(next, xb, yL, yH);
      close();
    } else if (from == 'Z' && IsVX(to)) {
      Poly({TPoint(xa, yL), TPoint(xb, yL), TPoint(xb, yH), TPoint(xa, yH), TPoint(xam, yZ)});
      DrawValInvSkew(next, xb, yL, yH);
      close();
    } else if (IsVX(from) && !IsVX(to)) {
      // The segment before stopped one slant short of xa, so its rails are carried on from xam
      // first.
      DrawValInvSkew(ev, xam, yL, yH);
      if (to == '0' || to == '1' || to == 'L' || to == 'H') {
        const bool high = to == '1' || to == 'H';
        const int p = high ? xbm : xbp, q = high ? xbp : xbm;
        Poly({TPoint(xa, yL), TPoint(p, yL), TPoint(q, yH), TPoint(xa, yH)});
      } else if (to == 'Z') {
        Poly({TPoint(xa, yL), TPoint(xb, yL), TPoint(xbp, yZ), TPoint(xb, yH), TPoint(xa, yH)});
      }
    } else if (from == 'X' && to == 'V') {
      GreyPoly({TPoint(xa, yZ), TPoint(xam, yL), TPoint(xam, yH)});
      valueToValue();
    } else if (from == 'V' && IsVX(to)) {
      valueToValue();
    }
  }
  fGd.MoveTo(xb, yT);
}

// Joins the levels of two events with a ramp instead of a step. If b has no level the span becomes
// a box, grey for X and hollow otherwise; if only a has none, the line runs flat at b's level.
void TWavePainter::DrawSlantedAnalogEdge(long long x0, long long x1, int y, const TEventIterator& a,
                                         const TEventIterator& b, bool diff) {
  const int yH = y + Offset('1'), yL = y + Offset('0');
  ChoosePen(b, diff);
  const int yA = AnalogLevel(y, a);
  const int yB = AnalogLevel(y, b);
  if (x0 == x1 && yA == yB) return;
  if (yB == y) {
    TBrush previous(static_cast<HBRUSH>(fGd.GetCurrentObject(OBJ_BRUSH)));
    fGd.SelectStockObject(St(b) == 'X' ? GRAY_BRUSH : NULL_BRUSH);
    const int l = ClampInt(x0), r = ClampInt(x1);
    Poly({TPoint(l, yL), TPoint(r, yL), TPoint(r, yH), TPoint(l, yH)});
    fGd.SelectObject(previous);
    fGd.MoveTo(r, y);
  } else if (yA == y) {
    Line(x0, yB, x1, yB);
  } else {
    Line(x0, yA, x1, yB);
  }
}

// ---------------------------------------------------------------------------
// Segments

void TWavePainter::DrawSegment(char state, int y, long long x0, long long x1) {
  TPoint pos;
  fGd.GetCurrentPosition(pos);
  // An x0 of -1 is a marker for "from the current position".
  if (x0 == -1) x0 = pos.x;
  const int level = fAnalog ? pos.y : y + Offset(state);
  if (IsVX(state)) {
    const int yL = y + Offset('0'), yH = y + Offset('1');
    const int l = ClampInt(x0), r = ClampInt(x1);
    if (state == 'X') GreyPoly({TPoint(l, yL), TPoint(r + 1, yL), TPoint(r + 1, yH), TPoint(l, yH)});
    Line(x0, yL, x1, yL);
    Line(x0, yH, x1, yH);
  } else {
    Line(x0, level, x1, level);
  }
}

void TWavePainter::DrawAnalogSegment(char state, const char* text, int y, long long x0, long long x1) {
  if (IsVX(state)) {
    const int yV = y + StateOffset(fRow, text, fRatio, fH);
    // A sum other than y means that the text has a level, drawn as one line. A V without a level
    // falls through to the two rails.
    if (yV != y && state != 'X') {
      Line(x0, yV, x1, yV);
      return;
    }
    const int yL = y + Offset('0'), yH = y + Offset('1');
    if (state == 'X') {
      const int l = ClampInt(x0 + 1), r = ClampInt(x1 + 1);
      GreyPoly({TPoint(l, yL), TPoint(r, yL), TPoint(r, yH), TPoint(l, yH)});
    }
    Line(x0, yL, x1, yL);
    Line(x0, yH, x1, yH);
    return;
  }
  TPoint pos;
  fGd.GetCurrentPosition(pos);
  Line(x0, pos.y, x1, pos.y);
}

void TWavePainter::DrawBlackRect(long long x0, long long x1, int y) {
  TBrush previous(static_cast<HBRUSH>(fGd.GetCurrentObject(OBJ_BRUSH)));
  fGd.SelectStockObject(BLACK_BRUSH);
  // Rectangle leaves out its bottom row, so the + 1 is needed to reach the low level.
  fGd.Rectangle(ClampInt(x0), y + Offset('1'), ClampInt(x1), y + Offset('0') + 1);
  fGd.SelectObject(previous);
}

// Splits a segment where the compared waveforms differ. For 100 to 200 with differences 120-140
// and 160-170 the pieces are 100-120 in the caller's pen, 120-140 in the difference pen, 140-160
// in the output pen, 160-170 difference and 170-200 output. The list has to be in time order, and
// the caller's pen is not put back.
void TWavePainter::DrawSegmentWithCompare(char state, int y, long long x1, long long x2) {
  const std::vector<TWaveDifference>* diffs = Differences;
  const bool compare = diffs && !diffs->empty() && fRow.GetSignalActionType() == kActionCompare;
  if (!compare) {
    if (x1 <= x2) DrawSegment(state, y, x1, x2);
    return;
  }
  // The first shown difference that ends at or after the segment's start.
  const double tFrom = fWnd.PixelsToTime(ClampInt(x1 - 1));
  size_t i = 0;
  while (i < diffs->size() && (*diffs)[i].End < tFrom) ++i;
  if (i == diffs->size()) {
    if (x1 <= x2) DrawSegment(state, y, x1, x2);
    return;
  }
  const int s = fSlant;
  long long ds = PxL((*diffs)[i].Start), de = PxL((*diffs)[i].End);
  // The difference found lies more than a slant outside the segment, so the segment is drawn
  // whole.
  if (de + s < x1 || ds - s > x2) {
    DrawSegment(state, y, x1, x2);
    return;
  }
  if (ds > x1)
    DrawSegment(state, y, x1, std::min(ds, x2));
  else
    ds = x1;
  auto outputPen = [&] {
    TPen* pen = (state == 'H' || state == 'L') ? TSignalObj::WeakOutputPen : TSignalObj::OutputPen;
    if (pen) fGd.SelectObject(*pen);
  };
  auto diffPen = [&] {
    if (TSignalObj::WaveformDifferencePen) fGd.SelectObject(*TSignalObj::WaveformDifferencePen);
  };
  diffPen();
  long long e = de;
  bool on = true;
  do {
    // e keeps the end before it is cut to x2. If the difference runs past the segment, e is not
    // below x2 after the loop and no tail is drawn.
    e = de;
    de = std::min(de, x2);
    if (ds < de) DrawSegment(state, y, ds, de);
    ++i;
    on = i < diffs->size();
    if (on) {
      ds = PxL((*diffs)[i].Start);
      de = PxL((*diffs)[i].End);
    }
    if (on && e < ds && ds - 1 <= x2) {
      outputPen();
      DrawSegment(state, y, e, ds);
      diffPen();
    }
  } while (on && ds <= x2);
  if (e < x2) {
    outputPen();
    DrawSegment(state, y, e, x2);
  }
}

const std::vector<std::pair<long long, long long>>& TWavePainter::BreakSymbols() {
  // Worked out once and kept, so a painter serves a single zoom and scroll position.
  if (!fBreaksKnown) fBreaks = TimeBreakSymbolSpans([this](double t) { return PxL(t); });
  fBreaksKnown = true;
  return fBreaks;
}

// Places the value text in the segment that ends at ev, from the previous event's latest time to
// ev's earliest. An analog V with a level gets no text.
void TWavePainter::DrawExState(int yText, const TEventIterator& ev) {
  if (!ev.NotAtTail() || !ev.NotAtHead()) return;
  TEventIterator copy(ev);
  if (fAnalog && St(ev) == 'V') {
    const TMyString t = fRow.GetExState(&copy, nullptr);
    if (StateOffset(fRow, t, fRatio, fH) != 0) return;
  }
  const TMyString text = fRow.GetExState(&copy, nullptr);
  if (text.Len() == 0) return;
  TEventIterator prev(ev);
  prev.GoPrev();
  double tS = prev.Valid() ? prev.GetMaxTime() : 0.0;
  double tE = ev.GetMinTime();
  // The crossings that bound the segment lean into it: the one at its start
  // when that edge is slanted, the one at its end when an edge is drawn
  // there at all (the last event's is not).
  TEventIterator next(ev);
  next.GoNext();
  const bool straight = fRow.Props.Is("StraightEdges");
  auto leans = [&](const TEventIterator& at) {
    return !straight && at.Valid() && IsSlanted(at) &&
           !fWnd.CompressionList.GetCompressionContaining(at.GetMinTime(), true);
  };
  bool leftLeans = leans(prev), rightLeans = next.Valid() && leans(ev);
  // A segment longer than the window shows its value in the part that is
  // in view, not at a middle scrolled out of it.
  if (fWnd.LastVisibleTime > fWnd.FirstVisibleTime && tE > fWnd.FirstVisibleTime && tS < fWnd.LastVisibleTime) {
    // A side cut off by the window has no crossing in view, so its lean is dropped.
    if (tS < fWnd.FirstVisibleTime) tS = fWnd.FirstVisibleTime, leftLeans = false;
    if (tE > fWnd.LastVisibleTime) tE = fWnd.LastVisibleTime, rightLeans = false;
  }
  const long long xs = PxL(tS), xe = PxL(tE);
  // A segment of two pixels or less gets no text. This is the last return before the font is
  // selected, so the release at the end is always reached.
  if (xe <= xs + 2) return;
  TDiagramStyle* style = GetDiagramStyle();
  style->DrawWndFont.SetFontObject(fGd);
  TSize size;
  fGd.GetTextExtent(text, text.Len(), size);
  // Half the text's width as a time. The extent depends on the selected font, so it is measured
  // after SetFontObject.
  const double tw = fWnd.PixelToTimeWidth(size.cx) / 2.0;
  const double tm = (tS + tE) / 2.0;
  // Only a value in view is drawn.
  if (!(tm + tw < fWnd.FirstVisibleTime || tm - tw > fWnd.LastVisibleTime)) {
    // Show passes yText moved down towards the middle of a tall row; this takes the shift off
    // again. With fH 20 and ratio 3 the shift is 20.
    const int y = yText - (fH * (fRatio - 1)) / 2;
    TValueRoom room;
    room.left = double(xs);
    room.right = double(xe);
    room.leftLeans = leftLeans;
    room.rightLeans = rightLeans;
    room.leftLean = leftLeans ? double(PxL(prev.GetMinTime())) : 0.0;
    room.slant = fSlant;
    room.levelHigh = y + Offset('1');
    room.levelLow = y + Offset('0');
    room.cellTop = yText;
    room.cellHeight = fH;
    room.breaks = &BreakSymbols();
    DrawValueText(fGd, text, text.Len(), room);
  }
  style->DrawWndFont.ReleaseFontObject(fGd);
}

// ---------------------------------------------------------------------------
// The row

void TWavePainter::Show(double t0, double t1, TSigObjIterator& at) {
  if (!fRow.Events.BlockStartTimesOK()) {
    // An inconsistent event list leaves the row empty; the rest of the
    // diagram still draws, and nothing unsaved is lost.
    std::fprintf(stderr, "Assert: %s. File %s. Line %d\n", "EventList.BlockStartTimesOK()", __FILE__,
                 __LINE__);
    return;
  }
  fRow.DetermineDefaultPen();
  const bool straight = fRow.Props.Is("StraightEdges");
  const int s = fSlant;
  long long runStart = kNoRun;
  const int y = fWnd.SignalsToPixels(at);
  long long xLeft = std::max<long long>(0, PxL(t0 - 1.0));
  const long long xRight = PxL(t1);
  // The clip covers the row and one row height above and below it. Later steps rely on it when
  // they draw to points outside the window.
  fGd.SetClipRect(TRect(ClampInt(xLeft), y - fRatio * fH, ClampInt(xRight), y + 2 * fRatio * fH));

  TEventIterator cur = fRow.GetFirstEventI();
  // Starts two slants early, so that an edge left of the view whose lean reaches into it is still
  // drawn.
  cur.MoveIteratorAfterTime(t0 - fWnd.PixelToTimeWidth(2 * s));
  if (!cur.Valid()) return;
  if (cur.GetMaxTime() < t0) {
    cur.GoNext();
    if (!cur.Valid()) return;
  }
  fRow.SetPenColor(fGd, &cur);
  TEventIterator prev(cur);
  prev.GoPrev();
  TEventIterator next(cur);
  next.GoNext();
  if (t0 <= 0) xLeft -= s;
  fGd.MoveTo(ClampInt(xLeft), y + Offset1(St(cur)));
  const int yText = y + (fH * (fRatio - 1)) / 2;

  if (cur.GetMinTime() > t1) {
    // No edge in view: one segment in the state at t1.
    TEventIterator copy(cur);
    const TMyString text = fRow.GetExState(&copy, nullptr);
    if (text.Len() && fAnalog && fSlantedStyle) {
      if (prev.Valid()) {
        // The ramp runs between its true end points, even outside the window, to keep its slope;
        // the clip rectangle cuts off the rest.
        DrawSlantedAnalogEdge(PxL(prev.GetMinTime()), PxL(cur.GetMinTime()), y, prev, cur, false);
      } else {
        DrawAnalogSegment(fRow.GetStateAtTime(t1), text, y, xLeft, xRight);
      }
    } else {
      fRow.SetPenColor(fGd, &cur);
      DrawSegmentWithCompare(fRow.GetStateAtTime(t1), y, xLeft - 2, xRight);
      DrawExState(yText, cur);
    }
    return;
  }

  DrawExState(yText, cur);
  bool slanted = !straight && IsSlanted(cur);
  long long xMin = PxL(cur.GetMinTime());
  long long xMax = PxL(cur.GetMaxTime());
  long long xNextMin = next.Valid() ? std::clamp<long long>(PxL(next.GetMinTime()), 0, xRight) : 0;
  long long xStart = prev.Valid() ? PxL(prev.GetMaxTime()) : xLeft;
  if (xStart < 0) xStart = 0;
  long long edgeEnd = 0;
  // A later event must have a pixel of 0 or more, so place takes a negative one as an overflow.
  const double timeAtZero = fWnd.PixelsToTime(0);
  const std::vector<TWaveDifference>* diffs = Differences;
  const bool compare = diffs && !diffs->empty() && fRow.GetSignalActionType() == kActionCompare;
  size_t diffAt = 0;
  // The positions of a new current event, guarded against pixels that
  // overflowed far right of the window.
  auto place = [&] {
    slanted = !straight && IsSlanted(cur);
    xMin = PxL(cur.GetMinTime());
    xMax = PxL(cur.GetMaxTime());
    if (xMin < 0 && cur.GetMinTime() > timeAtZero) xMin = xMax = xRight;
    xMin = std::min(xMin, xRight);
    xMax = std::min(xMax, xRight);
    if (next.Valid()) {
      xNextMin = PxL(next.GetMinTime());
      if (xNextMin < 0 && next.GetMinTime() > timeAtZero) xNextMin = std::max(xMin, xRight) + 2;
    } else {
      xNextMin = 0;
    }
  };

  for (;;) {
    // Crowded means that the next edge starts at most one pixel further on: for xMin 50, a next
    // edge at 51 is crowded and one at 52 is not.
    bool crowded = xMin + 1 >= xNextMin;
    if (fAnalog && s != 0) crowded = false;
    if (crowded && runStart == kNoRun) runStart = xMin;
    // The first event of a run is still drawn. With edges at 50, 51, 52 and 60, the one at 50
    // opens the run, 51 is skipped, and 52 is drawn and closes it with a bar from 50 to 52.
    const bool skipped = crowded && runStart != xMin;
    if (!skipped) {
      // A slanted edge begins one slant before its earliest time, and edgeEnd lies one slant after
      // its latest, so segments and edges meet.
      const long long segEnd = slanted ? xMin - s : xMin;
      if (fAnalog) {
        if (cur.GetExStateRaw() && fSlantedStyle) {
          if (prev.Valid())
            DrawSlantedAnalogEdge(PxL(prev.GetMinTime()), xMin, y, prev, cur, false);
          else
            DrawSlantedAnalogEdge(xStart, xMin, y, cur, cur, false);
        } else {
          TEventIterator copy(cur);
          const TMyString text = fRow.GetExState(&copy, nullptr);
          DrawAnalogSegment(St(cur), text, y, xStart, segEnd);
        }
      } else {
        fRow.SetPenColor(fGd, &cur);
        DrawSegmentWithCompare(St(cur), y, xStart, segEnd);
      }
      if (next.Valid()) {
        if (!prev.Valid() || cur.GetMinTime() != prev.GetMinTime()) DrawExState(yText, cur);
        bool diffEdge = false;
        if (compare) {
          const double t = cur.GetMinTime();
          while (diffAt < diffs->size() && (*diffs)[diffAt].End < t) ++diffAt;
          // An edge is marked only when its earliest time is exactly the start or end of a
          // difference. diffAt moves forward only, which relies on both lists being in time order.
          diffEdge = diffAt < diffs->size() && ((*diffs)[diffAt].Start == t || (*diffs)[diffAt].End == t);
        }
        if (fAnalog && fSlantedStyle) {
          DrawSlantedAnalogEdge(PxL(cur.GetMinTime()), PxL(next.GetMinTime()), y, cur, next, false);
          edgeEnd = xNextMin;
        } else if (slanted) {
          DrawSlantedEdge(y, cur, next, diffEdge);
          edgeEnd = xMax + s;
        } else {
          DrawEdge(y, cur, next, diffEdge);
          edgeEnd = xMax;
        }
        fRow.SetPenColor(fGd, &next);
      }
    } else if (next.Valid() && PxL(next.GetMinTime()) == xMin) {
      // Inside a run every event at this pixel but the last is skipped
      // too: seek to the last one instead of stepping through them, so a
      // zoomed-out row costs its pixels, not its events.
      TEventIterator probe(next);
      // Aims half a pixel past xMin, to land beyond the events that share this pixel.
      probe.MoveIteratorAfterTime(fWnd.PixelsToTime(ClampInt(xMin)) + fWnd.PixelToTimeWidth(1) / 2.0);
      TEventIterator last(probe);
      if (probe.NotAtTail()) last.GoPrev(); else last = fRow.GetLastEventI();
      // Events right on the pixel's boundary belong to the next pixel.
      for (int back = 0; back < 4 && last.Valid() && !(last == cur) && PxL(last.GetMinTime()) > xMin; ++back) {
        probe = last;
        last.GoPrev();
      }
      // Jumps only when last sits on this pixel and the event after it lies further right;
      // otherwise the loop steps on by one event.
      if (last.Valid() && !(last == cur) && PxL(last.GetMinTime()) == xMin &&
          (!probe.Valid() || PxL(probe.GetMinTime()) > xMin)) {
        cur = last;
        prev = last;
        prev.GoPrev();
        next = probe;
        place();
        continue;  // the last event of the pixel, with its own neighbours
      }
    }
    // Advance.
    const bool leftCrowded = crowded;
    const long long leftXMin = xMin, leftXNextMin = xNextMin;
    prev = cur;
    // After skipped events edgeEnd still belongs to the last edge drawn, so the next segment
    // starts there and spans the run.
    xStart = edgeEnd;
    cur = next;
    next.GoNext();
    // Leaves cur on the first event past t1, or invalid; the segment leading up to a valid one is
    // drawn after the loop.
    if (!cur.Valid() || cur.GetMinTime() > t1) break;
    if (!leftCrowded && runStart != kNoRun) {
      if (runStart != leftXMin && !fAnalog) {
        DrawBlackRect(runStart, leftXMin, y);
        fGd.MoveTo(ClampInt(leftXNextMin), y + Offset1(next.Valid() ? St(next) : St(cur)));
      }
      runStart = kNoRun;
    }
    place();
    // The last event's segment is drawn after the loop.
    if (!next.Valid()) break;
  }

  if (runStart != kNoRun) {
    if (runStart != xMin && !fAnalog) {
      DrawBlackRect(runStart, xMin, y);
      fGd.MoveTo(ClampInt(xMin), y + Offset1(cur.Valid() ? St(cur) : St(prev)));
    }
    runStart = kNoRun;
  }
  // Here slanted has to describe prev's edge. When the loop stopped past t1 it still does, but
  // place has overwritten it with cur's if the loop stopped at the last event.
  if (!next.Valid()) slanted = !straight && IsSlanted(prev);
  if (prev.Valid() && prev.GetMinTime() < t1 && cur.Valid()) {
    const long long xEnd = cur.GetMinTime() > t1 ? xRight : PxL(cur.GetMinTime());
    const long long x0 = PxL(prev.GetMaxTime()) + (slanted ? s : 0);
    if (fAnalog) {
      // With the slanted style the loop has already drawn the ramp up to cur.
      if (!fSlantedStyle) {
        TEventIterator copy(cur);
        const TMyString text = fRow.GetExState(&copy, nullptr);
        DrawAnalogSegment(St(cur), text, y, x0, xEnd);
      }
    } else {
      fRow.SetPenColor(fGd, &cur);
      DrawSegmentWithCompare(St(cur), y, x0, xEnd);
      DrawExState(yText, cur);
    }
  }
}

// ---------------------------------------------------------------------------
// Grid lines

void ShowGridLines(TGD& gd, TDrawWndCore& wnd, TSignal& row, double t0, double t1) {
  const TOptions* o = GetOptions();
  const TGridOptions& g = row.GridOptions;
  if (!o || !o->ShowGridLines || !g.Enabled) return;
  // A last event before the first one asks for no line at all (the integer
  // division alone would still allow one).
  if (g.LastEvent >= 0 && g.LastEvent < g.FirstEvent) return;
  TSigObjList* rows = wnd.Rows();
  if (!rows) return;
  // A step of 0 would divide by zero below and never move the iterator on.
  const int step = std::max(1, g.EventsPerLine);
  // The loop runs while this is 0 or more, so it allows one line more than the number says: events
  // 2 to 10 in steps of 4 give 2, and lines at 2, 6 and 10. A negative LastEvent sets no practical
  // limit.
  long long allowed = g.LastEvent < 0 ? INT_MAX : (g.LastEvent - g.FirstEvent) / step;
  TEventIterator it = row.GetEventI(std::max(0, g.FirstEvent));
  const int unit = wnd.RowUnit();

  // Where the lines start and end: walks over the rows in display order,
  // counting the rows that are not spacers; out-of-range counts stop at
  // the last row.
  auto walk = [&](int target, bool passSpacers) {
    // With rows A, spacer, B and target 2, the walk stops on the spacer, or on B when passSpacers
    // is set.
    TSigObjIterator c(rows);
    c.PreInc();
    int count = 1;
    while (c.NotAtTail()) {
      const bool more = count < target || (passSpacers && c.Current()->IsSpacer());
      if (!more) break;
      TSigObjIterator n(c);
      n.PreInc();
      if (!n.NotAtTail()) break;
      if (!c.Current()->IsSpacer()) ++count;
      c = n;
    }
    return c;
  };
  int top = 0;
  if (g.FirstSignal > 0) {
    TSigObjIterator c = walk(g.FirstSignal, false);
    if (c.NotAtTail()) top = wnd.SignalsToPixels(c);
  }
  int bottom = 0;
  {
    TSigObjIterator c(rows);
    if (g.LastSignal == 0) {
      c.GoPrevValidSkipHid();
      if (!c.NotAtTail() || c.BeforeStart()) return;
    } else {
      c = walk(g.LastSignal, true);
    }
    if (!c.NotAtTail()) return;
    // The lines end at the lower side of the last row: a top of 100 with ratio 3 and unit 20 gives
    // 160.
    bottom = wnd.SignalsToPixels(c) + std::max(1, c.Current()->GetSizeRatio()) * unit;
  }

  TPen previous(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  {
    TPen pen(TColor(g.Color), 0, static_cast<unsigned>(g.PenStyle));
    gd.SelectObject(pen);
    while (it.Valid() && allowed >= 0) {
      const double t = g.AtMinTime ? it.GetMinTime() : it.GetMaxTime();
      if (t > t1) break;
      if (t > t0) {
        const int x = wnd.TimeToPixels(t);
        gd.MoveTo(x, top);
        gd.LineTo(x, bottom);
      }
      // Events left of the view use up the allowance too, so scrolling does not change which
      // events get a line.
      --allowed;
      it.AdvanceBy(step);
    }
    // The old pen goes back before pen leaves its scope, while the device still holds it.
    gd.SelectObject(previous);
  }
}
