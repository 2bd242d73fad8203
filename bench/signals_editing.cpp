// Cross-signal operations on large waveforms: an edge walk over many rows,
// comparing two long rows, and shoving every event after a time.  Each must
// stay linear in the events it touches.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/active.h"
#include "model/parameters/smartevent.h"
#include "model/signals/edgewalk.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"

namespace {

struct TDiagram {
  TDiagram() {
    gActiveDiagram().scrSignals = &rows;
    if (!GetOptions()) options = std::make_unique<TOptions>();
  }
  ~TDiagram() {
    MovedEvents.Flush();
    rows.Flush(true);
    gActiveDiagram().scrSignals = nullptr;
  }
  TSignal* AddSignal(const char* name, long long events, double step, double offset) {
    auto* s = new TSignal(name, '\0');
    for (long long i = 0; i < events; ++i) s->AddSingleBitEvent(i % 2 ? '1' : '0', offset + step * (i + 1));
    rows.Add(s, true);
    return s;
  }
  TSigObjList rows{true};
  std::unique_ptr<TOptions> options;
};

// 1000 rows of 10^4 events each, edges interleaved across the rows.
void BM_EdgeWalk(benchmark::State& state) {
  const int rowsCount = static_cast<int>(state.range(0));
  const long long events = state.range(1);
  TDiagram d;
  for (int r = 0; r < rowsCount; ++r) d.AddSignal("s", events, 10.0, r * 0.001);
  long long handed = 0;
  for (auto _ : state) {
    TEdgeWalkMarks marks = StartGetNextEdgeAfter(d.rows, 0.0, kEdgeAtMin);
    double t = 0.0;
    TSigObjIterator row;
    TEventIterator edge;
    int isMin = 0;
    // A bounded stretch of the walk: every call costs one step per row.
    for (int i = 0; i < 10000; ++i) {
      t = GetNextEdge(d.rows, t, marks, row, edge, isMin);
      if (t == kNoMoreEdges) break;
      ++handed;
    }
    EndGetNextEdge(d.rows, marks);
  }
  state.counters["edges/s"] = benchmark::Counter(static_cast<double>(handed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EdgeWalk)->Args({1000, 10000})->Args({100, 10000})->Unit(benchmark::kMillisecond);

void BM_CompareRows(benchmark::State& state) {
  const long long events = state.range(0);
  TDiagram d;
  TSignal* reference = d.AddSignal("a", events, 10.0, 0.0);
  // Every 100th edge of the compared row is 3 units late.
  TSignal* compared = new TSignal("a", '\0');
  for (long long i = 0; i < events; ++i)
    compared->AddSingleBitEvent(i % 2 ? '1' : '0', 10.0 * (i + 1) + (i % 100 == 0 ? 3.0 : 0.0));
  d.rows.Add(compared, true);
  compared->SetSignalActionType(kActionCompare);
  for (auto _ : state) benchmark::DoNotOptimize(compared->Compare(reference));
  state.SetComplexityN(events);
}
BENCHMARK(BM_CompareRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ShoveAllEventsAfter(benchmark::State& state) {
  const long long events = state.range(0);
  TDiagram d;
  TSignal* s = d.AddSignal("s", events, 10.0, 0.0);
  for (auto _ : state) {
    // From the middle on: half the row moves.
    TEventIterator::ShoveFlag = true;
    s->ShoveAllEventsAfter(events * 5.0, 1.0);
    TEventIterator::ShoveFlag = false;
    state.PauseTiming();
    MovedEvents.Flush();
    state.ResumeTiming();
  }
  state.SetComplexityN(events);
}
BENCHMARK(BM_ShoveAllEventsAfter)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
