#pragma once
// Number and text output of the event lines, independent of the locale.
#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace kv {

// A time of an event line: a whole number of base units is written as such
// ("12"); a time with a fraction is written with the fewest decimals that
// read back to the same double ("12.4"), never in exponent form.
void WriteEventTime(std::ostream& os, double v);
void WriteEventInteger(std::ostream& os, long long v);
// The extended state of an event line: tabs, carriage returns and line feeds
// would split or end the line, so each is written as a blank.
void WriteEventText(std::ostream& os, const char* text);

// The same three forms into a buffer: the end of what was written, or null
// when it does not fit before end.
char* FormatEventTime(char* p, char* end, double v);
char* FormatEventInteger(char* p, char* end, long long v);
char* FormatEventText(char* p, char* end, const char* text);

// The value of a bus of `width` bits (1 to 64) as its hexadecimal text, one
// digit for each four bits with leading zeros, or (width 1 to 63) as the
// signed decimal text of a two's complement number: written at out (room for
// kNumberTextRoom characters, no terminator), the text's length answered.
inline constexpr std::size_t kNumberTextRoom = 24;
std::size_t NumberToHexText(std::uint64_t value, int width, char* out);
std::size_t NumberToSignedText(std::uint64_t value, int width, char* out);

}  // namespace kv
