#include "app/controls/editnum.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <new>

#include "app/controls/beep.h"
#include "app/controls/keychar.h"
#include "platform/msgbox.h"

void MsgNoMemory(QWidget* /*owner*/) {
  kv::MessageBox("Insufficient memory - program terminating", "", kv::MB_OK | kv::MB_ICONSTOP);
  QCoreApplication::exit(0);
}

void MsgInvalidPaste(QWidget* owner) {
  kv::MessageBox("Cannot Paste - result invalid ", "", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  if (owner) owner->setFocus();
}

// ---------------------------------------------------------------------------

TEditF::TEditF(QWidget* parent, int resId, unsigned short textLimit)
    : QLineEdit(parent), fId(resId), fTextLimit(textLimit) {
  // A text limit of 0 means none, as for every edit field; a whole-digit
  // limit of 0 would refuse every digit.
  fLimits.wholeLimit = textLimit ? textLimit : -1;
  Init();
}

TEditF::TEditF(QWidget* parent, int id, char* text, int x, int y, int w, int h, int wholeLimit,
               int decimalLimit, bool useCommas)
    : QLineEdit(parent), fId(id) {
  fLimits = {useCommas, wholeLimit, decimalLimit};
  Init();
  setGeometry(x, y, w, h);
  setAlignment(Qt::AlignRight);
  if (text && !IsFloat(text)) text[0] = '\0';
  if (text) setText(QString::fromLatin1(text));
}

void TEditF::Init() {
  // Dropped text would bypass the filter.
  setAcceptDrops(false);
}

std::string TEditF::Text() const { return text().toLatin1().toStdString(); }

void TEditF::SetTextAndCaret(const std::string& t, int caret) {
  setText(QString::fromLatin1(t.data(), static_cast<int>(t.size())));
  setCursorPosition(caret);
}

void TEditF::InputChar(char c) {
  if (hasSelectedText()) del();
  try {
    TNumResult r = InputCharText(Text(), cursorPosition(), c, fLimits);
    if (r.kind == TNumEdit::kAccepted) SetTextAndCaret(r.text, r.caret);
  } catch (const std::bad_alloc&) {
    MsgNoMemory(this);
  }
}

void TEditF::EvChar(unsigned key) {
  if ((key >= '0' && key <= '9') || key == '-') {
    InputChar(static_cast<char>(key));
    return;
  }
  if (key == 8) {
    if (hasSelectedText()) {
      backspace();
      return;
    }
    const int p = cursorPosition();
    if (p == 0) return;
    const QChar before = text().at(p - 1);
    if (before == ',') {
      if (fLimits.useCommas) cursorBackward(false);
      else kv::MessageBeep();
    } else if (before == '.' && fLimits.decimalLimit > 0) {
      // The point of a fixed-decimal number stays.
      cursorBackward(false);
    } else {
      backspace();
    }
    return;
  }
  if (key == '.') {
    if (fLimits.decimalLimit == 0) return;
    const int end = hasSelectedText() ? selectionStart() + static_cast<int>(selectedText().size()) : cursorPosition();
    if (end < text().size() && text().at(end) == '.') {
      setCursorPosition(end);
      cursorForward(false);
    } else {
      InputChar('.');
    }
    return;
  }
  kv::MessageBeep();
}

void TEditF::EvKeyDown(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }

void TEditF::keyPressEvent(QKeyEvent* e) {
  const int c = kv::CharOfKey(e);
  if (c == 13 || c == 27) {
    QLineEdit::keyPressEvent(e);  // ignored there: the dialog's default and cancel buttons
    return;
  }
  if (c >= 0) {
    EvChar(static_cast<unsigned>(c));
    return;
  }
  if (e->matches(QKeySequence::Paste)) {  // Shift+Insert
    Paste();
    return;
  }
  EvKeyDown(e);
}

void TEditF::Paste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return;
  try {
    const std::string clip = data->text().toLatin1().toStdString();
    int start = cursorPosition(), end = start;
    if (hasSelectedText()) {
      start = selectionStart();
      end = start + static_cast<int>(selectedText().size());
    }
    TNumResult r = PasteText(Text(), start, end, clip, fLimits);
    if (r.kind == TNumEdit::kInvalid) MsgInvalidPaste(this);
    else if (r.kind == TNumEdit::kAccepted) SetTextAndCaret(r.text, r.caret);
  } catch (const std::bad_alloc&) {
    MsgNoMemory(this);
  }
}

void TEditF::contextMenuEvent(QContextMenuEvent* e) {
  QMenu* menu = createStandardContextMenu();
  // The standard menu names its Paste only by its (translated) text.
  const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* a : menu->actions()) {
    if (!a->text().startsWith(pasteText)) continue;
    a->disconnect();
    connect(a, &QAction::triggered, this, [this] { Paste(); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
}

// The X11 selection paste of the middle button would bypass the filter.
void TEditF::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;
  QLineEdit::mousePressEvent(e);
}

void TEditF::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) return;
  QLineEdit::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------------------

TEditInt::TEditInt(QWidget* parent, int resId, unsigned short textLimit) : QLineEdit(parent), fId(resId) {
  if (textLimit) setMaxLength(textLimit);
}

void TEditInt::EvChar(unsigned key) {
  if (key >= '0' && key <= '9') insert(QString(QChar(key)));
  else if (key == 8) backspace();
}

void TEditInt::keyPressEvent(QKeyEvent* e) {
  const int c = kv::CharOfKey(e);
  if (c == 13 || c == 27 || c < 0) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  EvChar(static_cast<unsigned>(c));
}
