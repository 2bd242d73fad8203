// Drawings written through the EPS device and rendered by Ghostscript: they
// must render without an error or a font substitution, look like the same
// drawing painted on an image through the window device, and keep all their
// ink inside the bounding box they declare.  The pictures (window, page and
// their difference) are kept in bin/test-output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <cstdio>
#include <functional>
#include <sstream>

#include "gfxtest.h"
#include "graphics/dcgd.h"
#include "graphics/epsdevice.h"
#include "graphics/gdhost.h"
#include "platform/dirs.h"
#include "platform/process.h"
#include "platform/qt/qtdc.h"
#include "support/testutil.h"

namespace {

// Both pictures are brought to this one size: the window image is created with it and the
// Ghostscript page is cropped to it, because Compare walks the first picture and reads the second
// at the same coordinates. A fixture that draws outside 800 by 520 is cut off in the comparison.
constexpr int kW = 800, kH = 520;

const char* kFaces[] = {"Arial", "Arial Narrow", "Book Antiqua", "Bookman Old Style",
                        "Century Schoolbook", "Courier New", "Times New Roman", "Symbol",
                        "Monotype Sorts", "Verdana"};

// The old font is read before the new one is selected and put back while the local font still
// exists, so the device is not left holding a font whose object has gone. If the device reports no
// current font, nothing is put back.
void WithFont(TGD& g, const LOGFONT& lf, const std::function<void()>& draw) {
  TFont font(lf);
  HGDIOBJ old = g.GetCurrentObject(OBJ_FONT);
  g.SelectObject(font);
  draw();
  if (old) g.SelectObject(TFont(old));
}

// Lines of every pen, polygons, fills, every face, rich text and overbars.
void DrawFixture(TGD& g) {
  g.SetBkMode(TRANSPARENT);
  g.MoveTo(20, 20);
  g.LineTo(380, 20);
  TPen thick(TColor::Black, 3, PS_SOLID);
  g.SelectObject(thick);
  g.MoveTo(20, 40);
  g.LineTo(380, 60);
  TPen dashed(TColor::Black, 1, PS_DASH);
  g.SelectObject(dashed);
  g.MoveTo(20, 80);
  g.LineTo(380, 80);
  // The outlines that follow need the plain pen, and this also takes the last local pen out of the
  // device before the pens are destroyed at the end of the function.
  g.SelectStockObject(BLACK_PEN);

  g.SelectStockObject(LTGRAY_BRUSH);
  TPoint hex[6] = {{420, 45}, {435, 20}, {600, 20}, {615, 45}, {600, 70}, {435, 70}};
  g.Polygon(hex, 6);
  g.SelectStockObject(BLACK_BRUSH);
  TPoint tri[3] = {{640, 70}, {700, 70}, {670, 20}};
  g.Polygon(tri, 3);
  g.SelectStockObject(GRAY_BRUSH);
  g.Rectangle(720, 20, 780, 70);
  g.Ellipse(20, 100, 80, 160);
  g.SelectStockObject(LTGRAY_BRUSH);
  g.Ellipse(100, 110, 200, 150);

  // Ten faces at 30 units each put the rows at 180, 210 and so on to 450, which still fits in the
  // height of 520.
  int y = 180;
  for (const char* face : kFaces) {
    WithFont(g, gfxtest::MakeFont(face, -20), [&] { g.TextOutA(20, y, "Timing 0123 Clk", -1); });
    y += 30;
  }
  LOGFONT bold = gfxtest::MakeFont("Arial", -20, FW_BOLD);
  LOGFONT italic = gfxtest::MakeFont("Times New Roman", -20);
  italic.lfItalic = 1;
  WithFont(g, bold, [&] { g.TextOutA(300, 180, "Bold Arial", -1); });
  WithFont(g, italic, [&] { g.TextOutA(300, 210, "Italic Times", -1); });

  WithFont(g, gfxtest::MakeFont("Arial", -20), [&] {
    g.RichTextOut(300, 260,
                  "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 t{\\sub pd} = {\\b 3.5} {\\i ns} x{\\super 2}}", -1,
                  2);
    g.RichTextOut(300, 300, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 {\\b\\i Setup} and {\\b hold}}", -1, 2);
    // This flag belongs to the shared host, not to the device. It is off just for the two
    // left-aligned names and goes back on before the right-aligned one. DrawDiagram right-aligns
    // its own barred name without setting the flag, so it must not be left off here.
    DefaultGraphicsHost().rightJustifySigNames = false;
    g.TextOutWithOverbar(300, 350, "nRESET", -1);
    g.ExtTextOutWithOverbar(300, 390, 0, nullptr, "WR_EN", -1, nullptr);
    DefaultGraphicsHost().rightJustifySigNames = true;
    g.SetTextAlign(TA_RIGHT | TA_TOP);
    g.TextOutWithOverbar(700, 350, "CS", -1);
    g.SetTextAlign(TA_LEFT | TA_TOP);
  });
}

// What a timing diagram looks like: signal names, a clock, a bus with its
// values, an edge arrow with a timing label.
void DrawDiagram(TGD& g) {
  g.SetBkMode(TRANSPARENT);
  const int left = 140, right = 780;
  const char* names[] = {"CLK", "nRESET", "ADDR[7:0]", "DATA"};
  WithFont(g, gfxtest::MakeFont("Arial", -16), [&] {
    g.SetTextAlign(TA_RIGHT | TA_TOP);
    for (int i = 0; i < 4; ++i) {
      // Only nRESET gets a bar. The names stand 80 units apart, at y = 40, 120, 200 and 280.
      if (i == 1)
        g.TextOutWithOverbar(120, 40 + 80 * i, names[i], -1);
      else
        g.TextOutA(120, 40 + 80 * i, names[i], -1);
    }
    g.SetTextAlign(TA_LEFT | TA_TOP);
  });
  // The grid of the rows.
  TPen dot(TColor(128, 128, 128), 1, PS_DOT);
  g.SelectObject(dot);
  for (int i = 0; i <= 4; ++i) {
    g.MoveTo(left, 20 + 80 * i);
    g.LineTo(right, 20 + 80 * i);
  }
  g.SelectStockObject(BLACK_PEN);
  // A clock.
  g.MoveTo(left, 70);
  // Each pass draws one period: up at x, down at x + 40, low until x + 80. From 140 to 780 that
  // makes eight periods, the last starting at 700 and ending exactly on the right edge.
  for (int x = left; x + 80 <= right; x += 80) {
    g.LineTo(x, 40);
    g.LineTo(x + 40, 40);
    g.LineTo(x + 40, 70);
    g.LineTo(x + 80, 70);
  }
  // A reset that rises once.
  g.MoveTo(left, 150);
  g.LineTo(300, 150);
  g.LineTo(306, 120);
  g.LineTo(right, 120);
  // Two buses: hexagons with their values.
  for (int row = 2; row < 4; ++row) {
    // Row 2 gives top 190, bottom 230 and middle 210; row 3 lies 80 units lower.
    int top = 40 + 80 * row - 10, bot = top + 40, mid = (top + bot) / 2;
    int xs[] = {left, 320, 520, right};
    for (int k = 0; k < 3; ++k) {
      g.SelectStockObject(k == 1 ? LTGRAY_BRUSH : WHITE_BRUSH);
      // The points are at mid height and the slopes are 8 units wide. Neighbours share an entry of
      // xs, so the right tip of one value touches the left tip of the next.
      TPoint hex[6] = {{xs[k], mid},          {xs[k] + 8, top}, {xs[k + 1] - 8, top},
                       {xs[k + 1], mid},      {xs[k + 1] - 8, bot}, {xs[k] + 8, bot}};
      g.Polygon(hex, 6);
      char value[8];
      // Gives a different value in each cell: 3C, 4D, 5E in row 2 and 3D, 4E, 5F in row 3.
      std::snprintf(value, sizeof value, "%02X", 0x3A + 17 * k + row);
      WithFont(g, gfxtest::MakeFont("Courier New", -16), [&] {
        g.SetTextAlign(TA_CENTER | TA_TOP);
        g.TextOutA((xs[k] + xs[k + 1]) / 2, top + 12, value, -1);
        g.SetTextAlign(TA_LEFT | TA_TOP);
      });
    }
  }
  // An edge-to-edge timing arrow with its label.
  g.MoveTo(300, 420);
  g.LineTo(520, 420);
  TPoint head[3] = {{520, 420}, {510, 415}, {510, 425}};
  g.SelectStockObject(BLACK_BRUSH);
  g.Polygon(head, 3);
  WithFont(g, gfxtest::MakeFont("Arial", -16), [&] {
    g.RichTextOut(360, 430, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 t{\\sub su} = 4.5 ns}", -1, 2);
  });
}

std::string OutputDir() { return kvtest::OutputDir(); }

// The limit lies just above the light grey fill of 192, so filled areas count as ink, while the
// paler edges of smoothed glyphs do not.
bool Ink(QRgb p) { return qGray(p) < 200; }

struct TCompare {
  double onlyA = 0, onlyB = 0;  // fraction of each picture's ink with no ink of the other near it
  int inkA = 0, inkB = 0;
};

// Ink of one picture that has ink of the other within r pixels counts as
// matched; the rest is painted into the difference picture.
TCompare Compare(const QImage& a, const QImage& b, int r, QImage& diff) {
  TCompare c;
  diff = QImage(a.size(), QImage::Format_RGB32);
  diff.fill(Qt::white);
  // Looks at the square of 2r + 1 pixels around a point, 49 of them for r = 3. Positions outside
  // the picture are passed over, so points at the border can be tested too.
  auto near = [&](const QImage& img, int x, int y) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        int xx = x + dx, yy = y + dy;
        if (xx >= 0 && yy >= 0 && xx < img.width() && yy < img.height() && Ink(img.pixel(xx, yy)))
          return true;
      }
    return false;
  };
  int missA = 0, missB = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      bool ia = Ink(a.pixel(x, y)), ib = Ink(b.pixel(x, y));
      c.inkA += ia;
      c.inkB += ib;
      // Red marks ink of a alone, blue ink of b alone, grey ink that is matched. The chain loses
      // no miss: the square includes the point itself, so a pixel inked in both pictures is always
      // matched.
      if (ia && !near(b, x, y)) {
        ++missA;
        diff.setPixel(x, y, qRgb(220, 0, 0));
      } else if (ib && !near(a, x, y)) {
        ++missB;
        diff.setPixel(x, y, qRgb(0, 0, 220));
      } else if (ia || ib) {
        diff.setPixel(x, y, qRgb(170, 170, 170));
      }
    }
  // A picture without ink yields 0 instead of a division by zero. Two blank pictures would
  // therefore pass the limits on these fractions; the strict ink count comparison in Check is what
  // fails them.
  c.onlyA = c.inkA ? double(missA) / c.inkA : 0;
  c.onlyB = c.inkB ? double(missB) / c.inkB : 0;
  return c;
}

