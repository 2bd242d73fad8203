// The splash and about window.
#include <QCloseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "app/splash.h"
#include "apptest.h"

namespace {

class Splash : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(Splash, StartsWithoutArgumentsAndClosesOnItsTimer) {
  apptest::TProgramRun run(QStringList{});
  TSplashWnd* splash = GetSplashWnd();
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->IsAbout());
  EXPECT_EQ(splash->size(), QSize(300, 480));
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(splash->pos(), QPoint(screen.width() / 2 - 150, screen.height() / 2 - 200));
  splash->repaint();
  EXPECT_NE(splash->TimerId(), 0) << "painting starts the two seconds";
  apptest::SavePicture(*splash, "app_splash.png");
  // Help About during the splash shows no second window.
  run.Frame().EvCommand(CM_HELPABOUT);
  EXPECT_EQ(GetSplashWnd(), splash);
  // A close request of the window manager is ignored.
  QCloseEvent close;
  QApplication::sendEvent(splash, &close);
  EXPECT_TRUE(splash->isVisible());
  splash->EvTimer();
  EXPECT_EQ(GetSplashWnd(), nullptr);
}

TEST_F(Splash, NoSplashWithAnArgument) {
  apptest::TProgramRun run(QStringList{"-nosplash"});
  EXPECT_EQ(GetSplashWnd(), nullptr);
}

TEST_F(Splash, AboutBoxStaysUntilAClickOrEnter) {
  apptest::TProgramRun run;
  run.Frame().EvCommand(CM_HELPABOUT);
  TSplashWnd* about = GetSplashWnd();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->IsAbout());
  about->repaint();
  EXPECT_EQ(about->TimerId(), 0) << "the about box has no close timer";
  apptest::SavePicture(*about, "app_about.png");
  QTest::keyClick(about, Qt::Key_Space);
  EXPECT_EQ(GetSplashWnd(), about) << "keys other than Enter do not close it";
  QTest::keyClick(about, Qt::Key_Return);
  EXPECT_EQ(GetSplashWnd(), nullptr);
  QApplication::processEvents();
  // Opened again after it closed; any mouse button closes it.
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
    run.Frame().EvCommand(CM_HELPABOUT);
    ASSERT_NE(GetSplashWnd(), nullptr);
    QTest::mouseClick(GetSplashWnd(), b);
    EXPECT_EQ(GetSplashWnd(), nullptr);
    QApplication::processEvents();
  }
}

}  // namespace
