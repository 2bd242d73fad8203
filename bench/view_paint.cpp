// A full-width paint of one signal row of 10^6 events at five zoom levels,
// from one pixel per event to the whole row in the window.  Each paint must
// fit a frame (16 ms): the cost follows the visible events and pixels, not
// the row's length.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "core/active.h"
#include "graphics/dcgd.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "options/style.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/qt/qtdc.h"
#include "view/drawwnd.h"

namespace {

constexpr long long kEvents = 1000000;
constexpr double kStep = 100.0;  // base units between events
constexpr int kWidth = 1000;

struct TRow {
  TRow() {
    saved = gActiveDiagram();
    if (!GetOptions()) options = std::make_unique<TOptions>();
    GetOptions()->SignalHeight = 20;
    gActiveDiagram().scrSignals = &rows;
    SetSignalHost(&host);
    signal = new TSignal("S", '\0');
    for (long long i = 0; i < kEvents; ++i) signal->AddSingleBitEvent(i % 2 ? '1' : '0', kStep * (i + 1));
    rows.Add(signal, true);
    wnd.Client = TRect(0, 0, kWidth, 40);
    wnd.Install();
    TSignalObj::InitSignalPens();
  }
  ~TRow() {
    wnd.Uninstall();
    rows.Flush(true);
    SetSignalHost(nullptr);
    gActiveDiagram() = saved;
  }
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TSigObjList rows{true};
  TRowListSignalHost host;
  TSignal* signal = nullptr;
  TDrawWndCore wnd;
};

void BM_PaintRow(benchmark::State& state) {
  static TRow row;
  const double eventsPerPixel = static_cast<double>(state.range(0));
  const bool slanted = state.range(1) != 0;
  GetDiagramStyle()->SlantedEdges = slanted;
  TDrawWndCore& w = row.wnd;
  w.TimePerPixel = kStep * eventsPerPixel;
  const double span = w.TimePerPixel * kWidth;
  // The view stands in the middle of the row unless the row fills it.
  const double t0 = span >= kStep * kEvents ? 0.0 : kStep * kEvents / 2;
  w.SetFirstVisibleTime(t0);
  w.CalcLastVisibleTime();
  QImage image(kWidth, 40, QImage::Format_RGB32);
  auto dc = kv::qt::CreateImageDC(image);
  TDCGD gd(dc.get());
  TSigObjIterator it(row.rows);
  it.GoNextValidSkipHid();
  for (auto _ : state) {
    row.signal->Show(gd, w.FirstVisibleTime, w.LastVisibleTime, it);
  }
  state.counters["events/px"] = eventsPerPixel;
}
BENCHMARK(BM_PaintRow)
    ->ArgsProduct({{1, 10, 100, 316, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
