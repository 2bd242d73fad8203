// The VHDL model of a diagram, its declarations and waveforms, the VHDL
// clock processes and the register signals of the equation scripts; GHDL
// judges the texts, and the model agrees with the Verilog model under
// Icarus Verilog.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/prop.h"
#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/parmorder.h"
#include "io/hdl/verdecl.h"
#include "io/hdl/vermodel.h"
#include "io/hdl/vhdlclock.h"
#include "io/hdl/vhdlmodel.h"
#include "io/hdl/vhdlregs.h"
#include "io/hdl/vhdstim.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

using namespace hdltest;

namespace {

class TVhdlHost : public IHdlHost {
 public:
  TVhdlHost() { fPrevious = SetHdlHost(this); }
  ~TVhdlHost() override { SetHdlHost(fPrevious); }
  std::string LanguageSetting() override { return language; }
  int DelayType() override { return delay; }
  std::string language = "VHDL 93";
  int delay = kHdlTypicalDelay;

 private:
  IHdlHost* fPrevious;
};

class VhdlModel : public THdlFixture {
 protected:
  void SetUp() override {
    THdlFixture::SetUp();
    Units(TU_ps, TU_ns);
  }
  static TClock* Clock(const char* name) {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (std::string(e->item->name) == name) return e->item->ToClock();
    return nullptr;
  }
  static std::string Model() {
    std::ostringstream os;
    CreateVHDLModel(os);
    return os.str();
  }
  template <class F>
  static std::string Text(F f) {
    std::ostringstream os;
    f(os);
    return os.str();
  }
  // Analyses, elaborates and runs the unit; the VCD goes to vcd.
  // With endMarker the run ends at the model's end marker, which GHDL
  // reports as a failed assertion.
  void Ghdl(const std::string& file, const std::string& unit, const std::string& vcd, const std::string& stop = "",
            bool endMarker = false) {
    const std::string log = File("ghdl.txt");
    ASSERT_EQ(RunTool({"ghdl", "-a", "--std=93", file}, log, work.Path()), 0) << kvtest::ReadFile(log);
    ASSERT_EQ(RunTool({"ghdl", "-e", "--std=93", unit}, log, work.Path()), 0) << kvtest::ReadFile(log);
    std::vector<std::string> run{"ghdl", "-r", "--std=93", unit, "--vcd=" + vcd};
    if (!stop.empty()) run.push_back("--stop-time=" + stop);
    const int rc = RunTool(run, log, work.Path());
    if (endMarker && rc == 1 && kvtest::ReadFile(log).find("end diagram marker") != std::string::npos) return;
    ASSERT_EQ(rc, 0) << kvtest::ReadFile(log);
  }
  // The diagram's Verilog model under Icarus Verilog, its nets dumped to vcd.
  void IcarusModel(const std::string& vcd) {
    std::ostringstream model;
    CreateVerilogModel(model);
    kvtest::WriteFile(File("m.v"), model.str());
    kvtest::WriteFile(File("dump.v"), "`timescale 1ns / 1ps\nmodule tb_dump;\n  initial begin $dumpfile(\"" + vcd +
                                          "\"); $dumpvars(0, velmor_top); end\nendmodule\n");
    const std::string log = File("log.txt");
    ASSERT_EQ(RunTool({"iverilog", "-g1995", "-s", "velmor_top", "-s", "tb_dump", "-o", "m.vvp", "m.v", "dump.v"}, log,
                      work.Path()), 0)
        << kvtest::ReadFile(log) << model.str();
    ASSERT_EQ(RunTool({"vvp", "-n", "m.vvp"}, log, work.Path()), 0) << kvtest::ReadFile(log);
  }
  TVhdlHost host;
};

TEST_F(VhdlModel, RegisterSignalsAndModelKinds) {
  const std::uint16_t saved = gVHDLComponentsCode;
  gVHDLComponentsCode = 0;
  DeclareVHDLRegister("registerP_Syn");
  DeclareVHDLRegister("latchL_Asyn");
  EXPECT_EQ(gVHDLComponentsCode, 42);
  DeclareVHDLRegister("registerP_Syn");
  DeclareVHDLRegister("registerQ");
  EXPECT_EQ(gVHDLComponentsCode, 42) << "a kind counts once; unknown kinds not at all";
  DeclareVHDLRegister("registerN_Asyn");
  DeclareVHDLRegister("latchH_Asyn");
  EXPECT_EQ(gVHDLComponentsCode, 1043);
  gVHDLComponentsCode = saved;

  Load(SignalRecord("A", {{'0', 1000, 1000}}));
  ResetVHDLRegisterSignals();
  EXPECT_FALSE(RegsOrLatchesUsed());
  EXPECT_EQ(Text(PrintVHDLRegisterSignals), "");
  EXPECT_EQ(Model().find("Intermediate Signals"), std::string::npos);
  AddVhdlRegister();
  EXPECT_TRUE(RegsOrLatchesUsed());
  AddVHDLRegisterSignals("a_q", "b-q", "3");
  EXPECT_EQ(Text(PrintVHDLRegisterSignals), "\n---- Intermediate Signals ----\n"
                                            "signal a_q : std_logic_vector (3 downto 0);\n"
                                            "signal \\b-q\\ : std_logic_vector (3 downto 0);\n");
  std::unique_ptr<TMyStringIter> it = GetRegisterSignalNamesIterator();
  ASSERT_NE(it->Current(), nullptr);
  EXPECT_STREQ(it->Current(), "signal a_q : std_logic_vector (3 downto 0);\n");
  EXPECT_NE(it->Next(), nullptr);
  EXPECT_EQ(it->Next(), nullptr);
  std::ostringstream ver, vhd;
  getRegisterEquation(ver, "tpd+2", false, true);
  getRegisterEquation(vhd, "tpd+2", true, true);
  EXPECT_EQ(ver.str(), "tpd_max + 2.0");
  EXPECT_EQ(ver.str(), vhd.str());
  ResetVHDLRegisterSignals();
  EXPECT_FALSE(RegsOrLatchesUsed());
  EXPECT_TRUE(GetRegisterSignals().empty());
}

TEST_F(VhdlModel, DeclarationsMergeAndSkip) {
  Load(SignalRecord("D", {{'0', 1000, 1000}}, "hex", "output", "MSB\t7\nLSB\t0\n") +
       SignalRecord("D", {{'0', 1000, 1000}}, "hex", "output", "MSB\t3\nLSB\t0\n") +
       SignalRecord("D", {{'0', 1000, 1000}}, "hex", "output", "MSB\t15\nLSB\t8\n") +
       SignalRecord("U", {{'0', 1000, 1000}}, "hex", "output", "MSB\t0\nLSB\t7\n") +
       SignalRecord("top.x", {{'0', 1000, 1000}}) + SignalRecord("en", {{'0', 1000, 1000}}) +
       SignalRecord("EN", {{'1', 2000, 2000}}));
  const std::string decls = Text(CreateTopLevelSignalsVHDL);
  EXPECT_EQ(decls, "signal D : std_logic_vector (15 downto 0);\n"
                   "signal U : std_logic_vector (0 to 7);\n"
                   "signal \\top.x\\ : std_logic;\n"
                   "signal en : std_logic;\n\n")
      << "a hierarchical name is an extended identifier of its own, which the model assigns and so declares; VHDL "
         "names differ in more than letter case";
}

TEST_F(VhdlModel, ParameterSignalsAndVariables) {
  Load(ClockRecord("CLK", 20, 50, 0) + ClockRecord("DIV", 40, 50, 0, false, "REFERENCECLOCK\tCLK\n") +
       ParmRecord("tpd", "5", "2.5") + "PARM\tA1\nMIN\t3\nMAX\t\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nIsApplyInput\tTRUE\nPROPS!\n!\n\n" +
       "PARM\tA2\nMIN\t\nMAX\t3\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nIsApplyInput\tTRUE\nPROPS!\n!\n\n" +
       "PARM\tA3\nMIN\t1\nMAX\t3\nCOMMENT\tNULL\nCLOCKNAME\tUnclocked\nIsApplyInput\tTRUE\nPROPS!\n!\n\n");
  const std::string parms = Text(VHDLOutputParmList);
  EXPECT_NE(parms.find("  signal tpd_min : real := 5.00;\n  signal tpd_max : real := 2.5;\n"), std::string::npos) << parms;
  const std::string model = Model();
  EXPECT_NE(model.find("  signal tpd_max : real := 2.500000;\n"), std::string::npos);
  EXPECT_NE(model.find("  signal tpd_min : real := 5.00;\n"), std::string::npos);
  const std::string vars = Text(GetParmVariableDeclarations);
  EXPECT_NE(vars.find("      variable CLK_Offset_real : real;\n"), std::string::npos) << vars;
  EXPECT_EQ(vars.find("DIV_"), std::string::npos) << "a derived clock has no variables\n" << vars;
  EXPECT_NE(vars.find("      variable tpd_min_real : real;\n      variable tpd_max_real : real;\n"), std::string::npos);
  EXPECT_NE(vars.find("      variable A1_max_real : real;\n"), std::string::npos) << "no maximum formula";
  EXPECT_EQ(vars.find("A1_min_real"), std::string::npos);
  EXPECT_NE(vars.find("      variable A2_min_real : real;\n"), std::string::npos) << "no minimum formula";
  EXPECT_EQ(vars.find("A3_"), std::string::npos) << "both formulas: applied from outside";
}

TEST_F(VhdlModel, Waveforms) {
  Load(SignalRecord("EN", {{'0', 10000, 10000}, {'1', 20000, 20000}, {'0', 30000, 30000}}) +
       SignalRecord("A", {{'0', 0, 0}, {'1', 10000, 10000}, {'0', 10000, 12000}, {'1', 50000, 50000}}) +
       SignalRecord("IO", {{'1', 10000, 10000}, {'0', 20000, 20000}, {'1', 30000, 30000}}, "bin", "inout") +
       SignalRecord("L", {{'0', 10000, 10000}, {'1', 20000, 20000}, {'0', 300000, 300000}, {'1', 400000, 400000}}) +
       MarkerRecord("END", 100000));
  GetLastOutputTime();
  {
    std::ostringstream os;
    CreateTopLevelSignalsVHDL(os);
  }
  auto wave = [&](const char* name) {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (std::string(e->item->name) == name) return Text([&](std::ostream& os) { VHDLshowSignal(os, e->item->ToSignal()); });
    return std::string();
  };
  EXPECT_EQ(wave("EN"), "  EN <= transport\n        '0',\n        '1' after 10 ns,\n        '0' after 20 ns;\n\n");
  // The event at 0 only opens the first segment; the uncertain edge is X
  // from its earliest to its latest time.
  EXPECT_EQ(wave("A"), "  A <= transport\n        '1',\n        'X' after 10 ns,\n        '1' after 12 ns;\n\n")
      << "an element at the time of the one before it takes its place";
  EXPECT_NE(wave("IO").find("'1',"), std::string::npos);
  // The waveform stops at the output end time: a level that begins past it
  // is never reached.
  EXPECT_EQ(wave("L"), "  L <= transport\n        '0',\n        '1' after 10 ns,\n        '0' after 20 ns;\n\n");
}

TEST_F(VhdlModel, ClockTexts) {
  Load(ClockRecord("CLK", 100, 50, 0) + ClockRecord("UC", 100, 50, 0, false, "MAXUNCERTRISE\t5\nMINUNCERTRISE\t2\n") +
       ClockRecord("a$b", 100, 50, 0) + ClockRecord("INV", 100, 50, 10, true) +
       ClockRecord("DIV", 0, 50, 0, false, "REFERENCECLOCK\tCLK\nDIVISOR\t2\nPULSEWIDTH\t1\nPULSEOFFSET\t0\n"));
  GetLastOutputTime();
  const std::string clk = Text([](std::ostream& os) { VHDLshowClock(os, Clock("CLK"), false); });
  EXPECT_NE(clk.find("variable CLK_Period : time := 100 ns;\n"), std::string::npos) << clk;
  EXPECT_NE(clk.find("variable CLK_Duty : real := 50.0;\n"), std::string::npos);
  EXPECT_EQ(clk.find("'X'"), std::string::npos);
  EXPECT_NE(clk.find("  while ( now < CLK_stop_time ) loop\n"), std::string::npos);
  const std::string uc = Text([](std::ostream& os) { VHDLshowClock(os, Clock("UC"), false); });
  EXPECT_NE(uc.find("          UC <= 'X';\n        wait for UC_MaxLH - UC_MinLH + UC_JRise * 2;\n          UC <= '1';\n"),
            std::string::npos)
      << uc;
  const std::string ab = Text([](std::ostream& os) { VHDLshowClock(os, Clock("a$b"), false); });
  EXPECT_NE(ab.find("variable \\a$b_Period\\ : time"), std::string::npos) << ab;
  EXPECT_NE(ab.find("\\a$bPROCESS\\ : process"), std::string::npos);
  const std::string inv = Text([](std::ostream& os) { VHDLshowClock(os, Clock("INV"), false); });
  EXPECT_NE(inv.find("begin\n    INV <= '1';\n"), std::string::npos) << inv;
  EXPECT_LT(inv.find("        wait for INV_low;"), inv.find("        wait for INV_high;"));
  const std::string div = Text([](std::ostream& os) { VHDLshowClock(os, Clock("DIV"), false); });
  EXPECT_EQ(div.find("pulse offset"), std::string::npos) << div;
  EXPECT_NE(div.find("    for i in 1 to 1 loop\n"), std::string::npos);
  EXPECT_NE(div.find("    for i in 1 to 3 loop\n"), std::string::npos);
  EXPECT_EQ(Text([](std::ostream& os) { VHDLshowClockParmDecls(os, Clock("DIV")); }), "");
  EXPECT_EQ(Text([](std::ostream& os) { VHDLshowClockParmVariableDecls(os, Clock("DIV")); }), "");
  host.delay = kHdlMinDelay;
  const std::string guarded = Text([](std::ostream& os) { VHDLshowClockNoParms(os, Clock("CLK"), true); });
  EXPECT_NE(guarded.find("  if ( CLK_Offset + CLK_MinLH < CLK_JRise ) then\n"), std::string::npos) << guarded;
}

// The model under GHDL and the Verilog model under Icarus Verilog give the
// same values up to the output end time.
TEST_F(VhdlModel, AgreesWithTheVerilogModel) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("ghdl");
  Load(ClockRecord("CLK", 20, 50, 5, false, "MAXUNCERTRISE\t2\nMINUNCERTRISE\t1\n") + ClockRecord("CK2", 30, 40, 0, true) +
       ClockRecord("CK3", 16, 50, 3, false, "MAXUNCERTFALL\t1\nMINUNCERTFALL\t1\n") +
       ClockRecord("CK4", 24, 50, 4, false, "MAXUNCERTRISE\t2\nMINUNCERTRISE\t2\n") +
       SignalRecord("EN", {{'0', 10000, 10000}, {'1', 20000, 20000}, {'0', 30000, 35000}, {'Z', 60000, 60000}, {'1', 90000, 90000}}) +
       SignalRecord("RST", {{'1', 0, 0}, {'0', 12000, 12000}, {'L', 40000, 41000}, {'H', 70000, 70000}}) +
       SignalRecord("V", {{'V', 15000, 15000, "5"}, {'V', 45000, 46000, "A"}, {'V', 80000, 80000, "3"}}, "hex", "output",
                    "MSB\t3\nLSB\t0\n") +
       ParmRecord("tpd", "2.5", "4") + MarkerRecord("END", 100000));
  host.language = "VHDL 93";
  gActiveDiagram().props->AddNoDup("DefaultTimingModel", "minmax");
  ASSERT_EQ(GetLastOutputTime(), 100000.0);
  kvtest::WriteFile(File("model.vhd"), Model());
  Ghdl("model.vhd", "velmor_top", "h.vcd", "", true);

