/*
 * Stands between the program and Qt's modal dialogs, so that a person or an installed responder
 * can answer them. Two process-wide responder slots decide which: one for ordinary dialogs in
 * ExecDialog, one for file dialogs. The file dialogs that take a type index also note the type
 * they open on and move the working directory to the chosen folder. TScriptedDialogs fills both
 * slots from its queues and puts back what it found there when it goes.
 */
#include "platform/qt/execdialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

#include "platform/qt/placement.h"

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
// The file type a scripted answer chose with its file (0: none).
int& ScriptedFilterIndex() {
  static int index = 0;
  return index;
}

QString& ProposedFileDialogPath() {
  static QString path;
  return path;
}

int& PreselectedFilterIndex() {
  static int index = 0;
  return index;
}

// A file chosen in a dialog makes its folder the working directory, as
// the program's file handling expects of its dialogs: the files it makes
// beside the diagram by plain name (the simulation model, its SDF, the
// logs, new sources) then land in the folder the user works in, not in
// whatever folder the program was started from.
std::string FollowChosenFolder(std::string path) {
  // A cancelled dialog gives an empty path and must leave the working directory alone.
  if (path.empty()) return path;
  const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
  if (QDir(folder).exists()) QDir::setCurrent(folder);
  return path;
}

std::string RunFileDialog(bool save, QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                          int* filterIndex) {
  PreselectedFilterIndex() = filterIndex ? *filterIndex : 0;
  ProposedFileDialogPath() = dir;
  if (FileResponder()) {
    // The responder returns only a path and leaves a type index in this slot. It is cleared first
    // because the file dialogs without a type index call the responder too and do not empty the
    // slot.
    ScriptedFilterIndex() = 0;
    std::string path = FileResponder()(title);
    if (filterIndex && ScriptedFilterIndex() > 0) *filterIndex = ScriptedFilterIndex();
    ScriptedFilterIndex() = 0;
    return path;
  }
  const QStringList types = filter.split(";;");
  QString chosen;
  // Qt takes the preselected type as its full filter text, so the index counted from 1 is turned
  // into an entry of the list: 2 picks types[1]. An index outside the list leaves chosen empty and
  // the choice to Qt.
  if (filterIndex && *filterIndex >= 1 && *filterIndex <= types.size()) chosen = types[*filterIndex - 1];
  const QString path = save ? QFileDialog::getSaveFileName(parent, title, dir, filter, &chosen)
                            : QFileDialog::getOpenFileName(parent, title, dir, filter, &chosen);
  // Cancelling keeps the caller's index. Otherwise the text Qt wrote back is looked up again, and
  // position 0 becomes index 1.
  if (filterIndex && !path.isEmpty()) {
    const qsizetype at = types.indexOf(chosen);
    if (at >= 0) *filterIndex = static_cast<int>(at) + 1;
  }
  return path.toStdString();
}
}  // namespace

int LastPreselectedFilterIndex() { return PreselectedFilterIndex(); }
QString LastProposedFileDialogPath() { return ProposedFileDialogPath(); }

std::vector<std::string> OpenFilesDialog(QWidget* parent, const QString& title, const QString& filter,
                                         const QString& dir, int* filterIndex) {
  std::vector<std::string> files;
  PreselectedFilterIndex() = filterIndex ? *filterIndex : 0;
  if (FileResponder()) {
    std::string answer = RunFileDialog(false, parent, title, filter, dir, filterIndex);
    std::size_t pos = 0;
    // An answer of "a", an empty line and "b" gives two files, as empty lines are skipped. At the
    // last name nl becomes the size, so pos passes the end and the loop stops.
    while (pos < answer.size()) {
      std::size_t nl = answer.find('\n', pos);
      if (nl == std::string::npos) nl = answer.size();
      if (nl > pos) files.push_back(answer.substr(pos, nl - pos));
      pos = nl + 1;
    }
    if (!files.empty()) FollowChosenFolder(files.front());
    return files;
  }
  const QStringList types = filter.split(";;");
  QString chosen;
  if (filterIndex && *filterIndex >= 1 && *filterIndex <= types.size()) chosen = types[*filterIndex - 1];
  const QStringList paths = QFileDialog::getOpenFileNames(parent, title, dir, filter, &chosen);
  for (const QString& p : paths) files.push_back(p.toStdString());
  if (filterIndex && !paths.isEmpty()) {
    const qsizetype at = types.indexOf(chosen);
    if (at >= 0) *filterIndex = static_cast<int>(at) + 1;
  }
  if (!files.empty()) FollowChosenFolder(files.front());
  return files;
}

