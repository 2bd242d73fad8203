// Every control in a small host dialog, grabbed to pictures for a person to
// look at: bin/test-output/controls_*.png.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>

#include "app/controls/editcell.h"
#include "app/controls/editnum.h"
#include "app/controls/histctl.h"
#include "controls_testutil.h"
#include "platform/qt/sfttree.h"

namespace {

QImage Picture(QColor c, bool open) {
  QImage img(14, 14, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(c.darker());
  p.setBrush(c);
  if (open) p.drawRect(1, 4, 12, 8);
  else p.drawRect(2, 2, 10, 10);
  return img;
}

TEST(ControlsGallery, HostDialog) {
  QDialog dlg;
  dlg.setWindowTitle("Controls");
  auto* form = new QFormLayout(&dlg);

  auto* real = new TEditF(&dlg, 101, 12);
  kvctl::Type(real, "1234.5");
  form->addRow("Real (TEditF):", real);
  char initial[] = "";
  auto* money = new TEditF(&dlg, 102, initial, 0, 0, 120, 24, 9, 2, true);
  kvctl::Type(money, "1234567");
  form->addRow("Separators, 2 decimals:", money);
  auto* integer = new TEditInt(&dlg, 103, 6);
  kvctl::Type(integer, "42x7");
  form->addRow("Unsigned (TEditInt):", integer);

  THistoryList types("Verilog Types");
  types.SetupDefaultList();
  auto* history = new THistoryControl(&dlg, &types, 104, 255);
  history->AddNoDupAndShow("reg");
  form->addRow("Type (THistoryControl):", history);

  auto* bin = new TEditBinary(&dlg, 11, 0);
  bin->setText("00000000");
  bin->setCursorPosition(2);
  kvctl::Type(bin, "1zx");
  form->addRow("Binary state:", bin);
  auto* hex = new TEditHex(&dlg, 12, 0);
  hex->setText("0000");
  hex->setCursorPosition(0);
  kvctl::Type(hex, "beef");
  form->addRow("Hex state:", hex);

  auto* cellHost = new QWidget(&dlg);
  cellHost->setMinimumHeight(28);
  auto* timeCell = new TEditIntCell(cellHost, 260, "0", 0, 2, 90, 24, 33, 0, 33, true);
  timeCell->setCursorPosition(1);
  kvctl::Type(timeCell, "250");
  auto* simple = new TEditSimple(cellHost, 261, "delta", 100, 2, 90, 24, 33);
  (void)simple;
  form->addRow("Time cells:", cellHost);

  auto* labelHost = new QWidget(&dlg);
  labelHost->setMinimumHeight(34);
  auto* label = new TEditCell(labelHost, 262, "", 0, 2, 190, 30, 1024, 0);
  label->setPlainText("data_valid");
  form->addRow("In-place label:", labelHost);

  auto* tree = new TSftTree(&dlg, 200);
  const TSftTreeColumn cols[] = {{140, "Name"}, {60, "Type"}, {70, "State"}};
  tree->SetColumnsEx(3, cols);
  tree->SetShowHeader(true);
  const QImage pics[3] = {Picture(QColor(240, 200, 80), false), Picture(QColor(240, 200, 80), true),
                          Picture(QColor(120, 170, 230), false)};
  tree->SetBitmaps(pics);
  const struct {
    const char* name;
    int level;
    const char* type;
  } rows[] = {{"top", 0, "module"}, {"u_fifo", 1, "fifo"}, {"wr_ptr", 2, "reg"}, {"rd_ptr", 2, "reg"},
              {"u_ctrl", 1, "ctrl"}, {"state", 2, "reg"},  {"clk", 1, "wire"}};
  for (const auto& r : rows) {
    const int i = tree->AddString(r.name);
    tree->SetItemLevel(i, r.level);
    tree->SetAccessColumn(1);
    tree->SetText(i, r.type);
    tree->SetAccessColumn(0);
  }
  tree->Expand(0, true, true);
  tree->Collapse(4, true);
  tree->SetCurSel(2);
  const TSftTreeColors colors{RGB(255, 255, 240), RGB(0, 0, 96)};
  tree->SetCtlColors(&colors);
  tree->setMinimumHeight(170);
  form->addRow("Tree (TSftTree):", tree);

  dlg.resize(460, 560);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  kvctl::Grab(&dlg, "controls_gallery");
  kvctl::Grab(tree, "controls_tree");
  kvctl::Grab(history, "controls_history");

  EXPECT_EQ(real->text(), "1234.5");
  EXPECT_EQ(money->text(), "1,234,567.00");
  EXPECT_EQ(integer->text(), "427");
  EXPECT_EQ(bin->text(), "001ZX000");
  EXPECT_EQ(hex->text(), "BEEF");
  EXPECT_EQ(timeCell->text(), "0250");
  EXPECT_EQ(history->currentText(), "reg");

  // The drop-down open, as the user sees it.
  history->showPopup();
  QCoreApplication::processEvents();
  if (QWidget* popup = history->view()->window()) kvctl::Grab(popup, "controls_history_popup");
  history->hidePopup();
}

}  // namespace
