// Values that cross a module port wake the event controls on the other
// side: each kind of port connection runs under drelcmd and under Icarus
// Verilog's vvp, and both must print the same changes. The designs change
// their values only after time 0, so no start-up order decides the output;
// waiters woken in the same step may print in either order, so the lines
// are compared sorted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/testutil.h"

namespace {

std::string Drelcmd() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string bin(exe, size_t(n));
  return bin.substr(0, bin.rfind('/')) + "/drelcmd";
}

// What the design printed, in sorted lines, without drelcmd's lines about compile and run.
std::string Printed(const std::string& text) {
  static const std::regex own(
      "^(Beginning Phase|Finished Phase|Compiling source file|Highest level modules:|\\d+ Errors?, \\d+ Warnings?|"
      "Compile time = |Normal exit$|Exiting .* at simulation time |Plinthover: warning: Proceeding without|"
      "drelcmd simulation log created at |$)");
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (!std::regex_search(l, own)) lines.push_back(l);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

struct TPortCase {
  const char* name;
  const char* modules;  // the modules below the top
  const char* top;      // declarations, instances and waiters of the top
};

void PrintTo(const TPortCase& k, std::ostream* os) { *os << k.name; }

// The top gives every case a clock c and data d; d changes between the two
// rising edges at 100 and 120.
const TPortCase kCases[] = {
    {"output reg", "module ff(c, d, q); input c, d; output q; reg q; always @(posedge c) q = d; endmodule\n",
     "wire q; ff u(c, d, q);\n"
     "always @(q) $display(\"%0d q=%b\", $time, q);\n"
     "always @(posedge q) $display(\"%0d posedge q\", $time);\n"},
    {"output reg, non-blocking",
     "module ff(c, d, q); input c, d; output q; reg q; always @(posedge c) q <= d; endmodule\n",
     "wire q; ff u(.q(q), .d(d), .c(c));\n"
     "always @(q) $display(\"%0d q=%b\", $time, q);\n"},
    {"output wire driven by assign",
     "module ff(c, d, q); input c, d; output q; reg r; assign q = ~r; always @(posedge c) r = d; endmodule\n",
     "wire q; ff u(c, d, q);\n"
     "always @(q) $display(\"%0d q=%b\", $time, q);\n"},
    {"inout",
     "module ff(c, d, q); input c, d; inout q; reg r; assign q = r; always @(posedge c) r = d; endmodule\n",
     "wire q; ff u(c, d, q);\n"
     "always @(q) $display(\"%0d q=%b\", $time, q);\n"},
    {"inout driven from the top",
     "module sink(q); inout q; always @(q) $display(\"%0d inner q=%b\", $time, q); endmodule\n",
     "wire q; reg r; assign q = r; sink u(q);\n"
     "always @(posedge c) r = d;\n"},
    {"port two levels down",
     "module ff(c, d, q); input c, d; output q; reg q; always @(posedge c) q = d; endmodule\n"
     "module mid(c, d, q); input c, d; output q; ff i(c, d, q); endmodule\n",
     "wire q; mid u(c, d, q);\n"
     "always @(q) $display(\"%0d q=%b\", $time, q);\n"
     "always @(u.q) $display(\"%0d u.q=%b\", $time, u.q);\n"},
    {"input two levels down",
     "module leaf(d); input d; always @(d) $display(\"%0d leaf d=%b\", $time, d); endmodule\n"
     "module mid(d); input d; leaf i(d); endmodule\n",
     "mid u(d);\n"},
    {"vector port on a part select",
     "module vec(c, d, q); input c; input [3:0] d; output [3:0] q; reg [3:0] q;\n"
     "  always @(posedge c) q = d; endmodule\n",
     "wire [7:0] v; vec g(c, {d, ~d, d, 1'b0}, v[5:2]);\n"
     "always @(v) $display(\"%0d v=%b\", $time, v);\n"
     "always @(v[3]) $display(\"%0d v[3]=%b\", $time, v[3]);\n"},
    {"vector port on a concatenation",
     "module vec(c, d, q); input c; input [3:0] d; output [3:0] q; reg [3:0] q;\n"
     "  always @(posedge c) q = d; endmodule\n",
     "wire [1:0] a; wire b, e; vec g(c, {4{d}}, {a, b, e});\n"
     "always @(a) $display(\"%0d a=%b\", $time, a);\n"
     "always @(e) $display(\"%0d e=%b\", $time, e);\n"},
    {"input listed twice, in each of two instances",
     "module tw(p, p); input p; always @(p) $display(\"%0d %m p=%b\", $time, p); endmodule\n",
     "wire x, y, z; assign x = d; tw u1(x, y); tw u2(z, y);\n"
     "always @(y) $display(\"%0d y=%b\", $time, y);\n"
     "always @(z) $display(\"%0d z=%b\", $time, z);\n"},
    {"expression in the connection",
     "module ff(c, d, q); input c, d; output q; reg q; always @(posedge c) q = d; endmodule\n",
     "reg f; wire q; ff u(c, d & f | ~f & ~d, q);\n"
     "initial f = 1;\n"
     "always @(q) $display(\"%0d q=%b\", $time, q);\n"},
};

const char kStimulus[] =
    "initial begin c = 0; d = 1; #100 c = 1; #10 c = 0; d = 0; #10 c = 1; #10 $finish; end\n";

class PortWake : public ::testing::TestWithParam<TPortCase> {};

TEST_P(PortWake, WakesAsUnderIcarus) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  const std::string drelcmd = Drelcmd();
  if (access(drelcmd.c_str(), X_OK) != 0) GTEST_SKIP() << "drelcmd is not built beside the tests";
  const TPortCase& k = GetParam();
  kvtest::TTempDir dir;
  const std::string src = dir.File("port.v");
  kvtest::WriteFile(src, std::string(k.modules) + "module top; reg c, d;\n" + k.top + kStimulus + "endmodule\n");
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("a.vvp"), src}, 60000, dir.File("c.out"),
                           dir.File("c.err"))
                .exitCode,
            0)
      << kvtest::ReadFile(dir.File("c.err"));
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("a.vvp")}, 60000, dir.File("v.out")).exitCode, 0);
  const auto e = kv::RunProcess({drelcmd, "-l", "nolog", src}, 60000, dir.File("e.out"), dir.File("e.err"));
  EXPECT_EQ(e.exitCode, 0) << kvtest::ReadFile(dir.File("e.out"));
  const std::string want = Printed(kvtest::ReadFile(dir.File("v.out")));
  EXPECT_FALSE(want.empty());
  EXPECT_EQ(Printed(kvtest::ReadFile(dir.File("e.out"))), want) << k.name;
}

std::string CaseName(const ::testing::TestParamInfo<TPortCase>& info) {
  std::string s;
  for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PortWake, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
