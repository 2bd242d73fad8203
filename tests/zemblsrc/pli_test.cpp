// User tasks and functions through the PLI 1.0 interfaces: the reasons
// their routines receive, their arguments, results, reactivations and
// callbacks, and the access routines they call, run in designs compiled
// and simulated by the command-line driver. The C tasks of
// tests/data/zemblsrc/pli/plitest.c also run under vvp, with the same output.
#include <cstring>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/gatenet.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/verilog.h"

// The function is defined in a C source, so it needs C linkage. It returns the table of tasks that
// the fixture registers beside gCells.
extern "C" p_tfcell plitest_boot(void);

using namespace zembl;

namespace {

// What the routines below record, in the order in which they were called. SetUp empties it, so
// each test compares the complete list.
std::vector<std::string> gLog;
// The body that $probe runs in the middle of a simulation, where PLI calls have an instance and a
// current time. Tests store lambdas that may refer to their own locals, so the fixture clears it
// before and after each test.
std::function<void()> gProbe;

void Log(const std::string& s) { gLog.push_back(s); }

// Logs the reason and the number of arguments, which are already known at compile time, before any
// value is.
int LogCheck(int, int reason) {
  Log("check " + std::to_string(reason) + " " + std::to_string(tf_nump()));
  return 0;
}
// Besides logging, asks for a callback at the end of the idle queue and one in the final queue of
// this time step. These requests are what makes LogMisc see reasons 8 and 11.
int LogCall(int, int reason) {
  Log("call " + std::to_string(reason) + " " + std::to_string(tf_getp(1)));
  tf_synchronize();
  tf_rosynchronize();
  return 0;
}
// Receives the later reasons for an instance. The value of argument 1 in the line shows which of
// several instances was called.
int LogMisc(int, int reason, int param) {
  Log("misc " + std::to_string(reason) + " " + std::to_string(param) + " " + std::to_string(tf_getp(1)) + " at " +
      std::to_string(tf_gettime()));
  return 0;
}

// Does nothing when no probe is set, so designs may call the task in tests that do not use it.
int ProbeCall(int, int) {
  if (gProbe) gProbe();
  return 0;
}

// Asks for one reactivation per argument, each as a delay from now. $delays(10, 10, 5) called at
// time 2 makes three requests, for 12, 12 and 7.
int DelayCall(int, int) {
  for (int i = 1; i <= tf_nump(); ++i) tf_setdelay(tf_getp(i));
  return 0;
}
// Also serves $cleared, where a log entry would mean that a cleared reactivation came after all.
int DelayMisc(int, int reason, int) {
  if (reason == reason_reactivate) Log("reactivate at " + std::to_string(tf_gettime()));
  return 0;
}
// Makes a request and withdraws it in the same call; if clearing had no effect, a line for four
// units later would appear in the log.
int ClearCall(int, int) {
  tf_setdelay(4);
  tf_clearalldelays();
  return 0;
}

// A size routine: it gives the function's result width in bits.
int Width3(int, int) { return 3; }
// Argument number 0 stands for the function's result, so this returns the first argument unchanged
// and leaves any cutting to the simulator.
int PutResult(int, int) {
  tf_putp(0, tf_getp(1));
  return 0;
}
int PutRealResult(int, int) {
  tf_putrealp(0, tf_getrealp(1) * 2);
  return 0;
}

// Writes to its argument without looking at the type, so that the simulator decides whether the
// write takes place.
int PutReal(int, int) {
  tf_putrealp(1, 2.5);
  return 0;
}

// Changes of arguments are reported to an instance after this call, which is why $noasync,
// registered without a call routine, serves as the counterpart.
int AsyncCall(int, int) {
  tf_asynchon();
  return 0;
}
// Logs just the two change reasons; other reasons that reach the routine, such as the end of
// compile, would clutter the expected lists.
int AsyncMisc(int, int reason, int param) {
  if (reason == reason_paramvc) Log("paramvc " + std::to_string(param));
  if (reason == reason_paramdrc) Log("paramdrc " + std::to_string(param) + " at " + std::to_string(tf_gettime()));
  return 0;
}

// The instance of the $flags call. It is kept so that a later $probe, which is an instance of its
// own, can ask for the change flags of $flags.
char* gFlagsInstance;
int FlagsCall(int, int) {
  gFlagsInstance = tf_getinstance();
  tf_asynchon();
  return 0;
}

std::vector<std::string> gChanges;
// Builds "reason:value@time:name", for example "8:2@2:s" for register s going to x at time 2. The
// logic value is read only for the two scalar reasons, since for others the record holds something
// else in its place; a vector change gives "9@3:v".
int Consumer(p_vc_record rec) {
  const bool scalar = rec->vc_reason == logic_value_change || rec->vc_reason == sregister_value_change;
  gChanges.push_back(std::to_string(rec->vc_reason) + (scalar ? ":" + std::to_string(rec->out_value.logic_value) : "") +
                     "@" + std::to_string(rec->vc_lowtime) + ":" + rec->user_data);
  return 0;
}
// Names the same object, routine, user data and flag as the acc_vcl_add in ValueChangeLinks, to
// take away that link and leave the one on net n in place.
int StopVcl(int, int) {
  acc_vcl_delete(acc_handle_by_name("top.s", nullptr), Consumer, const_cast<char*>("s"), vcl_verilog_logic);
  return 0;
}

// The routines in a row stand in the order check, size, call, misc, followed by the name. A row
// with type 0 ends the table, so new entries go before it. The same call routine may serve several
// names, as ProbeCall and PutResult do.
s_tfcell gCells[] = {
    {usertask, 0, LogCheck, nullptr, LogCall, LogMisc, const_cast<char*>("$logged"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, ProbeCall, nullptr, const_cast<char*>("$probe"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, DelayCall, DelayMisc, const_cast<char*>("$delays"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, ClearCall, DelayMisc, const_cast<char*>("$cleared"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {userfunction, 0, nullptr, Width3, PutResult, nullptr, const_cast<char*>("$w3"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {userfunction, 0, nullptr, nullptr, PutResult, nullptr, const_cast<char*>("$nosize"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {userrealfunction, 0, nullptr, nullptr, PutRealResult, nullptr, const_cast<char*>("$dbl"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, PutReal, nullptr, const_cast<char*>("$putreal"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, AsyncCall, AsyncMisc, const_cast<char*>("$async"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, nullptr, AsyncMisc, const_cast<char*>("$noasync"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, FlagsCall, nullptr, const_cast<char*>("$flags"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, StopVcl, nullptr, const_cast<char*>("$stopvcl"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    // Overrides the task of the same name in the program's own table.
    {usertask, 0, nullptr, nullptr, ProbeCall, nullptr, const_cast<char*>("$showallinstances"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
};

// Removes the driver's own lines so that tests compare just what the design and the PLI print.
// Empty lines go as well, and so does a line of three blanks and a single word, the form in which
// top modules are listed; expected texts cannot contain these. Each kept line ends with a line
// break, even if the last had none.
std::string Chatterless(const std::string& text) {
  static const std::regex chatter(
      "^(Beginning Phase|Finished Phase|Compiling source file|Highest level modules:|   \\w+$|\\d+ Errors?, \\d+ Warnings?|"
      "Compile time = |Normal exit$|.* simulation log created at |Exiting .* at simulation time |Stop at simulation time |$)");
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (!std::regex_search(line, chatter)) out += line + "\n";
  return out;
}

class PliTest : public enginetest::EngineTest {
 protected:
  // The engine is set up first, then the C table and then gCells are registered, so that both are
  // known before a test compiles a design. The tables are global, hence the matching removal in
  // TearDown.
  void SetUp() override {
    EngineTest::SetUp();
    gLog.clear();
    gProbe = nullptr;
    pli_register_tfcells(plitest_boot());
    pli_register_tfcells(gCells);
  }
  // Undoes SetUp in reverse order. The probe goes first because the locals it may refer to ended
  // with the test body.
  void TearDown() override {
    gProbe = nullptr;
    pli_unregister_tfcells(gCells);
    pli_unregister_tfcells(plitest_boot());
    EngineTest::TearDown();
  }
  // Compiles and runs a design; what it printed, without the driver's own lines.
  std::string Run(const std::string& verilog, int* status = nullptr) {
    // Each call overwrites the same source file, so a test may run several designs one after the
    // other, but not two at once.
    kvtest::WriteFile(fDir.File("t.v"), verilog);
    TDrelOptions o;
    o.files = {fDir.File("t.v")};
    o.logFile.clear();
    // Without this the text of an earlier run, or of messages printed before it, would be part of
    // the result.
    client.output.clear();
    const int s = drel_run(o);
    // The driver's status is handed out on request. Tests of designs that must be refused need it,
    // because the text alone does not show that the run failed.
    if (status) *status = s;
    return Chatterless(client.output);
  }
  kvtest::TTempDir fDir;
};

// Runs the same C tasks and the same design twice, once under vvp with the tasks as a shared
// library and once in this program with the tasks linked in, and expects the same text line by
// line.
TEST_F(PliTest, SameOutputAsVvpWithCadpli) {
  if (!kv::ProgramExists("iverilog") || !kv::ProgramExists("vvp") || !kv::ProgramExists("gcc"))
    GTEST_SKIP() << "iverilog, vvp or gcc is not installed: the run of the PLI tasks under vvp is skipped";
  const std::string dir = kvtest::DataFile("zemblsrc/pli");
  kvtest::TTempDir tmp;
  const auto so = kv::RunProcess({"gcc", "-shared", "-fPIC", "-I/usr/include/iverilog", dir + "/plitest.c", "-o",
                                  tmp.File("plitest.so"), "-lveriuser", "-lvpi"},
                                 60000);
  // A failed build of the shared library ends in a skip, as the library it links with is not part
  // of each installation. From here on failures count, since the tools are known to work.
  if (so.exitCode != 0) GTEST_SKIP() << "the PLI 1.0 library of Icarus Verilog (libveriuser) is not available";
  ASSERT_EQ(kv::RunProcess({"iverilog", "-g1995", "-o", tmp.File("t.vvp"), dir + "/plitest.sft", dir + "/plitest.v"},
                           60000)
                .exitCode,
            0);
  // The last argument sends vvp's output to a file, which is read back below as the expected text.
  ASSERT_EQ(kv::RunProcess({"vvp", "-n", "-mcadpli", tmp.File("t.vvp"), "-cadpli=" + tmp.File("plitest.so") + ":plitest_boot"},
                           60000, tmp.File("vvp.txt"))
                .exitCode,
            0);
  // vvp's PLI library prints tracing lines of its own.
  std::string want;
  std::istringstream in(kvtest::ReadFile(tmp.File("vvp.txt")));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("XXXX", 0) != 0 && line.find("SFT files are deprecated") == std::string::npos) want += line + "\n";
  EXPECT_EQ(Run(kvtest::ReadFile(dir + "/plitest.v")), want);
}

TEST_F(PliTest, ReasonsReachEachInstanceNewestFirst) {
  // At the end of compile a has no value yet and tf_getp gives 255 for its eight unknown bits. The
  // callbacks asked for during execution come in the order of the requests, 1 before 2, while the
  // end of compile and $finish go through the instances from the newest. By $finish a has become
  // 3, so its line shows the value at that time and not the one at the call.
  Run("module top; reg [7:0] a;\n"
      "initial begin a = 1; $logged(a); $logged(8'd2); #5 a = 3; #5 $finish; end\nendmodule\n");
  const std::vector<std::string> want = {
      "check 1 1", "check 1 1",                                  // compile, in source order
      "misc 15 0 2 at 0", "misc 15 0 255 at 0",                  // end of compile, newest first
      "call 3 1", "call 3 2",                                    // execution
      "misc 8 0 1 at 0", "misc 8 0 2 at 0",                      // idle queue
      "misc 11 0 1 at 0", "misc 11 0 2 at 0",                    // final queue
      "misc 9 0 2 at 10", "misc 9 0 3 at 10"};                   // $finish; no reason 7 without asynchon
  EXPECT_EQ(gLog, want);
}

TEST_F(PliTest, UserTableOverridesTheProgramsOwn) {
  // A count of 1 shows two things: the program's own task of this name did not run in place of the
  // user's, and the user's was not called a second time.
  int calls = 0;
  gProbe = [&] { ++calls; };
  Run("module top; initial $showallinstances; endmodule\n");
  EXPECT_EQ(calls, 1);
}

TEST_F(PliTest, ReactivationsComeInDueOrderAndCanBeCleared) {
  // Both tasks are called at time 2. The delays 10, 10 and 5 fall due at 7, 12 and 12, and the two
  // equal ones are both delivered. Clearing touches the caller's own requests alone: $cleared runs
  // after $delays and yet the three survive, while its own, due at 6, does not come.
  Run("`timescale 1ns/1ns\nmodule top; initial begin #2 $delays(10, 10, 5); $cleared; #20 $finish; end\nendmodule\n");
  EXPECT_EQ(gLog, (std::vector<std::string>{"reactivate at 7", "reactivate at 12", "reactivate at 12"}));
}

TEST_F(PliTest, ReactivationDelaysAreInTheModulesUnits) {
  // The precision is a thousand times finer than the unit, yet the delay 3 counts nanoseconds: the
  // call at 2 is followed by the callback at 5, and tf_gettime reports it in the same unit.
  Run("`timescale 1ns/1ps\nmodule top; initial begin #2 $delays(3); #20 $finish; end\nendmodule\n");
  EXPECT_EQ(gLog, (std::vector<std::string>{"reactivate at 5"}));
}

TEST_F(PliTest, ArgumentTypesSizesAndValues) {
  struct Row {
    int n, type, size, low, high;
  };
  std::vector<Row> got;
  std::string text, hex, bin;
  gProbe = [&] {
    // Goes one past the last argument on purpose, to see what the routines answer for a number
    // without an argument. Ten arguments give eleven rows.
    for (int n = 1; n <= tf_nump() + 1; ++n) {
      // Starts at -1 so that the row shows whether tf_getlongp wrote the high word. It stays -1
      // for the string, the reals and the missing argument.
      int high = -1;
      const int t = tf_typep(n);
      got.push_back({n, t, tf_sizep(n), t == tf_string ? 0 : tf_getlongp(&high, n), high});
    }
    text = tf_getcstringp(3) ? tf_getcstringp(3) : "(null)";
    hex = tf_strgetp(1, 'h') ? tf_strgetp(1, 'h') : "(null)";
    bin = tf_strgetp(2, 'b') ? tf_strgetp(2, 'b') : "(null)";
    // An unknown format letter and a string request on an argument that is no string both give
    // null, not an empty text.
    EXPECT_EQ(tf_strgetp(1, 'q'), nullptr);
    EXPECT_EQ(tf_getcstringp(1), nullptr);
  };
  Run("module top; reg [63:0] wide; reg [7:0] b; real r; wire [3:0] w; integer i;\n"
      "initial begin wide = 64'h100000005; b = 200; r = 1.5; i = -2;\n"
      "$probe(wide, b, \"abc\", r, w, b[3], b[5:2], 2.5, i, 7); end\nendmodule\n");
  // The value 64'h100000005 splits into low word 5 and high word 1. With b at 200, binary
  // 11001000, bit 3 is 1 and bits 5 to 2 are 0010, which is 2. The undriven net w reads as 0. The
  // integer -2 has a high word of 0, so a 32-bit argument is not sign-extended into the upper
  // half.
  const std::vector<std::tuple<int, int, int, int, int>> want = {
      {1, tf_readwrite, 64, 5, 1},      {2, tf_readwrite, 8, 200, 0},     {3, tf_string, 3, 0, -1},
      {4, tf_readwritereal, 64, 0, -1}, {5, tf_readonly, 4, 0, 0},        {6, tf_rwbitselect, 1, 1, 0},
      {7, tf_rwpartselect, 4, 2, 0},    {8, tf_readonlyreal, 32, 0, -1},  {9, tf_readwrite, 32, -2, 0},
      {10, tf_readonly, 32, 7, 0},      {11, tf_nullparam, 0, 0, -1}};
  // Has to stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("argument " + std::to_string(got[i].n));
    EXPECT_EQ(got[i].type, std::get<1>(want[i]));
    // The widths in the table's two rows for reals are not compared; for the others the width must
    // match.
    if (got[i].type != tf_readwritereal && got[i].type != tf_readonlyreal) {
      EXPECT_EQ(got[i].size, std::get<2>(want[i]));
    }
    EXPECT_EQ(got[i].low, std::get<3>(want[i]));
    EXPECT_EQ(got[i].high, std::get<4>(want[i]));
  }
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(hex, "100000005");
  EXPECT_EQ(bin, "11001000");
}

TEST_F(PliTest, NoArgumentsAtAll) {
  // Argument 1 does not exist here, and the routines answer with a null type and zeros instead of
  // failing.
  gProbe = [] {
    EXPECT_EQ(tf_nump(), 0);
    EXPECT_EQ(tf_typep(1), tf_nullparam);
    EXPECT_EQ(tf_getp(1), 0);
    EXPECT_EQ(tf_sizep(1), 0);
    int low = 0, high = 0;
    // Not inside a parameter-change call: the current time.
    EXPECT_EQ(tf_getnextlongtime(&low, &high), 2);
    EXPECT_EQ(low, 4);
  };
  Run("module top; initial #4 $probe; endmodule\n");
}

TEST_F(PliTest, FunctionResultsAreCutToTheirWidth) {
  // Width3 leaves three bits: 7 fits, while 9 is binary 1001 and loses its top bit, which gives 1.
  // The function without a size routine keeps all 32 bits of deadbeef, and the real function
  // returns twice its argument, 2.5, with no width applied.
  const std::string out = Run(
      "module top; reg [31:0] r; real d;\n"
      "initial begin r = $w3(7); $display(\"%0d\", r); r = $w3(9); $display(\"%0d\", r);\n"
      "r = $nosize(32'hdeadbeef); $display(\"%h\", r); d = $dbl(1.25); $display(\"%f\", d); end\nendmodule\n");
  // A function without a size routine has the standard's 32 bits.
  EXPECT_EQ(out, "7\n1\ndeadbeef\n2.500000\n");
}

TEST_F(PliTest, PuttingARealWritesOnlyRealVariables) {
  // The write has to do more than store the number: the process waiting for r > 2.0 must be woken
  // by it, which the 1 in seen shows one time unit later.
  const std::string out = Run(
      "module top; real r; integer i; reg seen;\n"
      "initial begin seen = 0; wait (r > 2.0) seen = 1; end\n"
      "initial begin r = 0; i = 3; #1 $putreal(r); $putreal(i);\n"
      "#1 $display(\"r is %f, i is %0d, seen %b\", r, i, seen); end\nendmodule\n");
  EXPECT_EQ(out, "r is 2.500000, i is 3, seen 1\n");
}

TEST_F(PliTest, PuttingIntoAnArgumentWakesItsWaiters) {
  // The always block waits for a change of t, so the second line proves that a value written
  // through the PLI is treated as an event, in the same time step as the call.
  const std::string out = Run(
      "module top; reg [7:0] t;\n"
      "always @(t) $display(\"t is %0d at %0d\", t, $time);\n"
      "initial begin t = 0; #3 $put(t, 42); end\nendmodule\n");
  EXPECT_EQ(out, "t is 0 at 0\nt is 42 at 3\n");
}

TEST_F(PliTest, ParameterChangesOnlyAfterAsynchon) {
  // $noasync never turns the reports on, so its changes leave no trace. $async does so at time 1.
  // After that b changes at 2, reported as argument 2, and a at 3, reported as argument 1. Writing
  // 2 to a once more at time 4 changes nothing and reports nothing.
  Run("module top; reg [3:0] a, b;\n"
      "initial begin a = 0; b = 0; $noasync(a); #1 $async(a, b); #1 b = 1; #1 a = 2; #1 a = 2; end\nendmodule\n");
  EXPECT_EQ(gLog, (std::vector<std::string>{"paramvc 2", "paramvc 1"}));
}

// After tf_asynchon a change on a primitive driving a net argument reaches
// misctf as well, with the argument's number.
TEST_F(PliTest, DriverChangesOfNetArgumentsAfterAsynchon) {
  // When a rises at time 2 the gate still gives 0, so argument 1 is reported alone. When b rises
  // at 3 the output n goes to 1, which brings a value change and a driver change, both for
  // argument 2. The signal b is no argument and is not reported itself.
  Run("module top; reg a, b; wire n; and g (n, a, b);\n"
      "initial begin a = 0; b = 0; #1 $async(a, n); #1 a = 1; #1 b = 1; end\nendmodule\n");
  EXPECT_EQ(gLog, (std::vector<std::string>{"paramvc 1", "paramvc 2", "paramdrc 2 at 3"}));
}

TEST_F(PliTest, ChangeFlags) {
  std::vector<int> got;
  gProbe = [&] {
    // The argument -1 means any argument, and moving copies the pending change flags to the saved
    // ones and clears the pending ones. The first move finds the change of b and gives 1, and the
    // scan after argument 0 then finds number 2 in the saved flags. The second move finds nothing
    // new, gives 0 and overwrites the saved flags, so the test that follows gives 0 too.
    got.push_back(tf_imovepvc_flag(-1, gFlagsInstance));
    got.push_back(tf_igetpchange(0, gFlagsInstance));
    got.push_back(tf_imovepvc_flag(-1, gFlagsInstance));
    got.push_back(tf_itestpvc_flag(-1, gFlagsInstance));
  };
  Run("module top; reg [3:0] a, b;\n"
      "initial begin a = 0; b = 0; $flags(a, b); #1 b = 5; #1 $probe; end\nendmodule\n");
  EXPECT_EQ(got, (std::vector<int>{1, 2, 0, 0}));
}

TEST_F(PliTest, MessagesFollowTheDisplaySettings) {
  // Warnings are hidden and errors shown until acc_configure changes that, for tf_message as well
  // as for tf_warning. Text from tf_text is held back and put in front of the next message that is
  // printed. The second message has nothing in front, so the held text is used up by the first.
  gProbe = [] {
    tf_warning("hidden %d", 1);
    tf_message(ERR_WARNING, "F", "C", "hidden too");
    tf_text("one ");
    tf_text("%s ", "two");
    tf_text("three ");
    tf_message(ERR_MESSAGE, "F", "C", "message %d\n", 4);
    tf_message(ERR_MESSAGE, "F", "C", "again\n");
    tf_error("bad %s", "thing");
    acc_configure(accDisplayWarnings, "true");
    tf_warning("shown");
    acc_configure(accDisplayErrors, "false");
    tf_error("not shown");
  };
  const std::string out = Run("module top; initial $probe; endmodule\n");
  EXPECT_EQ(out,
            "MESSAGE!\tone two three message 4\nMESSAGE!\tagain\nERROR! bad thing\t[User-PLI]\nWARNING! shown\t[User-PLI]\n");
}

TEST_F(PliTest, LongArithmeticAndConversions) {
  // A pair of ints makes one 64-bit number in two's complement with an unsigned low word. That is
  // why -1 and 0 stand for 4294967295, and adding 1 carries into the high word and gives 0 and 1.
  int low = -1, high = 0;
  tf_add_long(&low, &high, 1, 0);
  EXPECT_EQ(uint32_t(low), 0u);
  EXPECT_EQ(high, 1);
  // The pair -3 and -1 is the number -3, and the product -12 must carry its sign into the high
  // word.
  low = -3, high = -1;
  tf_multiply_long(&low, &high, 4, 0);
  EXPECT_EQ(low, -12);
  EXPECT_EQ(high, -1);
  low = 7, high = 0;
  tf_divide_long(&low, &high, 0, 0);  // a zero divisor does not trap
  EXPECT_EQ(tf_compare_long(5, 0, 7, 0), -1);
  // Compares 4294967296 with 4294967295. Taking the low word -1 as signed would turn the second
  // number negative and hide a mistake in the comparison of the high words.
  EXPECT_EQ(tf_compare_long(0, 1, -1, 0), 1);
  EXPECT_EQ(tf_compare_long(3, 3, 3, 3), 0);
  double d = 0;
  tf_long_to_real(-1, 0, &d);
  EXPECT_EQ(d, 4294967295.0);
  // Conversion rounds to the nearest integer: .4 goes down, and 2.5 goes up to 3.
  tf_real_to_long(4294967295.4, &low, &high);
  EXPECT_EQ(uint32_t(low), 4294967295u);
  EXPECT_EQ(high, 0);
  tf_real_to_long(2.5, &low, &high);
  EXPECT_EQ(low, 3);
  EXPECT_EQ(mc_scan_plusargs("nothing"), nullptr);
  // A match returns what follows the searched text, so "seed=" gives "5". A complete match gives
  // an empty string, which has to be told apart from the null for no match.
  gPlusArgs = {"seed=5", "verbose"};
  EXPECT_STREQ(mc_scan_plusargs("seed="), "5");
  EXPECT_STREQ(mc_scan_plusargs("verbose"), "");
}

TEST_F(PliTest, DelaysScaleByTheModulesTicksPerUnit) {
  gProbe = [] {
    int low = 0, high = 0;
    // One unit is 1000 ticks here, so 7 units become 7000 ticks. The way back cuts off the
    // fraction: 7999 ticks are 7 units, not 8.
    tf_scale_longdelay(tf_getinstance(), 7, 0, &low, &high);
    EXPECT_EQ(low, 7000);
    tf_unscale_longdelay(tf_getinstance(), 7999, 0, &low, &high);
    EXPECT_EQ(low, 7);
    EXPECT_EQ(tf_gettimeunit(), -9);
    EXPECT_EQ(tf_gettimeprecision(), -12);
    // Without an instance the precision of the whole simulation is given; with a single timescale
    // it is the same number.
    EXPECT_EQ(tf_igettimeprecision(nullptr), -12);
  };
  Run("`timescale 1ns/1ps\nmodule top; initial $probe; endmodule\n");
}

// ---- access routines ----

TEST_F(PliTest, Configuration) {
  // Here 1 means that a value was refused and 0 that it was taken, so the count keeps its default
  // of 6 after "4" and "16" and changes with "3".
  EXPECT_EQ(acc_configure(accPathDelayCount, "4"), 1);
  EXPECT_EQ(gPliInfo.path_delay_count, 6);
  EXPECT_EQ(acc_configure(accPathDelayCount, "16"), 1);
  EXPECT_EQ(acc_configure(accPathDelayCount, "3"), 0);
  EXPECT_EQ(gPliInfo.path_delay_count, 3);
  EXPECT_EQ(acc_configure(accDevelopmentVersion, "IEEE 1364 PLI 1.0"), 0);
  EXPECT_EQ(acc_configure(accDevelopmentVersion, "2.0"), 1);
  // An unknown parameter gives 0, like a success; acc_error_flag and the message are what tells
  // them apart.
  EXPECT_EQ(acc_configure(99, "x"), 0);
  EXPECT_EQ(acc_error_flag, 1);
  EXPECT_STREQ(acc_product_version(), "Ostrivan Simulator Version IEEE 1364 PLI 1.0");
  EXPECT_STREQ(acc_version(), "Access Routines Version IEEE 1364 PLI 1.0");
  EXPECT_EQ(acc_fetch_type_str(307), nullptr);
  EXPECT_EQ(acc_error_flag, 1);
  EXPECT_STREQ(acc_fetch_type_str(accModule), "accModule");
  EXPECT_STREQ(acc_fetch_type_str(accSupply0), "accSupply0");
  const std::string out = client.output;
  EXPECT_NE(out.find("ERROR! Unknown configuration value \"4\" in acc_configure\t[User-PLI]\n"), std::string::npos);
  EXPECT_NE(out.find("ERROR! Unknown configuration parameter 99 in acc_configure"), std::string::npos);
  // Initializing brings the settings back to their defaults, so the 3 set above is gone.
  acc_initialize();
  EXPECT_EQ(gPliInfo.path_delay_count, 6);
}

TEST_F(PliTest, HandlesTypesAndNames) {
  gProbe = [] {
    handle top = acc_handle_by_name("top", nullptr);
    ASSERT_TRUE(top);
    EXPECT_EQ(acc_fetch_fulltype(top), accTopModule);
    handle u1 = acc_handle_by_name("top.u1", nullptr);
    ASSERT_TRUE(u1);
    EXPECT_EQ(acc_fetch_type(u1), accModule);
    EXPECT_EQ(acc_fetch_fulltype(u1), accModuleInstance);
    EXPECT_STREQ(acc_fetch_defname(u1), "leaf");
    // The name is looked up in the named block itself: r belongs to top, and the search does not
    // go on to the enclosing scope.
    EXPECT_EQ(acc_handle_by_name("top.blk.r", nullptr), nullptr);
    handle s0 = acc_handle_by_name("s0", top), s1 = acc_handle_by_name("s1", top);
    EXPECT_EQ(acc_fetch_fulltype(s0), accSupply0);
    EXPECT_EQ(acc_fetch_fulltype(s1), accSupply1);
    // Two instances of one module have their own handles for the net q, so comparing handles
    // separates what a comparison of the plain names could not.
    handle q1 = acc_handle_by_name("top.u1.q", nullptr), q2 = acc_handle_by_name("top.u2.q", nullptr);
    ASSERT_TRUE(q1 && q2);
    EXPECT_EQ(acc_compare_handles(q1, q1), 1);
    EXPECT_EQ(acc_compare_handles(q1, q2), 0);
    char* n1 = acc_fetch_fullname(q1);
    char* n2 = acc_fetch_fullname(q2);
    EXPECT_STREQ(n1, "top.u1.q");
    EXPECT_STREQ(n2, "top.u2.q");
    // Fetched names live in a shared string buffer. Both full names stay valid next to each other
    // until the reset; after it the next name is written from the start of the buffer, and n1
    // suddenly reads "top". A caller who keeps a name for longer has to copy it.
    acc_reset_buffer(nullptr);
    acc_fetch_name(top);
    EXPECT_STREQ(n1, "top");
    // Relative to the access scope first, then from the top.
    acc_set_scope(u1, nullptr);
    EXPECT_EQ(acc_handle_object("q"), q1);
    EXPECT_EQ(acc_handle_object("top.u2.q"), q2);
    EXPECT_EQ(acc_fetch_type(acc_handle_by_name("r", top)), accRegister);
    EXPECT_EQ(acc_fetch_type(acc_handle_by_name("i", top)), accIntegerVar);
    EXPECT_EQ(acc_handle_parent(q1), u1);
    EXPECT_EQ(acc_handle_parent(u1), top);
    // With no parent given, the children are the top modules, the same answer that acc_next_topmod
    // gives.
    EXPECT_EQ(acc_next_child(nullptr, nullptr), top);
    EXPECT_EQ(acc_next_topmod(nullptr), top);
    EXPECT_EQ(acc_count(acc_next_child, top), 2);
    int msb = 0, lsb = 0;
    // The answer is 1 when the range was filled in, for [3:0] with 3 and 0.
    EXPECT_EQ(acc_fetch_range(acc_handle_by_name("r", top), &msb, &lsb), 1);
    EXPECT_EQ(msb, 3);
    EXPECT_EQ(lsb, 0);
    EXPECT_EQ(acc_object_of_type(acc_handle_by_name("r", top), accVector), 1);
    EXPECT_EQ(acc_object_of_type(s0, accScalar), 1);
    // A tf instance is itself a handle.
    EXPECT_EQ(acc_fetch_type(tf_getinstance()), accUserTask);
    // The scope that holds the call: the named block.
    EXPECT_STREQ(tf_mipname(), "top.blk");
  };
  Run("module top; reg [3:0] r; integer i; supply0 s0; supply1 s1;\n"
      "leaf u1 (r[0]); leaf u2 (r[1]);\n"
      "initial begin : blk $probe; end\nendmodule\n"
      "module leaf (p); input p; wire q; endmodule\n");
}

// Follows the usual pattern of the acc_next routines: null starts the iteration, the last handle
// continues it and null ends it. The names are copied into strings at once, so they no longer
// depend on the name buffer.
std::vector<std::string> NetNames(handle m) {
  std::vector<std::string> nets;
  for (handle n = acc_next_net(m, nullptr); n; n = acc_next_net(m, n)) nets.push_back(acc_fetch_name(n));
  return nets;
}

TEST_F(PliTest, NetsOfConcatenatedAndSelectedPortsAreListed) {
  gProbe = [] {
    handle m = acc_handle_by_name("top.u", nullptr);
    ASSERT_TRUE(m);
    // Nets that belong to ports come first, in port order, then those declared inside. In the
    // concatenation {a, b[1:0]} the lowest part leads, so b stands before a. A net reached through
    // a part select is listed as the whole net, and once.
    EXPECT_EQ(NetNames(m), (std::vector<std::string>{"b", "a", "c", "n"}));
  };
  Run("module top; wire [4:0] w; leaf u ({w[4:2], w[1:0]}); initial $probe;\nendmodule\n"
      "module leaf ({a, b[1:0]}, c[2:1]); input a; input [1:0] b; input [3:0] c; wire n; endmodule\n");
}

TEST_F(PliTest, PortsNetsPrimitivesAndLoads) {
  gProbe = [] {
    handle m = acc_handle_by_name("top.u", nullptr);
    ASSERT_TRUE(m);
    // The nets of the two ports come before the inner net n1.
    EXPECT_EQ(NetNames(m), (std::vector<std::string>{"a", "y", "n1"}));
    handle p0 = acc_handle_port(m, 0);
    ASSERT_TRUE(p0);
    EXPECT_EQ(acc_fetch_type(p0), accPort);
    EXPECT_EQ(acc_fetch_direction(p0), accInput);
    EXPECT_EQ(acc_fetch_index(acc_handle_port(m, 1)), 1);
    EXPECT_EQ(acc_fetch_direction(acc_next_portout(m, nullptr)), accOutput);
    // The low connection of a port is the net inside the module, here a of mid, not the register
    // of the same name in top.
    EXPECT_STREQ(acc_fetch_name(acc_handle_loconn(p0)), "a");
    handle g = acc_handle_by_name("g1", m);
    ASSERT_TRUE(g);
    EXPECT_EQ(acc_fetch_type(g), accPrimitive);
    EXPECT_EQ(acc_fetch_fulltype(g), accAndGate);
    EXPECT_STREQ(acc_fetch_defname(g), "and");
    // Terminals count from 0 in the order of the gate's connections. For a gate with one output,
    // number 0 is that output and the inputs start at 1.
    handle t0 = acc_handle_terminal(g, 0);
    EXPECT_EQ(acc_fetch_fulltype(t0), accOutputTerminal);
    EXPECT_EQ(acc_fetch_index(t0), 0);
    EXPECT_STREQ(acc_fetch_name(acc_handle_conn(t0)), "n1");
    // a feeds both inputs of g1, then nothing.
    handle a = acc_handle_by_name("a", m);
    // Each terminal counts as a load of its own: a is connected twice to the same gate and gives
    // two different handles. The net y drives no primitive inside the module, so it has no load
    // there.
    handle l1 = acc_next_load(a, nullptr);
    handle l2 = acc_next_load(a, l1);
    EXPECT_EQ(l1, acc_handle_terminal(g, 1));
    EXPECT_EQ(l2, acc_handle_terminal(g, 2));
    EXPECT_EQ(acc_next_load(a, l2), nullptr);
    EXPECT_EQ(acc_next_load(acc_handle_by_name("y", m), nullptr), nullptr);
    handle n1 = acc_handle_by_name("n1", m);
    EXPECT_EQ(acc_next_driver(n1, nullptr), t0);
    EXPECT_EQ(acc_next_driver(n1, t0), nullptr);
    // The list of wanted types must end with 0.
    int types[] = {accPrimitive, 0};
    EXPECT_EQ(acc_next(types, m, nullptr), g);
  };
  Run("module top; reg a; wire y; mid u (a, y); initial #1 $probe; endmodule\n"
      "module mid (a, y); input a; output y; wire n1; and g1 (n1, a, a); buf g2 (y, n1); endmodule\n");
}

// Delays of an input port hold back the value coming in: a value that
// crosses the port resolves the net once, after its rise, fall or
// turn-off delay, through the watcher the connection already has.
TEST_F(PliTest, PortDelaysHoldBackTheValueComingIn) {
  // Static, so that the lambda can use it without a capture and still be stored in gProbe. It is
  // set to 0 in the body because a static keeps its value if the test is run again in the same
  // process.
  static int calls;
  calls = 0;
  gProbe = [] {
    handle m = acc_handle_by_name("top.u", nullptr);
    handle a = acc_handle_port(m, 0), y = acc_handle_port(m, 1);
    double r = -1, f = -1, t = -1;
    if (++calls == 2) {
      // No delay left: the port passes values at once again.
      EXPECT_EQ(acc_replace_delays(a, 0.0, 0.0, 0.0), 1);
      return;
    }
    EXPECT_EQ(acc_fetch_delays(a, &r, &f, &t), 1);
    EXPECT_EQ(std::vector<double>({r, f, t}), std::vector<double>({0, 0, 0}));
    // Replacing overwrites what the previous call set, and appending adds to it: 2, 3, 4 plus 1,
    // 1, 0 gives 3, 4, 4 for rise, fall and turn-off. The first set leaves no trace.
    EXPECT_EQ(acc_replace_delays(a, 2.0, 1.0, 4.0), 1);
    EXPECT_EQ(acc_replace_delays(a, 2.0, 3.0, 4.0), 1);
    EXPECT_EQ(acc_append_delays(a, 1.0, 1.0, 0.0), 1);
    EXPECT_EQ(acc_fetch_delays(a, &r, &f, &t), 1);
    EXPECT_EQ(std::vector<double>({r, f, t}), std::vector<double>({3, 4, 4}));
    // An output port takes no value in through its connection.
    EXPECT_EQ(acc_replace_delays(y, 5.0, 5.0, 5.0), 1);
    EXPECT_EQ(acc_fetch_delays(y, &r, &f, &t), 1);
    EXPECT_EQ(std::vector<double>({r, f, t}), std::vector<double>({0, 0, 0}));
    // Three writes leave one watcher on the connection's driver of the net.
    tree_node* net = static_cast<tree_node*>(acc_handle_by_name("a", m));
    tree_node* source = DECL_SOURCES(net);
    ASSERT_TRUE(source);
    int watchers = 0;
    for (Marker* w = DECL_EVENT(source); w; w = w->next) watchers += (w->flags & M_NET) ? 1 : 0;
    EXPECT_EQ(watchers, 1);
  };
  // With rise 3 and fall 4, the 0 from time 1 arrives at 5. The 1 set at 11 would arrive at 14,
  // but the return to 0 at 12 cancels it and nothing is printed. The 1 from 21 arrives at 24, the
  // 0 from 31 at 35 and the z from 41 at 45. The second probe at 51 removes the delays, and the 1
  // set in that step passes at once.
  const std::string out = Run(
      "module top; reg a; wire y; cell u(a, y);\n"
      "  initial begin $probe; #1 a = 0; #10 a = 1; #1 a = 0; #9 a = 1; #10 a = 0; #10 a = 1'bz;\n"
      "    #10 $probe; a = 1; #10 $finish; end\n"
      "endmodule\n"
      "module cell(a, y); input a; output y; assign y = a;\n"
      "  always @(a) $display(\"%0d a=%b\", $time, a);\nendmodule\n");
  EXPECT_EQ(out, "5 a=0\n24 a=1\n35 a=0\n45 a=z\n51 a=1\n");
}

// A zero-delay cell's gate given a delay by the application in the middle
// of the run delays the changes after it: a design that calls a user task
// runs its gates in the gate network until a delay comes, which gives them
// back to the path that takes delays.
TEST_F(PliTest, AGateGivenADelayMidRunDelaysItsOutput) {
  gProbe = [] {
    // The size is read on both sides of the change: one gate runs in the network before the delay
    // is set and none after it.
    EXPECT_EQ(gatenet_size().gates, 1u);
    handle g = acc_handle_by_name("g", acc_handle_by_name("top.u", nullptr));
    ASSERT_TRUE(g);
    EXPECT_EQ(acc_fetch_type(g), accPrimitive);
    EXPECT_EQ(acc_replace_delays(g, 3.0, 2.0), 1);
    EXPECT_EQ(gatenet_size().gates, 0u);
  };
  // Before the probe at 10 the inverter answers in the same step, at 0 and 5. Afterwards the fall
  // of a at 15 raises y at 18, with rise delay 3, and the rise at 20 lowers it at 22, with fall
  // delay 2.
  const std::string out = Run(
      "module top; reg a; wire y; INV u (y, a);\n"
      "  initial begin a = 0; #5 a = 1; #5 $probe; #5 a = 0; #5 a = 1; end\n"
      "  always @(y) $display(\"%0d y=%b\", $time, y);\n"
      "endmodule\n"
      "module INV (Y, A); output Y; input A; not g (Y, A); endmodule\n");
  EXPECT_EQ(out, "0 y=1\n5 y=0\n18 y=1\n22 y=0\n");
  // The gate stays out of the network for the rest of the run.
  EXPECT_EQ(gatenet_size().gates, 0u);
}

std::vector<std::string> gLines;
// Keeps the file name without its folder, since the temporary folder differs from run to run. If
// there is no slash, rfind gives npos, and npos + 1 is 0, so the whole name is kept.
void RecordLine(char* file, int line, char* user_data) {
  const std::string f = file ? file : "";
  gLines.push_back(f.substr(f.rfind('/') + 1) + ":" + std::to_string(line) + ":" + user_data);
}

// Line callbacks: a module's or task's own lines while the simulation is
// stepped, newest callback first; none while it runs freely.
TEST_F(PliTest, LineCallbacksWhileStepping) {
  gLines.clear();
  gProbe = [] {
    handle top = acc_handle_by_name("top", nullptr);
    handle t = acc_handle_by_name("t", top);
    char* a = const_cast<char*>("A");
    char* b = const_cast<char*>("B");
    EXPECT_EQ(acc_mod_lcb_add(top, RecordLine, a), 1);
    // A callback is identified by object, routine and user data together. The same three again are
    // refused, while other user data makes a second callback on the same module.
    EXPECT_EQ(acc_mod_lcb_add(top, RecordLine, a), 0);
    EXPECT_EQ(acc_error_flag, 1);
    EXPECT_EQ(acc_mod_lcb_add(top, RecordLine, b), 1);
    EXPECT_EQ(acc_mod_lcb_add(t, RecordLine, const_cast<char*>("T")), 1);
    // A net has no statements of its own, so it is refused as an object for line callbacks.
    EXPECT_EQ(acc_mod_lcb_add(acc_handle_by_name("w", top), RecordLine, a), 0);
    EXPECT_EQ(acc_mod_lcb_delete(top, RecordLine, a), 1);
    EXPECT_EQ(acc_mod_lcb_delete(top, RecordLine, a), 0);
    EXPECT_EQ(acc_error_flag, 1);
    EXPECT_EQ(acc_mod_lcb_add(top, RecordLine, const_cast<char*>("C")), 1);
    // B, C and T are left: the refused calls were not counted and the deleted A was taken off.
    EXPECT_EQ(gLcbCount, 3);
  };
  fText.push_back(
      "module top;\n"
      "  reg a; wire w; assign w = a;\n"
      "  initial begin\n"
      "    a = 1; $probe; #1 a = 0; #1 $stop;\n"
      "    a = 1;\n"
      "    t;\n"
      "    #1 $finish;\n"
      "  end\n"
      "  task t; a = 0; endtask\n"
      "endmodule\n");
  kvtest::WriteFile(fDir.File("t.v"), fText.back());
  // Takes the place of Run: the steps of a compile and a simulation are called one by one, in the
  // order the engine needs them, so that the test can keep on executing after $stop. The tree has
  // to be parsed and the hierarchy built before the passes, and storage, gates and continuous
  // assignments have to be ready before the first dispatch.
  Source(fText.back(), "t.v");
  ASSERT_EQ(prog_parse(), 0);
  build_hierarchy();
  BuildHierarchyForTopLevel();
  // Neither 0 nor a status the engine throws, so it shows if the loop was left without an
  // exception.
  int code = -1;
  try {
    pass3_tree(gTopLevel);
    ASSERT_EQ(gErrorCount, 0);
    stack_allocate();
    initialize_gates();
    initialize_cont_assignments();
    gInSimulation = 1;
    tree_node* pc = dispatch_pc(NO_LIST);
    init_interactive();
    gNormalFlag = 1;
    // From the stop on, every statement is a step.
    for (;;) pc = exec_(pc);
  } catch (int c) {
    // The loop above has no other way out: the end of the simulation arrives as a thrown int, and
    // 0 is the normal end by $finish.
    code = c;
  }
  EXPECT_EQ(code, 0);
  const std::string out = Chatterless(client.output);
  EXPECT_NE(out.find("ERROR! lcb already exists in acc_mod_lcb_add()"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR! Illegal object in acc_mod_lcb_add()"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR! lcb in acc_mod_lcb_delete() does not exist"), std::string::npos) << out;
  std::string lines;
  for (const auto& l : gLines) lines += l + " ";
  // The stop's own line; the assignment with its value and as it
  // advances; the task call, the task's statement on the task's own list
  // (twice, as the assignment); the delay after the call, on its own line;
  // the net the assignments drive, resolved once for the step; the delay
  // as it advances, and what it delays. The change at 1, made while running
  // freely, calls nothing.
  EXPECT_EQ(lines,
            "t.v:4:C t.v:4:B t.v:5:C t.v:5:B t.v:5:C t.v:5:B t.v:6:C t.v:6:B t.v:9:T t.v:9:T t.v:7:C t.v:7:B "
            "t.v:2:C t.v:2:B t.v:7:C t.v:7:B t.v:7:C t.v:7:B ");
}

TEST_F(PliTest, AttributesGiveTheirDefaults) {
  gProbe = [] {
    // The design does contain a matching specparam, tpd$w, and the default is returned all the
    // same, with the error flag set.
    handle w = acc_handle_by_name("top.w", nullptr);
    EXPECT_EQ(acc_fetch_attribute(w, "tpd$", 2.5), 2.5);
    EXPECT_EQ(acc_error_flag, 1);
    EXPECT_EQ(acc_fetch_attribute_int(w, "tpd$", 7), 7);
    char def[] = "none";
    // Compares the pointers, not the characters: the caller gets back the very buffer it passed as
    // the default.
    EXPECT_EQ(acc_fetch_attribute_str(w, "tpd$", def), def);
    EXPECT_EQ(acc_fetch_attribute_int(nullptr, nullptr, -1), -1);
  };
  const std::string out = Run("module top; wire w; specify specparam tpd$w = 3; endspecify initial $probe; endmodule\n");
  size_t n = 0;
  // Counts the message through the whole output; stepping on by one character after a hit is
  // enough to find the next. Four calls must give four messages, the one with null arguments
  // included.
  for (size_t at = 0; (at = out.find("ERROR! acc_fetch_attribute() is not supported\n", at)) != std::string::npos; ++at) ++n;
  EXPECT_EQ(n, 4u) << out;
}

// An output port redeclared as a wire is one net: iterating the nets and
// following the port give the same handle, and the net comes once.
TEST_F(PliTest, RedeclaredPortIsOneNet) {
  gProbe = [] {
    handle m = acc_handle_by_name("top.u", nullptr);
    ASSERT_TRUE(m);
    std::vector<handle> nets;
    for (handle n = acc_next_net(m, nullptr); n; n = acc_next_net(m, n)) nets.push_back(n);
    // Stops here on a wrong count, because the lines below index up to the third net.
    ASSERT_EQ(nets.size(), 3u);
    EXPECT_EQ(nets[0], acc_handle_loconn(acc_handle_port(m, 0)));
    EXPECT_EQ(nets[1], acc_handle_loconn(acc_handle_port(m, 1)));
    EXPECT_STREQ(acc_fetch_name(nets[1]), "y");
    EXPECT_STREQ(acc_fetch_name(nets[2]), "n1");
    EXPECT_EQ(acc_handle_by_name("y", m), nets[1]);
  };
  Run("module top; reg a; wire y; mid u (a, y); initial #1 $probe; endmodule\n"
      "module mid (a, y); input a; output y; wire y; wire n1; and g1 (n1, a, a); buf g2 (y, n1); endmodule\n");
}

// $timeformat is one of the program's own tf tasks: arguments left out take
// their defaults and a left-out suffix keeps the last one; more than four
// arguments are refused when the design is compiled.
TEST_F(PliTest, TimeformatArgumentsLeftOut) {
  // The time is 2 ns. The first call shows it in nanoseconds with two decimals in ten columns. The
  // second switches to picoseconds, falls back to no decimals and keeps " ns" from before. The
  // third leaves out the unit and the width: the number is still 2000, in picoseconds, the
  // precision of the design, and the width becomes 20.
  EXPECT_EQ(Run("`timescale 1ns/1ps\nmodule top; initial begin #2;\n"
                "$timeformat(-9, 2, \" ns\", 10); $display(\"[%t]\", $realtime);\n"
                "$timeformat(-12, , , 12); $display(\"[%t]\", $realtime);\n"
                "$timeformat(, 1); $display(\"[%t]\", $realtime);\n"
                "end endmodule\n"),
            "[   2.00 ns]\n[     2000 ns]\n[           2000.0 ns]\n");
}

TEST_F(PliTest, TimeformatTakesAtMostFourArguments) {
  int status = 0;
  // The message appears and the status is not 0, although the statement would have run only at
  // time 0: the argument count is checked before the simulation starts.
  EXPECT_EQ(Run("module top; initial $timeformat(-9, 0, \"\", 5, 1); endmodule\n", &status),
            "ERROR! Too many arguments (more than 4) in call to $timeformat\t[User-PLI]\n");
  EXPECT_NE(status, 0);
}

TEST_F(PliTest, CollectGathersEveryObject) {
  std::string decls;
  for (int i = 0; i < 65; ++i) decls += "wire w" + std::to_string(i) + ";\n";
  gProbe = [] {
    int count = 0;
    // The routine counts and gathers in one go and returns an array, which the caller gives back
    // with acc_free. The objects keep the order of the iteration, so the last of the 65 nets is
    // w64.
    handle* all = acc_collect(acc_next_net, acc_handle_by_name("top", nullptr), &count);
    EXPECT_EQ(count, 65);
    ASSERT_TRUE(all);
    EXPECT_STREQ(acc_fetch_name(all[64]), "w64");
    acc_free(all);
  };
  Run("module top;\n" + decls + "initial $probe;\nendmodule\n");
}

TEST_F(PliTest, FetchingValues) {
  gProbe = [] {
    handle top = acc_handle_by_name("top", nullptr);
    handle r = acc_handle_by_name("r", top);
    EXPECT_STREQ(acc_fetch_value(r, "%b", nullptr), "1010");
    EXPECT_STREQ(acc_fetch_value(r, "%h", nullptr), "a");
    EXPECT_STREQ(acc_fetch_value(r, "%d", nullptr), "10");
    // A strength format does not apply to a register. The result is null, yet the error flag stays
    // 0, so a caller has to check the pointer.
    EXPECT_EQ(acc_fetch_value(r, "%v", nullptr), nullptr);
    EXPECT_EQ(acc_error_flag, 0);
    // With the format string "%%" the value goes into the structure, in the form that its format
    // field names; the field must be set before each call.
    s_acc_value v{};
    v.format = accScalarVal;
    acc_fetch_value(acc_handle_by_name("nz", top), "%%", &v);
    EXPECT_EQ(v.value.scalar, accZ);
    acc_fetch_value(acc_handle_by_name("nx", top), "%%", &v);
    EXPECT_EQ(v.value.scalar, accX);
    v.format = accIntVal;
    acc_fetch_value(r, "%%", &v);
    EXPECT_EQ(v.value.integer, 10);
    // One element holds 32 bits, so a 64-bit register needs two, and the caller provides them.
    // Element 0 takes the low word, 5, and element 1 the high word, 1.
    s_acc_vecval vec[2] = {};
    v.format = accVectorVal;
    v.value.vector = vec;
    acc_fetch_value(acc_handle_by_name("wide", top), "%%", &v);
    EXPECT_EQ(vec[0].aval, 5);
    EXPECT_EQ(vec[1].aval, 1);
    v.format = accStringVal;
    acc_fetch_value(acc_handle_by_name("text", top), "%%", &v);
    EXPECT_STREQ(v.value.str, "");  // its top byte is zero
  };
  Run("module top; reg [3:0] r; reg [63:0] wide; reg [31:0] text; wire nz; wire nx = 1'bx;\n"
      "initial begin r = 10; wide = 64'h100000005; text = \"abc\"; #1 $probe; end\nendmodule\n");
}

TEST_F(PliTest, SettingValues) {
  gProbe = [] {
    handle top = acc_handle_by_name("top", nullptr);
    handle wide = acc_handle_by_name("wide", top), r = acc_handle_by_name("r", top);
    s_setval_value v{};
    s_setval_delay d{};
    v.format = accIntVal;
    // An integer value replaces the low 32 bits alone: 700000001 becomes 700000009 with the upper
    // word as it was.
    v.value.integer = 9;
    d.model = accNoDelay;
    EXPECT_EQ(acc_set_value(wide, &v, &d), 0);
    EXPECT_STREQ(acc_fetch_value(wide, "%h", nullptr), "700000009");
    // With transport delays a later write does not cancel an earlier one. At time 1 the value 5 is
    // scheduled for 5 units ahead and 3 for 3 units ahead, and both arrive, 3 at time 4 and 5 at
    // time 6.
    d.model = accPureTransportDelay;
    d.time.type = accSimTime;
    v.format = accHexStrVal;
    v.value.str = const_cast<char*>("5");
    d.time.low = 5;
    EXPECT_EQ(acc_set_value(r, &v, &d), 0);
    v.value.str = const_cast<char*>("3");
    d.time.low = 3;
    EXPECT_EQ(acc_set_value(r, &v, &d), 0);
    // From here on each call is refused for another reason: the delay model, the object, then the
    // format. A refusal gives 1, the reverse of a plain success flag, and schedules nothing.
    d.model = accInertialDelay;
    EXPECT_EQ(acc_set_value(r, &v, &d), 1);
    EXPECT_EQ(acc_error_flag, 1);
    d.model = accNoDelay;
    EXPECT_EQ(acc_set_value(acc_handle_by_name("w", top), &v, &d), 1);
    v.format = 9;
    EXPECT_EQ(acc_set_value(r, &v, &d), 1);
  };
  const std::string out = Run(
      "module top; reg [63:0] wide; reg [7:0] r; wire w;\n"
      "always @(r) $display(\"r = %h at %0d\", r, $time);\n"
      "initial begin wide = 64'h700000001; r = 0; #1 $probe; end\nendmodule\n");
  EXPECT_EQ(out,
            "r = 00 at 0\n"
            "ERROR! accInertialDelay not supported in acc_set_value()\t[User-PLI]\n"
            "ERROR! Object must be either a register or sequential UDP in acc_set_value()\t[User-PLI]\n"
            "ERROR! Illegal format in acc_set_value()\t[User-PLI]\n"
            "r = 03 at 4\nr = 05 at 6\n");
}

// Procedural assign, deassign, force and release through acc_set_value run
// as statements of their own, in the time step of the call.
TEST_F(PliTest, SettingValuesByAssignAndForce) {
  gProbe = [] {
    handle top = acc_handle_by_name("top", nullptr);
    handle w = acc_handle_by_name("w", top), r = acc_handle_by_name("r", top);
    s_setval_value v{};
    s_setval_delay d{};
    v.format = accBinStrVal;
    // The same probe is called twice, and the time tells which half of the test is due.
    const int t = tf_gettime();
    if (t == 1) {
      v.value.str = const_cast<char*>("1");
      d.model = accForceFlag;
      EXPECT_EQ(acc_set_value(w, &v, &d), 0);
      v.value.str = const_cast<char*>("1010");
      d.model = accAssignFlag;
      EXPECT_EQ(acc_set_value(r, &v, &d), 0);
      EXPECT_EQ(acc_set_value(w, &v, &d), 1) << "a net takes no procedural assign";
      d.model = accNoDelay;
      EXPECT_EQ(acc_set_value(acc_handle_by_name("u", top), &v, &d), 1);
      EXPECT_EQ(acc_error_flag, 1);
    } else if (t == 3) {
      d.model = accReleaseFlag;
      // Release and deassign need no value, so the pointer may be null. The net returns at once to
      // what its driver gives, 0, while the register holds the assigned 1010 until the next
      // ordinary write at time 4.
      EXPECT_EQ(acc_set_value(w, nullptr, &d), 0);
      d.model = accDeassignFlag;
      EXPECT_EQ(acc_set_value(r, nullptr, &d), 0);
    }
  };
  // The latch is a sequential primitive whose refusal is tested with its own message, different
  // from the one for a net. The $time check keeps the set-up at time 0 out of the expected text.
  const std::string out = Run(
      "primitive latch(q, e, d); output q; reg q; input e, d; table 1 ? : ? : -; endtable endprimitive\n"
      "module top; reg a; reg [3:0] r; wire w, q; assign w = a; latch u(q, a, a);\n"
      "always @(w or r) if ($time > 0) $display(\"%0d w=%b r=%b\", $time, w, r);\n"
      "initial begin a = 0; r = 0; #1 $probe; #2 $probe; #1 r = 4'b0011; end\nendmodule\n");
  EXPECT_EQ(out,
            "ERROR! Object must be a register in acc_set_value()\t[User-PLI]\n"
            "ERROR! accSeqPrim are not supported in acc_set_value()\t[User-PLI]\n"
            "1 w=1 r=1010\n"
            "3 w=0 r=1010\n"
            "4 w=0 r=0011\n");
}

TEST_F(PliTest, StrdelputpWritesAfterItsDelay) {
  std::vector<int> results;
  gProbe = [&] {
    // The last argument selects the delay model: 2 is transport and is taken, 0 is inertial and is
    // refused. Here 1 means success, the other way round from acc_set_value. The value ff, sent at
    // time 1 with delay 2, shows up as 255 at time 3, after the error message of the second call.
    results.push_back(tf_strdelputp(1, 8, 'h', const_cast<char*>("ff"), 2, 2));
    results.push_back(tf_strdelputp(1, 8, 'h', const_cast<char*>("11"), 2, 0));
  };
  const std::string out = Run(
      "`timescale 1ns/1ns\nmodule top; reg [7:0] r;\n"
      "always @(r) $display(\"r = %0d at %0d\", r, $time);\n"
      "initial begin r = 0; #1 $probe(r); end\nendmodule\n");
  EXPECT_EQ(results, (std::vector<int>{1, 0}));
  EXPECT_EQ(out, "r = 0 at 0\nERROR! accInertialDelay not supported in acc_set_value()\t[User-PLI]\nr = 255 at 3\n");
}

TEST_F(PliTest, ValueChangeLinks) {
  gChanges.clear();
  gProbe = [] {
    handle top = acc_handle_by_name("top", nullptr);
    handle s = acc_handle_by_name("s", top), v = acc_handle_by_name("v", top);
    // The flag 3 is not a supported kind of link, so nothing is added, and the next call for s is
    // its first real one.
    acc_vcl_add(s, Consumer, const_cast<char*>("s"), 3);
    EXPECT_EQ(acc_error_flag, 1);
    // Needed for the repeated link just below: it draws a warning, and warnings are hidden by
    // default. The repeat adds no second link, or changes of s would be logged twice.
    acc_configure(accDisplayWarnings, "true");
    acc_vcl_add(s, Consumer, const_cast<char*>("s"), vcl_verilog_logic);
    acc_vcl_add(s, Consumer, const_cast<char*>("s"), vcl_verilog_logic);
    acc_vcl_add(v, Consumer, const_cast<char*>("v"), vcl_verilog_logic);
    acc_vcl_add(acc_handle_by_name("n", top), Consumer, const_cast<char*>("n"), vcl_verilog_logic);
    // A module has no value that could change, so it is refused as an object.
    acc_vcl_add(top, Consumer, const_cast<char*>("top"), vcl_verilog_logic);
    EXPECT_EQ(acc_error_flag, 1);
  };
  const std::string out = Run(
      "module top; reg s; reg [3:0] v; wire n = s;\n"
      "initial begin s = 1; v = 0; #1 $probe; #1 s = 1'bx; #1 v = 3; #1 $stopvcl; #1 s = 0; end\nendmodule\n");
  EXPECT_NE(out.find("ERROR! only 'vcl_verilog_logic' flag is supported in acc_vcl_add()"), std::string::npos);
  EXPECT_NE(out.find("WARNING! vcl already set in acc_vcl_add()"), std::string::npos);
  EXPECT_NE(out.find("ERROR! Illegal object type for acc_vcl_add"), std::string::npos);
  // A scalar register going to x: reason 8 with x coded 2, after the net it
  // drives at once (reason 1); the vector register comes as reason 9. After
  // the delete only the net still reports.
  EXPECT_EQ(gChanges, (std::vector<std::string>{"1:2@2:n", "8:2@2:s", "9@3:v", "1:0@5:n"}));
}

}  // namespace

namespace {

// ---- the file input functions ----

// The string buffer survives the reset before a compile: strings start
// again from its beginning, and the settings go back to their defaults.
TEST_F(PliTest, StringBufferIsKeptAcrossAReset) {
  // The pointer is kept to compare it after the reset; its text is then no longer the old one.
  char* first = pli_copy_string("a string of the last compile");
  ASSERT_NE(first, nullptr);
  pli_copy_string("and another");
  acc_configure(accPathDelimStr, "/");
  init_pli();
  char* again = pli_copy_string("new");
  EXPECT_EQ(again, first);
  EXPECT_STREQ(again, "new");
  // Appending extends the string that was copied last and returns its beginning.
  EXPECT_STREQ(pli_append_string(" text"), "new text");
  EXPECT_EQ(gPliInfo.path_delim, "$");
  EXPECT_STREQ(acc_version(), "Access Routines Version IEEE 1364 PLI 1.0");
}

// Groups the file functions under a name of their own while sharing the whole set-up of PliTest.
class PliFileTest : public PliTest {};

TEST_F(PliFileTest, OpeningAndClosingFiles) {
  kvtest::WriteFile(fDir.File("d.txt"), "x\n");
  std::string opens;
  // Thirteen opens for twelve places: the last one must fail with -1.
  for (int i = 0; i < 13; ++i) opens += "f = $fopenr(\"" + fDir.File("d.txt") + "\"); $display(\"%0d\", f);\n";
  // Closing a file makes its number free, and the next open takes the lowest free one, so number 1
  // comes back. A missing file gives 0, not -1, and uses up no number: the open after it still
  // gets 2. Numbers outside the range and numbers not open are reported with different messages,
  // and both give -1.
  const std::string out = Run("module top; integer f, r;\ninitial begin\n" + opens +
                              "r = $fcloser(1); $display(\"close %0d\", r);\n"
                              "f = $fopenr(\"" + fDir.File("d.txt") + "\"); $display(\"again %0d\", f);\n"
                              "r = $fcloser(2);\n"
                              "f = $fopenr(\"" + fDir.File("missing.txt") + "\"); $display(\"missing %0d\", f);\n"
                              "f = $fopenr(\"" + fDir.File("d.txt") + "\"); $display(\"slot %0d\", f);\n"
                              "r = $fgetc(0); $display(\"bad %0d\", r);\n"
                              "r = $fgetc(13); r = $fcloser(1); r = $fcloser(1); $display(\"unused %0d\", r);\n"
                              "end\nendmodule\n");
  std::string want;
  for (int i = 1; i <= 12; ++i) want += std::to_string(i) + "\n";
  want += "ERROR!\tCan not open any more files - all maxxed out.\n-1\nclose 0\nagain 1\n";
  EXPECT_NE(out.find(want), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR!\tError 2 opening file " + fDir.File("missing.txt") + "\nmissing 0\nslot 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR!\tThe file number is out of bounds 0\nbad -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR!\tNo file number 1 currently open.\nunused -1\n"), std::string::npos) << out;
}

TEST_F(PliFileTest, ScanningFilesAndTexts) {
  kvtest::WriteFile(fDir.File("d.txt"), "12 a3\n7 8 9\n");
  // The first scan leaves the position before the line end. A decimal field stops there and gives
  // 0 matches, with x still 12; a blank in front of the field skips it. The starred field then
  // reads 7 without storing or counting it, so 8 lands in x with a result of 1. Once the input is
  // used up the result is -1, not 0.
  const std::string out = Run(
      "module top; integer f, r; reg [15:0] x, y; reg [63:0] s;\ninitial begin\n"
      "f = $fopenr(\"" + fDir.File("d.txt") + "\");\n"
      "r = $fscanf(f, \"%d %h\", x, y); $display(\"%0d %0d %h\", r, x, y);\n"
      // A decimal field does not skip the line end before it.
      "r = $fscanf(f, \"%*d %d\", x); $display(\"%0d %0d\", r, x);\n"
      "r = $fscanf(f, \" %*d %d\", x); $display(\"%0d %0d\", r, x);\n"
      "r = $fscanf(f, \" %d\", x); $display(\"%0d %0d\", r, x);\n"
      "r = $fscanf(f, \" %d\", x); $display(\"eof %0d\", r);\n"
      "s = \"12 34\"; r = $sscanf(s, \"%d%d\", x, y); $display(\"%0d %0d\", r, x);\n"
      "r = $sscanf(s, \"%d %d\", x, y); $display(\"%0d %0d %0d\", r, x, y);\n"
      "end\nendmodule\n");
  EXPECT_EQ(out, "2 12 00a3\n0 12\n1 8\n1 9\neof -1\n0 12\n2 12 34\n");
}

TEST_F(PliFileTest, LinesCharactersAndPositions) {
  kvtest::WriteFile(fDir.File("d.txt"), "ab\ncd\n");
  // Reading "ab" with its line end puts code 10 in the last byte of the register. The next
  // character, c, is 99, and after it is put back the position is 3 again. Seeking to 1 gives b,
  // 98. An unknown origin such as 7 is refused with -1. At the end of the file a read has to be
  // tried before $feof reports it.
  const std::string out = Run(
      "module top; integer f, r; reg [8*10:1] line;\ninitial begin\n"
      "f = $fopenr(\"" + fDir.File("d.txt") + "\");\n"
      "r = $fgets(line, 100, f); $display(\"%0d [%0s] %0d\", r, line, line[8:1]);\n"
      "r = $fgetc(f); $display(\"%0d\", r); r = $ungetc(r, f); r = $ftell(f); $display(\"tell %0d\", r);\n"
      "r = $fseek(f, 1, 0); r = $fgetc(f); $display(\"%0d\", r);\n"
      "r = $fseek(f, 0, 7); $display(\"%0d\", r);\n"
      "r = $fseek(f, 0, 2); r = $fgetc(f); r = $feof(f); $display(\"eof %0d\", r != 0);\n"
      "end\nendmodule\n");
  // %s shows the line end as an escape.
  EXPECT_EQ(out, "1 [ab\n] 10\n99\ntell 3\n98\nERROR!\tThe wherefrom value (7) is out of bounds (0,1,2).\n-1\neof 1\n");
}

TEST_F(PliFileTest, ReadingBytesIntoRegistersAndMemories) {
  kvtest::WriteFile(fDir.File("b.bin"), std::string("\x12\xab\x01\x02\x03\x04", 6));
  // The result counts words, not bytes, and the first byte goes to the upper half: 12 and ab make
  // the one word 12ab. The memory read starts at element 2 and asks for four words where two are
  // left, so it is cut to two with a message, and elements 0 and 1 stay 0.
  const std::string out = Run(
      "module top; integer f, r; reg [15:0] w; reg [15:0] m [0:3];\ninitial begin\n"
      "m[0] = 0; m[1] = 0; m[2] = 0; m[3] = 0;\n"
      "f = $fopenr(\"" + fDir.File("b.bin") + "\");\n"
      "r = $fread(f, w); $display(\"%0d %h\", r, w);\n"
      "r = $fread(f, m, 2, 4); $display(\"%0d %h %h %h %h\", r, m[0], m[1], m[2], m[3]);\n"
      "end\nendmodule\n");
  EXPECT_EQ(out,
            "1 12ab\nMESSAGE!\tThe value of count plus size (4., 2.) are greater than the memory size (4.)\n"
            "2 0000 0000 0102 0304\n");
}

TEST_F(PliFileTest, CompileTimeChecks) {
  int status = 0;
  // The calls are checked against their argument lists and the constant format string before
  // anything runs, so the files need not exist. In the third call %f meets the register a, which
  // is argument 4 when counting the file number as 1; in the last, one field faces two variables.
  const std::string out = Run(
      "module top; integer r; real q; reg [7:0] a;\ninitial begin\n"
      "r = $fopenr(\"a\", \"b\"); r = $fgetc(1, 2); r = $fscanf(1, \"%d %f\", a, a);\n"
      "r = $fscanf(1, \"%d\", a, a);\nend\nendmodule\n",
      &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("ERROR!\t$fopenr has only one argument - the file name\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR!\t$fgetc has one argument - the file number\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR!\tArgument 4 must be a writeable real\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR!\t$fscanf was passed the wrong number of variables for the format string\n"),
            std::string::npos)
      << out;
}

TEST_F(PliFileTest, ScriptTaskRunsOnlyPlainNamesOfTheScriptFolder) {
  std::vector<std::string> ran;
  // The hook receives the name in place of an actual script run, so the test needs no interpreter.
  gPerlScriptHook = [&](const char* name) { ran.push_back(name); };
  const std::string out = Run(
      "module top; initial begin $perl(\"tidy.pl\"); $perl(\"../evil.pl\"); $perl(\"/tmp/x.pl\"); end\nendmodule\n");
  // The hook is a global and the lambda refers to the local list, so it has to be cleared before
  // the test returns.
  gPerlScriptHook = nullptr;
  // A name with a folder part, relative or absolute, does not reach the hook; it yields a message,
  // and the simulation carries on with the next call.
  EXPECT_EQ(ran, (std::vector<std::string>{"tidy.pl"}));
  EXPECT_NE(out.find("plain file name: '../evil.pl'"), std::string::npos) << out;
  EXPECT_NE(out.find("plain file name: '/tmp/x.pl'"), std::string::npos) << out;
}

}  // namespace
