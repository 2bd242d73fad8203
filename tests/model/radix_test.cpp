// Radix conversion of vector values: predicates, conversions into and out of
// binary text, voltages, user-defined radixes and their RADIX records, wide
// values, and a side-by-side check of bin, hex and decimal texts with
// iverilog.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/process.h"
#include "signal_testhost.h"
#include "support/testutil.h"

namespace {

// The text is copied into a std::string, so the expectations compare contents rather than
// pointers, and the result outlives the temporary TMyString that a conversion returns.
std::string S(const TMyString& s) { return std::string(static_cast<const char*>(s)); }

// The converters write through an output parameter, so f gets a fresh, empty TMyString on each
// call and its text is returned. The lambdas drop the converter's own return value, so a test that
// needs the success flag calls the converter directly.
template <class F>
std::string Out(F f) {
  TMyString out;
  f(out);
  return S(out);
}

class Radix : public RowTest {
 protected:
  // The diagram's radix STATE (default hex): 0 = IDLE, 1F = BUSY.
  TUserDefinedRadix* AddState() {
    // The pairs' values are digits of the radix's default radix, here hex. An 8-bit 00011111 is 1F
    // and so reads as BUSY, and 00000000 matches the pair written as a single 0.
    auto* r = new TUserDefinedRadix("STATE");
    r->AddNode("0", "IDLE");
    r->AddNode("1F", "BUSY");
    radixes.addAtTail(r);
    return r;
  }
};

// ---------------------------------------------------------------------------
// Predicates

TEST_F(Radix, Predicates) {
  // Bits are grouped in fours from the right, and each group must be all known or all one letter.
  // A short leading group may hold only 0 and 1. So "00xxxx00" fails, since it splits into 00xx
  // and xx00, while "ZZZZXXXX" passes with a different letter in each group. The weak levels H and
  // L have no hex digit, and empty text is refused.
  struct {
    const char* text;
    bool convertible;
  } convertible[] = {
      {"0XXXX", true}, {"000XXXX", true}, {"XXXX0000", true}, {"XXXX1", false}, {"'b1ZZZZ", true},
      {"0101", true},  {"XXX", false},    {"X0000", false},   {"10HX", false}, {"0XxX", false},
      {"", false},     {"XXXX000", false}, {"1H", false}, {"00xxxx00", false}, {"XXXXXXXX", true},
      {"ZZZZXXXX", true}, {"ZZXX", false}, {"XX", false},
  };
  for (const auto& c : convertible) EXPECT_EQ(IsConvertibleBinary(c.text), c.convertible) << c.text;

  // The prefix, the weak levels and both letter cases count as binary here, so passing this check
  // does not mean that the text can be written in hex: "1H" is refused by IsConvertibleBinary
  // above.
  EXPECT_TRUE(IsBinary("'b01hLxZ"));
  EXPECT_FALSE(IsBinary("012"));
  EXPECT_FALSE(IsRawBinary(""));
  EXPECT_TRUE(IsHex("'h1fXz"));
  EXPECT_FALSE(IsHex("1G"));
  // A minus sign is accepted only in front and only by the signed check; the plain decimal check
  // refuses it.
  EXPECT_TRUE(IsSignedDecimal("'s-12"));
  EXPECT_FALSE(IsSignedDecimal("1-2"));
  EXPECT_FALSE(IsDecimal("-1"));
  EXPECT_TRUE(IsReal("-2.5"));
  EXPECT_FALSE(IsReal("2.5.1"));
  // IsReal accepts this same text, but as a state a negative voltage is refused. That is why
  // "-2.5" comes through a real to hex conversion unchanged in NoStaleResults.
  EXPECT_FALSE(IsValidRealState("-2.5"));
  EXPECT_TRUE(IsXZState("01z"));
  EXPECT_FALSE(IsXZState("01HL"));
  EXPECT_TRUE(IsValidForRadix("anything at all", RADIX_REAL));
  // Whether empty text is valid depends on the radix: unknown takes it, hex does not.
  EXPECT_TRUE(IsValidForRadix("", RADIX_UNKNOWN));
  EXPECT_FALSE(IsValidForRadix("", RADIX_HEX));
  EXPECT_STREQ(SkipPrefix("'hFF", 'h'), "FF");
  // Only the prefix letter asked for is removed; with another letter the text comes back whole,
  // prefix included.
  EXPECT_STREQ(SkipPrefix("'hFF", 'd'), "'hFF");
}

// Runs of 4, 8 and 12 unknown or high-impedance bits at every offset of a
// 24-bit value: hexadecimal only where each digit's four bits are all
// known or all the one letter, else the value stays binary, and no known
// bit is ever shown as unknown.
TEST_F(Radix, UnknownRunsBecomeDigitsOnlyWhenAligned) {
  for (const char letter : {'x', 'z', 'X', 'Z'}) {
    for (const std::size_t run : {4u, 8u, 12u}) {
      // The offset counts bits from the right end, the side from which hex digits are grouped. The
      // bound keeps the run inside the 24 bits: a run of 12 ends with offset 12, where it covers
      // the top three digits.
      for (std::size_t offset = 0; offset + run <= 24; ++offset) {
        std::string bits(24, '0');
        // The pattern repeats every seven bits, which does not line up with the four-bit digits,
        // so the neighbouring digits vary. Without a run the value is 4C9932 in hex.
        for (std::size_t i = 0; i < 24; ++i) bits[i] = (i * 5 + 3) % 7 < 3 ? '1' : '0';
        // A run of four x at offset 4 overwrites bits 16 to 19 of the string, the fifth digit, and
        // the expected text becomes 4C99X2. At offset 5 it covers bits 15 to 18 and leaves two
        // mixed digits.
        for (std::size_t i = 0; i < run; ++i) bits[24 - offset - run + i] = letter;
        // Independently: the digits from the right, four bits each.
        std::string want;
        bool aligned = true;
        for (std::size_t d = 0; d < 6; ++d) {
          const std::string g = bits.substr(d * 4, 4);
          if (g.find(letter) == std::string::npos) {
            want += "0123456789ABCDEF"[std::stoi(g, nullptr, 2)];
          } else if (g == std::string(4, letter)) {
            // The digit for an unknown group is expected in upper case whichever case the bits
            // had, while a value that stays binary keeps its letters as given.
            want += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
          } else {
            aligned = false;
          }
        }
        // This checks the expectation itself. The run lengths are multiples of four, so both ends
        // of a run fall on digit borders exactly when its offset does.
        EXPECT_EQ(aligned, offset % 4 == 0) << bits;
        EXPECT_EQ(IsConvertibleBinary(bits.c_str()), aligned) << bits;
        const std::string shown = S(ConvertExStateToRadix(("'b" + bits).c_str(), "hex", "hex", 0, 0, 24));
        EXPECT_EQ(shown, aligned ? want : "'b" + bits) << bits;
        // The other radixes cannot write an unknown digit at all.
        EXPECT_EQ(S(ConvertExStateToRadix(("'b" + bits).c_str(), "hex", "dec", 0, 0, 24)), "'b" + bits) << bits;
      }
    }
  }
  // Short of a digit at the top: the leading group of two bits.
  EXPECT_EQ(S(ConvertExStateToRadix("'bxx000000", "hex", "hex", 0, 0, 8)), "'bxx000000");
  EXPECT_EQ(S(ConvertExStateToRadix("'b00xxxx00", "hex", "hex", 0, 0, 8)), "'b00xxxx00");
  EXPECT_EQ(S(ConvertExStateToRadix("'b000zzzz0", "hex", "hex", 0, 0, 8)), "'b000zzzz0");
  // The two literals join into nine bits, which group from the right as 0, xxxx and xxx0. The
  // middle group alone would be a digit, but the last one is mixed, so the whole value stays
  // binary.
  EXPECT_EQ(S(ConvertExStateToRadix("'b0xxx" "xxxx0", "hex", "hex", 0, 0, 9)), "'b0xxxxxxx0");
  EXPECT_EQ(S(ConvertExStateToRadix("'bxxxx0000", "hex", "hex", 0, 0, 8)), "X0");
}

TEST_F(Radix, RadixTypes) {
  const char* names[] = {"bin", "dec", "signed", "hex", "real", "ASCII", "Varies", "unknown"};
  // The expected type is the index in the array, so the order of the names has to follow the
  // numeric values of the radix types.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetRadixType(names[i]), i) << names[i];
  // Without user-defined radixes a strange name takes the default radix's
  // type (no options object: binary).
  EXPECT_EQ(GetRadixType("STATE"), RADIX_BIN);
  // The lookup above must come first, because adding a radix changes the answer for names that
  // match nothing. With STATE in the list even "Hex" gives RADIX_VARIES, though no radix has that
  // name.
  AddState();
  EXPECT_EQ(GetRadixType("STATE"), RADIX_VARIES);
  EXPECT_EQ(GetRadixType("Hex"), RADIX_VARIES) << "names compare exactly";
}

// ---------------------------------------------------------------------------
// Into binary text

TEST_F(Radix, IntoBinary) {
  // Each hex digit stands for four bits and the leading zeros are then dropped, so 0F gives 1111
  // and a plain 0 leaves no text at all. An unknown digit becomes four letters in upper case, as
  // 3z gives 11ZZZZ.
  EXPECT_EQ(Out([](TMyString& o) { HexToBinary("0", o); }), "");
  EXPECT_EQ(Out([](TMyString& o) { HexToBinary("'h1X", o); }), "1XXXX");
  EXPECT_EQ(Out([](TMyString& o) { HexToBinary("0F", o); }), "1111");
  EXPECT_EQ(Out([](TMyString& o) { HexToBinary("3z", o); }), "11ZZZZ");
  EXPECT_EQ(Out([](TMyString& o) { IntegerValueToBinary(-1, o); }), std::string(32, '1'));
  // Zero keeps one digit here, unlike HexToBinary, which returns empty text for it.
  EXPECT_EQ(Out([](TMyString& o) { IntegerValueToBinary(0, o); }), "0");
  EXPECT_EQ(Out([](TMyString& o) { IntegerValueToBinary(6, o); }), "110");
  // The result is two's complement in the given width: -3 in four bits is 16 - 3 = 13, or 1101.
  // The smallest value that fits in four bits is -8, checked below as 1000.
  EXPECT_EQ(Out([](TMyString& o) { SignedValueToBinary(-3, 4, o); }), "1101");
  EXPECT_EQ(Out([](TMyString& o) { SignedValueToBinary(0, 3, o); }), "000");
  EXPECT_EQ(Out([](TMyString& o) { SignedValueToBinary(-8, 4, o); }), "1000");
  EXPECT_EQ(Out([](TMyString& o) { SignedValueToBinary(5, 6, o); }), "000101");
  // A negative value that does not fit keeps its sign and magnitude.
  EXPECT_EQ(Out([](TMyString& o) { SignedValueToBinary(-9, 4, o); }), "10111");
  EXPECT_EQ(Out([](TMyString& o) { SignedToBinary(8, "'s-1", o); }), "11111111");
  // The padding follows the first character: a leading 0 or 1 is extended with zeros, a leading x
  // or z with that same letter in its own case.
  EXPECT_EQ(Out([](TMyString& o) { LeftVerilogPad(6, "1Z", o); }), "00001Z");
  EXPECT_EQ(Out([](TMyString& o) { LeftVerilogPad(4, "z1", o); }), "zzz1");
  EXPECT_EQ(Out([](TMyString& o) { LeftVerilogPad(4, "'bx", o); }), "xxxx");
  EXPECT_EQ(Out([](TMyString& o) { LeftVerilogPad(2, "0101", o); }), "0101") << "never truncates";
  // Despite its name this one also extends a leading x with x; only a known leading bit is padded
  // with zeros.
  EXPECT_EQ(Out([](TMyString& o) { LeftZeroPad(6, "x1", o); }), "xxxxx1");
  EXPECT_EQ(Out([](TMyString& o) { LeftZeroPad(6, "11", o); }), "000011");
  EXPECT_EQ(Out([](TMyString& o) { CharTo8BitBinaryString('A', o); }), "01000001");

  // The first character loses its leading zeros, so A is seven bits, 1000001. The characters after
  // it keep all eight, or the byte borders would be lost: AB is 1000001 followed by 01000010.
  std::string a = Out([](TMyString& o) { ASCIIToBinary("A", o); });
  EXPECT_EQ(a, "1000001");
  EXPECT_EQ(Out([](TMyString& o) { ASCIIToBinary("\\41", o); }), a);
  EXPECT_EQ(Out([](TMyString& o) { ASCIIToBinary("'aAB", o); }), "100000101000010");
  // An escaped byte keeps its digits in place: the unknown low digit of
  // \0X stays in the low four bits.
  EXPECT_EQ(Out([](TMyString& o) { ASCIIToBinary("A\\0X", o); }), "1000001" "0000XXXX");
  EXPECT_EQ(Out([](TMyString& o) { ASCIIToBinary("\\X0", o); }), "XXXX0000");
  EXPECT_EQ(Out([](TMyString& o) { ASCIIToBinary("\\", o); }), "1011100") << "a lone backslash";
}

TEST_F(Radix, DecimalsOfAnyWidth) {
  EXPECT_EQ(Out([](TMyString& o) { DecimalToBinary("'d10", o); }), "1010");
  EXPECT_EQ(Out([](TMyString& o) { DecimalToBinary("0", o); }), "0");
  // 2^31 and 2^128 - 1: beyond the 32-bit arithmetic older code had.
  EXPECT_EQ(Out([](TMyString& o) { DecimalToBinary("2147483648", o); }), "1" + std::string(31, '0'));
  EXPECT_EQ(Out([](TMyString& o) { DecimalToBinary("340282366920938463463374607431768211455", o); }),
            std::string(128, '1'));
  EXPECT_EQ(Out([](TMyString& o) { BinaryToDecimal(("1" + std::string(64, '0')).c_str(), o); }),
            "18446744073709551616");
  // The top bit of the text carries the sign whatever the length: a one and 99 zeros is minus two
  // to the power 99.
  EXPECT_EQ(Out([](TMyString& o) { BinaryToSigned(("1" + std::string(99, '0')).c_str(), o); }),
            "-633825300114114700748351602688");
  // The width of 1 is only a minimum. The value needs 100 bits and gets them all, without
  // truncation.
  EXPECT_EQ(Out([](TMyString& o) { SignedToBinary(1, "-633825300114114700748351602688", o); }),
            "1" + std::string(99, '0'));
  EXPECT_EQ(Out([](TMyString& o) { BinaryToSigned("1111", o); }), "-1");
  EXPECT_EQ(Out([](TMyString& o) { BinaryToSigned("0111", o); }), "7");
  TMyString o;
  EXPECT_FALSE(BinaryToDecimal("", o));
  EXPECT_FALSE(BinaryToDecimal("10x1", o));
  EXPECT_FALSE(BinaryToSigned("1H", o));
  // The variable starts at 7, so the zero expected after the failed call shows that the function
  // clears its output even when it returns false.
  unsigned long long v = 7;
  EXPECT_FALSE(BinaryToIntegerValue("", v));
  EXPECT_EQ(v, 0u);
  // Sixty-four ones is the largest value that fits the result type; one more bit makes the call
  // fail instead of wrapping round.
  EXPECT_TRUE(BinaryToIntegerValue(std::string(64, '1').c_str(), v));
  EXPECT_EQ(v, ~0ull);
  EXPECT_FALSE(BinaryToIntegerValue(("1" + std::string(64, '0')).c_str(), v)) << "65 bits";
}

// ---------------------------------------------------------------------------
// Out of binary text

TEST_F(Radix, OutOfBinary) {
  // The text left after a failure is checked too. Conversion runs from the left and stops at the
  // first group without a digit, leaving that group's bits as they were: H0000001 splits into H000
  // and 0001 and ends as H000.
  struct {
    const char* bin;
    bool ok;
    const char* hex;
  } hex[] = {{"XXXX0001", true, "X1"}, {"1ZZZZ", true, "1Z"},      {"10", true, "2"},
             {"00001111", true, "0F"}, {"xxxx", true, "X"},         {"H000", false, "H000"},
             {"H0000001", false, "H000"},
             // A group that mixes known and unknown bits, or a short leading
             // group with an unknown bit, has no digit.
             {"XXXX1", false, "XXXX1"}, {"1H0001", false, "1H"},     {"0xx10000", false, "0xx1"},
             {"x0000", false, "x"}};
  for (const auto& c : hex) {
    TMyString out;
    EXPECT_EQ(BinaryToHex(c.bin, out), c.ok) << c.bin;
    EXPECT_EQ(S(out), c.hex) << c.bin;
  }

  // The success flag is dropped here, so the lambda serves only the texts that convert; the
  // failing ones below call BinaryToASCII directly.
  auto ascii = [](const std::string& bin) {
    TMyString out;
    BinaryToASCII(bin.c_str(), out);
    return S(out);
  };
  EXPECT_EQ(ascii("0100000101000010"), "AB");
  // A control byte is written as a backslash and two lower-case hex digits, the same escape that
  // ASCIIToBinary reads. The byte 7f is the exception among the control codes and is copied as it
  // is.
  EXPECT_EQ(ascii("00010000"), "\\10");
  EXPECT_EQ(ascii("00001010"), "\\0a");
  EXPECT_EQ(ascii("11001000"), "\\c8");
  EXPECT_EQ(ascii("01111111"), "\x7f");
  EXPECT_EQ(ascii("1000001"), "A") << "the first group may be short";
  TMyString out;
  EXPECT_FALSE(BinaryToASCII("", out));
  EXPECT_FALSE(BinaryToASCII("0100000101x00010", out));
  EXPECT_EQ(S(out), "A") << "the text up to the group that is not binary";

  int v = 0;
  // The second argument is where the group of eight starts, and it may lie before the text. From
  // -1 the seven characters fill the last seven places and the absent first bit counts as 0,
  // giving 01000001, or 65. From -8 the group ends before the text begins, so nothing can be read.
  EXPECT_TRUE(Get8BitValueFrom("1000001", -1, v));
  EXPECT_EQ(v, 65);
  EXPECT_FALSE(Get8BitValueFrom("1000001", 0, v)) << "the group reaches past the text";
  EXPECT_FALSE(Get8BitValueFrom("1000001", -8, v));

  // The prefix is added only to text that is binary but has no whole hex digits. Text that is not
  // binary at all, such as "abc", passes unchanged.
  EXPECT_EQ(Out([](TMyString& o) { PrefixIfNonConvertibleBinary("1HX", o); }), "'b1HX");
  EXPECT_EQ(Out([](TMyString& o) { PrefixIfNonConvertibleBinary("abc", o); }), "abc");
  EXPECT_EQ(Out([](TMyString& o) { ConvertExStateToBinaryXZ("'b10b1", o); }), "101");
  EXPECT_EQ(Out([](TMyString& o) { ConvertBinaryXZToExState("xxxx0001", o, RADIX_HEX); }), "X1");
  // The same bits are marked according to the target: without a prefix x01 could not be told from
  // hex or decimal text, while under the binary radix it stays bare.
  EXPECT_EQ(Out([](TMyString& o) { ConvertBinaryXZToExState("x01", o, RADIX_HEX); }), "'bx01");
  EXPECT_EQ(Out([](TMyString& o) { ConvertBinaryXZToExState("x01", o, RADIX_BIN); }), "x01");
  EXPECT_EQ(Out([](TMyString& o) { ConvertBinaryXZToExState("x01", o, RADIX_DEC); }), "'bx01");
}

TEST_F(Radix, RawToRadix) {
  struct {
    const char* raw;
    int type;
    int width;
    const char* text;
  } cases[] = {
      {"1111", RADIX_DEC, 4, "15"},
      {"1111", RADIX_SIGNED, 4, "-1"},
      {"00001111", RADIX_HEX, 8, "0F"},
      {"101", RADIX_BIN, 6, "'b000101"},
      {"0100000101000010", RADIX_ASCII, 16, "AB"},
      {"1H0", RADIX_DEC, 3, "'b1H0"},
      // Whole unknown digits cannot be written in decimal: binary instead of
      // nothing.
      {"XXXX0001", RADIX_DEC, 8, "'bXXXX0001"},
      {"xxxx0001", RADIX_DEC, 8, "'bxxxx0001"},
      {"xxxx0001", RADIX_BIN, 8, "xxxx0001"},
      {"1111", RADIX_REAL, 4, ""},
  };
  for (const auto& c : cases) {
    // The output starts with old text, so a conversion that left it untouched would be caught.
    // This matters most for the real radix, where the expected result is empty.
    TMyString out("stale");
    ConvertRawToExState(c.width, c.raw, RADIX_STRING[c.type], c.type, out);
    EXPECT_EQ(S(out), c.text) << c.raw << " as " << RADIX_STRING[c.type];
  }
}

// ---------------------------------------------------------------------------
// Voltages

TEST_F(Radix, Voltages) {
  // The range is spread over all codes, with all ones at the upper end. In eight bits 2.5 of 5 is
  // 127.5 of 255, which rounds up to 128, or 10000000.
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(8, 0, 5, "2.5", o); }), "10000000");
  EXPECT_EQ(Out([](TMyString& o) { BinaryToVoltage(8, 0, 5, "11111111", o); }), "5.000000");
  EXPECT_EQ(Out([](TMyString& o) { BinaryToVoltage(8, 0, 5, "00000000", o); }), "0.000000");
  // The lower end need not be zero: code 10 of 15 between 1 and 2.5 is 1 + 1.5 * 10 / 15 = 2.
  EXPECT_EQ(Out([](TMyString& o) { BinaryToVoltage(4, 1, 2.5, "1010", o); }), "2.000000");
  EXPECT_EQ(Out([](TMyString& o) { BinaryToVoltage(8, 0, 5, "0000x000", o); }), "'b0000x000");
  // Digits 0 and 1 only: binary text, not a voltage.
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(8, 0, 5, "1", o); }), "1");
  // Text taken as binary loses its prefix but is not padded to the width of eight.
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(8, 0, 5, "'b10", o); }), "10");
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(8, 0, 5, "-2", o); }), "-2") << "copied";
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(8, 0, 5, "", o); }), "");
  // Outside the range: the nearest end; no range: the all-zeros code.
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(4, 0, 5, "7.5", o); }), "1111");
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(4, 3, 5, "2.5", o); }), "0000");
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(4, 5, 5, "5.2", o); }), "0000");
  // Wider than a double holds: exact codes.
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(100, 0, 5, "2.5", o); }), "1" + std::string(99, '0'));
  EXPECT_EQ(Out([](TMyString& o) { VoltageToBinary(100, 0, 5, "5", o); }), std::string(100, '1'));
  EXPECT_EQ(Out([](TMyString& o) { BinaryToVoltage(100, 0, 5, std::string(100, '1').c_str(), o); }),
            "5.000000");
  EXPECT_EQ(Out([](TMyString& o) { BinaryToVoltage(100, 0, 5, ("1" + std::string(99, '0')).c_str(), o); }),
            "2.500000");
}

