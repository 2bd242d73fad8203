// Formulas: tokens, precedence, evaluation, error codes and messages, text
// forms.  The cases stand in one table; a differential test checks ten
// thousand generated formulas against an evaluator written in Python.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/expr/exprobj.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "expr_testhost.h"

using namespace exprtest;

namespace {

// The choice decides how value and msg differ in a row: under PS_NS the text "1.5" gives value
// 1500 and message "1.5", while under EQUAL one display unit is one base unit and both show the
// same number.
enum TUnitsOf { PS_NS, EQUAL };   // base ps and display ns, or both ns
// Zero cannot mark an unchecked column, because 0 is a real expectation: a syntax error must leave
// no tokens.
constexpr int N = -1;             // column not checked

// Rows are aggregate initializers, so their columns follow the field order here; a new field in
// the middle shifts every row.
struct TCase {
  const char* text;
  int kind;          // 0 TExpr, 1 TMinExpr, 2 TMaxExpr, 6 TDutyExpr, 11 TSetupExpr
  TUnitsOf units;
  int state;
  // Rows with a nonzero state put 0 here and it is never compared; TableOfCases expects kTimeLimit
  // for them instead.
  double value;      // base units, when valid
  const char* msg;   // GetResultStr: the value text or the error message
  // A non-null text also makes the test parse the formula a second time and compare state and
  // value.
  const char* infix; // text rebuilt from the tokens (null: not checked)
  const char* hdl;   // HDL text (null: not checked)
  // Parentheses and prefix signs count as tokens: "sqrt(16*2)" has 6 and "--5" has 3. "-5" has 1,
  // since a whole text that is a time is taken as one constant.
  int tokens;        // token count (N: not checked)
  int timeValue;     // IsTimeValue (N: not checked)
};

// Several rows fix rules that differ from common arithmetic. The operators *, /, & and ^ share one
// level and run left to right, so "2*3^2" is (2*3)^2 = 36, and a sign binds before a power, so
// "-2^2" is (-2)^2 = 4. Results are rounded to whole base units, which is why "radians(180)"
// expects 3 and "1.4+1.4" expects 3.
const TCase kCases[] = {
    // A whole text that is a time is one time constant, with or without the apostrophe.
    {"10", 0, PS_NS, 0, 10000, "10", "10.0", "10.0", 1, 1},
    {"'10", 0, PS_NS, 0, 10000, "10", "10.0", "10.0", 1, 1},
    {"1.5", 0, PS_NS, 0, 1500, "1.5", "1.5", nullptr, 1, 1},
    {"+5", 0, PS_NS, 0, 5000, "5", "5.0", nullptr, 1, 1},
    {"-5", 0, PS_NS, 0, -5000, "-5", "-5.0", nullptr, 1, 1},
    {"2*5", 0, PS_NS, 0, 10000, "10", "2.0*5.0", "2.0*5.0", 3, 0},
    // An apostrophe number is a plain constant; a time is in display units.
    {"'2*5", 0, PS_NS, 0, 10000, "10", "'2*5.0", "2*5.0", 3, 0},
    {"2*+3", 0, PS_NS, 0, 6000, "6", "2.0*+3.0", nullptr, 4, 0},
    {"--5", 0, PS_NS, 0, 5000, "5", "--5.0", nullptr, 3, 0},
    // Prefix operators bind tighter than every infix one; ^ is left-associative.
    {"sign 2 + 3", 0, EQUAL, 0, 4, "4", "sign 2.0+3.0", nullptr, 4, 0},
    {"2*sign(-3)", 0, EQUAL, 0, -2, "-2", "2.0*sign(-3.0)", nullptr, 7, 0},
    {"2*3^2", 0, EQUAL, 0, 36, "36", nullptr, nullptr, 5, 0},
    {"2^3^2", 0, EQUAL, 0, 64, "64", nullptr, nullptr, 5, 0},
    {"-2^2", 0, EQUAL, 0, 4, "4", nullptr, nullptr, 4, 0},
    {"sqrt 16*2", 0, EQUAL, 0, 8, "8", "sqrt 16.0*2.0", nullptr, 4, 0},
    {"sqrt(16*2)", 0, EQUAL, 0, 6, "6", nullptr, nullptr, 6, 0},
    {"(2+3)*4", 0, EQUAL, 0, 20, "20", "(2.0+3.0)*4.0", nullptr, 7, 0},
    // Remainder keeps the sign of the dividend; zero divisors.
    {"7 & 2", 0, EQUAL, 0, 1, "1", nullptr, nullptr, 3, 0},
    {"-7 & 2", 0, EQUAL, 0, -1, "-1", nullptr, nullptr, 4, 0},
    {"1/0", 0, EQUAL, 6, 0, "Divide by zero", nullptr, nullptr, 3, N},
    {"1 & 0", 0, EQUAL, 6, 0, "Divide by zero", nullptr, nullptr, 3, N},
    {"1/0.5", 0, EQUAL, 0, 2, "2", nullptr, nullptr, 3, 0},
    // Factorials.
    {"fact(13)", 0, EQUAL, 0, 6227020800.0, "6227020800", nullptr, nullptr, 4, 0},
    {"fact(0)", 0, EQUAL, 0, 1, "1", nullptr, nullptr, 4, 0},
    {"fact(3.7)", 0, EQUAL, 0, 6, "6", nullptr, nullptr, 4, 0},
    {"fact(13.5)", 0, EQUAL, 5, 0, "Numeric overflow", nullptr, nullptr, 4, N},
    {"fact(-1)", 0, EQUAL, 16, 0, "fact(x): x >= 0", nullptr, nullptr, 5, N},
    // Functions and their domains.
    {"degrees(3.14159)", 0, EQUAL, 0, 180, "180", nullptr, nullptr, 4, 0},
    {"radians(180)", 0, EQUAL, 0, 3, "3", nullptr, nullptr, 4, 0},
    {"int(-1.5)", 0, EQUAL, 0, -2, "-2", nullptr, nullptr, 5, 0},
    {"trunc(-1.5)", 0, EQUAL, 0, -1, "-1", nullptr, nullptr, 5, 0},
    {"trunc(1e10+0.5)", 0, EQUAL, 0, 1e10, "10000000000", nullptr, nullptr, 6, 0},
    {"abs(-3)+sqr 3", 0, EQUAL, 0, 12, "12", nullptr, nullptr, 8, 0},
    {"sin(0)+cos(0)+cosh 0+exp 0", 0, EQUAL, 0, 3, "3", nullptr, nullptr, 15, 0},
    {"ln(1)+log(100)+atan(0)+tanh 0+tan(0)+sinh(0)", 0, EQUAL, 0, 2, "2", nullptr, nullptr, N, 0},
    {"asin(1)*2+acos(-1)", 0, EQUAL, 0, 6, "6", nullptr, nullptr, N, 0},
    {"log(0)", 0, EQUAL, 13, 0, "log(x): x > 0", nullptr, nullptr, 4, N},
    {"ln(-1)", 0, EQUAL, 14, 0, "ln(x): x > 0", nullptr, nullptr, 5, N},
    {"sqrt(-1)", 0, EQUAL, 15, 0, "sqrt(x): x >= 0", nullptr, nullptr, 5, N},
    {"asin(2)", 0, EQUAL, 17, 0, "asin(x): 1 > x > -1", nullptr, nullptr, 4, N},
    {"acos(-2)", 0, EQUAL, 18, 0, "acos(x): 1 > x > -1", nullptr, nullptr, 5, N},
    // Overflow: in arithmetic, in functions, and a power without a real value.
    {"exp(1000)", 0, EQUAL, 5, 0, "Numeric overflow", nullptr, nullptr, 4, N},
    {"10^400", 0, EQUAL, 5, 0, "Numeric overflow", nullptr, nullptr, 3, N},
    {"1e300*1e300", 0, EQUAL, 5, 0, "Numeric overflow", nullptr, nullptr, 3, N},
    {"(0-8)^0.5", 0, EQUAL, 5, 0, "Numeric overflow", nullptr, nullptr, 7, N},
    {"0^(0-1)", 0, EQUAL, 5, 0, "Numeric overflow", nullptr, nullptr, 7, N},
    {"300000000000000", 0, EQUAL, 5, 0, "Numeric overflow", nullptr, nullptr, 1, N},
    // Results are whole base units, plain numbers alike.
    {"1.4+1.4", 0, EQUAL, 0, 3, "3", nullptr, nullptr, 3, 0},
    {"33.3", 6, EQUAL, 0, 33, "33", nullptr, nullptr, 1, 1},
    {"33.3", 6, PS_NS, 0, 33300, "33.3", nullptr, nullptr, 1, 1},
    // Exponents stay in their number.
    {"2e-3*1000", 0, EQUAL, 0, 2, "2", nullptr, nullptr, 3, 0},
    {"2.5e1+1", 0, EQUAL, 0, 26, "26", nullptr, nullptr, 3, 0},
    {"1E+3", 0, EQUAL, 0, 1000, "1000", nullptr, nullptr, 1, 1},
    // Misplaced tokens and parentheses.
    {"2)+(3", 0, EQUAL, 4, 0, "Unmatched parenthesis", nullptr, nullptr, 0, 0},
    {"(2", 0, EQUAL, 4, 0, "Unmatched parenthesis", nullptr, nullptr, 0, 0},
    {"2+", 0, EQUAL, 3, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"2 3", 0, EQUAL, 3, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"2(3)", 0, EQUAL, 3, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"()", 0, EQUAL, 3, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"*2", 0, EQUAL, 3, 0, "Syntax error", nullptr, nullptr, 0, 0},
    // Names: undefined names stop the scan; function names count only as words.
    {"a b", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"xyz", 0, PS_NS, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"basin", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"sin1", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"x_sin", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"2x", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"'2x", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"0x10", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    // Long operands are scanned as runs; an exponent's sign stays in its
    // number in either case, and a byte above 127 is an operand character.
    {"1234567*3", 0, EQUAL, 0, 3703701, "3703701", "1234567.0*3.0", nullptr, 3, 0},
    {"2.5E+1*2", 0, EQUAL, 0, 50, "50", nullptr, nullptr, 3, 0},
    {"4e+2/2", 0, EQUAL, 0, 200, "200", nullptr, nullptr, 3, 0},
    {"2*\xe9\xe9", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"2*_x9y", 0, EQUAL, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    // Parameter references: min or max by attribute, else by the formula's kind.
    {"p", 0, PS_NS, 0, 5000, "5", "p", "p_min", 1, 0},
    {"p", 2, PS_NS, 0, 7000, "7", "p", "p_max", 1, 0},
    {"p.max", 0, PS_NS, 0, 7000, "7", "p.max", "p_max", 1, 0},
    {"p.MAX+1", 0, PS_NS, 0, 8000, "8", "p.MAX+1.0", "p_max+1.0", 3, 0},
    {"p-5", 0, PS_NS, 0, 0, "0", "p-5.0", "p_min-5.0", 3, 0},
    {"p*-5", 0, PS_NS, 0, -25000, "-25", "p*-5.0", "p_min*-5.0", 4, 0},
    {"p.typ", 0, PS_NS, 2, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"p.", 0, PS_NS, 2, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"nosuch.max", 0, PS_NS, 1, 0, "Syntax error", nullptr, nullptr, 0, 0},
    // Clock references: the attribute in any case, the own one, or the period.
    {"clk", 0, PS_NS, 0, 10000, "10", "clk", "clk_Period", 1, 0},
    {"clk.", 0, PS_NS, 0, 10000, "10", "clk.", "clk_Period", 1, 0},
    {"clk.Period*2", 0, PS_NS, 0, 20000, "20", "clk.Period*2.0", "clk_Period*2.0", 3, 0},
    {"clk.duty", 0, PS_NS, 0, 50000, "50", "clk.duty", "clk_Duty", 1, 0},
    {"clk.maxlh", 0, PS_NS, 0, 1000, "1", nullptr, "clk_MaxLH", 1, 0},
    {"clk.bogus", 0, PS_NS, 2, 0, "Syntax error", nullptr, nullptr, 0, 0},
    {"clk", 1, PS_NS, 2, 0, "Syntax error", nullptr, nullptr, 0, 0},
    // Register references; clock-to-out takes the rising clock-to-out formula.
    {"reg.Setup", 0, PS_NS, 0, 1000, "1", "reg.Setup", "reg_Setup", 1, 0},
    {"reg.hold", 0, PS_NS, 0, 2000, "2", nullptr, "reg_Hold", 1, 0},
    {"reg", 11, PS_NS, 0, 1000, "1", "reg", "reg_Setup", 1, 0},
    {"reg", 0, PS_NS, 0, 3000, "3", nullptr, "reg_ClockToOutMinLH", 1, 0},
    {"reg.ClockToOut", 0, PS_NS, 0, 3000, "3", nullptr, nullptr, 1, 0},
    {"reg.ClockToOutMin", 0, PS_NS, 0, 3000, "3", nullptr, nullptr, 1, 0},
    {"reg.ClockToOutMax", 0, PS_NS, 0, 4000, "4", nullptr, "reg_ClockToOutMaxLH", 1, 0},
    {"reg.foo", 0, PS_NS, 12, 0, "Undefined parameter in formula", nullptr, nullptr, 0, 0},
    // Macros.
    {"%m%", 0, PS_NS, 0, 5000, "5", "5.0", nullptr, 1, 1},
    {"%a%*2", 0, PS_NS, 0, 6000, "6", nullptr, nullptr, 3, 0},
    {"%pm%+1", 0, PS_NS, 0, 8000, "8", "%pm%+1.0", "p_max+1.0", 3, 0},
    {"%n%", 0, PS_NS, 11, 0, "Bad macro in formula", nullptr, nullptr, 0, 0},
    {"100%", 0, PS_NS, 11, 0, "Bad macro in formula", nullptr, nullptr, 0, 0},
    {"%loop%", 0, PS_NS, 11, 0, "Bad macro in formula", nullptr, nullptr, 0, 0},
    // Empty texts.
    {"", 0, PS_NS, 7, 0, "", nullptr, nullptr, 0, 0},
    {"  \t ", 0, PS_NS, 7, 0, "", nullptr, nullptr, 0, 0},
};

// The kind matters for bare references: "p" yields 5000 as a TExpr but 7000 as a TMaxExpr, "reg"
// yields its setup as a TSetupExpr, and "clk" is an error as a TMinExpr. The owner is passed as a
// plain pointer and stays the caller's.
std::unique_ptr<TExpr> MakeExpr(int kind, TExprOwner* owner) {
  switch (kind) {
    case 1: return std::make_unique<TMinExpr>(owner);
    case 2: return std::make_unique<TMaxExpr>(owner);
    case 6: return std::make_unique<TDutyExpr>(owner);
    case 11: return std::make_unique<TSetupExpr>(owner);
    // Kind 0 lands here, and so does any number without a case, so a row with a new kind needs its
    // own case above to be tested as that type.
    default: return std::make_unique<TExpr>(owner);
  }
}

// GoogleTest builds a new fixture object for each test, so every test starts from the names and
// macros of SetUp and may change host as it likes.
class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The minimum and maximum differ, so a reference that picks the wrong bound shows up as 7
    // instead of 5.
    host.AddParm("p", "5", "7");
    TTestClock& c = host.AddClock("clk");
    c.period.SetExpr("10");
    c.duty.SetExpr("50");
    c.maxLH.SetExpr("1");
    // The six register values are all different, so each lookup can be told apart. The
    // falling-edge values 5 and 6 are there to be avoided: "reg.ClockToOut" must give 3 and
    // "reg.ClockToOutMax" must give 4.
    TTestRegister& r = host.AddRegister("reg");
    r.setup.SetExpr("1");
    r.hold.SetExpr("2");
    r.c2oMinLH.SetExpr("3");
    r.c2oMaxLH.SetExpr("4");
    r.c2oMinHL.SetExpr("5");
    r.c2oMaxHL.SetExpr("6");
    host.AddMacro("%m%", "5");
    // A macro may expand to another macro: "%a%*2" becomes "%b%*2", then "3*2", and displays 6.
    host.AddMacro("%a%", "%b%");
    host.AddMacro("%b%", "3");
    // A macro that stands for a reference keeps its name in the rebuilt text, "%pm%+1.0", while
    // the HDL text shows the parameter, "p_max+1.0". A macro for a plain time, such as %m%, is
    // rebuilt as its value "5.0".
    host.AddMacro("%pm%", "p.max");
    // The macro contains itself, so expansion has to give up with state 11 rather than run
    // forever.
    host.AddMacro("%loop%", "x%loop%");
  }

  // Members are destroyed in reverse order, so owner goes before host, and expressions local to a
  // test body are gone before both.
  TTestHost host;
  TLogOwner owner{"self", nullptr};
};

// Each row gets its own expression, so no result or token list carries over from the row before.
// Units are set before SetExpr, because the parse turns display units into base units with the
// units then in force.
TEST_F(ExprTest, TableOfCases) {
  for (const TCase& c : kCases) {
    // Adds the formula to every failure message inside the loop body, which would otherwise name
    // just the shared source line.
    SCOPED_TRACE(std::string("formula \"") + c.text + "\"");
    // The base unit comes first and the display unit second; with TU_ps and TU_ns the text "10"
    // becomes 10000.
    if (c.units == EQUAL) host.SetUnits(TU_ns, TU_ns);
    else host.SetUnits(TU_ps, TU_ns);
    auto e = MakeExpr(c.kind, &owner);
    e->SetExpr(c.text);
    EXPECT_EQ(e->GetState(), c.state);
    TMyString s;
    // The return value reports an error, not success: "1/0" gives true, while a valid formula
    // (state 0) and an empty text (state 7) give false. The string is filled in either way and is
    // checked next.
    EXPECT_EQ(e->GetResultStr(s), c.state != 0 && c.state != 7);
    EXPECT_STREQ(s, c.msg);
    if (c.state == 0) {
      // Exact comparison of doubles works here because results are rounded to whole base units.
      EXPECT_EQ(e->GetValue(), c.value);
    } else {
      // Empty texts with state 7 come here too. The expression is new, so the result it keeps is
      // its starting value, kTimeLimit.
      EXPECT_EQ(e->GetValue(), kTimeLimit) << "an error keeps the previous result";
    }
    if (c.tokens != N) {
      EXPECT_EQ(CountTokens(*e), c.tokens);
    }
    if (c.timeValue != N) {
      EXPECT_EQ(e->IsTimeValue(), c.timeValue == 1);
    }
    if (c.hdl) {
      EXPECT_EQ(Hdl(*e), c.hdl);
    }
    if (c.infix) {
      // Rows with an infix text all have state 0, so the value saved below is a real result and
      // not a leftover.
      EXPECT_EQ(Infix(*e), c.infix);
      // The rebuilt text means the same.
      const double before = e->GetValue();
      e->Parse();
      EXPECT_EQ(e->GetState(), c.state);
      EXPECT_EQ(e->GetValue(), before);
    }
  }
}

// The table of formulas never reaches codes 8, 9 and 10, so their texts are checked here. The list
// runs through 0 to 19 without a gap, and 69 and 200 probe numbers outside that range.
TEST_F(ExprTest, ErrorTextsForEveryCode) {
  const std::pair<int, const char*> texts[] = {
      {0, ""}, {1, "Syntax error"}, {2, "Syntax error"}, {3, "Syntax error"},
      {4, "Unmatched parenthesis"}, {5, "Numeric overflow"}, {6, "Divide by zero"}, {7, ""},
      {8, "Circularly defined parameter"}, {9, "Error in referenced parameter"},
      {10, "Unrecognized Error"}, {11, "Bad macro in formula"}, {12, "Undefined parameter in formula"},
      {13, "log(x): x > 0"}, {14, "ln(x): x > 0"}, {15, "sqrt(x): x >= 0"}, {16, "fact(x): x >= 0"},
      {17, "asin(x): 1 > x > -1"}, {18, "acos(x): 1 > x > -1"}, {19, "Unrecognized Error"},
      {69, "Syntax error"}, {200, "Unrecognized Error"}};
  for (auto [code, text] : texts) EXPECT_STREQ(ExprErrorString(code), text) << code;
  TExpr e(&owner);
  e.SetExpr("1/0");
  TMyString s;
  // This variant replaces the specific message, here "Divide by zero", with a fixed "ERR".
  EXPECT_TRUE(e.GetResultStrOrERR(s));
  EXPECT_STREQ(s, "ERR");
  e.SetExpr("");
  // The string still holds "ERR" from the call above, so the check that follows also proves that
  // an empty formula clears it.
  EXPECT_FALSE(e.GetResultStrOrERR(s));
  EXPECT_STREQ(s, "");
}

// A time prints as "5" for vera and as "5.0" for verilog, while the apostrophe constant prints as
// "2" in both. The apostrophe appears in the rebuilt text but not in the HDL text. The formula is
// set once, before the language changes, so printing must read the language at the time of the
// call.
TEST_F(ExprTest, ConstantsPrintForTheProjectLanguage) {
  TExpr e(&owner);
  e.SetExpr("'2*5");
  host.language = "vera";
  EXPECT_EQ(Hdl(e), "2*5");
  EXPECT_EQ(Infix(e), "'2*5");
  host.language = "verilog";
  EXPECT_EQ(Hdl(e), "2*5.0");
  EXPECT_EQ(Infix(e), "'2*5.0");
}

TEST_F(ExprTest, AnErrorKeepsThePreviousResult) {
  TExpr e(&owner);
  e.SetExpr("3");
  // The loop compares against this value, so the test stops here if it is wrong. 3000 relies on
  // the units host starts with, where one display unit is 1000 base units.
  ASSERT_EQ(e.GetValue(), 3000);
  // The five texts fail in different ways: division by zero, a missing operand, an undefined name,
  // an unknown macro and a function domain. One expression is reused throughout, so the 3000 has
  // to survive all of them in a row.
  for (const char* bad : {"1/0", "2+", "xyz", "%n%", "sqrt(-1)"}) {
    e.SetExpr(bad);
    EXPECT_NE(e.GetState(), 0) << bad;
    EXPECT_EQ(e.GetValue(), 3000) << bad;
  }
  // Syntax errors drop the tokens; evaluation errors keep them.
  e.SetExpr("2+");
  EXPECT_EQ(e.GetTokens(), nullptr);
  e.SetExpr("1/0");
  EXPECT_NE(e.GetTokens(), nullptr);
}

// The limit is inclusive and applies to the result in base units, after conversion from display
// units.
TEST_F(ExprTest, ResultsBeyondTheLargestTimeOverflow) {
  host.largestTime = 1e6;  // base units
  TExpr e(&owner);
  e.SetExpr("1000");        // 10^6 ps: at the limit
  EXPECT_EQ(e.GetState(), 0);
  // 1000.001 ns is 1000001 ps, one base unit above the limit.
  e.SetExpr("1000.001");
  EXPECT_EQ(e.GetState(), 5);
  // The value is the one left by "1000", not a result cut down to the limit, although the two
  // happen to be equal here.
  EXPECT_EQ(e.GetValue(), 1e6);
  // A clamp of the unit conversion must not hide an overflow.
  host.largestTime = kTimeLimit;
  e.SetExpr("281474976710.656");  // 2^48 ps exactly
  EXPECT_EQ(e.GetState(), 0);
  // This is 281474976711000 ps, 344 above 2^48. If the conversion cut it down to the limit first,
  // the later check would see a permitted value and report state 0.
  e.SetExpr("281474976711");
  EXPECT_EQ(e.GetState(), 5);
}

// The argument is the seed, so equal seeds must give equal results whether or not it stands in
// parentheses. Equal units keep the result unscaled, so it can be held against 0 to 32767
// directly. A negative, fractional seed must work too.
TEST_F(ExprTest, RandIsRepeatableAndInRange) {
  host.SetUnits(TU_ns, TU_ns);
  TExpr a(&owner), b(&owner), c(&owner);
  a.SetExpr("rand 12345");
  b.SetExpr("rand(12345)");
  c.SetExpr("rand(-7.5)");
  ASSERT_EQ(a.GetState(), 0);
  EXPECT_EQ(a.GetValue(), b.GetValue());
  EXPECT_GE(a.GetValue(), 0);
  EXPECT_LE(a.GetValue(), 32767);
  EXPECT_EQ(c.GetState(), 0);
  EXPECT_GE(c.GetValue(), 0);
}

// With p at 5 the formula is 2*5+5 = 15, or 15000 ps. Scaling to fs turns the token of the 5 from
// 5000 into 5e6 and leaves the plain 2 alone, since it is a factor and not a time.
TEST_F(ExprTest, ScaleChangesOnlyTimeConstants) {
  TExpr e(&owner);
  e.SetExpr("'2*5+p");
  ASSERT_EQ(e.GetState(), 0);
  e.Scale(TU_fs);  // ps -> fs: times grow a thousandfold
  const TTokenList* t = e.GetTokens();
  ASSERT_NE(t, nullptr);
  // The list starts with a head node that carries no token, so the first token is the one after
  // it.
  auto* first = t->head.next;
  EXPECT_EQ(static_cast<TConstToken*>(first->item)->value, 2);
  // Two steps on, past the "*", stands the 5. The static_cast does not check the type, so changing
  // the formula text means adjusting these positions and types.
  EXPECT_EQ(static_cast<QORTimeToken*>(first->next->next->item)->value, 5e6);
  EXPECT_EQ(e.GetValue(), 15000) << "not recomputed here";
}

TEST_F(ExprTest, LongOperandsAndMacrosHaveNoLengthLimit) {
  host.SetUnits(TU_ns, TU_ns);
  std::string digits(500, '1');
  digits = "0." + digits;
  TExpr e(&owner);
  // The number is 0.111... with 500 digits; times 4 it is about 0.44, which rounds to 0.
  e.SetExpr(("'" + digits + "*4").c_str());
  EXPECT_EQ(e.GetState(), 0);
  EXPECT_EQ(e.GetValue(), 0);
  // The expansion is put in as a single operand, so the leading blanks become part of it. What
  // results is no number and is treated as an undefined name, state 1.
  host.AddMacro("%long%", (std::string(2000, ' ') + "7").c_str());
  e.SetExpr("%long%");
  EXPECT_EQ(e.GetState(), 1) << "the expansion is one operand, blanks included";
  // The digits alone stand for 7 times 10^2000, far beyond a double, and the exponent brings them
  // back to 7. The conversion must therefore take in the whole text; cutting it short anywhere
  // would change the result.
  host.AddMacro("%seven%", ("7" + std::string(2000, '0') + "e-2000").c_str());
  e.SetExpr("%seven%");
  EXPECT_EQ(e.GetState(), 0);
  EXPECT_EQ(e.GetValue(), 7);
}

// Operators are chained by their first character. The order matters to a first-match search: with
// "sin" ahead of "sinh", the text "sinh(0)" would match "sin" and leave "h(0)" behind.
TEST_F(ExprTest, OperatorTableChains) {
  // Longer names come first in their chain, in table order.
  std::vector<std::string> s;
  for (const TOpNode* n = OpTab.Chain('s'); n; n = n->next) s.push_back(n->text);
  EXPECT_EQ(s, (std::vector<std::string>{"sinh", "sin", "sqrt", "sqr", "sign"}));
  const TOpNode* plus = OpTab.Chain('+');
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(plus->index, OP_ADD);
  // Infix and prefix plus have the same text, so they are two entries of one chain, with the infix
  // one first.
  EXPECT_EQ(plus->next->index, OP_PLUS);
  EXPECT_TRUE(IsNonFunctionOperator('^'));
  // The percent sign marks macros; the remainder operator is "&".
  EXPECT_FALSE(IsNonFunctionOperator('%'));
  // The end of a string must not count as an operator, or a scan could run past it.
  EXPECT_FALSE(IsNonFunctionOperator('\0'));
}

TEST_F(ExprTest, RichTextIsMadeOnlyWhenEmpty) {
  TExpr e(&owner);
  e.SetExpr("p+1");
  e.SetBlankRTFFromExpr();
  // rfind with position 0 can match at the very start only, so this is a prefix test.
  EXPECT_EQ(std::string(e.GetExprRTF()).rfind("{\\rtf", 0), 0u);
  EXPECT_NE(std::string(e.GetExprRTF()).find("p+1"), std::string::npos);
  e.SetExprRTF("{\\rtf1 kept}");
  // The second call finds rich text already present and must leave it, although it does not match
  // the formula "p+1".
  e.SetBlankRTFFromExpr();
  EXPECT_STREQ(e.GetExprRTF(), "{\\rtf1 kept}");
}

// ---------------------------------------------------------------------------
// Differential test: random formulas against an independent evaluator.

struct TGen {
  // A fixed seed gives the same formulas on every run with one standard library. The mapping
  // inside uniform_int_distribution is not standardized, so another library may draw different
  // ones.
  std::mt19937 rng{20261216};
  // Returns 0 to n - 1; n must be at least 1, since the distribution needs a non-empty range.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // Both spellings of a formula are built side by side. The Python one consists purely of nested
  // calls, so Python's own operator precedence never affects the result.
  struct TNode {
    std::string ours;   // our syntax
    std::string py;     // a Python expression over the helper functions
    // This is the level of the outermost operator; the parent uses it to decide whether the
    // operand needs parentheses.
    int prec;           // 6 atom, 5 prefix, 3 * / & ^, 2 + -
  };

