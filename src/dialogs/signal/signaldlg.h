#pragma once
// The Signal Properties dialog: the properties of one row of the active
// diagram (signal, clock, bus or spacer), or of the rows selected in the
// signal-name column at once.  With several rows every field shows their
// common value or "Varies" (a three-state box its indeterminate state), and
// applying writes only the fields that do not read so.  Modeless and made
// once; the rows it shows, its mode and its flags live as long as the
// object, across closing and opening.
//
// Which controls a kind of row gets, the action buttons, Simulate Once and
// the equation views are here too, as are the radix and edge-level lists
// the other dialogs share.
#include <string>
#include <vector>

#include "app/controls/selfsizing.h"
#include "core/observer.h"
#include "model/signals/siglist.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TEditF;
class TEditInt;
class THistoryControl;
class TSignalComboBox;
class TSignalObj;
class TTerRichEdit;

// The row the simulation-related commands work on (the first row of the
// Signal Properties dialog while it shows rows; null otherwise).
TSignalObj* CurrentSignalObj();
void SetCurrentSignalObj(TSignalObj* row);

// Splits a trailing bit range "[msb:lsb]" off a name: the name ends in "]",
// with a run of digits (maybe empty), ":", another run (maybe empty) and "["
// before it, and at least one character before the "[".  A single "-"
// right before ":" or "]" stays part of its number text ("a[7-:0]" gives
// "7-").  False, and nothing changed, when the name has no such range.
bool ExtractBitSizeFromName(std::string& name, std::string& msb, std::string& lsb);

// The built-in radix names, then the active diagram's user-defined ones;
// answers the count (without a box only the count).
int FillRadixCombo(QComboBox* box);
// "neg", "pos", "both", "low", "high", "Varies".
void FillEdgeLevelCombo(QComboBox* box);

class TEditSignalDialog : public TSelfSizingDialog, public TObserver {
 public:
  explicit TEditSignalDialog(QWidget* parent);
  ~TEditSignalDialog() override;

  enum : int {
    IDC_NAME = 1201,
    IDC_ACTIVELOW,
    IDC_GRIDLINES,
    IDC_ANALOG,
    IDC_DRIVE,
    IDC_SIMULATE,
    IDC_WATCH,
    IDC_COMPARE,
    IDC_EXPORT,
    IDC_DRAWANALOG,
    IDC_FALLINGEDGE,
    IDC_RISINGEDGE,
    IDC_DIRECTION,
    IDC_VHDLTYPE,
    IDC_VERILOGTYPE,
    IDC_BOOLEANEQUATION,
    IDC_CLOCKEDBY,
    IDC_SET,
    IDC_CLEAR,
    IDC_CLOCKENABLE,
    IDC_NEGTOLERANCE,
    IDC_POSTOLERANCE,
    IDC_EDGELEVEL,
    IDC_ADVANCEDREGISTER,
    IDC_SAMPLEHDL,
    IDC_TEMPORALEQUATION,
    IDC_STATEEQUATION,
    IDC_VIEWBOOLEAN,
    IDC_VIEWVHDL,
    IDC_VIEWVERILOG,
    IDC_RADIX,
    IDC_VHDLCODE,
    IDC_VERILOGCODE,
    IDC_MSB,
    IDC_LSB,
    IDC_SIZERATIO,
    IDC_NEXT,
    IDC_PREV,
    IDC_CLOCKPROPERTIES,
    IDC_SIMULATEONCE,
    IDC_APPLY,
    IDC_RUNTEMPORAL,
    IDC_RUNSTATE,
    IDC_SETCAPTION,
    IDC_CLEARCAPTION,
    IDC_NEGUNIT,
    IDC_POSUNIT,
    IDC_CLOCKCAPTION1,
    IDC_CLOCKCAPTION2,
    IDC_CLOCKCAPTION3,
    IDC_DEPTH,
    IDC_VERASAMPLE,
    IDC_VERADRIVE,
  };
  static QString IdName(int id) { return QString("IDC_%1").arg(id); }

