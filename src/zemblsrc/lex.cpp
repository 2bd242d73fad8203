#include "zemblsrc/lex.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zemblsrc/client.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/io.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int gLineNo;
int gStmtLineNo;
int gSecondEof;
uint8_t gSyntaxColoring;
int gIsInteractive;
int lastchar = -1;
char* gTokenBuffer;
unsigned gMaxToken;
char* gTokenPtr;
uint8_t gAfterHash;
int gEnableEdgeDigit;
int gEnableUdpParse;

IHighlighter::~IHighlighter() = default;

namespace {

class TNoHighlighter : public IHighlighter {
 public:
  int GetHighlightStart() override { return fStart; }
  void SetHighlightStart(int offset) override { fStart = offset; }
  void HighlightComment(int end) override { fStart = end; }
  void HighlightCompilerDirective(int end) override { fStart = end + 1; }
  int fStart = 0;
};
TNoHighlighter gNoHighlighter;
IHighlighter* gHighlighter = &gNoHighlighter;

inline int getch() { return stream_getc(gFin.fStream); }
inline void ungetch(int c) { shell_ungetc(c, gFin.fStream); }

// Messages of the lexer are given only outside a colouring pass, and not
// for text that a conditional leaves out of the compile: it may hold what
// another tool reads.
#define LEX_ERROR(...) \
  do {                 \
    if (!gSyntaxColoring && gIfdefSkip == 0) error(__VA_ARGS__); \
  } while (0)
#define LEX_WARNING(...) \
  do {                   \
    if (!gSyntaxColoring && gIfdefSkip == 0) warning(__VA_ARGS__); \
  } while (0)

// Each character's classes in one table: the lexer asks about every
// character of the text, and one load costs less than a chain of compares
// (under the fuzzer's coverage tracing each compare is a call).  Index 0 is
// the end of input (-1), the byte c is at c + 1; the rest stays empty.
enum : uint8_t { kLetter = 1, kDigit = 2, kWordChar = 4, kBlank = 8, kUnprintable = 16 };
// What a token that starts with the character is, for yylex's one switch
// (each test of a chain would be a traced comparison of its own).  kWhite:
// a blank, a line end or a slash, which skip_white_space looks at first.
enum TokenKind : uint8_t {
  kOperatorToken,
  kWhite,
  kNumberToken,
  kBasedToken,
  kStringToken,
  kEscapedName,
  kNameToken,
  kDirectiveToken,
  kEndOfInput,
  kUnprintableByte
};
struct CharClasses {
  uint8_t of[512] = {};
  uint8_t kind[512] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      uint8_t k = 0;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) k |= kLetter | kWordChar;
      if (c >= '0' && c <= '9') k |= kDigit | kWordChar;
      if (c == '_' || c == '$') k |= kWordChar;
      if (c == 8 || c == 9 || c == 11 || c == 12 || c == 13 || c == ' ') k |= kBlank;
      // What the lexer ignores with a warning: neither text, nor blank, nor
      // a line end, nor the byte 0 (read as the end of the input).
      if ((c < 0x20 || c > 0x7e) && c != 0 && c != '\n' && !(k & kBlank)) k |= kUnprintable;
      of[c + 1] = k;
      // The byte 0 ends the input only where a token starts without white
      // space before it (yylex maps it to -1 there); after white space it
      // is ignored with a warning like any byte that is no text.
      TokenKind t = kOperatorToken;
      if ((k & kBlank) || c == '\n' || c == '/') t = kWhite;
      else if (k & kDigit) t = kNumberToken;
      else if (c == '\'') t = kBasedToken;
      else if (c == '"') t = kStringToken;
      else if (c == '\\') t = kEscapedName;
      else if ((k & kLetter) || c == '$' || c == '_') t = kNameToken;
      else if (c == '`') t = kDirectiveToken;
      else if (c < 0x20 || c > 0x7e) t = kUnprintableByte;
      kind[c + 1] = t;
    }
    kind[0] = kEndOfInput;
  }
};
constexpr CharClasses kCharClasses;
// c is a character of the stream (0..255) or -1.
inline uint8_t char_class(int c) { return kCharClasses.of[unsigned(c + 1) & 0x1ff]; }

inline bool is_letter(int c) { return char_class(c) & kLetter; }
inline bool is_digit(int c) { return char_class(c) & kDigit; }
inline bool is_word_char(int c) { return char_class(c) & kWordChar; }
inline bool is_blank(int c) { return char_class(c) & kBlank; }
inline TokenKind token_kind(int c) { return TokenKind(kCharClasses.kind[unsigned(c + 1) & 0x1ff]); }

// The rest of the current stream's text when it lies in memory (the console
// reads character by character): lets a loop over a run of characters of
// one class look at the text itself.
inline bool stream_text(const unsigned char*& at, const unsigned char*& end) {
  const kv_stream* s = gFin.fStream;
  if (!s || s->console || s->cnt <= 0) return false;
  at = s->ptr;
  end = s->ptr + s->cnt;
  return true;
}
// Moves the current stream's read position to `at`, inside its text.
inline void stream_skip_to(const unsigned char* at) {
  kv_stream* s = gFin.fStream;
  s->cnt -= int32_t(at - s->ptr);
  s->ptr = const_cast<unsigned char*>(at);
}

// Appends the word characters that follow in the current stream to the
// token at p, as reading them one by one would, and returns the new end.
char* take_word_chars(char* p) {
  const unsigned char *at, *end;
  if (!stream_text(at, end)) return p;
  const unsigned char* q = at;
  while (q < end && (kCharClasses.of[*q + 1] & kWordChar)) ++q;
  const long n = long(q - at);
  if (n == 0) return p;
  // As store() would: the buffer grows until the last character lands
  // before its final byte.
  while (p + n >= gTokenBuffer + gMaxToken) p = grow_token_buffer(p);
  std::memcpy(p, at, size_t(n));
  stream_skip_to(q);
  return p + n;
}

