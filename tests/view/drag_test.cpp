// Dragging the selection: edges snap to the grid inside their bounds and
// shove their neighbours by the keys held, parameters land in the band
// they are let go over, texts and markers follow the pointer on their
// grids, time breaks move along the time axis.  Picking by pointer comes
// first, since every drag starts from a pick.
#include <gtest/gtest.h>

#include <vector>

#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmexprhost.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "view/drag.h"
#include "view/selection.h"
#include "viewtest.h"

namespace {

using viewtest::TViewFixture;

class Drag : public TViewFixture {
 protected:
  Drag() {
    GetOptions()->EdgeGridX = 1000;
    GetOptions()->TextGridX = 1;
    GetOptions()->TextGridY = 6;
    GetOptions()->ShowText = true;
  }
  ~Drag() override {
    diagram.attachables.flush(1);
    ReleaseSelection(nullptr);
  }
  // The rows go; the selection that pointed into them first.
  void Reset() {
    ReleaseSelection(nullptr);
    diagram.rows.Flush(true);
  }
  std::vector<double> Times(TSignal* s) {
    std::vector<double> r;
    for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) r.push_back(it.GetMinTime());
    return r;
  }
  // Picks event n of the row at its minimum or maximum side.
  TSelection& Pick(TSignal* s, int n, bool useMin = true) {
    TSigObjIterator row = RowOf(s);
    TEventIterator ev = s->GetFirstEventI();
    for (int i = 0; i < n; ++i) ev.GoNext();
    TSelection& sel = *GetSelection();
    sel.SetEdge(row, ev, useMin);
    sel.StartPotentialEdgeDrag();
    return sel;
  }
};

TEST(DragRules, ModifierKeysChooseTheShoveModeAndTypesTheUndoLabel) {
  EXPECT_EQ(EdgeDragMode(false, false), 0);
  EXPECT_EQ(EdgeDragMode(true, false), 1);
  EXPECT_EQ(EdgeDragMode(false, true), -1);
  EXPECT_EQ(EdgeDragMode(true, true), 2);
  EXPECT_STREQ(ParmPlacementLabel(1), "Delay Placement");
  EXPECT_STREQ(ParmPlacementLabel(2), "Setup Placement");
  EXPECT_STREQ(ParmPlacementLabel(3), "Hold Placement");
  EXPECT_STREQ(ParmPlacementLabel(5), "Sample Placement");
  EXPECT_STREQ(ParmPlacementLabel(7), "");
}

TEST_F(Drag, AnEdgeSnapsToTheGridAndStaysInsideItsBounds) {
  struct {
    double to, expected;
  } cases[] = {{2499, 2000}, {2500, 3000}, {5000, 4000}, {-300, 1000}};
  for (const auto& c : cases) {
    TSignal* s = AddSignal("A", {{'1', 0, 0}, {'0', 2000, 2000}, {'1', 9000, 9000}});
    TSelection& sel = Pick(s, 1);
    sel.MinDragTime = 1000;
    sel.MaxDragTime = 4000;
    sel.DraggingEdge(c.to);
    EXPECT_DOUBLE_EQ(sel.EdgeTime, c.expected) << "feedback for " << c.to;
    EXPECT_EQ(Times(s)[1], 2000) << "moves leave the model alone";
    EXPECT_EQ(sel.DraggedEdge(c.to, 0), c.expected != 2000) << c.to;
    EXPECT_EQ(Times(s)[1], c.expected) << "released at " << c.to;
    Reset();
  }
}

