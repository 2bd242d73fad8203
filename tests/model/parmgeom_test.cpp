// Parameter geometry: label placement, rectangles, hiding, templates,
// space levels, drag handles, drag limits, the skipping cursor and the
// base time unit change.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "graphics/dcgd.h"
#include "model/parameters/sample.h"
#include "model/parm_fixture.h"
#include "platform/dirs.h"
#include "platform/qt/qtdc.h"
#include "support/testutil.h"

namespace parmtest {
namespace {

// One pixel per base unit; labels as wide as the test says.
class TGeomHost : public TTestParmHost {
 public:
  int MeasureLabel(const char*, unsigned) override { return labelWidth; }
  TRect GetClientRect() override { return client; }
  int SignalsToPixels(const TSigObjIterator& row) override { return 40 + 40 * row.getPos(); }
  void RepaintGrid() override { ++gridRepaints; }
  int labelWidth = 0;
  TRect client{0, 0, 1000, 600};
  int gridRepaints = 0;
};

class ParmGeom : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    options->SmartParameterSharing = false;
    previous = SetParmHost(&host);
  }
  void TearDown() override {
    SetParmHost(previous);
    ParmTest::TearDown();
  }
  // A delay between edges at x1 and x2 pixels.
  TDelay* DelayAt(double x1, double x2) {
    TSignal* a = AddSignal(("A" + std::to_string(++rows)).c_str(), {{'1', x1}});
    TSignal* b = AddSignal(("B" + std::to_string(rows)).c_str(), {{'1', x2}});
    return AddDelay(Edge(a, 0), Edge(b, 0), nullptr, nullptr, nullptr);
  }
  TGeomHost host;
  IParmHost* previous = nullptr;
  int rows = 0;
};

TEST_F(ParmGeom, LabelPlacementAndRectangles) {
  struct Case {
    double x1, x2;
    int label, clientRight;
    int placement, drawLeft, drawRight;
  };
  const Case cases[] = {
      {100, 200, 60, 1000, 1, 100, 200},       // fits with more than 12 to spare
      {100, 200, 89, 1000, 0, 100, 291},       // right of the right edge
      {100, 200, 89, 250, 2, 9, 200},          // no room right: left of the left edge
      {100, 110, 0, 1000, 0, 100 - 14, 112 + 14},  // 10 apart: 14 more on each side
  };
  for (const Case& c : cases) {
    host.labelWidth = c.label;
    host.client.right = c.clientRight;
    TDelay* d = DelayAt(c.x1, c.x2);
    d->CalcTextLength();
    const TRect& paint = d->CalcPaintRect();
    EXPECT_EQ(d->TextPlacement, c.placement) << c.label << " " << c.clientRight;
    EXPECT_EQ(d->DrawRect.left, c.drawLeft);
    EXPECT_EQ(d->DrawRect.right, c.drawRight);
    EXPECT_EQ(paint.left, c.drawLeft - 2);
    EXPECT_EQ(paint.right, c.drawRight + 2);
    EXPECT_EQ(paint.bottom, d->DrawRect.bottom + 1);
  }

  // Hidden: no extent and no label width.
  host.labelWidth = 30;
  host.client.right = 1000;
  TDelay* d = DelayAt(100, 200);
  d->SetHide(true);
  d->CalcTextLength();
  d->CalcPaintRect();
  EXPECT_EQ(d->TextLength, 0);
  EXPECT_EQ(d->DrawRect.left, -1);
  EXPECT_EQ(d->PaintRect.right, -1);

  // Hide Small Parameters: no label for edges less than 2 pixels apart.
  options->HideSmallParameters = true;
  TDelay* small = DelayAt(300, 301);
  small->CalcTextLength();
  EXPECT_EQ(small->TextLength, 0);
}

