/*
 * Converts between RTF source and a flat list of formatted runs, with all text held as UTF-8. Read
 * drives TReader, which walks the source once, keeps a stack of group states and collects text
 * until the format changes; the finished piece then becomes a run of TRichText. Write goes the
 * other way and emits control words just where a run differs from the one before. TextToRtf and
 * RtfToText are shortcuts for plain text, and DecodeText handles a fragment of escapes without the
 * reader. Both directions share the character helpers at the top, so what AppendEscaped writes in
 * body text is what the reader can decode.
 */
#include "graphics/rtf.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <map>
#include <unordered_map>

namespace rtf {

// ---------------------------------------------------------------------------
// Characters

void AppendUtf8(std::string& out, unsigned cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendCp1252(std::string& out, unsigned char b) {
  // 0x80..0x9F differ from Latin-1; the five unassigned ones stay as they are.
  static const unsigned short k80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (b >= 0x80 && b < 0xA0)
    AppendUtf8(out, k80[b - 0x80]);
  else
    AppendUtf8(out, b);
}

namespace {

// Length of a valid UTF-8 sequence starting at s[i], 0 when it is not one.
std::size_t Utf8Len(std::string_view s, std::size_t i, unsigned* cp = nullptr) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  unsigned v;
  if (b < 0x80) { n = 1; v = b; }
  else if ((b & 0xE0) == 0xC0) { n = 2; v = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { n = 3; v = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { n = 4; v = b & 0x07; }
  else return 0;
  // A sequence cut off by the end of s counts as invalid, so AppendBytes must be given whole
  // characters in one call; a split one would be taken as separate Windows-1252 bytes.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    v = (v << 6) | (c & 0x3F);
  }
  // The smallest value each length may encode. This rejects overlong forms: C0 80 decodes to 0,
  // which is below 0x80, so the result is 0 and the caller treats C0 as a single byte.
  static const unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  if (cp) *cp = v;
  return n;
}

// Appends raw text bytes: valid UTF-8 stays, other bytes are Windows-1252.
void AppendBytes(std::string& out, std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = Utf8Len(s, i);
    if (n) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      AppendCp1252(out, static_cast<unsigned char>(s[i]));
      ++i;
    }
  }
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Joins UTF-16 halves given as \u numbers.
struct TUnicode {
  // The first half of a pair still waiting for its second, or 0. If something other than a low
  // half follows, it is dropped without output.
  unsigned high = 0;
  void Put(std::string& out, long n) {
    unsigned u = static_cast<unsigned>(n < 0 ? n + 65536 : n) & 0xFFFF;
    if (u >= 0xD800 && u <= 0xDBFF) {
      high = u;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF && high) {
      AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
      high = 0;
      return;
    }
    high = 0;
    AppendUtf8(out, u);
  }
};

}  // namespace

std::string DecodeText(std::string_view s, int uc) {
  std::string out;
  out.reserve(s.size());
  TUnicode uni;
  int skip = 0;
  std::size_t i = 0;
  auto plain = [&](std::string_view bytes) {
    if (skip > 0) {
      --skip;
      return;
    }
    AppendBytes(out, bytes);
  };
  while (i < s.size()) {
    char c = s[i];
    // A backslash that is the last byte has nothing to escape and is handled as an ordinary
    // character.
    if (c != '\\' || i + 1 >= s.size()) {
      std::size_t n = Utf8Len(s, i);
      if (!n) n = 1;
      plain(s.substr(i, n));
      i += n;
      continue;
    }
    char d = s[i + 1];
    if (d == '\\' || d == '{' || d == '}') {
      if (skip > 0)
        --skip;
      else
        out.push_back(d);
      i += 2;
    } else if (d == '~' || d == '_' || d == '-') {
      skip = 0;  // only plain characters and \'hh stand in for a \u character
      if (d == '~')
        out += "\xC2\xA0";
      else if (d == '_')
        out.push_back('-');
      i += 2;
    } else if (d == '\'' && i + 3 < s.size() && HexVal(s[i + 2]) >= 0 && HexVal(s[i + 3]) >= 0) {
      auto b = static_cast<unsigned char>(HexVal(s[i + 2]) * 16 + HexVal(s[i + 3]));
      if (skip > 0)
        --skip;
      else
        AppendCp1252(out, b);
      i += 4;
    } else if (d == 'u' && i + 2 < s.size() && (IsDigit(s[i + 2]) || s[i + 2] == '-')) {
      std::size_t j = i + 2;
      bool neg = s[j] == '-';
      if (neg) ++j;
      long n = 0;
      while (j < s.size() && IsDigit(s[j])) {
        // The cap keeps a long string of digits from overflowing n.
        n = std::min(n * 10 + (s[j] - '0'), 1000000L);
        ++j;
      }
      // One blank after the number belongs to the control word; a second one would be text, or the
      // first fallback character.
      if (j < s.size() && s[j] == ' ') ++j;
      uni.Put(out, neg ? -n : n);
      skip = uc;
      i = j;
    } else {
      plain(s.substr(i, 1));
      ++i;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The model

std::string TRichText::PlainText() const {
  std::string s;
  for (const auto& r : runs) s += r.text;
  return s;
}

// Text with the format of the last run is joined to it and empty text is ignored, so runs built
// through here are non-empty and neighbours differ in format.
void TRichText::Append(const TCharFormat& format, std::string_view text) {
  if (text.empty()) return;
  if (!runs.empty() && runs.back().format == format)
    runs.back().text.append(text);
  else
    runs.push_back(TRun{format, std::string(text)});
}

// Names are compared exactly, including case; an unknown face is added at the end, which leaves
// the indices already stored in runs valid.
int TRichText::FontIndex(std::string_view face) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == face) return static_cast<int>(i);
  fonts.emplace_back(face);
  return static_cast<int>(fonts.size() - 1);
}

// Entry 0 is kept for the automatic colour and is not searched. Asking an empty table for black
// therefore creates entry 0 and returns 1, which keeps explicit black apart from automatic.
int TRichText::ColorIndex(COLORREF color) {
  if (colors.empty()) colors.push_back(0);
  for (std::size_t i = 1; i < colors.size(); ++i)
    if (colors[i] == color) return static_cast<int>(i);
  colors.push_back(color);
  return static_cast<int>(colors.size() - 1);
}

// Tests the opening bytes alone; a true result does not mean that the rest can be read. Leading
// blanks are accepted.
bool IsRtf(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) ++i;
  return t.substr(i, 5) == "{\\rtf";
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Where text goes in the current group: into a run, nowhere, into a font name, or through the
// colour table's separators.
enum class TDest { kText, kSkip, kFontTable, kColorTable };

// The state RTF scopes to a group. The reader pushes a copy at '{' and takes it back at '}', so
// anything that must end with its group belongs here; values that outlive a group are fields of
// TReader.
struct TGroup {
  TCharFormat format;
  int fontNumber = -1;  // \fN as written; mapped to a table index on output
  int uc = 1;
  TDest dest = TDest::kText;
};

// What the reader does with a control word (without its backslash).
enum class TWord : unsigned char {
  kOther, kSkipDestination, kFontTable, kColorTable, kFont, kRed, kGreen, kBlue, kBold, kItalic,
  kUnderline, kUnderlineNone, kSuper, kSub, kNoSuperSub, kUp, kDown, kPlain, kFontSize, kColor,
  kDefaultFont, kUnicodeSkip, kUnicode, kLiteral
};

struct TWordAction {
  TWord kind = TWord::kOther;
  const char* literal = nullptr;  // the text of a kLiteral word
};

// Looked up once per word in one table: a comparison with each word the
// reader knows, in turn, made a traced branch of each for every word read.
TWordAction WordAction(std::string_view w) {
  // The table is built on the first call and is not freed. Its string_view keys point at string
  // literals, so they stay valid for the life of the program.
  static const auto* kWords = [] {
    auto* t = new std::unordered_map<std::string_view, TWordAction>{
        {"fonttbl", {TWord::kFontTable}},   {"colortbl", {TWord::kColorTable}},
        {"f", {TWord::kFont}},              {"red", {TWord::kRed}},
        {"green", {TWord::kGreen}},         {"blue", {TWord::kBlue}},
        {"b", {TWord::kBold}},              {"i", {TWord::kItalic}},
        {"ul", {TWord::kUnderline}},        {"uld", {TWord::kUnderline}},
        {"uldb", {TWord::kUnderline}},      {"ulw", {TWord::kUnderline}},
        {"uldash", {TWord::kUnderline}},    {"ulnone", {TWord::kUnderlineNone}},
        {"super", {TWord::kSuper}},         {"sub", {TWord::kSub}},
        {"nosupersub", {TWord::kNoSuperSub}}, {"up", {TWord::kUp}},
        {"dn", {TWord::kDown}},             {"plain", {TWord::kPlain}},
        {"fs", {TWord::kFontSize}},         {"cf", {TWord::kColor}},
        {"deff", {TWord::kDefaultFont}},    {"uc", {TWord::kUnicodeSkip}},
        {"u", {TWord::kUnicode}},
        {"par", {TWord::kLiteral, "\n"}},   {"line", {TWord::kLiteral, "\n"}},
        {"sect", {TWord::kLiteral, "\n"}},  {"page", {TWord::kLiteral, "\n"}},
        {"tab", {TWord::kLiteral, "\t"}},
        {"emdash", {TWord::kLiteral, "\xE2\x80\x94"}},
        {"endash", {TWord::kLiteral, "\xE2\x80\x93"}},
        {"bullet", {TWord::kLiteral, "\xE2\x80\xA2"}},
        {"lquote", {TWord::kLiteral, "\xE2\x80\x98"}},
        {"rquote", {TWord::kLiteral, "\xE2\x80\x99"}},
        {"ldblquote", {TWord::kLiteral, "\xE2\x80\x9C"}},
        {"rdblquote", {TWord::kLiteral, "\xE2\x80\x9D"}}};
    for (const char* skipped :
         {"stylesheet", "info",     "pict",        "object",     "header",   "footer",
          "headerl",    "headerr",  "headerf",     "footerl",    "footerr",  "footerf",
          "footnote",   "fldinst",  "listtable",   "listoverridetable",    "rsidtbl",
          "generator",  "themedata", "colorschememapping", "latentstyles", "datastore",
          "xmlnstbl",   "filetbl",  "revtbl",      "template",   "nonshppict", "bkmkstart",
          "bkmkend",    "xe",       "tc",          "txe",        "annotation", "atnid",
          "atnauthor",  "pn",       "pntext",      "listtext",   "mmathPr",  "userprops",
          "docvar",     "objdata",  "pgdsctbl",    "falt",       "panose",   "fname"})
      t->emplace(skipped, TWordAction{TWord::kSkipDestination});
    return t;
  }();
  // An unknown word gets kOther, which TReader::Word passes over; unsupported formatting is
  // thereby dropped while its text is kept.
  const auto it = kWords->find(w);
  return it == kWords->end() ? TWordAction() : it->second;
}

bool SkippedDestination(std::string_view w) { return WordAction(w).kind == TWord::kSkipDestination; }

// Reads one source text. Run resets the output but not the reader's own fields, so each text needs
// a new reader, and both src and out must outlive it.
class TReader {
 public:
  TReader(std::string_view src, TRichText& out) : fSrc(src), fOut(out) {}

  bool Run(std::string* error) {
    // The output is cleared before the check, so a text that is not RTF leaves it empty. Later
    // failures leave the runs read up to that point.
    fOut = TRichText();
    if (!IsRtf(fSrc)) return Fail(error, "the text is not RTF (it does not start with {\\rtf)");
    std::size_t i = 0;
    while (i < fSrc.size()) {
      char c = fSrc[i];
      if (c == '{') {
        // fCur stays as it is, so the new group inherits format and destination; a group nested in
        // a skipped one is skipped too.
        fStack.push_back(fCur);
        fGroupStart = true;
        ++i;
        continue;
      }
      if (c == '}') {
        // Needs the destination of the group being closed, so it comes before fCur is restored. It
        // saves a font entry that has no closing ';'.
        EndFontEntry();
        if (fStack.empty()) {
          Flush();
          return Fail(error, "a '}' closes more groups than were opened");
        }
        Flush();
        fCur = fStack.back();
        fStack.pop_back();
        fSkip = 0;
        ++i;
        if (fStack.empty()) {
          // The document group is closed; only blanks may follow.
          std::size_t k = fSrc.find_first_not_of(std::string_view(" \t\r\n\0", 5), i);
          // The explicit length 5 keeps the NUL in the set, so a source passed together with its
          // terminator is accepted.
          if (k == std::string_view::npos) return true;
          return Fail(error, fSrc[k] == '}' ? "a '}' closes more groups than were opened"
                                            : "text follows the end of the RTF document");
        }
        continue;
      }
      if (c == '\\') {
        i = Control(i);
        continue;
      }
      fGroupStart = false;
      // Line ends in the source only wrap it and are not text; breaks come from words such as
      // \par.
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      i = TextRun(i);
    }
    Flush();
    if (!fStack.empty()) return Fail(error, "the text ends inside an open group (a '}' is missing)");
    return true;
  }

 private:
  bool Fail(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
  }

  // The run of text from i up to the next group, control or line end, as
  // one piece: a character skipped after \uN is one character each, the
  // rest goes to the destination whole (the same as one character at a
  // time, which made a traced pass through the text handling for each).
  std::size_t TextRun(std::size_t i) {
    std::size_t end = fSrc.find_first_of(std::string_view("{}\\\r\n", 5), i);
    if (end == std::string_view::npos) end = fSrc.size();
    // A valid sequence contains none of the five stop bytes, so i cannot run past end here. When
    // text remains after this loop fSkip is 0, and Text takes the piece whole.
    while (fSkip > 0 && i < end) {
      const std::size_t n = Utf8Len(fSrc, i);
      i += n ? n : 1;
      --fSkip;
    }
    if (i < end) Text(fSrc.substr(i, end - i), false);
    return end;
  }

  // Text in the current destination; cp1252 says the bytes came from \'hh.
  void Text(std::string_view bytes, bool cp1252) {
    // One call counts as one fallback character whatever its length. The escapes pass a single
    // byte, and TextRun has already used up fSkip.
    if (fSkip > 0) {
      --fSkip;
      return;
    }
    switch (fCur.dest) {
      case TDest::kSkip: return;
      case TDest::kFontTable:
        for (char ch : bytes) {
          if (ch == ';')
            EndFontEntry();
          else
            fFontName.push_back(ch);
        }
        return;
      case TDest::kColorTable:
        for (char ch : bytes)
          if (ch == ';') {
            // The ';' ends an entry, and an entry without components is stored as 0.
            // "{\colortbl;\red255;}" gives entry 0 as automatic and entry 1 as RGB(255, 0, 0).
            fOut.colors.push_back(fColorGiven ? RGB(fRed, fGreen, fBlue) : 0);
            fRed = fGreen = fBlue = 0;
            fColorGiven = false;
          }
        return;
      case TDest::kText:
        if (cp1252) {
          for (char ch : bytes) AppendCp1252(fPending, static_cast<unsigned char>(ch));
        } else {
          AppendBytes(fPending, bytes);
        }
        // Overwriting the saved format is sound only because each change of format flushes first:
        // everything in fPending shares this one.
        fPendingFormat = fCur;
        fHavePending = true;
        return;
    }
  }

  // Adds text known to be UTF-8, which needs no check for Windows-1252 bytes. Outside body text it
  // leaves the choice to Text.
  void Literal(const std::string& utf8) {
    if (fCur.dest != TDest::kText) {
      Text(utf8, false);
      return;
    }
    if (fSkip > 0) {
      --fSkip;
      return;
    }
    fPending += utf8;
    fPendingFormat = fCur;
    fHavePending = true;
  }

  void FormatChanging() { Flush(); }

  // Turns the collected text into a run. It must be called before a field of fCur.format or the
  // font number changes, or text already read would take the new format.
  void Flush() {
    if (!fHavePending) return;
    TCharFormat f = fPendingFormat.format;
    // The font number is mapped now and not when \f was read, so a run without \f uses the default
    // font in force at this moment.
    f.font = FontIndexOf(fPendingFormat.fontNumber);
    fOut.Append(f, fPending);
    fPending.clear();
    fHavePending = false;
  }

  // A negative number means that no \f is in force. A number the font table did not declare falls
  // back to the default font, and if that is undeclared too, to entry 0.
  int FontIndexOf(int number) {
    if (number < 0) number = fDefaultFont;
    auto it = fFontIndex.find(number);
    if (it != fFontIndex.end()) return it->second;
    auto d = fFontIndex.find(fDefaultFont);
    return d != fFontIndex.end() ? d->second : 0;
  }

  // Closes the open font entry, if there is one. Setting fFontNumber back to -1 makes repeated
  // calls harmless, as when ';' is followed by '}'. Entries 3 and 7 of a source land at indices 0
  // and 1, and fFontIndex records 3 to 0 and 7 to 1.
  void EndFontEntry() {
    if (fCur.dest != TDest::kFontTable || fFontNumber < 0) return;
    std::string name;
    AppendBytes(name, fFontName);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    // The first declaration of a number wins; a repeated one is ignored so that runs already
    // mapped keep their face.
    if (!fFontIndex.count(fFontNumber)) {
      fOut.fonts.push_back(name);
      fFontIndex[fFontNumber] = static_cast<int>(fOut.fonts.size() - 1);
    }
    fFontName.clear();
    fFontNumber = -1;
  }

  // Handles the control that starts at the backslash at i and returns the offset just past it,
  // including a delimiting blank. The group-start flag is taken and cleared first, since only the
  // first control in a group can open a destination.
  std::size_t Control(std::size_t i) {
    bool groupStart = fGroupStart;
    fGroupStart = false;
    if (i + 1 >= fSrc.size()) return i + 1;
    char d = fSrc[i + 1];
    if (!IsLetter(d)) {
      switch (d) {
        case '\\':
        case '{':
        case '}': Text(fSrc.substr(i + 1, 1), false); return i + 2;
        case '\'':
          if (i + 3 < fSrc.size() && HexVal(fSrc[i + 2]) >= 0 && HexVal(fSrc[i + 3]) >= 0) {
            char b = static_cast<char>(HexVal(fSrc[i + 2]) * 16 + HexVal(fSrc[i + 3]));
            Text(std::string_view(&b, 1), true);
            return i + 4;
          }
          return i + 2;
        case '*':
          // \* marks a destination that a reader may ignore. The group is skipped unless a font or
          // colour table word follows, which sets the destination anew.
          if (groupStart) fCur.dest = TDest::kSkip;
          fGroupStart = groupStart;  // the destination word may still follow
          return i + 2;
        case '~': Literal("\xC2\xA0"); return i + 2;
        case '_': Literal("-"); return i + 2;
        case '\n':
        case '\r': Word(TWordAction{TWord::kLiteral, "\n"}, false, 0); return i + 2;  // \par
        default: return i + 2;  // \- and the rest: nothing to show
      }
    }
    std::size_t j = i + 1;
    while (j < fSrc.size() && IsLetter(fSrc[j])) ++j;
    std::string_view word = fSrc.substr(i + 1, j - i - 1);
    bool hasNum = false;
    bool neg = false;
    long num = 0;
    // A '-' is part of the word only when a digit follows; otherwise it is left to be read as
    // text.
    if (j < fSrc.size() && fSrc[j] == '-' && j + 1 < fSrc.size() && IsDigit(fSrc[j + 1])) {
      neg = true;
      ++j;
    }
    while (j < fSrc.size() && IsDigit(fSrc[j])) {
      hasNum = true;
      num = std::min(num * 10 + (fSrc[j] - '0'), static_cast<long>(INT_MAX));
      ++j;
    }
    // Exactly one blank is the delimiter, so "\b  x" yields bold text that begins with one blank.
    if (j < fSrc.size() && fSrc[j] == ' ') ++j;
    const TWordAction action = WordAction(word);
    if (groupStart && action.kind == TWord::kSkipDestination) {
      fCur.dest = TDest::kSkip;
      return j;
    }
    Word(action, hasNum, static_cast<int>(neg ? -num : num));
    return j;
  }

  // Carries out one control word. The table words come first because they must work even in a
  // group that \* has marked as skipped; then each special destination takes the words it knows
  // and returns, so the formatting switch is reached for body text alone.
  void Word(const TWordAction& action, bool hasNum, int n) {
    TCharFormat& f = fCur.format;
    auto toggle = [&](bool& flag) {
      // The bare word and any non-zero number switch on, 0 switches off: \b and \b1 set bold, \b0
      // clears it. An unchanged flag does not flush, which keeps the run whole.
      bool v = !hasNum || n != 0;
      if (flag != v) FormatChanging();
      flag = v;
    };
    const TWord w = action.kind;
    if (w == TWord::kFontTable) { fCur.dest = TDest::kFontTable; return; }
    if (w == TWord::kColorTable) {
      fCur.dest = TDest::kColorTable;
      // A later colour table replaces an earlier one instead of extending it.
      fOut.colors.clear();
      return;
    }
    if (fCur.dest == TDest::kFontTable) {
      if (w == TWord::kFont) {
        // Closes a previous entry that lacked its ';' before the new number is set; the other way
        // round, the old name would be filed under the new number.
        EndFontEntry();
        fFontNumber = hasNum ? n : 0;
        fFontName.clear();
      }
      return;
    }
    if (fCur.dest == TDest::kColorTable) {
      int v = std::clamp(n, 0, 255);
      if (w == TWord::kRed) { fRed = v; fColorGiven = true; }
      else if (w == TWord::kGreen) { fGreen = v; fColorGiven = true; }
      else if (w == TWord::kBlue) { fBlue = v; fColorGiven = true; }
      return;
    }
    if (w == TWord::kSkipDestination) {
      // A destination that did not open its group: skip the rest of the group.
      fCur.dest = TDest::kSkip;
      return;
    }
    if (fCur.dest == TDest::kSkip) return;
    switch (w) {
      case TWord::kBold: toggle(f.bold); break;
      case TWord::kItalic: toggle(f.italic); break;
      case TWord::kUnderline: toggle(f.underline); break;
      case TWord::kUnderlineNone: if (f.underline) FormatChanging(); f.underline = false; break;
      case TWord::kSuper: FormatChanging(); f.script = 1; break;
      case TWord::kSub: FormatChanging(); f.script = -1; break;
      case TWord::kNoSuperSub: FormatChanging(); f.script = 0; break;
      case TWord::kUp: FormatChanging(); f.script = (hasNum && n == 0) ? 0 : 1; break;
      case TWord::kDown: FormatChanging(); f.script = (hasNum && n == 0) ? 0 : -1; break;
      case TWord::kPlain:
        FormatChanging();
        f = TCharFormat();
        // The font number lies outside TCharFormat and has to be reset separately; -1 selects the
        // default font.
        fCur.fontNumber = -1;
        break;
      case TWord::kFont: FormatChanging(); fCur.fontNumber = std::max(0, n); break;
      case TWord::kFontSize: FormatChanging(); f.size = std::max(0, n); break;
      case TWord::kColor: FormatChanging(); f.color = std::max(0, n); break;
      case TWord::kDefaultFont: fDefaultFont = std::max(0, n); break;
      case TWord::kUnicodeSkip: fCur.uc = std::clamp(n, 0, 8); break;
      case TWord::kUnicode:
        if (hasNum) {
          std::string s;
          fUnicode.Put(s, n);
          if (!s.empty()) Literal(s);
          // Set after Literal, which would otherwise count the decoded character itself as a
          // fallback. A first surrogate half yields no text but still has its own fallback
          // dropped.
          fSkip = fCur.uc;
        }
        break;
      case TWord::kLiteral: Literal(action.literal); break;
      default: break;
    }
  }

  std::string_view fSrc;
  TRichText& fOut;
  std::vector<TGroup> fStack;
  TGroup fCur;
  bool fGroupStart = false;
  int fSkip = 0;
  TUnicode fUnicode;
  std::string fPending;
  TGroup fPendingFormat;
  bool fHavePending = false;
  int fDefaultFont = 0;
  // Font number in the source to index in fOut.fonts.
  std::map<int, int> fFontIndex;
  // Number of the font entry being read, -1 between entries.
  int fFontNumber = -1;
  std::string fFontName;
  int fRed = 0, fGreen = 0, fBlue = 0;
  bool fColorGiven = false;
};

}  // namespace

// The colour table is named separately because WordAction gives it a kind of its own. The font
// table does not count as hidden here.
bool IsHiddenDestination(std::string_view word) {
  return word == "colortbl" || SkippedDestination(word);
}

// The tables and runs are put in order after a failure too, so a partial result can be used:
// colors has at least entry 0, and colour indices lie within the table. Without fonts,
// run.format.font is 0 though no such entry exists.
bool Read(std::string_view rtf, TRichText& out, std::string* error) {
  TReader r(rtf, out);
  bool ok = r.Run(error);
  if (out.colors.empty()) out.colors.push_back(0);
  out.colors[0] = 0;
  // Runs that name a colour beyond the table take the automatic colour.
  for (auto& run : out.runs)
    if (run.format.color >= static_cast<int>(out.colors.size())) run.format.color = 0;
  for (auto& run : out.runs)
    if (run.format.font >= static_cast<int>(out.fonts.size())) run.format.font = 0;
  return ok;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

void AppendInt(std::string& out, long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Appends text escaped for RTF; delim says a control word was just written
// and needs its delimiting blank before anything that could continue it.
void AppendEscaped(std::string& out, std::string_view s, bool& delim) {
  auto word = [&](const char* w) {
    out += w;
    delim = true;
  };
  auto plainChar = [&](char c) {
    // Without the blank the character could extend the word: "\b" followed by "x" would read as
    // "\bx". The reader consumes this blank, so it does not show in the text.
    if (delim) out.push_back(' ');
    delim = false;
    out.push_back(c);
  };
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    auto uc = static_cast<unsigned char>(c);
    if (c == '\n') { word("\\par"); ++i; continue; }
    if (c == '\t') { word("\\tab"); ++i; continue; }
    if (c == '\\' || c == '{' || c == '}') {
      out.push_back('\\');
      out.push_back(c);
      // The backslash of an escape already ends the word before it, so no blank is due.
      delim = false;
      ++i;
      continue;
    }
    // Other control characters are dropped, CR included; callers must turn line ends into '\n'
    // beforehand.
    if (uc < 0x20 || uc == 0x7F) { ++i; continue; }
    if (uc < 0x80) { plainChar(c); ++i; continue; }
    unsigned cp = 0;
    std::size_t n = Utf8Len(s, i, &cp);
    // A byte that is not UTF-8 is written as \'hh, which the reader decodes as Windows-1252.
    if (!n) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\'";
      out.push_back(kHex[uc >> 4]);
      out.push_back(kHex[uc & 15]);
      delim = false;
      ++i;
      continue;
    }
    auto unit = [&](unsigned u) {
      out += "\\u";
      AppendInt(out, u >= 0x8000 ? static_cast<long>(u) - 65536 : static_cast<long>(u));
      out.push_back('?');
    };
    if (cp >= 0x10000) {
      unsigned v = cp - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(cp);
    }
    delim = false;
    i += n;
  }
}

}  // namespace

