// The labels of markers fixed to a time are written in a band of their own
// between the time ruler and the rows, on screen and in the pictures: the
// diagram with labels is the diagram without them with that band put in,
// every row the same.  The pictures are written through the print dialog as
// a user writes them, in every kind the dialog offers, and their real
// readers render them: Qt's for the raster images, Ghostscript for EPS and
// the PDF printer's file, LibreOffice for WMF, EMF and CGM.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagramstory.h"
#include "options/printsettings.h"
#include "platform/process.h"
#include "print/ui/printdialogs.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"

namespace {

// MARK0 at the global default (the style's choice, a type label, is empty
// for a documentation mark: it shows its name), STROBE and NEAR by name and
// so close that NEAR's label takes the band's second line.  `labels` off
// gives every marker the comment, which is empty: no label at all.  The End
// Diagram marker shows none in either, so that both pictures are as wide and
// a reader that fits a picture to its page gives both one scale.
std::string Markers(bool labels) {
  struct {
    const char* name;
    const char* time;
    const char* shows;
    const char* type;
  } marks[] = {{"END", "200000", "6", "End Diagram"},
               {"MARK0", "30000", "5", "Documentation"},
               {"STROBE", "70000", "0", "Documentation"},
               {"NEAR", "72000", "0", "Documentation"}};
  std::string text = kvtest::ReadFile(apptest::kExample);
  // The example's own End Diagram marker is written again below, so that
  // it shows no label in either picture.
  const std::size_t end = text.find("MARKER\tEND\n");
  text.erase(end, text.find("!\n", end) + 2 - end);
  for (const auto& m : marks) {
    text += std::string("\nMARKER\t") + m.name + "\nTIME\t" + m.time + ".000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t" +
            (labels ? m.shows : "6") + "\nMARKERTYPE\t" + m.type +
            "\nWHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n";
  }
  return text;
}

// Over the narrower picture's width.
bool SameRows(const QImage& a, int fromA, const QImage& b, int fromB, int count) {
  const int width = std::min(a.width(), b.width());
  for (int y = 0; y < count; ++y)
    for (int x = 0; x < width; ++x)
      if (a.pixel(x, fromA + y) != b.pixel(x, fromB + y)) return false;
  return true;
}

// Pixels darker than `dark` in the rows from top to bottom.
int Ink(const QImage& image, int top, int bottom, int dark = 160) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  int n = 0;
  for (int y = std::max(0, top); y < std::min(bottom, grey.height()); ++y) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) n += line[x] < dark;
  }
  return n;
}

