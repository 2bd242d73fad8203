// The signal-name column with real mouse and key events: picking rows,
// the context menu's hide and delete, moving rows with the bar, renaming in
// place with the naming checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "app/controls/editcell.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "support/testutil.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view_ui/statusrecorder.h"

namespace {

// Fixture that runs the program on an example diagram and works on its name column. The tests
// count on the file's first rows being CLK, RESET$BAR, D0, D1 and DATA, and mostly address them by
// their place among the shown rows, starting at 0.
class NameWnd : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;
  TLabelWnd* names = nullptr;
  // Height of a plain row in pixels; SetUp replaces this value with the one in use.
  int unit = 20;

  // The window is made active because Qt gives keyboard focus to widgets of an active window, and
  // the in-place editor depends on focus. The row height is read last, after the resize has been
  // handled.
  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    names = GetDgmView()->LabelWnd;
    names->window()->activateWindow();
    QApplication::processEvents();
    unit = GetDgmView()->DrawWnd->Core().RowUnit();
  }
  void TearDown() override { run.reset(); }

  static TSigObjList& Rows() { return *gActiveDiagram().scrSignals; }
  // The names of the rows in list order.
  static std::vector<std::string> Order() {
    std::vector<std::string> r;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next) r.push_back(static_cast<const char*>(e->item->name));
    return r;
  }
  // The order is that of the picking and not that of the rows: a drag upwards from DATA gives DATA
  // first.
  std::vector<std::string> Picked() const {
    std::vector<std::string> r;
    for (auto* e = names->SelectedSignals.head.next; e != &names->SelectedSignals.tail; e = e->next)
      r.push_back(static_cast<const char*>(e->item->name));
    return r;
  }
  // The middle of the name band of the n-th shown row.
  QPoint RowPoint(int n) const {
    // Counts the shown rows, so after D0 is hidden the number 2 stands for D1.
    TSigObjIterator it = GetDgmView()->DrawWnd->Core().GetTopSignal(n);
    const int top = GetDgmView()->DrawWnd->Core().SignalsToPixels(it, nullptr);
    // A tall row is several units high, so its middle moves down with its ratio: with a unit of
    // 20, ratio 1 gives top + 10 and ratio 3 gives top + 30. A ratio below 1 is taken as 1.
    return QPoint(30, top + unit * std::max(1, it.Current()->GetSizeRatio()) / 2);
  }
  // Gives null for a name that isn't in the diagram, which the tests use to see that a row was
  // deleted. A hidden row is still found.
  static TSignalObj* RowNamed(const char* name) {
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next)
      if (std::string(static_cast<const char*>(e->item->name)) == name) return e->item;
    return nullptr;
  }
  // The menu text comes from the concrete undo handler. If the manager holds another kind or none,
  // the text is empty.
  static std::string UndoText() {
    auto* h = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
    return h ? std::string(static_cast<const char*>(h->UndoMenuText())) : std::string();
  }
  // The context-menu request a right click makes, as Qt delivers it.
  void ContextMenu(const QPoint& p) {
    // Sent apart from the mouse press, so a test decides itself which of the two comes and in what
    // order.
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, names->mapToGlobal(p));
    QApplication::sendEvent(names, &e);
  }
  void Click(int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(names, Qt::LeftButton, keys, RowPoint(row));
  }
};

