// Drawing time markers on an offscreen image: the symbols, the label
// offsets, the connection to the edge and the rectangles.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <climits>
#include <utility>
#include <vector>

#include "model/clock_fixture.h"
#include "model/parameters/timemarker.h"
#include "options/style.h"
#include "parm_fixture.h"
#include "platform/dirs.h"
#include "support/testutil.h"

namespace {

using clocktest::TImageDevice;

class MarkerDrawTest : public parmtest::ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    gActiveDiagram().attachables = &markers;
    gActiveDiagram().style = &style;
    previousRows = SetRowsHost(&rows);
    rows.TimePerPixel = 1.0;
    rows.ClientRect = TRect(0, 0, 400, 120);
  }
  void TearDown() override {
    SetRowsHost(previousRows);
    ParmTest::TearDown();
    markers.flush(1);
  }
  TTimeMarker* Add(const char* name, double t, const char* type) {
    auto* m = new TTimeMarker;
    m->SetName(name);
    m->Time = t;
    m->DisplayPref = kMarkerShowName;
    m->Props.AddNoDup("Type", type);
    markers.addAtTail(m);
    return m;
  }
  static void Save(const QImage& img, const char* name) {
    const QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    ASSERT_TRUE(img.save(dir + "/" + name)) << name;
  }
  static bool Dark(TImageDevice& d, int x, int y) {
    const COLORREF c = d.At(x, y);
    return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
  }

  // Records the repaint requests of the drawing.
  class TRecordingRows : public IRowsHost {
   public:
    void InvalidateDrawRect(const TRect& r, bool) override { invalidated.push_back(r); }
    std::vector<TRect> invalidated;
  };

  TAttachableList markers;
  TDiagramStyle style;
  TRecordingRows rows;
  IRowsHost* previousRows = nullptr;
};

TEST_F(MarkerDrawTest, EverySymbolOnAnImage) {
  AddSignal("A", {{'0', 0}, {'1', 30}});
  AddSignal("B", {{'0', 0}, {'1', 260}});
  Add("DOC", 30, "Documentation");
  Add("END", 360, "End Diagram");
  Add("DOTS", 100, "Timebreak(Dots)");
  Add("CURVE", 170, "Timebreak(Curved)");
  Add("JAG", 240, "Timebreak(Jagged)");
  TTimeMarker* tied = Add("TIED", 300, "Documentation");
  TSmartEvent edge = Edge(Diagram().rows.head.next->next->item, 1);
  tied->FixToSmartEvent(&edge, AttachedToEdge);
  tied->RelativeTime = 40;

  TImageDevice d(400, 120);
  for (DListElement<TAttachable*>* e = markers.head.next; e != &markers.tail; e = e->next)
    ToTimeMarker(e->item)->Show(d.GD(), 0, 390, 120);
  Save(d.Finish(), "markers.png");

  EXPECT_TRUE(Dark(d, 30, 110));    // the line runs to the bottom
  const COLORREF end = d.At(360, 110);
  EXPECT_GT(GetRValue(end), 150);   // end-of-diagram pen
  EXPECT_LT(GetGValue(end), 60);
  auto inkIn = [&d](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) n += Dark(d, x, y);
    return n;
  };
  EXPECT_GT(inkIn(95, 9, 104, 13), 0);   // the dots of both rows
  EXPECT_GT(inkIn(95, 29, 104, 33), 0);
  EXPECT_EQ(inkIn(88, 40, 112, 119), 0);  // no row below: nothing
  EXPECT_FALSE(Dark(d, 94, 60));    // the dots' box is background, no line
  const std::vector<TPoint> jag = TTimeMarker::JaggedOutline(240, 120, 20);
  EXPECT_LE(jag.size(), 400u);
  EXPECT_EQ(jag.front().x, 240);
  EXPECT_EQ(jag.back().x, 244);
  EXPECT_GT(jag[jag.size() / 2 - 1].y, 120);
}

