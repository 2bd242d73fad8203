// The signal and clock dialogs in the running program on the example
// diagram (base ps, display ns, clock CLK of 20 ns, signals RESET$BAR, D0
// and D1, bus DATA of D0 and D1): opened by a double click on a name, by
// the name column's edit command on a selection, and by Edit Clock; what
// OK leaves in the diagram and its undo list.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controls/editnum.h"
#include "app/controls/histctl.h"
#include "apptest.h"
#include "core/active.h"
#include "dialogs/signal/busdlg.h"
#include "dialogs/signal/clockdlg.h"
#include "dialogs/signal/radixdlg.h"
#include "dialogs/signal/signaldlg.h"
#include "document/diagrammanager.h"
#include "app/controls/editcell.h"
#include "model/expr/exprobj.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

namespace {

class SignalCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { run.reset(); }

  static TDrawWndCore& Core() { return GetDgmView()->DrawWnd->Core(); }
  static TSignalObj* Row(const char* name) { return gActiveDiagram().scrSignals->GetSignal(name); }
  // The middle of a row's name in the name column.
  static QPoint NamePoint(const char* name) {
    for (int n = 0;; ++n) {
      TSigObjIterator it = Core().GetTopSignal(n);
      if (!it.NotAtTail()) return {};
      if (std::string(static_cast<const char*>(it.Current()->name)) != name) continue;
      const int top = Core().SignalsToPixels(it, nullptr);
      return {30, top + Core().RowUnit() * std::max(1, it.Current()->GetSizeRatio()) / 2};
    }
  }
  static void Pick(std::initializer_list<const char*> names) {
    TLabelWnd* labels = GetDgmView()->LabelWnd;
    bool first = true;
    for (const char* name : names) {
      QTest::mouseClick(labels, Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, NamePoint(name));
      first = false;
    }
  }
  static bool Dirty() { return GetTimingDiagramManager()->IsActiveTimingDiagramDirty(); }
};

TEST_F(SignalCommands, DoubleClickOnANameEditsThatRow) {
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  QTest::mouseDClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D0"));
  QApplication::processEvents();
  TEditSignalDialog* d = gSignalDlg;
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_EQ(d->Name->text(), "D0");
  EXPECT_EQ(d->Direction->currentText(), "output");
  EXPECT_EQ(d->Radix->currentText(), "bin");
  EXPECT_TRUE(d->Next->isEnabled());
  EXPECT_TRUE(d->Prev->isEnabled());
  apptest::SavePicture(*d, "sigprops_D0.png");
  // Another row's name is refused: lookups by name need unique names.
  d->Name->setText("D1");
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Signal names must be unique. Enter new name.");
  EXPECT_TRUE(d->isVisible());
  d->Name->setText("Q0");
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  EXPECT_NE(Row("Q0"), nullptr);
  EXPECT_TRUE(Dirty());
  // One undo step takes the whole edit back.
  run->Trigger(30);  // Undo
  EXPECT_NE(Row("D0"), nullptr);
  EXPECT_EQ(Row("Q0"), nullptr);
}

// Run beside an equation the scripts cannot read says why, as every
// script run does; one they can read draws the row.
TEST_F(SignalCommands, AnEquationsRunSaysWhyItFailed) {
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  QTest::mouseDClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D0"));
  QApplication::processEvents();
  TEditSignalDialog* d = gSignalDlg;
  ASSERT_TRUE(d && d->isVisible());
  boxes.Clear();
  d->TemporalEquation->setEditText("0 10 (1 5");
  QTest::mouseClick(d->RunTemporal, Qt::LeftButton);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Script Error");
  EXPECT_NE(boxes.Shown()[0].text.find("The script cmdeqn.pl failed:\nTemporal equation of D0: \")\" expected"),
            std::string::npos) << boxes.Shown()[0].text;
  boxes.Clear();
  d->TemporalEquation->setEditText("8ns=Z (5=1 5=0)*5 9=H 9=L 5=V 5=X");
  QTest::mouseClick(d->RunTemporal, Qt::LeftButton);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  TSignal* row = Row("D0")->ToSignal();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Events.GetNumberOfEvents(), 16);
  d->CmCancel();
}