// The picks are toggled, so each part has to leave a known state for the next. The four clicks
// before the drag take back the four rows that the Shift+click had picked.
TEST_F(NameWnd, ClicksToggleRowsAndShiftOrDragPicksRanges) {
  ASSERT_GE(Order().size(), 5u);
  Click(1);
  Click(3);
  EXPECT_EQ(Picked(), (std::vector<std::string>{"RESET$BAR", "D1"}));
  EXPECT_EQ(GetSelection()->GetValidSelType(), SelSignals);
  Click(1, Qt::ControlModifier);  // a click on a picked row drops only it
  EXPECT_EQ(Picked(), (std::vector<std::string>{"D1"}));
  // One row is left, so the column is back to editing a single row.
  EXPECT_TRUE(names->IsSingleEdit());
  Click(3);
  EXPECT_TRUE(Picked().empty());
  EXPECT_FALSE(names->SignalsAreSelected);
  EXPECT_EQ(GetSelection()->GetValidSelType(), SelNone);

  // Shift+click: from the newest picked row to the clicked one, then the
  // release toggles the clicked row like a plain click.
  Click(0);
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(Picked(), (std::vector<std::string>{"CLK", "RESET$BAR", "D0", "D1"}));

  // A drag from a lower row up picks the rows between, both ends included.
  Click(0);
  Click(1);
  Click(2);
  Click(3);
  ASSERT_TRUE(Picked().empty());
  // The drag starts on row 4 and goes up. At row 2 it covers 4, 3 and 2, back at row 3 just two of
  // them, and at row 1 it ends with four.
  QTest::mousePress(names, Qt::LeftButton, {}, RowPoint(4));
  QTest::mouseMove(names, RowPoint(3));
  QTest::mouseMove(names, RowPoint(2));
  EXPECT_EQ(names->TempHighlighted.size(), 3u) << "the rows under the drag are drawn highlighted";
  QTest::mouseMove(names, RowPoint(3));
  EXPECT_EQ(names->TempHighlighted.size(), 2u) << "dragging back turns the highlight off again";
  QTest::mouseMove(names, RowPoint(1));
  QTest::mouseRelease(names, Qt::LeftButton, {}, RowPoint(1));
  // The row where the drag began comes first.
  EXPECT_EQ(Picked(), (std::vector<std::string>{"DATA", "D1", "D0", "RESET$BAR"}));
  EXPECT_FALSE(names->SingleEdit);
  // The highlight belongs to the running drag, so the release has to clear it.
  EXPECT_TRUE(names->TempHighlighted.empty());
  apptest::SavePicture(*names, "view_ui_names_picked.png");
}

TEST_F(NameWnd, ShiftRangeTakesHiddenRowsBetween) {
  RowNamed("D0")->SetHide(true);
  // The redraw takes D0 off the screen, so that the third shown row below is D1.
  GetDgmView()->RedrawDgm();
  Click(0);                        // CLK
  Click(2, Qt::ShiftModifier);     // D1: the third shown row
  // D0 can't be seen, yet it lies between the two clicked rows in the list and is picked with
  // them.
  EXPECT_EQ(Picked(), (std::vector<std::string>{"CLK", "RESET$BAR", "D0", "D1"}));
}

TEST_F(NameWnd, ContextMenuHidesAndDeletesThePickedRows) {
  // -1 stands for a menu closed without a choice; other values are the place of the chosen item.
  int chosen = -1;
  std::vector<std::string> items;
  std::vector<bool> enabled;
  // Notes the texts and states of the menu's items, without separators, and answers with the value
  // in chosen. It refers to local variables, so the old responder is put back at the end.
  auto old = TBetterPickListPopup::SetResponder([&](QMenu& menu) {
    items.clear();
    enabled.clear();
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) {
        items.push_back(a->text().toStdString());
        enabled.push_back(a->isEnabled());
      }
    apptest::SavePicture(menu, "view_ui_names_menu.png");
    return chosen;
  });
  // Under the last row: no row, so the first item is grey and the last one
  // reads "SaveAs...".
  chosen = -1;
  ContextMenu(QPoint(20, names->height() - 3));
  // Checked first, as the lines below read items by their index, up to number 9.
  ASSERT_EQ(items.size(), 10u);
  EXPECT_FALSE(enabled[0]);
  EXPECT_EQ(items.back(), "SaveAs...");
  EXPECT_FALSE(enabled[2]) << "nothing picked: hide is grey";

  // A right press picks the row under the pointer; the menu hides it.
  QTest::mousePress(names, Qt::RightButton, {}, RowPoint(2));
  EXPECT_EQ(Picked(), (std::vector<std::string>{"D0"}));
  // Item 2, the hide entry that was grey as long as nothing was picked.
  chosen = 2;
  ContextMenu(RowPoint(2));
  EXPECT_EQ(items[9], "Save As...");
  // Hiding keeps the row in the diagram, so it can still be found by name; the deletion below
  // takes it out.
  EXPECT_TRUE(RowNamed("D0")->IsHidden());
  EXPECT_TRUE(Picked().empty());
  EXPECT_NE(UndoText().find("Hide Signals"), std::string::npos) << UndoText();

  // Delete: the picked rows leave the diagram.
  Click(2);  // D1 is now the third shown row
  // The right press adds the row under it to the picked ones and doesn't replace them, so D1 and
  // DATA go together.
  QTest::mousePress(names, Qt::RightButton, {}, RowPoint(3));  // adds DATA
  EXPECT_EQ(Picked(), (std::vector<std::string>{"D1", "DATA"}));
  chosen = 3;
  // The request comes without a press of its own, so it changes nothing in the pick and the menu
  // acts on both rows.
  ContextMenu(RowPoint(2));
  EXPECT_EQ(RowNamed("D1"), nullptr);
  EXPECT_EQ(RowNamed("DATA"), nullptr);
  EXPECT_NE(UndoText().find("Delete Signals"), std::string::npos) << UndoText();
  EXPECT_TRUE(TimingDocIsDirty());
  TBetterPickListPopup::SetResponder(old);
}

