// The parameter window: the grid's geometry, cell texts and moves, the
// header's column drag, the expression window's keys, the window's commands
// and layout, and the hidden parameter data dialog, driven with real Qt
// events on a small diagram document.
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmhidden.h"
#include "dialogs/parameter/parmwindow.h"
#include "parm_fixture.h"
#include "document/diagrammanager.h"
#include "document/filereaders.h"
#include "document/parmfiles.h"
#include "graphics/dcgd.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtdc.h"
#include "support/testutil.h"

namespace {
using parmwnd::ParmWindowTest;

TEST(ParmGridTexts, ErrorTextsAndNameMessages) {
  // Codes 0 and 7 both answer an empty text, and 1 and 69 share one message. 10 and 99 have no
  // text of their own and fall back to the last one, so a code added to ErrorStr must not be one
  // of these two.
  const std::pair<int, const char*> errors[] = {{0, ""},
                                                {7, ""},
                                                {1, "Syntax error"},
                                                {69, "Syntax error"},
                                                {4, "Unmatched parenthesis"},
                                                {6, "Divide by zero"},
                                                {8, "Circularly defined parameter"},
                                                {12, "Undefined parameter in formula"},
                                                {18, "acos(x): 1 > x > -1"},
                                                {10, "Unrecognized Error"},
                                                {99, "Unrecognized Error"}};
  for (auto [code, text] : errors) EXPECT_STREQ(ErrorStr(code), text) << code;

  kv::TScriptedMessageBoxes boxes;
  // Nine codes go in but six boxes come out: -5, 0 and 3 stay silent. The boxes are kept in call
  // order, so index 2 belongs to -3, index 3 to -4, and indexes 4 and 5 to -6 and -7. Reordering
  // this list shifts the indexes checked below.
  for (int code : {-1, -2, -3, -4, -6, -7, -5, 0, 3}) NameErrorMessages(code);
  ASSERT_EQ(boxes.Shown().size(), 6u);
  EXPECT_EQ(boxes.Shown()[0].text, "Parameter name cannot be blank. Enter new name.");
  EXPECT_EQ(boxes.Shown()[2].caption, "Warning: Duplicate Parameter Name");
  EXPECT_EQ(boxes.Shown()[3].text, "Operators +,-,/,* are not allowed in parameter names. Enter new name.");
  // The naming check refuses a leading apostrophe and a comma too; each
  // gets its own message.
  EXPECT_NE(boxes.Shown()[4].text.find("apostrophe"), std::string::npos);
  EXPECT_NE(boxes.Shown()[5].text.find("Commas"), std::string::npos);
  // Index 2 is left out because the duplicate name has a caption of its own, checked above.
  for (int i : {0, 1, 3, 4, 5}) EXPECT_EQ(boxes.Shown()[i].caption, "Warning: Illegal Parameter Name");
}

TEST_F(ParmWindowTest, GeometryAndLayout) {
  for (int i = 0; i < 3; ++i) Value(("P" + std::to_string(i)).c_str(), "1");
  TParmView& w = View();
  TGridWnd& g = Grid();
  const int h = g.RowHeight();
  ASSERT_GT(h, 11);
  // The band for the button and the expression window is two thirds of the row height plus 4, cut
  // to a whole number. With h = 20 that is 24 * 2 / 3 = 16, the header then takes 22 pixels and
  // the grid starts at 38.
  const int band = static_cast<int>((h + 4) * 2 / 3.0);
  EXPECT_EQ(w.AddButton()->geometry(), QRect(0, 0, 150, band));
  EXPECT_EQ(w.Expr()->geometry(), QRect(150, 0, 600 - 150, band));
  EXPECT_EQ(w.Head()->geometry(), QRect(0, band, 600, h + 2));
  EXPECT_EQ(g.geometry(), QRect(0, band + h + 2, 600, 300 - band - h - 2));
  EXPECT_EQ(Col[4].rightEdge, 600);
  EXPECT_EQ(g.RowMax, 3);

  // Cells are addressed as (column, row), with columns counted from 0 and rows from 1.
  EXPECT_EQ(g.GetCellLocation(QPoint(0, 0)), QPoint(0, 1));
  // The boundary pixel already belongs to the next cell: x on column 0's right edge hits column 1,
  // and y = h hits row 2.
  EXPECT_EQ(g.GetCellLocation(QPoint(Col[0].rightEdge, h)), QPoint(1, 2));
  // Three rows fill y from 0 to 3 * h - 1, so this is the first pixel below the last row and
  // answers row -1 for no row.
  EXPECT_EQ(g.GetCellLocation(QPoint(599, 3 * h)).y(), -1);
  // The top row's and column 0's frame lines lie outside the window.
  const TRect top = g.GetCellRect(QPoint(0, 1));
  EXPECT_EQ(top.left, -1);
  EXPECT_EQ(top.top, -1);
  EXPECT_EQ(top.bottom, h - 1);
  const TRect second = g.GetCellRect(QPoint(2, 2));
  EXPECT_EQ(second.left, Col[1].rightEdge + 1);
  EXPECT_EQ(second.top, h);
  // The scroll position counts the rows above the top one. After scrolling by 1, row 2 lies at y =
  // 0 and takes over the top row's frame line at -1.
  g.ScrollTo(1);
  EXPECT_EQ(g.GetCellLocation(QPoint(0, 0)).y(), 2);
  EXPECT_EQ(g.GetCellRect(QPoint(0, 2)).top, -1);
}

TEST_F(ParmWindowTest, CellTexts) {
  TParmData* f = Value("F0", "1+2", "6/0");
  Value("H", "", "", true);
  TParmData* g2 = Value("G", "", "");
  options->RedParms = true;
  View();
  TGridWnd& g = Grid();
  EXPECT_EQ(g.RowMax, 2);
  // Row numbers count the shown entries alone: H is hidden, so G is row 2 although it is the third
  // entry in the list.
  EXPECT_EQ(g.RowData(2), g2);
  std::string text;
  unsigned format = 0;
  bool flagged = false;
  g.GetCellString(QPoint(0, 1), f, text, format, flagged);
  EXPECT_EQ(text, "F0");
  g.GetCellString(QPoint(1, 1), f, text, format, flagged);
  // By default a formula cell shows the computed result, here 1+2 as 3. A formula that fails shows
  // its error text instead and is flagged, as 6/0 does in column 2.
  EXPECT_EQ(text, "3");
  EXPECT_FALSE(flagged);
  g.GetCellString(QPoint(2, 1), f, text, format, flagged);
  EXPECT_EQ(text, "Divide by zero");
  EXPECT_TRUE(flagged);
  g.GetCellString(QPoint(3, 1), f, text, format, flagged);
  EXPECT_EQ(text, "na (free)");
  // An empty formula is an empty cell, not an error.
  g.GetCellString(QPoint(1, 2), g2, text, format, flagged);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(flagged);
  // With this style setting the cell shows the formula as typed, so 6/0 appears without an error
  // and without a flag. It is set back to 0 below, so that the remaining steps see results again.
  GetDiagramStyle()->ParamWndCellDisplay = 1;
  g.GetCellString(QPoint(2, 1), f, text, format, flagged);
  EXPECT_EQ(text, "6/0");
  EXPECT_FALSE(flagged);
  GetDiagramStyle()->ParamWndCellDisplay = 0;
  // A long comment is no problem for the cell text.
  const std::string comment(399, 'c');
  f->SetComment(comment.c_str());
  g.GetCellString(QPoint(4, 1), f, text, format, flagged);
  EXPECT_EQ(text, comment);

  // Painting a changed value touches that one cell; a hidden entry before it
  // does not shift its row.
  g.repaint();
  // The full repaint above has already counted its cells, so the counter is cleared first. The
  // change only schedules a paint, and the count is right once processEvents has delivered it.
  g.DrawnCells = 0;
  g.ParmDataChanged(g2, 4);
  QApplication::processEvents();
  EXPECT_EQ(g.DrawnCells, 1);
  Grab(view.get(), "parm_window_cells");
}

TEST_F(ParmWindowTest, CellMovesWrapAndSkipTheMargin) {
  for (int i = 0; i < 20; ++i) Value(("P" + std::to_string(i)).c_str());
  View(600, 160);
  TGridWnd& g = Grid();
  // The row found at the client area's lower edge is where upward wraps land. The checks that
  // follow keep it strictly between 1 and 20, otherwise wrapping to the last row shown could not
  // be told from wrapping to the last entry.
  const int bottom = g.GetCellLocation(QPoint(0, g.ClientHeight())).y();
  ASSERT_GT(bottom, 1);
  ASSERT_LT(bottom, 20);
  // Column 3 is the margin and is stepped over both ways: next from 2 gives 4, and previous from 4
  // gives 2. Wrapping is not symmetric: going down from row 20 leads to the top, while going up
  // from row 1 leads to the last row shown, not to row 20.
  struct Case {
    QPoint from;
    int direction;
    QPoint to;
  } cases[] = {
      {{0, 1}, kNextCell, {1, 1}},         {{2, 1}, kNextCell, {4, 1}},     {{4, 1}, kNextCell, {0, 2}},
      {{4, 20}, kNextCell, {0, 1}},        {{4, 3}, kPrevCell, {2, 3}},     {{0, 3}, kPrevCell, {4, 2}},
      {{0, 1}, kPrevCell, {4, bottom}},    {{2, 5}, kDownRow, {2, 6}},      {{2, 20}, kDownRow, {2, 1}},
      {{1, 1}, kUpRow, {1, bottom}},       {{1, 7}, kUpRow, {1, 6}},
  };
  for (const Case& c : cases) {
    g.CurCellPt = c.from;
    g.IncCurCellPt(c.direction);
    EXPECT_EQ(g.CurCellPt, c.to) << c.from.x() << "," << c.from.y() << " dir " << c.direction;
  }
  // Next from the last row goes to the top row shown, not to row 1.
  g.ScrollTo(4);
  g.CurCellPt = QPoint(4, 20);
  g.IncCurCellPt(kNextCell);
  EXPECT_EQ(g.CurCellPt, QPoint(0, 5));
  // Row 20 is out of view at scroll position 4. Bringing it on screen makes it the top row, so 19
  // rows lie above it.
  g.CurCellPt = QPoint(4, 20);
  g.MakeSureCurCellPtOnScreen();
  EXPECT_EQ(g.YPos(), 19);
}

TEST_F(ParmWindowTest, ClickOpensTheCellAndKeysMoveIt) {
  TParmData* a = Value("A", "1");
  TParmData* b = Value("B", "2");
  View();
  TGridWnd& g = Grid();
  TExprWnd& e = *view->Expr();
  QTest::mouseClick(&g, Qt::LeftButton, {}, CellCentre(1, 2));
  EXPECT_TRUE(e.Editing);
  EXPECT_EQ(g.CurParmData, b);
  EXPECT_EQ(g.CurCellPt, QPoint(1, 2));
  EXPECT_EQ(host.dirty, 0) << "picking a cell changes nothing";
  // A click on a margin cell only shows its hint.
  QTest::mouseClick(&g, Qt::LeftButton, {}, CellCentre(3, 1));
  EXPECT_EQ(g.CurCellPt, QPoint(1, 2));

  QTest::mouseClick(&g, Qt::LeftButton, {}, CellCentre(1, 2));
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(g.CurCellPt, QPoint(1, 1));
  EXPECT_EQ(g.CurParmData, a);
  // Control and End goes to the last column of the last row, while Home alone stays in the row and
  // goes to column 0.
  QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(g.CurCellPt, QPoint(4, 2));
  QTest::keyClick(&e, Qt::Key_Home);
  EXPECT_EQ(g.CurCellPt, QPoint(0, 2));
  QTest::keyClick(&e, Qt::Key_Tab);
  EXPECT_EQ(g.CurCellPt, QPoint(1, 2));
  QTest::keyClick(&e, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(g.CurCellPt, QPoint(0, 2));
  EXPECT_TRUE(e.Editing);

  // Typing opens the properties on the open cell's field and hands the key on.
  std::vector<std::pair<TParmData*, int>> opened;
  std::vector<QString> keys;
  // The hooks stand in for the properties dialog and record what would have been opened and which
  // key text would have been passed on.
  TGridWnd::OpenPropertiesHook() = [&](TParmData* d, int column) { opened.push_back({d, column}); };
  SendKeyDownToParmDlgHook() = [&](int, Qt::KeyboardModifiers, const QString& text, bool, int) {
    keys.push_back(text);
  };
  // Right moves the cell from column 0 to column 1 and opens nothing, and neither do F3 and
  // Insert. The X is therefore the one key recorded, and it opens B at column 1.
  QTest::keyClick(&e, Qt::Key_Right);
  QTest::keyClick(&e, Qt::Key_F3);
  QTest::keyClick(&e, Qt::Key_Insert);
  QTest::keyClick(&e, Qt::Key_X, Qt::NoModifier);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::make_pair(b, 1));
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], "x");
  // A double click on a margin cell opens the name field.
  QTest::mouseDClick(&g, Qt::LeftButton, {}, CellCentre(3, 1));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], std::make_pair(a, 0));
  // The lambdas hold references to this test's local vectors, and the hooks outlive the test. They
  // must be cleared before those vectors go.
  TGridWnd::OpenPropertiesHook() = nullptr;
  SendKeyDownToParmDlgHook() = nullptr;
  QTest::keyClick(&e, Qt::Key_Escape);
  EXPECT_FALSE(e.Editing);
}

