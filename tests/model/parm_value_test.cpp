// Parameter values: defaults, naming, the fan-out to instances, rich
// texts, the value list with its duplicate rules and groups, results with
// their fall-back, counting of clock edges, result texts and margins.
#include <gtest/gtest.h>

#include "model/parm_fixture.h"
#include "model/signals/clock.h"

namespace parmtest {
namespace {

class ParmValue : public ParmTest {
 protected:
  // A row whose events at 10, 15, ... 10 + 5 (n - 1) alternate 1, 0, 1, ...
  TSignal* AlternatingRow(const char* name, int n) {
    std::vector<TEv> events;
    for (int i = 0; i < n; ++i) events.push_back({i % 2 == 0 ? '1' : '0', 10.0 + 5 * i});
    return AddSignal(name, events);
  }
};

TEST_F(ParmValue, NewValueDefaults) {
  TParmData v;
  EXPECT_EQ(v.ClockName, "Unclocked");
  EXPECT_EQ(v.ClockEdge, "neg");
  EXPECT_STREQ(v.Props.GetValueOrBlank("IsApplyInput"), "False");
  EXPECT_EQ(v.GetMinError(), EXPR_EMPTY);
  EXPECT_EQ(v.GetMaxError(), EXPR_EMPTY);
  EXPECT_EQ(v.GetParmType(), kParmFree);
  EXPECT_FALSE(v.hidden);
}

TEST_F(ParmValue, NamingRules) {
  TParmData v;
  const struct {
    const char* name;
    int code;
  } cases[] = {{"a,b", -7}, {"a+b", -4}, {"a-b", -4}, {"a/b", -4}, {"a*b", -4}, {"'a", -6},
               {"a b", -2}, {"a\tb", -2}, {"", -1},   {"12", 0},    {"1.5", 0},  {"tpd_1", 0}};
  for (const auto& c : cases) EXPECT_EQ(v.IsBadName(c.name), c.code) << c.name;
}

TEST_F(ParmValue, TryNameRefusesTakenNameAndResolvesFormulas) {
  TParmData* a = AddFree("A", "1", nullptr);
  TParmData* b = AddFree("B", "2", nullptr);
  EXPECT_EQ(b->TryName("A"), -3);
  EXPECT_EQ(b->name, "B");

  // A formula that names a value not there yet is in error; once a value
  // takes that name, the formula is valid.
  a->SetMinExprStr("Y + 1");
  EXPECT_NE(a->GetMinError(), EXPR_OK);
  ASSERT_EQ(b->TryName("Y"), 0);
  EXPECT_EQ(a->GetMinError(), EXPR_OK);
  EXPECT_DOUBLE_EQ(a->GetMinResult(true, 0), 3.0);

  // Renamed again, the formula that names it follows.
  ASSERT_EQ(b->TryName("W"), 0);
  EXPECT_NE(std::string(a->GetMinExprStr()).find('W'), std::string::npos) << a->GetMinExprStr();
  EXPECT_EQ(a->GetMinError(), EXPR_OK);
}

TEST_F(ParmValue, RichNameFollowsRenameButKeepsOwnText) {
  TParmData* v = AddFree("A", nullptr, nullptr);
  EXPECT_EQ(RTFToPlain(v->NameRTF), "A");
  // SetName alone keeps a rich name it has.
  v->SetName("B");
  EXPECT_EQ(RTFToPlain(v->NameRTF), "A");
  v->SetName("A");
  // A rename: the rich name said the old name, so it says the new one.
  ASSERT_EQ(v->TryName("C"), 0);
  EXPECT_EQ(RTFToPlain(v->NameRTF), "C");
  // A rich name with its own text stays.
  v->NameRTF = PlainToRTF("t_pd");
  ASSERT_EQ(v->TryName("D"), 0);
  EXPECT_EQ(RTFToPlain(v->NameRTF), "t_pd");
}

TEST_F(ParmValue, CommentIsCutAndOnlyAChangeNotifies) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 20}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "D", "5", "5");
  d->DisplayAs = kLabelComment;
  TParmData* v = d->GetParmData();
  parmHost.invalidated = 0;
  v->SetComment(std::string(500, 'c').c_str());
  EXPECT_EQ(v->Comment.Len(), 399u);
  // The label grew: its old and its new area are repainted.
  const int told = parmHost.invalidated;
  EXPECT_GE(told, 1);
  v->SetComment(std::string(500, 'c').c_str());
  v->SetComment(std::string(399, 'c').c_str());
  EXPECT_EQ(parmHost.invalidated, told) << "the same comment tells no instance";
}