// The picked row RESET$BAR is deleted by the press itself, though the pointer is on D1. The menu
// request that follows a right press must then stay without a menu.
TEST_F(NameWnd, RightPressInDeleteModeDeletesWithoutMenu) {
  Click(1);
  GetButtBar()->SetMode(ModeDelete);
  bool menuShown = false;
  auto old = TBetterPickListPopup::SetResponder([&](QMenu&) {
    menuShown = true;
    return -1;
  });
  QTest::mousePress(names, Qt::RightButton, {}, RowPoint(3));
  // The row point is worked out anew, as the rows below the deleted one have moved up.
  ContextMenu(RowPoint(3));
  EXPECT_FALSE(menuShown);
  EXPECT_EQ(RowNamed("RESET$BAR"), nullptr);
  EXPECT_NE(RowNamed("D1"), nullptr) << "the row under the pointer is not picked in delete mode";
  TBetterPickListPopup::SetResponder(old);
}

// Follows the bar from the hover over a row line through the drag to the drop, where D1 ends up
// before RESET$BAR.
TEST_F(NameWnd, TheMovingBarSnapsToRowLinesAndMovesThePickedRows) {
  TStatusRecorder status;
  Click(3);  // D1
  ASSERT_EQ(Picked(), (std::vector<std::string>{"D1"}));
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  TSigObjIterator d1(Rows()), reset(Rows());
  ASSERT_TRUE(d1.findF(RowNamed("D1")));
  ASSERT_TRUE(reset.findF(RowNamed("RESET$BAR")));
  const int line = core.SignalsToPixels(d1, nullptr) + unit;  // the row line under D1
  // The bar can be caught up to 3 pixels above the line: here the cursor changes, one pixel
  // further up it is the plain arrow again.
  QTest::mouseMove(names, QPoint(20, line - 3));
  EXPECT_EQ(names->cursor().shape(), Qt::SizeVerCursor);
  EXPECT_EQ(status.shown.back(), 641);
  QTest::mouseMove(names, QPoint(20, line - 4));
  EXPECT_EQ(names->cursor().shape(), Qt::ArrowCursor);

  // Snapping: the 10-pixel bar is centred on the nearest line, and at 0 for
  // the top one; half a unit below a line still snaps to it.
  names->SetLimitCursor();
  // With a unit of 20: 30 lies half a unit below the line at 20 and gives 15, where a bar of 10
  // pixels is centred on 20. In the same way 10 gives 0, and 43 snaps to 40 and gives 35.
  EXPECT_EQ(names->SkipStepBox(unit + unit / 2), unit - 5);
  EXPECT_EQ(names->SkipStepBox(unit / 2), 0);
  EXPECT_EQ(names->SkipStepBox(2 * unit + 3), 2 * unit - 5);

  // Drag the bar from D1's line to just below RESET's top, and drop.
  QTest::mousePress(names, Qt::LeftButton, {}, QPoint(20, line - 2));
  // The press was 2 pixels above the line and so within reach of the bar; elsewhere it would have
  // picked a row.
  EXPECT_TRUE(names->MovingBar);
  EXPECT_EQ(status.shown.back(), 642);
  const int resetTop = core.SignalsToPixels(reset, nullptr);
  QTest::mouseMove(names, QPoint(20, resetTop + 4));
  // The pointer is 4 pixels below RESET$BAR's top, yet the bar sits on the line itself, 5 pixels
  // above it for its half height.
  EXPECT_EQ(names->BarY, resetTop - 5);
  apptest::SavePicture(*names, "view_ui_names_moving_bar.png");
  QTest::mouseRelease(names, Qt::LeftButton, {}, QPoint(20, resetTop + 4));
  EXPECT_FALSE(names->MovingBar);
  EXPECT_EQ(Order()[0], "CLK");
  EXPECT_EQ(Order()[1], "D1") << "dropped in the upper half of RESET: before it";
  EXPECT_EQ(Order()[2], "RESET$BAR");
  // The move uses up the pick, so the next click starts with nothing picked.
  EXPECT_TRUE(Picked().empty());
  EXPECT_NE(UndoText().find("Move Signals"), std::string::npos);
}

