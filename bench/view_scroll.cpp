// Scrolling the waveform window (a real widget, shown offscreen) through a
// diagram of 5000 rows and 20 000 delays: one step a row down, or one line
// step (64 pixels) on in time, each with the repaint it causes.  Every step
// must stay under 10 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmexprhost.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "view/ui/dgmwindow.h"

namespace {

constexpr int kRows = 5000;
constexpr int kDelaysPerRow = 4;  // 20 000 in all
constexpr int kEvents = 40;       // per row, 1000 units apart
constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// The pixels move as the scroller says; the uncovered strips repaint.
struct TWidgetSide : IDrawWndSide {
  explicit TWidgetSide(TDrawWnd& w) : wnd(w) {}
  void ScrollContents(int dx, int dy) override { wnd.scroll(dx, dy); }
  TDrawWnd& wnd;
};

// A diagram built by hand and put in place of the active one, with a real window over it. The
// constructor points the global diagram at this object's own lists, and the destructor puts the
// saved pointers back, so the object must outlive any use of the window.
struct TDiagram {
  TDiagram() {
    saved = gActiveDiagram();
    if (!GetOptions()) options = std::make_unique<TOptions>();
    GetOptions()->SignalHeight = 20;
    TActiveDiagram& a = gActiveDiagram();
    a.scrSignals = &rows;
    a.parmDatas = &values;
    a.parms = &parms;
    a.ids = &ids;
    a.props = &props;
    a.attachables = nullptr;
    SetSignalHost(&host);
    // One value, 300 to 400, is shared by all 20000 delays. It is shorter than the 1000 units
    // between edges.
    auto* tpd = new TParmData;
    tpd->SetName("tpd");
    tpd->SetMinExprStr("300");
    tpd->SetMaxExprStr("400");
    values.Add(tpd);
    // Keeps the rows by index, so that the delays can be attached in a second pass.
    std::vector<TSignal*> made;
    for (int r = 0; r < kRows; ++r) {
      auto* s = new TSignal(("S" + std::to_string(r)).c_str(), '\0');
      // The r % 7 term shifts a row by 0 to 6 units, so neighbouring rows' edges don't fall on the
      // same times: row 0 starts at 1000, row 1 at 1001.
      for (int i = 0; i < kEvents; ++i) s->AddSingleBitEvent((i + r) % 2 ? '1' : '0', 1000.0 * (i + 1) + r % 7);
      rows.Add(s, true);
      made.push_back(s);
    }
    TSignalObj::InitSignalPens();
    wnd = std::make_unique<TDrawWnd>(nullptr);
    side = std::make_unique<TWidgetSide>(*wnd);
    wnd->Core().SetSide(side.get());
    wnd->resize(kWidth, kHeight);
    wnd->show();
    // The delays run between neighbouring edges of a row, spread in time.
    for (int r = 0; r < kRows; ++r) {
      TSigObjIterator at(rows);
      at.findF(made[r]);
      for (int k = 0; k < kDelaysPerRow; ++k) {
        TSmartEvent from, to;
        from.SignalI = to.SignalI = at;
        // The four delays join edges 1-2, 10-11, 19-20 and 28-29, all within the row's 40 events.
        from.EventI = made[r]->GetEventI(1 + k * 9);
        to.EventI = made[r]->GetEventI(2 + k * 9);
        auto* d = new TDelay(from, to, tpd, false);
        parms.Add(d);
        // Besides the diagram's list, the delay is entered in the lists of the events it joins.
        d->AddToEventParmLists();
      }
    }
    TDrawWndCore& w = wnd->Core();
    // At one unit per pixel the window spans 1200 of the row's 40000 units. The scale is set
    // before CalcXLine, since the line step is a pixel distance turned into time.
    w.TimePerPixel = 1.0;
    w.CalcXLine();
    w.SyncVerticalRange();
    w.CalcRepaintingNeeded(true);
    // Lets the first full paint happen here, so that no benchmark is charged for it.
    QApplication::processEvents();
  }
  ~TDiagram() {
    // The core holds a bare pointer to side, so it is detached before the window goes. Then the
    // delays are flushed before the value they share and the rows whose events they join, and the
    // active diagram is restored last.
    wnd->Core().SetSide(nullptr);
    wnd.reset();
    parms.flush(1);
    values.flush(1);
    rows.Flush(true);
    SetSignalHost(nullptr);
    gActiveDiagram() = saved;
  }
  // Declared first, so it is constructed before the other members and destroyed after them.
  TScopedParmExprHost exprHost;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TSigObjList rows{true};
  TLibrary values;
  TParmList parms{true};
  TIdHash ids;
  TPropList props;
  TRowListSignalHost host;
  std::unique_ptr<TDrawWnd> wnd;
  std::unique_ptr<TWidgetSide> side;
};

TDiagram& Diagram() {
  static TDiagram d;
  return d;
}

void BM_ScrollRowsDown(benchmark::State& state) {
  TDiagram& d = Diagram();
  TDrawWndCore& w = d.wnd->Core();
  w.ScrollTo(0, 0);
  QApplication::processEvents();
  // The counter below is the difference from this value, so paints made earlier are left out. It
  // shows whether the steps really caused repaints.
  const int before = d.wnd->PaintCount;
  for (auto _ : state) {
    // Goes back to the top 40 rows before the end, a window's worth at 20 pixels a row (800 / 20).
    // Starting from 0, the 1000 steps stay below that point.
    const long next = w.Scroller.YPos + 1 < kRows - 40 ? w.Scroller.YPos + 1 : 0;
    w.ScrollTo(w.Scroller.XPos, static_cast<double>(next));
    QApplication::processEvents();  // the paint of what the step uncovered
  }
  state.counters["paints"] = d.wnd->PaintCount - before;
  state.counters["rows"] = static_cast<double>(w.Scroller.YRange);
}
BENCHMARK(BM_ScrollRowsDown)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_ScrollTimeRight(benchmark::State& state) {
  TDiagram& d = Diagram();
  TDrawWndCore& w = d.wnd->Core();
  w.ScrollTo(0, 2000);  // in the middle of the rows
  QApplication::processEvents();
  // The last start time that still fills the window: 40000 - 1200 = 38800. With steps of 64 the
  // view reaches 38784 after 606 steps, and the next one returns to 0.
  const double end = 1000.0 * kEvents - kWidth * w.TimePerPixel;
  for (auto _ : state) {
    const double next = w.Scroller.XPos + w.Scroller.XLine < end ? w.Scroller.XPos + w.Scroller.XLine : 0.0;
    w.ScrollTo(next, static_cast<double>(w.Scroller.YPos));
    QApplication::processEvents();
  }
  state.counters["parameters"] = static_cast<double>(kRows * kDelaysPerRow);
}
BENCHMARK(BM_ScrollTimeRight)->Iterations(1000)->Unit(benchmark::kMillisecond);

// The same with rows sized by all their parameters, not only those in view.
void BM_ScrollTimeRightFixedRows(benchmark::State& state) {
  TDiagramStyle* style = GetDiagramStyle();
  const bool before = style->DynamSizedSignals;
  // Set before Diagram() is called, so it also holds while the diagram is built, if this benchmark
  // is the first to run. The style is global, hence the restoring below.
  style->DynamSizedSignals = false;
  TDiagram& d = Diagram();
  // The rows are laid out again under the changed style before the timed loop starts. The same
  // call after the restore keeps this layout from reaching a later benchmark.
  d.wnd->Core().CalcRepaintingNeeded(true);
  // The loop and the counter run on this benchmark's own state, so the results appear under its
  // name.
  BM_ScrollTimeRight(state);
  style->DynamSizedSignals = before;
  d.wnd->Core().CalcRepaintingNeeded(true);
}
BENCHMARK(BM_ScrollTimeRightFixedRows)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