TEST_F(ParmGeom, OverlapAndSpaceLevels) {
  TDelay* a = DelayAt(100, 200);
  TDelay* b = DelayAt(150, 300);
  TDelay* c = DelayAt(201, 260);
  for (TDelay* d : {a, b, c}) d->CalcPaintRect();
  EXPECT_TRUE(a->Overlap(b));
  EXPECT_TRUE(b->Overlap(a));
  EXPECT_FALSE(a->Overlap(c));
  EXPECT_FALSE(c->Overlap(a));

  // All on one row: user-placed ones sorted by level, others appended.
  TSignal* row = AddSignal("R", {{'1', 10}});
  TSigObjIterator it(Diagram().rows);
  it.findF(row);
  for (TDelay* d : {a, b, c}) d->SetContainingSignal(it);
  c->PlaceSpaceLevel(3);
  a->PlaceSpaceLevel(2);
  for (TDelay* d : {a, b, c}) d->AddSpaceParmToSignal();
  ASSERT_EQ(row->PlacedSpaceParms.getItemsInContainer(), 2);
  EXPECT_EQ(row->PlacedSpaceParms.head.next->item, a);
  EXPECT_EQ(row->SpaceParms.head.next->item, b);
  EXPECT_EQ(b->SpaceLevel, 1);
  EXPECT_EQ(c->SpaceLevel, 3);
  EXPECT_EQ(c->PrevSpaceLevel, 3);
  c->UnplaceSpaceLevel();
  c->ResetSpaceLevel();
  EXPECT_EQ(c->SpaceLevel, 1);
  row->SpaceParms.flush(0);
  row->PlacedSpaceParms.flush(0);
}

TEST_F(ParmGeom, TemplatesExpandTheirPlaceholders) {
  TDelay* d = DelayAt(100, 200);
  Name(d, "tpd", nullptr, "7");
  EXPECT_STREQ(d->ProcessUserDefinedLabel("%n=%mv..%Mv", false), "tpd=..7");
  d->SetComment("c1");
  EXPECT_STREQ(d->ProcessUserDefinedLabel("%n %mf %Mf %c", false), "tpd  7 c1");
  // Rich text: the replacements cannot open groups of their own.
  d->SetComment("{x}");
  EXPECT_STREQ(d->ProcessUserDefinedLabel("%c", true), "\\{x\\}");
  // A template without a placeholder is its text, also beside a lone "%".
  for (const char* text : {"", "plain label", "{\\rtf1 x}", "100% and %z"})
    EXPECT_STREQ(d->ProcessUserDefinedLabel(text, false), text);
}

TEST_F(ParmGeom, DragHandles) {
  host.labelWidth = 40;
  // A delay drawn right to left: the left handle is the ending edge's.
  TDelay* back = DelayAt(300, 100);
  back->CalcTextLength();
  back->CalcPaintRect();
  const TRect& r = back->CalcSelectRect();
  const int y = (r.top + r.bottom) / 2;
  EXPECT_EQ(back->GetParmHandle(r.left, y), kHandleEnd);
  EXPECT_EQ(back->GetParmHandle(r.right - 2, y), kHandleStart);
  EXPECT_EQ(back->GetParmHandle((r.left + r.right) / 2, y), kHandleNone);
  TDelay* fwd = DelayAt(100, 300);
  fwd->CalcTextLength();
  fwd->CalcPaintRect();
  const TRect& f = fwd->CalcSelectRect();
  EXPECT_EQ(fwd->GetParmHandle(f.left, (f.top + f.bottom) / 2), kHandleStart);

  // An absolute sample has none.
  TSignal* s = AddSignal("S", {{'1', 10}});
  TSigObjIterator it(Diagram().rows);
  it.findF(s);
  auto* sample = new TSample(false, 50.0, it, TSmartEvent());
  Diagram().parms.Add(sample);
  sample->CalcPaintRect();
  const TRect& sr = sample->CalcSelectRect();
  for (int x = sr.left - 2; x < sr.right + 2; ++x) EXPECT_EQ(sample->GetParmHandle(x, sr.top), kHandleNone);
}