// D1 is picked before D0, against their order in the diagram, and the drop above CLK keeps the
// order of the picking.
TEST_F(NameWnd, RowsDroppedAtTheTopKeepTheOrderTheyWerePicked) {
  Click(3);  // D1
  Click(2);  // D0
  names->SetLimitCursor();
  names->MoveSelections(0);
  EXPECT_EQ(Order()[0], "D1");
  EXPECT_EQ(Order()[1], "D0");
  EXPECT_EQ(Order()[2], "CLK");
}

// RESET$BAR and D0 are neighbours and are dropped at the lower end of D0, where they already are.
// The order stays, so neither an undo step nor the modified flag may appear.
TEST_F(NameWnd, ADropThatChangesNothingTakesNoUndoStep) {
  // Cleared first, so that a flag found at the end could have come from the drop alone.
  TimingDocSetDirtyFlag(false);
  const std::string before = UndoText();
  const auto order = Order();
  Click(1);
  Click(2);
  names->SetLimitCursor();
  // With a unit of 20 this is pixel 58, inside D0's band from 40 to 60.
  names->MoveSelections(2 * unit + unit - 2);  // the lower part of D0, a picked row
  EXPECT_EQ(Order(), order);
  EXPECT_TRUE(Picked().empty()) << "the pick is cleared all the same";
  EXPECT_EQ(UndoText(), before);
  EXPECT_FALSE(TimingDocIsDirty());
}

