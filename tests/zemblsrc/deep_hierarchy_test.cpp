// A hierarchy deeper than the stack the engine runs on ends the compile with
// an error that says so, never with a crash of the program around it.
#include <pthread.h>

#include <string>

#include "engine_fixture.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

namespace {

struct DeepHierarchy : enginetest::EngineTest {
  struct Run {
    int parsed = -1;
    int code = -1;  // the engine's exit code, -1 when the elaboration returned
  };
  static void* Elaborate(void* p) {
    auto* run = static_cast<Run*>(p);
    run->parsed = prog_parse();
    try {
      build_hierarchy();
      BuildHierarchyForTopLevel();
    } catch (int code) {
      run->code = code;
    }
    return nullptr;
  }
  // Elaborates the text on a thread whose stack has the size given.
  Run OnStack(const std::string& text, size_t stack) {
    Source(text);
    Run run;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, &DeepHierarchy::Elaborate, &run), 0);
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    return run;
  }
};

std::string Chain(int levels) {
  std::string text = "module top;\n  level0 u();\nendmodule\n";
  for (int i = 0; i < levels; ++i) {
    text += "module level" + std::to_string(i) + ";\n  reg r;\n";
    if (i + 1 < levels) text += "  level" + std::to_string(i + 1) + " u();\n";
    text += "endmodule\n";
  }
  return text;
}

TEST_F(DeepHierarchy, TooDeepForTheStackIsAnErrorOfTheCompile) {
  const Run run = OnStack(Chain(20000), size_t(4) << 20);
  EXPECT_EQ(run.parsed, 0);
  EXPECT_EQ(run.code, 1);
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors().back(), "The design's hierarchy is too deep for the simulator's stack");
}

TEST_F(DeepHierarchy, AStackLargeEnoughTakesItWhole) {
  const Run run = OnStack(Chain(2000), size_t(512) << 20);
  EXPECT_EQ(run.parsed, 0);
  EXPECT_EQ(run.code, -1);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

}  // namespace
