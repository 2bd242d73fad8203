// The confirmation before everything is deleted; the show-hidden dialogs
// themselves are driven through their menu commands in the shell's tests.
#include <QPushButton>

#include "dialogs/misc/showhidden.h"
#include "dialogs_fixture.h"
#include "platform/qt/execdialog.h"

namespace {

class WarnFree : public dlgtest::DialogTest {
 protected:
  kv::TScriptedDialogs dialogs;
  static kv::TDialogResponder Click(int id) {
    return [id](QDialog& d) {
      auto* b = d.findChild<QPushButton*>(TDialogBase::IdName(id));
      EXPECT_NE(b, nullptr) << id;
      if (b) QTest::mouseClick(b, Qt::LeftButton);
      return kv::kDialogFinished;
    };
  }
};

TEST_F(WarnFree, DeleteAllAnswersItsIdCancelSaysSoAndCancels) {
  TWarnFreeDialog all(nullptr, 530);
  dialogs.Answer([](QDialog& d) {
    Grab(&d, "warn_free_dialog");
    return Click(TWarnFreeDialog::IDC_DELETEALL)(d);
  });
  EXPECT_EQ(kv::ExecDialog(all), TWarnFreeDialog::IDC_DELETEALL);
  EXPECT_TRUE(boxes.Shown().empty());

  TWarnFreeDialog cancel(nullptr, 530);
  boxes.Answer(kv::IDOK);
  dialogs.Answer(Click(TWarnFreeDialog::IDC_CANCELDELETE));
  EXPECT_EQ(kv::ExecDialog(cancel), QDialog::Rejected);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cancel Delete pressed");
  EXPECT_EQ(boxes.Shown()[0].caption, "Dialog Response");
}

}  // namespace
