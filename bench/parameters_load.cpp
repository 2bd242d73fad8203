// Reading many parameters: 20 000 delays that share 5000 named values, on
// 200 rows of 101 edges, read into the program's diagram.  Every delay
// finds its value by name while the file is read, so the look-up must not
// walk the value list each time; and the triggered samples and sample
// delays are linked by identifier once after the read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/session.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/msgbox.h"

namespace {

constexpr int kRows = 200;
constexpr int kEdges = 101;
// The 200 rows give 200 * 100 = 20 000 delays, so n % kValues in File() hands each value to
// exactly four of them.
constexpr int kValues = 5000;
constexpr int kSamples = 1000;

// The session is built from *options, so the destructor resets it first. The message boxes are a
// plain member and so exist before the constructor body creates either.
struct TProgram {
  TProgram() {
    // mkdtemp needs the six trailing X's and overwrites them in place, so dir holds the real
    // directory name afterwards.
    dir = std::filesystem::temp_directory_path().string() + "/kvbench.XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    ::setenv("KELVANE_HOME", dir.c_str(), 1);
    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
  }
  ~TProgram() {
    session.reset();
    options.reset();
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

// Built on the first call and shared by both benchmarks, so its setup is paid once; it is
// destroyed at program exit.
TProgram& Program() {
  static TProgram program;
  return program;
}

std::string Row(int r) {
  std::string out = "SIGNAL\tS" + std::to_string(r) + "\nPROPS!\n";
  for (int i = 0; i < kEdges; ++i) {
    // Edge i of row r lies at 1000 * i + r: edge 2 of row 3 is at 2003.
    const std::string t = std::to_string(1000 * i + r);
    out += "E" + std::to_string(i) + "\t" + (i % 2 ? "0" : "1") + "\t" + t + "\t" + t + "\t\t1\t0\tDR\t0\n";
  }
  return out + "!\n\n";
}

// delays: kRows * (kEdges - 1) delays on kValues values; samples: kSamples
// samples, each with a delayed transition and a triggered sample.
std::string File(bool samples) {
  std::string out = "Veduvi Duvidid Evavov v7.0 - Output File\n\n";
  for (int r = 0; r < kRows; ++r) out += Row(r);
  for (int v = 0; v < kValues; ++v)
    out += "PARM\tv" + std::to_string(v) + "\nMIN\tNULL\nMAX\tNULL\nCOMMENT\tNULL\nPROPS!\n!\n\n";
  // n runs on across the rows, so row 50 starts at n = 5000 and takes v0 again.
  int n = 0;
  for (int r = 0; r < kRows; ++r)
    for (int i = 0; i + 1 < kEdges; ++i, ++n) {
      const std::string row = "S" + std::to_string(r), s = "\tS" + std::to_string(r) + "\n";
      out += "DELAY\tv" + std::to_string(n % kValues) + "\nFROM\t" + row + "\tE" + std::to_string(i) + s + "TO\t" + row +
             "\tE" + std::to_string(i + 1) + s + "PROPS!\n!\n\n";
    }
  if (samples)
    for (int k = 0; k < kSamples; ++k) {
      // Identifiers go in steps of three: k = 2 gives the sample ID7 and its triggered sample ID8.
      // Both records that name ID7 are written before the sample itself, so the reference points
      // forward in the file.
      const std::string id = std::to_string(3 * k + 1), row = "S" + std::to_string(k % kRows);
      const std::string to = "TO\t" + row + "\tS" + std::to_string(k % kRows) + "\n";
      out += "TRIGGEREDSAMPLE\tt" + std::to_string(k) + "\nID\tID" + std::to_string(3 * k + 2) + "\nTYPE\tThen\nFROM\tID" +
             id + "\n" + to + "PROPS!\n!\n\n";
      out += "SAMPLEDELAY\td" + std::to_string(k) + "\nTYPE\tElse\nFROM\tID" + id + "\nTO\t" + row + "\tE5\tS" +
             std::to_string(k % kRows) + "\nPROPS!\n!\n\n";
      out += "SAMPLE\ts" + std::to_string(k) + "\nID\tID" + id + "\nRELATIVE\t0\n" + to + "PROPS!\n!\n\n";
    }
  return out;
}

void Load(benchmark::State& state, bool samples) {
  Program();
  const std::string text = File(samples);
  // 20 000 without samples, 23 000 with them, as each k adds three records.
  const int expected = kRows * (kEdges - 1) + (samples ? 3 * kSamples : 0);
  bool ok = true;
  for (auto _ : state) {
    std::istringstream in(text);
    // The load stands left of && so that it still runs after an earlier iteration has failed.
    ok = LoadDiagramFromStream(in) && ok;
  }
  // Counted once after the loop, so it describes the diagram the last load left; -1 stands for no
  // parameter list.
  const int read = gActiveDiagram().parms ? gActiveDiagram().parms->getItemsInContainer() : -1;
  if (!Program().boxes.Shown().empty()) state.SkipWithError(Program().boxes.Shown()[0].text.c_str());
  else if (!ok) state.SkipWithError("the file did not read");
  else if (read != expected) state.SkipWithError(("parameters missing: " + std::to_string(read)).c_str());
  state.counters["parameters"] = expected;
  state.counters["values"] = gActiveDiagram().parmDatas->getItemsInContainer();
}

void BM_ReadDelaysSharingValues(benchmark::State& state) { Load(state, false); }
BENCHMARK(BM_ReadDelaysSharingValues)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadDelaysAndLinkedSamples(benchmark::State& state) { Load(state, true); }
BENCHMARK(BM_ReadDelaysAndLinkedSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
