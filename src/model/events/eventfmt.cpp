#include "model/events/eventfmt.h"

#include <charconv>
#include <cstring>
#include <ostream>
#include <system_error>

namespace kv {

namespace {
// The two hexadecimal digits of every byte.
struct THexPairs {
  char pair[256][2];
  THexPairs() {
    static const char kHex[] = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
      pair[b][0] = kHex[b >> 4];
      pair[b][1] = kHex[b & 15];
    }
  }
};
}  // namespace

std::size_t NumberToHexText(std::uint64_t value, int width, char* out) {
  static const THexPairs hex;
  const std::size_t digits = (static_cast<std::size_t>(width) + 3) / 4;
  // Two digits a byte from the right; an odd count begins with one.
  std::size_t i = digits;
  for (; i >= 2; i -= 2, value >>= 8) std::memcpy(out + i - 2, hex.pair[value & 255], 2);
  if (i) out[0] = hex.pair[value & 15][1];
  return digits;
}

std::size_t NumberToSignedText(std::uint64_t value, int width, char* out) {
  // A value as wide as the row carries its sign in its first bit; taking
  // 2^width away is done without a sign (at width 63 a signed subtraction
  // overflows).
  if ((value >> (width - 1)) & 1) value -= std::uint64_t{1} << width;
  const auto v = static_cast<std::int64_t>(value);
  return static_cast<std::size_t>(std::to_chars(out, out + kNumberTextRoom, v).ptr - out);
}

void WriteEventTime(std::ostream& os, double v) {
  char buf[400];
  if (const char* end = FormatEventTime(buf, buf + sizeof buf, v)) {
    os.write(buf, end - buf);
    return;
  }
  os << '0';
}

void WriteEventInteger(std::ostream& os, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  os.write(buf, r.ptr - buf);
}

void WriteEventText(std::ostream& os, const char* text) {
  if (!text) return;
  const char* run = text;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c == '\0' || c == '\t' || c == '\r' || c == '\n') {
      os.write(run, p - run);
      if (c == '\0') return;
      os.put(' ');
      run = p + 1;
    }
  }
}

char* FormatEventTime(char* p, char* end, double v) {
  if (!p) return nullptr;
  if (v == 0.0) v = 0.0;
  // Most times are whole numbers of base units.  Below 2^53 every whole
  // number is a double of its own, so its shortest form is its digits: the
  // integer conversion gives the same text at a fraction of the cost.
  constexpr double kExactWhole = 9007199254740992.0;
  if (v > -kExactWhole && v < kExactWhole) {
    const auto whole = static_cast<long long>(v);
    if (static_cast<double>(whole) == v) {
      auto r = std::to_chars(p, end, whole);
      return r.ec == std::errc() ? r.ptr : nullptr;
    }
  }
  auto r = std::to_chars(p, end, v, std::chars_format::fixed);
  if (r.ec == std::errc()) return r.ptr;
  // A time too long for the room left: the stream form decides.
  return nullptr;
}

char* FormatEventInteger(char* p, char* end, long long v) {
  if (!p) return nullptr;
  auto r = std::to_chars(p, end, v);
  return r.ec == std::errc() ? r.ptr : nullptr;
}

char* FormatEventText(char* p, char* end, const char* text) {
  if (!p) return nullptr;
  if (!text) return p;
  for (; *text; ++text) {
    if (p == end) return nullptr;
    const char c = *text;
    *p++ = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
  }
  return p;
}

}  // namespace kv
