#pragma once
// The user properties of the program, the diagram, a row, a parameter value
// or a parameter instance, and the macros of the active diagram: lists of
// named texts edited in place.  Add and Delete change the list at once (a
// later Cancel keeps those changes); OK adds or updates the pair still in
// the name and value fields and records one undo step.
#include <string>

#include "app/controls/selfsizing.h"
#include "dialogs/misc/dialogbase.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TLibrary;
class TParmList;
class TProp;
class TPropList;
class TSigObjList;

// One list line of a property or macro: name, tab, value.
std::string MakePropString(const TProp* p);
std::string MakeMacroString(const TProp* p);
// The macro name of a typed text: the text between one pair of percent
// signs ("abc", "%abc" and "abc%" all give "%abc%"; "a%b" gives "%a%b%").
std::string MacroNameFromField(const std::string& text);
// The short name of a parameter library file: the text after its "*"
// directory mark up to the first ".", with "/" as ":"; empty without "*".
std::string LibraryShortName(const std::string& file);

class TPropDialog : public TDialogBase {
 public:
  enum : int {
    IDC_KIND = 101,
    IDC_OBJECTS = 102,
    IDC_NAME = 103,
    IDC_VALUE = 104,
    IDC_PROPS = 105,
    IDC_ADD = 106,
    IDC_DELETE = 107,
  };
  enum : int { kApplication = 0, kProject = 1, kSignal = 2, kParameter = 3, kInstance = 4 };
  static const char* const kKindNames[5];

  // kind -1 opens on the application's properties; the object of that
  // name (a row, a parameter value or an instance of that kind) is
  // selected once (null: the first).
  TPropDialog(QWidget* parent, int kind, const char* objectName);

  void SetupWindow();
  void HandleObjectTypeChange();
  void HandleObjectChange();
  void FillPropList();
  void HandleNameKillFocus();
  void HandleListChange();
  void Add();
  void HandleAddClicked() { Add(); }
  void HandleDeleteClicked();
  void CmOk() override;

  // The list being edited (null when the kind has no object).
  TPropList* CurrentProperties() const { return fProps; }

  QComboBox* Kind = nullptr;
  QListWidget* Objects = nullptr;
  QLineEdit* Name = nullptr;
  QLineEdit* Value = nullptr;
  QListWidget* Props = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* DeleteButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int fKind;
  std::string fPreset;
  TPropList* fProps = nullptr;
};

void ExecutePropDialog(QWidget* parent, int kind, const char* objectName);

// --- macros ------------------------------------------------------------------------------------

class TMacroDialog : public TSelfSizingDialog {
 public:
  enum : int { IDC_NAME = 101, IDC_VALUE = 102, IDC_MACROS = 103, IDC_ADD = 104, IDC_DELETE = 105 };
  explicit TMacroDialog(QWidget* parent);
  ~TMacroDialog() override;

  void SetupWindow() override;
  void FillMacroList();
  void FillValueList();
  void HandleNameKillFocus();
  void HandleListChange();
  void Add();
  void HandleAddClicked() { Add(); }
  void HandleDeleteClicked();
  void CmOk();
  void accept() override { CmOk(); }

  QLineEdit* Name = nullptr;
  QComboBox* Value = nullptr;
  QListWidget* Macros = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* DeleteButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

// The one macro dialog of the program (null before InitMacroDlg and after
// RemoveMacroDlg).
extern TMacroDialog* gMacroDlg;
void InitMacroDlg(QWidget* mainWindow);
// Shows the dialog, its lists filled from the active diagram.
void CreateMacroDialog();
// Closes it as Cancel does (the diagram was cleared).
void CancelMacroDlg();
void RemoveMacroDlg();
// The value list follows the diagram's parameter libraries.
void UpdateMacroValueList();
void ExecuteMacroDialog(QWidget* parent);
