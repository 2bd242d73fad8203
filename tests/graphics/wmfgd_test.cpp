// The Windows metafile device and our WMF records: what reaches the
// recording, the picture and its extents, banding, saving, and the drawing
// as libwmf reads it back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>
#include <regex>
#include <string>
#include <vector>

#include "graphics/wmfgd.h"
#include "metafile_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace {

// The records of a Windows metafile: function and parameter words.
struct TRec {
  unsigned function;
  std::vector<int> words;  // signed 16-bit parameters
};

// Walks the records from byte 18, just behind the nine-word header. A record begins with its size
// in words (four bytes) and its function (two bytes), and the size includes those six bytes.
std::vector<TRec> Records(const std::vector<std::uint8_t>& wmf, std::size_t start = 18) {
  std::vector<TRec> recs;
  std::size_t at = start;
  while (at + 6 <= wmf.size()) {
    std::uint32_t size = wmf[at] | (wmf[at + 1] << 8) | (wmf[at + 2] << 16) | (wmf[at + 3] << 24);
    TRec r;
    r.function = wmf[at + 4] | (wmf[at + 5] << 8);
    // The loop is bounded by the record's own size and by the end of the data, so a record that
    // claims too much is cut short instead of read past the end.
    for (std::size_t i = 6; i + 1 < size * 2 && at + i + 1 < wmf.size(); i += 2)
      r.words.push_back(static_cast<std::int16_t>(wmf[at + i] | (wmf[at + i + 1] << 8)));
    recs.push_back(r);
    // A size under three words cannot even hold the record's head, and a size of 0 would keep the
    // walk on the same spot for ever.
    if (size < 3) break;
    at += size * 2;
  }
  return recs;
}

// Closes the recording and returns its records. With pict given, the caller takes over the picture
// and has to delete it; otherwise it is deleted here, after the records are copied out.
std::vector<TRec> Closed(TWMFGD& gd, METAFILEPICT** pict = nullptr) {
  auto* p = static_cast<METAFILEPICT*>(gd.GetMetaFilePict());
  // An ASSERT would not compile in a function that returns a value, so a null picture is reported
  // here and gives an empty list.
  EXPECT_NE(p, nullptr);
  std::vector<TRec> recs = p ? Records(p->hMF->wmf) : std::vector<TRec>{};
  if (pict)
    *pict = p;
  else
    DeleteMetaFilePict(p);
  return recs;
}

TEST(WmfDevice, FirstRecordsAndHeader) {
  TWMFGD gd("", 6.4f);
  METAFILEPICT* pict = nullptr;
  std::vector<TRec> recs = Closed(gd, &pict);
  ASSERT_NE(pict, nullptr);
  const std::vector<std::uint8_t>& wmf = pict->hMF->wmf;
  // The header: in memory, 9 words, version 3, the size in words, objects,
  // the largest record, no parameters.
  ASSERT_GE(wmf.size(), 18u);
  EXPECT_EQ(wmf[0] | (wmf[1] << 8), 1);
  EXPECT_EQ(wmf[2] | (wmf[3] << 8), 9);
  EXPECT_EQ(wmf[4] | (wmf[5] << 8), 0x300);
  // The size field is 32 bits wide, but its low half is enough for a recording this small.
  EXPECT_EQ(static_cast<std::size_t>(wmf[6] | (wmf[7] << 8)) * 2, wmf.size());
  // Transparent background; the null brush, the black pen and the variable
  // font made and selected; the end record.
  ASSERT_GE(recs.size(), 8u);
  EXPECT_EQ(recs[0].function, 0x0102u);
  EXPECT_EQ(recs[0].words, std::vector<int>{TRANSPARENT});
  EXPECT_EQ(recs[1].function, 0x02FCu);  // brush
  EXPECT_EQ(recs[1].words[0], static_cast<int>(BS_NULL));
  EXPECT_EQ(recs[2].function, 0x012Du);
  EXPECT_EQ(recs[3].function, 0x02FAu);  // pen
  EXPECT_EQ(recs[5].function, 0x02FBu);  // font
  EXPECT_EQ(recs.back().function, 0u);
  EXPECT_EQ(pict->mm, MM_ANISOTROPIC);
  // No bounding box was set, so the picture has no extent to report.
  EXPECT_EQ(pict->xExt, 0);
  EXPECT_EQ(pict->yExt, 0);
  DeleteMetaFilePict(pict);
  EXPECT_EQ(gd.GetMetaFilePict(), nullptr) << "the recording closes once";
}