// Reads the blanks that follow in the current stream and returns the
// character after them.
int after_blanks() {
  const unsigned char *at, *end;
  if (stream_text(at, end)) {
    const unsigned char* q = at;
    while (q < end && (kCharClasses.of[*q + 1] & kBlank)) ++q;
    stream_skip_to(q);
  }
  int c = getch();
  while (is_blank(c)) c = getch();
  return c;
}

// Counts the line ends of text passed over as read.
void count_lines(const unsigned char* at, const unsigned char* end) {
  while (const void* lf = std::memchr(at, '\n', size_t(end - at))) {
    ++gLineNo;
    if (gIsInteractive) shell_printf("> ");
    at = static_cast<const unsigned char*>(lf) + 1;
  }
}

// Reads up to the end of the line, which is read too: the line end, or -1
// at the end of the current stream.
int skip_to_line_end() {
  const unsigned char *at, *end;
  if (stream_text(at, end)) {
    if (const void* lf = std::memchr(at, '\n', size_t(end - at))) {
      stream_skip_to(static_cast<const unsigned char*>(lf) + 1);
      return '\n';
    }
    stream_skip_to(end);
    return -1;
  }
  int c;
  do c = getch();
  while (c != '\n' && c != -1);
  return c;
}

// Appends one character to the token, growing the buffer first when the
// write position has reached its end (reserve: room the caller keeps free).
inline void store(char*& p, int c, unsigned reserve = 1) {
  if (p >= gTokenBuffer + gMaxToken - reserve) p = grow_token_buffer(p);
  *p++ = char(c);
}

const signed short kLetterWeight[128] = {
    // 0..35: '$' is 36
    268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268,
    268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268,
    268, 268, 268, 268, 14,  268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268,
    67,  58,  268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268,
    268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268,
    268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 268, 6,
    268, 19,  47,  91,  4,   1,   35,  71,  30,  2,   5,   22,  36,  49,  1,   2,
    73,  268, 1,   10,  13,  19,  16,  2,   4,   19,  1,   268, 268, 268, 268, 268};

inline int kw_weight(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 128 ? kLetterWeight[u] : 268;
}

struct KeywordSeed {
  const char* text;
  int16_t token;
  int16_t value;
};
const KeywordSeed kKeywords[] = {
    {"if", IF, 0}, {"else", ELSE, 0}, {"specparam", SPECPARAM, 0}, {"$setup", SETUP, 0},
    {"$hold", HOLD, 0}, {"$period", PERIOD, 0}, {"$width", WIDTH, 0}, {"$skew", SKEW, 0},
    {"$recovery", RECOVERY, 0}, {"$setuphold", SETUPHOLD, 0}, {"$nochange", NOCHANGE, 0},
    {"module", MODULE, 0}, {"macromodule", MACROMODULE, 0}, {"endmodule", ENDMODULE, 0},
    {"specify", SPECIFY, 0}, {"endspecify", ENDSPECIFY, 0}, {"primitive", PRIMITIVE, 0},
    {"endprimitive", ENDPRIMITIVE, 0}, {"table", TABLE, 0}, {"endtable", ENDTABLE, 0},
    {"output_symbol", OUTPUT_SYMBOL, 0}, {"level_symbol", LEVEL_SYMBOL, 0}, {"edge_symbol", EDGE_SYMBOL, 0},
    {"task", TASK, 0}, {"endtask", ENDTASK, 0}, {"function", FUNCTION, 0}, {"endfunction", ENDFUNCTION, 0},
    {"parameter", PARAMETER, 0}, {"input", INPUT, 0}, {"output", OUTPUT, 0}, {"inout", INOUT, 0},
    {"scalared", SCALARED, 0}, {"vectored", VECTORED, 0}, {"reg", REG, 0}, {"time", TIME, 0},
    {"integer", INTEGER, 0}, {"real", REAL, 0}, {"event", EVENT, 0}, {"assign", ASSIGN, 0},
    {"defparam", DEFPARAM, 0}, {"initial", INITIAL, 0}, {"always", ALWAYS, 0}, {"case", CASE, 0},
    {"casez", CASEZ, 0}, {"casex", CASEX, 0}, {"endcase", ENDCASE, 0}, {"forever", FOREVER, 0},
    {"repeat", REPEAT, 0}, {"while", WHILE, 0}, {"for", FOR, 0}, {"wait", WAIT, 0},
    {"disable", DISABLE, 0}, {"deassign", DEASSIGN, 0}, {"force", FORCE, 0}, {"release", RELEASE, 0},
    {"default", DEFAULT, 0}, {"begin", BEGIN, 0}, {"end", END, 0}, {"fork", FORK, 0}, {"join", JOIN, 0},
    {"posedge", POSEDGE, 0}, {"negedge", NEGEDGE, 0}, {"or", OR, 0}, {"small", SMALL, 0},
    {"medium", MEDIUM, 0}, {"edge", EDGE, 0},
    {"tri", NETTYPE, 9}, {"wire", NETTYPE, 10}, {"trior", NETTYPE, 11}, {"wor", NETTYPE, 12},
    {"triand", NETTYPE, 13}, {"wand", NETTYPE, 14}, {"tri0", NETTYPE, 16}, {"tri1", NETTYPE, 17},
    {"trireg", TRIREG, 15}, {"supply0", SUPPLY0, 18}, {"supply1", SUPPLY1, 19},
    {"and", LOGIC, 21}, {"nand", LOGIC, 22}, {"nor", LOGIC, 24}, {"xor", LOGIC, 25}, {"xnor", LOGIC, 26},
    {"buf", BUFFER, 27}, {"not", BUFFER, 28},
    {"bufif0", BUFIF, 29}, {"bufif1", BUFIF, 30}, {"notif0", BUFIF, 31}, {"notif1", BUFIF, 32},
    {"nmos", BUFIF, 33}, {"pmos", BUFIF, 34}, {"rnmos", BUFIF, 35}, {"rpmos", BUFIF, 36},
    {"cmos", CMOS, 37}, {"rcmos", CMOS, 38}, {"pullup", PULL, 39}, {"pulldown", PULL, 40},
    {"tran", TRAN, 41}, {"rtran", TRAN, 42},
    {"tranif0", BUFIF, 43}, {"tranif1", BUFIF, 44}, {"rtranif0", BUFIF, 45}, {"rtranif1", BUFIF, 46},
    {"strong0", STRENGTH0, 50}, {"pull0", STRENGTH0, 52}, {"highz0", STRENGTH0, 54}, {"weak0", STRENGTH0, 56},
    {"strong1", STRENGTH1, 51}, {"pull1", STRENGTH1, 53}, {"highz1", STRENGTH1, 55}, {"weak1", STRENGTH1, 57},
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 110, "110 reserved words");

