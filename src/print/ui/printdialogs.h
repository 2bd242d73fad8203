#pragma once
// The dialogs of printing: the progress dialog of an interactive print, the
// print setup dialog (which printer), and the view selection that picks an
// image view to apply.  Controls carry their resource ids as object names
// ("IDC_<id>"), so tests find them as the code does.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QComboBox;

namespace kv::print {

// "IDC_<id>": the object name of the control with that resource id.
QString ControlName(int id);

}  // namespace kv::print

// The modeless dialog of an interactive print (resource 506): the
// application name (11), the page line (12), the printer line (13) and
// Cancel (2).
class TAbortPrintingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TAbortPrintingDialog(QWidget* parent);
  void SetupWindow();
  // "is now printing page <n> on the ".
  void NewPage(int page);
  // The user's Cancel: the print stops after its page, the diagram's
  // windows are enabled again at once and the dialog goes.
  void HandleCancelClicked();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override { HandleCancelClicked(); }

 private:
  QLabel* fApp;
  QLabel* fPage;
  QLabel* fPrinter;
};

// Shows the progress dialog (once) over the printer's print window; false
// when there is none.
bool CreateAbortPrintingDialog();
// Ends the progress dialog at the end of a print (not after Cancel).
void CloseAbortPrintingDialog();
TAbortPrintingDialog* GetAbortPrintingDialog();

// The print setup dialog: the printers of the system, and Qt's PDF printer
// that prints into a file.
class TPrintSetupDialog : public QDialog {
  Q_OBJECT
 public:
  TPrintSetupDialog(QWidget* parent, const std::vector<std::string>& printers, const std::string& current);
  std::string Chosen() const;

 private:
  QComboBox* fPrinters;
};

// The view selection (resource 751): the active diagram's views by name
// (list 1102); OK applies the selected one.
class TViewSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  TViewSelectionDialog(QWidget* parent, int resId);
  void SetupWindow();
  void HandleCmOk();
  void accept() override { HandleCmOk(); }
  QListWidget* List() const { return fList; }

 private:
  QListWidget* fList;
};

// Lets the user pick a view and applies it: false when a view was chosen
// and applied, true in every other case.  Views are only offered for a
// diagram that has a file of its own (`saved`): the copy that follows names
// the file.
bool CreateViewSelectionDialog(bool saved = false);