// ---------------------------------------------------------------------------
// Whole conversions

TEST_F(Radix, ConvertExStateToRadix) {
  EXPECT_EQ(S(ConvertExStateToRadix("'hF", "bin", "dec", 0, 0, 4)), "15") << "the prefix wins";
  // Text that begins with @ is passed through before any radix is applied, even when it is only
  // that character or when the target is unknown.
  EXPECT_EQ(S(ConvertExStateToRadix("@in_file", "hex", "dec", 0, 0, 8)), "@in_file");
  EXPECT_EQ(S(ConvertExStateToRadix("@", "bin", "unknown", 0, 0, 8)), "@");
  EXPECT_EQ(S(ConvertExStateToRadix("255", "dec", "hex", 0, 0, 8)), "FF");
  EXPECT_EQ(S(ConvertExStateToRadix("-1", "signed", "hex", 0, 0, 8)), "FF");
  EXPECT_EQ(S(ConvertExStateToRadix("FF", "hex", "signed", 0, 0, 8)), "-1");
  EXPECT_EQ(S(ConvertExStateToRadix("3", "hex", "bin", 0, 0, 4)), "'b0011");
  EXPECT_EQ(S(ConvertExStateToRadix("AB", "ASCII", "hex", 0, 0, 16)), "4142");
  EXPECT_EQ(S(ConvertExStateToRadix("4142", "hex", "ASCII", 0, 0, 16)), "AB");
  // Voltages do not survive the round trip exactly. Code 80 is 128 of 255, so it reads as 2.509804
  // of 5, and the nearby 2.5 on the next line rounds to the same code.
  EXPECT_EQ(S(ConvertExStateToRadix("80", "hex", "real", 0, 5, 8)), "2.509804");
  EXPECT_EQ(S(ConvertExStateToRadix("2.5", "real", "hex", 0, 5, 8)), "80");
  // "'real:" scales between 0 and 5 whatever the row's thresholds.
  EXPECT_EQ(S(ConvertExStateToRadix("'real:2.5", "real", "bin", 0, 10, 8)), "'b10000000");
  // The short prefix ignores the row's thresholds as well, and also overrides the hex from-radix.
  // Scaled to 0 and 10 the value would be 63.75 of 255 and give 40 instead of 80.
  EXPECT_EQ(S(ConvertExStateToRadix("'r2.5", "hex", "hex", 0, 10, 8)), "80");
  EXPECT_EQ(S(ConvertExStateToRadix("1X", "hex", "dec", 0, 0, 8)), "'b0001XXXX");
  EXPECT_EQ(S(ConvertExStateToRadix("1x", "hex", "hex", 0, 0, 8)), "1X");
  // Not a value of the from-radix: empty.
  EXPECT_EQ(S(ConvertExStateToRadix("G1", "hex", "dec", 0, 0, 8)), "");
  EXPECT_EQ(S(ConvertExStateToRadix("1", "unknown", "dec", 0, 0, 8)), "");
}

