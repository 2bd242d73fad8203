#pragma once
// The register settings of clocked rows that the Signal Properties dialog
// does not show: clock-to-output delays for a rising and a falling output,
// setup and hold times (texts in the display time unit, evaluated by the
// HDL export), and whether set and clear are active low, act
// asynchronously, and whether the clock enable is active low.  Modal;
// opened by the Signal Properties dialog's Advanced button for the rows it
// edits.
#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TEditSignalDialog;

class TAdvancedRegisterOptionsDialog : public TDialogBase {
 public:
  enum : int {
    IDC_CLOCKTOOUTLH = 5451,
    IDC_CLOCKTOOUTHL = 5452,
    IDC_SETUP = 5453,
    IDC_HOLD = 5454,
    IDC_UNIT1 = 5455,
    IDC_UNIT2 = 5456,
    IDC_UNIT3 = 5457,
    IDC_UNIT4 = 5458,
    IDC_SCACTIVELOW = 5459,
    IDC_SCASYNC = 5460,
    IDC_CEACTIVELOW = 5461,
    IDC_HELP = 9,
  };

  explicit TAdvancedRegisterOptionsDialog(TEditSignalDialog& signalDialog);

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void CmOk() override;
  void CmSCActiveLowClicked();
  void CmSCAsyncClicked();
  void CmCEActiveLowClicked();
  void CmHelp();

  QLineEdit* ClockToOutLH;
  QLineEdit* ClockToOutHL;
  QLineEdit* Setup;
  QLineEdit* Hold;
  QLabel* Units[4];
  QCheckBox* SCActiveLow;
  QCheckBox* SCAsync;
  QCheckBox* CEActiveLow;

 private:
  // A click in single-row mode flips the row's value at once.
  void BoxClicked(QCheckBox* box, const char* key, const char* defaultKey);
  TEditSignalDialog& fSignalDlg;
};

void CreateAdvancedRegisterDlg(TEditSignalDialog& signalDialog);

// A check box over the rows of the Signal Properties dialog: 0 false,
// 1 true, 2 the rows differ.  A row without the property takes the
// diagram's property defaultKey (when not empty), else false.
int GetSelectedCheck(const char* key, const char* defaultKey);
// The display time unit for the unit labels: "fs", "ps", "ns", "us", "ms",
// "sec", "ks", "Ms"; another index gives an empty text.
const char* GetDisplayTimeUnitStr();
