// Delays: the times they give their ending edges, the delay rules of an
// edge where several end, dragging the ending edge, moves along chains,
// locks, the zero delay, violations, labels, critical-path colours and the
// record; clock buffer delays and their handles.
#include <gtest/gtest.h>

#include <sstream>

#include "model/parameters/clockdelay.h"
#include "model/parm_fixture.h"
#include "model/signals/clock.h"

namespace parmtest {
namespace {

// Places edges through delays on the ParmTest diagram and checks the times, locks, labels, colours
// and records that result. A typical test adds signals, connects two edges with AddDelay, which
// places the ending edge at once, and then changes formulas, rules or edges. Setting an edge's
// times directly leaves its delays untold, while Drag also notifies them. The last tests cover
// clock buffer delays, whose handles count references and delete the delay with the last one.
class Delay : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    options->SmartParameterSharing = false;
  }
  static double Min(const TSmartEvent& e) { return e.EventI.GetMinTime(); }
  static double Max(const TSmartEvent& e) { return e.EventI.GetMaxTime(); }
  // The user moves an edge: its times before the move are kept, the new
  // ones set, and its parameters told.
  static void Drag(TSmartEvent e, double min, double max) {
    // The old times have to be saved before the setters overwrite them.
    e.EventI.SaveOldTimes();
    e.EventI.SetMinTime(min);
    e.EventI.SetMaxTime(max);
    e.EventI.NotifyParms(nullptr);
  }
};

