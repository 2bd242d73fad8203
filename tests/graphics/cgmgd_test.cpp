// The CGM device: coordinates, pens, brushes and fonts reduced to what the
// writer offers, text placement, clipping, banding, the file it writes, and
// a diagram that LibreOffice reads back as a picture.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/cgmgd.h"
#include "metafile_fixture.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace cgmgd_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes Hex(std::initializer_list<int> v) { return Bytes(v.begin(), v.end()); }

// Everything the device appended while op ran.
template <typename F>
Bytes Appended(TCGMGD& gd, F op) {
  const cdImageRecord* im = gd.Image();
  int before = cdImageLength(im);
  op();
  im = gd.Image();
  return Bytes(cdImageBytes(im) + before, cdImageBytes(im) + cdImageLength(im));
}

class CgmDevice : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  std::string file = dir.File("out.cgm");
};

TEST_F(CgmDevice, BoundingBoxStartsThePicture) {
  TCGMGD gd(file.c_str());
  gd.SetBoundingBox(TRect(0, 0, 100, 50));
  const cdImageRecord* im = gd.Image();
  ASSERT_NE(im, nullptr);
  EXPECT_EQ(im->width, 102);
  EXPECT_EQ(im->height, 51);
  EXPECT_EQ(gd.ToCgmY(0), 50);
  EXPECT_EQ(gd.ToCgmY(50), 0);
  EXPECT_EQ(gd.ToCgmY(60), 0);
  EXPECT_EQ(gd.ToCgmX(-5), 0);
  // After the 32-byte picture start: LINE WIDTH 1, 16 COLOUR TABLE elements,
  // EDGE VISIBILITY on, black named for lines, edges, fills and texts, and
  // TEXT ALIGNMENT centre and top.
  Bytes all(cdImageBytes(im), cdImageBytes(im) + cdImageLength(im));
  const std::size_t setup = 6 + 16 * 6 + 4 + 16 + 14;
  Bytes tail(all.end() - setup, all.end());
  EXPECT_EQ(Bytes(tail.begin(), tail.begin() + 6), Hex({0x50, 0x64, 0, 1, 0, 0}));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(tail[6 + 6 * i], 0x54);
    EXPECT_EQ(tail[6 + 6 * i + 2], i);
  }
  EXPECT_EQ(Bytes(tail.end() - 34, tail.end() - 14),
            Hex({0x53, 0xC2, 0, 1, 0x50, 0x81, 1, 0, 0x53, 0xA1, 1, 0, 0x52, 0xE1, 1, 0, 0x51, 0xC1, 1, 0}));
  EXPECT_EQ(Bytes(tail.end() - 14, tail.end()), Hex({0x52, 0x4C, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  Bytes picture(all.end() - setup - 32, all.end() - setup);
  EXPECT_EQ(picture[2], 10);  // "picture 11"
  EXPECT_EQ(Bytes(picture.begin() + 20, picture.begin() + 30),
            Hex({0x20, 0xC8, 0, 0, 0, 0, 0, 102, 0, 51}));
}

TEST_F(CgmDevice, BrushesBecomeFourGreys) {
  struct {
    const char* what;
    LOGBRUSH brush;
    Bytes bytes;
  } cases[] = {
      {"white", {BS_SOLID, RGB(255, 255, 255), 0}, Hex({0x52, 0xC2, 0, 1, 0x52, 0xE1, 0, 0})},
      {"grey", {BS_SOLID, RGB(128, 128, 128), 0}, Hex({0x52, 0xC2, 0, 1, 0x52, 0xE1, 8, 0})},
      {"light grey", {BS_SOLID, RGB(192, 192, 192), 0}, Hex({0x52, 0xC2, 0, 1, 0x52, 0xE1, 9, 0})},
      {"black hatched", {BS_HATCHED, RGB(0, 0, 0), HS_CROSS}, Hex({0x52, 0xC2, 0, 0})},
      {"black null", {BS_NULL, RGB(0, 0, 0), 0}, Hex({0x52, 0xC2, 0, 0})},
      {"black solid", {BS_SOLID, RGB(0, 0, 0), 0}, Hex({0x52, 0xC2, 0, 1})},  // colour 1 is the start
      {"red", {BS_SOLID, RGB(255, 0, 0), 0}, Hex({0x52, 0xC2, 0, 1})},
  };
  for (auto& c : cases) {
    TCGMGD gd(file.c_str());
    gd.SetBoundingBox(TRect(0, 0, 100, 50));
    TBrush brush(c.brush);
    EXPECT_EQ(Appended(gd, [&] { gd.SelectObject(brush); }), c.bytes) << c.what;
    EXPECT_EQ(gd.GetCurrentObject(OBJ_BRUSH), brush.GetHandle());
    EXPECT_TRUE(Appended(gd, [&] { gd.SelectObject(brush); }).empty()) << c.what << " again";
  }
}

TEST_F(CgmDevice, PensAndStockObjects) {
  TCGMGD gd(file.c_str());
  gd.SetBoundingBox(TRect(0, 0, 100, 50));
  TPen dotted(TColor(255, 0, 0), 3, PS_DOT);
  // The width reaches the file, the colour as the nearest of the four greys
  // (red is as bright as a middle grey).
  EXPECT_EQ(Appended(gd, [&] { gd.SelectObject(dotted); }), Hex({0x50, 0x64, 0, 3, 0, 0, 0x50, 0x81, 8, 0}));
  EXPECT_EQ(Appended(gd, [&] { gd.LineTo(10, 10); }),
            Hex({0x50, 0x42, 0, 3, 0x40, 0x28, 0, 0, 0, 50, 0, 10, 0, 40}));
  TPen solid(TColor::Black, 3, PS_INSIDEFRAME);
  gd.SelectObject(solid);
  Bytes line = Appended(gd, [&] { gd.LineTo(20, 10); });
  EXPECT_EQ(Bytes(line.begin(), line.begin() + 4), Hex({0x50, 0x42, 0, 1}));
  EXPECT_EQ(Appended(gd, [&] { gd.SelectStockObject(WHITE_PEN); }), Hex({0x50, 0x81, 0, 0}));
  EXPECT_EQ(Appended(gd, [&] { gd.SelectStockObject(BLACK_PEN); }), Hex({0x50, 0x81, 1, 0}));
  EXPECT_EQ(Appended(gd, [&] { gd.SelectStockObject(NULL_PEN); }), Hex({0x50, 0x64, 0, 0, 0, 0}));
  EXPECT_EQ(Appended(gd, [&] { gd.SelectStockObject(NULL_BRUSH); }), Hex({0x52, 0xC2, 0, 0}));
  // A stock brush fills in its own grey.
  EXPECT_EQ(Appended(gd, [&] { gd.SelectStockObject(GRAY_BRUSH); }), Hex({0x52, 0xC2, 0, 1, 0x52, 0xE1, 8, 0}));
  EXPECT_TRUE(Appended(gd, [&] { gd.SelectStockObject(DKGRAY_BRUSH); }).empty());
  EXPECT_EQ(gd.GetCurrentObject(OBJ_BRUSH), GetStockObject(GRAY_BRUSH));
  EXPECT_EQ(gd.GetCurrentObject(OBJ_PEN), GetStockObject(NULL_PEN));
  EXPECT_EQ(Appended(gd, [&] { gd.SelectStockObject(LTGRAY_BRUSH); }), Hex({0x52, 0xE1, 9, 0}));
  EXPECT_EQ(Appended(gd, [&] { gd.SelectStockObject(BLACK_BRUSH); }), Hex({0x52, 0xE1, 1, 0}));
}

// The character height is in the picture's units, as the positions are:
// three fifths of the font's size as the screen measures it, at which
// LibreOffice's letters are as wide as the screen's.
TEST_F(CgmDevice, FontsBecomeTwoFacesAndAHeightFromTheirSize) {
  ASSERT_EQ(TScreenDC().GetDeviceCaps(LOGPIXELSY), 96);
  TCGMGD gd(file.c_str());
  gd.SetBoundingBox(TRect(0, 0, 100, 50));
  TFont courier("Courier New", -16);
  TFont times("Times New Roman", -16);
  auto capOf = [](TFont& font) {
    TScreenDC screen;
    screen.SelectObject(font);
    TEXTMETRIC tm{};
    screen.GetTextMetrics(tm);
    return (3 * (tm.tmHeight - tm.tmInternalLeading) + 2) / 5;
  };
  const int courierCap = capOf(courier), timesCap = capOf(times);
  ASSERT_GT(courierCap, 0);
  ASSERT_GT(timesCap, 0);
  EXPECT_EQ(Appended(gd, [&] { gd.SelectObject(courier); }),
            Hex({0x51, 0x42, 0, 5, 0x51, 0xE2, 0, courierCap}));
  // A height already in force is not written again.
  Bytes face = Hex({0x51, 0x42, 0, 1});
  if (timesCap != courierCap) face.insert(face.end(), {0x51, 0xE2, 0, static_cast<std::uint8_t>(timesCap)});
  EXPECT_EQ(Appended(gd, [&] { gd.SelectObject(times); }), face);

  TCGMGD first(file.c_str());
  first.SetBoundingBox(TRect(0, 0, 100, 50));
  EXPECT_EQ(Appended(first, [&] { first.SelectObject(times); }), Hex({0x51, 0xE2, 0, timesCap}));
}

TEST_F(CgmDevice, TextPlacement) {
  TCGMGD gd(file.c_str());
  gd.SetBoundingBox(TRect(0, 0, 400, 100));
  TFont font("Arial", -13);
  gd.SelectObject(font);
  TEXTMETRIC tm;
  ASSERT_TRUE(gd.GetTextMetricsA(tm));
  int w = gd.GetTextExtent("Hello", 5).cx;
  TScreenDC screen;
  screen.SelectObject(font);
  // As wide as on the screen, so that a text fitted there fits here.
  EXPECT_EQ(w, screen.GetTextExtent("Hello", 5).cx);
  EXPECT_EQ(gd.GetFontHeight(), tm.tmHeight);

  auto textAt = [&](unsigned align, const char* text, int len) {
    gd.SetTextAlign(align);
    Bytes b = Appended(gd, [&] { gd.TextOutA(200, 40, text, len); });
    EXPECT_GE(b.size(), 13u);
    EXPECT_EQ(b[1] & 0xE0, 0x80) << "a TEXT element";
    return std::make_pair((b[4] << 8) | b[5], (b[6] << 8) | b[7]);
  };
  // The file places texts by the top of their cell and the middle of their
  // letters (its text alignment is centre and top), so every alignment of
  // the drawing becomes a cell top and a middle.
  EXPECT_EQ(textAt(TA_LEFT | TA_TOP, "Hello", 5), std::make_pair(200 + w / 2, 100 - 40));
  EXPECT_EQ(textAt(TA_CENTER | TA_BASELINE, "Hello", 5), std::make_pair(200, 100 - (40 - tm.tmAscent)));
  EXPECT_EQ(textAt(TA_RIGHT | TA_BOTTOM, "Hello", 5), std::make_pair(200 - w + w / 2, 100 - (40 - tm.tmHeight)));
  // A length-limited call writes only the characters it asks for.
  gd.SetTextAlign(0);
  Bytes cut = Appended(gd, [&] { gd.ExtTextOutA(10, 10, 0, nullptr, "Hello", 2, nullptr); });
  ASSERT_EQ(cut.size(), 16u);
  EXPECT_EQ(cut[10], 2);
  EXPECT_EQ(std::string(cut.begin() + 11, cut.begin() + 13), "He");
}

TEST_F(CgmDevice, LinesClipToTheBandShapesAndBands) {
  TCGMGD gd(file.c_str());
  gd.SetBoundingBox(TRect(0, 0, 200, 100));
  gd.SetClipRect(TRect(0, 0, 100, 100));
  gd.MoveTo(-50, 0);
  Bytes a = Appended(gd, [&] { gd.LineTo(50, 100); });
  EXPECT_EQ(Bytes(a.end() - 8, a.end()), Hex({0, 0, 0, 50, 0, 50, 0, 0}));
  gd.MoveTo(150, 0);
  Bytes b = Appended(gd, [&] { gd.LineTo(200, 0); });
  EXPECT_EQ(Bytes(b.end() - 8, b.end()), Hex({0, 100, 0, 100, 0, 100, 0, 100}));
  TPoint pos;
  gd.GetCurrentPosition(pos);
  EXPECT_EQ(pos, TPoint(100, 0));

  // A rectangle is four lines whatever brush is selected; FillRect writes nothing.
  gd.SelectStockObject(BLACK_BRUSH);
  Bytes rect = Appended(gd, [&] { gd.Rectangle(10, 10, 20, 20); });
  EXPECT_EQ(rect.size(), 40u);
  EXPECT_TRUE(Appended(gd, [&] { gd.FillRect(TRect(0, 0, 5, 5), TBrush(TColor::Black)); }).empty());
  Bytes circle = Appended(gd, [&] { gd.Ellipse(10, 10, 21, 31); });
  EXPECT_EQ(circle, Hex({0x41, 0x86, 0, 15, 0, 80, 0, 5}));
  // A polygon: its outline as lines, then the filled shape.
  TPoint tri[3] = {{10, 10}, {30, 10}, {20, 30}};
  testing::internal::CaptureStdout();
  Bytes poly = Appended(gd, [&] { gd.Polygon(tri, 3); });
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(poly.size(), 3u * 10 + 14);
  EXPECT_EQ(Bytes(poly.end() - 14, poly.end()),
            Hex({0x40, 0xEC, 0, 10, 0, 90, 0, 30, 0, 90, 0, 20, 0, 70}));

  RECT band{};
  EXPECT_EQ(gd.Escape(NEXTBAND, 0, nullptr, &band), 1);
  EXPECT_EQ(band.right, static_cast<int>(6.5f * gd.GetDeviceCaps(LOGPIXELSX)));
  EXPECT_EQ(band.bottom, 32000);
  gd.Escape(NEXTBAND, 0, nullptr, &band);
  EXPECT_EQ(band.right, 0);
  gd.Escape(NEXTBAND, 0, nullptr, &band);
  EXPECT_EQ(band.bottom, 32000);
  EXPECT_EQ(gd.GetDeviceCaps(VERTRES), 30000);
}

TEST_F(CgmDevice, WritesTheFileAtEndDocAndReportsFailure) {
  {
    TCGMGD gd(file.c_str());
    gd.SetBoundingBox(TRect(0, 0, 10, 10));
    gd.LineTo(5, 5);
    EXPECT_EQ(gd.EndDoc(), 1) << gd.WriteError();
  }
  std::string bytes = kvtest::ReadFile(file);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x00\xA0\x00\x40", 4));

  // Destruction alone writes it too.
  std::string second = dir.File("second.cgm");
  { TCGMGD gd(second.c_str()); gd.SetBoundingBox(TRect(0, 0, 10, 10)); }
  EXPECT_GT(kvtest::ReadFile(second).size(), 100u);

  // A folder that does not exist, and a target the rename cannot replace
  // (a folder of that name): failures naming the file, and nothing is left
  // behind or lost.
  for (std::string target : {dir.File("missing/out.cgm"), dir.File("taken")}) {
    if (target.ends_with("taken")) {
      ::mkdir(target.c_str(), 0755);
      kvtest::WriteFile(target + "/keep", "kept");
    }
    TCGMGD gd(target.c_str());
    gd.SetBoundingBox(TRect(0, 0, 10, 10));
    EXPECT_EQ(gd.EndDoc(), SP_ERROR) << target;
    EXPECT_NE(gd.WriteError().find(target), std::string::npos) << gd.WriteError();
  }
  EXPECT_EQ(kvtest::ReadFile(dir.File("taken/keep")), "kept");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 3) << "out.cgm, second.cgm and the folder; no temporary file";

  // Nothing drawn and no picture size: no file, and a failure.
  std::string none = dir.File("none.cgm");
  TCGMGD empty(none.c_str());
  EXPECT_TRUE(empty.LineTo(3, 3));
  EXPECT_EQ(empty.EndDoc(), SP_ERROR);
  EXPECT_NE(::access(none.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace cgmgd_test
