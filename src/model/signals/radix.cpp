/*
 * Converts signal values from one radix to another by way of plain bit text. ConvertExStateToRadix
 * runs a whole conversion: ConvertExStateToRaw, or VoltageToBinary for a real source, makes the
 * bits, and ConvertRawToExState, or BinaryToVoltage for a real target, writes them out.
 * User-defined radixes are translation tables found in the active diagram's list, each resting on
 * a default radix through which its values pass in both directions. ReadRadixRecord and
 * PrintOnRadix load and save these tables.
 */
#include "model/signals/radix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include <strings.h>

#include "core/active.h"
#include "core/numformat.h"
#include "model/signals/bitnum.h"
#include "model/signals/recordlines.h"
#include "options/options.h"
#include "reader/fieldtypes.h"
#include "reader/fileparse.h"

// The position of a name is its TRadixType value, because GetRadixType casts the index it finds;
// the order must follow the enum.
const char* const RADIX_STRING[kBuiltInRadixCount] = {"bin",   "dec",   "signed", "hex",
                                                      "real",  "ASCII", "Varies", "unknown"};

namespace {

// No row is wider than this (a row's width comes from texts a file or a
// script gives); a wider one would pad every value to gigabytes.
constexpr int kMaxWidth = 1 << 20;
// Limits the upper end only: zero and negative widths pass through, and the padding helpers take
// them as no padding.
int BoundedWidth(int width) { return width > kMaxWidth ? kMaxWidth : width; }

bool IsXZ(char c) { return c == 'x' || c == 'X' || c == 'z' || c == 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigitChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
const char* Safe(const char* s) { return s ? s : ""; }

// A field of a record line: a tab or a line end inside it would split or end
// the line, so each is written as a blank.
void WriteField(std::ostream& os, const char* text) {
  for (const char* p = Safe(text); *p; ++p)
    os << (*p == '\t' || *p == '\r' || *p == '\n' ? ' ' : *p);
}

void Assign(TMyString& out, const std::string& s) {
  out.Copy(s.data(), static_cast<int>(s.size()));
}

// The comparison is exact in case, so "HEX" is not a built-in name; null and unknown names give
// -1.
int BuiltInIndex(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kBuiltInRadixCount; ++i)
    if (std::strcmp(name, RADIX_STRING[i]) == 0) return i;
  return -1;
}

// The process-wide list answered while no diagram is active.
TUserDefinedRadixList& FallbackRadixes() {
  static TUserDefinedRadixList list;
  return list;
}

// Gives GetRadixNodeIterator a list that outlives the call when the radix is unknown, so the
// iterator it returns is simply at its end.
TRadixNodeList& EmptyNodeList() {
  static TRadixNodeList list;
  return list;
}

// A value shown through a user-defined radix begins with "'" + name + ":";
// the length of that prefix, 0 when the value has none of the named radix.
std::size_t UserRadixPrefixLength(const char* value, const char* radixName) {
  // For "'color:red" and the name "color" the answer is 7: five letters plus the quote and the
  // colon. The colon test keeps "col" from matching the same value.
  if (!value || value[0] != '\'' || !radixName || !*radixName) return 0;
  std::size_t n = std::strlen(radixName);
  if (std::strncmp(value + 1, radixName, n) != 0 || value[1 + n] != ':') return 0;
  return n + 2;
}

// The value's own user-defined radix prefix ("'" + name + ":"), when the name
// is one of the diagram's radixes.
TUserDefinedRadix* RadixOfUserPrefix(const char* value) {
  if (!value || value[0] != '\'') return nullptr;
  const char* colon = std::strchr(value + 1, ':');
  if (!colon) return nullptr;
  std::string name(value + 1, colon);
  return FindUserDefinedRadix(name.c_str());
}

// Two's complement of a magnitude, as bits: at least width bits, and as
// many as the negative value needs.
std::string NegativeBits(const TBitNumber& magnitude, int width) {
  // -m needs bitlen(m - 1) + 1 bits.
  TBitNumber less(magnitude);
  // The magnitude must not be zero, which SignedMagnitudeToBinary settles beforehand. For 8 this
  // leaves 7, three bits long, so four bits are enough and -8 becomes 1000; for 9 it leaves 8, and
  // -9 needs five bits, 10111, even when the width asks for four.
  less.Subtract(TBitNumber(1));
  std::size_t need = less.BitLength() + 1;
  std::size_t n = width > 0 && static_cast<std::size_t>(width) > need ? static_cast<std::size_t>(width) : need;
  std::string bits = magnitude.ToBinary();
  // TwosComplement does not lengthen its text, so the zeros that turn into sign bits must be in
  // place first: 5 becomes 0101 and then 1011.
  if (bits.size() < n) bits.insert(0, n - bits.size(), '0');
  TMyString work(bits.c_str());
  TwosComplement(work, static_cast<int>(n));
  return std::string(static_cast<const char*>(work));
}

std::string ZeroPadded(int width, const std::string& text) {
  TMyString out;
  LeftZeroPad(width, text.c_str(), out);
  return std::string(static_cast<const char*>(out));
}

// "%f" of the value, whatever the locale.
std::string FixedSix(double v) {
  // The largest finite double has 309 digits before the point, so sign, point and six decimals fit
  // with room to spare.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  if (res.ec != std::errc()) return "0.000000";
  return std::string(buf, res.ptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Radix types

TRadixType GetRadixType(const char* name) {
  int i = BuiltInIndex(name);
  if (i >= 0) return static_cast<TRadixType>(i);
  // A name that is not built in counts as user-defined as soon as the diagram has one user radix,
  // even if that name is not in the list. Without user radixes it takes the default from the
  // options, and binary when that is missing or not built in either.
  if (GetUserDefinedRadixes()->getItemsInContainer() > 0) return RADIX_VARIES;
  TOptions* o = GetOptions();
  int d = o ? BuiltInIndex(o->DefaultRadix) : -1;
  return d >= 0 ? static_cast<TRadixType>(d) : RADIX_BIN;
}

// ---------------------------------------------------------------------------
// User-defined radixes

TUserDefinedRadix::TUserDefinedRadix(const char* name)
    : Name(name), DefaultRadix("hex"), Translations(new TRadixNodeList) {}

// The radix owns its nodes as well as the list that holds them, so the nodes go first.
TUserDefinedRadix::~TUserDefinedRadix() {
  Translations->flush(1);
  delete Translations;
}

// The node belongs to the radix from here on. Lookups take the first match in list order, so with
// duplicate values or translations the earlier node wins.
TRadixNode* TUserDefinedRadix::AddNode(const char* value, const char* translation) {
  auto* node = new TRadixNode(value, translation);
  Translations->addAtTail(node);
  return node;
}

// Asked afresh on each call, so the answer follows a change of the active diagram; the result
// should not be kept across one.
TUserDefinedRadixList* GetUserDefinedRadixes() {
  TUserDefinedRadixList* list = gActiveDiagram().userRadixes;
  return list ? list : &FallbackRadixes();
}

TUserDefinedRadix* FindUserDefinedRadix(const char* name) {
  if (!name) return nullptr;
  TUserDefinedRadixList* list = GetUserDefinedRadixes();
  for (DListIterator<TUserDefinedRadix*> it(list); it.NotAtTail(); it.PostInc())
    if (it.Current()->Name == name) return it.Current();
  return nullptr;
}

bool IsRadixNameExists(const char* name) {
  return BuiltInIndex(name) >= 0 || FindUserDefinedRadix(name) != nullptr;
}

// An unknown name leaves defaultRadix as the caller set it. TranslateUserDefinedBinary relies on
// this by putting "hex" there before the call.
TRadixNodeIterator GetRadixNodeIterator(const char* radixName, TMyString& defaultRadix) {
  TUserDefinedRadix* r = FindUserDefinedRadix(radixName);
  if (!r) {
    TRadixNodeIterator end(EmptyNodeList());
    return end;
  }
  defaultRadix = r->DefaultRadix;
  return TRadixNodeIterator(r->Translations);
}

// Tests bare digits without a radix prefix, unlike IsValidForRadix. Letter case matters for the
// unknown states: capitals in hexadecimal, small letters in binary. An empty value passes under
// the four names listed, and another radix name answers false.
bool IsValidUnderRadix(const TMyString& value, const TMyString& radixName) {
  bool (*ok)(char) = nullptr;
  if (radixName == "dec" || radixName == "signed")
    ok = [](char c) { return IsDigit(c); };
  else if (radixName == "hex")
    ok = [](char c) { return IsHexDigitChar(c) || c == 'X' || c == 'Z'; };
  else if (radixName == "bin")
    ok = [](char c) { return c == '0' || c == '1' || c == 'x' || c == 'z'; };
  else
    return false;
  for (const char* p = value; *p; ++p)
    if (!ok(*p)) return false;
  return true;
}

// ReadRadixRecord takes words 1 and 3 of each line, so the keywords must keep their places around
// the two fields, and the closing "!" is what ends the record there.
void PrintOnRadix(const TUserDefinedRadix* radix, std::ostream& os) {
  if (!radix) return;
  os << "RADIX\t";
  WriteField(os, radix->Name);
  os << "\tDEFAULT\t";
  WriteField(os, radix->DefaultRadix);
  os << '\n';
  for (DListIterator<TRadixNode*> it(radix->Translations); it.NotAtTail(); it.PostInc()) {
    os << "BINARY_VALUE\t";
    WriteField(os, it.Current()->Value);
    os << "\tTRANSLATION\t";
    WriteField(os, it.Current()->Translation);
    os << '\n';
  }
  os << "!\n";
}

void PrintOnRadixes(const TUserDefinedRadixList& list, std::ostream& os) {
  for (const DListElement<TUserDefinedRadix*>* e = list.head.next; e != &list.tail; e = e->next)
    PrintOnRadix(e->item, os);
}

// ---------------------------------------------------------------------------
// Stimulus-export helpers

const char* HexDigitToBinary(char digit) {
  // Small x and z come out as capitals. That matters later, because ConvertRawToExState treats
  // bits with small letters differently. A character that is no digit gives the empty text, so
  // callers append nothing for it.
  static const char* const kBits[16] = {"0000", "0001", "0010", "0011", "0100", "0101",
                                        "0110", "0111", "1000", "1001", "1010", "1011",
                                        "1100", "1101", "1110", "1111"};
  if (IsDigit(digit)) return kBits[digit - '0'];
  if (digit >= 'A' && digit <= 'F') return kBits[digit - 'A' + 10];
  if (digit >= 'a' && digit <= 'f') return kBits[digit - 'a' + 10];
  if (digit == 'X' || digit == 'x') return "XXXX";
  if (digit == 'Z' || digit == 'z') return "ZZZZ";
  return "";
}

bool IsFileHandle(const char* text) { return text && text[0] == '@'; }

void LeftZeroPad(int width, const char* text, TMyString& out) {
  width = BoundedWidth(width);
  text = Safe(text);
  std::size_t n = std::strlen(text);
  // Text that already fills the width is passed on whole; nothing is cut off here.
  if (width <= 0 || n >= static_cast<std::size_t>(width)) {
    // The caller may pass the buffer of out itself as the text, and then there is nothing to copy.
    if (static_cast<const char*>(out) != text) out = text;
    return;
  }
  char first = text[0] == '\'' ? (n > 2 ? text[2] : '\0') : text[0];
  // An unknown or high-impedance leading bit is extended instead of zero: "X1" at width 4 becomes
  // "XXX1", while "11" becomes "0011".
  char pad = IsXZ(first) ? first : '0';
  std::string s(static_cast<std::size_t>(width) - n, pad);
  s += text;
  Assign(out, s);
}

// ---------------------------------------------------------------------------
// Predicates

const char* SkipPrefix(const char* text, char letter) {
  // The answer points into the given text, or at a constant empty text for null, so it lives no
  // longer than its argument. The prefix letter is compared in exact case.
  text = Safe(text);
  return text[0] == '\'' && text[1] == letter ? text + 2 : text;
}

bool IsXZState(const char* text) {
  text = Safe(text);
  for (const char* p = text; *p; ++p)
    if (IsXZ(*p)) return true;
  return false;
}

// The weak levels H and L count as binary here, although IsConvertibleBinary refuses them because
// they have no digit in another radix.
bool IsRawBinary(const char* text) {
  text = Safe(text);
  if (!*text) return false;
  for (const char* p = text; *p; ++p) {
    char c = ToUpper(*p);
    if (c != '0' && c != '1' && c != 'H' && c != 'L' && c != 'X' && c != 'Z') return false;
  }
  return true;
}

bool IsBinary(const char* text) { return IsRawBinary(SkipPrefix(text, 'b')); }

bool IsConvertibleBinary(const char* text) {
  const char* s = SkipPrefix(text, 'b');
  const std::size_t n = std::strlen(s);
  if (n == 0) return false;
  // The digits are the groups of four counted from the last bit.  An
  // unknown or high-impedance digit needs all four of its bits the same
  // letter; a group that mixes them with known bits (or a short leading
  // group that holds one) has no digit, and the value stays binary.
  for (std::size_t end = n; end > 0;) {
    const std::size_t begin = end >= 4 ? end - 4 : 0;
    const char first = s[begin];
    // "10XXXX" passes: the last group is one whole unknown digit and the leading "10" is known.
    // "X0001" fails, because its leading group is a single X and not four.
    bool known = true, same = end - begin == 4 && IsXZ(first);
    for (std::size_t i = begin; i < end; ++i) {
      const char c = s[i];
      if (c != '0' && c != '1') known = false;
      if (c != first) same = false;
    }
    if (!known && !same) return false;
    end = begin;
  }
  return true;
}

bool IsRawDecimal(const char* text) {
  text = Safe(text);
  if (!*text) return false;
  for (const char* p = text; *p; ++p)
    if (!IsDigit(*p)) return false;
  return true;
}

bool IsDecimal(const char* text) { return IsRawDecimal(SkipPrefix(text, 'd')); }

bool IsRawSignedDecimal(const char* text) {
  text = Safe(text);
  if (!*text) return false;
  if (!IsDigit(text[0]) && text[0] != '-') return false;
  for (const char* p = text + 1; *p; ++p)
    if (!IsDigit(*p)) return false;
  return true;
}

bool IsSignedDecimal(const char* text) { return IsRawSignedDecimal(SkipPrefix(text, 's')); }

bool IsRawHex(const char* text) {
  text = Safe(text);
  if (!*text) return false;
  for (const char* p = text; *p; ++p)
    if (!IsHexDigitChar(*p) && !IsXZ(*p)) return false;
  return true;
}

bool IsHex(const char* text) { return IsRawHex(SkipPrefix(text, 'h')); }

bool IsRawASCII(const char* text) { return text && *text; }

bool IsASCII(const char* text) { return IsRawASCII(SkipPrefix(text, 'a')); }

bool IsUserDefined(const char* text) { return text && *text; }

// Takes digits with at most one point, and neither sign nor exponent. IsReal allows a minus sign
// in front; VoltageToBinary uses this stricter form.
bool IsValidRealState(const char* text) {
  text = Safe(text);
  if (!*text) return false;
  int points = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == '.') {
      if (++points > 1) return false;
    } else if (!IsDigit(*p)) {
      return false;
    }
  }
  return true;
}

bool IsReal(const char* text) {
  text = Safe(text);
  return IsValidRealState(text[0] == '-' ? text + 1 : text);
}

// Real and unknown radixes are not checked at all, so they come back true; VoltageToBinary tests a
// real text itself.
bool IsValidForRadix(const char* text, int type) {
  switch (type) {
    case RADIX_BIN: return IsBinary(text);
    case RADIX_DEC: return IsDecimal(text);
    case RADIX_SIGNED: return IsSignedDecimal(text);
    case RADIX_HEX: return IsHex(text);
    case RADIX_ASCII: return IsASCII(text);
    case RADIX_VARIES: return IsUserDefined(text);
    default: return true;
  }
}

// ---------------------------------------------------------------------------
// Into binary text

void HexToBinary(const char* hex, TMyString& out) {
  // "1A" gives 11010, since the first digit loses its leading zeros and later digits keep all four
  // bits. A first digit 0 adds nothing, so "0" alone gives the empty text; ConvertExStateToRaw
  // then pads it to the width.
  const char* s = SkipPrefix(hex, 'h');
  std::string bits;
  bits.reserve(std::strlen(s) * 4);
  bool first = true;
  for (const char* p = s; *p; ++p) {
    const char* digit = HexDigitToBinary(*p);
    if (first) {
      first = false;
      // The first digit without its leading zeros.
      while (*digit == '0') ++digit;
    }
    bits += digit;
  }
  Assign(out, bits);
}

void IntegerValueToBinary(int value, TMyString& out) {
  if (value == 0) {
    out = "0";
    return;
  }
  // Through unsigned, a negative value shows its 32-bit two's complement, so -1 gives 32 ones; 5
  // gives 101.
  auto u = static_cast<unsigned>(value);
  std::string bits;
  bool started = false;
  for (int bit = 31; bit >= 0; --bit) {
    bool one = (u >> bit) & 1u;
    if (one) started = true;
    if (started) bits += one ? '1' : '0';
  }
  Assign(out, bits);
}

void DecimalToBinary(const char* dec, TMyString& out) {
  Assign(out, TBitNumber::FromDecimal(SkipPrefix(dec, 'd')).ToBinary());
}

namespace {
void SignedMagnitudeToBinary(bool negative, const TBitNumber& magnitude, int width, TMyString& out) {
  // Zero is settled first for both signs, because NegativeBits takes one off the magnitude.
  if (magnitude.IsZero()) {
    LeftZeroPad(width, "0", out);
    return;
  }
  if (!negative) {
    Assign(out, ZeroPadded(width, magnitude.ToBinary()));
    return;
  }
  Assign(out, NegativeBits(magnitude, width));
}
}  // namespace

void SignedToBinary(int width, const char* text, TMyString& out) {
  width = BoundedWidth(width);
  const char* s = SkipPrefix(text, 's');
  bool negative = s[0] == '-';
  // A leading plus is skipped too, though IsSignedDecimal does not let one through on the way from
  // ConvertExStateToRaw.
  if (negative || s[0] == '+') ++s;
  SignedMagnitudeToBinary(negative, TBitNumber::FromDecimal(s), width, out);
}

void SignedValueToBinary(long long value, int width, TMyString& out) {
  width = BoundedWidth(width);
  bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude 2^63
  // does not fit the signed type.
  unsigned long long magnitude =
      negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  SignedMagnitudeToBinary(negative, TBitNumber(magnitude), width, out);
}

void TwosComplement(TMyString& bits, int width) {
  int n = static_cast<int>(bits.Len());
  if (n == 0 || width <= 0) return;
  if (width < n) n = width;
  std::string work(static_cast<const char*>(bits));
  bool seenOne = false;
  // Works from the last bit: everything up to and including the lowest 1 stays, and the bits to
  // its left are flipped, so 0110 becomes 1010. No carry is needed, and characters other than 0
  // and 1 stay as they are.
  for (int i = n - 1; i >= 0; --i) {
    char& c = work[static_cast<std::size_t>(i)];
    if (!seenOne) {
      if (c == '1') seenOne = true;
    } else if (c == '1') {
      c = '0';
    } else if (c == '0') {
      c = '1';
    }
  }
  Assign(bits, work);
}

void CharTo8BitBinaryString(char c, TMyString& out) {
  // As an unsigned value, a character above 127 shifts without dragging its sign along; 'A', which
  // is 65, gives 01000001.
  auto u = static_cast<unsigned char>(c);
  char bits[9];
  for (int i = 0; i < 8; ++i) bits[i] = (u >> (7 - i)) & 1u ? '1' : '0';
  bits[8] = '\0';
  out = bits;
}

void ASCIIToBinary(const char* text, TMyString& out) {
  const char* s = SkipPrefix(text, 'a');
  std::string bits;
  bits.reserve(std::strlen(s) * 8);
  auto escapeDigit = [](char c) { return IsHexDigitChar(c) || IsXZ(c); };
  for (const char* p = s; *p;) {
    // Reads back the escapes BinaryToASCII writes. The short-circuit tests keep p[2] from being
    // read past the end, and a backslash without two such digits counts as an ordinary character.
    if (p[0] == '\\' && escapeDigit(p[1]) && escapeDigit(p[2])) {
      // One byte written as two hex digits: four bits each, so that an
      // unknown low digit behind a 0 stays where it is (\0X is 0000XXXX).
      bits += HexDigitToBinary(p[1]);
      bits += HexDigitToBinary(p[2]);
      p += 3;
      continue;
    }
    auto u = static_cast<unsigned char>(*p++);
    for (int i = 7; i >= 0; --i) bits += (u >> i) & 1u ? '1' : '0';
  }
  // "A" comes out as 1000001, seven bits; ConvertExStateToRaw restores the width. Text whose bits
  // are all zero gives the empty text.
  std::size_t first = bits.find_first_not_of('0');
  Assign(out, first == std::string::npos ? std::string() : bits.substr(first));
}

void LeftVerilogPad(int width, const char* bin, TMyString& out) {
  const char* s = SkipPrefix(bin, 'b');
  std::size_t n = std::strlen(s);
  // The first bit is repeated to the left unless it is 1 or missing, so "1" at width 4 becomes
  // 0001 and "Z1" becomes ZZZ1. Weak levels are extended in the same way.
  char pad = s[0] == '\0' || s[0] == '1' ? '0' : s[0];
  std::string r;
  if (width > 0 && n < static_cast<std::size_t>(width)) r.assign(static_cast<std::size_t>(width) - n, pad);
  r += s;
  Assign(out, r);
}

void VoltageToBinary(int width, double low, double high, const char* text, TMyString& out) {
  text = Safe(text);
  // Text made of bits is taken as bits before it is read as a voltage: "1" stays the bit 1, while
  // "1.0" is scaled between low and high.
  if (IsBinary(text)) {
    ConvertExStateToBinaryXZ(text, out);
    return;
  }
  // Text that is no voltage goes out unchanged, and ConvertExStateToRadix then recognizes that it
  // holds no bits and keeps the original value.
  if (!*text || !IsValidRealState(text)) {
    out = text;
    return;
  }
  double v = kv::ParseDouble(text);
  if (width <= 0) width = 1;
  std::string code;
  double span = high - low;
  // The codes run from all zeros at low to all ones at high; a voltage
  // outside that range takes the nearest end, and with no range at all
  // every voltage is the all-zeros code.
  if (!(span > 0.0) || !std::isfinite(span) || !(v > low)) {
    code = "0";
  } else if (v >= high) {
    code.assign(static_cast<std::size_t>(width), '1');
  } else if (width <= 52) {
    // Up to 52 bits the number of steps is exact in a double. At width 2 from 0 to 3 a step is 1,
    // and 1.6 becomes trunc(2.1), which is 2, so the code is 10. The two limits after it catch
    // rounding at the ends.
    double steps = std::ldexp(1.0, width) - 1.0;
    double step = span / steps;
    double c = std::trunc((v - low) / step + 0.5);
    if (c < 0.0) c = 0.0;
    if (c > steps) c = steps;
    code = TBitNumber(static_cast<std::uint64_t>(c)).ToBinary();
  } else {
    // Too wide for a double: code = floor(f * (2^w - 1) + 1/2), worked out
    // exactly from the fraction f = m * 2^(e - 53).
    double f = (v - low) / span;
    int e = 0;
    double mant = std::frexp(f, &e);
    auto m = static_cast<std::uint64_t>(std::ldexp(mant, 53));
    // Here f lies above 0 and does not exceed 1, so e is at most 1 and shift at least 52; the
    // shift by shift - 1 below therefore cannot go negative.
    int shift = 53 - e;
    TBitNumber n = TBitNumber(m);
    // Multiplies m by 2^w - 1 as a shift and a subtraction. For f = 0.5, m is 2^52 and shift is
    // 53, and adding the half before shifting back gives 2^(w-1): a 1 followed by zeros.
    n.ShiftLeft(static_cast<std::size_t>(width)).Subtract(TBitNumber(m));
    TBitNumber half(1);
    half.ShiftLeft(static_cast<std::size_t>(shift - 1));
    n.Add(half).ShiftRight(static_cast<std::size_t>(shift));
    code = n.ToBinary();
  }
  LeftZeroPad(width, code.c_str(), out);
}

// The iterator comes by value, so the caller's stays where it is. A text without a matching
// translation is left alone and is then read as a value in the default radix.
void UserDefinedToExState(TRadixNodeIterator nodes, TMyString& text) {
  for (; nodes.NotAtTail(); nodes.PostInc()) {
    TRadixNode* node = nodes.Current();
    if (node && node->Translation == text) {
      text = node->Value;
      return;
    }
  }
}

bool ConvertExStateToRaw(int width, const char* text, const char* radixName, int type,
                         TMyString& out) {
  const TMyString input(Safe(text));  // out may be the text itself
  text = input;
  out = "";
  // From here on, a false answer usually comes with an empty out; when the text does not fit its
  // radix, nothing has been written.
  if (!IsValidForRadix(text, type)) return false;
  TMyString bits;
  switch (type) {
    // Only binary extends the leading bit whatever it is; the other radixes pad with zeros unless
    // the first bit is X or Z.
    case RADIX_BIN:
      LeftVerilogPad(width, text, out);
      return true;
    case RADIX_DEC:
      DecimalToBinary(text, bits);
      LeftZeroPad(width, bits, out);
      return true;
    case RADIX_SIGNED:
      SignedToBinary(width, text, out);
      return true;
    case RADIX_HEX:
      HexToBinary(text, bits);
      LeftZeroPad(width, bits, out);
      return true;
    case RADIX_ASCII:
      ASCIIToBinary(text, bits);
      LeftZeroPad(width, bits, out);
      return true;
    case RADIX_VARIES: {
      TUserDefinedRadix* radix = FindUserDefinedRadix(radixName);
      if (!radix) return false;
      // The shown form "'name:translation" stands for the translation.
      TMyString value(text + UserRadixPrefixLength(text, radixName));
      // With "red" standing for "2", default hex and width 4, "'color:red" loses its prefix,
      // becomes "2" and then 0010.
      UserDefinedToExState(TRadixNodeIterator(radix->Translations), value);
      const char* def = radix->DefaultRadix;
      int defType = BuiltInIndex(def);
      // Refusing a default radix that is itself user-defined keeps the call below to one level of
      // recursion.
      if (defType < 0 || defType == RADIX_VARIES) return false;
      return ConvertExStateToRaw(width, value, def, defType, out);
    }
    // Real text needs a voltage range, which this function does not have, so out stays empty
    // although the answer is true. ConvertExStateToRadix sends a real source to VoltageToBinary
    // instead.
    case RADIX_REAL:
      return true;
    case RADIX_UNKNOWN:
      return false;
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// Out of binary text

namespace {
bool AllBinary(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] != '0' && s[i] != '1') return false;
  return true;
}
}  // namespace

// Only known bits have a decimal value; on false, out keeps what it held.
bool BinaryToDecimal(const char* bin, TMyString& out) {
  bin = Safe(bin);
  std::size_t n = std::strlen(bin);
  if (n == 0 || !AllBinary(bin, n)) return false;
  Assign(out, TBitNumber::FromBinary(bin, n).ToDecimal());
  return true;
}

bool BinaryToSigned(const char* bin, TMyString& out) {
  bin = Safe(bin);
  std::size_t n = std::strlen(bin);
  if (n == 0 || !AllBinary(bin, n)) return false;
  TBitNumber value = TBitNumber::FromBinary(bin, n);
  // The sign is the first bit at the text's own length, so 011 is 3 and 11 is -1. For 1011 the
  // value is 11, and 16 - 11 gives "-5".
  if (bin[0] != '1') {
    Assign(out, value.ToDecimal());
    return true;
  }
  // -(2^n - value)
  TBitNumber full(1);
  full.ShiftLeft(n).Subtract(value);
  Assign(out, "-" + full.ToDecimal());
  return true;
}

bool BinaryToIntegerValue(const char* bin, unsigned long long& value) {
  bin = Safe(bin);
  std::size_t n = std::strlen(bin);
  // Empty text sets the value to 0 along with the false answer; the other failures leave the value
  // untouched.
  if (n == 0) {
    value = 0;
    return false;
  }
  if (!AllBinary(bin, n)) return false;
  std::uint64_t v = 0;
  if (!TBitNumber::FromBinary(bin, n).ToUInt64(v)) return false;
  value = v;
  return true;
}

bool Get8BitValueFrom(const char* bin, int start, int& value) {
  bin = Safe(bin);
  long n = static_cast<long>(std::strlen(bin));
  long last = static_cast<long>(start) + 7;
  if (last < 0 || last >= n) return false;
  int v = 0;
  // A negative start means the byte begins before the text, and the missing leading bits count as
  // zeros: "101" read from -5 gives 5.
  for (long i = start < 0 ? 0 : start; i <= last; ++i) {
    char c = bin[i];
    if (c != '0' && c != '1') return false;
    v = (v << 1) | (c == '1');
  }
  value = v;
  return true;
}

bool BinaryToASCII(const char* bin, TMyString& out) {
  bin = Safe(bin);
  long n = static_cast<long>(std::strlen(bin));
  out = "";
  if (n == 0) return false;
  std::string text;
  static const char kHex[] = "0123456789abcdef";
  // Bytes are counted from the last bit, so the first one may be short. Twelve bits start at -4
  // and then at 4; eight bits start at 0.
  for (long start = ((n - 1) % 8) - 7; start < n; start += 8) {
    int v = 0;
    // One unknown bit ends the conversion with the characters read so far in out;
    // ConvertRawToExState then replaces them with the binary form.
    if (!Get8BitValueFrom(bin, static_cast<int>(start), v)) {
      Assign(out, text);
      return false;
    }
    if (v >= 32 && v <= 127) {
      text += static_cast<char>(v);
    } else {
      text += '\\';
      text += kHex[(v >> 4) & 0xF];
      text += kHex[v & 0xF];
    }
  }
  Assign(out, text);
  return true;
}

bool BinaryToHex(const char* bin, TMyString& out) {
  std::string work(Safe(bin));
  std::string digits;  // least significant first
  static const char kHex[] = "0123456789ABCDEF";
  // A digit is X or Z only when all its bits are: a group that mixes
  // unknown and known bits has no hexadecimal digit.
  while (!work.empty()) {
    // Groups are taken from the end, so only the leading group can be shorter than four bits:
    // 101111 gives F and then 2, turned round to "2F" at the end.
    const std::size_t size = std::min<std::size_t>(4, work.size());
    const char* g = work.c_str() + work.size() - size;
    int x = 0, z = 0, bits = 0, v = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const char c = g[i];
      if (c == 'X' || c == 'x') ++x;
      else if (c == 'Z' || c == 'z') ++z;
      else if (c == '0' || c == '1') ++bits;
      v = (v << 1) | (c == '1');
    }
    const int all = static_cast<int>(size);
    // A short group has a digit only when its bits are known; X and Z need a full four, in
    // agreement with IsConvertibleBinary.
    if (bits == all) digits += kHex[v];
    else if (x == 4) digits += 'X';
    else if (z == 4) digits += 'Z';
    else {
      Assign(out, work);
      return false;
    }
    work.resize(work.size() - size);
  }
  Assign(out, std::string(digits.rbegin(), digits.rend()));
  return true;
}

