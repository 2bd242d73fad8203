#pragma once
// The Parameter Properties dialog: one parameter instance with its named
// value, or a value with all its instances at once (a free parameter only
// that way).  Fields go to the model as the user leaves them, so the
// diagram and the table follow while the dialog is open; OK applies once
// more and records one undo step, Cancel puts back the state saved when the
// dialog was pointed at its current target.  The dialog is modeless and
// exists once (gParmDlg); asking it for another target while it is shown
// re-targets it.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "app/controls/selfsizing.h"
#include "core/dlistiter.h"
#include "core/observer.h"
#include "dialogs/misc/terrichedit.h"
#include "dialogs/parameter/libdlg.h"
#include "dialogs/parameter/parminfo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TParm;
class TParmData;
class TParmDataList;
class TParmList;

// The kind names, by TParmType (index 0 unused).
extern const char* const ParmStrings[8];
// The display-label box's texts and the label value of each position.
extern const char* const DisplayLabelList[10];
extern const TParmLabel DisplayLabelValues[10];
// The characters a name may not hold (gInvalidParmChars) become
// underscores; true when any was replaced.
bool ConvertIllegalCharsToUnderscores(std::string& name);

class TParmPropertiesDialog;

// A formula field of the dialog: F3 opens the library dialog with the field
// as its receiver, and names picked there go in at the caret.
class TParmLibEdit : public TTerRichEdit, public TParmReceiver {
 public:
  TParmLibEdit(TParmPropertiesDialog* dialog, int id);
  // At the caret, replacing a selection; with nothing selected the caret
  // goes to the end of the first line first.  The dialog applies at once.
  void ReceiveParameters(const char* text) override;
  void ReceiveAllParameterData(const char*, const char*, const char*, const char*) override {}
  void Choices();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TParmPropertiesDialog* fDialog;
};

class TParmPropertiesDialog : public QDialog, public TObserver, public TParmReceiver {
 public:
  enum : int {
    IDC_NAME = 5201,
    IDC_MIN = 5202,
    IDC_MAX = 5203,
    IDC_COMMENT = 5204,
    IDC_CUSTOM = 5205,
    IDC_MINVALUE = 5206,
    IDC_MAXVALUE = 5207,
    IDC_INSTANCE = 5208,
    IDC_MARGIN = 5209,
    IDC_CHANGEALL = 5210,
    IDC_HIDDENINTABLE = 5211,
    IDC_HIDEINSTANCE = 5212,
    IDC_USERPLACED = 5213,
    IDC_OUTARROWS = 5214,
    IDC_HDLGEN = 5215,
    IDC_APPLYINPUT = 5216,
    IDC_DISPLAYLABEL = 5217,
    IDC_CLOCKEDGE = 5218,
    IDC_CLOCK = 5219,
    IDC_CORRELATION = 5220,
    IDC_HDLCODE = 5221,
    IDC_PREVIOUS = 5222,
    IDC_NEXT = 5223,
    IDC_APPLY = 5224,
    IDC_CLOCKCAPTION = 5225,
    IDC_CHOICES = 5226,
  };

  explicit TParmPropertiesDialog(QWidget* parent);
  ~TParmPropertiesDialog() override;

  // Targeting.
  void SetToNewParmData(TParmData* data);
  void SetToNewParm(TParm* instance);
  void SetFocusFromColumn(int column);

  // Moving data between the controls and the model.
  void SetControls();
  void ToDialog();
  bool FromDialog();
  bool CheckControls();
  bool AreParmExprsOk();
  void SetDisplayMargin(TParmData* data, TParm* instance);

  // The walk of Previous and Next.
  void EnableNextPrev();
  bool GoNextParmInstance();
  bool GoPrevParmInstance();
  void NextClicked();
  void PreviousClicked();
  void ChangeAllInstancesClicked();