TEST_F(ParmValue, FanOutToInstances) {
  TParmData v;
  EXPECT_EQ(v.InstanceGet(&TParm::GetHide), 0);
  EXPECT_EQ(v.InstanceGetDrawWndLabel(), kLabelVaries);
  EXPECT_EQ(v.InstanceGetCustomRTF().Len(), 0u);

  TDelay one, two;
  one.SetParmData(&v);
  two.SetParmData(&v);
  two.SetHide(true);
  EXPECT_EQ(v.InstanceGet(&TParm::GetHide), 2);
  v.InstanceSet(&TParm::SetHide, 2);
  EXPECT_FALSE(one.GetHide()) << "2 sets nothing";
  v.InstanceSet(&TParm::SetHide, 1);
  EXPECT_EQ(v.InstanceGet(&TParm::GetHide), 1);

  one.DisplayAs = two.DisplayAs = kLabelMargins;
  EXPECT_EQ(v.InstanceGetDrawWndLabel(), kLabelMargins);
  v.InstanceSetDrawWndLabel(kLabelVaries);
  EXPECT_EQ(one.DisplayAs, kLabelMargins);
  two.DisplayAs = kLabelName;
  EXPECT_EQ(v.InstanceGetDrawWndLabel(), kLabelVaries);

  one.SetCustom("%n");
  two.SetCustom("%n");
  EXPECT_EQ(v.InstanceGetCustomRTF(), two.GetCustomRTF());
  two.SetCustom("%c");
  EXPECT_EQ(RTFToPlain(v.InstanceGetCustomRTF()), "Varies");
  v.InstanceSetString(&TParm::SetCustomRTF, PlainToRTF("Varies"));
  EXPECT_EQ(two.GetCustom(), "%c") << "\"Varies\" sets nothing";
  v.InstanceSetString(&TParm::SetCustomRTF, PlainToRTF("%mv"));
  EXPECT_EQ(one.GetCustom(), "%mv");
  EXPECT_EQ(two.GetCustom(), "%mv");
  v.DetachInstance(&one);
  v.DetachInstance(&two);
}

TEST_F(ParmValue, RichTextsFromPlain) {
  TParmData* v = AddFree("A", "1", "2");
  v->SetComment("note");
  v->SetMinExprStrRTF("{\\rtf1 own}");
  v->SetBlankRTFFromExprs();
  EXPECT_EQ(v->GetMinExprStrRTF(), "{\\rtf1 own}") << "a rich text that is set stays";
  EXPECT_EQ(RTFToPlain(v->GetMaxExprStrRTF()), "2");
  EXPECT_EQ(RTFToPlain(v->CommentRTF), "note");
  v->NameRTF = "{\\rtf1 X}";
  v->MakeRTFFromPlain();
  EXPECT_EQ(RTFToPlain(v->NameRTF), "A");
  EXPECT_EQ(RTFToPlain(v->GetMinExprStrRTF()), "1");
}

TEST_F(ParmValue, CopyKeepsDefinitionButNoInstances) {
  TParmData* v = AddFree("A", "1", "2");
  v->SetComment("c");
  v->ClockName = "clk";
  v->hidden = true;
  TCorrelationGroup g("G");
  g.AddParmData(v);
  TParmData copy(*v);
  EXPECT_EQ(copy.name, "A");
  EXPECT_EQ(copy.GetMinExprStr(), "1");
  EXPECT_EQ(copy.GetMinError(), EXPR_EMPTY) << "texts are copied without being parsed";
  EXPECT_EQ(copy.Comment, "c");
  EXPECT_EQ(copy.ClockName, "clk");
  EXPECT_FALSE(copy.hidden);
  EXPECT_EQ(copy.CorGroups.getItemsInContainer(), 1);
  EXPECT_FALSE(copy.HasAnyInstances());
}

