#include "platform/qt/richedit.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringDecoder>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/execdialog.h"
#include "platform/qt/choosecolor.h"

namespace {

std::string gPrintFile;

using kv::ToQColor;

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

}  // namespace

// Paints the colour indices of the control's positions onto its blocks.
// Formats set here belong to the layout, not to the text, so colouring
// leaves the document, its modified flag and its undo steps alone.
class TTerColorizer : public QSyntaxHighlighter {
 public:
  TTerColorizer(TTerControl& owner) : QSyntaxHighlighter(owner.document()), fOwner(owner) {}

 protected:
  void highlightBlock(const QString& text) override {
    const long base = currentBlock().position();
    const auto& colors = fOwner.fColors;
    const long n = static_cast<long>(text.size());
    long i = 0;
    while (i < n) {
      const long pos = base + i;
      const uint8_t index = pos < static_cast<long>(colors.size()) ? colors[size_t(pos)] : 0;
      long j = i + 1;
      while (j < n && base + j < static_cast<long>(colors.size()) && colors[size_t(base + j)] == index) ++j;
      if (index != 0 && index < fOwner.fPalette.size()) {
        QTextCharFormat f;
        f.setForeground(ToQColor(fOwner.fPalette[index]));
        setFormat(int(i), int(j - i), f);
      }
      i = j;
    }
  }

 private:
  TTerControl& fOwner;
};

TTerControl::TTerControl(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("Ter32Class");
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // The colour indices must move with an edit before the colorizer repaints
  // the edited block, so this connection comes first.
  connect(document(), &QTextDocument::contentsChange, this, &TTerControl::ContentsChange);
  fColorizer = new TTerColorizer(*this);
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
    if (dy != 0 || r.contains(viewport()->rect())) emit Action();
  });
  SetTerDefaultFont("Courier", 10);
  SetTerBkColor(RGB(255, 255, 255));
}

TTerControl::~TTerControl() = default;

void TTerControl::ContentsChange(int position, int removed, int added) {
  // Equal counts come from format changes (and from same-length
  // replacements): the positions stay where they are.
  if (removed != added && position >= 0) {
    const size_t at = std::min(size_t(position), fColors.size());
    const size_t gone = std::min(size_t(std::max(removed, 0)), fColors.size() - at);
    fColors.erase(fColors.begin() + long(at), fColors.begin() + long(at + gone));
    fColors.insert(fColors.begin() + long(at), size_t(std::max(added, 0)), uint8_t(0));
    if (fPainted.size() >= at + gone) {
      fPainted.erase(fPainted.begin() + long(at), fPainted.begin() + long(at + gone));
      fPainted.insert(fPainted.begin() + long(at), size_t(std::max(added, 0)), uint8_t(0));
    }
  }
  const long length = std::max(0, document()->characterCount() - 1);
  fColors.resize(size_t(length), 0);

  const int count = document()->blockCount();
  const int delta = count - fLastBlockCount;
  fLastBlockCount = count;
  if (delta == 0 || position < 0) return;
  const QTextBlock block = document()->findBlock(position);
  const long line = block.blockNumber();  // 0-based
  const bool atStart = position == block.position();
  // Lines numbered from 1: the edit's own line keeps its number unless the
  // edit began at its start.
  if (delta > 0) {
    const long from = line + (atStart ? 1 : 2);
    emit LinesMoved(from, from + delta);
  } else {
    const long to = line + (atStart ? 1 : 2);
    emit LinesMoved(to - delta, to);
  }
}

// --- files and whole text

