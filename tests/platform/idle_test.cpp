// The idle runner and the scripted dialog runner.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/idle.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/idletimer.h"

namespace {

TEST(IdleTimer, StepsUntilNoWorkThenSleepsUntilWoken) {
  int work = 3;
  kv::qt::TIdleTimer idle([&work] { return --work > 0; });
  EXPECT_FALSE(idle.IsRunning());
  kv::WakeIdle();
  QTRY_VERIFY_WITH_TIMEOUT(!idle.IsRunning(), 5000);
  EXPECT_EQ(idle.Steps(), 3);
  work = 2;
  idle.Wake();
  QTRY_VERIFY_WITH_TIMEOUT(!idle.IsRunning(), 5000);
  EXPECT_EQ(idle.Steps(), 5);
}

TEST(IdleTimer, InputIsServedBetweenSlices) {
  // A slice that never ends its work: keys still arrive between slices.
  kv::qt::TIdleTimer idle([] { return true; });
  QLineEdit edit;
  edit.show();
  idle.Wake();
  QTest::keyClicks(&edit, "clk");
  QApplication::processEvents();
  EXPECT_EQ(edit.text(), "clk");
  EXPECT_TRUE(idle.IsRunning());
  EXPECT_GT(idle.Steps(), 0);
}

TEST(IdleTimer, WakeWithoutRunnerDoesNothing) { kv::WakeIdle(); }

TEST(ExecDialog, ScriptedAnswersGoThroughTheDialogsOwnAcceptAndReject) {
  kv::TScriptedDialogs script;
  QDialog d;
  d.setWindowTitle("Bus Name");
  auto* edit = new QLineEdit(&d);
  edit->setObjectName("IDC_NAME");
  script.Answer([](QDialog& dlg) {
    dlg.findChild<QLineEdit*>("IDC_NAME")->setText("data[7:0]");
    return kv::kDialogOk;
  });
  EXPECT_EQ(kv::ExecDialog(d), QDialog::Accepted);
  EXPECT_EQ(edit->text(), "data[7:0]");
  // Nothing scripted: Cancel.
  EXPECT_EQ(kv::ExecDialog(d), QDialog::Rejected);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(script.Shown(), (std::vector<std::string>{"Bus Name", "Bus Name"}));
  // File dialogs take scripted paths; none left means cancelled.
  script.AnswerFile("/tmp/x.tim");
  EXPECT_EQ(kv::OpenFileDialog(nullptr, "Open", "*.tim"), "/tmp/x.tim");
  EXPECT_EQ(kv::SaveFileDialog(nullptr, "Save", "*.tim"), "");
}

// A dialog whose check refuses OK: the scripted run still ends, cancelled.
class TRefusingDialog : public QDialog {
 public:
  void accept() override {}
};

TEST(ExecDialog, ARefusedOkEndsAsCancel) {
  kv::TScriptedDialogs script;
  TRefusingDialog d;
  script.Answer(kv::kDialogOk);
  EXPECT_EQ(kv::ExecDialog(d), QDialog::Rejected);
}

}  // namespace
