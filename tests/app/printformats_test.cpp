// Every picture kind holds the whole diagram.  The program writes each kind
// of three diagrams (the bundled example, a ten-row diagram with a bus,
// parameters, markers and a text below the last row, and a diagram of 500
// rows) as another program's picture request would; a real tool renders
// each file, and the rendering is held against the program's own drawing of
// the same picture: every row name and label present, the extent the file
// declares equal to the one the drawing measures, the ink inside it, and
// the pixels alike after scaling.
//
// The figures (extent, ink box, difference) are printed per kind and
// diagram, and the renderings are kept in test-output for people to look at.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QComboBox>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apptest.h"
#include "core/active.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/printsettings.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtdc.h"
#include "print/clippicture.h"
#include "print/ui/printdialogs.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a tool prints on standard output (and error); its exit code in *code.
std::string Capture(const std::vector<std::string>& argv, const fs::path& dir, int* code = nullptr,
                    int timeoutMs = 120000) {
  const fs::path log = dir / "tool.log";
  kv::TProcessResult r = kv::RunProcess(argv, timeoutMs, log.string(), log.string());
  if (code) *code = r.started ? r.exitCode : -1;
  std::string out = Slurp(log);
  fs::remove(log);
  return out;
}

void KeepCopy(const fs::path& file) {
  const fs::path out = fs::path(kvtest::OutputDir());
  std::error_code ignored;
  fs::create_directories(out, ignored);
  fs::copy_file(file, out / ("picture_" + file.filename().string()), fs::copy_options::overwrite_existing, ignored);
}

// A rectangle in screen pixels of the picture (the drawing's own units).
struct TBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

std::string Text(const TBox& b) {
  char s[96];
  std::snprintf(s, sizeof s, "%.0f,%.0f-%.0f,%.0f", b.left, b.top, b.right, b.bottom);
  return s;
}

// The box of the pixels that are not (nearly) white.
TBox InkOf(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] > 200) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return TBox{};
  return TBox{double(left), double(top), double(right + 1), double(bottom + 1)};
}

// The mean difference (0 alike, 1 black on white) of two drawings, each cut
// to its ink and brought to the same size; the size is small, so that a
// line one pixel aside or a letter of another font counts little and a
// missing row or a squeezed picture counts much.
double Difference(const QImage& a, const QImage& b) {
  const TBox ia = InkOf(a), ib = InkOf(b);
  if (ia.Empty() || ib.Empty()) return 1.0;
  auto cut = [](const QImage& img, const TBox& box) {
    return img.copy(int(box.left), int(box.top), int(box.Width()), int(box.Height()));
  };
  const QSize size(std::max(8, int(ib.Width()) / 4), std::max(8, int(ib.Height()) / 4));
  const QImage sa = cut(a, ia).convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage sb = cut(b, ib).convertToFormat(QImage::Format_Grayscale8).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double sum = 0;
  for (int y = 0; y < size.height(); ++y) {
    const uchar* la = sa.constScanLine(y);
    const uchar* lb = sb.constScanLine(y);
    for (int x = 0; x < size.width(); ++x) sum += std::abs(int(la[x]) - int(lb[x]));
  }
  return sum / (255.0 * size.width() * size.height());
}

// The middles of the lines that run down most of a drawing's ink (the
// picture's borders, markers), left to right, in its pixels.
std::vector<double> DownLines(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  const TBox ink = InkOf(image);
  std::vector<double> lines;
  int start = -1;
  for (int x = 0; x <= image.width(); ++x) {
    int dark = 0;
    if (x < image.width())
      for (int y = int(ink.top); y < int(ink.bottom); ++y) dark += image.constScanLine(y)[x] < 128;
    const bool line = x < image.width() && dark > ink.Height() * 0.6;
    if (line && start < 0) start = x;
    if (!line && start >= 0) lines.push_back((start + x - 1) / 2.0), start = -1;
  }
  return lines;
}

// ---- what the files declare ------------------------------------------------

std::uint32_t U32(const std::string& b, std::size_t at) {
  return at + 4 <= b.size() ? std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
                                  std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24
                            : 0;
}
std::int16_t S16(const std::string& b, std::size_t at) {
  return at + 2 <= b.size() ? std::int16_t(std::uint16_t(std::uint8_t(b[at])) | std::uint16_t(std::uint8_t(b[at + 1])) << 8) : 0;
}
std::int32_t S32(const std::string& b, std::size_t at) { return std::int32_t(U32(b, at)); }

// EPS: the BoundingBox in points; a unit of the drawing is 0.48 points.
TBox EpsBox(const std::string& eps, TBox* points = nullptr) {
  const auto at = eps.find("%%BoundingBox:");
  if (at == std::string::npos) return TBox{};
  double l = 0, b = 0, r = 0, t = 0;
  std::sscanf(eps.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &l, &b, &r, &t);
  // left, lower, right, upper in points
  if (points) *points = TBox{l, b, r, t};
  return TBox{0, 0, (r - l) / 0.48, (t - b) / 0.48};
}

// WMF: the window extent (logical units of the drawing).
TBox WmfBox(const std::string& wmf) {
  std::size_t at = U32(wmf, 0) == 0x9AC6CDD7u ? 22 : 0;
  at += 18;
  while (at + 6 <= wmf.size()) {
    const std::uint32_t words = U32(wmf, at);
    const int function = std::uint16_t(S16(wmf, at + 4));
    if (function == 0x020C) return TBox{0, 0, double(S16(wmf, at + 8)), double(S16(wmf, at + 6))};
    if (words < 3) break;
    at += std::size_t(words) * 2;
  }
  return TBox{};
}

// CGM (binary): the VDC extent, 16-bit integers.
TBox CgmBox(const std::string& cgm) {
  std::size_t at = 0;
  while (at + 2 <= cgm.size()) {
    const int head = (std::uint8_t(cgm[at]) << 8) | std::uint8_t(cgm[at + 1]);
    const int cls = head >> 12, id = (head >> 5) & 0x7F;
    std::size_t len = head & 0x1F;
    at += 2;
    if (len == 31) {
      len = ((std::uint8_t(cgm[at]) << 8) | std::uint8_t(cgm[at + 1])) & 0x7FFF;
      at += 2;
    }
    if (cls == 2 && id == 6 && len >= 8) {
      auto be = [&](std::size_t p) { return double(std::int16_t((std::uint8_t(cgm[p]) << 8) | std::uint8_t(cgm[p + 1]))); };
      const double x1 = be(at), y1 = be(at + 2), x2 = be(at + 4), y2 = be(at + 6);
      return TBox{0, 0, std::abs(x2 - x1), std::abs(y2 - y1)};
    }
    at += len + (len & 1);
  }
  return TBox{};
}

// EMF: the frame, hundredths of a millimetre, in pixels at 96 per inch.
TBox EmfBox(const std::string& emf) {
  auto px = [](std::int32_t v) { return v * 96.0 / 2540.0; };
  return TBox{px(S32(emf, 24)), px(S32(emf, 28)), px(S32(emf, 32)), px(S32(emf, 36))};
}

// The TIFF kind writes a baseline image: uncompressed RGB in one strip.
QImage ReadBaselineTiff(const std::string& t) {
  if (t.size() < 8 || t.compare(0, 2, "II") != 0) return QImage();
  const std::uint32_t ifd = U32(t, 4);
  const int n = std::uint16_t(S16(t, ifd));
  std::map<int, std::uint32_t> tags;
  for (int i = 0; i < n; ++i) {
    const std::size_t e = ifd + 2 + 12 * std::size_t(i);
    const int tag = std::uint16_t(S16(t, e)), type = std::uint16_t(S16(t, e + 2));
    tags[tag] = type == 3 ? std::uint16_t(S16(t, e + 8)) : U32(t, e + 8);
  }
  const int w = int(tags[256]), h = int(tags[257]);
  const std::size_t offset = tags[273];
  if (w <= 0 || h <= 0 || tags[259] != 1 || offset + std::size_t(w) * h * 3 > t.size()) return QImage();
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), t.data() + offset + std::size_t(y) * w * 3, std::size_t(w) * 3);
  return image;
}

// ---- the diagrams ----------------------------------------------------------

// 500 rows of a few edges each, written once.
std::string WriteTallDiagram(const fs::path& dir) {
  std::ostringstream f;
  f << "Veduvi Duvidid Evavov v7.0 - Output File\n\n";
  for (int i = 0; i < 500; ++i) {
    const long t = 10000 + (i % 40) * 2000;
    f << "SIGNAL\tS" << i << "\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
      << "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t" << t << '\t' << t << "\t\t1\t0\tDR\t0\n"
      << "E2\t0\t" << t + 40000 << '\t' << t + 40000 << "\t\t1\t0\tDR\t0\n!\n\n";
  }
  const fs::path path = dir / "tall.tim";
  std::ofstream(path) << f.str();
  return path.string();
}

