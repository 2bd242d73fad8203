// The colour and font choosers with their item selectors, and the input
// boxes, run as the commands run them, answered through the dialog
// responder.
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>

#include "dialogs/misc/fontcolordlg.h"
#include "dialogs_fixture.h"
#include "app/controls/histctl.h"
#include "options/histlist.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"

namespace {

// Fixture for choosers that run modally. The six colours all differ, so a slot wired to the wrong
// option shows up as a wrong value and not as a chance match.
class FontColorDialogs : public dlgtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    options->ButtonBarColor = RGB(10, 20, 30);
    options->DrawWndBackColor = RGB(250, 250, 240);
    options->LabelWndBackColor = RGB(240, 250, 250);
    options->ParamBackgroundColor = RGB(230, 230, 230);
    options->ParamStripColor = RGB(255, 255, 127);
    options->ParamStripFontColor = RGB(1, 2, 3);
  }
  // An answer is handed over before the Execute call it is meant for, because that call returns
  // only once the dialog has been answered.
  kv::TScriptedDialogs dialogs;

  static COLORREF Shown(TTimingChooseColorDialog& d) { return kv::FromQColor(d.Chooser->currentColor()); }
  // The colour comes back through a reference parameter; c starts at 0 so that the result is
  // defined even if nothing is written to it.
  static COLORREF Back(const THighFontObject& f) {
    COLORREF c = 0;
    f.GetBackGndColor(c);
    return c;
  }
};

TEST_F(FontColorDialogs, ColourSelectorShowsEachSlotAndKeepsWhatThUserPicks) {
  const COLORREF picked = RGB(200, 100, 50);
  // Runs inside ExecuteTimingColorDialog while the dialog is up. Capturing by reference is fine
  // because that call is made, and ends, within this test.
  dialogs.Answer([&](QDialog& dlg) {
    // A cast to a reference throws if another kind of dialog appears, so the checks cannot run on
    // the wrong one.
    auto& d = dynamic_cast<TTimingChooseColorDialog&>(dlg);
    EXPECT_EQ(d.ItemSelector->count(), 6);
    EXPECT_EQ(d.ItemSelector->currentIndex(), 0);
    EXPECT_EQ(Shown(d), RGB(10, 20, 30)) << "the button bar colour first";
    d.ItemSelector->setCurrentIndex(1);
    EXPECT_EQ(Shown(d), RGB(250, 250, 240)) << "the drawing window's background";
    d.Chooser->setCurrentColor(kv::ToQColor(picked));
    // Moving to another item and back shows that the pick is kept per item: item 5 still has its
    // own colour, and item 1 returns with the picked one.
    d.ItemSelector->setCurrentIndex(5);
    EXPECT_EQ(Shown(d), RGB(1, 2, 3));
    d.ItemSelector->setCurrentIndex(1);
    EXPECT_EQ(Shown(d), picked) << "the pick stayed with its item";
    Grab(&d, "timing_choose_color");
    return kv::kDialogOk;
  });
  EXPECT_TRUE(ExecuteTimingColorDialog(nullptr));
  // OK carries one pick to three places: the option, the font background of the active style and
  // that of the default style. The slots that were not touched keep their values.
  EXPECT_EQ(options->DrawWndBackColor, picked);
  EXPECT_EQ(Back(style.DrawWndFont), picked);
  EXPECT_EQ(Back(options->DefaultStyle.DrawWndFont), picked);
  EXPECT_EQ(options->ButtonBarColor, RGB(10, 20, 30));
  EXPECT_EQ(options->LabelWndBackColor, RGB(240, 250, 250));
  EXPECT_EQ(options->ParamStripFontColor, RGB(1, 2, 3));
}

TEST_F(FontColorDialogs, ColourOkAloneKeepsTheColoursAndCopiesTheStyleCancelChangesNothing) {
  // A marker value in the active style. It has nothing to do with colours, so finding it in the
  // default style proves that the whole style was copied.
  style.LabelOffset = 7;
  dialogs.Answer(kv::kDialogCancel);
  EXPECT_FALSE(ExecuteTimingColorDialog(nullptr));
  EXPECT_NE(options->DefaultStyle.LabelOffset, 7);

  dialogs.Answer(kv::kDialogOk);
  EXPECT_TRUE(ExecuteTimingColorDialog(nullptr));
  EXPECT_EQ(options->DefaultStyle.LabelOffset, 7) << "new diagrams take the active style";
  EXPECT_EQ(options->ButtonBarColor, RGB(10, 20, 30));
  EXPECT_EQ(options->DrawWndBackColor, RGB(250, 250, 240));
  EXPECT_EQ(options->LabelWndBackColor, RGB(240, 250, 250));
  EXPECT_EQ(options->ParamStripColor, RGB(255, 255, 127));
  EXPECT_EQ(options->ParamStripFontColor, RGB(1, 2, 3));
}

