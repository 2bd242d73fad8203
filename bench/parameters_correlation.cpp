// Margins of setups and holds behind correlated delay chains, as a repaint
// asks for them: every constraint measures the distance between a data
// edge at the end of a chain of four delays and a clock edge at the end of
// another chain of four, all eight in one correlation group, so every
// distance is an exact search over 8! orderings unless its answer is kept.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "model/parameters/constraint.h"
#include "model/parameters/correlation.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmexprhost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace {

class TConstraintDiagram {
 public:
  // n data rows, each with a setup and a hold on the clock's last edge.
  explicit TConstraintDiagram(int n) {
    saved = gActiveDiagram();
    TActiveDiagram& a = gActiveDiagram();
    a.scrSignals = &rows;
    a.parmDatas = &values;
    a.parms = &parms;
    a.ids = &ids;
    a.props = &props;
    a.corGroups = &groups;
    auto* group = new TCorrelationGroup("G", 80);
    groups.addAtTail(group);
    auto value = [&](const std::string& name, const char* min, const char* max) {
      auto* v = new TParmData;
      v->SetName(name.c_str());
      v->SetMinExprStr(min);
      v->SetMaxExprStr(max);
      values.Add(v);
      group->AddParmData(v);
      return v;
    };
    std::vector<TParmData*> clockPath, dataPath;
    for (int i = 0; i < 4; ++i) {
      clockPath.push_back(value("tck" + std::to_string(i), "1", "3"));
      dataPath.push_back(value("tpd" + std::to_string(i), "2", "5"));
    }
    TParmData* tsu = value("tsu", "1", "NULL");
    TParmData* th = value("th", "1", "NULL");
    TSignal* clock = Chain("CLK", clockPath);
    for (int i = 0; i < n; ++i) {
      TSignal* data = Chain("D" + std::to_string(i), dataPath);
      auto* s = new TSetup(Edge(data, 4), Edge(clock, 4), tsu, false);
      s->Init();
      parms.Add(s);
      s->AddToEventParmLists();
      auto* h = new THold(Edge(clock, 4), Edge(data, 4), th, false);
      h->Init();
      parms.Add(h);
      h->AddToEventParmLists();
    }
  }
  ~TConstraintDiagram() {
    MovedEvents.Flush();
    parms.flush(1);
    values.flush(1);
    groups.flush(1);
    rows.Flush(true);
    gActiveDiagram() = saved;
  }

  TSmartEvent Edge(TSignal* row, long long n) {
    TSmartEvent e;
    e.SignalI = TSigObjIterator(rows);
    e.SignalI.findF(row);
    e.EventI = row->GetEventI(n);
    return e;
  }

  // One repaint's worth of margins.
  double Repaint() {
    double sum = 0.0;
    for (DListElement<TParm*>* e = parms.head.next; e != &parms.tail; e = e->next) {
      double a = 0.0, b = 0.0;
      e->item->GetMargins(a, b);
      sum += a + b;
    }
    return sum;
  }
  int Constraints() const { return parms.getItemsInContainer() - delays; }

 private:
  // A row of five edges, each placed from the one before by the values in
  // turn.
  TSignal* Chain(const std::string& name, const std::vector<TParmData*>& path) {
    auto* row = new TSignal(name.c_str(), '0');
    for (int i = 0; i <= 4; ++i) row->AddSingleBitEvent(i % 2 ? '0' : '1', 10.0 * i);
    rows.Add(row, true);
    for (int i = 0; i < 4; ++i) {
      auto* d = new TDelay(Edge(row, i), Edge(row, i + 1), path[static_cast<std::size_t>(i)], false);
      parms.Add(d);
      d->AddToEventParmLists();
      ++delays;
    }
    return row;
  }

  TActiveDiagram saved;
  TSigObjList rows{true};
  TLibrary values;
  DList<TCorrelationGroup*> groups;
  TParmList parms{true};
  TIdHash ids;
  TPropList props;
  int delays = 0;
};

// The steady state: nothing changed since the last repaint.
void BM_MarginsPerRepaint(benchmark::State& state) {
  TScopedParmExprHost exprHost;
  TConstraintDiagram diagram(static_cast<int>(state.range(0)));
  ClearCorrelationCache();
  benchmark::DoNotOptimize(diagram.Repaint());
  for (auto _ : state) benchmark::DoNotOptimize(diagram.Repaint());
  state.counters["constraints"] = diagram.Constraints();
}
BENCHMARK(BM_MarginsPerRepaint)->Arg(1000)->Unit(benchmark::kMillisecond);

// The first repaint after a change of the delays: every answer computed
// afresh (the constraints share their chains' values, so the search runs
// once for the setups' and once for the holds' layout).
void BM_MarginsFirstRepaint(benchmark::State& state) {
  TScopedParmExprHost exprHost;
  TConstraintDiagram diagram(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ClearCorrelationCache();
    benchmark::DoNotOptimize(diagram.Repaint());
  }
  state.counters["constraints"] = diagram.Constraints();
}
BENCHMARK(BM_MarginsFirstRepaint)->Arg(1000)->Unit(benchmark::kMillisecond);

// The two exact searches over 8! orderings of one setup and one hold,
// nothing kept.
void BM_ExactSearchesOfOneSetupAndHold(benchmark::State& state) {
  TScopedParmExprHost exprHost;
  TConstraintDiagram diagram(1);
  for (auto _ : state) {
    ClearCorrelationCache();
    benchmark::DoNotOptimize(diagram.Repaint());
  }
}
BENCHMARK(BM_ExactSearchesOfOneSetupAndHold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