std::string Write(const TRichText& text) {
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  std::vector<std::string> fonts = text.fonts;
  // The header and the body name font 0, so the table needs at least one entry.
  if (fonts.empty()) fonts.push_back("Arial");
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f";
    AppendInt(out, static_cast<long>(i));
    out += "\\fnil\\fcharset0 ";
    bool delim = false;
    AppendEscaped(out, fonts[i].empty() ? std::string("Arial") : fonts[i], delim);
    out += ";}";
  }
  out += "}";
  bool colors = false;
  for (const auto& r : text.runs)
    if (r.format.color > 0 && r.format.color < static_cast<int>(text.colors.size())) colors = true;
  if (colors) {
    // The ';' straight after the word is the empty entry 0, the automatic colour; the loop
    // therefore starts at 1.
    out += "{\\colortbl;";
    for (std::size_t i = 1; i < text.colors.size(); ++i) {
      COLORREF c = text.colors[i];
      out += "\\red";
      AppendInt(out, GetRValue(c));
      out += "\\green";
      AppendInt(out, GetGValue(c));
      out += "\\blue";
      AppendInt(out, GetBValue(c));
      out += ";";
    }
    out += "}";
  }
  out += "\\pard\\plain\\f0";
  bool delim = true;
  // The format in force at the reader after the words written so far. It has to follow the output
  // exactly, since a word left out relies on it.
  TCharFormat cur;
  for (const auto& r : text.runs) {
    const TCharFormat& f = r.format;
    auto word = [&](const char* w) {
      out += w;
      delim = true;
    };
    if (f.bold != cur.bold) word(f.bold ? "\\b" : "\\b0");
    if (f.italic != cur.italic) word(f.italic ? "\\i" : "\\i0");
    if (f.underline != cur.underline) word(f.underline ? "\\ul" : "\\ulnone");
    if (f.script != cur.script) word(f.script > 0 ? "\\super" : f.script < 0 ? "\\sub" : "\\nosupersub");
    // An index outside the table is written as font 0, the same entry a reader would fall back to.
    int font = (f.font >= 0 && f.font < static_cast<int>(fonts.size())) ? f.font : 0;
    if (font != cur.font) {
      word("\\f");
      AppendInt(out, font);
    }
    if (f.size != cur.size && f.size > 0) {
      word("\\fs");
      AppendInt(out, f.size);
    }
    int color = (colors && f.color < static_cast<int>(text.colors.size())) ? std::max(0, f.color) : 0;
    if (color != cur.color) {
      word("\\cf");
      AppendInt(out, color);
    }
    int size = f.size > 0 ? f.size : cur.size;  // an unsized run keeps the size in force
    cur = f;
    cur.font = font;
    cur.color = color;
    cur.size = size;
    AppendEscaped(out, r.text, delim);
  }
  out += "}";
  return out;
}

