// The docking harbor: its bars and their places, which buttons the run
// state and the comparison enable, the console, the property boxes and the
// visibility records in the settings file.
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "app/buttonvis.h"
#include "app/harbor.h"
#include "app/harborenables.h"
#include "apptest.h"
#include "core/prop.h"
#include "options/options.h"
#include "options/propcache.h"
#include "simulator/backend.h"

namespace {

// The enabled state of every control after the changes, starting from a
// state that tells "never touched" apart.
std::map<std::string, int> Apply(const THarborEnableInput& in) {
  std::map<std::string, int> state;
  for (const THarborEnable& e : HarborEnablesFor(in)) state[e.name] = e.enable ? 1 : 0;
  return state;
}

int Of(const std::map<std::string, int>& s, const char* name) {
  auto it = s.find(name);
  return it == s.end() ? -1 : it->second;  // -1: left as it was
}

TEST(HarborEnables, EveryRunStateLanguageAndOption) {
  const char* stepping[] = {"Run/Resume Simulation", "Single Step", "Single Step with Log Trace"};
  for (int run = -1; run <= 8; ++run)
    for (int flags = 0; flags < 8; ++flags) {
      THarborEnableInput in;
      in.runState = run;
      in.verilog = flags & 1;
      in.modelSim = flags & 2;
      in.continuousOff = flags & 4;
      const auto s = Apply(in);
      const std::string where = "run " + std::to_string(run) + " flags " + std::to_string(flags);
      if (!in.verilog || in.modelSim) {
        for (const char* n : stepping) EXPECT_EQ(Of(s, n), 0) << where << " " << n;
        for (const char* n : {"Pause Simulation", "Restart Simulation", "Zoom to Current Execution Point",
                              "Build Active Project"})
          EXPECT_EQ(Of(s, n), 0) << where << " " << n;
        EXPECT_EQ(Of(s, "Build Test Bench"), in.modelSim ? 1 : 0) << where;
        EXPECT_EQ(Of(s, "Compare All Compare Signals"), -1) << where << ": keeps its last state";
        EXPECT_EQ(Of(s, kConsoleWindow), -1) << where;
        continue;
      }
      const bool known = run >= 0 && run <= 7;
      for (const char* n : stepping) EXPECT_EQ(Of(s, n), run == 3 ? 0 : 1) << where << " " << n;
      EXPECT_EQ(Of(s, "Pause Simulation"), run == 3 ? 1 : 0) << where;
      EXPECT_EQ(Of(s, "Zoom to Current Execution Point"), run == 6 ? 1 : 0) << where;
      EXPECT_EQ(Of(s, kConsoleGadget), known ? (run == 6 ? 1 : 0) : -1) << where;
      EXPECT_EQ(Of(s, kConsoleWindow), known ? (run == 2 || run == 3 || run == 6 ? 1 : 0) : -1) << where;
      EXPECT_EQ(Of(s, "Global Scope"), known ? (run == 2 || run == 6 ? 1 : 0) : -1) << where;
      EXPECT_EQ(Of(s, "Restart Simulation"), in.continuousOff ? 1 : 0) << where << ": debug mode alone decides";
      EXPECT_EQ(Of(s, "Build Test Bench"), 1) << where;
      EXPECT_EQ(Of(s, "Compare All Compare Signals"), 1) << where;
    }
}

class Harbor : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

// A back end that keeps what the console sent it.
struct TRecordingBackEnd : TNullSimulator {
  TRecordingBackEnd() : TNullSimulator("Recording Simulator") {}
  int GetRunState() const override { return state; }
  void EvalStatement(const char* s) override { sent.push_back(s); }
  int state = kSimBuilt;
  std::vector<std::string> sent;
};

TEST_F(Harbor, BarsDockInTwoRowsWithTheirButtons) {
  apptest::TProgramRun run;
  ASSERT_NE(gHarbor, nullptr);
  run.Frame().resize(1200, 700);
  run.Frame().show();
  QApplication::processEvents();
  auto pos = [](TTimingHarbor::Bar b) { return gHarbor->GetBar(b)->geometry(); };
  const TTimingHarbor::Bar row1[] = {TTimingHarbor::kFile, TTimingHarbor::kZoom, TTimingHarbor::kSimDiagram,
                                     TTimingHarbor::kCompare, TTimingHarbor::kView};
  const TTimingHarbor::Bar row2[] = {TTimingHarbor::kTestBench, TTimingHarbor::kSimulation, TTimingHarbor::kConsole};
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(pos(row1[i]).top(), pos(row1[0]).top());
    EXPECT_GT(pos(row1[i]).left(), pos(row1[i - 1]).left());
  }
  for (int i = 1; i < 3; ++i) EXPECT_GT(pos(row2[i]).left(), pos(row2[i - 1]).left());
  EXPECT_GT(pos(row2[0]).top(), pos(row1[0]).top());
  EXPECT_EQ(gHarbor->GetBar(TTimingHarbor::kConsole)->windowTitle(), "Simulation Console");
  EXPECT_EQ(gHarbor->Buttons().size(), 26u);