bool TTerControl::ReadTerFile(const std::string& path, std::string* error) {
  const QString qpath = QString::fromStdString(path);
  QFile file(qpath);
  if (!QFileInfo(qpath).isFile() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = "Cannot read " + path + ": " + (QFileInfo(qpath).exists() && !QFileInfo(qpath).isFile()
                                                            ? std::string("not a regular file")
                                                            : file.errorString().toStdString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  auto decoder = QStringDecoder(QStringDecoder::Utf8);
  QString text = decoder(bytes);
  fLatin1 = decoder.hasError();
  if (fLatin1) text = QString::fromLatin1(bytes);
  fCrLf = text.contains("\r\n");
  if (fCrLf) text.replace("\r\n", "\n");
  fColors.assign(size_t(text.size()), 0);
  fPainted.clear();
  setPlainText(text);
  fLastBlockCount = document()->blockCount();
  document()->setModified(false);
  fFileName = path;
  emit Action();
  return true;
}

bool TTerControl::SaveTerFile(const std::string& path, std::string* error) {
  QString text = toPlainText();
  QByteArray bytes;
  bool latin1 = fLatin1;
  if (latin1)
    for (QChar c : text)
      if (c.unicode() > 255) latin1 = false;
  if (fCrLf) text.replace("\n", "\r\n");
  bytes = latin1 ? text.toLatin1() : text.toUtf8();
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = "Cannot write " + path + ": " + file.errorString().toStdString();
    file.cancelWriting();
    return false;
  }
  fFileName = path;
  document()->setModified(false);
  return true;
}

void TTerControl::TerClearAll() { SetTerBuffer(""); }

void TTerControl::TerWriteLine(const std::string& text) {
  QTextCursor c(document());
  c.movePosition(QTextCursor::End);
  const bool empty = document()->characterCount() <= 1;
  c.insertText((empty ? QString() : QString("\n")) + QString::fromStdString(text));
}

std::string TTerControl::GetTerBuffer() const {
  const QString text = toPlainText();
  std::string out(size_t(text.size()), '?');
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i].unicode() < 256) out[size_t(i)] = char(text[i].unicode());
  return out;
}

std::string TTerControl::GetText() const { return toPlainText().toStdString(); }

void TTerControl::SetTerBuffer(const std::string& utf8) {
  const QString text = QString::fromStdString(utf8);
  fColors.assign(size_t(text.size()), 0);
  fPainted.clear();
  setPlainText(text);
  fLastBlockCount = document()->blockCount();
  emit Action();
}

// --- editing

bool TTerControl::TerInsertText(const std::string& utf8) {
  textCursor().insertText(QString::fromStdString(utf8));
  return true;
}

bool TTerControl::TerInsertLine(const std::string& utf8) {
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::StartOfBlock);
  c.insertText(QString::fromStdString(utf8) + "\n");
  return true;
}

void TTerControl::SlideLines(const std::string& prefix, bool in) {
  if (prefix.empty()) return;
  const QString p = QString::fromStdString(prefix);
  QTextCursor sel = textCursor();
  QTextBlock first = document()->findBlock(sel.selectionStart());
  QTextBlock last = document()->findBlock(sel.selectionEnd());
  // A selection that ends at the start of a line does not take that line.
  if (sel.hasSelection() && last != first && sel.selectionEnd() == last.position()) last = last.previous();
  QTextCursor edit(document());
  edit.beginEditBlock();
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    if (in) {
      edit.setPosition(b.position());
      edit.insertText(p);
    } else if (b.text().startsWith(p)) {
      edit.setPosition(b.position());
      edit.setPosition(b.position() + int(p.size()), QTextCursor::KeepAnchor);
      edit.removeSelectedText();
    }
    if (b == last) break;
  }
  edit.endEditBlock();
}

void TTerControl::TerSlideIn(const std::string& prefix) { SlideLines(prefix, true); }
void TTerControl::TerSlideOut(const std::string& prefix) { SlideLines(prefix, false); }

bool TTerControl::TerGetModify() const { return document()->isModified(); }
void TTerControl::TerSetModify(bool on) { document()->setModified(on); }
bool TTerControl::TerUndoEnabled(bool undo) const {
  return undo ? document()->isUndoAvailable() : document()->isRedoAvailable();
}

