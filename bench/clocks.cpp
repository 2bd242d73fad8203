// Clocks and the row list: walking a clock row edge by edge (the cost per
// edge must not grow with the number of edges walked, nor much with the
// real events the clock carries), finding the edge at a time, and finding
// rows by name in a list of 10^5 rows.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/active.h"
#include "model/events/clockblock.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"

namespace {

// An active diagram of its own for the benchmarks.
struct TDiagram {
  TDiagram() {
    gActiveDiagram().scrSignals = &rows;
    SetSignalHost(&host);
  }
  ~TDiagram() {
    rows.Flush(true);
    gActiveDiagram().scrSignals = nullptr;
    SetSignalHost(nullptr);
  }
  TClock* AddClock(const char* name) {
    auto* c = new TClock(false);
    c->SetName(name);
    rows.Add(c, true);
    c->MakeDefault(100);
    c->SetPeriodExprStr("100");
    c->SetDutyExprStr("40");
    c->SetOffsetExprStr("7");
    c->SetMaxUncertRiseExprStr("2");
    return c;
  }
  TSigObjList rows{true};
  TRowListSignalHost host;
};

// Every edge: its times, state and value, then the step.
void BM_WalkClockEdges(benchmark::State& state) {
  TDiagram d;
  TClock* c = d.AddClock("clk");
  const long long edges = state.range(0);
  const long long realEvery = state.range(1);
  if (realEvery > 0)
    for (long long n = 0; n < edges; n += realEvery) c->GetEventI(n).SetExStateRaw("v");
  double sum = 0.0;
  for (auto _ : state) {
    TEventIterator it = c->GetFirstEventI();
    for (long long n = 0; n < edges; ++n) {
      sum += it.GetMinTime() + it.GetMaxTime() + it.GetState() + *it.GetExStateRaw();
      it.GoNext();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * edges);
  state.counters["real_events"] = static_cast<double>(c->GetClockEventBlock()->CountRealEvents());
  state.counters["ns_per_edge"] =
      benchmark::Counter(static_cast<double>(state.iterations() * edges), benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkClockEdges)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 100})  // 10^4 real events
    ->Unit(benchmark::kMillisecond);

// The edge at a random time, as positioning a cursor needs it.
void BM_EdgeAtTime(benchmark::State& state) {
  TDiagram d;
  TClock* c = d.AddClock("clk");
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> times(0.0, 1e12);
  long long sum = 0;
  for (auto _ : state) sum += c->CalcEventNumAtTime(times(random));
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EdgeAtTime);

// GetSignal in a list of 10^5 rows named like the nets of a large design.
void BM_NameLookup(benchmark::State& state) {
  TDiagram d;
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i) {
    names.push_back("top.core.u" + std::to_string(i % 97) + ".data[" + std::to_string(i) + "]");
    d.rows.FastAddWithoutSetRange(new TSignal(names.back().c_str(), '0'));
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, count - 1);
  std::size_t found = 0;
  for (auto _ : state) found += d.rows.GetSignal(names[pick(random)].c_str()) != nullptr;
  if (found != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a row was not found");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameLookup)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