struct KeywordTable {
  keyword_entry slots[268];
  KeywordTable() {
    for (auto& s : slots) s = {"", 0, 0};
    for (const auto& k : kKeywords) {
      const int h = keyword_hash(k.text, int(std::strlen(k.text)));
      if (h < 0 || h >= 268 || slots[h].text[0]) std::abort();  // the table is fixed: a clash is a build fault
      slots[h] = {k.text, k.token, k.value};
    }
  }
};
const KeywordTable& keywords() {
  static const KeywordTable t;
  return t;
}

inline int offset_now() { return gFin.fStream ? int(gFin.GetPtr() - gFin.GetBase()) : 0; }

}  // namespace

IHighlighter* GetHighlighter() { return gHighlighter; }
void SetHighlighter(IHighlighter* h) { gHighlighter = h ? h : &gNoHighlighter; }
int current_offset() { return offset_now(); }

int lex_getc() { return getch(); }
void lex_ungetc(int c) { ungetch(c); }

// 17.110: white space, comments and the end of nested inputs.
int skip_white_space(int c) {
  for (;;) {
    switch (c) {
      case 8: case 9: case 11: case 12: case 13: case ' ':
        c = after_blanks();
        break;
      case '\n':
        ++gLineNo;
        if (gIsInteractive) shell_printf("> ");
        c = getch();
        break;
      case '/': {
        c = getch();
        if (c == '/') {
          gHighlighter->SetHighlightStart(offset_now() - 2);
          c = skip_to_line_end();
          gHighlighter->HighlightComment(offset_now());
        } else if (c == '*') {
          gHighlighter->SetHighlightStart(offset_now() - 2);
          int prev = 0;
          for (;;) {
            // Up to the next star nothing ends the comment: its lines are
            // counted in one pass over a text in memory.
            const unsigned char *at, *end;
            if (stream_text(at, end)) {
              const void* star = std::memchr(at, '*', size_t(end - at));
              const unsigned char* stop = star ? static_cast<const unsigned char*>(star) : end;
              if (stop > at) {
                count_lines(at, stop);
                prev = stop[-1];
                stream_skip_to(stop);
              }
            }
            c = getch();
            if (c == -1) {
              LEX_ERROR("unterminated comment block");
              return -1;
            }
            if (c == '\n') {
              ++gLineNo;
              if (gIsInteractive) shell_printf("> ");
            } else if (c == '*') {
              if (prev == '/') LEX_ERROR("/* found in comment");
              int d = getch();
              while (d == '*') d = getch();
              if (d == '/') break;
              if (d == -1) {
                LEX_ERROR("unterminated comment block");
                return -1;
              }
              if (d == '\n') {
                ++gLineNo;
                if (gIsInteractive) shell_printf("> ");
              }
              prev = d;
              continue;
            }
            prev = c;
          }
          c = getch();
          gHighlighter->HighlightComment(offset_now() - 1);
        } else {
          ungetch(c);
          return '/';
        }
        break;
      }
      case -1:
        if (!GetZemblClient()->PopInputFile()) return -1;
        c = getch();
        break;
      default:
        return c;
    }
  }
}

void init_lex_1() {
  lastchar = -1;
  gIsInteractive = 0;
  gSecondEof = 0;
  gIfdefDepth = 0;
  gIfdefSkip = 0;
  gLineNo = 0;
  gStmtLineNo = 0;
  gAfterHash = 0;
}

namespace {
void alloc_token_buffer() {
  if (!gTokenBuffer) {
    if (gMaxToken == 0) gMaxToken = 40;
    gTokenBuffer = static_cast<char*>(std::malloc(gMaxToken + 2));
    if (!gTokenBuffer) shell_exit(1);
    gTokenPtr = gTokenBuffer;
  }
}
}  // namespace

void init_lex() {
  gSecondEof = 0;
  gLineNo = 1;
  lastchar = -1;
  alloc_token_buffer();
  gEnableEdgeDigit = 0;
  gEnableUdpParse = 0;
  gSyntaxColoring = 0;
}

void reinit_lex() {
  gSecondEof = 0;
  gLineNo = 1;
  lastchar = -1;
  alloc_token_buffer();
  gSyntaxColoring = 0;
}