// Written straight as Write writes a text of one font and one run, without
// that text being built first: every parameter value's name is converted
// when a diagram is read.
std::string TextToRtf(std::string_view plain, const LOGFONT* font) {
  std::string_view face = "Arial";
  int size = 20;
  bool bold = false, italic = false, underline = false;
  if (font) {
    // The bound matters: a face name that fills the whole array has no terminator.
    std::size_t n = strnlen(font->lfFaceName, LF_FACESIZE);
    if (n) face = std::string_view(font->lfFaceName, n);
    // Half-points again, but at a fixed 96 dpi, so the result does not depend on a device: a
    // height of -16 gives 24. A height of 0 keeps the default of 20, which is 10 points.
    if (font->lfHeight != 0) size = std::abs(MulDiv(font->lfHeight, 144, 96));
    bold = font->lfWeight >= FW_BOLD;
    italic = font->lfItalic != 0;
    underline = font->lfUnderline != 0;
  }
  std::string out;
  out.reserve(96 + face.size() + 2 * plain.size());
  out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 ";
  bool delim = false;
  AppendEscaped(out, face, delim);
  out += ";}}\\pard\\plain\\f0";
  if (plain.empty()) {
    // An empty text still carries its font and size.
    out += "\\fs";
    AppendInt(out, size);
    out += "}";
    return out;
  }
  if (bold) out += "\\b";
  if (italic) out += "\\i";
  if (underline) out += "\\ul";
  if (size > 0) {
    out += "\\fs";
    AppendInt(out, size);
  }
  delim = true;
  // Text without CR is escaped directly, which spares the copy made below.
  if (plain.find('\r') == std::string_view::npos) {
    AppendEscaped(out, plain, delim);
  } else {
    // Line ends of any platform become paragraph breaks.
    std::string text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == '\r') {
        text.push_back('\n');
        // CR LF counts as one break: "a\r\nb" and "a\rb" both become "a\nb".
        if (i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
      } else {
        text.push_back(plain[i]);
      }
    }
    AppendEscaped(out, text, delim);
  }
  out += "}";
  return out;
}

std::string RtfToText(std::string_view src) {
  if (!IsRtf(src)) return std::string(src);
  TRichText t;
  // The result is ignored on purpose of use: damaged RTF still yields the text read before the
  // error.
  Read(src, t, nullptr);
  std::string s = t.PlainText();
  // Removes one final break, such as a closing \par leaves; further ones stay.
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace rtf
