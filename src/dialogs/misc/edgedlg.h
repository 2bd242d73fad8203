#pragma once
// The properties of one edge: its time window, minimum uncertainty, direct
// lock, the driven flag of the segment it starts and its delay rule.  Apply,
// Next, Previous and the lock box commit at once; OK commits and records one
// undo step for the whole visit; Cancel puts the edge shown last back as it
// was when the dialog reached it.
#include <QString>

#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TEditF;
class TSmartEvent;

class TEdgePlacementDialog : public TDialogBase {
 public:
  enum : int {
    IDC_MINTIME = 101,
    IDC_MAXTIME = 102,
    IDC_MINUNCERTAINTY = 103,
    IDC_UNCERTAINTY = 104,
    IDC_LOCKED = 105,
    IDC_DRIVEN = 106,
    IDC_RULE0 = 107,  // to IDC_RULE0 + 4
    IDC_APPLY = 112,
    IDC_NEXT = 113,
    IDC_PREV = 114,
  };
  // The edge stays the caller's; Next and Previous move it.
  TEdgePlacementDialog(QWidget* parent, TSmartEvent* edge);

  void SetupWindow();
  void GetOriginalInfo();
  void FillEditBoxes();
  void ToDialog();
  void SetDelayRuleCheckBoxes();
  void EnableDelayRuleCheckBoxes();
  void SetEdgeTimes();
  void RestoreEdgeTimes();
  void WarnIfNonInoutNotDriven();
  void EnableNextPrev();
  void EnsureVisible();
  void HandleEdgeMinKillFocus();
  void HandleEdgeMaxKillFocus();
  void HandleEdgeLockedClicked();
  void HandleApplyClicked() { SetEdgeTimes(); }
  void HandleNextClicked() { Step(true); }
  void HandlePrevClicked() { Step(false); }
  void CmOk() override;
  void CmCancel() override;

  TEditF* MinTime = nullptr;
  TEditF* MaxTime = nullptr;
  TEditF* MinUncertainty = nullptr;
  QLabel* Uncertainty = nullptr;
  QCheckBox* Locked = nullptr;
  QCheckBox* Driven = nullptr;
  QRadioButton* Rules[5] = {};
  QPushButton* Next = nullptr;
  QPushButton* Prev = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Step(bool forward);
  void EnableEdits(bool on);
  // The time a field holds, in base units; false when it does not read.
  bool FieldTime(const TEditF* field, double& t) const;
  void RepaintRow();

  TSmartEvent* fEdge;
  bool fEntryLock = false;
  double fEntryMin = 0, fEntryMax = 0, fEntryMinUncertainty = 0;
  int fEntryRule = 0;
  int fEntryDriven = 0;
};

void CreateEdgePlacementDialog(QWidget* parent, TSmartEvent& edge);
