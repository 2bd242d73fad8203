// The print path's layout, grid lines, row separators and row sizes.
#include <gtest/gtest.h>

#include "viewtest.h"

namespace {

using viewtest::TCall;
using viewtest::TRecordingDC;
using viewtest::TViewFixture;

class PrintPath : public TViewFixture {
 protected:
  std::vector<TCall> Print(TRect area, bool names, bool ruler, bool border) {
    TRecordingDC dc;
    {
      TDCGD gd(&dc);
      wnd.BeginPrinting(0.5);
      wnd.SetFirstVisibleTime(0);
      wnd.SetLastVisibleTime(400);
      TSigObjIterator first(diagram.rows);
      first.GoNextValidSkipHid();
      TSigObjIterator last(diagram.rows);
      last.GoPrevValidSkipHid();
      last.PreIncSkipHid();
      wnd.Print(gd, area, 0, 400, first, last, names, ruler, border);
      wnd.EndPrinting();
    }
    return dc.calls;
  }
  // The rising edge of row A, drawn as a vertical line.
  // The rising edge of row A, drawn as a vertical line (below the ruler
  // band, whose ticks are vertical lines too).
  static const TCall* EdgeOf(const std::vector<TCall>& calls, int belowY = 0) {
    for (const TCall& c : calls)
      if (c.op == "line" && c.pen.lopnWidth.x != 2 && c.pts[0].x == c.pts.back().x && c.pts[0].y > c.pts.back().y &&
          c.pts.back().y >= belowY)
        return &c;
    return nullptr;
  }
};

TEST_F(PrintPath, WaveformAreaAndBandsSitWhereTheFlagsSay) {
  AddSignal("A", {{'0', 100, 100}, {'1', 200, 200}});
  AddSignal("B", {{'1', 100, 100}, {'0', 200, 200}});
  // Flags off: the waveform area's corner is the area's corner; t 100 is
  // 50 device pixels in at the printer's 0.5 pixels per unit.
  std::vector<TCall> calls = Print(TRect(40, 30, 600, 400), false, false, false);
  const TCall* edge = EdgeOf(calls);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->pts[0].x, 40 + 50);
  EXPECT_EQ(edge->pts.back().y, 30 + 4);
  for (const TCall& c : calls) EXPECT_NE(c.op, "text") << "no names";

  // Names and ruler: the waveforms move right by the names column and down
  // by the ruler band; the names column is as high as the waveform area.
  calls = Print(TRect(40, 30, 600, 400), true, true, true);
  edge = EdgeOf(calls, 30 + 30);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->pts[0].x, 40 + 128 + 50);
  EXPECT_EQ(edge->pts.back().y, 30 + 30 + 4);
  int borderLines = 0, nameTexts = 0, rulerLabels = 0;
  for (const TCall& c : calls) {
    if (c.op == "line" && c.pen.lopnWidth.x == 2) ++borderLines;
    if (c.op == "text") ++(c.pts[0].y >= 30 + 30 ? nameTexts : rulerLabels);
  }
  EXPECT_EQ(borderLines, 8) << "two outlines of four lines, 2 units wide";
  EXPECT_EQ(nameTexts, 2);
  EXPECT_GT(rulerLabels, 0) << "the ruler band is drawn without a ruler window";
  // Both outlines reach the bottom of the last row: two rows of 20.
  for (const TCall& c : calls) {
    if (c.op == "line" && c.pen.lopnWidth.x == 2) {
      EXPECT_LE(c.pts.back().y, 30 + 30 + 40);
    }
  }
}

TEST_F(PrintPath, NothingForAnEmptyRange) {
  TRecordingDC dc;
  TDCGD gd(&dc);
  TSigObjIterator end(diagram.rows);
  end.GoPrevValidSkipHid();
  end.PreIncSkipHid();
  wnd.Print(gd, TRect(0, 0, 100, 100), 0, 10, end, end, true, true, true);
  EXPECT_TRUE(dc.calls.empty());
}

class GridLines : public TViewFixture {
 protected:
  std::vector<int> Lines(TSignal* s, double t0, double t1) {
    TRecordingDC dc;
    {
      TDCGD gd(&dc);
      s->ShowExtras(gd, t0, t1, 0);
    }
    std::vector<int> xs;
    for (const TCall& c : dc.calls)
      if (c.op == "line" && c.pen.lopnColor == RGB(0, 128, 0)) xs.push_back(c.pts[0].x);
    return xs;
  }
};

