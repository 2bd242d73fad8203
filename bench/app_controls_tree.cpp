// The tree-list control with many rows: filling it row by row (append, then
// set the level, as the callers do) and expanding every level must grow
// linearly.  Run at 10^4 and 10^5 rows and compare the times per row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/sfttree.h"

namespace {

// Scopes of `width` signals under one top row: the import dialog's shape.
void Fill(TSftTree& t, int rows, int width) {
  for (int i = 0; i < rows; ++i) {
    const int r = t.AddString(i == 0 ? "top" : (i % (width + 1) == 1 ? "scope" : "signal"));
    t.SetItemLevel(r, i == 0 ? 0 : (i % (width + 1) == 1 ? 1 : 2));
  }
}

void BM_TreeFillAndExpand(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  for (auto _ : state) {
    TSftTree t(nullptr, 1, 0, 0, 400, 600);
    t.show();
    Fill(t, rows, width);
    t.Expand(0, true, true);
    // Lay out and paint what is shown, as a visible tree would.
    t.grab();
    benchmark::DoNotOptimize(t.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
// Wide scopes (100 signals each) and one scope holding every row.
BENCHMARK(BM_TreeFillAndExpand)
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Args({10000, 1000000})
    ->Args({100000, 1000000})
    ->Unit(benchmark::kMillisecond);

// Changing a level inside a filled tree costs the rows after it.
void BM_TreeLevelChangeAtTheEnd(benchmark::State& state) {
  TSftTree t(nullptr, 1, 0, 0, 400, 600);
  Fill(t, static_cast<int>(state.range(0)), 100);
  const int last = t.GetCount() - 1;
  int level = 1;
  for (auto _ : state) {
    t.SetItemLevel(last, level);
    level = level == 1 ? 2 : 1;
  }
}
BENCHMARK(BM_TreeLevelChangeAtTheEnd)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
