#pragma once
// The signal filter file dialog: the diagram file whose signal and clock
// names select and order imported signals, and the switch that puts it in
// force.  Confirming it with filtering on reads the filter list again (and
// so puts the active diagram's rows in the list's order).
#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QLineEdit;

class TFilterFileDialog : public TDialogBase {
 public:
  enum : int { IDC_FILTER_FILE = 101, IDC_BROWSE = 102, IDC_USES_FILTER_FILE = 103 };

  explicit TFilterFileDialog(QWidget* parent);

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void CmBrowseButtonClicked();
  void CmOk() override;

 private:
  QLineEdit* fName = nullptr;
  QCheckBox* fUses = nullptr;
};

// Runs the dialog modally over the parent.
void ExecuteFilterFileDialog(QWidget* parent);
