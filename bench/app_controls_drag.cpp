// Drag feedback at every mouse move: restore the area under the box and
// draw it at the next place, on an off-screen surface of a large window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdlib>

#include "app/controls/timingbitmap.h"

namespace {

void BM_DragBoxMoves(benchmark::State& state) {
  QImage surface(2000, 1200, QImage::Format_RGB32);
  {
    QPainter p(&surface);
    p.fillRect(surface.rect(), Qt::white);
    for (int x = 0; x < 2000; x += 10) p.drawLine(x, 0, x, 1200);
  }
  TDragABox box;
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
  box.ResetBitMaps(200, 20, brush, true, 0);
  DeleteObject(brush);
  int x = 0;
  for (auto _ : state) {
    // One thousand moves across the window.
    for (int i = 0; i < 1000; ++i) {
      box.RestoreScreen(surface);
      box.SaveAndDraw(surface, x, 600 + (i % 40));
      x = (x + 3) % 1790;
    }
  }
  box.RestoreScreen(surface);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DragBoxMoves)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
