// The in-place and overwrite edit fields, driven with real key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <memory>
#include <vector>

#include "app/controls/beep.h"
#include "app/controls/editcell.h"
#include "controls_testutil.h"

namespace {

// A window that records the keys that reach it.
class TKeyWindow : public QWidget {
 public:
  TKeyWindow() {
    setFocusPolicy(Qt::StrongFocus);
    resize(300, 100);
  }
  // Key codes of presses only, in order of arrival; a test that sends a second batch clears it
  // first.
  std::vector<int> keys;

 protected:
  // The windows behind the in-place fields take Tab as a key, not as a move
  // to the next field.
  bool event(QEvent* e) override {
    // QWidget::event would spend a Tab press on moving the focus, and keyPressEvent would never
    // see it. Shift+Tab arrives as Key_Backtab and still takes the normal way.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
      keyPressEvent(static_cast<QKeyEvent*>(e));
      return true;
    }
    return QWidget::event(e);
  }
  // The base handler is not called, so the event stays accepted and ends here.
  void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

TEST(Overwrite, StateFields) {
  struct {
    const char* name;
    bool hex;
    const char* before;
    int caret;
    // 0 sets no limit: the empty hex field still takes its "f". With 4, "00" has room for two of
    // the four typed ones and becomes "0011".
    unsigned limit;
    const char* keys;
    const char* after;
    // An accepted character moves the caret on by one, a refused one leaves it. In the first row
    // "x" replaces the character at 1 in upper case and the caret goes to 2.
    int caretAfter;
  } const cases[] = {
      {"binary x overwrites", false, "0000", 1, 0, "x", "0X00", 2},
      {"binary refuses 2", false, "0000", 1, 0, "2", "0000", 1},
      {"binary refuses U and W", false, "0000", 1, 0, "uUwW", "0000", 1},
      {"binary keeps Backspace and Delete out", false, "0000", 2, 0, "<BS><DEL>", "0000", 2},
      {"binary states", false, "0000000", 0, 0, "01hlvxz", "01HLVXZ", 7},
      {"binary appends at the end", false, "00", 2, 4, "1111", "0011", 4},
      {"hex f", true, "", 0, 0, "f", "F", 1},
      {"hex refuses g and u", true, "0", 0, 0, "gu", "0", 0},
      {"hex digits and states", true, "0000", 0, 0, "a9zx", "A9ZX", 4},
      {"hex arrows move", true, "1234", 0, 0, "<END><LEFT>f", "123F", 4},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TEditOverstrike> f;
    if (c.hex) f = std::make_unique<TEditHex>(nullptr, 12, c.limit);
    else f = std::make_unique<TEditBinary>(nullptr, 11, c.limit);
    f->setText(c.before);
    // Must follow setText, which puts the caret at the end of the text.
    f->setCursorPosition(c.caret);
    // The counter runs on across rows and tests, so only its difference counts: a refused key must
    // stay silent.
    const int beeps = kv::BeepCount();
    kvctl::Type(f.get(), c.keys);
    EXPECT_EQ(f->text().toStdString(), c.after) << c.name;
    EXPECT_EQ(f->cursorPosition(), c.caretAfter) << c.name;
    EXPECT_EQ(kv::BeepCount(), beeps) << c.name;
  }
}

TEST(Overwrite, FocusPutsTheCaretFirst) {
  TKeyWindow w;
  auto* f = new TEditBinary(&w, 11, 0);
  auto* other = new TEditBinary(&w, 13, 0);
  other->move(0, 40);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  f->setText("0101");
  // Takes the focus away first, so that the next setFocus is a real change and not a call without
  // effect.
  other->setFocus();
  // A QLineEdit entered by Tab normally selects its whole text; the checks below show that this
  // field does not, and that the caret left at 4 by setText went back to 0.
  f->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(f->cursorPosition(), 0);
  EXPECT_FALSE(f->hasSelectedText());
}

TEST(IntCell, CharacterLimitFollowsKeystrokes) {
  struct {
    const char* name;
    int limit;
    bool minus;
    const char* keys;
    const char* after;
  } const cases[] = {
      {"limit 3", 3, false, "1234", "123"},
      {"backspace gives one back", 3, false, "123<BS>4", "124"},
      {"minus refused", 3, false, "-1", "1"},
      {"minus allowed and counted", 3, true, "-123", "-12"},
      {"others dropped", 5, false, "1a.b,2", "12"},
  };
  TKeyWindow w;
  for (const auto& c : cases) {
    // Declared after its parent, so it is destroyed first; the other way round the window would
    // delete an object on the stack.
    TEditIntCell cell(&w, 260, "", 0, 0, 80, 20, 33, 0, c.limit, c.minus);
    const int beeps = kv::BeepCount();
    kvctl::Type(&cell, c.keys);
    EXPECT_EQ(cell.text().toStdString(), c.after) << c.name;
    EXPECT_EQ(kv::BeepCount(), beeps) << c.name;
  }
  // The count ignores the initial text.
  TEditIntCell cell(&w, 260, "0", 0, 0, 80, 20, 33, 0, 2, false);
  // Behind the "0", so the digits are appended: 1 and 2 use up the limit of 2 and 3 is dropped.
  // The text is then three characters long, but the typed count is 2.
  cell.setCursorPosition(1);
  kvctl::Type(&cell, "123");
  EXPECT_EQ(cell.text(), "012");
  EXPECT_EQ(cell.TypedCount(), 2);
  EXPECT_TRUE(cell.alignment() & Qt::AlignRight);
}

TEST(SimpleCell, EnterGivesTheFocusBackAndTabStays) {
  TKeyWindow w;
  auto* simple = new TEditSimple(&w, 260, "12", 0, 0, 80, 20, 33);
  auto* cell = new TEditIntCell(&w, 261, "", 0, 30, 80, 20, 33, 0, 5, false);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (QLineEdit* f : {static_cast<QLineEdit*>(simple), static_cast<QLineEdit*>(cell)}) {
    f->setFocus();
    ASSERT_TRUE(f->hasFocus());
    const QString before = f->text();
    kvctl::Type(f, "<TAB>");
    EXPECT_TRUE(f->hasFocus());
    EXPECT_EQ(f->text(), before);
    kvctl::Type(f, "<ENTER>");
    EXPECT_TRUE(w.hasFocus());
    EXPECT_EQ(f->text(), before);
  }
  // Neither Tab nor Enter was passed on as a key; Enter moved only the focus.
  EXPECT_TRUE(w.keys.empty());
}

class TCountingCell : public TEditCell {
 public:
  using TEditCell::TEditCell;
  // Replaces the base handler, so F3 does nothing here but count.
  void EvF3() override { ++f3; }
  int f3 = 0;
};

class TStatusRecorder : public ICellStatusLine {
 public:
  void ShowMessage(int id) override { shown.push_back(id); }
  void Restore() override { ++restored; }
  std::vector<int> shown;
  int restored = 0;
};

TEST(EditCell, KeysReachTheParent) {
  TKeyWindow w;
  auto* cell = new TCountingCell(&w, 263, "", 10, 10, 200, 40, 0, 0);
  w.show();
  cell->setPlainText("label");
  QTextCursor c = cell->textCursor();
  c.setPosition(5);
  cell->setTextCursor(c);

  kvctl::Type(cell, "<ESC><TAB><ENTER><UP><DOWN><PGUP><PGDN>");
  // Delivers what is still queued, so that keys handed on as posted events are recorded before the
  // checks.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(cell->toPlainText(), "label");
  const std::vector<int> nav = {Qt::Key_Escape, Qt::Key_Tab,    Qt::Key_Return,  Qt::Key_Up,
                                Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_PageDown};
  EXPECT_EQ(w.keys, nav);

  w.keys.clear();
  kvctl::Type(cell, "<LEFT>X<F3>");
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(cell->toPlainText(), "labeXl");
  // Left and X act in the cell and also reach the parent: the caret goes from 5 to 4 and X lands
  // before the "l". F3 is missing here because it ends in EvF3.
  EXPECT_EQ(w.keys, (std::vector<int>{Qt::Key_Left, Qt::Key_X}));
  EXPECT_EQ(cell->f3, 1);
}

TEST(EditCell, TextLimitAndFocusSelectsAll) {
  TKeyWindow w;
  auto* cell = new TEditCell(&w, 262, "", 0, 0, 200, 40, 4, 0);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  kvctl::Type(cell, "abcdef");
  EXPECT_EQ(cell->toPlainText(), "abcd");
  // The paste replaces the selected "abcd", so all 4 places are free and "123456" is cut to
  // "1234".
  cell->selectAll();
  QApplication::clipboard()->setText("123456");
  cell->paste();
  EXPECT_EQ(cell->toPlainText(), "1234");
  // The cell must lose the focus first; the selection checked below can then come only from
  // getting it back, since the paste left none.
  w.setFocus();
  cell->setFocus();
  EXPECT_EQ(cell->textCursor().selectedText(), "1234");
  EXPECT_TRUE(cell->CanClose());
  cell->MayClose = false;
  EXPECT_FALSE(cell->CanClose());
}

TEST(EditCell, StatusHintWhileTheMouseIsOver) {
  TStatusRecorder status;
  SetCellStatusLine(&status);
  TKeyWindow w;
  // The last argument is the hint id; with 0 the cell neither captures the mouse nor shows a
  // message.
  auto* quiet = new TEditCell(&w, 263, "", 0, 0, 100, 30, 0, 0);
  auto* hinted = new TEditCell(&w, 262, "", 0, 40, 100, 30, 0, 77);
  w.show();

  quiet->EvMouseMove(QPoint(5, 5));
  EXPECT_FALSE(quiet->MouseCaptured());
  EXPECT_TRUE(status.shown.empty());

  QTest::mouseMove(hinted->viewport(), QPoint(5, 5));
  QTest::mouseMove(hinted->viewport(), QPoint(8, 6));
  EXPECT_TRUE(hinted->MouseCaptured());
  EXPECT_EQ(status.shown, std::vector<int>{77});  // once, not at every move
  EXPECT_EQ(QWidget::mouseGrabber(), hinted->viewport());

  // A negative x lies outside the cell. Only the capture lets a cell hear of such a move, and it
  // answers by releasing the mouse and restoring the status line.
  hinted->EvMouseMove(QPoint(-3, 5));
  EXPECT_FALSE(hinted->MouseCaptured());
  EXPECT_EQ(status.restored, 1);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The status line is set for all cells and points to a local object, so it must be taken back
  // before the test returns.
  SetCellStatusLine(nullptr);
}

}  // namespace