// The shipped example as a user makes it show a delay's label by the
// diagram style's pattern: a row EN, and a delay d2 of 2 to 4 ns from EN to
// DATA commented "EN to DATA", labelled as the style says, the style's
// choice being the custom pattern (its name, values and comment).
std::string WriteExampleWithPatternLabel(const fs::path& dir) {
  std::string f = kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
  auto replace = [&](const std::string& what, const std::string& with) {
    const auto at = f.find(what);
    if (at == std::string::npos) ADD_FAILURE() << "the example has no \"" << what << "\"";
    else f.replace(at, what.size(), with);
  };
  replace("ParamDispPref\t0\n", "ParamDispPref\t7\n");
  replace("\nPARM\ttco\n",
          "\nSIGNAL\tEN\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\nE0\t0\t0\t0\t\t1\t0\tDR\t0\n"
          "E1\t1\t50000\t50000\t\t1\t0\tDR\t0\nE2\t0\t200000\t200000\t\t1\t0\tDR\t0\n!\n\nPARM\td2\nMIN\t2\nMAX\t4\nCOMMENT\tEN to DATA\nPROPS!\n!\n"
          "\nPARM\ttco\n");
  replace("\nDELAY\ttco\n", "\nDELAY\td2\nFROM\tEN\tE1\tS5\nTO\tDATA\tE2\tS4\nDISPLAYAS\t6\nPROPS!\n!\n\nDELAY\ttco\n");
  const fs::path path = dir / "example_d2.tim";
  kvtest::WriteFile(path.string(), f);
  return path.string();
}

struct TDiagramCase {
  std::string name;
  std::string file;
  // Texts that must be in every picture besides the row names.
  std::vector<std::string> labels;
};

// The kinds a picture request writes, with the tool that renders each.
struct TKind {
  int kind;
  const char* label;
};
const TKind kKinds[] = {{kPrintToEps, "EPS"}, {kPrintToCgm, "CGM"}, {kPrintToWmf, "WMF"}, {kPrintToEmf, "EMF"},
                        {kPrintToMif, "MIF"}, {kPrintToPng, "PNG"}, {kPrintToJpeg, "JPEG"}, {kPrintToTiff, "TIFF"},
                        {kPrintToPrinter, "PDF"}};

class PictureFormats : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The pictures of 500 rows are larger than Qt reads by default.
    QImageReader::setAllocationLimit(0);
    work = std::make_unique<kvtest::TTempDir>();
    home = std::make_unique<apptest::THome>(work->Path());
    run = std::make_unique<apptest::TProgramRun>();
    const fs::path dir = work->Path();
    cases = {
        {"example", std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim",
         {"tco", "tsu", "chk", "data valid", "End Diagram"}},
        {"datasheet", std::string(KV_TEST_DATA_DIR) + "/print/datasheet.tim",
         {"tco", "tsu", "th", "data valid", "note below the last row", "End Diagram", "first", "second", "third",
          "d2 v=2,4", "EN to DATA", "latest_of_all", "rich", "chk", "named", "brk",
          // Every ADDR value but C7, whose segment a time break's symbol
          // covers but for a sliver.
          "05", "2A", "4F", "74", "99", "BE", "E3", "08", "2D", "52", "77", "9C", "C1", "E6", "0B", "30", "55", "7A",
          "9F", "C4", "E9", "0E", "33", "58", "7D", "A2", "EC"}},
        {"example_d2", WriteExampleWithPatternLabel(dir),
         {"tco", "tsu", "chk", "data valid", "End Diagram", "d2 v=2,4", "EN to DATA"}},
        {"tall", WriteTallDiagram(dir), {}},
    };
    TDgmView& view = *GetDgmView();
    for (auto& c : cases) {
      ASSERT_TRUE(view.OpenFile(c.file.c_str(), 1000)) << c.file;
      std::vector<std::string>& names = rowNames[c.name];
      for (TSigObjIterator it(gActiveDiagram().scrSignals); it.NotAtTail(); it.PreIncSkipHid()) {
        TSignalObj* row = it.Current();
        if (!row || row->IsSpacer()) continue;
        std::string n = static_cast<const char*>(row->name);
        if (n.size() > 4 && n.compare(n.size() - 4, 4, "$BAR") == 0) n.resize(n.size() - 4);
        names.push_back(n);
      }
      for (const TKind& k : kKinds) {
        const fs::path out = dir / (c.name + "_" + k.label + (k.kind == kPrintToPrinter ? std::string(".pdf") : PrintToExtension(k.kind)));
        written[c.name + k.label] = GetDgmFileHost().PrintTiming(view, k.kind, out.string());
      }
    }
    // One LibreOffice run converts every metafile of every diagram.
    if (kv::ProgramExists("soffice")) {
      std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + work->Path() + "/lo", "--headless",
                                       "--convert-to", "pdf", "--outdir", work->Path() + "/lo"};
      for (auto& c : cases)
        for (const char* k : {"CGM", "WMF", "EMF"})
          argv.push_back(work->File(c.name + "_" + k + "." + [&] { std::string e = k; for (auto& ch : e) ch = char(std::tolower(ch)); return e; }()));
      Capture(argv, dir, nullptr, 300000);
    }
  }
  static void TearDownTestSuite() {
    run.reset();
    home.reset();
    work.reset();
  }

  static fs::path File(const std::string& name) { return fs::path(work->Path()) / name; }

  // Renders a PDF page set into one image at dpi (pages one below the other).
  static QImage RenderPdf(const fs::path& pdf, int dpi, int* pages = nullptr) {
    const fs::path png = pdf.string() + "-%03d.png";
    int code = -1;
    Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r" + std::to_string(dpi),
             "-sOutputFile=" + png.string(), pdf.string()},
            work->Path(), &code);
    std::vector<QImage> parts;
    for (int i = 1;; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "-%03d.png", i);
      QImage page(QString::fromStdString(pdf.string() + name));
      if (page.isNull()) break;
      parts.push_back(page);
    }
    if (pages) *pages = int(parts.size());
    if (parts.empty()) return QImage();
    if (parts.size() == 1) return parts.front();
    int h = 0, w = 0;
    for (auto& p : parts) h += p.height(), w = std::max(w, p.width());
    QImage all(w, h, QImage::Format_Grayscale8);
    all.fill(255);
    QPainter painter(&all);
    int y = 0;
    for (auto& p : parts) painter.drawImage(0, y, p), y += p.height();
    return all;
  }

  // A label drawn across another text comes out of the text extractors
  // with the other's letters between its own: its letters in order within a
  // short stretch count as present.
  static bool Interleaved(const std::string& text, const std::string& word) {
    if (word.size() < 4) return false;
    for (std::size_t at = text.find(word[0]); at != std::string::npos; at = text.find(word[0], at + 1)) {
      std::size_t i = 0;
      for (std::size_t k = at; k < text.size() && k < at + 2 * word.size() && i < word.size(); ++k)
        if (text[k] == word[i]) ++i;
      if (i == word.size()) return true;
    }
    return false;
  }

  // Every expected word in the text, blanks aside; the missing ones.
  static std::vector<std::string> Missing(const std::string& text, const std::vector<std::string>& words) {
    std::string flat;
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) flat += c;
    std::vector<std::string> out;
    for (const auto& w : words) {
      std::string f;
      for (char c : w)
        if (!std::isspace(static_cast<unsigned char>(c))) f += c;
      if (flat.find(f) == std::string::npos && !Interleaved(flat, f)) out.push_back(w);
    }
    return out;
  }

  void CheckDiagram(const std::string& name);

  static std::unique_ptr<kvtest::TTempDir> work;
  static std::unique_ptr<apptest::THome> home;
  static std::unique_ptr<apptest::TProgramRun> run;
  static std::vector<TDiagramCase> cases;
  static std::map<std::string, std::vector<std::string>> rowNames;
  static std::map<std::string, bool> written;
};

std::unique_ptr<kvtest::TTempDir> PictureFormats::work;
std::unique_ptr<apptest::THome> PictureFormats::home;
std::unique_ptr<apptest::TProgramRun> PictureFormats::run;
std::vector<TDiagramCase> PictureFormats::cases;
std::map<std::string, std::vector<std::string>> PictureFormats::rowNames;
std::map<std::string, bool> PictureFormats::written;

