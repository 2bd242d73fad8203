#include "io/import/vcdvalues.h"

#include <charconv>
#include <cstdint>

#include "model/signals/radix.h"

namespace vcdvalues {
namespace {

bool OnlyZeroOne(std::string_view bits) {
  for (char c : bits)
    if (c != '0' && c != '1') return false;
  return true;
}

void Slow(std::string_view bits, int width, const char* to, std::string& out) {
  std::string text = "'b";
  text.append(bits);
  TMyString r = ConvertExStateToRadix(text.c_str(), "hex", to, 0, 0, width);
  out.assign(static_cast<const char*>(r));
}

}  // namespace

void BitsToHex(std::string_view bits, int width, std::string& out) {
  if (bits.empty() || width <= 0 || static_cast<int>(bits.size()) > width || !OnlyZeroOne(bits)) {
    Slow(bits, width, "hex", out);
    return;
  }
  // Zero-extended to the width, one digit per four bits from the right.
  static const char kHex[] = "0123456789ABCDEF";
  const int digits = (width + 3) / 4;
  out.assign(static_cast<std::size_t>(digits), '0');
  const int n = static_cast<int>(bits.size());
  for (int i = 0; i < n; ++i) {
    if (bits[static_cast<std::size_t>(n - 1 - i)] != '1') continue;
    char& d = out[static_cast<std::size_t>(digits - 1 - i / 4)];
    const int v = (d <= '9' ? d - '0' : d - 'A' + 10) | (1 << (i % 4));
    d = kHex[v];
  }
}

void BitsToSigned(std::string_view bits, int width, std::string& out) {
  if (bits.empty() || width <= 0 || width > 63 || static_cast<int>(bits.size()) > width || !OnlyZeroOne(bits)) {
    Slow(bits, width, "signed", out);
    return;
  }
  std::int64_t v = 0;
  for (char c : bits) v = (v << 1) | (c == '1');
  // A value as wide as the row carries its sign in its first bit.
  if (static_cast<int>(bits.size()) == width && bits[0] == '1') v -= std::int64_t{1} << width;
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.assign(buf, end);
}

}  // namespace vcdvalues
