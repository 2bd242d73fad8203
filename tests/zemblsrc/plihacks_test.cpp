// The diagnostic PLI tasks: the structure dump of a small design (its timing
// checks found again), the drivers $print_drivers lists, $input's commands, values
// written with $$testsetvalue, $$abort's exit code, and the line callbacks
// the dump installs.
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/testutil.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/pli/veriuser.h"
#include "zemblsrc/plihacks.h"

using namespace zembl;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) v.push_back(line);
  return v;
}

const char* const kDesign =
    "`timescale 1ns/1ps\n"
    "module sub(o, i);\n"
    "  output o; input i;\n"
    "  buf b1 (o, i);\n"
    "endmodule\n"
    "module top;\n"
    "  reg r; wire w; integer k;\n"
    "  parameter P = 3;\n"
    "  sub u1 (w, r);\n"
    "  initial begin\n"
    "    $$dumpstructure;\n"
    "    r = 1;\n"
    "    #1 $$dumpstructure;\n"
    "  end\n"
    "endmodule\n";

class DumpTest : public enginetest::EngineTest {
 protected:
  std::string Run(const std::string& verilog, int* status = nullptr, bool trace = false) {
    kvtest::WriteFile(fDir.File("t.v"), verilog);
    TDrelOptions o;
    o.files = {fDir.File("t.v")};
    o.logFile = fDir.File("verilog.log");  // never the source tree
    gTraceFlag = trace ? 1 : 0;
    client.output.clear();
    const int s = drel_run(o);
    if (status) *status = s;
    return client.output;
  }
  // The index of the first line equal to text at or after from, or -1.
  static long Find(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i] == text) return long(i);
    return -1;
  }
  kvtest::TTempDir fDir;
};

TEST_F(DumpTest, DescribesEveryObjectOnce) {
  const auto lines = Lines(Run(kDesign));
  const long calltf = Find(lines, "reason type calltf");
  ASSERT_GE(calltf, 0);
  EXPECT_GE(Find(lines, "reason type checktf"), 0);
  EXPECT_LT(Find(lines, "reason type endofcompile"), calltf);
  // The top module, four blanks a level.
  EXPECT_EQ(lines[size_t(calltf) + 1], "    top[top] is accModule<accTopModule>");
  for (const char* l : {"        - defname is top", "        - is of type accModule[accTopModule]",
                        "        - is child of <null>", "        - timescale is 1 ns/1 ps",
                        "            u1[top.u1] is accModule<accModuleInstance>", "                - is child of top",
                        "            P[top.P] is accParameter<accIntegerParam>", "                - value is 3",
                        "            r[top.r] is accRegister<accRegister>", "                - is accScalar, ",
                        "                    b1[top.u1.b1] is accPrimitive<accBufGate>",
                        "                        - defname buf"})
    EXPECT_GE(Find(lines, l, size_t(calltf)), 0) << l;

  // The input net is met as a net of u1 and again as the port's connection:
  // the second time only its heading is printed.
  const long loconn = Find(lines, "                        => acc_handle_loconn()",
                           size_t(Find(lines, "                    i[top.u1.i] is accPort<accScalarPort>")));
  ASSERT_GE(loconn, 0);
  EXPECT_EQ(lines[size_t(loconn) + 1], "                            i[top.u1.i] is accNet<accWire>");
  EXPECT_EQ(lines[size_t(loconn) + 2].find("- "), std::string::npos) << lines[size_t(loconn) + 2];

  // A later call in the same run meets only objects already described.
  const long second = Find(lines, "reason type calltf", size_t(calltf) + 1);
  ASSERT_GE(second, 0);
  EXPECT_EQ(lines[size_t(second) + 1], "    top[top] is accModule<accTopModule>");
  EXPECT_TRUE(size_t(second) + 2 == lines.size() || lines[size_t(second) + 2].rfind("    ", 0) != 0)
      << lines[size_t(second) + 2];
}

