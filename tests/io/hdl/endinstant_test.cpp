// The instant at the diagram's end: a clock that rises and a signal that
// changes exactly at the End Diagram time hold their new levels there in
// every writer's output, as Icarus Verilog and GHDL run them, and in the
// segments the export scripts read.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "hdltest.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/rowwave.h"
#include "io/hdl/vermodel.h"
#include "io/hdl/vhdlmodel.h"
#include "io/hdl/vhdstim.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

using namespace hdltest;

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace endinstant_test {
namespace {

class EndInstant : public THdlFixture {
 protected:
  void SetUp() override {
    THdlFixture::SetUp();
    Units(TU_ps, TU_ns);
    // CLK: low before its offset of 0, a 20 ns period, so it rises at 100
    // ns; S rises at 100 ns too; the diagram ends at 100 ns.
    Load(ClockRecord("CLK", 20, 50, 0) + SignalRecord("S", {{'0', 0, 0}, {'0', 100000, 100000}, {'1', 150000, 150000}}, "bin", "input") +
         MarkerRecord("M1", 100000));
    ASSERT_EQ(GetLastOutputTime(), 100000.0);
  }
  static TSignal* Row(const char* name) { return gActiveDiagram().scrSignals->GetSignal(name)->ToSignal(); }
  // A run's dump read at the end instant and just before it (fs).
  void ExpectRisesAtTheEnd(const std::string& vcd, const char* what) {
    const TChanges c = ReadVcd(File(vcd));
    for (const char* row : {"clk", "s"}) {
      EXPECT_EQ(ValueAt(c, row, 99999000), "0") << what << ": " << row << " before the end";
      EXPECT_EQ(ValueAt(c, row, 100000000), "1") << what << ": " << row << " at the end";
    }
  }
  TVhdl93Host host;
};

TEST_F(EndInstant, TheScriptsSegmentsHoldTheEdgeAtTheEnd) {
  for (const char* name : {"CLK", "S"}) {
    TRowWaveOptions options;
    options.end = GetLastOutputTime();
    if (std::string(name) == "CLK") options.mostEvents = 200;
    const std::vector<TWaveSegment> s = SegmentsOf(*Row(name), ReadRowWave(*Row(name), options), options.end);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back().from, 100000.0) << name;
    EXPECT_EQ(s.back().state, '1') << name;
  }
}

TEST_F(EndInstant, TheVerilogModelRisesAtTheEnd) {
  KV_REQUIRE_TOOL("iverilog");
  ASSERT_TRUE(RunVerilogModel("v.vcd", 101));
  ExpectRisesAtTheEnd("v.vcd", "Verilog model");
}

TEST_F(EndInstant, TheVhdlModelRisesAtTheEnd) {
  KV_REQUIRE_TOOL("ghdl");
  std::string log;
  ASSERT_TRUE(RunVhdlModel("m.vcd", 101, &log));
  ExpectRisesAtTheEnd("m.vcd", "VHDL model");
  EXPECT_NE(log.find("end diagram marker"), std::string::npos) << log;
  if (HasFailure()) std::cout << kvtest::ReadFile(File("m.vhd")) << kvtest::ReadFile(File("m.vcd"));
}

TEST_F(EndInstant, TheVhdlStimulusRisesAtTheEnd) {
  KV_REQUIRE_TOOL("ghdl");
  std::ostringstream stim;
  ASSERT_TRUE(IF_To_VHD(stim));
  kvtest::WriteFile(File("s.vhd"), "library ieee; use ieee.std_logic_1164.all;\nentity stim_tb is end entity;\n"
                                   "architecture sim of stim_tb is\n  signal CLK, S : std_logic;\nbegin\n" +
                                       stim.str() + "end architecture;\n");
  const std::string log = File("ghdl.txt");
  ASSERT_EQ(RunTool({"ghdl", "-a", "--std=93", "s.vhd"}, log, work.Path()), 0) << kvtest::ReadFile(log) << stim.str();
  ASSERT_EQ(RunTool({"ghdl", "-e", "--std=93", "stim_tb"}, log, work.Path()), 0) << kvtest::ReadFile(log);
  ASSERT_EQ(RunTool({"ghdl", "-r", "--std=93", "stim_tb", "--vcd=s.vcd", "--stop-time=101ns"}, log, work.Path()), 0)
      << kvtest::ReadFile(log);
  ExpectRisesAtTheEnd("s.vcd", "VHDL stimulus");
}

}  // namespace
}  // namespace endinstant_test