const char* PerlBinaryToHex(const char* bin, TMyString& out) {
  BinaryToHex(bin, out);
  return out;
}

void BinaryToVoltage(int width, double low, double high, const char* bin, TMyString& out) {
  bin = Safe(bin);
  // Unknown bits have no voltage, so the value is given as prefixed binary.
  if (IsXZState(bin)) {
    Assign(out, std::string("'b") + bin);
    return;
  }
  std::size_t n = std::strlen(bin);
  if (width <= 0) width = static_cast<int>(n ? n : 1);
  // The code as a fraction of the all-ones code.  Up to 64 bits the code is
  // exact; wider codes take their 64 most significant bits (2^w - 1 and 2^w
  // are then the same to the precision of the result).
  long double ratio = 0.0L;
  TBitNumber code = AllBinary(bin, n) ? TBitNumber::FromBinary(bin, n) : TBitNumber();
  if (width <= 64) {
    std::uint64_t c = 0;
    if (!code.ToUInt64(c)) c = ~std::uint64_t{0};
    // Dividing by the all-ones code makes it reach high exactly, as in VoltageToBinary. At width 2
    // from 0 to 3, the code 10 is 2/3 of the range and gives "2.000000".
    long double steps = std::ldexp(1.0L, width) - 1.0L;
    ratio = static_cast<long double>(c) / steps;
  } else {
    std::size_t len = code.BitLength();
    std::size_t drop = len > 64 ? len - 64 : 0;
    TBitNumber top(code);
    top.ShiftRight(drop);
    std::uint64_t t = 0;
    top.ToUInt64(t);
    // Undoes the dropped bits and divides by 2^width in one step. For 100 ones, drop is 36 and t
    // is just under 2^64, so the ratio comes to 1.
    ratio = std::ldexp(static_cast<long double>(t),
                       static_cast<int>(drop) - width);
  }
  double v = static_cast<double>(ratio * (static_cast<long double>(high) - low) + low);
  Assign(out, FixedSix(v));
}

