// What a user meets every day in the diagram window, started as main starts
// the program and driven through menus, mouse and keys: a compare that is
// ready to step through at once, the standard keys wherever the focus is,
// commands greyed where they cannot act, and windows that repaint after a
// change without View > Redraw.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "diagramstory.h"
#include "core/active.h"
#include "dialogs/parameter/parmgrid.h"
#include "document/diagrammanager.h"
#include "dialogs/signal/signaldlg.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "model/parameters/constraint.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/qt/sfttree.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"
#include "view/ui/timereadout.h"
#include "view/ui/timeruler.h"

namespace {

using apptest::kExample;
using apptest::TPaintCounter;

class EverydayE2E : public apptest::TDiagramStory {
 protected:
  void StartOnExample() { TDiagramStory::StartOnExample(true); }
  static int RowCount() { return gActiveDiagram().scrSignals->getItemsInContainer(); }
  // A copy of the example whose D0 rises 40 ns later.
  std::string ShiftedCopy() {
    std::string copy = kvtest::ReadFile(kExample);
    const std::string edge = "E2\t1\t83000\t85000";
    EXPECT_NE(copy.find(edge), std::string::npos);
    copy.replace(copy.find(edge), edge.size(), "E2\t1\t123000\t125000");
    const std::string other = home.File("other.tim");
    kvtest::WriteFile(other, copy);
    return other;
  }
  static bool UndoOffers(const char* label) {
    return gMainWindow->ActionOf(30)->text().contains(label);
  }
};

TEST_F(EverydayE2E, AFileCompareIsReadyToStepThroughItsDifferences) {
  StartOnExample();
  EXPECT_FALSE(run->Enabled(806)) << "nothing to step through before a compare";
  dialogs.AnswerFile(ShiftedCopy());
  run->Trigger(19);  // File Compare
  EXPECT_TRUE(run->Enabled(806));
  EXPECT_TRUE(run->Enabled(807));
  EXPECT_TRUE(run->Enabled(808));
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  ASSERT_NE(report->DiffTab, nullptr);
  EXPECT_GT(report->DiffTab->Tree()->topLevelItemCount(), 0) << "the Differences tab lists the difference";
  run->Trigger(807);  // Next Difference
  TSelection& sel = *GetSelection();
  ASSERT_TRUE(sel.IsValid());
  EXPECT_EQ(sel.GetValidSelType(), SelSegment);
  EXPECT_EQ(sel.GetSignalI().Current()->GetSignalActionType(), kActionCompare);
  apptest::SavePicture(*report, "everyday_compare_differences.png");
}

TEST_F(EverydayE2E, TheDeleteKeyDeletesTheSelectedRowsButNotTypedText) {
  StartOnExample();
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  const int rows = RowCount();
  QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D1"));
  QApplication::processEvents();
  ASSERT_TRUE(GetSelection()->IsValid());
  labels->setFocus();
  QTest::keyClick(labels, Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_EQ(RowCount(), rows - 1) << "Delete removed the selected row";
  EXPECT_EQ(Row("D1"), nullptr);
  EXPECT_TRUE(UndoOffers("Delete"));

  // In the time field the key deletes characters, whatever is selected.
  QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D0"));
  QORTimeMeasure* readout = GetDgmView()->TimeMeasure;
  QTest::mouseClick(readout, Qt::LeftButton, Qt::NoModifier, QPoint(5, readout->height() / 2));
  QApplication::processEvents();
  ASSERT_NE(readout->EditCell, nullptr);
  readout->EditCell->setText("125");
  readout->EditCell->setCursorPosition(0);
  QTest::keyClick(readout->EditCell, Qt::Key_Delete);
  EXPECT_EQ(readout->EditCell->text(), "25");
  EXPECT_EQ(RowCount(), rows - 1) << "no row went with the character";
}

TEST_F(EverydayE2E, UndoAndRedoWorkWhileTheTimeFieldIsTyped) {
  StartOnExample();
  const int rows = RowCount();
  run->Trigger(52);  // Add > Spacer
  ASSERT_EQ(RowCount(), rows + 1);
  ASSERT_TRUE(UndoOffers("Add Spacer"));
  QORTimeMeasure* readout = GetDgmView()->TimeMeasure;
  QTest::mouseClick(readout, Qt::LeftButton, Qt::NoModifier, QPoint(5, readout->height() / 2));
  QApplication::processEvents();
  ASSERT_NE(readout->EditCell, nullptr);
  ASSERT_TRUE(readout->EditCell->hasFocus());
  QTest::keyClick(readout->EditCell, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(RowCount(), rows) << "Ctrl+Z undid the spacer";
  if (readout->EditCell) QTest::keyClick(readout->EditCell, Qt::Key_Y, Qt::ControlModifier);
  else QTest::keyClick(GetDgmView()->DrawWnd, Qt::Key_Y, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(RowCount(), rows + 1) << "Ctrl+Y redid it";
}

TEST_F(EverydayE2E, ConvertBusIsOfferedOnlyForRowsWithABitRange) {
  StartOnExample();
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D0"));
  QApplication::processEvents();
  EXPECT_FALSE(run->Enabled(69)) << "a one-bit signal has nothing to convert";
  // Clicked through anyway (a stale accelerator), nothing is recorded.
  const QString undo = run->Text(CM_UNDO);
  boxes.Answer(kv::IDOK);
  GetDgmView()->CmConvertBus();
  EXPECT_EQ(run->Text(CM_UNDO), undo) << "no empty undo step";
  // A signal named with a bit range can become a group bus.
  Row("D0")->SetMSB("3");
  QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D0"));
  QApplication::processEvents();
  EXPECT_TRUE(run->Enabled(69));
}

TEST_F(EverydayE2E, ADisplayUnitChangeRepaintsTheParameterTableAndTheWaveforms) {
  StartOnExample();
  run->Trigger(CM_TILECHILDREN);
  QWidget* grid = GetGridWnd();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->isVisible());
  QApplication::processEvents();
  TPaintCounter gridPaints(grid);
  TPaintCounter wavePaints(GetDgmView()->DrawWnd);
  run->Trigger(131);  // Options > Display Time Unit > us
  ASSERT_TRUE(run->Checked(131));
  QApplication::processEvents();
  EXPECT_GT(gridPaints.count, 0) << "the table's times are shown in us at once";
  EXPECT_GT(wavePaints.count, 0);
  apptest::SavePicture(*grid, "everyday_unit_grid.png");
  EXPECT_TRUE(UndoOffers("Set Display Time Unit"));
}

TEST_F(EverydayE2E, ACancelledReportBackgroundLeavesNoUndoStep) {
  StartOnExample();
  const QString undo = run->Text(CM_UNDO);
  dialogs.Answer([](QDialog&) { return kv::kDialogCancel; });
  run->Trigger(11843);  // Options > Colors > Report Background
  EXPECT_EQ(run->Text(CM_UNDO), undo);
}

TEST_F(EverydayE2E, TheNextDiagramStartsWithAClearTimeReadout) {
  StartOnExample();
  QORTimeMeasure* readout = GetDgmView()->TimeMeasure;
  QTest::mouseMove(GetDgmView()->DrawWnd, QPoint(400, 40));
  readout->MouseMoved(400);
  ASSERT_GT(readout->MouseTime, 0.0);
  run->Trigger(CM_FILENEW);
  EXPECT_EQ(GetDgmView()->TimeMeasure->MouseTime, 0.0);
  EXPECT_EQ(GetDgmView()->TimeMeasure->DeltaMarkTime, 0.0);
}

TEST_F(EverydayE2E, TheSimulationIndicatorHasAHintForEveryState) {
  for (int state = 0; state <= 8; ++state) {
    const char* hint = CommandHint(255 + state);
    ASSERT_NE(hint, nullptr) << state;
    EXPECT_GT(std::strlen(hint), 5u) << state;
  }
}

// A hold and a setup are measured from the data edge to the clock edge,
// whichever edge the user picks first.  D0 changes 13 to 15 ns after the
// clock edge at 70 ns and 5 to 7 ns before the one at 90 ns.
TEST_F(EverydayE2E, AHoldOrSetupHasOneMarginWhicheverEdgeIsPickedFirst) {
  StartOnExample();
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  struct TMargins {
    bool made = false;
    double min = 0, max = 0;
    bool violated = false;
    bool endsOnClock = false;
  };
  auto make = [&](int mode, QPoint first, QPoint second) {
    TMargins m;
    run->Trigger(mode);
    TParmList* parms = gActiveDiagram().parms;
    const int before = parms->getItemsInContainer();
    QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, first);
    QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, second);
    QApplication::processEvents();
    if (parms->getItemsInContainer() != before + 1) return m;
    auto* p = static_cast<TTimeConstraint*>(parms->tail.prev->item);
    m.made = true;
    p->GetMargins(m.min, m.max);
    m.violated = p->IsViolated();
    m.endsOnClock = p->GetEndingEvent().GetSignal() == Row("CLK");
    return m;
  };
  struct {
    int mode;  // Hold Mode, Setup Mode
    double clock;
  } cases[] = {{54, 70000}, {55, 90000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const TMargins dataFirst = make(c.mode, WavePoint("D0", 84000), WavePoint("CLK", c.clock));
    run->Trigger(CM_UNDO);
    const TMargins clockFirst = make(c.mode, WavePoint("CLK", c.clock), WavePoint("D0", 84000));
    ASSERT_TRUE(dataFirst.made);
    ASSERT_TRUE(clockFirst.made);
    EXPECT_DOUBLE_EQ(clockFirst.min, dataFirst.min);
    EXPECT_DOUBLE_EQ(clockFirst.max, dataFirst.max);
    EXPECT_GT(clockFirst.min, 0.0) << "the data edge keeps its distance from the clock";
    EXPECT_FALSE(clockFirst.violated);
    EXPECT_TRUE(clockFirst.endsOnClock);
  }
  GetDgmView()->RedrawDgm();
  apptest::SavePicture(*waves, "everyday_hold_both_orders.png");
}

// A pointer aimed at Apply or OK before Compare is chosen still lands on it
// after: the dialog does not widen for the compare row's controls.
TEST_F(EverydayE2E, TheSignalDialogKeepsItsButtonsWhereTheyAreWhenCompareIsChosen) {
  StartOnExample();
  QTest::mouseDClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier, NamePoint("D0"));
  QApplication::processEvents();
  TEditSignalDialog* d = gSignalDlg;
  ASSERT_TRUE(d && d->isVisible());
  auto centre = [d](QWidget* b) { return b->mapTo(d, b->rect().center()); };
  auto rect = [d](QWidget* b) { return QRect(b->mapTo(d, QPoint(0, 0)), b->size()); };
  const QPoint ok = centre(d->Ok), apply = centre(d->Apply), cancel = centre(d->Cancel);
  const int width = d->width();
  QTest::mouseClick(d->Compare, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(d->Compare->isChecked());
  EXPECT_TRUE(rect(d->Ok).contains(ok));
  EXPECT_TRUE(rect(d->Apply).contains(apply)) << "Apply stays under the pointer";
  EXPECT_TRUE(rect(d->Cancel).contains(cancel));
  EXPECT_LE(std::abs(d->width() - width), d->Apply->width() / 4) << width << " -> " << d->width();
  apptest::SavePicture(*d, "everyday_signal_compare.png");
  QTest::mouseClick(d->Cancel, Qt::LeftButton);
}

// Zoomed in on a long bus segment, its value shows in the part in view,
// for a group bus and for a signal that holds bus values alike.
TEST_F(EverydayE2E, ALongBusSegmentShowsItsValueWhenZoomedIn) {
  const std::string file = home.File("long.tim");
  kvtest::WriteFile(file,
                    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
                    "SIGNAL\tVB\nDIRECTION\toutput\nRADIX\thex\nMSB\t3\nLSB\t0\nPROPS!\n"
                    "E0\tV\t0\t0\t5\t1\t0\tDR\t0\n"
                    "E1\tV\t1000000\t1000000\tA\t1\t0\tDR\t0\n!\n\n"
                    "SIGNAL\tB0\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
                    "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t1000000\t1000000\t\t1\t0\tDR\t0\n!\n\n"
                    "BUS\tGB\n\tB0\tS1\nDIRECTION\toutput\nRADIX\thex\nPROPS!\n!\n\n");
  Start({QString::fromStdString(file)}, true);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  run->Trigger(98);  // View > Zoom Full
  for (int i = 0; i < 5; ++i) run->Trigger(96);  // View > Zoom In
  QApplication::processEvents();
  Core().CalcFirstVisibleTime();
  Core().CalcLastVisibleTime();
  ASSERT_LT(Core().LastVisibleTime, 400000.0) << "the segments' middles are out of view";
  const QImage image = waves->grab().toImage();
  apptest::SavePicture(*waves, "everyday_long_bus_segment.png");
  for (const char* name : {"VB", "GB"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Row(name), nullptr);
    TSigObjIterator it = At(name);
    const int top = Core().SignalsToPixels(it);
    int ink = 0;
    for (int y = top + 4; y < top + Core().RowUnit() - 4; ++y)
      for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(ink, 5) << "the segment's value is written in the band";
  }
}

}  // namespace
