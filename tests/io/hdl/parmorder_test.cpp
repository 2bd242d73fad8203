// The order of the clock, parameter and register assignments, and their
// Verilog, VHDL and Vera texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/parmorder.h"
#include "io/hdl/regparms.h"
#include "model/expr/exprobj.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmexprhost.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

using namespace hdltest;

namespace {

// Formulas find the diagram's values and rows by name, as in the program.
class TFormulaHost : public TParmExprHost {
 public:
  // Takes over as the global expression host and remembers the one it replaced; the destructor
  // puts that one back. Nested hosts must therefore be destroyed in reverse order of construction.
  TFormulaHost() { fPrevious = SetExprHost(this); }
  ~TFormulaHost() override { SetExprHost(fPrevious); }
  TExprOwner* FindSignal(const char* name) override {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    // The list has sentinel nodes at both ends, so the walk starts after head and stops at tail
    // without reading an item from either. The first row with the name wins; no match gives null.
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (std::strcmp(e->item->name, name) == 0) return e->item;
    return nullptr;
  }
  TExpr* GetClockExpr(TExprOwner* clock, const char* attr) override {
    // The cast gives null for an owner that is not a clock, so an attribute asked of a plain
    // signal yields no expression instead of a bad access.
    auto* c = dynamic_cast<TClock*>(clock);
    return c ? c->GetAttrExpr(attr) : nullptr;
  }

 private:
  IExprHost* fPrevious;
};

// Offers the program whatever libraries a test puts in libs. The pointers are borrowed: the test
// owns the libraries and must keep them alive while this host is installed.
class TLibHost : public IHdlHost {
 public:
  TLibHost() { fPrevious = SetHdlHost(this); }
  ~TLibHost() override { SetHdlHost(fPrevious); }
  std::vector<TParmDataList*> GetLibs() override { return libs; }
  std::vector<TParmDataList*> libs;

 private:
  IHdlHost* fPrevious;
};

// An empty min or max still writes its tag and tab, so the record states a half without a formula
// instead of leaving the line out.
std::string ApplyRecord(const std::string& name, const std::string& min, const std::string& max) {
  return "PARM\t" + name + "\nMIN\t" + min + "\nMAX\t" + max +
         "\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nIsApplyInput\tTRUE\nPROPS!\n!\n\n";
}

class ParmOrder : public THdlFixture {
 protected:
  void SetUp() override {
    THdlFixture::SetUp();
    Units(TU_ps, TU_ns);
    // Installed before a test calls Load, because formulas such as "CLK.Period / 2" need a host to
    // look up the names in them.
    formulas = std::make_unique<TFormulaHost>();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the previous expression host is back before the base fixture tears
    // down.
    formulas.reset();
    THdlFixture::TearDown();
  }
  // The variables of the ordered list, in order, and of the applied list.
  static std::vector<std::string> Ordered(std::vector<std::string>* applied = nullptr) {
    // One call fills both lists: exprs receives the assignments in order, in the halves whose
    // values are applied from outside.
    TExprList exprs, in;
    PutParmsInOrder(exprs, in);
    std::vector<std::string> out;
    // Joins owner and attribute as the written texts do, for example "P1_min", so one spelling
    // serves for list and text checks.
    for (const TExpr* e : exprs) out.push_back(std::string(e->GetOwner()->name) + "_" + e->GetAttrName());
    if (applied) {
      applied->clear();
      for (const TExpr* e : in) applied->push_back(std::string(e->GetOwner()->name) + "_" + e->GetAttrName());
    }
    return out;
  }
  // A missing name gives v.size(), which compares as later than any name present. The tests
  // therefore also check the list's size, or compare the position with size(), to prove that a
  // name is there.
  static size_t At(const std::vector<std::string>& v, const std::string& name) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == name) return i;
    return v.size();
  }
  static std::string Text(void (*writer)(std::ostream&)) {
    std::ostringstream os;
    writer(os);
    return os.str();
  }
  std::unique_ptr<TFormulaHost> formulas;
};

TEST_F(ParmOrder, EveryVariableIsAssignedBeforeItIsRead) {
  // P2 is loaded before the P1 it reads, so file order would be wrong. The chain for the minimums
  // is P1 = 5, P2 = 2*5 = 10, P3 = 10 + 1 = 11, and the maximums form a second chain.
  Load(ParmRecord("P2", "2*P1", "3*P1") + ParmRecord("P1", "5", "6") + ParmRecord("P3", "P2 + 1", "P2 + 2"));
  const std::vector<std::string> order = Ordered();
  ASSERT_EQ(order.size(), 6u);
  EXPECT_LT(At(order, "P1_min"), At(order, "P2_min"));
  EXPECT_LT(At(order, "P1_max"), At(order, "P2_max"));
  EXPECT_LT(At(order, "P2_min"), At(order, "P3_min"));
  EXPECT_LT(At(order, "P2_max"), At(order, "P3_max"));
  const std::string ver = Text(DefineVerParmsInOrder);
  EXPECT_NE(ver.find("    P1_min = 5.0;\n"), std::string::npos) << ver;
  EXPECT_LT(ver.find("    P1_min = "), ver.find("    P2_min = "));
}

