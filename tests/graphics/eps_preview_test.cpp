// EPS previews: the bitmap writers on small bitmaps of known content, and
// whole preview runs through Ghostscript, checked by decoding what was
// written and by tiffinfo.  A failed or missing Ghostscript leaves the file
// exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "graphics/epsdevice.h"
#include "graphics/epspreview.h"
#include "graphics/previewbmp.h"
#include "graphics/psscan.h"
#include "gfxtest.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace {

using Bits = std::vector<std::vector<bool>>;  // [row from the top][x], true = black

// Builds a raw PBM in memory. Each row starts on a fresh byte, the leftmost pixel sits in the high
// bit and a set bit is black. The width comes from bits[0], so at least one row is needed. The
// comment is pasted in as it stands and must bring its own # and newline, or it would swallow the
// size line.
std::string Pbm(const Bits& bits, const char* comment = "# made by a test\n") {
  const int h = static_cast<int>(bits.size()), w = static_cast<int>(bits[0].size());
  std::string s = "P4\n" + std::string(comment) + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (const auto& row : bits) {
    std::string r((w + 7) / 8, '\0');
    for (int x = 0; x < w; ++x)
      if (row[x]) r[x / 8] = static_cast<char>(r[x / 8] | (0x80 >> (x % 8)));
    s += r;
  }
  return s;
}

Bits Blank(int w, int h) { return Bits(h, std::vector<bool>(w, false)); }

// Reads n little-endian bytes, starting from the most significant one at the highest offset. n may
// be at most 4, as the result holds 32 bits. The cast stops bytes of 0x80 and above from being
// sign-extended into the upper bits.
std::uint32_t Le(const std::string& s, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(s[at + k]);
  return v;
}

// The image of a TIFF the writer made: width, height and rows (1 = white).
struct TTiff {
  std::map<unsigned, std::pair<std::uint32_t, std::uint32_t>> tags;  // tag -> (count, value)
  Bits bits;
};

// Decodes only the layout these tests expect: little-endian, one bit per pixel, uncompressed, one
// strip per row. The tag map is kept in the result so that tests can check offsets as well as
// pixels.
TTiff ReadTiff(const std::string& t) {
  TTiff r;
  EXPECT_EQ(t.substr(0, 2), "II");
  std::uint32_t ifd = Le(t, 4, 4);
  unsigned n = Le(t, ifd, 2);
  for (unsigned i = 0; i < n; ++i) {
    // A directory is a 2-byte entry count followed by 12-byte entries: tag, type, count, value.
    // With the directory at 8, entry 0 starts at 10 and entry 1 at 22.
    std::size_t e = ifd + 2 + 12 * i;
    unsigned tag = Le(t, e, 2), type = Le(t, e + 2, 2);
    std::uint32_t count = Le(t, e + 4, 4);
    // A single SHORT fills only the first two bytes of the value field. Everything else is read as
    // four bytes, which is either the value itself or the offset of data stored elsewhere.
    std::uint32_t value = (type == 3 && count == 1) ? Le(t, e + 8, 2) : Le(t, e + 8, 4);
    r.tags[tag] = {count, value};
  }
  const int w = static_cast<int>(r.tags[256].second), h = static_cast<int>(r.tags[257].second);
  for (int y = 0; y < h; ++y) {
    // With several rows, tag 273 points to a table of 4-byte strip offsets. With one row the table
    // has a single entry, which fits the value field, so the tag holds the strip's offset
    // directly.
    std::uint32_t off = h == 1 ? r.tags[273].second : Le(t, r.tags[273].second + 4 * y, 4);
    std::vector<bool> row(w);
    // In the file a set bit is white, so it is negated here; r.bits then uses true for black and
    // compares directly with the bitmap that went in.
    for (int x = 0; x < w; ++x) row[x] = !(static_cast<unsigned char>(t[off + x / 8]) & (0x80 >> (x % 8)));
    r.bits.push_back(row);
  }
  return r;
}

