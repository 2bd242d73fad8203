// The analog signal dialog and the advanced register options dialog, opened
// from the Signal Properties dialog's buttons: what they show for one row
// and for rows that differ, what OK, Cancel and the immediate buttons
// write; and the digitizing of analog values into 0, 1 and X.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/signal/analogdlg.h"
#include "dialogs/signal/regoptsdlg.h"
#include "dialogs/signal/signaldlg.h"
#include "dialogs_fixture.h"
#include "model/events/eventiterator.h"
#include "options/histlist.h"
#include "platform/qt/execdialog.h"

namespace {

using dlgtest::DialogTest;

// One event reduced to what the tests compare; min and max are the bounds of its edge and are
// equal when the time is certain.
struct TEventView {
  char state;
  double min, max;
};

// Returns copies in list order, so the result stays usable after the signal is digitized or
// edited.
std::vector<TEventView> Events(TSignal& s) {
  std::vector<TEventView> out;
  for (TEventIterator it = s.Events.peekHead(); it.Valid(); it.GoNext())
    out.push_back({it.GetState(), it.GetMinTime(), it.GetMaxTime()});
  return out;
}

// Sets up the Signal Properties dialog with diagram defaults and a history list of its own, and
// offers helpers to build analog rows and to open the dialog on one row or on several.
class AnalogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    props.AddNoDup("DefaultActiveLowSetClear", "True");
    props.AddNoDup("DefaultAsyncSetClear", "True");
    props.AddNoDup("DefaultActiveLowClockEnable", "True");
    gActiveDiagram().props = &props;
    histories = std::make_unique<THistoryListList>();
    previousHistories = gHistoryListList;
    // The global list is swapped before the dialog is created and restored after it is removed, so
    // the dialog exists only while this list is in place.
    gHistoryListList = histories.get();
    InitEditSignalDlg(nullptr);
  }
  void TearDown() override {
    RemoveEditSignalDlg();
    gHistoryListList = previousHistories;
    DialogTest::TearDown();
  }
  // An analog row: each value at its time, as an importer leaves it.
  TSignal* AnalogRow(const char* name, std::vector<std::pair<double, const char*>> values) {
    TSignal* s = AddSignal(name, {});
    // The first pass creates the events, the second walks them from the head and attaches the
    // value texts in the same order. The values must therefore be given in ascending time, or
    // texts and events would not match.
    for (auto [t, v] : values) s->AddSingleBitEvent('V', t);
    TEventIterator it = s->Events.peekHead();
    for (auto [t, v] : values) {
      it.SetExStateRaw(v);
      it.GoNext();
    }
    s->Props.AddNoDup("LowVoltageThreshold", "0");
    s->Props.AddNoDup("HighVoltageThreshold", "5");
    return s;
  }
  void Open(TSignalObj* row) {
    TSigObjIterator it(rows);
    it.findF(row);
    gSignalDlg->SingleRow = true;
    gSignalDlg->SelectionShown = false;
    CreateEditSignalDlg(it);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gSignalDlg));
  }
  // The dialog edits these rows as a selection.
  void OpenOnSelection(std::initializer_list<TSignalObj*> selected) {
    // Open sets the dialog up for a single row, so the selection and both flags have to be
    // replaced afterwards. The list must not be empty, as its first row is the one opened.
    Open(*selected.begin());
    gSignalDlg->Selection.flush(0);
    for (TSignalObj* r : selected) gSignalDlg->Selection.addAtTail(r);
    gSignalDlg->SingleRow = false;
    gSignalDlg->SelectionShown = true;
  }

  TPropList props;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<THistoryListList> histories;
  THistoryListList* previousHistories = nullptr;
};

