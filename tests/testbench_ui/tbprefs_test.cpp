// The test-bench preferences from the frame's Test Bench Options item.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/apptest.h"
#include "app/controls/histctl.h"
#include "options/options.h"
#include "testbench/ui/tbprefsdlg.h"

namespace {

using apptest::TProgramRun;

// Each test queues a handler, then triggers item 138. The handler runs on the open dialog, and its
// return value stands for the button that closes it. The options are compared after Trigger
// returns.
class TBPreferences : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::unique_ptr<TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  void SetUp() override { run = std::make_unique<TProgramRun>(); }
  void TearDown() override { run.reset(); }
  // Returns the entries in display order, so one comparison checks content, order and count
  // together.
  static QStringList Items(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  }
};

TEST_F(TBPreferences, ShowsAndStoresTheOptions) {
  TOptions* o = GetOptions();
  // Options are set before the trigger because the dialog takes its first contents from them.
  o->TestBenchSignalVhdlType = "std_logic";
  o->TestBenchLanguage = "VHDL 93";
  ASSERT_TRUE(run->Enabled(138));
  dialogs.Answer([&](QDialog& d) {
    // A cast to a reference throws std::bad_cast if some other dialog turns up, so the test can't
    // go on with the wrong one.
    auto& p = dynamic_cast<TTBPreferencesDialog&>(d);
    EXPECT_EQ(p.windowTitle(), "Test Bench Preferences");
    EXPECT_EQ(Items(p.Language), (QStringList{"Verilog", "VHDL 87", "VHDL 93", "Vera"}));
    EXPECT_EQ(p.Language->currentText(), "VHDL 93");
    EXPECT_EQ(p.Direction->currentText(), "output");
    EXPECT_EQ(p.VhdlType->currentText(), "std_logic");
    EXPECT_TRUE(Items(p.SampleIf).contains("Sample state matches"));
    EXPECT_TRUE(Items(p.SampleThen).contains("Do Nothing"));
    EXPECT_TRUE(p.IncludeDelayTime->isChecked());
    d.resize(d.sizeHint());
    apptest::SavePicture(d, "testbench_preferences.png");
    // A direction typed is not taken, a type typed is, and joins its history.
    p.Direction->setEditText("sideways");
    p.VhdlType->setEditText("unsigned");
    // Index 3 is "Vera" in the list checked above.
    p.Language->setCurrentIndex(3);
    p.VerboseDelays->setChecked(true);
    p.ExecuteFromTopLevel->setChecked(false);
    return kv::kDialogOk;
  });
  run->Trigger(138);
  // Without this count, a dialog that never opened would go unnoticed here, since the expectations
  // in the handler would simply not run.
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_STREQ(o->TestBenchSignalDirection, "output");
  EXPECT_STREQ(o->TestBenchSignalVhdlType, "unsigned");
  EXPECT_STREQ(o->TestBenchLanguage, "Vera");
  EXPECT_TRUE(o->TestBenchVerboseDelays);
  EXPECT_FALSE(o->TestBenchExecuteFromTopLevel);

  // A second opening shows what the first one left behind, in the history as well as in the
  // options.
  dialogs.Answer([&](QDialog& d) {
    auto& p = dynamic_cast<TTBPreferencesDialog&>(d);
    EXPECT_EQ(p.VhdlType->itemText(0), "unsigned") << "the new type heads its history";
    return kv::kDialogOk;
  });
  run->Trigger(138);
  EXPECT_STREQ(o->TestBenchSignalVhdlType, "unsigned") << "OK without changes keeps the values";
  EXPECT_STREQ(o->TestBenchLanguage, "Vera");
}

TEST_F(TBPreferences, DefaultsShowTheFactoryValuesAndCancelKeepsTheOptions) {
  TOptions* o = GetOptions();
  // These values differ from the factory ones ("output" and false), so a reset can be told from no
  // change.
  o->TestBenchSignalDirection = "input";
  o->TestBenchVerboseSamples = true;
  o->TestBenchFileName = "/work/bench.bch";
  dialogs.Answer([&](QDialog& d) {
    auto& p = dynamic_cast<TTBPreferencesDialog&>(d);
    EXPECT_EQ(p.Direction->currentText(), "input");
    // Defaults runs twice on purpose: if it appended the languages again, the count would exceed
    // 4.
    p.CmDefaultsClicked();
    p.CmDefaultsClicked();
    EXPECT_EQ(p.Language->count(), 4) << "the language list is not filled twice";
    EXPECT_EQ(p.Direction->currentText(), "output");
    EXPECT_FALSE(p.VerboseSamples->isChecked());
    return kv::kDialogCancel;
  });
  run->Trigger(138);
  EXPECT_STREQ(o->TestBenchSignalDirection, "input") << "Cancel keeps what was there";
  EXPECT_TRUE(o->TestBenchVerboseSamples);
  EXPECT_STREQ(o->TestBenchFileName, "/work/bench.bch");

  // The same button followed by OK does reach the options, unlike the cancelled round above.
  dialogs.Answer([&](QDialog& d) {
    dynamic_cast<TTBPreferencesDialog&>(d).CmDefaultsClicked();
    return kv::kDialogOk;
  });
  run->Trigger(138);
  EXPECT_STREQ(o->TestBenchSignalDirection, "output");
  EXPECT_FALSE(o->TestBenchVerboseSamples);
  EXPECT_STREQ(o->TestBenchFileName, "") << "Defaults then OK resets the generation options too";
}

}  // namespace
