// The splash and about window.
#include <QCloseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "app/splash.h"
#include "apptest.h"
#include "platform/clipboard.h"
#include "platform/qt/qtplatform.h"
#include "script/perlhost.h"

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

// A start-up script that shows a box while the splash is up, with real
// boxes and no window manager: the splash's timer ends it while the box
// waits, and the box (and the program) must live through that.
TEST_F(Splash, ABoxOfAStartUpScriptOutlivesTheSplash) {
  const struct {
    const char* script;
    const char* shows;
  } cases[] = {
      {"qor::AppMessageBox('Site set-up done', 'Start-up', 0);\n1;\n", "Site set-up done"},
      {"this is ( not perl;\n", "autoexec.pl"},
  };
  for (const auto& c : cases) {
    kvtest::TTempDir scripts;
    for (const char* f : {"persist.pl", "DiagramCacheList.pm", "datadumper.pl"})
      std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR "/perl/") + f, scripts.File(f));
    kvtest::WriteFile(scripts.File("autoexec.pl"), c.script);
    SetPerlScriptDir((scripts.Path() + "/").c_str());
    const kv::TMessageBoxImpl scripted = kv::SetMessageBoxImpl(nullptr);
    kv::IClipboard* const clipboard = kv::SetClipboard(nullptr);
    kv::InstallQtPlatform();
    QStringList texts;
    QPointer<TSplashWnd> closed;
    bool keptDuringBox = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answer.stop();
      texts << box->text();
      // The splash's two seconds end while the box is open.
      closed = GetSplashWnd();
      if (closed) closed->EvTimer();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
      // Not deleted inside the box's loop: whatever opened the box may still
      // hold it.
      keptDuringBox = closed && !closed->isVisible();
      if (auto* still = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) still->close();
    });
    answer.start(10);
    {
      apptest::TProgramRun run(QStringList{});
      EXPECT_EQ(GetSplashWnd(), nullptr) << "the splash ended on its timer";
      kv::SetMessageBoxImpl(scripted);
      kv::SetClipboard(clipboard);
    }
    StopPerlInterpreter();
    SetPerlScriptDir("");
    EXPECT_TRUE(keptDuringBox) << c.script;
    EXPECT_TRUE(closed.isNull()) << "the closed splash is gone when the program ends";
    ASSERT_FALSE(texts.isEmpty()) << c.script;
    EXPECT_TRUE(texts.front().contains(c.shows)) << texts.front().toStdString();
  }
}

// The same inside the program's own loop: a box opened from an event while
// the splash is up.  The splash closes under the box, stays until the box
// has gone, and is deleted once the loop waits for events again.
TEST_F(Splash, ClosedUnderABoxItGoesWhenTheLoopIsBack) {
  apptest::TProgramRun run(QStringList{});
  QPointer<TSplashWnd> splash = GetSplashWnd();
  ASSERT_FALSE(splash.isNull());
  const kv::TMessageBoxImpl scripted = kv::SetMessageBoxImpl(nullptr);
  kv::InstallQtPlatform();
  bool keptDuringBox = false;
  bool boxAnswered = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    answer.stop();
    splash->EvTimer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    keptDuringBox = !splash.isNull();
    box->close();
  });
  QEventLoop loop;
  QObject::connect(splash.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
  // Only a guard against a hang, should the window never go.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  QTimer::singleShot(0, [&] {
    answer.start(10);
    kv::MessageBox("Site set-up done", "Start-up", kv::MB_OK);
    boxAnswered = true;
  });
  loop.exec();
  kv::SetMessageBoxImpl(scripted);
  EXPECT_TRUE(boxAnswered);
  EXPECT_TRUE(keptDuringBox);
  EXPECT_TRUE(splash.isNull()) << "deleted once the loop was back";
}

}  // namespace
