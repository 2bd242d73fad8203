// Register formulas: one pair per clock-to-out kind, updates in place, the
// formulas other formulas use stay, and their declarations.
#include <gtest/gtest.h>

#include <sstream>

#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/regparms.h"
#include "model/expr/exprobj.h"
#include "model/expr/exprhost.h"
#include "model/parameters/parmdata.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace {

// Formulas find the diagram's rows by name, as in the program.
class TRowsExprHost : public IExprHost {
 public:
  // Replaces the global host for this object's lifetime; the destructor restores the saved one.
  TRowsExprHost() { fPrevious = SetExprHost(this); }
  ~TRowsExprHost() override { SetExprHost(fPrevious); }
  TExprOwner* FindSignal(const char* name) override { return gActiveDiagram().scrSignals->GetSignal(name); }

 private:
  IExprHost* fPrevious;
};

class RegParms : public hdltest::THdlFixture {
 protected:
  // Counts expressions, not formulas: a clock-to-out formula adds two, a setup or hold formula
  // one.
  static int Count() { return gActiveDiagram().registerExprs->getItemsInContainer(); }
  static std::string Ver() {
    std::ostringstream os;
    VERPrintRegisterParmDeclarations(os);
    return os.str();
  }
  static std::string Vhdl() {
    std::ostringstream os;
    VHDLPrintRegisterParmDeclarations(os);
    return os.str();
  }
};

TEST_F(RegParms, OnePairPerKindTakesTheLatestFormula) {
  Units(TU_ps, TU_ns);
  Load(hdltest::SignalRecord("DOUT", {{'0', 1000, 1000}}));
  EXPECT_EQ(Ver(), "") << "nothing at all without register formulas";
  EXPECT_EQ(Vhdl(), "");
  EXPECT_FALSE(AreRegisters());
  // The returned name has no MinLH or MaxLH ending, as it stands for the pair.
  EXPECT_EQ(addRegisterParameter("3", "DOUT", 'P'), "DOUT_ClockToOut");
  EXPECT_EQ(addRegisterParameter("4", "DOUT", 'P'), "DOUT_ClockToOut");
  // The second call rewrote both halves in place; appending would have given 4.
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(std::string(GetRegisterExprFromList("DOUT", 'P', false)->GetExpr()), "4");
  EXPECT_EQ(std::string(GetRegisterExprFromList("DOUT", 'P', true)->GetExpr()), "4");
  std::ostringstream os;
  addRegisterExpression(os, "1", "DOUT", 'S');
  EXPECT_EQ(os.str(), "DOUT_Setup");
  // Setup has a single expression, so the last argument, which picks a half of a clock-to-out
  // pair, makes no difference here.
  EXPECT_EQ(GetRegisterExprFromList("DOUT", 'S', true), GetRegisterExprFromList("DOUT", 'S', false));
  // A kind such as 'X' falls back to hold, and the expression is then found under 'H'.
  EXPECT_EQ(addRegisterParameter("2", "DOUT", 'X'), "DOUT_Hold");
  EXPECT_EQ(std::string(GetRegisterExprFromList("DOUT", 'H', false)->GetAttrName()), "Hold");
  // Declarations follow the order in which the formulas were added, with MinLH before MaxLH. The
  // Verilog block ends with a blank line; the VHDL one below does not.
  EXPECT_EQ(Ver(),
            "// Register Parameter Declarations\n"
            "    real DOUT_ClockToOutMinLH;\n"
            "    real DOUT_ClockToOutMaxLH;\n"
            "    real DOUT_Setup;\n"
            "    real DOUT_Hold;\n\n");
  EXPECT_EQ(Vhdl(),
            "  -- Register Parameter Declarations\n"
            "  signal DOUT_ClockToOutMinLH : time := 0 ns;\n"
            "  signal DOUT_ClockToOutMaxLH : time := 0 ns;\n"
            "  signal DOUT_Setup : time := 0 ns;\n"
            "  signal DOUT_Hold : time := 0 ns;\n");
  // A name longer than any fixed buffer keeps every character.
  const std::string longName(400, 'r');
  EXPECT_EQ(addRegisterParameter("1", longName.c_str(), 'N'), longName + "_ClockToOut");
}

TEST_F(RegParms, DeleteKeepsWhatOtherFormulasUse) {
  Units(TU_ps, TU_ns);
  Load(hdltest::SignalRecord("DOUT", {{'0', 1000, 1000}}) + hdltest::ParmRecord("tsu", "1", "2"));
  addRegisterParameter("3", "DOUT", 'P');
  addRegisterParameter("1", "DOUT", 'S');
  // Must be installed before SetExpr below, or DOUT could not be looked up.
  TRowsExprHost rows;
  // The cast is unchecked and relies on tsu being the one parameter loaded, hence the first in the
  // list.
  TParmData* user = static_cast<TParmData*>(gActiveDiagram().parmDatas->head.next->item);
  user->MinExpr->SetExpr("DOUT.Setup");
  // Stops the test here if the name did not resolve, since the deletion below would then have no
  // use to respect.
  ASSERT_TRUE(user->MinExpr->IsValid()) << "the formula refers to the setup time";
  // Of three expressions, the clock-to-out pair goes and Setup stays, because tsu's minimum still
  // reads it.
  DeleteRegisterExpressionsOwnedBy("DOUT");
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(std::string(gActiveDiagram().registerExprs->head.next->item->GetAttrName()), "Setup");
  // Drops the last use of Setup, so the same call now removes it too.
  user->MinExpr->SetExpr("1");
  DeleteRegisterExpressionsOwnedBy("DOUT");
  EXPECT_EQ(Count(), 0);
}

}  // namespace
