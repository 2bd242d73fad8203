// The engine's value steps and its elaboration: 10^7 evaluations of an
// operator chain on 32-bit and 128-bit values, and 10 000 instances of a
// 50-line module elaborated, side by side with Icarus Verilog's compile of
// the same file.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/process.h"
#include "zemblsrc/client.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

namespace {

// ((a + b) * c ^ d) - a, then >> 3 and == e: six steps a chain.
void BM_OperatorChain(benchmark::State& state) {
  InitVerilog();
  fill_mask_tables();
  const uint32_t w = uint32_t(state.range(0));
  const int n = top_group(w) + 1;
  std::mt19937 rng(7);
  auto random = [&] {
    std::vector<group> g(static_cast<size_t>(n));
    for (auto& x : g) x = group{uint32_t(rng()), 0};
    g.back().aval &= top_mask(w);
    return g;
  };
  const auto a = random(), b = random(), c = random(), d = random(), e = random();
  std::vector<group> t(static_cast<size_t>(n)), three(1, group{3, 0});
  for (auto _ : state) {
    std::copy(a.begin(), a.end(), t.begin());
    set_width_state(w);
    binary_operator(PLUS_EXPR, t.data(), b.data(), w);
    binary_operator(MULT_EXPR, t.data(), c.data(), w);
    binary_operator(BIT_XOR_EXPR, t.data(), d.data(), w);
    binary_operator(MINUS_EXPR, t.data(), a.data(), w);
    binary_operator(RSHIFT_EXPR, t.data(), three.data(), w, 32);
    binary_operator(EQ_EXPR, t.data(), e.data(), 1);
    benchmark::DoNotOptimize(t.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OperatorChain)->Arg(32)->Arg(128)->Iterations(10000000);

// A module of 50 lines: ports, parameters, registers, nets, assignments
// and processes; the top instantiates it count times.
std::string Design(int count) {
  std::ostringstream v;
  v << "module cell(clk, d, q, y);\n"
       "  input clk;\n  input [7:0] d;\n  output [7:0] q;\n  output y;\n"
       "  parameter W = 8;\n  parameter D = W * 2;\n"
       "  reg [W-1:0] q;\n  reg [D-1:0] acc;\n  reg [3:0] state;\n  integer i;\n"
       "  wire [7:0] sum;\n  wire carry;\n  wire y;\n";
  for (int k = 0; k < 12; ++k) v << "  wire [7:0] t" << k << ";\n";
  v << "  assign sum = d + q;\n  assign carry = d[7] & q[7];\n  assign y = ^sum;\n";
  for (int k = 0; k < 12; ++k) v << "  assign t" << k << " = sum ^ " << k + 1 << ";\n";
  v << "  always #1 begin\n    q = sum;\n    acc = acc + q;\n    state = state + 1;\n  end\n"
       "  initial begin\n    q = 0;\n    acc = 0;\n    state = 0;\n  end\n"
       "endmodule\n";
  v << "module top;\n  reg clk;\n  wire [7:0] bus;\n  wire y;\n";
  for (int k = 0; k < count; ++k) v << "  cell c" << k << "(clk, bus, bus, y);\n";
  v << "endmodule\n";
  return v.str();
}

class TQuietClient : public TZemblClient {
 public:
  void ReportWriteLine(const char*) override {}
};

void BM_Elaborate10000Instances(benchmark::State& state) {
  const std::string src = Design(10000);
  const std::string dir = std::filesystem::temp_directory_path() / ("kv_bench_elab_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/design.v";
  std::ofstream(file) << src;
  TQuietClient client;
  SetZemblClient(&client);
  double ours = 0;
  for (auto _ : state) {
    const std::clock_t c0 = std::clock();
    InitVerilog();
    init_tree();
    init_macro();
    init();
    client.SetInputFileName("design.v");
    init_lex();
    stream_close(gFin.fStream);
    gFin.fStream = fopenbuf(src.c_str(), long(src.size()));
    prog_parse();
    build_hierarchy();
    BuildHierarchyForTopLevel();
    // Processor time: the machine may be shared, the ratio should not be.
    ours = double(std::clock() - c0) / CLOCKS_PER_SEC;
    if (!gTopLevel || gErrorCount) state.SkipWithError("the design did not elaborate");
  }
  InitVerilog();
  SetZemblClient(nullptr);
  state.counters["ours_cpu_s"] = ours;
  if (kv::ProgramExists("iverilog")) {
    auto children = [] {
      rusage u{};
      getrusage(RUSAGE_CHILDREN, &u);
      return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double c0 = children();
    const auto r = kv::RunProcess({"iverilog", "-g1995", "-o", dir + "/design.vvp", file}, 600000, dir + "/out.txt");
    const double theirs = children() - c0;
    if (r.exitCode == 0) {
      state.counters["iverilog_cpu_s"] = theirs;
      state.counters["iverilog_over_ours"] = theirs / ours;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Elaborate10000Instances)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
