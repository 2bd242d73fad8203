#pragma once
// TTerRichEdit: the rich-text field of the dialogs, over QTextEdit.  Text
// goes in and out as RTF through the project's own RTF code (Qt has none):
// bold, italic, underline, raised and lowered text, faces, sizes and
// colours of the runs, and paragraph breaks.  Character styles are asked
// for by the numbers the dialogs use (bold 648, italic 650, superscript
// 652, subscript 653); a change of the caret's format is told through
// FormatNotify, which the dialogs take as the field's notification.
#include <QTextEdit>
#include <string>

class TTerRichEdit : public QTextEdit {
  Q_OBJECT
 public:
  static constexpr int kBold = 648;
  static constexpr int kItalic = 650;
  static constexpr int kSuperscript = 652;
  static constexpr int kSubscript = 653;

  TTerRichEdit(QWidget* parent, int id);
  int GetId() const { return fId; }

  // At most this many characters (0: no limit); typing beyond it is cut.
  void SetTextLimit(int chars);
  // Loads RTF (carriage returns and line feeds of the copy dropped, as the
  // stored form has none); a text that is not RTF loads as plain text.
  void ReadFromString(const std::string& rtf);
  // The whole text as RTF (empty for an empty field).
  std::string GetRTFText() const;
  std::string GetPlainText() const;
  void SetSelection(int start, int end);
  void SelectAll() { selectAll(); }
  // Toggles a style on the selection, or on what is typed next at a caret.
  void ToggleCharStyle(int style);
  // Whether the style is on at the caret.
  bool GetCharStyle(int style) const;

 signals:
  void FormatNotify();

 private:
  void EnforceLimit();
  int fId;
  int fLimit = 0;
  bool fCutting = false;
};