void fix_lastchar() {
  if (lastchar != -1) ungetch(lastchar);
  lastchar = -1;
}

char* grow_token_buffer(char* p) {
  const long off = p - gTokenBuffer;
  const unsigned cap = gMaxToken * 2 + 10;
  char* nb = static_cast<char*>(std::realloc(gTokenBuffer, cap + 2));
  if (!nb) shell_exit(1);
  gTokenBuffer = nb;
  gMaxToken = cap;
  return nb + off;
}

int read_escape(int c) {
  if (c != '\\') return c;
  c = getch();
  switch (c) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
  }
}

void eatnum() {
  int c;
  do c = getch();
  while (is_letter(c) || is_digit(c));
  ungetch(c);
}

void yyerror(const char* msg) {
  if (!gSyntaxColoring && gIfdefSkip == 0) error("%s", msg);
}

int keyword_hash(const char* text, int length) {
  int h = length + kw_weight(text[0]) + kw_weight(text[length - 1]);
  if (length >= 2) h += kw_weight(text[1]);
  if (length >= 3) h += kw_weight(text[2]);
  if (length >= 5) h += kw_weight(text[4]);
  return h;
}

const keyword_entry* is_reserved_word(const char* text, int length) {
  if (length < 2 || length > 13) return nullptr;
  const int h = keyword_hash(text, length);
  if (h < 0 || h >= 268) return nullptr;
  const keyword_entry& e = keywords().slots[h];
  if (e.text[0] == text[0] && std::strncmp(e.text + 1, text + 1, size_t(length - 1)) == 0 &&
      e.text[length] == 0)
    return &e;
  return nullptr;
}

int IsReservedWord(const char* text, int length) {
  if (length > 31) return 0;
  return is_reserved_word(text, length) ? 1 : 0;
}

int convert_edge_digit(int c) {
  switch (c) {
    case '0': return 0;
    case '1': return 1;
    case 'x': case 'X': return 3;
    default: return -1;
  }
}

long chars_to_groups(long nchars) { return (nchars + 3) / 4; }

int read_num_token(char* p) {
  int n = 0;
  int c = skip_white_space(getch());
  for (;;) {
    if (c == '_') {
      c = getch();
      continue;
    }
    if (!(is_letter(c) || is_digit(c) || c == '?')) break;
    store(p, c, 3);
    ++n;
    c = getch();
  }
  *p = 0;
  gTokenPtr = p;
  ungetch(c);
  lastchar = -1;
  return n;
}

void parse_base_const1g(int radix, const char* last, long size, int ndigits, group* g) {
  if (size <= 0) return;
  if (radix == DEC) {
    if (gSyntaxColoring) return;
    const char* first = last - ndigits + 1;
    for (const char* q = first; q <= last; ++q)
      if (!is_digit(*q)) {
        LEX_ERROR("Illegal digit(s) in decimal number");
        return;
      }
    if (size > 64 || ndigits > 20) {
      // Digit by digit into all the groups, modulo 2^size.
      const long n = bits_to_groups(size);
      for (long i = 0; i < n; ++i) g[i] = group{0, 0};
      for (const char* q = first; q <= last; ++q) {
        uint64_t carry = uint64_t(*q - '0');
        for (long i = 0; i < n; ++i) {
          const uint64_t x = uint64_t(g[i].aval) * 10 + carry;
          g[i].aval = uint32_t(x);
          carry = x >> 32;
        }
      }
      if (size % 32) g[n - 1].aval &= (uint32_t(1) << (size % 32)) - 1;
      return;
    }
    // Exact modulo 2^64, so that the value is exact modulo 2^size.
    uint64_t v = 0;
    for (const char* q = first; q <= last; ++q) v = v * 10 + uint64_t(*q - '0');
    if (size < 64) v &= (uint64_t(1) << size) - 1;
    g[0].aval = uint32_t(v);
    g[0].bval = 0;
    if (size > 32) {
      g[1].aval = uint32_t(v >> 32);
      g[1].bval = 0;
    }
    return;
  }
  const int bpd = radix == BIN ? 1 : radix == OCT ? 3 : 4;
  if (long(ndigits - 1) * bpd >= size && ndigits > 0) {
    LEX_WARNING("%s", radix == BIN   ? "Extra digits in binary number"
                      : radix == OCT ? "Extra digits in octal number"
                                     : "Extra digits in hexidecimal number");
  }
  const long ngroups = bits_to_groups(size);
  long pos = 0;
  int fill = 0;  // 0, 1 = x, 2 = z
  const char* q = last;
  for (int i = 0; i < ndigits && pos < size; ++i, --q) {
    const int c = *q;
    uint32_t a, b;
    if (c == 'x' || c == 'X') {
      a = b = 0xf;
      fill = 1;
    } else if (c == 'z' || c == 'Z' || c == '?') {
      a = 0;
      b = 0xf;
      fill = 2;
    } else {
      int v = -1;
      if (is_digit(c)) v = c - '0';
      else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
      if (v < 0 || v >= (1 << bpd)) {
        if (radix == BIN) LEX_ERROR("Illegal digit in binary number");
        else if (radix == OCT) LEX_ERROR("Illegal digit in octal number: '%c'", c);
        else LEX_ERROR("Illegal digit in hexidecimal number");
        return;
      }
      a = uint32_t(v);
      b = 0;
      fill = 0;
    }
    for (int k = 0; k < bpd && pos < size; ++k, ++pos) {
      const uint32_t bit = 1u << (pos & 31);
      if ((a >> k) & 1) g[pos >> 5].aval |= bit;
      if ((b >> k) & 1) g[pos >> 5].bval |= bit;
    }
  }
  if (fill && ndigits > 0) {
    for (; pos < size; ++pos) {
      const uint32_t bit = 1u << (pos & 31);
      if (fill == 1) g[pos >> 5].aval |= bit;
      g[pos >> 5].bval |= bit;
    }
  }
  // Bits above the size stay 0 in both words.
  if (size & 31) {
    const uint32_t m = (1u << (size & 31)) - 1;
    g[ngroups - 1].aval &= m;
    g[ngroups - 1].bval &= m;
  }
}

