// Format strings of the display and write tasks, run from direct calls on
// statements parsed by the real parser, and their compile-time check.
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "values_util.h"
#include "zemblsrc/display.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/print.h"

using namespace zembl;
using valuetest::V;

namespace {

// Runs disp_common on display statements taken from parsed snippets and compares the text that
// lands in client.output. Statement wraps a snippet in a module, parses it and picks out the task
// statement; Run then has disp_common check it and afterwards print it, told apart by the last
// argument. No snippet is executed, so variables get their values from gVars through the hook
// gDispEval, which SetUp installs and TearDown clears. The second fixture needs no hook: its
// statements hold only constants, and the same source also goes through iverilog and vvp for a
// comparison line by line.
std::map<std::string, disp_value> gVars;

// Variables of the snippets, by name, in place of the statement executor.
void eval_vars(tree_node* expr, disp_value* out) {
  // Class 'd' covers the declarations. One without an entry in gVars leaves out just as the caller
  // passed it.
  if (TREE_CODE_CLASS(expr->code) == 'd') {
    auto it = gVars.find(IDENTIFIER_POINTER(DECL_NAME(expr)));
    if (it != gVars.end()) *out = it->second;
    return;
  }
  // The hook is off while disp_eval runs, so that it evaluates the expression itself instead of
  // coming back here. A variable nested in a larger expression is therefore not looked up in
  // gVars.
  gDispEval = nullptr;
  disp_eval(expr, out);
  gDispEval = eval_vars;
}

disp_value Reg(const V& v, bool is_signed = false) {
  disp_value d;
  d.g = v.g;
  // The value gets one zero group more than its bits need.
  d.g.resize(d.g.size() + 1, group{0, 0});
  d.nbits = v.width;
  d.is_signed = is_signed;
  return d;
}
disp_value Real(double r) {
  disp_value d;
  d.is_real = true;
  d.real = r;
  d.nbits = 64;
  d.g.assign(2, group{0, 0});
  // The number is held twice, as a double in real and as its raw bytes at the start of the groups.
  std::memcpy(d.g.data(), &r, sizeof r);
  return d;
}

struct DisplayTest : enginetest::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    // The values are picked for their edge cases: w has a leading zero digit in hex, i is -1 when
    // read as signed, x has only its lowest bit unknown, and f rounds up to 3. The map is assigned
    // whole, so entries added by a test do not outlive the next SetUp.
    gVars = {{"r", Reg(V::Int(8, 5))},     {"w", Reg(V::Int(12, 0x0a5))}, {"i", Reg(V::Int(32, 0xffffffff), true)},
             {"x", Reg(V(8, "0000000x"))}, {"t", Reg(V::Int(64, 25))},   {"three", Reg(V::Int(8, 3))},
             {"f", Real(2.6)}};
    gDispEval = eval_vars;
  }
  void TearDown() override {
    // The hook is global and would otherwise stay in force for tests of other fixtures.
    gDispEval = nullptr;
    EngineTest::TearDown();
  }
  // The task statement of `initial <stmt>` in a module that declares the
  // snippets' variables.
  tree_node* Statement(const std::string& stmt) {
    Source("module top; reg [7:0] r, x, three; reg [11:0] w; integer i, fd, both; time t; real f;\n"
           "initial begin : blk\n" + stmt + "\nend\nendmodule\n");
    EXPECT_EQ(prog_parse(), 0) << stmt;
    tree_node* m = TREE_PURPOSE(gModuleList);
    for (tree_node* item = BLOCK_BODY(m); item; item = item->chain)
      if (item->code == TREE_LIST && TREE_PURPOSE(item)->code == INITIAL_BLOCK) {
        // Each initial block sits in a list node of the module body. Its operand 0 is the named
        // block, whose operand 0 in turn starts the chain of statements.
        tree_node* block = TREE_OPERAND(TREE_PURPOSE(item), 0);
        // Only the first system task of a snippet is returned; further ones would go untested.
        for (tree_node* s = TREE_OPERAND(block, 0); s; s = s->chain)
          if (s->code == SYS_TASK_STMT) return s;
      }
    // ADD_FAILURE does not end the test, so callers have to deal with the null that follows.
    ADD_FAILURE() << "no task statement in " << stmt;
    return nullptr;
  }
  std::string Run(const std::string& stmt, int radix = DEC, bool file = false) {
    tree_node* s = Statement(stmt);
    if (!s) return "";
    client.output.clear();
    // The check goes first, and the output is not cleared between the two calls, so text printed
    // by the check would show up in the result.
    EXPECT_TRUE(disp_common(s, radix, file, true)) << stmt;
    EXPECT_TRUE(Errors().empty()) << stmt << ": " << (Errors().empty() ? "" : Errors()[0]);
    disp_common(s, radix, file, false);
    return client.output;
  }
};

