// Signals copied in one running program are pasted in another.  The
// offscreen platform keeps its clipboard inside the process, so the two
// programs share a private X server (Xvfb) and its clipboard instead.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "apptest.h"
#include "core/active.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/qt/qtclipboard.h"
#include "view/ui/dgmwindow.h"

namespace {

// The folder the two programs and the test meet in.
std::string MeetingDir() {
  const char* d = std::getenv("KV_CLIPBOARD_MEETING");
  return d ? d : "";
}

bool WaitForFile(const std::string& path, int ms) {
  QElapsedTimer t;
  t.start();
  while (!QFile::exists(QString::fromStdString(path))) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QTest::qWait(20);
  }
  return true;
}

// One of the two programs; the test below starts each in its own process.
class ClipboardProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (MeetingDir().empty()) GTEST_SKIP() << "started by ClipboardProcesses only";
    kv::qt::InstallQtClipboard();
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    QApplication::processEvents();
  }
  void TearDown() override {
    run.reset();
    kv::SetClipboard(nullptr);
  }
  void Trigger(int id) {
    run->Frame().UpdateCommandStates();
    run->Frame().ActionOf(id)->trigger();
    QApplication::processEvents();
  }
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

TEST_F(ClipboardProgram, DISABLED_Copier) {
  Trigger(40040);  // Select All
  Trigger(36);     // Copy
  kvtest::WriteFile(MeetingDir() + "/copied", "");
  // The clipboard's owner answers the other program while it runs.
  EXPECT_TRUE(WaitForFile(MeetingDir() + "/pasted", 60000));
}

TEST_F(ClipboardProgram, DISABLED_Paster) {
  Trigger(CM_FILENEW);
  std::string names;
  Trigger(37);  // Paste
  TSigObjList& rows = *gActiveDiagram().scrSignals;
  for (auto* e = rows.head.next; e != &rows.tail; e = e->next)
    names += std::string(static_cast<const char*>(e->item->name)) + "\n";
  kvtest::WriteFile(MeetingDir() + "/pasted", names);
}

TEST(ClipboardProcesses, ASecondProgramPastesWhatTheFirstCopied) {
  if (!kv::ProgramExists("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  kvtest::TTempDir meet;
  QProcess server;
  server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.waitForStarted(10000));
  QByteArray display;
  QElapsedTimer waited;
  waited.start();
  while (!display.contains('\n') && waited.elapsed() < 10000) {
    server.waitForReadyRead(200);
    display += server.readAllStandardOutput();
  }
  display = display.trimmed();
  if (display.isEmpty()) {
    server.kill();
    server.waitForFinished();
    GTEST_SKIP() << "Xvfb gave no display";
  }

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Each program runs its one test whatever shard this run is.
  env.remove("GTEST_TOTAL_SHARDS");
  env.remove("GTEST_SHARD_INDEX");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", ":" + QString::fromLatin1(display));
  // The X platform's own libraries keep allocations to the end; the leak
  // check belongs to the offscreen runs.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
  env.insert("KV_CLIPBOARD_MEETING", QString::fromStdString(meet.Path()));
  const QString self = QCoreApplication::applicationFilePath();
  auto start = [&](QProcess& p, const char* test) {
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(self, {QString("--gtest_filter=ClipboardProgram.DISABLED_") + test, "--gtest_also_run_disabled_tests"});
    return p.waitForStarted(10000);
  };
  QProcess copier, paster;
  ASSERT_TRUE(start(copier, "Copier"));
  const bool copied = WaitForFile(meet.File("copied"), 60000);
  bool pasted = false;
  if (copied && start(paster, "Paster")) pasted = paster.waitForFinished(60000) && paster.exitCode() == 0;
  copier.waitForFinished(60000);
  const QByteArray copierLog = copier.readAll(), pasterLog = paster.readAll();
  server.kill();
  server.waitForFinished();
  ASSERT_TRUE(copied) << copierLog.toStdString();
  ASSERT_TRUE(pasted) << pasterLog.toStdString();
  EXPECT_EQ(copier.exitCode(), 0) << copierLog.toStdString();
  EXPECT_EQ(kvtest::ReadFile(meet.File("pasted")), "CLK\nRESET$BAR\nD0\nD1\nDATA\n") << pasterLog.toStdString();
}

}  // namespace
