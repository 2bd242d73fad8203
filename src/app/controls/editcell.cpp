#include "app/controls/editcell.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <cctype>
#include <string>

#include "app/controls/keychar.h"
#include "platform/msgbox.h"
#include "platform/qt/qtplatform.h"

namespace {
ICellStatusLine* gCellStatusLine = nullptr;

bool IsTabKey(const QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int k = static_cast<const QKeyEvent*>(e)->key();
  return k == Qt::Key_Tab || k == Qt::Key_Backtab;
}
}  // namespace

void SetCellStatusLine(ICellStatusLine* line) { gCellStatusLine = line; }

// ---------------------------------------------------------------------------

TEditSimple::TEditSimple(QWidget* parent, int id, const char* text, int x, int y, int w, int h,
                         unsigned textLimit, unsigned /*unused*/)
    : QLineEdit(parent), fId(id) {
  if (textLimit) setMaxLength(static_cast<int>(textLimit));
  setGeometry(x, y, w, h);
  if (text) setText(kv::ToQt(text));
}

// An in-place entry is no dialog field: Tab stays in it instead of moving
// the focus on.
bool TEditSimple::event(QEvent* e) {
  if (IsTabKey(e)) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QLineEdit::event(e);
}

void TEditSimple::keyPressEvent(QKeyEvent* e) {
  const int c = kv::CharOfKey(e);
  if (c == 13 || c == 9) {
    // Neither character reaches the field (no beep, nothing inserted).
    EvKeyDown(e);
  } else if (c >= 0) {
    EvChar(e, c);
  } else {
    EvKeyDown(e);
  }
  // The key was this field's; the window behind it must not act on it too.
  e->accept();
}

void TEditSimple::EvKeyDown(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (QWidget* p = parentWidget()) p->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) return;
  QLineEdit::keyPressEvent(e);
}

void TEditSimple::EvChar(QKeyEvent* e, int /*c*/) { QLineEdit::keyPressEvent(e); }

// ---------------------------------------------------------------------------

TEditIntCell::TEditIntCell(QWidget* parent, int id, const char* text, int x, int y, int w, int h,
                           unsigned textLimit, int unused, int charLimit, bool minusAllowed)
    : TEditSimple(parent, id, text, x, y, w, h, textLimit, static_cast<unsigned>(unused)),
      fCharLimit(charLimit),
      fMinusAllowed(minusAllowed) {
  setAlignment(Qt::AlignRight);
}

void TEditIntCell::EvChar(QKeyEvent* e, int c) {
  if (c >= '0' && c <= '9') {
    if (fTyped >= fCharLimit) return;
    QLineEdit::keyPressEvent(e);
    ++fTyped;
  } else if (c == '-') {
    if (!fMinusAllowed) return;
    QLineEdit::keyPressEvent(e);
    ++fTyped;
  } else if (c == 8) {
    QLineEdit::keyPressEvent(e);
    if (fTyped > 0) --fTyped;
  }
}

// ---------------------------------------------------------------------------

TEditCell::TEditCell(QWidget* parent, int id, const char* text, int x, int y, int w, int h, unsigned textLimit,
                     int statusMessage)
    : QTextEdit(parent), fId(id), fTextLimit(textLimit), fStatusMessage(statusMessage) {
  setGeometry(x, y, w, h);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);
  if (text && *text) setPlainText(kv::ToQt(text));
}

bool TEditCell::event(QEvent* e) {
  if (IsTabKey(e)) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QTextEdit::event(e);
}

void TEditCell::keyPressEvent(QKeyEvent* e) {
  EvKeyDown(e);
  e->accept();
}

void TEditCell::PostToParent(QKeyEvent* e) {
  QWidget* p = parentWidget();
  if (!p) return;
  QCoreApplication::postEvent(p, new QKeyEvent(QEvent::KeyPress, e->key(), e->modifiers(), e->text(),
                                               e->isAutoRepeat(), static_cast<quint16>(e->count())));
}

void TEditCell::EvKeyDown(QKeyEvent* e) {
  if (ProcessedControlKey(e)) return;
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The parent takes the focus back and closes or moves the edit.
      PostToParent(e);
      return;
    case Qt::Key_F3:
      EvF3();
      return;
    default:
      break;
  }
  PostToParent(e);
  const int c = kv::CharOfKey(e);
  if (fTextLimit && c >= 32 && !textCursor().hasSelection() &&
      static_cast<unsigned>(toPlainText().size()) >= fTextLimit)
    return;
  QTextEdit::keyPressEvent(e);
}