TEST_F(Delay, TimesFromTheStartingEdge) {
  TSignal* a = AddSignal("A", {{'1', 100, 102}});
  TSignal* b = AddSignal("B", {{'1', 200}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "10");
  double t = 0;
  // The starting edge is a window, so its minimum feeds the minimum (100 + 5) and its maximum the
  // maximum (102 + 10).
  d->CalcMinTime(t);
  EXPECT_DOUBLE_EQ(t, 105.0);
  d->CalcMaxTime(t);
  EXPECT_DOUBLE_EQ(t, 112.0);
  EXPECT_DOUBLE_EQ(Min(d->GetEndingEvent()), 105.0);
  EXPECT_DOUBLE_EQ(Max(d->GetEndingEvent()), 112.0);
  // This is the spread of the delay's own values, 10 - 5, not the 7 between the ending edge's
  // times.
  EXPECT_DOUBLE_EQ(d->GetUncertainty(), 5.0);
  EXPECT_TRUE(d->IsDominant());

  // The times stay between 0 and the end of the drawing window's range.
  d->SetMinExprStr("-500");
  // 100 - 500 would be -400, which is raised to 0.
  d->CalcMinTime(t);
  EXPECT_DOUBLE_EQ(t, 0.0);
  parmHost.maxTime = 150;
  d->SetMaxExprStr("500");
  // 102 + 500 would be 602, which is cut to 150.
  d->CalcMaxTime(t);
  EXPECT_DOUBLE_EQ(t, 150.0);
}

TEST_F(Delay, RulesOfAnEdgeWhereSeveralEnd) {
  TSignal* a = AddSignal("A", {{'1', 0}});
  TSignal* b = AddSignal("B", {{'1', 0}});
  TSignal* c = AddSignal("C", {{'1', 50}});
  AddDelay(Edge(a, 0), Edge(c, 0), "d1", "10", "25");
  TDelay* d2 = AddDelay(Edge(b, 0), Edge(c, 0), "d2", "30", "40");
  const struct {
    int rule;
    double min, max;
  } cases[] = {{1, 10, 25}, {2, 30, 40}, {3, 10, 40}, {4, 30, 30}};
  // d1 asks for 10 to 25 and d2 for 30 to 40. Rule 1 takes the smaller of both times, rule 2 the
  // larger, rule 3 the smallest minimum with the largest maximum. Under rule 4 both times are 30:
  // the largest minimum, 30, lies past the smallest maximum, 25.
  for (const auto& k : cases) {
    Edge(c, 0).EventI.SetDelayRule(k.rule);
    EXPECT_DOUBLE_EQ(Min(Edge(c, 0)), k.min) << "rule " << k.rule;
    EXPECT_DOUBLE_EQ(Max(Edge(c, 0)), k.max) << "rule " << k.rule;
  }
  // The diagram's default applies for rule 0.
  options->DefDelayRule = 2;
  Edge(c, 0).EventI.SetDelayRule(0);
  EXPECT_DOUBLE_EQ(Min(Edge(c, 0)), 30.0);
  // Two delays between different edges: none dominates.
  EXPECT_EQ(Edge(c, 0).EventI.GetDominantDelay(), nullptr);

  // Removing one places the edge from the other.
  MovedEvents.Flush();
  TParmIterator at(Diagram().parms);
  // Remove works through an iterator, which has to stand on d2 first.
  ASSERT_TRUE(at.FindFromStart(d2));
  d2->Remove(at);
  EXPECT_DOUBLE_EQ(Min(Edge(c, 0)), 10.0);
  EXPECT_DOUBLE_EQ(Max(Edge(c, 0)), 25.0);
  // The list was emptied before the removal, so this counts C's edge alone, once although both of
  // its times changed.
  EXPECT_EQ(MovedEvents.getItemsInContainer(), 1);
}

TEST_F(Delay, DraggingTheEndingEdge) {
  TSignal* a = AddSignal("A", {{'1', 10, 12}});
  TSignal* b = AddSignal("B", {{'1', 100}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "5");
  ASSERT_DOUBLE_EQ(Min(Edge(b, 0)), 15.0);
  // A dominant delay pulls its starting edge along, width and all.
  Drag(Edge(b, 0), 18, 20);
  EXPECT_DOUBLE_EQ(Min(d->GetStartingEvent()), 13.0);
  EXPECT_DOUBLE_EQ(Max(d->GetStartingEvent()), 15.0);

  // A clocked delay does not.
  d->GetParmData()->SetClockData("A", "pos");
  Drag(Edge(b, 0), 30, 30);
  // An unclocked delay would have pulled the edge to 30 - 5 = 25.
  EXPECT_DOUBLE_EQ(Min(d->GetStartingEvent()), 13.0);
}

TEST_F(Delay, MoveStartingEdgeUnderTheRules) {
  TSignal* a = AddSignal("A", {{'1', 10, 12}});
  TSignal* b = AddSignal("B", {{'1', 100}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "10");
  ASSERT_DOUBLE_EQ(Max(Edge(b, 0)), 22.0);
  auto place = [&](int rule) {
    // The rule is set first because setting it places the edge from its delays again, which would
    // overwrite the 25 and 30 given below.
    Edge(b, 0).EventI.SetDelayRule(rule);
    Edge(a, 0).EventI.SetMinTime(10);
    Edge(a, 0).EventI.SetMaxTime(12);
    Edge(b, 0).EventI.SetMinTime(25);
    Edge(b, 0).EventI.SetMaxTime(30);
  };
  place(2);
  EXPECT_FALSE(d->MoveStartingEdge()) << "latest transitions: later requirements move nothing";
  EXPECT_DOUBLE_EQ(Min(Edge(a, 0)), 10.0);
  place(1);
  EXPECT_TRUE(d->MoveStartingEdge());
  // The minimum asks for 25 - 5 = 20. The maximum asks for 30 - 10 = 20, and less the window's
  // width of 2 that is 18. The window keeps its width, so it ends at 20.
  EXPECT_DOUBLE_EQ(Min(Edge(a, 0)), 18.0) << "the smaller of a = 20 and b - w = 18";
  EXPECT_DOUBLE_EQ(Max(Edge(a, 0)), 20.0);
  d->EnforceOnStartingEdge();
  // Here the minimum itself goes to 20, and the width of 2 carries the maximum to 22.
  EXPECT_DOUBLE_EQ(Min(Edge(a, 0)), 20.0);
  EXPECT_DOUBLE_EQ(Max(Edge(a, 0)), 22.0);
}

TEST_F(Delay, ALongChainFollowsAMoveOfItsFirstEdge) {
  constexpr int kDelays = 10000;
  std::vector<TEv> events;
  // The edges are 5 apart, as the delays demand, so the chain is already in place before the drag.
  for (int i = 0; i <= kDelays; ++i) events.push_back({i % 2 ? '0' : '1', 5.0 * i});
  TSignal* row = AddSignal("R", events);
  TParmData* tpd = AddFree("tpd", "5", "5");
  TSmartEvent from = Edge(row, 0);
  for (int i = 0; i < kDelays; ++i) {
    TSmartEvent to = from;
    to.EventI.GoNext();
    // All the delays share the one value tpd. Each must be in the diagram's list and in the lists
    // of its two edges before a move can travel through it.
    auto* d = new TDelay(from, to, tpd, false);
    Diagram().parms.Add(d);
    d->AddToEventParmLists();
    from = to;
  }
  Drag(Edge(row, 0), 3, 3);
  // The first edge moves from 0 to 3, and the shift of 3 reaches the last edge, from 50000 to
  // 50003.
  EXPECT_DOUBLE_EQ(Max(Edge(row, kDelays)), 3.0 + 5.0 * kDelays);
  // There are 10001 edges, but the dragged one is not counted.
  EXPECT_EQ(MovedEvents.getItemsInContainer(), kDelays);

  // A loop check and a lock walk along the same chain end without nesting.
  TSmartEvent last = Edge(row, kDelays);
  last.EventI.SetEdgeLockedDirect(true);
  // Only the last edge is locked directly, so the answer for the first one has to come through all
  // 10000 delays.
  EXPECT_TRUE(Edge(row, 0).EventI.IsEdgeLocked());
  EXPECT_FALSE(Diagram().parms.head.next->item->FormsDelayLoopStart());
}

TEST_F(Delay, LocksTravelAlongDominantDelays) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 20}});
  TSignal* c = AddSignal("C", {{'1', 30}});
  AddDelay(Edge(a, 0), Edge(b, 0), "d1", "5", "5");
  TDelay* d2 = AddDelay(Edge(b, 0), Edge(c, 0), "d2", "5", "5");
  EXPECT_FALSE(Edge(a, 0).EventI.IsEdgeLocked());
  Edge(c, 0).EventI.SetEdgeLockedDirect(true);
  // The lock on C reaches B through d2 and A through d1, as each of the two delays sets its ending
  // edge.
  EXPECT_TRUE(Edge(a, 0).EventI.IsEdgeLocked());
  EXPECT_TRUE(Edge(a, 0).EventI.IsEdgeLockedIndirect());
  TEventIterator::ShoveFlag = true;
  EXPECT_FALSE(Edge(a, 0).EventI.IsEdgeLocked()) << "the shove switch lifts locks";
  EXPECT_TRUE(Edge(a, 0).EventI.IsEdgeLockedIndirect());
  // The switch is static, so left on it would lift locks in later tests too.
  TEventIterator::ShoveFlag = false;
  EXPECT_TRUE(d2->XLocksEvent(Edge(b, 0).EventI));
  // A delay that does not set its ending edge carries no lock.
  Edge(c, 0).EventI.SetMinTime(40);
  Edge(c, 0).EventI.SetMaxTime(40);
  // d2 asks for 15 + 5 = 20 while C stands at 40. C is still locked, but the path to A is broken
  // at d2.
  EXPECT_FALSE(Edge(a, 0).EventI.IsEdgeLocked());
}

