// Mouse editing in the running diagram window with real Qt events: presses,
// drags and releases with Shift and Ctrl, double, right and middle clicks,
// each checked for what it did to the diagram, the undo step it left and
// the modified flag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "app/commands.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "core/active.h"
#include "dialogs/parameter/textdlg.h"
#include "platform/qt/execdialog.h"
#include "document/diagrammanager.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parameters/smartevent.h"
#include "model/parameters/textobject.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "statusrecorder.h"
#include "support/testutil.h"
#include "view/selection.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"
#include "view/ui/timereadout.h"

namespace {

// 8 base units a pixel, an edge grid of 10 pixels.
constexpr double kTpp = 8.0;

// Fixture that runs the whole program in a shown window and fills its diagram with four known
// rows: two signals with edges, one without events and a clock. Edge times are whole pixels times
// kTpp, so a test can aim at pixel 200 and expect time 200 * kTpp, which is 1600. An event's time
// is the end of its segment: A is 1 up to 100, 0 up to 200 and 1 up to 300.
class MouseGestures : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  // Built from home's path, so it has to stay declared after home.
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;
  TDgmView* view = nullptr;
  TDrawWnd* draw = nullptr;
  TSignal* a = nullptr;
  TSignal* b = nullptr;
  TSignal* empty = nullptr;
  TClock* clock = nullptr;

  // The window is shown and maximized before the rows are measured, because the tests turn rows
  // into pixel positions through the live drawing core.
  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>();
    run->Frame().resize(1100, 600);
    run->Frame().show();
    auto frames = run->Frame().Client().subWindowList();
    ASSERT_FALSE(frames.isEmpty());
    frames[0]->showMaximized();
    QApplication::processEvents();
    view = GetDgmView();
    ASSERT_NE(view, nullptr);
    draw = view->DrawWnd;
    // Edges snap to steps of 80 time units, so a drop at pixel 233 lands on 230.
    GetOptions()->EdgeGridX = 10 * kTpp;
    TSigObjList& rows = *gActiveDiagram().scrSignals;
    a = new TSignal("A", '\0');
    for (int x : {100, 200, 300}) a->AddSingleBitEvent(x == 200 ? '0' : '1', x * kTpp);
    rows.Add(a, true);
    b = new TSignal("B", '\0');
    // B is 1 up to pixel 150 and 0 up to 250, so its edges lie between those of A and can be
    // picked without mixing them up.
    for (int x : {150, 250}) b->AddSingleBitEvent(x == 150 ? '1' : '0', x * kTpp);
    rows.Add(b, true);
    empty = new TSignal("E", '\0');
    rows.Add(empty, true);
    clock = new TClock(false);
    clock->SetName("ck");
    rows.Add(clock, true);
    // The clock is laid out so that its event 2 falls on pixel 200, which the clock cases below
    // aim at.
    clock->MakeDefault(200 * kTpp);
    TDrawWndCore& core = draw->Core();
    core.TimePerPixel = kTpp;
    core.Scroller.XPos = 0;
    // Scale and scroll position were written straight into the core, so the visible time range has
    // to be worked out again before pixels and times agree.
    core.CalcFirstVisibleTime();
    core.CalcLastVisibleTime();
    core.SyncVerticalRange();
    view->RedrawDgm();
    QApplication::processEvents();
    SetMode(ModeDelay);
    // Leaves a step with a known name on top of the undo list. As long as the menu reads "Undo
    // Start", nothing has been recorded since.
    TimingDocSaveAction("Start");
    TimingDocSetDirtyFlag(false);
  }
  // The dialog hooks and the readout flag are global and outlive the fixture, so both are put back
  // here. A hook set by a test may hold references to that test's local variables.
  void TearDown() override {
    DrawWndDialogs() = TDrawWndDialogs();
    // A picked edge's exact time holds the readout for the next move; the
    // next test starts with a readout that follows the pointer.
    QORTimeMeasure::IgnoreNextMouseMove = false;
    run.reset();
  }

  IButtonBar* Bar() { return view->GetButtonBar(); }
  void SetMode(TMode m) { Bar()->SetMode(m); }
  // Walks the row list from its start until it meets the row. For a row that isn't in the list the
  // iterator ends at the tail, so callers pass rows that were added.
  TSigObjIterator It(TSignalObj* row) {
    TSigObjIterator it(gActiveDiagram().scrSignals);
    while (it.NotAtTail() && it.Current() != row) it.PreInc();
    return it;
  }
  // The middle of a row's waveform band.
  int Y(TSignalObj* row) { return draw->Core().SignalsToPixels(It(row), nullptr) + draw->Core().RowUnit() / 2; }
  double Time(TSignal* row, int n) { return row->GetEventI(n).GetMinTime(); }
  // Counts the events by walking them, so an inserted segment shows as two more and an appended
  // one as one more.
  int Events(TSignalObj* row) {
    int n = 0;
    for (TEventIterator e = row->GetFirstEventI(); e.Valid(); e.GoNext()) ++n;
    return n;
  }
  // Counts the items between the list's head and tail sentinels, which are not parameters
  // themselves.
  int Parms() {
    int n = 0;
    TParmList* p = gActiveDiagram().parms;
    for (auto* e = p->head.next; e != &p->tail; e = e->next) ++n;
    return n;
  }
  // Reads the undo step as the user sees it, from the menu action's text. The command states are
  // refreshed first, since the action could still carry the label from before the gesture.
  std::string UndoLabel() {
    run->Frame().UpdateCommandStates();
    QAction* undo = run->Frame().ActionOf(CM_UNDO);
    return undo ? undo->text().toStdString() : "";
  }

  void Press(QPoint p, Qt::KeyboardModifiers k = Qt::NoModifier) { QTest::mousePress(draw, Qt::LeftButton, k, p); }
  void Move(QPoint p) { QTest::mouseMove(draw, p); }
  // Handles the pending events after the release, so that work the gesture posted is done before a
  // test checks the result.
  void Release(QPoint p, Qt::KeyboardModifiers k = Qt::NoModifier) {
    QTest::mouseRelease(draw, Qt::LeftButton, k, p);
    QApplication::processEvents();
  }
  // Presses, moves halfway along the starting height, moves to the end and releases there: 200 to
  // 233 goes through 216. With both points equal it is a plain click. The modifier goes with the
  // press and the release, while the moves carry none.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers k = Qt::NoModifier) {
    Press(from, k);
    Move(QPoint((from.x() + to.x()) / 2, from.y()));
    Move(to);
    Release(to, k);
  }
  void Right(QPoint p) {
    QTest::mousePress(draw, Qt::RightButton, Qt::NoModifier, p);
    QTest::mouseRelease(draw, Qt::RightButton, Qt::NoModifier, p);
    QApplication::processEvents();
  }
};