TEST_F(Drag, TheUncertaintyStaysInsideTheRangeAndTheGridNeverPushesPastIt) {
  TSignal* s = AddSignal("A", {{'1', 0, 0}, {'0', 1000, 1300}, {'1', 9000, 9000}});
  TSelection& sel = Pick(s, 1, true);
  // The range the edge found, as a neighbour would set it.
  TParm::FindDragBounds(sel.EventI, sel.MinDragTime, sel.MaxDragTime);
  sel.MaxDragTime = 4000;
  sel.MaxDragTime -= sel.EventI.CalcUncertainty();
  EXPECT_DOUBLE_EQ(sel.MaxDragTime, 3700);
  GetOptions()->EdgeGridX = 100;
  sel.DraggedEdge(5000, 0);
  EXPECT_EQ(Times(s)[1], 3700);
  // With a grid of 1000 the nearest grid point (4000) lies beyond the
  // range: the edge stops at the last one inside.
  GetOptions()->EdgeGridX = 1000;
  sel.DraggedEdge(5000, 0);
  EXPECT_EQ(Times(s)[1], 3000);
}

TEST_F(Drag, TheKeysAtTheReleaseChooseWhichNeighboursMoveAlong) {
  struct {
    int mode;
    double to;
    std::vector<double> expected;
  } cases[] = {
      {0, 4000, {1000, 2000, 4000, 5000, 6000}},
      {1, 4000, {1000, 2000, 4000, 6000, 7000}},
      {-1, 4000, {2000, 3000, 4000, 5000, 6000}},
      {2, 4000, {2000, 3000, 4000, 6000, 7000}},
      // The earlier edges stop where the first reaches time 0.
      {-1, 1000, {0, 1000, 2000, 5000, 6000}},
      {2, 0, {0, 1000, 2000, 4000, 5000}},
  };
  for (const auto& c : cases) {
    TSignal* s = AddSignal("A", {{'1', 1000, 1000}, {'0', 2000, 2000}, {'1', 3000, 3000}, {'0', 5000, 5000},
                                 {'1', 6000, 6000}});
    TSelection& sel = Pick(s, 2);
    sel.MinDragTime = 0;
    sel.MaxDragTime = 1e9;
    EXPECT_TRUE(sel.DraggedEdge(c.to, c.mode));
    EXPECT_EQ(Times(s), c.expected) << "mode " << c.mode;
    Reset();
  }
}

TEST_F(Drag, APressPicksTheVisibleSideOfAnEdgeAndASegmentByItsEnd) {
  GetOptions()->EdgeGridX = 1;
  TSignal* s = AddSignal("A", {{'1', 100, 100}, {'0', 300, 340}, {'1', 600, 600}});
  TSigObjIterator row = RowOf(s);
  TSelection& sel = *GetSelection();
  struct {
    int x;
    TSelType kind;
    double time;  // the picked edge's time, or the end of the segment
  } cases[] = {{305, SelEdge, 300}, {336, SelEdge, 340}, {320, SelEdge, 340}, {200, SelSegment, 300},
               {450, SelSegment, 600}, {50, SelSegment, 100}};
  for (const auto& c : cases) {
    ASSERT_TRUE(sel.IsEventOrSegment(false, c.x, row)) << c.x;
    EXPECT_EQ(sel.GetValidSelType(), c.kind) << c.x;
    const double t = c.kind == SelEdge ? sel.EdgeTime : sel.EventI.GetMinTime();
    EXPECT_DOUBLE_EQ(t, c.time) << c.x;
  }
  // Scrolled so that only the maximum side shows.
  wnd.SetFirstVisibleTime(320);
  wnd.CalcLastVisibleTime();
  ASSERT_TRUE(sel.IsEventOrSegment(false, wnd.TimeToPixels(330), row));
  EXPECT_FALSE(sel.UseMinTime);
  wnd.SetFirstVisibleTime(0);
  wnd.CalcLastVisibleTime();
  // Well past the last edge there is nothing to pick.
  EXPECT_FALSE(sel.IsEventOrSegment(false, 700, row));
  EXPECT_EQ(sel.GetValidSelType(), SelNone);
}

