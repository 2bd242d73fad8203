// The waveform window's scroller and zooms, headless: what moves, what is
// repainted, what the windows beside it are told, and the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/parameters/delay.h"
#include "model/parameters/parmexprhost.h"
#include "model/signals/remlists.h"
#include "platform/msgbox.h"
#include "viewtest.h"

namespace {

using viewtest::TViewFixture;

// Records what the scroller asks of the windows beside the waveforms.
struct TSide : IDrawWndSide {
  std::vector<std::string> calls;
  int labelDy = 0, contentsDx = 0, contentsDy = 0;
  double delta = -1.0;
  int pointerX = 500, pointerY = 100;
  void LabelDrawScrollTo(long, long, int, int dy, bool) override {
    calls.push_back("label");
    labelDy = dy;
  }
  void ScrollContents(int dx, int dy) override {
    calls.push_back("contents");
    contentsDx = dx;
    contentsDy = dy;
  }
  void TimeLineScrollTo(double, double, double, bool) override { calls.push_back("ruler"); }
  void InvalidateLabels(int fromY) override { labelsFrom = fromY; }
  int labelsFrom = -1;
  void FocusDrawWnd() override { calls.push_back("focus"); }
  double DeltaMarkTime() override { return delta; }
  bool PointerPosition(int& x, int& y) override {
    x = pointerX;
    y = pointerY;
    return true;
  }
  bool Called(const std::string& what) const {
    for (const auto& c : calls)
      if (c == what) return true;
    return false;
  }
};

class Scroller : public TViewFixture {
 protected:
  Scroller() {
    wnd.SetSide(&side);
    wnd.InvalidateHook = [this](const TRect& r, bool) { invalidated.push_back(r); };
    for (int i = 0; i < 40; ++i) AddSignal(("S" + std::to_string(i)).c_str(), {{'1', 100, 100}, {'0', 5000, 5000}});
    wnd.SetPageSize();
    wnd.CalcRepaintingNeeded(false);
    Reset();
  }
  ~Scroller() override { wnd.SetSide(nullptr); }
  void Reset() {
    side.calls.clear();
    invalidated.clear();
    boxes.Clear();
  }
  std::string TopName() const { return static_cast<const char*>(wnd.GetTopSignal().Current()->name); }
  bool WholeInvalidated() const {
    for (const TRect& r : invalidated)
      if (r == wnd.Client) return true;
    return false;
  }
  TSide side;
  std::vector<TRect> invalidated;
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(Scroller, TheRangeCountsTheRowsShown) {
  EXPECT_EQ(wnd.Scroller.YRange, 40);
  wnd.ScrollTo(0, 1000);
  EXPECT_EQ(wnd.Scroller.YPos, 40) << "clamped to the range";
  wnd.ScrollTo(-50, 3);
  EXPECT_EQ(wnd.Scroller.XPos, 0.0) << "no time before 0";
  EXPECT_EQ(wnd.Scroller.YPos, 3);
}

TEST_F(Scroller, TheSamePositionDoesNothing) {
  wnd.ScrollTo(wnd.Scroller.XPos, static_cast<double>(wnd.Scroller.YPos));
  EXPECT_TRUE(side.calls.empty()) << "no repaint, no focus change";
  EXPECT_TRUE(invalidated.empty());
  // Less than a pixel is the same position too.
  wnd.ScrollTo(wnd.Scroller.XPos + 0.4, static_cast<double>(wnd.Scroller.YPos));
  EXPECT_TRUE(side.calls.empty());
}

TEST_F(Scroller, ShortScrollsMovePixelsLongOnesRepaint) {
  // 100 units right at 1 unit a pixel: the contents move 100 pixels left,
  // the ruler follows, the names stay.
  wnd.ScrollTo(100, 0);
  EXPECT_TRUE(side.Called("contents"));
  EXPECT_EQ(side.contentsDx, -100);
  EXPECT_EQ(side.contentsDy, 0) << "a scroll in time moves nothing up or down";
  EXPECT_TRUE(side.Called("ruler"));
  EXPECT_FALSE(side.Called("label"));
  EXPECT_FALSE(WholeInvalidated());
  EXPECT_DOUBLE_EQ(wnd.FirstVisibleTime, 100.0);
  // More than a page: everything repaints.
  Reset();
  wnd.ScrollTo(100 + 2 * wnd.Scroller.XPage, 0);
  EXPECT_FALSE(side.Called("contents"));
  EXPECT_TRUE(WholeInvalidated());
  // Crossing a time break repaints too, however short the scroll.
  wnd.ScrollTo(0, 0);
  wnd.CompressionList.AddCompression(30, 20);
  Reset();
  wnd.ScrollTo(40, 0);
  EXPECT_FALSE(side.Called("contents"));
  EXPECT_TRUE(WholeInvalidated());
}

TEST_F(Scroller, RowsScrollInWholeRowsAndTheNamesFollow) {
  wnd.ScrollTo(0, 4);
  EXPECT_TRUE(side.Called("label"));
  EXPECT_EQ(side.labelDy, -4 * 20);
  EXPECT_EQ(side.contentsDy, -4 * 20);
  EXPECT_FALSE(wnd.ScrolledUp);
  EXPECT_FALSE(side.Called("ruler")) << "the time did not change";
  Reset();
  wnd.ScrollTo(0, 2);
  EXPECT_EQ(side.labelDy, 2 * 20);
  EXPECT_TRUE(wnd.ScrolledUp);
  // A marker fixed to a time hears of it through the rows host, once.
  ASSERT_EQ(&GetRowsHost(), &wnd);
  EXPECT_TRUE(GetRowsHost().TakeScrolledUp());
  EXPECT_FALSE(GetRowsHost().TakeScrolledUp());
  EXPECT_EQ(TopName(), "S2");
  // Both at once (the mouse beyond a corner): names, ruler and waveforms.
  Reset();
  wnd.ScrollTo(50, 3);
  EXPECT_TRUE(side.Called("label") && side.Called("ruler") && side.Called("contents"));
  EXPECT_EQ(side.contentsDx, -50);
  EXPECT_EQ(side.contentsDy, -20);
}

TEST_F(Scroller, AFarScrollIsRefused) {
  wnd.TimePerPixel = wnd.MaxTimePerPixel;
  wnd.CalcLastVisibleTime();
  const double before = wnd.Scroller.XPos;
  wnd.ScrollTo(kAbsoluteTimeLimit, 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Time out of range.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Scroller Error");
  EXPECT_EQ(wnd.Scroller.XPos, before);
}

TEST_F(Scroller, AutoScrollStepsOnEvery60thCall) {
  side.pointerX = 2000;  // right of the window
  side.pointerY = 100;
  for (int i = 0; i < 59; ++i) wnd.AutoScroll();
  EXPECT_EQ(wnd.Scroller.XPos, 0.0);
  wnd.AutoScroll();
  EXPECT_DOUBLE_EQ(wnd.Scroller.XPos, wnd.Scroller.XLine);
  side.pointerX = 10;
  side.pointerY = -5;  // above: one row up, none there
  for (int i = 0; i < 60; ++i) wnd.AutoScroll();
  EXPECT_EQ(wnd.Scroller.YPos, 0);
}

// A scroll in time leaves the rows above the top row unsized, except where a
// parameter reaches from there into view: it is placed as a full
// recomputation places it, with what the rows between hold now.
TEST_F(Scroller, AParameterReachingDownFromAboveIsPlacedByTheRowsThereNow) {
  TScopedParmExprHost exprHost;
  auto* tpd = new TParmData;
  tpd->SetName("tpd");
  tpd->SetMinExprStr("10");
  tpd->SetMaxExprStr("20");
  diagram.values.Add(tpd);
  auto edge = [this](int row, int n) {
    TSmartEvent e;
    e.SignalI = wnd.GetTopSignal(row);
    e.EventI = e.SignalI.Current()->GetEventI(n);
    return e;
  };
  auto add = [&](const TSmartEvent& from, const TSmartEvent& to) {
    auto* d = new TDelay(from, to, tpd, false);
    diagram.parms.Add(d);
    d->AddToEventParmLists();
    return d;
  };
  TDelay* across = add(edge(0, 0), edge(3, 1));
  TDelay* within = add(edge(5, 0), edge(5, 1));
  wnd.ScrollTo(0, 2);
  // Two more levels on the row between the start and the top.
  add(edge(1, 0), edge(1, 1));
  add(edge(1, 0), edge(1, 1));
  wnd.ScrollTo(10, 2);
  const TRect scrolled = across->PaintRect, inView = within->PaintRect;
  wnd.CalcRepaintingNeeded(true);
  EXPECT_EQ(scrolled, across->PaintRect);
  EXPECT_EQ(inView, within->PaintRect);
}

// Delays between the neighbouring edges of rows with an edge every 100
// units, labelled "tpd" (its width in pixels is what the test gives it).
class ScrollerWithDelays : public Scroller {
 protected:
  ScrollerWithDelays() {
    tpd->SetName("tpd");
    tpd->SetMinExprStr("10");
    tpd->SetMaxExprStr("20");
    diagram.values.Add(tpd);
  }
  TDelay* Delay(TSignalObj* row, int from, int to, int labelWidth) {
    TSmartEvent a, b;
    a.SignalI = b.SignalI = RowOf(row);
    a.EventI = row->GetEventI(from);
    b.EventI = row->GetEventI(to);
    auto* d = new TDelay(a, b, tpd, false);
    diagram.parms.Add(d);
    d->AddToEventParmLists();
    d->TextLength = labelWidth;
    return d;
  }
  TSignal* Edges(const char* name, int n, double step) {
    std::vector<TEv> ev;
    TSignal* s = AddSignal(name, {});
    for (int i = 0; i < n; ++i) s->AddSingleBitEvent(i % 2 ? '0' : '1', step * (i + 1));
    return s;
  }
  TScopedParmExprHost exprHost;
  TParmData* tpd = new TParmData;
};

TEST_F(ScrollerWithDelays, RowsSizedByWhatIsInViewGrowAndShrinkAsTheirParametersPass) {
  diagram.style.DynamSizedSignals = true;
  TSignal* row = Edges("W", 40, 100.0);
  Delay(row, 19, 20, 30);  // 2000 to 2100
  Delay(row, 19, 20, 30);  // the same span: a second level
  wnd.ScrollTo(0, 38);  // the new row in view
  wnd.CalcRepaintingNeeded(true);
  const long y = wnd.Scroller.YPos;
  EXPECT_EQ(1, row->Size) << "nothing of it in view";
  side.labelsFrom = -1;
  wnd.ScrollTo(1500, static_cast<double>(y));
  EXPECT_EQ(3, row->Size) << "both delays in view";
  // The names from the grown row down move with it.
  EXPECT_GE(side.labelsFrom, 0);
  EXPECT_LT(side.labelsFrom, wnd.Client.bottom);
  wnd.ScrollTo(3000, static_cast<double>(y));
  EXPECT_EQ(1, row->Size) << "passed again";
}

TEST_F(ScrollerWithDelays, StepsInTimeLayOutAsAWholeLayoutWould) {
  // Rows sized by all their parameters keep their lanes through a scroll in
  // time; labels that change sides at the right border and delays that
  // come into view must still end where a whole new layout puts them.
  diagram.style.DynamSizedSignals = false;
  std::vector<TDelay*> delays;
  for (int r = 0; r < 6; ++r) {
    TSignal* row = Edges(("W" + std::to_string(r)).c_str(), 60, 100.0 + 7 * r);
    for (int k = 0; k + 1 < 60; k += 3) delays.push_back(Delay(row, k, k + 1, 40 + 35 * (k % 4)));
    // Overlapping labels stack in levels that follow their sides.
    delays.push_back(Delay(row, 30, 31, 120));
  }
  wnd.ScrollTo(0, 38);  // the new rows at the top
  wnd.CalcRepaintingNeeded(true);
  for (int step = 0; step < 80; ++step) {
    wnd.ScrollTo(wnd.Scroller.XPos + 64, static_cast<double>(wnd.Scroller.YPos));
    std::vector<TRect> rects;
    std::vector<int> levels, sizes;
    for (TDelay* d : delays) {
      rects.push_back(d->PaintRect);
      levels.push_back(d->SpaceLevel);
    }
    for (TSigObjIterator it = wnd.GetTopSignal(); it.NotAtTail(); it.PreIncSkipHid()) sizes.push_back(it.Current()->Size);
    wnd.CalcRepaintingNeeded(true);
    for (std::size_t i = 0; i < delays.size(); ++i) {
      const TRect& now = delays[i]->PaintRect;
      const bool shown = now.right > wnd.Client.left && now.left < wnd.Client.right;
      if (!shown) continue;
      ASSERT_EQ(now, rects[i]) << "delay " << i << " after step " << step;
      ASSERT_EQ(delays[i]->SpaceLevel, levels[i]) << "delay " << i << " after step " << step;
    }
    std::size_t n = 0;
    for (TSigObjIterator it = wnd.GetTopSignal(); it.NotAtTail(); it.PreIncSkipHid(), ++n)
      ASSERT_EQ(it.Current()->Size, sizes[n]) << "row " << n << " after step " << step;
  }
}

TEST_F(Scroller, TheTopRowStaysWhenRowsAboveItGoAndReturn) {
  wnd.ScrollTo(0, 5);
  ASSERT_EQ(TopName(), "S5");
  TSigObjList gone(false);
  gone.addAtTail(diagram.rows.head.next->next->item);  // S1, above the top
  diagram.rows.RemoveSignals(gone);
  EXPECT_EQ(wnd.Scroller.YRange, 39);
  EXPECT_EQ(wnd.Scroller.YPos, 4);
  EXPECT_EQ(TopName(), "S5");
  Undelete();
  EXPECT_EQ(wnd.Scroller.YRange, 40);
  EXPECT_EQ(TopName(), "S5");
  // The top row itself goes: the row after it takes its place.
  TSigObjList top(false);
  top.addAtTail(wnd.GetTopSignal().Current());
  diagram.rows.RemoveSignals(top);
  EXPECT_EQ(TopName(), "S6");
  Undelete();
}

// --- zooms -------------------------------------------------------------------------

TEST_F(Scroller, ZoomRangesThatAreIgnored) {
  const double tpp = wnd.TimePerPixel;
  for (auto [a, b] : {std::pair{100.0, 100.0}, {-1.0, 100.0}, {0.0, kAbsoluteTimeLimit * 2}}) {
    wnd.ZoomStartEnd(a, b, false);
    EXPECT_EQ(wnd.TimePerPixel, tpp) << a << ".." << b;
  }
  EXPECT_TRUE(boxes.Shown().empty());
  wnd.ZoomStartEnd(200, 100, false);
  const double reversed = wnd.TimePerPixel, at = wnd.Scroller.XPos;
  wnd.ZoomStartEnd(100, 200, false);
  EXPECT_EQ(wnd.TimePerPixel, reversed);
  EXPECT_EQ(wnd.Scroller.XPos, at);
  EXPECT_DOUBLE_EQ(wnd.TimePerPixel, 100.0 / 1000);
  EXPECT_DOUBLE_EQ(wnd.FirstVisibleTime, 100.0);
  EXPECT_TRUE(side.Called("contents") == false && WholeInvalidated());
}

TEST_F(Scroller, ZoomLimitsKeepThePosition) {
  wnd.ScrollTo(300, 0);
  wnd.ZoomStartEnd(0, 10, false);  // 1000 pixels for 10 units
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Maximum Zoom In.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Zoom Error");
  EXPECT_EQ(wnd.TimePerPixel, kMinTimePerPixel);
  EXPECT_EQ(wnd.Scroller.XPos, 300.0);
  boxes.Clear();
  wnd.ZoomStartEnd(0, kAbsoluteTimeLimit, false);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Maximum Zoom Out.");
  EXPECT_EQ(wnd.TimePerPixel, wnd.MaxTimePerPixel);
  EXPECT_EQ(wnd.Scroller.XPos, 300.0);
}

TEST_F(Scroller, AZoomStartingInABreakStartsBeforeIt) {
  wnd.CompressionList.AddCompression(100, 50);
  wnd.ZoomStartEnd(120, 400, false);
  EXPECT_LT(wnd.Scroller.XPos, 100.0);
  EXPECT_NEAR(wnd.Scroller.XPos, 120 - 50 - kQorTimeZero, 1e-9);
}

TEST_F(Scroller, CentredZoomsNearTheStart) {
  wnd.ZoomStartEnd(0, 1000, false);  // 1 unit a pixel, 1000 shown
  wnd.ZoomInCentered(50);
  EXPECT_EQ(wnd.Scroller.XPos, 0.0);
  EXPECT_DOUBLE_EQ(wnd.TimePerPixel, 550.0 / 1000) << "[0, c + half the old width]";
  wnd.ZoomStartEnd(0, 1000, false);
  wnd.ZoomOutCentered(100);
  EXPECT_EQ(wnd.Scroller.XPos, 0.0);
  EXPECT_DOUBLE_EQ(wnd.TimePerPixel, 2000.0 / 1000) << "[0, twice the old width]";
  // In the middle the centre stays in the middle.
  wnd.ZoomStartEnd(0, 1000, false);
  wnd.ZoomInCentered(600);
  EXPECT_DOUBLE_EQ(wnd.FirstVisibleTime, 350.0);
  EXPECT_DOUBLE_EQ(wnd.LastVisibleTime, 850.0);
}

TEST_F(Scroller, TheZoomCentre) {
  wnd.ZoomStartEnd(0, 1000, false);
  EXPECT_DOUBLE_EQ(wnd.GetZoomCenterPoint(), 500.0) << "the middle without a delta mark";
  side.delta = 200;
  EXPECT_DOUBLE_EQ(wnd.GetZoomCenterPoint(), 200.0) << "a visible delta mark";
  side.delta = 5000;
  EXPECT_DOUBLE_EQ(wnd.GetZoomCenterPoint(), 500.0) << "one out of sight does not count";
}

TEST_F(Scroller, FivePercentSteps) {
  wnd.ZoomStartEnd(0, 1000, false);
  wnd.ZoomScrollLeft();
  EXPECT_EQ(wnd.Scroller.XPos, 0.0) << "stays at the start";
  wnd.ZoomScrollRight();
  EXPECT_DOUBLE_EQ(wnd.Scroller.XPos, 50.0);
  wnd.ZoomScrollLeft();
  EXPECT_DOUBLE_EQ(wnd.Scroller.XPos, 0.0);
}

TEST_F(Scroller, ZoomFullShowsTheWholeDiagram) {
  wnd.ZoomFull(false);
  EXPECT_EQ(wnd.Scroller.XPos, 0.0);
  EXPECT_DOUBLE_EQ(wnd.TimePerPixel, 5000.0 / 1000);
}

TEST(ZoomArithmetic, NearestPowerOfTwo) {
  struct {
    double x, p;
  } cases[] = {{1000, 1024}, {1536, 1024}, {1537, 2048}, {3e9, 2147483647}, {1.5, 1}, {1, 1}, {3, 2}};
  for (const auto& c : cases) EXPECT_EQ(NearestPowerOfTwo(c.x), c.p) << c.x;
}

TEST(ZoomArithmetic, StepsStopAtTheLimits) {
  TDrawWndCore w;
  w.TimePerPixel = 1.0;
  w.ZoomInBy(1000);
  EXPECT_EQ(w.TimePerPixel, kMinTimePerPixel);
  w.TimePerPixel = 4.0;
  w.ZoomInBy(2);
  EXPECT_EQ(w.TimePerPixel, 2.0);
  w.TimePerPixel = w.MaxTimePerPixel / 2;
  w.ZoomOutBy(4);
  EXPECT_EQ(w.TimePerPixel, w.MaxTimePerPixel);
  // A step of one unit (ps to ns) keeps the picture within a factor 1024.
  w.TimePerPixel = 1024.0;
  w.ScaleZoomLevel(TU_ns);
  EXPECT_EQ(w.TimePerPixel, 1.0);
  EXPECT_EQ(w.Scroller.XLine, 64.0);
  w.ScaleZoomLevel(TU_fs);
  EXPECT_EQ(w.TimePerPixel, 1024.0);
}

}  // namespace