  void EnableParmInstanceControls(bool enable);
  void EnableClockBoxes(bool on);
  void EnableCorButton(bool on);
  TMyString GetDisplayText(const TMyString& value) const;
  void KillDialog();
  // Applies the fields to the target; when that changed it, records one
  // undo step for it and marks the diagram modified.  False as FromDialog.
  bool ApplyAndRecord();
  void CmOk();
  void CancelDialog();
  void HandleApplyClicked();

  void ObserverNotified(int code, void* object) override;

  // --- library names ----------------------------------------------------------
  // The receiver the library dialog is to use: the formula field that has
  // the dialog's focus, else the dialog; none while the dialog is closed.
  TParmReceiver* GetReceiver();
  // A "+name" picked in the library dialog goes into the formulas for which
  // the library value has one.
  void ReceiveParameters(const char* text) override;
  // The library value's whole definition replaces the fields and applies.
  void ReceiveAllParameterData(const char* name, const char* min, const char* max, const char* comment) override;
  void Choices();
  // Joins the active diagram's value and instance lists (leaving the
  // lists it watched before).
  void WatchActiveLists();

  // The opening of the dialog (the free functions call these).
  void OpenFor(TParm* instance);
  void OpenFor(TParmData* data, int column);

  TParmData* CurParmData = nullptr;
  TParm* CurParm = nullptr;
  bool Applying = false;
  bool Closed = true;
  int NameError = 0;
  TParmInfo Info;

  TTerRichEdit* Name;
  TParmLibEdit* Min;
  TParmLibEdit* Max;
  TTerRichEdit* Comment;
  TTerRichEdit* Custom;
  QLabel* MinValue;
  QLabel* MaxValue;
  QLabel* InstanceCaption;
  QLabel* Margin;
  QLabel* ClockCaption;
  QCheckBox* ChangeAll;
  QCheckBox* HiddenInTable;
  QCheckBox* HideInstance;
  QCheckBox* UserPlacedBox;
  QCheckBox* OutArrows;
  QCheckBox* HdlGen;
  QCheckBox* ApplyInput;
  QComboBox* DisplayLabel;
  QComboBox* ClockEdge;
  QComboBox* Clock;
  QPushButton* CorButton;
  QPushButton* HdlButton;
  QPushButton* PrevButton;
  QPushButton* NextButton;
  QPushButton* ApplyButton;
  QPushButton* ChoicesButton;

 protected:
  void accept() override { CmOk(); }
  void reject() override { CancelDialog(); }
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void SetParmIteratorsFromParm();
  void PlaceDataCursor();
  void EvChildInvalid();
  void SetValueTexts(bool onlyWhenClocked);
  TParmDataList* fValues = nullptr;
  TParmList* fParms = nullptr;
  // The cursors: an element of the value list (its head: before the first
  // entry, its tail: past the last) and of the current value's instances.
  DListElement<TParmData*>* fData = nullptr;
  DListElement<TParm*>* fInst = nullptr;
  bool fNameModified = false;
  bool fMinModified = false;
  bool fMaxModified = false;
  bool fCommentModified = false;
  bool fCustomModified = false;
  bool fLoading = false;
  // Each kind keeps its own place on the screen, under "<Kind> Properties".
  TSelfSizingWindow fPlacement{*this, "Parameter Properties", false};
};

extern TParmPropertiesDialog* gParmDlg;
void InitParmPropertiesDlg(QWidget* parent);
void RemoveParmPropertiesDlg();
void CreateParmPropertiesDlg(TParm* instance);
void CreateParmPropertiesDlg(TParmData* data, int column);
void ReshowParmDlgIfHid();
void CancelParmPropertiesDlg();
// The receiver the open Parameter Properties dialog offers (null: none).
TParmReceiver* GetGlobalReceiver();
// The key typed in the parameter table arrives in the field that has the
// focus now.
void SendKeyDownToParmDlg(int key, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat, int count);
// The HDL code dialog of a delay, sample or triggered sample instance.
std::function<void(QWidget*, TParm*)>& HdlCodeDialogHook();