TEST_F(Delay, LoopsReadFromAFileEndTheWalks) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 15}});
  // The two records lead from A to B and back to A, a loop that reading accepts.
  ASSERT_TRUE(ReadBody("DELAY\tab\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n"
                       "DELAY\tba\nFROM\tB\tE0\tS1\nTO\tA\tE0\tS0\nPROPS!\n!\n"));
  for (DListElement<TParm*>* e = Diagram().parms.head.next; e != &Diagram().parms.tail; e = e->next) {
    e->item->SetMinExprStr("5");
    e->item->SetMaxExprStr("5");
  }
  EXPECT_FALSE(Edge(a, 0).EventI.IsEdgeLocked());
  Edge(b, 0).EventI.SetEdgeLockedDirect(true);
  // The result does not matter, only that the call returns: each edge depends on the other, so a
  // walk that did not notice the loop would never end.
  Edge(a, 0).EventI.IsEdgeLocked();
  EXPECT_TRUE(static_cast<TDelay*>(Diagram().parms.head.next->item)->FormsDelayLoopStart());
}

TEST_F(Delay, ZeroDelay) {
  TSignal* a = AddSignal("A", {{'1', 10}, {'0', 20}});
  TSignal* b = AddSignal("B", {{'1', 12}, {'0', 25}});
  TDelay* z1 = AddDelay(Edge(a, 0), Edge(b, 0), nullptr, nullptr, nullptr);
  z1->MakeZeroDelay();
  TDelay* z2 = AddDelay(Edge(a, 1), Edge(b, 1), nullptr, nullptr, nullptr);
  // The pointer is fetched before MakeZeroDelay replaces the value, and later only looked up by
  // address, never followed.
  TParmData* own = z2->GetParmData();
  z2->MakeZeroDelay();
  EXPECT_EQ(z1->GetParmData(), z2->GetParmData());
  EXPECT_EQ(Diagram().values.getPos(own), -1) << "the value the second one had is gone";
  TParmData* zero = z1->GetParmData();
  EXPECT_EQ(zero->name, "$$ZERODELAY");
  EXPECT_TRUE(zero->hidden);
  EXPECT_TRUE(z1->hidden);
  EXPECT_EQ(zero->Comment, "Internal delay used to bind edges");
  EXPECT_DOUBLE_EQ(Min(Edge(b, 0)), 10.0);
  EXPECT_TRUE(z1->IsZeroDelay(Edge(a, 0).EventI, Edge(b, 0).EventI));
  // Both ends have to match: z1 starts on the first edge of A, not the second.
  EXPECT_FALSE(z1->IsZeroDelay(Edge(a, 1).EventI, Edge(b, 0).EventI));
  EXPECT_EQ(Edge(a, 0).EventI.GetZeroDelayTo(Edge(b, 0).EventI), z1);
  zero->SetName("$$ZERODELAY ");
  // The value is recognised by its exact name, so one trailing space is enough to end the match.
  EXPECT_FALSE(z1->IsZeroDelay(Edge(a, 0).EventI, Edge(b, 0).EventI));
  std::ostringstream os;
  WriteBody();
  z1->printOnTiming(os);
  // rfind with position 0 can match only at the start of the text, which makes this a prefix
  // check.
  EXPECT_EQ(os.str().rfind("HIDDEN\tDELAY\t$$ZERODELAY \n", 0), 0u) << os.str();
}

