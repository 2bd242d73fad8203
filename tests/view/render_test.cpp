// Whole diagrams drawn through Print onto an offscreen image, as the
// printer and the image export draw them.  The pictures are kept in the
// build tree (bin/test-output) for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <memory>
#include <string>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/session.h"
#include "graphics/dcgd.h"
#include "model/parameters/parm.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/style.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/qtdc.h"
#include "view/drawwnd.h"
#include "support/testutil.h"

namespace {

class TQtDCEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { kv::qt::InstallQtDC(); }
};
const auto* gEnv = ::testing::AddGlobalTestEnvironment(new TQtDCEnvironment);

void Save(const QImage& img, const char* name) {
  const QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  ASSERT_TRUE(img.save(dir + "/" + name)) << name;
}

// The share of pixels that are not the background.
double Ink(const QImage& img, QRect r) {
  long n = 0, total = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x, ++total)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) ++n;
  return total ? double(n) / total : 0.0;
}

class Render : public ::testing::Test {
 protected:
  void SetUp() override {
    options = std::make_unique<TOptions>();
    options->SignalHeight = 24;
    options->PaneSplitterPos = 140;
    session = std::make_unique<TDocumentSession>(*options);
  }
  void TearDown() override {
    wnd.reset();
    session.reset();
    options.reset();
  }
  bool Open(const std::string& path) {
    const bool ok = OpenDiagramFile(path.c_str());
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
    return ok;
  }
  // Draws the whole diagram from t1 to t2 at `pixelsPerTime` into an image.
  QImage Print(double t1, double t2, double pixelsPerTime, int width, int height, bool names = true,
              double breakAt = -1, double breakLength = 0) {
    wnd = std::make_unique<TDrawWndCore>();
    wnd->Install();
    if (breakAt >= 0) wnd->CompressionList.AddCompression(breakAt, breakLength);
    wnd->Client = TRect(0, 0, width, height);
    wnd->TimePerPixel = 1.0 / pixelsPerTime;
    wnd->SetFirstVisibleTime(t1);
    wnd->CalcRepaintingNeeded(true);
    wnd->BeginPrinting(pixelsPerTime);
    wnd->SetFirstVisibleTime(t1);
    wnd->SetLastVisibleTime(t2);
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      auto dc = kv::qt::CreateImageDC(img);
      TDCGD gd(dc.get());
      TSigObjList* rows = gActiveDiagram().scrSignals;
      TSigObjIterator first(rows);
      first.GoNextValidSkipHid();
      TSigObjIterator last(rows);
      last.GoPrevValidSkipHid();
      last.PreIncSkipHid();  // the list's end: every row is drawn
      wnd->Print(gd, TRect(10, 10, width - 10, height - 10), t1, t2, first, last, names, false, true);
    }
    wnd->EndPrinting();
    wnd->Uninstall();
    return img;
  }

  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
  std::unique_ptr<TDrawWndCore> wnd;
};

TEST_F(Render, BundledExample) {
  ASSERT_TRUE(Open(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
  const QImage img = Print(0, 140000, 1.0 / 200, 900, 220);
  Save(img, "view_example.png");
  // Names on the left, waveforms to their right.
  EXPECT_GT(Ink(img, QRect(14, 14, 120, 140)), 0.01);
  EXPECT_GT(Ink(img, QRect(160, 14, 700, 140)), 0.01);
}

TEST_F(Render, EveryKindOfRow) {
  ASSERT_TRUE(Open(std::string(KV_TEST_DATA_DIR) + "/view/all_rows.tim"));
  const QImage img = Print(0, 300000, 1.0 / 300, 1200, 420);
  Save(img, "view_all_rows.png");
  EXPECT_GT(Ink(img, QRect(160, 14, 1000, 380)), 0.01);
  // A break takes 90 to 190 ns out: the waveforms after it join on.
  const QImage broken = Print(0, 300000, 1.0 / 200, 1200, 420, true, 90000, 100000);
  Save(broken, "view_all_rows_break.png");
  EXPECT_GT(Ink(broken, QRect(160, 14, 950, 380)), 0.01);
}

}  // namespace

namespace {

// Parameter levels stack over the row they end on.
TEST_F(Render, OverlappingParametersStackInLevels) {
  ASSERT_TRUE(Open(std::string(KV_TEST_DATA_DIR) + "/view/levels.tim"));
  TDrawWndCore w;
  w.Install();
  w.Client = TRect(0, 0, 1000, 400);
  w.TimePerPixel = 100;
  std::vector<TRect> repainted;
  w.InvalidateHook = [&](const TRect& r, bool) { repainted.push_back(r); };
  w.CalcRepaintingNeeded(true);
  // The row grew: everything from its top down is repainted.
  ASSERT_FALSE(repainted.empty());
  EXPECT_EQ(repainted[0], TRect(0, 24, 1000, 400));
  repainted.clear();
  bool changed = true;
  w.ComputeSignalSizes(0, changed, false);
  EXPECT_FALSE(changed) << "nothing moved the second time";
  TSigObjList* rows = gActiveDiagram().scrSignals;
  TSignalObj* s = rows->GetSignal("S");
  ASSERT_NE(s, nullptr);
  std::vector<int> levels;
  for (DListElement<TParm*>* e = s->SpaceParms.head.next; e != &s->SpaceParms.tail; e = e->next)
    levels.push_back(e->item->SpaceLevel);
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s->Size, 5) << "three levels over a waveform band of ratio 2";
  w.Scroller.YPos = 1;  // S is the top row
  TSigObjIterator it(rows);
  while (it.NotAtTail() && it.Current() != s) it.PreInc();
  EXPECT_EQ(w.SignalsToPixels(it), 3 * 24);

  // Extents that only touch share a level; equal left pixels never do.
  std::vector<TParm*> p;
  for (DListElement<TParm*>* e = s->SpaceParms.head.next; e != &s->SpaceParms.tail; e = e->next) p.push_back(e->item);
  auto place = [&](std::vector<std::pair<int, int>> extents) {
    for (size_t i = 0; i < p.size(); ++i) {
      p[i]->DrawRect.left = extents[i].first;
      p[i]->DrawRect.right = extents[i].second;
      p[i]->SpaceLevel = 1;
    }
    TDrawWndCore::CalcSize(*s);
    std::vector<int> r;
    for (TParm* q : p) r.push_back(q->SpaceLevel);
    return r;
  };
  EXPECT_EQ(place({{10, 21}, {20, 31}, {30, 40}}), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(place({{10, 22}, {20, 31}, {50, 60}}), (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(place({{10, 11}, {10, 11}, {10, 11}}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s->Size, 5);
  w.Uninstall();
}

}  // namespace
