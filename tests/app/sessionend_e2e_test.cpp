// The end of the desktop session (SIGTERM, SIGHUP) as a close without
// questions: the work goes to recovery copies in the scratch folder, never
// over the user's files, the next start offers it back, and a normal close
// removes the copies.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <string>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/docwindow.h"
#include "app/sessionend.h"
#include "apptest.h"
#include "drawnsample.h"
#include "userfilestory.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "platform/dirs.h"
#include "platform/qt/localservice.h"
#include "view/ui/dgmwindow.h"

namespace fs = std::filesystem;

namespace {

enum : int { kCut = 35, kAddSignal = 50, kSelectAll = 40040 };

using userfiles::Example;

class SessionEndE2E : public userfiles::TStory {
 protected:
  // The user's edit: every row cut.
  void CutEverything() {
    run->Trigger(kSelectAll);
    run->Trigger(kCut);
    ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 0);
  }
  // The signal arrives and the program's loop takes it.
  void Signal(int signo) {
    ASSERT_EQ(::raise(signo), 0);
    for (int i = 0; i < 20 && !SessionEnded(); ++i) QTest::qWait(10);
  }
  std::string Copy() const { return kv::JoinPath(RecoveryDir(), "diagram.tim"); }
};

TEST_F(SessionEndE2E, ASignalKeepsTheWorkAndTheNextStartOffersIt) {
  const std::string mine = home.File("example.tim");
  for (int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signo);
    kvtest::WriteFile(mine, Example());
    fs::remove(home.File("kelvane.ini"));
    Start(mine);
    CutEverything();
    Signal(signo);
    ASSERT_TRUE(SessionEnded());
    EXPECT_TRUE(fs::exists(Copy()));
    EXPECT_TRUE(fs::exists(home.File("kelvane.ini"))) << "the settings are saved";
    EXPECT_EQ(kvtest::ReadFile(mine), Example()) << "the user's file is not written";
    EXPECT_EQ(boxes.Shown().size(), 0u);
    run.reset();
    ASSERT_TRUE(fs::exists(Copy())) << "the copy outlives the end";

    // The next start: Yes (the default) brings the work back under the
    // user's file name, modified.
    Start("-test");
    const kv::TMessage* offer = Box("Restore Unsaved Work");
    ASSERT_NE(offer, nullptr);
    EXPECT_NE(offer->text.find(mine), std::string::npos) << offer->text;
    EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 0);
    EXPECT_TRUE(TimingDocIsDirty());
    EXPECT_EQ(GetDgmView()->GetTimFile(), mine);
    EXPECT_FALSE(fs::exists(Copy())) << "restored, the work is the program's again";
    boxes.Clear();
    run->Trigger(CM_WINDOWSAVE);
    EXPECT_EQ(boxes.Shown().size(), 0u) << boxes.Shown()[0].text;
    EXPECT_EQ(kvtest::ReadFile(mine).find("SIGNAL\tD1"), std::string::npos) << "the restored work was saved";
    // A normal close removes the copies.
    EXPECT_TRUE(run->Close());
    run.reset();
    EXPECT_FALSE(fs::exists(Copy()));
    boxes.Clear();
  }
}

TEST_F(SessionEndE2E, NoToTheOfferRemovesTheCopiesAndAnUnmodifiedDiagramLeavesNone) {
  const std::string mine = home.File("example.tim");
  kvtest::WriteFile(mine, Example());
  Start(mine);
  Signal(SIGTERM);  // nothing modified: no copy
  EXPECT_FALSE(fs::exists(Copy()));
  run.reset();
  Start(mine);
  EXPECT_EQ(Box("Restore Unsaved Work"), nullptr);
  CutEverything();
  Signal(SIGTERM);
  run.reset();
  boxes.Answer(kv::IDNO);
  Start(mine);
  ASSERT_NE(Box("Restore Unsaved Work"), nullptr);
  EXPECT_FALSE(fs::exists(Copy()));
  EXPECT_NE(gActiveDiagram().scrSignals->GetSignal("D1"), nullptr) << "the command line's file is read";
}

