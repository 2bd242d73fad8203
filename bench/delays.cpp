// Delays under load: a chain of delays, each ending where the next starts,
// follows a move of its first edge; and the lock and loop walks along the
// same chain.  The chain is worked off from a queue, so its length is not
// limited by the stack.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmexprhost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace {

// A diagram of one row with n + 1 edges 5 units apart and n delays of one
// shared value (5, 5) from each edge to the next.
class TChain {
 public:
  explicit TChain(int n) : fDelays(n) {
    saved = gActiveDiagram();
    TActiveDiagram& a = gActiveDiagram();
    a.scrSignals = &rows;
    a.parmDatas = &values;
    a.parms = &parms;
    a.ids = &ids;
    a.props = &props;
    row = new TSignal("R", '0');
    for (int i = 0; i <= n; ++i) row->AddSingleBitEvent(i % 2 ? '0' : '1', 5.0 * i);
    rows.Add(row, true);
    auto* tpd = new TParmData;
    tpd->SetName("tpd");
    tpd->SetMinExprStr("5");
    tpd->SetMaxExprStr("5");
    values.Add(tpd);
    TSmartEvent from = Edge(0);
    for (int i = 0; i < n; ++i) {
      TSmartEvent to = from;
      to.EventI.GoNext();
      auto* d = new TDelay(from, to, tpd, false);
      parms.Add(d);
      d->AddToEventParmLists();
      from = to;
    }
  }
  ~TChain() {
    MovedEvents.Flush();
    parms.flush(1);
    values.flush(1);
    rows.Flush(true);
    gActiveDiagram() = saved;
  }

  TSmartEvent Edge(long long n) {
    TSmartEvent e;
    e.SignalI = TSigObjIterator(rows);
    e.SignalI.findF(row);
    e.EventI = row->GetEventI(n);
    return e;
  }
  TDelay* FirstDelay() { return static_cast<TDelay*>(parms.head.next->item); }
  int Delays() const { return fDelays; }

 private:
  TActiveDiagram saved;
  TSigObjList rows{true};
  TLibrary values;
  TParmList parms{true};
  TIdHash ids;
  TPropList props;
  TSignal* row = nullptr;
  int fDelays;
};

void BM_ChainFollowsItsFirstEdge(benchmark::State& state) {
  TScopedParmExprHost exprHost;
  TChain chain(static_cast<int>(state.range(0)));
  TSmartEvent first = chain.Edge(0);
  TSmartEvent last = chain.Edge(chain.Delays());
  double t = 0.0;
  for (auto _ : state) {
    t = t == 0.0 ? 1.0 : 0.0;
    first.EventI.SetMinTime(t);
    first.EventI.SetMaxTime(t);
    first.EventI.NotifyParms(nullptr);
    state.PauseTiming();
    if (last.EventI.GetMaxTime() != t + 5.0 * chain.Delays()) state.SkipWithError("the chain did not follow");
    MovedEvents.Flush();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * chain.Delays());
}
BENCHMARK(BM_ChainFollowsItsFirstEdge)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LockAndLoopWalksAlongTheChain(benchmark::State& state) {
  TScopedParmExprHost exprHost;
  TChain chain(static_cast<int>(state.range(0)));
  TSmartEvent first = chain.Edge(0);
  chain.Edge(chain.Delays()).EventI.SetEdgeLockedDirect(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(first.EventI.IsEdgeLocked());
    benchmark::DoNotOptimize(chain.FirstDelay()->FormsDelayLoopStart());
  }
  state.SetItemsProcessed(state.iterations() * chain.Delays());
}
BENCHMARK(BM_LockAndLoopWalksAlongTheChain)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
