// The Edit Waveform Edges operations in the running program: moving 10^4
// edges by a Perl equation (each edge's formula runs in the interpreter)
// and deleting 10^5 edges of a range.  The targets are under 2 s and under
// 0.5 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "view/editedges.h"
#include "view/ui/dgmwindow.h"

namespace {

// The whole application, started once over a scratch folder and shared by both benchmarks. The
// folder exists and KELVANE_HOME names it before the options and the application are made, so
// whatever they look up there finds the scratch folder.
struct TProgram {
  TProgram() {
    dir = std::filesystem::temp_directory_path().string() + "/kvbenchedges.XXXXXX";
    // mkdtemp replaces the X's inside dir's own buffer, so from here on dir names the real folder.
    if (!::mkdtemp(dir.data())) std::abort();
    ::setenv("KELVANE_HOME", dir.c_str(), 1);
    CreateDrovellantDocTypes();
    options = new TOptions;
    app = std::make_unique<TTimingApp>(QStringList{"kelvane", "-bench"});
    gApplication = app.get();
    app->InitInstance();
  }
  ~TProgram() {
    app->TermInstance(0);
    delete options;
    app.reset();
    // Cleared only after the reset, so code run by the application's destructor still finds the
    // global set. The error_code form of remove_all reports a failure without throwing, which
    // matters in a destructor.
    gApplication = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A fresh diagram of rows with edges every 1 ns (base ps).
  static void Fill(int rows, int edges) {
    GetDgmView()->CreateNewFile("untitled.tim", false);
    for (int r = 0; r < rows; ++r) {
      auto* s = new TSignal(("S" + std::to_string(r)).c_str(), '0');
      // States alternate, '1' at 1000, '0' at 2000 and so on. With 10000 edges the last stands at
      // 1e7, well inside the 0 to 1e9 range both benchmarks pass.
      for (int e = 0; e < edges; ++e) s->AddSingleBitEvent(e % 2 ? '0' : '1', 1000.0 * (e + 1));
      gActiveDiagram().scrSignals->Add(s, true);
    }
  }
  static long long Edges() {
    long long n = 0;
    for (auto* e = gActiveDiagram().scrSignals->head.next; e != &gActiveDiagram().scrSignals->tail; e = e->next)
      for (TEventIterator ev = e->item->GetFirstEventI(); ev.Valid(); ev.GoNext()) ++n;
    return n;
  }

  std::string dir;
  kv::TScriptedMessageBoxes boxes;
  TOptions* options = nullptr;
  std::unique_ptr<TTimingApp> app;
};

// Built at the first call, which comes from a running benchmark and so after main has made the
// QApplication.
TProgram& Program() {
  static TProgram program;
  return program;
}

void BM_TransformEdges(benchmark::State& state) {
  Program();
  for (auto _ : state) {
    state.PauseTiming();
    TProgram::Fill(10, 1000);
    state.ResumeTiming();
    // The same amount is added to each edge's time, so the edges keep their order. A result other
    // than 1 counts as failure.
    if (EditWaveformEdges("$time + 0.5", gActiveDiagram().scrSignals, 0.0, 1e9) != 1)
      state.SkipWithError("the equation failed");
  }
  state.counters["edges"] = 10 * 1000;
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// the untimed filling would be repeated as often.
BENCHMARK(BM_TransformEdges)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteEdges(benchmark::State& state) {
  Program();
  for (auto _ : state) {
    state.PauseTiming();
    TProgram::Fill(10, 10000);
    state.ResumeTiming();
    DeleteEdgesInTimeRange(TSigObjIterator(gActiveDiagram().scrSignals), 0.0, 1e9, "ns");
    // Counting walks the rows, so it stays outside the timing. The timer must run again before the
    // iteration ends, as the next one begins by pausing it.
    state.PauseTiming();
    if (TProgram::Edges() != 0) state.SkipWithError("edges were left");
    state.ResumeTiming();
  }
  state.counters["edges"] = 10 * 10000;
}
BENCHMARK(BM_DeleteEdges)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
