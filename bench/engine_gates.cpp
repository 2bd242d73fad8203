// Gate events and gate evaluation: the queue with many gates pending over
// a few delays, an input change of a wide counting gate, and a step of a
// sequential primitive's table, as a gate-level design runs them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "zemblsrc/client.h"
#include "zemblsrc/gateq.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/udp.h"

using namespace zembl;

namespace {

void Fresh() {
  InitVerilog();
  init_tree();
  init_macro();
  fill_mask_tables();
}

tree_node* Gate(int kind, int n, tree_node* udp = nullptr) {
  tree_node* g = make_node(GATE_INSTANCE);
  g->type = uint8_t(kind);
  tree_node* inputs = nullptr;
  for (int i = n - 1; i >= 0; --i) {
    inputs = tree_cons(nullptr, g, inputs);
    TERMINAL_INDEX(inputs) = uint8_t(i);
  }
  GATE_INPUTS(g) = inputs;
  GATE_OUTPUTS(g) = tree_cons(nullptr, g, nullptr);
  if (udp) GATE_UDP_DEF(g) = udp;
  gate_start_state(g);
  if (udp) GATE_UDP_INDEX(g) = udp_start_index(g);
  return g;
}

// n gates always pending at delays of 1 to 3; one iteration takes the next
// due gate and queues it again, moving time on when a slot is spent.
void BM_GateQueue(benchmark::State& state) {
  Fresh();
  const int n = int(state.range(0));
  std::mt19937 rng(11);
  std::vector<tree_node*> gates;
  for (int i = 0; i < n; ++i) {
    gates.push_back(Gate(GATE_AND_TYPE, 2));
    ScheduleGate(gates.back(), Time64{0, 1 + uint32_t(rng() % 3)});
  }
  for (auto _ : state) {
    tree_node* g = RemoveNextReadyGate();
    if (!g) {
      Time64 t;
      GateEarliestTime(&t);
      gCurrentTime = t;
      g = RemoveNextReadyGate();
    }
    ScheduleGate(g, Time64{0, 1 + uint32_t(rng() % 3)});
  }
  state.SetItemsProcessed(state.iterations());
  Fresh();
}
BENCHMARK(BM_GateQueue)->Arg(16)->Arg(10000);

// Random changes of one input of an and gate of n inputs.
void BM_CountingGate(benchmark::State& state) {
  Fresh();
  const int n = int(state.range(0));
  tree_node* g = Gate(GATE_AND_TYPE, n);
  std::vector<tree_node*> inputs;
  for (tree_node* t = GATE_INPUTS(g); t; t = t->chain) inputs.push_back(t);
  std::mt19937 rng(5);
  for (auto _ : state) benchmark::DoNotOptimize(gate_input_change(g, inputs[rng() % n], int(rng() % 4)));
  state.SetItemsProcessed(state.iterations());
  Fresh();
}
BENCHMARK(BM_CountingGate)->Arg(2)->Arg(63);

const char kDff[] =
    "primitive dff(q, clk, d); output q; reg q; input clk, d; initial q = 0;\n"
    "table (01) 0 : ? : 0; (01) 1 : ? : 1; (?0) ? : ? : -; ? * : ? : -; endtable endprimitive\n";

// A flip-flop primitive with its clock and data toggling.
void BM_UdpStep(benchmark::State& state) {
  Fresh();
  init_lex();
  stream_close(gFin.fStream);
  gFin.fStream = fopenbuf(kDff, long(std::strlen(kDff)));
  GetZemblClient()->SetInputFileName("dff.v");
  prog_parse();
  tree_node* g = Gate(kUdpGateType, 2, TREE_PURPOSE(gModuleList));
  tree_node* clk = GATE_INPUTS(g);
  tree_node* d = clk->chain;
  int step = 0;
  for (auto _ : state) {
    const int s = step++;
    benchmark::DoNotOptimize(gate_input_change(g, (s & 1) ? clk : d, (s >> 1) & 1));
  }
  state.SetItemsProcessed(state.iterations());
  Fresh();
}
BENCHMARK(BM_UdpStep);

}  // namespace

BENCHMARK_MAIN();
