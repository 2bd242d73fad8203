/*
 * Builds the VHDL text of names, states, bus values and timing formulas by working on strings,
 * with no state kept between calls. Names are checked against the basic-identifier rules and then
 * escaped or rewritten, depending on the host's language setting. A signal's next state becomes a
 * literal directly, or, for a bus value, through a mapping that picks a conversion by prefix and
 * radix and then fits the bits to the row's width. Formulas are split at their operators by
 * recursive helpers that add suffixes or time units to each operand. The public functions for
 * formula text rewrite the caller's string in place.
 */
#include "io/hdl/vhdlnames.h"

#include <cctype>
#include <cstring>
#include <ostream>

#include "core/mystring.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/vernames.h"
#include "model/events/eventiterator.h"
#include "model/expr/exprobj.h"
#include "model/signals/radix.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"

namespace {

const char* Safe(const char* s) { return s ? s : ""; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The leading run of blanks and line feeds.
std::string LeadingRun(const std::string& s) {
  size_t n = 0;
  while (n < s.size() && (s[n] == ' ' || s[n] == '\n')) ++n;
  return s.substr(0, n);
}

// The reserved words of VHDL-93 (VHDL-87's are among them).
constexpr const char* kReserved[] = {
    "abs",      "access",   "after",     "alias",     "all",       "and",      "architecture", "array",
    "assert",   "attribute", "begin",    "block",     "body",      "buffer",   "bus",          "case",
    "component", "configuration", "constant", "disconnect", "downto", "else",  "elsif",        "end",
    "entity",   "exit",     "file",      "for",       "function",  "generate", "generic",      "group",
    "guarded",  "if",       "impure",    "in",        "inertial",  "inout",    "is",           "label",
    "library",  "linkage",  "literal",   "loop",      "map",       "mod",      "nand",         "new",
    "next",     "nor",      "not",       "null",      "of",        "on",       "open",         "or",
    "others",   "out",      "package",   "port",      "postponed", "procedure", "process",     "pure",
    "range",    "record",   "register",  "reject",    "rem",       "report",   "return",       "rol",
    "ror",      "select",   "severity",  "signal",    "shared",    "sla",      "sll",          "sra",
    "srl",      "subtype",  "then",      "to",        "transport", "type",     "unaffected",   "units",
    "until",    "use",      "variable",  "wait",      "when",      "while",    "with",         "xnor",
    "xor"};

// VHDL ignores case in reserved words, so the name is lowered before the comparison and the table
// has to stay in lower case. "Signal" is refused just like "signal".
bool IsReservedWord(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* w : kReserved)
    if (lower == w) return true;
  return false;
}

// Digits with at most one "." between digits: an abstract literal, which
// expressions carry among their names.
bool IsNumber(const std::string& s) {
  // "10" and "2.5" pass; ".5", "2." and "1.2.3" do not, because a dot needs a digit on both sides
  // and may occur once.
  if (s.empty() || !IsDigitChar(s[0])) return false;
  bool dot = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsDigitChar(s[i])) continue;
    if (s[i] == '.' && !dot && i + 1 < s.size() && IsDigitChar(s[i + 1])) {
      dot = true;
      continue;
    }
    return false;
  }
  return true;
}

// The dot keeps a literal such as 2.5 in one run, and the backslash does the same for the
// delimiters of an extended identifier. A blank is not a name character, so it ends a run.
bool IsVhdlNameChar(char c) { return IsLetter(c) || IsDigitChar(c) || c == '_' || c == '$' || c == '.' || c == '\\' || c == '\n'; }

// Without a row the value is treated as one bit wide.
int BitSize(TSignalObj* row) { return row ? row->GetBitSize() : 1; }

bool IsAllDigits(const char* s) {
  // An empty string is not a number, so a bare 'd prefix with no digits after it is not converted
  // as a decimal.
  if (!*s) return false;
  for (; *s; ++s)
    if (!IsDigitChar(*s)) return false;
  return true;
}

// One bit gives a character literal made of the last, least significant character: "01" with n = 1
// becomes '1'. Wider values keep their whole text in double quotes, so the caller must fit them to
// the width first.
std::string Quote(const std::string& bits, int n) {
  if (n <= 1) return "'" + (bits.empty() ? std::string() : bits.substr(bits.size() - 1)) + "'";
  return "\"" + bits + "\"";
}

