/*
 * Provides null-tolerant string scans, a number reader that ignores the program's locale, and
 * integer and floating-point helpers; none of them depends on another.
 */
#include "core/runtime.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kv {

std::size_t strlen(const char* s) { return s ? std::strlen(s) : 0; }

const char* local_strchr(const char* s, int c) { return s ? std::strchr(s, c) : nullptr; }
char* local_strchr(char* s, int c) { return s ? std::strchr(s, c) : nullptr; }

long double _atold(const char* s) {
  if (!s) return 0;
  // Created on the first call that has a text and kept for the rest of the run, so later calls
  // skip that cost.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return static_cast<long double>(strtod_l(s, nullptr, cLocale));
}

double pow10(int n) {
  double r = 1.0;
  // Once the result has become infinite or zero, further steps keep it so.
  if (n >= 0) {
    for (int i = 0; i < n && !std::isinf(r); ++i) r *= 10.0;
  } else {
    // Widening before the negation keeps the smallest int from overflowing where long is wider
    // than int.
    for (long i = 0; i < -static_cast<long>(n) && r != 0.0; ++i) r /= 10.0;
  }
  return r;
}

long double fabsl(long double x) { return x < 0 ? -x : x; }

char* _i64toa(long long value, char* buffer, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  char* out = buffer;
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    // Unsigned negation wraps, so even the smallest long long gets its magnitude,
    // 9223372036854775808; negating value itself would overflow.
    magnitude = 0 - magnitude;
  }
  char scratch[64];
  int n = 0;
  do {
    unsigned digit = static_cast<unsigned>(magnitude % static_cast<unsigned>(radix));
    scratch[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + (digit - 10));
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude != 0);
  while (n > 0) *out++ = scratch[--n];
  *out = '\0';
  return buffer;
}

}  // namespace kv
