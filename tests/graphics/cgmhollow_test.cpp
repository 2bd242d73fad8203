// A hollow shape in a CGM picture shows its outline in a real reader: the
// sample's circle is drawn with the null brush after a white fill, and
// LibreOffice draws a hollow area's boundary in the fill colour.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "graphics/cgmgd.h"
#include "metafile_fixture.h"
#include "support/testutil.h"

namespace {

TEST(CgmHollow, LibreOfficeDrawsTheOutlineOfACircleAfterAWhiteFill) {
  if (fixture::Soffice().empty())
    GTEST_SKIP() << "soffice (LibreOffice) is not installed (make deps installs it); skipping";
  kvtest::TTempDir work;
  const std::string cgm = work.File("hollow.cgm");
  {
    TCGMGD gd(cgm.c_str());
    gd.SetBoundingBox(TRect(0, 0, 200, 100));
    // A white area, as the drawing clears a row before it draws in it.
    gd.SelectStockObject(WHITE_PEN);
    gd.SelectStockObject(WHITE_BRUSH);
    TPoint area[4] = {{5, 5}, {195, 5}, {195, 95}, {5, 95}};
    gd.Polygon(area, 4);
    // The sample's circle: the black pen, no fill.
    gd.SelectStockObject(BLACK_PEN);
    gd.SelectStockObject(NULL_BRUSH);
    gd.Ellipse(80, 30, 120, 70);
    ASSERT_EQ(gd.EndDoc(), 1) << gd.WriteError();
  }
  std::string log;
  ASSERT_TRUE(fixture::ConvertWithLibreOffice({cgm}, work.Path(), &log)) << log;
  const std::string png = work.File("hollow.png");
  TRect ink;
  const int dark = fixture::DarkPixels(png, &ink);
  std::error_code ignored;
  std::filesystem::copy_file(png, fixture::OutputDir() + "/cgm-hollow-circle.png",
                             std::filesystem::copy_options::overwrite_existing, ignored);
  ASSERT_GT(dark, 0) << "no circle in " << png << "; " << log;
  // The ring only: a round outline, its middle left white.
  EXPECT_NEAR(static_cast<double>(ink.Width()) / ink.Height(), 1.0, 0.15) << png;
  QImage image(QString::fromStdString(png));
  const QPoint middle((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2);
  EXPECT_GT(qGray(image.pixel(middle)), 200) << "the circle is hollow";
}

}  // namespace