void parse_base_const1(int radix, const char* last, long size, int ndigits, tree_node* node) {
  parse_base_const1g(radix, last, size, ndigits, BIT_CST_GROUP(node));
}

tree_node* read_based_number(long size) {
  char* p = gTokenPtr;
  const int c = getch();
  int radix;
  switch (c) {
    case 'b': case 'B': radix = BIN; break;
    case 'o': case 'O': radix = OCT; break;
    case 'd': case 'D': radix = DEC; break;
    case 'h': case 'H': radix = HEX; break;
    default:
      LEX_ERROR("Illegal radix %c", c);
      radix = HEX;
      break;
  }
  if (c != -1) store(p, c, 3);
  if (gSyntaxColoring) {
    *p = 0;
    gTokenPtr = p;
    return nullptr;
  }
  const int n = read_num_token(p);
  // The token buffer may have moved while the digits were read: they are
  // the last n characters of the token.
  const char* digits = gTokenPtr - n;
  tree_node* t = build_bit_cst(size, radix);
  if (n > 0) parse_base_const1(radix, digits + n - 1, size, n, t);
  return t;
}

namespace {

// A decimal number too wide for 64 bits keeps every digit, in as many bits
// as it needs: an expression gets its whole value, and a delay of it waits
// the longest time there is.  Nine digits at a time, so that even a very
// long number costs little.
[[gnu::noinline]] tree_node* wide_decimal_cst(const char* digits) {
  std::vector<uint32_t> groups{0};
  const size_t n = std::strlen(digits);
  for (size_t at = 0; at < n;) {
    uint32_t chunk = 0, scale = 1;
    for (int k = 0; k < 9 && at < n; ++k, ++at) {
      chunk = chunk * 10 + uint32_t(digits[at] - '0');
      scale *= 10;
    }
    uint64_t carry = chunk;
    for (uint32_t& g : groups) {
      const uint64_t x = uint64_t(g) * scale + carry;
      g = uint32_t(x);
      carry = x >> 32;
    }
    if (carry) groups.push_back(uint32_t(carry));
  }
  const long nbits = long(groups.size() - 1) * 32 + (32 - __builtin_clz(groups.back()));
  tree_node* t = build_bit_cst(nbits, DEC);
  group* g = BIT_CST_GROUP(t);
  for (size_t i = 0; i < groups.size(); ++i) g[i].aval = groups[i];
  return t;
}

int read_number(int c, YYSTYPE* lval) {
  char* p = gTokenBuffer;
  double value = 0.0;
  bool real = false;
  bool dot = false;
  for (;;) {
    if (is_digit(c)) {
      store(p, c, 3);
      value = value * 10 + (c - '0');
    } else if (c == '_') {
    } else if (c == '.') {
      if (dot) LEX_ERROR("Too many decimal points in floating point constant");
      dot = real = true;
      store(p, c, 3);
    } else if (c == 'e' || c == 'E') {
      real = true;
      store(p, c, 3);
      c = getch();
      // A sign may follow the exponent letter: 1e+3 is the real 1000.
      if (c == '+' || c == '-') {
        store(p, c, 3);
        c = getch();
      }
      while (is_digit(c) || c == '-') {
        store(p, c, 3);
        c = getch();
      }
      break;
    } else {
      break;
    }
    c = getch();
  }
  *p = 0;
  gTokenPtr = p;
  if (!real) {
    c = skip_white_space(c);
    if (c == '\'' && !gAfterHash) {
      long size = 0;
      if (value > 262080.0 || value <= 0.0) {
        LEX_ERROR("Illegal length in constant");
      } else {
        size = long(value);
      }
      store(p, '\'', 3);
      *p = 0;
      gTokenPtr = p;
      lval->node = read_based_number(size);
      gAfterHash = 0;
      return BASE_NUMBER;
    }
  }
  lastchar = c;
  gAfterHash = 0;
  if (gSyntaxColoring) lval->node = nullptr;
  else if (real) lval->node = build_real_cst(gTokenBuffer);
  else if (value < 4294967296.0) lval->node = shared_decimal_cst(uint32_t(value));
  else {
    // From the digits themselves, not from the double, which keeps only 53
    // bits (#9007199254740993 would wait one tick less).
    uint64_t v = 0;
    bool wide = false;
    for (const char* q = gTokenBuffer; *q && !wide; ++q)
      wide = __builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, uint64_t(*q - '0'), &v);
    lval->node = wide ? wide_decimal_cst(gTokenBuffer) : build_u64_cst(v);
  }
  return NUMBER;
}