TEST_F(ParmGeom, DragLimitsOfAnEdge) {
  // Edge at 100, a non-blocking event at 120, a blocking one at 150 (a
  // delay ends there), nothing before.
  TSignal* x = AddSignal("X", {{'1', 140}});
  TSignal* e = AddSignal("E", {{'1', 100}, {'0', 120}, {'1', 150}});
  AddDelay(Edge(x, 0), Edge(e, 2), "d", "10", "10");
  ASSERT_DOUBLE_EQ(Edge(e, 2).EventI.GetMinTime(), 150.0);
  TEventIterator edge = Edge(e, 0).EventI;
  for (bool noOverlap : {true, false}) {
    options->NoEventOverlap = noOverlap;
    double low = -1, high = -1;
    TParm::FindDragBounds(edge, low, high);
    EXPECT_DOUBLE_EQ(high, 148.0) << noOverlap;
    EXPECT_DOUBLE_EQ(low, 0.0) << noOverlap;
  }
  // From the middle event: one step narrower on each side.
  TEventIterator mid = Edge(e, 1).EventI;
  double low = -1, high = -1;
  options->NoEventOverlap = true;
  TParm::FindDragBounds(mid, low, high);
  EXPECT_DOUBLE_EQ(high, 149.0);
  EXPECT_DOUBLE_EQ(low, 1.0);
}

TEST_F(ParmGeom, SkippingCursor) {
  TDelay* a = DelayAt(100, 200);
  TDelay* b = DelayAt(100, 200);
  TDelay* c = DelayAt(100, 200);
  TParmIterator it(Diagram().parms);
  for (TDelay* d : {a, b, c}) d->SetHide(true);
  EXPECT_EQ(it.GoNextValidSkipHid(), nullptr);
  EXPECT_FALSE(it.NotAtTail());

  b->SetHide(false);
  EXPECT_EQ(it.GoNextValidSkipHid(), b);
  EXPECT_EQ(it.PostIncSkipHid(), b);
  EXPECT_FALSE(it.NotAtTail()) << "c is hidden: the cursor stands at the end";
  EXPECT_EQ(it.PreDecSkipHid(), b);
  EXPECT_EQ(it.PreDecSkipHid(), nullptr);
  a->SetHide(false);
  it.GoNextValidSkipHid();
  EXPECT_EQ(it.PreIncSkipHid(), b);
  EXPECT_EQ(it.PostDecSkipHid(), b);
  EXPECT_EQ(it.Current(), a);
}

TEST_F(ParmGeom, BaseTimeUnitChange) {
  // No values: nothing to repaint in the table.
  BaseTimeUnitChanged();
  EXPECT_EQ(host.gridRepaints, 0);
  TDelay* d = DelayAt(100, 200);
  Name(d, "t", "5", "5");
  BaseTimeUnitChanged();
  EXPECT_EQ(host.gridRepaints, 1);
}

// A selected delay as the window shows it: its arrow and label, and the
// focus rectangle with both handles over it.
TEST_F(ParmGeom, FocusRectangleAndHandlesOnAnImage) {
  host.labelWidth = 20;
  TDelay* d = DelayAt(30, 170);
  Name(d, "tpd", nullptr, nullptr);
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    std::unique_ptr<kv::qt::TQtDC> dc = kv::qt::CreateImageDC(image);
    TDCGD gd(dc.get());
    d->CalcTextLength(gd);
    d->CalcPaintRect();
    d->Show(gd);
    d->DrawFocusParmRect(gd, d->CalcSelectRect());
  }
  const QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  image.save(dir + "/parmfocus.png");
  const TRect r = d->SelectRect;
  auto magenta = [&image](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) > 200;
  };
  // The outline 2 pixels outside the selection rectangle, the handles'
  // sides W pixels in from each end.
  EXPECT_TRUE(magenta((r.left + r.right) / 2, r.top - 2));
  EXPECT_TRUE(magenta(r.left - 2, (r.top + r.bottom) / 2));
  EXPECT_TRUE(magenta(r.left - 2 + 10 - 1, (r.top + r.bottom) / 2) || magenta(r.left - 2 + 10, (r.top + r.bottom) / 2));
  EXPECT_TRUE(magenta(r.right + 2 - 10 - 1, (r.top + r.bottom) / 2) || magenta(r.right + 2 - 11, (r.top + r.bottom) / 2));
}

}  // namespace
}  // namespace parmtest
