// Removing plain signal and clock rows with everything that hangs on them,
// and undeleting them: the old order, the old links, taken names renamed
// with a message, formulas that lost a clock finding it again, and the grid
// row numbers of the other rows.
#include <string>
#include <vector>

#include "model/expr/exprhost.h"
#include "model/parameters/parmexprhost.h"
#include "model/parm_fixture.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/remlists.h"

namespace parmtest {
namespace {

// Formulas find the active diagram's values and clocks.
class TRowsAndValuesExprHost : public TParmExprHost {
 public:
  TExprOwner* FindSignal(const char* name) override {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    return rows ? rows->GetSignal(name) : nullptr;
  }
  TExpr* GetClockExpr(TExprOwner* owner, const char* attr) override {
    auto* c = dynamic_cast<TClock*>(owner);
    return c ? c->GetAttrExpr(attr) : nullptr;
  }
};

class Undelete : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    options->SmartParameterSharing = false;
    previousAttachables = gActiveDiagram().attachables;
    gActiveDiagram().attachables = &texts;
  }
  void TearDown() override {
    // The kept rows, values and texts go while the diagram still exists.
    FlushRemLists();
    ClearTexts();
    gActiveDiagram().attachables = previousAttachables;
    ParmTest::TearDown();
  }
  // A fresh diagram for the next case of a table.
  void NextCase() {
    FlushRemLists();
    ClearTexts();
    NewDiagram();
    gActiveDiagram().attachables = &texts;
    boxes.Clear();
  }
  void ClearTexts() {
    for (TAttachableIterator it(texts); it.NotAtTail(); it.PostInc()) {
      TAttachable* a = it.Current();
      if (a->IsEdgeAnchored() && a->SmartEvent->EventI.Valid()) a->SmartEvent->EventI.DetachAttachable(a);
    }
    texts.flush(1);
  }

  TSignal* Plain(const char* name) { return AddSignal(name, {{'0', 100}, {'1', 200}, {'0', 300}}); }
  TClock* Clock(const char* name) {
    auto* c = new TClock(false);
    c->SetName(name);
    Diagram().rows.Add(c, true);
    c->MakeDefault(100);
    return c;
  }
  TSigObjIterator RowOf(TSignalObj* row) {
    TSigObjIterator it(Diagram().rows);
    it.findF(row);
    return it;
  }
  // What the delete command does for one row.
  void Remove(TSignalObj* row) {
    TSigObjIterator it = RowOf(row);
    ASSERT_TRUE(it.NotAtTail());
    row->Rem(it);
  }
  std::vector<TSignalObj*> Rows() {
    std::vector<TSignalObj*> out;
    for (TSigObjIterator it(Diagram().rows); it.NotAtTail(); it.PostInc()) out.push_back(it.Current());
    return out;
  }
  TAttachable* TextOnEdge(const TSmartEvent& edge) {
    auto* a = new TAttachable();
    texts.addAtTail(a);
    TSmartEvent e(edge);
    a->FixToSmartEvent(&e, AttachedToEdge);
    return a;
  }
  TAttachable* TextOnRow(TSignalObj* row) {
    TSmartEvent onRow(RowOf(row), TEventIterator());
    auto* a = new TAttachable(&onRow, POINT{0, 0}, AttachedToSignal);
    texts.addAtTail(a);
    return a;
  }

  TAttachableList texts;

 private:
  TAttachableList* previousAttachables = nullptr;
};

