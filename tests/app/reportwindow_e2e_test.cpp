// The report window as a user meets it: there from the start, its model
// tab named after the diagram shown, its Breakpoints times in the display
// unit, a Verilog tab in colour and printed through the text print dialog.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "diagramstory.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "editor/textprint.h"
#include "platform/qt/helpviewer.h"
#include "platform/qt/richedit.h"
#include "platform/qt/sfttree.h"

namespace fs = std::filesystem;

namespace {

class ReportWindowE2E : public apptest::TDiagramStory {
 protected:
  static QStringList TabLabels() {
    QStringList labels;
    if (TReportWindow* w = GetReportWnd())
      for (int i = 0; i < w->TabManager->count(); ++i) labels << w->TabManager->tabText(i);
    return labels;
  }
};

TEST_F(ReportWindowE2E, TheWindowIsThereFromTheStartBehindTheDiagram) {
  StartOnExample();
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  QMdiArea* client = GetDgmView()->window()->findChild<QMdiArea*>();
  ASSERT_NE(client, nullptr);
  bool listed = false;
  for (QMdiSubWindow* child : client->subWindowList()) listed = listed || child->isAncestorOf(report);
  EXPECT_TRUE(listed) << "Window > Tile and Cascade reach it before anything is written";
  ASSERT_NE(client->activeSubWindow(), nullptr);
  EXPECT_TRUE(client->activeSubWindow()->isAncestorOf(GetDgmView())) << "the diagram stays in front";
}

TEST_F(ReportWindowE2E, TheModelTabIsNamedAfterTheDiagramShown) {
  StartOnExample();
  EXPECT_TRUE(TabLabels().contains("exampleTim.v")) << TabLabels().join(", ").toStdString();
  EXPECT_FALSE(TabLabels().contains("untitled0Tim.v")) << TabLabels().join(", ").toStdString();
  run->Trigger(CM_FILENEW);
  EXPECT_FALSE(TabLabels().contains("exampleTim.v")) << TabLabels().join(", ").toStdString();
}

TEST_F(ReportWindowE2E, TheBreakpointsTimeColumnNamesItsUnitFromTheStart) {
  StartOnExample();
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  ASSERT_NE(report->BreakTab, nullptr);
  EXPECT_EQ(report->BreakTab->Tree()->headerItem()->text(3).trimmed().toStdString(), "Time(ns)");
}

TEST_F(ReportWindowE2E, AVerilogTabIsColouredAndPrintsThroughTheTextPrintDialog) {
  const std::string model = home.File("counter.v");
  kvtest::WriteFile(model,
                    "// a counter\nmodule counter(clk, q);\n  input clk;\n  output [3:0] q;\n  reg [3:0] q;\n"
                    "  always @(posedge clk) q = q + 1;\nendmodule\n");
  StartOnExample();
  dialogs.AnswerFile(model);
  run->Trigger(249);  // Report > Open Report
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  auto* tab = dynamic_cast<TEditTab*>(report->GetCurrentTab());
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab->toPlainText().indexOf("module counter"), -1);
  report->resize(640, 300);
  QApplication::processEvents();
  const QImage picture = tab->grab().toImage();
  apptest::SavePicture(*report, "report_verilog_tab.png");
  EXPECT_GT(apptest::CountColor(picture, QColor(0, 0, 255), 40), 10) << "the keywords are blue";
  EXPECT_GT(apptest::CountColor(picture, QColor(0, 127, 0), 40), 10) << "the comment is green";

  // Print offers margins and the selection, and without a printer writes
  // a PDF beside the file.
  QTextCursor c = tab->textCursor();
  c.select(QTextCursor::LineUnderCursor);
  tab->setTextCursor(c);
  bool offered = false;
  dialogs.Answer([&offered](QDialog& d) {
    auto* print = dynamic_cast<TTerPrintDialog*>(&d);
    if (!print) return kv::kDialogCancel;
    auto* margins = d.findChild<QCheckBox*>("IDC_1250");
    auto* selection = d.findChild<QRadioButton*>("IDC_774");
    offered = margins && margins->isChecked() && selection && selection->isChecked();
    d.accept();
    return kv::kDialogOk;
  });
  run->Trigger(253);  // Report > Print
  EXPECT_TRUE(offered);
  const std::string pdf = home.File("counter.pdf");
  if (QPrinterInfo::defaultPrinter().isNull()) {
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 100u);
  }
}

TEST_F(ReportWindowE2E, F1InTheWindowsFrameOpensItsOwnPage) {
  StartOnExample(true);
  QMdiArea* client = GetDgmView()->window()->findChild<QMdiArea*>();
  ASSERT_NE(client, nullptr);
  QMdiSubWindow* frame = nullptr;
  for (QMdiSubWindow* child : client->subWindowList())
    if (child->isAncestorOf(GetReportWnd())) frame = child;
  ASSERT_NE(frame, nullptr);
  // Nothing written yet: the user brings the empty window forward by its
  // frame and asks for help.
  client->setActiveSubWindow(frame);
  frame->setFocus();
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, Qt::Key_F1);
  kv::THelpWindow* help = kv::LastHelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(fs::path(help->CurrentPage().toStdString()).filename().string(), "reportwindow.html");
  help->close();
}

}  // namespace