TEST_F(AnalogTest, SwitchingLevelsAndDigitizing) {
  TSignal* s = AnalogRow("v", {{0, "0"}});
  double low = 0, high = 0;
  GetSwitchingVoltages(*s, low, high);
  // Without switch properties the levels lie at 10 and 90 percent between the thresholds: for 0
  // and 5 that gives 0.5 and 4.5.
  EXPECT_EQ(low, 0.5);
  EXPECT_EQ(high, 4.5);
  s->Props.AddNoDup("LowSwitch", "20");
  s->Props.AddNoDup("LowVoltageThreshold", "1");
  GetSwitchingVoltages(*s, low, high);
  // The percentages apply to the span above the low threshold: 1 + 20% of (5 - 1) is 1.8, and 1 +
  // 90% of 4 is 4.6.
  EXPECT_DOUBLE_EQ(low, 1.8);
  EXPECT_DOUBLE_EQ(high, 4.6);
  // R and X count as the same state here, while a step from R to 1 or from X to 0 is a change.
  EXPECT_TRUE(StateHasNotChanged('R', 'X'));
  EXPECT_TRUE(StateHasNotChanged('1', '1'));
  EXPECT_FALSE(StateHasNotChanged('R', '1'));
  EXPECT_FALSE(StateHasNotChanged('X', '0'));

  // An expected event carries the state that ends at it. In the first case nothing is known before
  // 0, hence X; the 0 then ends somewhere between 10, where 2.5 enters the band between the
  // switching levels, and 20, where 5 is above it. That gives one edge with min 10 and max 20. A
  // value exactly on a level belongs to the outer state: 0.5 counts as 0 and 4.5 as 1.
  struct Case {
    const char* what;
    std::vector<std::pair<double, const char*>> values;
    std::vector<TEventView> after;
  } cases[] = {
      {"through the band: one edge", {{0, "0"}, {10, "2.5"}, {20, "5"}}, {{'X', 0, 0}, {'0', 10, 20}}},
      {"back into the band it left", {{0, "0"}, {10, "2.5"}, {20, "0"}}, {{'X', 0, 0}, {'X', 10, 10}, {'V', 20, 20}}},
      {"a run of one class", {{0, "0"}, {10, "0"}, {20, "0"}, {30, "5"}}, {{'X', 0, 0}, {'0', 30, 30}}},
      {"the last value in the class before it", {{0, "0"}, {10, "5"}, {20, "5"}}, {{'X', 0, 0}, {'0', 10, 10}, {'1', 20, 20}}},
      {"exactly on the switching levels", {{0, "0.5"}, {10, "4.5"}, {20, "0.5"}}, {{'X', 0, 0}, {'0', 10, 10}, {'1', 20, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSignal* row = AnalogRow("a", c.values);
    DigitizeToSingleBitSignal(*row);
    const std::vector<TEventView> got = Events(*row);
    // Stops here on a wrong count, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.after.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].state, c.after[i].state) << i;
      EXPECT_EQ(got[i].min, c.after[i].min) << i;
      EXPECT_EQ(got[i].max, c.after[i].max) << i;
    }
    // The analog value texts must be gone from the digitized events.
    for (TEventIterator it = row->Events.peekHead(); it.Valid(); it.GoNext()) EXPECT_STREQ(it.GetExStateRaw(), "");
  }
}

TEST_F(AnalogTest, AnalogDialogShowsAppliesAndDigitizes) {
  TSignal* a = AnalogRow("A", {{0, "0"}, {10, "2.5"}, {20, "5"}});
  TSignal* b = AnalogRow("B", {{0, "1"}});
  // The two rows differ in RiseTime, and only b has StraightEdges. The dialog has to show "Varies"
  // and a partially checked box for these, and the plain value wherever the rows agree.
  a->Props.AddNoDup("RiseTime", "0.3");
  b->Props.AddNoDup("RiseTime", "0.4");
  b->Props.SetBoolean("StraightEdges", true);
  OpenOnSelection({a, b});
  QPushButton* analog = gSignalDlg->Analog;
  ASSERT_TRUE(analog->isVisible());
  // The answer is registered before the click, since the dialog runs inside the click and needs
  // its script by then. The return value stands for the button that closes it.
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = static_cast<TAnalogDialog&>(dlg);
    EXPECT_EQ(d.RiseTime->text(), "Varies");
    EXPECT_EQ(d.FallTime->text(), "0.1");
    EXPECT_EQ(d.HighSwitch->text(), "90");
    EXPECT_EQ(d.LowThreshold->text(), "0");
    EXPECT_EQ(d.RiseUnit->text(), "ps");
    EXPECT_EQ(d.StraightEdges->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(d.Digitize->isEnabled());
    Grab(&d, "analog_dialog");
    d.FallTime->setText("0.2");
    return kv::kDialogOk;
  });
  QTest::mouseClick(analog, Qt::LeftButton);
  EXPECT_STREQ(a->Props.GetValueOrBlank("RiseTime"), "0.3") << "Varies writes nothing";
  EXPECT_STREQ(b->Props.GetValueOrBlank("RiseTime"), "0.4");
  EXPECT_STREQ(a->Props.GetValueOrBlank("FallTime"), "0.2");
  EXPECT_STREQ(b->Props.GetValueOrBlank("FallTime"), "0.2");
  EXPECT_FALSE(a->Props.Find("StraightEdges")) << "an undecided box leaves the rows alone";
  EXPECT_TRUE(b->Props.Is("StraightEdges"));

  // Digitize works at once and stays after Cancel.
  dialogs.Answer([&](QDialog& dlg) {
    QTest::mouseClick(static_cast<TAnalogDialog&>(dlg).Digitize, Qt::LeftButton);
    return kv::kDialogCancel;
  });
  QTest::mouseClick(analog, Qt::LeftButton);
  // The three values 0, 2.5 and 5 become two events, an X at 0 and a 0 ending between 10 and 20.
  // They remain although the dialog was cancelled.
  EXPECT_EQ(Events(*a).size(), 2u);
  EXPECT_EQ(host.undo, std::vector<std::string>{});  // no document: the step goes to the document layer

  // A single row with a radix other than real: no threshold updates;
  // Straight edges changes the row at once.
  gSignalDlg->CancelDialog();
  Open(b);
  gSignalDlg->Radix->setCurrentText("hex");
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = static_cast<TAnalogDialog&>(dlg);
    EXPECT_FALSE(d.UpdateHigh->isEnabled());
    EXPECT_FALSE(d.UpdateLow->isEnabled());
    EXPECT_EQ(d.StraightEdges->checkState(), Qt::Checked);
    d.StraightEdges->click();
    EXPECT_EQ(d.StraightEdges->checkState(), Qt::Unchecked);
    return kv::kDialogCancel;
  });
  QTest::mouseClick(gSignalDlg->Analog, Qt::LeftButton);
  // Unchecking stores an explicit "False" instead of removing the property, and Cancel does not
  // take it back.
  EXPECT_STREQ(b->Props.GetValueOrBlank("StraightEdges"), "False");
}