  IcarusModel("v.vcd");

  const TChanges v = ReadVcd(File("v.vcd")), h = ReadVcd(File("h.vcd"));
  const long long last = 100000LL * 1000;
  for (const char* name : {"clk", "ck2", "ck3", "ck4", "en", "rst", "v"}) {
    ASSERT_TRUE(v.count(name) && h.count(name)) << name;
    std::set<long long> times{0};
    for (const auto* c : {&v.at(name), &h.at(name)})
      for (const auto& e : *c)
        if (e.first <= last) times.insert(e.first);
    EXPECT_GT(times.size(), 2u) << name;
    for (long long t : times)
      EXPECT_EQ(ValueAt(v, name, t), ValueAt(h, name, t)) << name << " at " << t / 1000 << " ps";
  }
}

// A row of real numbers (a real variable of an imported dump) through
// every built-in writer: the VHDL model and the VHDL stimulus under GHDL,
// the Verilog model under Icarus Verilog give its numbers at their times;
// where the row holds none (unknown, an uncertain edge) the number before
// lasts.
TEST_F(VhdlModel, ARealRowKeepsItsNumbersInEveryWriter) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("ghdl");
  Load(SignalRecord("top.r",
                    {{'X', 5000, 5000}, {'V', 10000, 10000, "0.5"}, {'V', 20000, 20000, "1.5"},
                     {'V', 30000, 30000, "-2.25"}, {'V', 40000, 43000, "1.0e-1"}, {'V', 60000, 60000, "2.5e-09"},
                     {'X', 70000, 70000}, {'V', 80000, 80000, "1e300"}},
                    "real", "input", "MSB\t63\nLSB\t0\n") +
       SignalRecord("EN", {{'0', 10000, 10000}, {'1', 50000, 50000}}) + MarkerRecord("END", 100000));
  ASSERT_EQ(GetLastOutputTime(), 100000.0);
  const std::string model = Model();
  EXPECT_NE(model.find(" : real := 0.0;\n"), std::string::npos) << model;
  kvtest::WriteFile(File("model.vhd"), model);
  Ghdl("model.vhd", "velmor_top", "h.vcd", "", true);

  IcarusModel("v.vcd");

  const std::string stim = Text(IF_To_VHD);
  kvtest::WriteFile(File("stim.vhd"), "library ieee; use ieee.std_logic_1164.all;\nentity stim_tb is end entity;\n"
                                      "architecture sim of stim_tb is\n  signal \\top.r\\ : real := 0.0;\n"
                                      "  signal EN : std_logic;\nbegin\n" + stim + "end architecture;\n");
  Ghdl("stim.vhd", "stim_tb", "s.vcd", "100ns");

  const std::pair<long long, const char*> want[] = {{2, "0"},      {7, "0.5"},      {15, "1.5"},      {25, "-2.25"},
                                                    {35, "0.1"},   {41, "0.1"},     {50, "2.5e-09"},  {65, "2.5e-09"},
                                                    {75, "1e+300"}, {99, "1e+300"}};
  for (const char* dump : {"v.vcd", "h.vcd", "s.vcd"}) {
    const TChanges changes = ReadVcd(File(dump));
    std::string names;
    for (const auto& [name, list] : changes) names += " " + name;
    const std::string r = changes.count("top.r") ? "top.r" : "top.r\\";
    ASSERT_TRUE(changes.count(r)) << dump << ":" << names;
    for (const auto& [ns, number] : want) EXPECT_EQ(ValueAt(changes, r, ns * 1000000), number) << dump << " at " << ns << " ns";
  }
}

