#pragma once
// Shared pieces of the view tests: a device context that records every
// primitive with the pen and brush it was drawn with (simple exact text
// metrics: a character is half an em wide), and a small diagram of signal
// rows drawn through a waveform window core.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/dcgd.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/signals/radix.h"
#include "document/imageview.h"
// The diagram lists delete their parameters and views, so they come last.
#include "document/testdiagram.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/gdi.h"
#include "view/drawwnd.h"

namespace viewtest {

struct TCall {
  std::string op;  // "line", "polygon", "rect", "fill", "text"
  std::vector<POINT> pts;
  RECT rect{};
  std::string text;
  LOGPEN pen{};
  LOGBRUSH brush{};
  int fontHeight = 0;
  COLORREF textColor = 0;
};

class TRecordingDC : public TGdiDC {
 public:
  TRecordingDC() : TGdiDC(96, 96, 2000, 800, DT_RASDISPLAY) {}
  std::vector<TCall> calls;
  std::vector<TCall> Of(const std::string& op) const {
    std::vector<TCall> r;
    for (const auto& c : calls)
      if (c.op == op) r.push_back(c);
    return r;
  }
  static int Em(const LOGFONT& lf) {
    if (lf.lfHeight < 0) return -lf.lfHeight;
    if (lf.lfHeight > 0) return lf.lfHeight * 4 / 5;
    return 13;
  }

 protected:
  // Points are recorded in device coordinates.
  void ToDevice(TCall& c) const {
    if (!c.pts.empty()) LPtoDP(c.pts.data(), static_cast<int>(c.pts.size()));
  }
  TCall Make(const char* op) const {
    TCall c;
    c.op = op;
    c.pen = CurrentPen();
    c.brush = CurrentBrush();
    return c;
  }
  bool DoPolyline(const POINT* p, int n) override {
    TCall c = Make("line");
    c.pts.assign(p, p + n);
    ToDevice(c);
    calls.push_back(c);
    return true;
  }
  bool DoPolygon(const POINT* p, int n) override {
    TCall c = Make("polygon");
    c.pts.assign(p, p + n);
    ToDevice(c);
    calls.push_back(c);
    return true;
  }
  bool DoRectangle(const RECT& r) override {
    TCall c = Make("rect");
    c.rect = r;
    calls.push_back(c);
    return true;
  }
  bool DoEllipse(const RECT& r) override {
    TCall c = Make("ellipse");
    c.rect = r;
    calls.push_back(c);
    return true;
  }
  bool DoFillRect(const RECT& r, const LOGBRUSH& b) override {
    TCall c = Make("fill");
    c.rect = r;
    c.brush = b;
    calls.push_back(c);
    return true;
  }
  bool DoText(int x, int y, std::string_view text, const RECT*, const RECT*, const int*) override {
    TCall c = Make("text");
    c.pts.push_back(POINT{x, y});
    ToDevice(c);
    c.text = std::string(text);
    c.fontHeight = Em(CurrentFont());
    c.textColor = GetTextColor();
    calls.push_back(c);
    return true;
  }
  bool DoMeasure(std::string_view text, SIZE* size) const override {
    const int em = Em(CurrentFont());
    size->cx = static_cast<int>(text.size()) * em / 2;
    size->cy = em + em / 4;
    return true;
  }
  bool DoMetrics(TEXTMETRIC* tm) const override {
    const int em = Em(CurrentFont());
    *tm = TEXTMETRIC{};
    tm->tmAscent = em;
    tm->tmDescent = em / 4;
    tm->tmHeight = em + em / 4;
    tm->tmExternalLeading = 1;
    tm->tmAveCharWidth = em / 2;
    return true;
  }
};

inline bool Is(const POINT& p, int x, int y) { return p.x == x && p.y == y; }

// One diagram with the options, the row host and a waveform window core
// installed as the mapping the rows draw in: 1 base unit per pixel from
// time 0, row unit 20 pixels.
struct TViewFixture : public ::testing::Test {
  TViewFixture() {
    saved = gActiveDiagram();
    if (!GetOptions()) options = std::make_unique<TOptions>();
    GetOptions()->SignalHeight = 20;
    previousSignalHost = SetSignalHost(&signalHost);
    diagram.Activate();
    diagram.style.SlantedEdges = false;
    diagram.style.PixelSlant = 2;
    wnd.TimePerPixel = 1.0;
    wnd.Client = TRect(0, 0, 1000, 400);
    wnd.CalcLastVisibleTime();
    wnd.Install();
    TSignalObj::InitSignalPens();
  }
  ~TViewFixture() override {
    wnd.Uninstall();
    diagram.rows.Flush(true);
    SetSignalHost(previousSignalHost);
    gActiveDiagram() = saved;
  }
  // A signal of (state, min, max) events; the value texts go to vectors.
  struct TEv {
    char state;
    double min;
    double max;
    const char* ex = nullptr;
  };
  TSignal* AddSignal(const char* name, std::initializer_list<TEv> events) {
    auto* s = new TSignal(name, '\0');
    for (const TEv& e : events) {
      if (e.ex || e.min != e.max)
        s->AddBigEvent(e.state, e.min, e.max, e.ex ? e.ex : "");
      else
        s->AddSingleBitEvent(e.state, e.min);
    }
    diagram.rows.Add(s, true);
    return s;
  }
  TSigObjIterator RowOf(TSignalObj* row) {
    TSigObjIterator it(diagram.rows);
    for (it.GoNextValidSkipHid(); it.NotAtTail() && it.Current() != row; it.PreIncSkipHid()) {
    }
    return it;
  }

  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TRowListSignalHost signalHost;
  ISignalHost* previousSignalHost = nullptr;
  kvtest::TDiagram diagram;
  TDrawWndCore wnd;
};

}  // namespace viewtest
