/*
 * Records what is drawn on a device context and answers text measuring with plain integer
 * arithmetic, so that tests can work out expected coordinates by hand. Calls on the DC end in the
 * Do... overrides, which append to one list in drawing order; Texts and Lines return filtered
 * copies of it. Separately, a global test environment installs the Qt side before the first test
 * runs.
 */
#include "gfxtest.h"

#include <gtest/gtest.h>

#include "platform/qt/qtdc.h"

namespace gfxtest {

// A negative height is the em itself. A positive one is the cell height, em plus a quarter, so 25
// gives back 20. Zero falls back to 13.
int TRecordingDC::Em(const LOGFONT& lf) {
  if (lf.lfHeight < 0) return -lf.lfHeight;
  if (lf.lfHeight > 0) return lf.lfHeight * 4 / 5;
  return 13;
}

std::vector<TCall> TRecordingDC::Texts() const {
  std::vector<TCall> r;
  for (const auto& c : calls)
    if (c.op == "text") r.push_back(c);
  return r;
}

std::vector<TCall> TRecordingDC::Lines() const {
  std::vector<TCall> r;
  for (const auto& c : calls)
    if (c.op == "line") r.push_back(c);
  return r;
}

bool TRecordingDC::DoPolyline(const POINT* p, int n) {
  TCall c;
  c.op = "line";
  c.pts.assign(p, p + n);
  // The pen is stored by value, so the record stays true after the pen is replaced or deleted.
  c.pen = CurrentPen();
  calls.push_back(c);
  return true;
}

bool TRecordingDC::DoPolygon(const POINT* p, int n) {
  TCall c;
  c.op = "polygon";
  c.pts.assign(p, p + n);
  c.pen = CurrentPen();
  calls.push_back(c);
  return true;
}

bool TRecordingDC::DoRectangle(const RECT& r) {
  TCall c;
  c.op = "rect";
  c.rect = r;
  calls.push_back(c);
  return true;
}

bool TRecordingDC::DoEllipse(const RECT& r) {
  TCall c;
  c.op = "ellipse";
  c.rect = r;
  calls.push_back(c);
  return true;
}

bool TRecordingDC::DoFillRect(const RECT& r, const LOGBRUSH&) {
  TCall c;
  c.op = "fill";
  c.rect = r;
  calls.push_back(c);
  return true;
}

bool TRecordingDC::DoText(int x, int y, std::string_view text, const RECT*, const RECT*,
                          const int*) {
  TCall c;
  c.op = "text";
  c.pts.push_back(POINT{x, y});
  c.text = std::string(text);
  c.font = CurrentFont();
  c.textColor = GetTextColor();
  calls.push_back(c);
  return true;
}

bool TRecordingDC::DoMeasure(std::string_view text, SIZE* size) const {
  int em = Em(CurrentFont());
  // Multiplies before halving, so an odd em loses at most half a unit for the whole text: three
  // characters at em 13 are 19 wide, not 18.
  size->cx = static_cast<int>(text.size()) * em / 2;
  size->cy = em + em / 4;
  return true;
}

bool TRecordingDC::DoMetrics(TEXTMETRIC* tm) const {
  int em = Em(CurrentFont());
  *tm = TEXTMETRIC{};
  tm->tmAscent = em;
  tm->tmDescent = em / 4;
  tm->tmHeight = em + em / 4;
  tm->tmExternalLeading = 1;
  tm->tmAveCharWidth = em / 2;
  return true;
}

LOGFONT MakeFont(const char* face, int height, int weight) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  SetFaceName(lf, face);
  return lf;
}

namespace {
// The Qt side of the device-context layer, once the test main has made the
// application: real font metrics for screen DCs.
class TQtDCEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { kv::qt::InstallQtDC(); }
};
// Registered while globals are initialised, before main runs the tests. GoogleTest owns the
// environment and deletes it, so nothing here may.
const auto* gEnv = ::testing::AddGlobalTestEnvironment(new TQtDCEnvironment);
}  // namespace

}  // namespace gfxtest
