// The diagram window around its edits, started as main starts the program
// and driven through menus, mouse and keys: the keyboard belongs to a pick
// or a new text while one runs, Add Signal brings the diagram forward, and
// Restore Defaults reaches every window that shows the style's colours.
#include <QApplication>
#include <QColorDialog>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTest>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/controls/editcell.h"
#include "apptest.h"
#include "diagramstory.h"
#include "dialogs/parameter/parmgrid.h"
#include "editor/reportwnd.h"
#include "io/ui/importdlg.h"
#include "editor/ui/sourceedit.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/helpviewer.h"
#include "platform/qt/richedit.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

class DiagramWindowE2E : public apptest::TDiagramStory {
 protected:
  void StartOnExample() {
    TDiagramStory::StartOnExample(true);
    run->Frame().activateWindow();
    (void)QTest::qWaitForWindowActive(&run->Frame(), 1000);
  }
  static int RowCount() { return gActiveDiagram().scrSignals->getItemsInContainer(); }
  QString UndoText() { return run->Text(CM_UNDO); }
  QKeySequence UndoKey() { return run->Action(CM_UNDO)->shortcut(); }
  static TDrawWnd* Waves() { return GetDgmView()->DrawWnd; }
};

// Ctrl+Z in the middle of picking the new end of a delay would undo under
// the pick; the pick keeps the keys until it ends.
TEST_F(DiagramWindowE2E, CtrlKeysWaitUntilAContinuousPickEnds) {
  StartOnExample();
  run->Trigger(52);  // Add > Spacer: something for Ctrl+Z to undo
  const int rows = RowCount();
  TDrawWnd* waves = Waves();
  TParm* delay = nullptr;
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (!delay && e->item->IsDelay()) delay = e->item;
  ASSERT_NE(delay, nullptr) << "the example has a delay";
  GetDgmView()->RedrawDgm();
  waves->repaint();  // the parameters find their boxes as they are drawn
  QApplication::processEvents();
  const TRect box = delay->CalcSelectRect();
  ASSERT_LT(box.left, box.right);
  const QPoint inside((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, inside);
  QApplication::processEvents();
  ASSERT_EQ(GetSelection()->GetValidSelectedParm(), delay);
  // The handle of the ending edge, on the right of a delay drawn forwards.
  TRect right = box;
  TParm::FattenParmRect(right);
  TParm::GetRightHandleRect(right);
  const QPoint handle((right.left + right.right) / 2, (right.top + right.bottom) / 2);
  ASSERT_EQ(delay->GetParmHandle(handle.x(), handle.y()), 2);
  QTest::mousePress(waves, Qt::LeftButton, Qt::NoModifier, handle);
  ASSERT_EQ(waves->Core().SelectionMode, ParmToEdgeMode);
  QTest::keyClick(waves, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(RowCount(), rows) << "Ctrl+Z waits for the pick";
  QTest::keyClick(waves, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(waves->Core().SelectionMode, NoSelectionMode);
  QTest::keyClick(waves, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(RowCount(), rows - 1) << "after the pick Ctrl+Z undoes the spacer";
}

// While a new text is typed its keys are the editor's: the frame's
// accelerators are off until the text is committed.  A marker is placed at
// once and leaves them on.
TEST_F(DiagramWindowE2E, AcceleratorsRestAsANewTextIsTyped) {
  StartOnExample();
  const QKeySequence undoKey = UndoKey();
  ASSERT_FALSE(undoKey.isEmpty());
  TDrawWnd* waves = Waves();
  const int attachables = gActiveDiagram().attachables->getItemsInContainer();

  run->Trigger(56);  // Text Mode
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, QPoint(300, waves->height() - 40));
  QApplication::processEvents();
  ASSERT_NE(waves->EditControl, nullptr) << "the right click opened the text editor";
  EXPECT_TRUE(UndoKey().isEmpty()) << "no accelerator while the text is typed";
  QTest::keyClicks(waves->EditControl, "late");
  QTest::keyClick(waves->EditControl, Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(waves->EditControl, nullptr);
  EXPECT_EQ(gActiveDiagram().attachables->getItemsInContainer(), attachables + 1);
  EXPECT_EQ(UndoKey(), undoKey) << "the accelerators are back after the commit";
  EXPECT_TRUE(UndoText().contains("Add Text")) << UndoText().toStdString();

  run->Trigger(58);  // Marker Mode
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, QPoint(350, waves->height() - 40));
  QApplication::processEvents();
  EXPECT_EQ(gActiveDiagram().attachables->getItemsInContainer(), attachables + 2);
  EXPECT_TRUE(UndoText().contains("Add Marker")) << UndoText().toStdString();
  EXPECT_EQ(UndoKey(), undoKey);
}

TEST_F(DiagramWindowE2E, AddSignalBringsTheDiagramForward) {
  StartOnExample();
  run->Trigger(CM_TILECHILDREN);
  QMdiArea* client = run->Frame().findChild<QMdiArea*>();
  ASSERT_NE(client, nullptr);
  QMdiSubWindow* table = nullptr;
  for (QMdiSubWindow* w : client->subWindowList())
    if (GetGridWnd() && w->isAncestorOf(GetGridWnd())) table = w;
  ASSERT_NE(table, nullptr);
  client->setActiveSubWindow(table);
  QApplication::processEvents();
  const int rows = RowCount();
  run->Trigger(50);  // Add > Signal
  EXPECT_EQ(RowCount(), rows + 1);
  ASSERT_NE(client->activeSubWindow(), nullptr);
  EXPECT_TRUE(client->activeSubWindow()->isAncestorOf(GetDgmView())) << "the new row is in view";
}

// Restore Defaults puts back the parameter head, the report window and the
// source editors as well as the diagram's own panes.
TEST_F(DiagramWindowE2E, RestoreDefaultsReachesTheHeadTheReportAndTheEditors) {
  StartOnExample();
  run->Trigger(400);  // File > New Source
  TSourceEdit* editor = run->Frame().findChild<TSourceEdit*>();
  ASSERT_NE(editor, nullptr);
  const COLORREF picked = RGB(255, 190, 120);
  auto pick = [picked](QDialog& d) {
    auto* chooser = qobject_cast<QColorDialog*>(&d);
    if (chooser) chooser->setCurrentColor(kv::ToQColor(picked));
    return chooser ? kv::kDialogOk : kv::kDialogCancel;
  };
  TOptions* o = GetOptions();
  const COLORREF strip = o->ParamStripColor;
  dialogs.Answer(pick);
  run->Trigger(149);  // Options > Colors > Parameter Strip Color
  ASSERT_EQ(o->ParamStripColor, picked);
  dialogs.Answer(pick);
  run->Trigger(11843);  // Options > Colors > Report Background
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  ASSERT_NE(report->GetCurrentTab(), nullptr);
  QWidget* tab = report->GetCurrentTab()->Window();
  ASSERT_EQ(tab->palette().color(QPalette::Base), kv::ToQColor(picked));
  // The editor options gave the source editors a colour of their own.
  ASSERT_NE(editor->Control(), nullptr);
  editor->Control()->SetTerBkColor(picked);

  run->Trigger(152);  // Options > Colors > Restore Defaults
  EXPECT_EQ(o->ParamStripColor, strip) << "the parameter head";
  EXPECT_EQ(tab->palette().color(QPalette::Base), QColor(Qt::white)) << "the report window";
  EXPECT_EQ(editor->Control()->GetTerBkColor(), RGB(255, 255, 255)) << "the source editor";
}

// A second Import As while the first one's signal choice is still open: the
// choice goes before the file dialog asks, for it would work on the diagram
// the import replaces.
TEST_F(DiagramWindowE2E, ImportAsClosesAnOpenSignalChoiceFirst) {
  StartOnExample();
  const std::string dump = home.File("short.vcd");
  kvtest::WriteFile(dump,
                    "$timescale 1ns $end\n$scope module top $end\n$var wire 1 ! clk $end\n$upscope $end\n"
                    "$enddefinitions $end\n#0\n$dumpvars\n0!\n$end\n#2\n1!\n#4\n0!\n");
  boxes.Answer(kv::IDNO);  // the example is not saved
  dialogs.AnswerFile(dump);
  run->Trigger(213);  // File > Import As
  ASSERT_NE(gImportWaveformDlg, nullptr);
  ASSERT_TRUE(gImportWaveformDlg->isVisible());
  bool choiceOpen = true;
  kv::TFileDialogResponder previous = kv::SetFileDialogResponder([&](const QString&) {
    choiceOpen = gImportWaveformDlg && gImportWaveformDlg->isVisible();
    return std::string();  // cancelled
  });
  run->Trigger(213);
  kv::SetFileDialogResponder(previous);
  EXPECT_FALSE(choiceOpen) << "the signal choice was gone when the file dialog opened";
}

// Help > Introduction opens beside the program's window, inside the screen
// and clear of the menu bar, at the top of its page.
TEST_F(DiagramWindowE2E, TheHelpViewerOpensBesideTheFrameAtTheTopOfItsPage) {
  StartOnExample();
  run->Frame().move(100, 100);
  QApplication::processEvents();
  run->Trigger(176);  // Help > Introduction
  kv::THelpWindow* help = kv::LastHelpWindow();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->isVisible());
  const QRect frame = run->Frame().frameGeometry();
  const QRect area = run->Frame().screen()->availableGeometry();
  EXPECT_NE(help->pos(), QPoint(0, 0));
  EXPECT_GT(help->y(), frame.top() + run->Frame().menuBar()->height()) << "clear of the menu bar";
  EXPECT_TRUE(area.contains(help->frameGeometry().topLeft()));
  EXPECT_EQ(help->Browser()->verticalScrollBar()->value(), 0);
  apptest::SavePicture(*help, "diagramwindow_help_viewer.png");
  help->close();
}

// File > Print draws every pane afresh before it prints, so that the paper
// shows what the panes show.
TEST_F(DiagramWindowE2E, FilePrintRedrawsThePanesFirst) {
  StartOnExample();
  QApplication::processEvents();
  apptest::TPaintCounter waves(Waves());
  apptest::TPaintCounter names(GetDgmView()->LabelWnd);
  // Printed to a file where no printer is set up; a dialog that asks is
  // cancelled.
  run->Trigger(22);  // File > Print
  EXPECT_GT(waves.count, 0);
  EXPECT_GT(names.count, 0);
}

}  // namespace
