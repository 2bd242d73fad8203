// The options' own print settings: kept in the settings file and in the
// PROJECT block of every diagram file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "options/options.h"
#include "platform/msgbox.h"
#include "printtest.h"
#include "reader/fileparseimp.h"

namespace kvprint {
namespace {

// Checks that the print settings inside a TOptions survive two trips: through kelvane.ini, from
// one options object to the next, and through diagram text, written by printOn and read back by
// TFileParseImp. Each test points KELVANE_HOME at its own temporary folder before building the
// options. Change sets a fixed group of fields, and two tests apply it both to the options' record
// and to a fresh one, so that the second is the expected result.
class OptionsPrintSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("KELVANE_HOME");
    oldHome = old ? old : "";
    ::setenv("KELVANE_HOME", home.Path().c_str(), 1);
    savedPrefix = gImageViewAutoNamePrefix;
  }
  void TearDown() override {
    // The options go first, while KELVANE_HOME still names the temporary folder, because
    // destroying them writes the settings file.
    options.reset();
    ::setenv("KELVANE_HOME", oldHome.c_str(), 1);
    gImageViewAutoNamePrefix = savedPrefix;
  }
  static void Change(TTimingPrintSettings& s) {
    s.SignalRange = 1;
    s.PrintTo = kPrintToEps;
    s.AddPreviewToEPS = 1;
    TTimingPrintSettings::SetField(s.Header, "%f;;%d");
    TTimingPrintSettings::SetField(s.PrintFileName, "/work/cpu.eps");
    s.PrintImage = kPrintParameters;
  }

  kvtest::TTempDir home;
  std::string oldHome;
  TMyString savedPrefix;
  std::unique_ptr<TOptions> options;
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(OptionsPrintSettings, TheSettingsFileKeepsThemFromRunToRun) {
  options = std::make_unique<TOptions>();
  EXPECT_TRUE(options->PrintSettings == TTimingPrintSettings()) << "a first start has the defaults";
  Change(options->PrintSettings);
  gImageViewAutoNamePrefix = "SHOT";
  options->SaveIniOptions();
  options.reset();  // the settings file is written now
  EXPECT_NE(kvtest::ReadFile(home.File("kelvane.ini")).find("[TIMING_PRINT_SETTINGS]\nPrint Entire Time=YES\n"),
            std::string::npos);

  // Moved away from SHOT, so that the SHOT checked at the end can only have come from the file.
  gImageViewAutoNamePrefix = "VIEW";
  options = std::make_unique<TOptions>();
  TTimingPrintSettings expected;
  Change(expected);
  EXPECT_TRUE(options->PrintSettings == expected);
  EXPECT_STREQ(gImageViewAutoNamePrefix, "SHOT");
}

TEST_F(OptionsPrintSettings, TheProjectBlockCarriesThem) {
  options = std::make_unique<TOptions>();
  Change(options->PrintSettings);
  std::ostringstream file;
  file << kHeader70;
  options->printOn(file);
  std::string text = file.str();
  // After the library list, before the diagram's properties.
  std::size_t lib = text.find("LibPath\t");
  std::size_t first = text.find("EntireTime\tYES\n");
  std::size_t last = text.find("PrintImage\tPARAMETRS\n");
  std::size_t props = text.find("PROPS!");
  ASSERT_NE(first, std::string::npos) << text;
  // For a missing LibPath, find gives npos, the largest size_t, so this check fails then too.
  EXPECT_LT(lib, first);
  EXPECT_LT(last, props);

  // Back to the defaults, so that the values compared below must come from parsing the text.
  options->PrintSettings.StaticDefaults();
  std::istringstream in(text);
  TFileParseImp r;
  ASSERT_TRUE(r.OpenFromStream(in));
  EXPECT_TRUE(r.Parse());
  // The stream is a local variable of the test, so the reader must let go of it without deleting
  // it.
  r.CloseWithoutDeleting();
  EXPECT_TRUE(boxes.Shown().empty());
  TTimingPrintSettings expected;
  Change(expected);
  EXPECT_TRUE(options->PrintSettings == expected);
}

TEST_F(OptionsPrintSettings, StyleAndTestBenchBlocksPassThemOn) {
  options = std::make_unique<TOptions>();
  std::istringstream in(std::string(kHeader70) +
                        "STYLE\nFooter\tfrom the style\n!\n\n"
                        "DIAGRAMTESTBENCHSETTINGS\nScaleVert\t80\nCurrSelSigs\tYES\n!\n\n");
  TFileParseImp r;
  ASSERT_TRUE(r.OpenFromStream(in));
  EXPECT_TRUE(r.Parse());
  r.CloseWithoutDeleting();
  EXPECT_TRUE(boxes.Shown().empty()) << (boxes.Shown().empty() ? "" : boxes.Shown()[0].text);
  EXPECT_STREQ(options->PrintSettings.Footer, "from the style");
  EXPECT_STREQ(options->PrintSettings.ScaleVert, "80");
  // CurrSelSigs YES in the test bench block moves SignalRange from its default 0 to 1.
  EXPECT_EQ(options->PrintSettings.SignalRange, 1);
}

}  // namespace
}  // namespace kvprint