// Each refused name has to bring up one message, leave the row's name as it was and open the
// editor again with the old name. The accepted names and the keys that end or pass on the editing
// follow on the same row.
TEST_F(NameWnd, RenamingInPlaceChecksTheName) {
  TSigObjIterator row(Rows());
  // Positions start at 0, so this is the third row of the list.
  row.setPos(2);  // D0
  struct {
    const char* typed;
    const char* text;
    const char* caption;
  } refused[] = {
      {"NEW NAME", "Spaces not allowed in signal name. Enter new name.", "Warning: Illegal Signal Name"},
      {"D1", "Signal names must be unique. Enter new name.", "Warning: Duplicate Signal Name"},
      {"   ", "Signal name cannot be blank. Enter new name.", "Warning: Illegal Signal Name"},
  };
  for (const auto& c : refused) {
    // Forgets the message of the name before, as exactly one is expected for each.
    boxes.Clear();
    names->AutoOpenEditBox(row);
    ASSERT_NE(names->EditCell, nullptr);
    EXPECT_EQ(names->EditCell->toPlainText(), "D0");
    names->EditCell->setPlainText(c.typed);
    // Return applies the name. The check runs at once, and the events handled next are needed
    // before the reopened editor can be looked at.
    QTest::keyClick(names->EditCell, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.typed;
    EXPECT_EQ(boxes.Shown()[0].text, c.text);
    EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
    ASSERT_NE(names->EditCell, nullptr) << "the editor opens again";
    EXPECT_EQ(names->EditCell->toPlainText(), "D0");
    EXPECT_STREQ(static_cast<const char*>(row.Current()->name), "D0");
    // Closes the editor that was opened again, with the old name still in it, so that the next
    // name starts with a fresh one.
    names->setFocus();
    names->HandleEditKillFocus();
  }
  boxes.Clear();
  names->AutoOpenEditBox(row);
  // Spaces around a name are cut off before it is checked, which is why this one passes while "NEW
  // NAME" fails, and why a name of nothing but spaces counts as blank.
  names->EditCell->setPlainText("  D0_NEXT ");
  QTest::keyClick(names->EditCell, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(names->EditCell, nullptr);
  EXPECT_STREQ(static_cast<const char*>(row.Current()->name), "D0_NEXT");
  EXPECT_TRUE(TimingDocIsDirty());

  // Escape leaves the name alone.
  names->AutoOpenEditBox(row);
  names->EditCell->setPlainText("OTHER");
  // Escape closes the editor and drops the typed text, so D0_NEXT from above is still the name.
  QTest::keyClick(names->EditCell, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(names->EditCell, nullptr);
  EXPECT_STREQ(static_cast<const char*>(row.Current()->name), "D0_NEXT");

  // Down applies and opens the next row; Ctrl+A picks every shown row.
  names->AutoOpenEditBox(row);
  apptest::SavePicture(*names, "view_ui_names_editing.png");
  // Down works like Return and then goes on to the next row, whose name must be in the new editor.
  QTest::keyClick(names->EditCell, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_NE(names->EditCell, nullptr);
  EXPECT_EQ(names->EditCell->toPlainText(), "D1");
  QTest::keyClick(names->EditCell, Qt::Key_A, Qt::ControlModifier);
  QApplication::processEvents();
  // Order counts hidden rows too; none has been hidden in this test, so both numbers have to
  // agree.
  EXPECT_EQ(Picked().size(), Order().size());
}

// A blank name is refused for D0, which has events. A signal without events may take it and turns
// into a spacer, with no message.
TEST_F(NameWnd, AnEventlessSignalRenamedToNothingBecomesASpacer) {
  TSignal* s = new TSignal("EMPTY", '0');
  Rows().Add(s, true);
  // The new row has to be laid out before an editor can be opened over it.
  GetDgmView()->RedrawDgm();
  TSigObjIterator row(Rows());
  ASSERT_TRUE(row.findF(s));
  names->AutoOpenEditBox(row);
  names->EditCell->setPlainText("");
  QTest::keyClick(names->EditCell, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(s->IsSpacer());
}

TEST_F(NameWnd, NamesScrollSidewaysOverAHundredCharacters) {
  TFocusScroller& sc = names->Scroller();
  // A range of 0 would pass the division test below without proving anything, so it is ruled out
  // first.
  ASSERT_GT(sc.XRange(), 0);
  EXPECT_EQ(sc.XRange() % 100, 0) << "a hundred average characters";
  // The range is what sticks out beyond the window, so the whole width is the two together.
  EXPECT_EQ(names->GetTotalWidth(), sc.XRange() + names->width());
  GetDiagramStyle()->RightJustifySigNames = false;
  names->SetJustification();
  EXPECT_EQ(sc.XPos(), 0);
  GetDiagramStyle()->RightJustifySigNames = true;
  names->SetJustification();
  EXPECT_EQ(sc.XPos(), sc.XRange()) << "right-justified names are read at the far end";
}

// The wheel turns over the name column, but the position checked is the waveform window's, as both
// show the same rows.
TEST_F(NameWnd, WheelScrollsByWholeRowsAndTheNamesFollow) {
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  // Starts from the top row, so the value after the wheel turn is the number of rows scrolled.
  core.Scroller.YPos = 0;
  // An angle of -120 is one notch of a common wheel, turned towards the user.
  QWheelEvent down(QPointF(20, 20), names->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(names, &down);
  EXPECT_EQ(core.Scroller.YPos, 1);
  // The top name now is the second row.
  TSigObjIterator top = core.PixelsToSignals(2, nullptr);
  EXPECT_STREQ(static_cast<const char*>(top.Current()->name), "RESET$BAR");
}

}  // namespace

namespace {

// Counts the pixels of exactly this colour, so blended edge pixels are left out. The area is cut
// to the image, and a part outside it adds nothing. QRect's right and bottom belong to it: left 10
// and width 2 mean columns 10 and 11.
int CountColour(const QImage& img, QRgb colour, const QRect& area) {
  int n = 0;
  for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
      if (img.pixel(x, y) == colour) ++n;
  return n;
}

// Looks for the selection marks in grabbed pictures, one selection after the other, and checks
// that each mark vanishes when the next one is set.
TEST_F(NameWnd, ThePickedEdgeAndSegmentAreDrawnInTheWaveformWindow) {
  TDrawWnd* draw = GetDgmView()->DrawWnd;
  TDrawWndCore& core = draw->Core();
  // At this scale the edge at 43000 is at pixel 86.
  core.TimePerPixel = 500;  // 100 ns at 200 pixels with a ps base unit
  core.Scroller.XPos = 0;
  core.CalcFirstVisibleTime();
  core.CalcLastVisibleTime();
  GetDgmView()->RedrawDgm();
  TSigObjIterator row(Rows());
  ASSERT_TRUE(row.findF(RowNamed("D0")));
  TEventIterator ev = RowNamed("D0")->GetFirstEventI();
  ev.GoNext();  // X from 43 to 45 ns
  TSelection& sel = *GetSelection();
  sel.SetEdge(row, ev, true);
  QApplication::processEvents();
  const QImage edge = draw->grab().toImage();
  const TRect box = sel.FocusRect();
  // An empty box would make the counts below meaningless.
  ASSERT_GT(box.right, box.left);
  EXPECT_EQ(box.left, core.TimeToPixels(43000));
  // Looks at the two leftmost columns of the box alone, so the mark has to run down its side to
  // give more than 20 pixels.
  EXPECT_GT(CountColour(edge, qRgb(0, 255, 0), QRect(box.left, box.top, 2, box.bottom - box.top)), 20);
  apptest::SavePicture(*draw, "view_ui_selection_edge.png");

  TEventIterator end = ev;
  // A segment is named by the event that ends it, so the one after the edge at 43 ns is given by
  // the next event.
  end.GoNext();  // the segment from 43 to 83 ns
  sel.SetSegment(row, end);
  QApplication::processEvents();
  const QImage seg = draw->grab().toImage();
  EXPECT_EQ(CountColour(seg, qRgb(0, 255, 0), QRect(box.left, box.top, 2, box.bottom - box.top)), 0)
      << "the edge's box went with its selection";
  const COLORREF focus = GetOptions()->FocusRectColor;
  // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the parts are taken
  // out one by one and put together again.
  const QRgb magenta = qRgb(GetRValue(focus), GetGValue(focus), GetBValue(focus));
  const TRect r = sel.SegmentFocusRect();
  // Asks for more pixels than the rectangle is wide, so a single full line along it wouldn't be
  // enough. The added ones take in its right and bottom border.
  EXPECT_GT(CountColour(seg, magenta, QRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1)),
            r.right - r.left);
  apptest::SavePicture(*draw, "view_ui_selection_segment.png");

  // A picked parameter is outlined around its rectangle.
  TParmList* parms = gActiveDiagram().parms;
  ASSERT_NE(parms->head.next, &parms->tail);
  TParm* parm = parms->head.next->item;
  sel.Erase();
  sel.SetSelectedParm(parm);
  QApplication::processEvents();
  const TRect pr = sel.FocusRect();
  // The outline runs around the rectangle, so the area is made 6 pixels larger on each side, which
  // adds 12 to the width and height.
  EXPECT_GT(CountColour(draw->grab().toImage(), magenta,
                        QRect(pr.left - 6, pr.top - 6, pr.right - pr.left + 12, pr.bottom - pr.top + 12)),
            4);
  apptest::SavePicture(*draw, "view_ui_selection_parm.png");

  // Picking a row in the name column takes the focus off the waveforms.
  Click(0);
  QApplication::processEvents();
  EXPECT_EQ(sel.GetValidSelType(), SelSignals);
  // The top strip of the earlier segment rectangle must be free of the focus colour.
  EXPECT_EQ(CountColour(draw->grab().toImage(), magenta, QRect(r.left, r.top, r.right - r.left + 1, 3)), 0);
}

TEST_F(NameWnd, DoubleClickOpensTheRowForEditing) {
  std::string edited;
  // Takes the place of the command that the double click runs and notes the row it is given, so no
  // editor opens.
  names->MenuCommands[1] = [&](TSigObjIterator& row) { edited = static_cast<const char*>(row.Current()->name); };
  QTest::mouseDClick(names, Qt::LeftButton, {}, RowPoint(2));
  EXPECT_EQ(edited, "D0");
  EXPECT_TRUE(names->EditFromLabels);
  // A plain click would have picked the row, so the double click has to undo that.
  EXPECT_TRUE(Picked().empty()) << "the row is not left picked";
}

// Makes the windows so low that the rows don't fit, then holds a drag below the column and takes
// one scroll step.
TEST_F(NameWnd, HoldingADragBelowTheColumnScrollsTheRows) {
  GetDgmView()->window()->resize(600, 150);
  run->Frame().resize(600, 220);
  // The diagram's frame itself gets small (the MDI area holds the
  // parameter window's frame too).
  GetDgmView()->parentWidget()->resize(600, 150);
  QApplication::processEvents();
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  ASSERT_LT(names->height(), 5 * unit * 2) << "the rows must not all fit";
  core.Scroller.YPos = 0;
  // The drag starts on CLK, at the top, with the rows not scrolled yet.
  QTest::mousePress(names, Qt::LeftButton, {}, RowPoint(0));
  QTest::mouseMove(names, QPoint(20, names->height() + 10));
  // Called directly, so the test doesn't have to wait for the scrolling to start by itself.
  names->AutoScroll();
  EXPECT_EQ(core.Scroller.YPos, 1);
  QTest::mouseRelease(names, Qt::LeftButton, {}, QPoint(20, names->height() - 2));
  EXPECT_GE(Picked().size(), 2u);
  // The row where the drag began stays the first one picked, though the scroll has moved it out of
  // view.
  EXPECT_EQ(Picked().front(), "CLK");
}

}  // namespace
