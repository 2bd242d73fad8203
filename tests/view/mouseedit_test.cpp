// The waveform window's hit tests and the objects the mouse makes, on the
// headless core: edge tolerances, the end of a waveform, parameters by the
// tool bar's mode, appended segments on the edge grid, samples and
// triggered samples, and entering a pick mode.
#include <gtest/gtest.h>

#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/sample.h"
#include "model/parameters/smartevent.h"
#include "model/parameters/textobject.h"
#include "model/signals/clock.h"
#include "model/signals/remlists.h"
#include "platform/msgbox.h"
#include "view/selection.h"
#include "viewtest.h"

namespace {

using viewtest::TViewFixture;

// Counts the nodes between a list's own head and tail nodes, 0 when head links straight to tail.
// The walk ends on the tail's address, so the list comes by reference: a copy would have its tail
// elsewhere.
template <class L>
int Count(const L& list) {
  int n = 0;
  for (auto* e = list.head.next; e != &list.tail; e = e->next) ++n;
  return n;
}

// What the core asks of the windows beside it.
struct TFakeSide : IDrawWndSide {
  // A test sets these two before it calls the window: the mode chooses the kind of parameter to
  // make, and the state is what an appended segment gets.
  int mode = 0;
  char state = '1';
  std::vector<int> status;
  bool captured = false;
  bool pointerKnown = true;
  int px = 0, py = 0;
  // -1 stands for a pointer that was not moved.
  int movedX = -1, movedY = -1;
  void ShowStatus(int id) override { status.push_back(id); }
  void CaptureMouse(bool on) override { captured = on; }
  bool PointerPosition(int& x, int& y) override {
    x = px;
    y = py;
    return pointerKnown;
  }
  void SetPointerPosition(int x, int y) override { movedX = x, movedY = y; }
  int ButtonMode() override { return mode; }
  char ButtonState() override { return state; }
};

class MouseEdit : public TViewFixture {
 protected:
  MouseEdit() {
    wnd.SetSide(&side);
    // Some tests widen the grid through the shared options, so both values are set anew for each
    // test. With these, 7 pixels reach farther than half the grid, 5, so the tolerance decides
    // what is hit.
    GetOptions()->EdgeHitTolerance = 7;
    GetOptions()->EdgeGridX = 10;
  }
  ~MouseEdit() override {
    // The window belongs to the base class and outlives side, so it must let go of side here. The
    // pick mode is ended first, while side is still there to be told to release the mouse.
    wnd.ContinuousSelection_Clear();
    wnd.SetSide(nullptr);
    ReleaseSelection(nullptr);
    // The parameters point into the rows, which go first; the removal
    // lists point into this diagram's lists.
    ClearRemLists();
    diagram.parms.flush(1);
  }
  // The answer is the window's code for what lies at x on the row: 1014 an edge, 1012 a segment,
  // 1011 the space after the last edge or a row without events, 1018 a spacer. The event is copied
  // out only when asked for.
  int Hit(TSignalObj* row, int x, TEventIterator* event = nullptr) {
    TSigObjIterator it = RowOf(row);
    double t = 0;
    TEventIterator e;
    const int code = wnd.IsOverEventOrSegment(false, x, t, it, e);
    if (event) *event = e;
    return code;
  }
  TSmartEvent Edge(TSignalObj* row, int n) { return TSmartEvent(RowOf(row), row->GetEventI(n)); }
  int ParmCount() const { return Count(diagram.parms); }
  TFakeSide side;
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(MouseEdit, AnEdgeIsHitWithinItsToleranceAndTheEndOfTheWaveformBeyondIt) {
  // The second edge has a range, 300 to 320, and the tolerance counts from its outer ends, so 293
  // to 327 hits the edge.
  TSignal* a = AddSignal("A", {{'1', 100, 100}, {'0', 300, 320}, {'1', 600, 600}});
  struct {
    int x, code;
    TPaneCursor cursor;
  } cases[] = {
      {293, 1014, PaneCursorSizeWE},  // 7 pixels left of the edge's earliest pixel
      {292, 1012, PaneCursorState},   // 8 pixels: the segment
      {327, 1014, PaneCursorSizeWE},  // 7 right of its latest pixel
      {328, 1012, PaneCursorState},
      {600, 1014, PaneCursorSizeWE},
      {607, 1014, PaneCursorSizeWE},  // past the last edge by the tolerance
      {608, 1011, PaneCursorState},   // farther: the end of the waveform
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hit(a, c.x), c.code) << c.x;
    EXPECT_EQ(wnd.Cursor, c.cursor) << c.x;
  }
  // Half the edge grid reaches farther than 7 pixels.
  GetOptions()->EdgeGridX = 40;
  TEventIterator e;
  // Half of 40 is 20, so the last edge, at 600, now reaches to about 620.
  EXPECT_EQ(Hit(a, 619, &e), 1014);
  EXPECT_EQ(e, a->GetEventI(2)) << "the last edge is the one hit";
  EXPECT_EQ(Hit(a, 621), 1011);
}

TEST_F(MouseEdit, RowsWithoutEventsSpacersAndClocks) {
  TSignal* empty = AddSignal("E", {});
  TSignal* spacer = AddSignal("", {});
  auto* clock = new TClock(false);
  clock->SetName("ck");
  diagram.rows.Add(clock, true);
  clock->MakeDefault(100);
  EXPECT_EQ(Hit(empty, 50), 1011);
  EXPECT_EQ(Hit(spacer, 50), 1018);
  // A clock has no end: far to the right its nearest edge or segment.
  const int code = Hit(clock, 990);
  EXPECT_TRUE(code == 1012 || code == 1014) << code;
}

TEST_F(MouseEdit, TheFirstTextInTheListWinsAndHiddenOnesOnlyWhenShown) {
  TSmartEvent none;
  auto* first = new TTextObject("first", &none, POINT{0, 0}, AttachedToTime);
  auto* second = new TTextObject("second", &none, POINT{0, 0}, AttachedToTime);
  // Nothing is painted here, so the rectangles are set by hand. They overlap from x 20 to 49,
  // where the list order decides. A right edge is not part of its rectangle, so 50 finds the
  // second text and 80 none.
  first->PaintRect = TRect(10, 10, 50, 30);
  second->PaintRect = TRect(20, 10, 80, 30);
  diagram.attachables.addAtTail(first);
  diagram.attachables.addAtTail(second);
  TAttachableIterator it;
  EXPECT_EQ(wnd.IsOverAttachable(TPoint(30, 20), it), SelText);
  EXPECT_EQ(it.Current(), first);
  EXPECT_EQ(wnd.IsOverAttachable(TPoint(50, 20), it), SelText) << "the right edge is outside the first";
  EXPECT_EQ(it.Current(), second);
  EXPECT_EQ(wnd.IsOverAttachable(TPoint(80, 20), it), SelNone);
  first->Hidden = true;
  GetOptions()->ShowHiddenAttachments = false;
  EXPECT_EQ(wnd.IsOverAttachable(TPoint(30, 20), it), SelText);
  EXPECT_EQ(it.Current(), second);
  GetOptions()->ShowHiddenAttachments = true;
  EXPECT_EQ(wnd.IsOverAttachable(TPoint(30, 20), it), SelText);
  EXPECT_EQ(it.Current(), first);
  // The fixture's constructor does not set this option, so the test puts it back itself.
  GetOptions()->ShowHiddenAttachments = false;
}

TEST_F(MouseEdit, TheToolBarsModeChoosesTheParameter) {
  TSignal* a = AddSignal("A", {{'1', 100, 100}, {'0', 300, 300}});
  TSignal* b = AddSignal("B", {{'1', 150, 150}, {'0', 350, 350}});
  struct {
    int mode;
    TParmType type;
  } cases[] = {{0, kParmDelay}, {1, kParmHold}, {2, kParmSetup}};
  int n = 0;
  for (const auto& c : cases) {
    side.mode = c.mode;
    wnd.CreateNewParm(Edge(a, 0), Edge(b, 1));
    ASSERT_EQ(ParmCount(), ++n) << c.mode;
    // New parameters join at the tail, so the last node holds the one just made.
    TParm* made = diagram.parms.tail.prev->item;
    EXPECT_EQ(made->GetParmType(), c.type);
    EXPECT_EQ(made->GetStartingEvent(), Edge(a, 0));
    EXPECT_EQ(made->GetEndingEvent(), Edge(b, 1));
  }
  for (int mode : {3, 4, 5, 6}) {
    side.mode = mode;
    wnd.CreateNewParm(Edge(a, 1), Edge(b, 0));
    EXPECT_EQ(ParmCount(), n) << "mode " << mode << " makes no parameter";
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(MouseEdit, ADelayNeverEndsOnAClockEdge) {
  TSignal* a = AddSignal("A", {{'1', 100, 100}});
  auto* clock = new TClock(false);
  clock->SetName("ck");
  diagram.rows.Add(clock, true);
  clock->MakeDefault(100);
  side.mode = 0;
  // The refused delay leaves no parameter and one warning. The same two edges then make a setup,
  // so the refusal depends on the mode and not on the edges alone.
  wnd.CreateNewParm(Edge(a, 0), Edge(clock, 3));
  EXPECT_EQ(ParmCount(), 0);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cannot end a delay on a clock edge.\n");
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  side.mode = 2;
  wnd.CreateNewParm(Edge(a, 0), Edge(clock, 3));
  EXPECT_EQ(ParmCount(), 1) << "a setup may end on a clock";
}

TEST_F(MouseEdit, ADelayClosingALoopIsTakenApartAgain) {
  TSignal* a = AddSignal("A", {{'1', 100, 100}});
  TSignal* b = AddSignal("B", {{'1', 200, 200}});
  side.mode = 0;
  wnd.CreateNewParm(Edge(a, 0), Edge(b, 0));
  ASSERT_EQ(ParmCount(), 1);
  // Counted after the first delay, so whatever that one added is in the number. The refused second
  // delay must vanish from three places: the parameters, the values and the list on b's edge.
  const int values = Count(diagram.values);
  wnd.CreateNewParm(Edge(b, 0), Edge(a, 0));
  EXPECT_EQ(ParmCount(), 1);
  EXPECT_EQ(Count(diagram.values), values) << "the loop's value is gone with it";
  EXPECT_EQ(Count(*b->GetEventI(0).GetParmList()), 1) << "only the first delay stays on the edge";
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "Error: Loops not allowed");
}

TEST_F(MouseEdit, AppendedSegmentsLandOnTheEdgeGrid) {
  GetOptions()->EdgeGridX = 100;
  TSignal* a = AddSignal("A", {{'1', 100, 100}});
  TSigObjIterator row = RowOf(a);
  side.state = '0';
  // Times go to the nearest multiple of 100, a half going up: 1234 gives 1200, 1250 gives 1300 and
  // 460 gives 500.
  wnd.AppendNewSegment(1234, row);
  EXPECT_EQ(a->GetLastEventI().GetMinTime(), 1200);
  EXPECT_EQ(a->GetLastEventI().GetState(), '0');
  side.state = 'Z';
  wnd.AppendNewSegment(1250, row);
  EXPECT_EQ(a->GetLastEventI().GetMinTime(), 1300);
  EXPECT_EQ(a->GetLastEventI().GetState(), 'Z');
  // A row without events gets its first one; a spacer none.
  TSignal* empty = AddSignal("E", {});
  TSigObjIterator er = RowOf(empty);
  wnd.AppendNewSegment(460, er);
  ASSERT_TRUE(empty->GetLastEventI().Valid());
  EXPECT_EQ(empty->GetLastEventI().GetMinTime(), 500);
  TSignal* spacer = AddSignal("", {});
  TSigObjIterator sr = RowOf(spacer);
  wnd.AppendNewSegment(460, sr);
  EXPECT_FALSE(spacer->HasEvents());
}

TEST_F(MouseEdit, SamplesAreRelativeToTheSelectedEdgeAndTriggeredOnesToTheWindow) {
  TSignal* a = AddSignal("A", {{'1', 100, 100}, {'0', 300, 300}});
  TSignal* b = AddSignal("B", {{'1', 150, 150}});
  TSigObjIterator ra = RowOf(a), rb = RowOf(b);
  TEventIterator edge = a->GetEventI(0);
  // A relative sample takes its start from the selected edge, so the selection must come first.
  // Its sample time is still the place asked for, 250, not the distance of 150 from the edge at
  // 100.
  GetSelection()->SetEdge(ra, edge, false);
  wnd.CreateSample(true, 250, rb);
  ASSERT_EQ(ParmCount(), 1);
  auto* rel = static_cast<TSample*>(diagram.parms.tail.prev->item);
  EXPECT_TRUE(rel->IsRelative());
  EXPECT_EQ(rel->GetStartingEvent(), Edge(a, 0));
  EXPECT_DOUBLE_EQ(rel->GetMinSampleTime(), 250);
  // The edge is still selected, so it is the first argument that makes this sample absolute.
  wnd.CreateSample(false, 400, rb);
  auto* abs = static_cast<TSample*>(diagram.parms.tail.prev->item);
  EXPECT_FALSE(abs->IsRelative());
  EXPECT_DOUBLE_EQ(abs->GetMinSampleTime(), 400);

  // A window of 10 to 30: the offset counts from its middle, or from its
  // end when the sample expects the whole window.
  // (The formulas are in display units, a thousand base units.)
  abs->SetMinExprStr("10");
  abs->SetMaxExprStr("30");
  // The checks below need the new formulas worked out into times: 10 becomes 10000.
  abs->ProcessParm();
  ASSERT_DOUBLE_EQ(abs->GetMinSampleTime(), 10000);
  ASSERT_DOUBLE_EQ(abs->GetMaxSampleTime(), 30000);
  // The middle of 10000 and 30000 is 20000. A sample placed at 25000 is thus 5000 after the middle
  // but 5000 before the end, and an offset taken from one base and applied to the other would put
  // it 10000 away.
  struct {
    bool full;
    int type;
    double base;
  } cases[] = {{false, kTrigThen, 20000}, {true, kTrigElse, 30000}};
  for (const auto& c : cases) {
    abs->Props.SetBoolean("FullExpect", c.full);
    ASSERT_DOUBLE_EQ(abs->GetSamplePoint(), c.base);
    wnd.CreateTriggeredSample(abs, c.type, 25000, ra);
    // Each type has its own list, so either list holds just one sample after its turn.
    auto& list = c.type == kTrigThen ? abs->GetThenTriggeredSamples() : abs->GetElseTriggeredSamples();
    ASSERT_EQ(Count(list), 1);
    TTriggeredSample* made = list.head.next->item;
    EXPECT_EQ(made->GetOwner(), abs);
    // Its offset counts from the base, so it stands where it was placed.
    EXPECT_DOUBLE_EQ(made->GetMinSampleTime(), 25000) << c.full;
    EXPECT_EQ(diagram.parms.tail.prev->item, made) << "it joins the diagram's parameters";
  }
}

TEST_F(MouseEdit, APickModeCapturesTheMouseAndBringsThePointerIn) {
  side.px = 1200;  // right of the window
  side.py = 10;
  wnd.StartParmToEdgeMode();
  EXPECT_EQ(wnd.SelectionMode, ParmToEdgeMode);
  EXPECT_TRUE(side.captured);
  EXPECT_TRUE(InLockedMode);
  EXPECT_EQ(side.movedX, 0);
  EXPECT_EQ(side.movedY, 0);
  wnd.ContinuousSelection_Clear();
  EXPECT_EQ(wnd.SelectionMode, NoSelectionMode);
  EXPECT_FALSE(side.captured);
  EXPECT_FALSE(InLockedMode);
  // Back to -1, so that another move would show. The mode started below is left on for the
  // fixture's destructor to end.
  side.movedX = side.movedY = -1;
  side.px = 999;  // the last pixel inside
  wnd.StartAttachTextToEdgeMode();
  EXPECT_EQ(side.movedX, -1) << "a pointer inside stays where it is";
}

}  // namespace