void TranslateUserDefinedBinary(int width, const char* bin, const char* radixName, int type,
                                TMyString& out) {
  (void)type;
  // A radix the diagram does not have (deleted, or misspelt in a file)
  // shows its values in hexadecimal, the default radix of a new radix.
  TMyString def("hex");
  // Fills in def only when the radix exists, so both the table and its default radix come from
  // this one call.
  TRadixNodeIterator nodes = GetRadixNodeIterator(radixName, def);
  int defType = BuiltInIndex(def);
  if (defType < 0 || defType == RADIX_VARIES) defType = RADIX_HEX;
  // The table is written in the default radix, so the bits are put into that form before the
  // lookup. Because defType is never Varies here, the call does not come back to this function.
  ConvertRawToExState(width, bin, radixName, defType, out);
  // The values of the table are written without prefix and leading zeros.
  const char* shown = SkipPrefix(out, 'b');
  while (shown[0] == '0' && shown[1]) ++shown;
  // For default hex the bits 0010 show as "2" and match the node with that value; for default
  // binary "'b0010" is compared as "10". Letter case is ignored. The compared text lies inside
  // out, so out must not change before a match is found, and without one it keeps the
  // default-radix form.
  for (; nodes.NotAtTail(); nodes.PostInc()) {
    TRadixNode* node = nodes.Current();
    if (node && strcasecmp(node->Value, shown) == 0) {
      out = node->Translation;
      return;
    }
  }
}

