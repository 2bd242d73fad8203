// Values as text: the digit letters for x and z, compact and full digits,
// decimal fields, strings and times.
#include <cstring>
#include <string>

#include "engine_fixture.h"
#include "support/testutil.h"
#include "values_util.h"
#include "zemblsrc/print.h"
#include "zemblsrc/verilog.h"

using namespace zembl;
using enginetest::EngineTest;
using valuetest::V;

namespace {

class FormatTest : public EngineTest {
 protected:
  std::string Datum(const V& v, int radix, bool fill, bool is_signed = false, uint32_t prefix = 0) {
    client.output.clear();
    print_datum_file(1, v.g.data(), prefix, v.width, radix, is_signed, fill, nullptr);
    return client.output;
  }
};

TEST_F(FormatTest, DigitsInEveryRadix) {
  struct Case {
    uint32_t width;
    const char* bits;
    int radix;
    bool fill;
    const char* want;
  } cases[] = {
      {4, "0000", HEX, true, "0"},
      {4, "0000", HEX, false, "0"},
      {8, "00000101", HEX, true, "05"},
      {8, "00000101", HEX, false, "5"},
      {6, "xx0000", HEX, true, "x0"},  // the top digit has two valid bits, both x
      {4, "zz00", HEX, true, "Z"},
      {4, "zzzz", HEX, true, "z"},
      {4, "000x", HEX, true, "X"},
      {4, "z0x0", HEX, true, "X"},
      {8, "0000zzzz", HEX, false, "0z"},
      {8, "000000zz", HEX, false, "0Z"},
      {16, "xxxxxxxx00000101", HEX, false, "x05"},
      {8, "xxxxxxxx", HEX, false, "x"},
      {8, "zzzzzzzz", BIN, false, "z"},
      {8, "zzzzxx00", HEX, false, "zX"},
      {12, "zzzzzzzz0101", HEX, false, "z5"},
      {12, "xxxxzzzz0000", HEX, false, "xz0"},
      {8, "0000000x", BIN, false, "0x"},
      {8, "00000000", BIN, false, "0"},
      {5, "10x1z", BIN, true, "10x1z"},
      {33, "100000000000000000000000000000000", OCT, true, "40000000000"},  // bit 32 over bits 31 and 30
      {33, "110000000000000000000000000000000", OCT, true, "60000000000"},
      {16, "xxxxxxxx00000101", OCT, true, "xxxX05"},
      {7, "1011010", OCT, false, "132"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Datum(V(c.width, c.bits), c.radix, c.fill), c.want) << c.bits << " radix " << c.radix;
}

TEST_F(FormatTest, SizePrefixGivesCompactDigits) {
  EXPECT_EQ(Datum(V(8, "00000101"), HEX, true, false, 8), "8'h5");
  EXPECT_EQ(Datum(V(3, "0z1"), BIN, true, false, 3), "3'b0z1");
}

TEST_F(FormatTest, DecimalFieldsSignsAndLetters) {
  struct Case {
    V v;
    bool is_signed, fixed;
    std::string want;
  } cases[] = {
      {V::Int(8, 5), false, true, "  5"},
      {V::Int(8, 5), false, false, "5"},
      {V::Int(8, 0xff), true, true, "  -1"},
      {V::Int(8, 0xff), true, false, "-1"},
      {V::Int(8, 5), true, true, "   5"},  // the sign column stays blank
      {V::Int(8, 0x80), true, true, "-128"},
      {V::Int(32, 0xffffffff), false, true, "4294967295"},
      {V::Int(32, 0), false, true, "         0"},
      {V::Int(32, 0x80000000), true, false, "-2147483648"},
      {V(8, "0000000x"), false, true, "  X"},
      {V(8, "xxxxxxxx"), false, true, "  x"},
      {V(8, "zzzzzzzz"), false, false, "z"},
      {V(8, "zzzz0000"), false, false, "Z"},
      {V(8, "zzzzx000"), true, true, "   X"},
      {V(1, "1"), false, true, "1"},
      {V::Int(64, 0xffffffffffffffffull), false, false, "18446744073709551615"},
      {V(130, "1" + std::string(129, '0')), false, false, "680564733841876926926749214863536422912"},
      // Inner groups of nine digits keep their zeros.
      {V::Int(64, 1000000000ull), false, false, "1000000000"},
      {V::Int(64, 1000000000000000005ull), false, true, " 1000000000000000005"},
      {V(200, std::string(200, '1')), false, true, "1606938044258990275541962092341162602522202993782792835301375"},
      {V(200, "1" + std::string(199, '0')), true, true,
       " -803469022129495137770981046170581301261101496891396417650688"},
      {V(200, std::string(199, '0') + "1"), false, true, std::string(60, ' ') + "1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Datum(c.v, DEC, c.fixed, c.is_signed), c.want) << c.v.str() << (c.is_signed ? " signed" : "");
}

// Ctrl-C during the decimal text of a million-bit value stops it: nothing
// is printed and the flag stays for the run to stop at its next step.
TEST_F(FormatTest, AnInterruptStopsALongDecimalConversion) {
  const V big(1000000, std::string(1000000, '1'));
  const uint8_t wasInSimulation = gInSimulation;
  gInSimulation = 1;
  gBreakFlag = 1;
  EXPECT_EQ(Datum(big, DEC, true), "");
  EXPECT_EQ(sprint_decimal(big.g.data(), big.width), nullptr);
  EXPECT_EQ(gBreakFlag, 1);
  gBreakFlag = 0;
  gInSimulation = 0;
  gInterruptRequested = 1;  // the same outside a run
  EXPECT_EQ(Datum(big, DEC, false), "");
  gInterruptRequested = 0;
  gInSimulation = wasInSimulation;
  // Without an interrupt it is converted (a shorter value keeps the test quick).
  const V wide(20000, std::string(20000, '1'));
  const std::string text = Datum(wide, DEC, false);
  EXPECT_EQ(text.size(), 6021u);
  EXPECT_EQ(text.substr(0, 5), "39802");
  EXPECT_EQ(text.substr(text.size() - 5), "09375");
}

TEST_F(FormatTest, StringsPrintTheirCharactersAsTheyAre) {
  V v = V::Int(32, (uint32_t('a') << 16) | (uint32_t('\n') << 8) | 'b');
  EXPECT_EQ(Datum(v, STRING_, false), "a\nb");
  EXPECT_EQ(Datum(v, STRING_, true), " a\nb");  // the zero byte on top
  // A zero byte in the middle is a blank in its place, in either field.
  V w = V::Int(48, (uint64_t('"') << 40) | (uint64_t('\\') << 24) | (uint64_t('\t') << 16) | (1u << 8) | 'z');
  EXPECT_EQ(Datum(w, STRING_, false), "\" \\\t\001z");
  EXPECT_EQ(Datum(w, STRING_, true), "\" \\\t\001z");
  // Unknown bits count as 0: an all-x byte is a null, never byte 0xff.
  V u(24, "xxxxxxxx01000001zzzzzzzz");
  EXPECT_EQ(Datum(u, STRING_, false), "A ");
  EXPECT_EQ(Datum(u, STRING_, true), " A ");
  EXPECT_EQ(Datum(V::Int(16, 0x4142), CHAR_, false), "B");
}

TEST_F(FormatTest, RealsTakeTheCallersFormat) {
  V v(64, "0");
  const double d = 3.0;
  std::memcpy(v.g.data(), &d, sizeof d);
  client.output.clear();
  print_datum_file(1, v.g.data(), 0, 64, FLOAT_, false, true, "%5.2f");
  EXPECT_EQ(client.output, " 3.00");
  EXPECT_EQ(Datum(v, NONE_, true), "");
}

TEST_F(FormatTest, BufferTexts) {
  EXPECT_STREQ(time_string(Time64{1, 0}), "4294967296");
  EXPECT_STREQ(time_string(Time64{0xffffffffu, 0xffffffffu}), "18446744073709551615");
  EXPECT_STREQ(time_string(TIME64_ZERO), "0");
  V v(10, "x0zz01z101");
  EXPECT_STREQ(sprint_hex(v.g.data(), 10), "XZZ");
  EXPECT_STREQ(sprint_hex(V::Int(12, 0xabc).g.data(), 12), "ABC");
  EXPECT_STREQ(sprint_binary(v.g.data(), 10), "x0zz01z101");
  EXPECT_STREQ(sprint_decimal(V::Int(16, 1000).g.data(), 16), "1000");
  client.output.clear();
  print_time(Time64{0, 42});
  EXPECT_EQ(client.output, "42");
}

TEST_F(FormatTest, BinaryDigitsToAStream) {
  kvtest::TTempDir dir;
  FILE* f = std::fopen(dir.File("vcd").c_str(), "w");
  ASSERT_NE(f, nullptr);
  print_binary_file(f, V(8, "00001z01").g.data(), 8);
  std::fputc(' ', f);
  print_binary_file(f, V(40, std::string(40, '0')).g.data(), 40);
  std::fputc(' ', f);
  print_binary_file(f, V(35, "1" + std::string(34, 'x')).g.data(), 35);
  std::fclose(f);
  EXPECT_EQ(kvtest::ReadFile(dir.File("vcd")), "1z01 0 1" + std::string(34, 'x'));
}

}  // namespace
