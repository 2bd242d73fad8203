// Expressions run through the engine's code lists: 10^7 evaluations of one
// expression over 32-bit and over 128-bit registers, compiled from source
// like any expression of a design.
#include <benchmark/benchmark.h>

#include <string>

#include "zemblsrc/client.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/display.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

namespace {

class TQuietClient : public TZemblClient {
 public:
  void ReportWriteLine(const char*) override {}
};

// (((a + b) * c ^ d) - a) >> 3 == e, and its select and concatenation mix.
void BM_CodeList(benchmark::State& state, const char* expr) {
  TQuietClient client;
  SetZemblClient(&client);
  InitVerilog();
  init_tree();
  init_macro();
  fill_mask_tables();
  const long w = state.range(0);
  const std::string msb = std::to_string(w - 1);
  const std::string src = "module m;\nreg [" + msb + ":0] a, b, c, d, e;\ninitial begin\n" +
                          "a = 'h1234567; b = 'h89abcdef; c = 'h5; d = 'h7777; e = 'h42;\n$display(\"%b\", " +
                          expr + ");\nend\nendmodule\n";
  client.SetInputFileName("bench.v");
  init_lex();
  stream_close(gFin.fStream);
  gFin.fStream = fopenbuf(src.c_str(), long(src.size()));
  prog_parse();
  build_hierarchy();
  BuildHierarchyForTopLevel();
  if (!gTopLevel || gErrorCount) {
    state.SkipWithError("the module did not compile");
    return;
  }
  tree_node* body = TREE_OPERAND(TREE_PURPOSE(BLOCK_BODY(gTopLevel)), 0);
  tree_node* display = TREE_OPERAND(body, 0);
  while (display && display->code != SYS_TASK_STMT) display = display->chain;
  tree_node* arg = SYSTASK_ARGS(display)->chain;
  code_list c = pass3_expr(TREE_PURPOSE(arg));
  stack_allocate();
  long width = 0;
  for (auto _ : state) benchmark::DoNotOptimize(eval_(c, &width));
  state.SetItemsProcessed(state.iterations());
  InitVerilog();
  SetZemblClient(nullptr);
}

BENCHMARK_CAPTURE(BM_CodeList, arithmetic, "(((a + b) * c ^ d) - a) >> 3 == e")
    ->Arg(32)->Arg(128)->Iterations(10000000);
BENCHMARK_CAPTURE(BM_CodeList, selects, "{a[7:0], b[15:4]} + (c[3] ? d : e)")
    ->Arg(32)->Arg(128)->Iterations(10000000);

}  // namespace

BENCHMARK_MAIN();
