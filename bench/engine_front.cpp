// The engine's front end: lexing a large generated source, interning names.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zemblsrc/client.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"

using namespace zembl;

namespace {

struct QuietClient : TZemblClient {
  void ReportWriteLine(const char*) override {}
};
QuietClient gQuiet;

void Fresh() {
  // The heap grows in large steps, as drelcmd sets it up.
  static const bool padded = mallopt(M_TOP_PAD, 16 << 20);
  (void)padded;
  SetZemblClient(&gQuiet);
  InitVerilog();
  init_tree();
  init_macro();
}

// About 50 MB of netlist-like and behavioural text: names, keywords, sized
// and plain numbers, operators, strings and comments.
const std::string& Source50MB() {
  static std::string s = [] {
    std::string out;
    out.reserve(52u << 20);
    char line[512];
    int i = 0;
    while (out.size() < (50u << 20)) {
      std::snprintf(line, sizeof line,
                    "module cell_%d (clk, rst, d_%d, q_%d); // cell %d\n"
                    "  input clk, rst; input [31:0] d_%d; output [31:0] q_%d; reg [31:0] r_%d;\n"
                    "  always @(posedge clk or negedge rst) if (!rst) r_%d <= 32'h0; else r_%d <= d_%d + 32'd%d;\n"
                    "  assign q_%d = r_%d ^ {16'hA5A5, 16'b0101_1010_zzzz_xxxx} >> 3; /* block\n comment */\n"
                    "  initial $display(\"cell %%d ready\", %d);\nendmodule\n",
                    i, i, i, i, i, i, i, i, i, i, i % 1000, i, i, i);
      out += line;
      ++i;
    }
    return out;
  }();
  return s;
}

void BM_LexSource(benchmark::State& state) {
  const std::string& src = Source50MB();
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    init_lex();
    gFin.fStream = fopenbuf(src.data(), long(src.size()));
    GetZemblClient()->SetInputFileName("big.v");
    state.ResumeTiming();
    YYSTYPE v;
    long tokens = 0;
    while (yylex(&v) != EOF_) ++tokens;
    benchmark::DoNotOptimize(tokens);
    state.counters["tokens"] = double(tokens);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
  Fresh();
}
BENCHMARK(BM_LexSource)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InternNames(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<std::string> names;
  names.reserve(size_t(n));
  for (int i = 0; i < n; ++i) names.push_back("top.u_core.sig_" + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    state.ResumeTiming();
    for (const auto& s : names) benchmark::DoNotOptimize(get_identifier(s.c_str()));
    // and once more: every name found again
    for (const auto& s : names) benchmark::DoNotOptimize(get_identifier(s.c_str()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * n);
  Fresh();
}
BENCHMARK(BM_InternNames)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Many small sources, each parsed from a fresh engine and the engine reset
// after it, as a compile starts and ends: what each source pays besides its
// own text.  The sources are the files of the folder KV_VERILOG_INPUTS
// names (the parser's fuzz corpus, fuzz/corpus_verilog, when run from the
// source folder without it).
void BM_ParseSmallInputs(benchmark::State& state) {
  const char* dir = std::getenv("KV_VERILOG_INPUTS");
  std::vector<std::string> texts;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir ? dir : "fuzz/corpus_verilog", ec)) {
    std::ifstream in(e.path(), std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (texts.empty()) {
    state.SkipWithError("no sources: set KV_VERILOG_INPUTS to a folder of Verilog files");
    return;
  }
  SetZemblClient(&gQuiet);
  InitVerilog();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      init_tree();
      init_macro();
      fill_mask_tables();
      init_lex();
      stream_close(gFin.fStream);
      std::string copy = text;
      gFin.fStream = fopenbuf(copy.data(), long(copy.size()));
      GetZemblClient()->SetInputFileName("small.v");
      try {
        benchmark::DoNotOptimize(prog_parse());
      } catch (int) {
      }
      InitVerilog();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_ParseSmallInputs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
