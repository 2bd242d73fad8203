#pragma once
// TTerControl: the text control of the source editors and the report
// window's text tabs, over QPlainTextEdit.  Lines and columns count from 0;
// a text position is a character index into the whole text, lines joined by
// one line feed.  The operations carry the names the windows were written
// for, as members without the window argument.
//
// What the control tells its owner arrives through Qt signals:
//  - KeyOrCommand (code): a key (its Qt key code) or one of the command
//    numbers below reached the control, whether or not it changed the text;
//  - LinesMoved (from, to): lines numbered from 1 at or after `from` now
//    start at `to` + (line - from); for a deletion (to < from) the lines from
//    `to` up to `from` - 1 are gone.  Every edit that adds or removes line
//    ends sends it once;
//  - Action (): the view changed so that marks beside the lines (a
//    breakpoint bar) must be redrawn: scrolling, resizing, a new text;
//  - FindWanted, SlideInWanted, SlideOutWanted: the owner should open its
//    find dialog or ask for a text to slide in or out.
//
// Colours: the owner gives ranges of text positions a colour index
// (TerGetNewColor, SetFontIndexW); the control keeps one index per position,
// moves them with edits and paints from them, so colouring never changes
// the text or its undo history.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"

class TTerColorizer;

class TTerControl : public QPlainTextEdit {
  Q_OBJECT
 public:
  // Commands (sent with TerCommand, as from a menu).
  static constexpr int kCut = 628;
  static constexpr int kCopy = 629;
  static constexpr int kPaste = 630;
  static constexpr int kFind = 633;
  static constexpr int kUndo = 638;
  static constexpr int kGotoLine = 646;
  static constexpr int kRedo = 747;
  // What TerPrintNoDialog prints.
  static constexpr int kPrintAll = 773;
  static constexpr int kPrintSelection = 774;
  // Search flags.
  static constexpr unsigned kSearchOn = 1;
  static constexpr unsigned kSearchCase = 16;
  static constexpr unsigned kSearchWord = 32;

  explicit TTerControl(QWidget* parent = nullptr);
  ~TTerControl() override;
  static const char* GetClassName() { return "Ter32Class"; }

  // --- files and whole text
  // Reads a file (UTF-8, else Latin-1; CR LF line ends are kept for the
  // save).  False with *error naming the file when it cannot be read; the
  // text is then left as it was.
  bool ReadTerFile(const std::string& path, std::string* error = nullptr);
  // Writes the text in the form it was read in, through a temporary file
  // renamed over the target, so a failed save keeps the old file.  False
  // with *error naming the file.
  bool SaveTerFile(const std::string& path, std::string* error = nullptr);
  void TerClearAll();
  // Appends a line at the end of the text.
  void TerWriteLine(const std::string& text);
  // The text as bytes, one byte per position: characters beyond Latin-1
  // become '?', so a byte offset is a text position (for scanners).
  std::string GetTerBuffer() const;
  // The text in UTF-8.
  std::string GetText() const;
  void SetTerBuffer(const std::string& utf8);
  // The path last read or saved.
  const std::string& GetFileName() const { return fFileName; }

  // --- editing at the caret
  bool TerInsertText(const std::string& utf8);
  // Inserts the text as a line of its own before the caret's line.
  bool TerInsertLine(const std::string& utf8);
  // Puts (removes) a prefix at the start of every line the selection
  // touches, or of the caret's line.
  void TerSlideIn(const std::string& prefix);
  void TerSlideOut(const std::string& prefix);
  bool TerGetModify() const;
  void TerSetModify(bool on);
  bool TerUndoEnabled(bool undo) const;
  // Runs a command of the table above; false for an unknown one.
  bool TerCommand(int command);
  // Agrees to close; the owner asked about unsaved text already.
  bool CloseTer() { return true; }

