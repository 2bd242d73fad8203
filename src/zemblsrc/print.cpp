#include "zemblsrc/print.h"

#include <charconv>
#include <clocale>
#include <locale.h>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "zemblsrc/io.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// The shared print buffer and the two decimal digit arrays (one digit per
// byte, least significant first) of the conversion by doubling. They grow
// and are kept between calls so that a run's displays allocate nothing.
std::vector<char> gPrintBuf;
std::vector<uint8_t> gDecPower;
std::vector<uint8_t> gDecSum;

inline uint32_t bit_a(const group* g, uint32_t i) { return (g[i >> 5].aval >> (i & 31)) & 1u; }
inline uint32_t bit_b(const group* g, uint32_t i) { return (g[i >> 5].bval >> (i & 31)) & 1u; }

// One digit of k bits at bit position lo (fewer at the top of the value).
struct Digit {
  uint32_t a = 0, b = 0, valid = 0;  // a and b words of the digit's bits, and their mask
};

Digit digit_at(const group* g, uint32_t nbits, uint32_t lo, uint32_t k) {
  Digit d;
  for (uint32_t j = 0; j < k && lo + j < nbits; ++j) {
    d.a |= bit_a(g, lo + j) << j;
    d.b |= bit_b(g, lo + j) << j;
    d.valid |= 1u << j;
  }
  return d;
}

enum DigitKind { kKnown, kHasX, kHasZ };

DigitKind kind_of(const Digit& d) {
  if (!d.b) return kKnown;
  return (d.a & d.b) ? kHasX : kHasZ;
}

char digit_char(const Digit& d) {
  switch (kind_of(d)) {
    case kKnown: return "0123456789abcdef"[d.a];
    case kHasX: return (d.a & d.b) == d.valid ? 'x' : 'X';
    case kHasZ: return (~d.a & d.b & d.valid) == d.valid ? 'z' : 'Z';
  }
  return '?';
}

// Binary, octal or hexadecimal digits, most significant first. Compact
// text drops leading zero digits and shortens a leading x or z run to one
// letter that stands for it.
void radix_digits(std::string& out, const group* g, uint32_t nbits, uint32_t k, bool full) {
  const uint32_t count = (nbits + k - 1) / k;
  enum { kNothing, kZeros, kXRun, kZRun, kPrinting } state = full ? kPrinting : kNothing;
  for (uint32_t i = count; i-- > 0;) {
    const Digit d = digit_at(g, nbits, i * k, k);
    const char c = digit_char(d);
    if (state == kPrinting) {
      out += c;
      continue;
    }
    const DigitKind kind = kind_of(d);
    if (state == kXRun) {
      if (kind == kHasX) continue;
      out += 'x';
      out += c;
      state = kPrinting;
    } else if (state == kZRun) {
      if (kind == kHasZ) continue;
      out += 'z';
      out += c;
      state = kPrinting;
    } else if (kind == kKnown) {
      if (d.a == 0) {
        state = kZeros;
        continue;
      }
      out += c;
      state = kPrinting;
    } else if (state == kZeros) {
      out += '0';
      out += c;
      state = kPrinting;
    } else {
      state = kind == kHasX ? kXRun : kZRun;
    }
  }
  switch (state) {
    case kNothing:
    case kZeros: out += '0'; break;
    case kXRun: out += 'x'; break;
    case kZRun: out += 'z'; break;
    case kPrinting: break;
  }
}

