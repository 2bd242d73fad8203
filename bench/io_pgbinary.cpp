// The pattern-generator export at its largest: 8,388,608 vectors of 30
// byte-wide signals (every pod bit used), whose values change every 100
// clock periods.  The sampling costs one pass over each signal's events
// and the tail of repeated vectors is written in large pieces, so the time
// grows with the depth and the events, not with their product.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/active.h"
#include "core/sfilename.h"
#include "io/pgbinary.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"

namespace {

struct TDiagram {
  TDiagram(double periods) {
    dir = std::filesystem::temp_directory_path().string() + "/kvbench.XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    gActiveDiagram().scrSignals = &rows;
    SetSignalHost(&host);
    auto* clock = new TClock(false);
    clock->SetName("CLK");
    rows.Add(clock, true);
    clock->MakeDefault(10);
    constexpr double kSpacing = 1000;  // 100 periods
    const long long changes = static_cast<long long>(periods * 10 / kSpacing);
    char value[8];
    for (int s = 0; s < 30; ++s) {
      auto* row = new TSignal(("D" + std::to_string(s)).c_str(), '\0');
      row->SetMSB("7");
      row->SetLSB("0");
      row->SetRadix("hex");
      for (long long k = 1; k <= changes; ++k) {
        std::snprintf(value, sizeof value, "%02X", static_cast<unsigned>((k * 7 + s) & 0xFF));
        row->AddBigEvent('V', k * kSpacing, k * kSpacing, value);
      }
      rows.Add(row, true);
    }
  }
  ~TDiagram() {
    rows.Flush(true);
    gActiveDiagram().scrSignals = nullptr;
    SetSignalHost(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  TSigObjList rows{true};
  TRowListSignalHost host;
  kv::TScriptedMessageBoxes boxes;
};

void BM_ExportHpBin(benchmark::State& state) {
  TOptions options;
  TDiagram d(static_cast<double>(state.range(0)));
  const std::string path = d.dir + "/pattern.pgb";
  for (auto _ : state)
    if (!ExportHpBin(TSFileName::NewTSFileName(path.c_str()))) state.SkipWithError("the export failed");
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportHpBin)->Arg(4096)->Arg(8388608)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
