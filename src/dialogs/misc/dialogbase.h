#pragma once
// The frame of the program's own dialogs: controls known by their resource
// ids (object names "IDC_<id>", so tests and scripts find them), OK and
// Cancel as ids 1 and 2, and the handlers CmOk and CmCancel that every way
// of closing goes through (buttons, Enter, Escape, the window's close box,
// and the scripted answers of kv::ExecDialog).
#include <QDialog>
#include <QString>

class QPushButton;

class TDialogBase : public QDialog {
  Q_OBJECT
 public:
  TDialogBase(QWidget* parent, const QString& title);

  // The object name a control of that id carries.
  static QString IdName(int id) { return QString("IDC_%1").arg(id); }
  // Gives the control its id and answers it.
  template <class W>
  W* Id(W* control, int id) {
    control->setObjectName(IdName(id));
    return control;
  }
  template <class W>
  W* Ctl(int id) const {
    return findChild<W*>(IdName(id));
  }

  // Commits and closes with OK; a dialog may refuse (stay open) by not
  // calling EndOk.
  virtual void CmOk() { EndOk(); }
  // Closes with Cancel; a dialog undoes here what it changed while open.
  virtual void CmCancel() { EndCancel(); }

  void accept() override { CmOk(); }
  void reject() override { CmCancel(); }

 protected:
  void EndOk() { QDialog::accept(); }
  void EndCancel() { QDialog::reject(); }
  // An OK and a Cancel button (ids 1 and 2), OK the default; with help, a
  // Help button (id 9) that opens the dialog's page.
  QWidget* MakeOkCancel(bool help = false);
};