// The rows of an interchange preview.
Bits ReadEpsi(const std::string& eps, int* w = nullptr, int* h = nullptr) {
  // Returned empty when there is no preview, so a comparison with a real bitmap fails instead of
  // reading past the text.
  Bits bits;
  auto at = eps.find("%%BeginPreview: ");
  if (at == std::string::npos) return bits;
  std::istringstream in(eps.substr(at));
  std::string line;
  int width, height, depth, lines;
  std::getline(in, line);
  std::sscanf(line.c_str(), "%%%%BeginPreview: %d %d %d %d", &width, &height, &depth, &lines);
  if (w) *w = width;
  if (h) *h = height;
  // A row may be spread over several comment lines. For "300 3 1 6" this gives 6 / 3 = 2 lines a
  // row, which are joined before any digits are decoded.
  const int perRow = lines / height;
  for (int y = 0; y < height; ++y) {
    std::string hex;
    for (int k = 0; k < perRow; ++k) {
      std::getline(in, line);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Drops the "% " that makes each data line a PostScript comment, leaving only hex digits.
      hex += line.substr(2);
    }
    std::vector<bool> row(width);
    for (int x = 0; x < width; ++x) {
      int v = std::stoi(hex.substr(2 * (x / 8), 2), nullptr, 16);
      // Two digits make one byte, leftmost pixel in the high bit. A set bit is black here, the
      // opposite of the TIFF, so there is no negation.
      row[x] = v & (0x80 >> (x % 8));
    }
    bits.push_back(row);
  }
  return bits;
}

// Goes through the program's own scan_pbmplus, then steps by row_bytes, since rows are padded to
// whole bytes.
Bits ReadPbm(const std::string& s) {
  tagPREBMAP b;
  EXPECT_TRUE(scan_pbmplus(&b, reinterpret_cast<const unsigned char*>(s.data()), s.size()));
  Bits bits;
  for (int y = 0; y < b.height; ++y) {
    std::vector<bool> row(b.width);
    for (int x = 0; x < b.width; ++x) row[x] = b.pixels[y * b.row_bytes + x / 8] & (0x80 >> (x % 8));
    bits.push_back(row);
  }
  return bits;
}

// Puts a scanned EPS and a bitmap into the preview state, as a run does.
class Writers : public ::testing::Test {
 protected:
  // Leaves the file open and the document scanned in the shared state, so a second Load in one
  // test needs a TearDown first. The ASSERT returns only from Load, not from the test that called
  // it.
  void Load(const std::string& eps, const std::string& bitmap, float dpi = 72) {
    path = dir.File("in.eps");
    kvtest::WriteFile(path, eps);
    TPreviewState& st = PreviewState();
    st.psfile.name = path;
    st.psfile.file = std::fopen(path.c_str(), "rb");
    st.doc = psscan(st.psfile.file);
    ASSERT_NE(st.doc, nullptr);
    st.bitmap.assign(bitmap.begin(), bitmap.end());
    st.bitmapLoaded = true;
    st.option[0] = st.option[1] = dpi;
    // bbox is a global that the computed-box mode fills in; clearing it keeps a box from an
    // earlier test from showing up in this one.
    bbox = tagBoundBox();
  }
  // Also called by hand between two Loads. The pointers are nulled because the state outlives the
  // fixture and the file must not be closed twice.
  void TearDown() override {
    TPreviewState& st = PreviewState();
    psfree(st.doc);
    st.doc = nullptr;
    if (st.psfile.file) std::fclose(st.psfile.file);
    st.psfile.file = nullptr;
    st.bitmap.clear();
    st.bitmapLoaded = false;
    st.ofile = nullptr;
  }
  std::string Tiff(int shortForm, int calc = 0) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    const TPreviewState& st = PreviewState();
    EXPECT_TRUE(write_tiff(f, st.bitmap.data(), st.bitmap.size(), shortForm, calc));
    // A memory stream's buffer and size are only valid after a flush or close, so the close has to
    // come before the string is built. The size is passed on because TIFF data contains zero
    // bytes.
    std::fclose(f);
    std::string t(buf, size);
    std::free(buf);
    return t;
  }
  std::string Epsi(int calc = 0) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    TPreviewState& st = PreviewState();
    // The scan in Load has moved the file position; going back to the start gives every call the
    // same starting point.
    std::rewind(st.psfile.file);
    EXPECT_TRUE(write_interchange(f, st.bitmap.data(), st.bitmap.size(), calc));
    std::fclose(f);
    std::string t(buf, size);
    std::free(buf);
    return t;
  }
  kvtest::TTempDir dir;
  std::string path;
};