TEST_F(Drag, AParameterLandsInTheBandItIsLetGoOver) {
  TScopedParmExprHost exprHost;
  auto* tpd = new TParmData;
  tpd->SetName("tpd");
  tpd->SetMinExprStr("10");
  tpd->SetMaxExprStr("20");
  diagram.values.Add(tpd);
  TSignal* a = AddSignal("A", {{'1', 100, 100}, {'0', 300, 300}});
  TSignal* b = AddSignal("B", {{'1', 150, 150}, {'0', 350, 350}});
  AddSignal("C", {{'1', 150, 150}});
  TSmartEvent from(RowOf(a), a->GetFirstEventI());
  TSmartEvent to(RowOf(b), b->GetFirstEventI());
  auto* d = new TDelay(from, to, tpd, false);
  diagram.parms.Add(d);
  d->AddToEventParmLists();
  wnd.CalcRepaintingNeeded(true);
  TSelection& sel = *GetSelection();
  sel.SetSelectedParm(d);
  const int unit = wnd.RowUnit();
  TSigObjIterator home = d->GetContainingSignalI();
  ASSERT_EQ(home.Current(), b);
  const int homeY = wnd.SignalsToPixels(home, nullptr);
  TSigObjIterator rowA = RowOf(a);
  const int aY = wnd.SignalsToPixels(rowA, nullptr);
  struct {
    int y;  // the pointer at the release, the rectangle's middle on it
    TSignalObj* row;
    int level;
  } cases[] = {
      {homeY - 1, b, 1},
      {homeY - unit - 1, b, 2},
      {homeY + unit / 2, b, 1},   // below the own row's top: still band 1
      {10000, nullptr, 1},        // below the last row: the last row
      {aY - 1, a, 1},             // over a row above its own
      {aY + unit / 2, b, b->Size},  // on that row's waveform: the top band of the next
  };
  for (const auto& c : cases) {
    TSigObjIterator row;
    bool changed = false;
    const int level = sel.ChooseParmLevel(c.y, c.y, row, changed);
    EXPECT_EQ(level, c.level) << c.y;
    if (c.row) EXPECT_EQ(row.Current(), c.row) << c.y;
    else EXPECT_EQ(std::string(static_cast<const char*>(row.Current()->name)), "C");
  }
  // A drag that ends in the band it started in changes nothing.
  sel.StartDragParm(homeY - 1);
  sel.DraggingParm(homeY - 1);
  const TRect r = sel.ParmDragRect;
  const int mid = (r.top + r.bottom) / 2;
  sel.DraggingParm(homeY - 1 + (homeY - unit - 1 - mid));
  EXPECT_TRUE(sel.ParmDragShown());
  EXPECT_TRUE(sel.EndDragParm(homeY - unit - 1)) << "moved up one band";
  EXPECT_EQ(d->SpaceLevel, 2);
  EXPECT_TRUE(d->UserPlaced);
  wnd.CalcRepaintingNeeded(true);
  // The row grew by the band: its waveform moved down.
  const int grownY = wnd.SignalsToPixels(home, nullptr);
  EXPECT_EQ(grownY, homeY + unit);
  sel.StartDragParm(grownY - unit - 1);
  EXPECT_FALSE(sel.EndDragParm(grownY - unit - 1)) << "let go where it was";
}