  // --- showing and applying -------------------------------------------------
  void SetupWindow() override;
  void SetupForSignal();
  // False when the position holds no row (nothing is shown then).
  bool ToDialog();
  // 0, or the naming code of the name the row refused.
  int FromDialog();
  void SetToNewSignal(TSigObjIterator& pos);
  void SetSelectedList();
  void EnableNextPrev();
  TSigObjIterator GetListOrSingleSignal();
  // The rows the dialog edits, in order.
  std::vector<TSignalObj*> EditedRows();
  // The common value of the rows' property, or "Varies".
  std::string GetSelectedProp(const char* key, const char* fallback);
  // The common "direction", "radix", "msb", "lsb" or "sizeRatio", or "Varies".
  std::string GetSelectedInfo(const char* member);

  // --- control logic ------------------------------------------------------------
  void ShowControlsBasedOnSignalType();
  void ShowBooleanControls(bool b);
  void ShowClockPropOrOthers(bool b);
  void ShowComparisonControls(bool cmp);
  void EnableBooleanControls(bool b);
  void EnableSimulationControls(bool b);
  void EnableRadixAndSizeControls(bool b);
  void EnableRadixControl(bool b);
  void EnableSizeControls(bool b);
  void SetActionTypeRadioButtons(TSignalObj* row);
  void SetActionTypeFromRadioButton(TSigObjIterator pos);
  void CheckIfHDLCodeDominates(TSignalObj* row);
  void CheckIfBooleanEquationDominates(TSignalObj* row);

  // --- handlers ---------------------------------------------------------------------
  void CmOk();
  // The grid lines and the sample HDL choices of the current row.
  void CmGridLinesClicked();
  void CmSampleHDLCodeClicked();
  void CmApply();
  void CancelDialog() override;
  void CmNextClicked();
  void CmPrevClicked();
  void CmActiveLowChecked();
  void CmExportClicked();
  void CmFallingEdgeSensClicked();
  void CmRisingEdgeSensClicked();
  void CmClockPropClicked();
  void CmDriveClicked();
  void CmSimulateClicked();
  void CmWatchClicked();
  void CmCompareClicked();
  void CmSimulateOnceClicked();
  void CmContinuouslySimulatedClicked();
  void CmViewBooleanEquationClicked();
  void CmViewVHDLCodeClicked();
  void CmViewVerilogCodeClicked();
  void CmDoTemporalEquationClicked();
  void CmDoLabelEquationClicked();

  void ObserverNotified(int code, void* data) override;
  // The row list the dialog watches; Detach lets go of it and closes the
  // window without writing anything (the list's diagram is going).
  TSigObjList* ObservedList() const { return fObserved; }
  void Detach();
  void accept() override { CmOk(); }
  void reject() override { CancelDialog(); }

  // --- state ---------------------------------------------------------------------
  TSigObjIterator Current;
  bool ForceSimulation = false;
  std::string ShownBooleanEquation;
  bool SimulateOnceFlag = false;
  bool SingleRow = true;
  bool SelectionShown = false;
  TSigObjList Selection{false};

