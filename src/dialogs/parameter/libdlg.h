#pragma once
// The library dialog: the user's access to parameter libraries.  It is
// modeless and exists once (gLibDlg).  Three views, chosen at its top:
//   current list - the active diagram's libraries: add files, remove them,
//                  move the reference-name marker, save libraries to files;
//   default list - the libraries every new diagram starts with;
//   view parts   - the libraries with the diagram's own table first: look at
//                  their values, copy them into the diagram, put their names
//                  into a formula, or replace a parameter's definition.
// Names and definitions go to a receiver (TParmReceiver): the Parameter
// Properties dialog or one of its formula fields.
//
// While the view-parts view is shown the diagram's own table is the first
// entry of the dialog's library list; it leaves that list at every change
// of view and on every close, so that no list ever deletes it.
#include <QListWidget>
#include <string>
#include <vector>

#include "app/controls/selfsizing.h"
#include "core/observer.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TLibList;
class TLibrary;
class TParmDataList;
class TParmList;

enum TLibDlgView : int { LibDlgCurrentList, LibDlgStartupList, LibDlgViewParts };

// Takes parameter names and definitions from the library dialog.
class TParmReceiver {
 public:
  virtual ~TParmReceiver() = default;
  // Puts the text into the receiver's formula.
  virtual void ReceiveParameters(const char* text) = 0;
  // Takes over the whole definition of one parameter value.
  virtual void ReceiveAllParameterData(const char* name, const char* min, const char* max, const char* comment) = 0;
};

// A list box that scrolls a second one with it (vertically only).
class TConnectedScrollListBox : public QListWidget {
 public:
  TConnectedScrollListBox(QWidget* parent, int id, QListWidget* connected);

 private:
  QListWidget* fConnected;
};

class TLibPreferencesDialog : public TCancelOnCloseDialog, public TObserver {
 public:
  enum : int {
    IDC_CURRENTLIST = 5301,
    IDC_DEFAULTLIST = 5302,
    IDC_VIEWPARTS = 5303,
    IDC_LISTCAPTION = 5304,
    IDC_PATHLIST = 5305,
    IDC_PATHLABEL = 5306,
    IDC_REFNAMELIST = 5307,
    IDC_MOVEINTONAME = 5308,
    IDC_MOVEINTOPATH = 5309,
    IDC_BROWSE = 5310,
    IDC_REMOVE = 5311,
    IDC_SAVE = 5312,
    IDC_FULLPATHNAMES = 5313,
    IDC_WORKINGDIR = 5314,
    IDC_LIBRARIES = 5315,
    IDC_PARTS = 5316,
    IDC_PARTSLABEL = 5317,
    IDC_FINDPART = 5318,
    IDC_SELECTALL = 5319,
    IDC_DESELECTALL = 5320,
    IDC_INTOPROJECT = 5321,
    IDC_INTOFORMULA = 5322,
    IDC_REPLACEPARM = 5323,
    IDC_LOADTOMEM = 5324,
    IDC_REFNAMELABEL = 5325,
  };
  enum TMoveDirection : int { MoveIntoName = 0, MoveIntoPath = 1 };

  TLibPreferencesDialog(QWidget* parent, int resId, int view, TParmReceiver* receiver, TLibList* list);
  ~TLibPreferencesDialog() override;

  void SetupWindow();
  // Shows the window in the view (when it is hidden) or applies the view
  // again and brings it to the top.
  void Open();
  void SetReceiver(int view, TParmReceiver* receiver, TLibList* list);
  void NewReceiver(TParmReceiver* receiver);
  TParmReceiver* GetReceiver() const { return Receiver; }
  int GetView() const { return View; }
  TLibList* GetDialogLibList() const { return DialogLibs; }
  TLibList* GetEditedList() const { return EditedList; }
  TLibrary* GetDisplayedLibrary() const { return Displayed; }

