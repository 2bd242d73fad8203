#pragma once
// The display-filter dialogs: one for parameter names ("Parameter Filter")
// and one for row names ("Signal Filter").  Both are modeless, made once at
// start-up and shown again on every opening; every edit acts at once on the
// filter list of whichever diagram is active at that moment.  Each comes
// back where the user last left it, under the key of its kind.
#include "app/controls/selfsizing.h"
#include "dialogs/misc/dialogbase.h"
#include "view/selection.h"

class QListWidget;
class QRadioButton;
class QPushButton;
class THistoryControl;
class TFilterList;

class TFilterDialog : public TDialogBase, public TSelfSizingWindow {
 public:
  // kind: "Parameters" or "Signals".
  TFilterDialog(QWidget* parent, int resId, const char* kind);
  ~TFilterDialog() override;

  enum : int {
    IDC_FILTERTEXT = 28,
    IDC_FILTERLIST = 1052,
    IDC_INCLUDE = 1053,
    IDC_EXCLUDE = 1054,
    IDC_ADD = 1055,
    IDC_DELETE = 1056,
    IDC_ON = 1057,
    IDC_OFF = 1058,
  };
  // The longest filter text read from the edit field.
  static constexpr int kMaxFilterText = 39;

  void SetupWindow();
  void FillFilterListBox(TSelType kind);
  void FillFilterComboBox();
  bool AddFilter(TFilterList* list, const char* text);
  void UpdateDgmView();

  void HandleEditUpdate();
  void HandleFilterNameSelected();
  void HandleFilterListSelected();
  void HandleIncludeClicked() { HandleIncExc(true); }
  void HandleExcludeClicked() { HandleIncExc(false); }
  void HandleIncExc(int include);
  void HandleAddClicked();
  void HandleDeleteClicked();
  void HandleOnClicked() { HandleOnOff("ON"); }
  void HandleOffClicked() { HandleOnOff("OFF"); }
  void HandleOnOff(const char* state);
  void CmOk() override;
  void CmCancel() override;

  TSelType Kind() const { return fKind; }
  bool PendingText() const { return fPending; }
  // The list of the active diagram that this dialog edits.
  TFilterList* Filters() const;

  THistoryControl* FilterText = nullptr;
  QListWidget* FilterListBox = nullptr;
  QRadioButton* Include = nullptr;
  QRadioButton* Exclude = nullptr;
  QPushButton* On = nullptr;
  QPushButton* Off = nullptr;
  QPushButton* Add = nullptr;
  QPushButton* Delete = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Refresh();
  // The edit text as read: at most kMaxFilterText characters.
  std::string ReadEditText() const;
  TSelType fKind;
  bool fPending = false;
  bool fFilling = false;
};

extern TFilterDialog* gParmFilterDlg;
extern TFilterDialog* gSigFilterDlg;

// Makes both dialogs as children of the main window.
void InitFilterDialog(QWidget* mainWindow);
// Opens (or shows and raises) the dialog of the kind: "Parameters", else the
// signal dialog.  The parent is not used.
void CreateFilterDialog(QWidget* parent, const char* kind);
// Closes whichever filter dialog is open.
void CancelFilterDlg();
// Deletes both dialogs.
void RemoveFilterDlg();