const std::string kSmallEps =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n0 0 moveto\n%%EOF\n";

TEST_F(Writers, TiffLayout) {
  Bits bits = Blank(100, 50);
  // Opposite corners are marked so that a flipped or mirrored image can't compare equal. Pixel 99
  // also lies in a partly filled byte.
  bits[0][0] = bits[49][99] = true;
  Load(kSmallEps, Pbm(bits));
  for (int shortForm : {0, 1}) {
    SCOPED_TRACE(shortForm);
    std::string t = Tiff(shortForm);
    TTiff r = ReadTiff(t);
    EXPECT_EQ(Le(t, 8, 2), shortForm ? 10u : 12u);
    // The first byte after the directory: 8 for the file header, 2 for the count, 12 per entry and
    // 4 for the next-directory link. That is 8 + 2 + 120 + 4 = 134 with 10 entries and 158 with
    // 12.
    const std::uint32_t D = shortForm ? 134 : 158;
    EXPECT_EQ(r.tags[273].second, D);
    // 50 rows with a 4-byte offset each take 200 bytes, so the strip byte counts follow there and
    // the two 8-byte resolutions start at D + 400.
    EXPECT_EQ(r.tags[279].second, D + 200);
    // Full form: the arrays, the resolutions, " " and the 20-byte date.
    const std::uint32_t data = shortForm ? D + 400 + 16 : D + 400 + 16 + 2 + 20;
    EXPECT_EQ(Le(t, D, 4), data);
    EXPECT_EQ(Le(t, D + 200, 4), 14u);  // 100 bits padded to 112
    // Nothing follows the pixels: 550 + 700 = 1250 bytes in the short form, 596 + 700 = 1296 in
    // the full one.
    EXPECT_EQ(t.size(), data + 50 * 14);
    EXPECT_EQ(Le(t, D + 400, 4), 72u);
    EXPECT_EQ(r.bits, bits);
    // The 12 bits beyond the last pixel are white.
    EXPECT_EQ(static_cast<unsigned char>(t[data + 13]), 0xFF);
    if (kvtest::HaveTool("tiffinfo")) {
      const std::string tif = dir.File("form.tif"), log = dir.File("tiffinfo.log");
      kvtest::WriteFile(tif, t);
      // -D makes tiffinfo read the image data too, not just the tags. The log must stay empty, as
      // a warning alone would not change the exit code.
      auto res = kv::RunProcess({"tiffinfo", "-D", tif}, 30000, dir.File("tiffinfo.out"), log);
      EXPECT_EQ(res.exitCode, 0);
      EXPECT_EQ(kvtest::ReadFile(log), "");
    }
    if (!shortForm) {
      // The TIFF date has the form "YYYY:MM:DD HH:MM:SS" plus a final NUL, 20 bytes in all, so
      // only its fixed separators are checked and not the time.
      std::string date = t.substr(r.tags[306].second, 20);
      EXPECT_EQ(r.tags[306].first, 20u);
      EXPECT_EQ(date[4], ':');
      EXPECT_EQ(date[10], ' ');
      EXPECT_EQ(date[19], '\0');
    }
  }
}

