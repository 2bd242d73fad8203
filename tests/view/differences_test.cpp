// Stepping through the waveform differences of the compare rows: first,
// next and previous in time order, the selection on the compare row's
// segment, and the scroll that brings it into view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/signals/tsignal.h"
#include "view/differences.h"
#include "view/selection.h"
#include "viewtest.h"

namespace {

class Differences : public viewtest::TViewFixture {
 protected:
  Differences() {
    SetSelectedRowsHost(nullptr, nullptr);
    previousDisplays = SetDifferenceDisplays(&displays);
  }
  ~Differences() override {
    SetDifferenceDisplays(previousDisplays);
    ReleaseSelection(nullptr);
  }
  // A reference row and its compare row of the same name.
  TSignal* AddPair(const char* name, std::initializer_list<TEv> reference, std::initializer_list<TEv> compared) {
    AddSignal(name, reference);
    TSignal* c = AddSignal(name, compared);
    c->SetSignalActionType(3);
    return c;
  }
  struct TDisplays : IDifferenceDisplays {
    int harborCalls = 0;
    bool harbor = false;
    void HarborSetEnablesBasedOnCompare(bool enable) override {
      ++harborCalls;
      harbor = enable;
    }
  } displays;
  IDifferenceDisplays* previousDisplays = nullptr;
  TDiagramDifferences diffs;
  TSelection& Sel() { return *GetSelection(); }
  // Row name and selected time.
  std::string Where() {
    if (!Sel().IsValid()) return "none";
    return std::string(static_cast<const char*>(Sel().GetSignalI().Current()->name)) + "@" +
           std::to_string(static_cast<long>(Sel().GetSelectedEventTime()));
  }
};

TEST_F(Differences, CompareWithoutCompareRowsDisablesTheButtons) {
  AddSignal("A", {{'1', 10, 10}});
  displays.harbor = true;
  diffs.CmDiffCompare(diagram.rows);
  EXPECT_FALSE(diffs.HasDifferences);
  EXPECT_EQ(displays.harborCalls, 1);
  EXPECT_FALSE(displays.harbor);
  // Navigation without anything to find selects nothing.
  diffs.CmDiffNext(diagram.rows, Sel(), wnd);
  EXPECT_EQ(Where(), "none");
}

TEST_F(Differences, FirstNextAndPreviousGoInTimeOrder) {
  TSignal* a = AddPair("A", {{'0', 10, 10}, {'1', 20, 20}, {'0', 30, 30}},
                       {{'0', 10, 10}, {'1', 25, 25}, {'0', 30, 30}, {'1', 45, 45}});
  TSignal* b = AddPair("B", {{'0', 10, 10}, {'1', 35, 35}, {'0', 50, 50}}, {{'0', 10, 10}, {'1', 40, 40}, {'0', 50, 50}});
  diffs.CmDiffCompare(diagram.rows);
  EXPECT_TRUE(diffs.HasDifferences);
  EXPECT_TRUE(displays.harbor);
  ASSERT_GT(a->Differences.getItemsInContainer(), 0);
  ASSERT_GT(b->Differences.getItemsInContainer(), 0);

  // No selection: Next behaves as First.
  diffs.CmDiffNext(diagram.rows, Sel(), wnd);
  std::vector<std::string> seen{Where()};
  std::vector<double> starts{diffs.Current()->Start};
  for (int i = 0; i < 6; ++i) {
    diffs.CmDiffNext(diagram.rows, Sel(), wnd);
    if (Where() == seen.back()) break;  // past the last: the selection stays
    seen.push_back(Where());
    starts.push_back(diffs.Current()->Start);
  }
  // Each difference once, in time order, the selection on the compare row
  // (the second row of each name).
  EXPECT_EQ(seen, (std::vector<std::string>{"A@25", "A@45", "B@40"}));
  EXPECT_EQ(starts, (std::vector<double>{20, 30, 35}));
  EXPECT_EQ(Sel().GetSignalI().Current(), b);
  EXPECT_EQ(Sel().GetValidSelType(), SelSegment);

  // Previous walks back; before the first it stays.
  diffs.CmDiffPrev(diagram.rows, Sel(), wnd);
  EXPECT_EQ(Where(), "A@45");
  diffs.CmDiffPrev(diagram.rows, Sel(), wnd);
  diffs.CmDiffPrev(diagram.rows, Sel(), wnd);
  EXPECT_EQ(Where(), "A@25");

  // From an edge of another row, Next goes on from that row and time: from
  // B's edge at 10 to the first difference after it, and from B's edge at 50
  // (past its own differences) nowhere.
  TSigObjIterator row = RowOf(b);
  TEventIterator edge = b->GetFirstEventI();
  Sel().SetEdge(row, edge, true);
  diffs.CmDiffNext(diagram.rows, Sel(), wnd);
  EXPECT_EQ(Where(), "A@25");
  edge = b->GetLastEvent();
  Sel().SetEdge(row, edge, true);
  diffs.CmDiffNext(diagram.rows, Sel(), wnd);
  EXPECT_EQ(Where(), "B@50");
}

TEST_F(Differences, TheSelectedEdgeIsScrolledToTheRightEdge) {
  TSignal* a = AddSignal("A", {{'0', 100, 100}, {'1', 5000, 5000}});
  TSigObjIterator row = RowOf(a);
  TEventIterator e = a->GetFirstEventI();
  Sel().SetEdge(row, e, true);
  ScrollToSelection(wnd, Sel());
  EXPECT_DOUBLE_EQ(wnd.Scroller.XPos, 0.0) << "an edge in view causes no scroll";
  e.GoNext();
  Sel().SetEdge(row, e, true);
  const double width = wnd.LastVisibleTime - wnd.FirstVisibleTime;
  ScrollToSelection(wnd, Sel());
  wnd.CalcFirstVisibleTime();
  wnd.CalcLastVisibleTime();
  EXPECT_NEAR(wnd.Scroller.XPos, 5000 - width, 1.0);
  EXPECT_TRUE(wnd.IsVisibleTime(5000));
}

}  // namespace
