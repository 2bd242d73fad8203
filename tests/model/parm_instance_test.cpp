// Parameter instances: defined and bad formulas, sharing of values,
// renaming, moving edges with the loop refusal, distances along delay
// chains, removal and undelete.
#include <gtest/gtest.h>

#include "model/parm_fixture.h"
#include "model/signals/clock.h"

namespace parmtest {
namespace {

class ParmInstance : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    a = AddSignal("A", {{'1', 10}, {'0', 20}, {'1', 30}});
    b = AddSignal("B", {{'1', 50}, {'0', 60}, {'1', 70}});
    c = AddSignal("C", {{'1', 80}, {'0', 90}});
  }
  bool InOwnList(TParmData* v) const { return diagram->values.getPos(v) != -1; }
  TSignal* a = nullptr;
  TSignal* b = nullptr;
  TSignal* c = nullptr;
};

TEST_F(ParmInstance, DefinedAndBadFormulas) {
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "d", nullptr, nullptr);
  EXPECT_FALSE(d->HasBadFormula());
  EXPECT_FALSE(d->IsDefinedDelay()) << "both formulas empty";
  d->SetMinExprStr("1 +");
  EXPECT_TRUE(d->HasBadFormula());
  EXPECT_FALSE(d->IsDefinedDelay());
  d->SetMaxExprStr("5");
  EXPECT_TRUE(d->IsDefinedDelay());
  EXPECT_FALSE(d->IsDefinedMinDelay());
  EXPECT_TRUE(d->IsDefinedMaxDelay());
  TSetup* s = AddSetup(Edge(a, 1), Edge(b, 1), "s", "1", "2");
  EXPECT_FALSE(s->IsDefinedDelay()) << "only delays are defined delays";
}

TEST_F(ParmInstance, SmartSharingJoinsSimilarInstances) {
  options->SmartParameterSharing = true;
  TDelay* first = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "40", "40");
  auto* same = new TDelay(Edge(a, 2), Edge(b, 2));
  Diagram().parms.Add(same);
  EXPECT_EQ(same->GetParmData(), first->GetParmData()) << "same rows, same edge states";
  auto* other = new TDelay(Edge(a, 1), Edge(b, 2));
  Diagram().parms.Add(other);
  EXPECT_NE(other->GetParmData(), first->GetParmData()) << "another starting state";

  first->MakeZeroDelay();
  same->GetParmData()->DetachInstance(same);
  Diagram().parms.detach(same);
  delete same;
  auto* third = new TDelay(Edge(a, 2), Edge(b, 2));
  Diagram().parms.Add(third);
  EXPECT_NE(third->GetParmData(), first->GetParmData()) << "a zero delay's value is never shared";

  options->SmartParameterSharing = false;
  auto* unshared = new TDelay(Edge(a, 1), Edge(b, 2));
  Diagram().parms.Add(unshared);
  EXPECT_NE(unshared->GetParmData(), other->GetParmData());
}

TEST_F(ParmInstance, Renaming) {
  options->SmartParameterSharing = false;
  options->WarnOnDuplicateParameters = false;
  TDelay* d1 = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "40", "40");
  auto* d2 = new TDelay(Edge(a, 2), Edge(b, 2), d1->GetParmData(), false);
  Diagram().parms.Add(d2);
  d2->AddToEventParmLists();

  EXPECT_EQ(d1->InstanceNameChanged("tpd"), 1);
  EXPECT_EQ(d1->InstanceNameChanged("a+b"), -1);
  ASSERT_FALSE(parmHost.nameErrors.empty());
  EXPECT_EQ(parmHost.nameErrors.back(), -4);

  // One of two instances takes a name no value has: it gets a copy.
  EXPECT_EQ(d2->InstanceNameChanged("tpd2"), 0);
  EXPECT_EQ(d1->GetNameString(), "tpd");
  EXPECT_EQ(d2->GetNameString(), "tpd2");
  EXPECT_NE(d1->GetParmData(), d2->GetParmData());
  EXPECT_DOUBLE_EQ(d2->GetMinResult(), 40.0);
  // The only instance renames its value.
  TParmData* own = d2->GetParmData();
  EXPECT_EQ(d2->InstanceNameChanged("tpd3"), 0);
  EXPECT_EQ(d2->GetParmData(), own);
  EXPECT_EQ(own->name, "tpd3");

  // Joining a free parameter: no type message; the delay's old value, with
  // formulas, stays as a free parameter.
  TParmData* free = AddFree("F", "7", "9");
  boxes.Clear();
  EXPECT_EQ(d2->InstanceNameChanged("F"), 2);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(d2->GetParmData(), free);
  EXPECT_TRUE(InOwnList(own));
  EXPECT_EQ(own->GetParmType(), kParmFree);

  // Another kind's name is refused.
  AddSetup(Edge(a, 1), Edge(c, 1), "su", "1", nullptr);
  EXPECT_EQ(d1->InstanceNameChanged("su"), -3);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning: Duplicate Parmeter Name");
  EXPECT_EQ(d1->GetNameString(), "tpd");

  // With the warning on, the user is asked; No refuses.
  options->WarnOnDuplicateParameters = true;
  boxes.Clear();
  boxes.Answer(kv::IDNO);
  EXPECT_EQ(d1->InstanceNameChanged("F"), -3);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning: Duplicate Parameter Name");
}

