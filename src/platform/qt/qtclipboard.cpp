#include "platform/qt/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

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

bool TQtClipboard::SetPictures(const std::vector<std::pair<std::string, std::string>>& formats) {
  QClipboard* board = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                   : nullptr;
  if (!board || formats.empty()) return false;
  auto* data = new QMimeData;
  bool hasImage = false;
  for (const auto& [mimeType, bytes] : formats) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    data->setData(QString::fromStdString(mimeType), raw);
    // A raster picture is also offered as an image, which every program
    // that pastes pictures takes.
    if (QImage image; !hasImage && mimeType.rfind("image/", 0) == 0 && image.loadFromData(raw)) {
      data->setImageData(image);
      hasImage = true;
    }
  }
  board->setMimeData(data);
  return true;
}

void InstallQtClipboard() {
  static TQtClipboard clipboard;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) SetClipboard(&clipboard);
}

}  // namespace kv::qt
