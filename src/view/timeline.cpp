#include "view/timeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/active.h"
#include "core/mystring.h"
#include "graphics/gd.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/style.h"
#include "view/drawwnd.h"
#include "view/viewconst.h"

namespace {

// Fixed-point text with this many decimals, whatever the locale says.
std::string Fixed(double v, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 60));
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

int BaseUnit() {
  const TOptions* o = GetOptions();
  return o ? static_cast<int>(o->GetBaseTimeUnit()) : static_cast<int>(CurrentBaseTimeUnit());
}

double Snap(double t, double grid) {
  if (!(grid > 0)) return t;
  return std::floor(t / grid + 0.5) * grid;
}

double Pow10(double m, int e) {
  for (; e > 0; --e) m *= 10.0;
  for (; e < 0; ++e) m /= 10.0;
  return m;
}

}  // namespace

int FindDecPlaces(double v) {
  std::string s = Fixed(v, 12);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  const auto dot = s.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
}

std::string TimeLineLabel(double t, double step) {
  int u = BaseUnit();
  int decimals = 0;
  if (t < kQorTimeZero) {
    while (step >= 1000 && u < kUnitCount - 1) {
      step /= 1000;
      ++u;
    }
  } else {
    while (std::fabs(t) >= 1000 && u < kUnitCount - 1) {
      t /= 1000;
      step /= 1000;
      ++u;
    }
    decimals = FindDecPlaces(step);
  }
  return Fixed(t, std::max(0, decimals)) + unitstr[u];
}

std::string TimeMeasureText(double t, int digits) {
  int u = BaseUnit();
  const TOptions* o = GetOptions();
  t = Snap(t, o ? o->EdgeGridX : 1.0);
  while (std::fabs(t) >= 1000 && u < kUnitCount - 1) {
    t /= 1000;
    ++u;
  }
  if (digits > 0) {
    const int n = static_cast<int>(TMyString(t).Len());
    const int w = std::clamp(n - digits, 5, 11);
    const double a = std::fabs(t);
    const int p = a > 99 ? w - 4 : a > 9 ? w - 3 : w - 2;
    std::string number = Fixed(t, p);
    if (static_cast<int>(number.size()) < w) number.insert(0, w - number.size(), ' ');
    return number + unitstr[u];
  }
  return Fixed(std::round(t), 0) + unitstr[u];
}

double TimeLineTickStep(TGD& gd, TDrawWndCore& w) {
  double width = w.PixelToTimeWidth(100);
  if (!(width > 0)) width = 1.0;
  int e = 0;
  while (width >= 10) {
    width /= 10;
    ++e;
  }
  while (width < 1) {
    width *= 10;
    --e;
  }
  int m = 1;
  switch (static_cast<int>(std::floor(width))) {
    case 2: case 3: m = 2; break;
    case 4: case 5: case 6: case 7: m = 5; break;
    case 8: case 9: m = 1; ++e; break;
    default: m = 1; break;
  }
  const double widest = w.Scroller.XRange + (w.LastVisibleTime - w.FirstVisibleTime);
  double step = Pow10(m, e);
  // The labels must fit between two majors; 60 steps up reach any zoom.
  for (int guard = 0; guard < 60; ++guard) {
    step = Pow10(m, e);
    const double minor = step / 5;
    const double sample = std::floor((widest + step) / step) * step;
    const std::string label = TimeLineLabel(sample, step);
    const TSize size = gd.GetTextExtent(label.c_str(), static_cast<int>(label.size()));
    const long room = w.TimeToPixelWidth(4 * minor);
    if (size.cx <= room) break;
    if (m == 1) m = 2;
    else if (m == 2) m = 5;
    else {
      m = 1;
      ++e;
    }
  }
  return step;
}

void DrawTimeLine(TGD& gd, TDrawWndCore& w, double t0, double t1, int height) {
  TDiagramStyle* style = GetDiagramStyle();
  const HGDIOBJ keptFont = gd.GetCurrentObject(OBJ_FONT);
  if (style) style->SetFontObject(gd);
  const int H = height;
  const int q = H / 4;
  const double step = TimeLineTickStep(gd, w);
  const double minor = step / 5;
  const long majorPx = w.TimeToPixelWidth(step);
  const bool clips = gd.IsClippingDevice();
  const int fontHeight = style ? style->GetFontHeight(gd) : gd.GetFontHeight();
  const TCompressionList& breaks = w.CompressionList;

  double k = std::floor(t0 / minor - 5);
  if (k < kQorTimeZero) k = 0;
  double t = k * minor;
  int x = w.TimeToPixels(t);
  do {
    gd.MoveTo(x, H);
    const double fifth = k / 5;
    const bool drawable = x >= 0 || clips;
    if (fifth - std::floor(fifth) < kQorTimeZero) {
      if (!breaks.GetCompressionContaining(t, true) && drawable) {
        gd.LineTo(x, H - 3 * q);
        std::string label = TimeLineLabel(t, step);
        TRect box(x + 2, 0, static_cast<int>(x + 2 + majorPx - majorPx / 4), H);
        if (const TCompressionInfo* next = breaks.GetFirstCompressionAfterTime(t);
            next && next->StartTime < t + 3 * step / 4) {
          const int room = w.TimeToPixels(next->StartTime) - box.left;
          if (room <= 0) label.clear();
          while (!label.empty() && gd.GetTextExtent(label.c_str(), static_cast<int>(label.size())).cx > room)
            label.pop_back();
        }
        const int top = (H - fontHeight) / 2;
        if (!label.empty()) gd.ExtTextOutA(box.left, top, 0, &box, label.c_str(), static_cast<int>(label.size()), nullptr);
      }
    } else if (drawable) {
      gd.LineTo(x, H - q);
    }
    k += 1;
    t = k * minor;
    // Ticks inside a break are left out; jump over the break in one step,
    // however long it is.
    while (const TCompressionInfo* c = breaks.GetCompressionContaining(t, true)) {
      k = std::max(k + 1, std::floor(c->End() / minor) + 1);
      t = k * minor;
    }
    x = w.TimeToPixels(t);
  } while (t < t1 && t < kAbsoluteTimeLimit - 10);
  if (style) style->ReleaseFontObject(gd);
  if (keptFont) gd.SelectObject(TFont(static_cast<HFONT>(keptFont)));
  ShowCompressions(gd, t0, t1, H);
}

void ShowCompressions(TGD& gd, double t0, double t1, int height) {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return;
  for (TAttachableIterator a(*list); a.NotAtTail(); a.PostInc()) {
    TAttachable* at = a.Current();
    if (!at->IsMarker()) continue;
    auto* marker = static_cast<TTimeMarker*>(at);
    const double time = at->GetTime();
    if (marker->IsTimeBreak() && t0 < time && time < t1) marker->Show(gd, t0, t1, height, true);
  }
}