void PictureFormats::CheckDiagram(const std::string& name) {
  const TDiagramCase* c = nullptr;
  for (auto& k : cases)
    if (k.name == name) c = &k;
  ASSERT_NE(c, nullptr);
  for (const TKind& k : kKinds) EXPECT_TRUE(written[name + k.label]) << name << " " << k.label;

  // The program's own drawing of the picture: the PNG kind draws through
  // the screen's device at twice its resolution.
  const QImage reference(QString::fromStdString(File(name + "_PNG.png").string()));
  ASSERT_FALSE(reference.isNull());
  if (name != "tall") KeepCopy(File(name + "_PNG.png"));
  // Its resolution says how many image pixels a screen pixel takes.
  const double scale = std::max(1.0, std::round(reference.dotsPerMeterX() * 0.0254 / 96.0));
  const TBox extent{0, 0, reference.width() / scale, reference.height() / scale};
  const TBox refInk = InkOf(reference);
  std::vector<std::string> words = rowNames[name];
  // A tall diagram's names are checked on a sample; its pictures are long.
  if (words.size() > 40) {
    std::vector<std::string> sample;
    for (std::size_t i = 0; i < words.size(); i += 37) sample.push_back(words[i]);
    sample.push_back(words.back());
    words = sample;
  }
  words.insert(words.end(), c->labels.begin(), c->labels.end());
  std::printf("[ figures  ] %s: extent %s (screen pixels), reference ink %s\n", name.c_str(), Text(extent).c_str(),
              Text(TBox{refInk.left / scale, refInk.top / scale, refInk.right / scale, refInk.bottom / scale}).c_str());
  const bool tall = name == "tall";
  // The renderers draw lines a little thicker or thinner and fill with
  // their own greys; a row or a label missing, or a picture cut or squeezed,
  // costs far more than this.
  const double kThreshold = 0.10;
  // LibreOffice draws CGM text taller than the font asks and its dashed
  // line types heavier (the simulated part of a row): a little more there.
  const double kCgmThreshold = 0.12;

  auto figures = [&](const char* kind, const TBox& declared, const TBox& ink, double diff) {
    std::printf("[ figures  ] %-9s %-4s declared %-16s ink %-16s difference %.4f\n", name.c_str(), kind,
                Text(declared).c_str(), Text(ink).c_str(), diff);
  };
  // The extent a file declares is the drawing's: the same geometry on every
  // device, within the rounding of its units.
  auto sameExtent = [&](const char* kind, const TBox& declared, double tolerance) {
    EXPECT_NEAR(declared.Width(), extent.Width(), tolerance) << name << " " << kind;
    EXPECT_NEAR(declared.Height(), extent.Height(), tolerance) << name << " " << kind;
  };

  // Raster kinds: Qt's reader (and our baseline reader for TIFF, which
  // tiffinfo checks).
  for (const char* kind : {"JPEG", "TIFF"}) {
    const fs::path f = File(name + "_" + kind + (std::string(kind) == "JPEG" ? ".jpg" : ".tif"));
    QImage image = std::string(kind) == "JPEG" ? QImage(QString::fromStdString(f.string())) : ReadBaselineTiff(Slurp(f));
    ASSERT_FALSE(image.isNull()) << f;
    if (std::string(kind) == "TIFF" && kv::ProgramExists("tiffinfo")) {
      int code = -1;
      Capture({"tiffinfo", f.string()}, work->Path(), &code);
      EXPECT_EQ(code, 0) << f;
    }
    const TBox ink = InkOf(image);
    const double diff = Difference(image, reference);
    figures(kind, TBox{0, 0, image.width() / scale, image.height() / scale},
            TBox{ink.left / scale, ink.top / scale, ink.right / scale, ink.bottom / scale}, diff);
    EXPECT_EQ(image.size(), reference.size()) << kind;
    EXPECT_LT(diff, kThreshold) << kind;
  }

  // EPS through Ghostscript: its box, the ink's box, its text, its pixels.
  if (kv::ProgramExists("gs")) {
    const fs::path eps = File(name + "_EPS.eps");
    if (!tall) KeepCopy(eps);
    const std::string body = Slurp(eps);
    TBox points;
    const TBox declared = EpsBox(body, &points);
    int code = -1;
    // On a page of the declared box (Ghostscript moves the box's corner to
    // the page's), so that a picture taller than a sheet is measured whole.
    const std::string bbox = Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=bbox",
                                      eps.string()},
                                     work->Path(), &code);
    EXPECT_EQ(code, 0) << bbox;
    double l = 0, b = 0, r = 0, t = 0;
    const auto at = bbox.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << bbox;
    std::sscanf(bbox.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &l, &b, &r, &t);
    l += points.left, r += points.left, b += points.top, t += points.top;
    // The ink inside the declared box (a point of rounding).
    EXPECT_GE(l, points.left - 1) << name;
    EXPECT_GE(b, points.top - 1) << name;
    EXPECT_LE(r, points.right + 1) << name;
    EXPECT_LE(t, points.bottom + 1) << name;
    const fs::path png = File(name + "_EPS.png");
    // Two pixels a unit, as the reference; one for the tall picture, which
    // is compared after scaling anyway.
    Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", tall ? "-r150" : "-r300",
             "-sOutputFile=" + png.string(), eps.string()},
            work->Path(), &code);
    EXPECT_EQ(code, 0);
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    KeepCopy(png);
    const double diff = Difference(image, reference);
    figures("EPS", declared, TBox{(l - points.left) / 0.48, (points.bottom - t) / 0.48, (r - points.left) / 0.48, (points.bottom - b) / 0.48}, diff);
    // The box also holds the padding the device gives every text.
    sameExtent("EPS", declared, 8);
    if (!tall) {
      // The picture's right border stands where the screen's does: the EPS
      // is laid out as wide as every other picture (a narrower page once
      // gave it a smaller time scale and a border 6 units short).
      const std::vector<double> own = DownLines(image), screen = DownLines(reference);
      ASSERT_FALSE(own.empty());
      ASSERT_FALSE(screen.empty());
      // The rendering starts at the box's left edge, in points.
      const double border = own.back() / 2 + points.left / 0.48;
      std::printf("[ figures  ] %-9s EPS  right border at %.1f units, the screen's at %.1f\n", name.c_str(), border,
                  screen.back() / scale);
      EXPECT_NEAR(border, screen.back() / scale, 1.0) << name;
    }
    EXPECT_LT(diff, kThreshold) << "EPS";
    if (!tall) {
      // Nothing in the picture is painted over: every line that runs the
      // whole width of the screen's drawing (the rows' borders) runs
      // unbroken in the EPS too.  A box with a hollow brush filled white
      // instead cut the rows under a sample's window.
      const QImage a = reference.convertToFormat(QImage::Format_Grayscale8);
      const QImage e = image.convertToFormat(QImage::Format_Grayscale8);
      const int from = int(refInk.left + refInk.Width() * 0.2), to = int(refInk.left + refInk.Width() * 0.85);
      int lines = 0;
      for (int y = 0; y < a.height(); ++y) {
        int dark = 0;
        for (int x = from; x < to; ++x) dark += a.constScanLine(y)[x] < 235;
        if (dark < (to - from) * 98 / 100) continue;
        ++lines;
        int gap = 0, widest = 0;
        for (int x = from; x < to && x < e.width(); ++x) {
          bool ink = false;
          for (int dy = -3; dy <= 3; ++dy)
            if (y + dy >= 0 && y + dy < e.height() && e.constScanLine(y + dy)[x] < 235) ink = true;
          gap = ink ? 0 : gap + 1;
          widest = std::max(widest, gap);
        }
        EXPECT_LT(widest, 4) << "the line at y " << y << " of the screen's drawing is broken in the EPS";
        y += 3;
      }
      EXPECT_GE(lines, int(rowNames[name].size())) << "the row borders were not found";
    }
    if (kv::ProgramExists("ps2ascii")) {
      const std::string text = Capture({"ps2ascii", eps.string()}, work->Path(), &code);
      EXPECT_EQ(Missing(text, words), std::vector<std::string>{}) << "EPS";
    }
  }

  // The printer: Qt's PDF printer on a machine without one, with the
  // header's fields filled.
  if (kv::ProgramExists("pdftotext")) {
    const fs::path pdf = File(name + "_PDF.pdf");
    if (!tall) KeepCopy(pdf);
    int code = -1;
    const std::string text = Capture({"pdftotext", "-layout", pdf.string(), "-"}, work->Path(), &code);
    EXPECT_EQ(code, 0) << text;
    EXPECT_EQ(Missing(text, words), std::vector<std::string>{}) << "PDF";
    EXPECT_NE(text.find(fs::path(c->file).filename().string()), std::string::npos) << "the header names the diagram";
    if (name == "datasheet") {
      // The printed texts keep the screen's sizes to one another: a row's
      // name, a parameter's rich label, a marker's plain label and a text
      // all stand in the same font on the screen, and so on paper.
      const std::string boxes = Capture({"pdftotext", "-bbox", pdf.string(), "-"}, work->Path(), &code);
      auto height = [&](const std::string& word) {
        const std::string tail = ">" + word + "</word>";
        const auto at = boxes.find(tail);
        if (at == std::string::npos) return 0.0;
        const auto open = boxes.rfind("<word", at);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::sscanf(boxes.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1, &y1);
        return y1 - y0;
      };
      const double nameHeight = height("CLK");
      ASSERT_GT(nameHeight, 0) << boxes;
      for (const char* word : {"d2", "tco", "second", "note"}) {
        const double h = height(word);
        std::printf("[ figures  ] %-9s PDF  height of %s %.2f pt, of the name CLK %.2f pt\n", name.c_str(), word, h, nameHeight);
        EXPECT_NEAR(h / nameHeight, 1.0, 0.12) << word;
      }
    }
    if (kv::ProgramExists("gs")) {
      const std::string bbox = Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", pdf.string()},
                                       work->Path(), &code);
      // Every page's ink lies on its page (Letter, 612 by 792 points).
      for (std::size_t at = bbox.find("%%HiResBoundingBox:"); at != std::string::npos;
           at = bbox.find("%%HiResBoundingBox:", at + 1)) {
        double l = 0, b = 0, r = 0, t = 0;
        std::sscanf(bbox.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &l, &b, &r, &t);
        EXPECT_GE(l, 0);
        EXPECT_GE(b, 0);
        EXPECT_LE(r, 612);
        EXPECT_LE(t, 792);
      }
      if (!tall) {
        int pages = 0;
        const QImage image = RenderPdf(pdf, 96, &pages);
        std::printf("[ figures  ] %-9s PDF  %d page(s)\n", name.c_str(), pages);
        if (!image.isNull()) image.save(QString::fromStdString(File(name + "_PDF.png").string())), KeepCopy(File(name + "_PDF.png"));
      }
    }
  }

  // The metafiles through LibreOffice (and WMF through libwmf as well).
  for (const char* kind : {"CGM", "WMF", "EMF"}) {
    std::string ext = kind;
    for (auto& ch : ext) ch = char(std::tolower(ch));
    const fs::path file = File(name + "_" + kind + "." + ext);
    const std::string body = Slurp(file);
    const TBox declared = ext == "cgm" ? CgmBox(body) : ext == "wmf" ? WmfBox(body) : EmfBox(body);
    // CGM's drawing area has a unit to spare each way.
    sameExtent(kind, declared, ext == "cgm" ? 3 : 2);
    const fs::path pdf = fs::path(work->Path()) / "lo" / (name + "_" + kind + ".pdf");
    // LibreOffice fits a picture to one page: one of 500 rows comes out as
    // a sliver too thin to judge.
    if (tall) continue;
    if (!fs::exists(pdf)) {
      std::printf("[ figures  ] %-9s %-4s declared %-16s (LibreOffice is not installed: not rendered)\n", name.c_str(), kind,
                  Text(declared).c_str());
      continue;
    }
    int code = -1;
    const std::string text = Capture({"pdftotext", pdf.string(), "-"}, work->Path(), &code);
    EXPECT_EQ(Missing(text, words), std::vector<std::string>{}) << kind;
    const QImage image = RenderPdf(pdf, 150);
    ASSERT_FALSE(image.isNull()) << pdf;
    const fs::path png = File(name + "_" + kind + "_lo.png");
    image.save(QString::fromStdString(png.string()));
    KeepCopy(png);
    const TBox ink = InkOf(image);
    const double diff = Difference(image, reference);
    const double k = ink.Width() > 0 ? refInk.Width() / scale / ink.Width() : 1;
    figures(kind, declared, TBox{0, 0, ink.Width() * k, ink.Height() * k}, diff);
    EXPECT_LT(diff, std::string(kind) == "CGM" ? kCgmThreshold : kThreshold) << kind;
    // The rendering keeps the picture's proportions: nothing cut, nothing
    // squeezed.
    EXPECT_NEAR(ink.Height() / ink.Width(), refInk.Height() / refInk.Width(), 0.06 * refInk.Height() / refInk.Width()) << kind;
  }
  if (kv::ProgramExists("wmf2gd")) {
    const fs::path wmf = File(name + "_WMF.wmf"), png = File(name + "_WMF_libwmf.png");
    if (!tall) KeepCopy(wmf);
    int code = -1;
    Capture({"wmf2gd", "-t", "png", "--maxwidth=1600", "--maxheight=26000", "--maxpect", "-o", png.string(),
             wmf.string()},
            work->Path(), &code);
    EXPECT_EQ(code, 0);
    const QImage image(QString::fromStdString(png.string()));
    if (!image.isNull()) {
      KeepCopy(png);
      const double diff = Difference(image, reference);
      figures("WMF/libwmf", TBox{0, 0, double(image.width()), double(image.height())}, InkOf(image), diff);
      EXPECT_LT(diff, kThreshold) << "libwmf";
    }
  }
  if (kv::ProgramExists("wmf2svg")) {
    const fs::path wmf = File(name + "_WMF.wmf"), svg = File(name + "_WMF.svg");
    int code = -1;
    Capture({"wmf2svg", "-o", svg.string(), wmf.string()}, work->Path(), &code);
    EXPECT_EQ(code, 0);
    const std::string drawing = Slurp(svg);
    EXPECT_EQ(Missing(drawing, words), std::vector<std::string>{}) << "wmf2svg";
    if (!tall) {
      // libwmf puts each row name where the screen does: ending just left
      // of the name column's border, measured in the font it draws with.
      // (It centres a text written right-aligned, so that a name ran
      // across the border into the row's first value.)
      const std::vector<double> screen = DownLines(reference);
      ASSERT_GE(screen.size(), 2u);
      double svgWidth = 0;
      std::sscanf(drawing.c_str() + drawing.find("<svg width=\""), "<svg width=\"%lf", &svgWidth);
      const double k = svgWidth / extent.Width();  // SVG pixels a unit
      const double border = screen[1] / scale * k;
      int placed = 0;
      for (std::size_t at = drawing.find("<text "); at != std::string::npos; at = drawing.find("<text ", at + 1)) {
        const auto close = drawing.find("</text>", at), open = drawing.rfind('>', close);
        const std::string text = drawing.substr(open + 1, close - open - 1);
        if (std::find(rowNames[name].begin(), rowNames[name].end(), text) == rowNames[name].end()) continue;
        double size = 0, x = 0;
        std::sscanf(drawing.c_str() + drawing.find("font-size:", at), "font-size:%lf", &size);
        std::sscanf(drawing.c_str() + drawing.find("matrix(", at), "matrix(%*f %*f %*f %*f %lf", &x);
        QFont font("Helvetica");
        font.setPixelSize(std::max(1, int(std::lround(size))));
        const double right = x + QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text));
        EXPECT_LE(right, border + 1.5) << name << ": \"" << text << "\" ends at " << right << " across the border at " << border;
        EXPECT_GE(right, border - 12) << name << ": \"" << text << "\" ends at " << right << ", far from the border at " << border;
        ++placed;
      }
      EXPECT_GE(placed, int(rowNames[name].size()) / 2) << name;
    }
  }

  // CGM is sized from the picture, as the EPS is, whatever the screen it
  // was drawn on: the two have one shape.
  {
    const TBox eps = EpsBox(Slurp(File(name + "_EPS.eps")));
    const TBox cgm = CgmBox(Slurp(File(name + "_CGM.cgm")));
    ASSERT_FALSE(eps.Empty());
    ASSERT_FALSE(cgm.Empty());
    EXPECT_NEAR(cgm.Width() / cgm.Height(), eps.Width() / eps.Height(), 0.02 * eps.Width() / eps.Height()) << name;
  }

  // MIF: no renderer here; the file holds every name and label, bus
  // values included.
  {
    const std::string mif = Slurp(File(name + "_MIF.mif"));
    if (!tall) KeepCopy(File(name + "_MIF.mif"));
    std::string strings;
    for (std::size_t at = mif.find("<String `"); at != std::string::npos; at = mif.find("<String `", at + 1)) {
      const auto end = mif.find("'>", at);
      strings += mif.substr(at + 9, end - at - 9) + " ";
    }
    EXPECT_EQ(Missing(strings, words), std::vector<std::string>{}) << "MIF";
  }
}