TEST_F(DumpTest, TracedLinesOfDumpedModules) {
  const std::string out = Run(kDesign, nullptr, true);
  const std::string file = fDir.File("t.v");
  EXPECT_NE(out.find("Executing: " + file + "[12]\n"), std::string::npos) << out;
}

TEST_F(DumpTest, ReasonsBeforeTheCheckPrintNothing) {
  client.output.clear();
  dumpstructure_call(0, reason_finish);
  dumpstructure_call(0, reason_endofcompile);
  EXPECT_EQ(client.output, "");
  dumpstructure_call(0, reason_sizetf);
  EXPECT_EQ(client.output, "reason type sizetf\n");
  client.output.clear();
  dumpstructure_call(0, reason_checktf);
  dumpstructure_misc(0, reason_finish, 0);
  dumpstructure_misc(0, 99, 0);
  EXPECT_EQ(client.output, "reason type checktf\nreason type finish\nunknown reason type 99\n");
}

TEST_F(DumpTest, TimeUnitTexts) {
  struct Case {
    int exponent;
    const char* text;
  } cases[] = {{2, "100 s"},  {1, "10 s"},   {0, "1 s"},    {-1, "100 ms"}, {-3, "1 ms"}, {-4, "100 us"},
               {-9, "1 ns"},  {-10, "100 ps"}, {-12, "1 ps"}, {-14, "10 fs"}, {-15, "1 fs"}, {-16, "unknown"},
               {3, "unknown"}};
  for (const auto& c : cases) EXPECT_STREQ(timescale_unit_text(c.exponent), c.text) << c.exponent;
}

TEST_F(DumpTest, SetValueAndAbort) {
  int status = -1;
  const std::string out = Run(
      "module top; reg r; reg [7:0] v;\n"
      "  initial begin\n"
      "    $$testsetvalue(\"accNoDelay\", r, \"acc1\", \"accScalarVal\", 0);\n"
      "    $display(\"r=%b\", r);\n"
      "    $$testsetvalue(\"accNoDelay\", r, \"accX\", \"accScalarVal\", 0);\n"
      "    $display(\"r=%b\", r);\n"
      "    $$testsetvalue(\"accNoDelay\", v, \"12\", \"accDecStrVal\", 0);\n"
      "    $display(\"v=%d\", v);\n"
      "    $$testsetvalue(r);\n"
      "    $$testsetvalue(\"accNoSuchDelay\", r, \"acc0\", \"accScalarVal\", 0);\n"
      "    $display(\"r=%b\", r);\n"
      "    $$abort;\n"
      "    $display(\"not reached\");\n"
      "  end\n"
      "endmodule\n",
      &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("r=1\nr=x\nv= 12\n"), std::string::npos) << out;
  const std::string usage = " Error: $$setvalue( \"mode\", decl, \"value\", \"format\", delay );";
  const size_t first = out.find(usage);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(usage, first + 1), std::string::npos) << "an unknown mode is refused too:\n" << out;
  EXPECT_NE(out.find("r=x\n", out.find(usage, first + 1)), std::string::npos) << "the refused call changed r";
  EXPECT_EQ(out.find("not reached"), std::string::npos);
}

void Count(char*, int, char*) {}

TEST_F(DumpTest, LineCallbacksAddAndDelete) {
  Run("module top; reg a;\n  initial begin\n    a = 0;\n    a = 1;\n  end\nendmodule\n");
  handle top = acc_next_topmod(nullptr);
  ASSERT_NE(top, nullptr);
  char tag[] = "t";
  acc_mod_lcb_add(top, Count, tag);
  EXPECT_EQ(acc_error_flag, 0);
  client.output.clear();
  acc_mod_lcb_add(top, Count, tag);
  EXPECT_EQ(acc_error_flag, 1);
  EXPECT_NE(client.output.find("lcb already exists in acc_mod_lcb_add()"), std::string::npos) << client.output;
  EXPECT_EQ(gLcbCount, 1);
  acc_mod_lcb_delete(top, Count, tag);
  EXPECT_EQ(gLcbCount, 0);
  client.output.clear();
  acc_mod_lcb_delete(top, Count, tag);
  EXPECT_EQ(acc_error_flag, 1);
  EXPECT_NE(client.output.find("lcb in acc_mod_lcb_delete() does not exist"), std::string::npos) << client.output;
  EXPECT_EQ(acc_next_cell(top, nullptr), nullptr);
  EXPECT_EQ(acc_next_cell_load(top, nullptr), nullptr);
}

