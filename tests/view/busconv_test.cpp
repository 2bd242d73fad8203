// Bus conversions: a vector signal into member rows and a group bus and
// back, the naming rules of Convert Signals To Buses, and the pieces of a
// merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/parameters/delay.h"
#include "model/parameters/timemarker.h"
#include "model/signals/bus.h"
#include "model/signals/remlists.h"
#include "view/busconv.h"
#include "viewtest.h"

namespace {

using viewtest::TViewFixture;

class BusConv : public TViewFixture {
 protected:
  ~BusConv() override {
    diagram.attachables.flush(1);
    diagram.parms.flush(1);
    FlushRemLists();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto* e = diagram.rows.head.next; e != &diagram.rows.tail; e = e->next) out.push_back(static_cast<const char*>(e->item->name));
    return out;
  }
  TSignalObj* Named(const char* name) { return diagram.rows.GetSignal(name); }
  // "state@time" of every event.
  static std::string Events(TSignalObj* row) {
    std::string out;
    for (TEventIterator e = row->GetFirstEventI(); e.Valid();) {
      if (!out.empty()) out += " ";
      out += e.GetState();
      out += "@" + std::to_string(static_cast<long>(e.GetMinTime()));
      if (e.GetMaxTime() != e.GetMinTime()) out += ".." + std::to_string(static_cast<long>(e.GetMaxTime()));
      if (const char* ex = e.GetExStateRaw(); ex && *ex) out += std::string("=") + ex;
      TEventIterator next;
      row->GetNextEvent(e, next);
      e = next;
    }
    return out;
  }
  TSmartEvent EdgeAt(TSignalObj* row, double t) {
    TSmartEvent e;
    e.SignalI = RowOf(row);
    e.EventI = row->GetNearestEvent(t);
    return e;
  }
};

TEST_F(BusConv, AVectorSignalBecomesOneMemberPerBitAndAGroupBus) {
  struct {
    int msb, lsb;
    std::vector<std::string> rows;
  } cases[] = {
      {3, 0, {"D_0", "D_1", "D_2", "D_3", "D"}},
      {0, 3, {"D_3", "D_2", "D_1", "D_0", "D"}},
  };
  for (const auto& c : cases) {
    // Radix bin, yet "'h" marks a hexadecimal value; "2" is no binary value
    // and gives X on every bit.
    TSignal* d = AddSignal("D", {{'V', 10, 10, "0110"}, {'V', 20, 20, "'h7"}, {'V', 30, 30, "2"}});
    d->SetRadix("bin");
    d->SetIntMsb(c.msb);
    d->SetIntLsb(c.lsb);
    d->SetSelected(true);
    ASSERT_EQ(ConvertSelectedBuses(diagram.rows), 1);
    EXPECT_EQ(Names(), c.rows);
    TBus* bus = Named("D")->ToBus();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->Members.getItemsInContainer(), 4);
    EXPECT_FALSE(Named("D_0")->IsHidden()) << "the members stay visible";
    // Position 0 of a value is the MSB index's bit.
    const int top = c.msb, bottom = c.lsb;
    auto bit = [&](int k) { return Named(("D_" + std::to_string(k)).c_str()); };
    EXPECT_EQ(Events(bit(bottom)), "0@10 1@20 X@30");
    EXPECT_EQ(Events(bit(top)), "0@20 X@30") << "equal bits make one segment, ending at the later event";
    EXPECT_EQ(Events(bit(c.msb > c.lsb ? 1 : 2)), "1@20 X@30");
    diagram.rows.Flush(true);
    FlushRemLists();
  }
}

TEST_F(BusConv, OnlyBusesAndRowsWithAPositiveIndexConvert) {
  struct {
    int msb, lsb;
    bool converts;
  } cases[] = {{7, 0, true}, {0, 7, true}, {0, 0, false}, {-1, -4, false}, {0, -3, false}, {-2, 1, true}};
  for (const auto& c : cases) {
    TSignal s("S", '\0');
    s.SetIntMsb(c.msb);
    s.SetIntLsb(c.lsb);
    EXPECT_EQ(IsConvertibleVirtualBus(&s), c.converts) << c.msb << ":" << c.lsb;
  }
}

