#pragma once
// Modal dialogs and the common file dialogs, run through one place so that
// tests can answer them without a person: a scripted responder fills the
// dialog's controls (found by their IDC_ object names) and answers OK or
// Cancel, and file dialogs take scripted paths.  Every command that opens a
// dialog can then be driven headless.
#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QFileDialog;

namespace kv {

// What a responder answers.
inline constexpr int kDialogCancel = 0;    // the dialog is cancelled (reject)
inline constexpr int kDialogOk = 1;        // the dialog is accepted (accept, with its checks)
inline constexpr int kDialogFinished = -1; // the responder ended the dialog itself

// Runs the dialog modally and returns its result (QDialog::Accepted or
// QDialog::Rejected).  With a responder installed the dialog is shown, the
// responder answers, and the answer goes through the dialog's own accept()
// or reject(), so the dialog's checks and placement saving run as for a
// person.  A dialog whose accept() refuses (a failed check) is cancelled
// after the responder's answer, so a test never hangs.
int ExecDialog(QDialog& dialog);

using TDialogResponder = std::function<int(QDialog&)>;
// Installs a responder (empty: real modal loops) and returns the previous one.
TDialogResponder SetDialogResponder(TDialogResponder responder);

// The common file dialogs.  An empty result means the user cancelled.
std::string OpenFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir = {});
std::string SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir = {});

// With file types: *filterIndex (counted from 1) preselects one and receives
// the one chosen.  filter is in Qt's form ("Label (*.a *.b);;...").
std::string OpenFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                           int* filterIndex);
std::string SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                           int* filterIndex);
// The same with a hook that the dialog tells, while it runs, each time the
// user picks another file type (the dialog is passed, its new type chosen).
using TSaveTypeHook = std::function<void(QFileDialog& dialog)>;
std::string SaveFileDialog(QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                           int* filterIndex, const TSaveTypeHook& typeChanged);

// An open dialog that may return several files (in the order listed).  A
// scripted answer names them one a line.
std::vector<std::string> OpenFilesDialog(QWidget* parent, const QString& title, const QString& filter,
                                         const QString& dir, int* filterIndex);
// The file type (counted from 1; 0: none) the last file dialog opened on.
int LastPreselectedFilterIndex();
// The folder or file the last file dialog was proposed to open on.
QString LastProposedFileDialogPath();

using TFileDialogResponder = std::function<std::string(const QString& title)>;
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder);

// A responder for tests: answers each dialog with the next scripted step
// (Cancel when none is left) and each file dialog with the next scripted
// path (empty, that is cancelled, when none is left), and records the
// titles shown.  Installs itself on construction, restores on destruction,
// the working directory included (a chosen file moves it to its folder).
class TScriptedDialogs {
 public:
  TScriptedDialogs();
  ~TScriptedDialogs();
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  void Answer(TDialogResponder step) { fSteps.push_back(std::move(step)); }
  void Answer(int answer) { fSteps.push_back([answer](QDialog&) { return answer; }); }
  void AnswerFile(std::string path) { fFiles.push_back({std::move(path), 0}); }
  // The file, chosen with the file type of that index (counted from 1).
  void AnswerFile(std::string path, int filterIndex) { fFiles.push_back({std::move(path), filterIndex}); }
  // Window titles of the dialogs and file dialogs shown, in order.
  const std::vector<std::string>& Shown() const { return fShown; }

 private:
  std::deque<TDialogResponder> fSteps;
  struct TFileAnswer {
    std::string path;
    int filterIndex;  // 0: the preselected type stays
  };
  std::deque<TFileAnswer> fFiles;
  std::vector<std::string> fShown;
  TDialogResponder fPrevious;
  TFileDialogResponder fPreviousFiles;
  QString fWorkingDir;
};

}  // namespace kv