// The picture without the white rows above and below its ink.
QImage Trimmed(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  auto blank = [&](int y) {
    for (int x = 0; x < rgb.width(); ++x)
      if (rgb.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
  };
  int top = 0, bottom = rgb.height();
  while (top < bottom && blank(top)) ++top;
  while (bottom > top && blank(bottom - 1)) --bottom;
  return rgb.copy(0, top, rgb.width(), bottom - top);
}

// `with` is `without` with a band of rows put in: the rows above it and
// those below it are the same.  The band's top and height are returned.
::testing::AssertionResult BandPutIn(const QImage& withPicture, const QImage& withoutPicture, int& top, int& height) {
  const QImage with = Trimmed(withPicture), without = Trimmed(withoutPicture);
  height = with.height() - without.height();
  if (height <= 0) return ::testing::AssertionFailure() << "no band: " << with.height() << " rows against " << without.height();
  top = 0;
  while (top < without.height() && SameRows(with, top, without, top, 1)) ++top;
  if (top == 0) return ::testing::AssertionFailure() << "the pictures differ from their first row";
  // Without the band the ruler's ticks end on the rows' top line, and a
  // PostScript stroke covers the pixels of its end point: that one row is
  // left out (a label is a dozen rows high).
  for (int y = top + 1; y < without.height(); ++y)
    if (!SameRows(with, y + height, without, y, 1)) {
      int x = 0;
      while (with.pixel(x, y + height) == without.pixel(x, y)) ++x;
      return ::testing::AssertionFailure() << "below the band at " << top << " (" << height
                                           << " rows) the pictures differ from row " << y << ", column " << x
                                           << ": a label is written over the rows";
    }
  return ::testing::AssertionSuccess();
}

// A page without its header line (the diagram's path and the time of the
// print), which differs between two prints of two files.
QImage BelowHeader(const QImage& page) {
  if (page.isNull()) return page;
  int y = 0;
  while (y < page.height() && Ink(page, y, y + 1) == 0) ++y;
  while (y < page.height() && Ink(page, y, y + 1) > 0) ++y;
  return page.copy(0, y, page.width(), page.height() - y);
}

// How much ink a row holds, in pixels' worth: a pixel of half grey is half
// a pixel.  A smoothed picture spreads a line over two rows as the line
// happens to fall, but the ink of the two stays what the line's is.
double InkOf(const QImage& grey, int y) {
  const uchar* line = grey.constScanLine(y);
  double ink = 0;
  for (int x = 0; x < grey.width(); ++x) ink += (255 - line[x]) / 255.0;
  return ink;
}

// For a picture that a reader renders with its own smoothing or losses,
// where single rows of pixels cannot be compared: the picture's rows begin
// at the frame's top line, the first row dark across most of the picture.
// `with` is `without` with a band put in when the stretch above the frame is
// taller, the labels' ink (`labels`) lies there, and the rows from the frame
// down hold the ink they hold without labels, give or take far less than a
// label's.
::testing::AssertionResult BandPutInByInk(const QImage& withPicture, const QImage& withoutPicture, double& labels) {
  struct TParts {
    int height = 0;  // from the first dark row to the frame
    double above = 0, rows = 0;
  };
  auto parts = [](const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> dark;
    for (int y = 0; y < grey.height(); ++y) dark.push_back(Ink(grey, y, y + 1));
    const int most = *std::max_element(dark.begin(), dark.end());
    const int first = int(std::find_if(dark.begin(), dark.end(), [](int n) { return n > 0; }) - dark.begin());
    const int frame = int(std::find_if(dark.begin(), dark.end(), [&](int n) { return n >= most * 6 / 10; }) - dark.begin());
    TParts p;
    p.height = frame - first;
    for (int y = first; y < grey.height(); ++y) (y < frame ? p.above : p.rows) += InkOf(grey, y);
    return p;
  };
  const TParts with = parts(withPicture), without = parts(withoutPicture);
  labels = with.above - without.above;
  if (with.height <= without.height)
    return ::testing::AssertionFailure() << "no band: " << with.height << " rows above the frame against "
                                         << without.height;
  if (std::abs(with.rows - without.rows) > std::max(0.0, labels) / 4)
    return ::testing::AssertionFailure() << "the rows hold " << with.rows << " pixels of ink with labels against "
                                         << without.rows << " without, and the band " << labels
                                         << ": a label is written over the rows";
  return ::testing::AssertionSuccess();
}

class MarkerBandE2E : public apptest::TDiagramStory {
 protected:
  struct TShot {
    QImage ruler, rows, labelPane;
  };

  void Print(int kind, const std::string& file) {
    dialogs.Answer([kind, file](QDialog& d) {
      auto* kinds = d.findChild<QComboBox*>(kv::print::ControlName(543));
      kinds->setCurrentIndex(kind);
      emit kinds->activated(kind);
      if (auto* name = d.findChild<QLineEdit*>(kv::print::ControlName(27)); name && kind != kPrintToPrinter)
        name->setText(QString::fromStdString(file));
      return kv::kDialogOk;
    });
    run->Trigger(22);  // File > Print
  }

  // The name of a stem's picture of a kind: the printer's is the PDF named
  // after the diagram, beside it.
  std::string Picture(const std::string& stem, int kind) {
    return home.File(stem + (kind == kPrintToPrinter ? std::string(".pdf") : PrintToExtension(kind)));
  }

  TShot Take(bool labels) {
    const std::string stem = labels ? "labels" : "plain";
    const std::string tim = home.File(stem + ".tim");
    kvtest::WriteFile(tim, Markers(labels));
    Start({QString::fromStdString(tim)}, true);
    // The band is laid out by the first paint; the panes make room after it.
    for (int i = 0; i < 5; ++i) {
      GetDgmView()->DrawWnd->repaint();
      QApplication::processEvents();
    }
    TShot shot;
    shot.ruler = GetDgmView()->TimeLine->grab().toImage();
    shot.rows = GetDgmView()->DrawWnd->grab().toImage();
    shot.labelPane = GetDgmView()->LabelPane->grab().toImage();
    const std::string out = kvtest::OutputDir() + "/marker-band-" + stem;
    shot.ruler.save(QString::fromStdString(out + "-ruler.png"));
    shot.rows.save(QString::fromStdString(out + "-rows.png"));
    shot.labelPane.save(QString::fromStdString(out + "-labelpane.png"));
    for (const TFormat& f : kFormats) {
      const std::string file = Picture(stem, f.kind);
      Print(f.kind, file);
      EXPECT_TRUE(QFile::exists(QString::fromStdString(file))) << f.name << ": " << file;
      const std::string copy = out + (f.kind == kPrintToPrinter ? std::string(".pdf") : PrintToExtension(f.kind));
      QFile::remove(QString::fromStdString(copy));
      QFile::copy(QString::fromStdString(file), QString::fromStdString(copy));
    }
    run.reset();
    return shot;
  }

  struct TFormat {
    const char* name;
    int kind;
    const char* reader;  // "qt", "tiff" (libtiff's tifftopnm), "gs" or "soffice"
    bool exact;          // rendered without smoothing or losses
  };
  static constexpr TFormat kFormats[] = {
      {"PNG", kPrintToPng, "qt", true},          {"TIFF", kPrintToTiff, "tiff", true},
      {"JPEG", kPrintToJpeg, "qt", false},       {"EPS", kPrintToEps, "gs", true},
      {"PDF", kPrintToPrinter, "gs", false},     {"WMF", kPrintToWmf, "soffice", false},
      {"EMF", kPrintToEmf, "soffice", false},    {"CGM", kPrintToCgm, "soffice", false}};

  // The picture of a stem as its reader renders it; null when the reader is
  // not installed.
  QImage Rendered(const std::string& stem, const TFormat& f) {
    const std::string file = Picture(stem, f.kind);
    const std::string reader = f.reader;
    std::string png = file;
    if (reader == "gs") {
      if (!kv::ProgramExists("gs")) return QImage();
      png = file + ".png";
      // EPS: on a whole page at 150 dpi each of the picture's units is one
      // pixel and its top lies on a whole pixel, so that the two pictures'
      // pixels can be compared.
      const kv::TProcessResult r = kv::RunProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                                   "-r150", "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + png, file},
                                                  60000, home.File("gs.log"), home.File("gs.log"));
      EXPECT_TRUE(r.started && r.exitCode == 0) << kvtest::ReadFile(home.File("gs.log"));
    } else if (reader == "tiff") {
      if (!kv::ProgramExists("tifftopnm")) return QImage();
      png = file + ".ppm";
      const kv::TProcessResult r = kv::RunProcess({"tifftopnm", file}, 60000, png, home.File("tiff.log"));
      EXPECT_TRUE(r.started && r.exitCode == 0) << kvtest::ReadFile(home.File("tiff.log"));
    } else if (reader == "soffice") {
      if (!kv::ProgramExists("soffice")) return QImage();
      const std::string base = file.substr(file.rfind('/') + 1);
      png = home.File("office/" + base.substr(0, base.rfind('.')) + "-" + base.substr(base.rfind('.') + 1) + ".png");
    }
    const QImage image(QString::fromStdString(png));
    image.save(QString::fromStdString(kvtest::OutputDir() + "/marker-band-" + stem + "-" + f.name + ".png"));
    return image;
  }

  // One LibreOffice run renders every metafile of both diagrams; each is
  // copied first under a name that keeps the kind, as LibreOffice names its
  // PNG after the file's stem alone.
  void RenderMetafiles() {
    if (!kv::ProgramExists("soffice")) return;
    std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + home.File("lo"), "--headless",
                                     "--norestore", "--convert-to", "png", "--outdir", home.File("office")};
    for (const char* stem : {"labels", "plain"})
      for (const TFormat& f : kFormats) {
        if (std::string(f.reader) != "soffice") continue;
        const std::string extension = PrintToExtension(f.kind);
        const std::string named = home.File(std::string(stem) + "-" + extension.substr(1) + extension);
        QFile::remove(QString::fromStdString(named));
        QFile::copy(QString::fromStdString(Picture(stem, f.kind)), QString::fromStdString(named));
        argv.push_back(named);
      }
    const kv::TProcessResult r = kv::RunProcess(argv, 120000, home.File("lo.log"), home.File("lo.log"));
    EXPECT_TRUE(r.started && r.exitCode == 0) << kvtest::ReadFile(home.File("lo.log"));
  }
};

