#include "graphics/valuetext.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// How far a slanted crossing leans past its middle at the height of the
// text's letters (caps and digits: from the cell's internal leading down to
// its baseline) in the device's font of the moment, a cell of height cy
// standing where DrawValueText puts it.  In a smaller font the letters are
// lower and the slants lean in less.
double LeanBesideLetters(TGD& gd, const TValueRoom& room, int cy) {
  TEXTMETRIC tm{};
  if (!gd.GetTextMetricsA(tm)) return room.slant;
  const int top = room.cellTop + static_cast<int>((room.cellHeight - cy) / 2.0 + 0.5);
  const double inkTop = top + tm.tmInternalLeading, inkBottom = top + tm.tmAscent;
  const double middle = (room.levelHigh + room.levelLow) / 2.0, half = (room.levelLow - room.levelHigh) / 2.0;
  if (half <= 0) return room.slant;
  const double reach = std::max(std::fabs(middle - inkTop), std::fabs(inkBottom - middle));
  return room.slant * std::min(1.0, reach / half);
}

// The span a text of this size may take, a unit and a half of white from
// each line; false when it does not hold the text.
bool Span(TGD& gd, const TValueRoom& room, const TSize& size, double& left, double& right) {
  const double lean = room.leftLeans || room.rightLeans ? LeanBesideLetters(gd, room, size.cy) : 0;
  left = room.left + kValueClearance;
  if (room.leftLeans) left = std::max(left, room.leftLean + lean + kValueClearance);
  right = room.right - (room.rightLeans ? lean : 0) - kValueClearance;
  // A time break's symbol covers the rows it crosses: the value takes the
  // wider side of it, or is left out when neither holds it.
  if (room.breaks)
    for (const auto& [from, to] : *room.breaks) {
      if (to + kValueClearance <= left || from - kValueClearance >= right) continue;
      const double before = from - kValueClearance - left, after = right - (to + kValueClearance);
      if (before >= after) right = from - kValueClearance;
      else left = to + kValueClearance;
    }
  return size.cx <= right - left;
}

int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); }

}  // namespace

bool DrawValueText(TGD& gd, const char* text, int len, const TValueRoom& room) {
  if (len <= 0) return false;
  auto put = [&](const TSize& size, double left, double right) {
    gd.TextOutA(Clamp(std::llround((left + right - size.cx) / 2)),
                room.cellTop + static_cast<int>((room.cellHeight - size.cy) / 2.0 + 0.5), text, len);
  };
  TSize size;
  gd.GetTextExtent(text, len, size);
  double left = 0, right = 0;
  if (Span(gd, room, size, left, right)) {
    put(size, left, right);
    return true;
  }
  if (!(size.cx < 2 * (room.right - room.left))) return false;
  LOGFONT lf{};
  TFont current(static_cast<HFONT>(gd.GetCurrentObject(OBJ_FONT)));
  if (!GetObject(current.GetHandle(), sizeof lf, &lf)) return false;
  // One unit of height at a time down to half the font: the largest size
  // that keeps the value clear of its lines, so that it stays as readable
  // as the segment lets it be.
  const int base = lf.lfHeight, sign = base < 0 ? -1 : 1;
  bool fits = false;
  for (int height = std::abs(base) - 1; !fits && height > 0 && height >= std::abs(base) / 2; --height) {
    lf.lfHeight = sign * height;
    TFont smaller(lf);
    gd.SelectObject(smaller);
    TSize sz;
    gd.GetTextExtent(text, len, sz);
    fits = Span(gd, room, sz, left, right);
    if (fits) put(sz, left, right);
    gd.SelectObject(current);
  }
  return fits;
}
