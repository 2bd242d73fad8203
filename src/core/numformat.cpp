#include "core/numformat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

namespace kv {

namespace {

// The tab to the carriage return are consecutive codes: one range test for
// them instead of one comparison each.
bool IsCSpace(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space and a sign; returns the first character after them and
// sets negative.
const char* SkipSpaceAndSign(const char* p, bool& negative) {
  while (IsCSpace(*p)) ++p;
  negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  return p;
}

// Decimal digits with saturation at the given magnitude limits.
template <class U>
U ReadMagnitude(const char* p, U limit, bool& any, bool& overflow) {
  U v = 0;
  any = false;
  overflow = false;
  for (; IsDigit(*p); ++p) {
    any = true;
    unsigned d = static_cast<unsigned>(*p - '0');
    if (overflow) continue;
    if (v > (limit - d) / 10) {
      overflow = true;
      v = limit;
    } else {
      v = v * 10 + d;
    }
  }
  return v;
}

template <class S>
S ParseSigned(const char* text, S lo, S hi) {
  if (!text) return 0;
  bool negative;
  const char* p = SkipSpaceAndSign(text, negative);
  using U = unsigned long long;
  U limit = negative ? static_cast<U>(-(lo + 1)) + 1 : static_cast<U>(hi);
  bool any, overflow;
  U mag = ReadMagnitude<U>(p, limit, any, overflow);
  if (!any) return 0;
  if (negative) return mag == limit ? lo : -static_cast<S>(mag);
  return static_cast<S>(mag);
}

// The rough decimal exponent of a number text that from_chars found out of
// range: positive means too large (overflow), otherwise too small.
long DecimalMagnitude(const char* p, const char* end) {
  long lead = 0;        // digits before the point, counted from the first non-zero one
  long zerosAfter = 0;  // zeros after the point before the first non-zero digit
  bool point = false, nonZero = false;
  for (; p < end && (IsDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    if (!nonZero && *p == '0') {
      if (point) ++zerosAfter;
      continue;
    }
    if (!nonZero) nonZero = true;
    if (!point) ++lead;
  }
  long exp = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    exp = ParseSigned<long>(std::string(p + 1, end).c_str(), LONG_MIN / 2, LONG_MAX / 2);
  }
  return (lead > 0 ? lead : -zerosAfter) + exp;
}

}  // namespace

std::size_t FormatInt(long long value, char* buf) {
  auto r = std::to_chars(buf, buf + kNumTextSize - 1, value);
  *r.ptr = '\0';
  return static_cast<std::size_t>(r.ptr - buf);
}

std::size_t FormatUnsigned(unsigned long long value, char* buf) {
  auto r = std::to_chars(buf, buf + kNumTextSize - 1, value);
  *r.ptr = '\0';
  return static_cast<std::size_t>(r.ptr - buf);
}

std::size_t FormatGcvt(double value, int digits, char* buf) {
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  if (value == 0) value = 0;  // negative zero prints as 0
  auto r = std::to_chars(buf, buf + kNumTextSize - 1, value, std::chars_format::general, digits);
  *r.ptr = '\0';
  return static_cast<std::size_t>(r.ptr - buf);
}

std::string GcvtText(double value, int digits) {
  char buf[kNumTextSize];
  std::size_t n = FormatGcvt(value, digits, buf);
  return std::string(buf, n);
}

int ParseInt(const char* text) { return ParseSigned<int>(text, INT_MIN, INT_MAX); }

long ParseLong(const char* text) { return ParseSigned<long>(text, LONG_MIN, LONG_MAX); }

double ParseDouble(const char* text) { return ParseDouble(text, nullptr); }

double ParseDouble(const char* text, const char** end) {
  if (end) *end = text;
  if (!text) return 0.0;
  bool negative;
  const char* p = SkipSpaceAndSign(text, negative);
  // from_chars takes no sign of its own after ours ("--1" is no number).
  if (*p == '+' || *p == '-') return 0.0;
  // The end is found by the library: a number can stand at the start of a
  // long line.
  const char* stop = p + std::strlen(p);
  double v = 0.0;
  auto r = std::from_chars(p, stop, v, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return 0.0;
  if (r.ec == std::errc::result_out_of_range) v = DecimalMagnitude(p, r.ptr) > 0 ? HUGE_VAL : 0.0;
  if (end) *end = r.ptr;
  return negative ? -v : v;
}

}  // namespace kv
