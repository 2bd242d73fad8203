#pragma once
// The correlation groups of one parameter value: which groups it belongs
// to with their percentages, joining a new or an existing group, changing
// a group's percentage, leaving a group, taking another member out, and
// deleting a group.  Changes take effect at once; OK and Apply commit the
// Parameter Properties dialog that opened this one.  Membership is kept
// two-way: the value's list of groups and the group's members agree.
#include <string>

#include "core/mystring.h"
#include "dialogs/misc/dialogbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TCorrelationGroup;
class TParmData;

// A group-list line: the name, a tab and the percentage text.
std::string MakeCorGroupString(const char* name, const char* percent);
// Some value of the diagram's own table belongs to a group of that name.
bool SharedCorGroup(TParmData* unused, const TMyString& name);
// The percentage text as the dialog reads it: blanks dropped, a fraction
// cut, anything else that is no digit 0, above 100 100.
std::string ReadPercentText(const std::string& text);

class TCorrelationDialog : public TDialogBase {
 public:
  enum : int {
    IDC_TITLE = 5301,
    IDC_CORLIST = 5302,
    IDC_CORNAME = 5303,
    IDC_PERCENT = 5304,
    IDC_MEMBERS = 5305,
    IDC_ADD = 5306,
    IDC_REMOVE = 5307,
    IDC_DELETE = 5308,
    IDC_DELETEMEMBER = 5309,
    IDC_APPLY = 5310,
  };

  // data: the value edited (the Parameter Properties dialog's).
  TCorrelationDialog(QWidget* parent, TParmData* data);

  void SetupWindow();
  void HandleCorListSelected();
  void HandleEditUpdate();
  void HandleNameSelChange();
  void HandleAddClicked();
  void HandleRemoveCorGroupClicked();
  void HandleDeleteCorGroupClicked();
  void HandleParmDeleteClicked();
  void CmApply();
  void CmOk() override;
  // Reads and corrects the percentage field.
  int ReadValue();

  TParmData* Data;
  QLabel* Title;
  QListWidget* CorList;
  QComboBox* NameBox;
  QLineEdit* Percent;
  QListWidget* Members;
  QPushButton* AddButton;
  QPushButton* RemoveButton;
  QPushButton* DeleteButton;
  QPushButton* DeleteMemberButton;

 private:
  void FillParmList();
  TCorrelationGroup* OwnGroup(const std::string& name) const;
  std::string SelectedName() const;
  void DeleteCorGroup(const std::string& name);
  void AfterLineRemoved(int line);
};

// Runs the dialog modally for the Parameter Properties dialog's value.
void CreateCorrelationDialog(QWidget* parent);