TEST_F(ParmInstance, RenamingToALibraryValue) {
  TParmDataList library(true);
  auto* lib = new TParmData;
  lib->SetName("L");
  lib->SetMinExprStr("12");
  library.addAtTail(lib);
  parmHost.library = &library;
  options->WarnOnDuplicateParameters = true;
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", nullptr, nullptr);
  boxes.Clear();
  boxes.Answer(kv::IDYES);
  EXPECT_EQ(d->InstanceNameChanged("L"), 2);
  ASSERT_EQ(boxes.Shown().size(), 1u) << "no second question for a value just taken from the library";
  EXPECT_EQ(boxes.Shown()[0].caption, "Note: Duplicate Parameter in Library");
  ASSERT_NE(d->GetParmData(), lib);
  EXPECT_EQ(d->GetParmData(), Diagram().values.FindParmData("L"));
  EXPECT_DOUBLE_EQ(d->GetMinResult(), 12.0);
  EXPECT_EQ(Diagram().values.FindParmData("tpd"), nullptr) << "an empty old value goes";
  parmHost.library = nullptr;
}

TEST_F(ParmInstance, RemovalAndUndelete) {
  TDelay* withFormulas = AddDelay(Edge(a, 0), Edge(b, 0), "kept", "40", "40");
  TDelay* empty = AddDelay(Edge(a, 1), Edge(b, 1), "gone", nullptr, nullptr);
  TParmData* kept = withFormulas->GetParmData();
  TParmData* gone = empty->GetParmData();

  TParmIterator at(Diagram().parms);
  ASSERT_TRUE(at.FindFromStart(withFormulas));
  withFormulas->Remove(at);
  EXPECT_EQ(Diagram().parms.getPos(withFormulas), -1);
  EXPECT_TRUE(InOwnList(kept)) << "a value with formulas stays as a free parameter";
  EXPECT_EQ(kept->GetParmType(), kParmFree);
  EXPECT_TRUE(Edge(a, 0).EventI.ParmListEmpty());

  ASSERT_TRUE(at.FindFromStart(empty));
  empty->Rem(at);
  EXPECT_FALSE(InOwnList(gone));
  ASSERT_EQ(parmHost.deleted.size(), 1u);
  EXPECT_EQ(parmHost.deleted[0], gone);
  EXPECT_EQ(RemParms.Count(), 2);

  UndeleteRemLists();
  EXPECT_EQ(Diagram().parms.getItemsInContainer(), 2);
  EXPECT_TRUE(InOwnList(gone));
  EXPECT_TRUE(gone->InstanceSelected(empty));
  EXPECT_TRUE(kept->InstanceSelected(withFormulas));
  EXPECT_FALSE(Edge(a, 0).EventI.ParmListEmpty());
}

