// Samples: defaults, conditions and actions, times, the lists of delayed
// transitions and triggered samples, the popup, copying, removal, and what
// samples look like.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstring>

#include "graphics/dcgd.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parm_fixture.h"
#include "platform/dirs.h"
#include "platform/qt/qtdc.h"
#include "support/testutil.h"

namespace parmtest {
namespace {

class TScriptedSampleHost : public ISampleHost {
 public:
  bool RunSampleRoutine(TSample& sample, const char* routine, bool& result) override {
    ran.push_back(std::string(routine) + ":" + sample.GetIfText());
    result = true;
    return true;
  }
  int TrackPopup(const bool enabled[6]) override {
    shown.assign(enabled, enabled + 6);
    return answer;
  }
  void SaveAction(const char* label) override { saved.push_back(label); }
  void StartCreateMultiSampleDelayMode() override { ++multiMode; }
  std::vector<std::string> ran, saved;
  std::vector<bool> shown;
  int answer = -1;
  int multiMode = 0;
};

class Sample : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    options->SmartParameterSharing = false;
    a = AddSignal("A", {{'1', 10}, {'0', 20}, {'1', 30}});
    b = AddSignal("B", {{'1', 15}, {'0', 25}, {'1', 35}});
  }
  TSigObjIterator Row(TSignalObj* row) {
    TSigObjIterator it(Diagram().rows);
    it.findF(row);
    return it;
  }
  TSample* Absolute(TSignalObj* row, const char* min, const char* max) {
    auto* s = new TSample(false, 0.0, Row(row), TSmartEvent());
    Diagram().parms.Add(s);
    s->AddToEventParmLists();
    s->SetMinExprStr(min);
    s->SetMaxExprStr(max);
    return s;
  }
  TTriggeredSample* Trigger(TSample* owner, TTriggeredSampleType type, double time, TSignalObj* row) {
    auto* t = new TTriggeredSample(owner, type, time, Row(row));
    if (type == kTrigThen) owner->AddThenTriggeredSample(t);
    else if (type == kTrigElse) owner->AddElseTriggeredSample(t);
    Diagram().parms.Add(t);
    t->AddToEventParmLists();
    return t;
  }
  int Count(TParmType type) {
    int n = 0;
    for (DListElement<TParm*>* e = Diagram().parms.head.next; e != &Diagram().parms.tail; e = e->next)
      n += e->item->GetParmType() == type;
    return n;
  }
  TSignal* a = nullptr;
  TSignal* b = nullptr;
};

TEST_F(Sample, DefaultsTextsAndRoutines) {
  TSample* s = Absolute(a, "10", "10");
  EXPECT_STREQ(s->GetIfType(), "Sample state matches");
  EXPECT_STREQ(s->GetThenType(), "Do Nothing");
  EXPECT_STREQ(s->GetElseType(), "Display Message");
  EXPECT_STREQ(s->GetThenSeverityLevel(), "Warning");
  EXPECT_STREQ(s->GetElseSeverityLevel(), "Warning");
  EXPECT_STREQ(s->GetName(), "SAMPLE0");
  EXPECT_TRUE(s->IsFullExpect());
  EXPECT_STREQ(s->GetOutputFileHandle(), "NO_DATA");

  const struct {
    const char* given;
    const char* stored;
  } actions[] = {{"ASSERT WARNING", "Display Message"},
                 {"log and assert warning", "Display Message"},
                 {"Assert warnings", "Assert warnings"},
                 {"Do Delayed Transition", "Do Delayed Transition"}};
  for (const auto& c : actions) {
    s->SetThenType(c.given);
    EXPECT_STREQ(s->GetThenType(), c.stored) << c.given;
  }
  s->SetIfType("SAMPLE STATE MATCHES");
  EXPECT_STREQ(s->GetIfRoutine(), "SampleStateMatches");
  s->SetElseType("Pause simulation (Verilog only)");
  EXPECT_STREQ(s->GetElseRoutine(), "StopSimulation");
  s->SetIfType("my own check");
  EXPECT_EQ(s->GetIfRoutine(), nullptr);

  // Texts are one bounded line each.
  s->SetIfText(std::string(400, 'x').c_str());
  EXPECT_EQ(std::strlen(s->GetIfText()), TSample::kMaxText);
}

