// The Clock Properties dialog driven with real focus changes and keys: the
// period held as number, frequency and formula, the limits of each unit
// pair, every field check with its message, master and reference clocks,
// and what OK and Cancel leave on the clock.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/signal/clockdlg.h"
#include "dialogs_fixture.h"
#include "model/expr/exprobj.h"
#include "model/parameters/parmexprhost.h"
#include "model/signals/clock.h"

namespace {

using dlgtest::DialogTest;

// Formulas that name a clock ("CLK0.Period") find it among the rows.
class TClockNamesHost : public TParmExprHost {
 public:
  explicit TClockNamesHost(TSigObjList& rows) : fRows(rows) {}
  TExprOwner* FindSignal(const char* name) override { return fRows.GetSignal(name); }
  TExpr* GetClockExpr(TExprOwner* owner, const char* attr) override {
    auto* row = dynamic_cast<TSignalObj*>(owner);
    TClock* clock = row ? row->ToClock() : nullptr;
    return clock ? clock->GetAttrExpr(attr) : nullptr;
  }

 private:
  TSigObjList& fRows;
};

class ClockDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    options->DisplayTimeUnit = TU_ns;
    TFixTime::AdjustDecPos();
    InitClockDlg(nullptr);
    d = gClockDlg;
  }
  void TearDown() override {
    RemoveClockDlg();
    EXPECT_EQ(gClockDlg, nullptr);
    DialogTest::TearDown();
  }
  TClock* AddClock(const char* name, double period) {
    auto* c = new TClock(false);
    c->SetName(name);
    rows.Add(c, true);
    c->MakeDefault(period);
    return c;
  }
  void Open(TClock* c) {
    CreateClockDlg(c);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  }
  // Types into a field and leaves it with Tab, as a person does; answers
  // the message shown ("" for none).
  std::string Enter(QLineEdit* e, const char* text) {
    boxes.Clear();
    e->setFocus();
    QApplication::processEvents();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
    return boxes.Shown().empty() ? std::string() : boxes.Shown().back().text;
  }
  static std::string S(const QString& q) { return q.toStdString(); }

  TClockDlg* d = nullptr;
};

TEST_F(ClockDialogTest, ShowsThePeriodInTheUnitPairThatFitsIt) {
  TClock* c = AddClock("CLK", 10000);  // 10 ns at base ps
  Open(c);
  EXPECT_TRUE(d->Unit[1]->isChecked());
  EXPECT_EQ(S(d->Unit[1]->text()), "MHz / ns");
  EXPECT_EQ(S(d->Unit[0]->text()), "GHz / ps");
  EXPECT_EQ(S(d->Period->text()), "10.");
  EXPECT_EQ(S(d->Frequency->text()), "100.");
  EXPECT_EQ(S(d->DutyTitle->text()), "Duty Cycle %: ");
  EXPECT_EQ(S(d->PeriodTitle->text()), "Period Formula: ex. 2*CLK0.period");
  EXPECT_EQ(S(d->OffsetTitle->text()), "Starting Offset:");
  Grab(d, "clockdlg");

  // A frequency typed in the pair's unit gives the period and its formula.
  EXPECT_EQ(Enter(d->Frequency, "200"), "");
  EXPECT_EQ(S(d->Period->text()), "5.");
  EXPECT_DOUBLE_EQ(c->GetPeriod(), 5000);
  EXPECT_EQ(S(d->PeriodFormula->text()), "5");
  EXPECT_EQ(Enter(d->Frequency, "0"), "Frequency must be positive.");
  EXPECT_EQ(QApplication::focusWidget(), d->Frequency);
  d->CancelDialog();
}

TEST_F(ClockDialogTest, EachUnitPairHasItsLimits) {
  TClock* c = AddClock("FAST", 800);  // below 1000 base units: "GHz / ps"
  Open(c);
  ASSERT_TRUE(d->Unit[0]->isChecked());
  struct Case {
    QLineEdit* field;
    const char* text;
    const char* message;
  } cases[] = {
      {d->Frequency, "2000", ""},
      {d->Frequency, "2000.5", "Frequency exceeds Base Time Unit resolution."},
      {d->Period, "0.5", ""},
      {d->Period, "0.4", "Period must be greater than .5 base time units."},
      {d->PeriodFormula, "3*", "Illegal formula for clock's period."},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Enter(k.field, k.text), k.message) << k.text;
    if (*k.message) {
      EXPECT_EQ(boxes.Shown().back().caption, "Warning: invalid data in clock dialog");
      EXPECT_EQ(QApplication::focusWidget(), k.field) << k.text;
    }
  }
  EXPECT_EQ(S(d->Period->text()), "ERR");
  EXPECT_EQ(S(d->Frequency->text()), "ERR");
  // An emptied formula is made again from the period.
  EXPECT_EQ(Enter(d->PeriodFormula, ""), "");
  EXPECT_NE(S(d->Period->text()), "ERR");
  EXPECT_FALSE(d->PeriodFormula->text().isEmpty());
  d->CancelDialog();
}