// The radix comes from the caller, not from the task's name, so rows with $displayh have to pass
// HEX. The closing newline has no argument and follows from the statement. Plain %d pads to the
// widest value of the type: 3 columns for 8 bits (255), 11 for a signed 32-bit integer
// (-2147483648), 20 for a 64-bit time. An empty argument prints one blank, so r, , r gives "  5",
// " " and "  5".
TEST_F(DisplayTest, FormatStringsAndArguments) {
  struct Case {
    const char* stmt;
    int radix;
    const char* want;
  } cases[] = {
      {R"($display("a%%b");)", DEC, "a%b\n"},
      {R"($display("[%d]", r);)", DEC, "[  5]\n"},
      {R"($display("[%0d]", r, "[", r, "]");)", DEC, "[5][  5]\n"},  // a plain argument has its full width
      {R"($display("[%d]", r, "[", r, "]");)", DEC, "[  5][  5]\n"},
      {R"($display("[%h][%0h][%H]", w, w, w);)", DEC, "[0a5][a5][0a5]\n"},
      {R"($display("[%b][%o][%x]", r, r, r);)", DEC, "[00000101][005][05]\n"},
      {R"($display("[%d][%0d]", i, i);)", DEC, "[         -1][-1]\n"},
      {R"($display("[%d][%h]", x, x);)", DEC, "[  X][0X]\n"},
      {R"($display("[%5.2f]", three);)", DEC, "[ 3.00]\n"},
      {R"($display("[%d]", f);)", DEC, "[3]\n"},
      {R"($display("[%e][%g][%10.3e]", f, f, f);)", DEC, "[2.600000e+00][2.6][ 2.600e+00]\n"},
      {R"($display("[%f]", i);)", DEC, "[-1.000000]\n"},
      {R"($display("[%t]", t);)", DEC, "[                  25]\n"},
      {R"($display("[%m]");)", DEC, "[top.blk]\n"},
      {R"($display("[%M]%d", r);)", DEC, "[top.blk]  5\n"},
      {R"($display(r, , r);)", DEC, "  5   5\n"},
      {R"($display("[", , "]");)", DEC, "[ ]\n"},
      {R"($display("[%s][%0s][%c]", "ab", "ab", "AB");)", DEC, "[ab][ab][B]\n"},
      {R"($display("%", "d", r);)", DEC, "  5\n"},  // a conversion continues in the next literal
      {R"($display("tab\there\\\"q\"\101");)", DEC, "tab\there\\\"q\"A\n"},
      {R"($displayh(r, " ", w);)", HEX, "05 0a5\n"},
      {R"($displayb(r);)", BIN, "00000101\n"},
      {R"($displayo(r);)", OCT, "005\n"},
      {R"($write("[%0d]", r);)", DEC, "[5]"},
      {R"($writeo(r);)", OCT, "005"},
      {R"($display(f);)", DEC, "2.6\n"},
      {R"($display;)", DEC, "\n"},
      {R"($display("x%");)", DEC, "x%\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.stmt, c.radix), c.want) << c.stmt;
    // Every snippet declares the module top again, so the engine is set up anew for each case.
    SetUp();
    client.errors.clear();
  }
}