TEST_F(Sample, ConditionsRunOnlyThroughTheScriptHost) {
  TSample* s = Absolute(a, "10", "10");
  s->SetIfText("`rm -rf /`; system('x')");
  bool holds = false;
  // No script host: nothing is evaluated.
  EXPECT_FALSE(s->EvaluateCondition(holds));
  TScriptedSampleHost host;
  ISampleHost* previous = SetSampleHost(&host);
  EXPECT_TRUE(s->EvaluateCondition(holds));
  EXPECT_TRUE(holds);
  // The routine the registry names, with the diagram's text as its data.
  ASSERT_EQ(host.ran.size(), 1u);
  EXPECT_EQ(host.ran[0], "SampleStateMatches:`rm -rf /`; system('x')");
  s->SetIfType("unknown");
  EXPECT_FALSE(s->EvaluateCondition(holds));
  SetSampleHost(previous);
}

TEST_F(Sample, Times) {
  TSample* w = Absolute(a, "10", "20");
  EXPECT_DOUBLE_EQ(w->GetMinSampleTime(), 10.0);
  EXPECT_DOUBLE_EQ(w->GetMaxSampleTime(), 20.0);
  EXPECT_TRUE(w->IsWindowSample());
  EXPECT_FALSE(Absolute(a, "12", "12")->IsWindowSample());
  EXPECT_EQ(w->GetInstanceName().Index("from"), -1);
  EXPECT_EQ(w->GetInstanceName().Index(") to "), -1);

  // Relative: the formulas hold the offset from the edge's latest time.
  TSmartEvent edge = Edge(a, 1);
  auto* r = new TSample(true, 27.0, Row(b), edge);
  Diagram().parms.Add(r);
  r->AddToEventParmLists();
  EXPECT_STREQ(r->GetMinExprStr(), "7");
  EXPECT_DOUBLE_EQ(r->GetMinSampleTime(), 27.0);
  EXPECT_NE(r->GetInstanceName().Index("from A("), -1);
  edge.EventI.SetMinTime(22);
  edge.EventI.SetMaxTime(22);
  EXPECT_DOUBLE_EQ(r->GetMinSampleTime(), 29.0);

  // Triggered: from the owner's sample point, the window's end when full
  // expect, else its middle.
  TTriggeredSample* t = Trigger(w, kTrigThen, 5.0, b);
  EXPECT_DOUBLE_EQ(t->GetMinSampleTime(), 25.0);
  w->Props.SetBoolean("FullExpect", false);
  EXPECT_DOUBLE_EQ(t->GetMinSampleTime(), 20.0);
}

TEST_F(Sample, DelayedTransitionLists) {
  TSample* s = Absolute(a, "10", "10");
  // Begun and aborted: the list is as before and the delay's value gone.
  const int values = Diagram().values.getItemsInContainer();
  s->BeginAcceptingThenEvent();
  EXPECT_TRUE(s->IsAcceptingThenEvent());
  EXPECT_EQ(Diagram().values.getItemsInContainer(), values + 1);
  s->AbortSampleDelays();
  EXPECT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 0);
  EXPECT_EQ(Diagram().values.getItemsInContainer(), values);
  EXPECT_STREQ(s->GetThenType(), "Do Nothing");

  // Both branches accept: the THEN one is served first.
  s->BeginAcceptingThenEvent();
  s->BeginAcceptingElseEvent();
  TSmartEvent e1 = Edge(b, 1), e2 = Edge(b, 2);
  s->SetSampleDelayEvent(&e1);
  EXPECT_FALSE(s->IsAcceptingThenEvent());
  EXPECT_TRUE(s->IsAcceptingElseEvent());
  s->SetSampleDelayEvent(&e2);
  EXPECT_FALSE(s->IsAcceptingElseEvent());
  TSampleDelay* then = s->GetThenSampleDelays().head.next->item;
  TSampleDelay* other = s->GetElseSampleDelays().head.next->item;
  EXPECT_STREQ(then->GetName(), "SAMPLE0_THEN");
  EXPECT_STREQ(other->GetName(), "SAMPLE0_ELSE");
  EXPECT_EQ(then->GetEndingEvent().EventI, e1.EventI);
  EXPECT_EQ(then->GetStartingEvent().GetSignal(), a);
  EXPECT_STREQ(s->GetThenType(), "Do Delayed Transition");
  EXPECT_EQ(Count(kParmSampleDelay), 2);
  // A sample delay moves no edge.
  EXPECT_DOUBLE_EQ(e1.EventI.GetMinTime(), 25.0);

  s->SetThenSampleDelay(then);
  EXPECT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 1);
  EXPECT_FALSE(then->OkToUndelete());

  // Removed with undo: the branch becomes "Do Nothing"; undelete gives it
  // back while the slot is free.
  then->Rem();
  EXPECT_STREQ(s->GetThenType(), "Do Nothing");
  EXPECT_TRUE(then->OkToUndelete());
  UndeleteRemLists();
  EXPECT_EQ(s->GetThenSampleDelays().getPos(then), 0);
  EXPECT_STREQ(s->GetThenType(), "Do Delayed Transition");

  // Removed again, and the branch takes a new delayed transition before the
  // undelete: the old one stays out, the new one keeps the branch, and the
  // next delete operation destroys the old one.
  ClearRemLists();
  const int parms = Diagram().parms.getItemsInContainer();
  then->Rem();
  s->BeginAcceptingThenEvent();
  TSmartEvent e3 = Edge(b, 3);
  s->SetSampleDelayEvent(&e3);
  TSampleDelay* fresh = s->GetThenSampleDelays().head.next->item;
  ASSERT_NE(fresh, then);
  EXPECT_FALSE(then->OkToUndelete());
  UndeleteRemLists();
  EXPECT_EQ(Diagram().parms.getPos(then), -1);
  EXPECT_NE(Diagram().parms.getPos(fresh), -1);
  EXPECT_EQ(Diagram().parms.getItemsInContainer(), parms);
  EXPECT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 1);
  EXPECT_EQ(s->GetThenSampleDelays().head.next->item, fresh);
  EXPECT_EQ(RemParms.Count(), 1);
  ClearRemLists();
  EXPECT_EQ(RemParms.Count(), 0);
}

