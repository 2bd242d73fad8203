#pragma once
// TRTFParser: the tokenizer, rewriter, measurer and painter of the rich text
// that labels are stored in.  It reads the text once, token by token,
// keeping the character state of each group (bold, italic, underline,
// raised and lowered text, size, font), and can rebuild the text with other
// faces or sizes, measure it on a DC, and paint it run by run through a
// drawing device.
//
// Each parser has its own tokenizer and growing buffers, so any number can
// be in use at once; a parser still reads its text only once (measuring or
// painting a second time finds nothing left).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "platform/gdiclass.h"

class TGD;

// How many logical units of the context make an inch vertically.  Rich text
// sizes its fonts in points; under a print's mapping a logical unit is a
// screen pixel, not a printer dot, and a size taken from the printer's dots
// would be rounded to whole half-points of a few dots each.
int LogicalPixelsPerInchY(HDC dc);

enum TRTFTokenType {
  RTF_END = 0,       // the end of the text
  RTF_WORD = 1,      // a control word without a number
  RTF_WORDNUM = 2,   // a control word with a number
  RTF_TEXT = 3,      // a run of text
  RTF_CHAR = 4,      // a group brace, or TAB, CR, LF or a lone backslash
  RTF_FONTNAME = 5,  // a font name inside the font table
  RTF_HIDDEN = 6,    // text of a part that is not shown (colour table, \* groups)
};

// Style flags of a state.
enum : int {
  RTF_BOLD = 1,
  RTF_ITALIC = 2,
  RTF_UNDERLINE = 4,
  RTF_UP = 32,    // raised
  RTF_DOWN = 64,  // lowered
};

// The character state of a group.
struct TRTFState {
  int InFontTable = 0;      // "\fonttbl" seen in this group or an enclosing one
  int FontNamePending = 0;  // "\f" inside the font table: the next text is a name
  int Styles = 0;           // RTF_BOLD | RTF_ITALIC | ...
  int Size = 0;             // "\fs", half-points
  int Raise = 0;            // "\up", half-points
  int Lower = 0;            // "\dn", half-points
  int FontNumber = -1;      // "\f" outside the font table; -1: none in this group
  int Hidden = 0;           // inside a destination that is not drawn
};

class TRTFParser {
 public:
  explicit TRTFParser(const char* text);
  ~TRTFParser();
  TRTFParser(const TRTFParser&) = delete;
  TRTFParser& operator=(const TRTFParser&) = delete;

  // Reads the next token; its text is Token(), its type TokenType().
  TRTFTokenType GetChunk();
  // As GetChunk, but a control word's number is appended to its text.
  TRTFTokenType GetFullChunk();

  // The rest of the text rebuilt with every font-table name replaced by face.
  TMyString ChangeFaceName(const char* face);
  // The rest of the text rebuilt with explicit sizes: every run gets "\fs"
  // with size, or scriptSize while raised or lowered; "\super" and "\sub"
  // become "\up" raise and "\dn" lower; other "\fs" words are dropped.
  TMyString ChangeFontSize(int size, int scriptSize, int raise, int lower);

  // Width and height of the rest of the text laid out on the DC, whose
  // selected font gives the metrics of a line.
  void GetRTFTextExtent(HDC dc, TSize& size);
  // Paints the rest of the text, line by line, with its top-left corner at
  // (x, y), measuring on dc.
  void TextOutA(TGD& device, HDC dc, int x, int y);
  // Paints it on one line through the device's ExtTextOutA.
  void ExtTextOutA(TGD& device, HDC dc, int x, int y, std::uint8_t options, const TRect* rect,
                   int len, const int* dx);

  // The face for the current state: the font-table entry of the state's font
  // number (entry 0 for none), "Arial" when that entry is empty or missing.
  const char* GetCurrentFontName() const;
  // Control words that re-create the current state.
  void AppendCurrentState(std::string& out) const;

  // Selection editing over plain-text positions (characters of text runs).
  void SelPosToRTFPos(int pos, std::string* out);
  void HandleSelEndWithinChunk(std::string& out, int from, int to);
  TMyString AddEffectToSelection(int selStart, int selEnd, const char* effect, bool& toggle);

  // Group entry and exit (called by the tokenizer at "{" and "}").
  void PushState();
  void PopState();

  // Appends the part of the text not read yet.
  void CopyRest(std::string& out) const;

  // The last token: its text as written (a control word without its
  // delimiter), and for a text run the characters it shows.
  const std::string& Token() const { return fToken; }
  std::string TokenText() const;
  TRTFTokenType TokenType() const { return fType; }
  const TRTFState& State() const { return fState; }
  int Number() const { return fNumber; }
  int Lines() const { return fLines; }
  int Position() const { return fPosition; }
  // Font-table entries read so far.
  const std::map<int, std::string>& Fonts() const { return fFonts; }

 private:
  TRTFTokenType Scan();
  std::size_t ScanRun(std::size_t i) const;
  std::size_t EscapeInRun(std::size_t i) const;
  void ControlWord(std::size_t end, std::size_t delimEnd);
  void AppendToken(std::string& out, bool& afterWord) const;
  TMyString RebuildRest(const char* face, bool sizes, int size, int scriptSize, int raise,
                        int lower);
  HFONT RunFont(HDC dc) const;
  bool NextForLayout(bool finalParRule);
  // Walks the text runs in their fonts; paint(text, metrics, width) draws
  // one run while its font is selected.
  template <class Paint>
  void PaintRuns(TGD& device, HDC dc, Paint paint);

  std::string fText;
  std::size_t fPos = 0;
  std::string fToken;
  std::string fDigits;
  TRTFTokenType fType = RTF_END;
  TRTFState fState;
  std::vector<TRTFState> fStack;
  std::map<int, std::string> fFonts;
  int fDefiningFont = 0;
  int fNumber = 0;
  bool fNegative = false;
  int fLines = 0;
  int fLineX = 0;
  int fPosition = 0;
  int fUc = 1;  // fallback characters after a \u character
  char fDelim = '\0';  // the blank or semicolon that ended the last control word
  bool fAfterWord = false;  // selection editing: the output ends in a control word
};

// Appends the decimal form of n.
void StrCatInteger(std::string& text, int n);
