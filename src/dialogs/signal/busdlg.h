#pragma once
// The Bus State dialog: the value of one segment of a row.  For a bus the
// value is its members' states, typed over in binary or hexadecimal; for a
// signal it is the segment's state text, which may be written in another
// radix for this segment alone.  Previous and Next walk the row's segments
// with the diagram's selection and scroll position following.  Modeless and
// made once; OK records one undo step.
#include <string>

#include "app/controls/selfsizing.h"
#include "core/mystring.h"
#include "core/observer.h"
#include "model/events/eventiterator.h"
#include "model/signals/statevar.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TColumnHeaderComboBox;
class TEditBinary;
class TFileAssocComboBox;
class THistoryControl;
class TEditHex;
class TSignalObj;
class TSigObjList;

class TBusDialog : public TSelfSizingDialog, public TObserver {
 public:
  explicit TBusDialog(QWidget* parent);
  ~TBusDialog() override;

  enum : int {
    IDC_BINARY = 1401,
    IDC_HEX,
    IDC_STATETEXT,
    IDC_RADIX,
    IDC_PREVSEGMENT,
    IDC_NEXTSEGMENT,
    IDC_FILEHANDLE,
    IDC_COLUMN,
    IDC_ROW,
  };
  static QString IdName(int id) { return QString("IDC_%1").arg(id); }

  void SetupWindow() override;
  void SetToNewSigObj(TSignalObj& row, TEventIterator& seg);
  void UpdateOldSigObj();
  void CleanUpForOldSigObj();
  virtual void FillEditBoxes();
  virtual void CheckNextPrev();
  void SetupForSignal();
  void EnableEditBoxes(bool enable);
  void SetDefaultRadix();
  void SetSegmentState();
  void EnsureVisible();

  void HandleBinChange();
  void HandleHexChange();
  void HandleRadixChange();
  void HandleFileHandleChange();
  void HandleNextSegmentClicked() { Step(true); }
  void HandlePrevSegmentClicked() { Step(false); }
  void CmOk();
  void CancelDialog() override;
  void accept() override { CmOk(); }
  void reject() override { CancelDialog(); }
  void ObserverNotified(int code, void* data) override;
  TSigObjList* ObservedList() const { return fObserved; }
  // Lets go of the segment and closes without writing (its diagram is going).
  void Detach();

  TSignalObj* Bus = nullptr;
  TSignalObj* Signal = nullptr;
  TEventIterator Segment;
  TStateVector Vector;
  QWidget* FocusField = nullptr;
  bool Updating = false;
  TMyString RadixName;

  TEditBinary* Binary = nullptr;
  TEditHex* Hex = nullptr;
  QLabel* BinaryLabel = nullptr;
  QLabel* HexLabel = nullptr;
  QLineEdit* State = nullptr;
  QLabel* StateLabel = nullptr;
  QComboBox* Radix = nullptr;
  QLabel* RadixLabel = nullptr;
  TFileAssocComboBox* FileHandle = nullptr;
  TColumnHeaderComboBox* Column = nullptr;
  THistoryControl* RowBox = nullptr;
  QLabel* FileHandleLabel = nullptr;
  QLabel* ColumnLabel = nullptr;
  QLabel* RowLabel = nullptr;
  QPushButton* Prev = nullptr;
  QPushButton* Next = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;

 private:
  TSignalObj* Row() const { return Bus ? Bus : Signal; }
  void ShowVector();
  void SetLimits();
  void Step(bool forward);
  // Stores a signal segment's file binding; false (after the message) when
  // the binding is invalid and the dialog stays on the segment.
  bool CheckFileBinding();
  // The radix of the file column the state text refers to, in the list.
  void ShowFileRadix();
  // The bus's members take the dialog's value where it differs; true when
  // they changed.
  bool WriteBusMembers();
  void Observe(TSigObjList* list);
  TSigObjList* fObserved = nullptr;
  // Something was written to the diagram since the last undo step.
  bool fWritten = false;
};

extern TBusDialog* gBusDlg;

void InitBusVectorDlg(QWidget* parent);
void RemoveBusVectorDlg();
void CreateBusVectorDialog(TSignalObj& row, TEventIterator& seg);
void UpdateBusDlg(TSignalObj& row, TEventIterator& seg);
void CancelEditBusDlg();
void SetBusVectorDialogFocus();