// A value removed with its last instance comes back under a new name when
// another value took its name meanwhile, and the user is told so.
TEST_F(Sample, UndeletedValueWhoseNameIsTakenIsRenamed) {
  TSample* s = Absolute(a, "10", "10");
  ASSERT_STREQ(s->GetName(), "SAMPLE0");
  TParmData* value = s->GetParmData();
  ClearRemLists();
  TParmIterator at(&Diagram().parms);
  ASSERT_TRUE(at.FindFromStart(s));
  s->Rem(at);
  EXPECT_EQ(Diagram().values.getPos(value), -1);
  TSample* taker = Absolute(b, "20", "20");
  ASSERT_STREQ(taker->GetName(), "SAMPLE0");
  boxes.Clear();
  UndeleteRemLists();
  EXPECT_NE(Diagram().values.getPos(value), -1);
  EXPECT_STREQ(static_cast<const char*>(value->name), "SAMPLE00");
  EXPECT_STREQ(s->GetName(), "SAMPLE00");
  EXPECT_STREQ(taker->GetName(), "SAMPLE0");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning: Duplicate parameter label SAMPLE0");
  EXPECT_EQ(boxes.Shown()[0].text, "Parameter will be renamed SAMPLE00.");
  ClearRemLists();
}

TEST_F(Sample, TriggeredSampleLists) {
  TSample* s = Absolute(a, "10", "10");
  TTriggeredSample* t1 = Trigger(s, kTrigThen, 5.0, b);
  TTriggeredSample* t2 = Trigger(s, kTrigThen, 6.0, b);
  EXPECT_STREQ(t1->GetName(), "SAMPLE0_THEN");
  EXPECT_STREQ(t2->GetName(), "SAMPLE0_THEN0");
  EXPECT_STREQ(s->GetThenType(), "Trigger Sample");
  s->DetachTriggeredSample(t1);
  EXPECT_STREQ(s->GetThenType(), "Trigger Sample");
  s->DetachTriggeredSample(t2);
  EXPECT_STREQ(s->GetThenType(), "Do Nothing");
  s->DetachTriggeredSample(t2);  // not held: nothing

  // Copy bounds: a minimum equal to `to` is taken, one equal to `from` not.
  s->AddThenTriggeredSample(t1);
  s->AddThenTriggeredSample(t2);
  b->Selected = true;
  auto* copy = new TSample(false, 0.0, Row(a), TSmartEvent());
  s->Copy = copy;
  TParmList list;
  s->AddTriggeredParmsToList(&list, 5.0, 6.0);
  ASSERT_EQ(list.getItemsInContainer(), 1);
  auto* c = static_cast<TTriggeredSample*>(list.head.next->item);
  EXPECT_EQ(c->GetOwner(), copy);
  EXPECT_EQ(c->Copy, t2);
  EXPECT_EQ(t2->Copy, c);
  // Deleting the copy's owner first leaves the copy without owner.
  delete copy;
  EXPECT_EQ(c->GetOwner(), nullptr);
  delete c;

  // Removing the sample removes what its branches hold.
  TParmIterator it(Diagram().parms);
  ASSERT_TRUE(it.FindFromStart(s));
  s->Remove(it);
  EXPECT_EQ(Count(kParmTriggeredSample), 0);
  EXPECT_EQ(Count(kParmSample), 0);
}

