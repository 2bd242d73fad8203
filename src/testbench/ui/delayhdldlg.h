#pragma once
// The HDL code of a delay in a generated test bench: the Boolean condition
// the bench waits for, a timeout in display units ("0": none) and what the
// bench does when the timeout expires.  The three texts are properties of
// the delay ("BooleanExpression", "TimeoutValue", "TimeoutAction"), saved
// with the diagram.  The parameter properties dialog opens it for a delay.
#include <string>

#include "dialogs/misc/dialogbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class THistoryControl;
class TParm;
class TParmData;

inline constexpr const char* DO_TRANSITION_TEXT = "Do Edge Transition";
inline constexpr const char* DO_NOTHING_TEXT = "Do Nothing";
inline constexpr const char* ABORT_DIAGRAM_TEXT = "Abort Diagram";

class TDelayHdlDialog : public TDialogBase {
 public:
  enum : int {
    IDC_TIMEOUT = 101,
    IDC_UNIT = 102,
    IDC_NOTIMEOUT = 103,
    IDC_ACTION = 104,
    IDC_CONDITION = 105,
  };
  TDelayHdlDialog(QWidget* parent, TParm* delay, TParmData* value);

  void SetupWindow();
  void SetContextHelpIDs();
  void ToDialog();
  void FromDialog();
  void HandleTimeoutChanged();
  void CmOk() override;

  QLineEdit* Timeout;
  QLabel* Unit;
  QLabel* NoTimeout;
  QComboBox* Action;
  THistoryControl* Condition;

 private:
  // The action box and the note follow the timeout text.
  void EnableAction();
  std::string fTimeoutText;
  std::string fActionText;
  int fActionIndex = 0;
  TParm* fDelay;
  TParmData* fValue;
  // Whether the condition box was filled from the delay (set-up runs once).
  bool fSetUp = false;
};

// Runs the dialog on the delay, over the active diagram's drawing pane
// (the given parent when there is none).  Cancel changes nothing.
void CreateDelayHdlDlg(TParm* delay, TParmData* value, QWidget* parent = nullptr);