TEST_F(Drag, ATextFollowsThePointerOnItsGridButNotBeforeTimeZero) {
  auto* text = new TTextObject();
  text->SetText("note");
  text->Time = 200;
  text->PaintRect = TRect(200, 100, 240, 112);
  diagram.attachables.addAtTail(text);
  TSelection& sel = *GetSelection();
  int x = 210;
  ASSERT_EQ(sel.GetAttachable(x, 105), SelText);
  EXPECT_EQ(sel.Attachable, text);
  sel.StartDragText(210, 105);  // held 10 right of its left side, 7 above its bottom
  sel.DraggingText(260, 140);
  EXPECT_TRUE(sel.TextDragShown);
  EXPECT_EQ(sel.TextDragX, 250);
  EXPECT_EQ(sel.TextDragY, RoundToClosestPixel(147, 6) - 12);
  // Past time 0 the text's left side stops at 0 ...
  sel.DraggingText(5, 140);
  EXPECT_EQ(sel.TextDragX, 0);
  EXPECT_EQ(sel.TextDragOffsetX, -5);
  // ... and moves again from there when the pointer comes back.
  sel.DraggingText(25, 140);
  EXPECT_EQ(sel.TextDragX, 20);
  EXPECT_TRUE(sel.EndDragText(25, 140));
  EXPECT_FALSE(sel.TextDragShown);
  EXPECT_DOUBLE_EQ(text->GetTime(), 20);

  // Let go where it was taken: nothing moves.
  text->PaintRect = TRect(20, 100, 60, 112);
  sel.StartDragText(30, 105);
  sel.DraggingText(90, 150);
  EXPECT_FALSE(sel.EndDragText(30, 105));
  EXPECT_DOUBLE_EQ(text->GetTime(), 20);

  // A text that is not drawn is not picked.
  GetOptions()->ShowText = false;
  sel.ClearValid();
  x = 30;
  EXPECT_EQ(sel.GetAttachable(x, 105), SelNone);
  EXPECT_EQ(sel.GetValidSelType(), SelNone);
}

TEST_F(Drag, AMarkerMovesAlongTheTimeAxisOnlyAndSnapsToTheEdgeGrid) {
  auto* m = new TTimeMarker();
  m->Time = 3000;
  diagram.attachables.addAtTail(m);
  wnd.TimePerPixel = 10;  // 3000 at pixel 300
  wnd.CalcLastVisibleTime();
  m->SymbolHalfWidth = 2;
  m->SymbolWidth = 5;
  m->PaintRect = m->CalcPaintRect();
  TSelection& sel = *GetSelection();
  int x = 301;
  ASSERT_EQ(sel.GetAttachable(x, 50), SelMarker);
  EXPECT_EQ(x, 300) << "onto the marker's line";
  sel.StartDragText(x, 50);
  sel.DraggingText(454, 200);
  EXPECT_EQ(sel.TextDragY, 0) << "the pointer's y is ignored";
  EXPECT_TRUE(sel.EndDragText(454, 200));
  EXPECT_DOUBLE_EQ(m->GetTime(), 5000) << "4540 snaps to the edge grid";
}

TEST_F(Drag, ATimeBreakDraggedOutOfTheWindowScrollsAndStaysAtTheEdge) {
  auto* m = new TTimeMarker();
  m->Props.AddNoDup("Type", "Timebreak(Jagged)");
  m->Time = 500;
  m->CompressTime = 100;
  diagram.attachables.addAtTail(m);
  wnd.SetFirstVisibleTime(400);
  wnd.CalcLastVisibleTime();
  TSelection& sel = *GetSelection();
  sel.SetSelType(SelMarker);
  sel.Attachable = m;
  ASSERT_TRUE(sel.IsCompression());
  sel.StartDragText(wnd.TimeToPixels(500), 20);
  sel.DraggingCompression(wnd.TimeToPixels(700), 20);
  EXPECT_NEAR(m->GetTime(), 700, 1.0);
  ASSERT_NE(wnd.CompressionList.First(), nullptr);
  EXPECT_NEAR(wnd.CompressionList.First()->Info->StartTime, 700, 1.0);
  const double before = wnd.FirstVisibleTime;
  sel.DraggingCompression(-40, 20);
  EXPECT_LT(wnd.FirstVisibleTime, before) << "scrolled left";
  EXPECT_EQ(sel.TextDragX, wnd.Client.left);
  EXPECT_NEAR(wnd.TimeToPixels(m->GetTime()), wnd.Client.left, 1);
  // A plain marker is no time break.
  m->Props.AddNoDup("Type", "Documentation");
  EXPECT_FALSE(sel.IsCompression());
}

}  // namespace