// Decimal digits of 2^n and of the value (or of its two's complement
// magnitude), by doubling. Result: false when the arrays cannot grow.
bool decimal_digits(const group* g, uint32_t nbits, bool negative, size_t* power_digits, size_t* sum_digits) {
  const size_t need = nbits / 3 + 2;
  try {
    if (gDecPower.size() < need) gDecPower.resize(need);
    if (gDecSum.size() < need) gDecSum.resize(need);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memset(gDecPower.data(), 0, need);
  std::memset(gDecSum.data(), 0, need);
  gDecPower[0] = 1;
  size_t plen = 1, slen = 1;
  for (uint32_t i = 0; i < nbits; ++i) {
    if (bit_a(g, i) ^ (negative ? 1u : 0u)) {
      uint8_t carry = 0;
      const size_t n = plen > slen ? plen : slen;
      for (size_t j = 0; j < n || carry; ++j) {
        const uint8_t v = uint8_t(gDecSum[j] + gDecPower[j] + carry);
        gDecSum[j] = v % 10;
        carry = v / 10;
        if (j + 1 > slen) slen = j + 1;
      }
      if (n > slen) slen = n;
    }
    uint8_t carry = 0;
    for (size_t j = 0; j < plen || carry; ++j) {
      const uint8_t v = uint8_t(gDecPower[j] * 2 + carry);
      gDecPower[j] = v % 10;
      carry = v / 10;
      if (j + 1 > plen) plen = j + 1;
    }
  }
  if (negative) {
    // The inverted bits plus one are the magnitude.
    for (size_t j = 0;; ++j) {
      if (++gDecSum[j] < 10) {
        if (j + 1 > slen) slen = j + 1;
        break;
      }
      gDecSum[j] = 0;
    }
  }
  while (slen > 1 && gDecSum[slen - 1] == 0) --slen;
  *power_digits = plen;
  *sum_digits = slen;
  return true;
}

// The decimal text; false (and no text) when memory ran out.
bool decimal_text(std::string& out, const group* g, uint32_t nbits, bool is_signed, bool fixed) {
  if (nbits == 0) nbits = 1;
  bool any_x = false, any_z = false, all_x = true, all_z = true;
  for (uint32_t i = 0; i < nbits; ++i) {
    const uint32_t a = bit_a(g, i), b = bit_b(g, i);
    if (b && a) any_x = true;
    else all_x = false;
    if (b && !a) any_z = true;
    else all_z = false;
  }
  const bool negative = is_signed && !any_x && !any_z && bit_a(g, nbits - 1);
  size_t field = 0, digits = 0;
  if (!decimal_digits(g, nbits, negative, &field, &digits)) {
    printf_V("*Not enough memory for decimal conversion*");
    return false;
  }
  if (any_x || any_z) {
    const char letter = all_x ? 'x' : all_z ? 'z' : any_x ? 'X' : 'Z';
    if (fixed) out.append(field - 1 + (is_signed ? 1 : 0), ' ');
    out += letter;
    return true;
  }
  if (fixed) out.append(field - digits, ' ');
  if (negative) out += '-';
  else if (fixed && is_signed) out += ' ';
  for (size_t j = digits; j-- > 0;) out += char('0' + gDecSum[j]);
  return true;
}

void string_text(std::string& out, const group* g, uint32_t nbits, bool fill) {
  // A width that is not a multiple of 8 makes the top character a short one.
  const uint32_t count = (nbits + 7) / 8;
  for (uint32_t i = count; i-- > 0;) {
    uint32_t c = 0;
    for (uint32_t j = 0; j < 8 && i * 8 + j < nbits; ++j) c |= bit_a(g, i * 8 + j) << j;
    switch (c) {
      case 0:
        if (fill) out += ' ';
        break;
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c >= 32 && c <= 126) {
          out += char(c);
        } else {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\%.3o", c & 0xffu);
          out += buf;
        }
    }
  }
}