// Markers a few pixels apart: each label that would begin on its left
// neighbour's goes to the first line of the marker band below where it is
// clear; a label with room keeps its place, and the placing is the same at
// every drawing.  None of them is written into the rows.
TEST_F(MarkerDrawTest, LabelsOfDenseMarkersStackInTheMarkerBand) {
  AddSignal("A", {{'0', 0}, {'1', 30}});
  TTimeMarker* first = Add("first", 100, "Documentation");
  TTimeMarker* second = Add("second", 106, "Documentation");
  TTimeMarker* third = Add("third", 112, "Documentation");
  TTimeMarker* apart = Add("apart", 300, "Documentation");
  TTimeMarker* back = Add("back", 180, "Documentation");  // clear of the first line's end
  TImageDevice rowsImage(400, 120), bandImage(400, 120);
  TMarkerBand band;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::pair<TTimeMarker*, int>> lanes;
    for (const TMarkerBandLabel& l : LayOutMarkerBand(bandImage.GD())) lanes.emplace_back(l.marker, l.lane);
    const std::vector<std::pair<TTimeMarker*, int>> expected = {
        {first, 0}, {second, 1}, {third, 2}, {back, 0}, {apart, 0}};
    EXPECT_EQ(lanes, expected);
    band = MeasureMarkerBand(bandImage.GD());
    EXPECT_EQ(band.lanes, 3);
  }
  markers.Show(rowsImage.GD(), 0, 390, 120);
  ShowMarkerBand(bandImage.GD(), 0, 390, 0, band);
  Save(rowsImage.Finish(), "markers_dense_rows.png");
  Save(bandImage.Finish(), "markers_dense_band.png");
  auto ink = [](TImageDevice& d, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y) n += Dark(d, x, y);
    return n;
  };
  // The lines below are really used: ink of the third label two lines down;
  // in the rows only the markers' lines, no letter right of them.
  EXPECT_GT(ink(bandImage, 115, 140, 2 * band.laneHeight, 3 * band.laneHeight), 0);
  EXPECT_EQ(ink(rowsImage, 115, 140, 0, 120), 0);
  EXPECT_EQ(ink(rowsImage, 184, 210, 0, 120), 0);
}

// A label tied to a row stays in its row: the band has no line for it.
TEST_F(MarkerDrawTest, AMarkerTiedToAnEdgeWritesItsLabelInItsRow) {
  AddSignal("A", {{'0', 0}, {'1', 30}});
  TTimeMarker* tied = Add("TIED", 0, "Documentation");
  TSmartEvent edge = Edge(Diagram().rows.head.next->item, 1);
  tied->FixToSmartEvent(&edge, AttachedToEdge);
  tied->RelativeTime = 20;
  TImageDevice d(400, 120);
  EXPECT_EQ(MeasureMarkerBand(d.GD()).lanes, 0);
  markers.Show(d.GD(), 0, 390, 120);
  EXPECT_GT(tied->TextLength, 0);
  int left = 0, right = 0, row = -1;
  EXPECT_TRUE(tied->LabelSpan(d.GD(), left, right, row));
  EXPECT_EQ(row, 0);
}

TEST_F(MarkerDrawTest, TallJaggedBreaksStopAt200PointsAnEdge) {
  EXPECT_EQ(TTimeMarker::JaggedOutline(10, 1000000, 20).size(), 400u);
}

TEST_F(MarkerDrawTest, RectanglesFollowTheSymbolAndTheEdge) {
  AddSignal("A", {{'0', 0}, {'1', 50}});
  TTimeMarker* m = Add("M", 100, "Timebreak(Dots)");
  TImageDevice d(200, 60);
  m->Show(d.GD(), 0, 200, 60);
  EXPECT_EQ(m->SymbolHalfWidth, 7);
  EXPECT_EQ(m->GetSelectRect().left, 93);
  EXPECT_EQ(m->GetSelectRect().right, 107);
  // Fixed to a time, its label is in the marker band, not in the window.
  EXPECT_EQ(m->CalcPaintRect().right, 93 + 14 + 1);

  // Edge left of the marker: the rectangle runs from the edge past the label.
  TSmartEvent edge = Edge(Diagram().rows.head.next->item, 1);
  m->FixToSmartEvent(&edge, AttachedToEdge);
  m->RelativeTime = 50;
  m->Show(d.GD(), 0, 200, 60);
  EXPECT_GT(m->TextLength, 0);
  const TRect r = m->CalcPaintRect();
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 100 + 7 + m->TextLength + 1);
}

