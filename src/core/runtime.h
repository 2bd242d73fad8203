#pragma once
// Runtime support: small stand-ins for, and additions to, the C library.
//
// They live in namespace kv because their names clash with the C and math
// libraries (strlen, pow10, fabsl).  kv::strlen accepts a null pointer, which
// measures 0; the C library's strlen is left as it is for everyone else.
#include <cstddef>

namespace kv {

// Bytes before the terminating NUL; 0 for a null pointer.
std::size_t strlen(const char* s);

// The first byte equal to c (the terminator included, so c == 0 finds the
// end); null when there is none or when s is null.
const char* local_strchr(const char* s, int c);
char* local_strchr(char* s, int c);

// The text as a number, read as strtod reads it in the "C" locale whatever
// the program's locale (so only double precision); 0 when it is not a
// number or s is null.
long double _atold(const char* s);

// 10 to the power n by repeated multiplication or division by 10, so the
// result carries the rounding of those steps (the time-unit conversions
// rely on it).
double pow10(int n);

// -x when x is less than zero, otherwise x (so -0.0 and NaN are returned as
// they are).
long double fabsl(long double x);

// Writes the value in the radix (2 to 36; anything else counts as 10) with
// lower-case letters for digits above 9 and returns buffer.  Zero gives "0".
// The buffer must hold the sign, the digits and the NUL: 21 bytes for any
// value in radix 10, 66 in radix 2.
char* _i64toa(long long value, char* buffer, int radix);

}  // namespace kv