// Binary digits and states as std_logic characters, fitted to n bits
// (zero-filled or cut on the left).
std::string FitBits(std::string bits, int n) {
  for (char& c : bits) {
    switch (c) {
      case 'H': c = '1'; break;
      case 'L': c = '0'; break;
      case 'x': c = 'X'; break;
      case 'z': c = 'Z'; break;
      default: break;
    }
  }
  // A width below one counts as one. With n = 4, "1z" becomes "001Z" and "10110" becomes "0110".
  if (n < 1) n = 1;
  if (static_cast<int>(bits.size()) < n) bits.insert(0, static_cast<size_t>(n) - bits.size(), '0');
  else if (static_cast<int>(bits.size()) > n) bits = bits.substr(bits.size() - static_cast<size_t>(n));
  return bits;
}

}  // namespace

// --- Names -------------------------------------------------------------------

std::string MakeLegalVhdlName(const char* name) {
  const std::string in = Safe(name);
  const std::string prefix = LeadingRun(in);
  std::string trimmed = Trimmed(in);
  if (trimmed.empty()) return in;
  // Under any other language setting the name is only trimmed, even if it is no valid identifier.
  if (GetHdlHost().LanguageSetting() == "VHDL 93" && !IsValidVhdlName(TMyString(trimmed.c_str()))) {
    std::string bare;
    for (char c : trimmed)
      if (c != '\\') bare += c;
    trimmed = "\\" + bare + "\\";
  }
  return prefix + trimmed;
}

std::string VhdlSignalName(const char* name) {
  std::string n = MakeLegalVhdlName(name);
  // An extended identifier may hold characters that the replacement below would destroy, so it is
  // returned as it is. The size test keeps a lone backslash from counting as both delimiters.
  if (n.size() > 1 && n.front() == '\\' && n.back() == '\\') return n;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  // Runs of underscores shrink to one and trailing ones go, since a basic identifier allows
  // neither: "a--b-" turns into "a__b_" and then "a_b".
  std::string out;
  for (char c : n)
    if (!(c == '_' && !out.empty() && out.back() == '_')) out += c;
  while (!out.empty() && out.back() == '_') out.pop_back();
  // The prefix supplies the leading letter or breaks the match with a reserved word: "2x" becomes
  // "s_2x" and "signal" becomes "s_signal". A plain number such as "12" counts as valid in
  // MakeLegalVhdlName and so gets its prefix here.
  if (out.empty() || !std::isalpha(static_cast<unsigned char>(out[0])) || IsReservedWord(out)) out = "s_" + out;
  return out;
}

void MakeLegalVhdlString(TMyString& name) { name = MakeLegalVhdlName(name).c_str(); }

bool IsValidVhdlName(const TMyString& name) {
  const std::string s = static_cast<const char*>(name);
  // Numbers are accepted first so that ParseForLegalVhdlNames leaves the literals of an expression
  // alone; otherwise 2.5 would be wrapped as an extended identifier under VHDL 93.
  if (IsNumber(s)) return true;
  if (s.empty() || !IsLetter(s[0]) || s.back() == '_') return false;
  for (size_t i = 1; i < s.size(); ++i) {
    if (IsLetter(s[i]) || IsDigitChar(s[i])) continue;
    // An underscore is accepted only after a character that is not one, which rules out doubled
    // underscores.
    if (s[i] == '_' && s[i - 1] != '_') continue;
    return false;
  }
  return !IsReservedWord(s);
}

std::string ParseForLegalVhdlNames(const char* expression) {
  const std::string in = Safe(expression);
  if (in.empty()) return in;
  std::string out;
  // Iterative over the operators, so a long expression costs one pass.
  std::string rest = in;
  // Each turn writes one name run and the single character that ended it, then goes on with the
  // remainder, so the loop always advances. Under VHDL 93 "a+2x" yields a, then +, then \2x\.
  for (;;) {
    const std::string prefix = LeadingRun(rest);
    const std::string body = Trimmed(rest);
    size_t k = 0;
    while (k < body.size() && IsVhdlNameChar(body[k])) ++k;
    out += prefix;
    // The run reaches the end of the text, so this is the last name, or nothing at all after
    // trailing blanks.
    if (k == body.size()) {
      out += MakeLegalVhdlName(body.c_str());
      return out;
    }
    const std::string part = body.substr(0, k);
    if (!part.empty()) out += MakeLegalVhdlName(part.c_str());
    out += body[k];
    rest = body.substr(k + 1);
    if (rest.empty()) return out;
  }
}

// --- States and values ---------------------------------------------------------

