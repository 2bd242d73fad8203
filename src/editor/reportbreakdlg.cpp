#include "editor/reportbreakdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "editor/reportwnd.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/msgbox.h"

TBreakDialog* gBreakDlg = nullptr;

namespace {

constexpr int kUnitIds[5] = {106, 111, 112, 113, 114};
const char* const kUnitNames[5] = {"fs", "ps", "ns", "us", "ms"};

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(TBreakDialog::IdName(id));
  return w;
}

int Error(QWidget* owner, const char* text) {
  (void)owner;
  return kv::MessageBox(text, "Error:", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

// A relative path in the form people type on a PC: no leading slash and no
// drive letter.
bool IsRelativePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  return !(path.size() > 1 && path[1] == ':');
}

}  // namespace

TBreakDialog::TBreakDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_BREAKPOINT");
  setWindowTitle("Add Breakpoint");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* modes = new QHBoxLayout;
  fSourceLine = Named(new QRadioButton("&Source line", this), 109);
  fTime = Named(new QRadioButton("&Time", this), 110);
  modes->addWidget(fSourceLine);
  modes->addWidget(fTime);
  modes->addStretch();
  fEnabled = Named(new QCheckBox("&Enabled", this), 107);
  modes->addWidget(fEnabled);
  layout->addLayout(modes);

  auto* fields = new QGridLayout;
  fFileLabel = Named(new QLabel("&File:", this), 150);
  fFile = Named(new QLineEdit(this), 103);
  fFile->setMaxLength(1023);
  fFile->setMinimumWidth(320);
  fFileLabel->setBuddy(fFile);
  fLineLabel = Named(new QLabel("&Line:", this), 151);
  fLine = Named(new QLineEdit(this), 105);
  // Nine digits: every line number a source can have fits.
  fLine->setMaxLength(9);
  fLine->setMaximumWidth(90);
  fLineLabel->setBuddy(fLine);
  fTimeLabel = Named(new QLabel("T&ime:", this), 180);
  fTimeField = Named(new QLineEdit(this), 108);
  fTimeField->setMaxLength(14);
  fTimeLabel->setBuddy(fTimeField);
  fields->addWidget(fFileLabel, 0, 0);
  fields->addWidget(fFile, 0, 1);
  fields->addWidget(fLineLabel, 1, 0);
  fields->addWidget(fLine, 1, 1, Qt::AlignLeft);
  fields->addWidget(fTimeLabel, 2, 0);
  fields->addWidget(fTimeField, 2, 1);
  layout->addLayout(fields);

  fUnitGroup = Named(new QGroupBox("Unit", this), 575);
  auto* units = new QHBoxLayout(fUnitGroup);
  for (int i = 0; i < 5; ++i) {
    fUnits[i] = Named(new QRadioButton(kUnitNames[i], fUnitGroup), kUnitIds[i]);
    units->addWidget(fUnits[i]);
  }
  layout->addWidget(fUnitGroup);
  layout->addStretch();

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName("IDC_1");
  box->button(QDialogButtonBox::Cancel)->setObjectName("IDC_2");
  connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
  layout->addWidget(box);

  // The two mode buttons are exclusive by the handlers, not by a group, so
  // the unit buttons can form their own.
  fSourceLine->setAutoExclusive(false);
  fTime->setAutoExclusive(false);
  connect(fSourceLine, &QRadioButton::clicked, this, [this] { HandleSourceLineChecked(); });
  connect(fTime, &QRadioButton::clicked, this, [this] { HandleTimeChecked(); });
}

TBreakDialog::~TBreakDialog() {
  if (gBreakDlg == this) gBreakDlg = nullptr;
}

void TBreakDialog::Show(int index) {
  if (index < 0) {
    setWindowTitle("Add Breakpoint");
    fIsNew = true;
  } else {
    // The caption follows what the dialog does.
    setWindowTitle("Edit Breakpoint");
    fIndex = index;
    fIsNew = false;
  }
  ToDialog();
  show();
  raise();
}

