// Zoom Full over a diagram of 20 million events (200 rows of 10^5 edges),
// with the undo ring of the settings' default: the zoom, its undo and
// redo, and what File > New gives back of the memory the rows took.
//
// The rows come in after the ring's first snapshot, as a simulation or a
// script adds them: the zoom is the first step that meets them.  It must
// show no message (counter "messages") and keep no copy of the diagram.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "bigdiagram.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "view/drawwnd.h"

namespace {

constexpr int kRows = 200;
constexpr int kEdges = 100000;

struct TBig {
  TBig() {
    bigdiagram::Program();
    ClearActiveDiagram(false);
    TimingDocResetUndoHandler();
    baseKiB = bigdiagram::ResidentKiB();
    Build();
    core.Install();
    core.Client = TRect(0, 0, 1150, 800);
  }
  void Build() {
    for (int r = 0; r < kRows; ++r) {
      auto* row = new TSignal(("S" + std::to_string(r)).c_str(), '0');
      double t = 50.0 * r;
      for (int i = 0; i < kEdges; ++i) {
        t += 1000.0 * (1 + (i * 7 + r) % 3);
        row->AddSingleBitEvent(i % 2 ? '0' : '1', t);
      }
      GetScrSignals()->Add(row, true);
    }
    loadedKiB = bigdiagram::ResidentKiB();
  }
  TDrawWndCore core;
  long baseKiB = 0, loadedKiB = 0;
};

TBig& Big() {
  static TBig big;
  return big;
}

int Messages() { return static_cast<int>(bigdiagram::Program().boxes.Shown().size()); }

void BM_ZoomFull(benchmark::State& state) {
  TBig& b = Big();
  for (auto _ : state) {
    state.PauseTiming();
    b.core.ZoomStartEnd(1000, 200000, false);
    state.ResumeTiming();
    b.core.ZoomFull(true);
  }
  state.counters["events"] = static_cast<double>(kRows) * kEdges;
  state.counters["messages"] = Messages();
}
BENCHMARK(BM_ZoomFull)->Unit(benchmark::kMillisecond);

// Undo of a Zoom Full and its redo: the view only.
void BM_UndoRedoZoom(benchmark::State& state) {
  TBig& b = Big();
  b.core.ZoomStartEnd(1000, 200000, true);
  b.core.ZoomFull(true);
  for (auto _ : state) {
    TimingDocUndo();
    TimingDocRedo();
  }
  state.counters["undo enabled"] = TimingDocIsUndoEnabled();
  state.counters["messages"] = Messages();
}
BENCHMARK(BM_UndoRedoZoom)->Unit(benchmark::kMillisecond);

// File > New after the zooms: the resident size against the one before
// the rows were made.
void BM_FileNewAfterZoom(benchmark::State& state) {
  TBig& b = Big();
  for (auto _ : state) {
    b.core.ZoomFull(true);
    ClearActiveDiagram(false);
    TimingDocResetUndoHandler();
    state.PauseTiming();
    state.counters["MiB rows"] = static_cast<double>(b.loadedKiB - b.baseKiB) / 1024.0;
    state.counters["MiB kept after New"] = static_cast<double>(bigdiagram::ResidentKiB() - b.baseKiB) / 1024.0;
    b.Build();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FileNewAfterZoom)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
