// Deleting the edges of a time range from rows, and the time up to which a
// diagram's waveforms reach.
#include <gtest/gtest.h>

#include <vector>

#include "model/parameters/timemarker.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "view/editedges.h"
#include "view/viewtest.h"

namespace {

class DeleteEdges : public viewtest::TViewFixture {
 protected:
  // The first edges of the row (a clock's never end).
  static std::vector<double> Times(TSignalObj* s, size_t most = 100) {
    std::vector<double> out;
    for (TEventIterator e = s->GetFirstEventI(); e.Valid() && out.size() < most; e.GoNext()) out.push_back(e.GetMinTime());
    return out;
  }
  TClock* AddClock(double period) {
    auto* clock = new TClock(false);
    clock->SetName("CLK");
    diagram.rows.Add(clock, true);
    clock->MakeDefault(period);
    return clock;
  }
  TTimeMarker* AddMarker(double t, const char* type) {
    auto* m = new TTimeMarker;
    m->Time = t;
    m->Props.AddNoDup("Type", type);
    diagram.attachables.addAtTail(m);
    return m;
  }
};

TEST_F(DeleteEdges, TheRangeIsClosedAtItsStartOpenAtItsEndAndCountsInTheNamedUnit) {
  // Base ps.
  TSignal* a = AddSignal("A", {{'1', 1000, 1000}, {'0', 2000, 2000}, {'1', 3000, 3000}, {'0', 4000, 4000}});
  TClock* clock = AddClock(1000);
  TSignal* b = AddSignal("B", {{'1', 2500, 2700}, {'0', 9000, 9000}});
  const std::vector<double> ticks = Times(clock, 10);
  ASSERT_EQ(ticks.size(), 10u);

  DeleteEdgesInTimeRange(TSigObjIterator(diagram.rows), 2, 4, "ns");
  EXPECT_EQ(Times(a), (std::vector<double>{1000, 4000}));
  EXPECT_EQ(Times(b), (std::vector<double>{9000})) << "an edge counts by its earliest time";
  EXPECT_EQ(Times(clock, 10), ticks) << "a clock's edges follow from its period";

  // Another unit, and a start further down the list: A is not visited.
  TSignal* c = AddSignal("C", {{'1', 1000, 1000}, {'0', 5000, 5000}});
  TSigObjIterator fromB(diagram.rows);
  fromB.findF(b);
  DeleteEdgesInTimeRange(fromB, 0.0009, 0.0011, "us");
  EXPECT_EQ(Times(a), (std::vector<double>{1000, 4000}));
  EXPECT_EQ(Times(c), (std::vector<double>{5000}));
  // An unknown name is the display unit (ns).
  DeleteEdgesInTimeRange(fromB, 4, 6, "parsecs");
  EXPECT_TRUE(Times(c).empty());
}

TEST_F(DeleteEdges, ABusLeavesItsMembersEdgesAlone) {
  TSignal* d0 = AddSignal("D0", {{'1', 1000, 1000}});
  TSignal* d1 = AddSignal("D1", {{'1', 1500, 1500}});
  TSigObjList members(false);
  members.addAtTail(d0);
  members.addAtTail(d1);
  auto* bus = new TBus(members, false);
  diagram.rows.Add(bus, true);
  members.flush(0);
  TSigObjList only(false);
  only.addAtTail(bus);
  DeleteEdgesInTimeRange(TSigObjIterator(only), 0, 10, "ns");
  only.flush(0);
  EXPECT_EQ(Times(d0), (std::vector<double>{1000}));
  EXPECT_EQ(Times(d1), (std::vector<double>{1500}));
}

TEST_F(DeleteEdges, TheLastOutputTime) {
  EXPECT_EQ(GetLastOutputTime(), 0.0);
  // Only clocks: 100 periods of the slowest one that is exported.
  AddClock(300);
  TClock* slow = AddClock(700);
  EXPECT_EQ(GetLastOutputTime(), 70000.0);
  slow->NoExport = true;
  EXPECT_EQ(GetLastOutputTime(), 30000.0);
  // The last edge of a signal, then the earliest end marker at or after 0,
  // before or after the edges.
  AddSignal("A", {{'1', 1000, 1000}, {'0', 4000, 4200}});
  EXPECT_EQ(GetLastOutputTime(), 4200.0);
  AddMarker(-5, "End Diagram");
  AddMarker(900, "Documentation");
  EXPECT_EQ(GetLastOutputTime(), 4200.0) << "a marker before 0 counts as none";
  diagram.attachables.flush(1);
  AddMarker(6000, "End Diagram");
  AddMarker(2500, "End Diagram");
  EXPECT_EQ(GetLastOutputTime(), 2500.0);
  EXPECT_EQ(gLastOutputTime, 2500.0);
}

}  // namespace
