/*
 * Converts between the runs of the RTF model and the character formats of a Qt document, and keeps
 * the field within its character limit. Loading parses a string into runs and inserts each with
 * its format. Saving walks the document's blocks and fragments back into runs, filling the font
 * and colour tables on the way. The limit check hangs on the text-change signal and edits the
 * document itself, so it guards against its own call.
 */
#include "dialogs/misc/terrichedit.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "graphics/rtf.h"

namespace {

// A font or colour index outside its table, or an empty face name, leaves that property unset, so
// the document's default shows. Colour 0 counts as no colour of its own. Sizes are held in half
// points: 21 becomes 10.5 points.
QTextCharFormat ToQt(const rtf::TRichText& text, const rtf::TCharFormat& f) {
  QTextCharFormat q;
  q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.italic);
  q.setFontUnderline(f.underline);
  q.setVerticalAlignment(f.script > 0   ? QTextCharFormat::AlignSuperScript
                         : f.script < 0 ? QTextCharFormat::AlignSubScript
                                        : QTextCharFormat::AlignNormal);
  if (f.font >= 0 && f.font < static_cast<int>(text.fonts.size()) && !text.fonts[f.font].empty())
    q.setFontFamilies({QString::fromStdString(text.fonts[f.font])});
  if (f.size > 0) q.setFontPointSize(f.size / 2.0);
  if (f.color > 0 && f.color < static_cast<int>(text.colors.size())) {
    const COLORREF c = text.colors[f.color];
    q.setForeground(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  }
  return q;
}

// Looks up the face and colour through the tables of text, so text must be the same object the run
// is then appended to. The size is rounded to half points: 10.5 * 2 + 0.5 = 21.5, stored as 21.
rtf::TCharFormat FromQt(rtf::TRichText& text, const QTextCharFormat& q) {
  rtf::TCharFormat f;
  f.bold = q.fontWeight() >= QFont::DemiBold;
  f.italic = q.fontItalic();
  f.underline = q.fontUnderline();
  f.script = q.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
             : q.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                         : 0;
  const QStringList families = q.fontFamilies().toStringList();
  if (!families.isEmpty()) f.font = text.FontIndex(families.front().toStdString());
  if (q.hasProperty(QTextFormat::FontPointSize)) f.size = static_cast<int>(q.fontPointSize() * 2 + 0.5);
  if (q.hasProperty(QTextFormat::ForegroundBrush)) {
    const QColor c = q.foreground().color();
    f.color = text.ColorIndex(RGB(c.red(), c.green(), c.blue()));
  }
  return f;
}

}  // namespace

TTerRichEdit::TTerRichEdit(QWidget* parent, int id) : QTextEdit(parent), fId(id) {
  setObjectName(QString("IDC_%1").arg(id));
  setAcceptRichText(false);  // pasted HTML would bring formats RTF cannot keep
  connect(this, &QTextEdit::textChanged, this, &TTerRichEdit::EnforceLimit);
  connect(this, &QTextEdit::cursorPositionChanged, this, &TTerRichEdit::FormatNotify);
  connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat&) { emit FormatNotify(); });
}

void TTerRichEdit::SetTextLimit(int chars) {
  fLimit = chars;
  EnforceLimit();
}

void TTerRichEdit::EnforceLimit() {
  // removeSelectedText below emits textChanged, which leads back here; the flag ends that inner
  // call.
  if (fLimit <= 0 || fCutting) return;
  // Qt counts the closing paragraph separator as a character, so an empty document reports 1.
  const int count = document()->characterCount() - 1;
  if (count <= fLimit) return;
  // What was typed or pasted last goes; the text before it stays.
  fCutting = true;
  // The excess is cut just before the caret: limit 10, 13 characters and the caret at 8 remove
  // positions 5 to 8.
  QTextCursor c = textCursor();
  const int end = c.position();
  c.setPosition(std::max(0, end - (count - fLimit)));
  c.setPosition(end, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  fCutting = false;
}

void TTerRichEdit::ReadFromString(const std::string& stored) {
  std::string text;
  for (char ch : stored)
    if (ch != '\r' && ch != '\n') text += ch;
  clear();
  setCurrentCharFormat(QTextCharFormat());
  if (!rtf::IsRtf(text)) {
    setPlainText(QString::fromUtf8(text.c_str()));
    return;
  }
  rtf::TRichText rich;
  rtf::Read(text, rich);
  QTextCursor c(document());
  for (const rtf::TRun& run : rich.runs) c.insertText(QString::fromUtf8(run.text.c_str()), ToQt(rich, run.format));
  if (!rich.runs.empty()) setCurrentCharFormat(ToQt(rich, rich.runs.front().format));
  c.movePosition(QTextCursor::Start);
  setTextCursor(c);
  document()->setModified(false);
}

std::string TTerRichEdit::GetRTFText() const {
  if (document()->isEmpty()) return std::string();
  rtf::TRichText rich;
  rtf::TCharFormat last;
  bool first = true;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    // The break between two blocks takes the format of the last fragment seen. An empty paragraph
    // has no fragments and adds just its break.
    if (!first) rich.Append(last, "\n");
    first = false;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      last = FromQt(rich, frag.charFormat());
      std::string s = frag.text().toStdString();
      // ReadFromString takes the run text through c_str(), which would stop at an embedded zero.
      for (char& ch : s)
        if (ch == '\0') ch = ' ';
      rich.Append(last, s);
    }
  }
  return rtf::Write(rich);
}

std::string TTerRichEdit::GetPlainText() const { return toPlainText().toStdString(); }

void TTerRichEdit::SetSelection(int start, int end) {
  QTextCursor c = textCursor();
  const int n = document()->characterCount() - 1;
  c.setPosition(std::clamp(start, 0, n));
  // A negative end means the end of the text: with 5 characters, (2, -1) selects 2 to 5.
  c.setPosition(std::clamp(end < 0 ? n : end, 0, n), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void TTerRichEdit::ToggleCharStyle(int style) {
  const bool on = !GetCharStyle(style);
  // Just the one property is set, so the merge leaves the others alone. Superscript and subscript
  // share the vertical alignment, so turning one on replaces the other.
  QTextCharFormat f;
  switch (style) {
    case kBold: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
    case kItalic: f.setFontItalic(on); break;
    case kSuperscript:
      f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
      break;
    case kSubscript:
      f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
      break;
    default: return;
  }
  mergeCurrentCharFormat(f);
  emit FormatNotify();
}

bool TTerRichEdit::GetCharStyle(int style) const {
  const QTextCharFormat f = currentCharFormat();
  switch (style) {
    case kBold: return f.fontWeight() >= QFont::DemiBold;
    case kItalic: return f.fontItalic();
    case kSuperscript: return f.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    case kSubscript: return f.verticalAlignment() == QTextCharFormat::AlignSubScript;
    default: return false;
  }
}