TEST_F(ClockDialogTest, FormulaFieldsReportByTheFormulasName) {
  TClock* c = AddClock("CLK", 10000);
  Open(c);
  struct Case {
    QLineEdit* field;
    const char* text;
    const char* message;
  } cases[] = {
      {d->Duty, "50", ""},
      {d->Duty, "0", "Duty must be greater than 0%."},
      {d->Duty, "100", "Duty must be less than 100%."},
      {d->Duty, "", "Duty contains an invalid formula."},
      {d->Duty, "40", ""},
      {d->Offset, "-1", "Offset must be zero or greater."},
      {d->Offset, "2", ""},
      {d->MinRise, "x+", "MinLH contains an invalid formula."},
      {d->MinRise, "0.5", ""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Enter(k.field, k.text), k.message) << k.text;
    if (*k.message) {
      EXPECT_EQ(QApplication::focusWidget(), k.field) << k.text;
    }
  }
  EXPECT_EQ(S(d->OffsetValue->text()), "2");
  EXPECT_STREQ(c->GetDutyExpr()->GetExpr(), "40");
  // The name: blanks and empty refused with their own captions.
  EXPECT_EQ(Enter(d->Label, "A B"), "Spaces not allowed in signal name. Enter new name.");
  EXPECT_EQ(boxes.Shown().back().caption, "Warning: Illegal Signal Name");
  EXPECT_EQ(Enter(d->Label, " "), "Clock name cannot be blank. Enter new name.");
  EXPECT_EQ(boxes.Shown().back().caption, "Warning: Illegal Clock Name");
  EXPECT_STREQ(c->name, "CLK");
  EXPECT_EQ(Enter(d->Label, "MAIN"), "");
  EXPECT_STREQ(c->name, "MAIN");
  // Correlations are percentages: text that is no number is 0, more than
  // 100 is 100.
  EXPECT_EQ(Enter(d->RiseCorr, "abc"), "");
  EXPECT_EQ(c->GetBuffer().RisingGroup.Percentage, 0);
  EXPECT_EQ(Enter(d->FallCorr, "150"), "");
  EXPECT_EQ(c->GetBuffer().FallingGroup.Percentage, 100);
  d->CancelDialog();
}

TEST_F(ClockDialogTest, OkKeepsTheEditsAsOneStepAndCancelPutsTheClockBack) {
  TClock* c = AddClock("CLK", 10000);
  Open(c);
  Enter(d->Duty, "30");
  EXPECT_STREQ(c->GetDutyExpr()->GetExpr(), "30");
  // Leaving an invalid field for Cancel says nothing and restores all.
  boxes.Clear();
  d->Offset->setFocus();
  QTest::keyClicks(d->Offset, "-");
  QTest::mouseClick(d->Cancel, Qt::LeftButton);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(d->isVisible());
  EXPECT_STREQ(c->GetDutyExpr()->GetExpr(), "50");
  EXPECT_TRUE(host.undo.empty());

  Open(c);
  Enter(d->Duty, "25");
  // A refused OK records nothing and leaves the dialog open.
  d->Label->setText("A B");
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(host.undo.empty());
  d->Label->setText("CLK");
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  EXPECT_STREQ(c->GetDutyExpr()->GetExpr(), "25");
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Clock Parameters"});
}

TEST_F(ClockDialogTest, MasterAndReferenceClocks) {
  TClockNamesHost names(rows);
  IExprHost* previous = SetExprHost(&names);
  TClock* master = AddClock("CLK0", 20000);
  master->SetInvert(true);
  TClock* c = AddClock("CLK1", 10000);
  Open(c);
  // Neither list offers the clock itself.
  ASSERT_EQ(d->Master->count(), 2);
  EXPECT_EQ(S(d->Master->itemText(0)), "None");
  EXPECT_EQ(S(d->Master->itemText(1)), "CLK0");
  d->Master->setCurrentIndex(1);
  d->HandleMasterClockSelectionChanged();
  EXPECT_EQ(S(d->PeriodFormula->text()), "CLK0.Period");
  EXPECT_EQ(S(d->Duty->text()), "CLK0.Duty");
  EXPECT_EQ(S(d->Offset->text()), "CLK0.Offset");
  EXPECT_EQ(S(d->MinRise->text()), "CLK0.MinLH");
  EXPECT_EQ(S(d->MaxFall->text()), "CLK0.MaxHL");
  EXPECT_EQ(S(d->JFall->text()), "CLK0.JFall");
  EXPECT_TRUE(d->Invert->isChecked());
  EXPECT_EQ(c->GetPeriodErrorCode(), 0) << S(d->Period->text());
  EXPECT_DOUBLE_EQ(c->GetPeriod(), 20000);
  EXPECT_EQ(S(d->Period->text()), "20.");
  EXPECT_EQ(S(d->Frequency->text()), "50.");
  Grab(d, "clockdlg_master");

  d->Reference->setCurrentIndex(1);
  d->HandleReferenceClockSelectionChanged();
  EXPECT_EQ(c->GetReferenceClock(), master);
  EXPECT_FALSE(d->Period->isEnabled());
  EXPECT_FALSE(d->Unit[0]->isEnabled());
  EXPECT_EQ(S(d->DutyTitle->text()), "Pulse Width: ");
  EXPECT_EQ(S(d->PeriodTitle->text()), "Divisor Value: ex. 2 doubles period");
  EXPECT_EQ(S(d->OffsetTitle->text()), "Edge Offset:");
  d->Reference->setCurrentIndex(0);
  d->HandleReferenceClockSelectionChanged();
  EXPECT_EQ(c->GetReferenceClock(), nullptr);
  EXPECT_TRUE(d->Period->isEnabled());
  EXPECT_EQ(S(d->DutyTitle->text()), "Duty Cycle %: ");
  // The shown clock going closes the dialog as Cancel.
  rows.NotifyObserver(2, static_cast<TSignalObj*>(c));
  EXPECT_FALSE(d->isVisible());
  SetExprHost(previous);
}

}  // namespace
