#include "zemblsrc/print.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <clocale>
#include <locale.h>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "zemblsrc/io.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// The shared print buffer and the decimal conversion's words (the
// magnitude being divided) and limbs (base 10^9 digits, least significant
// first). They grow and are kept between calls so that a run's displays
// allocate nothing.
std::vector<char> gPrintBuf;
std::vector<uint32_t> gDecWords;
std::vector<uint32_t> gDecLimbs;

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

// Whether the user asked to stop: a conversion of millions of bits takes
// long enough that Ctrl-C must not wait for its end.  The signal handler
// sets the flags: they are read through volatile.
bool interrupt_pending() {
  return gInSimulation ? *static_cast<volatile int*>(&gBreakFlag) != 0 : gInterruptRequested != 0;
}

// The decimal digits of the magnitude held in gDecWords (least significant
// word first, n words), by repeated division by 10^9: gDecLimbs gets base
// 10^9 limbs, least significant first.  False when the user interrupted.
bool words_to_limbs(size_t n) {
  gDecLimbs.clear();
  uint32_t* w = gDecWords.data();
  while (n > 0 && w[n - 1] == 0) --n;
  uint32_t polled = 0;
  while (n > 0) {
    uint64_t rem = 0;
    for (size_t i = n; i-- > 0;) {
      const uint64_t cur = (rem << 32) | w[i];
      w[i] = uint32_t(cur / 1000000000u);
      rem = cur % 1000000000u;
    }
    gDecLimbs.push_back(uint32_t(rem));
    while (n > 0 && w[n - 1] == 0) --n;
    if ((++polled & 63) == 0 && interrupt_pending()) return false;
  }
  if (gDecLimbs.empty()) gDecLimbs.push_back(0);
  return true;
}

// Digits of the number of limbs, the top one without its leading zeros.
size_t limb_digits() {
  size_t d = (gDecLimbs.size() - 1) * 9;
  for (uint32_t top = gDecLimbs.back(); ; top /= 10) {
    ++d;
    if (top < 10) break;
  }
  return d;
}

// The width of the field of an n-bit value: the digits of 2^n (those of
// 2^n - 1, as 2^n is no power of ten).  Exact where the logarithm could be
// off by a rounding: then the all-ones value is converted.
bool field_digits(uint32_t nbits, size_t* field) {
  const long double x = static_cast<long double>(nbits) * 0.301029995663981195213738894724493027L;
  const long double whole = std::floor(x);
  if (x - whole > 1e-7L && whole + 1 - x > 1e-7L) {
    *field = size_t(whole) + 1;
    return true;
  }
  const size_t n = (size_t(nbits) + 31) / 32;
  gDecWords.assign(n, 0xffffffffu);
  if (nbits & 31) gDecWords[n - 1] = (1u << (nbits & 31)) - 1;
  if (!words_to_limbs(n)) return false;
  *field = limb_digits();
  return true;
}

// Digits of the field and, with value, of the value (or of its two's
// complement magnitude) into gDecLimbs.  Result: false when the arrays
// cannot grow or the user interrupted.
bool decimal_digits(const group* g, uint32_t nbits, bool value, bool negative, size_t* power_digits,
                    size_t* sum_digits, bool* interrupted) {
  const size_t n = (size_t(nbits) + 31) / 32;
  try {
    if (!field_digits(nbits, power_digits)) {
      *interrupted = true;
      return false;
    }
    gDecWords.resize(n);
    gDecLimbs.reserve(size_t(nbits) / 29 + 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!value) return true;
  const uint32_t top = nbits & 31 ? (1u << (nbits & 31)) - 1 : 0xffffffffu;
  for (size_t i = 0; i < n; ++i) gDecWords[i] = negative ? ~g[i].aval : g[i].aval;
  gDecWords[n - 1] &= top;
  if (negative) {
    // The inverted bits plus one are the magnitude.
    for (size_t i = 0; i < n; ++i)
      if (++gDecWords[i] != 0) break;
  }
  if (!words_to_limbs(gDecWords.size())) {
    *interrupted = true;
    return false;
  }
  *sum_digits = limb_digits();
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
  bool interrupted = false;
  if (!decimal_digits(g, nbits, !any_x && !any_z, negative, &field, &digits, &interrupted)) {
    // An interrupted conversion leaves the run to stop at its next step.
    if (!interrupted) printf_V("*Not enough memory for decimal conversion*");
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
  char limb[10];
  std::snprintf(limb, sizeof limb, "%u", gDecLimbs.back());
  out += limb;
  for (size_t j = gDecLimbs.size() - 1; j-- > 0;) {
    std::snprintf(limb, sizeof limb, "%09u", gDecLimbs[j]);
    out += limb;
  }
  return true;
}

// The characters as they are, as the simulators print them; zero bytes are
// no characters, and a full field keeps their places as blanks before the
// text.
void string_text(std::string& out, const group* g, uint32_t nbits, bool fill) {
  // A width that is not a multiple of 8 makes the top character a short one.
  const uint32_t count = (nbits + 7) / 8;
  std::string text;
  for (uint32_t i = count; i-- > 0;) {
    uint32_t c = 0;
    // An unknown bit reads as 0, so that no byte the value never held reaches the log.
    for (uint32_t j = 0; j < 8 && i * 8 + j < nbits; ++j) c |= (bit_a(g, i * 8 + j) & ~bit_b(g, i * 8 + j)) << j;
    // Nulls ahead of the text are the padding of a short string; one
    // inside or after it keeps its place as a blank.
    if (c) text += char(c);
    else if (!text.empty()) text += ' ';
  }
  if (fill) out.append(count - text.size(), ' ');
  out += text;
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

bool datum_text(std::string& text, const group* g, uint32_t nbits, int radix, bool is_signed, bool fill) {
  switch (radix) {
    case BIN:
    case HEX:
    case OCT: radix_digits(text, g, nbits ? nbits : 1, radix == BIN ? 1 : radix == HEX ? 4 : 3, fill); return true;
    case DEC: return decimal_text(text, g, nbits, is_signed, fill);
    case STRING_: string_text(text, g, nbits, fill); return true;
    default: return false;
  }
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

namespace {
// Ticks in the precision the design prints in, rounded half up.
std::string log_time_text(Time64 t) {
  uint64_t v = (uint64_t(t.high) << 32) | t.low;
  for (int i = get_print_precision(); i < get_tick_precision(); ++i) v = v / 10 + (v % 10 >= 5 ? 1 : 0);
  return time_text(Time64{uint32_t(v >> 32), uint32_t(v)});
}
}  // namespace

void print_time(Time64 t) { printf_V("%s", log_time_text(t).c_str()); }

char* time_string(Time64 t) { return to_print_buf(time_text(t)); }

char* log_time_string(Time64 t) { return to_print_buf(log_time_text(t)); }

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
  gDecWords = {};
  gDecLimbs = {};
}

}  // namespace zembl
