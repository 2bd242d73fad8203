/*
 * Edits two program options, the filter file's name and the switch that turns filtering on. The
 * constructor fills the widgets from the options; nothing is written back until OK, which stores
 * both and then loads the filter list if the switch is on.
 */
#include "io/ui/filterfiledlg.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "io/import/signalloader.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"

TFilterFileDialog::TFilterFileDialog(QWidget* parent) : TDialogBase(parent, "Signal Filter File") {
  setObjectName("FilterFile");
  fName = Id(new QLineEdit(this), IDC_FILTER_FILE);
  // The same limit as the cut in FromDialog.
  fName->setMaxLength(1023);
  fName->setMinimumWidth(fontMetrics().horizontalAdvance(QString(48, 'x')));
  auto* browse = Id(new QPushButton("&Browse...", this), IDC_BROWSE);
  browse->setAutoDefault(false);
  fUses = Id(new QCheckBox("&Uses Filter File", this), IDC_USES_FILTER_FILE);

  auto* grid = new QGridLayout(this);
  auto* label = new QLabel("Filter &file:", this);
  label->setBuddy(fName);
  grid->addWidget(label, 0, 0, 1, 2);
  grid->addWidget(fName, 1, 0);
  grid->addWidget(browse, 1, 1);
  grid->addWidget(fUses, 2, 0, 1, 2);
  grid->addWidget(MakeOkCancel(), 3, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  connect(browse, &QPushButton::clicked, this, [this] { CmBrowseButtonClicked(); });
  // Has to come last, as it writes into the widgets created above.
  SetupWindow();
}

void TFilterFileDialog::SetupWindow() { ToDialog(); }

void TFilterFileDialog::ToDialog() {
  TOptions* o = GetOptions();
  // Without options the fields stay empty and, in FromDialog, nothing is stored.
  if (!o) return;
  fName->setText(kv::ToQt(o->FilterFile));
  fUses->setChecked(o->UsesFilterFile);
}

void TFilterFileDialog::CmBrowseButtonClicked() {
  const std::string path = kv::OpenFileDialog(this, "Select Filter File", "Filter Files(*.tim)");
  if (path.empty()) return;
  // Picking a file also turns filtering on; a cancelled picker gives an empty path and leaves both
  // widgets alone.
  fUses->setChecked(true);
  fName->setText(QString::fromStdString(path));
}

void TFilterFileDialog::FromDialog() {
  TOptions* o = GetOptions();
  if (!o) return;
  o->FilterFile = fName->text().toStdString().substr(0, 1023).c_str();
  o->UsesFilterFile = fUses->isChecked();
  // Off leaves the list as it is: IsFilteredOut no longer asks it.
  if (o->UsesFilterFile) LoadFilterList();
}

void TFilterFileDialog::CmOk() {
  FromDialog();
  EndOk();
}

void ExecuteFilterFileDialog(QWidget* parent) {
  TFilterFileDialog dialog(parent);
  kv::ExecDialog(dialog);
}
