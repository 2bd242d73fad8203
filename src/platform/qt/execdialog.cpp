#include "platform/qt/execdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <utility>

namespace kv {
namespace {
TDialogResponder& Responder() {
  static TDialogResponder r;
  return r;
}
TFileDialogResponder& FileResponder() {
  static TFileDialogResponder r;
  return r;
}
}  // namespace

TDialogResponder SetDialogResponder(TDialogResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  return std::exchange(FileResponder(), std::move(responder));
}

int ExecDialog(QDialog& dialog) {
  if (!Responder()) return dialog.exec();
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  QApplication::processEvents();
  int answer = Responder()(dialog);
  if (answer == kDialogOk) {
    dialog.accept();
  } else if (answer == kDialogCancel) {
    dialog.reject();
  }
  // A check that kept the dialog open, or a responder that left it open:
  // nobody is there to answer further, so it ends as cancelled.
  if (dialog.isVisible()) {
    dialog.reject();
    dialog.hide();
  }
  QApplication::processEvents();
  return dialog.result();
}

std::string OpenFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir) {
  if (FileResponder()) return FileResponder()(title);
  return QFileDialog::getOpenFileName(parent, title, dir, filter).toStdString();
}

std::string SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir) {
  if (FileResponder()) return FileResponder()(title);
  return QFileDialog::getSaveFileName(parent, title, dir, filter).toStdString();
}

TScriptedDialogs::TScriptedDialogs() {
  fPrevious = SetDialogResponder([this](QDialog& d) {
    fShown.push_back(d.windowTitle().toStdString());
    if (fSteps.empty()) return kDialogCancel;
    TDialogResponder step = std::move(fSteps.front());
    fSteps.pop_front();
    return step(d);
  });
  fPreviousFiles = SetFileDialogResponder([this](const QString& title) {
    fShown.push_back(title.toStdString());
    if (fFiles.empty()) return std::string();
    std::string path = std::move(fFiles.front());
    fFiles.pop_front();
    return path;
  });
}

TScriptedDialogs::~TScriptedDialogs() {
  SetDialogResponder(std::move(fPrevious));
  SetFileDialogResponder(std::move(fPreviousFiles));
}

}  // namespace kv
