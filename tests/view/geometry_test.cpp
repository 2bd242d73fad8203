// The waveform window's mapping of times to x and rows to y, its zoom
// limits and the printer's scale.
#include <gtest/gtest.h>

#include "viewtest.h"

namespace {

using viewtest::TViewFixture;

TEST(DrawWndLimits, FollowTheScreenWidth) {
  // The width comes out 130 below the screen's: 1280 gives 1150, and 400 gives the 270 used in its
  // limit below. The zoom limit is a power of two: 2^47 / 1150 lies between 2^36 and 2^37, and the
  // lower one is taken.
  TDrawWndCore w(1280);
  EXPECT_EQ(w.InitialWidth, 1150);
  EXPECT_DOUBLE_EQ(w.MaxTimePerPixel, 68719476736.0);  // 2^36
  EXPECT_DOUBLE_EQ(w.MaxDiagramTime, 1150 * 68719476736.0);
  EXPECT_DOUBLE_EQ(w.TimePerPixel, 512.0);
  TDrawWndCore narrow(400);
  // 2^48 / 2 / 270 lies between 2^38 and 2^39: the power below it, halved.
  EXPECT_DOUBLE_EQ(narrow.MaxTimePerPixel, 274877906944.0);
}

TEST(DrawWndTime, PixelsWithoutBreaks) {
  TDrawWndCore w;
  w.TimePerPixel = 4.0;
  w.SetFirstVisibleTime(1000.0);
  // The offset from the first visible time is divided by 4 and rounded to the nearest pixel, so a
  // time before the window gets a negative x. The -1 of the last two cases is an error answer
  // instead, for a negative time and for one beyond the limit; x alone cannot tell it from the
  // time 996.
  struct {
    double t;
    int x;
  } cases[] = {{1000 + 10 * 4.0, 10}, {1000 + 4.0 * 10.5, 11}, {1000 + 4.0 * 10.49, 10},
               {1000 - 8.0, -2},      {-1.0, -1},              {kAbsoluteTimeLimit * 2, -1}};
  for (const auto& c : cases) EXPECT_EQ(w.TimeToPixels(c.t), c.x) << c.t;
  EXPECT_DOUBLE_EQ(w.PixelsToTime(10), 1040.0);
  EXPECT_DOUBLE_EQ(w.PixelsToTime(-5), 980.0);
  EXPECT_DOUBLE_EQ(w.PixelsToTime(kGdiMaxInt + 1), -1.0);
  EXPECT_DOUBLE_EQ(w.TimeToPixelWidthAsDouble(0), 0.5);
  EXPECT_EQ(w.TimeToPixelWidth(10), 3);  // 2.5 rounds up
  EXPECT_DOUBLE_EQ(w.PixelToTimeWidth(3), 12.0);
  // A pixel distance too far for an int answers the largest one.
  w.TimePerPixel = kMinTimePerPixel;
  EXPECT_EQ(w.TimeToPixels(kAbsoluteTimeLimit), 2147483647);
}

TEST(DrawWndTime, PixelsAcrossABreak) {
  TDrawWndCore w;
  w.TimePerPixel = 1.0;
  // The arguments are start and length, so the break covers 100 to 200 and later times move left
  // by 100. The whole break, both ends included, shares pixel 100; going back, that pixel answers
  // the break's start and the next one 201.
  w.CompressionList.AddCompression(100, 100);
  w.SetFirstVisibleTime(0);
  EXPECT_EQ(w.TimeToPixels(250), 150);
  EXPECT_DOUBLE_EQ(w.PixelsToTime(150), 250);
  for (double t : {100.0, 120.0, 150.0, 199.0, 200.0}) EXPECT_EQ(w.TimeToPixels(t), 100) << t;
  EXPECT_DOUBLE_EQ(w.PixelsToTime(100), 100);
  EXPECT_DOUBLE_EQ(w.PixelsToTime(101), 201);
  for (int x = 0; x < 300; ++x) {
    const double t = w.PixelsToTime(x);
    EXPECT_FALSE(t > 100 && t < 200) << x;
  }
  // A start inside the break moves to 1/1024 before it; negative starts
  // become 0.
  w.SetFirstVisibleTime(150);
  EXPECT_DOUBLE_EQ(w.FirstVisibleTime, 100 - 1.0 / 1024);
  w.SetFirstVisibleTime(-5);
  EXPECT_DOUBLE_EQ(w.FirstVisibleTime, 0);
  w.LastVisibleTime = 300;
  EXPECT_DOUBLE_EQ(w.CalculateScreenWidth(), 200);
}

TEST(DrawWndTime, PrintingUsesThePrintersScale) {
  TDrawWndCore w;
  w.TimePerPixel = 512.0;
  w.SetFirstVisibleTime(1000);
  // (1400 - 1000) * 0.25 is 100, so the screen's 512 plays no part until EndPrinting. After it,
  // 1512 is one pixel in, where the printer's scale would give 128.
  w.BeginPrinting(0.25);  // 4 base units per device pixel
  EXPECT_EQ(w.TimeToPixels(1400), 100);
  EXPECT_DOUBLE_EQ(w.PixelsToTime(100), 1400);
  EXPECT_EQ(w.TimeToPixelWidth(7), 1);  // truncated, not rounded
  EXPECT_DOUBLE_EQ(w.TimeToPixelWidthAsDouble(8), 2.0);
  EXPECT_DOUBLE_EQ(w.PixelToTimeWidth(3), 12.0);
  w.LastVisibleTime = 5000;
  w.CalcLastVisibleTime();  // a page keeps the range it was given
  EXPECT_DOUBLE_EQ(w.LastVisibleTime, 5000);
  w.EndPrinting();
  EXPECT_EQ(w.TimeToPixels(1512), 1);
}

TEST(DrawWndTime, AdjustXRangeAndReset) {
  TDrawWndCore w;
  w.TimePerPixel = 2.0;
  w.Client = TRect(0, 0, 500, 100);
  w.LastVisibleTime = 0;
  w.AdjustXRange(3000);
  EXPECT_DOUBLE_EQ(w.Scroller.XRange, 4000);  // the width plus one page
  // A page is 500 pixels of 2 units, 1000. A width of 0 plus that page would end before the last
  // visible time, so 9000 wins; the longest diagram is the upper bound.
  w.LastVisibleTime = 9000;
  w.AdjustXRange(0);
  EXPECT_DOUBLE_EQ(w.Scroller.XRange, 9000);
  w.AdjustXRange(w.MaxDiagramTime * 2);
  EXPECT_DOUBLE_EQ(w.Scroller.XRange, w.MaxDiagramTime);
  w.Scroller.YPos = 3;
  w.Reset();
  EXPECT_EQ(w.Scroller.YPos, 0);
  EXPECT_DOUBLE_EQ(w.Scroller.XRange, 1);
  EXPECT_DOUBLE_EQ(w.TimePerPixel, 512);
}

class DrawWndRows : public TViewFixture {};

TEST_F(DrawWndRows, RowsStackByTheirSizesAndScrollByWholeRows) {
  TSignal* a = AddSignal("A", {{'1', 10, 10}});
  TSignal* b = AddSignal("B", {{'1', 10, 10}});
  TSignal* c = AddSignal("C", {{'1', 10, 10}});
  b->Props.AddNoDup("UserSpecifiedSizeRatio", "2");
  // A unit of size is 20 pixels high. Row a fills 0 to 60 with its band from 40; b's ratio of 2
  // uses up its whole size, so its band starts at its top, 60, and c follows at 100.
  a->Size = 3;  // two parameter levels over a waveform band of ratio 1
  b->Size = 2;
  c->Size = 1;
  EXPECT_EQ(wnd.SignalsToPixels(RowOf(a)), 40);  // under the two levels
  EXPECT_EQ(wnd.SignalsToPixels(RowOf(b)), 60);
  EXPECT_EQ(wnd.SignalsToPixels(RowOf(c)), 100);
  EXPECT_EQ(wnd.GetAreaOfSignals(RowOf(a), RowOf(c)), 100);
  EXPECT_EQ(wnd.GetSignalOffsetY(RowOf(c)), 2);

  // The first pixel of a band belongs to the row but not to its waveform: 40 and 60 answer false,
  // 41 and 61 true. A y above the rows gives the first row, one below them no row.
  struct {
    int y;
    TSignalObj* row;
    bool inWaveform;
  } cases[] = {{-5, a, false}, {0, a, false},  {40, a, false}, {41, a, true},  {59, a, true},
               {60, b, false}, {61, b, true},  {99, b, true},  {100, c, false}, {119, c, true},
               {120, nullptr, false}, {500, nullptr, false}};
  for (const auto& k : cases) {
    bool in = true;
    TSigObjIterator it = wnd.PixelsToSignals(k.y, &in);
    EXPECT_EQ(it.NotAtTail() ? it.Current() : nullptr, k.row) << k.y;
    EXPECT_EQ(in, k.inWaveform) << k.y;
  }

  wnd.Scroller.YPos = 1;
  TScreenLocation where = OnScreen;
  EXPECT_EQ(wnd.SignalsToPixels(RowOf(b), &where), 0);
  EXPECT_EQ(where, OnScreen);
  EXPECT_EQ(wnd.SignalsToPixels(RowOf(a), &where), 40 - 60);
  EXPECT_EQ(where, OffScreenAbove);
  wnd.Client.bottom = 30;
  EXPECT_EQ(wnd.SignalsToPixels(RowOf(c), &where), 40);
  EXPECT_EQ(where, OffScreenBelow);
}

TEST_F(DrawWndRows, HiddenRowUsesTheNextVisibleRowsPlace) {
  TSignal* a = AddSignal("A", {{'1', 10, 10}});
  TSignal* h = AddSignal("H", {{'1', 10, 10}});
  TSignal* c = AddSignal("C", {{'1', 10, 10}});
  h->Hidden = true;
  h->Size = 2;  // its own size, one level above its band
  (void)a;
  TSigObjIterator it(diagram.rows);
  while (it.NotAtTail() && it.Current() != h) it.PreInc();
  ASSERT_EQ(it.Current(), h);
  // The hidden row takes no height. It is placed at c's top, 20, plus its own one level of 20,
  // while c stays at 20 as if h were not there.
  EXPECT_EQ(wnd.SignalsToPixels(it), 20 + 20);
  EXPECT_EQ(wnd.SignalsToPixels(RowOf(c)), 20);
  EXPECT_EQ(wnd.GetSignalOffsetY(it), 2);  // all visible rows
}

}  // namespace