// A row B between A and C carries a delay (ending on B for a signal, leaving
// B for a clock, whose edges are computed), a text on the delay's edge of B
// and a text on the row.  B goes; one undelete brings everything back.
TEST_F(Undelete, ARowComesBackWithEverythingOnIt) {
  const struct {
    const char* what;
    bool clock;
    bool nameTaken;
  } cases[] = {
      {"plain signal", false, false},
      {"plain signal, name taken", false, true},
      {"clock", true, false},
      {"clock, name taken", true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    NextCase();
    TSignal* a = Plain("A");
    TSignal* b = k.clock ? static_cast<TSignal*>(Clock("B")) : Plain("B");
    TSignal* c = Plain("C");
    TDelay* d = k.clock ? AddDelay(Edge(b, 1), Edge(c, 1), "tpd", "5", "10")
                        : AddDelay(Edge(a, 1), Edge(b, 1), "tpd", "5", "10");
    const TSmartEvent onB = Edge(b, 1);
    TAttachable* edgeText = TextOnEdge(onB);
    TAttachable* rowText = TextOnRow(b);
    TAttachable* elsewhere = TextOnEdge(Edge(a, 2));

    ClearRemLists();
    Remove(b);
    EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{a, c}));
    EXPECT_EQ(Diagram().rows.GetSignal("B"), nullptr);
    EXPECT_EQ(Diagram().parms.getItemsInContainer(), 0);
    EXPECT_TRUE(Edge(a, 1).EventI.ParmListEmpty());
    EXPECT_TRUE(Edge(c, 1).EventI.ParmListEmpty());
    EXPECT_TRUE(onB.EventI.AttachedListEmpty());
    ASSERT_EQ(texts.getItemsInContainer(), 1);
    EXPECT_EQ(texts.head.next->item, elsewhere);
    EXPECT_EQ(RemSignals.Count(), 1);
    EXPECT_EQ(RemParms.Count(), 1);
    EXPECT_EQ(RemAttachables.Count(), 2);

    TSignal* taker = k.nameTaken ? Plain("B") : nullptr;
    ::Undelete();
    if (k.nameTaken) {
      EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{a, b, c, taker}));
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].caption, "Warning: Duplicate signal label B");
      EXPECT_EQ(boxes.Shown()[0].text, "Signal will be renamed B0.");
      EXPECT_EQ(std::string(b->name), "B0");
      EXPECT_EQ(Diagram().rows.GetSignal("B0"), b);
      EXPECT_EQ(Diagram().rows.GetSignal("B"), taker);
    } else {
      EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{a, b, c}));
      EXPECT_TRUE(boxes.Shown().empty());
      EXPECT_EQ(Diagram().rows.GetSignal("B"), b);
    }
    ASSERT_EQ(Diagram().parms.getItemsInContainer(), 1);
    EXPECT_EQ(Diagram().parms.head.next->item, d);
    EXPECT_EQ(std::string(d->GetParmData()->name), "tpd");
    EXPECT_FALSE(Edge(k.clock ? b : a, 1).EventI.ParmListEmpty());
    EXPECT_FALSE(Edge(k.clock ? c : b, 1).EventI.ParmListEmpty());
    EXPECT_TRUE(d->GetEndingEvent().SignalI.Current() == (k.clock ? c : b));
    EXPECT_FALSE(onB.EventI.AttachedListEmpty());
    EXPECT_EQ(texts.getItemsInContainer(), 3);
    TAttachableIterator order(texts);
    EXPECT_EQ(order.PostInc(), edgeText);
    EXPECT_EQ(order.PostInc(), rowText);
    EXPECT_EQ(order.PostInc(), elsewhere);
    EXPECT_TRUE(rowText->IsAttachedTo(b));
  }
}