// The cases run in order on one diagram and build on each other: the second edge of A goes from
// 200 to 230, 250 and then 240. Moving, adding or dropping a case changes the numbers that the
// later ones expect.
TEST_F(MouseGestures, LeftButtonGesturesEditTheWaveformsOneUndoStepEach) {
  struct TCase {
    const char* what;
    std::function<void()> gesture;
    std::function<void()> check;
    const char* undo;  // the undo step it left; "Undo Start": none
    bool dirty;
  };
  const TCase cases[] = {
      {"a click on an edge", [&] { Drag(QPoint(200, Y(a)), QPoint(200, Y(a))); },
       [&] { EXPECT_EQ(Time(a, 1), 200 * kTpp); }, "Undo Start", false},
      {"a click beside an edge selects it and leaves it where it is (a grid finer than the pixels)",
       [&] {
         // With the 10 pixel grid a wrongly moved edge would snap from 203 back to 200 and go
         // unnoticed. With steps of one pixel it would show up at 203.
         GetOptions()->EdgeGridX = kTpp;
         Drag(QPoint(203, Y(a)), QPoint(203, Y(a)));
         // The later cases count on steps of 10 pixels again.
         GetOptions()->EdgeGridX = 10 * kTpp;
       },
       [&] { EXPECT_EQ(Time(a, 1), 200 * kTpp); }, "Undo Start", false},
      {"a drag of an edge snaps to the grid", [&] { Drag(QPoint(200, Y(a)), QPoint(233, Y(a))); },
       [&] {
         // Pixel 233 is time 1864, or 23.3 grid steps of 80, which rounds to 23 steps: 1840, pixel
         // 230.
         EXPECT_EQ(Time(a, 1), 230 * kTpp);
         EXPECT_EQ(Time(a, 2), 300 * kTpp) << "the next edge stays";
       },
       "Undo Move Edge", true},
      {"Shift: the later edges move along", [&] { Drag(QPoint(230, Y(a)), QPoint(250, Y(a)), Qt::ShiftModifier); },
       [&] {
         // The edge moves by 20 pixels, so the one after it goes from 300 to 320 while the one
         // before it keeps its 100.
         EXPECT_EQ(Time(a, 1), 250 * kTpp);
         EXPECT_EQ(Time(a, 2), 320 * kTpp);
         EXPECT_EQ(Time(a, 0), 100 * kTpp);
       },
       "Undo Move Edge", true},
      {"Ctrl: the earlier edges move along", [&] { Drag(QPoint(250, Y(a)), QPoint(240, Y(a)), Qt::ControlModifier); },
       [&] {
         // The mirror image of Shift: a move by 10 pixels to the left takes the earlier edge from
         // 100 to 90 and leaves the later one at 320.
         EXPECT_EQ(Time(a, 1), 240 * kTpp);
         EXPECT_EQ(Time(a, 0), 90 * kTpp);
         EXPECT_EQ(Time(a, 2), 320 * kTpp);
       },
       "Undo Move Edge", true},
      {"a segment in the state the row ends in stretches its last one",
       [&] { Drag(QPoint(404, Y(a)), QPoint(404, Y(a))); },
       [&] {
         // A already ends in 1, so no event is added: the last one moves from 320 to 400, the grid
         // step nearest to 404. The undo step is still called an append.
         EXPECT_EQ(Events(a), 3);
         EXPECT_EQ(Time(a, 2), 400 * kTpp);
       },
       "Undo Append Segment", true},
      {"a press past the end appends a segment on the grid",
       [&] {
         // A ends in 1, so drawing a 0 needs an event of its own instead of stretching the last
         // one.
         Bar()->SetState('0');
         Drag(QPoint(483, Y(a)), QPoint(483, Y(a)));
       },
       [&] {
         ASSERT_EQ(Events(a), 4);
         EXPECT_EQ(Time(a, 3), 480 * kTpp);
         EXPECT_EQ(Bar()->GetState(), '1') << "the next segment takes the other state";
       },
       "Undo Append Segment", true},
      {"a row without events gets its first segment", [&] { Drag(QPoint(52, Y(empty)), QPoint(52, Y(empty))); },
       [&] {
         // Pixel 52 is 5.2 grid steps and rounds to 50. The assertion stops here if no event was
         // made, before event 0 is read.
         ASSERT_EQ(Events(empty), 1);
         EXPECT_EQ(Time(empty, 0), 50 * kTpp);
       },
       "Undo Append Segment", true},
      {"a small move on a segment inserts nothing",
       [&] { Drag(QPoint(200, Y(b)), QPoint(204, Y(b))); }, [&] { EXPECT_EQ(Events(b), 2); }, "Undo Start", false},
      {"a wider move inserts a segment", [&] { Drag(QPoint(200, Y(b)), QPoint(220, Y(b))); },
       [&] {
         // The new segment cuts the one from 150 to 250 into three, which adds two edges. Index 2
         // is the one the pointer holds, dropped at 220.
         ASSERT_EQ(Events(b), 4);
         EXPECT_EQ(Time(b, 2), 220 * kTpp) << "the new edge follows the pointer";
         EXPECT_EQ(GetSelection()->GetValidSelType(), SelSegment);
       },
       "Undo Insert Segment", true},
      {"a clock's edges stay", [&] { Drag(QPoint(200, Y(clock)), QPoint(230, Y(clock))); },
       [&] { EXPECT_EQ(clock->GetEventI(2).GetMinTime(), 200 * kTpp); }, "Undo Start", false},
      {"an edge let go outside the window stays", [&] { Drag(QPoint(150, Y(b)), QPoint(draw->width() + 20, Y(b))); },
       [&] {
         // Letting go beyond the right border gives up the move: the edge keeps its time, the
         // selection is dropped and no undo step is left.
         EXPECT_EQ(Time(b, 0), 150 * kTpp);
         EXPECT_EQ(GetSelection()->GetValidSelType(), SelNone);
       },
       "Undo Start", false},
      {"a segment inserted before the pointer left is kept and recorded",
       [&] { Drag(QPoint(60, Y(b)), QPoint(draw->width() + 20, Y(b))); },
       [&] { EXPECT_EQ(Events(b), 6); }, "Undo Insert Segment", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh marker for each case, as the label of the case before would otherwise still be on
    // top and could pass for a new step.
    TimingDocSaveAction("Start");
    TimingDocSetDirtyFlag(false);
    c.gesture();
    c.check();
    EXPECT_EQ(UndoLabel(), c.undo);
    EXPECT_EQ(TimingDocIsDirty(), c.dirty);
    // The window must not believe the button is still held, even after a release outside its area,
    // or the next case would start in the middle of a drag.
    EXPECT_FALSE(draw->MouseDown);
  }
  apptest::SavePicture(*view, "mouseedit_left_gestures.png");
}

// In each of the three modes the first right click picks the starting edge and the second one
// makes the parameter up to its own edge. The parameters of the earlier modes stay in the diagram,
// so n keeps count of them.
TEST_F(MouseGestures, RightClicksMakeParametersBetweenTwoEdges) {
  struct {
    TMode mode;
    TParmType type;
    const char* undo;
  } cases[] = {{ModeDelay, kParmDelay, "Undo Add Delay"},
               {ModeSetup, kParmSetup, "Undo Add Setup"},
               {ModeHold, kParmHold, "Undo Add Hold"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.undo);
    SetMode(c.mode);
    // The flag alone is reset here. The undo labels differ from mode to mode, so an old one can't
    // be taken for the new one.
    TimingDocSetDirtyFlag(false);
    // Two pixels beside the edge at 100, so the click has to find the nearest edge and not an
    // exact hit.
    Right(QPoint(102, Y(a)));
    EXPECT_EQ(GetSelection()->GetValidSelType(), SelEdge) << "the first click picks the start edge";
    EXPECT_EQ(Parms(), n);
    Right(QPoint(248, Y(b)));
    // Stops the test if nothing was made, since the next line takes the last item of the list for
    // the new parameter.
    ASSERT_EQ(Parms(), ++n);
    TParm* p = gActiveDiagram().parms->tail.prev->item;
    EXPECT_EQ(p->GetParmType(), c.type);
    EXPECT_EQ(p->GetStartingEvent().EventI, a->GetEventI(0));
    EXPECT_EQ(p->GetEndingEvent().EventI, b->GetEventI(1));
    // The pick is used up by the pair, so the next right click starts a new one.
    EXPECT_EQ(GetSelection()->GetValidSelType(), SelNone);
    EXPECT_EQ(UndoLabel(), c.undo);
    EXPECT_TRUE(TimingDocIsDirty());
  }
  // Both clicks on one edge: a hint, nothing made.
  SetMode(ModeDelay);
  TStatusRecorder status;
  Right(QPoint(300, Y(a)));
  // Pixels 300 and 302 both reach the edge of A at 300, so start and end would be the same edge.
  Right(QPoint(302, Y(a)));
  EXPECT_EQ(Parms(), n);
  // Looks through all recorded ids, since another message may have followed the hint.
  EXPECT_NE(std::find(status.shown.begin(), status.shown.end(), 5108), status.shown.end());
  // A delay ending on a clock: the warning, nothing made or recorded.
  TimingDocSaveAction("Start");
  Right(QPoint(100, Y(a)));
  Right(QPoint(200, Y(clock)));
  EXPECT_EQ(Parms(), n);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, "Cannot end a delay on a clock edge.\n");
  EXPECT_EQ(UndoLabel(), "Undo Start");
  view->RedrawDgm();
  QApplication::processEvents();
  apptest::SavePicture(*view, "mouseedit_parameters.png");
}