void TBreakDialog::ToDialog() {
  if (fIsNew) {
    fFile->clear();
    fLine->clear();
    fTimeField->clear();
    fEnabled->setChecked(true);
    fSourceLine->setEnabled(true);
    fTime->setEnabled(true);
    HandleSourceLineChecked();
    return;
  }
  const std::vector<TReportBreakPoint> all = GetReportHost().GetBreakPoints();
  if (fIndex < 0 || fIndex >= static_cast<int>(all.size())) return;
  const TReportBreakPoint& bp = all[static_cast<std::size_t>(fIndex)];
  fEnabled->setChecked(bp.enabled);
  if (bp.isTime) {
    HandleTimeChecked();
    TMyString text;
    TFixTime(bp.time).StrValue(text);
    fTimeField->setText(QString::fromUtf8(static_cast<const char*>(text)));
  } else {
    HandleSourceLineChecked();
    fFile->setText(QString::fromStdString(ReportCanonical(bp.file)));
    fLine->setText(QString::number(bp.line));
  }
  // A breakpoint keeps its kind: the other mode's fields would not apply.
  fSourceLine->setEnabled(!bp.isTime);
  fTime->setEnabled(bp.isTime);
}

void TBreakDialog::HandleSourceLineChecked() {
  fTime->setChecked(false);
  fSourceLine->setChecked(true);
  fSourceLine->setFocus();
  for (QWidget* w : {static_cast<QWidget*>(fFile), static_cast<QWidget*>(fLine), static_cast<QWidget*>(fFileLabel),
                     static_cast<QWidget*>(fLineLabel)})
    w->show();
  fTimeField->hide();
  fTimeLabel->hide();
  fUnitGroup->hide();
}

void TBreakDialog::HandleTimeChecked() {
  fSourceLine->setChecked(false);
  fTime->setChecked(true);
  fTime->setFocus();
  for (QWidget* w : {static_cast<QWidget*>(fFile), static_cast<QWidget*>(fLine), static_cast<QWidget*>(fFileLabel),
                     static_cast<QWidget*>(fLineLabel)})
    w->hide();
  fTimeField->show();
  fTimeLabel->show();
  fUnitGroup->show();
  int unit = ReportDisplayUnit();
  if (unit > 4) unit = 2;
  fUnits[unit]->setChecked(true);
}

bool TBreakDialog::FromDialog() {
  IReportHost& host = GetReportHost();
  TReportBreakPoint bp;
  bp.enabled = fEnabled->isChecked();
  if (fSourceLine->isChecked()) {
    const std::string text = fFile->text().left(1023).toStdString();
    bp.line = std::atol(fLine->text().left(15).toStdString().c_str());
    bp.time = -1.0;
    const std::string path = IsRelativePath(text) ? QDir::currentPath().toStdString() + "/" + text : text;
    if (bp.line <= 0) {
      Error(this, "Invalid Line Number.");
      return false;
    }
    if (text.empty()) {
      Error(this, "Invalid File Name.");
      return false;
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
      Error(this, "Invalid File Name.");
      return false;
    }
    bp.file = ReportCanonical(path);
    if (!host.IsFileInProject(bp.file)) {
      const int answer = kv::MessageBox("The file is not part of the project. Add the file to the project?", "Warning",
                                        kv::MB_YESNOCANCEL | kv::MB_ICONEXCLAMATION);
      if (answer == kv::IDCANCEL) return false;
      if (answer == kv::IDYES) host.AddFileToProject(bp.file);
    }
  } else {
    bp.isTime = true;
    bp.line = -1;
    const std::string text = fTimeField->text().left(19).toStdString();
    int unit = 2;
    for (int i = 0; i < 5; ++i)
      if (fUnits[i]->isChecked()) unit = i;
    bp.time = ScaleValue(std::atof(text.c_str()), static_cast<TUnit>(unit), ReportBaseUnit());
    if (text.empty() || bp.time < 0) {
      Error(this, "Invalid Time.");
      return false;
    }
  }
  if (fIsNew) host.AddBreakPoint(bp);
  else host.ChangeBreakPoint(fIndex, bp);
  if (TReportWindow* w = GetReportWnd()) w->UpdateBreakPoints();
  if (!bp.isTime) host.RedrawSource(bp.file, false);
  return true;
}

void TBreakDialog::HandleCmOk() {
  if (FromDialog()) QDialog::accept();
}

void InitBreakDialog() {
  if (!gBreakDlg) gBreakDlg = new TBreakDialog(GetReportWnd());
}

void CreateBreakDialog(int index) {
  InitBreakDialog();
  gBreakDlg->Show(index);
}