bool TTerControl::TerCommand(int command) {
  switch (command) {
    case kCut: cut(); break;
    case kCopy: copy(); break;
    case kPaste: paste(); break;
    case kUndo: undo(); break;
    case kRedo: redo(); break;
    case kFind: emit FindWanted(); break;
    case kGotoLine: GotoLineDialog(); break;
    default: return false;
  }
  emit KeyOrCommand(command);
  return true;
}

void TTerControl::keyPressEvent(QKeyEvent* e) {
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  if (ctrl && e->key() == Qt::Key_F) {
    TerCommand(kFind);
    return;
  }
  if (ctrl && e->key() == Qt::Key_G) {
    TerCommand(kGotoLine);
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
  emit KeyOrCommand(e->key());
}

void TTerControl::resizeEvent(QResizeEvent* e) {
  QPlainTextEdit::resizeEvent(e);
  emit Action();
}

void TTerControl::scrollContentsBy(int dx, int dy) {
  QPlainTextEdit::scrollContentsBy(dx, dy);
  emit Action();
}

void TTerControl::GotoLineDialog() {
  TGotoLineDialog dialog(this, TerGetLastLine());
  if (kv::ExecDialog(dialog) != QDialog::Accepted) return;
  const long line = dialog.Line();
  if (line <= 0) return;
  SetTerCursorPos(line - 1, 0);
  centerCursor();
  setFocus();
}

// --- caret and positions

void TTerControl::GetTerCursorPos(long& line, long& column) const {
  const QTextCursor c = textCursor();
  line = c.blockNumber();
  column = c.positionInBlock();
}

long TTerControl::CurrentLine() const { return textCursor().blockNumber(); }

void TTerControl::SetTerCursorPos(long line, long column, bool repaint) {
  line = std::clamp(line, 0L, std::max(0L, TerGetLastLine() - 1));
  const QTextBlock b = document()->findBlockByNumber(int(line));
  const long len = b.length() - 1;
  const long col = column < 0 ? len : std::min(column, len);
  QTextCursor c(document());
  c.setPosition(b.position() + int(col));
  setTextCursor(c);
  if (repaint) ensureCursorVisible();
}

void TTerControl::SelectTerText(long line1, long col1, long line2, long col2, bool repaint) {
  const auto pos = [this](long line, long col) {
    line = std::clamp(line, 0L, std::max(0L, TerGetLastLine() - 1));
    const QTextBlock b = document()->findBlockByNumber(int(line));
    const long len = b.length() - 1;
    return b.position() + int(col < 0 ? len : std::min(col, len));
  };
  QTextCursor c(document());
  c.setPosition(pos(line1, col1));
  c.setPosition(pos(line2, col2), QTextCursor::KeepAnchor);
  setTextCursor(c);
  if (repaint) ensureCursorVisible();
}

void TTerControl::DeselectTerText(bool) {
  QTextCursor c = textCursor();
  c.clearSelection();
  setTextCursor(c);
}

bool TTerControl::IsHilightOn() const { return textCursor().hasSelection(); }

std::string TTerControl::TerGetWordAt(long position) const {
  const QString text = toPlainText();
  if (position < 0 || position > text.size()) return {};
  long a = position, b = position;
  while (a > 0 && IsWordChar(text[a - 1])) --a;
  while (b < text.size() && IsWordChar(text[b])) ++b;
  return text.mid(a, b - a).toStdString();
}

std::string TTerControl::GetCurrentWord() const {
  const QTextCursor c = textCursor();
  if (c.hasSelection() && !c.selectedText().contains(QChar::ParagraphSeparator))
    return c.selectedText().toStdString();
  return TerGetWordAt(c.position());
}

long TTerControl::LineAtPixel(int y) const { return cursorForPosition(QPoint(1, y)).blockNumber(); }

long TTerControl::TerPixToTextPos(const QPoint& p) const { return cursorForPosition(p).position(); }

int TTerControl::LineTopPixel(long line) const {
  const QTextBlock b = document()->findBlockByNumber(int(line));
  if (!b.isValid() || !b.isVisible()) return -1;
  return int(blockBoundingGeometry(b).translated(contentOffset()).top());
}

void TTerControl::TerPosLineAtTop(long line) { verticalScrollBar()->setValue(int(std::max(0L, line))); }

long TTerControl::TopLine() const { return firstVisibleBlock().blockNumber(); }

long TTerControl::GetTerEndAbsolute() const { return std::max(0, document()->characterCount() - 1); }

long TTerControl::TerGetLastLine() const { return document()->blockCount(); }

long TTerControl::TerRowColToAbs(long line, long column) const {
  const QTextBlock b = document()->findBlockByNumber(int(line));
  return b.isValid() ? b.position() + column : -1;
}

std::string TTerControl::GetpText(long line) const {
  return document()->findBlockByNumber(int(line)).text().toStdString();
}

long TTerControl::TerGetLineLength(long line) const {
  const QTextBlock b = document()->findBlockByNumber(int(line));
  return b.isValid() ? b.length() - 1 : 0;
}

// --- look

void TTerControl::SetTerBkColor(COLORREF color) {
  fBackground = color;
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(color));
  p.setColor(QPalette::Text, Qt::black);
  setPalette(p);
}

