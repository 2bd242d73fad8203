#pragma once
// The breakpoint dialog: adds a source-line or time breakpoint to the open
// project, or edits one.  Modeless, one for the application, owned by the
// report window.
#include <QDialog>

#include "editor/reporthost.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TBreakDialog : public QDialog {
 public:
  explicit TBreakDialog(QWidget* parent);
  ~TBreakDialog() override;

  static QString IdName(int id) { return QString("IDC_%1").arg(id); }

  // index: the breakpoint's position in the project's list; -1 for a new one.
  void Show(int index);
  void ToDialog();
  bool FromDialog();
  void HandleSourceLineChecked();
  void HandleTimeChecked();
  void HandleCmOk();
  void accept() override { HandleCmOk(); }

  bool IsNew() const { return fIsNew; }

 private:
  bool fIsNew = true;
  int fIndex = -1;
  QRadioButton* fSourceLine;
  QRadioButton* fTime;
  QRadioButton* fUnits[5];
  QGroupBox* fUnitGroup;
  QCheckBox* fEnabled;
  QLineEdit* fFile;
  QLineEdit* fLine;
  QLineEdit* fTimeField;
  QLabel* fFileLabel;
  QLabel* fLineLabel;
  QLabel* fTimeLabel;
};

// The one dialog (null until the report window makes it).
extern TBreakDialog* gBreakDlg;
void InitBreakDialog();
// Shows the dialog for that breakpoint (-1: a new one).
void CreateBreakDialog(int index);
