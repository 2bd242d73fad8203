// Scrolling and zooming the running diagram window with real Qt events:
// the wheel and the scroll bars, the ruler's drags and clicks, the time
// readout and its editors, and pictures at three zoom levels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <string>

#include "app/apptest.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "support/testutil.h"
#include "view/timeline.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timereadout.h"
#include "view/ui/timeruler.h"
#include "view/ui/viewstatus.h"

namespace {

// Each test gets a program run of its own, with the example file open in a maximised diagram
// window. SetUp puts its own status sink in place and TearDown puts the earlier one back before
// the program goes. The members are built in the order written, so home has to stand before
// homeVar, which takes its path, and home and boxes are still there when TearDown ends the run.
class ScrollWindow : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;
  TDgmView* view = nullptr;
  std::string status;
  TViewStatusSink previousSink;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    run->Frame().resize(1100, 700);
    run->Frame().show();
    auto frames = run->Frame().Client().subWindowList();
    ASSERT_FALSE(frames.isEmpty());
    frames[0]->showMaximized();
    QApplication::processEvents();
    view = GetDgmView();
    ASSERT_NE(view, nullptr);
    // The callbacks hold this, so the sink must not stay installed after the fixture is gone. The
    // id callback is null: a test here sees hints given as text, and an empty status after a
    // clear.
    previousSink = SetViewStatusSink({nullptr, [this](const char* t) { status = t; }, [this] { status.clear(); }});
  }
  void TearDown() override {
    SetViewStatusSink(previousSink);
    run.reset();
  }
  TDrawWndCore& Core() { return view->DrawWnd->Core(); }
  // Sends the event straight to w at its centre. Qt counts 120 to a wheel notch and a negative
  // delta turns the wheel towards the user, so -240 is two notches down.
  void Wheel(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  // A drag across the ruler held for `ms` before the release.
  void RulerDrag(int x1, int x2, int ms, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QORTimeLine* r = view->TimeLine;
    const int y = r->height() / 2;
    QTest::mousePress(r, Qt::LeftButton, keys, QPoint(x1, y));
    QTest::mouseMove(r, QPoint((x1 + x2) / 2, y));
    QTest::mouseMove(r, QPoint(x2, y));
    // QTest waits ms before it delivers the release, so the button is down for at least that long.
    // The ruler weighs this time when it decides whether a drag counts.
    QTest::mouseRelease(r, Qt::LeftButton, keys, QPoint(x2, y), ms);
    QApplication::processEvents();
  }
};

TEST_F(ScrollWindow, TheWheelScrollsWholeRowsAndEveryPaneFollows) {
  ASSERT_GE(Core().Scroller.YRange, 3);
  const QImage namesBefore = view->LabelWnd->grab().toImage();
  Wheel(view->DrawWnd, -240);
  EXPECT_EQ(Core().Scroller.YPos, 2) << "two notches down, two rows";
  EXPECT_EQ(view->DrawWnd->VScrollBar->value(), 2);
  EXPECT_NE(view->LabelWnd->grab().toImage(), namesBefore) << "the names moved with the rows";
  // Half a notch, 60 of 120, so the position stays at the 2 reached above.
  Wheel(view->DrawWnd, 60);
  EXPECT_EQ(Core().Scroller.YPos, 2) << "less than a notch does nothing";
  // The wheel over the names scrolls the same rows.
  Wheel(view->LabelWnd, 240);
  EXPECT_EQ(Core().Scroller.YPos, 0);
  EXPECT_EQ(view->LabelWnd->grab().toImage(), namesBefore);
  // The scroll bars move the window too.
  view->DrawWnd->VScrollBar->setValue(1);
  EXPECT_EQ(Core().Scroller.YPos, 1);
  // The horizontal bar counts in pixels. The check below compares with 40 pixels of time from
  // zero, so it holds only because the window still starts at time 0 here.
  const int h = view->DrawWnd->HScrollBar->value();
  view->DrawWnd->HScrollBar->setValue(h + 40);
  EXPECT_GT(Core().Scroller.XPos, 0.0);
  EXPECT_NEAR(Core().FirstVisibleTime, Core().PixelToTimeWidth(40), Core().TimePerPixel * 2);
}

