// A text far below the last row, where the screen shows it after a scroll,
// is in every picture of the diagram, inside the picture's frame: the
// pictures are written through the print dialog as a user writes them, and
// real readers render them (Ghostscript for EPS, LibreOffice for the
// metafiles and CGM, Qt's readers for the raster images).
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagramstory.h"
#include "options/printsettings.h"
#include "platform/process.h"
#include "print/ui/printdialogs.h"
#include "view/ui/dgmwindow.h"

namespace fs = std::filesystem;

namespace {

class PictureBottomE2E : public apptest::TDiagramStory {
 protected:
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
};

// The rows of the picture that hold ink (not nearly white), top and bottom.
bool InkRows(const QImage& source, int& top, int& bottom) {
  const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  top = -1;
  bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x)
      if (line[x] < 160) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  }
  return top >= 0;
}

TEST_F(PictureBottomE2E, ATextFarBelowTheLastRowIsInEveryPicture) {
  // The example's rows take nine slots; the note lies thirty below them.
  std::string text = kvtest::ReadFile(apptest::kExample);
  text += "\nTEXT\t\"gypsy note far below\"\nTextRTF\t\"\"\nYSLOT\t40.000000\nTIME\t30\nFONT\tDEFAULT\n!\n";
  const std::string tim = home.File("below.tim");
  kvtest::WriteFile(tim, text);
  Start({QString::fromStdString(tim)}, true);

  struct Kind {
    int kind;
    const char* reader;  // "qt", "gs" or "soffice"
  };
  // LibreOffice lays a CGM picture taller than its page out cut at the
  // page's foot: the CGM file is judged by what it declares (below).
  const std::vector<Kind> kinds = {{kPrintToPng, "qt"},      {kPrintToJpeg, "qt"}, {kPrintToEps, "gs"},
                                   {kPrintToWmf, "soffice"}, {kPrintToEmf, "soffice"}};
  std::vector<std::string> offices;
  for (const Kind& k : kinds) {
    const std::string extension = PrintToExtension(k.kind);
    const std::string out = home.File("below-" + extension.substr(1) + extension);
    Print(k.kind, out);
    ASSERT_TRUE(fs::exists(out)) << out;
    std::error_code ignored;  // the file itself, for people to look at
    fs::copy_file(out, kvtest::OutputDir() + "/picture-bottom" + extension, fs::copy_options::overwrite_existing,
                  ignored);
    if (std::string(k.reader) == "soffice") offices.push_back(out);
  }
  const bool gs = kv::ProgramExists("gs"), office = kv::ProgramExists("soffice");
  if (gs) {
    const kv::TProcessResult r =
        kv::RunProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r96",
                        "-sOutputFile=" + home.File("below-eps.png"), home.File("below-eps.eps")},
                       60000, home.File("gs.log"), home.File("gs.log"));
    ASSERT_TRUE(r.started && r.exitCode == 0) << kvtest::ReadFile(home.File("gs.log"));
  }
  if (office) {
    std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + home.File("lo"), "--headless",
                                     "--norestore", "--convert-to", "png", "--outdir", home.File("office")};
    argv.insert(argv.end(), offices.begin(), offices.end());
    kv::RunProcess(argv, 120000, home.File("lo.log"), home.File("lo.log"));
  }
  for (const Kind& k : kinds) {
    const std::string extension = PrintToExtension(k.kind);
    SCOPED_TRACE(extension);
    const std::string stem = "below-" + extension.substr(1);
    std::string picture = home.File(stem + extension);
    if (std::string(k.reader) == "gs") {
      if (!gs) continue;
      picture = home.File("below-eps.png");
    } else if (std::string(k.reader) == "soffice") {
      if (!office) continue;
      picture = home.File("office/" + stem + ".png");
    }
    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull()) << picture;
    std::error_code ignored;
    fs::copy_file(picture, kvtest::OutputDir() + "/picture-bottom" + extension + ".png",
                  fs::copy_options::overwrite_existing, ignored);
    int top = 0, bottom = 0;
    ASSERT_TRUE(InkRows(image, top, bottom)) << picture;
    // The rows end in the upper third; the note's ink lies far below them
    // and ends inside the picture, above its frame's bottom edge.
    EXPECT_GT(bottom, image.height() * 3 / 4) << "the note below the last row is missing: " << picture;
    EXPECT_LT(bottom, image.height() - 1) << "the note is cut at the picture's edge: " << picture;
  }
  // The CGM's text lies inside its picture's extent (y counts up from the
  // foot of the picture there; a text below the extent is put at 0).
  Print(kPrintToCgm, home.File("below.cgm"));
  const std::string cgm = kvtest::ReadFile(home.File("below.cgm"));
  const std::size_t note = cgm.find("gypsy note far below");
  ASSERT_NE(note, std::string::npos);
  ASSERT_GT(note, 6u);
  auto word = [&](std::size_t at) { return (static_cast<unsigned char>(cgm[at]) << 8) | static_cast<unsigned char>(cgm[at + 1]); };
  const int textY = word(note - 5);  // x, y, final flag, count, then the letters
  EXPECT_GT(textY, 5) << "the note is put at the CGM picture's foot, outside its extent";
  if (!gs || !office) GTEST_SKIP() << "Ghostscript or LibreOffice is not installed; some pictures were not judged";
}

}  // namespace
