#pragma once
// The Clock Properties dialog: one clock of the active diagram, its period
// (as a number with a unit, as a frequency, or as a formula), duty, offset,
// uncertainties, jitters, buffer correlations, inversion, master clock and
// reference clock.  Each field reaches the clock as it is left, so the
// diagram follows while the dialog is open; OK records one undo step and
// Cancel puts the clock back as it was when the dialog was pointed at it.
// Modeless and made once.
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <string>

#include "app/controls/selfsizing.h"
#include "core/observer.h"
#include "model/signals/clockxfer.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TClock;
class TExpr;
class TSigObjList;

// The diagram's clocks but the one being edited, after "None".
class TClockComboBox : public QComboBox {
 public:
  TClockComboBox(QWidget* parent, int id);
  void FillSignalCombo(TSigObjList* rows);
  TClock* Clock = nullptr;
};

// A field whose check runs when it is left, except towards the dialog's
// Cancel button: leaving to cancel must not be held up by a report.
class TFocusEdit : public QLineEdit {
 public:
  TFocusEdit(QWidget* parent, int id, int limit);
  std::function<void()> KillFocus;
  QWidget* CancelButton = nullptr;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

class TClockDlg : public TSelfSizingDialog, public TObserver {
 public:
  explicit TClockDlg(QWidget* parent);
  ~TClockDlg() override;

  enum : int {
    IDC_LABEL = 1301,
    IDC_MASTER,
    IDC_REFERENCE,
    IDC_FREQUENCY,
    IDC_PERIOD,
    IDC_PERIODFORMULA,
    IDC_DUTY,
    IDC_OFFSET,
    IDC_MAXRISE,
    IDC_MAXFALL,
    IDC_MINRISE,
    IDC_MINFALL,
    IDC_JRISE,
    IDC_JFALL,
    IDC_RISECORR,
    IDC_FALLCORR,
    IDC_RISEFALLCORR,
    IDC_OFFSETVALUE,
    IDC_MAXRISEVALUE,
    IDC_MAXFALLVALUE,
    IDC_MINRISEVALUE,
    IDC_MINFALLVALUE,
    IDC_JRISEVALUE,
    IDC_JFALLVALUE,
    IDC_DUTYVALUE,
    IDC_OFFSETTITLE,
    IDC_DUTYTITLE,
    IDC_PERIODTITLE,
    IDC_UNIT1,
    IDC_UNIT2,
    IDC_UNIT3,
    IDC_INVERT,
  };
  static QString IdName(int id) { return QString("IDC_%1").arg(id); }

  // --- pointing and moving data ---------------------------------------------------
  void SetClock(TClock* clock);
  void SetToNewClock(TClock* clock);
  void SetupWindow() override;
  void ToDialog();
  void SetParms();
  void FromDialog();
  bool CheckControls();
  void EnableFreqPeriodControls();
  void SetStaticTextStrings();
  void ExprRecalculated(TExpr* changed);
  void ObserverNotified(int code, void* data) override;
  TSigObjList* ObservedList() const { return fObserved; }
  // Lets go of the clock and closes without writing (its diagram is going).
  void Detach();

  // --- checks and conversions ---------------------------------------------------------
  virtual void UpdatePeriod(long double f);
  virtual void UpdateFrequency(long double p);
  int CheckFreq(long double& f);
  int CheckPeriod(long double& p);
  void UpdateUsingPeriod();
  void UpdateUsingFreq();
  bool ClosePeriod();
  bool CloseFreq();
  bool ClosePeriodFormula();
  bool CloseLabel();
  bool CheckBoxAndExpr(TFocusEdit* edit, TExpr* expr);
  void SetPeriodFormulaUsingClockPeriod();
  void UpdatePeriodFormulaUsingDlgPeriod();
  void SetPeriodFreqFromPeriodFormula();
  void UpdateUsingPeriodFormula();

  // --- handlers ----------------------------------------------------------------------------
  void HandleUnitClicked(int button);
  void HandleInvertClicked();
  void HandleMasterClockSelectionChanged();
  void HandleReferenceClockSelectionChanged();
  void HandleLabelKillFocus();
  void HandlePeriodKillFocus();
  void HandleFreqKillFocus();
  void HandlePeriodFormulaKillFocus();
  void HandleFormulaKillFocus(TFocusEdit* edit);
  void HandleCorrelationKillFocus(TFocusEdit* edit);
  void CmOk();
  void CancelDialog() override;
  void accept() override { CmOk(); }
  void reject() override { CancelDialog(); }

  TClock* Clock = nullptr;
  TBufferClockDlg Buffer{};
  TBufferClockDlg Saved{};
  bool CheckGuard = true;

  TFocusEdit* Label = nullptr;
  TClockComboBox* Master = nullptr;
  TClockComboBox* Reference = nullptr;
  TFocusEdit* Frequency = nullptr;
  TFocusEdit* Period = nullptr;
  TFocusEdit* PeriodFormula = nullptr;
  TFocusEdit* Duty = nullptr;
  TFocusEdit* Offset = nullptr;
  TFocusEdit* MaxRise = nullptr;
  TFocusEdit* MaxFall = nullptr;
  TFocusEdit* MinRise = nullptr;
  TFocusEdit* MinFall = nullptr;
  TFocusEdit* JRise = nullptr;
  TFocusEdit* JFall = nullptr;
  TFocusEdit* RiseCorr = nullptr;
  TFocusEdit* FallCorr = nullptr;
  TFocusEdit* RiseFallCorr = nullptr;
  QLabel* OffsetValue = nullptr;
  QLabel* MaxRiseValue = nullptr;
  QLabel* MaxFallValue = nullptr;
  QLabel* MinRiseValue = nullptr;
  QLabel* MinFallValue = nullptr;
  QLabel* JRiseValue = nullptr;
  QLabel* JFallValue = nullptr;
  QLabel* DutyValue = nullptr;
  QLabel* OffsetTitle = nullptr;
  QLabel* DutyTitle = nullptr;
  QLabel* PeriodTitle = nullptr;
  QRadioButton* Unit[3] = {nullptr, nullptr, nullptr};
  QCheckBox* Invert = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;

 private:
  // The time unit of the checked unit button.
  int DialogUnit() const;
  // A report with the dialog's caption; with refocus the field gets the
  // focus back (and the guard keeps its check from running meanwhile).
  void Report(const std::string& text, QWidget* refocus, const char* caption = nullptr);
  QLabel* ValueLabelOf(TFocusEdit* edit) const;
  TExpr* FormulaOf(TFocusEdit* edit) const;
  void FillClockLists();
  void Observe(TSigObjList* list);
  TSigObjList* fObserved = nullptr;
  // OK or Cancel is closing the window: the fields' checks are over.
  bool fClosing = false;
};

extern TClockDlg* gClockDlg;
extern const char* const DUTY_TITLE_STRING;
extern const char* const WIDTH_TITLE_STRING;
extern const char* const PERIOD_FORMULA_STRING;
extern const char* const DIVISOR_FORMULA_STRING;
extern const char* const OFFSET_TIME_STRING;
extern const char* const OFFSET_EDGE_STRING;
extern const char* const INVALID_CLOCK_DATA;

void InitClockDlg(QWidget* mainWindow);
void CreateClockDlg(TClock* clock);
void CancelClockDlg();
void RemoveClockDlg();
void NotifyClockDlgExprRecalculated(TExpr* changed);