TEST_F(Delay, Violations) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 15}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", nullptr, "5");
  EXPECT_FALSE(d->IsViolated()) << "an empty minimum, a matching maximum";
  // Round-off within the time tolerance is no violation.
  Edge(b, 0).EventI.SetMaxTime(15.0005);
  EXPECT_FALSE(d->IsViolated());
  Edge(b, 0).EventI.SetMaxTime(15.5);
  EXPECT_TRUE(d->IsViolated());
  // The edge goes back to its matching time so that only the broken formula can cause the next
  // violation.
  Edge(b, 0).EventI.SetMaxTime(15.0);
  d->SetMinExprStr("(");
  EXPECT_TRUE(d->IsViolated()) << "a formula in error";
}

TEST_F(Delay, Labels) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 15}});
  // "1 +" is an incomplete formula. Labels that show values leave the maximum empty, while those
  // that show formulas print it as typed.
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "1 +");
  d->GetParmData()->SetComment("note");
  unsigned kind = 0;
  const struct {
    TParmLabel label;
    const char* text;
  } cases[] = {{kLabelName, "tpd"},           {kLabelValues, "[5,]"},           {kLabelMargins, "[5,]"},
               {kLabelFormulas, "[5,1 +]"},    {kLabelComment, "note"},          {kLabelDistance, "<5,5>"},
               {kLabelNameAndValues, "tpd [5,]"}, {42, ""}};
  for (const auto& c : cases) {
    d->DisplayAs = c.label;
    // The second argument asks for plain text, and kind reports what came back: 1 for plain, 2 for
    // rich text. The unknown label 42 gives an empty string.
    EXPECT_EQ(d->GetDisplayStringPtr(kind, true), c.text) << c.label;
    EXPECT_EQ(kind, 1u);
  }
  d->DisplayAs = kLabelName;
  EXPECT_EQ(RTFToPlain(d->GetDisplayStringPtr(kind, false)), "tpd");
  EXPECT_EQ(kind, 2u);
  options->RTFSupport = 0;
  d->GetDisplayStringPtr(kind, false);
  EXPECT_EQ(kind, 1u) << "without rich-text support labels are plain";
  options->RTFSupport = 1;
  d->DisplayAs = kLabelCustom;
  d->SetCustom("%n=%mv..%Mv {%c}");
  // The codes stand for the name, the minimum value, the maximum value and the comment. The
  // maximum is empty again because its formula has no value.
  EXPECT_EQ(d->GetDisplayStringPtr(kind, true), "tpd=5.. {note}");
  d->DisplayAs = kLabelStyle;
  GetDiagramStyle()->ParamDispPref = kLabelFormulas;
  // kLabelStyle hands the choice to the diagram style's preference.
  EXPECT_EQ(d->GetDisplayStringPtr(kind, true), "[5,1 +]");
  GetDiagramStyle()->ParamDispPref = kLabelName;
}