TEST_F(BusConv, AGroupBusBecomesAVirtualBusCarryingItsParametersAndMarkers) {
  TSignal* a0 = AddSignal("A[0]", {{'0', 10, 10}, {'1', 30, 35}});
  TSignal* a1 = AddSignal("A[1]", {{'1', 20, 20}});
  TSignal* other = AddSignal("B", {{'1', 50, 50}});
  TSigObjList members(false), shared(false);
  members.addAtTail(a0);
  members.addAtTail(a1);
  shared.addAtTail(a1);
  TBus* bus = MakeGroupBus(members, true);
  diagram.rows.Add(bus, true);
  TBus* second = MakeGroupBus(shared, false);
  second->SetName("SHARE");
  diagram.rows.Add(second, true);
  members.flush(0);
  shared.flush(0);
  ASSERT_STREQ(bus->name, "A");

  // A delay from the bus's edge at 20 to B, and a marker on the bus's edge
  // at 30.
  TSmartEvent from = EdgeAt(bus, 20), to = EdgeAt(other, 50);
  auto* delay = new TDelay(from, to);
  diagram.parms.Add(delay);
  delay->AddToEventParmLists();
  TSmartEvent markAt = EdgeAt(bus, 30);
  auto* marker = new TTimeMarker(&markAt, POINT{0, 0}, AttachedToEdge);
  diagram.attachables.addAtTail(marker);
  marker->SmartEvent->EventI.AddAttachable(marker);

  bus->SetSelected(true);
  ASSERT_EQ(ConvertSelectedBuses(diagram.rows), 1);
  // A[1] is a member of SHARE too and stays; A[0] goes with the bus.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A[1]", "B", "A", "SHARE"}));
  TSignal* v = Named("A")->ToSignal();
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v->GetRadix(), "hex");
  // The uncertain edge 30..35 gives two events; each value is the bus's just
  // before the event (A[0] the first digit), in hexadecimal, or in binary
  // after "'b" where a digit is unknown.
  EXPECT_EQ(Events(v), "V@10=1 V@20=3 V@30='b1U V@35='bXU");
  EXPECT_EQ(v->GetIntMsb(), 1);

  // Both objects now stand on live events of the new row.
  ASSERT_EQ(delay->StartEvent.GetSignal(), v);
  EXPECT_EQ(delay->StartEvent.EventI.GetMinTime(), 20);
  EXPECT_EQ(delay->EndEvent.GetSignal(), other);
  ASSERT_EQ(marker->SmartEvent->GetSignal(), v);
  EXPECT_EQ(marker->SmartEvent->EventI.GetMinTime(), 30);

  // And back: the delay and the marker follow onto the new group bus.
  v->SetSelected(true);
  ASSERT_EQ(ConvertSelectedBuses(diagram.rows), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A[1]", "B", "A_0", "A_1", "A", "SHARE"}));
  TBus* back = Named("A")->ToBus();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(delay->StartEvent.GetSignal(), back);
  EXPECT_EQ(marker->SmartEvent->GetSignal(), back);
  // "'b1U" and "'bXU" hold no binary value: X on every bit, so the member
  // edges at 30 and 35 merge and the marker takes the bus's nearest edge.
  EXPECT_EQ(Events(Named("A_1")), "0@10 1@20 X@35");
  EXPECT_EQ(marker->SmartEvent->EventI.GetMinTime(), 35);
}

