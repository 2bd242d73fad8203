// Whole diagrams to and from disk: a diagram of 100 signals with 10^4 edges
// each is saved with SaveDiagramFile (its syncs timed apart) and opened
// again with OpenDiagramFile, each open reading the whole file into the
// emptied document (the open also
// keeps the empty diagram as its fallback and takes the first undo
// snapshot, as the program's Open does).  The bare reader is timed on its
// own as well.  A load is measured for memory in a forked child, so that
// neither the benchmarks before it nor the allocator's retained pages blur
// the figures: the peak resident size during the load, and the resident
// size and heap of the loaded diagram.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "document/diagramio.h"
#include "document/session.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"

#include "bigdiagram.h"

namespace {

using namespace bigdiagram;

void SetFileCounters(benchmark::State& state, const std::string& path) {
  const long size = FileSize(path);
  state.counters["file_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["events_per_s"] = benchmark::Counter(kEvents * state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
}

// The time a save waits for the disk is the disk's, not the writer's: the
// program's calls of fsync (the file's and its folder's) come through here
// and are timed, and the save is reported with and without them.  A
// definition in the program takes the place of the C library's.
struct TSyncTimes {
  double wallSeconds = 0;
  double cpuSeconds = 0;
};
TSyncTimes gSyncTimes;

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

extern "C" int fsync(int fd) {
  using TFsync = int (*)(int);
  static const auto real = reinterpret_cast<TFsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (!real) std::abort();
  const double wall = WallSeconds();
  const double cpu = ThreadCpuSeconds();
  const int result = real(fd);
  gSyncTimes.cpuSeconds += ThreadCpuSeconds() - cpu;
  gSyncTimes.wallSeconds += WallSeconds() - wall;
  return result;
}

namespace {

// The whole save as the user waits for it; the counters split it into the
// save (format and write: save_ms, save_cpu_ms) and the syncs (sync_ms,
// sync_cpu_ms), each per save.
void BM_SaveDiagramFile(benchmark::State& state) {
  TProgram& p = Program();
  BuildDiagram();
  const std::string path = p.dir + "/saved.tim";
  double wall = 0, cpu = 0;
  gSyncTimes = {};
  for (auto _ : state) {
    const double wallStart = WallSeconds();
    const double cpuStart = ThreadCpuSeconds();
    const bool saved = SaveDiagramFile(path.c_str());
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += WallSeconds() - wallStart;
    if (!saved) {
      state.SkipWithError("the save failed");
      return;
    }
  }
  SetFileCounters(state, path);
  const double perSave = 1e3 / static_cast<double>(state.iterations());
  state.counters["save_ms"] = (wall - gSyncTimes.wallSeconds) * perSave;
  state.counters["save_cpu_ms"] = (cpu - gSyncTimes.cpuSeconds) * perSave;
  state.counters["sync_ms"] = gSyncTimes.wallSeconds * perSave;
  state.counters["sync_cpu_ms"] = gSyncTimes.cpuSeconds * perSave;
}
BENCHMARK(BM_SaveDiagramFile)->Unit(benchmark::kMillisecond);

// Each iteration reads the whole file into the emptied document.
template <typename TLoad>
void LoadEachIteration(benchmark::State& state, TLoad load) {
  const std::string& path = SavedFile("big.tim");
  for (auto _ : state) {
    state.PauseTiming();
    ClearActiveDiagram(false);
    state.ResumeTiming();
    if (!load(path.c_str())) {
      state.SkipWithError("the load failed");
      return;
    }
  }
  if (GetScrSignals()->getItemsInContainer() != kSignals) state.SkipWithError("the diagram read is not the one saved");
  SetFileCounters(state, path);
}

void BM_OpenDiagramFile(benchmark::State& state) { LoadEachIteration(state, OpenDiagramFile); }
BENCHMARK(BM_OpenDiagramFile)->Unit(benchmark::kMillisecond);

// The reader alone: no fallback copy, no undo snapshot.
void BM_ReadNativeFile(benchmark::State& state) {
  LoadEachIteration(state, [](const char* path) {
    TFileParseImp reader;
    const bool ok = reader.OpenAsNew(path) && reader.Parse();
    reader.Close();
    return ok;
  });
}
BENCHMARK(BM_ReadNativeFile)->Unit(benchmark::kMillisecond);

struct TLoadMemory {
  long baseKiB = 0;      // resident before the open
  long peakKiB = 0;      // highest resident size of the child
  long loadedKiB = 0;    // resident after the open
  long heapBytes = 0;    // heap in use by the loaded diagram
  int ok = 0;
};

// One open in a forked child that starts from the emptied document.
void BM_OpenDiagramFileMemory(benchmark::State& state) {
  const std::string& path = SavedFile("big.tim");
  TLoadMemory m;
  for (auto _ : state) {
    ClearActiveDiagram(false);
    ::malloc_trim(0);
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      TLoadMemory c;
      c.baseKiB = ResidentKiB();
      const std::size_t heapBefore = mallinfo2().uordblks;
      c.ok = OpenDiagramFile(path.c_str()) && GetScrSignals()->getItemsInContainer() == kSignals;
      c.loadedKiB = ResidentKiB();
      c.heapBytes = static_cast<long>(mallinfo2().uordblks - heapBefore);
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
    if (!read || !m.ok) {
      state.SkipWithError("the open in the child failed");
      return;
    }
  }
  const double mib = 1024.0;
  state.counters["file_MiB"] = static_cast<double>(FileSize(path)) / (1024.0 * 1024.0);
  state.counters["rss_before_MiB"] = m.baseKiB / mib;
  state.counters["rss_peak_MiB"] = m.peakKiB / mib;
  state.counters["peak_growth_MiB"] = (m.peakKiB - m.baseKiB) / mib;
  state.counters["loaded_rss_MiB"] = (m.loadedKiB - m.baseKiB) / mib;
  state.counters["loaded_heap_MiB"] = static_cast<double>(m.heapBytes) / (1024.0 * 1024.0);
  state.counters["heap_bytes_per_event"] = static_cast<double>(m.heapBytes) / kEvents;
}
BENCHMARK(BM_OpenDiagramFileMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
