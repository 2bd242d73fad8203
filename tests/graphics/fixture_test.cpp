// A small drawing painted through TDCGD onto an image, as a window paints
// a diagram: lines, a bus polygon, rectangles, active-low signal names with
// their overbar, and a rich-text label with bold, italic, raised and lowered
// text in a colour.  The checks look at what matters in the pixels; the
// picture is also written to the build tree (bin/test-output) for a person
// to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <cstring>

#include "gfxtest.h"
#include "graphics/dcgd.h"
#include "graphics/fontobj.h"
#include "graphics/gdhost.h"
#include "platform/dirs.h"
#include "platform/qt/qtdc.h"
#include "support/testutil.h"

namespace {

bool Ink(const QImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
  return img.pixel(x, y) != qRgb(255, 255, 255);
}

QRect InkBox(const QImage& img, QRect area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Ink(img, x, y)) box = box.united(QRect(x, y, 1, 1));
  return box;
}

int InkCount(const QImage& img, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += Ink(img, x, y);
  return n;
}

// Pixels clearly coloured like c (ignoring the light edges of glyphs).
int ColorCount(const QImage& img, QRect area, QColor c) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      QColor p = img.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
          std::abs(p.blue() - c.blue()) < 60)
        ++n;
    }
  return n;
}

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFontDatabase::families().contains("Liberation Sans"))
      GTEST_SKIP() << "fonts-liberation is not installed (make deps installs it)";
  }
  void TearDown() override { DefaultGraphicsHost().rightJustifySigNames = true; }

  // The width of text in a logical font, measured where it is drawn.
  static int Width(HDC dc, const LOGFONT& lf, const char* text) {
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = dc->SelectObject(f);
    SIZE s;
    dc->GetTextExtentPoint32(text, -1, &s);
    dc->SelectObject(old);
    DeleteObject(f);
    return s.cx;
  }

  static void Save(const QImage& img, const char* name) {
    QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    img.save(dir + "/" + name);
  }
};

const char* kLabel =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue255;}"
    "\\pard\\plain\\f0\\fs20 t{\\sub pd} = \\b 3.5\\b0  \\i ns\\i0  x\\super 2\\nosupersub}";

