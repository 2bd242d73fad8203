#include "platform/qt/qtplatform.h"

#include "platform/qt/qtclipboard.h"

#include <QApplication>
#include <QMessageBox>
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

int QtMessageBox(const TMessage& m) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(ToQt(m.caption.c_str()));
  box.setText(ToQt(m.text.c_str()));
  switch (m.flags & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  std::vector<int> ids = ButtonsOf(m.flags);
  QMessageBox::StandardButtons buttons;
  for (int id : ids) buttons |= ToQtButton(id);
  box.setStandardButtons(buttons);
  box.setDefaultButton(ToQtButton(DefaultAnswer(m.flags)));
  int r = box.exec();
  for (int id : ids)
    if (ToQtButton(id) == r) return id;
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