const char* ToVHDLState(char state) {
  switch (state) {
    case '0': case 'L': return "0";
    case '1': case 'H': return "1";
    case 'Z': return "Z";
    // V means a bus value whose text is held elsewhere; a caller that has only the state character
    // can do no better than unknown.
    case 'X': case 'V': return "X";
    // std_logic has its own values for these two.
    case 'U': return "U";
    case 'W': return "W";
    case '!': return "!";
    default: return "";
  }
}

std::string ToVHDLVectorStateFromSigObj(TSignalObj* row, char state) {
  // A character that ToVHDLState does not know gives an empty pair of quotes. Otherwise the state
  // is repeated for each bit, so Z on a four-bit row is "ZZZZ".
  const std::string c = ToVHDLState(state);
  const int n = BitSize(row);
  if (n <= 1) return "'" + c + "'";
  std::string out = "\"";
  if (!c.empty())
    for (int i = 0; i < n; ++i) out += c[0];
  return out + "\"";
}

std::string GetVHDLFutureState(TSignal* row, TEventIterator& it) {
  // With no row the state comes straight from the cursor and is written as a single bit.
  const char s = row ? row->ReadFutureState(it) : it.GetFutureState();
  // This state is returned bare, without the quotes of a literal.
  if (s == '!') return "!";
  if (s == 'V') return DoVHDLMapping(row, it.GetFutureExState());
  return ToVHDLVectorStateFromSigObj(row, s);
}

std::string DoVHDLMapping(TSignal* row, const char* value) {
  std::string out;
  DefaultVHDLMapping(row, value, out);
  return out;
}

void DefaultVHDLMapping(TSignal* row, const char* value, std::string& out) {
  // A null value becomes the empty string. The prefix tests look at the second character only
  // after the first has matched, so an empty value is not read past its end.
  value = Safe(value);
  const int n = BitSize(row);
  const int type = row ? row->GetRadixType() : RADIX_BIN;
  // Prefixed values carry their own radix: their bits fill the vector.
  if (value[0] == '\'' && value[1] == 'h') {
    // On a six-bit row 'h1F expands to 00011111 and is cut on the left to "011111".
    out = Quote(HexToVHDLBinary(value + 2, n), n);
  } else if (value[0] == '\'' && value[1] == 'b') {
    out = Quote(FitBits(value + 2, n), n);
  } else if (type == RADIX_HEX && IsHex(value)) {
    out = RawHexToVHDLLogicVector(n, value);
  } else if (type == RADIX_SIGNED) {
    TMyString bits;
    SignedToBinary(n, value, bits);
    out = Quote(FitBits(static_cast<const char*>(bits), n), n);
  } else if (row && n > 1 && value[0] != '\'' && (type == RADIX_VARIES || type == RADIX_DEC || type == RADIX_ASCII)) {
    // A number, a text or a name of a user's radix as the bits it stands
    // for, as the picture reads it; a text that is no value of the radix is
    // unknown, so that the file still analyses.
    TMyString bits;
    // Both conditions are needed: the conversion must succeed and its result must consist of bits,
    // or the whole row is written as X. Values with a quote prefix skip this branch, which leaves
    // 'd numbers to the later one.
    const bool ok = ConvertExStateToRaw(n, value, row->GetRadix(), type, bits) && IsBinary(bits);
    out = ok ? Quote(FitBits(static_cast<const char*>(bits), n), n) : ToVHDLVectorStateFromSigObj(row, 'X');
  } else if (IsNotLegalVerilogState(value)) {
    // V maps to X in ToVHDLState, so the row's full width is written as unknown.
    out = ToVHDLVectorStateFromSigObj(row, 'V');
  } else if (type == RADIX_BIN && IsBinary(value)) {
    out = Quote(FitBits(value, n), n);
  } else if (value[0] == '\'' && value[1] == 'd' && IsAllDigits(value + 2)) {
    TMyString bits;
    DecimalToBinary(value + 2, bits);
    out = Quote(FitBits(static_cast<const char*>(bits), n), n);
  } else {
    // Text that no branch claims is passed on unchanged and without added quotes.
    out = value;
  }
}

