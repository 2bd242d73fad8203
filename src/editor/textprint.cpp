#include "editor/textprint.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "platform/msgbox.h"
#include "platform/qt/richedit.h"

TTerPrintDialog::TTerPrintDialog(QWidget* parent, TTerControl* target, std::string file)
    : QDialog(parent), fTarget(target), fFile(std::move(file)) {
  setObjectName("TTerPrintDialog");
  setWindowTitle("Print");
  auto* layout = new QVBoxLayout(this);
  auto* range = new QGroupBox("Print", this);
  fWhole = new QRadioButton("&Whole text", range);
  fWhole->setObjectName("IDC_773");
  fSelection = new QRadioButton("&Selection", range);
  fSelection->setObjectName("IDC_774");
  auto* rangeLayout = new QVBoxLayout(range);
  rangeLayout->addWidget(fWhole);
  rangeLayout->addWidget(fSelection);
  layout->addWidget(range);

  fMargins = new QCheckBox("&Margins (inches)", this);
  fMargins->setObjectName("IDC_1250");
  layout->addWidget(fMargins);
  auto* form = new QFormLayout;
  fSides = new QLineEdit(this);
  fSides->setObjectName("IDC_1251");
  fSides->setMaxLength(30);
  fTopBottom = new QLineEdit(this);
  fTopBottom->setObjectName("IDC_1252");
  fTopBottom->setMaxLength(30);
  form->addRow("&Left and right:", fSides);
  form->addRow("&Top and bottom:", fTopBottom);
  layout->addLayout(form);
  connect(fMargins, &QCheckBox::toggled, this, [this](bool on) {
    fSides->setEnabled(on);
    fTopBottom->setEnabled(on);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
  connect(buttons, &QDialogButtonBox::accepted, this, &TTerPrintDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  ToDialog();
}

void TTerPrintDialog::ToDialog() {
  fMargins->setChecked(true);
  const bool selection = fTarget && fTarget->IsHilightOn();
  fSelection->setChecked(selection);
  fWhole->setChecked(!selection);
  fSides->setText("0.5");
  fTopBottom->setText("0.5");
}

int TTerPrintDialog::ToTwips(const QString& inches) {
  // The leading number of the text, read without regard to the locale.
  const std::string s = inches.left(29).trimmed().toStdString();
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v) || std::fabs(v) > 1e6) return 0;
  return int(std::trunc(v * 1440));
}

void TTerPrintDialog::accept() {
  QDialog::accept();
  FromDialog();
}

bool TTerPrintDialog::FromDialog() {
  if (!fTarget) return false;
  if (fMargins->isChecked()) {
    const int sides = ToTwips(fSides->text()), topBottom = ToTwips(fTopBottom->text());
    fTarget->TerSetMargin(sides, sides, topBottom, topBottom);
  }
  const bool selection = fSelection->isChecked() && fTarget->IsHilightOn();
  const int what = selection ? TTerControl::kPrintSelection : TTerControl::kPrintAll;
  if (fTarget->TerPrintNoDialog(what)) return true;
  const std::string pdf = PdfNameOf(fFile);
  if (!pdf.empty()) {
    TTerControl::SetPrintFile(pdf);
    const bool written = fTarget->TerPrintNoDialog(what);
    TTerControl::SetPrintFile("");
    if (written) {
      kv::MessageBox("No printer is set up: the text was printed into " + pdf + ".", "Print",
                     kv::MB_OK | kv::MB_ICONINFORMATION);
      return true;
    }
    kv::MessageBox("The text could not be printed: no printer is set up, and " + pdf + " could not be written.",
                   "Print", kv::MB_OK | kv::MB_ICONERROR);
    return false;
  }
  kv::MessageBox("The text could not be printed: no printer is set up.", "Print", kv::MB_OK | kv::MB_ICONERROR);
  return false;
}

std::string TTerPrintDialog::PdfNameOf(const std::string& file) {
  if (file.empty()) return {};
  const std::size_t slash = file.rfind('/');
  const std::size_t dot = file.rfind('.');
  // Only a dot of the file's own name starts its extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) return file.substr(0, dot) + ".pdf";
  return file + ".pdf";
}
