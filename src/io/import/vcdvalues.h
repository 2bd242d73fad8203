#pragma once
// The value texts of VCD vectors as the diagram shows them, made at once
// for the common values (only 0 and 1 bits) and through the general radix
// conversion for the rest, so that a loaded row holds the same texts as a
// row converted from binary afterwards.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vcdvalues {

// Each byte with its bits in the other order.
inline constexpr unsigned char kReversedBytes[256] = {
#define KV_R2(n) n, n + 2 * 64, n + 1 * 64, n + 3 * 64
#define KV_R4(n) KV_R2(n), KV_R2(n + 2 * 16), KV_R2(n + 1 * 16), KV_R2(n + 3 * 16)
#define KV_R6(n) KV_R4(n), KV_R4(n + 2 * 4), KV_R4(n + 1 * 4), KV_R4(n + 3 * 4)
    KV_R6(0), KV_R6(2), KV_R6(1), KV_R6(3)
#undef KV_R6
#undef KV_R4
#undef KV_R2
};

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

// Up to eight characters '0' and '1' at p (eight bytes readable there),
// the first character the highest bit, as the number of characters taken
// (stopping at the first other character) and their bits in `bits`.  No
// branch depends on where the run ends: short vectors of every length
// take the same path.
[[gnu::always_inline]] inline unsigned LeadingBits(const char* p, unsigned& bits) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  const std::uint64_t x = w - 0x3030303030303030ull;
  // As in EightBits; a borrow from a bad byte reaches only the bytes after
  // it, so the first bad byte is found right.
  const std::uint64_t bad = x & 0xFEFEFEFEFEFEFEFEull;
  if (bad == 0) {
    bits = static_cast<unsigned>((x * 0x8040201008040201ull) >> 56);
    return 8;
  }
  const unsigned n = static_cast<unsigned>(__builtin_ctzll(bad)) / 8;
  // The n good bytes moved to the top (the rest shifted out, in two steps
  // so that no shift is by 64): the product then gives their bits as the
  // lowest n, the first character highest.
  const std::uint64_t good = (x << (56 - 8 * n)) << 8;
  bits = static_cast<unsigned>((good * 0x8040201008040201ull) >> 56);
  return n;
}

#if defined(__SSE2__)
// Sixteen characters at p as two masks, bit i for character i: isBit where
// it is '0' or '1', low its lowest bit.
[[gnu::always_inline]] inline void BitMasks16(const char* p, unsigned& isBit, unsigned& low) {
  const __m128i x = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  const __m128i one = _mm_set1_epi8(1);
  // A bit's byte is 0 or 1 here; every other character is above 1 as an
  // unsigned byte.
  isBit = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, one), one)));
  low = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi64(x, 7)));
}
#endif

// The same for up to sixteen characters (sixteen bytes readable at p):
// the run's length (0 to 16) and its bits in `bits`.  Vectors of 8 to 64
// bits, the usual ones, take half the steps of eight at a time.
[[gnu::always_inline]] inline unsigned LeadingBits16(const char* p, unsigned& bits) {
#if defined(__SSE2__)
  unsigned isBit, low;
  BitMasks16(p, isBit, low);
  const unsigned n = static_cast<unsigned>(__builtin_ctz(~isBit));  // bit 16 and up are set in ~isBit
  // Bit i is the lowest bit of character i: the first character the
  // lowest bit, so the run's bits come reversed, byte by byte from a table.
  low &= (1u << n) - 1;
  bits = ((static_cast<unsigned>(kReversedBytes[low & 255]) << 8) | kReversedBytes[low >> 8]) >> (16 - n);
  return n;
#else
  unsigned high = 0, lowBits = 0;
  const unsigned n = LeadingBits(p, high);
  if (n < 8) {
    bits = high;
    return n;
  }
  const unsigned m = LeadingBits(p + 8, lowBits);
  bits = (high << m) | lowBits;
  return 8 + m;
#endif
}

// The 64 bits in the other order.
[[gnu::always_inline]] inline std::uint64_t ReversedBits(std::uint64_t v) {
  v = __builtin_bswap64(v);
  v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
  v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
  return ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
}