void TTerControl::SetTerDefaultFont(const std::string& face, int points) {
  QFont f(QString::fromStdString(face), points > 0 ? points : 10);
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  setFont(f);
  SetTabWidth(fTabWidth);
}

void TTerControl::SetTabWidth(int blanks) {
  fTabWidth = blanks > 0 ? blanks : 8;
  setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(' ') * fTabWidth);
}

void TTerControl::TerRepaint() {
  // Colouring runs after every key over the whole text; only the lines
  // whose colours changed are laid out again, so typing in a long file
  // stays quick.
  if (fPainted.size() != fColors.size()) {
    fColorizer->rehighlight();
  } else {
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
      const size_t from = size_t(b.position());
      const size_t to = std::min(fColors.size(), from + size_t(std::max(0, b.length() - 1)));
      if (from < to && !std::equal(fColors.begin() + long(from), fColors.begin() + long(to),
                                   fPainted.begin() + long(from)))
        fColorizer->rehighlightBlock(b);
    }
  }
  fPainted = fColors;
}

// --- colours

int TTerControl::TerGetNewColor(COLORREF color) {
  for (size_t i = 0; i < fPalette.size(); ++i)
    if (fPalette[i] == color) return int(i);
  if (fPalette.size() >= 255) return 0;
  fPalette.push_back(color);
  return int(fPalette.size() - 1);
}

void TTerControl::SetFontIndexW(int index, long first, long end) {
  first = std::max(first, 0L);
  end = std::min(end, static_cast<long>(fColors.size()));
  if (index < 0 || index >= int(fPalette.size()) || first >= end) return;
  std::fill(fColors.begin() + first, fColors.begin() + end, uint8_t(index));
}

COLORREF TTerControl::ColorAt(long position) const {
  if (position < 0 || position >= static_cast<long>(fColors.size())) return fPalette[0];
  return fPalette[fColors[size_t(position)]];
}

// --- search and replace

bool TTerControl::TerSearchOn(const std::string& text, char direction, bool matchCase, bool wholeWord) {
  if (text.empty()) return false;
  QTextDocument::FindFlags flags;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (wholeWord) flags |= QTextDocument::FindWholeWords;
  if (direction == 'B') flags |= QTextDocument::FindBackward;
  QTextCursor from = direction == 'E' ? QTextCursor(document()) : textCursor();
  QTextCursor found = document()->find(QString::fromStdString(text), from, flags);
  if (found.isNull()) return false;
  if (direction == 'B') {
    const int a = found.selectionStart(), b = found.selectionEnd();
    found.setPosition(b);
    found.setPosition(a, QTextCursor::KeepAnchor);
  }
  setTextCursor(found);
  ensureCursorVisible();
  return true;
}

