#pragma once
// TTerSearchDialog: the one modeless find-and-replace dialog of the text
// windows.  It searches the text control of a source editor or a report
// tab, or the rows of the project tree; replacing works on text controls
// only.  The windows that offer searching share one instance
// (GetSearchDialog) and aim it at their control when they become active.
// The search state outlives every window of the dialog.
#include <string>

#include "app/controls/selfsizing.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class THistoryControl;
class TSftTree;
class TTerControl;

class TTerSearchDialog : public TSelfSizingDialog {
  Q_OBJECT
 public:
  static std::string FindWhat;
  static std::string ReplaceWhat;
  static char Direction;  // 'F' forward, 'B' backward, 'E' from the start
  static bool Replace;

  explicit TTerSearchDialog(QWidget* parent = nullptr);
  ~TTerSearchDialog() override;

  void SetupWindow() override;
  void ToDialog();
  // A non-null control becomes the target; the replace part follows the
  // check box.
  void SetHandle(TTerControl* control);
  // The project tree as the target: rows are searched by their first
  // column's text and nothing is replaced.
  void SetTreeHandle(TSftTree* tree);
  TTerControl* Target() const { return fTarget; }
  void SetReplace(bool on);
  void CmToggleReplace();
  void CmSearchNext();
  void CmReplaceNext();
  void CmReplaceAll();
  // Shows the window (made again when it was closed) and gives it the focus.
  void ShowFor(TTerControl* control);

 private:
  void ReadOptions(bool& matchCase, bool& wholeWord);
  void CheckDirection();
  void SearchTree(bool matchCase, bool wholeWord);
  void ShowReplacePart(bool on);

  TTerControl* fTarget = nullptr;
  TSftTree* fTree = nullptr;
  THistoryControl* fFind;
  THistoryControl* fReplaceField;
  QCheckBox* fReplaceBox;
  QCheckBox* fMatchCase;
  QCheckBox* fWholeWord;
  QRadioButton* fForward;
  QRadioButton* fBackward;
  QRadioButton* fFromStart;
  QPushButton* fReplaceButton;
  QPushButton* fReplaceAllButton;
};

// The shared dialog (made at first use); null until then with Exists false.
TTerSearchDialog* GetSearchDialog();
bool SearchDialogExists();
