// Names, literals and formula texts of the Verilog and VHDL writers.
#include <gtest/gtest.h>

#include <sstream>

#include "core/mystring.h"
#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlnames.h"
#include "model/signals/tsignal.h"

namespace {

// Makes itself the current HDL host for as long as it lives and puts the earlier host back when it
// goes. Objects may nest, but they have to be destroyed in the reverse of the order they were
// made, which scopes on the stack ensure.
class TLanguage : public IHdlHost {
 public:
  explicit TLanguage(std::string setting) : fSetting(std::move(setting)) { fPrevious = SetHdlHost(this); }
  ~TLanguage() override { SetHdlHost(fPrevious); }
  std::string LanguageSetting() override { return fSetting; }
  // Matches the setting exactly: "Vera" and "Verilog" have a class of their own, and every other
  // text, such as "VHDL 87", counts as "vhdl".
  std::string LanguageClass() override {
    if (fSetting == "Vera") return "vera";
    return fSetting == "Verilog" ? "verilog" : "vhdl";
  }

 private:
  std::string fSetting;
  // Not owned. The host found at construction has to outlive this object, as the destructor
  // installs it again.
  IHdlHost* fPrevious;
};

TEST(VerilogNames, LegalAndEscapedIdentifiers) {
  struct {
    const char* name;
    const char* suffix;
    const char* out;
  } cases[] = {
      {"", nullptr, "\\ "},
      {"clk", nullptr, "clk"},
      {"clk", "_min", "clk_min"},
      {"2clk", "_max", "\\2clk_max "},
      {"a-b", nullptr, "\\a-b "},
      {"a-b", "_min", "\\a-b_min "},
      {"\\a+b", nullptr, "\\a+b "},
      {"\\a+b ", nullptr, "\\a+b "},
      // The suffix stays part of an escaped name: it goes before its blank.
      {"\\a+b ", "_driver", "\\a+b_driver "},
      {"top.u1.clk", nullptr, "top.u1.clk"},
      {"a$b", nullptr, "a$b"},
      // A keyword as a net name does not compile.
      {"input", nullptr, "\\input "},
      {"reg", "_x", "reg_x"},
  };
  // An escaped Verilog identifier runs from its backslash to the next blank, so the trailing blank
  // is part of the expected name. The suffix is joined before the keyword check: "reg" with "_x"
  // is plain reg_x, while "input" alone has to be escaped.
  for (const auto& c : cases) EXPECT_EQ(MakeLegalVerilogName(c.name, c.suffix), c.out) << c.name;
  EXPECT_FALSE(IsLegalVerilogName(""));
  EXPECT_TRUE(IsHierarchicalName("a.b"));
  // The translation works in place, so it needs a writable array and not a literal. Each bracket
  // turns into one underscore, and the text keeps its length of seven characters.
  char data[] = "data[3]";
  TranslateToLegalVerilogName(data);
  EXPECT_STREQ(data, "data_3_");
  char keep[] = "top.sig$1";
  TranslateToLegalVerilogName(keep);
  EXPECT_STREQ(keep, "top.sig$1");
  // In the model of a diagram alone a hierarchical name is a net to
  // declare, so it is escaped; beside a design and outside a model it stays
  // a reference into the design.
  {
    TDiagramSignalNames model(true);
    {
      // The inner object governs names only until its scope ends. After that the outer setting is
      // back, and the same name comes out escaped.
      TDiagramSignalNames nested(false);
      EXPECT_EQ(MakeLegalVerilogName("top.u1.a"), "top.u1.a");
    }
    EXPECT_EQ(MakeLegalVerilogName("top.u1.a"), "\\top.u1.a ");
    EXPECT_EQ(MakeLegalVerilogName("top.q", "_q"), "\\top.q_q ");
    EXPECT_EQ(MakeLegalVerilogName("clk"), "clk");
    // A name that is already escaped passes through as it is, without a second backslash or blank.
    EXPECT_EQ(MakeLegalVerilogName("\\x.y "), "\\x.y ");
  }
  EXPECT_EQ(MakeLegalVerilogName("top.u1.a"), "top.u1.a");
}

TEST(VerilogNames, StatesAndLiterals) {
  EXPECT_TRUE(IsNotLegalVerilogState("   "));
  EXPECT_TRUE(IsNotLegalVerilogState("abc"));
  EXPECT_TRUE(IsNotLegalVerilogState("X"));
  EXPECT_TRUE(IsNotLegalVerilogState(nullptr));
  EXPECT_FALSE(IsNotLegalVerilogState("8'hFF"));
  EXPECT_FALSE(IsNotLegalVerilogState("101"));
  EXPECT_FALSE(IsNotLegalVerilogState("$$v"));
  const std::string states = "01LHZXV!UWq";
  // Runs parallel to states, one entry per character in the same order. L and H lose their
  // strength, '!' stands for itself, and the unknown 'q' gives an empty text.
  const char* digits[] = {"0", "1", "0", "1", "z", "x", "x", "!", "x", "x", ""};
  for (size_t i = 0; i < states.size(); ++i) EXPECT_STREQ(ToState(states[i]), digits[i]) << states[i];

  // The width in front of the literal comes from the row's bounds: 3 down to 0 gives 4'b, and the
  // state's digit is repeated four times. The row below without bounds counts as one bit.
  TSignal bus("B", 'X');
  bus.SetIntMsb(3);
  bus.SetIntLsb(0);
  EXPECT_EQ(ToVectorStateFromSigObj(&bus, 'V'), "4'bxxxx");
  EXPECT_EQ(ToVectorStateFromSigObj(&bus, 'L'), "4'b0000");
  EXPECT_EQ(ToVectorStateFromSigObj(&bus, 'U'), "4'bxxxx") << "U has no Verilog digit of its own";
  TSignal bit("S", 'X');
  EXPECT_EQ(ToVectorStateFromSigObj(&bit, '1'), "1'b1");
  EXPECT_EQ(RawBinaryToVerilogBinary("4", "1HLZ"), "4'b110z");
  EXPECT_EQ(RawHexToVerilogHex("8", "FF"), "8'hFF");
  // Each hex digit turns into four bits and z fills all four of its own: a gives 1010, Z gives
  // zzzz.
  EXPECT_EQ(HexToVerilogBinary("aZ"), "1010zzzz");
  // A character that is no digit of the radix is left out and not turned into x, so "g1" yields
  // four bits and the octal "7x9" six.
  EXPECT_EQ(HexToVerilogBinary("g1"), "0001");
  EXPECT_EQ(OctToVerilogBinary("7x9"), "111xxx");
  EXPECT_TRUE(IsWhiteSpace(""));
  EXPECT_TRUE(IsWhiteSpace(" \t\r\n"));
  EXPECT_FALSE(IsWhiteSpace(" a"));
}

class HdlTimes : public hdltest::THdlFixture {};

TEST_F(HdlTimes, UnitsConvert) {
  Units(TU_ns, TU_ns);
  EXPECT_EQ(GetQORTime(5, "us"), 5000);
  EXPECT_EQ(GetQORTime(250, "ps"), 0.25);
  // EXPECT_EQ compares doubles exactly. A conversion that multiplies in another order can miss by
  // the last bit and fail here.
  EXPECT_EQ(GetQORTime(3, "fs"), 3e-6);
  Units(TU_ps, TU_ns);
  // The base unit is ps and the display unit ns, so 12500 / 1000 = 12.5.
  EXPECT_EQ(TimeInDTU(12500), 12.5);
  EXPECT_EQ(FixedText(12.5), "12.500000");
  // Six significant digits, so 1234567 is rounded and changes to an exponent, while FixedText
  // keeps six decimals.
  EXPECT_EQ(GeneralText(1234567), "1.23457e+06");
  EXPECT_EQ(GeneralText(2.5), "2.5");
}

TEST(VhdlNames, LegalNamesUnderEachLanguage) {
  {
    // Lives in a block of its own, so the earlier host is back before the VHDL 87 one is installed
    // below.
    TLanguage l("VHDL 93");
    struct {
      const char* in;
      const char* out;
    } cases[] = {
        {"  count", "  count"}, {"data_", "\\data_\\"}, {"a\\b$", "\\ab$\\"}, {"   ", "   "},
        {"clk ", "clk"},        {"a-b", "\\a-b\\"},     {"2x", "\\2x\\"},     {"a__b", "\\a__b\\"},
        {"signal", "\\signal\\"}, {"12", "12"},         {"2.5", "2.5"},      {"Data_1", "Data_1"},
    };
    // VHDL 93 puts a name that breaks the rules for basic identifiers between backslashes. A
    // backslash inside the name is dropped first, leading blanks stay, a trailing blank goes, and
    // plain numbers are left alone.
    for (const auto& c : cases) EXPECT_EQ(MakeLegalVhdlName(c.in), c.out) << c.in;
    // Operators split the text and each name is judged alone: only a_ is escaped, for its trailing
    // underscore, and b stays as it is.
    EXPECT_EQ(ParseForLegalVhdlNames("a_+b"), "\\a_\\+b");
    EXPECT_EQ(ParseForLegalVhdlNames("x + y"), "x + y");
    EXPECT_EQ(ParseForLegalVhdlNames("x + y  "), "x + y");
    EXPECT_EQ(ParseForLegalVhdlNames("2.0 * t_$p"), "2.0 * \\t_$p\\");
    EXPECT_EQ(ParseForLegalVhdlNames(""), "");
  }
  TLanguage l("VHDL 87");
  // VHDL 87 has no extended identifiers, so the name keeps its trailing underscore.
  EXPECT_EQ(MakeLegalVhdlName("data_"), "data_");
}

TEST(VhdlNames, StatesAndBusValues) {
  TSignal bus("B", 'X');
  bus.SetIntMsb(7);
  bus.SetIntLsb(0);
  TSignal nibble("N", 'X');
  nibble.SetIntMsb(3);
  nibble.SetIntLsb(0);
  TSignal bit("S", 'X');
  // A vector is a string literal in double quotes, a single bit a character literal in single
  // quotes.
  EXPECT_EQ(ToVHDLVectorStateFromSigObj(&nibble, 'Z'), "\"ZZZZ\"");
  EXPECT_EQ(ToVHDLVectorStateFromSigObj(&bit, 'U'), "'U'") << "std_logic has U";
  EXPECT_EQ(ToVHDLVectorStateFromSigObj(&bit, 'q'), "''");
  EXPECT_EQ(HexToVHDLBinary("1F", 8), "00011111");
  // Fitting works from the right: 1F is 00011111, six bits drop the two leading zeros, and twelve
  // bits add four.
  EXPECT_EQ(HexToVHDLBinary("1F", 6), "011111");
  EXPECT_EQ(HexToVHDLBinary("1F", 12), "000000011111");
  EXPECT_EQ(RawHexToVHDLLogicVector(8, "a5"), "\"10100101\"");
  EXPECT_EQ(RawBinaryToVHDLBinary("1HLxz"), "'110XZ'");
  EXPECT_EQ(RawHexToVHDLHex("FF"), "X\"FF\"");
  struct {
    TSignal* row;
    const char* radix;
    const char* value;
    const char* out;
  } cases[] = {
      // Prefixed values keep all their bits, fitted to the vector.
      {&bus, "hex", "'b0", "\"00000000\""},
      {&bus, "hex", "'b0101", "\"00000101\""},
      {&bus, "bin", "'hA5", "\"10100101\""},
      {&bus, "hex", "3C", "\"00111100\""},
      {&nibble, "bin", "1H0L", "\"1100\""},
      {&bit, "bin", "1", "'1'"},
      {&nibble, "signed", "-2", "\"1110\""},
      {&bus, "hex", "abc!", "\"XXXXXXXX\""},
      // A decimal value is its bits: VHDL assigns no integer to a vector.
      {&bus, "dec", "12", "\"00001100\""},
  };
  for (const auto& c : cases) {
    // The rows are shared by the cases, so each case sets its radix before mapping. For "signed",
    // -2 in four bits is two's complement 1110. A text that is no value of the radix, such as
    // "abc!", fills the vector with X.
    c.row->SetRadix(c.radix);
    EXPECT_EQ(DoVHDLMapping(c.row, c.value), c.out) << c.value << " " << c.radix;
  }
}

TEST(VhdlNames, FormulaTextForm) {
  struct {
    const char* in;
    bool real, max;
    const char* out;
  } cases[] = {
      {"5", true, false, "5.0"},
      {"tpd", true, false, "tpd_min_real"},
      {"clk.Period", true, false, "clk_Period_real"},
      {"2*tpd", true, false, "2.0 * tpd_min_real"},
      {"x+5", false, false, "x_min + 5.0"},
      {"5+x", false, false, "5 + x_min"},
      {"reg.ClockToOut", false, true, "reg_ClockToOutMax"},
      {"reg.ClockToOut", false, false, "reg_ClockToOutMin"},
      {"tpd.Min", false, false, "tpd_min"},
      {"reg.ClockToOutMin", false, true, "reg_ClockToOutMin"},
      {"(a+1)*2", false, false, " ( a_min + 1.0 )  * 2.0"},
      {"  ", false, false, ""},
  };
  // Names take _min or _max unless they already say which: ClockToOut follows the max flag,
  // ClockToOutMin keeps its own ending. Without the real flag a number behind an operator still
  // gets its decimal point, but a leading one does not, so "x+5" ends in 5.0 while "5+x" starts
  // with 5.
  for (const auto& c : cases) {
    TMyString t(c.in);
    EXPECT_STREQ(ParseParmExprString(t, c.real, c.max), c.out) << c.in;
  }
  // Installed after the loop, so the table above runs under the earlier host. For Vera the number
  // stays an integer and the dotted name keeps its dot.
  TLanguage vera("Vera");
  TMyString five("5");
  EXPECT_STREQ(ParseParmExprString(five, true, false), "5");
  TMyString m("reg.ClockToOutMax");
  EXPECT_STREQ(ParseExprStrWithClk2Out(m, false), "reg.ClockToOutMax");
}

class VhdlTimes : public hdltest::THdlFixture {};

TEST_F(VhdlTimes, NumbersOfATimeFormulaGetTheDisplayUnit) {
  Units(TU_ps, TU_ns);
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"10", "10 ns"},
      {"10+5", "10 ns + 5 ns"},
      // Blanks do not make a number a name.
      {"10 + 5", "10 ns + 5 ns"},
      // A leading sign is no subtraction from a time of one unit.
      {"-5", "- 5 ns"},
      // A number that scales a time is no time itself.
      {"Tclk*2", "Tclk * 2"},
      {"2*Tclk", "2 * Tclk"},
      {"10/2", "10 ns / 2"},
      {"Tclk", "Tclk"},
      {"", ""},
  };
  // The unit added is the display unit ns, not the base unit ps. In "10/2" the 10 is a time and
  // the divisor only scales it, so the 2 gets no unit.
  for (const auto& c : cases) {
    TMyString t(c.in);
    EXPECT_STREQ(AddTimeUnitsVhdl(t), c.out) << c.in;
  }
  // With ps now on display, 2.5 is written with the new unit and its number is not converted.
  Units(TU_fs, TU_ps);
  std::ostringstream os;
  ToVhdlTime(os, "2.5");
  EXPECT_EQ(os.str(), "2.5 ps");
}

}  // namespace
