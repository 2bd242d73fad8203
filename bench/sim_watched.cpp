// A simulation in the program's back end against the same design in
// drelcmd's own run: a counter whose clock and bits fill watched diagram
// rows, run to its end through the back end's idle slices, as the Run
// command does it (without the window's repaints).
//
//   bench_sim_watched [--cycles N] [--rows R] [--only program|drelcmd]
//                                   prints the back end's time, drelcmd's
//                                   (in this process) and their ratio
//
// The rows are named as the program names a design's nets ("top.count"),
// so the top-level signals a project adds (top.clk, top.count, top.q) are
// the user's own first rows: R rows are followed, and at least those three
// (with --rows 0 the project's rows alone). --only runs one side, for a
// profiler.
// The whole program beside drelcmd is what farm-bench times; this one
// shows where the back end's share goes.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/session.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "zemblsrc/client.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"

#include "simproject.h"

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The processor time of this thread: on a busy machine it varies far less
// than the wall time.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::string Design(long cycles) {
  return "`timescale 1ns/1ns\n"
         "module top;\n"
         "  reg clk;\n"
         "  reg [7:0] count;\n"
         "  wire [7:0] q = count ^ 8'h5a;\n"
         "  initial begin\n"
         "    clk = 0;\n"
         "    count = 0;\n"
         "    #" + std::to_string(cycles * 20 + 5) + " $finish;\n"
         "  end\n"
         "  always #10 clk = ~clk;\n"
         "  always @(posedge clk) count = count + 1;\n"
         "endmodule\n";
}

// Each side runs in a function of its own, so that a profiler can count
// the instructions of one side alone:
//   valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='*ProgramSide*' bench_sim_watched --only program
// (and '*DrelcmdSide*' with --only drelcmd, both on one line): on a busy
// machine the instruction counts vary far less than any time.
[[gnu::noinline]] long ProgramSide(TVerilogSimulator* sim) {
  long slices = 0;
  sim->RunOrResume();
  while (sim->Idle()) ++slices;
  return slices;
}

[[gnu::noinline]] void DrelcmdSide(const zembl::TDrelOptions& o) { zembl::drel_run(o); }

}  // namespace

int main(int argc, char** argv) {
  long cycles = 500000;
  int rows = 10;
  bool program = true, drelcmd = true;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--cycles")) {
      cycles = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--rows")) {
      rows = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--only")) {
      ++i;
      program = !std::strcmp(argv[i], "program");
      drelcmd = !std::strcmp(argv[i], "drelcmd");
    }
  }
  std::string dir = std::filesystem::temp_directory_path().string() + "/kvbenchsim.XXXXXX";
  if (!::mkdtemp(dir.data())) return 1;
  const std::string file = dir + "/d.v";
  std::ofstream(file) << Design(cycles);

  struct TSide {
    double wall = 0, cpu = 0;
  };
  auto measure = [&](auto&& run) {
    TSide side;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuNow();
    run();
    side.wall = Since(t0);
    side.cpu = CpuNow() - c0;
    return side;
  };

  TSide back, drel;
  bool good = true;
  if (program) {
    TBenchSimProject bench(dir, file);
    TVerilogSimulator* sim = bench.sim;
    // The clock, the counter, its bits and the other vector's bits.
    const char* const names[] = {"top.clk",      "top.count", "top.count[0]", "top.count[1]",
                                 "top.count[2]", "top.count[3]", "top.q",     "top.q[0]",
                                 "top.q[1]",     "top.q[2]",  "top.q[3]",     "top.q[4]"};
    for (int i = 0; i < rows && i < int(sizeof names / sizeof names[0]); ++i) {
      auto* row = new TSignal(names[i], 'X');
      const bool vector = !std::strcmp(names[i], "top.count") || !std::strcmp(names[i], "top.q");
      row->SetIntMsb(vector ? 7 : 0);
      row->SetIntLsb(0);
      row->SetSignalActionType(kActionMutPort);
      GetScrSignals()->Add(row, true);
    }
    long slices = 0;
    back = measure([&] { slices = ProgramSide(sim); });
    good = sim->GetRunState() == kSimGood;
    // A row that found no net costs nothing: the figure counts those that
    // really followed theirs, the project's top-level rows among them.
    int shown = 0, followed = 0;
    for (auto* e = GetScrSignals()->head.next; e != &GetScrSignals()->tail; e = e->next) {
      ++shown;
      TSignal* s = e->item ? e->item->ToSignal() : nullptr;
      followed += s && s->IsWatchedNowWithGoodHandle() ? 1 : 0;
    }
    std::printf("cycles %ld, rows %d (%d following their nets), run %s after %ld idle slices\n", cycles, shown,
                followed, good ? "good" : "NOT GOOD", slices);
  }

  if (drelcmd) {
    const zembl::TDrelOptions o = DrelcmdOptionsFor(file);
    const TQuietOutput quiet;
    drel = measure([&] { DrelcmdSide(o); });
  }

  auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; };
  std::printf("back end %.3f s, drelcmd %.3f s, ratio %.2f (processor time %.3f s, %.3f s, ratio %.2f)\n", back.wall,
              drel.wall, ratio(back.wall, drel.wall), back.cpu, drel.cpu, ratio(back.cpu, drel.cpu));
  std::filesystem::remove_all(dir);
  return good ? 0 : 1;
}
