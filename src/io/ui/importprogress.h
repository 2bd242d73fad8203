#pragma once
// The window a long import shows while it reads: what has been read so far
// and a Cancel button.  Cancel, Escape, or closing the main window while it
// is up ask the import to stop; the import then leaves the diagram as it
// was.  The import runs inside its command, so the window lets through
// only painting and what goes to it, the request to stop included.
#include <QDialog>
#include <chrono>

class QLabel;
class QPushButton;

class TImportProgressDlg : public QDialog {
 public:
  explicit TImportProgressDlg(QWidget* parent);

  // The read has come so far: shown once it has taken long enough for a
  // person to want to stop it, then brought up to date; the windows paint
  // and the user's answer to this window gets through.
  void Progress(const char* fileName, long line, int rows);
  bool StopRequested() const { return fStop; }
  // The import is over: the window goes and the next import starts afresh.
  void Finished();

  void reject() override;  // Cancel and Escape

 private:
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool Mine(QObject* o) const;

  QLabel* fText;
  QPushButton* fCancel;
  bool fStop = false;
  bool fRunning = false;
  std::chrono::steady_clock::time_point fStart;
};