void ConvertRawToExState(int width, const char* raw, const char* radixName, int type,
                         TMyString& out) {
  const TMyString input(Safe(raw));  // out may be the bits themselves
  raw = input;
  out = "";
  // Small x or z takes the short way, without padding to the width. A radix name that resolves to
  // Varies goes on to the switch, which writes out anew, so that its translation table is still
  // consulted.
  bool lowerXZ = std::strchr(raw, 'x') || std::strchr(raw, 'z');
  if (lowerXZ) {
    ConvertBinaryXZToExState(raw, out, type);
    if (GetRadixType(radixName) != RADIX_VARIES) return;
  }
  TMyString text;
  bool ok = true;
  switch (type) {
    case RADIX_BIN:
      LeftVerilogPad(width, raw, text);
      Assign(out, std::string("'b") + static_cast<const char*>(text));
      return;
    case RADIX_DEC:
    case RADIX_SIGNED:
    case RADIX_HEX:
    case RADIX_ASCII:
      // Tested for decimal and text as well as hexadecimal. Whole unknown digits pass this test
      // and are then caught by the ok flag, since only hexadecimal has a digit for them.
      if (!IsConvertibleBinary(raw)) {
        PrefixIfNonConvertibleBinary(raw, out);
        return;
      }
      if (type == RADIX_DEC) ok = BinaryToDecimal(raw, out);
      else if (type == RADIX_SIGNED) ok = BinaryToSigned(raw, out);
      else if (type == RADIX_HEX) ok = BinaryToHex(raw, out);
      else ok = BinaryToASCII(raw, out);
      // Bits the converter cannot read (whole unknown digits in decimal or
      // text) are given as binary rather than as nothing.
      if (!ok) PrefixIfNonConvertibleBinary(raw, out);
      return;
    case RADIX_VARIES:
      TranslateUserDefinedBinary(width, raw, radixName, type, text);
      // This is the form UserRadixPrefixLength recognizes, so the value can be read back with the
      // same radix name.
      Assign(out, std::string("'") + Safe(radixName) + ":" + static_cast<const char*>(text));
      return;
    // Real and unknown types have no form here; a real target goes to BinaryToVoltage instead.
    default:
      out = "";
      return;
  }
}

