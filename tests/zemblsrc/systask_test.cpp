// The system task and function catalogue: codes, the compile-time checks
// of the arguments on snippets parsed by the real parser, and the tasks
// and functions that run without the scheduler.
#include <string>

#include "engine_fixture.h"
#include "support/testutil.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/systask.h"

using namespace zembl;

namespace {

// Parses one-line Verilog snippets with the real parser, takes the system task statement out of
// the tree and drives it as the engine would. Most tests follow one path: Statement() finds the
// node, systask_setup() checks the arguments and reports errors, then exec_systask() runs it.
// Results are read back from what the test client recorded and from engine globals such as
// gTraceFlag, prompt_flag and gLogEnable. That state is shared by all snippets of a test, so a
// test that needs a new start calls Fresh() between them.
struct SystaskTest : enginetest::EngineTest {
  // The task statement of `initial <stmt>` in a module with a few variables.
  tree_node* Statement(const std::string& stmt) {
    Source("module top; reg [7:0] r; reg [7:0] mem [0:3]; integer i; time t; real f; wire [3:0] n;\n"
           "initial begin : blk\n" + stmt + "\nend\nendmodule\n");
    EXPECT_EQ(prog_parse(), 0) << stmt;
    // Drops whatever parsing reported, so errors seen later come from the setup or the run of the
    // statement.
    client.errors.clear();
    tree_node* m = TREE_PURPOSE(gModuleList);
    // Each module item hangs on the body chain. Operand 0 of an initial block is its begin block,
    // whose own operand 0 is the first statement; the first system task on that chain is returned.
    for (tree_node* item = BLOCK_BODY(m); item; item = item->chain)
      if (item->code == TREE_LIST && TREE_PURPOSE(item)->code == INITIAL_BLOCK)
        for (tree_node* s = TREE_OPERAND(TREE_OPERAND(TREE_PURPOSE(item), 0), 0); s; s = s->chain)
          if (s->code == SYS_TASK_STMT) return s;
    ADD_FAILURE() << "no task statement in " << stmt;
    return nullptr;
  }
  // Runs the fixture's set-up again in the middle of a test, then empties the recorded errors and
  // output, so the next snippet is judged on its own.
  void Fresh() {
    SetUp();
    client.errors.clear();
    client.output.clear();
  }
};

TEST_F(SystaskTest, TablesGiveTheCodes) {
  // A non-null marker that is never dereferenced: the first null check below passes only if
  // lookup_systask writes the cell for a built-in task too.
  t_tfcell* cell = reinterpret_cast<t_tfcell*>(1);
  // Tasks and functions are looked up separately, and -1 means the name is not of that kind: $time
  // is -1 as a task but 1001 as a function, $display is 1 as a task but -1 as a function.
  struct Case {
    const char* name;
    int code;
  } tasks[] = {{"$scope", 37},    {"$display", 1},  {"$displayh", 2}, {"$displayb", 3}, {"$writeo", 8},
               {"$fwriteh", 14},  {"$monitorb", 18}, {"$monitorh", 19}, {"$fmonitorb", 22}, {"$strobeb", 26},
               {"$fstrobeo", 32}, {"$stop", 33},    {"$finish", 34},  {"$fclose", 40},  {"$monitoron", 47},
               {"$monitoroff", 48}, {"$readmemb", 50}, {"$dumpflush", 57}, {"$time", -1},
               {"$nosuch", -1}},
    funcs[] = {{"$time", 1001},     {"$stime", 1002},       {"$realtime", 1003},  {"$fopen", 1004},
               {"$random", 1005},   {"$test$plusargs", 1006}, {"$realtobits", 1007}, {"$bitstoreal", 1008},
               {"$display", -1}};
  for (const auto& c : tasks) {
    EXPECT_EQ(lookup_systask(c.name, &cell), c.code) << c.name;
    EXPECT_EQ(cell, nullptr);
  }
  for (const auto& c : funcs) EXPECT_EQ(lookup_sysfunction(c.name, &cell), c.code) << c.name;
  // $timeformat keeps its row, but the engine's own tf task shadows it.
  EXPECT_EQ(lookup_systask("$timeformat", &cell), ST_USER_TASK);
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->tfname, "$timeformat");
  // The table ends at a row with a null name. Adding or removing a row changes this count, so the
  // expected number must change with it.
  int rows = 0;
  for (const systask_row* r = systask_info; r->name; ++r) ++rows;
  EXPECT_EQ(rows, 65);
}

