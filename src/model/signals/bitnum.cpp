/*
 * Does exact arithmetic on whole numbers of any width and turns them to and from binary and
 * decimal text. Zero is the empty limb vector and the methods leave no zero limb at the top, so
 * size and top limb alone settle IsZero, BitLength and ToUInt64. Decimal text passes through in
 * groups of nineteen digits, read with MultiplyAdd and written with DivideBy. Carries and
 * remainders run through 128-bit intermediates.
 */
#include "model/signals/bitnum.h"

#include <algorithm>

namespace {
using u128 = unsigned __int128;
constexpr std::uint64_t kTen19 = 10000000000000000000ull;  // the largest power of ten in 64 bits
}  // namespace

TBitNumber::TBitNumber(std::uint64_t v) {
  if (v) fLimbs.push_back(v);
}

void TBitNumber::Trim() {
  while (!fLimbs.empty() && fLimbs.back() == 0) fLimbs.pop_back();
}

TBitNumber TBitNumber::FromBinary(const char* text, std::size_t n) {
  TBitNumber r;
  r.fLimbs.assign((n + 63) / 64, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] != '1') continue;
    std::size_t bit = n - 1 - i;
    r.fLimbs[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  r.Trim();
  return r;
}

TBitNumber TBitNumber::FromDecimal(const char* text) {
  TBitNumber r;
  std::uint64_t chunk = 0;
  std::uint64_t scale = 1;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    chunk = chunk * 10 + static_cast<std::uint64_t>(*p - '0');
    scale *= 10;
    // Nineteen digits are the most that scale can count in 64 bits, so a full group is folded in
    // here. A 20-digit text takes one step with scale 10^19 and a last one with scale 10.
    if (scale == kTen19) {
      r.MultiplyAdd(scale, chunk);
      chunk = 0;
      scale = 1;
    }
  }
  if (scale != 1) r.MultiplyAdd(scale, chunk);
  return r;
}

std::size_t TBitNumber::BitLength() const {
  if (fLimbs.empty()) return 0;
  std::size_t bits = (fLimbs.size() - 1) * 64;
  for (std::uint64_t top = fLimbs.back(); top; top >>= 1) ++bits;
  return bits;
}

bool TBitNumber::ToUInt64(std::uint64_t& v) const {
  if (fLimbs.size() > 1) return false;
  v = fLimbs.empty() ? 0 : fLimbs[0];
  return true;
}

std::string TBitNumber::ToBinary() const {
  std::size_t n = BitLength();
  if (n == 0) return "0";
  std::string out(n, '0');
  for (std::size_t bit = 0; bit < n; ++bit)
    if ((fLimbs[bit / 64] >> (bit % 64)) & 1u) out[n - 1 - bit] = '1';
  return out;
}

std::string TBitNumber::ToDecimal() const {
  if (fLimbs.empty()) return "0";
  TBitNumber work(*this);
  std::vector<std::uint64_t> chunks;  // base 10^19, least significant first
  while (!work.IsZero()) chunks.push_back(work.DivideBy(kTen19));
  std::string out = std::to_string(chunks.back());
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    std::string part = std::to_string(chunks[i]);
    // Inner groups need their leading zeros back: 10^19 + 5 gives the chunks 5 and 1, written as
    // "1", eighteen zeros and "5".
    out.append(19 - part.size(), '0');
    out += part;
  }
  return out;
}

TBitNumber& TBitNumber::ShiftLeft(std::size_t bits) {
  if (fLimbs.empty() || bits == 0) return *this;
  std::size_t words = bits / 64;
  unsigned rest = static_cast<unsigned>(bits % 64);
  // A whole-limb shift must skip this loop, since shifting a 64-bit value by 64 - 0 is undefined.
  if (rest) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : fLimbs) {
      std::uint64_t next = limb >> (64 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry) fLimbs.push_back(carry);
  }
  fLimbs.insert(fLimbs.begin(), words, 0);
  return *this;
}

TBitNumber& TBitNumber::ShiftRight(std::size_t bits) {
  std::size_t words = bits / 64;
  if (words >= fLimbs.size()) {
    fLimbs.clear();
    return *this;
  }
  fLimbs.erase(fLimbs.begin(), fLimbs.begin() + static_cast<std::ptrdiff_t>(words));
  unsigned rest = static_cast<unsigned>(bits % 64);
  if (rest) {
    for (std::size_t i = 0; i < fLimbs.size(); ++i) {
      std::uint64_t high = i + 1 < fLimbs.size() ? fLimbs[i + 1] << (64 - rest) : 0;
      fLimbs[i] = (fLimbs[i] >> rest) | high;
    }
  }
  Trim();
  return *this;
}

TBitNumber& TBitNumber::Add(const TBitNumber& other) {
  if (other.fLimbs.size() > fLimbs.size()) fLimbs.resize(other.fLimbs.size(), 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < fLimbs.size(); ++i) {
    u128 sum = static_cast<u128>(fLimbs[i]) + carry + (i < other.fLimbs.size() ? other.fLimbs[i] : 0);
    fLimbs[i] = static_cast<std::uint64_t>(sum);
    carry = static_cast<std::uint64_t>(sum >> 64);
    // Past the other number's limbs and without a carry, the remaining limbs cannot change.
    if (!carry && i >= other.fLimbs.size()) break;
  }
  if (carry) fLimbs.push_back(carry);
  return *this;
}

TBitNumber& TBitNumber::Subtract(const TBitNumber& other) {
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < fLimbs.size(); ++i) {
    std::uint64_t sub = i < other.fLimbs.size() ? other.fLimbs[i] : 0;
    // This sum can reach 2^64, when sub is all ones and a borrow is pending, so it needs the wider
    // type.
    u128 need = static_cast<u128>(sub) + borrow;
    if (static_cast<u128>(fLimbs[i]) >= need) {
      fLimbs[i] = static_cast<std::uint64_t>(fLimbs[i] - need);
      borrow = 0;
    } else {
      fLimbs[i] = static_cast<std::uint64_t>((static_cast<u128>(1) << 64) + fLimbs[i] - need);
      borrow = 1;
    }
    if (!borrow && i >= other.fLimbs.size()) break;
  }
  // Taking 1 from 2^64 leaves the limbs all ones and 0; the zero on top has to go.
  Trim();
  return *this;
}

TBitNumber& TBitNumber::MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
  std::uint64_t carry = addend;
  for (std::uint64_t& limb : fLimbs) {
    u128 prod = static_cast<u128>(limb) * factor + carry;
    limb = static_cast<std::uint64_t>(prod);
    carry = static_cast<std::uint64_t>(prod >> 64);
  }
  if (carry) fLimbs.push_back(carry);
  // A factor of 0 can leave zero limbs on top.
  Trim();
  return *this;
}

std::uint64_t TBitNumber::DivideBy(std::uint64_t divisor) {
  u128 rem = 0;
  for (std::size_t i = fLimbs.size(); i-- > 0;) {
    // The divisor must not be 0. Since rem is below the divisor, the quotient fits one limb.
    u128 cur = (rem << 64) | fLimbs[i];
    fLimbs[i] = static_cast<std::uint64_t>(cur / divisor);
    rem = cur % divisor;
  }
  Trim();
  return static_cast<std::uint64_t>(rem);
}