const char* HexDigitToVHDLBinary(char digit) {
  static const char* const kBits[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                        "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
  if (IsDigitChar(digit)) return kBits[digit - '0'];
  if (digit >= 'A' && digit <= 'F') return kBits[digit - 'A' + 10];
  if (digit >= 'a' && digit <= 'f') return kBits[digit - 'a' + 10];
  if (digit == 'X' || digit == 'x') return "XXXX";
  if (digit == 'Z' || digit == 'z') return "ZZZZ";
  // Any other character adds no bits, so a separator disappears: 1_F expands like 1F.
  return "";
}

std::string HexToVHDLBinary(const char* hex, int width) {
  std::string bits;
  for (const char* p = Safe(hex); *p; ++p) bits += HexDigitToVHDLBinary(*p);
  if (width < 0) width = 0;
  // The fill is always 0, whatever the leading digit is: "Z" at width 8 gives 0000ZZZZ. A width of
  // zero or less gives an empty string.
  if (static_cast<int>(bits.size()) < width) bits.insert(0, static_cast<size_t>(width) - bits.size(), '0');
  else if (static_cast<int>(bits.size()) > width) bits = bits.substr(bits.size() - static_cast<size_t>(width));
  return bits;
}

std::string RawBinaryToVHDLBinary(const char* value) {
  // The quotes are single for any length, so the result is a character literal only for
  // one-character input.
  std::string out = "'";
  for (const char* p = Safe(value); *p; ++p) {
    switch (*p) {
      case 'H': out += '1'; break;
      case 'L': out += '0'; break;
      case 'x': out += 'X'; break;
      case 'z': out += 'Z'; break;
      default: out += *p;
    }
  }
  return out + "'";
}

std::string RawHexToVHDLHex(const char* hex) { return "X\"" + std::string(Safe(hex)) + "\""; }

std::string RawHexToVHDLLogicVector(int width, const char* hex) {
  return "\"" + HexToVHDLBinary(hex, width).substr(0, static_cast<size_t>(width < 0 ? 0 : width)) + "\"";
}

// --- Expressions -----------------------------------------------------------------

std::string ParseParmExprString(const TExpr* expr, bool real, bool) {
  // A missing expression, one without tokens and one with blank text all give an empty string.
  if (!expr || !expr->GetTokens() || Trimmed(static_cast<const char*>(expr->GetExpr())).empty()) return std::string();
  std::string out;
  const TTokenList* tokens = expr->GetTokens();
  // The head and tail of the list are sentinels without a token, so the walk starts after one and
  // stops at the other.
  for (const DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail; e = e->next) {
    TMyString t = e->item->MakeHdlString();
    if (real && e->item->kind == TToken::kRef) {
      t += "_real";
      // The suffix can land behind a closing backslash. Under VHDL 93 this second pass moves it
      // inside: \a-b\_real becomes \a-b_real\.
      MakeLegalVhdlString(t);
    }
    out += static_cast<const char*>(t);
  }
  return out;
}

namespace {

// The search resumes behind the matched text and never rescans a replacement, so the replacement
// may contain the text sought. That text must not be empty, or the search would not advance.
std::string ReplaceAll(const std::string& s, const std::string& from, const std::string& to) {
  std::string out;
  size_t i = 0;
  for (;;) {
    const size_t j = s.find(from, i);
    if (j == std::string::npos) break;
    out += s.substr(i, j - i) + to;
    i = j + from.size();
  }
  return out + s.substr(i);
}

// Every occurrence first gets the wanted side, then the doubled endings are repaired. With max
// set, ClockToOut becomes ClockToOutMax, while ClockToOutMin passes through ClockToOutMaxMin and
// returns to ClockToOutMin, so an explicit side survives.
std::string Clk2Out(const std::string& s, bool max) {
  if (max)
    return ReplaceAll(ReplaceAll(ReplaceAll(s, "ClockToOut", "ClockToOutMax"), "ClockToOutMaxMax", "ClockToOutMax"),
                      "ClockToOutMaxMin", "ClockToOutMin");
  return ReplaceAll(ReplaceAll(ReplaceAll(s, "ClockToOut", "ClockToOutMin"), "ClockToOutMinMin", "ClockToOutMin"),
                    "ClockToOutMinMax", "ClockToOutMax");
}

// Splits at the first operator or parenthesis, finishes the operand on the left and recurses on
// the right. With real and max set, "tsu*2" becomes "tsu_max_real * 2.0".
std::string TextForm(const std::string& input, bool real, bool max) {
  const std::string text = Trimmed(input);
  if (text.empty()) return text;
  const char* numberSuffix = GetHdlHost().LanguageClass() == "vera" ? "" : ".0";
  bool numeric = true, dot = false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '(' || c == ')') {
      // The part before the parenthesis may be empty, which yields no text. After a closing one
      // the remainder can start with an operator, whose empty left side then gets no suffix.
      std::string out = TextForm(text.substr(0, k), real, max);
      out += std::string(" ") + c + " ";
      if (k + 1 < text.size()) out += TextForm(text.substr(k + 1), real, max);
      return out;
    }
    if (c == '+' || c == '-' || c == '*' || c == '/') {
      std::string left = Trimmed(text.substr(0, k));
      if (numeric) {
        // An empty left side belongs to a leading sign and must not turn into a bare ".0".
        if (real && !dot && !left.empty()) left += numberSuffix;
      } else {
        for (char& ch : left)
          if (ch == '.') ch = '_';
        if (!dot) left += max ? "_max" : "_min";
        if (real && !left.empty()) left += "_real";
      }
      return left + " " + c + " " + TextForm(text.substr(k + 1), real, max);
    }
    if (c == '.') dot = true;
    else if (!IsDigitChar(c)) numeric = false;
  }
  std::string out = text;
  if (numeric) {
    if (!dot) out += numberSuffix;
    return out;
  }
  // A dotted name already says which side it means, so it takes no further suffix: "tsu.Min" ends
  // as "tsu_min" even when the maximum is asked for. The two endings are replaced before the
  // remaining dots become underscores, since they are recognised by their dot.
  if (!dot) out += max ? "_max" : "_min";
  out = ReplaceAll(ReplaceAll(out, ".Min", "_min"), ".Max", "_max");
  for (char& ch : out)
    if (ch == '.') ch = '_';
  if (real) out += "_real";
  return Clk2Out(out, max);
}