void ConvertBinaryXZToExState(const char* bin, TMyString& out, int type) {
  bin = Safe(bin);
  // Binary is given without a prefix here, unlike in the switch of ConvertRawToExState. In
  // hexadecimal "xxxx" becomes "X", while "xx01" has no digit and becomes "'bxx01".
  if (type == RADIX_BIN) {
    out = bin;
  } else if (type == RADIX_HEX) {
    if (!IsConvertibleBinary(bin) || !BinaryToHex(bin, out)) PrefixIfNonConvertibleBinary(bin, out);
  } else {
    Assign(out, std::string("'b") + bin);
  }
}

void PrefixIfNonConvertibleBinary(const char* bin, TMyString& out) {
  bin = Safe(bin);
  // Text that holds something other than bits gets no prefix. When out already owns the text,
  // nothing is copied.
  if (IsRawBinary(bin)) Assign(out, std::string("'b") + bin);
  else if (static_cast<const char*>(out) != bin) out = bin;
}

// Drops each quote and each small b wherever it stands. VoltageToBinary calls it after IsBinary,
// when those characters can only be the prefix.
void ConvertExStateToBinaryXZ(const char* text, TMyString& out) {
  std::string r;
  for (const char* p = Safe(text); *p; ++p)
    if (*p != '\'' && *p != 'b') r += *p;
  Assign(out, r);
}

