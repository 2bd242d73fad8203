// Recalculation of formulas that depend on each other: a long chain, where
// a change runs through every formula once, and a diamond lattice, where
// the number of paths to the last level doubles with every level.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "model/expr/exprhost.h"
#include "model/expr/exprobj.h"
#include "model/expr/exprowner.h"
#include "options/fixtime.h"

namespace {

// "prefix<i>" (built by appending: GCC 12 warns falsely on "x" + to_string).
std::string Name(const char* prefix, int i, const char* suffix = "") {
  std::string s(prefix);
  s += std::to_string(i);
  s += suffix;
  return s;
}

class TOwner : public TExprOwner {
 public:
  explicit TOwner(const std::string& n) { name = n.c_str(); }
  bool NameAlreadyUsed(const char*) const override { return false; }
};

struct TValue {
  explicit TValue(const std::string& n) : owner(n), min(&owner), max(&owner) {}
  TOwner owner;
  TMinExpr min;
  TMaxExpr max;
};

// Parameter values by name, nothing else.
class TBenchHost : public IExprHost {
 public:
  TBenchHost() {
    fPrevious = SetExprHost(this);
    TFixTime::AdjustDecPos();  // the default units, base ps and display ns
  }
  ~TBenchHost() override {
    values.clear();
    SetExprHost(fPrevious);
  }
  bool FindParmData(const char* n, TExpr*& minExpr, TExpr*& maxExpr) override {
    auto it = values.find(n);
    if (it == values.end()) return false;
    minExpr = &it->second->min;
    maxExpr = &it->second->max;
    return true;
  }
  DList<TExpr*>* GetChangedExpressions() override { return &changed; }
  TValue& Add(const std::string& n, const std::string& minText) {
    auto& v = values[n];
    v = std::make_unique<TValue>(n);
    v->min.SetExpr(minText.c_str());
    return *v;
  }
  std::map<std::string, std::unique_ptr<TValue>> values;
  DList<TExpr*> changed;

 private:
  IExprHost* fPrevious = nullptr;
};

void BM_Chain(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  TBenchHost host;
  TValue& root = host.Add("e0", "1");
  for (int i = 1; i < length; ++i) host.Add(Name("e", i), Name("e", i - 1, ".min+1"));
  TExpr& last = host.values[Name("e", length - 1)]->min;
  int n = 0;
  for (auto _ : state) {
    root.min.SetExpr((++n & 1) ? "2" : "1");
    benchmark::DoNotOptimize(last.GetValue());
  }
  if (last.GetValue() != 1000.0 * (length + ((n & 1) ? 1 : 0))) state.SkipWithError("wrong result");
  state.counters["formulas"] = length;
}
BENCHMARK(BM_Chain)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DiamondLattice(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  TBenchHost host;
  TValue& root = host.Add("root", "1");
  std::string above0 = "root.min", above1 = "root.min";
  for (int level = 1; level <= levels; ++level) {
    const std::string a = Name("a", level), b = Name("b", level);
    std::string f = "root.min";
    if (level > 1) {
      f = above0;
      f += "+";
      f += above1;
    }
    host.Add(a, f);
    host.Add(b, f);
    above0 = Name("a", level, ".min");
    above1 = Name("b", level, ".min");
  }
  int n = 0;
  for (auto _ : state) root.min.SetExpr((++n & 1) ? "2" : "1");
  state.counters["formulas"] = 2 * levels + 1;
}
BENCHMARK(BM_DiamondLattice)->Arg(20)->Unit(benchmark::kMicrosecond);

// Building the chain: every new link is tested for a cycle.
void BM_BuildChain(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TBenchHost host;
    host.Add("e0", "1");
    for (int i = 1; i < length; ++i) host.Add(Name("e", i), Name("e", i - 1, ".min+1"));
  }
}
BENCHMARK(BM_BuildChain)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
