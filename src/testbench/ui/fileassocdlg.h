#pragma once
// The file association dialog: binds data files to the file handles of the
// project's test bench, by association type ("Signal Input" in VHDL
// projects, "Sample Output", "Store in Memory").  Modeless; one instance,
// made hidden at start-up.  Every Add and Delete changes the project's
// lists at once; OK marks the project modified when something changed.
#include <string>

#include "dialogs/misc/dialogbase.h"
#include "testbench/compinfo.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

inline constexpr const char* FILEASSOC_FILE_FILTER = "File IO (*.txt);;All Files (*)";

class TFileAssocDialog : public TDialogBase {
 public:
  enum : int {
    IDC_TYPE = 101,
    IDC_HANDLE = 102,
    IDC_RADIX = 103,
    IDC_FILENAME = 104,
    IDC_ASSOCLIST = 105,
    IDC_ADD = 106,
    IDC_DELETE = 107,
    IDC_BROWSE = 108,
  };
  explicit TFileAssocDialog(QWidget* parent);
  ~TFileAssocDialog() override;

  void SetupWindow();
  TComponentInformation* GetComponentInformation();
  TComponentInformation::TAssocList* GetFileAssocList();
  void FillCombosByLanguage();
  void FillFileHandleAndFileAssocList();
  void ClearLists();
  void AddFileAssocToList(TFileAssocNode* node, bool trimRadix = false);
  void SetNewRadix(TFileAssocNode* node);
  void SetFileNameTextRadix(const std::string& handle);
  void SetFileNameText(TFileAssocNode* node);

  void HandleAddFileAssoc();
  void HandleDeleteFileAssoc();
  void HandleChangeFileHandle();
  void HandleChangeFileAssocType();
  void HandleListChangeAssoc();
  void Browse();
  void CmOk() override;
  void CmCancel() override;

  // Row i of the association list as its texts joined by tabs.
  std::string RowText(int i) const;
  bool IsModified() const { return fModified; }

  QComboBox* Type;
  QComboBox* Handle;
  QComboBox* Radix;
  QLineEdit* FileName;
  QTreeWidget* List;
  QPushButton* Add;
  QPushButton* Delete;

 private:
  bool fModified = false;
};

// The one instance (null before InitFileAssocDialog and after
// RemoveFileAssocDlg).
extern TFileAssocDialog* gFileAssocDialog;
void InitFileAssocDialog(QWidget* mainWindow);
void CreateFileAssocDialog(QWidget* parent);
void CancelFileAssocDlg();
void RemoveFileAssocDlg();
