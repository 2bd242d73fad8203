#pragma once
// TRadixDialog: the modeless dialog "Create User-Defined Radix" in which the
// user creates, edits and deletes the active diagram's user-defined
// radixes: a radix's name, its default radix and its value/translation
// pairs.  Each change goes into the diagram at once and marks the document
// modified, so that closing asks to save it.  Translations are shown, never
// stored into waveforms: rows keep their values, and the drawing looks the
// translations up.
#include <QString>
#include <string>

#include "dialogs/misc/dialogbase.h"

class QComboBox;
class QListWidget;
class QPushButton;
class TUserDefinedRadix;

class TRadixDialog : public TDialogBase {
  Q_OBJECT
 public:
  explicit TRadixDialog(QWidget* parent);
  ~TRadixDialog() override;

  void SetupWindow();
  void FillRadixNames();
  void FillDefaultRadix();
  void ClearRadixNodeBoxes();
  void FillRadixNodeBoxes();

  void HandleRadixNameUpdate();
  void HandleRadixNameSetFocus();
  void HandleRadixNameSelected();
  void HandleRadixNameAddClicked();
  void HandleRadixNameDeleteClicked();
  void HandleDefaultRadixSelected();
  void HandleStateValueUpdate();
  void HandleStateValueSelected();
  void HandleTranslationUpdate();
  void HandleTranslationSetFocus();
  void HandleTranslationSelected();
  void HandleListSelected();
  void HandleListAddClicked();
  void HandleListDeleteClicked();
  void CmOk() override { EndOk(); }
  void CmClose() { EndCancel(); }

  // Rows of the deleted radix (plain signals and buses) take its default
  // radix, the signals' values converted.
  void UpdateUserDefinedRadix(const char* name, const char* defaultRadix);
  // Every pair's value rewritten from the old default radix to the new one.
  void UpdateStateTranslations(const char* oldRadix, const char* newRadix);
  bool IsDupTranslation(const std::string& translation, int leaveOut) const;

  TUserDefinedRadix* Current() const { return fCurrent; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The diagram's radix at position i of its list, or null.
  static TUserDefinedRadix* RadixAt(int i);
  void Changed();
  void UsePlaceholder();
  // False (and the placeholder current) when the current radix is no
  // longer one of the active diagram's.
  bool CurrentIsLive();

  TUserDefinedRadix* fCurrent = nullptr;  // in the diagram's list, or fPlaceholder
  TUserDefinedRadix* fPlaceholder;        // owned; in no list
  std::string fLastValue, fLastTranslation;
  // The pair the user picked last (list, value or translation box), which
  // a new translation may repeat; -1: none.  Qt moves a box's current
  // entry as the user types, so that cannot stand for the pick.
  int fPicked = -1;
  bool fEditEnding = false;  // a value or translation edit is ending
  bool fFilling = false;

  QComboBox* fName;
  QPushButton* fAddRadix;
  QPushButton* fDeleteRadix;
  QComboBox* fDefault;
  QComboBox* fValue;
  QComboBox* fTranslation;
  QListWidget* fPairs;
  QPushButton* fAddPair;
  QPushButton* fDeletePair;
};

extern TRadixDialog* gRadixDialog;

// Makes the one instance (its window not shown yet).
void InitRadixDialog(QWidget* mainWindow = nullptr);
// Shows the dialog, filled from the active diagram when it was closed.
void CreateRadixDialog(QWidget* unused = nullptr);
// A project clear: the dialog closes.
void CancelRadixDlg();
// The main frame goes: the instance is deleted.
void RemoveRadixDlg();