TEST_F(ParmWindowTest, DeleteKeyAsksAndDeleteAdjustsTheCell) {
  Value("A");
  Value("B");
  Value("C");
  View();
  TGridWnd& g = Grid();
  TExprWnd& e = *view->Expr();
  QTest::mouseClick(&g, Qt::LeftButton, {}, CellCentre(0, 2));
  // Cancel is the first answer: the question appears, but the list stays as it was and no undo
  // entry is made.
  boxes.Answer(kv::IDCANCEL);
  QTest::keyClick(&e, Qt::Key_Delete);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "This parameter will be deleted.\n\nDo you want to continue?");
  EXPECT_EQ(boxes.Shown()[0].caption, "Delete Parameter?");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));

  boxes.Answer(kv::IDOK);
  QTest::keyClick(&e, Qt::Key_Delete);
  // The middle row goes; its number now shows the next entry.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(g.CurCellPt, QPoint(0, 2));
  EXPECT_EQ(std::string(g.CurParmData->name), "C");
  EXPECT_TRUE(e.Editing);
  // The last row goes; the row above becomes current.
  view->CmDelete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(g.CurCellPt, QPoint(0, 1));
  view->CmDelete();
  EXPECT_TRUE(Names().empty());
  // Column 5 and row -1 lie outside the grid and mark that there is no current cell. The parameter
  // pointer is cleared with it, so nothing refers to the deleted entry.
  EXPECT_EQ(g.CurCellPt, QPoint(5, -1));
  EXPECT_EQ(g.CurParmData, nullptr);
  EXPECT_EQ(host.undo, (std::vector<std::string>{"Delete Parameter", "Delete Parameter", "Delete Parameter"}));
  // Nothing is open any more: the command does nothing.
  view->CmDelete();
  EXPECT_EQ(host.undo.size(), 3u);
}

