// Clock rows and clock grids drawn on an image: one pixel per base unit,
// rows of 40 pixels, the clock in the top row (levels at y 4 and 36).
#include "model/clock_fixture.h"
#include "options/options.h"
#include "options/style.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace clock_draw_test {

namespace {

using clocktest::ClockTest;
using clocktest::TImageDevice;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kHigh = 4, kLow = 36, kMid = 20;

class ClockDrawTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    rowsHost.SlotHeight = 40;
    TDiagramStyle* style = GetDiagramStyle();
    savedSlanted = style->SlantedEdges;
    savedSlant = style->PixelSlant;
    style->SlantedEdges = false;
  }
  void TearDown() override {
    TDiagramStyle* style = GetDiagramStyle();
    style->SlantedEdges = savedSlanted;
    style->PixelSlant = savedSlant;
    ClockTest::TearDown();
  }
  void Draw(TImageDevice& device, TClock* c, double t0, double t1) {
    TSigObjIterator row(rows);
    row.findF(c);
    c->Show(device.GD(), t0, t1, row);
  }
  bool savedSlanted = true;
  int savedSlant = 2;
};

TEST_F(ClockDrawTest, ClockRowShowsItsLevelsAndEdges) {
  // Rises at 20, falls at 70, rises at 120 ...
  TClock* c = AddClock("clk", "100", "50", "20");
  TImageDevice d(400, 60);
  Draw(d, c, 0, 400);
  EXPECT_EQ(d.At(10, kLow), kBlack);     // low before the offset
  EXPECT_EQ(d.At(10, kHigh), kWhite);
  EXPECT_EQ(d.At(20, kMid), kBlack);     // the rising edge
  EXPECT_EQ(d.At(40, kHigh), kBlack);
  EXPECT_EQ(d.At(40, kLow), kWhite);
  EXPECT_EQ(d.At(70, kMid), kBlack);     // the falling edge
  EXPECT_EQ(d.At(100, kLow), kBlack);
  EXPECT_EQ(d.At(350, kHigh), kBlack);   // up to the end of the span
  EXPECT_EQ(d.At(45, kMid), kWhite);
}

TEST_F(ClockDrawTest, AClockHoldsItsStartingLevelUpToItsOffset) {
  // An offset longer than the low phase: edge -1 would fall at 10.
  for (bool slanted : {false, true}) {
    GetDiagramStyle()->SlantedEdges = slanted;
    TClock* c = AddClock("clk", "40", "50", "30");
    for (double t0 : {0.0, 5.0}) {
      TImageDevice d(200, 60);
      Draw(d, c, t0, 200);
      for (int x : {2, 8, 12, 25}) {
        EXPECT_EQ(d.At(x, kLow), kBlack) << slanted << " " << t0 << " " << x;
        EXPECT_EQ(d.At(x, kHigh), kWhite) << slanted << " " << t0 << " " << x;
      }
      EXPECT_EQ(d.At(10, kMid), kWhite) << slanted << " " << t0;  // no edge at 10
      EXPECT_EQ(d.At(40, kHigh), kBlack) << slanted << " " << t0;
      EXPECT_EQ(d.At(60, kLow), kBlack) << slanted << " " << t0;
    }
    DeleteRow(c);
  }
}

TEST_F(ClockDrawTest, UncertainEdgesShowBothEndsOfTheirWindow) {
  TClock* c = AddClock("clk", "100", "50", "20");
  c->SetMaxUncertRiseExprStr("10");
  TImageDevice d(200, 60);
  Draw(d, c, 0, 200);
  EXPECT_EQ(d.At(20, kMid), kBlack);
  EXPECT_EQ(d.At(30, kMid), kBlack);
  EXPECT_EQ(d.At(25, kMid), kWhite);
  EXPECT_EQ(d.At(25, kHigh), kBlack);  // either level inside the window
  EXPECT_EQ(d.At(25, kLow), kBlack);
}

TEST_F(ClockDrawTest, BadClocksAreDrawnRed) {
  for (const char* period : {"100 +", "0.3"}) {
    TClock* c = AddClock("clk", "100", "50", "20");
    c->SetPeriodExprStr(period);
    ASSERT_TRUE(c->IsBadClock()) << period;
    TImageDevice d(200, 60);
    Draw(d, c, 0, 200);
    EXPECT_EQ(d.At(10, kLow), kRed) << period;
    EXPECT_EQ(d.At(40, kHigh), kRed) << period;
    DeleteRow(c);
  }
}