// Makes a delay from A to the first edge of B, selects it, finds its end handle on the screen and
// drags that to B's second edge.
TEST_F(MouseGestures, AHandleOfTheSelectedParameterIsDraggedToAnotherEdge) {
  SetMode(ModeDelay);
  Right(QPoint(100, Y(a)));
  Right(QPoint(150, Y(b)));
  ASSERT_EQ(Parms(), 1);
  TParm* delay = gActiveDiagram().parms->head.next->item;
  view->RedrawDgm();
  QApplication::processEvents();
  // Taken after the redraw, since the rectangle belongs to the drawn delay, and kept as a copy
  // that the later redraws don't change.
  const TRect box = delay->SelectRect;
  ASSERT_LT(box.left, box.right);
  // Select it with a click inside, then find its ending edge's handle.
  const QPoint inside((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  Drag(inside, inside);
  ASSERT_EQ(GetSelection()->GetValidSelectedParm(), delay);
  QPoint handle(-1, -1);
  // Asks the delay about each pixel of its box, row by row, until one answers with handle 2. The
  // break leaves the inner loop alone, so the outer one stops on the x that is no longer negative.
  for (int y = box.top; y < box.bottom && handle.x() < 0; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (delay->GetParmHandle(x, y) == 2) {
        handle = QPoint(x, y);
        break;
      }
  ASSERT_GE(handle.x(), 0) << "the selected delay shows its end handle";
  // Making the delay has set the flag already, so it is cleared for the drag to set it again.
  TimingDocSetDirtyFlag(false);
  Press(handle);
  // The press on the handle already starts the mode; the release ends it, as checked below.
  EXPECT_EQ(draw->Core().SelectionMode, ParmToEdgeMode);
  Move(QPoint(250, Y(b)));
  Release(QPoint(250, Y(b)));
  EXPECT_EQ(draw->Core().SelectionMode, NoSelectionMode);
  EXPECT_EQ(delay->GetEndingEvent().EventI, b->GetEventI(1));
  EXPECT_EQ(UndoLabel(), "Undo Change Parm Attachment");
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_FALSE(InLockedMode);
}

// One diagram serves all the parts, so the edge deleted in the middle one is gone for the double
// click, which aims at the untouched first edge.
TEST_F(MouseGestures, SampleDeleteMiddleAndDoubleClick) {
  // Sample mode: a sample at the pointer.
  SetMode(ModeSample);
  // A single right click is enough here, while a delay needs two.
  Right(QPoint(180, Y(b)));
  ASSERT_EQ(Parms(), 1);
  EXPECT_TRUE(gActiveDiagram().parms->head.next->item->IsSample());
  EXPECT_EQ(UndoLabel(), "Undo Add Sample");
  // Off the rows: the message, nothing made.
  Right(QPoint(180, draw->height() - 2));
  EXPECT_EQ(Parms(), 1);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, "Samples can only be placed on signals.");

  // Delete mode deletes what a left click picked.
  SetMode(ModeDelete);
  // A click without a move, which picks the last edge of A for the right click to delete.
  Drag(QPoint(300, Y(a)), QPoint(300, Y(a)));
  ASSERT_EQ(GetSelection()->GetValidSelType(), SelEdge);
  Right(QPoint(300, Y(a)));
  EXPECT_EQ(Events(a), 2);
  EXPECT_EQ(UndoLabel(), "Undo Delete Edge");

  // The middle button switches the drawing state.
  const char before = Bar()->GetState();
  // Two clicks must bring back the first state, whichever it was, so the test doesn't depend on
  // the state the program starts with.
  QTest::mouseClick(draw, Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_NE(Bar()->GetState(), before);
  QTest::mouseClick(draw, Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(Bar()->GetState(), before);

  // A double click on an edge opens its placement dialog on that edge.
  TSmartEvent opened;
  int calls = 0;
  // Stands in for the real dialog, which would wait for an answer, and records the edge it was
  // given. It refers to local variables, so TearDown has to remove it.
  DrawWndDialogs().EdgePlacement = [&](QWidget*, TSmartEvent& e) {
    opened = e;
    ++calls;
  };
  // The first click of a double click picks the edge.
  QTest::mouseClick(draw, Qt::LeftButton, Qt::NoModifier, QPoint(100, Y(a)));
  QTest::mouseDClick(draw, Qt::LeftButton, Qt::NoModifier, QPoint(100, Y(a)));
  QApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(opened.EventI, a->GetEventI(0));
}

// A right click on a selected sample that has delayed transitions, or on one
// of its delayed transitions, opens the sample's copy menu.
TEST_F(MouseGestures, TheCopyMenuOfASample) {
  SetMode(ModeSample);
  Right(QPoint(180, Y(b)));
  ASSERT_EQ(Parms(), 1);
  auto* s = static_cast<TSample*>(gActiveDiagram().parms->head.next->item);
  ASSERT_TRUE(s->IsSample());
  // The sample is first told to accept a "then" event and is then handed the edge, the third one
  // of A. The list of "then" delays checked below shows that the order took effect.
  auto addDelay = [&] {
    s->BeginAcceptingThenEvent();
    TSmartEvent edge(It(a), a->GetEventI(2));
    s->SetSampleDelayEvent(&edge);
    view->RedrawDgm();
    QApplication::processEvents();
  };
  // Has the rectangle worked out anew on each call, so the point fits where the parameter is now.
  auto centre = [](TParm* p) {
    const TRect& r = p->CalcSelectRect();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  addDelay();
  // Makes sure there is an item before the next line takes the first one.
  ASSERT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 1);
  TSampleDelay* delay = s->GetThenSampleDelays().head.next->item;
  // The delayed transition counts as a parameter beside the sample it hangs on.
  ASSERT_EQ(Parms(), 2);

  int chosen = -1, shown = 0;
  std::vector<std::string> items;
  std::vector<bool> enabled;
  // Answers the popup in place of the user: it notes the texts and whether they are enabled, then
  // returns the item to choose. The old responder is kept and put back at the end, because this
  // one refers to local variables.
  auto old = TBetterPickListPopup::SetResponder([&](QMenu& menu) {
    ++shown;
    items.clear();
    enabled.clear();
    for (QAction* act : menu.actions())
      if (!act->isSeparator()) {
        items.push_back(act->text().toStdString());
        enabled.push_back(act->isEnabled());
      }
    apptest::SavePicture(menu, "view_ui_sample_copy_menu.png");
    return chosen;
  });

  // On the sample: everything that hangs on it goes, one undo step.
  GetSelection()->SetSelectedParm(s);
  // Index 4 in the list of texts, "Delete All Attached Parameters".
  chosen = 4;
  Right(centre(s));
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(items, (std::vector<std::string>{"Add New &Then Delayed Transition", "Add New &Else Delayed Transition",
                                             "Add New T&hen Triggered Sample", "Add New E&lse Triggered Sample",
                                             "Delete &All Attached Parameters", "&Delete Selected Parm"}));
  // With one "then" delay attached, a further one may be added and both ways of deleting are open,
  // while the "else" delay and the triggered samples are greyed.
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, true, true}));
  EXPECT_EQ(s->GetThenSampleDelays().getItemsInContainer(), 0);
  // The sample itself stays; what hung on it is gone.
  EXPECT_EQ(Parms(), 1);
  EXPECT_EQ(UndoLabel(), "Undo Delete All Attached Parameters");
  EXPECT_TRUE(TimingDocIsDirty());

  // With nothing attached the right click is no copy menu.
  GetSelection()->SetSelectedParm(s);
  Right(centre(s));
  EXPECT_EQ(shown, 1);

  // On a delayed transition: "Delete Selected Parm" removes just that one.
  addDelay();
  // The old pointer stood for the transition deleted above, so the new one has to be fetched.
  delay = s->GetThenSampleDelays().head.next->item;
  GetSelection()->SetSelectedParm(delay);
  chosen = 5;
  Right(centre(delay));
  ASSERT_EQ(shown, 2);
  EXPECT_EQ(Parms(), 1);
  // What is left must be the sample and not the delay, which the count of one alone wouldn't tell.
  EXPECT_EQ(gActiveDiagram().parms->head.next->item, s);
  EXPECT_EQ(UndoLabel(), "Undo Delete Selected Parm");

  // A greyed item does nothing; item 0 starts the multiple-delay mode.
  addDelay();
  GetSelection()->SetSelectedParm(s);
  // Item 1 was greyed in the list above, so choosing it must not start a mode.
  chosen = 1;
  Right(centre(s));
  EXPECT_EQ(draw->Core().SelectionMode, NoSelectionMode);
  chosen = 0;
  GetSelection()->SetSelectedParm(s);
  Right(centre(s));
  EXPECT_EQ(draw->Core().SelectionMode, CreateMultiSampleDelayMode);
  TBetterPickListPopup::SetResponder(old);
}

// The text dialog's "attach to edge" and "attach to segment" choices leave
// the waveform window waiting for the pick; the click anchors the text.
TEST_F(MouseGestures, TheTextDialogHandsTheAttachmentPickToTheWaveforms) {
  const struct {
    int radio;
    TDrawWndSelectionMode mode;
    TAttachment after;
  } cases[] = {{14, AttachTextToEdgeMode, AttachedToEdge}, {15, AttachTextToSegmentMode, AttachedToSegment}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    auto* text = new TTextObject;
    text->SetText("note");
    text->Time = 120 * kTpp;
    // From here the text is in the diagram's list, and the test doesn't delete it.
    gActiveDiagram().attachables->addAtTail(text);
    view->RedrawDgm();
    QApplication::processEvents();
    kv::TScriptedDialogs dialogs;
    // The answer has to be in place before the dialog is opened below. It ticks the radio button
    // and closes with OK.
    dialogs.Answer([&](QDialog& d) {
      auto* r = d.findChild<QRadioButton*>(TDialogBase::IdName(c.radio));
      EXPECT_NE(r, nullptr);
      // The check above doesn't stop the test, so a button that wasn't found must not be used.
      if (r) r->setChecked(true);
      return kv::kDialogOk;
    });
    CreateTextEditDlg(draw, text);
    EXPECT_EQ(draw->Core().SelectionMode, c.mode);
    // OK has changed nothing in the text yet; the attachment waits for the click in the waveforms.
    EXPECT_EQ(text->Attachment, AttachedToTime);
    // The pick: near the second edge of A.
    Move(QPoint(195, Y(a)));
    // Five pixels left of the edge at 200, near enough for both the edge and the segment pick.
    Press(QPoint(195, Y(a)));
    Release(QPoint(195, Y(a)));
    EXPECT_EQ(draw->Core().SelectionMode, NoSelectionMode);
    EXPECT_EQ(text->Attachment, c.after);
    ASSERT_NE(text->SmartEvent, nullptr);
    EXPECT_EQ(text->SmartEvent->SignalI.Current(), a);
    EXPECT_EQ(UndoLabel(), "Undo Change Text Attachment");
  }
}

TEST_F(MouseGestures, TheHintAndCursorFollowThePointer) {
  TStatusRecorder status;
  // An edge is felt up to 7 pixels away: 107 still belongs to the edge at 100, 108 doesn't. The
  // cases away from an edge expect the window's current cursor, read here before the first move.
  struct {
    int x;
    TSignalObj* row;
    int id;
    Qt::CursorShape cursor;
  } cases[] = {
      {107, a, 1014, Qt::SizeHorCursor},  // 7 pixels right of an edge
      {108, a, 1012, draw->CurrentCursor},
      {500, a, 1011, draw->CurrentCursor},  // past the end
      {200, clock, 1017, Qt::SizeHorCursor},  // a clock's edge, by its own hint
      {240, clock, 1017, draw->CurrentCursor},
  };
  for (const auto& c : cases) {
    // Emptied so that the last id belongs to this move. The two clock cases expect the same id in
    // a row, so a hint has to come even when it hasn't changed.
    status.shown.clear();
    Move(QPoint(c.x, Y(c.row)));
    ASSERT_FALSE(status.shown.empty()) << c.x;
    EXPECT_EQ(status.shown.back(), c.id) << c.x;
    EXPECT_EQ(draw->cursor().shape(), c.cursor) << c.x;
  }
}

}  // namespace