TEST_F(Delay, ClockedDelayWithTooFewEdges) {
  AddSignal("clk", {{'1', 10}, {'0', 15}, {'1', 20}, {'0', 25}});
  TSignal* a = AddSignal("A", {{'1', 12}});
  TSignal* b = AddSignal("B", {{'1', 40}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "cd", nullptr, nullptr);
  // From here on the formulas count "pos" edges of clk instead of time: 1 puts the ending edge at
  // 15, not at 12 + 1 = 13.
  d->GetParmData()->SetClockData("clk", "pos");
  d->SetMinExprStr("1");
  d->SetMaxExprStr("1");
  EXPECT_DOUBLE_EQ(Min(Edge(b, 0)), 15.0) << "one rising edge (20): up to the event before it";
  d->SetMaxExprStr("5");
  d->SetMinExprStr("5");
  EXPECT_DOUBLE_EQ(Min(Edge(b, 0)), 15.0) << "too few edges: the ending edge stays";
  options->ShowCriticalPaths = true;
  // Red marks a delay that cannot find enough clock edges.
  EXPECT_EQ(d->CalcCriticalPathColor(), RGB(255, 0, 0));
}

TEST_F(Delay, CriticalPathColours) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 15}});
  TSignal* c = AddSignal("C", {{'1', 10}});
  TDelay* tight = AddDelay(Edge(a, 0), Edge(b, 0), "tight", "5", "8");
  TDelay* loose = AddDelay(Edge(c, 0), Edge(b, 0), "loose", "2", "9");
  // tight asks for 15 to 18 and loose for 12 to 19, so this rule takes both times from loose.
  Edge(b, 0).EventI.SetDelayRule(3);  // smallest minimum, largest maximum
  options->ShowCriticalPaths = true;
  ASSERT_DOUBLE_EQ(Min(Edge(b, 0)), 12.0);
  ASSERT_DOUBLE_EQ(Max(Edge(b, 0)), 19.0);
  EXPECT_EQ(loose->CalcCriticalPathColor(), 0u) << "sets both times";
  EXPECT_EQ(tight->CalcCriticalPathColor(), RGB(80, 80, 80)) << "sets neither";
  // Now the smaller maximum wins, 18 from tight, while the minimum of 12 still comes from loose.
  Edge(b, 0).EventI.SetDelayRule(1);
  EXPECT_EQ(tight->CalcCriticalPathColor(), RGB(0, 255, 0)) << "sets only the maximum (18)";
  EXPECT_EQ(loose->CalcCriticalPathColor(), RGB(0, 0, 255)) << "sets only the minimum (12)";
  options->ShowCriticalPaths = false;
  EXPECT_EQ(tight->CalcCriticalPathColor(), 0u);
}

TEST_F(Delay, RecordHeader) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 15}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "5");
  WriteBody();
  std::ostringstream visible;
  d->printOnTiming(visible);
  EXPECT_EQ(visible.str().rfind("DELAY\ttpd\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\n", 0), 0u) << visible.str();
  d->hidden = true;
  std::ostringstream hidden;
  d->printOnTiming(hidden);
  EXPECT_EQ(hidden.str().rfind("HIDDEN\tDELAY\ttpd\n", 0), 0u);
}

