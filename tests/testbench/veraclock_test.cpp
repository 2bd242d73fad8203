// Vera clock code: the variable declarations and the driving code of
// independent and dependent clocks, judged by their text (no Vera tool).
#include <gtest/gtest.h>

#include <sstream>

#include "tbdiagram.h"
#include "testbench/veraclock.h"

namespace {

using tbtest::ClockRecord;

class VeraClock : public tbtest::TDiagramFixture {
 protected:
  static std::string Decls(TClock* c) {
    std::ostringstream os;
    VERAshowClockParmDecls(os, c);
    return os.str();
  }
  static std::string Code(TClock* c) {
    std::ostringstream os;
    VERAshowHarrowquillClock(os, c);
    return os.str();
  }
};

TEST_F(VeraClock, IndependentClocks) {
  Load(ClockRecord("CLK", 20, 50, 5) + ClockRecord("CLKN", 20, 25, 5, true));
  EXPECT_EQ(Decls(Clock("CLK")),
            "  integer CLK_Offset;\n  integer CLK_Period;\n  integer CLK_Duty;\n  integer CLK_MinLH;\n"
            "  integer CLK_MinHL;\n  integer CLK_MaxLH;\n  integer CLK_MaxHL;\n  integer CLK_JRise;\n"
            "  integer CLK_JFall;\n  integer CLK_low;\n  integer CLK_high;\n");
  EXPECT_EQ(Code(Clock("CLK")),
            "    CLK_low = CLK_Period - (CLK_Period * CLK_Duty) / 100;\n"
            "    CLK_high = (CLK_Period * CLK_Duty) / 100;\n"
            "    $CLK = 1'b0 async;\n"
            "    delay(CLK_Offset);\n"
            "    $CLK = 1'b1 async;\n"
            "    while (1)         \n"
            "      {               \n"
            "      delay(CLK_high);   \n"
            "      $CLK = 1'b0 async;  \n"
            "      delay(CLK_low);    \n"
            "      $CLK = 1'b1 async;  \n"
            "      }\n");
  // An inverted clock falls at its offset; its duty cycle is the low phase.
  EXPECT_EQ(Code(Clock("CLKN")),
            "    CLKN_low = (CLKN_Period * CLKN_Duty) / 100;\n"
            "    CLKN_high = CLKN_Period - (CLKN_Period * CLKN_Duty) / 100;\n"
            "    $CLKN = 1'b1 async;\n"
            "    delay(CLKN_Offset);\n"
            "    $CLKN = 1'b0 async;\n"
            "    while (1)         \n"
            "      {               \n"
            "      delay(CLKN_low);    \n"
            "      $CLKN = 1'b1 async;  \n"
            "      delay(CLKN_high);   \n"
            "      $CLKN = 1'b0 async;  \n"
            "      }\n");

  // A name that ends in a blank is written without it everywhere.
  Clock("CLK")->name = "CLK ";
  EXPECT_EQ(Decls(Clock("CLK ")).find("CLK "), std::string::npos) << Decls(Clock("CLK "));
  const std::string code = Code(Clock("CLK "));
  EXPECT_EQ(code.find("CLK _"), std::string::npos) << code;
  EXPECT_NE(code.find("    $CLK = 1'b1 async;\n"), std::string::npos) << code;
  EXPECT_EQ(MakeLegalVeraName("2x-y\\z "), "2x-y\\z ") << "Vera names stand as they are";
}

TEST_F(VeraClock, DependentClocks) {
  Load(ClockRecord("CLK", 20, 50, 5) +
       ClockRecord("DIV", 20, 50, 5, false, "REFERENCECLOCK\tCLK\nDIVISOR\t2\nPULSEWIDTH\t1\nPULSEOFFSET\t0\n") +
       ClockRecord("ODD", 20, 50, 5, false, "REFERENCECLOCK\tCLK\nDIVISOR\t3\nPULSEWIDTH\t2\nPULSEOFFSET\t3\n"));
  TClock* div = Clock("DIV");
  ASSERT_TRUE(div && div->GetReferenceClock());
  EXPECT_EQ(Decls(div), "") << "a dependent clock's variables are its reference's";
  EXPECT_EQ(Code(div),
            "    $DIV = 1'b0 async;\n"
            "    @(posedge $CLK);\n"
            "    // DIV_clock_loop\n"
            "    while (tb_status[0] == 1'b1)\n"
            "      {\n"
            "      $DIV = 1'b1 async;  // drive first part of cycle\n"
            "      repeat (1)\n"
            "        @(posedge $CLK or negedge $CLK);\n"
            "\n"
            "      $DIV = 1'b0 async;  // drive second part of cycle\n"
            "      repeat (3)\n"
            "        @(posedge $CLK or negedge $CLK);\n"
            "      }\n");
  const std::string edge = "@(posedge $CLK or negedge $CLK);";
  std::ostringstream odd;
  VERAgenerateDependentClock(odd, Clock("ODD"));
  EXPECT_NE(odd.str().find("    repeat (3)\n      " + edge + "  // wait for the pulse offset\n"), std::string::npos)
      << odd.str();
  EXPECT_NE(odd.str().find("      repeat (2)\n        " + edge + "\n\n      $ODD = 1'b0 async;"), std::string::npos)
      << odd.str();
  EXPECT_NE(odd.str().find("      repeat (4)\n        " + edge + "\n      }\n"), std::string::npos)
      << "2 x 3 - 2 reference edges\n" << odd.str();
  // A reference that starts high: the bench waits for its falling edge and
  // drives the levels the other way round.
  Load(ClockRecord("REFN", 20, 50, 5, true) +
       ClockRecord("HALF", 20, 50, 5, false, "REFERENCECLOCK\tREFN\nDIVISOR\t3\nPULSEWIDTH\t1\nPULSEOFFSET\t0\n"));
  const std::string half = Code(Clock("HALF"));
  EXPECT_EQ(half.rfind("    $HALF = 1'b1 async;\n    @(negedge $REFN);\n", 0), 0u) << half;
  EXPECT_NE(half.find("      $HALF = 1'b1 async;  // drive second part of cycle\n      repeat (5)\n"), std::string::npos)
      << "2 x 3 - 1 reference edges\n" << half;
  EXPECT_EQ(half.find("<="), std::string::npos) << half;
  EXPECT_EQ(half.find("begin"), std::string::npos) << half;
  std::ostringstream none;
  VERAgenerateDependentClock(none, Clock("CLK"));
  EXPECT_EQ(none.str(), "");
}

}  // namespace
