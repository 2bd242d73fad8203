/*
 * Copies a test-bench template to a new file and, if wished, adds the copy to the project. The
 * constructor fills both names with defaults derived from the current project, and leaving the
 * template field adapts the new file's name to it. OK runs the checks and the copy in FromDialog
 * and closes the dialog only if they succeed. The hooks let other code supply the current project
 * and the way a file is added to it.
 */
#include "testbench/ui/templatedlg.h"

#include <unistd.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "project/simproject.h"
#include "testbench/template.h"

namespace {
std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
}  // namespace

// A local static is built at the first call, so hooks can be installed from other static
// initialisers. Either hook may be empty; both are tested before use.
TTemplateProjectHooks& TemplateProjectHooks() {
  static TTemplateProjectHooks hooks;
  return hooks;
}

TTemplateEdit::TTemplateEdit(QWidget* parent, int id) : QLineEdit(parent) {
  setObjectName(TDialogBase::IdName(id));
}

// Does nothing until ToDialog has linked the two fields.
void TTemplateEdit::EvKillFocus() {
  if (!fSister) return;
  fSister->setText(QString::fromStdString(RewriteSisterName(Text(this), Text(fSister))));
}

// The base class must still get the event, since QLineEdit does its own work on losing the focus.
void TTemplateEdit::focusOutEvent(QFocusEvent* e) {
  EvKillFocus();
  QLineEdit::focusOutEvent(e);
}

TTemplateDialog::TTemplateDialog(QWidget* parent) : TDialogBase(parent, "Copy Template File") {
  char buf[4096];
  // If getcwd fails, fSavedDir stays empty and the destructor leaves the directory alone.
  if (::getcwd(buf, sizeof buf)) fSavedDir = buf;
  auto* fromLabel = Id(new QLabel("&Template file to copy:", this), 106);
  Template = new TTemplateEdit(this, IDC_TEMPLATEFILE);
  auto* browseOrig = Id(new QPushButton("&Browse...", this), IDC_BROWSEORIG);
  auto* toLabel = new QLabel("&New test-bench file:", this);
  NewFile = Id(new QLineEdit(this), IDC_NEWFILE);
  auto* browseNew = Id(new QPushButton("B&rowse...", this), IDC_BROWSENEW);
  AddToProject = Id(new QCheckBox("&Add the new file to the project", this), IDC_ADDTOPROJECT);
  fromLabel->setBuddy(Template);
  toLabel->setBuddy(NewFile);
  Template->setMinimumWidth(420);
  auto* grid = new QGridLayout;
  grid->addWidget(fromLabel, 0, 0, 1, 2);
  grid->addWidget(Template, 1, 0);
  grid->addWidget(browseOrig, 1, 1);
  grid->addWidget(toLabel, 2, 0, 1, 2);
  grid->addWidget(NewFile, 3, 0);
  grid->addWidget(browseNew, 3, 1);
  grid->addWidget(AddToProject, 4, 0, 1, 2);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addStretch(1);
  outer->addWidget(MakeOkCancel(true));
  connect(browseOrig, &QPushButton::clicked, this, [this] { BrowseOrig(); });
  connect(browseNew, &QPushButton::clicked, this, [this] { BrowseNew(); });
  // Comes last because it looks the controls up by id, the OK and Cancel buttons included, and
  // fills the fields.
  SetupWindow();
}

// The working directory belongs to the whole process, so it is put back however the dialog was
// ended.
TTemplateDialog::~TTemplateDialog() {
  // The file dialogs may have moved the working directory.
  if (!fSavedDir.empty() && ::chdir(fSavedDir.c_str()) != 0) fSavedDir.clear();
}

void TTemplateDialog::SetupWindow() {
  static const int kHelp[][2] = {{IDC_TEMPLATEFILE, 3010}, {106, 3010},          {IDC_NEWFILE, 3011},
                                 {IDC_ADDTOPROJECT, 3028}, {IDC_BROWSEORIG, 3029}, {IDC_BROWSENEW, 3029},
                                 {1, 3016},                {2, 3023}};
  // Each pair is a control id and its help id; an id with no control is skipped. The 106 is the
  // template label's id from the constructor.
  for (const auto& h : kHelp)
    if (QWidget* w = Ctl<QWidget>(h[0])) w->setProperty("helpId", h[1]);
  ToDialog();
}