int TTerControl::TerReplaceOn(const std::string& find, const std::string& by, char direction, bool matchCase,
                              bool wholeWord, bool one) {
  if (find.empty()) return 0;
  const QString what = QString::fromStdString(find), with = QString::fromStdString(by);
  QTextDocument::FindFlags flags;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (wholeWord) flags |= QTextDocument::FindWholeWords;
  if (one) {
    QTextCursor c = textCursor();
    const bool selected =
        c.hasSelection() && c.selectedText().compare(what, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
    if (!selected) {
      if (!TerSearchOn(find, direction, matchCase, wholeWord)) return 0;
      c = textCursor();
    }
    c.insertText(with);
    setTextCursor(c);
    emit KeyOrCommand(0);
    return 1;
  }
  int count = 0;
  QTextCursor edit(document());
  edit.beginEditBlock();
  QTextCursor at(document());
  for (;;) {
    at = document()->find(what, at, flags);
    if (at.isNull()) break;
    at.insertText(with);
    ++count;
  }
  edit.endEditBlock();
  if (count > 0) emit KeyOrCommand(0);
  return count;
}

// --- printing

void TTerControl::TerSetMargin(int left, int right, int top, int bottom) {
  fMargins[0] = left;
  fMargins[1] = right;
  fMargins[2] = top;
  fMargins[3] = bottom;
}

void TTerControl::GetTerMargin(int& left, int& right, int& top, int& bottom) const {
  left = fMargins[0];
  right = fMargins[1];
  top = fMargins[2];
  bottom = fMargins[3];
}

void TTerControl::SetPrintFile(const std::string& pdfPath) { gPrintFile = pdfPath; }

bool TTerControl::TerPrintNoDialog(int what) {
  QPrinter printer(QPrinter::HighResolution);
  if (!gPrintFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(gPrintFile));
  } else if (QPrinterInfo::defaultPrinter().isNull()) {
    return false;
  }
  printer.setPageMargins(QMarginsF(fMargins[0] / 1440.0, fMargins[2] / 1440.0, fMargins[1] / 1440.0,
                                   fMargins[3] / 1440.0),
                         QPageLayout::Inch);
  const QTextCursor c = textCursor();
  QTextDocument doc;
  doc.setDefaultFont(font());
  if (what == kPrintSelection && c.hasSelection())
    doc.setPlainText(c.selection().toPlainText());
  else
    doc.setPlainText(toPlainText());
  // Laid out on the printer's own page: the margins are ours alone (an
  // unpaginated document would get another two centimetres).
  doc.documentLayout()->setPaintDevice(&printer);
  doc.setDefaultFont(font());
  doc.setDocumentMargin(0);
  doc.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
  QTextOption option = doc.defaultTextOption();
  option.setTabStopDistance(QFontMetricsF(font(), &printer).horizontalAdvance(' ') * fTabWidth);
  doc.setDefaultTextOption(option);
  doc.print(&printer);
  return printer.printerState() != QPrinter::Error;
}

// --- the go-to-line dialog

TGotoLineDialog::TGotoLineDialog(QWidget* parent, long lines) : QDialog(parent), fLines(lines) {
  setWindowTitle("Jump to Line Number");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QString("Line number (1 - %1):").arg(lines), this);
  fField = new QLineEdit(this);
  fField->setObjectName("IDC_LINENUMBER");
  fField->setValidator(new QIntValidator(1, int(std::max(1L, lines)), fField));
  label->setBuddy(fField);
  row->addWidget(label);
  row->addWidget(fField);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
  connect(buttons, &QDialogButtonBox::accepted, this, &TGotoLineDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

long TGotoLineDialog::Line() const {
  bool ok = false;
  const long n = fField->text().trimmed().toLong(&ok);
  return ok && n >= 1 && n <= fLines ? n : 0;
}

void TGotoLineDialog::accept() {
  if (Line() == 0) {
    fField->selectAll();
    fField->setFocus();
    return;
  }
  QDialog::accept();
}
