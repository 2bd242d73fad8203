// The status bar: menu help with its cache, messages, file-read progress
// and the simulation state's colours.
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/statusbar.h"
#include "apptest.h"

namespace {

class StatusBar : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(StatusBar, MenuHelpIsLoadedOnceAndCutAtItsNewline) {
  apptest::TProgramRun run;
  TTimingStatusBar bar(run.Frame(), true, [](int id) -> const char* {
    if (id == 1) return "Opens a diagram\nOpen";
    if (id == 2) return "Saves";
    return nullptr;
  });
  bar.ShowMessage(1);
  EXPECT_EQ(bar.MessagePane()->text(), "Opens a diagram");
  bar.ShowMessage(1);
  EXPECT_EQ(bar.Loads(), 1) << "the same id twice loads once";
  bar.ShowMessage(TMyString("moving"));
  bar.ShowMessage(1);
  EXPECT_EQ(bar.MessagePane()->text(), "moving") << "a text in between keeps the cached id";
  bar.Restore();
  EXPECT_EQ(bar.MessagePane()->text(), "");
  bar.ShowMessage(1);
  EXPECT_EQ(bar.Loads(), 2);
  bar.ShowMessage(3);  // no string for the id
  EXPECT_EQ(bar.MessagePane()->text(), "");
}

TEST_F(StatusBar, DisabledBarStillShowsProgressAndState) {
  apptest::TProgramRun run;
  TTimingStatusBar bar(run.Frame(), false, [](int) { return "help"; });
  EXPECT_EQ(bar.StatePane()->text(), "Simulation Inactive");
  bar.ShowMessage(5);
  bar.ShowMessage(TMyString("text"));
  EXPECT_EQ(bar.MessagePane()->text(), "");
  bar.ShowFileReadMessage(TMyString("cpu.tim"), 1200, 14, 3);
  EXPECT_EQ(bar.MessagePane()->text(), "Reading File cpu.tim: Line 1200, Signal 14, Parameter 3");
  bar.UpdateSimulationState(" Simulation Running", 0, 128, 0);
  EXPECT_EQ(bar.StatePane()->text(), " Simulation Running");
  EXPECT_EQ(bar.StatePane()->palette().color(QPalette::Window), QColor(0, 128, 0));
  bar.UpdateSimulationState(" Simulation Inactive", 255, 255, 255);
  EXPECT_EQ(bar.StatePane()->palette().color(QPalette::Window), bar.Bar()->palette().color(QPalette::Window))
      << "white means the bar's own background";
}

TEST_F(StatusBar, HighlightedMenuItemsShowTheirHelp) {
  apptest::TProgramRun run;
  auto* bar = static_cast<TTimingStatusBar*>(GetStatusBar());
  ASSERT_NE(bar, nullptr);
  QMenu* file = run.Frame().MenuAt(0);
  file->popup(run.Frame().mapToGlobal(QPoint(10, 20)));
  QApplication::processEvents();
  run.Frame().ActionOf(CM_FILEOPEN)->hover();
  EXPECT_EQ(bar->MessagePane()->text(), "Opens an existing timing diagram");
  file->hide();
  EXPECT_EQ(bar->MessagePane()->text(), "") << "a closed menu leaves no help behind";
  // A popup title restores the normal text.
  run.Frame().MenuAt(1)->menuAction()->hover();
  EXPECT_EQ(bar->MessagePane()->text(), "");
  // The state pane in its colour, as a person sees the frame's bottom edge.
  run.Frame().ActionOf(CM_FILEOPEN)->hover();
  bar->UpdateSimulationState(" Simulation Built", 255, 255, 0);
  QApplication::processEvents();
  apptest::SavePicture(*bar->Bar(), "app_statusbar.png");
  // The status-bar command switches the help off and back on.
  run.Frame().EvCommand(CM_STATUSBARONOFF);
  EXPECT_FALSE(bar->IsEnabled());
  EXPECT_EQ(bar->MessagePane()->text(), "");
  run.Frame().UpdateCommandStates();
  EXPECT_FALSE(run.Frame().ActionOf(CM_STATUSBARONOFF)->isChecked());
  run.Frame().EvCommand(CM_STATUSBARONOFF);
  EXPECT_TRUE(bar->IsEnabled());
}

}  // namespace
