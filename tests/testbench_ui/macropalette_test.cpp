// The insert-macro palette from the frame's Test Bench Macros item: the
// macros the scripts left, the run modes, insertion into the source editor
// last focused, and the palette's life as a modeless window.
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include "app/apptest.h"
#include "app/mdiclient.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "platform/qt/richedit.h"
#include "testbench/tbtest.h"
#include "testbench/ui/macrodlg.h"

namespace {

using apptest::TProgramRun;
using TMacro = ITestBenchHost::TMacro;

TMacro Macro(const char* name, std::vector<std::optional<std::string>> state,
             std::vector<std::optional<std::string>> parms, std::vector<std::optional<std::string>> stored) {
  TMacro m;
  m.name = name;
  m.stateVariableInputs = std::move(state);
  m.parameterInputs = std::move(parms);
  m.storedOutputParams = std::move(stored);
  return m;
}

class MacroPalette : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::filesystem::path old = std::filesystem::current_path();
  std::unique_ptr<TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  // Made after the program, whose own host it stands in for.
  std::unique_ptr<tbtest::TFakeHost> fake;
  void SetUp() override {
    std::filesystem::current_path(dir.Path());
    run = std::make_unique<TProgramRun>();
    fake = std::make_unique<tbtest::TFakeHost>();
    fake->haveMacros = true;
    fake->macros = {Macro("apply_reset", {"clk_en"}, {"t_hold"}, {"q_out"}), Macro("idle", {}, {}, {})};
  }
  void TearDown() override {
    fake.reset();
    run.reset();
    std::filesystem::current_path(old);
  }
  // On the button's mark: a wide button takes clicks only there and on its
  // text.
  static void Click(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }
  static QStringList Entries(QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
  }
};

TEST_F(MacroPalette, ListsPreviewsAndInserts) {
  ASSERT_TRUE(gInsertMacroDialog) << "made hidden at start-up";
  EXPECT_FALSE(gInsertMacroDialog->isVisible());
  ASSERT_TRUE(run->Enabled(403));
  run->Trigger(403);
  TInsertMacroDialog* d = gInsertMacroDialog;
  ASSERT_TRUE(d->isVisible());
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(Entries(d->MacroList),
            (QStringList{"apply_reset( clk_en , t_hold ); // stored sample outputs=q_out", "idle; "}));
  EXPECT_TRUE(d->Once->isChecked());
  EXPECT_TRUE(d->Wait->isChecked());
  EXPECT_EQ(d->MacroList->currentRow(), 0);
  EXPECT_EQ(d->Preview->text(), "apply_reset( clk_en , t_hold ); // stored sample outputs=q_out");

  // A run-mode button changes the preview at once.
  Click(d->Looping);
  EXPECT_EQ(d->Preview->text(), "apply_reset_looping( clk_en , t_hold ); // stored sample outputs=q_out");
  Click(d->NoWait);
  EXPECT_EQ(d->Preview->text(), "apply_reset_looping_nowait( clk_en , t_hold ); // stored sample outputs=q_out");
  d->MacroList->setCurrentRow(1);
  EXPECT_EQ(d->Preview->text(), "idle_looping_nowait;");
  d->resize(d->sizeHint().width() + 120, d->sizeHint().height());
  apptest::SavePicture(*d, "testbench_macro_palette.png");

  // No source editor had the focus: nothing is inserted anywhere.
  d->HandleDoubleClick();
  run->Trigger(400);  // a new source
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  TSourceEdit* e = GetEditList()->Editors()[0];
  EXPECT_EQ(e->Control()->GetText(), "");
  e->EvSetFocus();
  d->activateWindow();
  QListWidgetItem* first = d->MacroList->item(0);
  // The user picks the entry, then double-clicks it.
  QTest::mouseClick(d->MacroList->viewport(), Qt::LeftButton, {}, d->MacroList->visualItemRect(first).center());
  EXPECT_EQ(d->MacroList->currentRow(), 0);
  QTest::mouseDClick(d->MacroList->viewport(), Qt::LeftButton, {}, d->MacroList->visualItemRect(first).center());
  const std::string call = "apply_reset_looping_nowait( clk_en , t_hold ); // stored sample outputs=q_out";
  EXPECT_EQ(e->Control()->GetText(), "// " + call + "\n" + call + "\n") << "a commented copy, then the call";

  // OK leaves the palette open; Cancel closes it, and the next showing
  // starts again from Once and Wait.
  d->CmOk();
  EXPECT_TRUE(d->isVisible());
  d->move(140, 90);
  d->CmCancel();
  EXPECT_FALSE(d->isVisible());
  fake->macros.pop_back();
  UpdateMacroPalette();
  EXPECT_EQ(d->MacroList->count(), 2) << "a closed palette is not refilled";
  run->Trigger(403);
  EXPECT_EQ(d->MacroList->count(), 1);
  EXPECT_TRUE(d->Once->isChecked());
  EXPECT_TRUE(d->Wait->isChecked());
  EXPECT_EQ(d->Preview->text(), "apply_reset( clk_en , t_hold ); // stored sample outputs=q_out");
  EXPECT_EQ(d->pos(), QPoint(140, 90)) << "the position comes back";
}

TEST_F(MacroPalette, RefillsAfterScriptsAndKeepsItsListWithoutTable) {
  fake->language = "vhdl";
  fake->projectName = "alu_tb";
  run->Trigger(403);
  TInsertMacroDialog* d = gInsertMacroDialog;
  EXPECT_EQ(Entries(d->MacroList),
            (QStringList{"apply_reset( alu_tb , clk_en , t_hold ); -- stored sample outputs=q_out", "idle( alu_tb ); "}));
  // A refill empties the list first: the selection goes, the preview stays.
  fake->macros = {Macro("load", {"addr"}, {}, {})};
  UpdateMacroPalette();
  EXPECT_EQ(Entries(d->MacroList), QStringList{"load( alu_tb , addr ); "});
  EXPECT_EQ(d->MacroList->currentItem(), nullptr);
  EXPECT_EQ(d->Preview->text(), "apply_reset( alu_tb , clk_en , t_hold ); -- stored sample outputs=q_out");
  // No table at all: the list stays as it is.
  fake->haveMacros = false;
  UpdateMacroPalette();
  EXPECT_EQ(d->MacroList->count(), 1);
  // Nothing selected: a radio button changes nothing.
  Click(d->Looping);
  EXPECT_EQ(d->Preview->text(), "apply_reset( alu_tb , clk_en , t_hold ); -- stored sample outputs=q_out");
  d->CmCancel();
}

}  // namespace
