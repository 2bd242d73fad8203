// Input latency while a simulation runs from the idle step.  A stand-in
// back end spends 2 ms per slice (a busy wait, as a real slice computes);
// keys arrive while a slice is running, the worst moment.  The figure is
// the time from a key's arrival to its handling, on average and at most.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

#include "platform/qt/idletimer.h"

namespace {
using Clock = std::chrono::steady_clock;

class TKeySink : public QWidget {
 public:
  Clock::time_point posted;
  double lastMs = 0;
  QEventLoop* loop = nullptr;

 protected:
  void keyPressEvent(QKeyEvent*) override {
    lastMs = std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
    if (loop) loop->quit();
  }
};

void BM_KeyLatencyDuringSimulation(benchmark::State& state) {
  const auto slice = std::chrono::microseconds(state.range(0));
  TKeySink sink;
  bool keyWanted = false;
  kv::qt::TIdleTimer idle([&] {
    auto start = Clock::now();
    if (keyWanted) {
      // The key arrives at the start of a slice, so it waits for all of it.
      keyWanted = false;
      sink.posted = Clock::now();
      QCoreApplication::postEvent(&sink, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    }
    while (Clock::now() - start < slice) {
    }
    return true;
  });
  idle.Wake();
  double total = 0, worst = 0;
  long keys = 0;
  for (auto _ : state) {
    QEventLoop loop;
    sink.loop = &loop;
    keyWanted = true;
    loop.exec();
    total += sink.lastMs;
    worst = std::max(worst, sink.lastMs);
    ++keys;
    state.SetIterationTime(sink.lastMs / 1000.0);
  }
  state.counters["mean_ms"] = total / static_cast<double>(keys);
  state.counters["max_ms"] = worst;
  state.counters["slices"] = static_cast<double>(idle.Steps());
}
BENCHMARK(BM_KeyLatencyDuringSimulation)->Arg(2000)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
