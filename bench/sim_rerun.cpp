// Build and three Runs of one design in the program's back end, as the
// Build and Run commands drive it (without the window's repaints), beside
// drelcmd's compile and run of the same file in this process.
//
//   bench/engine_netlist.py --simulate --cells 3300 --cycles 2000 --keep n.v ...
//   bench_sim_rerun n.v [--runs N] [--no-rows] [--alternate] [--only program|drelcmd]
//
// The project adds the top module's nets to the diagram, as a new one does,
// and the run fills those rows; --no-rows leaves them out, to set the
// engine's own run beside drelcmd's.  It prints the time of the Build, of each Run and of drelcmd's whole run
// (the median of --runs runs), and each Run's ratio to drelcmd's, in wall
// and in processor time (on a busy machine the second varies far less); a Run
// that took the loaded design again, put back at time 0, says "restarted",
// one that compiled says "compiled".  --only runs one side, for a profiler.
// The debugger's Restart follows, after a run that ended and at a stop in
// the middle of a run, and a Step after a run that ended: each timed, and
// each said to have restarted or compiled, beside the Build.
// With --alternate drelcmd runs after each round of Build and Runs, so that
// both meet the same load, and each round's ratio is printed (the Build
// after a drelcmd run loads the design again).
// It also prints the number of rows and events the last Run left and a
// signature of every row's events (name, state, value, times), so that two
// builds can be shown to fill the rows alike.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "simulator/verilogsim.h"
#include "zemblsrc/client.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

#include "simproject.h"

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The processor time of this thread.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct TTimes {
  std::vector<double> wall, cpu;
};

template <class F>
double Timed(F&& f, TTimes* times = nullptr) {
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuNow();
  f();
  const double wall = Since(t0);
  if (times) {
    times->wall.push_back(wall);
    times->cpu.push_back(CpuNow() - c0);
  }
  return wall;
}

[[gnu::noinline]] void ProgramBuild(TVerilogSimulator* sim) { sim->Compile(nullptr); }

[[gnu::noinline]] void ProgramRun(TVerilogSimulator* sim) {
  sim->RunOrResume();
  while (sim->Idle()) {
  }
}

[[gnu::noinline]] void DrelcmdSide(const zembl::TDrelOptions& o) { zembl::drel_run(o); }

// The rows' count, their events' count and a hash (FNV-1a) of each row's
// name and events.
struct TRowSignature {
  size_t rows = 0, events = 0;
  uint64_t hash = 1469598103934665603ull;
  void Add(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  }
  void Add(const char* text) { Add(text, std::strlen(text) + 1); }
};