// Where the characters of a string that are taken as they are end, from
// `at` in the current stream's text: at a quote, a backslash or a line end,
// or at the end of the text.  Each is found by memchr and kept while it
// lies ahead, so that a string of many escapes is not searched again.
struct StringStops {
  const unsigned char* quote = nullptr;
  const unsigned char* escape = nullptr;
  const unsigned char* line_end = nullptr;
  static const unsigned char* ahead(const unsigned char*& kept, const unsigned char* at,
                                    const unsigned char* end, int c) {
    if (!kept || kept < at) {
      const void* f = std::memchr(at, c, size_t(end - at));
      kept = f ? static_cast<const unsigned char*>(f) : end;
    }
    return kept;
  }
  const unsigned char* first(const unsigned char* at, const unsigned char* end) {
    // The line end and the backslash are looked for before the quote only.
    const unsigned char* stop = ahead(quote, at, end, '"');
    stop = ahead(line_end, at, stop, '\n');
    return ahead(escape, at, stop, '\\');
  }
};

int read_string(YYSTYPE* lval) {
  char* p = gTokenBuffer;
  StringStops stops;
  for (;;) {
    const unsigned char *at, *end;
    if (stream_text(at, end)) {
      const unsigned char* stop = stops.first(at, end);
      if (const long n = long(stop - at)) {
        while (p + n >= gTokenBuffer + gMaxToken) p = grow_token_buffer(p);
        std::memcpy(p, at, size_t(n));
        p += n;
        stream_skip_to(stop);
      }
    }
    int c = getch();
    if (c == '"') break;
    if (c == '\n' || c == -1) {
      LEX_ERROR("Missing quote");
      lastchar = c;
      break;
    }
    if (c == '\\') {
      c = getch();
      if (c >= '0' && c <= '7') {
        int v = c - '0';
        c = getch();
        for (int k = 0; k < 2 && c >= '0' && c <= '7'; ++k) {
          v = v * 8 + (c - '0');
          c = getch();
        }
        store(p, v & 0xff);
        // The character after the digits is read again as the string's next.
        ungetch(c);
        continue;
      }
      if (c == 'n') c = '\n';
      else if (c == 't') c = '\t';
      else if (c == -1 || c == '\n') {
        // A backslash before the line end still leaves the quote missing.
        ungetch(c);
        continue;
      }
    }
    store(p, c);
  }
  *p = 0;
  gTokenPtr = p;
  if (gSyntaxColoring) {
    lval->node = nullptr;
    return STRING;
  }
  const long len = p - gTokenBuffer;
  tree_node* t = build_bit_cst(8 * (len ? len : 1), CHARS);
  group* g = BIT_CST_GROUP(t);
  // The last character is the lowest byte: four characters to a group,
  // taken from the end of the text backwards.  No buffer for the word: a
  // local array here gave every call of yylex, whatever its token, a
  // guarded stack frame under the sanitizers.
  const unsigned char* text = reinterpret_cast<const unsigned char*>(gTokenBuffer);
  for (long k = 0, last = len; last > 0; ++k, last -= 4) {
    uint32_t word = 0;
    for (long i = last < 4 ? 0 : last - 4; i < last; ++i) word = word << 8 | text[i];
    g[k].aval = word;
  }
  lval->node = t;
  return STRING;
}

// The commonest message of a damaged input, built here instead of formatted
// (as "0x%03x" would: c is a byte).
// The byte c just read and the rest of its run are ignored, each with its
// warning.  The bytes of a damaged input come in runs: the rest of the run
// is skipped here, instead of each byte taking the way round every kind of
// token.
[[gnu::noinline]] void skip_unprintable_run(int c) {
  const unsigned char *at, *end;
  if (!stream_text(at, end)) at = end = nullptr;
  const unsigned char* q = at;
  while (q < end && (kCharClasses.of[*q + 1] & kUnprintable)) ++q;
  if (q > at) stream_skip_to(q);
  if (!gSyntaxColoring && gIfdefSkip == 0)
    warning_per_byte("Unprintable character ignored: 0x0", static_cast<unsigned char>(c), at, size_t(q - at));
}

// An escaped name inside a hierarchical name, after its backslash, up to
// the blank that ends it: its dots are kept apart from the separators. A
// dot after the blank goes on with the name; the character after the
// escaped name is returned.
int take_escaped_component(char*& p) {
  int c = getch();
  while (c != -1 && !is_blank(c) && c != '\n') {
    store(p, c == '.' ? kEscapedDot : c);
    c = getch();
  }
  if (c == -1) return c;
  const int d = getch();
  if (d == '.') {
    if (c == '\n') ++gLineNo;
    return d;
  }
  ungetch(d);
  return c;
}

// Whether blanks, a dot, blanks and the start of a name follow in the text
// (a blank before them was just read) and the name so far, up to p, is no
// keyword: the blanks and the dot are then taken.
bool dot_after_blanks(const char* p) {
  kv_stream* s = gFin.fStream;
  if (!s || s->console || s->cnt <= 0) return false;
  const unsigned char* at = s->ptr;
  const int32_t n = s->cnt;
  int32_t i = 0;
  const bool after_dot = p > gTokenBuffer && p[-1] == '.';
  if (!after_dot) {
    while (i < n && (at[i] == ' ' || at[i] == '\t')) ++i;
    if (i >= n || at[i] != '.') return false;
    ++i;
  }
  while (i < n && (at[i] == ' ' || at[i] == '\t')) ++i;
  if (i >= n ||
      !((at[i] >= 'a' && at[i] <= 'z') || (at[i] >= 'A' && at[i] <= 'Z') || at[i] == '_' || at[i] == '\\'))
    return false;
  if (!after_dot && is_reserved_word(gTokenBuffer, int(p - gTokenBuffer))) return false;
  s->ptr += i;
  s->cnt -= i;
  return true;
}

