#include "platform/qt/qtplatform.h"

#include "platform/qt/qtclipboard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringDecoder>
#include <clocale>
#include <cstring>

#include "platform/msgbox.h"
#include "platform/qt/qtdc.h"

namespace kv {
namespace {
QMessageBox::StandardButton ToQtButton(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

// The window a box belongs to: the active one, unless that is the splash,
// which closes on its own timer while the box waits (then the main window
// it stands over, if any).
QWidget* BoxParent() {
  QWidget* w = QApplication::activeWindow();
  while (w && w->windowType() == Qt::SplashScreen)
    w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  return w;
}

int QtMessageBox(const TMessage& m) {
  const std::vector<int> ids = ButtonsOf(m.flags);
  // On the heap and watched: should its parent go away during exec (and
  // take the box with it), the answer is the one Escape would give.
  QPointer<QMessageBox> box = new QMessageBox(BoxParent());
  box->setWindowTitle(ToQt(m.caption.c_str()));
  box->setText(ToQt(m.text.c_str()));
  switch (m.flags & MB_ICONMASK) {
    case MB_ICONSTOP: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
    default: break;
  }
  QMessageBox::StandardButtons buttons;
  for (int id : ids) buttons |= ToQtButton(id);
  box->setStandardButtons(buttons);
  box->setDefaultButton(ToQtButton(DefaultAnswer(m.flags)));
  const int r = box->exec();
  if (box) {
    delete box.data();
    for (int id : ids)
      if (ToQtButton(id) == r) return id;
  }
  // Closing the box with Escape or the title bar counts as Cancel where there
  // is one, else as the only button.
  for (int id : ids)
    if (id == IDCANCEL || id == IDNO) return id;
  return ids.front();
}
}  // namespace

QString ToQt(const char* text) {
  if (!text) return QString();
  QByteArray bytes(text, static_cast<qsizetype>(std::strlen(text)));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(bytes);
  if (!utf8.hasError()) return s;
  return QString::fromLatin1(bytes);
}

void InstallQtPlatform() {
  std::setlocale(LC_NUMERIC, "C");
  // Screen contexts, font dialog and selection colours come from Qt from now on.
  qt::InstallQtDC();
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    SetMessageBoxImpl(QtMessageBox);
  qt::InstallQtClipboard();
}

}  // namespace kv