TEST_F(DisplayTest, StringWiderThanItsTextPrintsNoLeadingBytes) {
  // The parsed statement is only a carrier; its argument list is replaced below with constants
  // built by hand.
  tree_node* s = Statement(R"($write("");)");
  ASSERT_NE(s, nullptr);
  tree_node* wide = build_bit_cst(40, CHARS);  // "a%db" in 40 bits
  // The first character takes the highest byte of the group. The four letters fill 32 of the 40
  // bits, and the fifth byte, above them, holds no text and must not be printed.
  BIT_CST_GROUP(wide)[0].aval = (uint32_t('a') << 24) | (uint32_t('%') << 16) | (uint32_t('d') << 8) | 'b';
  TREE_PURPOSE(SYSTASK_ARGS(s)) = wide;
  SYSTASK_ARGS(s)->chain = tree_cons(build_bit_cst(8, BIN), nullptr, nullptr);
  // The 8-bit value 7 is the argument of the %d inside the text and prints three columns wide,
  // which gives "a", "  7", "b".
  BIT_CST_GROUP(TREE_PURPOSE(SYSTASK_ARGS(s)->chain))[0].aval = 7;
  client.output.clear();
  disp_common(s, DEC, false, false);
  EXPECT_EQ(client.output, "a  7b");
}

TEST_F(DisplayTest, CompileTimeCheckRejectsBadFormats) {
  struct Case {
    const char* stmt;
    int radix;
    bool ok;
    const char* message;  // null: none
  } cases[] = {
      {R"($display("%q", r);)", DEC, false, nullptr},
      {R"($display("[%1234567890d]", r);)", DEC, false, nullptr},  // ten width characters
      {R"($display("%d %d", r);)", DEC, true, "More format specs than arguments"},
      {R"($display("%d", , r);)", DEC, true, "More format specs than arguments"},
      {R"($display("%s", f);)", DEC, true, "Illegal argument in call to display system task"},
      {R"($displayh(f);)", HEX, true, "Illegal arguments in call to display system task"},
      {R"($display("%f %e %g %d %t", f, f, f, f, f);)", DEC, true, nullptr},
  };
  // A real in a digit radix or as a character is the integer it rounds
  // to, with a warning, as the common simulators print it.
  for (const char* stmt : {R"($display("%h", f);)", R"($display("%c", f);)"}) {
    // Reals are accepted here: the check returns true and records no error, just one warning.
    tree_node* s = Statement(stmt);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(disp_common(s, DEC, false, true)) << stmt;
    EXPECT_TRUE(Errors().empty()) << stmt;
    ASSERT_EQ(client.warnings.size(), 1u) << stmt;
    EXPECT_EQ(client.warnings[0].text,
              "A real printed in binary, octal, hexadecimal or as a character prints the integer it rounds to");
    client.warnings.clear();
    client.output.clear();
  }
  for (const auto& c : cases) {
    tree_node* s = Statement(c.stmt);
    ASSERT_NE(s, nullptr);
    // The return value and the messages are independent: "%d %d" with one argument returns true
    // yet records an error, while "%q" returns false without recording one. An empty argument does
    // not serve a %d either.
    EXPECT_EQ(disp_common(s, c.radix, false, true), c.ok) << c.stmt;
    if (c.message) {
      ASSERT_EQ(Errors().size(), 1u) << c.stmt;
      EXPECT_EQ(Errors()[0], c.message) << c.stmt;
      EXPECT_EQ(client.errors[0].line, 3) << c.stmt;
    } else {
      EXPECT_TRUE(Errors().empty()) << c.stmt;
    }
    if (!c.message) {
      // Where no message is expected, the check has to leave the output empty as well, since
      // printing belongs to the second call.
      EXPECT_TRUE(client.output.empty()) << c.stmt << " printed " << client.output;
    }
    SetUp();
    client.errors.clear();
    client.output.clear();
  }
}

