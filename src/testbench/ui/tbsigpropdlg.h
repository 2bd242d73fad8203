#pragma once
// The test-bench signal properties: which monitored signals are ports of
// the generated test bench, in which order, and with which direction, bit
// range, types, data file and monitoring.  Signals from the diagrams keep
// their name, range and types; signals made here (user-defined) can be
// renamed and deleted.  Modeless; one instance, made hidden at start-up.
#include <string>

#include "dialogs/misc/dialogbase.h"
#include "testbench/compinfo.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TTBSigPropDialog : public TDialogBase {
 public:
  enum : int {
    IDC_NAME = 101,
    IDC_FILE = 102,
    IDC_MSB = 103,
    IDC_LSB = 104,
    IDC_DIRECTION = 105,
    IDC_VERILOGTYPE = 106,
    IDC_VHDLTYPE = 107,
    IDC_SIGNALLIST = 108,
    IDC_PORTLIST = 109,
    IDC_CHANGELIST = 110,
    IDC_MOVEBELOW = 111,
    IDC_MOVEABOVE = 112,
    IDC_NEW = 113,
    IDC_APPLY = 114,
    IDC_MONITORED = 115,
    IDC_DELETE = 116,
  };
  explicit TTBSigPropDialog(QWidget* parent);
  ~TTBSigPropDialog() override;

  void SetupWindow();
  TComponentInformation* GetComponentInformation();
  TComponentInformation::TMonitorList* GetMonitorList();
  TComponentInformation::TMonitorList* GetPortList();
  void FillPropertyLists();
  void FillSignalLists();
  void ClearLists();
  void EnablePropertyControls();
  void DisablePropertyControls();
  void Initialize();
  void GetSignalProperties(TMonitorNode* node);
  static std::string GetSignalNameFromListSelection(const std::string& row);
  static std::string RowOf(const TMonitorNode* node);

  void HandleSignalListSelChange();
  void HandlePortListSelChange();
  void HandleChangeListClicked();
  void HandleMoveBelowClicked();
  void HandleMoveAboveClicked();
  void HandleApplyClicked();
  void HandleNewClicked();
  void HandleDeleteClicked();
  void CmOk() override;
  void CmCancel() override;

  // The signal shown, when it is still one of the project's.
  TMonitorNode* CurrentSignal();

  QLineEdit* Name;
  QLineEdit* File;
  QLineEdit* Msb;
  QLineEdit* Lsb;
  QComboBox* Direction;
  QComboBox* VerilogType;
  QComboBox* VhdlType;
  QListWidget* SignalList;
  QListWidget* PortList;
  QPushButton* ChangeList;
  QPushButton* MoveBelow;
  QPushButton* MoveAbove;
  QPushButton* New;
  QPushButton* Apply;
  QCheckBox* Monitored;

 private:
  void SelectRowOf(QListWidget* list, const TMonitorNode* node);
  void ListSelChange(QListWidget* list, QListWidget* other);
  TMonitorNode* fCurrent = nullptr;
  TComponentInformation* fCurrentOwner = nullptr;
  bool fModified = false;
};

extern TTBSigPropDialog* gTBSigPropDialog;
void InitTBSigPropDialog(QWidget* mainWindow);
void CreateTBSigPropDialog(QWidget* parent);
void CancelTBSigPropDlg();
void RemoveTBSigPropDlg();
