#include "io/import/vcdvalues.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "model/signals/radix.h"

namespace vcdvalues {
namespace {

bool OnlyZeroOne(std::string_view bits) {
  for (char c : bits)
    if (c != '0' && c != '1') return false;
  return true;
}

// Eight characters '0' and '1' as the eight bits of a byte, the first
// character the highest bit; false when one is another character.
inline bool EightBits(const char* p, unsigned& byte) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  const std::uint64_t x = w - 0x3030303030303030ull;
  // A character below '0' borrows and leaves a high byte, one above '1'
  // a value above 1: either way a bit outside the lowest of its byte.
  if ((x & 0xFEFEFEFEFEFEFEFEull) != 0) return false;
  // Each byte's bit lands in the top byte in character order (no two
  // products share a bit, so nothing carries).
  byte = static_cast<unsigned>((x * 0x8040201008040201ull) >> 56);
  return true;
}

void Slow(std::string_view bits, int width, const char* to, std::string& out) {
  std::string text = "'b";
  text.append(bits);
  TMyString r = ConvertExStateToRadix(text.c_str(), "hex", to, 0, 0, width);
  out.assign(static_cast<const char*>(r));
}

}  // namespace

bool FastBitsToHex(std::string_view bits, int width, std::string& out) {
  const std::size_t n = bits.size();
  if (n == 0 || width <= 0 || n > static_cast<std::size_t>(width)) return false;
  // Zero-extended to the width, one digit per four bits from the right.
  static const char kHex[] = "0123456789ABCDEF";
  const std::size_t digits = (static_cast<std::size_t>(width) + 3) / 4;
  out.resize(digits);
  char* d = out.data() + digits;
  const char* p = bits.data() + n;
  const char* const begin = bits.data();
  unsigned bad = 0;
  while (p - begin >= 8) {
    unsigned byte;
    if (!EightBits(p - 8, byte)) return false;
    p -= 8;
    *--d = kHex[byte & 15];
    *--d = kHex[byte >> 4];
  }
  while (p - begin >= 4) {
    p -= 4;
    const unsigned b0 = static_cast<unsigned char>(p[0]) - '0', b1 = static_cast<unsigned char>(p[1]) - '0',
                   b2 = static_cast<unsigned char>(p[2]) - '0', b3 = static_cast<unsigned char>(p[3]) - '0';
    bad |= b0 | b1 | b2 | b3;
    *--d = kHex[((b0 << 3) | (b1 << 2) | (b2 << 1) | b3) & 15];
  }
  if (p > begin) {
    unsigned v = 0;
    for (const char* q = begin; q < p; ++q) {
      const unsigned b = static_cast<unsigned char>(*q) - '0';
      bad |= b;
      v = (v << 1) | b;
    }
    *--d = kHex[v & 15];
  }
  if (bad > 1) return false;
  while (d > out.data()) *--d = '0';
  return true;
}

void BitsToHex(std::string_view bits, int width, std::string& out) {
  if (!FastBitsToHex(bits, width, out)) Slow(bits, width, "hex", out);
}

void BitsToSigned(std::string_view bits, int width, std::string& out) {
  if (bits.empty() || width <= 0 || width > 63 || static_cast<int>(bits.size()) > width || !OnlyZeroOne(bits)) {
    Slow(bits, width, "signed", out);
    return;
  }
  std::int64_t v = 0;
  const char* p = bits.data();
  const char* const stop = p + bits.size();
  for (unsigned byte; stop - p >= 8 && EightBits(p, byte); p += 8) v = (v << 8) | byte;
  for (; p < stop; ++p) v = (v << 1) | (*p == '1');
  // A value as wide as the row carries its sign in its first bit.
  if (static_cast<int>(bits.size()) == width && bits[0] == '1') v -= std::int64_t{1} << width;
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;
  out.assign(buf, end);
}

}  // namespace vcdvalues