TEST_F(Radix, NoStaleResults) {
  // Each result is the value's own, never the text of an earlier
  // conversion: weak levels come back as binary.
  EXPECT_EQ(S(ConvertExStateToRadix("'hF", "bin", "dec", 0, 0, 4)), "15");
  // The order of these calls is the point: this value follows a successful conversion, so a result
  // buffer kept between calls would show up here as 15.
  EXPECT_EQ(S(ConvertExStateToRadix("1H0L", "bin", "hex", 0, 0, 4)), "'b1H0L");
  EXPECT_EQ(S(ConvertExStateToRadix("'hF", "bin", "dec", 0, 0, 4)), "15");
  EXPECT_EQ(S(ConvertExStateToRadix("XXXX0001", "bin", "dec", 0, 0, 8)), "'bXXXX0001");
  // A voltage text no radix can read stays as it was.
  EXPECT_EQ(S(ConvertExStateToRadix("-2.5", "real", "hex", 0, 5, 8)), "-2.5");
}

TEST_F(Radix, UserDefined) {
  AddState();
  auto* five = new TUserDefinedRadix("state5");
  // Changing the default radix changes how the pairs' values are read, so 101 below means five. A
  // radix left alone keeps hex, as STATE does.
  five->DefaultRadix = "bin";
  five->AddNode("101", "FIVE");
  radixes.addAtTail(five);

  // A new radix may take neither a built-in nor a user-defined name (exact).
  for (const char* taken : {"bin", "ASCII", "Varies", "unknown", "STATE", "state5"})
    EXPECT_TRUE(IsRadixNameExists(taken)) << taken;
  for (const char* free : {"Bin", "state", "state6", ""}) EXPECT_FALSE(IsRadixNameExists(free)) << free;

  // The shown form is a quote, the radix name, a colon and the translation. The name lets the
  // value be read back later, and the match ignores leading zeros and letter case.
  EXPECT_EQ(S(ConvertExStateToRadix("1F", "hex", "STATE", 0, 0, 8)), "'STATE:BUSY");
  EXPECT_EQ(S(ConvertExStateToRadix("00", "hex", "STATE", 0, 0, 8)), "'STATE:IDLE");
  EXPECT_EQ(S(ConvertExStateToRadix("1f", "hex", "STATE", 0, 0, 8)), "'STATE:BUSY") << "any case";
  // Without a matching pair the value itself follows the colon, written in the default radix and
  // padded to the row's width: two hex digits for eight bits.
  EXPECT_EQ(S(ConvertExStateToRadix("2", "hex", "STATE", 0, 0, 8)), "'STATE:02") << "no pair";
  // Back from the shown form and from a bare translation.
  EXPECT_EQ(S(ConvertExStateToRadix("'STATE:BUSY", "STATE", "hex", 0, 0, 8)), "1F");
  EXPECT_EQ(S(ConvertExStateToRadix("BUSY", "STATE", "dec", 0, 0, 8)), "31");
  EXPECT_EQ(S(ConvertExStateToRadix("'STATE:02", "STATE", "hex", 0, 0, 8)), "02");
  // A binary default radix: the table's value has no prefix and no zeros.
  EXPECT_EQ(S(ConvertExStateToRadix("5", "dec", "state5", 0, 0, 8)), "'state5:FIVE");
  EXPECT_EQ(S(ConvertExStateToRadix("'state5:FIVE", "state5", "dec", 0, 0, 8)), "5")
      << "a radix name beginning with a prefix letter";

  TMyString raw;
  // The raw form is padded to the width given: BUSY is 1F, whose five significant bits become
  // eight.
  EXPECT_TRUE(ConvertExStateToRaw(8, "BUSY", "STATE", RADIX_VARIES, raw));
  EXPECT_EQ(S(raw), "00011111");
  // A translation that is no value of the default radix, and a radix the
  // diagram does not have, fail instead of passing as converted.
  EXPECT_FALSE(ConvertExStateToRaw(8, "QUIET", "STATE", RADIX_VARIES, raw));
  EXPECT_FALSE(ConvertExStateToRaw(8, "1F", "NOSUCH", RADIX_VARIES, raw));
  // The failure seen above as a false return reaches callers of the whole conversion as empty
  // text.
  EXPECT_EQ(S(ConvertExStateToRadix("1F", "NOSUCH", "dec", 0, 0, 8)), "");

  // The prefix comes from the default radix of the named radix, 'h for STATE and 'b for state5,
  // and the value is written as it stands in the pair, without padding.
  EXPECT_EQ(Out([](TMyString& o) { ConvertUserDefinedToExState("BUSY", "STATE", o); }), "'h1F");
  EXPECT_EQ(Out([](TMyString& o) { ConvertUserDefinedToExState("'state5:FIVE", "state5", o); }), "'b101");
  EXPECT_EQ(Out([](TMyString& o) { TranslateUserDefinedBinary(8, "00011111", "STATE", RADIX_VARIES, o); }),
            "BUSY");
  // A radix that is gone shows its values in hex.
  EXPECT_EQ(Out([](TMyString& o) { TranslateUserDefinedBinary(8, "00011111", "GONE", RADIX_VARIES, o); }),
            "1F");

  // The starting text shows that a lookup for an absent radix leaves the default untouched and
  // returns an iterator already at its end, so a caller can loop over it without a separate check.
  TMyString def("keep");
  TRadixNodeIterator none = GetRadixNodeIterator("GONE", def);
  EXPECT_FALSE(none.NotAtTail());
  EXPECT_EQ(S(def), "keep");
  TRadixNodeIterator nodes = GetRadixNodeIterator("STATE", def);
  EXPECT_EQ(S(def), "hex");
  ASSERT_TRUE(nodes.NotAtTail());
  EXPECT_EQ(S(nodes.Current()->Translation), "IDLE");
}

