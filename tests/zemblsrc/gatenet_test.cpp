// The gate network: which gates of a design it takes over once time 0 has
// settled, what a run prints through it, and its giving the gates back
// when a force or release comes.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/gatenet.h"

using namespace zembl;

namespace {

struct GateNetTest : enginetest::EngineTest {
  int Run(const std::string& file) {
    const TDrelOptions o = drel_parse_options({"-l", "nolog", file});
    return drel_run(o);
  }
  // The lines of the run's output that start with prefix.
  std::vector<std::string> Printed(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream in(client.output);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(prefix, 0) == 0) lines.push_back(l);
    return lines;
  }
};

const char* kLibrary =
    "primitive dff_p (q, d, ck); output q; reg q; input d, ck; initial q = 0;\n"
    "  table 0 (01) : ? : 0 ; 1 (01) : ? : 1 ; ? (?0) : ? : - ; * ? : ? : - ; endtable\n"
    "endprimitive\n"
    "module DFF (Q, D, CK); output Q; input D, CK; dff_p u (Q, D, CK); endmodule\n"
    "module INV (Y, A); output Y; input A; not (Y, A); endmodule\n";

struct Case {
  const char* name;
  bool library;      // with the flip-flop and the inverter cells
  const char* body;  // the top module's items
  uint32_t gates, aliases;
  const char* printed;
};

TEST_F(GateNetTest, TakesTheGatesThatDriveNetsOfTheirOwn) {
  const std::vector<Case> cases = {
      // A toggle flip-flop: the clock register reaches the primitive's
      // port straight; the inverter and the primitive both join.
      {"toggle", true, "reg clk; wire q, qn; DFF f (q, qn, clk); INV i (qn, q);\n"
                 "initial begin clk = 0; repeat (3) begin #5 clk = 1; #5 clk = 0; $display(\"q=%b\", q); end end\n",
       2, 1, "q=1\nq=0\nq=1\n"},
      // A gate driving a bit of a vector and a net with two drivers stay
      // on the generic path; a gate with a constant delay joins.
      {"left out", false, "reg a, b; wire [1:0] v; wire w, y, n;\n"
                   "and #1 (y, a, b); or (v[0], a, b); buf (w, a); buf (w, b); nand (n, a, b);\n"
                   "initial begin a = 0; b = 0; #2 a = 1; b = 1; #2 $display(\"%b %b %b %b\", y, v, w, n); end\n",
       2, 0, "1 z1 1 0\n"},
      // A vector's bits read by many gates, through the run that stands
      // for them on the vector's list.
      {"vector bits", false, "reg [3:0] r; wire a, b, c, d, e;\n"
                      "not (a, r[0]); not (b, r[1]); and (c, r[2], r[3]); xor (d, r[0], r[3]); or (e, a, b, c, d);\n"
                      "initial begin r = 0; #1 r = 4'b1001; #1 $display(\"%b%b%b%b%b\", a, b, c, d, e);\n"
                      "r = 4'b0110; #1 $display(\"%b%b%b%b%b\", a, b, c, d, e); end\n",
       5, 0, "01001\n10001\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TTempDir dir;
    kvtest::WriteFile(dir.File("t.v"), std::string(c.library ? kLibrary : "") + "module top;\n" + c.body + "endmodule\n");
    client.output.clear();
    ASSERT_EQ(Run(dir.File("t.v")), 0) << client.output;
    EXPECT_NE(client.output.find(c.printed), std::string::npos) << client.output;
    const gatenet_counts n = gatenet_size();
    EXPECT_EQ(n.gates, c.gates);
    EXPECT_EQ(n.aliases, c.aliases);
    InitVerilog();
    init_tree();
    init_macro();
  }
}

// A force on a net of the network, or a run turning to tracing, gives
// every gate back to the generic path, which goes on from the values the
// network left: the forced net held against its gate and let go on
// release, the traced gates as they were.
TEST_F(GateNetTest, AForceOrATraceGivesTheGatesBack) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"force", "force n = 0; #1 $display(\"m=%b\", m); a = 1; #1 $display(\"m=%b\", m); release n;"},
      {"trace", "$settrace; #1 $display(\"m=%b\", m); a = 1; #1 $display(\"m=%b\", m); $cleartrace;"},
  };
  const std::vector<std::string> shown[] = {{"m=0", "m=1", "m=1", "m=1", "m=0"},
                                            {"m=0", "m=0", "m=1", "m=1", "m=0"}};
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].first);
    kvtest::TTempDir dir;
    kvtest::WriteFile(dir.File("f.v"), std::string("module top; reg a; wire n, m; not (n, a); not (m, n);\n"
                                                   "initial begin a = 0; #1 $display(\"m=%b\", m);\n") +
                                           cases[k].second +
                                           "\n#1 $display(\"m=%b\", m); a = 0; #1 $display(\"m=%b\", m); end\n"
                                           "endmodule\n");
    client.output.clear();
    ASSERT_EQ(Run(dir.File("f.v")), 0) << client.output;
    EXPECT_EQ(Printed("m="), shown[k]) << client.output;
    EXPECT_EQ(gatenet_size().gates, 0u);
    InitVerilog();
    init_tree();
    init_macro();
  }
}

