// Drag feedback over a window and on an off-screen surface, and the bitmap
// helpers of the views.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <sstream>
#include <vector>

#include "app/controls/timingbitmap.h"
#include "controls_testutil.h"
#include "platform/qt/qtdc.h"

namespace {

// Something worth restoring: stripes, a diagonal and text.
void PaintPattern(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(250, 250, 240));
  for (int x = 0; x < r.width(); x += 16) p.fillRect(x, 0, 8, r.height(), QColor(200, 220, 255));
  p.setPen(Qt::darkGreen);
  p.drawLine(0, 0, r.width(), r.height());
  p.setPen(Qt::black);
  p.drawText(10, 40, "clk  data[7:0]");
}

QImage Pattern(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  PaintPattern(p, img.rect());
  return img;
}

// A window that follows the drag protocol of its users: a box that moves
// with the mouse between press and release.
class TDragWindow : public QWidget {
 public:
  TDragWindow() {
    resize(320, 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  TDragABox box;
  std::vector<QRect> painted;  // bounding rectangles of the paint events

 protected:
  void paintEvent(QPaintEvent* e) override {
    painted.push_back(e->rect());
    QPainter p(this);
    PaintPattern(p, rect());
    box.Paint(p);
  }
  void mousePressEvent(QMouseEvent* e) override {
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
    box.ResetBitMaps(60, 16, brush, true, 0);
    DeleteObject(brush);
    box.SaveAndDraw(this, e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    box.RestoreScreen(this);
    box.SaveAndDraw(this, e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent*) override { box.RestoreScreen(this); }
};

TEST(DragFeedback, OverAWindowLeavesNoTrace) {
  TDragWindow w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QImage before = kvctl::Grab(&w, "controls_drag_before");

  QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(20, 30));
  QTest::mouseMove(&w, QPoint(60, 50));
  QCoreApplication::processEvents();
  w.painted.clear();
  QTest::mouseMove(&w, QPoint(80, 52));
  QCoreApplication::processEvents();
  // Only the rectangles the box left and entered were painted.
  ASSERT_FALSE(w.painted.empty());
  for (const QRect& r : w.painted) EXPECT_TRUE(QRect(60, 50, 80, 18).contains(r)) << r.x() << "," << r.y()
                                                                                    << " " << r.width() << "x"
                                                                                    << r.height();
  const QImage during = kvctl::Grab(&w, "controls_drag_during");
  EXPECT_EQ(during.pixelColor(85, 55), QColor(255, 0, 255));
  EXPECT_EQ(during.pixelColor(65, 51), before.pixelColor(65, 51));  // the old place is clean

  QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(80, 52));
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.box.ScreenSaved);
  const QImage after = kvctl::Grab(&w, "controls_drag_after");
  EXPECT_EQ(after, before);
}

TEST(DragFeedback, OnASurface) {
  const QImage original = Pattern(200, 100);
  QImage surface = original;
  TDragABox box;
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  box.ResetBitMaps(40, 10, brush, true, 0);
  DeleteObject(brush);

  box.RestoreScreen(surface);  // nothing saved: nothing happens
  EXPECT_EQ(surface, original);

  box.SaveAndDraw(surface, 30, 20);
  EXPECT_EQ(surface.pixelColor(35, 25), QColor(0, 0, 255));
  box.RestoreScreen(surface);
  EXPECT_EQ(surface, original);

  // Drawing twice without a restore: the second save holds the first box,
  // so the restore brings the first box back there.
  box.SaveAndDraw(surface, 30, 20);
  box.SaveAndDraw(surface, 35, 22);
  box.RestoreScreen(surface);
  EXPECT_EQ(surface.pixelColor(32, 21), QColor(0, 0, 255));

  // A corner off the surface is neither saved nor drawn; a box reaching
  // over the edge is drawn clipped and restored whole.
  surface = original;
  box.SaveAndDraw(surface, -5, 20);
  EXPECT_FALSE(box.ScreenSaved);
  EXPECT_EQ(surface, original);
  box.SaveAndDraw(surface, 180, 95);
  EXPECT_TRUE(box.ScreenSaved);
  box.RestoreScreen(surface);
  EXPECT_EQ(surface, original);

  // An outline box: a frame of the colour.
  box.ResetBitMaps(10, 10, nullptr, false, RGB(255, 0, 0));
  EXPECT_EQ(box.BoxImage.BitmapHandle.pixelColor(0, 5), QColor(255, 0, 0));
  EXPECT_EQ(box.BoxImage.BitmapHandle.pixelColor(5, 5), QColor(255, 255, 255));
}

TEST(TimingBitmap, CaptureShowSurrenderAndScreenLine) {
  const QImage surface = Pattern(100, 60);
  TTimingBitmap bm(30, 20);
  bm.CaptureArea(surface, 90, 50, 30, 20);  // reaches beyond the surface
  EXPECT_EQ(bm.BitmapHandle.pixel(5, 5), surface.pixel(95, 55));
  EXPECT_EQ(bm.BitmapHandle.pixelColor(15, 15), QColor(Qt::white));

  QImage target(100, 60, QImage::Format_RGB32);
  target.fill(Qt::black);
  bm.Show(target, 10, 10);
  EXPECT_EQ(target.pixel(15, 15), surface.pixel(95, 55));

  const QImage line = GetScreenLine(surface, 7, 80);
  ASSERT_EQ(line.size(), QSize(1, 80));
  EXPECT_EQ(line.pixel(0, 30), surface.pixel(7, 30));
  EXPECT_EQ(line.pixelColor(0, 70), QColor(Qt::white));

  const QImage taken = bm.SurrenderBitmap();
  EXPECT_FALSE(bm.HasBitmap());
  EXPECT_EQ(taken.size(), QSize(30, 20));
  EXPECT_FALSE(bm.Load("no such bitmap"));
  EXPECT_EQ(bm.ResourceName, "no such bitmap");
}

TEST(TimingBitmap, DrawingOnADeviceContext) {
  QImage page(120, 80, QImage::Format_RGB32);
  page.fill(Qt::white);
  QImage pic(10, 6, QImage::Format_RGB32);
  pic.fill(QColor(0, 128, 0));
  {
    auto dc = kv::qt::CreateImageDC(page);
    // Logical units of twice the pixel: the bitmap still covers its pixels.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExtEx(2, 2, nullptr);
    dc->SetViewportExtEx(1, 1, nullptr);
    dc->SetWindowOrgEx(10, 0, nullptr);  // a scrolled view: sizes do not move
    DrawBitMap(dc.get(), pic, 30, 20);   // device (10, 10)
    RECT r{130, 80, 170, 100};           // device (60, 40) to (80, 50)
    StretchBitmap(dc.get(), pic, &r);
  }
  EXPECT_EQ(page.pixelColor(10, 10), QColor(0, 128, 0));
  EXPECT_EQ(page.pixelColor(19, 15), QColor(0, 128, 0));
  EXPECT_EQ(page.pixelColor(20, 10), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(79, 49), QColor(0, 128, 0));
  EXPECT_EQ(page.pixelColor(81, 45), QColor(Qt::white));
}

TEST(TimingBitmap, DPtoLPScaleRounds) {
  struct {
    int winExt, viewExt;
    int in, out;
  } const cases[] = {{1, 1, 17, 17}, {2, 1, 17, 34}, {1, 2, 17, 9}, {1, 4, 10, 3}, {1, 4, 9, 2}, {3, 2, -5, -7}};
  QImage img(10, 10, QImage::Format_RGB32);
  for (const auto& c : cases) {
    auto dc = kv::qt::CreateImageDC(img);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExtEx(c.winExt, c.winExt, nullptr);
    dc->SetViewportExtEx(c.viewExt, c.viewExt, nullptr);
    TPoint p(c.in, c.in);
    DPtoLPScale(dc.get(), &p, 1);
    EXPECT_EQ(p.x, c.out) << c.winExt << "/" << c.viewExt << " of " << c.in;
    EXPECT_EQ(p.y, c.out);
  }
}

TEST(TimingBitmap, FakeButtonAndRectText) {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::gray);
  {
    auto dc = kv::qt::CreateImageDC(img);
    RECT r{5, 5, 30, 20};
    PaintFakeButton(dc.get(), &r, RGB(255, 255, 255), RGB(64, 64, 64));
  }
  img.save(kvctl::OutputDir() + "/controls_fake_button.png");
  EXPECT_EQ(img.pixelColor(5, 12), QColor(Qt::black));        // the outline
  EXPECT_EQ(img.pixelColor(15, 6), QColor(255, 255, 255));     // light top
  EXPECT_EQ(img.pixelColor(7, 12), QColor(255, 255, 255));     // light left, second pixel
  EXPECT_EQ(img.pixelColor(15, 19), QColor(64, 64, 64));       // dark bottom
  EXPECT_EQ(img.pixelColor(28, 12), QColor(64, 64, 64));       // dark right, second pixel
  EXPECT_EQ(img.pixelColor(15, 12), QColor(Qt::gray));         // the face untouched

  std::ostringstream os;
  os << RECT{1, -2, 30, 40};
  EXPECT_EQ(os.str(), "(l:1 r:30 t:-2 b:40)");
}

}  // namespace