  // --- caret, selection and positions
  void GetTerCursorPos(long& line, long& column) const;
  long CurrentLine() const;
  // Column -1: the end of the line.  Out-of-range lines are clamped.
  void SetTerCursorPos(long line, long column, bool repaint = true);
  void SelectTerText(long line1, long col1, long line2, long col2, bool repaint = true);
  void DeselectTerText(bool repaint = true);
  bool IsHilightOn() const;
  // The word (letters, digits, '_' and '$') at the caret, or at a text
  // position.
  std::string GetCurrentWord() const;
  std::string TerGetWordAt(long position) const;
  // The line (0-based) shown at a pixel row of the viewport; rows beyond
  // the text give the last line.
  long LineAtPixel(int y) const;
  // The text position at a viewport point.
  long TerPixToTextPos(const QPoint& viewportPoint) const;
  // The viewport row of a line's top, or -1 when it is not laid out.
  int LineTopPixel(long line) const;
  // Scrolls so that the line is the first one shown.
  void TerPosLineAtTop(long line);
  long TopLine() const;
  long GetTerEndAbsolute() const;
  long TerGetLastLine() const;  // the number of lines
  long TerRowColToAbs(long line, long column) const;
  std::string GetpText(long line) const;
  long TerGetLineLength(long line) const;

  // --- look
  void SetTerBkColor(COLORREF color);
  COLORREF GetTerBkColor() const { return fBackground; }
  void SetTerDefaultFont(const std::string& face, int points);
  // Tab stops every n blanks (8 at first).
  void SetTabWidth(int blanks);
  void TerRepaint();

  // --- colours
  // The index of a colour (made when new); index 0 is black.
  int TerGetNewColor(COLORREF color);
  // Positions first to end - 1 take the colour of the index.
  void SetFontIndexW(int index, long first, long end);
  // The colour shown at a position (black when none was given).
  COLORREF ColorAt(long position) const;

  // --- search and replace
  unsigned GetSearchFlags() const { return fSearchFlags; }
  void SetSearchFlags(unsigned flags) { fSearchFlags = flags; }
  // Direction 'F' forward from the caret, 'B' backward, 'E' from the start.
  // A match is selected, the caret at its end going forward and at its
  // start going backward, so that the next search moves on.
  bool TerSearchOn(const std::string& text, char direction, bool matchCase, bool wholeWord);
  // one: the next occurrence (the selection when it is one); otherwise all
  // of them in one undo step.  Answers how many were replaced.
  int TerReplaceOn(const std::string& find, const std::string& by, char direction, bool matchCase, bool wholeWord,
                   bool one);

  // --- printing
  // Margins in twips (1440 to the inch).
  void TerSetMargin(int left, int right, int top, int bottom);
  void GetTerMargin(int& left, int& right, int& top, int& bottom) const;
  // Prints on the default printer (or into the PDF file set below).
  bool TerPrintNoDialog(int what);
  // Where printing goes instead of the default printer: a PDF file (empty:
  // the printer).  Tests and batch runs use it.
  static void SetPrintFile(const std::string& pdfPath);

 signals:
  void KeyOrCommand(int code);
  void LinesMoved(long from, long to);
  void Action();
  void FindWanted();
  void SlideInWanted();
  void SlideOutWanted();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void ContentsChange(int position, int removed, int added);
  void GotoLineDialog();
  void SlideLines(const std::string& prefix, bool in);

  TTerColorizer* fColorizer;
  std::vector<COLORREF> fPalette{RGB(0, 0, 0)};
  std::vector<uint8_t> fColors;   // one palette index per text position
  std::vector<uint8_t> fPainted;  // the indices the lines were last laid out with
  int fLastBlockCount = 1;
  bool fCrLf = false;
  bool fLatin1 = false;
  std::string fFileName;
  COLORREF fBackground = RGB(255, 255, 255);
  unsigned fSearchFlags = kSearchOn;
  int fMargins[4] = {720, 720, 720, 720};
  int fTabWidth = 8;
  friend class TTerColorizer;
};

// The go-to-line dialog of the control: a line number counted from 1.
class TGotoLineDialog : public QDialog {
  Q_OBJECT
 public:
  TGotoLineDialog(QWidget* parent, long lines);
  // The line chosen (1-based), 0 when the field holds no number in range.
  long Line() const;
  void accept() override;

 private:
  class QLineEdit* fField;
  long fLines;
};