// The test-bench texts together: the clock's signals, the process
// variables, the ordered assignments and the clock process that reads
// them, for each display unit and delay type; the clock toggles as the
// diagram says.
TEST_F(VhdlModel, TestBenchClockUnderGhdl) {
  KV_REQUIRE_TOOL("ghdl");
  const struct {
    TUnit base, display;
    double period, offset;
    int delay;
  } cases[] = {{TU_ps, TU_ns, 20, 5, kHdlTypicalDelay}, {TU_fs, TU_ps, 20000, 5000, kHdlMaxDelay},
               {TU_ps, TU_ns, 20, 5, kHdlMinDelay}};
  for (const auto& c : cases) {
    Units(c.base, c.display);
    Load(ClockRecord("CLK", c.period, 37.5, c.offset) + MarkerRecord("END", c.period * 1000 * 10));
    host.delay = c.delay;
    GetLastOutputTime();
    TClock* clk = Clock("CLK");
    ASSERT_NE(clk, nullptr);
    const std::string unit = c.display == TU_ns ? "ns" : "ps";
    const std::string stop = std::to_string(static_cast<int>(c.period * 10)) + unit;
    std::ostringstream tb;
    tb << "library ieee; use ieee.std_logic_1164.all;\nentity tbclk is end entity;\narchitecture sim of tbclk is\n"
       << "type TStatus is (TB_ABORT,TB_ONCE,TB_DONE,TB_LOOPING);\nsignal tb_status : TStatus := TB_ABORT;\n"
       << "signal CLK : std_logic;\n";
    VHDLshowClockParmDecls(tb, clk);
    tb << "begin\np: process\n";
    GetParmVariableDeclarations(tb);
    tb << "begin\n";
    DefineVhdlParmsInOrder(tb);
    tb << "      wait;\nend process;\n"
       << "tb_status <= TB_LOOPING after 1 fs, TB_DONE after " << static_cast<int>(c.period * 10) << " " << unit << ";\n";
    VHDLshowClockNoParms(tb, clk, true);
    tb << "end architecture;\n";
    kvtest::WriteFile(File("tbclk.vhd"), tb.str());
    Ghdl("tbclk.vhd", "tbclk", "tb.vcd", stop);
    if (HasFatalFailure()) return;
    const TChanges h = ReadVcd(File("tb.vcd"));
    ASSERT_TRUE(h.count("clk")) << tb.str();
    // Rising at the offset, high for 37.5 % of the period (certain edges:
    // every delay type gives the same edges); looked at inside each phase.
    const double fsPerUnit = c.display == TU_ns ? 1e6 : 1e3;
    const double per = c.period * fsPerUnit, off = c.offset * fsPerUnit;
    for (int k = 0; k < 5; ++k) {
      const double rise = off + k * per;
      auto at = [&](double t) { return ValueAt(h, "clk", static_cast<long long>(t)); };
      const std::string where = unit + " delay " + std::to_string(c.delay) + " cycle " + std::to_string(k);
      EXPECT_EQ(at(rise - per * 0.1), "0") << where << "\n" << (k == 0 ? tb.str() : std::string());
      EXPECT_EQ(at(rise + per * 0.2), "1") << where;
      EXPECT_EQ(at(rise + per * 0.373), "1") << where << ": the duty keeps its fraction";
      EXPECT_EQ(at(rise + per * 0.5), "0") << where;
    }
  }
}

}  // namespace
