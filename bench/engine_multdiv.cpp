// Multi-word arithmetic: 1024-bit division and multiplication.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "zemblsrc/multdiv.h"
#include "zemblsrc/shell.h"

using namespace zembl;

namespace {

std::vector<group> Random(int digits, int significant, std::mt19937& rng) {
  std::vector<group> g(size_t(digits), group{0, 0});
  for (int i = 0; i < significant; ++i) g[size_t(i)].aval = rng() | (i == significant - 1 ? 0x80000000u : 0);
  return g;
}

void BM_Divide1024(benchmark::State& state) {
  InitVerilog();
  std::mt19937 rng(1);
  const int dk = int(state.range(0)) / 32;
  auto a = Random(32, 32, rng), b = Random(32, dk, rng);
  std::vector<group> q(32), r(32);
  gMaxMultAcc = gMaxDivAcc = 31;
  alloc_multdiv();
  for (auto _ : state) {
    NN_Div(q.data(), r.data(), a.data(), 32, b.data(), 32, true);
    benchmark::DoNotOptimize(q.data());
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Divide1024)->Arg(64)->Arg(512)->Arg(1000);

void BM_Multiply1024(benchmark::State& state) {
  InitVerilog();
  std::mt19937 rng(2);
  auto a = Random(32, 32, rng), b = Random(32, 32, rng);
  std::vector<group> p(32);
  gMaxMultAcc = gMaxDivAcc = 31;
  alloc_multdiv();
  for (auto _ : state) {
    NN_Mult(p.data(), a.data(), b.data(), 32);
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Multiply1024);

}  // namespace

BENCHMARK_MAIN();