TEST_F(ParmValue, ListFindsByExactNameFirstFirst) {
  TParmData* first = AddFree("ab", nullptr, nullptr);
  auto* second = new TParmData;
  second->SetName("ab");
  Diagram().values.addAtTail(second);
  EXPECT_EQ(Diagram().values.FindParmData("ab"), first);
  EXPECT_EQ(Diagram().values.FindParmData("AB"), nullptr);
}

TEST_F(ParmValue, OwningListDeletesValuesGroupListDoesNot) {
  TCorrelationGroup g("G");
  {
    TParmDataList owning(true);
    auto* v = new TParmData;
    v->SetName("gone");
    owning.addAtTail(v);
    g.AddParmData(v);
  }
  EXPECT_EQ(g.Members.getItemsInContainer(), 0) << "a deleted value leaves its groups";

  TParmData kept;
  kept.SetName("kept");
  {
    TCorrelationGroup h("H");
    h.AddParmData(&kept);
    h.AddParmData(&kept);
    EXPECT_EQ(h.Members.getItemsInContainer(), 1);
    EXPECT_EQ(kept.CorGroups.getItemsInContainer(), 2);
  }
  EXPECT_EQ(kept.name, "kept");
  EXPECT_EQ(kept.CorGroups.getItemsInContainer(), 0);
}

TEST_F(ParmValue, PossibleDuplicateAdd) {
  TParmDataList library(true);
  parmHost.library = &library;
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 20}});
  AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "1", "2");
  TParmData* free = AddFree("F", "1", "2");

  auto libValue = [&library](const char* name, const char* min, const char* max) {
    auto* v = new TParmData;
    v->SetName(name);
    v->SetMinExprStr(min);
    v->SetMaxExprStr(max);
    library.addAtTail(v);
    return new TParmData(*v);
  };

  // A new name is taken.
  TParmData* fresh = libValue("N", "3", "4");
  EXPECT_TRUE(Diagram().values.PossibleDuplicateAdd(fresh, nullptr));
  EXPECT_EQ(Diagram().values.FindParmData("N"), fresh);

  // The same definition: nothing is asked, nothing taken.
  TParmData* same = libValue("F", "1", "2");
  boxes.Clear();
  EXPECT_FALSE(Diagram().values.PossibleDuplicateAdd(same, nullptr));
  EXPECT_TRUE(boxes.Shown().empty());
  delete same;

  // Another definition: No keeps the diagram's, Yes takes the library's.
  library.flush(1);
  TParmData* other = libValue("F", "7", "8");
  boxes.Answer(kv::IDNO);
  EXPECT_FALSE(Diagram().values.PossibleDuplicateAdd(other, nullptr));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Duplicate Free Parameter");
  EXPECT_EQ(boxes.Shown()[0].text, "Project contains a free parameter named:\n  F\nOverwrite with data from library?");
  EXPECT_EQ(free->GetMinExprStr(), "1");
  boxes.Answer(kv::IDYES);
  EXPECT_FALSE(Diagram().values.PossibleDuplicateAdd(other, nullptr));
  EXPECT_EQ(free->GetMinExprStr(), "7");
  EXPECT_DOUBLE_EQ(free->GetMaxResult(true, 0), 8.0);
  delete other;

  // The name of a delay: refused with its message.
  TParmData* clash = libValue("tpd", "1", "1");
  boxes.Clear();
  EXPECT_FALSE(Diagram().values.PossibleDuplicateAdd(clash, nullptr));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Non-Free Duplicate Parameter Name");
  EXPECT_EQ(boxes.Shown()[0].text,
            "Existing parameter of different type with name:\n  tpd\nThis parameter will not be placed in project.");
  delete clash;
  parmHost.library = nullptr;
}

class TAddWatcher : public TObserver {
 public:
  explicit TAddWatcher(TParmData* dependent) : fDependent(dependent) {}
  void ObserverNotified(int code, void*) override {
    if (code == 1) validWhenTold = fDependent->GetMinError() == EXPR_OK;
  }
  bool validWhenTold = false;

 private:
  TParmData* fDependent;
};