TEST_F(Radix, WideValues) {
  // 20000 bits: 5000 hex digits, 2500 characters of text.
  std::mt19937 rng(7);
  std::string hex;
  for (int i = 0; i < 5000; ++i) hex += "0123456789ABCDEF"[rng() % 16];
  // A leading F fixes the top bit at 1. The value then has no leading zeros to lose on the way
  // through decimal, and it is negative when read as signed.
  hex[0] = 'F';
  TMyString dec = ConvertExStateToRadix(hex.c_str(), "hex", "dec", 0, 0, 20000);
  // A 20000-bit number with its top bit set has about 20000 * 0.30103, or 6021, decimal digits, so
  // a shorter text would mean that digits were cut off.
  ASSERT_GT(dec.Len(), 6000u);
  EXPECT_EQ(S(ConvertExStateToRadix(dec, "dec", "hex", 0, 0, 20000)), hex);
  TMyString bin = ConvertExStateToRadix(hex.c_str(), "hex", "bin", 0, 0, 20000);
  // The length is the 20000 bits plus the two characters of the 'b prefix.
  EXPECT_EQ(bin.Len(), 20002u);
  TMyString sdec = ConvertExStateToRadix(hex.c_str(), "hex", "signed", 0, 0, 20000);
  EXPECT_EQ(static_cast<const char*>(sdec)[0], '-');
  EXPECT_EQ(S(ConvertExStateToRadix(sdec, "signed", "hex", 0, 0, 20000)), hex);

  std::string text;
  for (int i = 0; i < 2500; ++i) text += static_cast<char>('A' + rng() % 26);
  TMyString h = ConvertExStateToRadix(text.c_str(), "ASCII", "hex", 0, 0, 20000);
  EXPECT_EQ(h.Len(), 5000u);
  EXPECT_EQ(S(ConvertExStateToRadix(h, "hex", "ASCII", 0, 0, 20000)), text);

  // Half of the all-ones code ends in one half and rounds up to the top bit alone, the same rule
  // as in eight bits, here without the rounding a double would bring.
  TMyString volts = ConvertExStateToRadix("2.5", "real", "hex", 0, 5, 20000);
  EXPECT_EQ(S(volts), "8" + std::string(4999, '0'));
  std::string xz = std::string(19996, '1') + "xxxx";
  EXPECT_EQ(S(ConvertExStateToRadix(xz.c_str(), "bin", "hex", 0, 0, 20000)),
            std::string(4999, 'F') + "X");
}