// ---------------------------------------------------------------------------
// Composite conversions

const char* SetToIndividualRadix(const char* value, const char* radixName) {
  // A value's own prefix outranks the radix it is stored under; without a quote the given name is
  // handed back. The name returned for a user-defined radix belongs to that radix and must not be
  // used after the radix is gone.
  if (!value || value[0] != '\'') return radixName;
  // "'name:..." of a user-defined radix (whose name may begin with one of
  // the prefix letters).
  if (TUserDefinedRadix* r = RadixOfUserPrefix(value)) return r->Name;
  switch (value[1]) {
    case 'a': return "ASCII";
    case 'b': return "bin";
    case 'd': return "dec";
    case 'h': return "hex";
    case 'r': return "real";
    case 's': return "signed";
    default: return radixName;
  }
}

TMyString ConvertExStateToRadix(const char* value, const char* fromRadix, const char* toRadix,
                                double low, double high, int width) {
  width = BoundedWidth(width);
  value = Safe(value);
  TMyString result;
  // A file handle is no value to convert and passes through as it is.
  if (value[0] == '@') {
    result = value;
    return result;
  }
  // Must come before the types are worked out, so that "'hF" in a decimal row is read as
  // hexadecimal. At width 8 it becomes 00001111, and in decimal "15".
  fromRadix = SetToIndividualRadix(value, fromRadix);
  int fromType = GetRadixType(fromRadix);
  int toType = GetRadixType(toRadix);

  TMyString raw;
  if (fromType == RADIX_REAL) {
    const char* v = value;
    if (v[0] == '\'') {
      // A voltage that names its own radix is scaled between 0 and 5.
      v = std::strncmp(v, "'real:", 6) == 0 ? v + 6 : SkipPrefix(v, 'r');
      // The replaced range also applies on the way out, when BinaryToVoltage writes a real target.
      low = 0.0;
      high = 5.0;
    }
    VoltageToBinary(width, low, high, v, raw);
  } else if (!ConvertExStateToRaw(width, value, fromRadix, fromType, raw)) {
    // A value that does not fit its source radix gives an empty result, not the original text.
    return result;
  }

  // Binary needs no whole digits, so a value such as 1X goes to it directly; the other targets
  // require groups they can show.
  if (IsConvertibleBinary(raw) || toType == RADIX_BIN) {
    if (toType == RADIX_REAL)
      BinaryToVoltage(width, low, high, raw, result);
    else
      ConvertRawToExState(width, raw, toRadix, toType, result);
  } else if (IsXZState(raw) || IsRawBinary(raw)) {
    // Unknown bits that make no whole digit, and weak levels, are shown as
    // binary.
    Assign(result, std::string("'b") + static_cast<const char*>(raw));
  } else {
    // Not binary at all (a text no radix can read): kept as it was.
    result = value;
  }
  return result;
}