// ---------------------------------------------------------------------------
// Clock buffer delays

int gDeletedClockDelays = 0;
// Counts destructions, so a test can tell when the last handle has let go.
class TCountedClockDelay : public TClockDelay {
 public:
  ~TCountedClockDelay() override { ++gDeletedClockDelays; }
};

TEST_F(Delay, HandlesCountOnlyClockDelays) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 15}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "5");
  {
    TSmartDelayPtr h(d);
    TSmartDelayPtr copy(h);
    TSmartDelayPtr other;
    other = copy;
    // Assigning the raw pointer has to work like assigning another handle.
    other = d;
  }
  EXPECT_EQ(d->GetNameString(), "tpd") << "an ordinary delay outlives its handles";

  gDeletedClockDelays = 0;
  {
    TSmartDelayPtr h(new TCountedClockDelay);
    {
      TSmartDelayPtr copy(h);
      EXPECT_EQ(static_cast<TClockDelay*>(copy.Get())->GetRefCount(), 2);
    }
    EXPECT_EQ(gDeletedClockDelays, 0);
    // If the old reference were dropped before the new one was taken, the count would pass through
    // 0 and the delay would be deleted while still in use.
    h = h.Get();
    EXPECT_EQ(static_cast<TClockDelay*>(h.Get())->GetRefCount(), 1) << "assigning the same delay keeps one reference";
  }
  // The inner copy has gone without deleting anything; the end of h's scope removes the last
  // reference.
  EXPECT_EQ(gDeletedClockDelays, 1);
}

TEST_F(Delay, ClockBufferDelays) {
  auto* clock = new TClock(false);
  clock->SetName("clk");
  Diagram().rows.Add(clock, true);
  clock->MakeDefault(100);
  TClockBufferValues& v = GetClockBufferValues(*clock);
  EXPECT_EQ(v.Rising.name, "$$clk_BufferRising");
  EXPECT_EQ(v.Falling.name, "$$clk_BufferFalling");
  EXPECT_EQ(v.Rising.GetMinExprPtr()->GetName(), "MinLH");
  EXPECT_EQ(v.Falling.GetMaxExprPtr()->GetName(), "MaxHL");
  EXPECT_TRUE(v.Rising.IsInternal());
  EXPECT_EQ(v.RisingFallingGroup.Members.getItemsInContainer(), 2);
  clock->SetName("c2");
  // Called for its effect: the names follow the clock's new name only when the values are asked
  // for again, and v still refers to the same object.
  GetClockBufferValues(*clock);
  EXPECT_EQ(v.Rising.name, "$$c2_BufferRising");
  EXPECT_EQ(v.Falling.name, "$$c2_BufferFalling");
  EXPECT_EQ(v.RisingFallingGroup.Name, "$$c2_BufferRisingFalling");

  // An unbuffered edge of a clock without reference clock has none.
  TSmartEvent ideal;
  ideal.SignalI = Edge(clock, 0).SignalI;
  ideal.EventI = clock->GetFirstUnbufferedEventI();
  EXPECT_TRUE(GetRisingDelay(*clock, ideal).IsNull());

  // A buffered edge's delay starts on the unbuffered edge of its number.
  TSmartEvent seven = Edge(clock, 7);
  TSmartDelayPtr d = seven.GetDominantDelay();
  ASSERT_FALSE(d.IsNull());
  EXPECT_EQ(d->GetStartingEvent().EventI.GetEventNumber(), 7);
  EXPECT_FALSE(d->GetStartingEvent().EventI.IsBuffered());
  EXPECT_TRUE(d->GetEndingEvent().EventI == seven.EventI);
  EXPECT_EQ(d->GetCorFactor(), 0.0L);
  // The state is the level before the edge, so '1' means a falling edge.
  EXPECT_EQ(d->GetParmData(), seven.EventI.GetState() == '1' ? &v.Falling : &v.Rising);
  // An empty handle gives up the reference to the delay made for edge 7, so that the next line can
  // check that the values no longer list it.
  d = TSmartDelayPtr();
  EXPECT_FALSE(v.Rising.HasAnyInstances()) << "the buffer values keep no instance that is gone";
  DestroyClockBufferDelays(*clock);
}

}  // namespace
}  // namespace parmtest