  TNode Atom() {
    static const char* const kNumbers[] = {"0", "1", "2", "3", "5", "7", "0.5", "2.5", "0.125", "10",
                                           "17", "1.5e1", "2.5e-1", "100", "1e2", "3.75"};
    const char* n = kNumbers[Pick(sizeof kNumbers / sizeof kNumbers[0])];
    // About one number in five gets the apostrophe. The Python text stays the same, because in
    // equal units a plain constant and a time have the same value.
    if (Pick(5) == 0) return {std::string("'") + n, std::string("float('") + n + "')", 6};
    return {n, std::string("float('") + n + "')", 6};
  }

  static std::string Paren(const TNode& n, bool need) { return need ? "(" + n.ours + ")" : n.ours; }

  // Depth bounds the recursion, and one call in four stops early, so shapes vary. Six of ten
  // remaining draws make an infix operator, the others a prefix one.
  TNode Make(int depth) {
    if (depth == 0 || Pick(4) == 0) return Atom();
    const int what = Pick(10);
    if (what < 6) {
      static const struct { const char* op; const char* fn; int prec; } kInfix[] = {
          {"+", "ADD", 2}, {"-", "SUB", 2}, {"*", "MUL", 3}, {"/", "DIV", 3}, {"&", "MOD", 3}, {"^", "POW", 3}};
      const auto& op = kInfix[Pick(6)];
      // The two declarators are evaluated in order, so the left operand draws its random numbers
      // first. As two arguments of one call their order would be unspecified.
      TNode a = Make(depth - 1), b = Make(depth - 1);
      // The left operand needs parentheses only when it binds looser, the right one also at equal
      // level, because operators group to the left. So (1-2)-3 is written "1-2-3", but 1-(2-3)
      // keeps its parentheses.
      const std::string ours = Paren(a, a.prec < op.prec) + op.op + Paren(b, b.prec <= op.prec);
      return {ours, std::string(op.fn) + "(" + a.py + "," + b.py + ")", op.prec};
    }
    static const char* const kFunctions[] = {"abs",  "acos",    "asin",    "atan", "cosh", "cos",   "exp",
                                             "ln",   "log",     "sinh",    "sin",  "tanh", "tan",   "sqrt",
                                             "sqr",  "degrees", "radians", "fact", "int",  "trunc", "rand",
                                             "sign", "-",       "+"};
    const std::string f = kFunctions[Pick(sizeof kFunctions / sizeof kFunctions[0])];
    TNode x = Make(depth - 1);
    // The F_ prefix keeps the helpers from replacing Python's own abs and int, which the evaluator
    // itself calls.
    const std::string fn = f == "-" ? "NEG" : f == "+" ? "POS" : "F_" + f;
    std::string ours;
    if (f == "-" || f == "+") ours = f + Paren(x, x.prec < 5);
    else if (x.prec >= 5 && Pick(2) == 0) ours = f + " " + x.ours;
    else ours = f + "(" + x.ours + ")";
    return {ours, fn + "(" + x.py + ")", 5};
  }
};

// Reads one expression per line and writes "code value" for each, using the same error codes as
// GetState. The first error raised ends a line, and Python evaluates arguments left to right, so
// with two faulty operands the left one decides the code. Results are rounded with floor(v + 0.5),
// so 2.8 becomes 3 and -1.5 becomes -1, and 3.14159 stands in for pi. For rand(-7.5) the seed is
// cut to -7 and taken modulo 2^32, which gives 13204.
const char* kPythonEvaluator = R"PY(
import math, sys
M = sys.float_info.max
class E(Exception):
    def __init__(self, code): self.code = code
def fin(v):
    if math.isnan(v) or math.isinf(v): raise E(5)
    return v
def ADD(a, b):
    if (b > 0 and a > M - b) or (b <= 0 and -a > M + b): raise E(5)
    return fin(a + b)
def SUB(a, b):
    if (b > 0 and a < b - M) or (b <= 0 and a > b + M): raise E(5)
    return fin(a - b)
def MUL(a, b):
    if a != 0 and b != 0 and abs(b) > 1 and abs(a) > M / abs(b): raise E(5)
    return fin(a * b)
def DIV(a, b):
    if b == 0: raise E(6)
    if abs(b) < 1 and abs(a) > M * abs(b): raise E(5)
    return fin(a / b)
def MOD(a, b):
    if b == 0: raise E(6)
    if abs(b) < 1 and abs(a) > M * abs(b): raise E(5)
    return fin(math.fmod(a, b))
def POW(a, b):
    try: return fin(math.pow(a, b))
    except (OverflowError, ValueError, ZeroDivisionError): raise E(5)
def NEG(x): return -x
def POS(x): return x
def F_abs(x): return abs(x)
def F_acos(x):
    if x < -1 or x > 1: raise E(18)
    return math.acos(x)
def F_asin(x):
    if x < -1 or x > 1: raise E(17)
    return math.asin(x)
def F_atan(x): return math.atan(x)
def wrap(f, x):
    try: return fin(f(x))
    except OverflowError: raise E(5)
def F_cosh(x): return wrap(math.cosh, x)
def F_cos(x): return math.cos(x)
def F_exp(x): return wrap(math.exp, x)
def F_ln(x):
    if not x > 0: raise E(14)
    return math.log(x)
def F_log(x):
    if not x > 0: raise E(13)
    return math.log10(x)
def F_sinh(x): return wrap(math.sinh, x)
def F_sin(x): return math.sin(x)
def F_tanh(x): return math.tanh(x)
def F_tan(x): return math.tan(x)
def F_sqrt(x):
    if x < 0: raise E(15)
    return math.sqrt(x)
def F_sqr(x): return fin(x * x)
def F_degrees(x): return fin(x * 180.0 / 3.14159)
def F_radians(x): return x / 180.0 * 3.14159
def F_fact(x):
    if x > 13: raise E(5)
    if x < 0: raise E(16)
    p = 1.0
    for i in range(2, int(x) + 1): p *= i
    return p
def F_int(x): return float(math.floor(x))
def F_trunc(x): return float(math.trunc(x))
def F_rand(x):
    seed = int(x) % 2**32 if abs(x) < 9.2e18 else 0
    nxt = (seed * 1103515245 + 12345) % 2**32
    return float((nxt // 65536) % 32768)
def F_sign(x): return 1.0 if x > 0 else (-1.0 if x < 0 else 0.0)
with open(sys.argv[1]) as src, open(sys.argv[2], 'w') as out:
    for line in src:
        try:
            v = eval(line)
            if not v <= 2.0**48: raise E(5)
            out.write('0 %r\n' % math.floor(v + 0.5))
        except E as e:
            out.write('%d 0\n' % e.code)
)PY";

// All formulas are generated and written first, Python runs once over the whole file, and then
// each formula is parsed here and compared with its output line.
TEST_F(ExprTest, AgreesWithAnIndependentEvaluator) {
  KV_REQUIRE_TOOL("python3");
  host.SetUnits(TU_ns, TU_ns);
  kvtest::TTempDir dir;
  TGen gen;
  constexpr int kFormulas = 10000;
  // The position in this vector is the sole link between a formula and its line in out.txt, so
  // both must be filled in the same order.
  std::vector<std::string> ours;
  {
    // The inner block closes the stream, which flushes the file before Python opens it.
    std::ofstream py(dir.File("in.txt"));
    for (int i = 0; i < kFormulas; ++i) {
      // The depth cycles through 1 to 5, mixing short formulas with deeply nested ones.
      TGen::TNode n = gen.Make(1 + i % 5);
      ours.push_back(n.ours);
      py << n.py << "\n";
    }
  }
  kvtest::WriteFile(dir.File("eval.py"), kPythonEvaluator);
  kv::TProcessResult r = kv::RunProcess({"python3", dir.File("eval.py"), dir.File("in.txt"), dir.File("out.txt")},
                                        120000, "", dir.File("err.txt"));
  ASSERT_TRUE(r.started) << r.error;
  // Python's error output goes to err.txt and becomes the failure message when the script ends
  // badly.
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("err.txt"));

  std::ifstream in(dir.File("out.txt"));
  int mismatches = 0, errors = 0;
  for (int i = 0; i < kFormulas; ++i) {
    int code = -1;
    std::string valueText;
    // Error lines carry a dummy 0 as value, so two fields can be read every time. If the output
    // ends early, the test stops instead of comparing stale values.
    ASSERT_TRUE(in >> code >> valueText) << "python stopped at formula " << i;
    TExpr e(&owner);
    e.SetExpr(ours[i].c_str());
    const double expected = std::stod(valueText);
    // The value counts only for code 0; after an error GetValue returns the earlier result, not
    // the 0 Python wrote.
    const bool same = e.GetState() == code && (code != 0 || e.GetValue() == expected);
    if (code != 0) ++errors;
    // The counter rises for every mismatch, but only the first ten are printed in full.
    if (!same && ++mismatches <= 10)
      ADD_FAILURE() << "\"" << ours[i] << "\": ours state " << int(e.GetState()) << " value " << e.GetValue()
                    << ", python state " << code << " value " << valueText;
  }
  EXPECT_EQ(mismatches, 0);
  // The generator reaches the error paths as well as the values.
  EXPECT_GT(errors, kFormulas / 50);
  // With 10000 formulas the error count must lie above 200 and below 5000, so neither the error
  // paths nor the plain values are left nearly untested.
  EXPECT_LT(errors, kFormulas / 2);
}

}  // namespace