// ---------------------------------------------------------------------------
// User-defined radixes: validity and RADIX records

TEST_F(Radix, ValidUnderRadix) {
  // These rules are narrower than the IsHex and IsSignedDecimal predicates: an unknown digit must
  // be upper case under hex and lower case under binary, and a minus sign is refused under signed.
  // Radix names match exactly, so "Hex" accepts nothing here.
  struct {
    const char* value;
    const char* radix;
    bool ok;
  } cases[] = {
      {"1F", "hex", true},  {"1f", "hex", true},     {"1X", "hex", true},    {"1x", "hex", false},
      {"1x", "bin", true},  {"1X", "bin", false},    {"-1", "signed", false}, {"12", "signed", true},
      {"12", "dec", true},  {"", "dec", true},       {"", "bin", true},      {"", "real", false},
      {"1", "real", false}, {"1", "Hex", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidUnderRadix(c.value, c.radix), c.ok) << c.value << " under " << c.radix;
}

TEST_F(Radix, RecordWriting) {
  std::ostringstream os;
  PrintOnRadix(AddState(), os);
  EXPECT_EQ(os.str(),
            "RADIX\tSTATE\tDEFAULT\thex\n"
            "BINARY_VALUE\t0\tTRANSLATION\tIDLE\n"
            "BINARY_VALUE\t1F\tTRANSLATION\tBUSY\n"
            "!\n");
  // A radix without pairs still writes its header and the closing line, and takes hex as its
  // default when none was set.
  TUserDefinedRadix empty("E");
  std::ostringstream os2;
  PrintOnRadix(&empty, os2);
  EXPECT_EQ(os2.str(), "RADIX\tE\tDEFAULT\thex\n!\n");
}

TEST_F(Radix, RecordsRoundTrip) {
  const std::string body =
      "RADIX\tSTATE\tDEFAULT\thex\n"
      "BINARY_VALUE\t0\tTRANSLATION\tIDLE\n"
      "BINARY_VALUE\t1F\tTRANSLATION\tBUSY WAIT\n"
      "!\n"
      "RADIX\tOTHER\tDEFAULT\tdec\n"
      "!\n"
      "RADIX\tSTATE\tDEFAULT\tbin\n"
      "BINARY_VLAUE\t101\tTRANSLATON\tFIVE\n"
      "!\n";
  ASSERT_TRUE(ReadText(body));
  ASSERT_EQ(radixes.getItemsInContainer(), 2) << "the second STATE replaces the first";
  // The replacement goes to the end of the list instead of taking the old place, so OTHER is now
  // first.
  TUserDefinedRadix* first = radixes.head.next->item;
  TUserDefinedRadix* last = radixes.tail.prev->item;
  EXPECT_EQ(S(first->Name), "OTHER");
  EXPECT_EQ(S(last->Name), "STATE");
  EXPECT_EQ(S(last->DefaultRadix), "bin");
  ASSERT_EQ(last->Translations->getItemsInContainer(), 1);
  EXPECT_EQ(S(last->Translations->head.next->item->Value), "101") << "misspelt keywords read as a pair";
  EXPECT_EQ(S(last->Translations->head.next->item->Translation), "FIVE");

  // Written again and read again: the same records.
  std::ostringstream os;
  PrintOnRadixes(radixes, os);
  std::string written = os.str();
  // The list is emptied so that the second reading has to rebuild it from the written text alone.
  // That text is compared with a further writing and not with body, whose misspelt keywords and
  // replaced record are not written back.
  radixes.flush(1);
  ASSERT_TRUE(ReadText(written));
  std::ostringstream again;
  PrintOnRadixes(radixes, again);
  EXPECT_EQ(again.str(), written);
}

TEST_F(Radix, RecordWithoutEnd) {
  // The scripted boxes have to exist before ReadText runs, since they collect the messages that
  // the two unfinished records raise.
  kv::TScriptedMessageBoxes boxes;
  const std::string body =
      "RADIX\tSTATE\tDEFAULT\thex\n"
      "BINARY_VALUE\t0\tTRANSLATION\tIDLE\n"
      "SIGNAL\tafter\n"
      "RADIX\tbin\n"
      "PROPS!\n"
      "!\n"
      "RADIX\tLAST\tDEFAULT\tdec\n"
      "BINARY_VALUE\t7\tTRANSLATION\tSEVEN\n";
  EXPECT_FALSE(ReadText(body)) << "the input ends inside the last record";
  // The first record ends before the SIGNAL block, which is still read.
  ASSERT_EQ(radixes.getItemsInContainer(), 2);
  EXPECT_EQ(radixes.head.next->item->Translations->getItemsInContainer(), 1);
  ASSERT_EQ(host.rows.size(), 1u);
  EXPECT_EQ(S(host.rows[0]->name), "after");
  // The last record keeps its pairs.
  EXPECT_EQ(radixes.tail.prev->item->Translations->getItemsInContainer(), 1);

  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].caption, "File Open Error");
  EXPECT_NE(boxes.Shown()[0].text.find("test.tim"), std::string::npos);
  // The reported line numbers run one ahead of the positions in body: the STATE record is its
  // first line and is reported as 2, and the SIGNAL line, its third, as 4.
  EXPECT_NE(boxes.Shown()[0].text.find("\"STATE\" that begins at line 2 has no closing \"!\""),
            std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_NE(boxes.Shown()[0].text.find("before line 4 (\"SIGNAL\")"), std::string::npos);
  EXPECT_NE(boxes.Shown()[1].text.find("EARLY END-OF-FILE"), std::string::npos);
  EXPECT_NE(boxes.Shown()[1].text.find("\"LAST\""), std::string::npos);
}

