// The numeric edit fields, driven with real key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <memory>

#include "app/controls/beep.h"
#include "app/controls/editnum.h"
#include "app/controls/numtext.h"
#include "controls_testutil.h"
#include "platform/msgbox.h"

namespace {

TEST(NumText, SeparatorsAndCounts) {
  struct {
    const char* in;
    const char* out;
    bool inserted;
  } const cases[] = {{"1234567.891", "1,234,567.891", true}, {"-123456", "-123,456", true}, {"123", "123", false},
                     {"-123.4567", "-123.4567", false},      {"1000", "1,000", true},         {"", "", false},
                     {"123456", "123,456", true},            {".5", ".5", false}};
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(InsCommas(c.in, out), c.inserted) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(DelCommas(out), c.in);
  }
  EXPECT_EQ(CountWPlaces("-1,234.56"), 5);
  EXPECT_EQ(CountDPlaces("-1,234.56"), 2);
  EXPECT_EQ(CountDPlaces("12"), 0);
}

TEST(NumText, NumberTest) {
  struct {
    const char* text;
    int flags;
  } const cases[] = {{"", 1}, {"12", 1}, {"1.5", 3}, {"-1.5", 7}, {"-", 5}, {".", 3}, {"1,2,3", 1},
                     {"1-2", 0}, {"1.2.3", 0}, {"abc", 0}, {"1e5", 0}, {"--1", 0}, {" 1", 0}};
  for (const auto& c : cases) EXPECT_EQ(IsFloat(c.text), c.flags) << c.text;
}

// One row: the field's limits, its text and caret before, the keys, and
// what it shows after; beeps counts the default beeps the keys gave.
struct TFieldCase {
  const char* name;
  bool commas;
  int whole;
  int decimals;
  const char* before;
  int caret;
  const char* keys;
  const char* after;
  int caretAfter;
  int beeps;
};

class EditFTest : public ::testing::Test {
 protected:
  std::unique_ptr<TEditF> Make(const TFieldCase& c) {
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.before);
    auto f = std::make_unique<TEditF>(nullptr, 101, text, 0, 0, 120, 24, c.whole, c.decimals, c.commas);
    f->setText(c.before);
    f->setCursorPosition(c.caret);
    return f;
  }
};

TEST_F(EditFTest, TypedKeys) {
  const TFieldCase cases[] = {
      // Fixed decimals: the point and the zeros appear at once.
      {"two decimals", false, -1, 2, "", 0, "5", "5.00", 1, 0},
      {"two decimals, second digit", false, -1, 2, "5.00", 1, "7", "57.00", 2, 0},
      {"digit after the last decimal", false, -1, 2, "57.00", 5, "3", "57.00", 5, 0},
      {"digit into the decimals pushes the last out", false, -1, 2, "57.00", 3, "9", "57.90", 4, 0},
      {"backspace behind the fixed point", false, -1, 2, "5.00", 2, "<BS>", "5.00", 1, 0},
      {"point jumps over the point", false, -1, 2, "5.00", 1, ".", "5.00", 2, 0},
      // Separators rebuilt on every key, the caret behind the typed digit.
      {"three digits", true, -1, -1, "", 0, "123", "123", 3, 0},
      {"four digits", true, -1, -1, "", 0, "1234", "1,234", 5, 0},
      {"seven digits", true, -1, -1, "", 0, "1234567", "1,234,567", 9, 0},
      {"digit in front", true, -1, -1, "234", 0, "1", "1,234", 1, 0},
      {"whole limit counts separators", true, 5, -1, "", 0, "12345", "1,234", 5, 0},
      {"backspace over a separator moves", true, -1, -1, "1,234", 2, "<BS>", "1,234", 1, 0},
      {"backspace over a separator without the flag beeps", false, -1, -1, "1,234", 2, "<BS>", "1,234", 2, 1},
      {"delete removes a separator", true, -1, -1, "1,234", 1, "<DEL>", "1234", 1, 0},
      {"next key rebuilds", true, -1, -1, "1,234", 1, "<DEL><END>5", "12,345", 6, 0},
      {"delete removes the point", false, -1, 2, "5.00", 1, "<DEL>", "500", 1, 0},
      {"backspace deletes a digit", false, -1, -1, "123", 2, "<BS>", "13", 1, 0},
      {"backspace at the start", false, -1, -1, "123", 0, "<BS>", "123", 0, 0},
      // Refused silently.
      {"minus not first", false, -1, -1, "12", 1, "-", "12", 1, 0},
      {"second point", false, -1, -1, "1.5", 3, ".", "1.5", 3, 0},
      {"point in a whole-number field", false, -1, 0, "12", 2, ".", "12", 2, 0},
      {"decimal limit", false, -1, 1, "1.5", 3, "5", "1.5", 3, 0},
      // Lone signs and points are numbers.
      {"lone minus", false, -1, -1, "", 0, "-", "-", 1, 0},
      {"lone point", false, -1, -1, "", 0, ".", ".", 1, 0},
      {"minus then digits", true, -1, -1, "", 0, "-1234", "-1,234", 6, 0},
      // Everything else beeps; the keyboard's copy, cut and paste included.
      {"letter", false, -1, -1, "12", 2, "a", "12", 2, 1},
      {"blank", false, -1, -1, "12", 2, " ", "12", 2, 1},
      {"ctrl keys", false, -1, -1, "12", 2, "<^C><^X><^V>", "12", 2, 3},
      // Navigation is the field's own.
      {"arrows and home", false, -1, -1, "123", 3, "<LEFT><LEFT>9<HOME>8", "81923", 1, 0},
  };
  for (const TFieldCase& c : cases) {
    auto f = Make(c);
    const int beeps = kv::BeepCount();
    kvctl::Type(f.get(), c.keys);
    EXPECT_EQ(f->text().toStdString(), c.after) << c.name;
    EXPECT_EQ(f->cursorPosition(), c.caretAfter) << c.name;
    EXPECT_EQ(kv::BeepCount() - beeps, c.beeps) << c.name;
  }
}

