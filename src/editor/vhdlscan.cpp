/*
 * Splits VHDL text into tokens for colouring. yyvhdllex first lets Fill pull the whole source
 * through my_yyinput into gBuffer, then calls Next at yyvhdlend until a token with a colour class
 * turns up. Next tries the helpers for numbers, identifiers and delimiters, which take a start
 * position and give the end of their match. The state is global, so one scan runs at a time: hand
 * over the source with my_yyinput, call my_yyvhdlrestart, then call yyvhdllex until it gives 0.
 */
#include "editor/vhdlscan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

int yyvhdlstart = 0;
int yyvhdlend = 0;
char* yyvhdltext = nullptr;
int yyvhdlleng = 0;

namespace {

const char* gSource = nullptr;  // the text my_yyinput hands out
size_t gHanded = 0;             // how much of it went to the scanner
std::string gBuffer;            // what the scanner holds of the text
bool gFilled = false;           // the whole text has been read
// yyvhdltext points into this string, so the text it shows holds until the next token is read.
std::string gMatch;             // yyvhdltext's storage

constexpr int kReadSize = 8192;

const char* const kReserved[] = {
    "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert", "attribute", "begin",
    "block", "body", "buffer", "bus", "case", "component", "configuration", "constant", "disconnect", "downto",
    "else", "elsif", "end", "entity", "exit", "file", "for", "function", "generate", "generic", "group",
    "guarded", "if", "impure", "in", "inertial", "inout", "is", "label", "library", "linkage", "literal", "loop",
    "map", "mod", "nand", "new", "next", "nor", "not", "null", "of", "on", "open", "or", "others", "out",
    "package", "port", "postponed", "procedure", "process", "pure", "range", "record", "register", "reject",
    "rem", "report", "return", "rol", "ror", "select", "severity", "shared", "signal", "sla", "sll", "sra", "srl",
    "subtype", "then", "to", "transport", "type", "unaffected", "units", "until", "use", "variable", "wait",
    "when", "while", "with", "xnor", "xor"};
static_assert(sizeof kReserved / sizeof kReserved[0] == 97, "the reserved words of VHDL-93");

// The text in chunks, as a generated scanner reads it.
void Fill() {
  if (gFilled) return;
  char chunk[kReadSize];
  for (int n; (n = my_yyinput(chunk, kReadSize, nullptr)) > 0;) gBuffer.append(chunk, size_t(n));
  gFilled = true;
}

// Answering -1 past the end lets the rules look ahead without bounds checks. The cast keeps a byte
// of 0xFF at 255, apart from that -1.
int At(size_t i) { return i < gBuffer.size() ? static_cast<unsigned char>(gBuffer[i]) : -1; }
bool Digit(int c) { return c >= '0' && c <= '9'; }
bool Letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ExtDigit(int c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Longest matches of the literal forms; 0 for no match, else the end.
size_t Integer(size_t i) {
  if (!Digit(At(i))) return 0;
  size_t end = ++i;
  // end moves on after a digit but not after an underscore, so 12_ matches just 12.
  while (Digit(At(i)) || At(i) == '_')
    if (Digit(At(i++))) end = i;
  return end;
}
size_t Exponent(size_t i) {
  if (At(i) != 'e' && At(i) != 'E') return 0;
  ++i;
  if (At(i) == '+' || At(i) == '-') ++i;
  return Integer(i);
}
size_t BasedInteger(size_t i) {
  if (!ExtDigit(At(i))) return 0;
  ++i;
  for (;;) {
    if (At(i) == '_' && ExtDigit(At(i + 1))) i += 2;
    else if (ExtDigit(At(i))) ++i;
    else return i;
  }
}
// Fraction and exponent are optional and count when complete: 1.5e3 matches whole, while 1.
// matches 1 and leaves the point to the next token.
size_t Decimal(size_t i) {
  size_t end = Integer(i);
  if (!end) return 0;
  if (At(end) == '.')
    if (size_t f = Integer(end + 1)) end = f;
  if (size_t x = Exponent(end)) end = x;
  return end;
}
// For 16#FF#e2 at position 0, Integer ends at 2, BasedInteger at 5, the closing # at 6 and the
// exponent at 8. Without the closing # there is no match, and Decimal still takes the 16.
size_t Based(size_t i) {
  size_t end = Integer(i);
  if (!end || At(end) != '#') return 0;
  size_t f = BasedInteger(end + 1);
  if (!f) return 0;
  if (At(f) == '.')
    if (size_t g = BasedInteger(f + 1)) f = g;
  if (At(f) != '#') return 0;
  end = f + 1;
  if (size_t x = Exponent(end)) end = x;
  return end;
}
size_t BitString(size_t i) {
  // strchr also finds the terminating zero of its string, so a zero byte in the text has to be
  // excluded separately.
  if (!std::strchr("BbOoXx", At(i)) || At(i) == 0 || At(i + 1) != '"') return 0;
  size_t j = i + 2;
  if (size_t b = BasedInteger(j)) j = b;
  return At(j) == '"' ? j + 1 : 0;
}
size_t Identifier(size_t i) {
  if (!Letter(At(i))) return 0;
  ++i;
  for (;;) {
    if (At(i) == '_' && (Letter(At(i + 1)) || Digit(At(i + 1)))) i += 2;
    else if (Letter(At(i)) || Digit(At(i))) ++i;
    else return i;
  }
}
bool Reserved(size_t i, size_t n) {
  std::string w = gBuffer.substr(i, n);
  for (char& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* r : kReserved)
    if (w == r) return true;
  return false;
}
size_t Delimiter(size_t i) {
  static const char* const kCompound[] = {"=>", "**", ":=", "/=", ">=", "<=", "<>"};
  // Compound delimiters are tried first, so := becomes one token and not two.
  for (const char* d : kCompound)
    if (At(i) == d[0] && At(i + 1) == d[1]) return i + 2;
  return At(i) > 0 && std::strchr("&'(*+,-./:;<=>[]|", At(i)) ? i + 1 : 0;
}

// One token from position i: its length in the text, its rule's match
// length and its class (-1: none).
struct TToken {
  size_t length;
  size_t match;
  int cls;
};

TToken Next(size_t i) {
  const int c = At(i);
  if (c == '-' && At(i + 1) == '-') {
    size_t j = i + 2;
    for (;;) {
      const int d = At(j);
      ++j;  // the end of the text counts as one read as well
      if (d == '\n' || d == -1) break;
    }
    // The range covers the comment and its line end, but the match is the two dashes, so
    // yyvhdltext holds just those.
    return {j - i, 2, 4};
  }
  if (c == '\\') {
    size_t j = i + 1;
    for (;;) {
      const int d = At(j);
      if (d == '\\') {
        if (At(j + 1) == '\\') {
          j += 2;
          continue;
        }
        ++j;  // the character after the closing backslash goes back
        break;
      }
      ++j;
      if (d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == -1) break;
    }
    return {j - i, 1, -1};
  }
  if (c == '"') {
    // A bit-string literal starts with its base letter, so a quote here
    // opens a string.
    size_t j = i + 1;
    for (;;) {
      const int d = At(j);
      if (d == '"') {
        if (At(j + 1) == '"') {
          j += 2;
          continue;
        }
        ++j;
        break;
      }
      ++j;
      if (d == '\n' || d == -1) break;
    }
    return {j - i, 1, 2};
  }
  // The longest of the fixed-length rules; on a tie the earlier rule.
  size_t best = 0;
  int cls = -1;
  auto offer = [&](size_t end, int k) {
    // The strict comparison keeps the earlier rule on a tie. For X"1F" the bit string offers 5
    // characters and the identifier X offers 1, so the literal wins.
    if (end > i && end - i > best) {
      best = end - i;
      cls = k;
    }
  };
  offer(std::max({Decimal(i), Based(i), BitString(i)}), 8);
  if (c == '\'' && At(i + 1) != -1 && At(i + 2) == '\'') offer(i + 3, 2);
  if (size_t id = Identifier(i)) offer(id, Reserved(i, id - i) ? 1 : -1);
  offer(Delimiter(i), -1);
  if (best == 0) {
    best = 1;  // white space or any other single character
    cls = -1;
  }
  return {best, best, cls};
}

}  // namespace

int my_yyinput(char* buffer, int maximum, const char* source) {
  if (source) {
    gSource = source;
    gHanded = 0;
    return 0;
  }
  if (!gSource || maximum <= 0) return 0;
  const size_t left = std::strlen(gSource + gHanded);
  const size_t n = left < size_t(maximum) ? left : size_t(maximum);
  std::memcpy(buffer, gSource + gHanded, n);
  gHanded += n;
  return int(n);
}

int yyvhdlwrap() { return 1; }

// Leaves gSource and gHanded alone; reading a text again from its beginning also needs my_yyinput
// with the source.
void my_yyvhdlrestart() {
  yyvhdlstart = 0;
  yyvhdlend = 0;
  gBuffer.clear();
  gFilled = false;
}

int yyvhdllex() {
  Fill();
  for (;;) {
    const size_t at = size_t(yyvhdlend);
    // The position can be one past the size, because a comment or string cut off by the end of the
    // text counts that end as a character.
    if (at >= gBuffer.size()) {
      yyvhdlstart = yyvhdlend;
      yyvhdlwrap();
      return 0;
    }
    const TToken t = Next(at);
    gMatch = gBuffer.substr(at, t.match);
    yyvhdltext = gMatch.data();
    yyvhdlleng = int(t.match);
    yyvhdlstart = yyvhdlend;
    yyvhdlend += int(t.length);
    // Uncoloured tokens have moved the range on by now, so the loop simply continues behind them.
    if (t.cls > 0) return t.cls;
  }
}
