#include "editor/regex.h"

#include <cstring>

namespace {

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int OctValue(int c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// The pattern text ends at its first newline as well as at its end.
bool PatternEnd(char c) { return c == '\0' || c == '\n'; }

unsigned ElementSize(const unsigned char* element) { return *element == TRegExp::kClass ? 1 + TRegExp::kClassBytes : 1; }

bool IsRepetition(unsigned char code) {
  return code == TRegExp::kStar || code == TRegExp::kPlus || code == TRegExp::kOpt;
}

void AddMember(unsigned char* set, int c) {
  c &= 0x7F;
  set[c / 8] |= static_cast<unsigned char>(1u << (c % 8));
}

bool InSet(const unsigned char* set, int c) {
  c &= 0x7F;
  return (set[c / 8] >> (c % 8)) & 1;
}

// One element at *pos; a consuming element moves *pos on.  Nothing ever
// consumes the end of the line, so matching never reads past it.
bool MatchElement(const char** pos, const unsigned char* element, const char* lineStart) {
  const char c = **pos;
  switch (*element) {
    case TRegExp::kBol:
      return *pos == lineStart;
    case TRegExp::kEol:
      return c == '\n' || c == '\0';
    case TRegExp::kAny:
      if (c == '\n' || c == '\0') return false;
      break;
    case TRegExp::kClass:
      if (c == '\0' || !InSet(element + 1, static_cast<unsigned char>(c))) return false;
      break;
    default:
      if (c == '\0' || static_cast<unsigned char>(c) != *element) return false;
      break;
  }
  ++*pos;
  return true;
}

const char* LastMatched(const char* pos, const char* lineStart) { return pos == lineStart ? lineStart : pos - 1; }

}  // namespace

int Esc(const char** cursor) {
  const char* s = *cursor;
  if (*s != '\\') {
    *cursor = s + 1;
    return static_cast<unsigned char>(*s);
  }
  ++s;
  int result;
  switch (*s) {
    case '\0':
      // A backslash at the very end stands for itself; the pattern ends.
      *cursor = s;
      return '\\';
    case 'b': case 'B': result = 8; ++s; break;
    case 'e': case 'E': result = 27; ++s; break;
    case 'f': case 'F': result = 12; ++s; break;
    case 'n': case 'N': result = 10; ++s; break;
    case 'r': case 'R': result = 13; ++s; break;
    case 's': case 'S': result = 32; ++s; break;
    case 't': case 'T': result = 9; ++s; break;
    case 'x': case 'X': {
      ++s;
      result = 0;
      for (int i = 0; i < 3 && HexValue(*s) >= 0; ++i, ++s) result = result * 16 + HexValue(*s);
      break;
    }
    case '^':
      ++s;
      if (*s == '\0') {
        // Cut short: the circumflex stands for itself.
        result = '^';
      } else {
        int c = static_cast<unsigned char>(*s++);
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        result = c - 64;
      }
      break;
    default:
      if (OctValue(*s) >= 0) {
        result = 0;
        for (int i = 0; i < 3 && OctValue(*s) >= 0; ++i, ++s) result = result * 8 + OctValue(*s);
      } else {
        result = static_cast<unsigned char>(*s++);
      }
      break;
  }
  *cursor = s;
  return result & 0xFF;
}

int TRegExp::makepat(const char* exp, unsigned char* buffer, unsigned size) {
  if (!exp || PatternEnd(*exp) || *exp == '*' || *exp == '+' || *exp == '?') return ILLEGAL;
  if (!buffer) return NOMEMORY;
  if (size < 2) return TOOLONG;
  unsigned char* out = buffer;
  unsigned char* last = nullptr;  // the element compiled last, repetition code included
  const char* p = exp;
  while (!PatternEnd(*p)) {
    if (static_cast<unsigned>(out - buffer) >= size - 1) return TOOLONG;
    unsigned char* here = out;
    switch (*p) {
      case '.':
        *out++ = kAny;
        ++p;
        break;
      case '^':
        *out = out == buffer ? kBol : static_cast<unsigned char>('^');
        ++out;
        ++p;
        break;
      case '$':
        *out++ = PatternEnd(p[1]) ? kEol : static_cast<unsigned char>('$');
        ++p;
        break;
      case '[': {
        if (static_cast<unsigned>(out - buffer) + 1 + kClassBytes + 1 > size) return TOOLONG;
        *out++ = kClass;
        unsigned char* set = out;
        std::memset(set, 0, kClassBytes);
        out += kClassBytes;
        ++p;
        bool negate = false;
        if (*p == '^') {
          negate = true;
          ++p;
        }
        if (*p == '-') {
          AddMember(set, '-');
          ++p;
        }
        while (!PatternEnd(*p) && *p != ']') {
          if (*p == '-') {
            const int from = static_cast<unsigned char>(p[-1]);
            if (PatternEnd(p[1])) {
              // A range without an end: the minus sign is a member.
              AddMember(set, '-');
              ++p;
              break;
            }
            const int to = static_cast<unsigned char>(p[1]);
            const int lo = from < to ? from : to;
            const int hi = from < to ? to : from;
            for (int c = lo + 1; c <= hi; ++c) AddMember(set, c);
            p += 2;
          } else {
            AddMember(set, Esc(&p));
          }
        }
        if (*p == ']') ++p;
        if (negate)
          for (unsigned i = 0; i < kClassBytes; ++i) set[i] = static_cast<unsigned char>(~set[i]);
        break;
      }
      case '*':
      case '+':
      case '?': {
        if (!last || *last == kEol || *last == kBol || IsRepetition(*last)) return TOOLONG;
        const unsigned n = ElementSize(last);
        std::memmove(last + 1, last, n);
        *last = *p == '*' ? kStar : *p == '+' ? kPlus : kOpt;
        ++out;
        ++p;
        here = last;
        break;
      }
      default: {
        const int c = Esc(&p);
        if (c == 0) {
          // A literal zero would read as the terminator: the pattern ends.
          *out = 0;
          return OK;
        }
        *out++ = static_cast<unsigned char>(c);
        break;
      }
    }
    last = here;
  }
  *out = 0;
  return OK;
}

const char* Patcmp(const char* text, const unsigned char* pat, const char* lineStart) {
  const char* pos = text;
  while (*pat) {
    if (*pat == TRegExp::kOpt) {
      ++pat;
      const unsigned n = ElementSize(pat);
      // The element is taken when it matches and the rest goes on from
      // there; a position is not tried again without it, so "a?a" needs
      // two a's.
      MatchElement(&pos, pat, lineStart);
      pat += n;
      continue;
    }
    if (*pat == TRegExp::kStar || *pat == TRegExp::kPlus) {
      const bool once = *pat == TRegExp::kPlus;
      ++pat;
      const unsigned n = ElementSize(pat);
      if (once && !MatchElement(&pos, pat, lineStart)) return nullptr;
      const char* bottom = pos;
      while (*pos && MatchElement(&pos, pat, lineStart)) {
      }
      pat += n;
      if (!*pat) return LastMatched(pos, lineStart);
      for (;;) {
        if (const char* end = Patcmp(pos, pat, lineStart)) return end;
        if (pos == bottom) return nullptr;
        --pos;
      }
    }
    if (!MatchElement(&pos, pat, lineStart)) return nullptr;
    pat += ElementSize(pat);
  }
  return LastMatched(pos, lineStart);
}

const char* Matchs(const char* text, const unsigned char* pat, const char** start) {
  if (!text || !pat) return nullptr;
  if (*text == '\0') {
    const bool matchesEmpty = pat[0] == TRegExp::kEol || (pat[0] == TRegExp::kBol && pat[1] == 0) ||
                              (pat[0] == TRegExp::kBol && pat[1] == TRegExp::kEol && pat[2] == 0);
    if (!matchesEmpty) return nullptr;
    *start = text;
    return text;
  }
  for (const char* pos = text; *pos; ++pos) {
    if (const char* end = Patcmp(pos, pat, text)) {
      *start = pos;
      return end;
    }
  }
  return nullptr;
}

unsigned char* TRegExp::gen_pattern() { return new unsigned char[maxpat](); }

TRegExp::TRegExp(const char* exp) : pattern(gen_pattern()) {
  stat = static_cast<StatVal>(makepat(exp, pattern, maxpat));
  fCompiled = stat == OK;
}

TRegExp::TRegExp(const TRegExp& other) : pattern(gen_pattern()) { copy_pattern(other); }

void TRegExp::copy_pattern(const TRegExp& other) {
  std::memcpy(pattern, other.pattern, maxpat);
  stat = other.stat;
  fCompiled = other.fCompiled;
}

TRegExp::~TRegExp() { delete[] pattern; }

TRegExp::StatVal TRegExp::status() {
  const StatVal s = stat;
  stat = OK;
  return s;
}

unsigned TRegExp::find(const char* text, unsigned* length, unsigned from) const {
  *length = 0;
  if (!fCompiled || !text) return UINT_MAX;
  const char* start = nullptr;
  const char* end = Matchs(text + from, pattern, &start);
  if (!end) return UINT_MAX;
  *length = static_cast<unsigned>(end - start + 1);
  return static_cast<unsigned>(start - text);
}
