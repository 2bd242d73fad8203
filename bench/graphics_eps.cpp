// Writing a drawing to EPS (10^5 line segments and 10^4 texts, as a long
// diagram has them), and adding a preview to a letter-size page at 150 dpi:
// the Ghostscript run is the cost the printing step waits for.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "graphics/epsdevice.h"
#include "graphics/epspreview.h"
#include "graphics/epsutil.h"
#include "platform/process.h"
#include "platform/qt/qtdc.h"

namespace {

std::string Scratch() {
  static std::string dir = kv::eps::MakeScratchFolder("kvbench");
  return dir;
}

void DrawLinesAndTexts(TEPSGD& gd, int lines, int texts) {
  TFont font("Arial", -13);
  gd.SelectObject(font);
  gd.MoveTo(0, 0);
  for (int i = 0; i < lines; ++i) gd.LineTo((i * 7) % 1200, (i / 40) % 1600 + (i & 1) * 20);
  char text[32];
  for (int i = 0; i < texts; ++i) {
    std::snprintf(text, sizeof text, "SIG_%d", i);
    gd.TextOutA((i % 8) * 150, (i / 8) % 1600, text, -1);
  }
}

void BM_EpsWrite(benchmark::State& state) {
  const std::string path = Scratch() + "/write.eps";
  for (auto _ : state) {
    TEPSGD gd(path.c_str());
    DrawLinesAndTexts(gd, 100000, 10000);
    gd.EndDoc();
    gd.Finish();
  }
  state.counters["file_bytes"] = static_cast<double>(kv::eps::FileSize(path));
  state.SetItemsProcessed(state.iterations() * 110000);
}
BENCHMARK(BM_EpsWrite)->Unit(benchmark::kMillisecond);

// A letter page (8.5 x 11 in at 150 device units to the inch) with a diagram's
// worth of ink, given a TIFF preview.
void BM_MakePreview(benchmark::State& state) {
  if (!kv::ProgramExists("gs")) {
    state.SkipWithError("Ghostscript (gs) is not installed");
    return;
  }
  const std::string path = Scratch() + "/letter.eps";
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      TEPSGD gd(path.c_str());
      gd.MoveTo(0, 0);
      gd.LineTo(1275, 0);
      gd.LineTo(1275, 1650);
      gd.LineTo(0, 1650);
      gd.LineTo(0, 0);
      DrawLinesAndTexts(gd, 2000, 400);
      gd.EndDoc();
    }
    state.ResumeTiming();
    std::string error;
    if (MakePreview(path.c_str(), kind, 150, &error) != 0) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["file_bytes"] = static_cast<double>(kv::eps::FileSize(path));
}
BENCHMARK(BM_MakePreview)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  kv::qt::InstallQtDC();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::eps::RemoveTree(Scratch());
  return 0;
}
