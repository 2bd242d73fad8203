// A diagram of 5000 rows and 2·10^6 events printed to EPS at "Pages to
// Scale to" 1 and 4.  Each page draws only its own time window, so four
// pages across cost about what one page of the same events costs, not four
// times as much; the page count and the EPS size are reported with the time.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/active.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/printsettings.h"
#include "options/style.h"
#include "print/printer.h"
#include "view/drawwnd.h"

namespace {

constexpr int kRows = 5000;
constexpr int kEventsPerRow = 400;  // 2·10^6 events in all
constexpr double kStep = 100.0;     // base units between events

struct TDiagram {
  TDiagram() {
    saved = gActiveDiagram();
    dir = std::filesystem::temp_directory_path().string() + "/kvprintbench.XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    options = std::make_unique<TOptions>();
    options->SignalHeight = 20;
    gActiveDiagram().scrSignals = &rows;
    gActiveDiagram().style = &style;
    style.SlantedEdges = false;
    SetSignalHost(&host);
    for (int r = 0; r < kRows; ++r) {
      auto* s = new TSignal(("S" + std::to_string(r)).c_str(), '\0');
      // Rows shifted against each other, as imported data would be.
      const double shift = (r % 7) * 11.0;
      for (int i = 0; i < kEventsPerRow; ++i) s->AddSingleBitEvent(i % 2 ? '1' : '0', shift + kStep * (i + 1));
      rows.Add(s, true);
    }
    wnd.TimePerPixel = 1.0;
    wnd.Client = TRect(0, 0, 1000, 600);
    wnd.Install();
    TSignalObj::InitSignalPens();
    printer = std::make_unique<TMyPrinter>(&settings);
    printer->DrawWnd = &wnd;
    settings.EntireTime = 0;
    TMyString to;
    TFixTime(kStep * (kEventsPerRow + 1)).StrValue(to);
    TTimingPrintSettings::SetField(settings.ToTime, to);
  }
  ~TDiagram() {
    printer.reset();
    wnd.Uninstall();
    rows.Flush(true);
    SetSignalHost(nullptr);
    gActiveDiagram() = saved;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TActiveDiagram saved;
  std::string dir;
  std::unique_ptr<TOptions> options;
  TDiagramStyle style;
  TSigObjList rows{true};
  TRowListSignalHost host;
  TDrawWndCore wnd;
  TTimingPrintSettings settings;
  std::unique_ptr<TMyPrinter> printer;
};

void BM_PrintEps(benchmark::State& state) {
  static TDiagram d;
  const std::string pages = std::to_string(state.range(0));
  TTimingPrintSettings::SetField(d.settings.ScaleHPage, pages.c_str());
  const std::string eps = d.dir + "/big.eps";
  int counted = 0;
  gPrinterHost().ProgressNewPage = [&](int page) { counted = page; };
  for (auto _ : state) {
    // The interactive form counts its pages through the progress hook.
    d.settings.PrintTo = kPrintToEps;
    TTimingPrintSettings::SetField(d.settings.PrintFileName, eps.c_str());
    if (!d.printer->PrintTiming(nullptr, kPrintToEps, nullptr, 0, nullptr)) {
      state.SkipWithError(d.printer->LastError.c_str());
      break;
    }
  }
  gPrinterHost().ProgressNewPage = nullptr;
  state.counters["pages"] = counted;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(eps)) / 1e6;
  state.counters["events"] = static_cast<double>(kRows) * kEventsPerRow;
}
BENCHMARK(BM_PrintEps)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
