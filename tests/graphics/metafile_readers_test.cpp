// The diagram fixture written by the file devices, judged by real readers:
// LibreOffice (one headless run for every format) converts the CGM and the
// EMF to pictures, and libwmf reads the WMF (see wmfgd_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/cgmgd.h"
#include "graphics/emfgd.h"
#include "metafile_fixture.h"
#include "support/testutil.h"

namespace {

TEST(RealReaders, LibreOfficeDrawsTheCgmAndEmfFixtures) {
  if (fixture::Soffice().empty())
    GTEST_SKIP() << "soffice (LibreOffice) is not installed (make deps installs it); skipping";
  // The test binary runs in several processes at once (shards, the German
  // locale run); each converts in a folder of its own, since two LibreOffice
  // instances on one profile wait for each other, and keeps copies to look at.
  kvtest::TTempDir work;
  std::string out = work.Path();
  std::string cgm = out + "/fixture-cgm.cgm";
  {
    TCGMGD gd(cgm.c_str());
    gd.SetBoundingBox(TRect(0, 0, fixture::kWidth, fixture::kHeight));
    testing::internal::CaptureStdout();
    fixture::DrawDiagram(gd);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(gd.EndDoc(), 1) << gd.WriteError();
  }
  std::string emf = out + "/fixture-emf.emf";
  {
    TEMFGD gd(nullptr, emf.c_str());
    fixture::DrawDiagram(gd);
    ASSERT_EQ(gd.EndDoc(), 1) << gd.WriteError();
  }
  std::vector<std::string> files = {cgm, emf};
  for (const auto& f : files) std::filesystem::remove(out + "/" + std::filesystem::path(f).stem().string() + ".png");
  std::string log;
  ASSERT_TRUE(fixture::ConvertWithLibreOffice(files, out, &log)) << log;
  for (const auto& f : files) {
    std::string png = out + "/" + std::filesystem::path(f).stem().string() + ".png";
    TRect ink;
    int dark = fixture::DarkPixels(png, &ink);
    ASSERT_GT(dark, 0) << png << " was not made or is blank; " << log;
    // The drawing's 600 by 200 frame is inked with its 3:1 shape, and its
    // lines and texts are there.
    EXPECT_NEAR(static_cast<double>(ink.Width()) / ink.Height(), 3.0, 0.35) << png;
    EXPECT_GT(dark, 2000) << png;
    std::error_code ignored;  // a copy for people to look at, nothing the test needs
    std::filesystem::copy_file(png, fixture::OutputDir() + "/" + std::filesystem::path(png).filename().string(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
}

}  // namespace