std::string OpenFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                           int* filterIndex) {
  return FollowChosenFolder(RunFileDialog(false, parent, title, filter, dir, filterIndex));
}

std::string SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                           int* filterIndex) {
  return FollowChosenFolder(RunFileDialog(true, parent, title, filter, dir, filterIndex));
}

std::string SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                           int* filterIndex, const TSaveTypeHook& typeChanged) {
  // A scripted answer, or an empty hook, takes the plain route; typeChanged is therefore not
  // called for scripted answers.
  if (FileResponder() || !typeChanged)
    return FollowChosenFolder(RunFileDialog(true, parent, title, filter, dir, filterIndex));
  PreselectedFilterIndex() = filterIndex ? *filterIndex : 0;
  ProposedFileDialogPath() = dir;
  const QStringList types = filter.split(";;");
  // The program's own dialog, so that the typed name can follow the type.
  QFileDialog dialog(parent, title, dir, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (filterIndex && *filterIndex >= 1 && *filterIndex <= types.size()) dialog.selectNameFilter(types[*filterIndex - 1]);
  // Capturing both by reference holds because exec() returns before either goes out of scope.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &typeChanged](const QString&) {
    typeChanged(dialog);
  });
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  if (filterIndex) {
    const qsizetype at = types.indexOf(dialog.selectedNameFilter());
    if (at >= 0) *filterIndex = static_cast<int>(at) + 1;
  }
  return FollowChosenFolder(chosen.front().toStdString());
}

TDialogResponder SetDialogResponder(TDialogResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  return std::exchange(FileResponder(), std::move(responder));
}

int ExecDialog(QDialog& dialog) {
  // Every dialog opens on the screen, beside the window it belongs to: where
  // its own code put it, kept on the screen, or else over its parent.
  if (dialog.testAttribute(Qt::WA_Moved))
    KeepOnScreen(dialog);
  else
    PlaceBeside(dialog);
  if (!Responder()) return dialog.exec();
  // Rejected is the starting result, so an accept() that refuses leaves the dialog counted as
  // cancelled. For kDialogFinished neither accept() nor reject() is called on the answer; the
  // result is then what the responder brought about itself.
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
    // A dialog's own reject() may refuse as well, so hide() takes it off the screen regardless.
    dialog.reject();
    dialog.hide();
  }
  QApplication::processEvents();
  return dialog.result();
}

// Unlike the overloads with a type index, this one neither moves the working directory nor records
// what it opened on.
std::string OpenFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir) {
  if (FileResponder()) return FileResponder()(title);
  return QFileDialog::getOpenFileName(parent, title, dir, filter).toStdString();
}

std::string SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir) {
  if (FileResponder()) return FileResponder()(title);
  return QFileDialog::getSaveFileName(parent, title, dir, filter).toStdString();
}

// Both responders capture this, so the object has to stay alive while they are installed. Nested
// instances must end in reverse order, as each restores the responders it found.
TScriptedDialogs::TScriptedDialogs() : fWorkingDir(QDir::currentPath()) {
  fPrevious = SetDialogResponder([this](QDialog& d) {
    fShown.push_back(d.windowTitle().toStdString());
    if (fSteps.empty()) return kDialogCancel;
    TDialogResponder step = std::move(fSteps.front());
    // The step leaves the queue before it runs: it may open a further dialog, which then takes the
    // next step.
    fSteps.pop_front();
    return step(d);
  });
  fPreviousFiles = SetFileDialogResponder([this](const QString& title) {
    fShown.push_back(title.toStdString());
    if (fFiles.empty()) return std::string();
    TFileAnswer answer = std::move(fFiles.front());
    fFiles.pop_front();
    // RunFileDialog reads this right after the responder returns; 0 leaves the caller's index as
    // it was.
    ScriptedFilterIndex() = answer.filterIndex;
    return answer.path;
  });
}

TScriptedDialogs::~TScriptedDialogs() {
  SetDialogResponder(std::move(fPrevious));
  SetFileDialogResponder(std::move(fPreviousFiles));
  QDir::setCurrent(fWorkingDir);
}

}  // namespace kv
