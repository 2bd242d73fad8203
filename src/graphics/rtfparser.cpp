/*
 * Scans RTF source into tokens while keeping the character format in force, with a stack that
 * saves and restores it at group braces. Rebuilding with a new face or new sizes, measuring,
 * painting and adding an effect to a selection are all loops over that one scanner. Tokens keep
 * their source spelling, so the rebuilding code can write them back; decoding to UTF-8 happens for
 * font names and for text about to be measured or drawn. The loops start at the current scan
 * position and move it forward, so a parser that has reached the end has nothing left for a second
 * pass.
 */
#include "graphics/rtfparser.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "graphics/gd.h"
#include "graphics/rtf.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsDigit(c) || IsLetter(c); }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Characters that may stand in a text run without an escape.
bool IsRunChar(char c) {
  return c != '\t' && c != '\r' && c != '\n' && c != '{' && c != '}' && c != '\\';
}
bool IsBlankChar(const std::string& t) { return t == "\t" || t == "\r" || t == "\n"; }

// kOther stands for words that leave the state alone; they still come out as tokens, so the
// rebuilding code copies them through.
enum TWordKind {
  kOther, kPlain, kBold, kItalic, kUnderline, kUnderlineNone, kSuper, kSub, kNoSuperSub,
  kUp, kDown, kSize, kFontTable, kPar, kFont, kUc, kHidden
};

// What a control word (without its backslash) does to the state.  Looked up
// once per word, so labels with long headers stay cheap to paint.
TWordKind WordKind(std::string_view w) {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, TWordKind>{
        {"plain", kPlain}, {"b", kBold},         {"i", kItalic},     {"u", kUnderline},
        {"ul", kUnderline}, {"ulnone", kUnderlineNone}, {"super", kSuper}, {"sub", kSub},
        {"nosupersub", kNoSuperSub}, {"up", kUp}, {"dn", kDown},     {"fs", kSize},
        {"fonttbl", kFontTable}, {"par", kPar},   {"f", kFont},       {"uc", kUc}};
    return t;
  }();
  auto it = table->find(w);
  if (it != table->end()) return it->second;
  return rtf::IsHiddenDestination(w) ? kHidden : kOther;
}

}  // namespace

void StrCatInteger(std::string& text, int n) {
  // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room and its
  // error code needs no check.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  text.append(buf, r.ptr);
}

// A null text is read as an empty one, so the first Scan gives RTF_END.
TRTFParser::TRTFParser(const char* text) : fText(text ? text : "") {}

TRTFParser::~TRTFParser() = default;

// The new group inherits the whole format except the font number: -1 means no \f seen in this
// group yet, and GetCurrentFontName and AppendCurrentState read it as font 0. Font names, line
// count and text position are not part of the saved state, so they live on past the closing brace.
void TRTFParser::PushState() {
  fStack.push_back(fState);
  fState.FontNumber = -1;
}

// A "}" that closes more groups than were opened keeps the state it finds.
void TRTFParser::PopState() {
  if (fStack.empty()) return;
  fState = fStack.back();
  fStack.pop_back();
}

// The length of an escape at i (a backslash) that belongs inside a text run:
// \{ \} \\ \~ \_ \- and \'hh, and a \uN character with its fallback; 0 when
// the backslash starts something else.
std::size_t TRTFParser::EscapeInRun(std::size_t i) const {
  const std::size_t n = fText.size();
  if (i + 1 >= n) return 0;
  char d = fText[i + 1];
  if (d == '{' || d == '}' || d == '\\' || d == '~' || d == '_' || d == '-') return 2;
  // Both hex digits must be there; otherwise the backslash becomes a token of its own and the rest
  // is read as text.
  if (d == '\'') return (i + 3 < n && IsHex(fText[i + 2]) && IsHex(fText[i + 3])) ? 4 : 0;
  if (d != 'u') return 0;
  std::size_t j = i + 2;
  bool neg = j < n && fText[j] == '-';
  if (neg) ++j;
  std::size_t start = j;
  while (j < n && IsDigit(fText[j])) ++j;
  if (j == start) return 0;
  // "\u0" is the underline switch, not a character.
  if (!neg && j - start == 1 && fText[start] == '0') return 0;
  if (j < n && IsLetter(fText[j])) return 0;  // a word with digits inside
  if (j < n && fText[j] == ' ') ++j;
  for (int k = 0; k < fUc && j < n; ++k) {
    if (fText[j] == '\\') {
      std::size_t e = 0;
      if (j + 3 < n && fText[j + 1] == '\'' && IsHex(fText[j + 2]) && IsHex(fText[j + 3]))
        e = 4;
      else if (j + 1 < n && (fText[j + 1] == '\\' || fText[j + 1] == '{' || fText[j + 1] == '}'))
        e = 2;
      if (!e) break;
      j += e;
    } else if (IsRunChar(fText[j])) {
      ++j;
    } else {
      break;
    }
  }
  return j - i;
}

