// Reading a Chrono file of 10,000 lines into an emptied diagram: half the
// lines carry a formula for the user script, half plain limits.  Without a
// formula host the texts are taken as they stand; with one, every line asks
// the host to run the formula script and to convert both limits, as the
// reader does in the program (the stand-in host answers at once, so the
// figure is the reader's own cost per line).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/diagramio.h"
#include "document/textinput.h"
#include "reader/fileparseimp.h"

#include "bigdiagram.h"

namespace {

using namespace bigdiagram;

constexpr int kLines = 10000;

const std::string& ChronoFile() {
  static const std::string path = [] {
    const std::string p = Program().dir + "/timing.tl";
    std::ofstream out(p);
    for (int i = 0; i < kLines; ++i) {
      if (i % 2) out << "t" << i << ",,1." << i % 10 << ',' << 2 + i % 7 << ",plain limits\n";
      else out << "f" << i << "(a,b),\"tclk/" << 2 + i % 5 << "\"," << i % 9 << ',' << i % 9 << ",\"a formula\"\n";
    }
    return p;
  }();
  return path;
}

class TStandInFormulaHost : public IChronoFormulaHost {
 public:
  void RunScript(const char*) override { ++scripts; }
  std::vector<std::string> CallSub(const char*, const std::vector<std::string>& args) override {
    return {args.size() > 1 ? args[1] : std::string()};
  }
  long scripts = 0;
};

void ReadChrono(benchmark::State& state, bool withHost) {
  Program();
  const std::string& path = ChronoFile();
  TStandInFormulaHost host;
  IChronoFormulaHost* previous = SetChronoFormulaHost(withHost ? &host : nullptr);
  long lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ClearActiveDiagram(false);
    state.ResumeTiming();
    TFileParseImp reader;
    if (!reader.OpenAsNew(path.c_str()) || !reader.Parse()) state.SkipWithError("the Chrono file did not read");
    lines += reader.ParmsRead();
    reader.Close();
  }
  SetChronoFormulaHost(previous);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  if (withHost) state.counters["scripts/line"] = static_cast<double>(host.scripts) / static_cast<double>(lines);
}

void BM_ChronoRead(benchmark::State& state) { ReadChrono(state, false); }
void BM_ChronoReadWithFormulaHost(benchmark::State& state) { ReadChrono(state, true); }
BENCHMARK(BM_ChronoRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChronoReadWithFormulaHost)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
