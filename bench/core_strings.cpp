// Strings, word splits and the name hash on the paths that files and large
// diagrams drive: building a file text piece by piece, taking 10^6 reader
// lines apart, and finding 10^4 bus-bit rows by name.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/hashtable.h"
#include "core/mystring.h"
#include "core/qstring.h"

namespace {

constexpr int kMegabyte = 1 << 20;
const char kPiece[] = "0123456789abcdefghi\n";  // 20 bytes
constexpr int kPieceLen = sizeof(kPiece) - 1;

// 1 MB appended in 20-byte pieces.
void BM_MyStringAppend(benchmark::State& state) {
  for (auto _ : state) {
    TMyString s;
    for (int n = 0; n < kMegabyte; n += kPieceLen) s += kPiece;
    benchmark::DoNotOptimize(static_cast<const char*>(s));
  }
  state.SetBytesProcessed(state.iterations() * kMegabyte);
}
BENCHMARK(BM_MyStringAppend)->Unit(benchmark::kMillisecond);

// For comparison: an exact-size array rebuilt on every append, as a string
// without spare capacity must do.
void BM_AppendExactSizeArray(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  for (auto _ : state) {
    char* text = new char[1]();
    std::size_t len = 0;
    for (int n = 0; n < total; n += kPieceLen) {
      char* grown = new char[len + kPieceLen + 1];
      std::memcpy(grown, text, len);
      std::memcpy(grown + len, kPiece, kPieceLen + 1);
      delete[] text;
      text = grown;
      len += kPieceLen;
    }
    benchmark::DoNotOptimize(text);
    delete[] text;
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_AppendExactSizeArray)->Arg(kMegabyte / 8)->Arg(kMegabyte)->Unit(benchmark::kMillisecond);

// 10^6 lines of ten tab-separated fields, each copied into a line buffer
// and split in place, as the native reader does.
std::vector<std::string> MakeLines(int count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) {
    std::string line("E");
    line += std::to_string(i);
    line += "\t1\t";
    line += std::to_string(i * 10);
    line += ".5\t";
    line += std::to_string(i * 10 + 2);
    line += "\tlabel\t1\t0\tDR2\tLOCKED\tx";
    lines.push_back(std::move(line));
  }
  return lines;
}

void SplitLines(benchmark::State& state, bool skip) {
  static const std::vector<std::string> lines = MakeLines(1000000);
  char buffer[1000];
  TWordTable table;
  for (auto _ : state) {
    long words = 0;
    for (const std::string& line : lines) {
      std::memcpy(buffer, line.c_str(), line.size() + 1);
      TQString view(buffer);
      words += skip ? view.WordSplit(table, '\t') : view.WordSplitNoSkip(table, '\t');
    }
    benchmark::DoNotOptimize(words);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
}
void BM_QStringSplitNoSkip(benchmark::State& state) { SplitLines(state, false); }
void BM_QStringSplit(benchmark::State& state) { SplitLines(state, true); }
BENCHMARK(BM_QStringSplitNoSkip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QStringSplit)->Unit(benchmark::kMillisecond);

// 10^4 rows named like bus bits, found by name.
class TRow : public THashable {
 public:
  explicit TRow(const std::string& n) : name(n.c_str()) {}
  const char* GetHashKey() const override { return name; }
  TMyString name;
};

std::vector<std::unique_ptr<TRow>> MakeRows(int count) {
  std::vector<std::unique_ptr<TRow>> rows;
  for (int i = 0; i < count; ++i) {
    std::string name("top.u1.data[");
    name += std::to_string(i);
    name += ']';
    rows.push_back(std::make_unique<TRow>(name));
  }
  return rows;
}

void BM_HashBusBits(benchmark::State& state) {
  auto rows = MakeRows(static_cast<int>(state.range(0)));
  THashTable table;
  for (auto& r : rows) table.Add(r.get(), nullptr);
  for (auto _ : state) {
    for (auto& r : rows) benchmark::DoNotOptimize(table.MatchHashNode(r->name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(rows.size()));
  table.Flush();
}
BENCHMARK(BM_HashBusBits)->Arg(10000)->Unit(benchmark::kMillisecond);

// For comparison: 255 chains chosen by the classic bucket number (length,
// first and last character), the same look-up otherwise.
void BM_HashBusBitsClassic255(benchmark::State& state) {
  auto rows = MakeRows(static_cast<int>(state.range(0)));
  std::vector<std::vector<TRow*>> buckets(255);
  for (auto& r : rows) {
    auto& chain = buckets[THashTable::CalcHashNumber(r->name)];
    chain.insert(chain.begin(), r.get());
  }
  for (auto _ : state) {
    for (auto& r : rows) {
      const char* key = r->name;
      TRow* found = nullptr;
      for (TRow* c : buckets[THashTable::CalcHashNumber(key)])
        if (std::strcmp(c->GetHashKey(), key) == 0) {
          found = c;
          break;
        }
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(rows.size()));
}
BENCHMARK(BM_HashBusBitsClassic255)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
