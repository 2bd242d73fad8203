// Whole diagrams as markup: a diagram of 100 signals with 10^4 edges each
// is saved as ".tdml" with SaveDiagramFile and opened again with
// OpenDiagramFile (which also keeps the open diagram as its fallback and
// takes the first undo snapshot).  The markup writer and reader are timed
// on their own over text in memory as well.  A save and an open are each
// measured for memory in a forked child, so that neither the benchmarks
// before it nor the allocator's retained pages blur the peak resident size.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "document/diagramio.h"
#include "document/session.h"
#include "document/tdml.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"

#include "bigdiagram.h"

namespace {

using namespace bigdiagram;

void SetCounters(benchmark::State& state, long size) {
  state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["events_per_s"] = benchmark::Counter(kEvents * state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
}

void BM_SaveTdmlFile(benchmark::State& state) {
  TProgram& p = Program();
  BuildDiagram();
  const std::string path = p.dir + "/saved.tdml";
  for (auto _ : state) {
    if (!SaveDiagramFile(path.c_str())) {
      state.SkipWithError("the save failed");
      return;
    }
  }
  SetCounters(state, FileSize(path));
}
BENCHMARK(BM_SaveTdmlFile)->Unit(benchmark::kMillisecond);

void BM_WriteTdmlText(benchmark::State& state) {
  BuildDiagram();
  std::size_t size = 0;
  for (auto _ : state) {
    std::ostringstream out;
    IF_To_TDML(out);
    size = out.str().size();
  }
  SetCounters(state, static_cast<long>(size));
}
BENCHMARK(BM_WriteTdmlText)->Unit(benchmark::kMillisecond);

void BM_OpenTdmlFile(benchmark::State& state) {
  const std::string& path = SavedFile("big.tdml");
  for (auto _ : state) {
    state.PauseTiming();
    ClearActiveDiagram(false);
    state.ResumeTiming();
    if (!OpenDiagramFile(path.c_str())) {
      state.SkipWithError("the open failed");
      return;
    }
  }
  if (GetScrSignals()->getItemsInContainer() != kSignals) state.SkipWithError("the diagram read is not the one saved");
  SetCounters(state, FileSize(path));
}
BENCHMARK(BM_OpenTdmlFile)->Unit(benchmark::kMillisecond);

void BM_ReadTdmlText(benchmark::State& state) {
  BuildDiagram();
  std::ostringstream out;
  IF_To_TDML(out);
  const std::string text = out.str();
  for (auto _ : state) {
    state.PauseTiming();
    ClearActiveDiagram(false);
    state.ResumeTiming();
    std::string error;
    if (!TDML_TextToIF(text, "big.tdml", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  SetCounters(state, static_cast<long>(text.size()));
}
BENCHMARK(BM_ReadTdmlText)->Unit(benchmark::kMillisecond);

struct TMemory {
  long baseKiB = 0;
  long peakKiB = 0;
  int ok = 0;
};

// One run of the job in a forked child; its resident size before and its
// peak.
template <typename TJob>
bool MeasureInChild(TJob job, TMemory& m) {
  ::malloc_trim(0);
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    TMemory c;
    c.baseKiB = ResidentKiB();
    c.ok = job();
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    c.peakKiB = ru.ru_maxrss;
    const bool written = ::write(fds[1], &c, sizeof c) == static_cast<ssize_t>(sizeof c);
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  const bool read = pid > 0 && ::read(fds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
  ::close(fds[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  return read && m.ok;
}

void SetMemoryCounters(benchmark::State& state, const TMemory& m) {
  state.counters["rss_before_MiB"] = m.baseKiB / 1024.0;
  state.counters["rss_peak_MiB"] = m.peakKiB / 1024.0;
  state.counters["peak_growth_MiB"] = (m.peakKiB - m.baseKiB) / 1024.0;
}

void BM_OpenTdmlFileMemory(benchmark::State& state) {
  const std::string& path = SavedFile("big.tdml");
  TMemory m;
  for (auto _ : state) {
    ClearActiveDiagram(false);
    if (!MeasureInChild([&] { return OpenDiagramFile(path.c_str()) && GetScrSignals()->getItemsInContainer() == kSignals; }, m)) {
      state.SkipWithError("the open in the child failed");
      return;
    }
  }
  SetMemoryCounters(state, m);
}
BENCHMARK(BM_OpenTdmlFileMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SaveTdmlFileMemory(benchmark::State& state) {
  TProgram& p = Program();
  BuildDiagram();
  const std::string path = p.dir + "/saved.tdml";
  TMemory m;
  for (auto _ : state) {
    if (!MeasureInChild([&] { return SaveDiagramFile(path.c_str()); }, m)) {
      state.SkipWithError("the save in the child failed");
      return;
    }
  }
  SetMemoryCounters(state, m);
}
BENCHMARK(BM_SaveTdmlFileMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