char* to_print_buf(const std::string& s) {
  char* p = set_print_buf(s.size() + 1);
  if (!p) return nullptr;
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

std::string time_text(Time64 t) {
  char buf[24];
  const uint64_t v = (uint64_t(t.high) << 32) | t.low;
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

// A real in a printf format, with the decimal point of the "C" locale
// whatever locale the host runs in.
CNumeric::CNumeric() {
  static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  old_ = c_locale ? uselocale(c_locale) : locale_t(0);
}

CNumeric::~CNumeric() {
  if (old_) uselocale(old_);
}

std::string real_text(const char* fmt, double d) {
  CNumeric c_numeric;
  char small[64];
  int n = std::snprintf(small, sizeof small, fmt, d);
  std::string out;
  if (n >= 0 && size_t(n) < sizeof small) {
    out.assign(small, size_t(n));
  } else if (n > 0) {
    out.resize(size_t(n) + 1);
    std::snprintf(out.data(), out.size(), fmt, d);
    out.resize(size_t(n));
  }
  return out;
}

// A real written with a point, whatever the host's locale (which would
// read "1.5" as 1 under a German one); a leading plus sign is allowed.
double real_value(const char* text, const char** end) {
  const char* p = text ? text : "";
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+') ++p;
  double v = 0.0;
  const auto r = std::from_chars(p, p + std::strlen(p), v);
  if (end) *end = r.ec == std::errc() ? r.ptr : text;
  return r.ec == std::errc() ? v : 0.0;
}


char* set_print_buf(size_t size) {
  try {
    if (gPrintBuf.size() < size) gPrintBuf.resize(size);
  } catch (const std::bad_alloc&) {
    error("Out of memory while displaying a constant");
    return nullptr;
  }
  return gPrintBuf.data();
}

void print_datum_file(uint32_t mcd, const group* g, uint32_t size_prefix, uint32_t nbits, int radix, bool is_signed,
                      bool fill, const char* real_format) {
  if (!set_print_buf(35)) return;
  const bool full = size_prefix == 0 && fill;
  std::string text;
  switch (radix) {
    case BIN:
    case HEX:
    case OCT: {
      // The prefix goes where its digits go, so that a file gets the whole number.
      if (size_prefix) fprintf_V(mcd, radix == BIN ? "%u'b" : radix == HEX ? "%u'h" : "%u'o", size_prefix);
      radix_digits(text, g, nbits ? nbits : 1, radix == BIN ? 1 : radix == HEX ? 4 : 3, full);
      break;
    }
    case DEC:
      print_bcd(mcd, g, nbits, is_signed, fill);
      return;
    case STRING_: string_text(text, g, nbits, fill); break;
    case CHAR_: fprintf_V(mcd, "%c", int(g[0].aval & 0xff)); return;
    case EXP_:
    case FLOAT_:
    case EXPFLOAT_: {
      double d;
      std::memcpy(&d, g, sizeof d);
      fprintf_V(mcd, "%s", real_text(real_format ? real_format : "%g", d).c_str());
      return;
    }
    default: return;
  }
  fprintf_V(mcd, "%s", text.c_str());
}

void print_datum(const group* g, uint32_t size_prefix, uint32_t nbits, int radix, bool is_signed, bool fill) {
  print_datum_file(1, g, size_prefix, nbits, radix, is_signed, fill, nullptr);
}

void print_bcd(uint32_t mcd, const group* g, uint32_t nbits, bool is_signed, bool fixed) {
  std::string text;
  if (decimal_text(text, g, nbits, is_signed, fixed)) fprintf_V(mcd, "%s", text.c_str());
}

void print_dec(uint32_t mcd, const group* g, uint32_t nbits, bool is_signed, bool fixed) {
  print_bcd(mcd, g, nbits, is_signed, fixed);
}

void print_binary_file(FILE* f, const group* g, uint32_t nbits) {
  if (!f) return;
  std::string text;
  radix_digits(text, g, nbits ? nbits : 1, 1, false);
  std::fputs(text.c_str(), f);
}

void print_time(Time64 t) { printf_V("%s", time_text(t).c_str()); }

char* time_string(Time64 t) { return to_print_buf(time_text(t)); }

char* sprint_decimal(const group* g, uint32_t nbits) {
  std::string text;
  if (!decimal_text(text, g, nbits, false, false)) return nullptr;
  return to_print_buf(text);
}

char* sprint_hex(const group* g, uint32_t nbits) {
  std::string text;
  if (nbits == 0) nbits = 1;
  for (uint32_t i = (nbits + 3) / 4; i-- > 0;) {
    const Digit d = digit_at(g, nbits, i * 4, 4);
    char c = digit_char(d);
    if (kind_of(d) == kKnown) c = "0123456789ABCDEF"[d.a];
    text += c;
  }
  return to_print_buf(text);
}

char* sprint_binary(const group* g, uint32_t nbits) {
  std::string text;
  if (nbits == 0) nbits = 1;
  for (uint32_t i = nbits; i-- > 0;) text += "01zx"[bit_a(g, i) | (bit_b(g, i) << 1)];
  return to_print_buf(text);
}

void init_print() {
  gPrintBuf = {};
  gDecPower = {};
  gDecSum = {};
}

}  // namespace zembl