TEST_F(GridLines, EveryNthEdgeInTheRange) {
  GetOptions()->ShowGridLines = true;
  TSignal* s = AddSignal("G", {{'0', 100, 100}, {'1', 200, 200}, {'0', 300, 300}, {'1', 400, 400},
                               {'0', 500, 500}, {'1', 600, 600}, {'0', 700, 700}});
  AddSignal("", {});
  AddSignal("H", {{'1', 10, 10}});
  TGridOptions& g = s->GridOptions;
  g.Enabled = true;
  g.Color = RGB(0, 128, 0);
  g.FirstEvent = 0;
  g.LastEvent = -1;
  g.EventsPerLine = 1;
  struct {
    int first, last, step;
    double t0, t1;
    std::vector<int> xs;
  } cases[] = {
      {0, -1, 1, 0, 1000, {100, 200, 300, 400, 500, 600, 700}},
      {0, -1, 3, 0, 1000, {100, 400, 700}},
      {1, 4, 1, 0, 1000, {200, 300, 400, 500}},
      {5, 4, 3, 0, 1000, {}},                    // last before first
      {0, -1, 1, 200, 400, {300, 400}},          // left end excluded, right end included
  };
  for (const auto& c : cases) {
    g.FirstEvent = c.first;
    g.LastEvent = c.last;
    g.EventsPerLine = c.step;
    EXPECT_EQ(Lines(s, c.t0, c.t1), c.xs) << c.first << " " << c.last << " " << c.step;
  }
  GetOptions()->ShowGridLines = false;
  EXPECT_TRUE(Lines(s, 0, 1000).empty());
}

TEST_F(GridLines, RunFromTheWindowTopToTheLastRowsBottom) {
  GetOptions()->ShowGridLines = true;
  TSignal* s = AddSignal("G", {{'0', 100, 100}, {'1', 200, 200}});
  AddSignal("", {});
  TSignal* last = AddSignal("H", {{'1', 10, 10}});
  last->Props.AddNoDup("UserSpecifiedSizeRatio", "2");
  last->Size = 2;
  s->GridOptions.Enabled = true;
  s->GridOptions.Color = RGB(0, 128, 0);
  s->GridOptions.EventsPerLine = 1;
  TRecordingDC dc;
  {
    TDCGD gd(&dc);
    s->ShowExtras(gd, 0, 1000, 0);
  }
  ASSERT_FALSE(dc.calls.empty());
  EXPECT_EQ(dc.calls[0].pts[0].y, 0);
  EXPECT_EQ(dc.calls[0].pts.back().y, 20 + 20 + 40);
  // Rows counted without spacers: the second non-spacer row is H.
  s->GridOptions.FirstSignal = 2;
  s->GridOptions.LastSignal = 2;
  dc.calls.clear();
  {
    TDCGD gd(&dc);
    s->ShowExtras(gd, 0, 1000, 0);
  }
  ASSERT_FALSE(dc.calls.empty());
  EXPECT_EQ(dc.calls[0].pts[0].y, 40);
  EXPECT_EQ(dc.calls[0].pts.back().y, 80);
}

TEST_F(PrintPath, SeparatorsUnderRowsButSpacers) {
  TSignal* a = AddSignal("A", {{'1', 10, 10}});
  AddSignal("", {});
  a->Props.AddNoDup("UserSpecifiedSizeRatio", "2");
  a->Size = 2;
  auto separators = [&] {
    TRecordingDC dc;
    {
      TDCGD gd(&dc);
      diagram.rows.Show(gd, 0, 100);
    }
    std::vector<TCall> r;
    for (const TCall& c : dc.calls)
      if (c.op == "line" && c.pen.lopnColor == RGB(146, 146, 170)) r.push_back(c);
    return r;
  };
  std::vector<TCall> s = separators();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].pts[0].y, 39);  // the last pixel row of a band of 2 units
  EXPECT_EQ(s[0].pts[0].x, 0 - 2 - 1);
  diagram.style.SignalColor = 1;
  EXPECT_TRUE(separators().empty());
}

}  // namespace