// ---------------------------------------------------------------------------
// Side by side with iverilog

TEST_F(Radix, AgreesWithIverilog) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  kvtest::TTempDir dir;

  // The bits are written with the highest first. The flag binary is false once an x or z digit has
  // been put in, and it later decides whether the decimal texts are compared.
  struct TVector {
    int width;
    std::string bits;
    bool binary;
  };
  // The seed is fixed and the numbers are used directly, without library distributions, so each
  // run builds the same vectors. One more or one less call to rng shifts all the vectors after it.
  std::mt19937_64 rng(20240611);
  std::vector<TVector> vectors;
  for (int i = 0; i < 200; ++i) {
    int width = 1 + static_cast<int>(rng() % 128);
    if (i < 4) width = (i + 1) * 32;  // 32, 64, 96 and 128 bits
    std::string bits;
    for (int b = 0; b < width; ++b) bits += (rng() & 1) ? '1' : '0';
    if (i % 11 == 0) bits[0] = '1';  // negative in two's complement
    bool binary = true;
    // Only whole digits are replaced, because a digit mixing known and unknown bits stays binary
    // in the conversion, while the simulator's %h still prints a letter for it.
    if (i % 5 == 4 && width >= 8) {
      // Whole unknown or high-impedance digits, aligned on the right.
      binary = false;
      int digit = static_cast<int>(rng() % static_cast<unsigned>(width / 4));
      char c = (rng() & 1) ? 'x' : 'z';
      // The digit counts from the right. With a width of 10 and digit 1 the start is 10 - 8 = 2,
      // so bits 2 to 5 are replaced and the two bits above stay known. The digit is below width /
      // 4, so the start cannot be negative.
      bits.replace(static_cast<std::size_t>(width - 4 * (digit + 1)), 4, std::string(4, c));
    }
    vectors.push_back({width, bits, binary});
  }

  std::ostringstream v;
  v << "module radix_check;\n";
  for (std::size_t i = 0; i < vectors.size(); ++i)
    v << "  reg [" << vectors[i].width - 1 << ":0] v" << i << ";\n";
  v << "  initial begin\n";
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    v << "    v" << i << " = " << vectors[i].width << "'b" << vectors[i].bits << ";\n";
    // Each output line carries a tag and the vector's index, so it can be matched without relying
    // on order. %0d leaves out the padding that would otherwise stand before the number, and
    // $signed prints the same bits as two's complement.
    v << "    $display(\"V " << i << " %b %h %0d %0d\", v" << i << ", v" << i << ", v" << i
      << ", $signed(v" << i << "));\n";
  }
  v << "  end\nendmodule\n";
  kvtest::WriteFile(dir.File("check.v"), v.str());

  kv::TProcessResult compile = kv::RunProcess(
      {"iverilog", "-o", dir.File("check.vvp"), dir.File("check.v")}, 60000, "", dir.File("iverilog.err"));
  ASSERT_TRUE(compile.started) << compile.error;
  ASSERT_EQ(compile.exitCode, 0) << kvtest::ReadFile(dir.File("iverilog.err"));
  kv::TProcessResult run = kv::RunProcess({"vvp", "-n", dir.File("check.vvp")}, 60000,
                                          dir.File("vvp.out"), dir.File("vvp.err"));
  ASSERT_EQ(run.exitCode, 0) << kvtest::ReadFile(dir.File("vvp.err"));

  // The simulator writes hex digits in lower case and the conversion in upper case, so both sides
  // are folded before they are compared.
  auto fold = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  std::istringstream out(kvtest::ReadFile(dir.File("vvp.out")));
  std::string line;
  std::size_t seen = 0;
  while (std::getline(out, line)) {
    std::istringstream fields(line);
    std::string tag, bin, hex, dec, sdec;
    std::size_t i = 0;
    // Lines without the tag or with too few fields are passed over in silence, so lost output is
    // noticed only by the count after the loop.
    if (!(fields >> tag >> i >> bin >> hex >> dec >> sdec) || tag != "V") continue;
    ASSERT_LT(i, vectors.size());
    ++seen;
    const TVector& vec = vectors[i];
    const char* bits = vec.bits.c_str();
    SCOPED_TRACE("vector " + std::to_string(i) + " (" + std::to_string(vec.width) + " bits) " + vec.bits);

    // The bits already fill the width, so padding must return them unchanged, and the simulator
    // must have stored the same bits that were generated.
    EXPECT_EQ(Out([&](TMyString& o) { LeftVerilogPad(vec.width, bits, o); }), bin);
    // Lower-case unknown bits come back as they are, other values with the
    // binary prefix.
    EXPECT_EQ(S(ConvertExStateToRadix(bits, "bin", "bin", 0, 0, vec.width)),
              vec.binary ? "'b" + bin : bin);
    EXPECT_EQ(fold(S(ConvertExStateToRadix(bits, "bin", "hex", 0, 0, vec.width))), fold(hex));
    if (!vec.binary) continue;  // no decimal text for unknown bits
    EXPECT_EQ(S(ConvertExStateToRadix(bits, "bin", "dec", 0, 0, vec.width)), dec);
    EXPECT_EQ(S(ConvertExStateToRadix(bits, "bin", "signed", 0, 0, vec.width)), sdec);
    // And back from the simulator's texts.
    EXPECT_EQ(S(ConvertExStateToRadix(dec.c_str(), "dec", "bin", 0, 0, vec.width)), "'b" + vec.bits);
    // The texts read back must give all the bits, leading zeros included, since the width restores
    // what the decimal text leaves out.
    EXPECT_EQ(S(ConvertExStateToRadix(hex.c_str(), "hex", "bin", 0, 0, vec.width)), "'b" + vec.bits);
    EXPECT_EQ(S(ConvertExStateToRadix(sdec.c_str(), "signed", "bin", 0, 0, vec.width)), "'b" + vec.bits);
  }
  // Without this count an empty or cut-off output would pass, because the comparisons run only for
  // lines that were found.
  EXPECT_EQ(seen, vectors.size());
}

}  // namespace