void ConvertUserDefinedToExState(const char* value, const char* radixName, TMyString& out) {
  value = Safe(value);
  TMyString def;
  TRadixNodeIterator nodes = GetRadixNodeIterator(radixName, def);
  TMyString text(value + UserRadixPrefixLength(value, radixName));
  UserDefinedToExState(nodes, text);
  std::string r("'");
  // The first letter of the default radix serves as the prefix: with default hex and "red"
  // standing for "2", "'color:red" becomes "'h2". When the radix is unknown, def is empty and only
  // the quote is put in front.
  if (def.Len()) r += def[0];
  r += static_cast<const char*>(text);
  Assign(out, r);
}

// ---------------------------------------------------------------------------
// The RADIX record

namespace {

// What NextRecordLine found. End is the closing "!", while BlockLine and EndOfInput both mean that
// the record stopped without one.
enum class TRecordLine { Line, End, BlockLine, EndOfInput };

// The next line of a record.  A block line is given back to the input, so
// that the block dispatch reads it next; the line counter goes back with it.
TRecordLine NextRecordLine(TFileParse& in, int& blockLine) {
  // Taken before the line is read, because this is the place a block line must be returned to.
  TLineMark mark = MarkLine(in);
  if (!in.GetLine()) return TRecordLine::EndOfInput;
  if (std::strcmp(in.words[0], "!") == 0) return TRecordLine::End;
  if (!IsBlockLine(in)) return TRecordLine::Line;
  // The number is saved first, since the rewind also sets the line counter back.
  blockLine = in.lineCount;
  // ReadRadixRecord still takes words[0] for its message afterwards, so it relies on the rewind
  // leaving the words in place.
  RewindToMark(in, mark);
  return TRecordLine::BlockLine;
}

// A line with too few words gives the empty text instead of reaching past wordCount.
TMyString Word(TFileParse& in, int i) {
  return i < in.wordCount ? TMyString(in.words[i]) : TMyString();
}

}  // namespace

