#pragma once
// The dialogs that bring back what is hidden: rows hidden by their own flag
// or by the display filter, rows left out of exports, and hidden parameter
// instances.  Each lists what it found, and its buttons clear the flag of
// every listed object or of the selected ones; the dialog closes first, then
// the diagram changes, and the change is one undo step.  A line marked
// " (Filtered Out)" is hidden another way (display filter, a hidden row or
// named parameter): clearing an own flag cannot show it, so selecting it
// alone leaves the selected-button disabled.
#include <vector>

#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class TParm;
class TSignalObj;

// The text added to a line that is hidden by something other than its own
// flag.
inline constexpr const char* kFilteredOut = " (Filtered Out)";

class TSigsDialog : public TDialogBase {
 public:
  using TRowTest = bool (TSignalObj::*)() const;
  using TRowSetter = void (TSignalObj::*)(bool);
  using TOwnFlag = bool TSignalObj::*;

  enum : int {
    IDC_SIGLIST = 5041,
    IDC_SHOWALL = 5042,
    IDC_SHOWSELECTED = 5043,
  };

  // test lists a row; ownFlag is the flag that setter writes, which the
  // selected-button clears directly.
  TSigsDialog(QWidget* parent, const char* title, const char* allCaption, const char* selectedCaption, TRowTest test,
              TRowSetter setter, TOwnFlag ownFlag, int resId);

  void SetupWindow();
  void HandleShowAllClicked();
  void HandleShowSelectedClicked();
  void HandleListChange();

  QListWidget* List = nullptr;
  QPushButton* AllButton = nullptr;
  QPushButton* SelectedButton = nullptr;
  const std::vector<TSignalObj*>& Listed() const { return fListed; }

 private:
  void Changed();

  TRowTest fTest;
  TRowSetter fSetter;
  TOwnFlag fOwnFlag;
  std::vector<TSignalObj*> fListed;  // not owned: the diagram's rows, in line order
};

class TShowHiddenParametersDialog : public TDialogBase {
 public:
  enum : int {
    IDC_PARMLIST = 5121,
    IDC_SHOWALL = 5122,
    IDC_SHOWSELECTED = 5123,
    IDC_INTERNAL = 5124,
  };

  TShowHiddenParametersDialog(QWidget* parent, int resId);

  void SetupWindow();
  void FillListBox();
  void HandleShowAllClicked();
  void HandleShowSelectedClicked();
  void HandleListChange();
  void HandleInternalParametersClicked();

  QListWidget* List = nullptr;
  QPushButton* AllButton = nullptr;
  QPushButton* SelectedButton = nullptr;
  QCheckBox* InternalBox = nullptr;
  bool LeaveOutInternal = true;
  const std::vector<TParm*>& Listed() const { return fListed; }

 private:
  void Changed();

  std::vector<TParm*> fListed;  // not owned: the diagram's parameters, in line order
};

// Asks before everything is deleted: the result is IDC_DELETEALL after
// Delete All, QDialog::Rejected otherwise.
class TWarnFreeDialog : public TDialogBase {
 public:
  enum : int { IDC_DELETEALL = 5301, IDC_CANCELDELETE = 5302 };
  TWarnFreeDialog(QWidget* parent, int resId);
  void HandleDeleteAllClicked();
  void HandleCancelDeleteClicked();
};

// The hidden-rows variant for the diagram window and the not-exported
// variant for the application, each run modally on parent.
void ExecuteShowHiddenSignals(QWidget* parent);
void ExecuteShowNonExportedSignals(QWidget* parent);
void ExecuteShowHiddenParameters(QWidget* parent);
