#include "print/ui/printdialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/imageview.h"
#include "options/printsettings.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "print/printer.h"
#include "platform/qt/qtplatform.h"

namespace kv::print {
QString ControlName(int id) { return QString("IDC_%1").arg(id); }
}  // namespace kv::print

using kv::print::ControlName;

namespace {

TAbortPrintingDialog* gAbortDialog = nullptr;


TMyPrinter* MyPrinter() { return dynamic_cast<TMyPrinter*>(Printer); }

}  // namespace

// ---------------------------------------------------------------------------
// Progress

TAbortPrintingDialog::TAbortPrintingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_506");
  setWindowTitle("Printing");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  fApp = new QLabel(this);
  fPage = new QLabel(this);
  fPrinter = new QLabel(this);
  for (auto [label, id] : {std::pair{fApp, 11}, {fPage, 12}, {fPrinter, 13}}) {
    label->setObjectName(ControlName(id));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName(ControlName(2));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(cancel);
  row->addStretch();
  layout->addLayout(row);
  connect(cancel, &QPushButton::clicked, this, &TAbortPrintingDialog::HandleCancelClicked);
  setMinimumWidth(320);
}

void TAbortPrintingDialog::SetupWindow() {
  const TPrinterHost& host = gPrinterHost();
  fApp->setText(host.AppName ? kv::ToQt(host.AppName().c_str()) : QString("Harrowquill Pro"));
  fPage->setText("is now printing page 1 on the ");
  TMyPrinter* p = MyPrinter();
  const std::string device = p ? static_cast<const char*>(p->Device) : "";
  const std::string port = p ? static_cast<const char*>(p->Port) : "";
  fPrinter->setText(kv::ToQt((device + " connected to " + port).c_str()));
}

void TAbortPrintingDialog::NewPage(int page) {
  fPage->setText(QString("is now printing page %1 on the ").arg(page));
}

void TAbortPrintingDialog::HandleCancelClicked() {
  TMyPrinter::UserAbort = true;
  if (gPrinterHost().EnableWindows) gPrinterHost().EnableWindows(true);
  hide();
  if (gAbortDialog == this) {
    gAbortDialog = nullptr;
    TMyPrinter::AbortDialog = nullptr;
  }
  deleteLater();
}

void TAbortPrintingDialog::closeEvent(QCloseEvent* e) {
  // Closing the window is the user's Cancel.
  e->ignore();
  HandleCancelClicked();
}

bool CreateAbortPrintingDialog() {
  if (!gAbortDialog) {
    TMyPrinter* p = MyPrinter();
    auto* parent = p ? static_cast<QWidget*>(p->PrintWindow) : nullptr;
    gAbortDialog = new TAbortPrintingDialog(parent);
    gAbortDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    TMyPrinter::AbortDialog = gAbortDialog;
  }
  gAbortDialog->SetupWindow();
  gAbortDialog->show();
  QApplication::processEvents();
  return gAbortDialog != nullptr;
}

void CloseAbortPrintingDialog() {
  if (!gAbortDialog) return;
  TAbortPrintingDialog* d = gAbortDialog;
  gAbortDialog = nullptr;
  TMyPrinter::AbortDialog = nullptr;
  d->hide();
  d->deleteLater();
}

TAbortPrintingDialog* GetAbortPrintingDialog() { return gAbortDialog; }

// ---------------------------------------------------------------------------
// Print setup

TPrintSetupDialog::TPrintSetupDialog(QWidget* parent, const std::vector<std::string>& printers,
                                     const std::string& current)
    : QDialog(parent) {
  setObjectName("IDD_PRINTSETUP");
  setWindowTitle("Print Setup");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel("&Printer:", this);
  fPrinters = new QComboBox(this);
  fPrinters->setObjectName(ControlName(1139));
  label->setBuddy(fPrinters);
  for (const std::string& p : printers) fPrinters->addItem(kv::ToQt(p.c_str()));
  const int at = fPrinters->findText(kv::ToQt(current.c_str()));
  if (at >= 0) fPrinters->setCurrentIndex(at);
  fPrinters->setMinimumWidth(240);
  row->addWidget(label);
  row->addWidget(fPrinters, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(ControlName(1));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(ControlName(2));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::string TPrintSetupDialog::Chosen() const { return fPrinters->currentText().toStdString(); }

// ---------------------------------------------------------------------------
// View selection

TViewSelectionDialog::TViewSelectionDialog(QWidget* parent, int resId) : QDialog(parent) {
  setObjectName(QString("IDD_%1").arg(resId));
  setWindowTitle("Select View");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("&Views:", this);
  layout->addWidget(label);
  fList = new QListWidget(this);
  fList->setObjectName(ControlName(1102));
  label->setBuddy(fList);
  layout->addWidget(fList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(ControlName(1));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(ControlName(2));
  connect(buttons, &QDialogButtonBox::accepted, this, &TViewSelectionDialog::HandleCmOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(260, 240);
}

void TViewSelectionDialog::SetupWindow() {
  fList->clear();
  if (DList<TImageView*>* views = GetImageViews())
    for (DListIterator<TImageView*> it(views); it.NotAtTail(); it.PreInc())
      if (it.Current()) fList->addItem(kv::ToQt(it.Current()->name));
}

void TViewSelectionDialog::HandleCmOk() {
  if (QListWidgetItem* item = fList->currentItem(); item && item->isSelected())
    DisplayImageView(item->text().toUtf8().constData());
  QDialog::accept();
}

bool CreateViewSelectionDialog(bool saved) {
  DList<TImageView*>* views = GetImageViews();
  if (!views || views->getItemsInContainer() == 0) {
    kv::MessageBox("Create views in the print diagram dialog.", "Information",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
    return true;
  }
  if (!saved) {
    kv::MessageBox("The file must be saved first", "Information",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
    return true;
  }
  TViewSelectionDialog dialog(QApplication::activeWindow(), 751);
  dialog.SetupWindow();
  return kv::ExecDialog(dialog) != QDialog::Accepted;
}