TEST_F(DisplayTest, FileTasksWriteToTheirDescriptor) {
  kvtest::TTempDir dir;
  const uint32_t fd = fopen_V(dir.File("out.txt").c_str());
  // A descriptor is a set of bits. Bit 0 is taken by the report window, so the first file opened
  // gets bit 1, the value 2.
  ASSERT_EQ(fd, 2u);
  gVars["fd"] = Reg(V::Int(32, fd));
  // Here 2 | 1 is 3, which sends the text to the file and to the report window alike.
  gVars["both"] = Reg(V::Int(32, fd | 1));
  tree_node* s = Statement(R"($fdisplay(fd, "v=%0d", r);)");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(disp_common(s, DEC, true, true));
  // The output is cleared once, ahead of both tasks. Finding just "05" at the end thus also shows
  // that $fdisplay with fd alone wrote nothing to the report window.
  client.output.clear();
  disp_common(s, DEC, true, false);
  s = Statement(R"($fwriteh(both, r);)");
  disp_common(s, HEX, true, false);
  // The file is closed before it is read back, so text still held in a buffer reaches it.
  fclose_V(fd);
  EXPECT_EQ(kvtest::ReadFile(dir.File("out.txt")), "v=5\n05");
  EXPECT_EQ(client.output, "05");  // bit 0 of the descriptor is the report window
}

}  // namespace