TEST_F(FontColorDialogs, FontSelectorAppliesTheFontPickedForAnItem) {
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = dynamic_cast<TTimingChooseFontDialog&>(dlg);
    EXPECT_EQ(d.ItemSelector->count(), 4);
    EXPECT_EQ(d.ItemSelector->currentIndex(), 0);
    // Item 2 is the label window's font, as the checks after OK show.
    d.ItemSelector->setCurrentIndex(2);
    d.Chooser->setCurrentFont(QFont("DejaVu Serif", 18));
    Grab(&d, "timing_choose_font");
    return kv::kDialogOk;
  });
  EXPECT_TRUE(ExecuteTimingFontDialog(nullptr));
  ASSERT_TRUE(style.LabelWndFont.HasOwnFont());
  EXPECT_STREQ(style.LabelWndFont.GetLogFont().lfFaceName, "DejaVu Serif");
  // A negative height gives the character height in pixels: 18 points at 96 dots per inch are 18 *
  // 96 / 72 = 24.
  EXPECT_EQ(style.LabelWndFont.GetLogFont().lfHeight, -24);
  EXPECT_FALSE(style.DrawWndFont.HasOwnFont()) << "only the item picked for";
}

// Types text into the dialog's input and answers OK (or Cancel).
kv::TDialogResponder Type(QString text, bool ok = true) {
  // Captures by value, because the responder runs after Type has returned.
  return [text, ok](QDialog& d) {
    // The search goes down through child widgets, so it finds a plain input line as well as the
    // one inside the history box. A dialog without one is simply answered.
    if (auto* edit = d.findChild<QLineEdit*>()) {
      // Selecting first makes the insert replace the initial text instead of adding to it.
      edit->selectAll();
      edit->insert(text);
    }
    return ok ? kv::kDialogOk : kv::kDialogCancel;
  };
}

TEST_F(FontColorDialogs, InputBoxesAnswerTheTextOrEmptyAndCutLongTexts) {
  struct TCase {
    const char* initial;
    kv::TDialogResponder answer;
    std::string expected;
  } cases[] = {
      {"10", [](QDialog&) { return kv::kDialogOk; }, "10"},
      {"10", [](QDialog&) { return kv::kDialogCancel; }, ""},
      {"", Type("2.5"), "2.5"},
  };
  for (TCase& c : cases) {
    dialogs.Answer(c.answer);
    const char* got = ExecuteInputDialog("Time step:", "Import", c.initial);
    // Cancel is told by an empty text, not by a null pointer, so callers may read the result
    // without a null check.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, c.expected) << c.initial;
  }
  const std::string longText(20000, 'a');
  dialogs.Answer([](QDialog& d) {
    Grab(&d, "input_dialog");
    return kv::kDialogOk;
  });
  // Of 20000 characters the first 15999 come back and the other 4001 are dropped.
  EXPECT_EQ(std::string(ExecuteInputDialog("Text:", "Input", longText.c_str())), std::string(15999, 'a'));
}

TEST_F(FontColorDialogs, HistoryInputAddsAnEntryOnceAndCutsAt255) {
  ASSERT_NE(gHistoryListList, nullptr);
  THistoryList* list = gHistoryListList->GetList("TestInputHistory");
  // The list is reached through a global and may hold earlier entries; the counts below need it to
  // start empty.
  list->Clear();
  dialogs.Answer(Type("abc"));
  EXPECT_STREQ(ExecuteInputDialogWithHistory("Name:", "Input", "", "TestInputHistory"), "abc");
  dialogs.Answer([](QDialog& d) {
    auto& h = dynamic_cast<TInputDialogWithHistory&>(d);
    EXPECT_EQ(h.Input->currentText(), "abc") << "the initial text";
    EXPECT_EQ(h.Input->count(), 1) << "the earlier entry is offered";
    Grab(&d, "input_dialog_history");
    return kv::kDialogOk;
  });
  EXPECT_STREQ(ExecuteInputDialogWithHistory("Name:", "Input", "abc", "TestInputHistory"), "abc");
  EXPECT_EQ(list->Count(), 1) << "no duplicate";

  dialogs.Answer(Type(QString(300, 'z')));
  // The cut text, 255 of the 300 characters, is also what joins "abc" in the list, hence a count
  // of 2.
  EXPECT_EQ(std::string(ExecuteInputDialogWithHistory("Name:", "Input", "", "TestInputHistory")),
            std::string(255, 'z'));
  EXPECT_EQ(list->Count(), 2);

  dialogs.Answer(Type("never", false));
  // Neither the typed text nor the initial "x" survives Cancel.
  EXPECT_STREQ(ExecuteInputDialogWithHistory("Name:", "Input", "x", "TestInputHistory"), "");
  EXPECT_EQ(list->Count(), 2) << "Cancel adds nothing";
}

}  // namespace