TRowSignature RowsNow() {
  TRowSignature s;
  TSigObjList* rows = GetScrSignals();
  if (!rows) return s;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignal* row = e->item ? e->item->ToSignal() : nullptr;
    if (!row) continue;
    ++s.rows;
    s.Add(row->GetHashKey());
    for (TEventIterator it = row->GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
      ++s.events;
      const char state = it.GetState();
      const double times[2] = {it.GetMinTime(), it.GetMaxTime()};
      s.Add(&state, 1);
      s.Add(times, sizeof times);
      if (state == 'V') s.Add(it.GetExStateRaw());
    }
  }
  return s;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string source;
  int runs = 3;
  bool program = true, drelcmd = true, rows = true, alternate = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--no-rows")) {
      rows = false;
      continue;
    }
    if (!std::strcmp(argv[i], "--alternate")) {
      alternate = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      ++i;
      program = !std::strcmp(argv[i], "program");
      drelcmd = !std::strcmp(argv[i], "drelcmd");
    } else {
      source = argv[i];
    }
  }
  if (source.empty() || !std::filesystem::exists(source)) {
    std::fprintf(stderr, "usage: bench_sim_rerun design.v [--runs N] [--no-rows] [--alternate] [--only program|drelcmd]\n");
    return 2;
  }
  source = std::filesystem::absolute(source).string();
  std::string dir = std::filesystem::temp_directory_path().string() + "/kvbenchrerun.XXXXXX";
  if (!::mkdtemp(dir.data())) return 1;

  auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  double build = 0;
  std::vector<std::string> debugs;
  std::vector<TTimes> reruns(size_t(3));
  std::vector<bool> restarted(reruns.size(), true);
  bool good = true;
  TRowSignature signature;
  TTimes drels;
  auto drelcmdRun = [&] {
    const zembl::TDrelOptions o = DrelcmdOptionsFor(source);
    TQuietOutput quiet;
    Timed([&] { DrelcmdSide(o); }, &drels);
  };
  if (program) {
    TBenchSimProject bench(dir, source);
    TVerilogSimulator* sim = bench.sim;
    bench.project.SetAddTopLevelSignals(rows);
    std::vector<double> builds;
    for (int r = 0; r < runs; ++r) {
      TQuietOutput quiet;
      builds.push_back(Timed([&] { ProgramBuild(sim); }));
      for (size_t i = 0; i < reruns.size(); ++i) {
        Timed([&] { ProgramRun(sim); }, &reruns[i]);
        good = good && sim->GetRunState() == kSimGood;
        // A restarted run had neither compile nor load time.
        restarted[i] = restarted[i] && i > 0 && zembl::gClockCompile == 0 && zembl::gClockLoad == 0;
      }
      // drelcmd's run beside each round, so that both sides meet the same
      // load; the next Build loads the design again.
      if (alternate && drelcmd && r + 1 < runs) drelcmdRun();
    }
    build = Median(builds);
    signature = RowsNow();
    // The debugger's commands on the design the last Build loaded.
    TQuietOutput quiet;
    auto debugged = [&](const char* what, auto&& command) {
      const double t = Timed(command);
      const bool again = zembl::gClockCompile == 0 && zembl::gClockLoad == 0;
      debugs.push_back(std::string(what) + "  " + std::to_string(t).substr(0, 5) + " s  (" +
                       std::to_string(ratio(t, build)).substr(0, 4) + " x Build)  " + (again ? "restarted" : "compiled"));
    };
    debugged("Restart after a run", [&] { sim->ReStart(); });
    sim->RunOrResume();
    sim->Break();
    debugged("Restart at a stop  ", [&] { sim->ReStart(); });
    ProgramRun(sim);
    debugged("Step after a run   ", [&] { sim->StepOver(); });
    good = good && sim->GetRunState() == kSimStopped;
  }

  if (drelcmd)
    while (drels.wall.size() < size_t(runs)) drelcmdRun();
  const double drel = Median(drels.wall), drelCpu = Median(drels.cpu);
  std::filesystem::remove_all(dir);

  if (program) {
    std::printf("Build %.3f s%s%s\n", build, rows ? "" : " (no rows)", good ? "" : " (a run was NOT GOOD)");
    for (size_t i = 0; i < reruns.size(); ++i) {
      const double t = Median(reruns[i].wall), c = Median(reruns[i].cpu);
      std::printf("Run %zu  %.3f s  (%.2f x drelcmd), processor %.3f s  (%.2f x)%s\n", i + 1, t, ratio(t, drel), c,
                  ratio(c, drelCpu), i == 0 ? "" : restarted[i] ? "  restarted" : "  compiled");
    }
    if (alternate && drelcmd) {
      // Each round's Runs beside the drelcmd run that followed them.
      std::vector<double> paired;
      for (size_t r = 0; r < drels.cpu.size(); ++r) {
        double sum = 0;
        for (const TTimes& t : reruns) sum += t.cpu[r];
        paired.push_back(ratio(sum / double(reruns.size()), drels.cpu[r]));
      }
      std::sort(paired.begin(), paired.end());
      std::printf("Run processor / drelcmd's in the same round: median %.3f, quartiles %.3f-%.3f (%zu rounds)\n",
                  Median(paired), paired[paired.size() / 4], paired[paired.size() * 3 / 4], paired.size());
    }
    for (const std::string& d : debugs) std::printf("%s\n", d.c_str());
    std::printf("rows %zu, events %zu, signature %016llx\n", signature.rows, signature.events,
                static_cast<unsigned long long>(signature.hash));
  }
  if (drelcmd) std::printf("drelcmd compile and run %.3f s, processor %.3f s (median of %d)\n", drel, drelCpu, runs);
  return good ? 0 : 1;
}