TEST(BusNaming, BaseNamesAndBitIndices) {
  struct {
    const char* name;
    bool digits;
    const char* base;
    long index;
  } cases[] = {
      {"a[1]", true, "a", 1},  {"d[01]", true, "d", 1},   {"c[1x]", false, "", 1}, {"b[4", true, "b", 4},
      {"plain", false, "", 0}, {"123", true, "123", 0}, {"e[]", true, "e", 0},    {"f[2][3]", true, "f", 2},
  };
  for (const auto& c : cases) {
    TMyString base;
    EXPECT_EQ(HasDecimalIndex(c.name, &base), c.digits) << c.name;
    if (c.digits) {
      EXPECT_STREQ(base, c.base) << c.name;
    }
    EXPECT_EQ(BitIndexOfName(c.name), c.index) << c.name;
  }
  EXPECT_TRUE(StrippedNameMatches("a", "a[3]"));
  EXPECT_TRUE(StrippedNameMatches("a", "a"));
  EXPECT_FALSE(StrippedNameMatches("a", "A[3]"));
  EXPECT_FALSE(StrippedNameMatches("a", "ab[3]"));
}

TEST_F(BusConv, SignalsNamedByIndexGatherIntoSortedBuses) {
  TSigObjList selected(false);
  for (const char* n : {"a[1]", "a[0]", "b[4]", "a[2]", "c[1x]", "c[2x]", "d[01]", "d[1]"})
    selected.addAtTail(AddSignal(n, {{'1', 10, 10}}));
  std::vector<std::vector<std::string>> made;
  const int groups = GatherSignalsIntoBuses(selected, [&made](TSigObjList& members) {
    made.emplace_back();
    for (auto* e = members.head.next; e != &members.tail; e = e->next) {
      EXPECT_TRUE(e->item->IsHidden()) << "members are hidden before the bus is made";
      made.back().push_back(static_cast<const char*>(e->item->name));
    }
    return true;
  });
  EXPECT_EQ(groups, 2);
  EXPECT_EQ(made, (std::vector<std::vector<std::string>>{{"a[0]", "a[1]", "a[2]"}, {"d[1]", "d[01]"}}));
  EXPECT_FALSE(Named("b[4]")->IsHidden()) << "a lone member stays a visible signal";
  EXPECT_FALSE(Named("c[1x]")->IsHidden());
  selected.flush(0);
}

TEST_F(BusConv, MergePiecesEquationAndWidthLimits) {
  TSigObjList selected(false);
  for (const char* n : {"A", "B", "C"}) selected.addAtTail(AddSignal(n, {}));
  TMyString eqn;
  int count = 0;
  ASSERT_TRUE(GetBoolEqnString(selected, eqn, count));
  EXPECT_STREQ(eqn, "{C,B,A}");
  EXPECT_EQ(count, 3);
  selected.flush(0);

  // 3 + the names' lengths plus one each: 400 is accepted, 401 refused.
  for (int extra : {0, 1}) {
    TSigObjList long_(false);
    const std::string name(396 + extra, 'N');
    TSignal s(name.c_str(), '\0');
    long_.addAtTail(&s);
    TMyString out("untouched");
    EXPECT_EQ(GetBoolEqnString(long_, out, count), extra == 0) << 400 + extra;
    if (extra) {
      EXPECT_STREQ(out, "untouched");
    }
    long_.flush(0);
  }

  struct {
    int lsb, msb;
    bool ok;
  } widths[] = {{0, 255, true}, {0, 256, false}, {255, 0, true}, {7, 0, true}, {-100, 156, false}};
  for (const auto& w : widths) EXPECT_EQ(GroupBusSizeAllowed(w.lsb, w.msb), w.ok) << w.lsb << ".." << w.msb;

  // Clocks and spacers are left out of a merge.
  TSigObjList from(false), members(false);
  TSignal spacer("", '\0');
  from.addAtTail(Named("A"));
  from.addAtTail(&spacer);
  bool skipped = false;
  CollectBusMembers(from, members, skipped);
  EXPECT_TRUE(skipped);
  EXPECT_EQ(members.getItemsInContainer(), 1);
  from.flush(0);
  members.flush(0);
}

}  // namespace