  // --- controls ------------------------------------------------------------------
  QLineEdit* Name = nullptr;
  QCheckBox* ActiveLow = nullptr;
  QPushButton* GridLines = nullptr;
  QPushButton* Analog = nullptr;
  QRadioButton* Drive = nullptr;
  QRadioButton* Simulate = nullptr;
  QRadioButton* Watch = nullptr;
  QRadioButton* Compare = nullptr;
  QCheckBox* Export = nullptr;
  QCheckBox* DrawAnalog = nullptr;
  QCheckBox* FallingEdge = nullptr;
  QCheckBox* RisingEdge = nullptr;
  THistoryControl* Direction = nullptr;
  THistoryControl* VhdlType = nullptr;
  THistoryControl* VerilogType = nullptr;
  // Vera projects: the interface's depth and the sample and drive skews,
  // shown in place of the two type lists.
  THistoryControl* Depth = nullptr;
  THistoryControl* VeraSample = nullptr;
  THistoryControl* VeraDrive = nullptr;
  void ShowVera(bool b);
  void ShowVerilogVHDL(bool b);
  static bool IsVeraProject();
  THistoryControl* BooleanEquation = nullptr;
  TSignalComboBox* ClockedBy = nullptr;
  TSignalComboBox* Set = nullptr;
  TSignalComboBox* Clear = nullptr;
  TSignalComboBox* ClockEnable = nullptr;
  TEditF* NegTolerance = nullptr;
  TEditF* PosTolerance = nullptr;
  QComboBox* EdgeLevel = nullptr;
  QPushButton* AdvancedRegister = nullptr;
  QPushButton* SampleHDL = nullptr;
  THistoryControl* TemporalEquation = nullptr;
  THistoryControl* StateEquation = nullptr;
  QRadioButton* ViewBoolean = nullptr;
  QRadioButton* ViewVHDL = nullptr;
  QRadioButton* ViewVerilog = nullptr;
  QComboBox* Radix = nullptr;
  TTerRichEdit* VhdlCode = nullptr;
  TTerRichEdit* VerilogCode = nullptr;
  TEditInt* Msb = nullptr;
  TEditInt* Lsb = nullptr;
  TEditInt* SizeRatio = nullptr;
  QPushButton* Next = nullptr;
  QPushButton* Prev = nullptr;
  QPushButton* ClockProperties = nullptr;
  QPushButton* SimulateOnce = nullptr;
  QPushButton* Apply = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* RunTemporal = nullptr;
  QPushButton* RunState = nullptr;
  QLabel* SetCaption = nullptr;
  QLabel* ClearCaption = nullptr;
  QLabel* NegUnit = nullptr;
  QLabel* PosUnit = nullptr;
  QLabel* ClockedByCaption = nullptr;
  QLabel* EdgeLevelCaption = nullptr;
  QLabel* ClockEnableCaption = nullptr;
  QLabel* BooleanCaption = nullptr;
  QLabel* RadixCaption = nullptr;
  QWidget* fVhdlTypeCaption = nullptr;
  QWidget* fVerilogTypeCaption = nullptr;
  QLabel* fVeraCaptions[3] = {};
  QLabel* MsbCaption = nullptr;
  QLabel* LsbCaption = nullptr;
  QLabel* ClockCaption[3] = {nullptr, nullptr, nullptr};
  QWidget* BooleanGroup = nullptr;

 private:
  void FillSignalLists(bool single);
  void ChangeRadix(TSignalObj* row);
  void SetTriState(QCheckBox* box, int state);  // 0, 1, or 2 indeterminate
  // The signal list watched while the window is open.
  void Observe(TSigObjList* list);
  TSigObjList* fObserved = nullptr;
  // Apply wrote to the rows since the last undo step.
  bool fAppliedSinceStep = false;
  void RecordStep();
};

// The question OK asks when the Boolean equation of a driven row changed:
// simulate the row once (1), always (2), or leave it (3); 0 after Cancel.
class TConfirmSimulateSignalDialog : public QDialog {
 public:
  explicit TConfirmSimulateSignalDialog(QWidget* parent);
  int GetSelection() const { return Selection; }
  void done(int r) override;

  QRadioButton* SimulateOnce = nullptr;
  QRadioButton* SimulateAlways = nullptr;
  QRadioButton* LeaveUnchanged = nullptr;
  int Selection = 0;
};

extern TEditSignalDialog* gSignalDlg;

void InitEditSignalDlg(QWidget* mainWindow);
// Shows the dialog on the row at the position (or on the signal-name
// column's selection), or re-targets it when it is open.
void CreateEditSignalDlg(TSigObjIterator& pos);
void UpdateEditSignalDlg(TSigObjIterator& pos);
void CancelEditSignalDlg();
void RemoveEditSignalDlg();
