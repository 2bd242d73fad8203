// A whole paint of the waveform window (a real widget, painted offscreen)
// over a diagram of 500 rows of 10^4 events each, from a close zoom to the
// whole rows in the window.  Each paint must fit one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "core/active.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "view/ui/dgmwindow.h"

namespace {

constexpr int kRows = 500;
constexpr long long kEvents = 10000;
constexpr double kStep = 100.0;  // base units between events
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

struct TDiagram {
  TDiagram() {
    saved = gActiveDiagram();
    if (!GetOptions()) options = std::make_unique<TOptions>();
    GetOptions()->SignalHeight = 20;
    gActiveDiagram().scrSignals = &rows;
    gActiveDiagram().parms = nullptr;
    gActiveDiagram().attachables = nullptr;
    SetSignalHost(&host);
    for (int r = 0; r < kRows; ++r) {
      auto* s = new TSignal(("S" + std::to_string(r)).c_str(), '\0');
      for (long long i = 0; i < kEvents; ++i) s->AddSingleBitEvent((i + r) % 2 ? '1' : '0', kStep * (i + 1));
      rows.Add(s, true);
    }
    TSignalObj::InitSignalPens();
    wnd = std::make_unique<TDrawWnd>(nullptr);
    wnd->resize(kWidth, kHeight);
  }
  ~TDiagram() {
    wnd.reset();
    rows.Flush(true);
    SetSignalHost(nullptr);
    gActiveDiagram() = saved;
  }
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TSigObjList rows{true};
  TRowListSignalHost host;
  std::unique_ptr<TDrawWnd> wnd;
};

void BM_PaintWindow(benchmark::State& state) {
  static TDiagram d;
  TDrawWndCore& w = d.wnd->Core();
  // Pixels per event, or (0) the whole rows across the window.
  const double pxPerEvent = static_cast<double>(state.range(0));
  w.TimePerPixel = pxPerEvent > 0 ? kStep / pxPerEvent : kStep * (kEvents + 1) / kWidth;
  w.SetFirstVisibleTime(pxPerEvent > 0 ? kStep * kEvents / 2 : 0.0);
  w.CalcLastVisibleTime();
  w.CalcRepaintingNeeded(true);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    d.wnd->render(&image);
  }
  state.counters["rows painted"] = static_cast<double>(kHeight / w.RowUnit());
}
BENCHMARK(BM_PaintWindow)->Arg(10)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
