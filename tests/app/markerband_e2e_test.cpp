// The labels of markers fixed to a time are written in a band of their own
// between the time ruler and the rows, on screen and in the pictures: the
// diagram with labels is the diagram without them with that band put in,
// every row's pixels the same.  The pictures are written through the print
// dialog as a user writes them; Ghostscript renders the EPS.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <algorithm>
#include <string>
#include <tuple>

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
// gives every marker the comment, which is empty: no label at all.
std::string Markers(bool labels) {
  struct {
    const char* name;
    const char* time;
    const char* shows;
    const char* type;
  } marks[] = {{"END", "200000", "5", "End Diagram"},
               {"MARK0", "30000", "5", "Documentation"},
               {"STROBE", "70000", "0", "Documentation"},
               {"NEAR", "72000", "0", "Documentation"}};
  std::string text = kvtest::ReadFile(apptest::kExample);
  // The example's own End Diagram marker is written again below, so that
  // it shows a label or none with the others.
  const std::size_t end = text.find("MARKER\tEND\n");
  text.erase(end, text.find("!\n", end) + 2 - end);
  for (const auto& m : marks) {
    text += std::string("\nMARKER\t") + m.name + "\nTIME\t" + m.time + ".000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t" +
            (labels ? m.shows : "6") + "\nMARKERTYPE\t" + m.type +
            "\nWHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n";
  }
  return text;
}

// Over the narrower picture's width: a label right of the diagram's end
// widens the picture that has it.
bool SameRows(const QImage& a, int fromA, const QImage& b, int fromB, int count) {
  const int width = std::min(a.width(), b.width());
  for (int y = 0; y < count; ++y)
    for (int x = 0; x < width; ++x)
      if (a.pixel(x, fromA + y) != b.pixel(x, fromB + y)) return false;
  return true;
}

int Ink(const QImage& image, int top, int bottom) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  int n = 0;
  for (int y = std::max(0, top); y < std::min(bottom, grey.height()); ++y) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) n += line[x] < 160;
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

class MarkerBandE2E : public apptest::TDiagramStory {
 protected:
  struct TShot {
    QImage ruler, rows, png, eps;
  };

  void Print(int kind, const std::string& file) {
    dialogs.Answer([kind, file](QDialog& d) {
      auto* kinds = d.findChild<QComboBox*>(kv::print::ControlName(543));
      kinds->setCurrentIndex(kind);
      emit kinds->activated(kind);
      if (auto* name = d.findChild<QLineEdit*>(kv::print::ControlName(27))) name->setText(QString::fromStdString(file));
      return kv::kDialogOk;
    });
    run->Trigger(22);  // File > Print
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
    const std::string out = kvtest::OutputDir() + "/marker-band-" + stem;
    shot.ruler.save(QString::fromStdString(out + "-ruler.png"));
    shot.rows.save(QString::fromStdString(out + "-rows.png"));
    Print(kPrintToPng, home.File(stem + ".png"));
    shot.png = QImage(QString::fromStdString(home.File(stem + ".png")));
    shot.png.save(QString::fromStdString(out + ".png"));
    Print(kPrintToEps, home.File(stem + ".eps"));
    QFile::remove(QString::fromStdString(out + ".eps"));
    QFile::copy(QString::fromStdString(home.File(stem + ".eps")), QString::fromStdString(out + ".eps"));
    if (kv::ProgramExists("gs")) {
      const kv::TProcessResult r =
          // On a whole page at 150 dpi each of the picture's units is one
          // pixel and its top lies on a whole pixel, so that the two
          // pictures' pixels can be compared.
          kv::RunProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r150",
                          "-sOutputFile=" + home.File(stem + "-eps.png"), home.File(stem + ".eps")},
                         60000, home.File("gs.log"), home.File("gs.log"));
      EXPECT_TRUE(r.started && r.exitCode == 0) << kvtest::ReadFile(home.File("gs.log"));
      shot.eps = QImage(QString::fromStdString(home.File(stem + "-eps.png")));
      shot.eps.save(QString::fromStdString(out + "-eps.png"));
    }
    run.reset();
    return shot;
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

  // The pictures: the same band, between the time line and the rows.
  for (const auto& [name, a, b] : {std::tuple<const char*, const QImage&, const QImage&>{"PNG", with.png, without.png},
                                   {"EPS", with.eps, without.eps}}) {
    SCOPED_TRACE(name);
    if (a.isNull() && b.isNull() && std::string(name) == "EPS") continue;
    ASSERT_FALSE(a.isNull() || b.isNull());
    int top = 0, height = 0;
    EXPECT_TRUE(BandPutIn(a, b, top, height));
    EXPECT_GT(Ink(Trimmed(a), top, top + height), 40) << "no label in the picture's band";
  }
  if (!kv::ProgramExists("gs")) GTEST_SKIP() << "Ghostscript is not installed; the EPS was not judged";
}

}  // namespace
