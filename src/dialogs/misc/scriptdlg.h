#pragma once
// The dialog that edits the script registries: menu scripts, export and
// import filters, and the routines samples name.  Changes go into the live
// registries at once; the menu scripts leave the Export menu while the
// dialog is open and come back, as they now stand, however it closes.
#include <string>

#include "app/controls/selfsizing.h"

class IScriptMenu;
class QLineEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TScriptMgr;

class TScriptDialog : public TCancelOnCloseDialog {
 public:
  enum : int {
    IDD_SCRIPTS = 532,
    IDC_DYNAMIC = 10,
    IDC_EXPORT = 11,
    IDC_IMPORT = 12,
    IDC_CONDITIONAL = 13,
    IDC_ACTION = 14,
    IDC_EXECUTE = 15,
    IDC_ADD = 16,
    IDC_DELETE = 17,
    IDC_DESCRIPTION = 18,
    IDC_EXTENSION = 19,
    IDC_SCRIPT = 20,
    IDC_DESCRIPTIONLABEL = 21,
    IDC_EXTENSIONLABEL = 22,
    IDC_SCRIPTLABEL = 23,
    IDC_LIST = 24,
    IDC_BROWSE = 25,
  };
  // What the fields take, as typed.
  static constexpr int kScriptChars = 1023;
  static constexpr int kDescriptionChars = 49;
  static constexpr int kExtensionChars = 5;

  TScriptDialog(QWidget* parent, IScriptMenu* scriptMenu, int resId = IDD_SCRIPTS);

  void SetupWindow();
  void SetScriptMgr();
  void FillScriptList();
  void HandleScriptKillFocus();
  void HandleListChange();
  void HandleExecuteClicked();
  void HandleAddClicked() { Add(); }
  void HandleDeleteClicked();
  void HandleBrowseClicked();
  void CmOk();
  void CancelDialog() override;
  void accept() override { CmOk(); }
  void reject() override { CancelDialog(); }
  TScriptMgr* Shown() const { return fShown; }

  QRadioButton* Kind[5] = {};
  QLineEdit* Script = nullptr;
  QLineEdit* Description = nullptr;
  QLineEdit* Extension = nullptr;
  QLabel* ExtensionLabel = nullptr;
  QTreeWidget* List = nullptr;
  QPushButton* Execute = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* Delete = nullptr;
  QPushButton* Browse = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Add();
  void ClearFields();
  void RestoreMenu();

  IScriptMenu* fMenu;
  TScriptMgr* fShown = nullptr;
  // The entry the fields were filled from, with the texts put there: a
  // stored text longer than a field takes stays whole unless it was edited.
  std::string fFilledScript, fFilledDescription, fFilledExtension;
  bool fMenuRestored = false;
};

// Runs the dialog over the parent with the menu that lists the menu scripts.
void ExecuteScriptDialog(QWidget* parent, IScriptMenu* scriptMenu);