TEST_F(ParmValue, AddNotifiesAfterTheDiagramIsReparsed) {
  TParmData* x = AddFree("X", "Q * 2", nullptr);
  ASSERT_NE(x->GetMinError(), EXPR_OK);
  TAddWatcher watcher(x);
  Diagram().values.AddObserver(&watcher);
  auto* q = new TParmData;
  q->SetName("Q");
  q->SetMinExprOnly("3");
  Diagram().values.Add(q);
  Diagram().values.DeleteObserver(&watcher);
  EXPECT_TRUE(watcher.validWhenTold);
  EXPECT_DOUBLE_EQ(x->GetMinResult(true, 0), 6.0);
}

TEST_F(ParmValue, ResultsFallBackToTheOtherFormula) {
  TParmData v;
  EXPECT_EQ(v.GetMinResult(true, 0), 0.0);
  v.SetMaxExprStr("5");
  EXPECT_DOUBLE_EQ(v.GetMinResult(true, 0), 5.0);
  EXPECT_DOUBLE_EQ(v.GetMaxResult(true, 0), 5.0);
  v.SetMinExprStr("2");
  EXPECT_DOUBLE_EQ(v.GetMinResult(true, 0), 2.0);
  v.SetMaxExprStr("1 +");
  EXPECT_DOUBLE_EQ(v.GetMaxResult(true, 0), 2.0) << "a formula in error gives way to the other";
}

TEST_F(ParmValue, CountClockEdges) {
  AlternatingRow("clk", 11);  // 10 .. 60
  AddSignal("empty", {});
  TParmData v;
  v.ClockName = "clk";
  v.ClockEdge = "pos";
  v.SetMinExprStr("3");
  EXPECT_DOUBLE_EQ(v.GetMinResult(false, 12), 23.0) << "rising edges at 20, 30, 40; ends at 35";
  EXPECT_DOUBLE_EQ(v.GetMinResult(true, 12), 3.0) << "the formula value only";
  v.ClockEdge = "neg";
  EXPECT_DOUBLE_EQ(v.GetMinResult(false, 12), 28.0) << "falling edges at 25, 35, 45; ends at 40";
  v.ClockEdge = "both";
  EXPECT_DOUBLE_EQ(v.GetMinResult(false, 12), 13.0) << "any edge: 20, 25, 30; ends at 25";
  // In display units of ns a formula 2.9 is 2900 base units (ps) and counts
  // 2 edges.
  v.ClockEdge = "pos";
  options->DisplayTimeUnit = TU_ns;
  TFixTime::AdjustDecPos();
  v.SetMinExprStr("2.9");
  EXPECT_DOUBLE_EQ(v.GetMinResult(false, 12), 13.0) << "2.9 counts 2 edges";
  options->DisplayTimeUnit = TU_ps;
  TFixTime::AdjustDecPos();
  EXPECT_DOUBLE_EQ(v.CountClockEdges(12, 0), 0.0);
  v.SetMinExprStr("100");
  EXPECT_DOUBLE_EQ(v.GetMinResult(false, 12), 60.0 - 12.0) << "too few: up to the latest event";
  v.ClockName = "empty";
  EXPECT_DOUBLE_EQ(v.CountClockEdges(12, 3), 60.0 - 12.0);
  v.ClockName = "nowhere";
  EXPECT_DOUBLE_EQ(v.CountClockEdges(12, 3), 0.0);
}

TEST_F(ParmValue, TooFewClockEdges) {
  TSignal* clk = AlternatingRow("clk", 11);
  TSignal* a = AddSignal("A", {{'1', 12}});
  TSignal* b = AddSignal("B", {{'1', 40}});
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "cd", "3", nullptr);
  TParmData* v = d->GetParmData();
  EXPECT_FALSE(v->TooFewClockEdges(12)) << "not clocked";
  v->SetClockData("clk", "pos");
  EXPECT_TRUE(v->IsClocked());
  EXPECT_FALSE(v->TooFewClockEdges(12));
  v->SetMinExprStr("100");
  EXPECT_TRUE(v->TooFewClockEdges(12));
  v->SetMinExprStr("0");
  EXPECT_FALSE(v->TooFewClockEdges(12)) << "no edge asked for";
  v->SetMinExprStr("3");
  v->SetClockData("nowhere", "pos");
  EXPECT_TRUE(v->TooFewClockEdges(12));
  (void)clk;

  auto* clock = new TClock(false);
  clock->SetName("ck");
  Diagram().rows.Add(clock, true);
  clock->MakeDefault(100);
  v->SetMinExprStr("1000");
  v->SetClockData("ck", "pos");
  EXPECT_FALSE(v->TooFewClockEdges(12)) << "a clock's edges never end";
}