// The same for up to 48 characters (48 bytes readable at p): the rest of a
// vector of 17 to 64 bits after its first sixteen.  The three sixteens are
// read side by side, not each after the one before has told where the run
// ends, so that a long vector waits for one step, not three.
[[gnu::always_inline]] inline unsigned LeadingBits48(const char* p, std::uint64_t& bits) {
#if defined(__SSE2__)
  unsigned isBit0, low0, isBit1, low1, isBit2, low2;
  BitMasks16(p, isBit0, low0);
  BitMasks16(p + 16, isBit1, low1);
  BitMasks16(p + 32, isBit2, low2);
  const std::uint64_t isBit =
      isBit0 | (static_cast<std::uint64_t>(isBit1) << 16) | (static_cast<std::uint64_t>(isBit2) << 32);
  const unsigned n = static_cast<unsigned>(__builtin_ctzll(~isBit));  // bit 48 and up are set in ~isBit
  const std::uint64_t low =
      (low0 | (static_cast<std::uint64_t>(low1) << 16) | (static_cast<std::uint64_t>(low2) << 32)) &
      ((std::uint64_t(1) << n) - 1);
  // The first character lowest, as above; in two shifts so that a run of
  // none shifts by less than 64.
  bits = (ReversedBits(low) >> (63 - n)) >> 1;
  return n;
#else
  std::uint64_t v = 0;
  unsigned n = 0, run;
  for (unsigned k = 8; k == 8 && n < 48; n += k) {
    k = LeadingBits(p + n, run);
    v = (v << k) | run;
  }
  bits = v;
  return n;
#endif
}

// Up to eight decimal digits at p (eight bytes readable there) as the
// number of digits taken (stopping at the first other character) and their
// value in `value`: a time mark without a loop over its digits.
[[gnu::always_inline]] inline unsigned LeadingDigits(const char* p, std::uint64_t& value) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  const std::uint64_t x = w - 0x3030303030303030ull;
  // A digit's byte is below 10, and so stays below 16 with 6 added; a
  // borrow or a carry from another byte reaches only the bytes after it.
  const std::uint64_t bad = (x | (x + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull;
  const unsigned n = bad ? static_cast<unsigned>(__builtin_ctzll(bad)) / 8 : 8;
  if (n == 0) {
    value = 0;
    return 0;
  }
  // The digits moved to the top bytes (the rest shifted out), so that the
  // bytes below them are leading zeros; then pairs, fours and the eight
  // combined, the first character the most significant digit.
  std::uint64_t v = x << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
      32;
  value = v;
  return n;
}

// The bits (VCD order, most significant first, without the "b") as the
// hexadecimal text of a row of `width` bits.
void BitsToHex(std::string_view bits, int width, std::string& out);
// The same for bits of 0 and 1 only, no wider than the row; false (and out
// undefined) for any other bits.
bool FastBitsToHex(std::string_view bits, int width, std::string& out);
// The bits as the signed decimal text of a row of `width` bits (a Verilog
// integer).
void BitsToSigned(std::string_view bits, int width, std::string& out);

// Bits of 0 and 1 only, at most 64 of them, as a number; false for any
// other bits.
inline bool BitsToNumber(std::string_view bits, std::uint64_t& value) {
  const std::size_t n = bits.size();
  if (n > 64) return false;
  const char* p = bits.data();
  const char* const stop = p + n;
  std::uint64_t v = 0;
  unsigned byte;
  for (; stop - p >= 8; p += 8) {
    if (!EightBits(p, byte)) return false;
    v = (v << 8) | byte;
  }
  unsigned bad = 0;
  for (; p < stop; ++p) {
    const unsigned b = static_cast<unsigned char>(*p) - '0';
    bad |= b;
    v = (v << 1) | (b & 1);
  }
  value = v;
  return bad <= 1;
}
// The number of a row of `width` bits (at most 64) as BitsToHex and
// BitsToSigned (width at most 63) would show its bits: the text's length,
// written at out (room for 24 characters).
std::size_t NumberToHex(std::uint64_t value, int width, char* out);
std::size_t NumberToSigned(std::uint64_t value, int width, char* out);

}  // namespace vcdvalues