TEST_F(SignalCommands, EditingASelectionShowsTheCommonValues) {
  Pick({"D0", "D1", "RESET$BAR"});
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  ASSERT_EQ(labels->SelectedRows().getItemsInContainer(), 3);
  // The name column's "Edit Selected Signal(s)".
  labels->EditFromLabels = true;
  TSigObjIterator at(gActiveDiagram().scrSignals);
  at.findF(Row("D0"));
  labels->MenuCommands[1](at);
  QApplication::processEvents();
  TEditSignalDialog* d = gSignalDlg;
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_EQ(d->Name->text(), "Selected Signals");
  EXPECT_FALSE(d->Name->isEnabled());
  EXPECT_EQ(d->Direction->currentText(), "Varies");  // input and output differ
  EXPECT_EQ(d->Radix->currentText(), "bin");
  EXPECT_FALSE(d->Next->isEnabled());
  apptest::SavePicture(*d, "sigprops_selection.png");
  // A field that reads "Varies" or stays empty leaves each row's value.
  d->SizeRatio->setText("2");
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  for (const char* n : {"D0", "D1", "RESET$BAR"}) {
    EXPECT_EQ(Row(n)->GetSizeRatio(), 2) << n;
    EXPECT_STREQ(Row(n)->name, n);
  }
  EXPECT_STREQ(Row("RESET$BAR")->GetDirection(), "input");
  EXPECT_STREQ(Row("D0")->GetDirection(), "output");
}

TEST_F(SignalCommands, EditClockOpensTheClocksDialog) {
  EXPECT_FALSE(run->Enabled(40));
  Pick({"CLK"});
  ASSERT_TRUE(run->Enabled(40));
  run->Trigger(40);
  TClockDlg* d = gClockDlg;
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_EQ(d->Label->text(), "CLK");
  EXPECT_EQ(d->Period->text(), "20.");
  EXPECT_EQ(d->Frequency->text(), "50.");
  EXPECT_EQ(d->Duty->text(), "50");
  apptest::SavePicture(*d, "clockprops_CLK.png");
  auto* clock = Row("CLK")->ToClock();
  d->Duty->setFocus();
  d->Duty->selectAll();
  QTest::keyClicks(d->Duty, "25");
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  EXPECT_STREQ(clock->GetDutyExpr()->GetExpr(), "25");
  EXPECT_TRUE(Dirty());
  // The signal dialog's clock button reaches the same dialog.
  QTest::mouseDClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier, NamePoint("CLK"));
  ASSERT_TRUE(gSignalDlg->isVisible());
  ASSERT_TRUE(gSignalDlg->ClockProperties->isVisible());
  QTest::mouseClick(gSignalDlg->ClockProperties, Qt::LeftButton);
  EXPECT_TRUE(d->isVisible());
  d->CancelDialog();
  gSignalDlg->CancelDialog();
}

TEST_F(SignalCommands, DoubleClickOnABusSegmentEditsItsValue) {
  TSignalObj* bus = Row("DATA");
  ASSERT_NE(bus, nullptr);
  // The segment from 45 ns to 85 ns, where D0 and D1 are X.
  TSigObjIterator at(gActiveDiagram().scrSignals);
  ASSERT_TRUE(at.findF(bus));
  const int y = Core().SignalsToPixels(at, nullptr) + Core().RowUnit() / 2;
  const int x = Core().TimeToPixels(60000);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QTest::mouseDClick(waves, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QApplication::processEvents();
  TBusDialog* d = gBusDlg;
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_EQ(d->Bus, bus);
  EXPECT_EQ(d->Binary->text().size(), 2);
  EXPECT_EQ(d->Hex->text().size(), 1);
  apptest::SavePicture(*d, "busstate_DATA.png");
  d->Binary->setText("10");
  d->HandleBinChange();
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(Dirty());
}

}  // namespace

TEST_F(SignalCommands, CreateRadixOpensOneModelessRadixDialogThatAProjectClearCloses) {
  ASSERT_TRUE(run->Enabled(40019));
  run->Trigger(40019);
  ASSERT_NE(gRadixDialog, nullptr);
  TRadixDialog* first = gRadixDialog;
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal()) << "the diagram stays editable beside it";
  EXPECT_EQ(first->windowTitle(), "Create User-Defined Radix");
  run->Trigger(40019);
  EXPECT_EQ(gRadixDialog, first) << "a second Create Radix raises the same dialog";
  EXPECT_TRUE(first->isVisible());
  TDgmWindow::ClearProjectHook();
  EXPECT_FALSE(first->isVisible());
}
