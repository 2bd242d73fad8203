#pragma once
// The template dialog: copies a test-bench template into a new file, by
// default in the project's folder, and may add the copy to the project.
#include <QLineEdit>
#include <functional>
#include <string>

#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QPushButton;
class TSimulationProject;

// The project windows lie above this library: the shell installs how the
// dialog reaches the open project (made when none is open) and how a file
// joins it (marking the project changed and refreshing its tree).
struct TTemplateProjectHooks {
  std::function<TSimulationProject*()> CurrentProject;
  std::function<void(const std::string&)> AddFileToProject;
};
TTemplateProjectHooks& TemplateProjectHooks();

inline constexpr const char* TEMPLATE_FILE_FILTER = "HDL Template Files (*.v *.vhd);;All Files (*)";

// The template's field: leaving it gives the new-file field its file name.
class TTemplateEdit : public QLineEdit {
 public:
  TTemplateEdit(QWidget* parent, int id);
  void SetSisterEditBox(QLineEdit* sister) { fSister = sister; }
  void EvKillFocus();

 protected:
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QLineEdit* fSister = nullptr;
};

class TTemplateDialog : public TDialogBase {
 public:
  enum : int {
    IDC_TEMPLATEFILE = 101,
    IDC_NEWFILE = 102,
    IDC_ADDTOPROJECT = 103,
    IDC_BROWSEORIG = 104,
    IDC_BROWSENEW = 105,
  };
  explicit TTemplateDialog(QWidget* parent);
  ~TTemplateDialog() override;

  void SetupWindow();
  void ToDialog();
  bool FromDialog();
  void CmOk() override;
  void BrowseOrig();
  void BrowseNew();

  QCheckBox* AddToProject;
  TTemplateEdit* Template;
  QLineEdit* NewFile;

 private:
  void Browse(QLineEdit* field, const char* title);
  std::string fSavedDir;
};

// Runs the dialog modally over the parent.
void ExecuteTemplateDialog(QWidget* parent);