// Whether the index of an instance of an array and a dot follow in the
// text, the '[' just read ("[3]." of u[3].x): the index goes into the name
// up to p as the instance is named, and the text is taken up to the dot.
bool instance_index_before_dot(char*& p) {
  kv_stream* s = gFin.fStream;
  if (!s || s->console || s->cnt <= 0) return false;
  const unsigned char* at = s->ptr;
  const int32_t n = s->cnt;
  int32_t i = 0;
  while (i < n && (at[i] == ' ' || at[i] == '\t')) ++i;
  const int32_t from = i;
  if (i < n && at[i] == '-') ++i;
  const int32_t digits = i;
  while (i < n && at[i] >= '0' && at[i] <= '9') ++i;
  const int32_t to = i;
  while (i < n && (at[i] == ' ' || at[i] == '\t')) ++i;
  if (to == digits || i + 1 >= n || at[i] != ']' || at[i + 1] != '.') return false;
  store(p, '[');
  for (int32_t k = from; k < to; ++k) store(p, at[k]);
  store(p, ']');
  s->ptr += i + 1;
  s->cnt -= i + 1;
  return true;
}

// The directive named by the token from its second character up to p.  The
// directive reuses the token buffer, so it gets a copy of its name; in a
// function of its own, so that the copy's stack slot is not set up for
// every token (the sanitizers guard each such slot at every call).
[[gnu::noinline]] int run_directive(const char* p) {
  const std::string name(gTokenBuffer + 1, size_t(p - gTokenBuffer - 1));
  return process_directive(name.c_str());
}

}  // namespace

