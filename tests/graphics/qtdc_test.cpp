// The device context over QPainter: what lands in the pixels, and fonts
// realised from logical fonts with deterministic metrics.
#include "platform/qt/qtdc.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <QWidget>
#include <fstream>

#include "support/testutil.h"

#include "gfxtest.h"

namespace {

using kv::qt::CreateImageDC;

// Each pixel starts as white, so Ink can take any other colour for something drawn. Format_RGB32
// keeps no alpha, so a colour read back is the colour that was stored.
QImage White(int w = 200, int h = 120) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// QRgb holds red in its high bits and COLORREF holds it in the lowest byte, so the channels are
// repacked one by one. Without that, a comparison with RGB(255, 0, 0) would see blue.
COLORREF At(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

bool Ink(const QImage& img, int x, int y) { return At(img, x, y) != RGB(255, 255, 255); }

// The box that holds every non-white pixel of a region.
QRect InkBox(const QImage& img, QRect area) {
  // A null rectangle united with another yields the other, so the first inked pixel sets the box.
  // A region without ink gives the null rectangle back.
  QRect box;
  // QRect::bottom() and right() are the last row and column inside, hence <=. The area must lie
  // within the image, because pixel() has no valid answer outside it.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Ink(img, x, y)) box = box.united(QRect(x, y, 1, 1));
  return box;
}

TEST(QtFonts, MetricCompatibleFamilies) {
  EXPECT_EQ(kv::qt::FamilyFor("Arial", 0), "Liberation Sans");
  EXPECT_EQ(kv::qt::FamilyFor("Times New Roman", 0), "Liberation Serif");
  EXPECT_EQ(kv::qt::FamilyFor("Courier New", 0), "Liberation Mono");
  // With an empty face name the family and pitch bits decide; with a name, as in the lines above,
  // the bits may be 0.
  EXPECT_EQ(kv::qt::FamilyFor("", FF_ROMAN), "Liberation Serif");
  EXPECT_EQ(kv::qt::FamilyFor("", FIXED_PITCH), "Liberation Mono");
  EXPECT_EQ(kv::qt::FamilyFor("Some Face", 0), "Some Face");
  // The name mapping is checked on any machine. Only the realised font below depends on what is
  // installed, so the skip comes after the mapping checks.
  if (!QFontDatabase::families().contains("Liberation Sans"))
    GTEST_SKIP() << "fonts-liberation is not installed (make deps installs it)";
  LOGFONT lf = gfxtest::MakeFont("Arial", -13);
  EXPECT_EQ(QFontInfo(kv::qt::ToQFont(lf)).family(), "Liberation Sans");
}

TEST(QtFonts, MetricsFollowTheLogicalFont) {
  LOGFONT lf = gfxtest::MakeFont("Arial", -13);
  auto e = kv::qt::FontEntry(lf);
  // A negative height gives the em size itself, so -13 must come back as 13.
  EXPECT_EQ(e->em, 13);
  EXPECT_EQ(e->tm.tmHeight, e->tm.tmAscent + e->tm.tmDescent);
  EXPECT_GE(e->tm.tmHeight, 13);
  EXPECT_EQ(e->tm.tmInternalLeading, e->tm.tmHeight - 13);
  // A positive height is the cell height.
  LOGFONT cell = gfxtest::MakeFont("Arial", e->tm.tmHeight);
  // The cell height measured above is fed back in and must lead to the same em. One pixel of
  // tolerance covers the rounding between cell and em.
  EXPECT_NEAR(kv::qt::FontEntry(cell)->em, 13, 1);
  // The cache answers the same logical font without realising it again.
  int misses = kv::qt::FontCacheMisses();
  // Comparing the pointers, not the metrics, shows that both calls share one entry.
  EXPECT_EQ(kv::qt::FontEntry(lf).get(), e.get());
  EXPECT_EQ(kv::qt::FontCacheMisses(), misses);
  // Bold and the weights in between map onto Qt's scale.
  LOGFONT bold = gfxtest::MakeFont("Arial", -13, FW_BOLD);
  EXPECT_EQ(kv::qt::ToQFont(bold).weight(), QFont::Bold);
  LOGFONT huge = gfxtest::MakeFont("Arial", -2000000000);
  // An absurd height is limited instead of being handed to the font engine as it is.
  EXPECT_LE(kv::qt::FontEntry(huge)->em, 4000);
}

TEST(QtFonts, ScreenAndImageMeasureAlike) {
  auto screen = CreateScreenDC();
  QImage img = White();
  auto image = CreateImageDC(img);
  LOGFONT lf = gfxtest::MakeFont("Times New Roman", -17, FW_BOLD);
  HFONT f = CreateFontIndirect(&lf);
  screen->SelectObject(f);
  image->SelectObject(f);
  SIZE a, b;
  // A count of -1 stands for the whole null-terminated string.
  screen->GetTextExtentPoint32("Timing diagram", -1, &a);
  image->GetTextExtentPoint32("Timing diagram", -1, &b);
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.cy, b.cy);
  // Equal extents alone would also pass if both contexts answered 0.
  EXPECT_GT(a.cx, 50);
  EXPECT_EQ(screen->GetDeviceCaps(LOGPIXELSY), 96);
  // GDI does not allow deleting an object that is still selected, so both contexts take a stock
  // font before f goes.
  screen->SelectObject(GetStockObject(SYSTEM_FONT));
  image->SelectObject(GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(QtDC, RectanglesExcludeTheirRightAndBottomEdge) {
  QImage img = White();
  {
    // The context lives in its own block so that painting has ended before the pixels are read.
    // The other drawing tests keep the same order.
    auto dc = CreateImageDC(img);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Left and top are inside, right and bottom are not: the fill covers columns and rows 10 to
    // 19.
    RECT r{10, 10, 20, 20};
    dc->FillRect(&r, red);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    dc->SelectObject(blue);
    dc->SelectObject(GetStockObject(NULL_BRUSH));
    // The outline follows the same rule, so with a one-pixel pen its right side is column 59 and
    // column 60 stays white.
    dc->Rectangle(50, 10, 60, 20);
    dc->SelectObject(GetStockObject(BLACK_PEN));
    DeleteObject(blue);
    DeleteObject(red);
  }
  EXPECT_EQ(At(img, 10, 10), RGB(255, 0, 0));
  EXPECT_EQ(At(img, 19, 19), RGB(255, 0, 0));
  EXPECT_FALSE(Ink(img, 20, 15));
  EXPECT_FALSE(Ink(img, 15, 20));
  EXPECT_EQ(At(img, 50, 15), RGB(0, 0, 255));
  EXPECT_EQ(At(img, 59, 15), RGB(0, 0, 255));
  EXPECT_FALSE(Ink(img, 60, 15));
  EXPECT_FALSE(Ink(img, 55, 15));  // a hollow brush
}

TEST(QtDC, MappingScalesWhatIsDrawn) {
  QImage img = White();
  {
    auto dc = CreateImageDC(img);
    // The mode has to be set first, since GDI ignores window and viewport extents in MM_TEXT.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExtEx(100, 100, nullptr);
    dc->SetViewportExtEx(200, 200, nullptr);
    dc->SetWindowOrgEx(10, 0, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    // Device x is (x - 10) * 200 / 100, so 20 becomes 20 and 30 becomes 40; y is doubled, from
    // 10..20 to 20..40. That is the box of 20 by 20 pixels at (20, 20) expected below.
    RECT r{20, 10, 30, 20};
    dc->FillRect(&r, green);
    DeleteObject(green);
  }
  QRect box = InkBox(img, img.rect());
  EXPECT_EQ(box, QRect(20, 20, 20, 20));
}

TEST(QtDC, ClipRegionCutsDrawing) {
  QImage img = White();
  {
    auto dc = CreateImageDC(img);
    HRGN rgn = CreateRectRgn(0, 0, 30, 200);
    dc->SelectClipRgn(rgn);
    // Selecting a clip region works on a copy, so the handle may go before anything is drawn.
    DeleteObject(rgn);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT r{10, 10, 60, 20};
    dc->FillRect(&r, black);
    dc->MoveToEx(0, 50, nullptr);
    dc->LineTo(100, 50);
  }
  // The search stops at row 29 to keep the line at row 50 out of the box. Of the columns 10 to 59
  // the clip leaves 10 to 29, a width of 20.
  EXPECT_EQ(InkBox(img, QRect(0, 0, 200, 30)), QRect(10, 10, 20, 10));
  EXPECT_TRUE(Ink(img, 29, 50));
  EXPECT_FALSE(Ink(img, 30, 50));
}

TEST(QtDC, PensAndPolygons) {
  QImage img = White();
  {
    auto dc = CreateImageDC(img);
    // A pen five wide is centred on its line, so at y = 10 it inks rows 8 to 12.
    HPEN thick = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    dc->SelectObject(thick);
    dc->MoveToEx(10, 10, nullptr);
    dc->LineTo(100, 10);
    HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
    // Without a pen the polygon is fill alone, and the thick pen is no longer selected when it is
    // deleted.
    dc->SelectObject(none);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    dc->SelectObject(yellow);
    POINT tri[3] = {{20, 40}, {80, 40}, {50, 100}};
    dc->Polygon(tri, 3);
    dc->SelectObject(GetStockObject(BLACK_PEN));
    dc->SelectObject(GetStockObject(WHITE_BRUSH));
    DeleteObject(thick);
    DeleteObject(yellow);
  }
  EXPECT_TRUE(Ink(img, 50, 8));
  EXPECT_TRUE(Ink(img, 50, 12));
  EXPECT_FALSE(Ink(img, 50, 15));
  EXPECT_EQ(At(img, 50, 60), RGB(255, 255, 0));
  // At row 90 the triangle has narrowed to about columns 45 to 55. The point (21, 90) is inside
  // its bounding box but outside the shape, so a filled box would fail here.
  EXPECT_FALSE(Ink(img, 21, 90));
}

TEST(QtDC, TextIsPlacedByItsCell) {
  QImage img = White(300, 100);
  TEXTMETRIC tm;
  SIZE ext;
  {
    auto dc = CreateImageDC(img);
    LOGFONT lf = gfxtest::MakeFont("Arial", -20);
    HFONT f = CreateFontIndirect(&lf);
    dc->SelectObject(f);
    dc->SetBkMode(TRANSPARENT);
    dc->GetTextMetrics(&tm);
    dc->GetTextExtentPoint32("HHHH", 4, &ext);
    // The right edge of the text cell is put at x = 250. The ink may end a few pixels earlier
    // because of the space at the side of the last H.
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    dc->TextOut(250, 20, "HHHH", 4);
    dc->SetTextAlign(TA_LEFT | TA_BASELINE);
    dc->TextOut(10, 80, "H", 1);
    dc->SelectObject(GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
  QRect right = InkBox(img, QRect(150, 0, 150, 60));
  EXPECT_LE(right.right(), 250);
  EXPECT_GE(right.right(), 250 - 4);
  EXPECT_GE(right.top(), 20);
  // An H has no descender, so its ink ends at the baseline, one ascent below the top of the cell.
  EXPECT_LE(right.bottom(), 20 + tm.tmAscent);
  QRect base = InkBox(img, QRect(0, 50, 100, 50));
  EXPECT_EQ(base.bottom(), 79);  // the baseline is the row under the glyph
  EXPECT_GT(ext.cx, 4 * 8);
}

TEST(QtDC, OpaqueTextFillsItsCell) {
  QImage img = White();
  {
    auto dc = CreateImageDC(img);
    dc->SetBkColor(RGB(0, 255, 0));
    dc->TextOut(10, 10, "x", 1);  // opaque is the default background mode
  }
  // This pixel lies just inside the corner of the cell, above the low letter x, so it shows the
  // background and no glyph.
  EXPECT_EQ(At(img, 11, 11), RGB(0, 255, 0));
}

TEST(QtDC, PrinterDocument) {
  kvtest::TTempDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  auto dc = kv::qt::CreatePrinterDC(printer);
  EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), printer.resolution());
  EXPECT_GT(dc->GetDeviceCaps(HORZRES), 1000);
  // Nothing is drawn before the document starts.
  EXPECT_FALSE(dc->LineTo(10, 10));
  std::string out = dir.File("print.pdf");
  DOCINFO info;
  info.lpszDocName = "diagram";
  // The structure holds a bare pointer into out, so out must stay alive and unchanged while info
  // is in use.
  info.lpszOutput = out.c_str();
  ASSERT_GT(dc->StartDoc(&info), 0);
  EXPECT_GT(dc->StartPage(), 0);
  dc->SetMapMode(MM_ANISOTROPIC);
  // Mapping 96 units onto one inch of device dots makes a unit 1/96 inch: at 1200 dots per inch,
  // 10 units are 125 dots.
  dc->SetWindowExtEx(96, 96, nullptr);
  dc->SetViewportExtEx(printer.resolution(), printer.resolution(), nullptr);
  EXPECT_TRUE(dc->TextOut(10, 10, "page one", -1));
  EXPECT_GT(dc->EndPage(), 0);
  EXPECT_GT(dc->StartPage(), 0);
  dc->Rectangle(10, 10, 100, 100);
  EXPECT_GT(dc->EndPage(), 0);
  EXPECT_GT(dc->EndDoc(), 0);
  EXPECT_LT(dc->EndDoc(), 0);  // no document is open any more
  std::ifstream in(out, std::ios::binary);
  // The buffer starts as four zero bytes, so a missing or empty file fails the comparison below.
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
}

TEST(QtDC, WindowAdapter) {
  QWidget widget;
  widget.resize(120, 80);
  kv::qt::TQtWindow window(&widget);
  RECT r = window.GetClientRect();
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 80);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  window.SetClassBackground(brush);
  // The class brush becomes the palette's window colour, and auto fill is what makes Qt paint it.
  EXPECT_EQ(widget.palette().color(QPalette::Window), QColor(10, 20, 30));
  EXPECT_TRUE(widget.autoFillBackground());
  DeleteObject(brush);
  LOGFONT lf = gfxtest::MakeFont("Courier New", -17);
  HFONT f = CreateFontIndirect(&lf);
  window.SetFont(f, true);
  EXPECT_EQ(widget.font().pixelSize(), 17);
  DeleteObject(f);
  HDC dc = GetDC(&window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
  ReleaseDC(&window, dc);
  // A null rectangle means the whole client area. There is no result to compare; the call has to
  // return.
  window.InvalidateRect(nullptr, true);
}

}  // namespace