TEST_F(ScrollWindow, DraggingOnTheRulerZoomsToTheRange) {
  Core().ZoomFull(false);
  // Both times are read before the drag, because the zoom changes which time lies under pixels 100
  // and 400.
  const double t1 = Core().PixelsToTime(100), t2 = Core().PixelsToTime(400);
  RulerDrag(100, 400, 80);
  EXPECT_NEAR(Core().FirstVisibleTime, t1, Core().TimePerPixel);
  // The dragged range is spread over the whole client width. With a client 900 pixels wide, the
  // 300 dragged pixels would give a third of the old TimePerPixel.
  EXPECT_NEAR(Core().TimePerPixel, (t2 - t1) / Core().Client.right, 1e-6);
  EXPECT_EQ(view->TimeLine->RangeStartTime, -1.0) << "idle again";
  EXPECT_TRUE(view->DrawWnd->ValueTexts.empty());
  // The press set the delta reference.
  EXPECT_NEAR(view->TimeMeasure->DeltaMarkTime, t1, 1e-6);
  // Too short in time, or in distance: no zoom.
  const double tpp = Core().TimePerPixel;
  // Each of these two drags fails one condition only: the first covers 300 pixels with no wait,
  // the second waits 80 ms but covers 4 pixels. The drag of 300 pixels and 80 ms above passes
  // both.
  RulerDrag(100, 400, 0);
  EXPECT_EQ(Core().TimePerPixel, tpp);
  RulerDrag(100, 104, 80);
  EXPECT_EQ(Core().TimePerPixel, tpp);
}

TEST_F(ScrollWindow, RulerClicksZoomAroundTheTime) {
  Core().ZoomFull(false);
  const double tpp = Core().TimePerPixel;
  QORTimeLine* r = view->TimeLine;
  QTest::mouseClick(r, Qt::RightButton, {}, QPoint(200, 5));
  EXPECT_NEAR(Core().TimePerPixel, 2 * tpp, tpp * 0.01) << "a right click zooms out";
  // Read after the zoom out and before the double click, since each zoom puts another time under
  // pixel 300. The scale goes from tpp to 2 * tpp and back to tpp.
  const double t = Core().PixelsToTime(300);
  QTest::mouseDClick(r, Qt::LeftButton, {}, QPoint(300, 5));
  EXPECT_NEAR(Core().TimePerPixel, tpp, tpp * 0.01) << "a double click zooms in";
  EXPECT_NEAR(view->TimeMeasure->DeltaMarkTime, t, 2 * Core().TimePerPixel) << "the delta mark follows the time";
  EXPECT_TRUE(Core().IsVisibleTime(t));
}

TEST_F(ScrollWindow, CtrlDragHandsTheRangeToTheBlockCopy) {
  Core().ZoomFull(false);
  // -2 is neither a time nor the ruler's idle value of -1, so a hook that never ran, or ran after
  // the range was reset, would show in the checks.
  double start = -2, end = -2;
  // The hook is static and reads the range while it is being called, when the ruler has not yet
  // gone back to idle.
  QORTimeLine::BlockCopyHook() = [&](QORTimeLine& r) {
    start = r.RangeStartTime;
    end = r.RangeEndTime;
  };
  const double tpp = Core().TimePerPixel;
  RulerDrag(300, 500, 80, Qt::ControlModifier);
  // Pixels can be turned into times after the drag here only because a block copy leaves the scale
  // and the position alone.
  EXPECT_NEAR(start, Core().PixelsToTime(300), 1e-6);
  EXPECT_NEAR(end, Core().PixelsToTime(500), 1e-6);
  EXPECT_EQ(Core().TimePerPixel, tpp) << "no zoom";
  // Released left of the ruler: the range ends at time 0.
  RulerDrag(300, -20, 80, Qt::ControlModifier);
  EXPECT_EQ(end, 0.0);
  // The lambda refers to locals of this test, so it must not stay in the static hook once the test
  // returns.
  QORTimeLine::BlockCopyHook() = nullptr;
}