// ---- bus values beside their crossings --------------------------------------

// The lines that run across nearly the whole picture (the rows' borders),
// top to bottom, in the image's pixels.
std::vector<int> RowBorders(const QImage& gray) {
  const TBox ink = InkOf(gray);
  const int from = int(ink.left + ink.Width() * 0.2), to = int(ink.left + ink.Width() * 0.85);
  std::vector<int> lines;
  for (int y = 0; y < gray.height(); ++y) {
    int dark = 0;
    for (int x = from; x < to; ++x) dark += gray.constScanLine(y)[x] < 235;
    if (dark < (to - from) * 98 / 100) continue;
    if (lines.empty() || y > lines.back() + 1) lines.push_back(y);
    else lines.back() = y;  // a thick line counts once, by its last scan line
  }
  return lines;
}

// One value text of a bus row: its left end and height in units, and the
// white between its letters and the nearest line of the row's outline on
// each side, in units (the smallest over the letters' scan lines).
struct TValueClearance {
  double x = 0, height = 0, left = 1e9, right = 1e9;
};

// The value texts of the bus row between two border lines of an image with
// `perUnit` pixels to a unit.  The row's outline (its two level lines with
// the crossings and bars between them) is what touches those lines; a text
// that touches the outline is part of it and so is not found.  Lines of
// markers and parameters that cross the whole row are no part of it and
// are taken out first.
std::vector<TValueClearance> BusValueClearances(const QImage& gray, double perUnit, int top, int bottom) {
  const int w = gray.width();
  auto dark = [&](int x, int y) { return y >= 0 && y < gray.height() && gray.constScanLine(y)[x] < 160; };
  auto inkOfLine = [&](int y) {
    int n = 0;
    for (int x = 0; x < w; ++x) n += dark(x, y);
    return n;
  };
  // The level lines: the scan lines of most ink in either half of the row,
  // a unit clear of its borders (which a renderer may draw thick).
  const int middle = (top + bottom) / 2, margin = int(std::ceil(perUnit)) + 1;
  int high = top + margin, low = bottom - margin;
  for (int y = high; y < middle; ++y)
    if (inkOfLine(y) > inkOfLine(high)) high = y;
  for (int y = low; y > middle; --y)
    if (inkOfLine(y) > inkOfLine(low)) low = y;
  const int lineInk = std::min(inkOfLine(high), inkOfLine(low));
  int a = high, b = low;
  while (a < middle && inkOfLine(a) > lineInk / 2) ++a;
  while (b > middle && inkOfLine(b) > lineInk / 2) --b;
  if (b - a < 3) return {};
  const int reach = int(std::ceil(2 * perUnit));
  // A line that crosses the whole row is ink above and below the level
  // lines; with its neighbours, where a renderer smooths its edges.
  auto marked = [&](int x, int y) { return y >= 0 && y < gray.height() && gray.constScanLine(y)[x] < 220; };
  std::vector<char> foreign(std::size_t(w), 0);
  for (int x = 0; x < w; ++x)
    if (marked(x, high - reach) && marked(x, low + reach))
      for (int n = std::max(0, x - 1); n <= std::min(w - 1, x + 1); ++n) foreign[std::size_t(n)] = 1;
  const int rows = b - a + 1;
  // 0 no ink, 1 ink not yet labelled, then component numbers from 2.
  std::vector<int> label(std::size_t(w) * rows, 0);
  auto at = [&](int x, int y) -> int& { return label[std::size_t(y - a) * w + std::size_t(x)]; };
  for (int y = a; y <= b; ++y)
    for (int x = 0; x < w; ++x)
      if (!foreign[std::size_t(x)] && dark(x, y)) at(x, y) = 1;
  struct TPart {
    int left, right, top, bottom;
    bool outline;
    std::vector<std::pair<int, int>> pixels;
  };
  std::vector<TPart> parts;
  for (int y = a; y <= b; ++y)
    for (int x = 0; x < w; ++x) {
      if (at(x, y) != 1) continue;
      TPart part{x, x, y, y, false, {}};
      const int id = int(parts.size()) + 2;
      std::vector<std::pair<int, int>> stack{{x, y}};
      at(x, y) = id;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        part.pixels.emplace_back(px, py);
        part.left = std::min(part.left, px), part.right = std::max(part.right, px);
        part.top = std::min(part.top, py), part.bottom = std::max(part.bottom, py);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || nx >= w || ny < a || ny > b || at(nx, ny) != 1) continue;
            at(nx, ny) = id;
            stack.emplace_back(nx, ny);
          }
      }
      part.outline = part.top == a || part.bottom == b;
      parts.push_back(std::move(part));
    }
  auto outlineAt = [&](int x, int y) { return at(x, y) >= 2 && parts[std::size_t(at(x, y) - 2)].outline; };
  // The waveform starts where both level lines run together; what stands
  // left of it (the row's name) is none of its values.
  int start = 0;
  for (int run = 0; start < w && run < 3 * perUnit; ++start)
    run = dark(start, high) && dark(start, low) ? run + 1 : 0;
  // Letters, left to right, joined into one value while no crossing or bar
  // stands between them: those pass the row's middle, where neither the
  // edges of the level lines nor letters' gaps have any outline.
  std::vector<const TPart*> letters;
  for (const TPart& p : parts)
    if (!p.outline && p.left > start) letters.push_back(&p);
  std::sort(letters.begin(), letters.end(), [](const TPart* l, const TPart* r) { return l->left < r->left; });
  auto apart = [&](int from, int to) {
    for (int x = std::max(0, from); x <= to && x < w; ++x)
      for (int y : {middle - rows / 6, middle, middle + rows / 6})
        if (y >= a && y <= b && outlineAt(x, y)) return true;
    return false;
  };
  std::vector<std::vector<const TPart*>> values;
  int lastRight = -1000000;
  for (const TPart* p : letters) {
    if (values.empty() || apart(lastRight, p->left)) values.emplace_back();
    values.back().push_back(p);
    lastRight = std::max(lastRight, p->right);
  }
  std::vector<TValueClearance> out;
  for (const auto& value : values) {
    std::map<int, std::pair<int, int>> spans;  // scan line -> first and last letter pixel
    int left = w, vTop = b, vBottom = a;
    for (const TPart* p : value)
      for (const auto& [x, y] : p->pixels) {
        auto [it, fresh] = spans.emplace(y, std::make_pair(x, x));
        if (!fresh) it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
        left = std::min(left, x), vTop = std::min(vTop, y), vBottom = std::max(vBottom, y);
      }
    TValueClearance c{left / perUnit, (vBottom - vTop + 1) / perUnit};
    // Specks (the cut ends of a time break's curves) are no text.
    if (c.height < 2.5) continue;
    const int far = int(40 * perUnit);
    for (const auto& [y, span] : spans) {
      for (int x = span.first - 1; x >= 0 && x > span.first - far; --x)
        if (outlineAt(x, y)) {
          c.left = std::min(c.left, (span.first - x - 1) / perUnit);
          break;
        }
      for (int x = span.second + 1; x < w && x < span.second + far; ++x)
        if (outlineAt(x, y)) {
          c.right = std::min(c.right, (x - span.second - 1) / perUnit);
          break;
        }
    }
    // A text with no line on one side is no value between crossings: the
    // row's name, or the last value, which its row leaves open.
    if (c.left < 1e9 && c.right < 1e9) out.push_back(c);
  }
  return out;
}