// The unit goes to numbers that stand for times: not to a factor or
// divisor of a time, and not to an empty operand before a leading sign.
std::string TimeUnits(const std::string& input, const std::string& unit, bool factor) {
  const std::string text = Trimmed(input);
  if (text.empty()) return text;
  // Blanks do not affect this flag, so "10 + 5" still has two numeric operands and becomes "10 ns
  // + 5 ns".
  bool numeric = true;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '+' || c == '-' || c == '*' || c == '/') {
      const std::string left = Trimmed(text.substr(0, k));
      const std::string right = Trimmed(text.substr(k + 1));
      // Decides which side of a product carries the time. In "10*2" the left number does, giving
      // "10 ns * 2"; in "2*tsu+5" the 2 only scales tsu, giving "2 * tsu + 5 ns".
      const bool rightIsNumber = !right.empty() && (IsDigitChar(right[0]) || right[0] == '.');
      // A number times a name scales that name's time.
      const bool scales = factor || (c == '*' && !rightIsNumber);
      std::string out = left;
      if (numeric && !left.empty() && !scales) out += unit;
      if (!out.empty()) out += " ";
      // The operand after * or / is a factor and gets no unit; a following + or - ends that state.
      return out + c + " " + TimeUnits(text.substr(k + 1), unit, c == '*' || c == '/');
    }
    if (!IsDigitChar(c) && c != '.' && !IsBlank(c)) numeric = false;
  }
  return numeric && !factor ? text + unit : text;
}

}  // namespace

const char* ParseParmExprString(TMyString& text, bool real, bool max) {
  // The new text is complete before it is assigned, so reading and overwriting the same string
  // does not clash. The returned pointer comes from the caller's string and should be used before
  // that string changes.
  text = TextForm(static_cast<const char*>(text), real, max).c_str();
  return text;
}

const char* ParseExprStrWithClk2Out(TMyString& text, bool max) {
  text = Clk2Out(static_cast<const char*>(text), max).c_str();
  return text;
}

std::string VhdlTimeUnitName() {
  // VHDL names the second "sec".
  const TUnit u = CurrentDisplayTimeUnit();
  return u == TU_s ? "sec" : Trimmed(unitstr[u]);
}

const char* AddTimeUnitsVhdl(TMyString& text) {
  // The separating blank is part of the unit here, because TimeUnits appends it directly to the
  // number.
  const std::string unit = " " + VhdlTimeUnitName();
  text = TimeUnits(static_cast<const char*>(text), unit, false).c_str();
  return text;
}

void ToVhdlTime(std::ostream& os, const char* formula) {
  // The formula is read-only and AddTimeUnitsVhdl rewrites its argument, so a copy is needed. A
  // null formula writes nothing.
  TMyString copy(Safe(formula));
  os << AddTimeUnitsVhdl(copy);
}
