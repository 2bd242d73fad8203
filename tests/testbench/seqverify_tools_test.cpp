// The tb_expectedSequence initialisation as Icarus Verilog and GHDL read it:
// each table entry holds the cycle's state.  Skips without the tools.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"
#include "tbdiagram.h"
#include "tbtest.h"
#include "testbench/seqverify.h"

namespace {

using tbtest::SignalRecord;

class SequenceTools : public tbtest::TDiagramFixture {
 protected:
  tbtest::TFakeHost host;
  const std::string two = SignalRecord("A", {{'1', 30, 30}, {'0', 100, 100}}, "isFallingEdgeSensitive\tTRUE\n") +
                          SignalRecord("B", {{'0', 10, 10}, {'1', 100, 100}}, "isRisingEdgeSensitive\tTRUE\n");
  // Runs the program in the work folder; its output in out.txt.
  bool Run(const std::vector<std::string>& argv) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    const kv::TProcessResult r = kv::RunProcess(argv, 60000, work.File("out.txt"), work.File("out.txt"));
    std::filesystem::current_path(old);
    EXPECT_TRUE(r.started && r.exitCode == 0) << argv[0] << ": " << kvtest::ReadFile(work.File("out.txt"));
    return r.started && r.exitCode == 0;
  }
};

TEST_F(SequenceTools, VerilogTableUnderIcarus) {
  if (!kv::ProgramExists("iverilog") || !kv::ProgramExists("vvp")) GTEST_SKIP() << "iverilog is not installed";
  Load(two);
  TSequenceVerification v;
  ASSERT_TRUE(v.GetExpectedSequenceInit());
  kvtest::WriteFile(work.File("seq.v"), "module seq;\n  reg [1:0] tb_expectedSequence [0:" +
                                            std::to_string(v.GetNumberOfCycles() - 2) + "];\n  initial begin\n" +
                                            v.GetExpectedSequenceInit() +
                                            "      $display(\"%b %b\", tb_expectedSequence[0], tb_expectedSequence[1]);\n"
                                            "  end\nendmodule\n");
  ASSERT_TRUE(Run({"iverilog", "-g1995", "-o", work.File("seq.vvp"), work.File("seq.v")}));
  ASSERT_TRUE(Run({"vvp", "-n", work.File("seq.vvp")}));
  EXPECT_NE(kvtest::ReadFile(work.File("out.txt")).find("01 10"), std::string::npos)
      << kvtest::ReadFile(work.File("out.txt"));
}

TEST_F(SequenceTools, VhdlAggregatesUnderGhdl) {
  if (!kv::ProgramExists("ghdl")) GTEST_SKIP() << "ghdl is not installed";
  host.language = "vhdl";
  struct Case {
    std::string records;
    int bits;
    std::string check;
  } cases[] = {
      {two, 2, "tb_expectedSequence'length = 2 and tb_expectedSequence(0) = \"01\" and tb_expectedSequence(1) = \"10\""},
      // A single cycle needs a named index to be an aggregate at all.
      {SignalRecord("A", {{'1', 10, 10}, {'0', 100, 100}}, "isFallingEdgeSensitive\tTRUE\n"), 1,
       "tb_expectedSequence'length = 1 and tb_expectedSequence(0) = \"1\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    Load(c.records);
    TSequenceVerification v;
    ASSERT_TRUE(v.GetExpectedSequenceInit());
    const std::string unit = "seq" + std::to_string(n++);
    kvtest::WriteFile(work.File(unit + ".vhd"),
                      "library ieee;\nuse ieee.std_logic_1164.all;\nentity " + unit + " is\nend;\narchitecture a of " +
                          unit + " is\n  type TSeq is array (natural range <>) of std_logic_vector(" +
                          std::to_string(c.bits - 1) + " downto 0);\n  constant tb_expectedSequence : TSeq := " +
                          v.GetExpectedSequenceInit() + ";\nbegin\n  process\n  begin\n    assert " + c.check +
                          " report \"wrong table\" severity failure;\n    wait;\n  end process;\nend;\n");
    ASSERT_TRUE(Run({"ghdl", "-a", "--std=93", unit + ".vhd"}));
    ASSERT_TRUE(Run({"ghdl", "-e", "--std=93", unit}));
    ASSERT_TRUE(Run({"ghdl", "-r", "--std=93", unit})) << v.GetExpectedSequenceInit();
  }
}

}  // namespace