bool ReadRadixRecord(TFileParse& in) {
  int mode = in.GetOpenMode();
  // In library and filter mode the record is still read to its end, so that the input stands
  // behind it, but no radix is made.
  bool keep = mode != kOpenLibrary && mode != kOpenFilter;
  int firstLine = in.lineCount;
  // The name is copied now, because the lines read below replace the words.
  TMyString name = Word(in, 1);

  TUserDefinedRadix* radix = nullptr;
  if (keep) {
    radix = new TUserDefinedRadix(name);
    radix->DefaultRadix = Word(in, 3);
    TUserDefinedRadixList* list = GetUserDefinedRadixes();
    // A radix read later takes the place of an earlier one with the same name. The search has to
    // run before the new radix is added, or it could find the new one.
    if (TUserDefinedRadix* old = FindUserDefinedRadix(name)) list->detach(old, 1);
    list->addAtTail(radix);
  }
  int blockLine = 0;
  for (;;) {
    switch (NextRecordLine(in, blockLine)) {
      case TRecordLine::End:
        return true;
      case TRecordLine::Line:
        if (radix) radix->AddNode(Word(in, 1), Word(in, 3));
        break;
      case TRecordLine::BlockLine:
        // The record ends here; the block after it is read as usual.
        in.SetReadCode(kReadEarlyEof, TMyString("The RADIX record \"") + name +
                                          "\" that begins at line " + TMyString(firstLine) +
                                          " has no closing \"!\"; it ends before line " +
                                          TMyString(blockLine) + " (\"" +
                                          static_cast<const char*>(in.words[0]) +
                                          "\"), which is read as the next block.");
        // The missing end is reported, but the answer stays true so that reading goes on with the
        // block line that was given back.
        in.ParseError();
        return true;
      case TRecordLine::EndOfInput:
        in.SetReadCode(kReadEarlyEof, TMyString("The RADIX record \"") + name +
                                          "\" that begins at line " + TMyString(firstLine) +
                                          " has no closing \"!\".");
        // Nothing follows that could still be read, so the caller gets false; nodes already added
        // stay in the radix.
        return false;
    }
  }
}
