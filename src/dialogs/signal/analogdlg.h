#pragma once
// The analog settings of the rows the Signal Properties dialog edits: rise
// and fall time, the switching levels as percentages of the voltage range,
// the two voltage thresholds and straight edges; Update high and Update low
// take the thresholds from the waveform, and Digitize turns an analog row
// into a single-bit row of 0, 1 and X.  Modal; opened by the Signal
// Properties dialog's Analog button.
//
// The edited rows are the Signal Properties dialog's: its selection while
// it shows one, else its current row.
#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TEditSignalDialog;
class TSignal;

class TAnalogDialog : public TDialogBase {
 public:
  enum : int {
    IDC_RISETIME = 5401,
    IDC_FALLTIME = 5402,
    IDC_HIGHSWITCH = 5403,
    IDC_LOWSWITCH = 5404,
    IDC_HIGHTHRESHOLD = 5405,
    IDC_LOWTHRESHOLD = 5406,
    IDC_RISEUNIT = 5407,
    IDC_FALLUNIT = 5408,
    IDC_STRAIGHTEDGES = 5409,
    IDC_DIGITIZE = 5410,
    IDC_UPDATEHIGH = 5411,
    IDC_UPDATELOW = 5412,
    IDC_PROPERTIES = 5413,
  };

  explicit TAnalogDialog(TEditSignalDialog& signalDialog);

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void CmOk() override;
  void CmUpdateHighClicked();
  void CmUpdateLowClicked();
  void CmStraightEdgesClicked();
  void CmPropClicked();
  void CmDigitizeSingleClicked();

  QLineEdit* RiseTime;
  QLineEdit* FallTime;
  QLineEdit* HighSwitch;
  QLineEdit* LowSwitch;
  QLineEdit* HighThreshold;
  QLineEdit* LowThreshold;
  QLabel* RiseUnit;
  QLabel* FallUnit;
  QCheckBox* StraightEdges;
  QPushButton* Digitize;
  QPushButton* UpdateHigh;
  QPushButton* UpdateLow;
  QPushButton* Properties;

 private:
  TEditSignalDialog& fSignalDlg;
};

// Runs the dialog modally over the Signal Properties dialog.
void CreateAnalogDialog(TEditSignalDialog& signalDialog);

// The switching voltages of a row: its low and high thresholds (the row's
// or the diagram's default), and between them the "LowSwitch" and
// "HighSwitch" percentages (10 and 90 when missing).
void GetSwitchingVoltages(const TSignal& row, double& low, double& high);
// The digital state did not change: equal, or X after a rising or falling
// ('R', 'F') analog edge.
bool StateHasNotChanged(char previous, char next);
// Turns the analog values of the row into states 0, 1 and X by the
// switching voltages; a pass through the band between them becomes one
// uncertain edge.
void DigitizeToSingleBitSignal(TSignal& row);