// Several rows removed in one command come back in their old order,
// whatever the order of their removal (the newest goes back first).
TEST_F(Undelete, SeveralRowsReturnInTheirOldOrder) {
  const std::vector<std::vector<int>> removals = {{1, 2, 3}, {3, 2, 1}, {2, 1, 3}, {0, 4}, {4, 0, 2}, {0, 1, 2, 3, 4}};
  for (const auto& order : removals) {
    NextCase();
    std::vector<TSignalObj*> all;
    for (const char* n : {"R0", "R1", "R2", "R3", "R4"}) all.push_back(Plain(n));
    TDelay* d = AddDelay(Edge(all[1], 1), Edge(all[2], 2), "d12", "5", "10");
    ClearRemLists();
    std::string trace;
    for (int i : order) {
      Remove(all[i]);
      trace += std::to_string(i) + " ";
    }
    SCOPED_TRACE("removed " + trace);
    EXPECT_EQ(Diagram().rows.getItemsInContainer(), 5 - static_cast<int>(order.size()));
    ::Undelete();
    EXPECT_EQ(Rows(), all);
    EXPECT_TRUE(boxes.Shown().empty());
    for (TSignalObj* r : all) EXPECT_EQ(Diagram().rows.GetSignal(r->name), r);
    EXPECT_EQ(Diagram().parms.getItemsInContainer(), 1);
    EXPECT_FALSE(Edge(all[1], 1).EventI.ParmListEmpty());
    EXPECT_FALSE(Edge(all[2], 2).EventI.ParmListEmpty());
    EXPECT_EQ(d->GetParmData()->GetInstances().getItemsInContainer(), 1);
    // Undelete restores once: a second call brings nothing back twice.
    ::Undelete();
    EXPECT_EQ(Rows(), all);
    EXPECT_EQ(Diagram().parms.getItemsInContainer(), 1);
  }
}

// A bus member that goes leaves its buses for good: the bus keeps its other
// members, and the undeleted row is not put back into it; a bus left
// without members goes with its last one and comes back with it, empty.
// (The view offers no undelete after such a removal.)
TEST_F(Undelete, ABusMemberLeavesItsBus) {
  TSignal* m0 = Plain("M0");
  TSignal* m1 = Plain("M1");
  auto makeBus = [this](std::initializer_list<TSignal*> members) {
    TSigObjList sel(false);
    for (TSignal* m : members) sel.Add(m, true);
    auto* bus = new TBus(sel, false);
    sel.Flush(false);
    Diagram().rows.Add(bus, true);
    return bus;
  };
  TBus* both = makeBus({m0, m1});
  TBus* alone = makeBus({m1});
  ASSERT_EQ(both->Members.getItemsInContainer(), 2);
  ASSERT_TRUE(m1->IsContained());

  ClearRemLists();
  Remove(m1);
  EXPECT_FALSE(m1->IsContained());
  EXPECT_EQ(both->Members.getItemsInContainer(), 1);
  EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{m0, both}));  // the empty bus went too
  EXPECT_EQ(RemSignals.Count(), 2);

  ::Undelete();
  EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{m0, m1, both, alone}));
  EXPECT_EQ(both->Members.getItemsInContainer(), 1);
  EXPECT_EQ(alone->Members.getItemsInContainer(), 0);
  EXPECT_FALSE(m1->IsContained());
}

// A later delete command forgets the earlier removal: its rows are gone
// for good, and only the latest removal comes back.
TEST_F(Undelete, OnlyTheLastRemovalComesBack) {
  TSignal* a = Plain("A");
  TSignal* b = Plain("B");
  TSignal* c = Plain("C");
  ClearRemLists();
  Remove(a);
  ClearRemLists();
  Remove(c);
  EXPECT_EQ(RemSignals.Count(), 1);
  ::Undelete();
  EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{b, c}));
}