// A word of a rendered picture and its box in the picture's units.
struct TWord {
  std::string text;
  TBox box;
};

// The words pdftotext finds in a PDF page, mapped from the page's points to
// the picture's units by the box of the page's ink against the reference's.
std::vector<TWord> WordsOf(const std::string& boxes, const TBox& inkPoints, const TBox& refInk) {
  std::vector<TWord> words;
  const double kx = refInk.Width() / inkPoints.Width(), ky = refInk.Height() / inkPoints.Height();
  for (std::size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1, &y1) != 4)
      continue;
    const auto open = boxes.find('>', at), close = boxes.find("</word>", at);
    if (open == std::string::npos || close == std::string::npos) break;
    TWord w{boxes.substr(open + 1, close - open - 1), {}};
    // PostScript's Helvetica draws ' as a right quotation mark; pdftotext
    // writes XML.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\u2019", "'"}, {"&apos;", "'"}, {"&quot;", "\""},
                                   {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
      for (std::size_t q; (q = w.text.find(from)) != std::string::npos;) w.text.replace(q, from.size(), to);
    w.box = TBox{refInk.left + (x0 - inkPoints.left) * kx, refInk.top + (y0 - inkPoints.top) * ky,
                 refInk.left + (x1 - inkPoints.left) * kx, refInk.top + (y1 - inkPoints.top) * ky};
    words.push_back(w);
  }
  return words;
}

