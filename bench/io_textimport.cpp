// Text imports of growing width: a Workview file and an AWF file of N
// signals with 20 changes each, the changes of all signals interleaved in
// time as a simulator writes them.  The cost of an event line must not
// grow with the number of rows (rows are found by name or number through
// the import's own table), so the time per line stays flat as N grows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "document/diagramio.h"
#include "io/import/importcore.h"
#include "io/import/otherimport.h"
#include "io/import/textimport.h"

#include "bigdiagram.h"

namespace {

using namespace bigdiagram;

constexpr int kChanges = 20;

std::string WorkviewFile(int rows) {
  const std::string p = Program().dir + "/w" + std::to_string(rows) + ".wfm";
  std::ofstream out(p);
  out << "VWFM 210\nU 0 20\n";
  for (int s = 0; s < rows; ++s) out << "S 0 S" << s << " 1 0\n";
  char t[32];
  for (int i = 1; i <= kChanges; ++i)
    for (int s = 0; s < rows; ++s) {
      std::snprintf(t, sizeof t, "%x", i * 16 + s % 16);
      out << "E " << t << " S" << s << " 0 " << (i % 2) << "\n";
    }
  return p;
}

std::string AwfFile(int rows) {
  const std::string p = Program().dir + "/a" + std::to_string(rows) + ".awf";
  std::ofstream out(p);
  for (int s = 0; s < rows; ++s) out << "$SIGNAL " << s + 1 << " S" << s << " x x IN 0\n";
  out << "$EVENTS\n";
  for (int i = 1; i <= kChanges; ++i) {
    out << "T 1000\n";
    for (int s = 0; s < rows; ++s) out << "S " << s + 1 << " " << (i % 2) << "\n";
  }
  out << "$ENDWAVE\n";
  return p;
}

void Import(benchmark::State& state, std::string (*make)(int), TImporter importer) {
  Program();
  const int rows = static_cast<int>(state.range(0));
  const std::string path = make(rows);
  for (auto _ : state) {
    state.PauseTiming();
    ClearActiveDiagram(false);
    state.ResumeTiming();
    if (!RunImporter(path.c_str(), importer)) state.SkipWithError("the file did not import");
  }
  const double lines = static_cast<double>(rows) * (kChanges + 1);
  state.counters["lines/s"] = benchmark::Counter(lines * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.SetComplexityN(rows);
}

void BM_WorkviewImport(benchmark::State& state) { Import(state, WorkviewFile, WFM_To_IF); }
void BM_AwfImport(benchmark::State& state) { Import(state, AwfFile, AWF_To_IF); }
BENCHMARK(BM_WorkviewImport)->RangeMultiplier(4)->Range(250, 16000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AwfImport)->RangeMultiplier(4)->Range(250, 16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