// A formula that refers to a clock loses the reference while the clock is
// removed and finds it again after the undelete.
TEST_F(Undelete, FormulasFindARemovedClockAgain) {
  TRowsAndValuesExprHost host;
  struct TRestore {
    IExprHost* previous;
    ~TRestore() { SetExprHost(previous); }
  } restore{SetExprHost(&host)};
  TClock* clk = Clock("CLK");
  ASSERT_EQ(clk->SetPeriodExprStr("40"), 0);
  TClock* twice = Clock("TWICE");
  ASSERT_EQ(twice->SetPeriodExprStr("CLK.Period * 2"), 0);
  EXPECT_EQ(twice->GetPeriod(), 80);
  TParmData* uses = AddFree("half", "CLK.Period", "CLK.Period");
  ASSERT_EQ(uses->GetMinExprPtr()->GetErrorCode(), 0);
  EXPECT_DOUBLE_EQ(uses->GetMinExprPtr()->GetValue(), 40.0);

  ClearRemLists();
  Remove(clk);
  EXPECT_NE(uses->GetMinExprPtr()->GetErrorCode(), 0);
  EXPECT_NE(uses->GetMaxExprPtr()->GetErrorCode(), 0);
  EXPECT_NE(twice->GetPeriodErrorCode(), 0);

  ::Undelete();
  EXPECT_EQ(uses->GetMinExprPtr()->GetErrorCode(), 0);
  EXPECT_DOUBLE_EQ(uses->GetMinExprPtr()->GetValue(), 40.0);
  EXPECT_DOUBLE_EQ(uses->GetMaxExprPtr()->GetValue(), 40.0);
  EXPECT_EQ(clk->GetPeriodErrorCode(), 0);
  EXPECT_EQ(twice->GetPeriodErrorCode(), 0);
  EXPECT_EQ(twice->GetPeriod(), 80);
}

// The grid spans number rows from 1, spacers left out; a removed row above
// a span moves it up, one inside it shortens it, one below leaves it, and
// neither the spacer after a row nor the end of the list shifts the count.
TEST_F(Undelete, GridSpansCloseTheRemovedRowsGap) {
  const struct {
    const char* what;
    int removed;  // index into the rows R1 R2 S R3 R4 (S a spacer)
    int first, last;
  } cases[] = {
      {"above the span", 0, 1, 2},             // R1, number 1
      {"first of the span, before a spacer", 1, 2, 2},  // R2, number 2: R3 starts it now
      {"the spacer", 2, 2, 3},                 // nothing changes
      {"last of the span", 3, 2, 2},           // R3, number 3
      {"last row of the list, below", 4, 2, 3},  // R4, number 4
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    NextCase();
    std::vector<TSignalObj*> all;
    all.push_back(Plain("R1"));
    all.push_back(Plain("R2"));
    all.push_back(AddSignal("", {}));
    all.push_back(Plain("R3"));
    all.push_back(Plain("R4"));
    ASSERT_TRUE(all[2]->IsSpacer());
    // The grid's own row is one that stays.
    TGridOptions& g = (k.removed == 0 ? all[4] : all[0])->GridOptions;
    g.Enabled = true;
    g.FirstSignal = 2;
    g.LastSignal = 3;
    ClearRemLists();
    if (all[k.removed]->IsSpacer()) UpdateGridOptionsOnRemove(*all[k.removed]);
    else Remove(all[k.removed]);
    EXPECT_EQ(g.FirstSignal, k.first);
    EXPECT_EQ(g.LastSignal, k.last);
  }
}

// The delete command's entry: a new removal of the rows the list holds, in
// the order given, each announced to the list's observers; one undelete
// brings back exactly those rows in their old places.
TEST_F(Undelete, RemoveSignalsTakesTheRowsTheListHolds) {
  TSignal* a = Plain("A");
  TSignal* b = Plain("B");
  TSignal* c = Plain("C");
  TSignal* d = Plain("D");
  TSignal stranger("X", '0');
  struct TSeen : TObserver {
    void ObserverNotified(int code, void* data) override { seen.push_back({code, data}); }
    std::vector<std::pair<int, void*>> seen;
  } observer;
  Diagram().rows.AddObserver(&observer);
  TSigObjList first(false);
  first.addAtTail(d);
  Diagram().rows.RemoveSignals(first);
  TSigObjList selection(false);
  selection.addAtTail(c);
  selection.addAtTail(&stranger);
  selection.addAtTail(b);
  Diagram().rows.RemoveSignals(selection);
  Diagram().rows.DeleteObserver(&observer);

  EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{a}));
  EXPECT_EQ(observer.seen, (std::vector<std::pair<int, void*>>{{2, d}, {2, c}, {2, b}}));
  EXPECT_EQ(RemSignals.Count(), 2);  // the first removal was forgotten
  ::Undelete();
  EXPECT_EQ(Rows(), (std::vector<TSignalObj*>{a, b, c}));
}