TEST_F(ParmOrder, EmptyMaximumMovesWithItsMinimum) {
  Load(ParmRecord("PD", "PA + 1", "") + ParmRecord("PA", "4", "5"));
  // Expected order: PA_min, then PD_min, which reads it, then PD_max directly behind, since with
  // no formula of its own it copies PD_min.
  const std::vector<std::string> order = Ordered();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(At(order, "PD_max"), At(order, "PD_min") + 1) << "the pair moves together, minimum first";
  EXPECT_LT(At(order, "PA_min"), At(order, "PD_min"));
  EXPECT_NE(Text(DefineVerParmsInOrder).find("    PD_max = PD_min;\n"), std::string::npos);
  EXPECT_NE(Text(DefineVhdlParmsInOrder).find("      PD_max_real := PD_min_real;\n"), std::string::npos);
}

TEST_F(ParmOrder, ClocksTheDiagramDrives) {
  Load(ClockRecord("CLK", 20, 50, 5) + ClockRecord("EXT", 10, 50, 0, false, "DIRECTION\tinput\n") +
       ClockRecord("DIV", 40, 50, 0, false, "REFERENCECLOCK\tCLK\n") + ParmRecord("TP", "CLK.Period / 2", "CLK.Period"));
  const std::vector<std::string> order = Ordered();
  for (const std::string& v : order) {
    EXPECT_EQ(v.rfind("EXT_", 0), std::string::npos) << "a clock driven from outside: " << v;
    EXPECT_EQ(v.rfind("DIV_", 0), std::string::npos) << "a derived clock: " << v;
  }
  // Two entries are TP's, and the loop has ruled out EXT and DIV, so the other nine are attributes
  // of CLK.
  ASSERT_EQ(order.size(), 11u);
  EXPECT_LT(At(order, "CLK_Period"), At(order, "TP_min"));
  // MaxLH is "0": it moves with MinLH, and its value is MinLH's.
  EXPECT_EQ(At(order, "CLK_MaxLH"), At(order, "CLK_MinLH") + 1);
  // Empty jitters cannot be ordered; they come last and read 0.
  EXPECT_GE(At(order, "CLK_JRise"), order.size() - 2);
  EXPECT_GE(At(order, "CLK_JFall"), order.size() - 2);
  const std::string ver = Text(DefineVerParmsInOrder);
  EXPECT_NE(ver.find("    CLK_MaxLH = CLK_MinLH;\n"), std::string::npos) << ver;
  EXPECT_NE(ver.find("    CLK_JRise = 0.0;\n"), std::string::npos) << ver;
  EXPECT_NE(ver.find("    CLK_Period = 20.0;\n"), std::string::npos) << ver;
  const std::string vhdl = Text(DefineVhdlParmsInOrder);
  // VHDL needs two statements per value. The real variable takes its value at once, so later
  // formulas can read it; the time signal is that number scaled by the display unit and changes
  // only after the process suspends.
  EXPECT_NE(vhdl.find("      CLK_Period_real := 20.0;\n      CLK_Period <= CLK_Period_real * 1 ns;\n"), std::string::npos)
      << vhdl;
  EXPECT_NE(vhdl.find("      CLK_MaxLH_real := CLK_MinLH_real;\n"), std::string::npos) << vhdl;
  EXPECT_NE(Text(DefineVeraParmsInOrder).find("    CLK_Period = 20.0;\n"), std::string::npos);
}

TEST_F(ParmOrder, DutyIsAPercentageInEveryDisplayUnit) {
  // The display unit is ps here, so a factor of 1 ns can no longer be mistaken for the display
  // unit's own.
  Units(TU_fs, TU_ps);
  Load(ClockRecord("CLK", 20000, 50, 0));
  const std::string vhdl = Text(DefineVhdlParmsInOrder);
  EXPECT_NE(vhdl.find("      CLK_Period <= CLK_Period_real * 1 ps;\n"), std::string::npos) << vhdl;
  // Duty is 50 percent, not a time, so its factor stays 1 ns while the period's above follows the
  // display unit.
  EXPECT_NE(vhdl.find("      CLK_Duty <= CLK_Duty_real * 1 ns;\n"), std::string::npos) << vhdl;
}

