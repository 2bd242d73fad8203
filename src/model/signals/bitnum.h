#pragma once
// A non-negative whole number of any width, for the radix conversions.
//
// Bus values are bit texts of up to 20000 bits; decimal texts of them need
// exact arithmetic far beyond 64 bits.  TBitNumber keeps the value in 64-bit
// limbs, least significant first, and offers just what the conversions
// between binary and decimal text and the voltage codes need.
#include <cstdint>
#include <string>
#include <vector>

class TBitNumber {
 public:
  TBitNumber() = default;
  explicit TBitNumber(std::uint64_t v);

  // The bits of text[0..n), most significant first; '1' sets a bit, every
  // other character counts as 0 (callers check the text first).
  static TBitNumber FromBinary(const char* text, std::size_t n);
  // The leading decimal digits of text (none: 0).
  static TBitNumber FromDecimal(const char* text);

  bool IsZero() const { return fLimbs.empty(); }
  // Number of significant bits (0 for zero).
  std::size_t BitLength() const;
  // The value when it fits 64 bits.
  bool ToUInt64(std::uint64_t& v) const;

  // Binary text without leading zeros ("0" for zero).
  std::string ToBinary() const;
  // Decimal text without leading zeros ("0" for zero).
  std::string ToDecimal() const;

  TBitNumber& ShiftLeft(std::size_t bits);
  TBitNumber& ShiftRight(std::size_t bits);
  TBitNumber& Add(const TBitNumber& other);
  // Requires other <= *this.
  TBitNumber& Subtract(const TBitNumber& other);
  TBitNumber& MultiplyAdd(std::uint64_t factor, std::uint64_t addend);
  // Divides in place and answers the remainder.
  std::uint64_t DivideBy(std::uint64_t divisor);

 private:
  void Trim();
  std::vector<std::uint64_t> fLimbs;
};