// The renderers' word boxes differ in height (each takes its own font's
// extent above and below the letters): a word is placed by its left and
// right and the middle of its height, and two words share a line when their
// middles are close.
double Middle(const TBox& b) { return (b.top + b.bottom) / 2; }
bool Overlap(const TBox& a, const TBox& b, double margin) {
  return a.left + margin < b.right && b.left + margin < a.right && std::abs(Middle(a) - Middle(b)) < 5;
}

// CGM through LibreOffice puts every word where the EPS puts it, at the
// size the EPS gives it: each word's box in the CGM's rendering lies on its
// box in the EPS's (a few units aside at most: the two renderers' own
// fonts), and no two words that stand apart in the EPS overlap
// in the CGM (the runs of a rich text among them).
TEST_F(PictureFormats, CgmTextSitsWhereTheEpsPutsIt) {
  if (!kv::ProgramExists("soffice") || !kv::ProgramExists("gs") || !kv::ProgramExists("pdftotext"))
    GTEST_SKIP() << "LibreOffice, Ghostscript or pdftotext is not installed";
  for (const char* name : {"example", "datasheet"}) {
    const QImage reference(QString::fromStdString(File(std::string(name) + "_PNG.png").string()));
    ASSERT_FALSE(reference.isNull());
    const double scale = std::max(1.0, std::round(reference.dotsPerMeterX() * 0.0254 / 96.0));
    const TBox ink = InkOf(reference);
    const TBox refInk{ink.left / scale, ink.top / scale, ink.right / scale, ink.bottom / scale};
    // The words of a PDF rendering of the picture.
    auto words = [&](const fs::path& pdf) {
      const QImage image = RenderPdf(pdf, 150);
      const TBox px = InkOf(image);
      const TBox points{px.left * 72 / 150, px.top * 72 / 150, px.right * 72 / 150, px.bottom * 72 / 150};
      int code = -1;
      return WordsOf(Capture({"pdftotext", "-bbox", pdf.string(), "-"}, work->Path(), &code), points, refInk);
    };
    const fs::path epsPdf = File(std::string(name) + "_EPS.pdf");
    int code = -1;
    Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite", "-sOutputFile=" + epsPdf.string(),
             File(std::string(name) + "_EPS.eps").string()},
            work->Path(), &code);
    ASSERT_EQ(code, 0);
    const std::vector<TWord> eps = words(epsPdf);
    const std::vector<TWord> cgm = words(fs::path(work->Path()) / "lo" / (std::string(name) + "_CGM.pdf"));
    ASSERT_GT(eps.size(), 10u) << name;
    double worst = 0;
    int matched = 0;
    std::vector<std::pair<const TWord*, const TWord*>> placed;  // the EPS's word, the CGM's
    for (const TWord& e : eps) {
      // The CGM's word of that text nearest to the EPS's.
      const TWord* best = nullptr;
      double distance = 1e9;
      for (const TWord& c : cgm) {
        if (c.text != e.text) continue;
        const double d = std::max({std::abs(c.box.left - e.box.left), std::abs(c.box.right - e.box.right),
                                   std::abs(Middle(c.box) - Middle(e.box))});
        if (d < distance) distance = d, best = &c;
      }
      EXPECT_NE(best, nullptr) << name << ": \"" << e.text << "\" is not in the CGM";
      if (!best) continue;
      ++matched;
      worst = std::max(worst, distance);
      EXPECT_LT(distance, 8.0) << name << ": \"" << e.text << "\" at " << Text(best->box) << " in the CGM, at "
                               << Text(e.box) << " in the EPS";
      placed.emplace_back(&e, best);
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
      for (std::size_t j = i + 1; j < placed.size(); ++j) {
        const TWord& a = *placed[i].second;
        const TWord& b = *placed[j].second;
        if (Overlap(placed[i].first->box, placed[j].first->box, 0)) continue;
        EXPECT_FALSE(Overlap(a.box, b.box, 1.0)) << name << ": \"" << a.text << "\" at " << Text(a.box) << " runs into \""
                                                 << b.text << "\" at " << Text(b.box) << " in the CGM";
      }
    std::printf("[ figures  ] %-9s CGM  %d words placed, at most %.1f units from the EPS's\n", name, matched, worst);
  }
}

// A print fitted to one page shows the picture's layout scaled as a whole:
// the label that ends just inside the right border in the picture ends
// there on paper too, at the same share of the diagram's width (a print
// that fitted only the time axis to the paper pushed it under the border).
TEST_F(PictureFormats, ThePrintedPageKeepsThePicturesProportions) {
  if (!kv::ProgramExists("gs") || !kv::ProgramExists("pdftotext"))
    GTEST_SKIP() << "Ghostscript or pdftotext is not installed";
  // A drawing's name column line, right border and words, in its points.
  struct TLayout {
    double names = 0, border = 0;
    std::vector<TWord> words;
    const TWord* Find(const std::string& text) const {
      for (const TWord& w : words)
        if (w.text == text) return &w;
      return nullptr;
    }
  };
  auto measure = [&](const fs::path& pdf) {
    TLayout out;
    const std::vector<double> lines = DownLines(RenderPdf(pdf, 144));
    EXPECT_GE(lines.size(), 3u) << pdf;
    if (lines.size() < 3) return out;
    out.names = lines[1] / 2, out.border = lines.back() / 2;
    int code = -1;
    const TBox same{0, 0, 1, 1};
    out.words = WordsOf(Capture({"pdftotext", "-bbox", pdf.string(), "-"}, work->Path(), &code), same, same);
    return out;
  };
  const fs::path epsPdf = File("datasheet_EPS_layout.pdf");
  int code = -1;
  Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite", "-sOutputFile=" + epsPdf.string(),
           File("datasheet_EPS.eps").string()},
          work->Path(), &code);
  ASSERT_EQ(code, 0);
  const TLayout picture = measure(epsPdf), paper = measure(File("datasheet_PDF.pdf"));
  for (const char* label : {"latest_of_all", "note", "tsu"}) {
    const TWord* p = picture.Find(label);
    const TWord* q = paper.Find(label);
    ASSERT_NE(p, nullptr) << label << " is not in the EPS";
    ASSERT_NE(q, nullptr) << label << " is not in the print";
    // Where the text starts and ends, as a share of the diagram's width
    // from the name column to the right border.
    auto share = [](const TLayout& l, double x) { return (x - l.names) / (l.border - l.names); };
    std::printf("[ figures  ] datasheet %-13s starts at %.4f, ends at %.4f of the width in the picture; "
                "%.4f, %.4f on paper\n",
                label, share(picture, p->box.left), share(picture, p->box.right), share(paper, q->box.left),
                share(paper, q->box.right));
    EXPECT_NEAR(share(paper, q->box.left), share(picture, p->box.left), 0.004) << label;
    EXPECT_NEAR(share(paper, q->box.right), share(picture, p->box.right), 0.006) << label;
    EXPECT_LT(q->box.right, paper.border) << label << " runs under the right border";
  }
  // Across two pages the last page keeps the label inside its border too.
  TDgmView& view = *GetDgmView();
  ASSERT_TRUE(view.OpenFile((std::string(KV_TEST_DATA_DIR) + "/print/datasheet.tim").c_str(), 1000));
  TTimingPrintSettings& settings = GetOptions()->PrintSettings;
  const std::string pagesBefore = static_cast<const char*>(settings.ScaleHPage);
  TTimingPrintSettings::SetField(settings.ScaleHPage, "2");
  const fs::path two = File("datasheet_two_pages.pdf");
  const bool printed = GetDgmFileHost().PrintTiming(view, kPrintToPrinter, two.string());
  TTimingPrintSettings::SetField(settings.ScaleHPage, pagesBefore.c_str());
  ASSERT_TRUE(printed);
  KeepCopy(two);
  const fs::path last = File("datasheet_two_pages_last.pdf");
  Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dFirstPage=2", "-dLastPage=2", "-sDEVICE=pdfwrite",
           "-sOutputFile=" + last.string(), two.string()},
          work->Path(), &code);
  ASSERT_EQ(code, 0);
  int pages = 0;
  RenderPdf(two, 36, &pages);
  EXPECT_EQ(pages, 2);
  const TLayout second = measure(last);
  const TWord* label = second.Find("latest_of_all");
  ASSERT_NE(label, nullptr) << "latest_of_all is not on the last page";
  EXPECT_LT(label->box.right, second.border) << "latest_of_all runs under the last page's border";
}