TEST_F(SystaskTest, ArgumentChecks) {
  struct Case {
    const char* stmt;
    const char* message;  // null: accepted
  } cases[] = {
      {"$nosuch(r);", "Unknown system task '$nosuch'"},
      {"$time;", "'$time' is a function; it cannot be called as a task"},
      {"$display($nosuch);", "Unknown system function '$nosuch'"},
      {"$display($finish);", "'$finish' is a system task; it cannot be called as a function"},
      {"$display($time(r));", "Unexpected arguments in system function '$time'"},
      {"$display($stime, $realtime, $time);", nullptr},
      {"$display($fopen);", "Missing arguments in call to system function '$fopen'"},
      {"$display($random(r, r));", "Unexpected arguments in system function '$random'"},
      {"$display($random(f));", "Illegal arguments in call to $random"},
      {"$display($random(i), $random(t), $random(r), $random);", nullptr},
      {"$display($realtobits(r));", "Illegal argument in call to $realtobits"},
      {"$display($realtobits(f), $realtobits(1.5), $realtobits(-f * 2.0));", nullptr},
      {"$display($bitstoreal(f));", "Illegal argument in call to $bitstoreal"},
      {"$display($bitstoreal(n), $bitstoreal(i), $bitstoreal({i, n}));", nullptr},
      {"$showscopes(r);", "Unexpected arguments in system function '$showscopes'"},
      {"$monitoroff(r);", "Unexpected arguments in system function '$monitoroff'"},
      {"$fclose;", "Missing arguments in call to system function '$fclose'"},
      {"$dumpfile(\"a\", \"b\");", "Unexpected arguments in system function '$dumpfile'"},
      {"$log(\"a\", \"b\");", "Unexpected arguments in system task $log"},
      {"$log;", nullptr},
      {"$showvars(r, i);", "Unexpected arguments in system task $showvars"},
      {"$scope(r);", "Illegal argument type for $scope system task"},
      {"$scope(top.blk);", nullptr},
      {"$readmemh(\"f\");", "Missing arguments in call to $readmemh"},
      {"$readmemh(\"f\", mem, 0, 1, 2);", "Too many arguments in call to $readmemh"},
      {"$readmemb(\"f\", r);", "Second argument to $readmemb must be an array"},
      {"$readmemb(\"f\", mem, t);", "Array index must be within 32 bits"},
      {"$readmemh(\"f\", mem, 0, 3);", nullptr},
      {"$wwaves(r, r);", "Missing label in call to $wwaves"},
      {"$wwaves(\"a\");", "Missing argument in call to $wwaves"},
      {"$wwaves(\"a\", mem[1]);", "Illegal array reference in call to $wwaves"},
      {"$wwaves(\"a\", \"b\");", "Missing signal in call to $wwaves"},
      {"$wwaves(\"a\", r, \"b\", i);", nullptr},
      {"$dumpvars(1, 5);", "Illegal argument in $dumpvars list"},
      {"$dumpvars(0, top, r);", nullptr},
      {"$display(\"%q\", r);", "Illegal arguments in call to $display"},
      {"$fstrobeh(i, \"%z\");", "Illegal arguments in call to $fstrobeh"},
      {"$strobe(\"%d %d\", r, r);", nullptr},
      {"$stop(0);", nullptr},
      {"$finish_and_return;", "Missing arguments in call to system function '$finish_and_return'"},
      {"$finish_and_return(1, 2);", "Unexpected arguments in system function '$finish_and_return'"},
      {"$finish_and_return(f);", "Illegal argument type for $finish_and_return"},
      {"$finish_and_return(1.5);", "Illegal argument type for $finish_and_return"},
      {"$finish_and_return(\"x\");", "Illegal argument type for $finish_and_return"},
      {"$finish_and_return(r + i);", nullptr},
  };
  for (const auto& c : cases) {
    tree_node* s = Statement(c.stmt);
    ASSERT_NE(s, nullptr);
    systask_setup(s);
    // Function calls standing directly as arguments get their own setup, in the scope of the
    // statement. A call nested inside a larger expression is not reached by this loop.
    for (tree_node* a = SYSTASK_ARGS(s); a; a = a->chain)
      if (TREE_PURPOSE(a) && TREE_PURPOSE(a)->code == SYSFUNCTION_REF) sysfunction_setup(TREE_PURPOSE(a), STMT_SCOPE(s));
    if (c.message) {
      // Has to stop the test, as the next lines read errors[0]. Only the first error is compared;
      // further ones are ignored.
      ASSERT_FALSE(client.errors.empty()) << c.stmt;
      EXPECT_EQ(client.errors[0].text, c.message) << c.stmt;
      EXPECT_EQ(client.errors[0].file, "t.v");
      EXPECT_EQ(client.errors[0].line, 3) << c.stmt;
    } else {
      // The message reads errors[0], but gtest evaluates it only when the check fails, and then
      // the list is not empty.
      EXPECT_TRUE(client.errors.empty()) << c.stmt << ": " << client.errors[0].text;
    }
    Fresh();
  }
}

