#pragma once
// What a key press means to the edit controls, whose handlers follow the
// split into a character and a key-down: the character it types (Backspace
// 8, Tab 9, Enter 13, Escape 27, Ctrl+letter its control character), or -1
// for a key that types nothing (arrows, Home, Delete, F-keys, ...).
#include <QKeyEvent>

namespace kv {

inline int CharOfKey(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return -1;
    default: break;
  }
  if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    return e->key() - Qt::Key_A + 1;
  const QString t = e->text();
  if (t.isEmpty()) return -1;
  const char16_t c = t.at(0).unicode();
  if (c == 127) return -1;
  // Characters beyond Latin-1 are no state or number character of any
  // field; they are refused like any other.
  return c < 256 ? static_cast<int>(c) : 0xFFFF;
}

}  // namespace kv
