// A long diagram scrolled with the mouse: the diagram window opens inside
// the frame's area, so the lower end of its scroll bar is on the screen and
// dragging the thumb there shows the last row.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "apptest.h"
#include "diagramstory.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

namespace scrollbottom_test {
namespace {

enum : int { kOpen = 17 };

std::string LongDiagram(int rows) {
  std::string text = "Veduvi Duvidid Evavov v7.0 - Output File\n\n";
  for (int i = 0; i < rows; ++i)
    text += "SIGNAL\tS" + std::to_string(i) + "\nDIRECTION\tinput\nPROPS!\nE0\tL\t0\t0\t\t1\t0\tDR\t0\n!\n\n";
  return text;
}

class ScrollBottom : public apptest::TDiagramStory {};

TEST_F(ScrollBottom, DraggingTheThumbToTheBottomShowsTheLastRow) {
  constexpr int kRows = 2000;
  kvtest::WriteFile(home.File("long.tim"), LongDiagram(kRows));
  Start({}, true);
  dialogs.AnswerFile(home.File("long.tim"));
  run->App().ProcessCommand(kOpen);
  QApplication::processEvents();
  ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), kRows);
  auto* child = qobject_cast<QMdiSubWindow*>(GetDgmView()->parentWidget());
  ASSERT_NE(child, nullptr);
  // The window and its scroll bar lie whole inside the area that shows them.
  const QRect room = child->mdiArea()->viewport()->rect();
  EXPECT_TRUE(room.contains(child->geometry())) << "area " << room.height() << " px, window "
                                                << child->geometry().bottom() << " px down";
  QScrollBar* bar = GetDgmView()->DrawWnd->VScrollBar;
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  const QRect barInArea(bar->mapTo(child->mdiArea()->viewport(), QPoint(0, 0)), bar->size());
  EXPECT_TRUE(room.contains(barInArea)) << "the scroll bar ends " << barInArea.bottom() << " px down";
  // The thumb, dragged with the mouse to the lowest point of the bar that
  // shows on the screen.
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Vertical;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = bar->invertedAppearance();
  const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  const int lowest = std::min(bar->height() - 1, room.bottom() - barInArea.top());
  QPoint at = thumb.center();
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
  for (int y = at.y(); y <= lowest; y += 20) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at.x(), y), bar->mapToGlobal(QPointF(at.x(), y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  }
  QMouseEvent move(QEvent::MouseMove, QPointF(at.x(), lowest), bar->mapToGlobal(QPointF(at.x(), lowest)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(at.x(), lowest));
  QApplication::processEvents();
  // The last row is drawn inside the part of the waveform window one sees.
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  const std::string last = "S" + std::to_string(kRows - 1);
  const int top = Core().SignalsToPixels(At(last.c_str()));
  const QRect wavesInArea(waves->mapTo(child->mdiArea()->viewport(), QPoint(0, 0)), waves->size());
  const int seenHeight = std::min(waves->height(), room.bottom() + 1 - wavesInArea.top());
  EXPECT_GE(top, 0) << "the last row is scrolled into the window";
  EXPECT_LE(top + Core().RowUnit(), seenHeight) << "the last row ends inside what shows";
}

}  // namespace
}  // namespace scrollbottom_test