TEST_F(SystaskTest, FunctionsOfTimeAndBits) {
  // The unit is 10 ns and the precision 1 ns, so one tick of the current time is 1 ns and ten
  // ticks make one unit of $time.
  Source("`timescale 10ns/1ns\nmodule top; real f; integer i;\ninitial $display($time, $stime, $realtime, "
         "$realtobits(1.0), $bitstoreal(i));\nendmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  tree_node* m = TREE_PURPOSE(gModuleList);
  tree_node* s = nullptr;
  // There is no begin block here, so operand 0 of the initial block is the task statement itself.
  for (tree_node* item = BLOCK_BODY(m); item; item = item->chain)
    if (item->code == TREE_LIST && TREE_PURPOSE(item)->code == INITIAL_BLOCK) s = TREE_OPERAND(TREE_PURPOSE(item), 0);
  ASSERT_NE(s, nullptr);
  systask_setup(s);
  // One slot for each of the five arguments; an argument added to the source needs a larger array.
  tree_node* refs[5];
  int k = 0;
  for (tree_node* a = SYSTASK_ARGS(s); a; a = a->chain) {
    refs[k] = TREE_PURPOSE(a);
    sysfunction_setup(refs[k++], m);
  }
  ASSERT_TRUE(client.errors.empty()) << client.errors[0].text;
  EXPECT_EQ(refs[0]->width, 64u);
  EXPECT_EQ(refs[1]->width, 32u);
  EXPECT_TRUE(refs[2]->flags & TF_REAL);
  // 25 ticks divided by 10 ticks a unit is 2.5: $time rounds it to 3, while $realtime keeps the
  // fraction.
  gCurrentTime = Time64{0, 25};  // 25 ns
  disp_value v;
  exec_sysfunc(refs[0], 64, &v);
  EXPECT_EQ(v.g[0].aval, 3u);  // rounded to the module's unit
  exec_sysfunc(refs[2], 64, &v);
  EXPECT_TRUE(v.is_real);
  EXPECT_DOUBLE_EQ(v.real, 2.5);
  exec_sysfunc(refs[3], 64, &v);
  // The double 1.0 has the bits 3ff00000 00000000; the high word is in group 1 and the low word in
  // group 0.
  EXPECT_EQ(v.g[1].aval, 0x3ff00000u);
  EXPECT_EQ(v.g[0].aval, 0u);
}

TEST_F(SystaskTest, StopAndFinish) {
  // The high word comes first, so {1, 0} is 2^32 = 4294967296, a time that prints correctly only
  // if both words are used.
  gCurrentTime = Time64{1, 0};
  tree_node* s = Statement("$stop;");
  systask_setup(s);
  exec_systask(s);
  EXPECT_EQ(client.output, "Stop at simulation time 4294967296\n");
  EXPECT_EQ(gSingleStepFlag, 1);
  EXPECT_EQ(gNormalFlag, 0);
  Fresh();
  gCurrentTime = Time64{0, 7};
  s = Statement("$stop(0);");
  systask_setup(s);
  exec_systask(s);
  EXPECT_NE(client.output.find("Errors"), std::string::npos) << client.output;  // the statistics follow
  Fresh();
  gCurrentTime = Time64{0, 12};
  s = Statement("$finish;");
  systask_setup(s);
  // Starts at a value $finish does not give here, so a $finish that simply returned would fail the
  // check for 0.
  int code = -1;
  // $finish does not come back to its caller: control leaves exec_systask as a thrown int, the
  // exit code.
  try {
    exec_systask(s);
  } catch (int c) {
    code = c;
  }
  EXPECT_EQ(code, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // text between the prefix and the time is left open.
  EXPECT_EQ(client.output.rfind("Exiting ", 0), 0u) << client.output;
  EXPECT_NE(client.output.find(" at simulation time 12\n"), std::string::npos);
  EXPECT_NE(client.output.find("\nNormal exit\n"), std::string::npos);
}

TEST_F(SystaskTest, TraceSwitchesAndClosingTheStandardOutput) {
  // ASSERT_TRUE returns from the lambda only, so a failed setup skips its own run and the test
  // goes on with the next check.
  auto run = [&](const std::string& stmt) {
    tree_node* s = Statement(stmt);
    systask_setup(s);
    ASSERT_TRUE(client.errors.empty()) << stmt;
    exec_systask(s);
  };
  run("$settrace;");
  EXPECT_EQ(gTraceFlag, 1);
  run("$cleartrace;");
  EXPECT_EQ(gTraceFlag, 0);
  run("$fclose(1);");
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Cannot close standard output");
}

TEST_F(SystaskTest, InputFilesHoldThePromptsNextCommands) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("cmds.v"), "$finish;\n");
  // none.v is never created, so the open fails: an error at the statement's line, and the prompt
  // is not requested.
  tree_node* s = Statement("$input(\"" + dir.File("none.v") + "\");");
  systask_setup(s);
  exec_systask(s);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Cannot open input file '" + dir.File("none.v") + "'");
  EXPECT_EQ(client.errors[0].line, 3);
  EXPECT_EQ(prompt_flag, 0);
  s = Statement("$input(\"" + dir.File("cmds.v") + "\");");
  systask_setup(s);
  exec_systask(s);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(prompt_flag, 1);
  // The file is the prompt's, not the source reader's.
  EXPECT_NE(std::string(client.InputFileName() ? client.InputFileName() : ""), dir.File("cmds.v"));
  ASSERT_TRUE(command_files_pending());
  std::string line;
  ASSERT_TRUE(read_command_line(line));
  EXPECT_EQ(line, "$finish;");
  // The file held a single line, so the second read finds nothing more, and after it no command
  // file is pending.
  EXPECT_FALSE(read_command_line(line));
  EXPECT_FALSE(command_files_pending());
}

