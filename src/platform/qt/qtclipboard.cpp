#include "platform/qt/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kv::qt {

bool TQtClipboard::SetText(const std::string& text) {
  QClipboard* board = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                   : nullptr;
  if (!board) return false;
  board->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return true;
}

bool TQtClipboard::GetText(std::string& text) {
  QClipboard* board = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                   : nullptr;
  if (!board) return false;
  const QString t = board->text();
  if (t.isEmpty()) return false;
  text = t.toStdString();
  return true;
}

void InstallQtClipboard() {
  static TQtClipboard clipboard;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) SetClipboard(&clipboard);
}

}  // namespace kv::qt
