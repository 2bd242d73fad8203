// The selection: grid rounding, the focus of a picked edge or segment and
// where it is drawn, deleting an edge, and locking the picked rows' edges.
#include <gtest/gtest.h>

#include "model/parameters/timemarker.h"
#include "model/signals/remlists.h"
#include "platform/msgbox.h"
#include "view/selection.h"
#include "viewtest.h"

namespace {

using viewtest::TRecordingDC;
using viewtest::TViewFixture;

// Halves round up towards positive infinity, not away from zero: 500 on a grid of 1000 gives 1000
// but -500 gives 0, and pixel 9 on a grid of 6 gives 12 but -9 gives -6. A grid of 0 returns the
// value unchanged.
TEST(SelectionRounding, TimesAndPixelsSnapToTheirGrids) {
  struct {
    double t, grid, expected;
  } times[] = {{250, 1000, 0}, {500, 1000, 1000}, {-500, 1000, 0}, {-501, 1000, -1000}, {1234, 0, 1234}};
  for (const auto& c : times) EXPECT_EQ(RoundToClosestTime(c.t, c.grid), c.expected) << c.t << " on " << c.grid;
  struct {
    int v, grid, expected;
  } pixels[] = {{8, 6, 6}, {9, 6, 12}, {-7, 6, -6}, {-9, 6, -6}, {7, 0, 7}};
  for (const auto& c : pixels) EXPECT_EQ(RoundToClosestPixel(c.v, c.grid), c.expected) << c.v << " on " << c.grid;
}

// The name column as the selection sees it.
class TFakeRows : public ISelectedRowsHost {
 public:
  TSigObjList picked{false};
  int cleared = 0;
  TSigObjList& SelectedRows() override { return picked; }
  // Counts the calls and empties the list, but leaves the selected flag on the rows themselves
  // alone.
  void ClearSelections() override {
    ++cleared;
    picked.flush(0);
  }
  void EraseSelections() override {}
  void UnEraseSelections() override {}
  void HideSelections() override {}
  void DeleteSelections() override {}
};

class Selection : public TViewFixture {
 protected:
  Selection() { SetSelectedRowsHost(nullptr, &rows); }
  // The host is unregistered in the destructor body, while the rows member still exists; members
  // are destroyed only after the body, so no pointer to a dead host stays registered.
  ~Selection() override {
    SetSelectedRowsHost(nullptr, nullptr);
    ReleaseSelection(nullptr);
  }
  TFakeRows rows;
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(Selection, AnEdgeIsFocusedAtItsChosenSideAndDeletedFromItsRow) {
  TSignal* s = AddSignal("A", {{'1', 100, 100}, {'0', 300, 340}, {'1', 600, 600}});
  TSigObjIterator row = RowOf(s);
  TEventIterator ev = s->GetFirstEventI();
  ev.GoNext();  // the edge at 300..340
  TSelection& sel = *GetSelection();
  // With false the pick sits at the late end of the slanted edge, 340 of 300..340.
  sel.SetEdge(row, ev, false);
  EXPECT_EQ(sel.GetValidSelType(), SelEdge);
  EXPECT_DOUBLE_EQ(sel.EdgeTime, 340);
  const int top = wnd.SignalsToPixels(row, nullptr);
  // Two pixels wide from the edge time and one full row of 20 pixels high.
  EXPECT_EQ(sel.FocusRect(), TRect(340, top, 342, top + 20));
  TRecordingDC dc;
  {
    TDCGD gd(&dc);
    sel.Paint(gd);
  }
  ASSERT_EQ(dc.Of("fill").size(), 1u);
  EXPECT_EQ(dc.Of("fill")[0].brush.lbColor, GetSelectorColor());

  // A step to the next event keeps the kind.
  TEventIterator next = ev;
  next.GoNext();
  sel.SetEventI(next);
  EXPECT_EQ(sel.GetValidSelType(), SelEdge);

  // The simulator writes a simulated row's edges: none goes by hand, and
  // the refusal is reported as such.
  s->Props.AddNoDup("Simulate", "true");
  ASSERT_TRUE(s->IsSimulated());
  // SetEventI has moved the pick on to the edge at 600, so the middle edge is picked again; this
  // is the pick that the successful Delete below removes.
  sel.SetEdge(row, ev, true);
  EXPECT_FALSE(sel.Delete());
  EXPECT_EQ(sel.GetValidSelType(), SelEdge);
  s->Props.AddNoDup("Simulate", "false");
  ASSERT_FALSE(s->IsSimulated());
  ASSERT_TRUE(sel.Delete());
  EXPECT_EQ(sel.GetValidSelType(), SelNone);
  int left = 0;
  // Walks the row with a fresh iterator, because the event that ev stood on has just been deleted.
  // Three edges less one leaves two.
  for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) ++left;
  EXPECT_EQ(left, 2);
  EXPECT_FALSE(sel.Delete()) << "nothing picked, nothing deleted";
}

TEST_F(Selection, SegmentFocusRunsFromTimeZeroOrToThePaneEdge) {
  TSignal* s = AddSignal("A", {{'1', 100, 100}, {'0', 5000, 5000}});
  TSigObjIterator row = RowOf(s);
  TEventIterator first = s->GetFirstEventI();
  TSelection& sel = *GetSelection();
  // A segment is picked by the event that ends it: the first event stands for 0 to 100, the second
  // for 100 to 5000.
  sel.SetSegment(row, first);
  const int top = wnd.SignalsToPixels(row, nullptr);
  // The frame reaches 2 pixels past the edge at 100 and stays 2 pixels inside the 20 pixel row at
  // top and bottom.
  EXPECT_EQ(sel.SegmentFocusRect(), TRect(wnd.TimeToPixels(0), top + 2, 102, top + 18)) << "the row's first segment";
  TEventIterator last = first;
  last.GoNext();
  sel.SetSegment(row, last);
  // The segment starts at the edge at 100, and its frame 3 pixels before that.
  EXPECT_EQ(sel.SegmentFocusRect().left, 97);
  EXPECT_EQ(sel.SegmentFocusRect().right, wnd.TimeToPixels(wnd.LastVisibleTime) + 1) << "ends beyond the pane";
  TRecordingDC dc;
  {
    TDCGD gd(&dc);
    sel.Paint(gd);
  }
  // A segment is outlined with a pen in the colour from the options, where an edge is filled with
  // a brush in the selector colour.
  ASSERT_EQ(dc.Of("rect").size(), 1u);
  EXPECT_EQ(dc.Of("rect")[0].pen.lopnColor, GetOptions()->FocusRectColor);
}

TEST_F(Selection, APickedMarkerIsDeletedIntoTheRemovalAndComesBack) {
  auto* m = new TTimeMarker();
  diagram.attachables.addAtTail(m);
  TSelection& sel = *GetSelection();
  sel.SetSelType(SelMarker);
  // A marker has no row or event to pick it by, so the kind and the pointer are set directly.
  sel.Attachable = m;
  ASSERT_TRUE(sel.Delete());
  EXPECT_EQ(diagram.attachables.getPos(m), -1);
  EXPECT_EQ(sel.GetValidSelType(), SelNone);
  // The pointer must go along with the kind, or the selection would still refer to a marker that
  // has left the diagram.
  EXPECT_EQ(sel.Attachable, nullptr);
  Undelete();
  EXPECT_NE(diagram.attachables.getPos(m), -1) << "Undo Delete restores it";
}

TEST_F(Selection, ATextKeepsTheTextCommandsOnlyWhileItIsPicked) {
  TSelection& sel = *GetSelection();
  sel.SetSelType(SelText);
  EXPECT_TRUE(sel.TextCommandFlag);
  sel.ClearValid();
  EXPECT_FALSE(sel.TextCommandFlag);
  EXPECT_EQ(sel.GetValidSelType(), SelNone);
  EXPECT_EQ(sel.RawSelType(), SelText) << "the members outlive the validity";
}

TEST_F(Selection, LockingAsksForRowsAndWarnsWhenNothingCouldLock) {
  AddSignal("A", {{'1', 100, 100}});
  AddSignal("B", {{'0', 200, 200}});
  // Declined: nothing picked, nothing locked, no warning.
  boxes.Answer(kv::IDNO);
  SelectedSignalEdgeLockControl(true);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Select all signals in this diagram?");
  EXPECT_EQ(boxes.Shown()[0].caption, "Signals must be selected for this operation");
  EXPECT_EQ(boxes.Shown()[0].flags, 0x2024u);
  EXPECT_EQ(rows.picked.getItemsInContainer(), 0);

  // Yes: every row is picked (hidden ones too), locked, then the pick goes.
  boxes.Clear();
  diagram.rows.head.next->next->item->SetHide(true);
  boxes.Answer(kv::IDYES);
  SelectedSignalEdgeLockControl(true);
  // The question is the only box: a second one would be the warning that nothing could be locked.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // The counter runs from the start of the test, so 1 also shows that the declined call cleared
  // nothing.
  EXPECT_EQ(rows.cleared, 1);
  // The fake host's clear only empties its list, so the flags are reset here to keep the earlier
  // pick out of the next case.
  for (auto* e = diagram.rows.head.next; e != &diagram.rows.tail; e = e->next) e->item->SetSelected(false);

  // Only spacers picked: nothing to lock, and the user hears so.
  boxes.Clear();
  auto* spacer = new TSignal("", '\0');
  diagram.rows.Add(spacer, true);
  // With a row already in the list no question is asked, so the single box expected below is the
  // warning and no answer is scripted.
  rows.picked.addAtTail(spacer);
  SelectedSignalEdgeLockControl(true);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "No valid signals selected.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
}

}  // namespace