TEST_F(ParmWindowTest, AddHideAndShowParameterData) {
  Value("A");
  Value("$$internal", "", "", true);
  View();
  // The new parameter goes to the end of the list, behind the hidden entry, and so it appears as
  // row 2.
  view->CmAddFreeParm();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "$$internal", "F0"}));
  EXPECT_EQ(Grid().RowMax, 2);
  QTest::mouseClick(&Grid(), Qt::LeftButton, {}, CellCentre(0, 2));
  view->CmHideParmData();
  EXPECT_EQ(Grid().RowMax, 1);
  EXPECT_TRUE(doc->ParmDatas.FindParmData("F0")->hidden);
  EXPECT_EQ(Grid().CurCellPt, QPoint(0, 1));
  EXPECT_EQ(host.undo, (std::vector<std::string>{"Add Free Parameter", "Hide Parameter Data"}));

  // The dialog leaves out the program's own values until asked.
  Value("H1", "", "", true);
  Value("H2", "", "", true);
  Value("H3", "", "", true);
  // This function is queued now and runs when CmShowParmData opens the dialog, so its clicks
  // happen inside that call.
  dialogs.Answer([&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(TDialogBase::IdName(TShowHiddenParmWndDialog::IDC_HIDDENLIST));
    EXPECT_EQ(list->count(), 4);  // F0 H1 H2 H3
    QTest::mouseClick(d.findChild<QCheckBox*>(TDialogBase::IdName(TShowHiddenParmWndDialog::IDC_EXCLUDEINTERNAL)),
                      Qt::LeftButton);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text(), "$$internal");
    // The list follows the document's order: $$internal, F0, H1, H2, H3. Items 1 and 3 are thus F0
    // and H2. Before the box was clicked the same numbers would have meant H1 and H3.
    list->item(1)->setSelected(true);
    list->item(3)->setSelected(true);
    Grab(&d, "parm_hidden_dialog");
    QTest::mouseClick(d.findChild<QPushButton*>(TDialogBase::IdName(TShowHiddenParmWndDialog::IDC_SHOWSELECTED)),
                      Qt::LeftButton);
    return kv::kDialogFinished;
  });
  view->CmShowParmData();
  EXPECT_FALSE(doc->ParmDatas.FindParmData("F0")->hidden);
  EXPECT_FALSE(doc->ParmDatas.FindParmData("H2")->hidden);
  EXPECT_TRUE(doc->ParmDatas.FindParmData("H1")->hidden);
  EXPECT_TRUE(doc->ParmDatas.FindParmData("H3")->hidden);
  // Shown now are A, F0 and H2.
  EXPECT_EQ(Grid().RowMax, 3);
  EXPECT_EQ(host.undo.back(), "Show Hidden Parameters");

  // Show all leaves the internal value hidden while the box is on.
  dialogs.Answer([&](QDialog& d) {
    QTest::mouseClick(d.findChild<QPushButton*>(TDialogBase::IdName(TShowHiddenParmWndDialog::IDC_SHOWALL)),
                      Qt::LeftButton);
    return kv::kDialogFinished;
  });
  view->CmShowParmData();
  EXPECT_TRUE(doc->ParmDatas.FindParmData("$$internal")->hidden);
  EXPECT_FALSE(doc->ParmDatas.FindParmData("H3")->hidden);
  EXPECT_EQ(Grid().RowMax, 5);
}

