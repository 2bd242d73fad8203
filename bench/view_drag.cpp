// Dragging on a diagram of 10^5 events (10 rows of 10^4): the release of
// one edge move with its undo snapshot ("Move Edge"), and the moves of a
// drag, which only place the feedback.  Each move must stay under 2 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bigdiagram.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "view/drawwnd.h"
#include "view/selection.h"

namespace {

constexpr int kRows = 10;
constexpr int kEventsPerRow = 10000;

struct TDragDiagram {
  TDragDiagram() {
    bigdiagram::Program();
    ClearActiveDiagram(false);
    for (int s = 0; s < kRows; ++s) {
      auto* row = new TSignal(("S" + std::to_string(s)).c_str(), '0');
      double t = 0;
      for (int i = 0; i < kEventsPerRow; ++i) {
        t += 1000.0 * (2 + (i * 7 + s) % 3);
        AddFutureEvent(*row, i % 2 ? '0' : '1', t);
      }
      GetScrSignals()->Add(row, true);
    }
    // 200 markers, 50 of them time breaks, for the break drag.
    for (int m = 0; m < 200; ++m) {
      auto* marker = new TTimeMarker();
      marker->Time = 100000.0 * (m + 1);
      if (m % 4 == 0) {
        marker->Props.AddNoDup("Type", "Timebreak(Jagged)");
        marker->CompressTime = 20000;
      }
      GetAttachableList()->addAtTail(marker);
    }
    wnd.TimePerPixel = 100;
    wnd.Client = TRect(0, 0, 1200, 800);
    wnd.SetFirstVisibleTime(kEventsPerRow * 1500.0);
    wnd.CalcLastVisibleTime();
    wnd.Install();
    wnd.CalcRepaintingNeeded(true);
    // A snapshot of 10^5 events needs the largest transfer buffer a user
    // can set (16 MiB); the ring starts with this diagram, as after an open.
    GetOptions()->UndoBufferBytes = 16u << 20;
    TimingDocResetUndoHandler();
  }
  ~TDragDiagram() { wnd.Uninstall(); }

  // An edge of row 5 in the middle of the window, picked at its minimum.
  TSelection& PickMiddleEdge() {
    TSigObjIterator row = wnd.GetTopSignal(5);
    TSignalObj* s = row.Current();
    TEventIterator ev = s->GetNearestEvent((wnd.FirstVisibleTime + wnd.LastVisibleTime) / 2);
    TSelection& sel = *GetSelection();
    sel.SetEdge(row, ev, true);
    sel.StartPotentialEdgeDrag();
    return sel;
  }

  TDrawWndCore wnd;
};

TDragDiagram& Diagram() {
  static TDragDiagram d;
  return d;
}

void BM_EdgeMoveWithUndoSnapshot(benchmark::State& state) {
  TDragDiagram& d = Diagram();
  GetOptions()->EdgeGridX = 100;
  TSelection& sel = d.PickMiddleEdge();
  double step = 200;
  for (auto _ : state) {
    sel.StartPotentialEdgeDrag();
    sel.DraggedEdge(sel.GetSelectedEventTime() + step, 0);
    RecordEdit("Move Edge");
    step = -step;
  }
  // Only a real snapshot counts: the undo list names the step.
  if (!TimingDocIsUndoEnabled())
    state.SkipWithError(GetOptions()->MultipleUndoSwitchedOff ? "undo switched itself off" : "no undo snapshot was taken");
  sel.ClearValid();
}
BENCHMARK(BM_EdgeMoveWithUndoSnapshot)->Unit(benchmark::kMillisecond);

// 1000 moves of one drag, the pointer going back and forth over 200 pixels.
void BM_EdgeDragMoves(benchmark::State& state) {
  TDragDiagram& d = Diagram();
  TSelection& sel = d.PickMiddleEdge();
  const double t0 = sel.EdgeTime;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) sel.DraggingEdge(t0 + d.wnd.PixelToTimeWidth((i % 200) - 100));
  }
  state.counters["per move"] =
      benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  sel.ClearValid();
}
BENCHMARK(BM_EdgeDragMoves)->Unit(benchmark::kMillisecond);

// 1000 moves of a time break among 200 markers, 50 of them breaks.
void BM_TimeBreakDragMoves(benchmark::State& state) {
  TDragDiagram& d = Diagram();
  TAttachable* brk = nullptr;
  for (auto* e = GetAttachableList()->head.next; e != &GetAttachableList()->tail; e = e->next) {
    TTimeMarker* m = ToTimeMarker(e->item);
    if (m && m->IsTimeBreak() && d.wnd.IsVisibleTime(m->GetTime())) brk = m;
  }
  if (!brk) {
    state.SkipWithError("no time break in the window");
    return;
  }
  TSelection& sel = *GetSelection();
  sel.SetSelType(SelMarker);
  sel.Attachable = brk;
  const int x0 = d.wnd.TimeToPixels(brk->GetTime());
  sel.StartDragText(x0, 10);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) sel.DraggingCompression(x0 + (i % 200) - 100, 10);
  }
  state.counters["per move"] =
      benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  sel.ClearValid();
}
BENCHMARK(BM_TimeBreakDragMoves)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