// The drawing window gives a time far off either side of it the last column
// an int holds; a marker there is drawn, and its rectangles end at that
// column instead of wrapping round to the other side.
TEST_F(MarkerDrawTest, AMarkerFarOutInTimeKeepsItsRectanglesInRange) {
  struct TWindowRows : TRecordingRows {
    int TimeToPixels(double t) override {
      if (t > 1e12) return INT_MAX;
      if (t < -1e12) return -INT_MAX;
      return IRowsHost::TimeToPixels(t);
    }
  } window;
  window.ClientRect = rows.ClientRect;
  SetRowsHost(&window);
  AddSignal("A", {{'0', 0}, {'1', 50}});
  const double far = 140737488355328.0 * 1000;  // 2^47 ns, in ps
  TImageDevice d(200, 60);
  // Far right every sum ends at the last column; far left the rectangles
  // start at the first one and run the symbol's and the label's width on.
  struct {
    const char* type;
    double time;
    bool onEdge;
    int paintLeft, selectLeft, labelLeft;
  } cases[] = {
      {"Timebreak(Dots)", far, false, INT_MAX - 7, INT_MAX - 7, INT_MAX},
      {"Documentation", far, false, INT_MAX - 2, INT_MAX - 2, INT_MAX},
      // Tied to an edge at 50: the rectangle runs from the edge on.
      {"Timebreak(Jagged)", far, true, 50, INT_MAX - 5, INT_MAX},
      {"Timebreak(Curved)", -far, false, INT_MIN, INT_MIN, -INT_MAX + 7},
  };
  for (const auto& c : cases) {
    markers.flush(1);
    TTimeMarker* m = Add("M", c.time, c.type);
    TSmartEvent edge = Edge(Diagram().rows.head.next->item, 1);
    if (c.onEdge) {
      m->FixToSmartEvent(&edge, AttachedToEdge);
      m->RelativeTime = c.time - 50;
    }
    m->Show(d.GD(), -1e300, 1e300, 60);
    // Only a label in the window widens the marker's rectangle.
    if (c.onEdge) EXPECT_GT(m->TextLength, 0) << c.type;
    else EXPECT_EQ(m->TextLength, 0) << c.type;
    const bool right = c.time > 0;
    const TRect paint = m->CalcPaintRect();
    EXPECT_EQ(paint.left, c.paintLeft) << c.type;
    EXPECT_EQ(paint.right, right ? INT_MAX : INT_MIN + m->TextLength + m->SymbolWidth + 1) << c.type;
    const TRect select = m->GetSelectRect();
    EXPECT_EQ(select.left, c.selectLeft) << c.type;
    EXPECT_EQ(select.right, right ? INT_MAX : INT_MIN + m->SymbolWidth) << c.type;
    int left = 0, last = 0, row = 0;
    if (c.onEdge) {
      ASSERT_TRUE(m->LabelSpan(d.GD(), left, last, row)) << c.type;
    } else {
      const std::vector<TMarkerBandLabel> band = LayOutMarkerBand(d.GD());
      ASSERT_EQ(band.size(), 1u) << c.type;
      left = band[0].left;
      last = band[0].right;
    }
    const_cast<TDrawWndFontObject&>(style.DrawWndFont).SetFontObject(d.GD());
    const int width = m->CalcTextLength(d.GD());
    d.GD().RestoreFont();
    ASSERT_GT(width, 0) << c.type;
    EXPECT_EQ(left, c.labelLeft) << c.type;
    EXPECT_EQ(last, right ? INT_MAX : left + width) << c.type;
  }
  markers.flush(1);
  SetRowsHost(&rows);
}

}  // namespace
