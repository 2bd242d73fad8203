// Lines of one kind have one width in an EPS picture: the window box of an
// exact sample is a box one unit wide, and Ghostscript draws its outline as
// wide as a plain line of the same pen, as the screen does.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "graphics/epsdevice.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace {

// The widths of the dark runs across one row of a picture, left to right.
std::vector<int> DarkRuns(const QImage& source, int y) {
  const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  std::vector<int> runs;
  int start = -1;
  for (int x = 0; x <= image.width(); ++x) {
    const bool dark = x < image.width() && image.constScanLine(y)[x] < 128;
    if (dark && start < 0) start = x;
    if (!dark && start >= 0) runs.push_back(x - start), start = -1;
  }
  return runs;
}

TEST(EpsLines, AOneUnitBoxIsOneLineOfThePensWidth) {
  if (!kv::ProgramExists("gs")) GTEST_SKIP() << "Ghostscript is not installed (make deps installs it); skipping";
  kvtest::TTempDir dir;
  const std::string eps = dir.File("stem.eps");
  {
    TEPSGD gd(eps.c_str());
    gd.SetBoundingBox(TRect(0, 0, 150, 70));
    gd.SelectStockObject(BLACK_PEN);
    gd.MoveTo(50, 10);  // a parameter's plain stem
    gd.LineTo(50, 60);
    gd.SelectStockObject(HOLLOW_BRUSH);
    gd.Rectangle(100, 10, 101, 60);  // an exact sample's window box
    ASSERT_EQ(gd.EndDoc(), 1);
    ASSERT_TRUE(gd.Finish()) << gd.Error();
  }
  const std::string png = dir.File("stem.png"), log = dir.File("gs.log");
  const kv::TProcessResult r = kv::RunProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                               "-sDEVICE=pnggray", "-r600", "-sOutputFile=" + png, eps},
                                              60000, log, log);
  ASSERT_TRUE(r.started && r.exitCode == 0) << kvtest::ReadFile(log);
  const QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  const std::vector<int> runs = DarkRuns(page, page.height() / 2);
  ASSERT_EQ(runs.size(), 2u) << "the stem and the box, each one line";
  EXPECT_NEAR(runs[1], runs[0], 1) << "the box is " << runs[1] << " pixels wide, the line " << runs[0];
}

}  // namespace
