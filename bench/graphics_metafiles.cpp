// The metafile writers at volume: a million CGM lines encoded and written
// out (the element buffer doubles as it grows), and a hundred thousand
// Windows-metafile records through the metafile device.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "graphics/cgm.h"
#include "graphics/wmfgd.h"

namespace {

void BM_CgmLines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    cdImagePtr im = cdImageCreate(32000, 32000);
    for (int i = 0; i < n; ++i) cdLine(im, i % 30000, (i * 7) % 30000, (i * 13) % 30000, (i * 3) % 30000);
    std::FILE* f = std::fopen("/dev/null", "wb");
    cdImageCgm(im, f);
    std::fclose(f);
    bytes = static_cast<std::size_t>(cdImageLength(im));
    cdImageDestroy(im);
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CgmLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WmfRecords(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::size_t records = 0;
  for (auto _ : state) {
    TWMFGD gd("", 6.4f);
    gd.SetBoundingBox(TRect(0, 0, 30000, 30000));
    for (int i = 0; i < n; ++i) gd.LineTo(i % 30000, (i * 7) % 30000);
    records = gd.Recording()->RecordCount();
    DeleteMetaFilePict(gd.GetMetaFilePict());
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WmfRecords)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