// The work that comes back is drawn as it was before the end: the
// example's sample and its delayed transitions at their times, not at the
// diagram's start.
TEST_F(SessionEndE2E, TheRestoredDiagramIsDrawnAsItWas) {
  const std::string mine = home.File("example.tim");
  kvtest::WriteFile(mine, Example());
  Start(mine);
  run->Trigger(kAddSignal);
  const apptest::TDrawnSample before = apptest::DrawnSample();
  ASSERT_GT(before.time, 0.0);
  Signal(SIGTERM);
  run.reset();
  Start("-test");
  ASSERT_NE(Box("Restore Unsaved Work"), nullptr);
  ASSERT_NE(gActiveDiagram().scrSignals->GetSignal("SIG0"), nullptr);
  const apptest::TDrawnSample after = apptest::DrawnSample();
  EXPECT_EQ(after.time, before.time);
  EXPECT_EQ(after.rect.left, before.rect.left);
  EXPECT_EQ(after.parms, before.parms);
}

// A modified project goes to a copy as well; it comes back beside its
// file under a new name, and the user's project file stays as saved.
TEST_F(SessionEndE2E, AModifiedProjectComesBackBesideItsFile) {
  kvtest::WriteFile(home.File("counter.v"), "module counter(input clk, output reg q);\nendmodule\n");
  kvtest::WriteFile(home.File("bench.v"), "module bench;\nendmodule\n");
  const std::string project = home.File("p.hpj");
  Start("-test");
  run->Trigger(272);  // New Project
  dialogs.AnswerFile(home.File("counter.v"));
  run->Trigger(276);  // Add File
  dialogs.AnswerFile(project);
  run->Trigger(275);  // Save Project As
  const std::string saved = kvtest::ReadFile(project);
  ASSERT_NE(saved.find("counter.v"), std::string::npos);
  dialogs.AnswerFile(home.File("bench.v"));
  run->Trigger(276);
  Signal(SIGTERM);
  EXPECT_EQ(kvtest::ReadFile(project), saved);
  run.reset();
  boxes.Clear();

  Start("-test");
  const kv::TMessage* offer = Box("Restore Unsaved Work");
  ASSERT_NE(offer, nullptr);
  const std::string recovered = home.File("p.recovered.hpj");
  EXPECT_NE(offer->text.find("the project " + project + " (restored as " + recovered + ")"), std::string::npos)
      << offer->text;
  EXPECT_NE(kvtest::ReadFile(recovered).find("bench.v"), std::string::npos);
  EXPECT_EQ(kvtest::ReadFile(project), saved);
}

// The program itself, started as the user starts it: SIGTERM ends it at
// once, with status 0, its service's socket removed and its settings saved.
TEST_F(SessionEndE2E, TheRunningProgramEndsOnSigtermWithoutLeavingItsSocket) {
  const std::string program = kv::JoinPath(kv::ExecutableDir(), "kelvane");
  if (!fs::exists(program)) GTEST_SKIP() << "kelvane is not built beside the tests";
  const std::string runtime = home.File("run");
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  env.insert("KELVANE_HOME", QString::fromStdString(home.Path()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const std::string mine = home.File("example.tim");
  kvtest::WriteFile(mine, Example());
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QString::fromStdString(program), {QString::fromStdString(mine)});
  ASSERT_TRUE(process.waitForStarted(10000));
  // The service listens once the program is up.
  auto socketFile = [&] {
    for (const auto& e : fs::directory_iterator(runtime))
      if (e.is_socket()) return e.path().string();
    return std::string();
  };
  std::string socket;
  for (int i = 0; i < 300 && socket.empty(); ++i) {
    QTest::qWait(50);
    socket = socketFile();
  }
  ASSERT_FALSE(socket.empty()) << process.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_TRUE(fs::exists(home.File("kelvane.ini")));
  EXPECT_EQ(kvtest::ReadFile(mine), Example());
}

}  // namespace