TEST_F(ParmWindowTest, RowDragReorders) {
  Value("A");
  Value("B");
  Value("C");
  View();
  TGridWnd& g = Grid();
  const int h = g.RowHeight();
  // With one entry there is no move border.
  QTest::mouseClick(&g, Qt::LeftButton, {}, CellCentre(0, 3));
  const TRect r = g.GetCellRect(QPoint(0, 3));
  // The move border is a narrow strip at the row's edge: 1 pixel below the top starts a drag, 5
  // pixels below does not.
  EXPECT_TRUE(g.CheckMovingPoint(5, r.top + 1));
  EXPECT_FALSE(g.CheckMovingPoint(5, r.top + 5));
  QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(5, r.top + 1));
  EXPECT_TRUE(g.Moving);
  QTest::mouseMove(&g, QPoint(5, 2));
  Grab(view.get(), "parm_window_drag");
  QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(5, 0));
  EXPECT_FALSE(g.Moving);
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A", "B"}));
  // The current cell follows the dragged entry to its new row.
  EXPECT_EQ(g.CurCellPt.y(), 1);
  EXPECT_EQ(host.dirty, 1) << "the new order must be saved";
  // Dropped on the boundary below row 2: after B.
  QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(5, g.GetCellRect(QPoint(0, 1)).bottom + 1));
  // This point is past the middle of row 3, which holds B. With h = 20 it is y = 52, where the row
  // runs from 40 to 59, so C lands behind B.
  QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(5, 2 * h + h / 2 + 2));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(g.CurCellPt.y(), 3);

  for (auto* e = doc->ParmDatas.head.next; e != &doc->ParmDatas.tail; e = e->next)
    if (e != doc->ParmDatas.head.next) e->item->hidden = true;
  // The flags were set directly on the entries, without the window's command, so the grid has to
  // count its rows again.
  g.CalcRowMax();
  g.SetCurCellPt(QPoint(0, 1));
  EXPECT_TRUE(g.CheckMovingPoint(5, 0)) << "hidden entries count for the border";
}

