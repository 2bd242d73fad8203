// The same diagram through two writers and two simulators: the Verilog
// model under Icarus Verilog and the VHDL stimulus under GHDL give the same
// values on [0, end].
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/prop.h"
#include "hdltest.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/vermodel.h"
#include "io/hdl/vhdstim.h"

using namespace hdltest;

namespace {

// Loads one diagram, writes it in both languages, compiles and runs each text in the fixture's
// work folder, then compares the two VCD dumps row by row. The steps pass their results on as
// files, so their order is fixed and a failed tool run ends the test with its log.
class CrossCheck : public THdlFixture {};

TEST_F(CrossCheck, VerilogModelAndVhdlStimulusAgree) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("ghdl");
  Units(TU_ps, TU_ns);
  Load(ClockRecord("CLK", 20, 50, 5, false, "MAXUNCERTRISE\t2\nMINUNCERTRISE\t1\n") +
       SignalRecord("EN", {{'0', 10000, 10000}, {'1', 20000, 20000}, {'0', 30000, 35000}, {'Z', 60000, 60000}, {'1', 90000, 90000}}) +
       SignalRecord("RST", {{'1', 0, 0}, {'0', 12000, 12000}, {'L', 40000, 41000}, {'H', 70000, 70000}}) +
       MarkerRecord("END", 100000));
  gActiveDiagram().props->AddNoDup("DefaultTimingModel", "minmax");
  const double end = GetLastOutputTime();
  // The literal is in ps and has to match the 100ns at which the GHDL run below is stopped.
  ASSERT_EQ(end, 100000.0);

  std::ostringstream model;
  CreateVerilogModel(model);
  kvtest::WriteFile(File("m.v"), model.str());
  kvtest::WriteFile(File("dump.v"),
                    "`timescale 1ns / 1ps\nmodule tb_dump;\n  initial begin $dumpfile(\"v.vcd\"); $dumpvars(0, velmor_top); end\nendmodule\n");
  const std::string log = File("log.txt");
  ASSERT_EQ(RunTool({"iverilog", "-g1995", "-s", "velmor_top", "-s", "tb_dump", "-o", "m.vvp", "m.v", "dump.v"}, log, work.Path()), 0)
      << kvtest::ReadFile(log);
  ASSERT_EQ(RunTool({"vvp", "-n", "m.vvp"}, log, work.Path()), 0) << kvtest::ReadFile(log);

  std::ostringstream stim;
  IF_To_VHD(stim);
  // The stimulus is a fragment without declarations, so this wrapper declares a signal for each
  // loaded row. A row added to the diagram needs its name here too.
  kvtest::WriteFile(File("stim_tb.vhd"), "library ieee; use ieee.std_logic_1164.all;\nentity stim_tb is end entity;\n"
                                         "architecture sim of stim_tb is\n  signal CLK, EN, RST : std_logic;\nbegin\n" +
                                             stim.str() + "end architecture;\n");
  ASSERT_EQ(RunTool({"ghdl", "-a", "--std=93", "stim_tb.vhd"}, log, work.Path()), 0) << kvtest::ReadFile(log);
  ASSERT_EQ(RunTool({"ghdl", "-e", "--std=93", "stim_tb"}, log, work.Path()), 0) << kvtest::ReadFile(log);
  ASSERT_EQ(RunTool({"ghdl", "-r", "--std=93", "stim_tb", "--vcd=h.vcd", "--stop-time=100ns"}, log, work.Path()), 0)
      << kvtest::ReadFile(log);

  const TChanges v = ReadVcd(File("v.vcd")), h = ReadVcd(File("h.vcd"));
  // The end is in ps and dump times are in fs: 100000 becomes 100000000.
  const long long last = static_cast<long long>(end) * 1000;
  for (const char* name : {"clk", "en", "rst"}) {
    ASSERT_TRUE(v.count(name) && h.count(name)) << name;
    // Values change just at dumped times, so comparing at 0 and at every change of either dump
    // covers the whole interval.
    std::set<long long> times{0};
    for (const auto* c : {&v.at(name), &h.at(name)})
      for (const auto& e : *c)
        if (e.first <= last) times.insert(e.first);
    for (long long t : times)
      EXPECT_EQ(ValueAt(v, name, t), ValueAt(h, name, t)) << name << " at " << t / 1000 << " ps";
  }
}

}  // namespace