// The check accepts a single-bit net or the text of a net's name; the
// call lists the drivers of either.
TEST_F(DumpTest, PrintDriversByNetOrName) {
  std::string out = Run(
      "module top; reg a, b; wire y;\n"
      "  and g1 (y, a, b);\n"
      "  initial begin $print_drivers(y); $print_drivers(\"top.y\"); end\n"
      "endmodule\n");
  const std::string listing = "Net top.y is driven by the following nets:\nterminal\n";
  EXPECT_NE(out.find(listing + listing), std::string::npos) << out;
  SetUp();
  out = Run("module top; wire [1:0] v; initial $print_drivers(v); endmodule\n");
  EXPECT_NE(out.find("parameter #1 to $print_drivers must be a single-bit"), std::string::npos) << out;
  EXPECT_EQ(out.find("driven by"), std::string::npos) << out;
}

TEST_F(DumpTest, PrintDriversListsContinuousAssignmentsBesideTerminals) {
  const std::string out = Run(
      "module top; reg a, b; wire y; wire [0:0] v;\n"
      "  and g1 (y, a, b);\n"
      "  assign y = a;\n"
      "  assign v = b;\n"
      "  initial begin $print_drivers(y); $print_drivers(\"top.v\"); end\n"
      "endmodule\n");
  const std::string file = fDir.File("t.v");
  // Newest driver first, as the net keeps them.
  EXPECT_NE(out.find("Net top.y is driven by the following nets:\ncontinuous assigment at " + file +
                     ":3\nterminal\nNet top.v is driven by the following nets:\ncontinuous assigment at " + file + ":4\n"),
            std::string::npos)
      << out;
}

TEST_F(DumpTest, InputFilesGiveThePromptItsCommands) {
  kvtest::WriteFile(fDir.File("cmds"), "x = 42;\n$input(\"" + fDir.File("more") + "\");\n$display(\"y=%0d\", y);\n.\n");
  kvtest::WriteFile(fDir.File("more"), "y = 7;\n");
  int status = -1;
  const std::string out = Run(
      "module top; integer x, y;\n"
      "  initial begin\n"
      "    x = 1; y = 1;\n"
      "    $input(\"" + fDir.File("cmds") + "\");\n"
      "    #10 $stop;\n"
      "    $display(\"x=%0d y=%0d at %0d\", x, y, $time);\n"
      "  end\n"
      "endmodule\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  // The nested file's commands run before the rest of the one that named it.
  const size_t y = out.find("y=7\n");
  ASSERT_NE(y, std::string::npos) << out;
  EXPECT_NE(out.find("x=42 y=7 at 10", y), std::string::npos) << out;
}

TEST_F(DumpTest, DumpStructureFindsEachTimingCheckAgain) {
  const std::string out = Run(
      "`timescale 1ns/1ns\n"
      "module ff(q, d, clk);\n"
      "  output q; input d, clk; reg n;\n"
      "  buf (q, d);\n"
      "  specify\n"
      "    $setup(d, posedge clk, 2);\n"
      "    $hold(posedge clk, d, 1);\n"
      "    $setup(d, negedge clk, 3);\n"
      "    $width(posedge clk, 5);\n"
      "    $period(negedge clk, 10, n);\n"
      "  endspecify\n"
      "endmodule\n"
      "module top; reg d, clk; wire q; ff u (q, d, clk);\n"
      "  initial $$dumpstructure;\n"
      "endmodule\n");
  EXPECT_EQ(out.find("test failure"), std::string::npos) << out;
  for (const char* check : {"accSetup", "accHold", "accWidth", "accPeriod"})
    EXPECT_NE(out.find(check), std::string::npos) << check << "\n" << out;
}

}  // namespace