int yylex(YYSTYPE* lval) {
restart:
  int c;
  if (lastchar != -1) {
    c = lastchar;
    lastchar = -1;
  } else {
    if (gSecondEof) {
      gSecondEof = 0;
      return 0;
    }
    c = getch();
  }
  if (c == 0) c = -1;
  TokenKind kind = token_kind(c);
  if (kind == kWhite) {
    if (is_blank(c)) c = after_blanks();
    if (c == '\n' || c == '/') c = skip_white_space(c);
    kind = token_kind(c);
  }

  if (gEnableEdgeDigit && convert_edge_digit(c) >= 0) {
    const int d = getch();
    if (convert_edge_digit(d) >= 0) {
      lval->double_digit[0] = uint8_t(convert_edge_digit(c));
      lval->double_digit[1] = uint8_t(convert_edge_digit(d));
      gAfterHash = 0;
      return DOUBLE_DIGIT;
    }
    ungetch(d);
  }
  if (gEnableUdpParse) {
    switch (c) {
      case '*': case '-': case ':': lval->character = char(c); return UDP_CHAR;
      case 'f': case 'n': case 'p': case 'r':
      case 'F': case 'N': case 'P': case 'R':
        lval->character = char(c | 0x20);
        return UDP_CHAR;
      case '0': lval->character = '0'; return UDP_ZERO;
      case '1': lval->character = '1'; return UDP_ONE;
      case 'x': case 'X': lval->character = 'x'; return UDP_X;
      case 'b': case 'B': lval->character = 'b'; return UDP_B;
      case '?': lval->character = '?'; return UDP_HOOK;
      case 'e': case 'E': gEnableUdpParse = 0; break;
      default: break;
    }
  }
  // A number and a directive leave the mark of a '#' before them as it is.
  switch (kind) {
  case kNumberToken:
    return read_number(c, lval);
  case kBasedToken:
    gAfterHash = 0;
    gTokenBuffer[0] = '\'';
    gTokenPtr = gTokenBuffer + 1;
    lval->node = read_based_number(32);
    return BASE_NUMBER;
  case kStringToken:
    gAfterHash = 0;
    return read_string(lval);

  case kEscapedName: {
    gAfterHash = 0;
    char* p = gTokenBuffer;
    c = getch();
    while (c != -1 && !is_blank(c) && c != '\n') {
      store(p, c);
      c = getch();
    }
    *p = 0;
    gTokenPtr = p;
    if (c == -1) {
      lastchar = -1;
      for (char* q = gTokenBuffer; q < p; ++q)
        if (*q == '.') *q = kEscapedDot;
      if (!gSyntaxColoring) lval->node = get_identifier(gTokenBuffer);
      return IDENTIFIER;
    }
    const int ws = c;
    const int d = getch();
    // A dot in the name is part of it: kept apart from a hierarchical
    // name of the same letters.
    for (char* q = gTokenBuffer; q < p; ++q)
      if (*q == '.') *q = kEscapedDot;
    if (d != '.') {
      ungetch(d);
      lastchar = ws;
      if (!gSyntaxColoring) lval->node = get_identifier(gTokenBuffer);
      return IDENTIFIER;
    }
    if (ws == '\n') ++gLineNo;
    // The escaped name goes on as a hierarchical name from the dot.
    c = d;
    int token = HIERARCHY_IDENTIFIER;
    for (;;) {
      if (is_word_char(c) || c == '.') {
        store(p, c);
        c = getch();
      } else if (c == '\\' && p > gTokenBuffer && p[-1] == '.') {
        c = take_escaped_component(p);
      } else if ((c == ' ' || c == '\t') && !gSyntaxColoring && dot_after_blanks(p)) {
        if (p[-1] != '.') store(p, '.');
        c = getch();
      } else if (c == -1 && GetZemblClient()->PopInputFile()) {
        c = getch();
      } else {
        break;
      }
    }
    *p = 0;
    gTokenPtr = p;
    lastchar = c;
    if (!gSyntaxColoring) lval->node = get_identifier(gTokenBuffer);
    return token;
  }

  case kNameToken:
    gAfterHash = 0;
    [[fallthrough]];
  case kDirectiveToken: {
    char* p = gTokenBuffer;
    const int first = c;
    int token = first == '$' ? SYSTEM_IDENTIFIER : IDENTIFIER;
    store(p, c);
    p = take_word_chars(p);
    c = getch();
    for (;;) {
      if (is_word_char(c)) {
        store(p, c);
        p = take_word_chars(p);
      } else if (c == '.' && first != '$' && first != '`') {
        token = HIERARCHY_IDENTIFIER;
        store(p, c);
      } else if (c == '\\' && token == HIERARCHY_IDENTIFIER && p[-1] == '.') {
        c = take_escaped_component(p);
        continue;
      } else if (c == '[' && first != '$' && first != '`' && !gSyntaxColoring && instance_index_before_dot(p)) {
        token = HIERARCHY_IDENTIFIER;
      } else if ((c == ' ' || c == '\t') && first != '$' && first != '`' && !gSyntaxColoring &&
                 dot_after_blanks(p)) {
        // Blanks around the dot of a hierarchical name ("b . r").
        token = HIERARCHY_IDENTIFIER;
        if (p[-1] != '.') store(p, '.');
      } else if (c == -1) {
        if (!GetZemblClient()->PopInputFile()) break;
      } else {
        break;
      }
      c = getch();
    }
    *p = 0;
    gTokenPtr = p;
    if (first == '`') {
      if (gSyntaxColoring && c != -1) gFin.DecPtr();
      else ungetch(c);
      lastchar = -1;
      if (run_directive(p) == 0) return IDENTIFIER;
      goto restart;
    }
    lastchar = c;
    lval->integer = 0;
    const keyword_entry* k = is_reserved_word(gTokenBuffer, int(p - gTokenBuffer));
    if (k) {
      lval->integer = k->value;
      gStmtLineNo = gLineNo;
      return k->token;
    }
    // A realtime variable is a real one; the word stays out of the fixed
    // table, whose hash has no room for it.
    if (p - gTokenBuffer == 8 && std::memcmp(gTokenBuffer, "realtime", 8) == 0) {
      gStmtLineNo = gLineNo;
      return REAL;
    }
    if (!gSyntaxColoring) lval->node = get_identifier_n(gTokenBuffer, p - gTokenBuffer);
    return token;
  }

  case kEndOfInput:
    gAfterHash = 0;
    if (gSecondEof) {
      gSecondEof = 0;
      return 0;
    }
    if (GetZemblClient()->PopInputFile()) goto restart;
    macro_end_of_source();
    gSecondEof = 1;
    return EOF_;

  case kUnprintableByte:
    gAfterHash = 0;
    skip_unprintable_run(c);
    goto restart;

  default:
    gAfterHash = 0;
    break;
  }

  {
    char* p = gTokenBuffer;
    int token = c;
    int d;
    p[0] = char(c);
    int len = 1;
    switch (c) {
      case '!':
        d = getch();
        if (d == '=') {
          p[len++] = '=';
          token = LOGICAL_INEQUALITY;
          d = getch();
          if (d == '=') {
            p[len++] = '=';
            token = CASE_INEQUALITY;
            d = -1;
          }
        }
        lastchar = d;
        break;
      case '&':
        d = getch();
        if (d == '&') {
          p[len++] = '&';
          token = ANDAND;
          d = getch();
          if (d == '&') {
            p[len++] = '&';
            token = ANDANDAND;
            d = -1;
          }
        }
        lastchar = d;
        break;
      case '*':
        d = getch();
        if (d == '>') {
          p[len++] = '>';
          token = STARARROW;
          d = -1;
        }
        lastchar = d;
        break;
      case '-':
        d = getch();
        if (d == '>') {
          p[len++] = '>';
          token = ARROW_;
          d = -1;
        }
        lastchar = d;
        break;
      case '<':
        d = getch();
        token = LT;
        if (d == '=') { p[len++] = '='; token = LE; d = -1; }
        else if (d == '<') { p[len++] = '<'; token = LEFT_SHIFT; d = -1; }
        lastchar = d;
        break;
      case '=':
        d = getch();
        if (d == '=') {
          p[len++] = '=';
          token = LOGICAL_EQUALITY;
          d = getch();
          if (d == '=') {
            p[len++] = '=';
            token = CASE_EQUALITY;
            d = -1;
          }
        } else if (d == '>') {
          p[len++] = '>';
          token = EQUALARROW;
          d = -1;
        }
        lastchar = d;
        break;
      case '>':
        d = getch();
        token = GT;
        if (d == '=') { p[len++] = '='; token = GE; d = -1; }
        else if (d == '>') { p[len++] = '>'; token = RIGHT_SHIFT; d = -1; }
        lastchar = d;
        break;
      case '^':
        d = getch();
        if (d == '~') { p[len++] = '~'; token = XNOR; d = -1; }
        lastchar = d;
        break;
      case '|':
        d = getch();
        if (d == '|') { p[len++] = '|'; token = OROR; d = -1; }
        lastchar = d;
        break;
      case '~':
        d = getch();
        if (d == '^') { p[len++] = '^'; token = XNOR; d = -1; }
        else if (d == '&') { p[len++] = '&'; token = REDUCTION_NAND; d = -1; }
        else if (d == '|') { p[len++] = '|'; token = REDUCTION_NOR; d = -1; }
        lastchar = d;
        break;
      default:
        if (c == ';') gStmtLineNo = gLineNo;
        if (c == '#') gAfterHash = 1;
        break;
    }
    p[len] = 0;
    gTokenPtr = p + len;
    return token;
  }
}

namespace {
// A prompt left open at a stop: a restart (restart.h) starts as the compile left it.
[[maybe_unused]] const bool kRestartable = restart_keeps(gIsInteractive);
}  // namespace

}  // namespace zembl