TEST_F(SystaskTest, LogFileSwitches) {
  kvtest::TTempDir dir;
  // The directory `missing` does not exist, so the file cannot be created and logging must stay
  // off.
  const std::string bad = dir.File("missing/x.log");
  tree_node* s = Statement("$log(\"" + bad + "\");");
  systask_setup(s);
  exec_systask(s);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "Cannot open log file '" + bad + "'");
  EXPECT_EQ(gLogEnable, 0);
  // Without a file name $log just switches logging on, the counterpart of $nolog below.
  s = Statement("$log;");
  systask_setup(s);
  exec_systask(s);
  EXPECT_EQ(gLogEnable, 1);
  s = Statement("$nolog;");
  systask_setup(s);
  exec_systask(s);
  EXPECT_EQ(gLogEnable, 0);
  s = Statement("$log(\"" + dir.File("run.log") + "\");");
  systask_setup(s);
  exec_systask(s);
  EXPECT_EQ(gLogEnable, 1);
  s = Statement("$display(\"logged\");");
  systask_setup(s);
  exec_systask(s);
  // The stream is buffered; without the flush the file read next could still be empty.
  std::fflush(gLogFile);
  EXPECT_EQ(kvtest::ReadFile(dir.File("run.log")), "logged\n");
  // The test closes the log itself and clears the global, so nothing later writes to or closes a
  // stream that is gone.
  std::fclose(gLogFile);
  gLogFile = nullptr;
}

}  // namespace
