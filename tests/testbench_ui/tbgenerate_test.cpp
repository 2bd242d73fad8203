// The dialog of the four generation options, and the working directory as
// the options' file directory.
#include <QCheckBox>
#include <QTest>
#include <filesystem>

#include "app/apptest.h"
#include "app/controls/histctl.h"
#include "options/options.h"
#include "testbench/tbgenerate.h"
#include "testbench/ui/tbgeneratedlg.h"

namespace {

// Each test starts a fresh program with a temporary folder as both home and working directory.
// `home` is built from `dir` and `old` reads the current directory, so both must be set up before
// SetUp changes it.
class TBGenerate : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::filesystem::path old = std::filesystem::current_path();
  std::unique_ptr<apptest::TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  void SetUp() override {
    std::filesystem::current_path(dir.Path());
    run = std::make_unique<apptest::TProgramRun>();
  }
  void TearDown() override {
    // The program ends while its working directory is still in place; only then does the process
    // go back to the old one.
    run.reset();
    std::filesystem::current_path(old);
  }
};

TEST_F(TBGenerate, ChangeDirIgnoresTheName) {
  // The folder in the name has no effect: FileDir becomes the working directory plus a slash, and
  // a null name gives the same result.
  ChangeDirBasedOnFilename("/somewhere/else/bench.bch");
  EXPECT_EQ(std::string(GetOptions()->FileDir), dir.Path() + "/");
  ChangeDirBasedOnFilename(nullptr);
  EXPECT_EQ(std::string(GetOptions()->FileDir), dir.Path() + "/");
}

TEST_F(TBGenerate, OnlyPickedEntriesAreStored) {
  TOptions* o = GetOptions();
  o->TestBenchFileName = "tut.bch";
  o->TestBenchLanguage = "Verilog";
  o->TestBenchTransitionTiming = "minmax";
  o->TestBenchEnableSampleGeneration = 1;
  {
    // OK without changes stores the options again as they were.
    TTBGenerateDialog d(nullptr);
    EXPECT_EQ(d.FileName->currentText(), "tut.bch");
    EXPECT_EQ(d.Language->currentText(), "Verilog");
    EXPECT_EQ(d.Timing->currentText(), "minmax");
    // findText returns -1 for a missing entry, so this shows that "min" is offered although
    // "minmax" is current.
    EXPECT_NE(d.Timing->findText("min"), -1) << "the timing history's defaults";
    EXPECT_TRUE(d.SampleGeneration->isChecked());
    d.resize(d.sizeHint());
    apptest::SavePicture(d, "testbench_generate_options.png");
    d.CmOk();
  }
  EXPECT_STREQ(o->TestBenchLanguage, "Verilog");
  EXPECT_STREQ(o->TestBenchTransitionTiming, "minmax");
  EXPECT_STREQ(o->TestBenchFileName, "tut.bch");
  {
    TTBGenerateDialog d(nullptr);
    // setEditText changes the text but not the current index. The stored language therefore stays
    // "Verilog", while the timing, picked by index, becomes "max".
    d.Language->setEditText("VHDL 93");  // typed, not picked
    d.Timing->setCurrentIndex(d.Timing->findText("max"));
    d.SampleGeneration->setChecked(false);
    // The file answer has to be queued before CmBrowse, which asks for it.
    dialogs.AnswerFile(dir.File("lab.bch"));
    d.CmBrowse();
    EXPECT_EQ(d.FileName->currentText().toStdString(), dir.File("lab.bch"));
    d.CmOk();
  }
  EXPECT_STREQ(o->TestBenchLanguage, "Verilog");
  EXPECT_STREQ(o->TestBenchTransitionTiming, "max");
  EXPECT_EQ(std::string(o->TestBenchFileName), dir.File("lab.bch"));
  EXPECT_EQ(o->TestBenchEnableSampleGeneration, 0);
  EXPECT_EQ(std::string(o->FileDir), dir.Path() + "/");
}

}  // namespace