  // --- views -----------------------------------------------------------------
  void ShowControlsBasedOnDialogView();
  void SetCurrLibList();
  void EnableArrowButtons();
  void HandleSelectionSync(QListWidget* from);
  // The selected rows of the path list, in ascending order.
  std::vector<int> SelectedRows() const;
  int GetSelectedLibStrings(std::vector<std::string>& strings) const;

  // --- edit views --------------------------------------------------------------
  void HandleMoveDir(TMoveDirection direction);
  void RemoveSelectedItems();
  void HandleBrowse();
  void HandleSaveClicked();
  void LibListChanged();
  // A new row for a library just appended to the edited list, selected.
  void AddBrowsedLibrary(TLibrary* lib);

  // --- view parts --------------------------------------------------------------
  void HandleLibraries();
  void DisplayPartsFromLibrary(TLibrary* lib);
  void EnablePartButtons();
  void HandleFindPart();
  void HandleSelectAll(bool select);
  void HandleIntoProject();
  void InsertSelectedIntoFormula();
  void HandleReplaceParameter();
  void HandlePartDoubleClick();
  // The part row of a value: name " \t[" min "," max "]\t " comment.
  static std::string PartRow(const class TParmData* value);

  // --- closing -------------------------------------------------------------------
  void CmOk();
  void CancelDialog() override;
  bool CanClose();
  void reject() override { CancelDialog(); }
  void accept() override { CmOk(); }

  void ObserverNotified(int code, void* data) override;

  // --- controls ------------------------------------------------------------------
  QRadioButton* CurrentButton;
  QRadioButton* DefaultButton;
  QRadioButton* ViewPartsButton;
  QLabel* ListCaption;
  QListWidget* PathList;
  QLabel* PathLabel;
  QLabel* RefNameLabel;
  TConnectedScrollListBox* RefNameList;
  QPushButton* MoveNameButton;
  QPushButton* MovePathButton;
  QPushButton* BrowseButton;
  QPushButton* RemoveButton;
  QPushButton* SaveButton;
  QCheckBox* FullPathNames;
  QLabel* WorkingDir;
  QListWidget* Libraries;
  QListWidget* Parts;
  QLabel* PartsLabel;
  QLineEdit* FindPart;
  QPushButton* SelectAllButton;
  QPushButton* DeselectAllButton;
  QPushButton* IntoProjectButton;
  QPushButton* IntoFormulaButton;
  QPushButton* ReplaceButton;
  QCheckBox* LoadToMem;

 private:
  // The library at the selected Libraries row (null when none).
  TLibrary* SelectedLibrary();
  // The diagram's own table leaves the dialog's list.
  void RemoveOwnTable();
  void Close(bool ok);
  // Watches the active diagram's own table and instances while shown.
  void Watch(bool on);
  void SetEditWidgetsVisible(bool on);

  int View;
  TLibList* EditedList = nullptr;
  TLibrary* Displayed = nullptr;
  TLibList* DialogLibs = nullptr;
  TParmReceiver* Receiver = nullptr;
  bool fLoadToMemAtOpen = true;
  TParmDataList* fWatchedValues = nullptr;
  TParmList* fWatchedParms = nullptr;
  QWidget* fEditPage = nullptr;
  QWidget* fPartsPage = nullptr;
};

extern TLibPreferencesDialog* gLibDlg;

void InitLibDlg(QWidget* mainWindow);
void CreateLibDialog(QWidget* parent, int view, TParmReceiver* receiver, TLibList* list);
void CancelLibraryDlg();
void RemoveLibDlg();
// The dialog's window while it is shown (owner of library messages), else
// null.
QWidget* GetLibDlgHandle();
// The file-open dialog that adds library files to the list.
void ExecuteLibBrowseDialog(TLibList& list, TLibPreferencesDialog& dialog);
// Typed file names: -1 after "Wildcard characters are not supported." when
// a name holds '*' or '?'; otherwise the names (each prefixed with the
// working directory when asked and relative) and their count.
int DetermineFileNames(QWidget* owner, const std::vector<std::string>& typed, std::vector<std::string>& names,
                       bool prefixWithWorkingDirectory);