void TTemplateDialog::ToDialog() {
  AddToProject->setChecked(true);
  // An installed hook takes precedence over the global project, even when it returns null.
  TSimulationProject* p = TemplateProjectHooks().CurrentProject ? TemplateProjectHooks().CurrentProject()
                                                                : GetCurrentSimulationProject();
  // Without a project, the defaults are worked out from an empty project name and Verilog.
  std::string projectFile, language = "verilog";
  if (p) {
    if (p->GetProjectFileName() && !p->GetProjectFileName()->IsEmpty())
      projectFile = p->GetProjectFileName()->GetCanonical();
    language = p->GetSimulationLanguage();
  }
  const TTemplatePaths paths = DefaultTemplatePaths(projectFile, language);
  NewFile->setText(QString::fromStdString(paths.newFile));
  Template->setText(QString::fromStdString(paths.templateFile));
  Template->SetSisterEditBox(NewFile);
}

// Returns true only once the copy has been made; each false leaves the dialog open with the names
// as typed.
bool TTemplateDialog::FromDialog() {
  const std::string to = Text(NewFile);
  const std::string from = Text(Template);
  std::error_code ec;
  // The error_code form reports failure by its result and does not throw. An empty name or a
  // directory ends here too.
  if (!std::filesystem::is_regular_file(from, ec)) {
    kv::MessageBox(from + "\nFile not found.\nPlease verify the correct file name was given.", "Copy Template File:",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  if (to.empty()) {
    kv::MessageBox("Please give the name of the new test-bench file.", "Copy Template File:",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  // Compares the files themselves and not their spelling, so a relative path or a link to the
  // template is caught. A new file that does not exist yet gives false and passes. This stands
  // before the question about replacing, so the template is never offered for replacement by
  // itself.
  if (std::filesystem::equivalent(from, to, ec)) {
    kv::MessageBox(to + "\nis the template itself.\nPlease give another name for the new file.",
                   "Copy Template File:", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  // No is the default button, so a hasty Enter does not overwrite a file.
  if (std::filesystem::exists(to, ec) &&
      kv::MessageBox(to + "\nalready exists.\nDo you want to replace it?", "Copy Template File:",
                     kv::MB_YESNO | kv::MB_ICONQUESTION | kv::MB_DEFBUTTON2) != kv::IDYES)
    return false;
  std::string error;
  if (!CopyTemplateFile(from, to, &error)) {
    kv::MessageBox(error + "\nThe template was not copied.", "Copy Template File:", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  // Reached only after a successful copy, so the project is not given a file that failed to be
  // written.
  if (AddToProject->isChecked() && TemplateProjectHooks().AddFileToProject) TemplateProjectHooks().AddFileToProject(to);
  return true;
}

void TTemplateDialog::CmOk() {
  if (FromDialog()) EndOk();
}

void TTemplateDialog::Browse(QLineEdit* field, const char* title) {
  const std::string current = Text(field);
  const QString start = QString::fromStdString(current);
  // The new file need not exist yet; the template must.
  const std::string path = field == NewFile ? kv::SaveFileDialog(this, title, TEMPLATE_FILE_FILTER, start)
                                            : kv::OpenFileDialog(this, title, TEMPLATE_FILE_FILTER, start);
  // An empty path means no file was chosen; the field keeps its text.
  if (path.empty()) return;
  field->setText(QString::fromStdString(path));
}

void TTemplateDialog::BrowseOrig() { Browse(Template, "Copy Template File From:"); }
void TTemplateDialog::BrowseNew() { Browse(NewFile, "Copy Template File To:"); }

// The dialog lives on the stack, so its destructor has restored the working directory by the time
// this returns.
void ExecuteTemplateDialog(QWidget* parent) {
  TTemplateDialog dialog(parent);
  kv::ExecDialog(dialog);
}
