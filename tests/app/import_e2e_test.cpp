// File > Import As of a waveform dump as a user meets it: the import zooms
// onto the data without a zoom error, and the save question a second import
// asks names the file that its Yes writes.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/apptest.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "io/ui/importdlg.h"
#include "model/signals/siglist.h"
#include "platform/qt/sfttree.h"
#include "support/testutil.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

namespace import_e2e_test {

namespace fs = std::filesystem;

namespace {

enum : int { kImportAs = 213 };

// A dump of a few nanoseconds: narrower than the window at the closest zoom.
const char* kShortDump =
    "$date today $end\n$version sim 1.0 $end\n$timescale 1ns $end\n"
    "$scope module top $end\n$var wire 1 ! clk $end\n$upscope $end\n$enddefinitions $end\n"
    "#0\n$dumpvars\n0!\n$end\n#2\n1!\n#4\n0!\n";

class ImportE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>();
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
  }
  void TearDown() override { run.reset(); }

  static TImportWaveformDlg& Dlg() { return *gImportWaveformDlg; }
  // Import As on the file, then Add on the whole tree and OK.
  void ImportAll(const std::string& path) {
    dialogs.AnswerFile(path);
    ASSERT_TRUE(run->App().ProcessCommand(kImportAs));
    ASSERT_NE(gImportWaveformDlg, nullptr);
    ASSERT_TRUE(Dlg().isVisible());
    QTest::mouseClick(Dlg().Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
    QTest::mouseClick(Dlg().Ctl<QPushButton>(1), Qt::LeftButton);
    QApplication::processEvents();
  }
  static std::string Texts(const kv::TScriptedMessageBoxes& b) {
    std::string out;
    for (const auto& m : b.Shown()) out += m.caption + ": " + m.text + "\n";
    return out;
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

}  // namespace

TEST_F(ImportE2E, AShortDumpStopsAtTheClosestZoomWithoutAZoomError) {
  const std::string path = work.File("short.vcd");
  kvtest::WriteFile(path, kShortDump);
  ImportAll(path);
  ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 1);
  EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
  double perPixel = 0;
  GetDgmView()->DrawWnd->Core().GetZoomLevel(&perPixel);
  EXPECT_DOUBLE_EQ(perPixel, 1.0 / 64.0) << "the closest zoom";
  apptest::SavePicture(run->Frame(), "import_short_dump.png");

  // The user's own zoom past the limit still hears of it.
  boxes.Clear();
  GetDgmView()->DrawWnd->Core().ZoomStartEnd(0, 1, true);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Maximum Zoom In.");
}

TEST_F(ImportE2E, TheSaveQuestionOfAnImportedDiagramNamesTheFileYesWrites) {
  const std::string first = work.File("first.vcd");
  const std::string second = work.File("second.vcd");
  kvtest::WriteFile(first, kShortDump);
  kvtest::WriteFile(second, kShortDump);
  ImportAll(first);
  ASSERT_TRUE(TimingDocIsDirty()) << "the imported rows are unsaved";
  boxes.Clear();

  // Yes saves the diagram under the name the question gave it; the import
  // then goes on.
  boxes.Answer(kv::IDYES);
  dialogs.AnswerFile(work.File("first.tim"));
  ImportAll(second);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown()[0].text, "first.tim has changed.\nSave changes?") << "named in the folder of the import";
  EXPECT_TRUE(fs::exists(work.File("first.tim")));
  EXPECT_EQ(GetDgmView()->TimFile, second);
}

}  // namespace import_e2e_test
