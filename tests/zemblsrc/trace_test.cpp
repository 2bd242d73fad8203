// Constructs printed back as text, and the statement trace: the lines a
// traced run prints, and that tracing leaves what the design does as it
// was (the same $display output as vvp gives without a trace).
#include <unistd.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/printtree.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/trace.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace trace_test {

using namespace zembl;

namespace {

// Checks the text made from syntax trees and the statement trace built on it, at three depths.
// PrintTest parses small statements and calls the printing functions directly, capturing what
// reaches the client's output. TraceTest runs whole designs inside the test through drel_run and
// looks for single trace lines. The last test starts the drelcmd program with tracing on, filters
// the trace out of its output and compares the rest with what vvp prints. Splitting output into
// lines is the step the last two share.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

struct PrintTest : enginetest::EngineTest {
  // The statements of `initial begin <stmts> end` in a module with a few
  // variables, as parsed.
  std::vector<tree_node*> Statements(const std::string& stmts) {
    Source("module top; reg [7:0] a, b, c, d; reg clk; integer i; event ev; real r;\n"
           "initial begin\n" + stmts + "\nend\nendmodule\n");
    EXPECT_EQ(prog_parse(), 0) << stmts;
    EXPECT_TRUE(client.errors.empty()) << stmts;
    std::vector<tree_node*> v;
    tree_node* m = TREE_PURPOSE(gModuleList);
    // Goes from the module body to the initial block, then to its begin block and the first
    // statement in it. The walk ends at the END_STMT node closing the block, so that node is not
    // returned as a statement.
    for (tree_node* item = BLOCK_BODY(m); item; item = item->chain)
      if (item->code == TREE_LIST && TREE_PURPOSE(item)->code == INITIAL_BLOCK)
        for (tree_node* s = TREE_OPERAND(TREE_OPERAND(TREE_PURPOSE(item), 0), 0); s && s->code != END_STMT;
             s = s->chain)
          v.push_back(s);
    return v;
  }
  // Clears the output first, so the result is exactly what f printed and earlier text cannot leak
  // in.
  std::string Printed(const std::function<void()>& f) {
    client.output.clear();
    f();
    return client.output;
  }
};

TEST_F(PrintTest, ExpressionsReadAsWritten) {
  // The text is rebuilt from the tree, so it can differ from the source. Parentheses follow the
  // grouping: `(a + b) + c` loses them, since + groups to the left anyway, while `a + (b + c)`
  // keeps them. Numbers keep their base but not leading zeros, so 8'h0f becomes 8'hf.
  struct Case {
    const char* source;
    const char* printed;
  } cases[] = {
      {"a + (b + c)", "a + (b + c)"},
      {"(a + b) + c", "a + b + c"},
      {"~(a & b)", "~(a & b)"},
      {"!a", "!a"},
      {"&a", "&a"},
      {"a && (b || c)", "a && (b || c)"},
      {"a + (b << 1)", "a + (b << 1)"},
      {"a << b", "a << b"},
      {"a ? b : c", "(a ? b : c)"},
      {"8'h0f", "8'hf"},
      {"4'b10x1", "4'b10x1"},
      {"12", "12"},
      {"a[3]", "a[3]"},
      {"a[5:2]", "a[5: 2]"},
      {"{a, b, c}", "{a, b, c}"},
      {"{2{a, b}}", "{2 {a, b}}"},
      {"-a", "-a"},
      {"a == b", "a == b"},
  };
  for (const auto& c : cases) {
    SetUp();
    // The expression becomes the right side of an assignment to d, which is operand 1 of the
    // statement printed below.
    const auto s = Statements(std::string("d = ") + c.source + ";");
    ASSERT_EQ(s.size(), 1u) << c.source;
    EXPECT_EQ(Printed([&] { print_expr(TREE_OPERAND(s[0], 1)); }), c.printed) << c.source;
  }
}

TEST_F(PrintTest, StatementHeads) {
  // Only the head of a statement is printed, not its body: the `if` stops after the condition, and
  // the `for` after its first assignment and condition, without the step. Spacing and final
  // semicolons are part of the expected text.
  struct Case {
    const char* source;
    const char* printed;
  } cases[] = {
      {"a = b;", "a = b;"},
      {"a = #5 b;", "a = #5 b;"},
      {"a = #(d + 1) b;", "a = #(d + 1) b;"},
      {"a = @(posedge clk) b;", "a = @(POSEDGE clk) b;"},
      {"a <= b;", "a <= b;"},
      {"a <= #2 b;", "a <= #2 b;"},
      {"@(posedge clk) ;", "@(POSEDGE clk)"},
      {"@clk ;", "@clk"},
      {"@(a or negedge b) ;", "@(a OR NEGEDGE b)"},
      {"#5 ;", "#5"},
      {"#(d + 1) ;", "#(d + 1)"},
      {"if (a == b) c = 1;", "IF (a == b)"},
      {"casez (a) default: ; endcase", "CASEZ (a)"},
      {"while (i < 3) i = i + 1;", "WHILE (i < 3)"},
      {"repeat (4) a = b;", "REPEAT (4)"},
      {"for (i = 0; i < 4; i = i + 1) a = b;", "For (i = 0; i < 4;"},
      {"wait (a) ;", "WAIT a"},
      {"-> ev;", "-> ev"},
      {"forever #1 a = b;", "FOREVER"},
      {"fork join", "FORK"},
      {"$display(\"x\", a);", "$display (\"x\", a)"},
      {"$finish;", "$finish"},
      {"assign a = b;", "ASSIGN a = b;"},
      {"force a = b;", "FORCE a = b;"},
      {"deassign a;", "DEASSIGN a"},
      {"release a;", "RELEASE a;"},
  };
  for (const auto& c : cases) {
    SetUp();
    const auto s = Statements(c.source);
    ASSERT_FALSE(s.empty()) << c.source;
    // The inner check runs while the output is being captured, so both the return value 0 and the
    // text are tested by one call.
    EXPECT_EQ(Printed([&] { EXPECT_EQ(print_node(s[0]), 0); }), c.printed) << c.source;
  }
}

TEST_F(PrintTest, DelayListsAndNetTypes) {
  const auto s = Statements("a = b;");
  EXPECT_EQ(Printed([] { print_delay(nullptr); }), "");
  tree_node* five = build_int_cst(5);
  tree_node* six = build_int_cst(6);
  // The label holds how many delays were given. Operand 1 is filled here as well, yet with a label
  // of 1 only `#5 ` is printed; the label 2 below brings in the parentheses and the second value.
  tree_node* one = build_nt(DELAY_EXPR, five, five, nullptr);
  one->label = 1;
  EXPECT_EQ(Printed([&] { print_delay(one); }), "#5 ");
  tree_node* two = build_nt(DELAY_EXPR, five, six, nullptr);
  two->label = 2;
  EXPECT_EQ(Printed([&] { print_delay(two); }), "#(5, 6) ");
  // Operand 0 of `a = b` is the target a, so the delay is a plain variable and prints without
  // parentheses.
  tree_node* expr = build_nt(DELAY_EXPR, TREE_OPERAND(s[0], 0), nullptr, nullptr);
  expr->label = 1;
  EXPECT_EQ(Printed([&] { print_delay(expr); }), "#a ");

  // Type numbers map to upper-case keywords, each with a trailing space; 99 shows the text for a
  // number that has no keyword.
  struct Type {
    int type;
    const char* text;
  } types[] = {{0, "ASSIGN "}, {9, "TRI "},    {10, "WIRE "}, {11, "TRIOR "}, {12, "WOR "},
               {13, "TRIAND "}, {14, "WAND "}, {16, "TRI0 "}, {17, "TRI1 "},  {15, "TRIREG "}, {99, "(NOT KNOWN) "}};
  for (const auto& t : types) EXPECT_EQ(Printed([&] { trace_net_type(t.type); }), t.text) << t.type;
  std::string states;
  // Five values are printed but four characters are expected, so one of the values must print
  // nothing.
  for (int v = 0; v < 5; ++v) states += Printed([&] { PrintLogicalState(v); });
  EXPECT_EQ(states, "01zx");
  const group g{255, 0};
  // The value appears twice, sized in hex and then in decimal: 255 in 8 bits gives 8'hff, 255.
  EXPECT_EQ(Printed([&] { trace_result(&g, 8, 8, false); }), "8'hff, 255");
}

TEST_F(PrintTest, TraceNeedsARunningSimulation) {
  const auto s = Statements("a = b;");
  group v{3, 0};
  // trace_stmt is called directly with a valid statement and value, so the empty result can only
  // come from this flag.
  gInSimulation = 0;
  EXPECT_EQ(Printed([&] { trace_stmt(s[0], &v, 1, 1); }), "");
}

class TraceTest : public enginetest::EngineTest {
 protected:
  // Runs a design; the trace lines (file paths shortened to t.v) and the rest.
  std::string Run(const std::string& verilog, bool dashT = false) {
    kvtest::WriteFile(fDir.File("t.v"), verilog);
    TDrelOptions o;
    // With dashT the switch passes through the real option parser, so the test covers -t itself
    // and not just the tracing behind it.
    if (dashT) o = drel_parse_options({"-t", fDir.File("t.v")});
    else o.files = {fDir.File("t.v")};
    // Has to follow both branches, as the parsed options replace the whole set, including any
    // value set earlier.
    o.logFile.clear();
    client.output.clear();
    drel_run(o);
    // The temporary directory differs from run to run; its quoted path is cut down to "t.v" so the
    // expected lines can be fixed text.
    const std::string path = "\"" + fDir.File("t.v") + "\"";
    std::string out;
    for (std::string l : Lines(client.output)) {
      // Replaces every occurrence in the line. The short name does not contain the full path, so
      // the search moves on and the loop ends.
      for (size_t at; (at = l.find(path)) != std::string::npos;) l.replace(at, path.size(), "\"t.v\"");
      out += l + "\n";
    }
    return out;
  }
  kvtest::TTempDir fDir;
};

TEST_F(TraceTest, LinesOfATracedRun) {
  const std::string out = Run(
      "module top;\n"                                   // 1
      "  reg [7:0] a, b; integer i; real r; wire [7:0] w;\n"  // 2
      "  assign w = a;\n"                               // 3
      "  initial begin\n"                               // 4
      "    $settrace;\n"                                // 5
      "    b = 3;\n"                                    // 6
      "    a = b;\n"                                    // 7
      "    if (a == 8) i = 1;\n"                        // 8
      "    i = 0;\n"                                    // 9
      "    while (i < 1) i = i + 1;\n"                  // 10
      "    r = 2.5;\n"                                  // 11
      "    begin : blk a = #2 b; end\n"                 // 12
      "    $cleartrace;\n"                              // 13
      "    a = 7;\n"                                    // 14
      "  end\n"
      "endmodule\n");
  // Each text must be a whole line, with a newline on both sides. Order and neighbours are not
  // checked, so other trace lines may stand between them.
  for (const char* line : {
           "L6 \"t.v\" (top): b = 3;",
           "L7 \"t.v\" (top): a = b; >>> a = 8'h3, 3;",
           "L8 \"t.v\" (top): IF (a == 8) >>> skipping",
           "L10 \"t.v\" (top): WHILE (i < 1) >> TRUE",
           "L10 \"t.v\" (top): i = i + 1; >>> i = 32'h1, 1;",
           "L10 \"t.v\" (top): WHILE (i < 1) >> FALSE",
           "L11 \"t.v\" (top): r = 2.500000; >>> r = 2.5;",
           "L12 \"t.v\" (top.blk): BEGIN : blk",
           "L12 \"t.v\" (top.blk): a = #2 b; >>>  #(32'h2, 2) a = 8'h3, 3;",
           "SIMULATION TIME IS 2",
           "L12 \"t.v\" (top.blk): a = #2 b; >>> a = 8'h3, 3;",
           "** Triggering Continuous Assignment:",
           "L3 \"t.v\" (top): WIRE w >>> w = 8'h3, 3;",
           "L13 \"t.v\" (top): $cleartrace",
       })
    EXPECT_NE(out.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\nin\n" << out;
  EXPECT_EQ(out.find("L14 "), std::string::npos) << "traced after $cleartrace:\n" << out;
  EXPECT_EQ(out.find("$settrace"), std::string::npos) << "the task that turns tracing on is not traced yet";
}

TEST_F(TraceTest, DashTTracesFromTheStart) {
  // The first block sets clk at time 1 and only then waits for an edge. The other two blocks lower
  // clk at time 2 and raise it at time 3, which gives the posedge that prints CONTINUE. The gate
  // shows 1'b1 because a and clk are both 1 from time 1.
  const std::string out = Run(
      "module top; reg a; reg clk;\n"
      "  and g1 (y, a, clk);\n"
      "  initial begin a = 1; #1 clk = 1; @(posedge clk) a = 0; end\n"
      "  initial #2 clk = 0;\n"
      "  initial #3 clk = 1;\n"
      "endmodule\n",
      true);
  for (const char* line : {
           "L3 \"t.v\" (top): INITIAL",
           "L3 \"t.v\" (top): a = 1;",
           "L3 \"t.v\" (top): #1 >>> CONTINUE",
           "L2 \"t.v\" (top): GATE >>> 1'b1",
           "L3 \"t.v\" (top): @(POSEDGE clk)",
           "L3 \"t.v\" (top): @(POSEDGE clk) >>> CONTINUE",
       })
    EXPECT_NE(out.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\nin\n" << out;
}

// Tracing prints and changes nothing: the traced run's own output is vvp's.
TEST(TraceAgainstIcarus, TracedRunsPrintWhatVvpPrints) {
  KV_REQUIRE_TOOL("iverilog");
  KV_REQUIRE_TOOL("vvp");
  char exe[4096];
  // readlink does not terminate the string, so the returned length is what bounds the path below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // A failed call returns -1, which would turn into a huge length in the cast on the next line.
  ASSERT_GT(n, 0);
  const std::string bin(exe, size_t(n));
  // The program is expected in the same directory as the test binary.
  const std::string drelcmd = bin.substr(0, bin.rfind('/')) + "/drelcmd";
  // Everything the engine prints besides the design's own output: trace lines, phase and summary
  // messages, warnings and, through the last alternative, empty lines. A design in the list must
  // not itself print a line starting like one of these, or it would be dropped from the engine's
  // side only.
  static const std::regex chatter(
      "^(L\\d+ \"|SIMULATION TIME IS |\\*\\* Triggering Continuous Assignment:|Beginning Phase|Finished Phase|"
      "Compiling source file|Highest level modules:|\\d+ Errors?, \\d+ Warnings?|Compile time = |Normal exit$|"
      "Exiting .* at simulation time |Plinthover: warning: |.*: L\\d+: warning: |drelcmd simulation log created at |$)");
  for (const char* name : {"always_combinational", "assign_deassign_basic", "case_basic", "fork_named_vars",
                           "wait_loop_handshake", "task_inputs_outputs", "nba_event_control", "intra_nba_pulse",
                           "intra_event_named", "monitor_basic", "arith_ops"}) {
    const std::string src = kvtest::DataFile(std::string("zemblsrc/sim/") + name + ".v");
    kvtest::TTempDir dir;
    ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("a.vvp"), src}, 60000, dir.File("c.out"),
                             dir.File("c.err"))
                  .exitCode,
              0)
        << name;
    // With -n, vvp treats $stop like $finish, so a design cannot leave it waiting at a prompt.
    kv::RunProcess({"vvp", "-n", dir.File("a.vvp")}, 60000, dir.File("v.out"), dir.File("v.err"));
    const auto e = kv::RunProcess({drelcmd, "-l", "nolog", "-t", src}, 60000, dir.File("e.out"), dir.File("e.err"));
    EXPECT_EQ(e.exitCode, 0) << name;
    std::string engine, traced;
    for (const std::string& l : Lines(kvtest::ReadFile(dir.File("e.out")))) {
      // Filtered lines only leave a mark, and empty ones none; the check below needs to know that
      // some were there, not what they said.
      if (std::regex_search(l, chatter)) traced += l.empty() ? "" : "x";
      else engine += l + "\n";
    }
    EXPECT_FALSE(traced.empty()) << name;
    std::string icarus;
    for (const std::string& l : Lines(kvtest::ReadFile(dir.File("v.out"))))
      if (!l.empty()) icarus += l + "\n";
    // What remains must agree in text and order, which shows that tracing did not alter what the
    // design prints.
    EXPECT_EQ(engine, icarus) << name;
  }
}

}  // namespace
}  // namespace trace_test
