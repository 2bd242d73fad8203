// What every window of the program shows a user before any work: the
// program's icon on each window, the source editor's as much as the diagram's.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/splash.h"
#include "apptest.h"
#include "diagramstory.h"

namespace {

class WindowsE2E : public apptest::TDiagramStory {};

QImage TitleBar(QMdiSubWindow& w) {
  const int h = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
  return w.grab(QRect(0, 0, w.width(), h)).toImage();
}

TEST_F(WindowsE2E, EveryWindowCarriesTheProgramsIcon) {
  StartOnExample(true);
  run->Trigger(400);  // File > New Source
  QMdiArea* client = run->Frame().findChild<QMdiArea*>();
  ASSERT_NE(client, nullptr);
  const QImage program = AppIcon().pixmap(32).toImage();
  int sources = 0;
  for (QMdiSubWindow* w : client->subWindowList()) {
    client->setActiveSubWindow(w);
    QApplication::processEvents();
    if (w->objectName() == "TSourceEditFrame") ++sources;
    // The title bar as drawn, and as drawn with the program's icon set.
    const QImage shown = TitleBar(*w);
    w->setWindowIcon(AppIcon());
    QApplication::processEvents();
    EXPECT_TRUE(shown == TitleBar(*w)) << w->objectName().toStdString() << " " << w->windowTitle().toStdString();
  }
  EXPECT_EQ(sources, 1);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    EXPECT_TRUE(w->windowIcon().pixmap(32).toImage() == program) << w->metaObject()->className();
  }
}

}  // namespace