// The longest run of evenly spaced short dots along one pixel row of a
// drawing's area (a dotted line), in units of unit pixels: how many dots, their
// median period and the median gap between them.  Tick marks and other
// sparse marks are further apart than maxPeriod units.
struct TDots {
  int count = 0;
  double period = 0, gap = 0;
  int x = 0, y = 0;  // where the run starts
};
TDots DottedRun(const QImage& source, double unit, double maxPeriod, const QRect& within) {
  const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  const QRect area = within.intersected(image.rect());
  TDots best;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const uchar* line = image.constScanLine(y);
    std::vector<std::pair<int, int>> runs;  // start, length of each dark run
    for (int x = area.left(); x <= area.right();) {
      if (line[x] >= 128) { ++x; continue; }
      const int start = x;
      while (x <= area.right() && line[x] < 128) ++x;
      runs.emplace_back(start, x - start);
    }
    std::vector<double> periods, gaps;
    int first = 0;
    auto close = [&] {
      if (int(periods.size()) + 1 > best.count) {
        std::vector<double> p = periods, g = gaps;
        std::nth_element(p.begin(), p.begin() + p.size() / 2, p.end());
        std::nth_element(g.begin(), g.begin() + g.size() / 2, g.end());
        best = TDots{int(periods.size()) + 1, p[p.size() / 2] / unit, g[g.size() / 2] / unit, first, y};
      }
      periods.clear(), gaps.clear();
    };
    for (std::size_t i = 1; i < runs.size(); ++i) {
      const double period = runs[i].first - runs[i - 1].first;
      const double gap = runs[i].first - (runs[i - 1].first + runs[i - 1].second);
      const bool even = period <= maxPeriod * unit && runs[i - 1].second < period && gap > 0 &&
                        (periods.empty() || std::abs(period - periods.back()) <= 0.35 * periods.back() + 1);
      if (!even) {
        if (!periods.empty()) close();
        if (period > maxPeriod * unit || gap <= 0) continue;
      }
      if (periods.empty()) first = runs[i - 1].first;
      periods.push_back(period), gaps.push_back(gap);
    }
    if (!periods.empty()) close();
  }
  return best;
}