TEST(WmfDevice, CoordinatesAndPictureExtents) {
  TWMFGD gd("", 6.4f);
  gd.SetBoundingBox(TRect(0, 0, 640, 480));
  // The picture is one unit wider than the box it was given.
  EXPECT_EQ(gd.PictureSize(), TSize(641, 480));
  gd.MoveTo(-5, -5);
  gd.LineTo(0, 0);
  gd.LineTo(10, 10);
  gd.LineTo(TPoint(20, 30));
  gd.SetMapMode(MM_LOMETRIC);
  gd.SetTextAlign(TA_CENTER);
  METAFILEPICT* pict = nullptr;
  std::vector<TRec> recs = Closed(gd, &pict);
  std::vector<std::pair<unsigned, std::vector<int>>> tail;
  // The first seven records are the setup that each recording begins with: the background mode,
  // then brush, pen and font, each made and selected.
  for (std::size_t i = 7; i < recs.size(); ++i) tail.emplace_back(recs[i].function, recs[i].words);
  // Parameters are stored last first, so y stands before x and the height before the width.
  std::vector<std::pair<unsigned, std::vector<int>>> expect = {
      {0x020C, {480, 641}},  // window extent
      {0x0214, {0, 1}},      // MoveTo(-5, -5): (1, 0)
      {0x0213, {0, 1}},      // LineTo(0, 0): (1, 0)
      {0x0213, {9, 10}},     // LineTo(10, 10): (10, 9)
      {0x0213, {29, 20}},
      {0x012E, {static_cast<int>(TA_CENTER)}},  // the text alignment; no mapping mode
      {0x0000, {}}};
  EXPECT_EQ(tail, expect);
  // The extents below are in hundredths of a millimetre and hold only at 96 pixels per inch: 641 *
  // 2540 / 96 rounds to 16960, and 480 * 2540 / 96 is 12700.
  ASSERT_EQ(TScreenDC().GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(pict->xExt, 16960);
  EXPECT_EQ(pict->yExt, 12700);
  DeleteMetaFilePict(pict);
}

TEST(WmfDevice, AnswersAndBands) {
  TWMFGD gd("", 6.4f);
  EXPECT_EQ(PAPERSIZE_X, 6.4f);
  EXPECT_EQ(gd.GetDeviceCaps(HORZRES), 800);
  EXPECT_EQ(gd.GetDeviceCaps(VERTRES), 30000);
  TFont font("Arial", -16);
  gd.SelectObject(font);
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), font.GetHandle());
  EXPECT_GT(gd.GetFontHeight(), 0) << "a line of text has a height";
  RECT band{};
  // The whole page comes as a single band. The next call gives an empty rectangle, which is how a
  // banding loop learns that it is done.
  EXPECT_EQ(gd.Escape(NEXTBAND, 0, nullptr, &band), 1);
  EXPECT_EQ(band.right, 614);
  EXPECT_EQ(band.bottom, 32000);
  gd.Escape(NEXTBAND, 0, nullptr, &band);
  EXPECT_EQ(band.right, 0);
  // 2540 hundredths of a millimetre are one inch, thus 96 pixels; 254 are 9.6 pixels, rounded to
  // 10.
  RECT r{0, 0, 2540, 254};
  gd.RectConvertMappings(&r, 1);
  EXPECT_EQ(r.right, 96);
  EXPECT_EQ(r.bottom, 10);
  // A null rectangle has to be tolerated; returning is all that is checked.
  gd.RectConvertMappings(nullptr, 1);
}

TEST(WmfDevice, SavesTheClosedPictureAndReportsFailure) {
  kvtest::TTempDir dir;
  std::string file = dir.File("pic.wmf");
  {
    TWMFGD gd(file.c_str(), 6.4f);
    gd.SaveToFile();
    EXPECT_FALSE(gd.Saved()) << "nothing is closed yet";
    DeleteMetaFilePict(gd.GetMetaFilePict());
  }
  // Closing the picture later does not make up for the early save: there is still no file once the
  // device is gone.
  EXPECT_NE(::access(file.c_str(), F_OK), 0);
  TWMFGD gd(file.c_str(), 6.4f);
  gd.LineTo(5, 5);
  // The picture is closed before the save and deleted only after the comparison, since wmf below
  // refers to the bytes inside it.
  void* pict = gd.GetMetaFilePict();
  gd.SaveToFile();
  EXPECT_TRUE(gd.Saved()) << gd.WriteError();
  std::string bytes = kvtest::ReadFile(file);
  const auto& wmf = static_cast<METAFILEPICT*>(pict)->hMF->wmf;
  EXPECT_EQ(bytes, std::string(wmf.begin(), wmf.end())) << "a plain metafile, no placeable header";
  DeleteMetaFilePict(pict);

  // The directory "missing" is never made, so the file cannot be created, and the error has to
  // name the path.
  std::string bad = dir.File("missing/pic.wmf");
  TWMFGD failing(bad.c_str(), 6.4f);
  void* p2 = failing.GetMetaFilePict();
  failing.SaveToFile();
  EXPECT_FALSE(failing.Saved());
  EXPECT_NE(failing.WriteError().find(bad), std::string::npos) << failing.WriteError();
  DeleteMetaFilePict(p2);
  // No file name: nothing is written, and that is no failure.
  TWMFGD none("", 6.4f);
  DeleteMetaFilePict(none.GetMetaFilePict());
  none.SaveToFile();
  EXPECT_TRUE(none.WriteError().empty());
}

