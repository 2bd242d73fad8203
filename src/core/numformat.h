#pragma once
// Number texts that never follow the locale.
//
// Diagram files, settings and every text the model builds from a number use
// a decimal point and plain ASCII digits, whatever LC_NUMERIC says (Qt sets
// the locale from the environment, and a German one would turn 1.5 into
// "1,5" in printf and make atof stop at the point).  Everything here goes
// through std::to_chars / std::from_chars, which are defined for the "C"
// locale only.
#include <cstddef>
#include <string>

namespace kv {

// Room for any text these functions write, terminator included.
inline constexpr std::size_t kNumTextSize = 64;

// Decimal text of an integer (minus sign for a negative value); writes a
// terminated text into buf (kNumTextSize bytes) and returns its length.
std::size_t FormatInt(long long value, char* buf);
std::size_t FormatUnsigned(unsigned long long value, char* buf);

// The value with `digits` significant digits (1 to 17) in the form of the
// X/Open gcvt function: the shorter of fixed and exponent notation as %g
// chooses it, no trailing zeros, a decimal point only when a fraction is
// left, exponent as "e+NN"/"e-NN".  Negative zero is written "0".  Writes a
// terminated text into buf (kNumTextSize bytes) and returns its length.
std::size_t FormatGcvt(double value, int digits, char* buf);
std::string GcvtText(double value, int digits = 10);

// Readings in the manner of atoi, atol and atof: leading white space (blank,
// tab, line feed, vertical tab, form feed, carriage return) is skipped, an
// optional sign is taken, and the reading stops at the first character that
// does not fit.  A text that does not start with a number reads as 0; a null
// pointer too.  Integers beyond the range of the type give the nearest
// representable value; a decimal beyond the range of double gives +-HUGE_VAL
// (infinity), one below it 0.
// A number as an int: truncated toward zero, NaN as 0, beyond the range at
// its nearer end (a script or a file can give any double).
inline int ClampToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

int ParseInt(const char* text);
long ParseLong(const char* text);
double ParseDouble(const char* text);
// As ParseDouble; *end (when not null) is set behind the characters used, or
// to text itself when no number was found.
double ParseDouble(const char* text, const char** end);

}  // namespace kv