TEST_F(ClockDrawTest, PeriodsOfAPixelOrLessBecomeABlackBand) {
  TClock* c = AddClock("clk", "100", "50", "20");
  rowsHost.TimePerPixel = 200;  // half a pixel per period
  TImageDevice d(200, 60);
  Draw(d, c, 0, 200 * 200);
  for (int x : {5, 100, 190})
    for (int y : {kHigh, kMid, kLow}) EXPECT_EQ(d.At(x, y), kBlack) << x << "," << y;
  EXPECT_EQ(d.At(100, kLow + 2), kWhite);
  EXPECT_EQ(d.At(100, kHigh - 2), kWhite);
}

TEST_F(ClockDrawTest, EdgesSlantOnlyWhileTheShorterPhaseIsWideEnough) {
  TDiagramStyle* style = GetDiagramStyle();
  style->SlantedEdges = true;
  style->PixelSlant = 2;
  // Duty 10: the high phase is 10 pixels, wider than two slants: slanted.
  TClock* wide = AddClock("wide", "100", "10", "20");
  TImageDevice a(200, 60);
  Draw(a, wide, 0, 200);
  EXPECT_EQ(a.At(21, kMid), kBlack);
  EXPECT_EQ(a.At(20, kMid), kWhite);
  // The row property asks for straight edges.
  wide->Props.SetBoolean("StraightEdges", true);
  TImageDevice e(200, 60);
  Draw(e, wide, 0, 200);
  EXPECT_EQ(e.At(20, kMid), kBlack);
  DeleteRow(wide);
  // Duty 10 of 30: 3 pixels, not wider than 4: straight.
  TClock* narrow = AddClock("narrow", "30", "10", "20");
  TImageDevice b(200, 60);
  Draw(b, narrow, 0, 200);
  EXPECT_EQ(b.At(20, kMid), kBlack);
  EXPECT_EQ(b.At(21, kMid), kWhite);
}

class ClockGridTest : public ClockDrawTest {
 protected:
  void SetUp() override {
    ClockDrawTest::SetUp();
    options = std::make_unique<TOptions>();
    options->ShowGridLines = true;
    // The options set the units from the settings: back to the test's.
    SetTimeUnitSource(&units);
    TFixTime::AdjustDecPos();
  }
  void TearDown() override {
    options.reset();
    ClockDrawTest::TearDown();
  }
  std::unique_ptr<TOptions> options;
};

constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST_F(ClockGridTest, GridLinesAtEveryPeriodAcrossTheRows) {
  TClock* c = AddClock("clk", "100", "50", "20");
  rows.Add(new TSignal("below", '0'), true);
  TGridOptions& g = c->GridOptions;
  g.Enabled = true;
  g.FirstEvent = 0;
  g.EventsPerLine = 2;
  g.LastEvent = 10;
  g.Color = kBlue;
  TImageDevice d(700, 100);
  c->ShowExtras(d.GD(), 0, 700, 100);
  for (int x : {20, 120, 520}) EXPECT_EQ(d.At(x, 70), kBlue) << x;  // edges 0, 2 ... 10
  EXPECT_EQ(d.At(620, 70), kWhite);  // edge 12 is past the last grid edge
  EXPECT_EQ(d.At(70, 70), kWhite);   // odd edges get no line
  EXPECT_EQ(d.At(120, 2), kBlue);    // from the top of the window
  EXPECT_EQ(d.At(120, 90), kWhite);  // to the bottom of the last row (80)

  // From the second row to the second row.
  g.FirstSignal = 2;
  g.LastSignal = 2;
  TImageDevice e(700, 100);
  c->ShowExtras(e.GD(), 0, 700, 100);
  EXPECT_EQ(e.At(120, 30), kWhite);
  EXPECT_EQ(e.At(120, 60), kBlue);
}

TEST_F(ClockGridTest, GridIsLeftOutWhenOffOrTooDense) {
  TClock* c = AddClock("clk", "100", "50", "20");
  c->GridOptions.Enabled = true;
  c->GridOptions.Color = kBlue;
  c->GridOptions.LastEvent = -1;
  rowsHost.TimePerPixel = 100;  // two edges per period, one pixel apart
  TImageDevice d(300, 60);
  c->ShowExtras(d.GD(), 0, 30000, 60);
  bool any = false;
  for (int x = 0; x < 300; ++x) any |= d.At(x, 30) == kBlue;
  EXPECT_FALSE(any);
  rowsHost.TimePerPixel = 1;
  options->ShowGridLines = false;
  TImageDevice e(300, 60);
  c->ShowExtras(e.GD(), 0, 300, 60);
  EXPECT_EQ(e.At(120, 20), kWhite);
}

}  // namespace
}  // namespace clock_draw_test