TEST_F(ScrollWindow, APressShowsEveryRowsValue) {
  // Right of the last edge: rows without a later event read "0".
  Core().ZoomStartEnd(0, 400000, false);
  QORTimeLine* r = view->TimeLine;
  // 300000 of the 400000 shown lies three quarters of the way across the window, which leaves room
  // for the values to the right of it.
  const int x = Core().TimeToPixels(300000);
  QTest::mousePress(r, Qt::LeftButton, {}, QPoint(x, 5));
  ASSERT_FALSE(view->DrawWnd->ValueTexts.empty());
  int zeros = 0;
  for (const auto& v : view->DrawWnd->ValueTexts) {
    // Every value starts one pixel right of the pressed column, so the line at x stays uncovered.
    EXPECT_EQ(v.box.left(), x + 1);
    zeros += v.text == "0";
  }
  EXPECT_GE(zeros, 3) << "RESET, D0 and D1 have no event after the time";
  view->DrawWnd->repaint();
  apptest::SavePicture(*view, "view_ui_ruler_press_values.png");
  QTest::mouseRelease(r, Qt::LeftButton, {}, QPoint(x, 5));
  EXPECT_TRUE(view->DrawWnd->ValueTexts.empty());
  // rfind with position 0 matches only at the start of the text, so npos means the press and
  // release did not give the hint. It comes with the plain move that follows.
  EXPECT_EQ(status.rfind("Left click & drag to zoom in.", 0), std::string::npos);
  QTest::mouseMove(r, QPoint(50, 5));
  EXPECT_EQ(status,
            "Left click & drag to zoom in. Left click & drag with <CTRL> key to block copy. Right click to zoom out.");
  EXPECT_EQ(r->CursorX, 50) << "the pointer line follows";
}

TEST_F(ScrollWindow, ReadoutLayoutAndItsTwoEditors) {
  QORTimeMeasure* m = view->TimeMeasure;
  // An even width with known halves: 126 / 2 = 63. The boxes end at 125 and 20, one less than the
  // width and height, and the text is inset by 3 at the left and top and by 2 at the right and
  // bottom, as in 64 + 3 = 67 and 125 - 2 = 123.
  m->resize(126, 21);
  QApplication::processEvents();
  EXPECT_EQ(m->TimeBox, TRect(0, 0, 63, 20));
  EXPECT_EQ(m->DeltaBox, TRect(64, 0, 125, 20));
  EXPECT_EQ(m->TimeTextRect, TRect(3, 3, 61, 18));
  EXPECT_EQ(m->DeltaTextRect, TRect(67, 3, 123, 18));
  // Pixel 62 is the last one that opens the time field. Pixel 63, clicked further down, already
  // opens the delta field.
  QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(62, 10));
  ASSERT_NE(m->EditCell, nullptr);
  EXPECT_EQ(m->EditedBox, 0);
  // Only a time can be typed; decimals are allowed.
  m->EditCell->clear();
  // The editor drops the minus sign and the x as they are typed and keeps the rest.
  QTest::keyClicks(m->EditCell, "-1x2.5");
  EXPECT_EQ(m->EditCell->text().toStdString(), "12.5");
  // A second press does nothing while the editor is open.
  QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(100, 10));
  EXPECT_EQ(m->EditedBox, 0);
  QTest::keyClick(m->EditCell, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(m->EditCell, nullptr);
  EXPECT_NEAR(Core().FirstVisibleTime, 12500, Core().TimePerPixel) << "12.5 display units (ns) of ps";
  EXPECT_NEAR(m->MouseTime, 12500, 1e-6);
  // The delta field: an amount from where the window stands.
  const double f = Core().FirstVisibleTime;
  QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(63, 10));
  ASSERT_NE(m->EditCell, nullptr);
  EXPECT_EQ(m->EditedBox, 1);
  EXPECT_EQ(m->EditCell->text().toStdString(), "0");
  // A minus sign is accepted in this field. The window stands near 12500, and 12500 - 20000 =
  // -7500 is held at 0.
  m->EditCell->setText("-20");
  view->DrawWnd->setFocus();  // losing the focus applies the text
  QApplication::processEvents();
  EXPECT_EQ(m->EditCell, nullptr);
  EXPECT_EQ(Core().FirstVisibleTime, 0.0) << "f - 20 ns is before the start";
  EXPECT_EQ(m->MouseTime, 0.0);
  EXPECT_EQ(m->DeltaMarkTime, f) << "measured from where the window stood";
  // An empty time field goes to the start.
  Core().ChangeScrollPosition(50000);
  // The window was moved to 50000 first; from time 0 an editor that did nothing would pass as
  // well.
  QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(10, 10));
  m->EditCell->clear();
  QTest::keyClick(m->EditCell, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Core().FirstVisibleTime, 0.0);
  m->resize(m->parentWidget()->width(), m->height());
}

