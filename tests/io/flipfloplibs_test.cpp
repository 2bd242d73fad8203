// The flip-flop libraries the simulation options offer: every register and
// latch model of each, compiled as Verilog-1995 by Icarus Verilog and run
// through one sequence of data, clock, set, clear and enable; then the
// clock-to-out behaviour that tells the three libraries apart.
#include <gtest/gtest.h>

#include <string>

#include "hdl/hdltest.h"
#include "platform/dirs.h"
#include "support/testutil.h"

namespace {

// Models in the order of the printed columns.
constexpr const char* kModels[] = {"registerP_Asyn", "registerP_Syn", "registerN_Asyn", "registerN_Syn",
                                   "registerB_Asyn", "registerB_Syn", "latchH_Asyn",    "latchH_Syn",
                                   "latchL_Asyn",    "latchL_Syn"};

// D rises at 10 and falls at 40; C rises at 20, 50, 80 and falls at 30, 60
// (and at 0, from unknown); E is low from 45 to 55; S pulses 65 to 70, R 75
// to 85.  One line per sample time, one column per model.
constexpr const char* kExpected =
    "5 xx0000xx00\n"
    "15 xx0000xx11\n"
    "25 1100111111\n"
    "35 1111111111\n"
    "47 1111111100\n"
    "52 1111111100\n"
    "62 1100000000\n"
    "67 1110101011\n"
    "72 1110101000\n"
    "77 0100000000\n"
    "82 0000000000\n"
    "87 0000000000\n";

std::string Bench(const char* delayed) {
  std::string t = "`timescale 1ns / 100ps\nmodule tb;\n  reg D, C, S, R, E;\n  wire [0:9] q;\n  wire d;\n";
  for (int i = 0; i < 10; ++i) t += std::string("  ") + kModels[i] + " m" + std::to_string(i) + " (q[" + std::to_string(i) + "], D, C, S, R, E);\n";
  t += std::string("  registerP_Syn ") + delayed + " late (d, D, C, S, R, E);\n";
  t += "  initial begin\n    D = 0; S = 0; R = 0; E = 1; C = 0;\n"
       "    #10 D = 1; #10 C = 1; #10 C = 0; #10 D = 0; #5 E = 0; #5 C = 1; #5 E = 1; #5 C = 0;\n"
       "    #5 S = 1; #5 S = 0; #5 R = 1; #5 C = 1; #5 R = 0; #10 $finish;\n  end\n"
       "  initial begin\n";
  int at = 0;
  for (int s : {5, 15, 25, 35, 47, 52, 62, 67, 72, 77, 82, 87}) {
    t += "    #" + std::to_string(s - at) + " $display(\"" + std::to_string(s) + " %b\", q);\n";
    at = s;
  }
  t += "  end\n  initial begin\n";
  at = 0;
  // Half way between the nanoseconds, clear of the changes themselves.
  for (int s : {21, 22, 23, 24, 25, 81, 82, 83, 84, 85}) {
    t += "    #" + std::to_string(s - at) + (at ? "" : ".5") + " $display(\"late " + std::to_string(s) + ".5 %b\", d);\n";
    at = s;
  }
  return t + "  end\nendmodule\n";
}

TEST(FlipFlopLibraries, EveryModelOfEachLibrarySimulatesAsItsKindDoes) {
  KV_REQUIRE_TOOL("iverilog");
  kvtest::TTempDir work;
  struct TLibrary {
    const char* file;
    const char* delayed;  // the parameters of a registerP_Syn with delays
    const char* late;     // its output around the edges at 20 and 80
  };
  // Exact: rising 2, falling 3; transport and inertial: 4 either way.
  const TLibrary libs[] = {
      {"exactdelay.v", "#(1, 2, 3)", "x 1 1 1 1 1 1 0 0 0"},
      {"transportdelay.v", "#(1, 4)", "x x x 1 1 1 1 1 0 0"},
      {"inertialdelay.v", "#(1, 4)", "x x x 1 1 1 1 1 0 0"},
  };
  for (const TLibrary& lib : libs) {
    const std::string path = kv::JoinPath(kv::ProgramDir(), lib.file);
    kvtest::WriteFile(work.File("tb.v"), Bench(lib.delayed));
    const std::string log = work.File("log.txt");
    ASSERT_EQ(hdltest::RunTool({"iverilog", "-g1995", "-o", "tb.vvp", path, "tb.v"}, log, work.Path()), 0)
        << lib.file << "\n" << kvtest::ReadFile(log);
    ASSERT_EQ(hdltest::RunTool({"vvp", "-n", "tb.vvp"}, log, work.Path()), 0) << kvtest::ReadFile(log);
    std::string samples, late;
    std::istringstream in(kvtest::ReadFile(log));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("late ", 0) == 0) late += (late.empty() ? "" : " ") + line.substr(line.rfind(' ') + 1);
      else if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) samples += line + "\n";
    }
    EXPECT_EQ(samples, kExpected) << lib.file;
    EXPECT_EQ(late, lib.late) << lib.file;
  }
}

// A pulse shorter than the clock-to-out time (2 ns against 4) reaches the
// output of the transport library, from 14 to 16, but not that of the
// inertial one.
TEST(FlipFlopLibraries, OnlyTheInertialLibrarySwallowsShortPulses) {
  KV_REQUIRE_TOOL("iverilog");
  kvtest::TTempDir work;
  const std::string bench =
      "`timescale 1ns / 1ns\nmodule tb;\n  reg D, C;\n  wire q;\n"
      "  latchH_Asyn #(1, 4) m (q, D, C, 1'b0, 1'b0, 1'b1);\n"
      "  initial begin C = 1; D = 0; #10 D = 1; #2 D = 0; #20 $finish; end\n"
      "  initial begin #13 $display(\"%b\", q); #2 $display(\"%b\", q); end\nendmodule\n";
  kvtest::WriteFile(work.File("tb.v"), bench);
  for (const auto& [file, seen] : {std::pair{"transportdelay.v", "0\n1\n"}, std::pair{"inertialdelay.v", "0\n0\n"}}) {
    const std::string log = work.File("log.txt");
    ASSERT_EQ(hdltest::RunTool({"iverilog", "-g1995", "-o", "tb.vvp", kv::JoinPath(kv::ProgramDir(), file), "tb.v"}, log,
                               work.Path()),
              0)
        << kvtest::ReadFile(log);
    ASSERT_EQ(hdltest::RunTool({"vvp", "-n", "tb.vvp"}, log, work.Path()), 0);
    std::string out = kvtest::ReadFile(log);
    EXPECT_EQ(out.substr(out.find_first_of("01x")), seen) << file << ": " << out;
  }
}

}  // namespace