TEST_F(Writers, OneRowTiffHoldsItsStripInline) {
  Bits bits = Blank(20, 1);
  bits[0][3] = true;
  Load(kSmallEps, Pbm(bits));
  std::string t = Tiff(0);
  TTiff r = ReadTiff(t);
  // The two strip arrays still take 4 bytes each in the layout even though their values sit in the
  // tags, so the pixels start at 204, where the multi-row formula would put them.
  EXPECT_EQ(r.tags[273].second, 158u + 8 + 16 + 2 + 20);
  // 20 pixels need 3 bytes, padded to an even 4.
  EXPECT_EQ(r.tags[279].second, 4u);
  EXPECT_EQ(r.bits, bits);
  if (kvtest::HaveTool("tiffinfo")) {
    kvtest::WriteFile(dir.File("one.tif"), t);
    std::string log = dir.File("tiffinfo.log");
    auto res = kv::RunProcess({"tiffinfo", "-D", dir.File("one.tif")}, 30000, dir.File("out.log"), log);
    EXPECT_EQ(res.exitCode, 0);
    EXPECT_EQ(kvtest::ReadFile(log), "");
  }
}

TEST_F(Writers, InterchangePreview) {
  Bits bits = Blank(100, 50);
  bits[0][0] = true;
  Load(kSmallEps, Pbm(bits));
  std::string e = Epsi();
  // Inserted lines end in CR LF while the copied ones keep their LF. 100 pixels are 13 bytes,
  // which fit one line a row, hence 50 lines for 50 rows.
  EXPECT_EQ(e.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n%%BeginPreview: 100 50 1 50\r\n% ", 0), 0u) << e.substr(0, 200);
  auto first = e.find("% ", e.find("%%BeginPreview"));
  std::string row = e.substr(first + 2, e.find("\r\n", first) - first - 2);
  EXPECT_EQ(row.size(), 26u);
  // A first digit of 8 or more means the high bit is set, so the black pixel at x = 0 is written
  // as a 1. In ASCII the letters A to F also compare above '8'.
  EXPECT_GE(row[0], '8');
  EXPECT_EQ(ReadEpsi(e), bits);
  EXPECT_NE(e.find("%%EndPreview\r\n0 0 moveto\n%%EOF\n"), std::string::npos);

  // 300 pixels make 38 bytes: two lines of 32 and 6 bytes a row.
  TearDown();
  Bits wide = Blank(300, 3);
  // Pixel 299 falls in byte 37, which is on the second, short line of its row, so the test fails
  // if the lines are split or joined wrongly.
  wide[1][299] = true;
  Load(kSmallEps, Pbm(wide));
  e = Epsi();
  EXPECT_NE(e.find("%%BeginPreview: 300 3 1 6\r\n"), std::string::npos);
  EXPECT_EQ(ReadEpsi(e), wide);
}

TEST_F(Writers, ComputedBox) {
  // Black from x 10 to 19 and y 5 to 9 counted from the bottom.
  Bits bits = Blank(40, 30);
  for (int y = 5; y <= 9; ++y)
    for (int x = 10; x <= 19; ++x) bits[29 - y][x] = true;
  // At the default 72 dpi one pixel is one point, so the expected box can be read straight from
  // the pixel numbers.
  Load("%!PS-Adobe-3.0 EPSF-3.0\n%%Title: no box\n%%EndComments\nshowpage\n%%EOF\n", Pbm(bits));
  std::string e = Epsi(1);
  EXPECT_EQ(bbox.llx, 10);
  EXPECT_EQ(bbox.lly, 5);
  // The upper edges are exclusive: the last black column is 19, so the box ends at 20, and the
  // last black row is 9, so it ends at 10.
  EXPECT_EQ(bbox.urx, 20);
  EXPECT_EQ(bbox.ury, 10);
  // The new box line follows the first line.
  EXPECT_EQ(e.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 5 20 10\r\n%%Title: no box\n", 0), 0u);
  int w = 0, h = 0;
  Bits shown = ReadEpsi(e, &w, &h);
  // The preview is cropped to the computed box, 20 - 10 by 10 - 5, and is therefore entirely
  // black.
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(shown, Bits(5, std::vector<bool>(10, true)));
  // A blank page in this mode shows the whole bitmap.
  TearDown();
  Load(kSmallEps, Pbm(Blank(16, 4)));
  TTiff r = ReadTiff(Tiff(0, 1));
  EXPECT_EQ(r.tags[256].second, 16u);
  EXPECT_EQ(r.tags[257].second, 4u);
}

TEST(PreviewRows, Conversions) {
  std::memset(isblack, 0, sizeof isblack);
  isblack[1] = 1;
  unsigned char out[4];
  // The second pixel misses pure white by one in a single channel and still has to come out black.
  // Output bits are 1 for white, so the row is 100 followed by five white padding bits.
  const unsigned char rgb[] = {255, 255, 255, 255, 255, 254, 0, 0, 0};
  get_dib_line(rgb, out, 3, 24);
  EXPECT_EQ(out[0], 0x9F);  // white, then two black pixels
  const unsigned char one[] = {0x81};
  get_dib_line(one, out, 5, 1);
  EXPECT_EQ(out[0], 0x7F);  // inverted, the three bits past the end white
  // The row moves left by 4 bits across byte borders, 0F F0 FF becoming FF 0F F-, and the vacated
  // bits are filled with ones, which is white.
  unsigned char row[] = {0x0F, 0xF0, 0xFF};
  shift_preview(row, 3, 4);
  EXPECT_EQ(row[0], 0xFF);
  EXPECT_EQ(row[1], 0x0F);
  EXPECT_EQ(row[2], 0xFF);
  // Header fields with comments anywhere; a truncated file is refused.
  std::string pbm = "P4 #a\n# b\n8 #c\n 2\n\xF0\x0F";
  tagPREBMAP b;
  ASSERT_TRUE(scan_pbmplus(&b, reinterpret_cast<const unsigned char*>(pbm.data()), pbm.size()));
  EXPECT_EQ(b.width, 8);
  EXPECT_EQ(b.height, 2);
  // Two rows of 8 pixels need two data bytes; taking one away must make the scan fail rather than
  // read past the end.
  EXPECT_FALSE(scan_pbmplus(&b, reinterpret_cast<const unsigned char*>(pbm.data()), pbm.size() - 1));
  std::string pgm = "P5\n2 1\n255\n\x10\xF0";
  ASSERT_TRUE(scan_pbmplus(&b, reinterpret_cast<const unsigned char*>(pgm.data()), pgm.size()));
  get_dib_line(b.pixels, out, 2, b.bits_per_pixel);
  EXPECT_EQ(out[0], 0x7F);  // dark grey black, light grey white
}

TEST(PreviewExtract, OnePageOfMany) {
  kvtest::TTempDir dir;
  const std::string in =
      "%!PS-Adobe-2.0\n%%Pages: 3\n%%EndComments\n/p {} def\n%%EndProlog\n"
      "%%Page: one 1\n(1) show\n%%Page: two 2\n(2) show\n%%Page: three 3\n(3) show\n"
      "%%Trailer\n%%Pages: 3\n%%EOF\n";
  // With descending order, page numbers count from the end of the file, so asking for page 1 must
  // find the section labelled "three 3".
  for (bool descend : {false, true}) {
    std::string text = in;
    if (descend) text.insert(text.find("%%EndComments"), "%%PageOrder: Descend\n");
    kvtest::WriteFile(dir.File("m.ps"), text);
    TPreviewState& st = PreviewState();
    st.psfile.file = std::fopen(dir.File("m.ps").c_str(), "rb");
    st.doc = psscan(st.psfile.file);
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buf, &size);
    EXPECT_TRUE(psfile_extract_header(out));
    EXPECT_TRUE(psfile_extract_page(out, descend ? 1 : 2));
    // The document has three pages. The full comparison below also shows that the refused call
    // wrote nothing.
    EXPECT_FALSE(psfile_extract_page(out, 4));
    std::fclose(out);
    std::string got(buf, size);
    std::free(buf);
    // The ordinal is replaced by the page number asked for: "three 3" becomes "three 1". Rewritten
    // lines end in CR LF, copied ones in LF.
    const std::string page = descend ? "%%Page: three 1\r\n(3) show\n" : "%%Page: two 2\r\n(2) show\n";
    // The page count in the header becomes 1 and the one in the trailer is dropped, so the result
    // describes itself as a single page.
    EXPECT_EQ(got, "%!PS-Adobe-2.0 EPSF-2.0\r\n%%Pages: 1\r\n" +
                       std::string(descend ? "%%PageOrder: Descend\n" : "") +
                       "%%EndComments\n/p {} def\n%%EndProlog\n" + page + "%%Trailer\n%%EOF\n");
    psfree(st.doc);
    st.doc = nullptr;
    std::fclose(st.psfile.file);
    st.psfile.file = nullptr;
  }
}

TEST(PreviewOptions, ScanArgs) {
  // scan_args writes into the shared preview state, so the settings are remembered here and put
  // back at the end for later tests.
  TPreviewState saved = PreviewState();
  auto run = [](std::vector<const char*> args) {
    // An operation remembered from the previous argument list would make the next one look like a
    // second choice, so it is cleared before each parse.
    PreviewState().got_op = 0;
    return scan_args(static_cast<int>(args.size()), args.data());
  };
  // Two operations in one command line are refused with 1, and the first one stays selected.
  EXPECT_EQ(run({"epstool", "-i", "-t5"}), 1);
  EXPECT_EQ(PreviewState().op, PREVIEW_INTERCHANGE);
  EXPECT_EQ(run({"epstool", "-t4", "-r300", "-b", "-ggsx"}), 0);
  EXPECT_EQ(PreviewState().op, PREVIEW_TIFF_SHORT);
  EXPECT_EQ(PreviewState().option[0], 300.0f);
  EXPECT_EQ(PreviewState().gsname, "gsx");
  EXPECT_EQ(run({"epstool", "-n", "-i"}), 0);
  EXPECT_EQ(PreviewState().page, 0);
  EXPECT_EQ(run({"epstool", "-x"}), 1);
  EXPECT_EQ(run({"epstool", "-r"}), 1);
  EXPECT_EQ(run({"epstool"}), 1);
  PreviewState().gsname = saved.gsname;
  PreviewState().resolution = saved.resolution;
  PreviewState().calc_bbox = saved.calc_bbox;
  PreviewState().page = saved.page;
  PreviewState().got_op = 0;
  PreviewState().op = 0;
}

// --- whole runs

std::string MakeEps(const std::string& path) {
  {
    // The inner block destroys gd before the file is read back below, so nothing it does on
    // destruction can come after the read.
    TEPSGD gd(path.c_str());
    gd.MoveTo(20, 20);
    gd.LineTo(300, 20);
    gd.LineTo(300, 120);
    gd.SelectStockObject(LTGRAY_BRUSH);
    TPoint hex[6] = {{40, 70}, {50, 50}, {200, 50}, {210, 70}, {200, 90}, {50, 90}};
    gd.Polygon(hex, 6);
    TFont font(gfxtest::MakeFont("Arial", -16));
    gd.SelectObject(font);
    gd.TextOutA(80, 60, "3A", -1);
    gd.EndDoc();
  }
  return kvtest::ReadFile(path);
}

class PreviewRun : public ::testing::Test {
 protected:
  void TearDown() override {
    // Tests swap in other programs and a short timeout, and the state is shared, so the usual
    // values are restored after each one.
    PreviewState().gsname = "gs";
    PreviewState().gsTimeoutMs = 120000;
  }
  // The page as Ghostscript renders the file's box at 150 dpi.
  Bits Render(const std::string& eps) {
    // Declared outside the block because b points into the document, which must live until the
    // page size has been worked out. The file itself is needed only for the scan.
    TDocumentPtr doc;
    {
      std::FILE* f = std::fopen(eps.c_str(), "rb");
      doc.reset(psscan(f));
      std::fclose(f);
    }
    const int* b = doc->bounding_box;
    std::string ps = scratch.File("r.ps");
    // Moves the box's lower left corner to the origin, where the output page begins, and ends with
    // quit so that Ghostscript can't wait for input.
    kvtest::WriteFile(ps, std::to_string(-b[0]) + " " + std::to_string(-b[1]) + " translate\n" +
                              kvtest::ReadFile(eps) + "\nquit\n");
    std::string pbm = scratch.File("r.pbm");
    // The size in pixels uses integer division, so 100 points at 150 dpi give 208 and not 208.33.
    // It must round as MakePreview does or the bitmaps would differ in size.
    auto r = kv::RunProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pbmraw",
                             "-r150", "-g" + std::to_string((b[2] - b[0]) * 150 / 72) + "x" +
                                 std::to_string((b[3] - b[1]) * 150 / 72),
                             "-sOutputFile=" + pbm, ps},
                            60000);
    EXPECT_EQ(r.exitCode, 0);
    return ReadPbm(kvtest::ReadFile(pbm));
  }
  // Counts only dir. Render works in scratch so that its files don't disturb this count.
  std::size_t Files() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                                  std::filesystem::directory_iterator()));
  }
  kvtest::TTempDir dir;
  kvtest::TTempDir scratch;
};

