#include "io/ui/importprogress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>

namespace {
// A read shorter than this is over before a person could stop it: no
// window comes up and goes again.  KELVANE_PROGRESS_AFTER_MS sets another
// time (0: at once), for a machine where reads are slow to start, and for
// the program's own tests, whose imports are short.
std::chrono::milliseconds ShowAfter() {
  const char* text = std::getenv("KELVANE_PROGRESS_AFTER_MS");
  char* end = nullptr;
  const long ms = text && *text ? std::strtol(text, &end, 10) : -1;
  return std::chrono::milliseconds(end && *end == '\0' && ms >= 0 ? ms : 300);
}
}  // namespace

TImportProgressDlg::TImportProgressDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ImportProgress");
  setWindowTitle("Import");
  // Not modal: a window system hands no close to a window a modal one
  // blocks, so the main window's close box would never reach the stop.
  // While the import reads, the filter keeps every other window's input
  // away as a modal window would.
  setWindowModality(Qt::NonModal);
  auto* layout = new QVBoxLayout(this);
  fText = new QLabel(this);
  fText->setObjectName("IDC_PROGRESS_TEXT");
  fText->setMinimumWidth(420);
  layout->addWidget(fText);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  fCancel = new QPushButton("Cancel", this);
  fCancel->setObjectName("IDCANCEL");
  fCancel->setDefault(true);
  buttons->addWidget(fCancel);
  layout->addLayout(buttons);
  connect(fCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TImportProgressDlg::reject() {
  fStop = true;
  fText->setText("Stopping the import...");
  fCancel->setEnabled(false);
}

void TImportProgressDlg::Progress(const char* fileName, long line, int rows) {
  const auto now = std::chrono::steady_clock::now();
  if (!fRunning) {
    fRunning = true;
    fStop = false;
    fStart = now;
  }
  // The text first, so that the window comes up with it.  A binary file has
  // no lines to count.
  if (!fStop && line > 0)
    fText->setText(QString("Reading %1: line %2, %3 signals").arg(QString::fromUtf8(fileName)).arg(line).arg(rows));
  else if (!fStop)
    fText->setText(QString("Reading %1: %2 signals").arg(QString::fromUtf8(fileName)).arg(rows));
  QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers;
  if (!isVisible() && now - fStart < ShowAfter()) {
    // Not yet up: the user's input waits for the end of the import.
    flags |= QEventLoop::ExcludeUserInputEvents;
  } else if (!isVisible()) {
    fCancel->setEnabled(true);
    if (QWidget* p = parentWidget()) move(p->geometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
    show();
  }
  // Painting and this window's input get through; a timer comes again
  // after the import, and nothing else may start in the middle of it.
  qApp->installEventFilter(this);
  QCoreApplication::processEvents(flags);
  qApp->removeEventFilter(this);
}

void TImportProgressDlg::Finished() {
  fRunning = false;
  fStop = false;
  hide();
}

bool TImportProgressDlg::Mine(QObject* o) const {
  // The window system hands the mouse and the keys to the window first,
  // and the window is no child of the dialog.
  if (auto* w = qobject_cast<QWindow*>(o)) return w == windowHandle();
  for (; o; o = o->parent())
    if (o == this) return true;
  return false;
}

bool TImportProgressDlg::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::Timer:
    case QEvent::Quit:
      return true;
    case QEvent::Close:
      // Closing the main window (or this one) while the import reads is a
      // request to stop it; the user closes again once it stopped.  No
      // window closes in the middle of the import.
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        if (isVisible() && (watched == this || watched == parentWidget())) reject();
        e->ignore();
        return true;
      }
      return false;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        reject();
        return true;
      }
      return !Mine(watched);
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    // A file dropped on the main window would be opened in the middle of
    // the read.
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return !Mine(watched);
    default:
      return false;
  }
}
