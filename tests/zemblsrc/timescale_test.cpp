// The timescale directive, module time scales, ticks and their texts.
#include <cmath>

#include "engine_fixture.h"

using namespace zembl;

namespace {

struct TimescaleTest : enginetest::EngineTest {
  // Reads a directive line the way the lexer hands it over.
  int Read(const std::string& text) {
    Source("`timescale " + text + "\nnext");
    YYSTYPE v;
    yylex(&v);
    return gLineNo;
  }
  tree_node* Module() {
    tree_node* m = make_node(MODULE_BLOCK);
    module_timescale(m);
    return m;
  }
};

TEST_F(TimescaleTest, UnitsAndPrecisions) {
  struct Case {
    const char* text;
    int unit, prec;
  } cases[] = {
      {"1ns/1ps", 9, 12},   {"10 ns / 1 ps", 8, 12}, {"100ns/10ps", 7, 11}, {"1 s / 1 ms", 0, 3},
      {"1sec/1nsec", 0, 9}, {"1 msec/100us", 3, 4},  {"10us/1fs", 5, 15},   {"1\tps\t/\t1\tfs", 12, 15},
  };
  for (const auto& c : cases) {
    init_timescale();
    client.errors.clear();
    Read(c.text);
    EXPECT_TRUE(client.errors.empty()) << c.text << ": " << (client.errors.empty() ? "" : client.errors[0].text);
    EXPECT_EQ(gTimeUnit, c.unit) << c.text;
    EXPECT_EQ(gTimePrecision, c.prec) << c.text;
    EXPECT_EQ(gTickPrecision, c.prec) << c.text;
    EXPECT_EQ(gTimescaleState, 1);
  }
}

TEST_F(TimescaleTest, DirectiveErrors) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"2ns/1ps", "`timescale unit spec must be 1, 10 or 100"},
      {"ns/1ps", "`timescale unit spec must be 1, 10 or 100"},
      {"1xs/1ps", "`timescale units must be s, ms, us, ps, ot fs"},
      {"1ns/3ps", "`timescale precision spec must be 1, 10 or 100"},
      {"1ns/1qs", "`timescale precision must be s, ms, us, ps, or fs"},
  };
  for (const auto& c : cases) {
    init_timescale();
    client.errors.clear();
    EXPECT_EQ(Read(c.text), 2) << c.text;  // the rest of the line is skipped, its end counted
    ASSERT_EQ(Errors(), std::vector<std::string>{c.error}) << c.text;
    EXPECT_EQ(client.errors[0].line, 1);
    EXPECT_EQ(gTimescaleState, 0);
  }
  // A missing slash is reported and the precision is read all the same.
  init_timescale();
  client.errors.clear();
  Read("1ns - 1ps");
  EXPECT_EQ(Errors(), std::vector<std::string>{"`timescale precision spec is missing /"});
  EXPECT_EQ(gTimePrecision, 12);  // the character in its place stood for the slash
}

TEST_F(TimescaleTest, CommentAfterTheDirectiveAndSlashAfterThePrecision) {
  EXPECT_EQ(Read("1ns/1ps // comment"), 2);
  EXPECT_EQ(gTimePrecision, 12);
  EXPECT_TRUE(client.errors.empty());
  init_timescale();
  Source("`timescale 1ns/1ps/x\n");
  YYSTYPE v;
  EXPECT_EQ(yylex(&v), IDENTIFIER);  // the slash is dropped, x is the next token
}

TEST_F(TimescaleTest, InsideAModuleAndAfterAModuleWithout) {
  tree_node* m = Module();  // no time scale in force yet
  EXPECT_EQ(MODULE_TIMEUNIT(m), 0);
  EXPECT_EQ(gTimescaleState, 2);
  // As in the common simulators, the module keeps the default and the
  // directive holds for the modules after it.
  Read("1ns/1ps");
  EXPECT_TRUE(Errors().empty());
  ASSERT_EQ(client.warnings.size(), 1u);
  EXPECT_EQ(client.warnings[0].text,
            "Modules defined before `timescale encountered: they keep the default time unit and precision 1 s / 1 s");
  EXPECT_EQ(MODULE_TIMEUNIT(m), 0);
  tree_node* after = Module();
  EXPECT_EQ(MODULE_TIMEUNIT(after), 9);
  client.warnings.clear();
  init_timescale();
  gCurrentScope = m;
  Read("1ns/1ps");
  gCurrentScope = nullptr;
  EXPECT_EQ(Errors(), std::vector<std::string>{"`timescale directive must be outside a module"});
}

TEST_F(TimescaleTest, TicksOfModuleDelays) {
  Read("1ns/1ns");
  tree_node* a = Module();
  Read("10ps/1ps");
  tree_node* b = Module();
  EXPECT_EQ(gTickPrecision, 12);
  EXPECT_EQ(timescale_ticks(5, false, false, a), 5000);
  EXPECT_EQ(std::floor(timescale_ticks(2.5, true, false, a)), 2500);
  EXPECT_EQ(std::floor(timescale_ticks(1.0004, true, false, a)), 1000);
  EXPECT_EQ(timescale_ticks(3, false, false, b), 30);
  EXPECT_EQ(timescale_ticks(5, false, true, a), 0);  // x or z in the delay
  EXPECT_DOUBLE_EQ(timescale_precision(a), 1000.0);

  Time64 t{0, 2500};
  EXPECT_DOUBLE_EQ(timescale_divide(&t, a), 2.5);
  EXPECT_EQ(t.low, 3u);
  t = Time64{0, 2499};
  timescale_divide(&t, a);
  EXPECT_EQ(t.low, 2u);
  // A module as fine as the tick, and one of 1 s under a 1 ps tick.
  Read("1ps/1ps");
  EXPECT_DOUBLE_EQ(timescale_precision(Module()), 1.0);
  Read("1s/1ps");
  EXPECT_DOUBLE_EQ(timescale_precision(Module()), 1e12);
}

TEST_F(TimescaleTest, ModulesKeepTheScaleInForceAndTheBackEndsDefault) {
  SetTimeScale(9, 12);
  tree_node* a = Module();
  EXPECT_EQ(MODULE_TIMEUNIT(a), 9);
  EXPECT_EQ(MODULE_TIMEPREC(a), 12);
  Read("1us/1ns");
  tree_node* b = Module();
  tree_node* c = Module();
  EXPECT_EQ(MODULE_TIMEUNIT(b), 6);
  EXPECT_EQ(MODULE_TIMEUNIT(c), 6);
  EXPECT_EQ(gTickPrecision, 12);  // the tick only grows finer
}

TEST(TimescaleText, Names) {
  char buf[16];
  struct Case {
    int code;
    const char* text;
  } cases[] = {{12, "1 ps"}, {8, "10 ns"}, {7, "100 ns"}, {0, "1 s"}, {1, "100 ms"}, {15, "1 fs"}, {3, "1 ms"}};
  for (const auto& c : cases) EXPECT_STREQ(timescale_string(c.code, buf), c.text) << c.code;
}

}  // namespace