TEST_F(ScrollWindow, TheReadoutFollowsThePointer) {
  QORTimeMeasure* m = view->TimeMeasure;
  GetOptions()->MeasureButtons = true;
  m->MouseMoved(100);
  EXPECT_EQ(m->MouseTime, Core().PixelsToTime(100));
  // An exact time holds against the next move away, not the one after.
  m->SetExactTime(12345, 100);
  m->MouseMoved(100);
  // The exact time was set at pixel 100. A move to 100 is no move away, the move to 150 is the
  // first and is ignored, and the move to 160 is followed again.
  m->MouseMoved(150);
  EXPECT_EQ(m->MouseTime, 12345);
  m->MouseMoved(160);
  EXPECT_EQ(m->MouseTime, Core().PixelsToTime(160));
  // Moving the delta reference redraws the fields even with the buttons off.
  GetOptions()->MeasureButtons = false;
  m->MoveDeltaMark(200);
  EXPECT_EQ(m->DeltaMarkTime, Core().PixelsToTime(200));
  // 1234567 ps is 1.234567 us, shown rounded to three decimals.
  EXPECT_EQ(QORTimeMeasure::ShowTime(1234567), "1.235us");
  GetOptions()->MeasureButtons = true;
}

TEST_F(ScrollWindow, PicturesAtThreeZoomLevels) {
  struct {
    const char* name;
    int halvings;
  } levels[] = {{"view_ui_zoom_full.png", 0}, {"view_ui_zoom_in2.png", 2}, {"view_ui_zoom_in5.png", 5}};
  for (const auto& level : levels) {
    // Every level starts again from the full view, so the steps do not add up from one picture to
    // the next: the last picture is 5 steps in, not 7.
    Core().ZoomFull(false);
    // The time under the column is worked out anew for each step, because the step before it
    // changed the scale.
    for (int i = 0; i < level.halvings; ++i) Core().ZoomInCentered(Core().PixelsToTime(view->DrawWnd->width() / 3));
    // The readout and the ruler's line are set directly at the same column, so the picture does
    // not depend on where the real pointer is.
    view->TimeMeasure->MouseMoved(view->DrawWnd->width() / 3);
    view->TimeLine->MoveLine(view->DrawWnd->width() / 3);
    QApplication::processEvents();
    // The ruler's labels cover the times shown.
    EXPECT_GT(Core().LastVisibleTime, Core().FirstVisibleTime);
    apptest::SavePicture(run->Frame(), level.name);
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScrollWindow, ANewRowAtTheBottomComesIntoView) {
  // A window that shows two rows: the last row lies below it.
  auto* frame = run->Frame().Client().subWindowList()[0];
  // The window leaves the maximised state first, so that the size set next is the one it shows.
  frame->showNormal();
  frame->resize(500, TDiagramPane::HeaderHeight() + TDgmWindow::kButtonBarHeight + 3 * Core().RowUnit() + 60);
  QApplication::processEvents();
  TSigObjList* rows = gActiveDiagram().scrSignals;
  TSigObjIterator last(rows);
  last.GoPrevValidSkipHid();
  // The bottom edge of the last row that is not hidden must lie below the pane. Otherwise there
  // would be nothing to scroll and the checks after the call would prove nothing.
  ASSERT_GT(Core().SignalsToPixels(last) + Core().RowUnit(), view->LabelWnd->height());
  ScrollToBottomOfDiagramAndRedraw();
  EXPECT_GT(Core().Scroller.YPos, 0);
  EXPECT_LE(Core().SignalsToPixels(last) + Core().RowUnit(), view->LabelWnd->height()) << "now in view";
  EXPECT_EQ(view->DrawWnd->VScrollBar->value(), Core().Scroller.YPos);
  // Emptied, the window starts over; with no rows there is nothing to show.
  view->ClearEntireProject(false);
  EXPECT_EQ(Core().Scroller.YPos, 0);
  EXPECT_EQ(Core().Scroller.YRange, 0);
  EXPECT_EQ(Core().Scroller.XPos, 0.0);
  EXPECT_EQ(Core().TimePerPixel, 512.0);
  EXPECT_TRUE(Core().CompressionList.IsEmpty());
  // With an empty list there is no last row to look for, and the call has to leave the position at
  // 0 without a message box.
  ScrollToBottomOfDiagramAndRedraw();
  EXPECT_EQ(Core().Scroller.YPos, 0);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScrollWindow, KeysAndColourChangesReachTheWaveformWindow) {
  // Counts key presses without taking them: returning false lets each event go on to the waveform
  // window.
  struct TKeys : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++presses;
      return false;
    }
  } keys;
  view->DrawWnd->installEventFilter(&keys);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // The key goes to the view, not to the window that carries the filter, so a count of 1 means the
  // view passed it on exactly once.
  QApplication::sendEvent(view, &down);
  EXPECT_EQ(keys.presses, 1);
  view->DrawWnd->removeEventFilter(&keys);
  GetOptions()->DrawWndBackColor = RGB(250, 240, 200);
  // Storing the colour in the options does not repaint anything by itself. The event is what makes
  // the view hand the new colour to the waveform window.
  QEvent change(QEvent::PaletteChange);
  QApplication::sendEvent(view, &change);
  EXPECT_EQ(view->DrawWnd->palette().color(QPalette::Window), QColor(250, 240, 200));
}

