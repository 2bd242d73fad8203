// The process scheduler: many processes waiting on delays, each woken in
// turn, as a clocked design with many always blocks runs.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "zemblsrc/sched.h"
#include "zemblsrc/shell.h"

using namespace zembl;

namespace {

// n processes each wait a random delay of 1..1000 and wait again when woken;
// one iteration dispatches one wake-up.
void BM_WaitOnTime(benchmark::State& state) {
  InitVerilog();
  const int n = int(state.range(0));
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> delay(1, 1000);
  for (int i = 0; i < n; ++i) Schedule(Time64{0, delay(rng)}, BuildSCallBack(nullptr, EVENT_LIST), 0);
  dispatcher(NO_LIST);
  for (auto _ : state) {
    SCB* cur = gReadyList;
    if (time64_compare(cur->time, gCurrentTime) > 0) set_simulation_time(&cur->time);
    WaitOnTime(Time64{0, delay(rng)}, nullptr);
  }
  state.SetItemsProcessed(state.iterations());
  init_sched();
}
BENCHMARK(BM_WaitOnTime)->Arg(10)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