TEST_F(ParmWindowTest, HeaderColumnDrag) {
  Value("A");
  View();
  THeadWnd& head = *view->Head();
  const int edge0 = Col[0].rightEdge;
  const int edge2 = Col[2].rightEdge;
  // A press 3 pixels beside the edge still takes hold of the border.
  QTest::mousePress(&head, Qt::LeftButton, {}, QPoint(edge0 + 3, 5));
  EXPECT_TRUE(head.Resizing);
  QTest::mouseMove(&head, QPoint(2, 5));
  QTest::mouseRelease(&head, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_FALSE(head.Resizing);
  // The drag to x = 2 stops at 10, the least width column 0 keeps here.
  EXPECT_EQ(Col[0].rightEdge, 10);
  // The later edges move by the same distance, so the columns between keep their widths. With
  // edges 100 and 300, column 0 shrinking to 10 puts column 2's edge at 210. The last column takes
  // up the difference and still ends at the window's width.
  EXPECT_EQ(Col[2].rightEdge, edge2 + 10 - edge0);
  EXPECT_EQ(Col[4].rightEdge, head.width());
  EXPECT_EQ(host.dirty, 1);
  // Column 4's right edge is no border.
  QTest::mousePress(&head, Qt::LeftButton, {}, QPoint(head.width() - 2, 5));
  EXPECT_FALSE(head.Resizing);
  QTest::mouseRelease(&head, Qt::LeftButton, {}, QPoint(head.width() - 2, 5));
}

TEST_F(ParmWindowTest, SaveCommandsRememberNameAndType) {
  Value("A", "1", "2");
  Value("B", "3", "4");
  View();
  kvtest::TTempDir dir;
  InstallDiagramFileReaders();
  // An empty file name plays a cancelled file dialog, which leaves the default title in place.
  dialogs.AnswerFile("");
  view->CmFileSaveFreeParms();
  EXPECT_EQ(view->FileTitle(), "untitled.fp");
  const std::string text = dir.Path() + "/a.txt";
  // The second argument is the chosen file type. Type 2 writes a text table with tabs, whose
  // heading line also ends in a tab. The window remembers the type along with the name.
  dialogs.AnswerFile(text, 2);
  view->CmFileSaveAllParms();
  EXPECT_EQ(view->FileTitle(), "a.txt");
  EXPECT_EQ(view->FilterIndex(), 2);
  std::ifstream in(text);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "NAME\tMIN\tMAX\tCOMMENT\t");
  const std::string native = dir.Path() + "/b.fp";
  dialogs.AnswerFile(native, 1);
  view->CmFileSaveFreeParms();
  EXPECT_EQ(view->FileTitle(), "b.fp");
  EXPECT_EQ(view->FilterIndex(), 1);
  std::ifstream fp(native);
  std::getline(fp, first);
  // Searching backwards from position 0 can match only at the start, so this tests that the line
  // begins with the signature and leaves the rest of it open.
  EXPECT_EQ(first.rfind("Veduvi Duvidid Evavov v", 0), 0u);
  // Saving, cancelled or not, records no undo step.
  EXPECT_TRUE(host.undo.empty());
}