struct TBox {
  double v[4] = {0, 0, 0, 0};
};

// Takes the four numbers after the first occurrence of key, and fails if the key is missing or
// fewer than four numbers follow. The classic locale keeps the point as decimal sign whatever the
// global locale is. The leading %% in the key keeps "%%BoundingBox:" from matching inside
// "%%HiResBoundingBox:".
bool ReadBox(const std::string& text, const char* key, TBox& box) {
  auto at = text.find(key);
  if (at == std::string::npos) return false;
  std::istringstream in(text.substr(at + std::strlen(key)));
  in.imbue(std::locale::classic());
  return bool(in >> box.v[0] >> box.v[1] >> box.v[2] >> box.v[3]);
}

class EpsRender : public ::testing::Test {
 protected:
  void SetUp() override {
    KV_REQUIRE_TOOL("gs");
    // A skip raised in SetUp keeps the test body from running, so Check can rely on the font
    // family being there.
    if (!QFontDatabase::families().contains("Liberation Sans"))
      GTEST_SKIP() << "fonts-liberation is not installed (make deps installs it); skipping";
  }

  // Runs draw twice, first on the EPS device and then on an image, so draw must give the same
  // picture on each call. A failed ASSERT leaves this function at once, and the later steps, which
  // need the earlier results, are not tried.
  void Check(const char* name, const std::function<void(TGD&)>& draw) {
    kvtest::TTempDir dir;
    const std::string eps = dir.File(std::string(name) + ".eps");
    {
      // The document is ended and finished, and the device destroyed with this block, before
      // Ghostscript opens the file.
      TEPSGD gd(eps.c_str());
      draw(gd);
      ASSERT_EQ(gd.EndDoc(), 1);
      ASSERT_TRUE(gd.Finish()) << gd.Error();
    }
    QImage window(kW, kH, QImage::Format_RGB32);
    window.fill(Qt::white);
    {
      // Declared before gd so that it outlives it: gd draws through the raw pointer. Both are gone
      // before the pixels of the image are read.
      auto dc = kv::qt::CreateImageDC(window);
      TDCGD gd(dc.get());
      draw(gd);
    }

    // One device unit is one pixel at 150 dpi on a page 763.68 pt high.
    const std::string png = dir.File("page.png"), log = dir.File("gs.log");
    // The height follows from the page: 763.68 / 72 * 150 = 1591 pixels. With the full height the
    // top of the page falls on row 0, and the crop below lines up with the window image.
    kv::TProcessResult r = kv::RunProcess(
        {"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r150",
         "-g" + std::to_string(kW) + "x1591", "-sOutputFile=" + png, eps},
        60000, log, log);
    std::string gsLog = kvtest::ReadFile(log);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << gsLog;
    // A zero exit code is not enough, since Ghostscript can replace a missing font and still end
    // normally; its messages have to be searched as well.
    EXPECT_EQ(gsLog.find("Error"), std::string::npos) << gsLog;
    EXPECT_EQ(gsLog.find("Substituting"), std::string::npos) << gsLog;
    QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    page = page.copy(0, 0, kW, kH).convertToFormat(QImage::Format_RGB32);

    QImage diff;
    TCompare c = Compare(window, page, 3, diff);
    const std::string out = OutputDir();
    // Saved before the limits are checked, so that a failed comparison still leaves its pictures
    // behind.
    window.save(QString::fromStdString(out + "/eps_" + name + "_window.png"));
    page.save(QString::fromStdString(out + "/eps_" + name + "_gs.png"));
    diff.save(QString::fromStdString(out + "/eps_" + name + "_diff.png"));
    EXPECT_LT(c.onlyA, 0.04) << name << ": ink of the window missing on the page";
    EXPECT_LT(c.onlyB, 0.04) << name << ": ink on the page not in the window";
    // The 3 pixel tolerance would accept strokes that are much too fat or too thin, so the amount
    // of ink is limited too: for 1000 pixels in the window the page must have more than 600 and
    // fewer than 1600.
    EXPECT_GT(c.inkB, c.inkA * 6 / 10);
    EXPECT_LT(c.inkB, c.inkA * 16 / 10);

    // Ghostscript's box of the ink lies inside the declared one, which is
    // no more than a few points larger.
    std::string text = kvtest::ReadFile(eps);
    TBox declared, inked;
    ASSERT_TRUE(ReadBox(text, "%%BoundingBox:", declared));
    const std::string bboxLog = dir.File("bbox.log");
    // The bbox device paints no page; it reports the box of the ink as text, which is read back
    // from the log.
    r = kv::RunProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", eps}, 60000,
                       bboxLog, bboxLog);
    ASSERT_EQ(r.exitCode, 0);
    std::string found = kvtest::ReadFile(bboxLog);
    ASSERT_TRUE(ReadBox(found, "%%HiResBoundingBox:", inked)) << found;
    // The numbers are left, bottom, right and top in points, so the declared box must not start
    // after the ink nor end before it.
    EXPECT_LE(declared.v[0], inked.v[0]) << found;
    EXPECT_LE(declared.v[1], inked.v[1]) << found;
    EXPECT_GE(declared.v[2], inked.v[2]) << found;
    EXPECT_GE(declared.v[3], inked.v[3]) << found;
    for (int k = 0; k < 4; ++k) EXPECT_LT(std::abs(declared.v[k] - inked.v[k]), 8.0) << k << " " << found;
  }
};

TEST_F(EpsRender, FixtureDrawing) { Check("fixture", DrawFixture); }
TEST_F(EpsRender, DiagramDrawing) { Check("diagram", DrawDiagram); }

}  // namespace
