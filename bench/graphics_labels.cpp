// Painting rich-text labels offscreen: every label is rewritten to the
// device's face and size, then painted run by run with a font per run, as a
// window repaint of a diagram full of parameter labels does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/dcgd.h"
#include "graphics/rtf.h"
#include "platform/qt/qtdc.h"

namespace {

std::vector<std::string> Labels(int n) {
  const char* kinds[] = {
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain\\f0\\fs20 t{\\sub pd} = \\b %d\\b0  ns}",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain\\f0\\fs20 \\i t\\i0{\\sub SU}(%d) "
      "\\super min\\nosupersub  = 2.5 ns}",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain\\f0\\fs20 M%d\\par \\b 12.0\\b0  ns}",
  };
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    char buf[512];
    std::snprintf(buf, sizeof buf, kinds[i % 3], i);
    out.emplace_back(buf);
  }
  return out;
}

void BM_PaintRichLabels(benchmark::State& state) {
  QImage img(1600, 1200, QImage::Format_RGB32);
  auto dc = kv::qt::CreateImageDC(img);
  TDCGD gd(dc.get());
  TFont font("Arial", -13);
  gd.SelectObject(font);
  gd.SetBkMode(TRANSPARENT);
  std::vector<std::string> labels = Labels(1000);
  for (auto _ : state) {
    img.fill(Qt::white);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      int x = static_cast<int>(i % 10) * 160;
      int y = static_cast<int>(i / 10) * 12;
      gd.RichTextOut(x, y, labels[i].c_str(), -1, 2);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labels.size()));
  state.counters["font_cache_misses"] = kv::qt::FontCacheMisses();
  gd.RestoreFont();
}
BENCHMARK(BM_PaintRichLabels)->Unit(benchmark::kMillisecond);

void BM_MeasureRichLabels(benchmark::State& state) {
  auto screen = CreateScreenDC();
  TDCGD gd(screen.get());
  TFont font("Arial", -13);
  gd.SelectObject(font);
  std::vector<std::string> labels = Labels(1000);
  for (auto _ : state) {
    long total = 0;
    for (const auto& l : labels) {
      TSize s;
      gd.GetRichTextExtent(l.c_str(), -1, s, 2);
      total += s.cx;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labels.size()));
  gd.RestoreFont();
}
BENCHMARK(BM_MeasureRichLabels)->Unit(benchmark::kMillisecond);

void BM_PlainToRtfAndBack(benchmark::State& state) {
  std::string text = "t_pd(max) = 3.5 ns {see note}\nsecond line \xC2\xB5s";
  for (auto _ : state) {
    std::string r = rtf::TextToRtf(text);
    benchmark::DoNotOptimize(rtf::RtfToText(r));
  }
}
BENCHMARK(BM_PlainToRtfAndBack);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  kv::qt::InstallQtDC();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
