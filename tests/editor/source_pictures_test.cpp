// Pictures of the editors for a person to look at: coloured Verilog with
// breakpoints and both line marks, coloured VHDL, the go-to-line dialog and
// the context menu.
#include <QMenu>
#include <QTest>

#include "editor/colour.h"
#include "source_fixture.h"

using namespace sourcetest;

namespace {

TEST_F(SourceTest, PicturesOfTheEditors) {
  const std::string v = Copy("counter.v");
  host.AddBreakPoint(v, 4, true);
  host.AddBreakPoint(v, 6, false);
  host.AddBreakPoint(v, 10, true);
  host.currentFile = v;
  host.currentLine = 10;
  GetEditList()->ZoomTo(v, 10, true, false);
  GetEditList()->ZoomTo(v, 13, false, false);
  TSourceEdit* e = GetEditList()->FileMatch(v);
  e->resize(640, 330);
  e->show();
  e->Control()->TerPosLineAtTop(0);
  // The marks drawn are those of the state.
  EXPECT_EQ(e->MarksAt(10), TSourceEdit::kMarkBreak | TSourceEdit::kMarkExec);
  EXPECT_EQ(e->MarksAt(13), TSourceEdit::kMarkZoom);
  QApplication::processEvents();
  const QImage bar = e->findChild<QWidget*>("BreakBar")->grab().toImage();
  const int y4 = e->Control()->LineTopPixel(3) + e->Control()->fontMetrics().height() / 2 +
                 e->Control()->viewport()->mapTo(e, QPoint(0, 0)).y();
  EXPECT_GT(qRed(bar.pixel(7, y4)), 150);  // the breakpoint's red dot
  EXPECT_EQ(bar.pixel(7, 1), qRgb(0, 0, 0));  // the bar is black elsewhere
  Grab(e, "source_editor_verilog");

  const std::string h = Copy("alu.vhd");
  TSourceEdit* ev = Open(h);
  ev->resize(640, 420);
  ev->show();
  ev->Control()->TerPosLineAtTop(0);
  EXPECT_EQ(ev->Control()->ColorAt(0), kDarkGreenColor);
  Grab(ev, "source_editor_vhdl");

  dialogs.Answer([](QDialog& d) {
    Grab(&d, "source_goto_line");
    return kv::kDialogCancel;
  });
  e->MakeGotoLineDialog();
  std::unique_ptr<QMenu> menu(e->MakeContextMenu(QPoint(5, 5)));
  menu->popup(e->mapToGlobal(QPoint(40, 40)));
  Grab(menu.get(), "source_context_menu");
  menu->hide();
}

}  // namespace