namespace {

// Display statements over constants, printed by Icarus Verilog and by the
// engine's format walk; the lines agree except for the listed cases, where
// the engine's rules are deliberately other than Icarus's.
struct DisplayDiffTest : enginetest::EngineTest {};

TEST_F(DisplayDiffTest, ConstantsAgreeWithIcarus) {
  if (!kv::ProgramExists("iverilog") || !kv::ProgramExists("vvp"))
    GTEST_SKIP() << "iverilog or vvp is not installed: the comparison with Icarus Verilog is skipped";
  struct Case {
    const char* stmt;
    const char* listed;  // why the engine differs here; null: equal
  } cases[] = {
      {R"($display("[%d][%0d][%h][%b][%o]", 5, 5, 5, 5, 5);)", nullptr},
      {R"($display("[%d][%0d][%D]", 12'd100, 12'd100, 1'b1);)", nullptr},
      {R"($display("[%h][%H][%d][%0d][%b]", 8'b0000zzzz, 8'b0001xxxx, 8'bxxxxxxxx, 4'bz0z0, 5'b1xz01);)", nullptr},
      {R"($display("[%e][%f][%g][%10.3f][%d][%5.2f]", 1.25, 1.25, 1.25, 1.25, 2.6, 8'd3);)", nullptr},
      {R"($display("[%s][%c][%0s][%s]", "hello", "AB", "hi", 16'h4142);)", nullptr},
      {R"($display("a%%b", , "x", 8'd7);)", nullptr},
      {R"($display("%m %M");)", nullptr},
      {R"($display("[%t]", 5);)", nullptr},
      {R"($display(8'd5, , 8'd6, "[%0d]", 8'd7);)", nullptr},
      {R"($display("[%0d]", 8'd5, "[", 8'd6, "]");)", nullptr},
      {R"($display("[%0t][%5t][%t]", 5, 5, 5);)", nullptr},
      {R"($display("[%3d][%05d][%5h][%05h][%1h][%5s][%3c][%4b]", 8'd5, -3, 8'd5, 8'd5, 8'd5, "ab", "A", 2'b1x);)", nullptr},
      {R"($display("%E|%G|%e|%g", 12345.678, 0.000012, 1.5, 2.5);)", nullptr},
      {R"($display("[%s]", "a\tb\"q\"\\");)", nullptr},
      {R"($display("[%x][%b][%h][%10h][%c]", 3.5, 2.0, -1.5, 3.5, 65.0);)", nullptr},
      {R"($display("[%x][%X][%0b][%0o]", 16'h00af, 16'h00af, 8'd5, 9'o17);)", nullptr},
      {R"($displayh(8'd5, 12'h0a5, " ", 33'h1_0000_0000);)", nullptr},
      {R"($displayb(3'b1x0, " ", 6'b0);)", nullptr},
      {R"($displayo(9'o17, " ", 12'o7x5z);)", nullptr},
      {R"($display("[%d][%d]", 32'hffffffff, 64'hffffffffffffffff);)", nullptr},
      {R"($display("%", "d|", 8'd200);)", "a conversion open at the end of a literal continues in the next one"},
      {R"($display("[%0h][%0b]", 8'b0000zzzz, 8'b00xx0101);)", nullptr},
      {R"($displayh(1.5);)", "a real among plain arguments prints with %g"},
  };
  // All cases go into one module, and each has to print exactly one line: the lines are later
  // paired with the cases by position alone.
  std::ostringstream v;
  v << "module top;\ninitial begin : blk\n";
  for (const auto& c : cases) v << "  " << c.stmt << "\n";
  v << "end\nendmodule\n";
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("display.v"), v.str());
  // The option -g1995 makes iverilog read the file as Verilog-1995.
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("display.vvp"), dir.File("display.v")}, 300000).exitCode, 0)
      << "iverilog refused the generated file";
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", dir.File("display.vvp")}, 300000, dir.File("out.txt")).exitCode, 0);
  std::istringstream icarus(kvtest::ReadFile(dir.File("out.txt")));

  // The engine's lines, from the same file parsed by the real parser.
  Source(v.str());
  ASSERT_EQ(prog_parse(), 0);
  tree_node* block = nullptr;
  for (tree_node* item = BLOCK_BODY(TREE_PURPOSE(gModuleList)); item; item = item->chain)
    if (item->code == TREE_LIST && TREE_PURPOSE(item)->code == INITIAL_BLOCK) block = TREE_OPERAND(TREE_PURPOSE(item), 0);
  ASSERT_NE(block, nullptr);
  size_t i = 0, listed = 0;
  for (tree_node* s = TREE_OPERAND(block, 0); s; s = s->chain) {
    // Only system tasks advance i, which keeps it in step with the table and with the lines Icarus
    // printed.
    if (s->code != SYS_TASK_STMT) continue;
    ASSERT_LT(i, std::size(cases));
    const std::string name = SYSTASK_NAME(s);
    // There is no executor to pick the radix here, so it is derived from the task's name; any
    // other name means decimal.
    const int radix = name == "$displayh" ? HEX : name == "$displayb" ? BIN : name == "$displayo" ? OCT : DEC;
    ASSERT_TRUE(disp_common(s, radix, false, true)) << cases[i].stmt;
    client.output.clear();
    disp_common(s, radix, false, false);
    std::string ours = client.output, theirs;
    ASSERT_FALSE(ours.empty());
    // The newline is dropped because getline drops it on the other side. The assertion before it
    // matters, as pop_back on an empty string is undefined.
    ours.pop_back();
    std::getline(icarus, theirs);
    if (cases[i].listed) {
      // A listed case has to differ. Should the two sides come to agree, the test fails until the
      // entry is no longer listed, so the list cannot go stale.
      EXPECT_NE(ours, theirs) << "listed as a difference but equal: " << cases[i].stmt;
      ++listed;
      std::printf("  listed: %s\n    engine %s\n    icarus %s\n", cases[i].listed, ours.c_str(), theirs.c_str());
    } else {
      EXPECT_EQ(ours, theirs) << cases[i].stmt;
    }
    ++i;
  }
  // Without this count, statements missing at the end of the parsed block would pass unnoticed.
  EXPECT_EQ(i, std::size(cases));
}

}  // namespace