// Gates reading bits of a vector stand behind the vector's run of bit
// readers; given back, each reads its bit again from where the network
// left it, so a bit that changes back from the network's value is seen.
TEST_F(GateNetTest, BitReadersGoBackBehindTheirRun) {
  const char* design =
      "module top; reg [3:0] r; wire a, b, c, d, e;\n"
      "not (a, r[0]); not (b, r[1]); and (c, r[2], r[3]); xor (d, r[0], r[3]); or (e, a, b, c, d);\n"
      "initial begin r = 0; #1 r = 4'b1001; #1 $display(\"v=%b%b%b%b%b\", a, b, c, d, e);\n"
      "  HANDBACK r = 4'b0110; #1 $display(\"v=%b%b%b%b%b\", a, b, c, d, e);\n"
      "  r = 4'b1111; #1 $display(\"v=%b%b%b%b%b\", a, b, c, d, e);\n"
      "  r = 4'b1001; #1 $display(\"v=%b%b%b%b%b\", a, b, c, d, e); end\nendmodule\n";
  struct Case {
    const char* name;
    const char* handback;
    const char* typed;  // at the stop, through drelcmd's -i file
  };
  const Case cases[] = {
      {"trace", "$settrace;", nullptr},
      {"force", "force e = 1; release e;", nullptr},
      // The step runs the assignment while the simulation is stepped.
      {"stop", "$stop;", ";\n.\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    kvtest::TTempDir dir;
    std::string text = design;
    text.replace(text.find("HANDBACK"), 8, k.handback);
    kvtest::WriteFile(dir.File("t.v"), text);
    std::vector<std::string> words = {"-l", "nolog", dir.File("t.v")};
    if (k.typed) {
      kvtest::WriteFile(dir.File("cmds"), k.typed);
      words.insert(words.begin() + 2, {"-i", dir.File("cmds")});
    }
    client.output.clear();
    ASSERT_EQ(drel_run(drel_parse_options(words)), 0) << client.output;
    // A line printed after a typed command follows the prompt; a traced
    // run also lists the statements that print.
    std::vector<std::string> shown;
    std::istringstream in(client.output);
    const std::regex printed("v=[01xz]{5}$");
    for (std::string l; std::getline(in, l);)
      if (std::smatch m; std::regex_search(l, m, printed)) shown.push_back(m.str());
    EXPECT_EQ(shown, (std::vector<std::string>{"v=01001", "v=10001", "v=00101", "v=01001"})) << client.output;
    EXPECT_EQ(gatenet_size().gates, 0u);
    InitVerilog();
    init_tree();
    init_macro();
  }
}

// A port that read the clock register straight takes it through its copy
// again once the gates are given back: the flip-flop goes on toggling.
TEST_F(GateNetTest, AStraightPortTakesItsCopyBackWithTheGates) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("t.v"), std::string(kLibrary) +
                                         "module top;\nreg clk; wire q, qn; DFF f (q, qn, clk); INV i (qn, q);\n"
                                         "initial begin clk = 0; repeat (4) begin #5 clk = 1; #5 clk = 0;\n"
                                         "$display(\"q=%b\", q); if (q) $settrace; end end\nendmodule\n");
  client.output.clear();
  ASSERT_EQ(Run(dir.File("t.v")), 0) << client.output;
  EXPECT_EQ(Printed("q="), (std::vector<std::string>{"q=1", "q=0", "q=1", "q=0"})) << client.output;
  EXPECT_EQ(gatenet_size().gates, 0u);
}

}  // namespace
