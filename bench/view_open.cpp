// Opening a diagram file of 10^6 events through the diagram window's Open
// (read, then the processing of a read diagram: formulas, time breaks,
// unkinking, comparison, the first undo snapshot, the repaint), in the
// running program.  The target is under 2 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"

namespace {

// 100 rows of 10000 events give the 10^6 events of the file.
constexpr int kSignals = 100;
constexpr int kEventsPerSignal = 10000;

// The running application together with the file it will open. The file is written once, in the
// constructor, so no iteration pays for making it.
struct TProgram {
  TProgram() {
    dir = std::filesystem::temp_directory_path().string() + "/kvbenchopen.XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    ::setenv("KELVANE_HOME", dir.c_str(), 1);
    CreateDrovellantDocTypes();
    options = new TOptions;
    app = std::make_unique<TTimingApp>(QStringList{"kelvane", "-bench"});
    gApplication = app.get();
    app->InitInstance();
    file = dir + "/big.tim";
    WriteFile();
  }
  ~TProgram() {
    app->TermInstance(0);
    // The options outlive TermInstance but go before the application object. The global pointer is
    // cleared last, once nothing is left behind it.
    delete options;
    app.reset();
    gApplication = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Rows that toggle every 1 to 3 ns, as imported data would.
  void WriteFile() const {
    // The stream is local, so the file is flushed and closed when the function returns, before the
    // first open reads it.
    std::ofstream os(file);
    os << "Veduvi Duvidid Evavov v7.0 - Output File\n\n";
    for (int s = 0; s < kSignals; ++s) {
      os << "SIGNAL\tS" << s << "\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n";
      long long t = 0;
      for (int e = 0; e < kEventsPerSignal; ++e) {
        // The time is written twice, and the state depends on the row too: S0 starts at '0', S1 at
        // '1'.
        os << 'E' << e << '\t' << ((e + s) % 2 ? '1' : '0') << '\t' << t << '\t' << t << "\t\t1\t0\tDR\t0\n";
        // The step cycles through three lengths, shifted by the row number. Row 0 steps by 1000,
        // 2000, 3000, so its events stand at 0, 1000, 3000, 6000; row 1 begins with a step of
        // 2000.
        t += 1000 + 1000 * ((e * 7 + s) % 3);
      }
      os << "!\n\n";
    }
  }

  std::string dir;
  std::string file;
  kv::TScriptedMessageBoxes boxes;
  TOptions* options = nullptr;
  std::unique_ptr<TTimingApp> app;
};

void BM_OpenDiagram(benchmark::State& state) {
  // Starting the application and writing the file happen here, before the loop starts the timer.
  static TProgram program;
  TDgmView* view = GetDgmView();
  for (auto _ : state) {
    state.PauseTiming();
    // Each open starts from a new, empty diagram, not from the million events read in the previous
    // iteration.
    view->CreateNewFile("untitled.tim", false);
    state.ResumeTiming();
    if (!view->OpenFile(program.file.c_str(), AUTOFILTER)) state.SkipWithError("the file was not read");
  }
  // Counts what the last open left in the diagram, after the timing has ended. A counter of 1e6
  // shows that the whole file arrived.
  long long events = 0;
  for (auto* e = gActiveDiagram().scrSignals->head.next; e != &gActiveDiagram().scrSignals->tail; e = e->next)
    for (TEventIterator ev = e->item->GetFirstEventI(); ev.Valid(); ev.GoNext()) ++events;
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_OpenDiagram)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so this must come
  // first. No display is then needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
