// Memory and containers of the core library: the node pool against the
// general heap, DList against std::list, and the linear walks that the model
// leans on (positions, sorted insertion, notification).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <random>
#include <vector>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/observer.h"
#include "core/pool.h"

namespace {

// One node taken and given back, as a list insertion and removal do.
void BM_PoolTakeReturn(benchmark::State& state) {
  OTC_Pool pool(kDListElementSlotSize, 8192);
  for (auto _ : state) {
    void* p = pool.takeSlot();
    benchmark::DoNotOptimize(p);
    pool.returnSlot(p);
  }
}
BENCHMARK(BM_PoolTakeReturn);

void BM_MallocFree(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(kDListElementSlotSize);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocFree);

// A burst of n nodes, then all returned: the heap cannot reuse one chunk.
void BM_PoolBurst(benchmark::State& state) {
  OTC_Pool pool(kDListElementSlotSize, 8192);
  std::vector<void*> slots(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (void*& p : slots) p = pool.takeSlot();
    benchmark::DoNotOptimize(slots.data());
    for (void* p : slots) pool.returnSlot(p);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoolBurst)->Arg(1000)->Arg(100000);

void BM_MallocBurst(benchmark::State& state) {
  std::vector<void*> slots(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (void*& p : slots) p = std::malloc(kDListElementSlotSize);
    benchmark::DoNotOptimize(slots.data());
    for (void* p : slots) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MallocBurst)->Arg(1000)->Arg(100000);

struct TItem {
  int value;
  bool hidden;
  bool operator<(const TItem& o) const { return value < o.value; }
};

std::vector<TItem> MakeItems(int n, bool shuffled) {
  std::vector<TItem> items(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) items[static_cast<std::size_t>(i)] = TItem{i, false};
  if (shuffled) std::shuffle(items.begin(), items.end(), std::mt19937(42));
  return items;
}

// n items appended, then taken off the front: a queue's life.
void BM_DListAddDetach(benchmark::State& state) {
  std::vector<TItem> items = MakeItems(static_cast<int>(state.range(0)), false);
  DList<TItem*> l;
  for (auto _ : state) {
    for (TItem& t : items) l.addAtTail(&t);
    for (std::size_t i = 0; i < items.size(); ++i) l.detachFirst(0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DListAddDetach)->Arg(1000)->Arg(100000);

void BM_StdListAddDetach(benchmark::State& state) {
  std::vector<TItem> items = MakeItems(static_cast<int>(state.range(0)), false);
  std::list<TItem*> l;
  for (auto _ : state) {
    for (TItem& t : items) l.push_back(&t);
    for (std::size_t i = 0; i < items.size(); ++i) l.pop_front();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdListAddDetach)->Arg(1000)->Arg(100000);

// Removal by item, searched from the head (detach) against std::list::remove
// of the first match (find + erase).
void BM_DListDetachByItem(benchmark::State& state) {
  std::vector<TItem> items = MakeItems(static_cast<int>(state.range(0)), false);
  DList<TItem*> l;
  for (auto _ : state) {
    for (TItem& t : items) l.addAtTail(&t);
    for (TItem& t : items) l.detach(&t, 0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DListDetachByItem)->Arg(1000);

void BM_StdListDetachByItem(benchmark::State& state) {
  std::vector<TItem> items = MakeItems(static_cast<int>(state.range(0)), false);
  std::list<TItem*> l;
  for (auto _ : state) {
    for (TItem& t : items) l.push_back(&t);
    for (TItem& t : items) l.erase(std::find(l.begin(), l.end(), &t));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdListDetachByItem)->Arg(1000);

// The position of every element in turn, as a table drawn row by row asks.
void BM_GetPosSweep(benchmark::State& state) {
  std::vector<TItem> items = MakeItems(static_cast<int>(state.range(0)), false);
  DList<TItem*> l;
  for (TItem& t : items) l.addAtTail(&t);
  DListIterator<TItem*> it(l);
  for (auto _ : state) {
    long sum = 0;
    for (it.Restart(); it.NotAtTail(); it.PreInc()) sum += it.getPos();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetPosSweep)->Arg(1000)->Arg(10000);

void BM_AddSorted(benchmark::State& state) {
  std::vector<TItem> items = MakeItems(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    DSList<TItem*> l;
    for (TItem& t : items) l.addSorted(&t);
    benchmark::DoNotOptimize(l.head.next);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(state.range(1) ? "random order" : "ascending");
}
BENCHMARK(BM_AddSorted)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

class TCounter : public TObserver {
 public:
  void ObserverNotified(int code, void*) override { count += code; }
  long count = 0;
};

void BM_Notify(benchmark::State& state) {
  std::vector<TCounter> observers(static_cast<std::size_t>(state.range(0)));
  TObserverMgr mgr;
  for (TCounter& o : observers) mgr.AddObserver(&o);
  for (auto _ : state) mgr.NotifyObserver(1, nullptr);
  benchmark::DoNotOptimize(observers.front().count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  for (TCounter& o : observers) mgr.DeleteObserver(&o);
}
BENCHMARK(BM_Notify)->Arg(1000);

// Every other observer leaves during the pass (as iterators do when their
// block splits) and registers again afterwards.
class TLeaver : public TObserver {
 public:
  void ObserverNotified(int, void*) override {
    if (leave) mgr->DeleteObserver(this);
  }
  TObserverMgr* mgr = nullptr;
  bool leave = false;
};

// With range(1) set, every observer is also registered with a second
// subject, so its removal cannot take the single-registration shortcut and
// searches from the first registration, as the plain rule does.
//
// Only the pass is timed.  Putting the list back between passes must stay
// linear, or it outweighs the pass many times over: the observers that
// stayed are taken away from the end that each mode searches first.
void BM_NotifyHalfLeave(benchmark::State& state) {
  std::vector<TLeaver> observers(static_cast<std::size_t>(state.range(0)));
  TObserverMgr mgr, other;
  if (state.range(1))
    for (TLeaver& o : observers) other.AddObserver(&o);
  for (std::size_t i = 0; i < observers.size(); ++i) {
    observers[i].mgr = &mgr;
    observers[i].leave = i % 2 == 1;
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (TLeaver& o : observers) mgr.AddObserver(&o);
    state.ResumeTiming();
    mgr.NotifyObserver(1, nullptr);
    state.PauseTiming();
    if (state.range(1)) {
      for (TLeaver& o : observers)
        if (!o.leave) mgr.DeleteObserver(&o);
    } else {
      for (auto o = observers.rbegin(); o != observers.rend(); ++o)
        if (!o->leave) mgr.DeleteObserver(&*o);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(state.range(1) ? "search from the front" : "single registrations");
  for (TLeaver& o : observers) other.DeleteObserver(&o);
}
BENCHMARK(BM_NotifyHalfLeave)->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1});

// A short-lived observer registers behind n long-lived ones and leaves.
void BM_ObserverComeAndGo(benchmark::State& state) {
  std::vector<TCounter> stayers(static_cast<std::size_t>(state.range(0)));
  TObserverMgr mgr, other;
  for (TCounter& o : stayers) mgr.AddObserver(&o);
  TCounter visitor;
  if (state.range(1)) other.AddObserver(&visitor);
  for (auto _ : state) {
    mgr.AddObserver(&visitor);
    mgr.DeleteObserver(&visitor);
  }
  state.SetLabel(state.range(1) ? "search from the front" : "single registration");
  for (TCounter& o : stayers) mgr.DeleteObserver(&o);
  other.DeleteObserver(&visitor);
}
BENCHMARK(BM_ObserverComeAndGo)->Args({1000, 0})->Args({1000, 1});

}  // namespace

BENCHMARK_MAIN();
