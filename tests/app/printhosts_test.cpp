// What the printer and the parameters ask of the running program's windows:
// an image view applied moves, zooms and redraws the diagram window; the
// margins shown and printed are the selected instance's; a print to a file
// without a name takes the diagram's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apptest.h"
#include "core/active.h"
#include "document/imageview.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmlist.h"
#include "options/fixtime.h"
#include "options/printsettings.h"
#include "print/printer.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"

namespace fs = std::filesystem;

namespace {

class PrintHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path tim = fs::path(work.Path()) / "board.tim";
    fs::copy_file(std::string(KV_TEST_DATA_DIR) + "/print/datasheet.tim", tim);
    view = GetDgmView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OpenFile(tim.c_str(), 1000));
    ASSERT_NE(view->DrawWnd, nullptr);
  }

  kvtest::TTempDir work;
  apptest::THome home{work.Path()};
  apptest::TProgramRun run;
  TDgmView* view = nullptr;
};

TEST_F(PrintHosts, AnAppliedImageViewZoomsAndScrollsTheDiagramWindow) {
  TDrawWndCore& core = view->DrawWnd->Core();
  core.ZoomFull(false);
  double from = 0, to = 0;
  core.GetShownTimeRange(from, to);
  const double fullWidth = to - from;
  ASSERT_GT(fullWidth, 0);

  auto* narrow = new TImageView;
  narrow->SetName("narrow");
  std::snprintf(narrow->PrintSettings.FromTime, sizeof narrow->PrintSettings.FromTime, "50");
  std::snprintf(narrow->PrintSettings.ToTime, sizeof narrow->PrintSettings.ToTime, "120");
  narrow->ScrollPos[2] = 3;
  ASSERT_NE(GetImageViews(), nullptr);
  GetImageViews()->addAtTail(narrow);

  EXPECT_FALSE(DisplayImageView("narrow"));
  core.GetShownTimeRange(from, to);
  const double wantFrom = TFixTime("50").GetValue();
  const double wantTo = TFixTime("120").GetValue();
  const double slack = 0.05 * (wantTo - wantFrom);
  EXPECT_NEAR(from, wantFrom, slack);
  EXPECT_NEAR(to, wantTo, slack);
  EXPECT_EQ(core.Scroller.YPos, 3) << "the drawing window's vertical position";

  EXPECT_TRUE(DisplayImageView("no such view"));
  double again = 0, againTo = 0;
  core.GetShownTimeRange(again, againTo);
  EXPECT_DOUBLE_EQ(again, from) << "an unknown view changes nothing";
}

TEST_F(PrintHosts, TheParametersAskTheDiagramsSelection) {
  TParmList* parms = gActiveDiagram().parms;
  ASSERT_NE(parms->head.next, &parms->tail);
  TParm* first = parms->head.next->item;
  GetSelection()->SetSelectedParm(first);
  EXPECT_EQ(GetParmHost().GetValidSelectedParm(), first);
  GetSelection()->ClearValid();
  EXPECT_EQ(GetParmHost().GetValidSelectedParm(), nullptr);
}

// The window shows the first 20 ns; the parameters further on print all the
// same, and the window shows what it showed before.
TEST_F(PrintHosts, ParametersOffTheScreenArePrinted) {
  TDrawWndCore& core = view->DrawWnd->Core();
  core.ZoomStartEnd(0, TFixTime("20").GetValue(), false);
  double from = 0, to = 0;
  core.GetShownTimeRange(from, to);
  const fs::path eps = fs::path(work.Path()) / "zoomed.eps";
  ASSERT_TRUE(GetDgmFileHost().PrintTiming(*view, kPrintToEps, eps.string()));
  std::ifstream in(eps);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* label : {"(tco)", "(tsu)", "(th)", "(End Diagram)"})
    EXPECT_NE(text.str().find(label), std::string::npos) << label;
  double after = 0, afterTo = 0;
  core.GetShownTimeRange(after, afterTo);
  EXPECT_DOUBLE_EQ(after, from);
  EXPECT_DOUBLE_EQ(afterTo, to);
}

TEST_F(PrintHosts, ThePrinterKnowsTheDiagramsFile) {
  ASSERT_TRUE(gPrinterHost().DiagramPath);
  const std::string path = gPrinterHost().DiagramPath();
  EXPECT_EQ(fs::path(path).filename(), "board.tim");
  EXPECT_TRUE(fs::path(path).is_absolute());
}

}  // namespace
