// The cost of one dumped value change: the marker's call into the dump
// writer, the value line of a 1-bit, 16-bit and 128-bit register with its
// identifier code, written into a stream that goes to /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "zemblsrc/io.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/vcd.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

namespace {

void BM_DumpValueChange(benchmark::State& state) {
  InitVerilog();
  init_tree();
  fill_mask_tables();
  const uint32_t w = uint32_t(state.range(0));
  tree_node* decl = make_node(w == 1 ? REG_SCALAR_DECL : REG_VECTOR_DECL);
  decl->width = w;
  std::mt19937 rng(5);
  // A few values to cycle through, so the digits change as they would.
  std::vector<std::vector<group>> values(16, std::vector<group>(size_t(top_group(w)) + 1));
  for (auto& v : values)
    for (auto& g : v) g = group{uint32_t(rng()), uint32_t(rng()) & uint32_t(rng()) & uint32_t(rng())};
  std::vector<group> storage(values[0]);
  DECL_STORAGE(decl) = storage.data();
  gDumpFile = std::fopen("/dev/null", "w");
  std::vector<char> buffer(1 << 18);
  std::setvbuf(gDumpFile, buffer.data(), _IOFBF, buffer.size());
  size_t k = 0;
  for (auto _ : state) {
    std::copy(values[k & 15].begin(), values[k & 15].end(), storage.begin());
    dumpvars_dump(decl, reinterpret_cast<void*>(uintptr_t(k & 1023)));
    ++k;
  }
  std::fclose(gDumpFile);
  gDumpFile = nullptr;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DumpValueChange)->Arg(1)->Arg(16)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
