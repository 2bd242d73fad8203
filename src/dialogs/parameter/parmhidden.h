#pragma once
// The dialog that brings hidden parameter values back into the parameter
// table: it lists the active diagram's values whose hidden flag is set (the
// program's own "$$" values left out while the box says so), and shows the
// selected ones or all of them again as one undo step.
#include <vector>

#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class TParmData;

class TShowHiddenParmWndDialog : public TDialogBase {
 public:
  enum : int {
    IDC_HIDDENLIST = 5131,
    IDC_SHOWALL = 5132,
    IDC_SHOWSELECTED = 5133,
    IDC_EXCLUDEINTERNAL = 5134,
  };

  TShowHiddenParmWndDialog(QWidget* parent, int resId);

  void SetupWindow();
  void FillListBox();
  void HandleShowAllClicked();
  void HandleShowSelectedClicked();
  void HandleListChange();
  void HandleExcludeInternalClicked();

  QListWidget* List = nullptr;
  QPushButton* AllButton = nullptr;
  QPushButton* SelectedButton = nullptr;
  QCheckBox* ExcludeBox = nullptr;
  bool ExcludeInternal = true;

 private:
  std::vector<TParmData*> Listed() const;
  void Changed();
};

// Runs the dialog modally on parent.
void CreateShowHiddenParmWndDialog(QWidget* parent);