// Returns the index just past the longest stretch of plain characters and in-run escapes, or i
// itself when none starts there.
std::size_t TRTFParser::ScanRun(std::size_t i) const {
  while (i < fText.size()) {
    char c = fText[i];
    if (c == '\\') {
      std::size_t e = EscapeInRun(i);
      if (!e) break;
      i += e;
    } else if (IsRunChar(c)) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// Reads one token and applies its effect on the state before returning, so after the call fState
// already holds for the token just read: "{" has pushed, "}" has popped, and a text run sees the
// words before it.
TRTFTokenType TRTFParser::Scan() {
  fToken.clear();
  fDigits.clear();
  fNumber = 0;
  fNegative = false;
  fDelim = '\0';
  const std::size_t n = fText.size();
  if (fPos >= n) return fType = RTF_END;
  char c = fText[fPos];
  if (c == '{' || c == '}') {
    fToken.assign(1, c);
    ++fPos;
    if (c == '{')
      PushState();
    else
      PopState();
    return fType = RTF_CHAR;
  }
  if (c == '\t' || c == '\r' || c == '\n') {
    fToken.assign(1, c);
    ++fPos;
    return fType = RTF_CHAR;
  }
  // A backslash that EscapeInRun accepts, such as "\{" or "\'e9", is not handled here but falls
  // through and starts a text run.
  if (c == '\\' && !EscapeInRun(fPos)) {
    char d = fPos + 1 < n ? fText[fPos + 1] : '\0';
    if (d == '*') {
      fToken.assign(2, '\\');
      fToken[1] = '*';
      fPos += 2;
      fState.Hidden = 1;  // an optional destination: nothing in it is drawn
      return fType = RTF_WORD;
    }
    // The token is the backslash alone, and the character after it is scanned next on its own:
    // "\'zz" gives "\" and then the text "'zz".
    if (!IsAlnum(d)) {
      fToken.assign(1, '\\');
      ++fPos;
      return fType = RTF_CHAR;
    }
    // A control word: letters and digits, a minus sign before the first
    // digit, then one blank or semicolon that belongs to it.
    std::size_t j = fPos + 1;
    // A minus counts only before the first digit: "\li-360" is one word with the number -360,
    // while "\f1-2" ends after the 1 and leaves "-2" as text.
    bool digitSeen = false;
    while (j < n) {
      char e = fText[j];
      if (IsAlnum(e)) {
        digitSeen = digitSeen || IsDigit(e);
        ++j;
      } else if (e == '-' && !digitSeen && j + 1 < n && IsDigit(fText[j + 1])) {
        fNegative = true;
        ++j;
      } else {
        break;
      }
    }
    std::size_t end = j;
    if (j < n && (fText[j] == ' ' || fText[j] == ';')) ++j;
    ControlWord(end, j);
    return fType;
  }
  // A text run.
  std::size_t end = ScanRun(fPos);
  if (end == fPos) end = fPos + 1;  // cannot happen; keeps the scanner moving
  fToken.assign(fText, fPos, end - fPos);
  fPos = end;
  // Hidden is tested before the pending font name, so text in a \* group inside a font entry is
  // not mistaken for the face. Closing that group restores the state with FontNamePending still
  // set, and the real name is picked up after it.
  if (fState.Hidden) return fType = RTF_HIDDEN;
  if (fState.FontNamePending) {
    std::string name = fToken;
    if (!name.empty() && name.back() == ';') name.pop_back();
    fFonts[fDefiningFont] = rtf::DecodeText(name);
    fState.FontNamePending = 0;
    return fType = RTF_FONTNAME;
  }
  if (fState.InFontTable) return fType = RTF_HIDDEN;
  // Positions count source bytes of visible text, not drawn characters: "\'e9" moves fPosition by
  // 4, and control words, braces and line ends do not move it. After a text token, fPosition is
  // the end of that run; AddEffectToSelection relies on this.
  fPosition += static_cast<int>(fToken.size());
  return fType = RTF_TEXT;
}

// Splits the word at fPos into name and number, then updates the state. end is the end of the
// word, delimEnd the position after its blank or semicolon; the two are equal when there is none.
void TRTFParser::ControlWord(std::size_t end, std::size_t delimEnd) {
  std::string raw(fText, fPos, end - fPos);
  fDelim = delimEnd > end ? fText[end] : '\0';
  fPos = delimEnd;
  // Every digit counts toward the number; the word ends at the first one.
  std::size_t cut = std::string::npos;
  // Letters after the first digit are dropped from both parts: "\a1b2" becomes the token "\a" with
  // the number 12.
  for (std::size_t k = 1; k < raw.size(); ++k) {
    if (IsDigit(raw[k])) {
      if (cut == std::string::npos) cut = k;
      fDigits.push_back(raw[k]);
    } else if (raw[k] == '-' && cut == std::string::npos) {
      cut = k;
    }
  }
  fToken = raw.substr(0, cut);
  long long v = 0;
  // Clamping after each digit keeps v at INT_MAX or less, so a long row of digits cannot overflow
  // the next step, and the negated value still fits an int.
  for (char d : fDigits) v = std::min<long long>(v * 10 + (d - '0'), INT_MAX);
  fNumber = static_cast<int>(fNegative ? -v : v);
  fType = fDigits.empty() ? RTF_WORD : RTF_WORDNUM;

  int& st = fState.Styles;
  // "\b" and "\b1" switch the style on, "\b0" switches it off. The digits are compared as text
  // because fNumber is 0 both for "\b" and for "\b0".
  auto flag = [&](int bit) {
    if (fDigits == "0")
      st &= ~bit;
    else
      st |= bit;
  };
  int num = std::max(0, fNumber);
  switch (WordKind(std::string_view(fToken).substr(1))) {
    case kPlain: st = 0; break;
    case kBold: flag(RTF_BOLD); break;
    case kItalic: flag(RTF_ITALIC); break;
    case kUnderline: flag(RTF_UNDERLINE); break;
    case kUnderlineNone: st &= ~RTF_UNDERLINE; break;
    case kSuper:
      st |= RTF_UP;
      fState.Raise = 3;
      break;
    case kSub:
      st |= RTF_DOWN;
      fState.Lower = 3;
      break;
    case kNoSuperSub: st &= ~(RTF_UP | RTF_DOWN); break;
    case kUp:
      fState.Raise = num;
      if (num > 0)
        st |= RTF_UP;
      else
        st &= ~RTF_UP;
      break;
    case kDown:
      fState.Lower = num;
      if (num > 0)
        st |= RTF_DOWN;
      else
        st &= ~RTF_DOWN;
      break;
    case kSize: fState.Size = num; break;
    case kFontTable: fState.InFontTable = 1; break;
    case kPar:
      // The line count and pen position change as soon as the word is scanned, so measuring and
      // painting need no \par handling of their own.
      ++fLines;
      fLineX = 0;
      break;
    case kFont:
      // Inside the font table \f opens an entry, and the next visible run is stored as its name
      // under fDefiningFont; elsewhere it selects the font.
      if (fState.InFontTable) {
        fState.FontNamePending = 1;
        fDefiningFont = num;
      } else {
        fState.FontNumber = num;
      }
      break;
    case kUc: fUc = std::min(num, 4); break;
    case kHidden: fState.Hidden = 1; break;
    case kOther: break;
  }
}

TRTFTokenType TRTFParser::GetChunk() { return Scan(); }

TRTFTokenType TRTFParser::GetFullChunk() {
  Scan();
  // Puts the number back on the word, so "\fs" with 20 becomes "\fs20". AppendToken adds the
  // number itself and must not follow this call, or it would appear twice.
  if (fType == RTF_WORDNUM) StrCatInteger(fToken, fNumber);
  return fType;
}

std::string TRTFParser::TokenText() const {
  if (fType == RTF_TEXT || fType == RTF_HIDDEN || fType == RTF_FONTNAME)
    return rtf::DecodeText(fToken, fUc);
  return fToken;
}

// Appends the last token as the rebuilt text has it.  A blank goes between a
// control word and text only, where it delimits the word; a semicolon that
// ended a word is kept.
void TRTFParser::AppendToken(std::string& out, bool& afterWord) const {
  // afterWord carries the open blank from one call to the next. "\b \i x" is written as "\b\i x":
  // the blank after "\b" is dropped, and the one after "\i" is written only when the text arrives.
  switch (fType) {
    case RTF_WORD:
    case RTF_WORDNUM:
      out += fToken;
      if (fType == RTF_WORDNUM) StrCatInteger(out, fNumber);
      if (fDelim == ';') {
        out.push_back(';');
        afterWord = false;
      } else {
        afterWord = true;
      }
      break;
    case RTF_TEXT:
    case RTF_FONTNAME:
    case RTF_HIDDEN:
      if (afterWord) out.push_back(' ');
      out += fToken;
      afterWord = false;
      break;
    case RTF_CHAR:
      out += fToken;
      afterWord = false;
      break;
    case RTF_END: break;
  }
}

// Gives each font name found from the scan position on the same face. The face is inserted as it
// stands, so it has to be valid RTF text already; null counts as empty.
TMyString TRTFParser::ChangeFaceName(const char* face) {
  return RebuildRest(face ? face : "", false, 0, 0, 0, 0);
}

TMyString TRTFParser::ChangeFontSize(int size, int scriptSize, int raise, int lower) {
  return RebuildRest(nullptr, true, std::max(0, size), std::max(0, scriptSize), std::max(0, raise),
                     std::max(0, lower));
}

TMyString TRTFParser::RebuildRest(const char* face, bool sizes, int size, int scriptSize,
                                  int raise, int lower) {
  std::string out;
  out.reserve(fText.size() + 64);
  bool afterWord = false;
  while (Scan() != RTF_END) {
    // The semicolon that closes a font entry is part of the name token, so it has to be put back
    // after the new face.
    if (face && fType == RTF_FONTNAME) {
      if (afterWord) out.push_back(' ');
      out += face;
      if (!fToken.empty() && fToken.back() == ';') out.push_back(';');
      afterWord = false;
      continue;
    }
    if (sizes) {
      if (fType == RTF_WORD || fType == RTF_WORDNUM) {
        if (fToken == "\\super" || fToken == "\\sub") {
          out += fToken == "\\super" ? "\\up" : "\\dn";
          StrCatInteger(out, fToken == "\\super" ? raise : lower);
          afterWord = true;
          continue;
        }
        // Old sizes are dropped because each text run below gets its own \fs.
        if (fToken == "\\fs" && fType == RTF_WORDNUM) continue;
        if ((fToken == "\\up" || fToken == "\\dn") && fType == RTF_WORDNUM && fNumber > 0) {
          out += fToken;
          StrCatInteger(out, fToken == "\\up" ? raise : lower);
          afterWord = true;
          continue;
        }
      }
      if (fType == RTF_TEXT) {
        // Raised and lowered text, as the state has it for this run.
        bool script = (fState.Styles & (RTF_UP | RTF_DOWN)) != 0;
        out += "\\fs";
        StrCatInteger(out, script ? scriptSize : size);
        out.push_back(' ');
        out += fToken;
        afterWord = false;
        continue;
      }
    }
    AppendToken(out, afterWord);
  }
  return TMyString(out.c_str(), 0, static_cast<unsigned>(out.size()));
}

// An unknown font number or an empty name gives Arial. The pointer may lead into fFonts, so use it
// before scanning on, as a later font entry can replace the name.
const char* TRTFParser::GetCurrentFontName() const {
  int n = fState.FontNumber < 0 ? 0 : fState.FontNumber;
  auto it = fFonts.find(n);
  if (it == fFonts.end() || it->second.empty()) return "Arial";
  return it->second.c_str();
}

void TRTFParser::AppendCurrentState(std::string& out) const {
  out += "\\plain\\f";
  StrCatInteger(out, std::max(0, fState.FontNumber));
  if (fState.Styles & RTF_UP) {
    out += "\\up";
    StrCatInteger(out, fState.Raise);
  }
  if (fState.Styles & RTF_DOWN) {
    out += "\\dn";
    StrCatInteger(out, fState.Lower);
  }
  out += "\\fs";
  StrCatInteger(out, fState.Size);
  if (fState.Styles & RTF_BOLD) out += "\\b";
  if (fState.Styles & RTF_ITALIC) out += "\\i";
  if (fState.Styles & RTF_UNDERLINE) out += "\\ul";
}

void TRTFParser::CopyRest(std::string& out) const {
  if (fPos < fText.size()) out.append(fText, fPos, std::string::npos);
}

// --- layout

int LogicalPixelsPerInchY(HDC dc) {
  if (!dc) return 96;
  const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
  if (dpi <= 0) return 96;
  // Converting two points and taking their distance cancels the origin of the mapping and leaves
  // its scale; abs covers a y axis that points up. At 96 dpi with two device pixels to a logical
  // unit the result is 48.
  POINT p[2] = {{0, 0}, {0, dpi}};
  if (!dc->DPtoLP(p, 2)) return dpi;
  const int logical = std::abs(p[1].y - p[0].y);
  return logical > 0 ? logical : dpi;
}

HFONT TRTFParser::RunFont(HDC dc) const {
  LOGFONT lf;
  // Half-points over 144 are inches, and a negative height asks for character height rather than
  // cell height. Size 20 at 96 per inch gives -13. The caller owns the font returned and must
  // delete it.
  lf.lfHeight = -MulDiv(fState.Size, LogicalPixelsPerInchY(dc), 144);
  lf.lfWeight = (fState.Styles & RTF_BOLD) ? FW_BOLD : 0;
  lf.lfItalic = (fState.Styles & RTF_ITALIC) ? 1 : 0;
  lf.lfUnderline = (fState.Styles & RTF_UNDERLINE) ? 1 : 0;
  SetFaceName(lf, GetCurrentFontName());
  return CreateFontIndirect(&lf);
}

// The next token for measuring or painting.  With the final-paragraph rule, a
// "\par" followed only by the closing "}" (and line ends) ends the text
// without adding a line.
bool TRTFParser::NextForLayout(bool finalParRule) {
  if (Scan() == RTF_END) return false;
  while (finalParRule && fType == RTF_WORD && fToken == "\\par") {
    // Scanning ahead is harmless to the count, since a further \par met here has added its own
    // line, and the loop tests it again.
    do Scan(); while (fType == RTF_CHAR && IsBlankChar(fToken));
    if (fType == RTF_END) return false;
    if (fType == RTF_CHAR && fToken == "}") {
      do Scan(); while (fType == RTF_CHAR && IsBlankChar(fToken));
      if (fType == RTF_END) {
        // Takes back the line that ControlWord counted for the last \par: "{a\par b\par}" ends
        // with fLines at 1.
        --fLines;
        return false;
      }
    }
  }
  return true;
}

namespace {
// Measured from the font selected when this is built, so it has to be made before a run's font
// goes into the context. An ascent of 20 gives rise 2 and drop 11, the offsets that leave room for
// raised text and push lowered text down.
struct TLineMetrics {
  int ascent = 0, descent = 0, height = 0, rise = 0, drop = 0;
  explicit TLineMetrics(HDC dc) {
    TEXTMETRIC tm;
    if (dc) dc->GetTextMetrics(&tm);
    ascent = tm.tmAscent;
    descent = tm.tmDescent;
    height = tm.tmHeight + tm.tmExternalLeading;
    rise = static_cast<int>(ascent - 0.9 * ascent);
    drop = static_cast<int>(ascent - 0.45 * ascent);
  }
};
}  // namespace

// The width is that of the widest line, as \par sets fLineX back to 0. The height allows for one
// line and adds m.height for each break: ascent 20, descent 5, height 25 and a tallest normal run
// of 25 give 25 + 2 + 2 = 29, and 54 with one break.
void TRTFParser::GetRTFTextExtent(HDC dc, TSize& size) {
  size = TSize();
  fLines = 0;
  fLineX = 0;
  if (!dc) return;
  TLineMetrics m(dc);
  int tallRaised = 0, tallLowered = 0, tallOther = 0;
  bool other = false;
  TDC tmp(dc);
  while (NextForLayout(true)) {
    if (fType != RTF_TEXT) continue;
    std::string s = TokenText();
    if (s.empty()) continue;
    HFONT font = RunFont(dc);
    tmp.SelectObject(TFont(font));
    SIZE e;
    dc->GetTextExtentPoint32(s.c_str(), static_cast<int>(s.size()), &e);
    // The font must be out of the context before DeleteObject, as GDI does not delete a font that
    // is still selected.
    tmp.RestoreFont();
    DeleteObject(font);
    fLineX += e.cx;
    size.cx = std::max<int>(size.cx, fLineX);
    if (fState.Styles & RTF_DOWN)
      tallLowered = std::max<int>(tallLowered, e.cy);
    else if (fState.Styles & RTF_UP)
      tallRaised = std::max<int>(tallRaised, e.cy);
    else {
      other = true;
      tallOther = std::max<int>(tallOther, e.cy);
    }
  }
  // With raised or lowered runs only, there is no normal run to size the line by, so it gets twice
  // the tallest of them.
  if (!other)
    size.cy = 2 * std::max(tallRaised, tallLowered);
  else
    size.cy = tallOther + m.rise + m.descent / 2;
  size.cy += fLines * m.height;
}

// Walks the text runs and calls paint with the decoded text, the line metrics and the run's width
// while the run's font is selected. paint has to advance its own x. The final-paragraph rule is
// off because a last \par draws nothing.
template <class Paint>
void TRTFParser::PaintRuns(TGD& device, HDC dc, Paint paint) {
  fLines = 0;
  fLineX = 0;
  if (!dc) return;
  TLineMetrics m(dc);
  TDC tmp(dc);
  while (NextForLayout(false)) {
    if (fType != RTF_TEXT) continue;
    std::string s = TokenText();
    if (s.empty()) continue;
    // Each run in its own font, selected on both the device and the
    // measuring context; the device's font comes back after the run.
    HFONT font = RunFont(dc);
    HGDIOBJ previous = device.GetCurrentObject(OBJ_FONT);
    tmp.SelectObject(TFont(font));
    device.SelectObject(TFont(font));
    SIZE e;
    dc->GetTextExtentPoint32(s.c_str(), static_cast<int>(s.size()), &e);
    paint(s, m, static_cast<int>(e.cx));
    if (previous) device.SelectObject(TFont(previous));
    tmp.RestoreFont();
    DeleteObject(font);
  }
}

void TRTFParser::TextOutA(TGD& device, HDC dc, int x, int y) {
  PaintRuns(device, dc, [&](const std::string& s, const TLineMetrics& m, int width) {
    int top;
    // Lowered is tested first, so a run with both flags is drawn lowered, as it is measured. With
    // ascent 20, raised text starts at y, normal at y + 2 and lowered at y + 13.
    if (fState.Styles & RTF_DOWN)
      top = y + m.drop + m.rise;
    else if (fState.Styles & RTF_UP)
      top = y;
    else
      top = y + m.rise;
    top += fLines * m.height;
    device.TextOutA(x + fLineX, top, s.c_str(), -1);
    fLineX += width;
  });
}

void TRTFParser::ExtTextOutA(TGD& device, HDC dc, int x, int y, std::uint8_t options,
                             const TRect* rect, int /*len*/, const int* dx) {
  // One line: line breaks in the text do not move the runs.
  PaintRuns(device, dc, [&](const std::string& s, const TLineMetrics& m, int width) {
    // Raised runs share the top of normal ones here; lowered ones move down by about three
    // quarters of the ascent, 15 for an ascent of 20.
    const int top = (fState.Styles & RTF_DOWN) ? y + m.ascent - m.ascent / 4 : y;
    device.ExtTextOutA(x, top, options, rect, s.c_str(), -1, dx);
    x += width;
  });
}

// --- selection editing

void TRTFParser::SelPosToRTFPos(int pos, std::string* out) {
  // Stops at the run that contains pos, with that run as the current token and not yet written, or
  // at RTF_END. A pos on the border of two runs belongs to the second: after "abc" and "def", pos
  // 3 skips the first, which ends at 3.
  while (Scan() != RTF_END) {
    if (fType == RTF_TEXT && fPosition > pos) return;
    if (out) AppendToken(*out, fAfterWord);
  }
}

void TRTFParser::HandleSelEndWithinChunk(std::string& out, int from, int to) {
  // from and to are offsets into the current token, clamped so that 0 <= from <= to <= n.
  int n = static_cast<int>(fToken.size());
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  out.append(fToken, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  // End the effect, then bring back the state of the text around it.
  out += "\\nosupersub";
  // fState comes from the source and knows nothing of the inserted effect, so writing it out
  // restores the surrounding format.
  AppendCurrentState(out);
  out.push_back(' ');
  out.append(fToken, static_cast<std::size_t>(to), std::string::npos);
  CopyRest(out);
}

// Positions are in the units of fPosition. Selecting 2 to 4 in "{\f0\fs20 abcdef}" with the effect
// "\b" gives "{\f0\fs20 ab\plain\f0\fs20\b cd\nosupersub\plain\f0\fs20 ef}".
TMyString TRTFParser::AddEffectToSelection(int selStart, int selEnd, const char* effect,
                                           bool& toggle) {
  // An empty selection leaves the text as it is and flips toggle; otherwise toggle is not touched.
  if (selStart == selEnd) {
    toggle = !toggle;
    return TMyString(fText.c_str(), 0, static_cast<unsigned>(fText.size()));
  }
  if (selStart > selEnd) std::swap(selStart, selEnd);
  std::string eff = effect ? effect : "";
  std::string out;
  fAfterWord = false;
  SelPosToRTFPos(selStart, &out);
  auto result = [&] { return TMyString(out.c_str(), 0, static_cast<unsigned>(out.size())); };
  if (fType != RTF_TEXT) return result();  // the selection starts past the text
  int runStart = fPosition - static_cast<int>(fToken.size());
  int from = selStart - runStart;
  if (from > 0) {
    if (fAfterWord) out.push_back(' ');
    out.append(fToken, 0, static_cast<std::size_t>(from));
  }
  // The full state goes before the effect, so the effect is added to the run's own format.
  AppendCurrentState(out);
  out += eff;
  out.push_back(' ');
  if (selEnd <= fPosition) {
    HandleSelEndWithinChunk(out, from, selEnd - runStart);
    return result();
  }
  // The selection goes on past this run: every run inside it gets the effect
  // again (a control word between runs may have ended it).
  out.append(fToken, static_cast<std::size_t>(from), std::string::npos);
  fAfterWord = false;
  while (Scan() != RTF_END) {
    if (fType == RTF_TEXT) {
      out += eff;
      out.push_back(' ');
      // A selection that ends exactly at the end of a run is closed in that run. If it reaches
      // past the last run, the loop ends at RTF_END and the effect stays on to the end.
      if (fPosition >= selEnd) {
        HandleSelEndWithinChunk(out, 0, selEnd - (fPosition - static_cast<int>(fToken.size())));
        return result();
      }
      out += fToken;
      fAfterWord = false;
      continue;
    }
    AppendToken(out, fAfterWord);
  }
  return result();
}
