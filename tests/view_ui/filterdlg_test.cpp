// The display-filter dialogs in the running program: opened by the Filter
// Signals and Filter Parameters commands, edited with real key and mouse
// events, acting at once on the active diagram's rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "app/controls/histctl.h"
#include "core/active.h"
#include "dialogs/misc/filterdlg.h"
#include "document/listblocks.h"
#include "model/signals/tsignal.h"
#include "options/propcache.h"
#include "support/testutil.h"
#include "view/ui/dgmwindow.h"

namespace {

class FilterDialog : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>();
    for (const char* n : {"CLK1", "DATA", "CLK2", "ADDR"}) {
      auto* s = new TSignal(n, '\0');
      s->AddSingleBitEvent('1', 10);
      gActiveDiagram().scrSignals->Add(s, true);
    }
  }
  void TearDown() override { run.reset(); }

  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    TSigObjIterator it(gActiveDiagram().scrSignals);
    for (TSignalObj* r = it.GoNextValidSkipHid(); r; r = it.PreIncSkipHid()) out.push_back(static_cast<const char*>(r->name));
    return out;
  }
  static std::vector<std::string> Lines(TFilterDialog& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.FilterListBox->count(); ++i) out.push_back(d.FilterListBox->item(i)->text().toStdString());
    return out;
  }
  static void Type(TFilterDialog& d, const char* text) {
    QLineEdit* edit = d.FilterText->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
  }
};

TEST_F(FilterDialog, SignalFiltersHideAndShowRowsAtOnce) {
  ASSERT_TRUE(run->App().ProcessCommand(115));
  TFilterDialog* d = gSigFilterDlg;
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle().toStdString(), "Signal Filter");
  EXPECT_TRUE(d->Include->isChecked());
  EXPECT_FALSE(d->Add->isEnabled());

  // Enter with text not yet added adds it and keeps the dialog open; the
  // row filter keeps no blanks around the text.
  Type(*d, "  CLK ");
  EXPECT_TRUE(d->PendingText());
  QTest::keyClick(d->FilterText->lineEdit(), Qt::Key_Return);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"CLK\tON"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CLK1", "CLK2"}));

  // On the indicator: a radio button takes clicks on its circle and text only.
  QTest::mouseClick(d->Exclude, Qt::LeftButton, {}, QPoint(8, d->Exclude->height() / 2));
  EXPECT_FALSE(GetSigFilters()->Include);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"DATA", "ADDR"}));

  // On for a filter that is on already only greys On; Off shows every row.
  d->FilterListBox->setCurrentRow(0);
  ASSERT_TRUE(d->On->isEnabled());
  QTest::mouseClick(d->On, Qt::LeftButton);
  EXPECT_FALSE(d->On->isEnabled());
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"CLK\tON"}));
  d->Exclude->setChecked(true);
  QTest::mouseClick(d->Off, Qt::LeftButton);
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"CLK\tOFF"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CLK1", "DATA", "CLK2", "ADDR"}));

  Type(*d, "DA");
  QTest::mouseClick(d->Add, Qt::LeftButton);
  d->FilterListBox->setCurrentRow(1);
  QApplication::processEvents();
  d->resize(d->sizeHint());
  apptest::SavePicture(*d, "signal_filter_dialog.png");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CLK1", "CLK2", "ADDR"}));
  QTest::mouseClick(d->Delete, Qt::LeftButton);
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"CLK\tOFF"}));
  EXPECT_EQ(GetSigFilters()->getItemsInContainer(), 1);

  // Opening again shows the same window; Enter with nothing pending closes.
  ASSERT_TRUE(run->App().ProcessCommand(115));
  EXPECT_EQ(gSigFilterDlg, d);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->PendingText());
  QTest::keyClick(d->FilterListBox, Qt::Key_Return);
  EXPECT_FALSE(d->isVisible());
  // The object stays for the next opening, which shows the list again.
  ASSERT_TRUE(run->App().ProcessCommand(115));
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"CLK\tOFF"}));
  EXPECT_TRUE(d->Exclude->isChecked());
}

TEST_F(FilterDialog, ParameterFiltersKeepTheirBlanksAndCutLongTexts) {
  ASSERT_TRUE(run->App().ProcessCommand(114));
  TFilterDialog* d = gParmFilterDlg;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle().toStdString(), "Parameter Filter");
  Type(*d, " tPD");
  QTest::mouseClick(d->Add, Qt::LeftButton);
  Type(*d, std::string(50, 'x').c_str());
  QTest::mouseClick(d->Add, Qt::LeftButton);
  Type(*d, "   ");
  EXPECT_FALSE(d->Add->isEnabled()) << "a blank text adds nothing";
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{" tPD\tON", std::string(39, 'x') + "\tON"}));
  EXPECT_EQ(GetParmFilters()->getItemsInContainer(), 2);
  EXPECT_EQ(GetSigFilters()->getItemsInContainer(), 0);
  apptest::SavePicture(*d, "parameter_filter_dialog.png");
}

TEST_F(FilterDialog, EachDialogComesBackWhereTheUserLeftIt) {
  ASSERT_TRUE(run->App().ProcessCommand(115));
  TFilterDialog* rows = gSigFilterDlg;
  rows->move(150, 170);
  const QPoint placed = rows->pos();
  QCloseEvent close;
  QApplication::sendEvent(rows, &close);
  ASSERT_FALSE(rows->isVisible());
  ASSERT_TRUE(run->App().ProcessCommand(114));
  gParmFilterDlg->move(60, 70);
  const QPoint parmsPlaced = gParmFilterDlg->pos();
  QTest::mouseClick(gParmFilterDlg->findChild<QPushButton*>("IDC_1"), Qt::LeftButton);
  ASSERT_FALSE(gParmFilterDlg->isVisible());

  // Each under its kind's key.
  for (const char* key : {"Signals", "Parameters"}) {
    char stored[120];
    gPropCache->GetPrivateProfileStringA("SelfSizingDialog", key, "*", stored, sizeof stored, "");
    EXPECT_NE(stored[0], '*') << key;
  }
  rows->move(0, 0);
  gParmFilterDlg->move(0, 0);
  ASSERT_TRUE(run->App().ProcessCommand(115));
  EXPECT_EQ(rows->pos(), placed);
  ASSERT_TRUE(run->App().ProcessCommand(114));
  EXPECT_EQ(gParmFilterDlg->pos(), parmsPlaced);
}

}  // namespace
