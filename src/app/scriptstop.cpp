#include "app/scriptstop.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "app/app.h"
#include "app/mainframe.h"

namespace {

// The user's input while a script runs: Escape anywhere asks to stop, the
// busy window's own controls work, every other key, click and close waits
// for the script's end (the script holds the diagram).
class TScriptBusy : public QObject {
 public:
  void Begin() {
    if (fDepth++ > 0) return;
    fStop = false;
    fClock.start();
    // The windows open when the script starts (the frame, the Scripts
    // dialog it was run from) hold the diagram the script works on.
    fHeld.clear();
    if (gMainWindow) fHeld.push_back(gMainWindow);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !qobject_cast<QMenu*>(w)) fHeld.push_back(w);
    if (qApp) qApp->installEventFilter(this);
  }
  void End() {
    if (fDepth == 0 || --fDepth > 0) return;
    if (qApp) qApp->removeEventFilter(this);
    fHeld.clear();
    delete fWindow;
    fWindow = nullptr;
  }
  bool Poll() {
    if (fDepth == 0 || !qApp) return false;
    // A short script ends before anyone could want to stop it.
    if (!fWindow && fClock.elapsed() >= 700) ShowWindow();
    // Sockets wait: a request of another program would replace the diagram
    // under the script.
    QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    return fStop;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Windows the script opens itself (its questions, its message boxes)
    // and the busy window work as ever; the windows open before it wait.
    const bool held = InHeldWindow(o);
    switch (e->type()) {
      case QEvent::KeyPress:
        if ((held || InWindow(o)) && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
          fStop = true;
          return true;
        }
        return held;
      case QEvent::Close:
        if (fWindow && o == fWindow) {
          fStop = true;
          return true;
        }
        return held && IsHeld(o);
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return held;
      default:
        return false;
    }
  }

 private:
  bool InWindow(QObject* o) const {
    for (; o && fWindow; o = o->parent())
      if (o == fWindow) return true;
    return false;
  }
  bool IsHeld(const QObject* o) const {
    for (const QPointer<QWidget>& w : fHeld)
      if (w && w == o) return true;
    return false;
  }
  // A window open before the script, its children and its menus, and the
  // actions (a shortcut goes to the action, a menu is a window of its own).
  bool InHeldWindow(QObject* o) const {
    if (fHeld.empty()) return false;
    if (qobject_cast<QAction*>(o)) return true;
    for (; o; o = o->parent()) {
      if (IsHeld(o)) return true;
      if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && !qobject_cast<QMenu*>(w)) return false;
    }
    return false;
  }
  void ShowWindow() {
    fWindow = new QDialog(gMainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    fWindow->setObjectName("TScriptBusy");
    fWindow->setWindowTitle(GetAppName());
    auto* layout = new QVBoxLayout(fWindow);
    layout->addWidget(new QLabel("A script is running.\nPress Esc or click Cancel to stop it;\n"
                                 "the diagram stays as it was before the script.",
                                 fWindow));
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton("Cancel", fWindow);
    cancel->setObjectName("IDCANCEL");
    cancel->setCursor(Qt::ArrowCursor);
    QObject::connect(cancel, &QPushButton::clicked, [this] { fStop = true; });
    row->addWidget(cancel);
    layout->addLayout(row);
    fWindow->setCursor(Qt::ArrowCursor);
    fWindow->show();
  }

  int fDepth = 0;
  bool fStop = false;
  QElapsedTimer fClock;
  QPointer<QDialog> fWindow;
  std::vector<QPointer<QWidget>> fHeld;
};

TScriptBusy& Busy() {
  static TScriptBusy* busy = new TScriptBusy;
  return *busy;
}

}  // namespace

void BeginScriptBusy() { Busy().Begin(); }
void EndScriptBusy() { Busy().End(); }
bool ScriptStopRequested() { return Busy().Poll(); }