TEST_F(Sample, PopupMenu) {
  TScriptedSampleHost host;
  ISampleHost* previous = SetSampleHost(&host);
  TSample* s = Absolute(a, "10", "10");
  s->DoPopupCopyMenu(nullptr);
  EXPECT_EQ(host.shown, (std::vector<bool>{false, false, false, false, true, true}));
  // A greyed item does nothing, whatever the popup answers.
  host.answer = 2;
  s->DoPopupCopyMenu(nullptr);
  EXPECT_FALSE(s->AcceptingThenTrigger);

  Trigger(s, kTrigThen, 5.0, b);
  s->DoPopupCopyMenu(nullptr);
  EXPECT_TRUE(s->AcceptingThenTrigger);
  host.answer = 4;
  s->DoPopupCopyMenu(nullptr);
  EXPECT_EQ(Count(kParmTriggeredSample), 0);
  EXPECT_EQ(host.saved, (std::vector<std::string>{"Delete All Attached Parameters"}));
  host.answer = 5;
  s->DoPopupCopyMenu(nullptr);
  EXPECT_EQ(Count(kParmSample), 0);
  EXPECT_EQ(host.saved.back(), "Delete Selected Parm");
  SetSampleHost(previous);
}

TEST_F(Sample, FileOutputSettingsSurviveDeleteAndUndo) {
  TSample* s = Absolute(a, "10", "10");
  s->Props.SetBoolean("SampleFileOutput", true);
  s->Props.AddNoDup("SampleFileHandle", "out1");
  s->Props.AddNoDup("SampleFileColumn", "3");
  TParmIterator it(Diagram().parms);
  ASSERT_TRUE(it.FindFromStart(s));
  s->Remove(it);
  UndeleteRemLists();
  EXPECT_TRUE(s->IsFileOutputEnabled());
  EXPECT_STREQ(s->GetOutputFileHandle(), "out1");
  EXPECT_STREQ(s->Props.GetValueOrBlank("SampleFileColumn"), "3");
}

// Rows at pixel rows 60, 140, 220, ...
class TDrawHost : public TTestParmHost {
 public:
  int SignalsToPixels(const TSigObjIterator& row) override { return 60 + 80 * row.getPos(); }
};

// What a person sees: a point sample, a window sample with its expect dot,
// a relative sample, a triggered sample and a delayed transition.
TEST_F(Sample, DrawingOnAnImage) {
  TDrawHost host;
  host.ParmLevelHeight = 18;
  IParmHost* previous = SetParmHost(&host);
  TSample* point = Absolute(a, "40", "40");
  TSample* window = Absolute(b, "60", "100");
  window->Props.SetBoolean("FullExpect", false);
  auto* rel = new TSample(true, 150.0, Row(b), Edge(a, 2));
  Diagram().parms.Add(rel);
  rel->AddToEventParmLists();
  TTriggeredSample* t = Trigger(window, kTrigThen, 60.0, a);
  window->BeginAcceptingElseEvent();
  TSmartEvent e = Edge(b, 2);
  window->SetSampleDelayEvent(&e);
  TSampleDelay* d = window->GetElseSampleDelays().head.next->item;

  QImage image(260, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    std::unique_ptr<kv::qt::TQtDC> dc = kv::qt::CreateImageDC(image);
    TDCGD gd(dc.get());
    for (TParm* p : std::initializer_list<TParm*>{point, window, rel, t, d}) {
      p->CalcTextLength(gd);
      p->CalcPaintRect();
      p->Show(gd);
    }
  }
  SetParmHost(previous);
  const QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  image.save(dir + "/samples.png");

  auto dark = [&image](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
  };
  EXPECT_TRUE(dark(40, 55)) << "the point sample's line down to row A";
  EXPECT_TRUE(dark(81, 158)) << "the window sample's expect dot at the middle of its window";
  EXPECT_TRUE(dark(100, 150)) << "the window box's right side";
  EXPECT_TRUE(dark(81, 140)) << "the delayed transition's mark at the sample point";
  EXPECT_TRUE(dark(140, 55)) << "the triggered sample at the owner's point + 60";
  EXPECT_TRUE(dark(90, 100) || dark(89, 100) || dark(91, 100)) << "the relative sample's line from its edge";
  EXPECT_FALSE(dark(250, 10));
  // Extents: the window sample reaches its maximum time; a point sample
  // draws no expect dot.
  EXPECT_GE(window->DrawRect.right, 100);
  EXPECT_FALSE(dark(41, 78));
}

}  // namespace
}  // namespace parmtest
