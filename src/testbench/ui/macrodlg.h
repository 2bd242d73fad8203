#pragma once
// The insert-macro palette: lists the test-bench macros that the generator
// scripts define for the project's diagrams, shows the call of the chosen
// macro with the chosen run modes, and on a double click inserts it into
// the source editor last focused (a commented copy, then the call).
//
// Modeless, one for the application: made hidden at start-up, shown by the
// Test Bench Macros command, refilled after every run of the hook scripts,
// destroyed at shutdown.  Its position is kept under "Insert Harrowquill
// Macro".  OK leaves it open; Cancel and the close box close it.
#include <string>

#include "app/controls/selfsizing.h"

class QLineEdit;
class QListWidget;
class QRadioButton;

class TInsertMacroDialog : public TSelfSizingDialog {
 public:
  enum : int {
    IDC_MACROLIST = 101,
    IDC_PREVIEW = 102,
    IDC_ONCE = 103,
    IDC_LOOPING = 104,
    IDC_WAIT = 105,
    IDC_NOWAIT = 106,
  };
  explicit TInsertMacroDialog(QWidget* parent);
  ~TInsertMacroDialog() override;

  void SetupWindow() override;
  void UpdateList();
  void ResetOptions();
  void HandleClick();
  void HandleDoubleClick();
  // The call text with the run modes of the radio buttons.
  std::string AddModeInfo(const std::string& text) const;
  static std::string GetCommentString();
  void CmOk();
  void CmCancel();
  void accept() override { CmOk(); }
  void reject() override { CmCancel(); }

  QListWidget* MacroList;
  QLineEdit* Preview;
  QRadioButton* Once;
  QRadioButton* Looping;
  QRadioButton* Wait;
  QRadioButton* NoWait;
};

// The one palette (null before InitInsertMacrosDialog and after
// RemoveInsertMacroDlg).
extern TInsertMacroDialog* gInsertMacroDialog;
void InitInsertMacrosDialog(QWidget* mainWindow);
void CreateInsertMacrosDialog();
void UpdateMacroPalette();
void RemoveInsertMacroDlg();