TEST_F(ParmValue, SetClockDataOnlyForCountableKinds) {
  TSignal* a = AddSignal("A", {{'1', 10}});
  TSignal* b = AddSignal("B", {{'1', 20}});
  TSetup* s = AddSetup(Edge(a, 0), Edge(b, 0), "su", "1", nullptr);
  s->GetParmData()->SetClockData("clk", "pos");
  EXPECT_EQ(s->GetParmData()->ClockName, "Unclocked");
  EXPECT_EQ(s->GetParmData()->ClockEdge, "neg");
}

TEST_F(ParmValue, ResultTexts) {
  TParmData v;
  TMyString out("keep");
  EXPECT_TRUE(v.GetMinResultStrOrERR(out));
  EXPECT_EQ(out, "keep");
  v.SetMinExprStr("1 +");
  EXPECT_TRUE(v.GetMinResultStrOrERR(out));
  EXPECT_EQ(out, "ERR");
  EXPECT_TRUE(v.GetMinResultStr(out));
  EXPECT_STRNE(out, "ERR") << "the plain form gives the message";
  options->DisplayTimeUnit = TU_ns;
  TFixTime::AdjustDecPos();
  v.SetMinExprStr("2.5");
  EXPECT_FALSE(v.GetMinResultStrOrERR(out));
  EXPECT_EQ(out, "2.5") << "written in the display unit";
  options->DisplayTimeUnit = TU_ps;
  TFixTime::AdjustDecPos();
}

TEST_F(ParmValue, MarginsOfTheValue) {
  TSignal* data = AddSignal("D", {{'1', 0}, {'0', 100}});
  TSignal* clk = AddSignal("C", {{'1', 3}, {'0', 105, 107}});
  TSetup* one = AddSetup(Edge(data, 0), Edge(clk, 0), "su", "1", "10");
  auto* two = new TSetup(Edge(data, 1), Edge(clk, 1), one->GetParmData(), false);
  Diagram().parms.Add(two);
  two->AddToEventParmLists();
  double a = 0, b = 0;
  ASSERT_TRUE(one->GetMargins(a, b));
  EXPECT_DOUBLE_EQ(a, 2.0);
  EXPECT_DOUBLE_EQ(b, 7.0);
  ASSERT_TRUE(two->GetMargins(a, b));
  EXPECT_DOUBLE_EQ(a, 4.0);
  EXPECT_DOUBLE_EQ(b, 3.0);
  ASSERT_TRUE(one->GetParmData()->GetMargins(a, b));
  EXPECT_DOUBLE_EQ(a, 2.0);
  EXPECT_DOUBLE_EQ(b, 3.0);
  parmHost.SelectedParm = two;
  ASSERT_TRUE(one->GetParmData()->GetMargins(a, b));
  EXPECT_DOUBLE_EQ(a, 4.0);
  EXPECT_DOUBLE_EQ(b, 3.0);
  // The program's selection answers through the hook, whichever host is
  // installed; an instance of another value leaves the worst margins.
  SelectedParmHook() = [&] { return static_cast<TParm*>(one); };
  ASSERT_TRUE(one->GetParmData()->GetMargins(a, b));
  EXPECT_DOUBLE_EQ(a, 2.0);
  EXPECT_DOUBLE_EQ(b, 7.0);
  TDelay* other = AddDelay(Edge(data, 0), Edge(clk, 0), "tpd0", "3", "3");
  SelectedParmHook() = [&] { return static_cast<TParm*>(other); };
  ASSERT_TRUE(one->GetParmData()->GetMargins(a, b));
  EXPECT_DOUBLE_EQ(a, 2.0);
  EXPECT_DOUBLE_EQ(b, 3.0);
  SelectedParmHook() = nullptr;
  parmHost.SelectedParm = nullptr;

  TParmData free;
  EXPECT_FALSE(free.GetMargins(a, b));
  TDelay* d = AddDelay(Edge(data, 0), Edge(clk, 0), "tpd", "3", "3");
  EXPECT_FALSE(d->GetParmData()->GetMargins(a, b));
}

}  // namespace
}  // namespace parmtest