TEST_F(ParmOrder, AppliedInputsAndTheirPresetHalves) {
  Load(ApplyRecord("A1", "3", "") + ApplyRecord("A2", "", "7") + ApplyRecord("A3", "1", "2") + ParmRecord("P", "4", "5"));
  std::vector<std::string> applied;
  const std::vector<std::string> order = Ordered(&applied);
  // A half with a formula is applied; an empty one is not. A1 gives its minimum, A2 its maximum
  // and A3 both, which leaves A1_max, A2_min and P's pair for the ordered list.
  EXPECT_EQ(applied, (std::vector<std::string>{"A1_min", "A2_max", "A3_min", "A3_max"}));
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], "A1_max") << "the preset halves come first, in their order";
  EXPECT_EQ(order[1], "A2_min");
  const std::string ver = Text(DefineVerParmsInOrder);
  // Position 0 means that nothing precedes the conversions. They must come first because A1_max =
  // A1_min reads a converted value. The real numbers arrive as bit patterns, which $bitstoreal
  // turns back.
  EXPECT_EQ(ver.find("    A1_min = $bitstoreal(A1_min_bits);\n    A2_max = $bitstoreal(A2_max_bits);\n"), 0u) << ver;
  EXPECT_NE(ver.find("    A1_max = A1_min;\n"), std::string::npos);
  EXPECT_NE(Text(DefineVeraParmsInOrder).find("    this.A3_max = A3_max;\n"), std::string::npos);
  EXPECT_EQ(Text(DefineVhdlParmsInOrder).find("bitstoreal"), std::string::npos);
}

TEST_F(ParmOrder, PresetHalvesStayFirstWhenSomethingCannotBeOrdered) {
  // A clock's empty jitters are left over; the preset still comes first.
  Load(ApplyRecord("A1", "3", "") + ClockRecord("CLK", 20, 50, 0));
  const std::vector<std::string> order = Ordered();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order[0], "A1_max");
  EXPECT_GE(At(order, "CLK_JRise"), order.size() - 2);
}

TEST_F(ParmOrder, OneLibraryParameterPerName) {
  Load(ParmRecord("OWN", "L1 + 1", "2"));
  // Declared before the host, so they are destroyed after it and no installed host is left
  // pointing at a dead library.
  TLibrary first("a.lib"), second("b.lib");
  for (TLibrary* lib : {&first, &second}) {
    auto* p = new TParmData();
    p->SetName("L1");
    p->SetOwnerLib(lib);
    // The two L1 minimums differ so that the text shows which library was used: 1.0 for the first,
    // 9.0 for the second.
    p->SetMinExprStr(lib == &first ? "1" : "9");
    p->SetMaxExprStr("2");
    lib->addAtTail(p);
  }
  TLibHost host;
  host.libs = {&first, &second};
  const std::vector<std::string> order = Ordered();
  // A second L1 pair would make this 6.
  ASSERT_EQ(order.size(), 4u) << "one L1 pair and OWN's";
  const std::string ver = Text(DefineVerParmsInOrder);
  EXPECT_NE(ver.find("    L1_min = 1.0;\n"), std::string::npos) << ver;
  EXPECT_EQ(ver.find("9.0"), std::string::npos) << ver;
}

TEST_F(ParmOrder, RegisterFormulasAndClockedParameters) {
  Load(SignalRecord("DOUT", {{'0', 1000, 1000}}) + ParmRecord("P1", "5", "6"));
  // One call with 'P' creates a MinLH and a MaxLH expression from the same formula, and each has
  // to wait for its own half of P1.
  addRegisterParameter("P1 + 1", "DOUT", 'P');
  const std::vector<std::string> order = Ordered();
  EXPECT_LT(At(order, "P1_max"), At(order, "DOUT_ClockToOutMaxLH"));
  EXPECT_LT(At(order, "P1_min"), At(order, "DOUT_ClockToOutMinLH"));
  // Rules out the size() that At returns for a missing name.
  EXPECT_NE(At(order, "DOUT_ClockToOutMaxLH"), order.size());
}

TEST(ParmOrderUnit, DependentsAlreadyAssigned) {
  TExpr a, b;
  TExprList none;
  EXPECT_TRUE(DependentsAlreadyAssigned(&a, none));
  // An expression without a formula waits for nothing, so the answer is true with an empty list
  // and also when the list already holds the expression itself.
  EXPECT_TRUE(DependentsAlreadyAssigned(&a, TExprList{&a, &b}));
}

}  // namespace