// A dotted line prints with the screen's dots: the gaps between them as
// long, in the drawing's units, as on the screen (a hairline pen drew them
// a printer's pixel apart, and the line came out solid).
TEST_F(PictureFormats, DottedLinesPrintWithTheScreensSpacing) {
  if (!kv::ProgramExists("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  TDgmView& view = *GetDgmView();
  ASSERT_TRUE(view.OpenFile((std::string(KV_TEST_DATA_DIR) + "/print/datasheet.tim").c_str(), 1000));
  const QImage screenImage = view.DrawWnd->grab().toImage();
  screenImage.save(QString::fromStdString(File("datasheet_dots_screen.png").string()));
  const TDots screen = DottedRun(screenImage, 1.0, 8, screenImage.rect());
  // The paper's units: the picture's diagram width against the print's.
  const QImage reference(QString::fromStdString(File("datasheet_PNG.png").string()));
  const std::vector<double> picture = DownLines(reference);
  constexpr int kDpi = 300;
  const QImage paperImage = RenderPdf(File("datasheet_PDF.pdf"), kDpi);
  const std::vector<double> paper = DownLines(paperImage);
  ASSERT_GE(picture.size(), 3u);
  ASSERT_GE(paper.size(), 3u);
  const double unit = (paper.back() - paper[1]) / ((picture.back() - picture[1]) / 2);
  // The diagram on the page: from the name column to the right border, as
  // far down as the border runs (the header's letters stay out).
  const int right = int(std::lround(paper.back()));
  int top = -1, bottom = -1;
  for (int y = 0; y < paperImage.height(); ++y)
    if (qGray(paperImage.pixel(right, y)) < 128) bottom = y, top = top < 0 ? y : top;
  ASSERT_GT(bottom, top);
  const TDots printed =
      DottedRun(paperImage, unit, 8, QRect(QPoint(int(paper[1]) + 2, top), QPoint(right - 2, bottom)));
  std::printf("[ figures  ] datasheet dots: %d on screen from %d,%d, every %.2f units with gaps of %.2f; %d on paper "
              "from %d,%d (%.2f pixels a unit at %d dpi), every %.2f units with gaps of %.2f\n",
              screen.count, screen.x, screen.y, screen.period, screen.gap, printed.count, printed.x, printed.y, unit, kDpi,
              printed.period, printed.gap);
  ASSERT_GE(screen.count, 20) << "the screen shows no dotted line";
  EXPECT_GE(printed.count, 20) << "the print shows no dotted line";
  EXPECT_NEAR(printed.period, screen.period, 0.5);
  // Ghostscript widens a thin stroke by up to a pixel each way.
  EXPECT_NEAR(printed.gap, screen.gap, 2 / unit);
}

TEST_F(PictureFormats, TheExampleDiagram) { CheckDiagram("example"); }
TEST_F(PictureFormats, TheExampleWithADelayLabelledByTheStylePattern) { CheckDiagram("example_d2"); }

// File > Print on a machine without a printer: Qt's PDF printer writes a
// PDF beside the diagram, named after it, with the header's fields filled
// and the whole diagram on the page.
TEST_F(PictureFormats, FilePrintWritesAPdfNamedAfterTheDiagram) {
  const fs::path tim = File("board.tim");
  fs::copy_file(std::string(KV_TEST_DATA_DIR) + "/print/datasheet.tim", tim, fs::copy_options::overwrite_existing);
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  dialogs.AnswerFile(tim.string());
  ASSERT_TRUE(run->App().ProcessCommand(17));
  dialogs.Answer([](QDialog& d) {
    auto* kinds = d.findChild<QComboBox*>(kv::print::ControlName(543));
    if (kinds) kinds->setCurrentIndex(kPrintToPrinter);
    return kv::kDialogOk;
  });
  // The box saying where the print went runs an event loop: the window
  // behind it must already be back at its own scale, or it repaints the
  // page's layout there (names missing, a mixed picture after OK).
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  double from = 0, to = 0, zoom = 0;
  core.GetShownTimeRange(from, to);
  core.GetZoomLevel(&zoom);
  int told = 0;
  bool printingBehindTheBox = true;
  double boxFrom = -1, boxTo = -1, boxZoom = -1;
  const fs::path pdf = File("board.pdf");
  kv::TMessageBoxImpl previous = kv::SetMessageBoxImpl([&](const kv::TMessage& m) {
    if (m.text == "The print was written to " + pdf.string() + ".") {
      ++told;
      printingBehindTheBox = core.IsPrinting();
      core.GetShownTimeRange(boxFrom, boxTo);
      core.GetZoomLevel(&boxZoom);
    }
    return kv::DefaultAnswer(m.flags);
  });
  run->Trigger(22);
  kv::SetMessageBoxImpl(previous);
  ASSERT_FALSE(dialogs.Shown().empty());
  ASSERT_TRUE(fs::exists(pdf)) << "no " << pdf;
  // The user is told where it went, once.
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(printingBehindTheBox);
  // Its own start and scale; the end follows the window's width, which the
  // frame's area may give it anew while the box is up.
  EXPECT_DOUBLE_EQ(boxFrom, from);
  EXPECT_DOUBLE_EQ(boxZoom, zoom);
  if (!kv::ProgramExists("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  int code = -1;
  const std::string text = Capture({"pdftotext", "-layout", pdf.string(), "-"}, work->Path(), &code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(text.find(tim.string()), std::string::npos) << text;
  EXPECT_EQ(Missing(text, {"CLK", "ADDR[7:0]", "WE", "End Diagram", "note below the last row"}),
            std::vector<std::string>{});
}
TEST_F(PictureFormats, TenRowsWithEverything) { CheckDiagram("datasheet"); }

// A bus row's values stand clear of the crossings and bars around them in
// every picture: the screen's drawing, the EPS, the print and the
// metafiles as their tools render them.  Narrow segments of the datasheet's
// ADDR row hold values as wide as the segment would allow, which reached
// into the crossings (and in print touched them); each value of the
// screen's drawing is in every rendering, with white on both sides.
TEST_F(PictureFormats, BusValuesStandClearOfTheirCrossings) {
  const std::vector<std::string>& names = rowNames["datasheet"];
  const auto row = std::find(names.begin(), names.end(), "ADDR");
  ASSERT_NE(row, names.end());
  const std::size_t index = std::size_t(row - names.begin());
  const QImage reference = QImage(QString::fromStdString(File("datasheet_PNG.png").string())).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(reference.isNull());
  const double refScale = std::max(1.0, std::round(reference.dotsPerMeterX() * 0.0254 / 96.0));
  const double refWidth = InkOf(reference).Width() / refScale;  // units
  // Each rendering with its pixels to a unit, found from its ink's width.
  std::vector<std::pair<std::string, QImage>> renderings{{"screen", reference}};
  if (kv::ProgramExists("gs")) {
    const fs::path png = File("datasheet_EPS_600.png");
    int code = -1;
    Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pnggray", "-r600",
             "-sOutputFile=" + png.string(), File("datasheet_EPS.eps").string()},
            work->Path(), &code);
    renderings.emplace_back("EPS", QImage(QString::fromStdString(png.string())));
    renderings.emplace_back("PDF", RenderPdf(File("datasheet_PDF.pdf"), 600));
    for (const char* kind : {"CGM", "WMF", "EMF"}) {
      const fs::path pdf = fs::path(work->Path()) / "lo" / (std::string("datasheet_") + kind + ".pdf");
      if (fs::exists(pdf)) renderings.emplace_back(kind, RenderPdf(pdf, 600));
    }
  } else {
    std::printf("[ skipped  ] Ghostscript is not installed: only the screen's drawing is measured\n");
  }
  if (kv::ProgramExists("wmf2gd")) {
    const fs::path png = File("datasheet_WMF_libwmf_3200.png");
    int code = -1;
    Capture({"wmf2gd", "-t", "png", "--maxwidth=3200", "--maxheight=6000", "--maxpect", "-o", png.string(),
             File("datasheet_WMF.wmf").string()},
            work->Path(), &code);
    renderings.emplace_back("WMF/libwmf", QImage(QString::fromStdString(png.string())));
  }
  std::size_t shown = 0;
  for (auto& [kind, image] : renderings) {
    ASSERT_FALSE(image.isNull()) << kind;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const double perUnit = InkOf(gray).Width() / refWidth;
    const std::vector<int> borders = RowBorders(gray);
    ASSERT_GT(borders.size(), index + 1) << kind << ": the row borders were not found";
    const std::vector<TValueClearance> values = BusValueClearances(gray, perUnit, borders[index], borders[index + 1]);
    // The row as each tool drew it, for people to look at.
    std::string file = "datasheet_ADDR_" + kind + ".png";
    std::replace(file.begin(), file.end(), '/', '_');
    gray.copy(0, borders[index], gray.width(), borders[index + 1] - borders[index] + 1).save(QString::fromStdString(File(file).string()));
    KeepCopy(File(file));
    double least = 1e9;
    std::string each;
    for (const TValueClearance& v : values) {
      least = std::min({least, v.left, v.right});
      char one[64];
      std::snprintf(one, sizeof one, " %.0f:%.1f|%.1f", v.x, v.left, v.right);
      each += one;
    }
    std::printf("[ figures  ] datasheet %-10s %zu values of ADDR, %.1f pixels a unit, white beside them%s\n", kind.c_str(),
                values.size(), perUnit, each.c_str());
    if (kind == "screen") {
      shown = values.size();
      // The fixture's 28 values but the last, which its row leaves open,
      // and the one that a time break's symbol would cover.
      EXPECT_GE(shown, 26u);
    } else {
      EXPECT_EQ(values.size(), shown) << kind << ": a value is missing or runs into a crossing";
    }
    for (const TValueClearance& v : values) {
      EXPECT_GE(v.left, 0.5) << kind << ": the value at " << v.x << " units nearly touches the line on its left";
      EXPECT_GE(v.right, 0.5) << kind << ": the value at " << v.x << " units nearly touches the line on its right";
    }
  }
}

// The clipboard's pictures: an enhanced metafile that desktop programs
// paste as a vector picture, and the same picture as an image, both of the
// whole diagram; the user's print settings stay as they were.
// Every text of the EMF advances letter by letter as its font does: the
// advances of a text record are the font's own widths of each letter in
// its place (a width split evenly over the letters spaces "Title" as
// "Ti t l e"), and they add up to the text's width in that font.
TEST_F(PictureFormats, EmfTextsAdvanceAsTheirFontDoes) {
  const std::string emf = Slurp(File("datasheet_EMF.emf"));
  ASSERT_GT(emf.size(), 88u);
  std::map<std::uint32_t, LOGFONT> fonts;
  const LOGFONT* selected = nullptr;
  int texts = 0, checked = 0;
  for (std::size_t at = 0; at + 8 <= emf.size();) {
    const std::uint32_t type = U32(emf, at), size = U32(emf, at + 4);
    if (size < 8 || at + size > emf.size()) break;
    if (type == 82) {  // EMR_EXTCREATEFONTINDIRECTW
      LOGFONT lf{};
      lf.lfHeight = S32(emf, at + 12);
      lf.lfWeight = S32(emf, at + 28);
      lf.lfItalic = std::uint8_t(emf[at + 32]);
      lf.lfPitchAndFamily = std::uint8_t(emf[at + 39]);
      for (int i = 0; i < 31; ++i) lf.lfFaceName[i] = char(emf[at + 40 + 2 * std::size_t(i)]);
      fonts[U32(emf, at + 8)] = lf;
    } else if (type == 38 || type == 39 || type == 40 || type == 95) {
      // A pen or brush made, or an object deleted: its handle is no font.
      if (auto f = fonts.find(U32(emf, at + 8)); f != fonts.end() && &f->second != selected) fonts.erase(f);
    } else if (type == 37) {  // EMR_SELECTOBJECT
      const std::uint32_t handle = U32(emf, at + 8);
      // A stock font (the high bit and its index) is not measured here.
      if (auto f = fonts.find(handle); f != fonts.end()) selected = &f->second;
      else if ((handle & 0x80000000u) && (handle & 0x7FFFFFFFu) >= 10 && (handle & 0x7FFFFFFFu) <= 17) selected = nullptr;
    } else if (type == 84 && selected) {  // EMR_EXTTEXTOUTW
      const std::uint32_t n = U32(emf, at + 44), offString = U32(emf, at + 48), offDx = U32(emf, at + 72);
      QString text;
      for (std::uint32_t i = 0; i < n; ++i) text += QChar(char16_t(std::uint16_t(S16(emf, at + offString + 2 * i))));
      const QFontMetrics& metrics = kv::qt::FontEntry(*selected)->metrics;
      ++texts;
      if (n >= 4) {
        ++checked;
        int sum = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
          const int dx = S32(emf, at + offDx + 4 * i);
          const int own = metrics.horizontalAdvance(text.left(int(i) + 1)) - metrics.horizontalAdvance(text.left(int(i)));
          EXPECT_NEAR(dx, own, 1) << text.toStdString() << " letter " << i;
          sum += dx;
        }
        EXPECT_NEAR(sum, metrics.horizontalAdvance(text), 1)
            << text.toStdString() << " in " << selected->lfFaceName << " of height " << selected->lfHeight;
      }
    }
    at += size;
  }
  std::printf("[ figures  ] datasheet EMF  %d text records, %d of 4 letters or more checked\n", texts, checked);
  EXPECT_GT(checked, 10);
}

TEST_F(PictureFormats, TheClipboardGetsAVectorPictureBesideTheImage) {
  TDgmView& view = *GetDgmView();
  ASSERT_TRUE(view.OpenFile((std::string(KV_TEST_DATA_DIR) + "/print/datasheet.tim").c_str(), 1000));
  TTimingPrintSettings& settings = GetOptions()->PrintSettings;
  const int kindBefore = settings.PrintTo;
  const std::string fileBefore = static_cast<const char*>(settings.PrintFileName);
  TClipboardPicture picture;
  ASSERT_TRUE(RenderClipboardPicture(view.DrawWnd->Core(), settings, picture)) << picture.error;
  EXPECT_EQ(settings.PrintTo, kindBefore);
  EXPECT_EQ(static_cast<const char*>(settings.PrintFileName), fileBefore);
  // An EMF: its header record, its signature " EMF", its frame as wide as
  // the picture file of the same kind.
  ASSERT_GT(picture.emf.size(), 88u);
  EXPECT_EQ(U32(picture.emf, 0), 1u);
  EXPECT_EQ(picture.emf.compare(40, 4, " EMF"), 0);
  const std::string file = Slurp(File("datasheet_EMF.emf"));
  EXPECT_NEAR(EmfBox(picture.emf).Width(), EmfBox(file).Width(), 2);
  EXPECT_NEAR(EmfBox(picture.emf).Height(), EmfBox(file).Height(), 2);
  // Its texts are UTF-16 text records: the labels are in it.
  std::string letters;
  for (std::size_t i = 0; i + 1 < picture.emf.size(); i += 2)
    if (picture.emf[i + 1] == 0 && std::isprint(static_cast<unsigned char>(picture.emf[i]))) letters += picture.emf[i];
  for (const char* word : {"CLK", "EN to DATA", "note below the last row"})
    EXPECT_NE(letters.find(word), std::string::npos) << word;
  QImage image;
  ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(picture.png.data()), int(picture.png.size()), "PNG"));
  EXPECT_EQ(image.size(), QImage(QString::fromStdString(File("datasheet_PNG.png").string())).size());
}
TEST_F(PictureFormats, FiveHundredRows) { CheckDiagram("tall"); }

}  // namespace
