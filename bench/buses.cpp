// Edges and buses: dragging the first of many edges past all the others
// and unkinking the row; drawing a 32-member bus whose members carry 10^5
// events each, zoomed out (dense bars) and zoomed in (a few edges on the
// screen).  Neither may grow with the square of the events.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "core/active.h"
#include "graphics/dcgd.h"
#include "model/parameters/smartevent.h"
#include "model/signals/bus.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/qt/qtdc.h"

namespace {

struct TDiagram {
  TDiagram() {
    gActiveDiagram().scrSignals = &rows;
    SetSignalHost(&host);
    SetRowsHost(&rowsHost);
    if (!GetOptions()) options = std::make_unique<TOptions>();
    GetOptions()->NoEventOverlap = true;
  }
  ~TDiagram() {
    MovedEvents.Flush();
    rows.Flush(true);
    gActiveDiagram().scrSignals = nullptr;
    SetSignalHost(nullptr);
    SetRowsHost(nullptr);
  }
  TSignal* AddSignal(const char* name, long long events, double step, double offset) {
    auto* s = new TSignal(name, '\0');
    for (long long i = 0; i < events; ++i) s->AddSingleBitEvent(i % 2 ? '1' : '0', offset + step * (i + 1));
    rows.Add(s, true);
    return s;
  }
  TSigObjList rows{true};
  TRowListSignalHost host;
  IRowsHost rowsHost;
  std::unique_ptr<TOptions> options;
};

void BM_DragFirstEdgePastAll(benchmark::State& state) {
  const long long n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    TDiagram d;
    TSignal* s = d.AddSignal("S", n, 10.0, 0.0);
    TSigObjIterator row(d.rows);
    TSmartEvent e(row, s->GetFirstEventI());
    state.ResumeTiming();
    e.ShoveToMin(10.0 * n + 100.0);
    UnkinkDiagram(false);
    benchmark::DoNotOptimize(s->GetLastEventTime());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DragFirstEdgePastAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DrawBus(benchmark::State& state) {
  const long long events = state.range(0);
  const bool zoomedOut = state.range(1) != 0;
  TDiagram d;
  TSigObjList sel(false);
  for (int m = 0; m < 32; ++m) sel.Add(d.AddSignal("M", events, 100.0, m * 3.0), true);
  auto* bus = new TBus(sel, true);
  sel.Flush(false);
  d.rows.Add(bus, true);
  const double span = events * 100.0;
  const int width = 1000;
  d.rowsHost.TimePerPixel = zoomedOut ? span / width : 10.0;
  QImage image(width, 60, QImage::Format_RGB32);
  auto dc = kv::qt::CreateImageDC(image);
  TDCGD gd(dc.get());
  TSigObjIterator row(d.rows);
  row.findF(bus);
  const double t1 = d.rowsHost.PixelsToTime(width);
  double t0 = 0.0;
  for (auto _ : state) {
    // Zoomed in, each paint shows the next part of the waveform, as a
    // scroll does; the member cursors follow.
    bus->Show(gd, t0, zoomedOut ? t1 : t0 + (t1 - 0.0), row);
    if (!zoomedOut) {
      t0 += t1;
      if (t0 + t1 > span) t0 = 0.0;
    }
  }
}
BENCHMARK(BM_DrawBus)->Args({10000, 1})->Args({100000, 1})->Args({10000, 0})->Args({100000, 0})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