// The fixture through libwmf: the SVG it makes has the clock's lines where
// the drawing put them (converted by ConvertX and ConvertY, then scaled from
// the window extent to the SVG's size).
TEST(WmfDevice, LibwmfReadsTheDiagram) {
  KV_REQUIRE_TOOL("wmf2svg");
  std::string out = fixture::OutputDir();
  std::string wmf = out + "/fixture-wmf.wmf", svg = out + "/fixture-wmf.svg";
  {
    TWMFGD gd(wmf.c_str(), 6.4f);
    // The window extent is recorded at this call, so it comes before the drawing it applies to.
    gd.SetBoundingBox(TRect(0, 0, fixture::kWidth, fixture::kHeight));
    fixture::DrawDiagram(gd);
    void* pict = gd.GetMetaFilePict();
    gd.SaveToFile();
    ASSERT_TRUE(gd.Saved()) << gd.WriteError();
    DeleteMetaFilePict(pict);
  }
  std::string log = out + "/wmf2svg.log";
  kv::TProcessResult r = kv::RunProcess({"wmf2svg", "-o", svg, wmf}, 60000, log, log);
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(log);
  std::string text = kvtest::ReadFile(svg);
  ASSERT_FALSE(text.empty());
  std::smatch size;
  ASSERT_TRUE(std::regex_search(text, size, std::regex("width=\"([0-9.]+)\"\\s+height=\"([0-9.]+)\"")))
      << text.substr(0, 400);
  // SVG units per window unit. The width gets one more, matching the extra unit the device adds to
  // the bounding box.
  double sx = std::stod(size[1]) / (fixture::kWidth + 1), sy = std::stod(size[2]) / fixture::kHeight;
  std::vector<std::pair<double, double>> points;
  std::regex line("x1=\"([-0-9.]+)\"\\s+y1=\"([-0-9.]+)\"\\s+x2=\"([-0-9.]+)\"\\s+y2=\"([-0-9.]+)\"");
  // The rectangles serve as pairs of end points here: left and top are the start of a line, right
  // and bottom its end.
  std::vector<TRect> seen;
  // Dividing by the scale and rounding brings each end back to whole window units.
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
    seen.emplace_back(static_cast<int>(std::lround(std::stod((*it)[1]) / sx)),
                      static_cast<int>(std::lround(std::stod((*it)[2]) / sy)),
                      static_cast<int>(std::lround(std::stod((*it)[3]) / sx)),
                      static_cast<int>(std::lround(std::stod((*it)[4]) / sy)));
  ASSERT_FALSE(seen.empty()) << text.substr(0, 2000);
  for (const TRect& l : fixture::ClockLines()) {
    // The expected ends pass through the device's own conversion. One unit of tolerance in each
    // coordinate absorbs the rounding on the way through the SVG.
    TRect want(TWMFGD::ConvertX(l.left), TWMFGD::ConvertY(l.top), TWMFGD::ConvertX(l.right),
               TWMFGD::ConvertY(l.bottom));
    bool found = false;
    for (const TRect& s : seen)
      found = found || (std::abs(s.left - want.left) <= 1 && std::abs(s.top - want.top) <= 1 &&
                        std::abs(s.right - want.right) <= 1 && std::abs(s.bottom - want.bottom) <= 1);
    EXPECT_TRUE(found) << "clock line " << want.left << "," << want.top << " - " << want.right << ","
                       << want.bottom << " is not in " << svg;
  }
  // The text must fill an element exactly, so a string that was split into pieces or changed on
  // the way is not found.
  for (const std::string& t : fixture::Texts())
    EXPECT_NE(text.find(">" + t + "<"), std::string::npos) << t << " is not in " << svg;
}

}  // namespace
