#pragma once
// The two small modal dialogs of making a bus: which kind a merge of the
// selected rows makes, and the name, range and kind of a new bus made from
// fresh member rows.
#include <QDialog>
#include <string>

class QRadioButton;
class QLineEdit;
class QCheckBox;
class TBus;

// The result of the last choose-bus-type dialog: OK or Cancel, and on OK
// 0 for a group bus, 1 for a simulated bus.
extern bool OKAddBus;
extern int gBusType;

class TChooseBusTypeDialog : public QDialog {
 public:
  TChooseBusTypeDialog(QWidget* parent, int resId);
  void SetupWindow();
  void CmOk();
  void CmCancel();
  void accept() override { CmOk(); }
  void reject() override { CmCancel(); }
  int Type = 0;
  QRadioButton* GroupBus = nullptr;      // 1097
  QRadioButton* SimulatedBus = nullptr;  // 1098
};

// Runs the dialog over the active diagram window; the answer is left in
// OKAddBus and gBusType.
void CreateChooseBusTypeDialog();

// The add-bus dialog's transfer record.
struct TBufferAddBusDlg {
  std::string BusName;  // at most 1023 characters
  std::string Lsb;      // at most 3 characters
  std::string Msb;
  bool HideSignals = false;
  bool GroupBus = false;
  bool VirtualBus = false;  // neither kind: a simulated bus
};

class TAddBusDialog : public QDialog {
 public:
  TAddBusDialog(QWidget* parent, TBufferAddBusDlg& record, TBus& bus, int resId);
  void accept() override;
  QLineEdit* Name = nullptr;   // IDC_1
  QLineEdit* Lsb = nullptr;
  QLineEdit* Msb = nullptr;
  QCheckBox* Hide = nullptr;
  QRadioButton* Group = nullptr;
  QRadioButton* Virtual = nullptr;
  QRadioButton* Simulated = nullptr;

 private:
  TBufferAddBusDlg& fRecord;
  TBus& fBus;
};