TEST_F(ParmInstance, MovingTheEndingEdge) {
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "8");
  EXPECT_DOUBLE_EQ(Edge(b, 0).EventI.GetMinTime(), 15.0);
  EXPECT_DOUBLE_EQ(Edge(b, 0).EventI.GetMaxTime(), 18.0);
  MovedEvents.Flush();
  TSmartEvent target = Edge(c, 1);
  ASSERT_TRUE(d->SetEndEvent(&target));
  EXPECT_DOUBLE_EQ(Edge(b, 0).EventI.GetMinTime(), 18.0) << "the event left collapses to its maximum";
  EXPECT_DOUBLE_EQ(Edge(b, 0).EventI.GetMaxTime(), 18.0);
  EXPECT_EQ(d->GetEndingEvent().GetSignal(), c);
  EXPECT_DOUBLE_EQ(Edge(c, 1).EventI.GetMinTime(), 15.0);
  bool listed = false;
  for (DListElement<TSmartEvent*>* e = MovedEvents.head.next; e != &MovedEvents.tail; e = e->next)
    listed |= e->item->EventI == Edge(b, 0).EventI;
  EXPECT_TRUE(listed);

  // A loop of delays is refused, the edge stays.
  TDelay* back = AddDelay(Edge(c, 1), Edge(b, 2), "back", "1", "1");
  boxes.Clear();
  TSmartEvent start = Edge(a, 0);
  EXPECT_FALSE(back->SetEndEvent(&start));
  EXPECT_EQ(back->GetEndingEvent().GetSignal(), b);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Delay loop would overly constrain design.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: Loops not allowed");

  // No delay ends on a clock.
  auto* clock = new TClock(false);
  clock->SetName("ck");
  Diagram().rows.Add(clock, true);
  clock->MakeDefault(100);
  boxes.Clear();
  TSmartEvent onClock = Edge(clock, 2);
  EXPECT_FALSE(back->SetEndEvent(&onClock));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Delays cannot  end on a clock edge.");
}

TEST_F(ParmInstance, CommonUncertaintyOfASharedAncestor) {
  TSignal* root = AddSignal("R", {{'1', 10, 14}});
  AddDelay(Edge(root, 0), Edge(b, 0), "d1", "5", "5");
  AddDelay(Edge(root, 0), Edge(c, 0), "d2", "8", "8");
  ASSERT_DOUBLE_EQ(Edge(b, 0).EventI.GetMinTime(), 15.0);
  ASSERT_DOUBLE_EQ(Edge(c, 0).EventI.GetMaxTime(), 22.0);
  TSetup* s = AddSetup(Edge(b, 0), Edge(c, 0), "su", "1", nullptr);
  double dmin = 0, dmax = 0;
  s->GetDistance(dmin, dmax);
  EXPECT_DOUBLE_EQ(dmin, 3.0) << "18 - 19 + 4";
  EXPECT_DOUBLE_EQ(dmax, 3.0) << "22 - 15 - 4";
  EXPECT_DOUBLE_EQ(s->CalcCommonUncertainty(), 4.0);

  TSetup* direct = AddSetup(Edge(root, 0), Edge(b, 0), "su2", "1", nullptr);
  direct->GetDistance(dmin, dmax);
  EXPECT_DOUBLE_EQ(dmin, 5.0);
  EXPECT_DOUBLE_EQ(dmax, 5.0);
  EXPECT_EQ(TParm::GetDelayChainHead(s->GetEndingEvent())->EventI, Edge(root, 0).EventI);

  TSetup* unrelated = AddSetup(Edge(a, 0), Edge(b, 0), "su3", "1", nullptr);
  EXPECT_DOUBLE_EQ(unrelated->CalcCommonUncertainty(), 0.0);
}

TEST_F(ParmInstance, TimeTolerance) {
  EXPECT_TRUE(IsReallyEqual(1.0, 1.0009765625));
  EXPECT_FALSE(IsReallyEqual(1.0, 1.001));
}

TEST_F(ParmInstance, EdgesByRowNameAndNames) {
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "40", "40");
  EXPECT_EQ(d->GetInstanceName(), "tpd: from A(10) to B(50)");
  boxes.Clear();
  EXPECT_FALSE(d->SetSource("nowhere", 0));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Signal Not Found");
  EXPECT_EQ(boxes.Shown()[0].text, "nowhere");
  EXPECT_EQ(d->GetStartingEvent().GetSignal(), a);
  ASSERT_TRUE(d->SetSource("C", 1));
  EXPECT_EQ(d->GetStartingEvent().GetSignal(), c);
  EXPECT_TRUE(Edge(a, 0).EventI.ParmListEmpty());
  EXPECT_FALSE(Edge(c, 1).EventI.ParmListEmpty());
  EXPECT_TRUE(d->IsAttachedTo(c));
  EXPECT_FALSE(d->IsAttachedTo(a));
  d->SetContainingSignalToBottom();
  EXPECT_EQ(d->ContainingSignal.Current(), c) << "C lies below B";
}

}  // namespace
}  // namespace parmtest