// Hiding a row hides what is attached to it (parameters indirectly, texts
// directly); the hidden-row queries see it, and showing every row again
// brings the attached objects back too.
TEST_F(Undelete, HiddenRowsAndWhatHangsOnThem) {
  TSignal* a = Plain("A");
  TSignal* b = Plain("B");
  TSignal* c = Plain("C");
  TDelay* d = AddDelay(Edge(a, 1), Edge(b, 1), "tpd", "5", "10");
  TAttachable* onB = TextOnEdge(Edge(b, 2));
  TAttachable* onC = TextOnRow(c);
  EXPECT_FALSE(Diagram().rows.HasHiddenSignals());

  TSigObjList hide(false);
  hide.addAtTail(b);
  hide.addAtTail(c);
  Diagram().rows.SetHiddenSignals(hide);
  Diagram().rows.SetHiddenSignals(hide);  // hidden already: no change
  EXPECT_TRUE(b->Hidden && c->Hidden);
  EXPECT_TRUE(d->IndirectHidden);
  EXPECT_FALSE(d->GetHide());
  EXPECT_TRUE(onB->Hidden && onC->Hidden);
  EXPECT_TRUE(Diagram().rows.HasHiddenSignals());
  TSigObjList hidden(false);
  Diagram().rows.GetHiddenSignals(hidden);
  std::vector<TSignalObj*> got;
  for (TSigObjIterator it(hidden); it.NotAtTail(); it.PostInc()) got.push_back(it.Current());
  EXPECT_EQ(got, (std::vector<TSignalObj*>{b, c}));
  hidden.flush(0);

  Diagram().rows.UnhideAllSignals();
  EXPECT_FALSE(Diagram().rows.HasHiddenSignals());
  EXPECT_FALSE(b->Hidden || c->Hidden);
  EXPECT_FALSE(d->IndirectHidden);
  EXPECT_FALSE(onB->Hidden || onC->Hidden);
  EXPECT_FALSE(a->Hidden);
}

// Parameters are hidden for several reasons; showing them all again clears
// only their own flags, and the program's internal ones ("$$" values) can
// keep theirs.
TEST_F(Undelete, HiddenParametersAndValues) {
  TSignal* a = Plain("A");
  TSignal* b = Plain("B");
  TDelay* own = AddDelay(Edge(a, 1), Edge(b, 1), "tpd", "5", "10");
  TDelay* internal = AddDelay(Edge(a, 2), Edge(b, 2), "$$int", "1", "2");
  TDelay* indirect = AddDelay(Edge(b, 1), Edge(a, 2), "tq", "1", "2");
  ASSERT_TRUE(internal->IsInternal());
  TParmList& parms = Diagram().parms;
  EXPECT_FALSE(parms.HasHiddenParms());
  EXPECT_FALSE(Diagram().values.HasHiddenParmDatas());

  indirect->SetIndirectHidden(true);
  EXPECT_TRUE(parms.HasHiddenParms());
  TParmList ownHidden(false);
  parms.GetHiddenParms(ownHidden);
  EXPECT_EQ(ownHidden.getItemsInContainer(), 0);  // indirect hiding is no own flag

  own->SetHide(true);
  internal->SetHide(true);
  parms.GetHiddenParms(ownHidden);
  EXPECT_EQ(ownHidden.getItemsInContainer(), 2);
  ownHidden.flush(0);
  parms.UnhideAllParms(true);
  EXPECT_FALSE(own->GetHide());
  EXPECT_TRUE(internal->GetHide());
  EXPECT_TRUE(indirect->IndirectHidden);
  parms.UnhideAllParms(false);
  EXPECT_FALSE(internal->GetHide());

  own->GetParmData()->SetHide(true, false);
  EXPECT_TRUE(Diagram().values.HasHiddenParmDatas());
}

}  // namespace
}  // namespace parmtest