TEST_F(AnalogTest, AdvancedRegisterOptions) {
  TSignal* a = AddSignal("Q0", {{'0', 10}});
  TSignal* b = AddSignal("Q1", {{'0', 10}});
  // The rows disagree on AsyncSetClear and Setup, agree on Hold and have no ActiveLowSetClear, so
  // one dialog shows a mixed box, "Varies", a common value and a diagram default.
  a->Props.SetBoolean("AsyncSetClear", true);
  b->Props.SetBoolean("AsyncSetClear", false);
  a->Props.AddNoDup("Setup", "1");
  b->Props.AddNoDup("Setup", "2");
  a->Props.AddNoDup("Hold", "3");
  b->Props.AddNoDup("Hold", "3");
  options->DisplayTimeUnit = TU_s;
  OpenOnSelection({a, b});
  QPushButton* advanced = gSignalDlg->AdvancedRegister;
  ASSERT_TRUE(advanced->isVisible());
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = static_cast<TAdvancedRegisterOptionsDialog&>(dlg);
    EXPECT_EQ(d.SCAsync->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(d.SCActiveLow->checkState(), Qt::Checked) << "the diagram's default";
    EXPECT_EQ(d.Setup->text(), "Varies");
    EXPECT_EQ(d.Hold->text(), "3");
    EXPECT_EQ(d.Units[0]->text(), "sec");
    Grab(&d, "advanced_register_dialog");
    // An emptied field is a value to write, unlike "Varies", which leaves the rows alone. Hold
    // therefore stays in the list with an empty text, which is why Find is checked before the
    // value.
    d.Hold->clear();
    return kv::kDialogOk;
  });
  QTest::mouseClick(advanced, Qt::LeftButton);
  EXPECT_TRUE(a->Props.Is("AsyncSetClear"));
  EXPECT_FALSE(b->Props.Is("AsyncSetClear"));
  EXPECT_STREQ(a->Props.GetValueOrBlank("Setup"), "1");
  EXPECT_STREQ(b->Props.GetValueOrBlank("Setup"), "2");
  ASSERT_NE(a->Props.Find("Hold"), nullptr);
  EXPECT_STREQ(a->Props.GetValueOrBlank("Hold"), "");
  // The row had no such property before: OK wrote the default that the checked box was showing.
  EXPECT_STREQ(a->Props.GetValueOrBlank("ActiveLowSetClear"), "True");

  dialogs.Answer([&](QDialog& dlg) {
    // The box starts partially checked, as the rows still differ. One click makes it checked, and
    // OK then writes True to both.
    QTest::mouseClick(static_cast<TAdvancedRegisterOptionsDialog&>(dlg).SCAsync, Qt::LeftButton);
    return kv::kDialogOk;
  });
  QTest::mouseClick(advanced, Qt::LeftButton);
  EXPECT_TRUE(a->Props.Is("AsyncSetClear"));
  EXPECT_TRUE(b->Props.Is("AsyncSetClear"));

  // One row: a click writes the row at once, and Cancel keeps it.
  gSignalDlg->CancelDialog();
  TSignal* c = AddSignal("Q2", {{'0', 10}});
  Open(c);
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = static_cast<TAdvancedRegisterOptionsDialog&>(dlg);
    EXPECT_EQ(d.SCActiveLow->checkState(), Qt::Checked);
    // The first state comes from the diagram's default, so this click has to create the property
    // on the row itself.
    d.SCActiveLow->click();
    EXPECT_EQ(d.SCActiveLow->checkState(), Qt::Unchecked);
    return kv::kDialogCancel;
  });
  QTest::mouseClick(gSignalDlg->AdvancedRegister, Qt::LeftButton);
  EXPECT_STREQ(c->Props.GetValueOrBlank("ActiveLowSetClear"), "False");
  // A unit outside the known ones yields an empty text.
  options->DisplayTimeUnit = static_cast<TUnit>(9);
  EXPECT_STREQ(GetDisplayTimeUnitStr(), "");
  options->DisplayTimeUnit = TU_ps;
}

}  // namespace