TEST_F(Fixture, DiagramPaintedThroughTheDevice) {
  QImage img(480, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  auto dc = kv::qt::CreateImageDC(img);
  HDC h = dc.get();

  const LOGFONT names = gfxtest::MakeFont("Arial", -16);
  const LOGFONT normal = gfxtest::MakeFont("Arial", -20);
  const LOGFONT script = gfxtest::MakeFont("Arial", -13);  // 0.65 of 30 half-points
  LOGFONT bold = normal;
  bold.lfWeight = FW_BOLD;
  LOGFONT italic = normal;
  italic.lfItalic = 1;
  int w_t = Width(h, normal, "t"), w_pd = Width(h, script, "pd"), w_eq = Width(h, normal, " = ");
  int w_35 = Width(h, bold, "3.5"), w_sp = Width(h, normal, " "), w_ns = Width(h, italic, "ns");
  int w_x = Width(h, normal, " x"), w_2 = Width(h, script, "2");
  int w_name = Width(h, names, "nRESET"), w_cs = Width(h, names, "CS");
  int w_bar = Width(h, names, "nRESET$BAR");
  TEXTMETRIC tmNames;

  {
    TDCGD gd(h);
    // Lines: a ruler and a clock waveform.
    gd.MoveTo(10, 10);
    gd.LineTo(200, 10);
    TPen blue(TColor(0, 0, 200), 1);
    gd.SelectObject(blue);
    gd.MoveTo(10, 60);
    for (int x = 10; x < 170; x += 40) {
      gd.LineTo(x, 30);
      gd.LineTo(x + 20, 30);
      gd.LineTo(x + 20, 60);
      gd.LineTo(x + 40, 60);
    }
    gd.RestorePen();
    // A bus value: a hexagon filled light grey.
    gd.SelectStockObject(LTGRAY_BRUSH);
    TPoint hex[6] = {{220, 45}, {230, 30}, {330, 30}, {340, 45}, {330, 60}, {230, 60}};
    gd.Polygon(hex, 6);
    // Rectangles: filled, and an outline in red.
    TBrush fill(TColor(0, 0, 255));
    gd.SelectObject(fill);
    gd.Rectangle(360, 20, 400, 60);
    gd.SelectStockObject(NULL_BRUSH);
    TPen red(TColor(255, 0, 0), 1);
    gd.SelectObject(red);
    gd.Rectangle(410, 20, 470, 60);
    gd.RestorePen();
    gd.RestoreBrush();

    // Active-low names: the suffix is cut and the name gets its bar.
    TFont nameFont(names);
    gd.SelectObject(nameFont);
    gd.SetBkMode(TRANSPARENT);
    gd.GetTextMetricsA(tmNames);
    const char* signal = "nRESET$BAR";
    ASSERT_TRUE(HasOverbar(signal));
    std::string shown(signal, std::strlen(signal) - 4);
    DefaultGraphicsHost().rightJustifySigNames = false;
    gd.SetTextAlign(TA_LEFT | TA_TOP);
    gd.ExtTextOutWithOverbar(20, 90, 0, nullptr, shown.c_str(), -1, nullptr);
    DefaultGraphicsHost().rightJustifySigNames = true;
    gd.SetTextAlign(TA_RIGHT | TA_TOP);
    gd.TextOutWithOverbar(300, 90, "CS", -1);
    gd.SetTextAlign(TA_LEFT | TA_TOP);
    gd.RestoreFont();

    // The rich-text label in the colour of its font object.
    TFontObject labelFont;
    labelFont.SetFont(h, normal, RGB(200, 0, 0));
    labelFont.SetFontObject(gd);
    TSize extent;
    gd.GetRichTextExtent(kLabel, -1, extent, 2);
    EXPECT_EQ(extent.cx, w_t + w_pd + w_eq + w_35 + w_sp + w_ns + w_x + w_2);
    EXPECT_TRUE(gd.RichTextOut(20, 140, kLabel, -1, 2));
    labelFont.ReleaseFontObject(gd);
  }
  dc.reset();
  Save(img, "graphics_fixture.png");

  // Lines: one pixel thick, where they were drawn.
  EXPECT_TRUE(Ink(img, 100, 10));
  EXPECT_FALSE(Ink(img, 100, 9));
  EXPECT_FALSE(Ink(img, 100, 11));
  EXPECT_EQ(img.pixel(15, 30), qRgb(0, 0, 200));  // the clock's high level
  EXPECT_EQ(img.pixel(35, 60), qRgb(0, 0, 200));  // and its low level
  EXPECT_EQ(InkBox(img, QRect(5, 25, 200, 40)), QRect(10, 30, 160, 31));  // the last point is left out
  // The bus polygon: grey inside, black edge.
  EXPECT_EQ(img.pixel(280, 45), qRgb(192, 192, 192));
  EXPECT_EQ(img.pixel(280, 30), qRgb(0, 0, 0));
  EXPECT_EQ(InkBox(img, QRect(210, 20, 140, 50)), QRect(220, 30, 121, 31));
  // Rectangles: right and bottom edges exclusive, as on the screen of old.
  EXPECT_EQ(img.pixel(380, 40), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(360, 40), qRgb(0, 0, 0));
  EXPECT_EQ(InkBox(img, QRect(355, 15, 50, 50)), QRect(360, 20, 40, 40));
  EXPECT_EQ(img.pixel(440, 20), qRgb(255, 0, 0));
  EXPECT_FALSE(Ink(img, 440, 40));
  EXPECT_EQ(InkBox(img, QRect(405, 15, 70, 50)), QRect(410, 20, 60, 40));

  // The overbar: one row above the text cell, as long as the name; the name
  // itself is drawn without its suffix.
  for (int x = 20; x <= 20 + w_name; ++x) ASSERT_TRUE(Ink(img, x, 89)) << x;
  EXPECT_EQ(InkCount(img, QRect(0, 85, 250, 4)), 0);
  QRect name = InkBox(img, QRect(0, 90, 250, 30));
  EXPECT_GE(name.left(), 20);
  EXPECT_LE(name.right(), 20 + w_name);
  EXPECT_LT(name.right(), 20 + w_bar - 20);  // no "$BAR"
  EXPECT_LE(name.bottom(), 90 + tmNames.tmHeight);
  // Right-justified: the bar runs leftward from the right end.
  for (int x = 300 - w_cs + 1; x < 300; ++x) ASSERT_TRUE(Ink(img, x, 89)) << x;
  EXPECT_FALSE(Ink(img, 300 - w_cs - 2, 89));
  EXPECT_LE(InkBox(img, QRect(250, 90, 100, 30)).right(), 300);

  // The label: each run inside its own columns, in the label's colour.
  const int top = 140;
  int x0 = 20;
  QRect t = InkBox(img, QRect(x0, top - 5, w_t, 40));
  x0 += w_t;
  QRect pd = InkBox(img, QRect(x0, top - 5, w_pd, 40));
  x0 += w_pd + w_eq;
  QRect n35 = InkBox(img, QRect(x0, top - 5, w_35, 40));
  x0 += w_35 + w_sp + w_ns + w_x;
  QRect sup = InkBox(img, QRect(x0, top - 5, w_2, 40));
  ASSERT_FALSE(t.isEmpty());
  ASSERT_FALSE(pd.isEmpty());
  ASSERT_FALSE(n35.isEmpty());
  ASSERT_FALSE(sup.isEmpty());
  // Lowered text goes below the baseline of the normal text, raised text
  // stands above it; both are at the script scale of 0.65.
  EXPECT_GT(pd.bottom(), t.bottom() + 2);
  EXPECT_GT(pd.top(), n35.top());
  EXPECT_LT(sup.bottom(), n35.bottom() - 4);
  EXPECT_LE(sup.top(), n35.top());
  double ratio = static_cast<double>(sup.height()) / n35.height();
  EXPECT_NEAR(ratio, 0.65, 0.1) << sup.height() << " / " << n35.height();
  // The colour of the label's font object, not black.
  QRect label(20, top - 5, w_t + w_pd + w_eq + w_35 + w_sp + w_ns + w_x + w_2, 40);
  EXPECT_GT(ColorCount(img, label, QColor(200, 0, 0)), 40);
  EXPECT_EQ(ColorCount(img, label, QColor(0, 0, 0)), 0);
  EXPECT_EQ(InkCount(img, QRect(label.right() + 2, top - 5, 60, 40)), 0);
}

// Bold runs carry more ink than regular ones; italic runs lean right.
TEST_F(Fixture, BoldAndItalicRuns) {
  QImage img(200, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    auto dc = kv::qt::CreateImageDC(img);
    TDCGD gd(dc.get());
    TFont f(gfxtest::MakeFont("Arial", -30));
    gd.SelectObject(f);
    gd.SetBkMode(TRANSPARENT);
    gd.RichTextOut(10, 5, "{\\rtf1 llll}", -1, 2);
    gd.RichTextOut(70, 5, "{\\rtf1\\b llll}", -1, 2);
    gd.RichTextOut(130, 5, "{\\rtf1\\i l}", -1, 2);
    gd.RestoreFont();
  }
  Save(img, "graphics_bold_italic.png");
  int regular = InkCount(img, QRect(0, 0, 60, 60));
  int bold = InkCount(img, QRect(60, 0, 60, 60));
  EXPECT_GT(bold, regular * 5 / 4);
  // The mean column of the upper third of the italic stroke lies right of
  // the lower third's.
  QRect box = InkBox(img, QRect(120, 0, 80, 60));
  ASSERT_FALSE(box.isEmpty());
  auto meanX = [&](int y0, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (Ink(img, x, y)) {
          sum += x;
          ++n;
        }
    return n ? sum / n : 0.0;
  };
  int third = box.height() / 3;
  EXPECT_GT(meanX(box.top(), box.top() + third), meanX(box.bottom() - third, box.bottom()) + 1.5);
}

}  // namespace
