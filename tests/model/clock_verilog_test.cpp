// Clock edges side by side with a real simulator: each clock set-up is
// written as the equivalent Verilog clock process, simulated with Icarus
// Verilog to a VCD file, and the edges of the VCD are compared with the
// edges the clock computes.  A derived clock is modelled in Verilog as what
// it means: a counter over the reference's edges that toggles at the
// reference edges the divisor, pulse width and pulse offset name.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/clock_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace clock_verilog_test {

namespace {

using clocktest::ClockTest;

struct TFree {
  int period, duty, offset;
  bool invert;
};

struct TSetup {
  const char* name;
  TFree ref;
  bool derived;
  int divisor, pulseWidth, pulseOffset;
  bool invert;  // of the derived clock
};

struct TVcdEdge {
  long long time;
  char value;
  bool operator==(const TVcdEdge& o) const { return time == o.time && value == o.value; }
};

std::ostream& operator<<(std::ostream& os, const TVcdEdge& e) { return os << e.value << "@" << e.time; }

constexpr long long kEnd = 3000;

std::string VerilogFor(const TSetup& s, const std::string& vcd) {
  const int high = s.ref.period * s.ref.duty / 100;
  const int low = s.ref.period - high;
  const bool refInvert = s.ref.invert;
  const bool derivedInvert = refInvert != s.invert;
  std::ostringstream v;
  v << "`timescale 1ps/1ps\n"
    << "module t;\n"
    << "  reg r;\n  reg d;\n  integer k;\n"
    << "  initial begin\n"
    << "    $dumpfile(\"" << vcd << "\");\n    $dumpvars(0, t);\n"
    << "    r = " << (refInvert ? 1 : 0) << "; d = " << (derivedInvert ? 1 : 0) << "; k = 0;\n"
    << "    #" << s.ref.offset << ";\n"
    << "    forever begin r = ~r; #" << high << "; r = ~r; #" << low << "; end\n"
    << "  end\n";
  if (s.derived) {
    // Reference edge k (0 at the reference's offset) toggles the derived
    // clock when it is the pulse offset plus a multiple of twice the
    // divisor, or that plus the pulse width.
    v << "  always @(r) if ($time > 0) begin\n"
      << "    if (k >= " << s.pulseOffset << " && ((k - " << s.pulseOffset << ") % " << 2 * s.divisor
      << " == 0 || (k - " << s.pulseOffset << ") % " << 2 * s.divisor << " == " << s.pulseWidth << "))\n"
      << "      d = ~d;\n"
      << "    k = k + 1;\n"
      << "  end\n";
  }
  v << "  initial #" << kEnd << " $finish;\n"
    << "endmodule\n";
  return v.str();
}

// The changes of one one-bit variable after time 0.
std::vector<TVcdEdge> VcdEdges(const std::string& text, const std::string& var) {
  std::istringstream in(text);
  std::string line, id;
  std::vector<TVcdEdge> edges;
  long long now = 0;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      std::istringstream w(line);
      std::string a, type, width, code, name;
      w >> a >> type >> width >> code >> name;
      if (a == "$var" && name == var) id = code;
      if (line.find("$enddefinitions") != std::string::npos) header = false;
      continue;
    }
    if (line.empty()) continue;
    if (line[0] == '#') {
      now = std::stoll(line.substr(1));
      continue;
    }
    if ((line[0] == '0' || line[0] == '1') && line.substr(1) == id && now > 0) edges.push_back({now, line[0]});
  }
  return edges;
}

// The clock's edges up to the end of the simulation: the value after edge n
// is the state of the segment that begins there.
std::vector<TVcdEdge> ClockEdges(TClock* c) {
  std::vector<TVcdEdge> edges;
  for (long long n = 0;; ++n) {
    TEventIterator it = c->GetEventI(n);
    EXPECT_EQ(it.GetMinTime(), it.GetMaxTime());
    const double t = it.GetMinTime();
    if (t >= static_cast<double>(kEnd)) break;
    if (t > 0) edges.push_back({std::llround(t), ToggleState(it.GetState())});
  }
  return edges;
}

TEST_F(ClockTest, EdgesAgreeWithIcarusVerilog) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  const TSetup setups[] = {
      {"offset_duty30", {100, 30, 10, false}, false, 0, 0, 0, false},
      {"inverted", {80, 50, 25, true}, false, 0, 0, 0, false},
      {"fast_duty40", {10, 40, 5, false}, false, 0, 0, 0, false},
      {"slow_duty25", {1000, 25, 333, false}, false, 0, 0, 0, false},
      {"derived_div2_po3", {100, 30, 10, false}, true, 2, 1, 3, false},
      {"derived_div3_pw2_inverted_ref", {80, 50, 25, true}, true, 3, 2, 0, false},
      {"derived_div1_po1_inverted", {100, 30, 10, false}, true, 1, 1, 1, true},
      {"derived_div4_pw5_po2", {60, 50, 7, false}, true, 4, 5, 2, false},
  };
  kvtest::TTempDir dir;
  for (const TSetup& s : setups) {
    SCOPED_TRACE(s.name);
    const std::string base = dir.File(s.name);
    const std::string vcd = base + ".vcd";
    kvtest::WriteFile(base + ".v", VerilogFor(s, vcd));
    kv::TProcessResult compile =
        kv::RunProcess({"iverilog", "-o", base + ".vvp", base + ".v"}, 60000, base + ".out", base + ".err");
    ASSERT_TRUE(compile.started) << compile.error;
    ASSERT_EQ(compile.exitCode, 0) << kvtest::ReadFile(base + ".err");
    kv::TProcessResult run = kv::RunProcess({"vvp", "-n", base + ".vvp"}, 60000, base + ".run", base + ".err2");
    ASSERT_EQ(run.exitCode, 0) << kvtest::ReadFile(base + ".err2");
    const std::string text = kvtest::ReadFile(vcd);

    TClock* ref = AddClock((std::string(s.name) + "_r").c_str(), std::to_string(s.ref.period).c_str(),
                           std::to_string(s.ref.duty).c_str(), std::to_string(s.ref.offset).c_str(),
                           s.ref.invert);
    TClock* clock = ref;
    if (s.derived)
      clock = AddDerived((std::string(s.name) + "_d").c_str(), ref, std::to_string(s.divisor).c_str(),
                         std::to_string(s.pulseWidth).c_str(), std::to_string(s.pulseOffset).c_str(), s.invert);
    const std::vector<TVcdEdge> simulated = VcdEdges(text, s.derived ? "d" : "r");
    const std::vector<TVcdEdge> computed = ClockEdges(clock);
    ASSERT_GT(simulated.size(), 4u);
    EXPECT_EQ(computed, simulated);
  }
}

}  // namespace
}  // namespace clock_verilog_test