TEST_F(ParmWindowTest, ClipboardPictureEndsAtTheLastRow) {
  Value("A", "1");
  Value("B", "2");
  View(500, 300);
  const QImage pic = view->TablePicture();
  const int h = Grid().RowHeight();
  // The scroll bar's strip is left out of the picture.
  EXPECT_EQ(pic.width(), 500 - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // Header (h + 2) and two rows of h pixels.
  EXPECT_EQ(pic.height(), h + 2 + 2 * h);
  // The right frame line must run unbroken to the last pixel row. A picture taller than the table
  // would leave pixels below the frame that are not black.
  for (int y = 0; y < pic.height(); ++y) ASSERT_EQ(QColor(pic.pixel(pic.width() - 1, y)), QColor(Qt::black)) << y;
  pic.save(QString::fromStdString(kvtest::OutputDir()) + "/parm_clipboard.png");
}

TEST_F(ParmWindowTest, PrintDrawsHeaderAndRowsNeverRed) {
  // This formula fails, and with RedParms on it is a value that could be drawn red. Without it the
  // search for red pixels below would prove nothing.
  Value("A", "1/0");
  Value("B", "2");
  options->RedParms = true;
  View();
  const int h = Grid().RowHeight();
  QImage page(400, 4 * h + 20, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    // The painter ends with this block, so drawing on the page is finished before it is saved and
    // its pixels are read.
    QPainter p(&page);
    kv::qt::TQtDC dc(&p, page.width(), page.height());
    TDCGD gd(&dc);
    view->Print(gd, TRect(10, 10, 390, 10 + 3 * h), 1, 3);
  }
  page.save(QString::fromStdString(kvtest::OutputDir()) + "/parm_print.png");
  // The frame: left and right borders down to the last printed row.
  EXPECT_EQ(QColor(page.pixel(10, 10 + h / 2)), QColor(Qt::black));
  EXPECT_EQ(QColor(page.pixel(390, 10 + 2 * h)), QColor(Qt::black));
  bool red = false;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      // Red means strong red with little green and blue. White and grey text edges have equal
      // parts of all three, so they never count.
      const QColor c(page.pixel(x, y));
      red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
    }
  EXPECT_FALSE(red);
}

}  // namespace