void TEditCell::insertFromMimeData(const QMimeData* source) {
  if (!fTextLimit || !source || !source->hasText()) {
    QTextEdit::insertFromMimeData(source);
    return;
  }
  const int kept = static_cast<int>(toPlainText().size()) - static_cast<int>(textCursor().selectedText().size());
  const int room = std::max(static_cast<int>(fTextLimit) - kept, 0);
  const QString pasted = source->text();
  textCursor().insertText(pasted.left(room));
  if (pasted.size() <= room) return;
  // A paste that does not fit is not cut behind the user's back.
  const std::string text = "The pasted text has " + std::to_string(pasted.size()) +
                           " characters; the field holds at most " + std::to_string(fTextLimit) +
                           ", so only the first " + std::to_string(room) + " were pasted and the last " +
                           std::to_string(pasted.size() - room) + " left out.";
  kv::MessageBox(text.c_str(), "Paste", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

void TEditCell::mouseMoveEvent(QMouseEvent* e) {
  QTextEdit::mouseMoveEvent(e);
  EvMouseMove(e->position().toPoint());
}

void TEditCell::EvMouseMove(const QPoint& p) {
  const QRect r = viewport()->rect();
  const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() <= r.width() && p.y() <= r.height();
  if (inside) {
    if (fStatusMessage != 0 && !fCaptured) {
      if (gCellStatusLine) gCellStatusLine->ShowMessage(fStatusMessage);
      viewport()->grabMouse();
      fCaptured = true;
    }
    return;
  }
  if (gCellStatusLine) gCellStatusLine->Restore();
  fCaptured = false;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

void TEditCell::focusInEvent(QFocusEvent* e) {
  EnSetFocus();
  QTextEdit::focusInEvent(e);
}

void TEditCell::EnSetFocus() { selectAll(); }

bool TEditCell::CanClose() { return MayClose; }

// ---------------------------------------------------------------------------

TEditOverstrike::TEditOverstrike(QWidget* parent, int resId, unsigned textLimit) : QLineEdit(parent), fId(resId) {
  if (textLimit) setMaxLength(static_cast<int>(textLimit));
  setAcceptDrops(false);
}

void TEditOverstrike::focusInEvent(QFocusEvent* e) {
  // After the default handling, which selects the whole text on Tab.
  QLineEdit::focusInEvent(e);
  EvSetFocus();
}

void TEditOverstrike::EvSetFocus() {
  deselect();
  setCursorPosition(0);
}

void TEditOverstrike::keyPressEvent(QKeyEvent* e) {
  const int c = kv::CharOfKey(e);
  if (c == 13 || c == 27 || c == 9) {
    QLineEdit::keyPressEvent(e);  // left to the dialog
  } else if (c == 8 || c < 0) {
    EvKeyDown(e);
  } else {
    EvChar(e, c);
  }
}

void TEditOverstrike::EvKeyDown(QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) return;
  QLineEdit::keyPressEvent(e);
}

void TEditOverstrike::Overwrite(const QString& ch, QKeyEvent* /*e*/) {
  if (!hasSelectedText() && cursorPosition() < text().size()) setSelection(cursorPosition(), 1);
  insert(ch);
}

void TEditOverstrike::EvChar(QKeyEvent* e, int c) {
  if (c < 32 || c > 255) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  Overwrite(QString(QChar(c)), e);
}

// ---------------------------------------------------------------------------

namespace {
bool Accepts(const char* set, int c) {
  if (c <= 0 || c > 255) return false;
  for (const char* p = set; *p; ++p)
    if (*p == c) return true;
  return false;
}
int Capital(int c) { return c >= 0 && c < 128 ? std::toupper(c) : c; }
}  // namespace

TEditBinary::TEditBinary(QWidget* parent, int resId, unsigned textLimit) : TEditOverstrike(parent, resId, textLimit) {}

void TEditBinary::EvChar(QKeyEvent* e, int c) {
  c = Capital(c);
  if (Accepts("01HLVXZ", c)) Overwrite(QString(QChar(c)), e);
}

TEditHex::TEditHex(QWidget* parent, int resId, unsigned textLimit) : TEditOverstrike(parent, resId, textLimit) {}

void TEditHex::EvChar(QKeyEvent* e, int c) {
  c = Capital(c);
  if (Accepts("0123456789ABCDEFHLVXZ", c)) Overwrite(QString(QChar(c)), e);
}
