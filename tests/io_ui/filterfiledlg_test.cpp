// The signal filter file dialog through the Options menu's "Filter File...":
// Browse, the switch, and what confirming it does to the filter list and
// to the rows of the active diagram; a picture of it in test-output.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/apptest.h"
#include "core/active.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/ui/filterfiledlg.h"
#include "model/signals/importlists.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/dirs.h"
#include "support/testutil.h"

namespace {

// Scripted answers operate the modal filter dialog: a lambda queued before the menu command is
// triggered runs while the dialog is open, and its return value closes it. The single test goes
// through four rounds that build on each other, because the options and gFileFilterList carry over
// from one to the next. After each round it checks the options, the list or the row order of the
// active diagram.
enum : int { kSetFilterFile = 40042 };

class FilterFileDialog : public ::testing::Test {
 protected:
  void SetUp() override { run = std::make_unique<apptest::TProgramRun>(); }
  // The filter list is a global that outlives the program run, so it is emptied here to keep its
  // entries out of the next test.
  void TearDown() override {
    run.reset();
    gFileFilterList.flush(1);
  }
  static std::string RowNames() {
    std::string out;
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      if (!out.empty()) out += ",";
      out += static_cast<const char*>(e->item->name);
    }
    return out;
  }
  // Rows appear in the order of the names; the signals are handed over to the diagram and not
  // deleted here.
  static void Rows(std::initializer_list<const char*> names) {
    for (const char* n : names) AddImportedRow(new TSignal(n, '0'));
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

TEST_F(FilterFileDialog, BrowseAndOkLoadTheListAndReorderTheRows) {
  // A filter file: a diagram of the rows B and A, in that order.
  Rows({"B", "A"});
  const std::string filter = work.File("order.tim");
  // The file has to be written while B and A are the only rows; they are then flushed to make room
  // for the rows to be reordered.
  ASSERT_TRUE(WriteDiagramFile(filter.c_str(), false));
  GetScrSignals()->Flush(true);
  Rows({"A", "C", "B"});
  ASSERT_TRUE(run->Enabled(kSetFilterFile));

  // This answer is for the file picker that the Browse click opens from inside the lambda below.
  dialogs.AnswerFile(filter);
  dialogs.Answer([](QDialog& d) {
    // The cast to a reference throws if some other dialog came up, so a wrong dialog cannot pass
    // unnoticed.
    auto& dlg = dynamic_cast<TFilterFileDialog&>(d);
    EXPECT_EQ(dlg.Ctl<QLineEdit>(TFilterFileDialog::IDC_FILTER_FILE)->text(), "");
    EXPECT_FALSE(dlg.Ctl<QCheckBox>(TFilterFileDialog::IDC_USES_FILTER_FILE)->isChecked());
    QTest::mouseClick(dlg.Ctl<QPushButton>(TFilterFileDialog::IDC_BROWSE), Qt::LeftButton);
    EXPECT_TRUE(dlg.Ctl<QCheckBox>(TFilterFileDialog::IDC_USES_FILTER_FILE)->isChecked()) << "choosing a file turns it on";
    const QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    d.grab().toImage().save(dir + "/filter_file_dialog.png");
    return kv::kDialogOk;
  });
  run->Trigger(kSetFilterFile);
  // The filter dialog is entry 0 and the picker opened on top of it is entry 1.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[1], "Select Filter File");
  EXPECT_EQ(std::string(GetOptions()->FilterFile), filter);
  EXPECT_TRUE(GetOptions()->UsesFilterFile);
  ASSERT_EQ(gFileFilterList.getItemsInContainer(), 2);
  // C is not in the list and keeps the middle place while A and B change ends; a sort with the
  // listed rows first would give B,A,C.
  EXPECT_EQ(RowNames(), "B,C,A") << "B before A as in the list; one pass of moves, not a sort";

  // Turning filtering off changes neither the list nor the rows.
  GetScrSignals()->Flush(true);
  // A before B is the reverse of the list, so filtering that still ran would show up as B,A.
  Rows({"A", "B"});
  dialogs.Answer([](QDialog& d) {
    dynamic_cast<TFilterFileDialog&>(d).Ctl<QCheckBox>(TFilterFileDialog::IDC_USES_FILTER_FILE)->setChecked(false);
    return kv::kDialogOk;
  });
  run->Trigger(kSetFilterFile);
  EXPECT_FALSE(GetOptions()->UsesFilterFile);
  EXPECT_EQ(gFileFilterList.getItemsInContainer(), 2);
  EXPECT_EQ(RowNames(), "A,B");

  // Cancel keeps the options; a missing file is reported when turned on.
  dialogs.Answer([&](QDialog& d) {
    auto& dlg = dynamic_cast<TFilterFileDialog&>(d);
    dlg.Ctl<QLineEdit>(TFilterFileDialog::IDC_FILTER_FILE)->setText("elsewhere.tim");
    return kv::kDialogCancel;
  });
  run->Trigger(kSetFilterFile);
  // The text typed before Cancel is dropped, and the path confirmed in the first round is still
  // there.
  EXPECT_EQ(std::string(GetOptions()->FilterFile), filter);
  const std::string missing = work.File("missing.tim");
  dialogs.Answer([&](QDialog& d) {
    auto& dlg = dynamic_cast<TFilterFileDialog&>(d);
    dlg.Ctl<QLineEdit>(TFilterFileDialog::IDC_FILTER_FILE)->setText(QString::fromStdString(missing));
    // The switch has to be set again, since the second round confirmed it as off.
    dlg.Ctl<QCheckBox>(TFilterFileDialog::IDC_USES_FILTER_FILE)->setChecked(true);
    return kv::kDialogOk;
  });
  run->Trigger(kSetFilterFile);
  // Exactly one box also shows that the three earlier rounds raised none.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: File not found.");
  // The two names loaded before are gone: a file that is not found leaves an empty list, not the
  // old one.
  EXPECT_EQ(gFileFilterList.getItemsInContainer(), 0);
  GetOptions()->UsesFilterFile = false;
}

}  // namespace
