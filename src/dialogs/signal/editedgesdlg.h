#pragma once
// The Edit Waveform Edges dialog: deletes the edges of a time range, or
// moves each of them to the time a Perl edge equation gives for it.  It
// acts on the rows selected in the active diagram's signal-name column, or
// on all rows when none is selected.  Modeless and made once; its values
// live as long as the object, so they survive closing and opening again.
#include <string>

#include "app/controls/selfsizing.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class THistoryControl;
class TSigObjList;

// What the dialog shows and reads back; the texts are bounded as the
// fields are.
struct TEditEdgesRecord {
  static constexpr unsigned kTimeLength = 15;
  static constexpr unsigned kEquationLength = 399;
  std::string from;
  std::string to;
  std::string equation = "$time + 100";
  int mode = 1;  // 0 Delete, 1 Transform
};

class TEditEdgesDialog : public TSelfSizingDialog {
 public:
  explicit TEditEdgesDialog(QWidget* parent);
  ~TEditEdgesDialog() override;

  enum : int {
    IDC_FROMTIME = 1101,
    IDC_TOTIME = 1102,
    IDC_FROMUNIT = 1103,
    IDC_TOUNIT = 1104,
    IDC_EDGEEQUATION = 1105,
    IDC_DELETEEDGES = 1106,
    IDC_TRANSFORMEDGES = 1107,
    IDC_APPLY = 1108,
  };
  static QString IdName(int id) { return QString("IDC_%1").arg(id); }

  void SetupWindow() override;
  void ToDialog();
  void FromDialog();
  // Runs the chosen operation on the chosen rows and records it.
  void EditEdges();
  void DeleteEdges();
  // False when the equation failed and nothing moved.
  bool MoveEdges();

  void CmDeleteEdgesClicked();
  void CmTransformEdgesClicked();
  void CmOk();
  void CmApply();

  TEditEdgesRecord Record;
  // The range last read, in display units.
  double From = 0.0;
  double To = 0.0;

  QLineEdit* FromTime = nullptr;
  QLineEdit* ToTime = nullptr;
  QLabel* FromUnit = nullptr;
  QLabel* ToUnit = nullptr;
  THistoryControl* Equation = nullptr;
  QRadioButton* Delete = nullptr;
  QRadioButton* Transform = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Apply = nullptr;
  QPushButton* Cancel = nullptr;

  void accept() override { CmOk(); }

 private:
  // The diagram's extent: from one base unit before its earliest edge
  // (never after 0) to its last output time.
  void ComputeRange();
  void ShowRange();
  // The rows the operation acts on.
  static TSigObjList* ChosenRows();
  // Whether the last FromDialog found a range to act on.
  bool fRangeGiven = false;
};

extern TEditEdgesDialog* gEditEdgesDialog;

// Makes the dialog as a child of the main window, without showing it.
void InitEditEdgesDialog(QWidget* mainWindow);
// Shows the dialog, or brings it to the top when it is open already (its
// fields are then left as they are).  The parent is not used.
void CreateEditEdgesDlg(QWidget* parent);
// Closes the dialog as Cancel does, when it is open.
void CancelEditEdgesDlg();
// Deletes the dialog.
void RemoveEditEdgesDlg();