TEST_F(PreviewRun, InterchangeThenTiff) {
  KV_REQUIRE_TOOL("gs");
  const std::string eps = dir.File("d.eps");
  const std::string plain = MakeEps(eps);
  // Rendered before any preview is added, to serve as the reference for both preview kinds.
  const Bits page = Render(eps);
  ASSERT_FALSE(page.empty());
  ::chmod(eps.c_str(), 0640);

  std::string error;
  ASSERT_EQ(MakePreview(eps.c_str(), 3, 150, &error), 0) << error;
  const std::string epsi = kvtest::ReadFile(eps);
  // All that came before the first page must still be there, byte for byte, ahead of the preview.
  EXPECT_EQ(epsi.substr(0, epsi.find("%%BeginPreview")), plain.substr(0, plain.find("%%Page:")));
  EXPECT_EQ(ReadEpsi(epsi), page);
  struct stat st;
  ASSERT_EQ(::stat(eps.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the new file keeps the old one's mode

  // Runs on the file that already holds the interchange preview, so the result carries both.
  ASSERT_EQ(MakePreview(eps.c_str(), 5, 150, &error), 0) << error;
  const std::string dos = kvtest::ReadFile(eps);
  ASSERT_GE(dos.size(), 32u);
  // The DOS EPS header: a 4-byte signature, then offset and length pairs for the PostScript,
  // metafile and TIFF sections, then a 2-byte checksum, 30 bytes padded to 32. The metafile pair
  // is zero because there is none, and a checksum of FFFF means it is not used.
  EXPECT_EQ(dos.substr(0, 4), "\xC5\xD0\xD3\xC6");
  EXPECT_EQ(Le(dos, 4, 4), 32u);
  EXPECT_EQ(Le(dos, 8, 4), epsi.size());
  EXPECT_EQ(Le(dos, 12, 4), 0u);
  EXPECT_EQ(Le(dos, 16, 4), 0u);
  EXPECT_EQ(Le(dos, 20, 4), 32u + epsi.size());
  EXPECT_EQ(Le(dos, 24, 4), dos.size() - 32 - epsi.size());
  EXPECT_EQ(Le(dos, 28, 2), 0xFFFFu);
  // The PostScript section is the interchange file, unchanged.
  EXPECT_EQ(dos.substr(32, epsi.size()), epsi);
  const std::string tiff = dos.substr(32 + epsi.size());
  EXPECT_EQ(ReadTiff(tiff).bits, page);
  // Has to come before the tiffinfo step, which puts files of its own into the same directory.
  EXPECT_EQ(Files(), 1u);  // no scratch file left beside it

  if (kvtest::HaveTool("tiffinfo")) {
    kvtest::WriteFile(dir.File("p.tif"), tiff);
    std::string log = dir.File("tiffinfo.log");
    auto r = kv::RunProcess({"tiffinfo", "-D", dir.File("p.tif")}, 30000, dir.File("tiffinfo.out"), log);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(kvtest::ReadFile(log), "") << kvtest::ReadFile(dir.File("tiffinfo.out"));
    ::unlink(dir.File("p.tif").c_str());
  }
  // Ghostscript reads the DOS EPS file itself.
  auto r = kv::RunProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", eps},
                          60000, dir.File("gs.log"), dir.File("gs.log"));
  EXPECT_EQ(r.exitCode, 0) << kvtest::ReadFile(dir.File("gs.log"));
}

TEST_F(PreviewRun, GhostscriptArguments) {
  // A stand-in for Ghostscript that records what it was given.
  const std::string fake = dir.File("fakegs");
  // Writes its arguments one per line beside itself, copies the last one, the PostScript input,
  // and exits with 3 so that the run also has to report a failure.
  kvtest::WriteFile(fake, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n"
                          "for a in \"$@\"; do last=\"$a\"; done\ncp \"$last\" \"$0.ps\"\nexit 3\n");
  ::chmod(fake.c_str(), 0755);
  const std::string eps = dir.File("box.eps");
  // The box starts away from the origin so that the translation shows up in the input.
  const std::string text =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n%%EndComments\nshowpage\n%%EOF\n";
  kvtest::WriteFile(eps, text);
  PreviewState().gsname = fake;
  std::string error;
  EXPECT_EQ(MakePreview(eps.c_str(), 3, 150, &error), 1);
  EXPECT_NE(error.find("Ghostscript failed on " + eps + " (exit code 3)"), std::string::npos) << error;
  std::string args = kvtest::ReadFile(fake + ".args");
  // The newline makes each match reach the end of the argument, so -r1500 would not pass for
  // -r150. The box is 100 by 50 points: 100 * 150 / 72 = 208 and 50 * 150 / 72 = 104, both rounded
  // down.
  for (const char* a : {"-dSAFER\n", "-dBATCH\n", "-dNOPAUSE\n", "-sDEVICE=pbmraw\n", "-r150\n", "-g208x104\n"})
    EXPECT_NE(args.find(a), std::string::npos) << a << " in\n" << args;
  EXPECT_EQ(kvtest::ReadFile(fake + ".ps"), "-10 -20 translate\r\n" + text + "\nquit\n");
  EXPECT_EQ(kvtest::ReadFile(eps), text);
}

TEST_F(PreviewRun, FailuresLeaveTheFileAlone) {
  const std::string eps = dir.File("keep.eps");
  const std::string text =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\nshowpage\n%%EOF\n";
  kvtest::WriteFile(eps, text);
  const std::string hang = dir.File("hang");
  // exec replaces the shell by sleep, so ending the started process ends the sleep too and leaves
  // no child behind.
  kvtest::WriteFile(hang, "#!/bin/sh\nexec sleep 30\n");
  ::chmod(hang.c_str(), 0755);
  kvtest::WriteFile(dir.File("zero.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 792\n%%EndComments\n");
  kvtest::WriteFile(dir.File("text.eps"), "just text\n");
  // The four rows that name gs expect a complaint about the file or the kind, so those checks must
  // come before Ghostscript is started; the test does not require it to be installed.
  struct {
    std::string file, gs;
    int kind;
    const char* message;
  } cases[] = {
      {eps, dir.File("no-such-gs"), 3, "Can't run Ghostscript"},
      {eps, "false", 5, "Ghostscript failed"},
      {eps, hang, 3, "Ghostscript did not finish within 0.3 s"},
      {dir.File("zero.eps"), "gs", 3, "has an empty bounding box"},
      {dir.File("text.eps"), "gs", 3, "not a PostScript file"},
      {dir.File("missing.eps"), "gs", 3, "Can't open"},
      {eps, "gs", 7, "Unknown preview kind 7"},
  };
  // Taken after all the fixtures are written, so any difference later comes from a run.
  const std::size_t before = Files();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string old = kvtest::ReadFile(c.file);
    PreviewState().gsname = c.gs;
    // Short enough to cut off the 30 s sleep quickly, and the source of the "0.3 s" in the
    // expected message.
    PreviewState().gsTimeoutMs = 300;
    std::string error;
    EXPECT_EQ(MakePreview(c.file.c_str(), c.kind, 150, &error), 1);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(kvtest::ReadFile(c.file), old);
    // A failed run may neither leave a scratch file behind nor create the missing input.
    EXPECT_EQ(Files(), before);
  }
}

}  // namespace