  // After start-up: file, zoom and test-bench buttons; the stepping buttons
  // of an inactive simulation; only "Compare All" of the compare bar.
  for (const char* n : {"Open Timing Diagram", "Save Timing Diagram", "Print", "Zoom In", "Zoom Range",
                        "Generate Test Bench", "Run/Resume Simulation", "Compare All Compare Signals"})
    EXPECT_TRUE(gHarbor->Button(n)->isEnabled()) << n;
  for (const char* n : {"Pause Simulation", "Zoom to Current Execution Point", "First Difference",
                        "Edit Compare Signals", "Global Scope"})
    EXPECT_FALSE(gHarbor->Button(n)->isEnabled()) << n;
  HarborSetEnablesBasedOnCompare(true);
  EXPECT_TRUE(gHarbor->Button("Next Difference")->isEnabled());
  HarborSetEnablesBasedOnCompare(false);
  EXPECT_FALSE(gHarbor->Button("Next Difference")->isEnabled());
  EXPECT_TRUE(gHarbor->Button("Edit Compare Signals")->isEnabled());
  apptest::SavePicture(run.Frame(), "app_harbor.png");

  // A press is the menu command: "Open Timing Diagram" asks for a file.
  dialogs.AnswerFile("");
  QToolBar* file = gHarbor->GetBar(TTimingHarbor::kFile);
  QWidget* open = file->widgetForAction(gHarbor->Button("Open Timing Diagram"));
  ASSERT_NE(open, nullptr);
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0], "Open");
}

TEST_F(Harbor, SimulationBarsHideAndComeBack) {
  apptest::TProgramRun run;
  run.Frame().show();
  QApplication::processEvents();
  auto shown = [] {
    int n = 0;
    for (auto b : {TTimingHarbor::kConsole, TTimingHarbor::kSimulation, TTimingHarbor::kCompare})
      n += gHarbor->IsVisible(b);
    return n;
  };
  EXPECT_EQ(shown(), 3);
  HarborCmToolBar(false);
  HarborCmToolBar(false);
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(gHarbor->IsVisible(TTimingHarbor::kFile));
  HarborCmToolBar(true);
  HarborCmToolBar(true);
  EXPECT_EQ(shown(), 3);
  HarborCmShowDiagramBar();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Unavailable");
  EXPECT_EQ(boxes.Shown()[0].text, "It's not available right now.");
  EXPECT_TRUE(DiagramBarIsVisible());
}

TEST_F(Harbor, ConsoleSendsTypedStatementsAndKeepsThem) {
  apptest::TProgramRun run;
  TRecordingBackEnd backEnd;
  ISimulatorBackEnd* previous = GetSimulatorManager()->MakeCurrent(&backEnd);
  THistoryBox* console = gHarbor->Console;
  ASSERT_NE(console, nullptr);
  ASSERT_EQ(console->count(), 10);
  EXPECT_EQ(console->itemText(0), "$settrace;");
  EXPECT_EQ(console->itemText(9), "$finish;");

  HarborSetEnablesBasedOnRunState(kSimBuilt);
  EXPECT_TRUE(console->isEnabled());
  HarborSetEnablesBasedOnRunState(kSimInactive);
  EXPECT_FALSE(console->isEnabled());
  HarborSetEnablesBasedOnRunState(kSimStopped);

  QTest::keyClick(console, Qt::Key_Return);
  EXPECT_TRUE(backEnd.sent.empty()) << "an empty line is not sent";
  EXPECT_EQ(console->count(), 10);

  QTest::keyClicks(console, "$showvars;");
  QTest::keyClick(console, Qt::Key_Return);
  ASSERT_EQ(backEnd.sent.size(), 1u);
  EXPECT_EQ(backEnd.sent[0], "$showvars;");
  EXPECT_EQ(console->count(), 10) << "a statement already listed keeps its place";
  EXPECT_EQ(console->itemText(0), "$settrace;");
  EXPECT_TRUE(console->lineEdit()->text().isEmpty());

  QTest::keyClicks(console, "#5 a = 1;");
  QTest::keyClick(console, Qt::Key_Return);
  EXPECT_EQ(backEnd.sent.back(), "#5 a = 1;");
  EXPECT_EQ(console->itemText(0), "#5 a = 1;") << "a new statement goes on top";
  GetSimulatorManager()->MakeCurrent(previous);
}

