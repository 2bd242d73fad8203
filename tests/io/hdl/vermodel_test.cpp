// The Verilog simulation model: its text, and Icarus Verilog compiling and
// running it with the dump following the diagram's own edges.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "core/prop.h"
#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/regparms.h"
#include "io/hdl/verclock.h"
#include "io/hdl/verdecl.h"
#include "io/hdl/vermodel.h"
#include "model/events/eventiterator.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"

using namespace hdltest;

namespace {

class TWatchHost : public IHdlHost {
 public:
  TWatchHost() { fPrevious = SetHdlHost(this); }
  ~TWatchHost() override { SetHdlHost(fPrevious); }
  bool DumpWatch() override { return dump; }
  bool GetTopModule(std::string& name, std::vector<std::string>& ports) override {
    if (top.empty()) return false;
    name = top;
    ports = topPorts;
    return true;
  }
  void RedrawDiagram() override { ++redraws; }
  bool dump = false;
  std::string top;
  std::vector<std::string> topPorts;
  int redraws = 0;

 private:
  IHdlHost* fPrevious;
};

class VerModel : public THdlFixture {
 protected:
  static std::string Model() {
    std::ostringstream os;
    EXPECT_TRUE(CreateVerilogModel(os));
    // The first line carries the time of writing.
    std::string t = os.str();
    return std::regex_replace(t, std::regex("created by Harrowquill Pro at [^\n]*\n"), "created by Harrowquill Pro at <now>\n");
  }
  static void SetModel(const char* model) { gActiveDiagram().props->AddNoDup("DefaultTimingModel", model); }
  // Compiles the model with a wrapper that dumps every net and runs it to
  // the given time (display units); the dump's value changes.
  TChanges Simulate(const std::string& model, double until, const std::string& extra = "") {
    kvtest::WriteFile(File("m.v"), model);
    std::string timescale = model.substr(model.find('`'));
    timescale = timescale.substr(0, timescale.find('\n'));
    kvtest::WriteFile(File("dump_all.v"), timescale + "\nmodule tb_dump;\n  initial begin $dumpfile(\"all.vcd\"); $dumpvars(0, velmor_top); end\n  initial #(" +
                                              std::to_string(until) + ") $finish;\n" + extra + "endmodule\n");
    const std::string log = File("iverilog.txt");
    EXPECT_EQ(RunTool({"iverilog", "-g1995", "-Wall", "-s", "velmor_top", "-s", "tb_dump", "-o", "m.vvp", "m.v", "dump_all.v"}, log, work.Path()), 0)
        << kvtest::ReadFile(log) << model;
    const std::string compileLog = kvtest::ReadFile(log);
    EXPECT_EQ(compileLog.find("warning"), std::string::npos) << compileLog;
    EXPECT_EQ(RunTool({"vvp", "-n", "m.vvp"}, File("vvp.txt"), work.Path()), 0) << kvtest::ReadFile(File("vvp.txt"));
    return ReadVcd(File("all.vcd"));
  }
};

TEST_F(VerModel, TextOfASmallDiagram) {
  Units(TU_ps, TU_ns);
  Load(ParmRecord("tpd", "2", "5") + SignalRecord("EN", {{'0', 10000, 10000}, {'1', 20000, 20000}}) +
       SignalRecord("2x", {{'1', 0, 0}, {'0', 12500, 12500}}, "bin", "output") + MarkerRecord("END", 250000));
  SetModel("max only");
  EXPECT_EQ(Model(),
            "// Auto-generated test bench created by Harrowquill Pro at <now>\n\n"
            "// Timing model is MAX ONLY TIMING set in the Simulation Preferences dialog. \n\n\n"
            "`timescale 1ns / 1ps\n"
            "\nmodule velmor_top;\n\n"
            "parameter tpd_min= 2.000000;\n"
            "parameter tpd_max= 5.000000;\n"
            "\n"
            "wire [1:0] tb_status;\n"
            "reg [1:0] tb_status_driver;\n"
            "assign tb_status = tb_status_driver;\n"
            "reg  EN;\n"
            "reg  \\2x ;\n"
            "\n"
            "initial tb_status_driver = 1'b1; //diagram always running in auto-generated file\n\n"
            "initial\n"
            "  begin                  //SIGNAL EN\n"
            "        EN = 1'b0;\n"
            "      #10.000000                    // Abs Time: 10.000000\n"
            "        EN = 1'b1;\n"
            "      #10.000000                    // Abs Time: 20.000000\n"
            "        ;\n"
            "  end\n\n"
            "initial\n"
            "  begin                  //SIGNAL \\2x \n"
            "        \\2x  = 1'b1;\n"
            "      #0.000000\n"
            "        \\2x  = 1'b0;\n"
            "      #12.500000                    // Abs Time: 12.500000\n"
            "        ;\n"
            "  end\n\n"
            "  initial\n"
            "    begin\n"
            "    #250.000000 $finish;  //end diagram marker\n"
            "    end\n"
            "endmodule\n\n");
}

TEST_F(VerModel, DeclarationsMergeAndDriversJoinWires) {
  Units(TU_ps, TU_ns);
  Load(SignalRecord("a.b", {{'0', 1000, 1000}}) + SignalRecord("D", {{'0', 1000, 1000}}, "hex", "output", "MSB\t3\nLSB\t0\n") +
       SignalRecord("D", {{'0', 1000, 1000}}, "hex", "output", "MSB\t7\nLSB\t2\n") +
       SignalRecord("R", {{'0', 1000, 1000}}, "real") +
       SignalRecord("S", {{'0', 1000, 1000}}, "bin", "output", "Simulate\tTrue\nVerilogCode\tassign S = 1'b1;\n"));
  std::ostringstream os;
  CreateTopLevelSignals(os);
  EXPECT_EQ(os.str(),
            "wire [1:0] tb_status;\nreg [1:0] tb_status_driver;\nassign tb_status = tb_status_driver;\n"
            "reg [7:0] D;\n"
            "real R;\n"
            "wire  S;\n"
            "\n"
            "initial tb_status_driver = 1'b1; //diagram always running in auto-generated file\n\n");
  ASSERT_TRUE(FindSignalDeclaration("a.b"));
  EXPECT_EQ(FindSignalDeclaration("D")->lsb, 0);
  TSignalDeclaration driven;
  driven.name = "\\a+b ";
  driven.isWire = driven.hasDriver = true;
  EXPECT_EQ(driven.GetRegName(), "\\a+b_driver ");
  std::ostringstream sim;
  VERshowSignal(sim, gActiveDiagram().scrSignals->GetSignal("S")->ToSignal());
  EXPECT_EQ(sim.str(), "assign S = 1'b1;\n");
}

TEST_F(VerModel, BusValuesBecomeVerilogLiterals) {
  Units(TU_ps, TU_ns);
  Load(SignalRecord("H", {}, "hex", "output", "MSB\t7\nLSB\t0\n") + SignalRecord("B", {}, "bin", "output", "MSB\t3\nLSB\t0\n"));
  TSignal* h = gActiveDiagram().scrSignals->GetSignal("H")->ToSignal();
  TSignal* b = gActiveDiagram().scrSignals->GetSignal("B")->ToSignal();
  EXPECT_EQ(DoMapping(h, "'hFF"), "'hFF");
  EXPECT_EQ(DoMapping(h, "'s12"), "12");
  EXPECT_EQ(DoMapping(h, "FF"), "8'hFF");
  EXPECT_EQ(DoMapping(b, "1H0L"), "4'b1100");
  EXPECT_EQ(DoMapping(h, "xyz"), "8'bxxxxxxxx");
  EXPECT_EQ(DoMapping(b, "@f[1].c"), "@f[1].c") << "a file handle is no binary text: copied as the radix rules say";
}

TEST_F(VerModel, IcarusRunsTheModelAndItsDumpFollowsTheDiagram) {
  KV_REQUIRE_TOOL("iverilog");
  Units(TU_ps, TU_ns);
  const std::string rows =
      ClockRecord("CLK", 20, 50, 5) + SignalRecord("EN", {{'0', 10000, 10000}, {'1', 20000, 20000}, {'0', 60000, 60000}}) +
      SignalRecord("V", {{'V', 0, 0, "FF"}, {'V', 30000, 35000, "FF"}, {'V', 80000, 80000, "0F"}}, "hex", "output", "MSB\t7\nLSB\t0\n") +
      SignalRecord("input", {{'1', 0, 0}, {'U', 15000, 15000}, {'0', 40000, 40000}}) + MarkerRecord("END", 100000);
  struct {
    const char* model;
  } models[] = {{"minmax"}, {"min only"}, {"max only"}, {"typical"}};
  for (const auto& m : models) {
    Load(rows);
    SetModel(m.model);
    const TChanges vcd = Simulate(Model(), 120);
    const long long ns = 1000000;
    EXPECT_EQ(ValueAt(vcd, "en", 5 * ns), "0") << m.model;
    EXPECT_EQ(ValueAt(vcd, "en", 15 * ns), "1") << m.model;
    EXPECT_EQ(ValueAt(vcd, "en", 50 * ns), "0") << m.model;
    EXPECT_EQ(ValueAt(vcd, "input", 10 * ns), "x") << m.model << ": U is unknown";
    EXPECT_EQ(ValueAt(vcd, "input", 20 * ns), "0") << m.model;
    EXPECT_EQ(ValueAt(vcd, "v", 10 * ns), "11111111") << m.model;
    // The uncertain edge from 30 to 35: unknown inside for "minmax", else
    // at its earliest, latest or middle time.
    const std::string model = m.model;
    EXPECT_EQ(ValueAt(vcd, "v", 31 * ns), model == "minmax" ? "xxxxxxxx" : model == "min only" ? "00001111" : "11111111") << model;
    EXPECT_EQ(ValueAt(vcd, "v", 33 * ns), model == "minmax" ? "xxxxxxxx" : model == "max only" ? "11111111" : "00001111") << model;
    EXPECT_EQ(ValueAt(vcd, "v", 35 * ns), "00001111") << model;
    // The clock: every edge of the diagram up to the end.
    TClock* clk = gActiveDiagram().scrSignals->GetSignal("CLK")->ToClock();
    for (TEventIterator e = clk->GetFirstEventI(); e.Valid() && e.GetMinTime() < 100000; e.GoNext()) {
      const long long t = static_cast<long long>(e.GetMinTime()) * 1000;
      TEventIterator next(e);
      next.GoNext();
      EXPECT_EQ(ValueAt(vcd, "clk", t - 1), std::string(1, e.GetState())) << m.model << " before " << t;
      EXPECT_EQ(ValueAt(vcd, "clk", t), std::string(1, next.GetState())) << m.model << " at " << t;
    }
  }
}

}  // namespace
