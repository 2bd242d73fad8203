// The event store under load: appending a long row of plain events, walking
// it, positioning by time and writing its event lines.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <random>
#include <ostream>
#include <streambuf>
#include <vector>

#include "model/events/eventiterator.h"
#include "model/events/eventlist.h"

namespace {

constexpr long long kRow = 1000000;

// The waveforms appended: a clock-like row (one spacing), an imported data
// row (whole spacings of 1 to 1000 units, random states) and, as the worst
// case for sharing, a row where every spacing differs (fractions).
enum TWave { kRegular, kImported, kUnique };

struct TRow {
  std::vector<double> times;
  std::vector<char> states;
};

TRow MakeRow(TWave wave, long long n, uint64_t seed) {
  TRow row;
  row.times.reserve(n);
  row.states.reserve(n);
  std::mt19937_64 rng(seed);
  double t = 0;
  for (long long i = 0; i < n; ++i) {
    switch (wave) {
      case kRegular: t += 500; break;
      case kImported: t += 1 + static_cast<double>(rng() % 1000); break;
      case kUnique: t += 1 + static_cast<double>(rng() % 1000000) / 1024.0 + static_cast<double>(i) * 1e-6; break;
    }
    row.times.push_back(t);
    row.states.push_back(wave == kRegular ? (i % 2 ? '1' : '0') : (rng() % 2 ? '1' : '0'));
  }
  return row;
}

void Append(TEventList& list, const TRow& row) {
  for (std::size_t i = 0; i < row.times.size(); ++i) list.AddSmallEvent(row.states[i], row.times[i], nullptr, 1);
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_AppendPlainEvents(benchmark::State& state) {
  const TWave wave = static_cast<TWave>(state.range(0));
  uint64_t seed = 1;
  // Memory of one row, measured on values the intern table has not seen.
  {
    TRow row = MakeRow(wave, kRow, 1000 + static_cast<uint64_t>(wave));
    auto list = std::make_unique<TEventList>();
    const std::size_t before = HeapInUse();
    Append(*list, row);
    state.counters["bytes_per_event"] = static_cast<double>(HeapInUse() - before) / kRow;
  }
  for (auto _ : state) {
    state.PauseTiming();
    TRow row = MakeRow(wave, kRow, wave == kUnique ? ++seed : 1);
    auto list = std::make_unique<TEventList>();
    state.ResumeTiming();
    Append(*list, row);
    benchmark::DoNotOptimize(list->tail.BlockStartTime);
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.counters["events_per_s"] =
      benchmark::Counter(static_cast<double>(kRow) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendPlainEvents)->Arg(kRegular)->Arg(kImported)->Arg(kUnique)->Unit(benchmark::kMillisecond);

TEventList& SharedRow() {
  static TEventList* list = [] {
    auto* l = new TEventList;
    Append(*l, MakeRow(kImported, kRow, 7));
    return l;
  }();
  return *list;
}

// A forward walk; with arg 1 through the prefix operator, whose copy
// registers with the block and leaves it again on every step; with arg 2
// looking at the next event's state at each step, as the waveform readers
// do; with arg 3 the same walk backward from the last event.
void BM_WalkForward(benchmark::State& state) {
  TEventList& list = SharedRow();
  const long long mode = state.range(0);
  for (auto _ : state) {
    double sum = 0;
    long long n = 0;
    TEventIterator it(list);
    if (mode == 3) it = list.peekTail();
    while (mode == 3 ? it.NotAtHead() : static_cast<bool>(it)) {
      sum += it.GetMaxTime();
      ++n;
      if (mode == 2) sum += it.GetFutureState();
      if (mode == 1) ++it;
      else if (mode == 3) it.GoPrev();
      else it.GoNext();
    }
    benchmark::DoNotOptimize(sum);
    if (n != kRow) state.SkipWithError("wrong count");
  }
  state.counters["events_per_s"] =
      benchmark::Counter(static_cast<double>(kRow) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkForward)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// 10^5 moves to random times, each from the start of the row, as a click
// into the drawing does.
void BM_RandomMovesToATime(benchmark::State& state) {
  TEventList& list = SharedRow();
  const double end = list.tail.BlockStartTime;
  std::mt19937_64 rng(5);
  std::vector<double> targets(100000);
  for (double& t : targets) t = std::uniform_real_distribution<double>(0, end)(rng);
  TEventIterator it(list);
  for (auto _ : state) {
    for (double t : targets) {
      it.StartAtHead();
      it.MoveIteratorToOrAfterTime(t);
      benchmark::DoNotOptimize(it.GetMaxTime());
    }
  }
  state.counters["moves_per_s"] =
      benchmark::Counter(static_cast<double>(targets.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomMovesToATime)->Unit(benchmark::kMillisecond);

// A stream that counts what it is given and keeps nothing, so that the
// figures are those of the event lines, not of a growing string or a disk.
class TCountingBuf : public std::streambuf {
 public:
  TCountingBuf() { setp(fBuf, fBuf + sizeof fBuf); }
  std::size_t Total() const { return fDone + static_cast<std::size_t>(pptr() - pbase()); }

 protected:
  int overflow(int c) override {
    fDone += static_cast<std::size_t>(pptr() - pbase());
    setp(fBuf, fBuf + sizeof fBuf);
    if (c != traits_type::eof()) sputc(static_cast<char>(c));
    return 0;
  }

 private:
  char fBuf[1 << 16];
  std::size_t fDone = 0;
};

// The event lines of a row of 10^5 and of 10^6 events: the cost per event
// stays the same, since numbering does not walk the earlier blocks again.
void BM_WriteEventLines(benchmark::State& state) {
  const long long n = state.range(0);
  TEventList list;
  Append(list, MakeRow(kImported, n, 9));
  std::size_t bytes = 0;
  for (auto _ : state) {
    TCountingBuf buf;
    std::ostream os(&buf);
    for (TEventIterator it(list); it; it.GoNext()) it.printOn(os);
    bytes = buf.Total();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["events_per_s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["bytes_per_line"] = static_cast<double>(bytes) / n;
}
BENCHMARK(BM_WriteEventLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
