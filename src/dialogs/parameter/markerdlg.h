#pragma once
// TEditMarkerDialog: edits one time marker: name, type and the type's
// argument, for-loop values, a time break's compression, comment, label
// choice and custom label, snapping, the edge link and the attachment.
//
// The label choice and the edge link show on the diagram while the dialog
// is open; Cancel puts back everything the dialog changed, and OK records
// the undo step "Edit Marker" only when the marker changed.
#include <string>

#include "core/prop.h"
#include "dialogs/misc/dialogbase.h"

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TEditF;
class TEditInt;
class THistoryControl;
class TTerRichEdit;
class TTimeMarker;

class TEditMarkerDialog : public TDialogBase {
  Q_OBJECT
 public:
  // Label list entries in order; entry 0 is preference 5 (the style's).
  static constexpr int kLabelEntries = 8;
  static int EntryToPref(int entry);
  static int PrefToEntry(int pref);

  TEditMarkerDialog(QWidget* parent, TTimeMarker& marker);

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void SetWhileReturnControls(const char* type);

  void CmOk() override;
  void CmCancel() override;
  void CmMarkerTypeChanged();
  void CmAbsoluteTimeSetFocus();
  void CmRelativeTimeSetFocus();
  void HandleDisplayLabelChanged();
  void HandleCustomSetFocus();
  void CmHandleConnectToEdgeClicked();

  int AttachMode() const { return fAttachMode; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The marker's record as the undo snapshot would hold it.
  std::string Record() const;
  void ShowForLoop(bool show, bool enable);
  void ApplyLabelChoice();

  TTimeMarker& fMarker;
  QLineEdit* fName;
  THistoryControl* fType;
  QLabel* fArgCaption;
  THistoryControl* fArg;
  TEditF* fCompress;
  QLabel* fCompressUnit;
  QLineEdit* fComment;
  QLabel* fAttached;
  QRadioButton* fKeep;
  QRadioButton* fFix;
  QRadioButton* fToEdge;
  TEditF* fAbsolute;
  TEditInt* fRelative;
  QCheckBox* fSnap;
  QCheckBox* fConnect;
  QLineEdit* fLoop[4];  // begin, end, increment, index
  QLabel* fLoopCaption[4];
  QComboBox* fLabel;
  TTerRichEdit* fCustom;

  int fAttachMode = 4;  // 4 keep, 0 fix to the time, 1 attach to an edge
  bool fConnectToggled = false;
  bool fLoading = false;
  // What Cancel puts back.
  TPropList fSavedProps;
  int fSavedPref = 0;
  std::string fSavedLabel, fSavedLabelRTF;
  std::string fRecordAtOpen;
};

// Runs the marker dialog on the marker; answers the dialog's result.
int CreateEditMarkerDialog(QWidget* parent, TTimeMarker* marker);
