#pragma once
// Shared pieces of the graphics tests: a device context that records what is
// drawn on it, with simple exact metrics (a character is half an em wide,
// ascent one em, descent a quarter, one unit of external leading).
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace gfxtest {

struct TCall {
  std::string op;           // "line", "polygon", "rect", "ellipse", "fill", "text"
  std::vector<POINT> pts;   // lines and polygons; for text the top-left corner
  RECT rect{};
  std::string text;
  LOGPEN pen;
  LOGFONT font;
  COLORREF textColor = 0;
};

class TRecordingDC : public TGdiDC {
 public:
  TRecordingDC() : TGdiDC(96, 96, 1000, 800, DT_RASDISPLAY) {}
  std::vector<TCall> calls;
  std::vector<TCall> Texts() const;
  std::vector<TCall> Lines() const;
  static int Em(const LOGFONT& lf);

 protected:
  bool DoPolyline(const POINT* p, int n) override;
  bool DoPolygon(const POINT* p, int n) override;
  bool DoRectangle(const RECT& r) override;
  bool DoEllipse(const RECT& r) override;
  bool DoFillRect(const RECT& r, const LOGBRUSH& b) override;
  bool DoText(int x, int y, std::string_view text, const RECT* clip, const RECT* opaque,
              const int* dx) override;
  bool DoMeasure(std::string_view text, SIZE* size) const override;
  bool DoMetrics(TEXTMETRIC* tm) const override;
};

LOGFONT MakeFont(const char* face, int height, int weight = FW_NORMAL);

}  // namespace gfxtest