// A formula that answers that parsing it again changes nothing must come
// out of the rewrite for an unchanged unit and the parse exactly as it was;
// every other formula is rewritten and parsed as before.
TEST_F(ExprTest, ReparseChangesNothingOnlyForSettledConstants) {
  // The two flags are the expected answers of ReparseChangesNothing(true) and
  // ReparseChangesNothing(false).
  struct TSettled {
    const char* text;
    bool rewritten;  // with the text rewritten to its printed form first
    bool parsed;     // parsed again only
  };
  // "1" separates the two questions: parsing it again changes nothing, but a rewrite would print
  // it as "1.0". "1+1" and "'2*5" hold constants alone yet still answer no, because they are more
  // than a single constant.
  const TSettled cases[] = {
      {"1.0", true, true},   {"1", false, true},     {"", true, true},        {"2.5ns", false, false},
      {"1+1", false, false}, {" 1.0", true, true},   {"0)3", false, false},   {"p.min", false, false},
      {"zz", false, false},  {"'2*5", false, false},
  };
  for (const TSettled& c : cases) {
    SCOPED_TRACE(std::string("formula \"") + c.text + "\"");
    for (bool rewrite : {true, false}) {
      TExpr e(&owner);
      e.SetExprOnly(c.text);
      // Empty text stays unparsed, so that row asks a newly made expression.
      if (*c.text) e.Parse();
      EXPECT_EQ(e.ReparseChangesNothing(rewrite), rewrite ? c.rewritten : c.parsed);
      // A no promises nothing, so there is nothing further to compare; a yes is put to the proof
      // below.
      if (!e.ReparseChangesNothing(rewrite)) continue;
      const TMyString text = e.GetExpr();
      const double value = e.GetValue();
      const int state = e.GetState();
      // The rewrite comes before the parse, so the parse works on the printed form of the tokens.
      if (rewrite) e.InfixToStringForUnitChange(0);
      e.Parse();
      EXPECT_STREQ(e.GetExpr(), text);
      EXPECT_EQ(e.GetValue(), value);
      EXPECT_EQ(e.GetState(), state);
    }
  }
  // A text set without a parse, tokens scaled or units changed since the
  // last parse: the next parse would give another text or result.
  TExpr untrimmed(&owner);
  untrimmed.SetExpr("1.0");
  // The tokens still belong to "1.0" while the text now has a leading blank, so text and tokens no
  // longer come from the same parse.
  untrimmed.SetExprOnly(" 1.0");
  EXPECT_FALSE(untrimmed.ReparseChangesNothing(false));
  TExpr scaled(&owner);
  scaled.SetExpr("1.0");
  // The constant grows from 1000 to 1e6, while a new parse of the text would give 1000 again.
  scaled.Scale(TU_fs);
  EXPECT_FALSE(scaled.ReparseChangesNothing(false));
  TExpr moved(&owner);
  moved.SetExpr("1.0");
  // The formula was parsed as 1000 base units; with ns as the base a new parse would give 1.
  host.SetUnits(TU_ns, TU_ns);
  EXPECT_FALSE(moved.ReparseChangesNothing(false));
}
