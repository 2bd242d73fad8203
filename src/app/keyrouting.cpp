#include "app/keyrouting.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

#include "app/app.h"
#include "app/commands.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "document/diagrammanager.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

bool IsTextField(QObject* o) {
  return qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
         qobject_cast<QAbstractSpinBox*>(o);
}

// The key reaches the main window (its document windows, tool bars or
// the frame itself, not a dialog) while the diagram's is the active one.
bool InActiveDiagramWindow(QObject* receiver) {
  auto* w = qobject_cast<QWidget*>(receiver);
  if (!w || !gMainWindow || !gClientWindow || !GetTimingDocument() || w->window() != gMainWindow) return false;
  QMdiSubWindow* child = gClientWindow->GetActiveMDIChild();
  TDgmView* view = GetDgmView();
  return child && view && child->widget() == view;
}

class TAppMessageFilter : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override { return ProcessAppMsg(receiver, e); }
};

std::unique_ptr<TAppMessageFilter> gFilter;

}  // namespace

bool ProcessAppMsg(QObject* receiver, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  if (!InActiveDiagramWindow(receiver)) return false;
  auto* key = static_cast<QKeyEvent*>(e);
  if (type == QEvent::ShortcutOverride) {
    // The pick of a continuous selection owns the keys: no accelerator
    // starts another command in the middle of it.
    if (!::InLockedMode) return false;
    e->accept();
    return true;
  }
  if (key->key() != Qt::Key_Delete || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  if (IsTextField(receiver) || ::InLockedMode) return false;
  TSelection* sel = GetSelection();
  if (!sel || !sel->IsValid()) return false;
  gMainWindow->EvCommand(CM_EDITDELETE);
  return true;
}

void InstallAppMessageFilter() {
  if (gFilter || !qApp) return;
  gFilter = std::make_unique<TAppMessageFilter>();
  qApp->installEventFilter(gFilter.get());
}

void RemoveAppMessageFilter() {
  if (!gFilter) return;
  if (qApp) qApp->removeEventFilter(gFilter.get());
  gFilter.reset();
}