TEST_F(Harbor, PropertyBoxesAndContinuousSimulation) {
  apptest::TProgramRun run;
  // "SimulateWhat" as the settings left it.
  SetSimWhatString("Simulate Project");
  gHarbor->SetupSimWhat();
  EXPECT_EQ(gHarbor->SimWhatBox->currentIndex(), 1);
  SetSimWhatString("Sim Diagram & Project");
  gHarbor->SetupSimWhat();
  EXPECT_EQ(gHarbor->SimWhatBox->currentIndex(), 0);

  SetLanguageString("");
  EXPECT_STREQ(GetLanguageString(), "Verilog");
  SetLanguageString("VHDL 93");
  EXPECT_EQ(gHarbor->LanguageBox->currentText(), "VHDL 93");
  EXPECT_FALSE(gHarbor->Button("Run/Resume Simulation")->isEnabled()) << "VHDL is not simulated here";
  SetLanguageString("Verilog");
  EXPECT_TRUE(gHarbor->Button("Run/Resume Simulation")->isEnabled());

  TOptions* o = GetOptions();
  o->ContinuousSimulationOff = false;
  HarborUpdateContinuousSimulationButton();
  EXPECT_EQ(gHarbor->ContinuousSimButton->text(), "Auto Run");
  QTest::mouseClick(gHarbor->ContinuousSimButton, Qt::LeftButton);
  EXPECT_TRUE(o->ContinuousSimulationOff);
  EXPECT_EQ(gHarbor->ContinuousSimButton->text(), "Debug Run");
  ToggleContinuousSimulationState();
  EXPECT_EQ(gHarbor->ContinuousSimButton->text(), "Auto Run");
}

TEST_F(Harbor, VisibilityRecordsInTheSettingsFile) {
  TButtonVisibilityList empty;
  EXPECT_FALSE(empty.VisibleButton("Change View"));
  TButtonVisibilityList list;
  list.CreateDefaultButtonList();
  ASSERT_EQ(list.getItemsInContainer(), 32);
  EXPECT_TRUE(list.VisibleButton("Simulation Terminal"));
  EXPECT_FALSE(list.VisibleButton("simulation terminal")) << "names compare with case";
  list.detachLast(1);
  list.addAtTail(new TButtonVisibility("Simulate Diagram", false));
  {
    apptest::TProgramRun run;
    list.WriteToINI(GetINIFileName());
    EXPECT_EQ(gPropCache->GetCacheInt("Button Visibility Records", "MAXBUTTONVISIBILITIES", -1), 32);
    std::string v;
    ASSERT_TRUE(gPropCache->GetCacheValue("Button Visibility Records", "Button 32 is visible", v));
    EXPECT_EQ(v, "NO");
    TButtonVisibilityList back;
    back.ReadFromINI(GetINIFileName());
    EXPECT_EQ(back.getItemsInContainer(), 32);
    EXPECT_FALSE(back.VisibleButton("Simulate Diagram"));
    EXPECT_TRUE(back.VisibleButton("Zoom In"));
    empty.WriteToINI(GetINIFileName());
    EXPECT_EQ(gPropCache->GetCacheInt("Button Visibility Records", "MAXBUTTONVISIBILITIES", -1), 0);
    TButtonVisibilityList defaults;
    defaults.ReadFromINI(GetINIFileName());
    EXPECT_EQ(defaults.getItemsInContainer(), 32) << "a section without the 32 records gives the defaults";
    EXPECT_TRUE(defaults.VisibleButton("Simulate Diagram"));
  }
}

}  // namespace
