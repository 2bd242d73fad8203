// The time ruler's ticks and labels on a recording device, and the time
// texts of the ruler and of the readout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "view/timeline.h"
#include "viewtest.h"

namespace {

using viewtest::TCall;
using viewtest::TRecordingDC;
using viewtest::TViewFixture;

// The options pick the units and the grid; every test sets what it reads.
class TimeTexts : public TViewFixture {
 protected:
  void Base(TUnit u, double grid) {
    GetOptions()->BaseTimeUnit = u;
    GetOptions()->EdgeGridX = grid;
  }
  ~TimeTexts() override {
    GetOptions()->BaseTimeUnit = TU_ps;
    GetOptions()->EdgeGridX = 1000;
  }
};

TEST(TimeLineText, DecimalPlaces) {
  struct {
    double v;
    int n;
  } cases[] = {{0.25, 2}, {5, 0}, {0.1, 1}, {0, 0}, {2.5, 1}, {0.002, 3}};
  for (const auto& c : cases) EXPECT_EQ(FindDecPlaces(c.v), c.n) << c.v;
}

TEST_F(TimeTexts, RulerLabels) {
  Base(TU_ps, 1000);
  struct {
    double t, step;
    const char* text;
  } cases[] = {
      {2500000, 500000, "2.5us"}, {0, 500000, "0ns"},  {1000, 200, "1.0ns"},
      {400, 200, "400ps"},        {3000000, 1000000, "3us"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeLineLabel(c.t, c.step), c.text) << c.t << " / " << c.step;
  // Beyond 999 of the largest unit it stays in that unit.
  Base(TU_Ys, 1);
  EXPECT_EQ(TimeLineLabel(5000, 1000), "5000Ys");
  Base(TU_s, 1);
  EXPECT_EQ(TimeLineLabel(2, 1), "2s ") << "seconds keep their blank";
}

TEST_F(TimeTexts, ReadoutTexts) {
  Base(TU_ps, 1000);
  struct {
    double t;
    const char* text;
  } cases[] = {{1234567, "1.235us"}, {45000, "45.00ns"}, {250000, "250.0ns"},
               {99960, "100.0ns"},   {0, "0.000ps"},     {-3000, "-3.000ns"}};
  for (const auto& c : cases) EXPECT_EQ(TimeMeasureText(c.t, 20), c.text) << c.t;
  // printf as an independent judge of the field: right-aligned in 5.
  char expect[32];
  std::snprintf(expect, sizeof expect, "%5.3f%2s", 1.235, "us");
  EXPECT_EQ(TimeMeasureText(1234567, 20), expect);
  Base(TU_s, 1);
  EXPECT_EQ(TimeMeasureText(1500, 20), "1.500ks");
  EXPECT_EQ(TimeMeasureText(1, 20), "1.000s ");
  Base(TU_s, 1000);
  EXPECT_EQ(TimeMeasureText(1500, 20), "2.000ks") << "snapped to the grid first";
  // The largest time with the largest unit: no fixed buffer to overrun.
  Base(TU_Ts, 1);
  EXPECT_EQ(TimeMeasureText(-kAbsoluteTimeLimit, 20).substr(0, 1), "-");
  // A grid of 0 in a file must not turn times into NaN.
  Base(TU_ps, 0);
  EXPECT_EQ(TimeMeasureText(45000, 20), "45.00ns");
}

class Ruler : public TimeTexts {
 protected:
  std::vector<TCall> Draw(double t0, double t1, int height = 24) {
    TRecordingDC dc;
    TDCGD gd(&dc);
    DrawTimeLine(gd, wnd, t0, t1, height);
    return dc.calls;
  }
  static std::vector<int> TickXs(const std::vector<TCall>& calls, int height, int length) {
    std::vector<int> xs;
    for (const TCall& c : calls)
      if (c.op == "line" && c.pts.size() >= 2 && c.pts[0].y == height && c.pts.back().y == height - length)
        xs.push_back(c.pts[0].x);
    return xs;
  }
};

TEST_F(Ruler, TickSpacingFollowsTheZoomAndTheLabelWidth) {
  Base(TU_ps, 1);
  // 100 pixels cover 37 units: majors every 20, minors every 4.
  wnd.TimePerPixel = 0.37;
  wnd.Scroller.XRange = 100;
  wnd.SetFirstVisibleTime(0);
  wnd.CalcLastVisibleTime();
  TRecordingDC dc;
  TDCGD gd(&dc);
  EXPECT_DOUBLE_EQ(TimeLineTickStep(gd, wnd), 20.0);
  // A label wider than four minor ticks pushes the spacing up: 50, 100, ...
  wnd.Scroller.XRange = 1e9;
  const double wide = TimeLineTickStep(gd, wnd);
  EXPECT_GT(wide, 20.0);
  const double mantissa = wide / std::pow(10.0, std::floor(std::log10(wide)));
  EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
      << wide;
}

TEST_F(Ruler, TicksStartBeforeTheWindowAndSkipBreaks) {
  Base(TU_ps, 1);
  wnd.TimePerPixel = 1.0;  // 100 units per 100 pixels: majors every 100
  wnd.Scroller.XRange = 1000;
  wnd.SetFirstVisibleTime(0);
  wnd.CalcLastVisibleTime();
  const int H = 24, q = H / 4;
  std::vector<TCall> calls = Draw(0, 1000, H);
  std::vector<int> majors = TickXs(calls, H, 3 * q);
  std::vector<int> minors = TickXs(calls, H, q);
  ASSERT_FALSE(majors.empty());
  EXPECT_EQ(majors[0], 0) << "never before time 0";
  EXPECT_EQ(majors[1], 100);
  EXPECT_EQ(minors[0], 20);
  // Scrolled on, the first tick lies five minors left of the window.
  wnd.SetFirstVisibleTime(250);
  calls = Draw(250, 1250, H);
  minors = TickXs(calls, H, q);
  majors = TickXs(calls, H, 3 * q);
  ASSERT_FALSE(minors.empty());
  EXPECT_EQ(std::min(minors[0], majors[0]), 140 - 250);
  // A break takes its ticks out; labels stop short of it.
  wnd.SetFirstVisibleTime(0);
  wnd.CompressionList.AddCompression(130, 300);  // 130 .. 430
  calls = Draw(0, 1000, H);
  majors = TickXs(calls, H, 3 * q);
  ASSERT_GE(majors.size(), 3u);
  EXPECT_EQ(majors[1], 100);
  EXPECT_EQ(majors[2], 200) << "the next major is 500, drawn right after the break";
  int texts = 0;
  for (const TCall& c : calls)
    if (c.op == "text") {
      ++texts;
      EXPECT_NE(c.text, "200ps") << "no label inside the break";
      EXPECT_NE(c.text, "300ps");
      EXPECT_NE(c.text, "400ps");
    }
  EXPECT_GT(texts, 3);
}

TEST_F(Ruler, ALongBreakDoesNotStallTheRuler) {
  Base(TU_ps, 1);
  wnd.TimePerPixel = kMinTimePerPixel;
  wnd.SetFirstVisibleTime(0);
  wnd.CalcLastVisibleTime();
  wnd.CompressionList.AddCompression(5, 1e13);
  const std::vector<TCall> calls = Draw(0, 1e13 + 100);
  EXPECT_LT(calls.size(), 10000u);
  EXPECT_FALSE(calls.empty());
}

}  // namespace