TEST_F(EditFTest, TypingReplacesTheSelection) {
  TFieldCase c{"", true, -1, -1, "1,234", 0, "", "", 0, 0};
  auto f = Make(c);
  f->setSelection(0, 5);
  kvctl::Type(f.get(), "9");
  EXPECT_EQ(f->text(), "9");
}

TEST_F(EditFTest, FilteredPaste) {
  struct {
    const char* name;
    bool commas;
    int whole;
    int decimals;
    const char* before;
    int selStart, selLen;
    const char* clip;
    const char* after;
    int caret;
    bool invalid;
  } const cases[] = {
      {"separators removed", false, -1, -1, "", 0, 0, "1,2,3", "123", 3, false},
      {"separators put back with the flag", true, -1, -1, "", 0, 0, "1,2,3,4", "1,234", 5, false},
      {"at the start", false, -1, -1, "123", 0, 0, "9", "9123", 1, false},
      {"over a selection", false, -1, -1, "12345", 1, 3, "0", "105", 2, false},
      {"limit checked before separators", true, 5, -1, "", 0, 0, "12345", "12,345", 6, false},
      {"over the whole-digit limit: nothing", true, 5, -1, "", 0, 0, "123456", "", 0, false},
      {"fixed decimals padded", false, -1, 2, "", 0, 0, "7", "7.00", 1, false},
      {"letters", false, -1, -1, "12", 2, 0, "abc", "12", 2, true},
      {"two points", false, -1, -1, "1.5", 3, 0, ".5", "1.5", 3, true},
      {"a line break", false, -1, -1, "", 0, 0, "12\n", "", 0, true},
  };
  for (const auto& c : cases) {
    TFieldCase fc{c.name, c.commas, c.whole, c.decimals, c.before, 0, "", "", 0, 0};
    auto f = Make(fc);
    if (c.selLen) f->setSelection(c.selStart, c.selLen);
    else f->setCursorPosition(c.selStart);
    QApplication::clipboard()->setText(c.clip);
    kv::TScriptedMessageBoxes boxes;
    f->Paste();
    EXPECT_EQ(f->text().toStdString(), c.after) << c.name;
    if (!c.invalid) {
      EXPECT_EQ(f->cursorPosition(), c.caret) << c.name;
    }
    ASSERT_EQ(boxes.Shown().size(), c.invalid ? 1u : 0u) << c.name;
    if (c.invalid) {
      EXPECT_EQ(boxes.Shown()[0].text, "Cannot Paste - result invalid ");
      EXPECT_EQ(boxes.Shown()[0].flags & kv::MB_ICONMASK, kv::MB_ICONEXCLAMATION);
    }
  }
}

// The keyboard's paste key goes through the same filter.
TEST_F(EditFTest, ShiftInsertIsFiltered) {
  TFieldCase fc{"", true, -1, -1, "12", 2, "", "", 0, 0};
  auto f = Make(fc);
  QApplication::clipboard()->setText("34");
  kvctl::Type(f.get(), "<S-INS>");
  EXPECT_EQ(f->text(), "1,234");
  QApplication::clipboard()->setText("x");
  kv::TScriptedMessageBoxes boxes;
  kvctl::Type(f.get(), "<S-INS>");
  EXPECT_EQ(f->text(), "1,234");
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(EditF, ResourceFieldAndBadInitialText) {
  TEditF res(nullptr, 120, 6);
  EXPECT_EQ(res.Limits().wholeLimit, 6);
  EXPECT_EQ(res.Limits().decimalLimit, -1);
  EXPECT_FALSE(res.Limits().useCommas);
  // The text limit does not cut what the field builds itself.
  kvctl::Type(&res, "123456.789");
  EXPECT_EQ(res.text(), "123456.789");
  kvctl::Type(&res, "<HOME>9");
  EXPECT_EQ(res.text(), "123456.789");

  TEditF unlimited(nullptr, 122, 0);
  kvctl::Type(&unlimited, "1234567890123");
  EXPECT_EQ(unlimited.text(), "1234567890123");

  char bad[] = "12x";
  TEditF pos(nullptr, 121, bad, 0, 0, 80, 20, -1, -1, false);
  EXPECT_EQ(bad[0], '\0');
  EXPECT_EQ(pos.text(), "");
  EXPECT_TRUE(pos.alignment() & Qt::AlignRight);
}

TEST(EditInt, DigitsOnly) {
  struct {
    const char* keys;
    const char* after;
  } const cases[] = {{"1-2.3a,4", "1234"}, {"12<BS>5", "15"}, {"<^C><^X><^V>7", "7"}, {"123456789", "1234"},
                     {"12<HOME>9", "912"}};
  for (const auto& c : cases) {
    TEditInt f(nullptr, 130, 4);
    QApplication::clipboard()->setText("99");
    const int beeps = kv::BeepCount();
    kvctl::Type(&f, c.keys);
    EXPECT_EQ(f.text().toStdString(), c.after) << c.keys;
    EXPECT_EQ(kv::BeepCount(), beeps) << c.keys;
  }
}

}  // namespace

namespace {

// The context menu's Paste is the filtered one too.
TEST(EditF, ContextMenuPasteIsFiltered) {
  char text[] = "";
  TEditF f(nullptr, 140, text, 0, 0, 120, 24, -1, -1, true);
  f.show();
  QApplication::clipboard()->setText("1234");
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), f.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&f, &menuEvent);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) paste = a;
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  menu->close();
  EXPECT_EQ(f.text(), "1,234");
}

}  // namespace