TEST_F(MarkerBandE2E, LabelsOfMarkersFixedToATimeAreWrittenAboveTheRowsOnScreenAndInThePictures) {
  const TShot with = Take(true);
  const TShot without = Take(false);

  // Screen: the ruler grows by the band and keeps its ticks and times; the
  // waveform window's rows are the same pixels with labels or without.
  const int band = with.ruler.height() - without.ruler.height();
  EXPECT_GT(band, 0) << "no marker band under the ruler";
  EXPECT_TRUE(SameRows(with.ruler, 0, without.ruler, 0, without.ruler.height())) << "the ruler itself changed";
  EXPECT_GT(Ink(with.ruler, without.ruler.height(), with.ruler.height()), 40) << "no label in the band";
  const int common = std::min(with.rows.height(), without.rows.height());
  EXPECT_TRUE(SameRows(with.rows, 0, without.rows, 0, common)) << "a label is written into the waveform window";
  // Beside the band the label pane shows the band's white, as the ruler
  // does, from the readout above it to the names below it.
  const int header = TDiagramPane::HeaderHeight();
  const QRgb ruler = with.ruler.pixel(1, header + band / 2);
  int greyAt = -1;
  for (int y = header + 1; y < header + band - 1 && greyAt < 0; ++y)
    for (int x : {1, with.labelPane.width() / 2, with.labelPane.width() - 2})
      if (with.labelPane.pixel(x, y) != ruler) greyAt = y;
  EXPECT_EQ(greyAt, -1) << "the label pane's part of the band differs from the ruler's band at row " << greyAt;

  // The pictures: the same band, between the time line and the rows.
  RenderMetafiles();
  std::string unread;
  for (const TFormat& f : kFormats) {
    SCOPED_TRACE(f.name);
    QImage a = Rendered("labels", f), b = Rendered("plain", f);
    if (f.kind == kPrintToPrinter) a = BelowHeader(a), b = BelowHeader(b);
    if (a.isNull() && b.isNull() && std::string(f.reader) != "qt") {
      unread += std::string(" ") + f.name;
      continue;
    }
    ASSERT_FALSE(a.isNull() || b.isNull());
    int top = 0, height = 0;
    double labelInk = 0;
    if (f.exact) {
      EXPECT_TRUE(BandPutIn(a, b, top, height));
      labelInk = Ink(Trimmed(a), top, top + height);
    } else {
      EXPECT_TRUE(BandPutInByInk(a, b, labelInk));
    }
    EXPECT_GT(labelInk, 40) << "no label in the picture's band";
  }
  if (!unread.empty()) GTEST_SKIP() << "tifftopnm, Ghostscript or LibreOffice is not installed; not judged:" << unread;
}

}  // namespace