TEST_F(ScrollWindow, CascadingPlacesTheFrame) {
  auto* frame = run->Frame().Client().subWindowList()[0];
  const QRect area = frame->parentWidget()->rect();
  view->CascadeAll();
  QApplication::processEvents();
  EXPECT_FALSE(frame->isMaximized());
  // The frame is moved by 100 and made smaller by 100 both ways, so its right and bottom edges
  // meet those of the area.
  EXPECT_EQ(frame->geometry(), QRect(100, 100, area.width() - 100, area.height() - 100));
  view->TileMeAndParm();
  QApplication::processEvents();
  // The lower part is the height less its integer third, not two thirds, so no line is lost in
  // rounding: a height of 700 gives 233 above and 467 below.
  EXPECT_EQ(frame->geometry(), QRect(0, area.height() / 3, area.width(), area.height() - area.height() / 3));
}

// The parameter window is a stand-in frame here: the tiling places what
// GetParmView answers, and without one places the diagram alone.
TEST_F(ScrollWindow, TilingPlacesTheParameterWindowBeside) {
  auto* frame = run->Frame().Client().subWindowList()[0];
  const QRect area = frame->parentWidget()->rect();
  const int border = frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
  const int thumb = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame);
  EXPECT_GT(Col[3].rightEdge, Col[2].rightEdge) << "the window laid the table's columns out";
  // Col is shared by the whole program, so the edge is kept here and put back at the end. The
  // fixed 385 makes the expected widths independent of the font.
  const int savedEdge = Col[3].rightEdge;
  Col[3].rightEdge = 385;
  // The parameter window gets room for its columns, both borders, a scroll bar and one more pixel,
  // and the diagram the rest. An area 1100 wide with a border of 4 and a bar of 16 gives 1100 - 8
  // - 16 - 385 - 1 = 690.
  const int w = area.width() - 2 * border - thumb - 385 - 1;

  view->TileMeAndParmPortrait();
  QApplication::processEvents();
  EXPECT_EQ(frame->geometry(), QRect(0, 0, w, area.height())) << "no parameter window yet";

  auto* parmFrame = run->Frame().Client().addSubWindow(new QWidget);
  parmFrame->show();
  // The hook answers the inner widget, while the checks look at the frame around it. It refers to
  // the local parmFrame, so it is cleared before the test returns.
  ParmViewHook() = [&] { return parmFrame->widget(); };
  view->TileMeAndParmPortrait();
  QApplication::processEvents();
  EXPECT_EQ(frame->geometry(), QRect(0, 0, w, area.height()));
  EXPECT_EQ(parmFrame->geometry(), QRect(w, 0, area.width() - w, area.height()));
  apptest::SavePicture(run->Frame(), "tile_portrait.png");
  view->TileMeAndParm();
  QApplication::processEvents();
  EXPECT_EQ(parmFrame->geometry(), QRect(0, 0, area.width(), area.height() / 3));
  view->CascadeAll();
  QApplication::processEvents();
  EXPECT_EQ(parmFrame->geometry(), QRect(50, 50, area.width() - 100, area.height() - 100));

  // Edges wider than the area (a file may say anything) leave the diagram
  // no width rather than a negative one.
  Col[3].rightEdge = 100000;
  // The sum for the diagram's width is now far below zero and is held at 0, so the parameter
  // window starts at the left edge.
  view->TileMeAndParmPortrait();
  QApplication::processEvents();
  EXPECT_EQ(parmFrame->geometry().left(), 0);
  ParmViewHook() = nullptr;
  Col[3].rightEdge = savedEdge;
}

}  // namespace
