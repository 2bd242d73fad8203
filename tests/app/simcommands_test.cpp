// The simulation commands through the frame's real menu actions: build,
// run, pause and restart a design with the engine back end, with the
// status bar and the harbor's buttons following each run state.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "app/harbor.h"
#include "platform/qt/sfttree.h"
#include "diagramstory.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "waves.h"
#include "dialogs/signal/signaldlg.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"
#include "view/ui/buttonbar.h"
#include "app/statusbar.h"
#include "apptest.h"
#include "dialogs/signal/diagramsim.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/dirs.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "zemblsrc/shell.h"
#include "support/testutil.h"

namespace {

class SimCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[PATH_MAX];
    fCwd = getcwd(buf, sizeof buf) ? buf : ".";
    fPreviousHost = SetProjectHost(&treeHost);
  }
  void TearDown() override {
    GetSimulator()->Quit();
    GetSimulator()->Load(nullptr);
    // The engine gives its memory back, as the next compile would.
    ForgetWatchLinks();
    zembl::InitVerilog();
    project.SetSuperModule(nullptr);
    SetProjectHost(fPreviousHost);
    if (chdir(fCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << fCwd;
  }
  void Load(const std::string& text) {
    kvtest::WriteFile(dir.File("clock.v"), text);
    project.SetProjectFileName(dir.File("clock.hpj").c_str());
    project.SetKeyFile(dir.File("verilog.key").c_str());
    project.SetSimulationLanguageDialect("Verilog");
    project.AddFile(dir.File("clock.v").c_str(), false, false);
    GetSimulator()->Load(&project);
  }
  // The simulation bar of the harbor as a person sees it, kept as a picture.
  static void Shoot(const char* name) {
    QApplication::processEvents();
    const std::string out = kvtest::OutputDir();
    ::mkdir(out.c_str(), 0755);
    QWidget* bar = gHarbor->GetBar(TTimingHarbor::kSimulation);
    ASSERT_NE(bar, nullptr);
    bar->grab().save(QString::fromStdString(out + "/" + name));
  }
  static bool Enabled(const char* button) {
    TMyButtonGadget* b = gHarbor->Button(button);
    return b && b->isEnabled();
  }

  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  kvtest::TTempDir dir;
  TDesignTreeProjectHost treeHost;
  TSimulationProject project;

 private:
  std::string fCwd;
  IProjectHost* fPreviousHost = nullptr;
};

TEST_F(SimCommands, BuildRunPauseRestartThroughTheMenus) {
  apptest::TProgramRun run;
  run.Frame().resize(1200, 700);
  run.Frame().show();
  // Long enough that one run block does not reach the end.
  Load("module top; reg clk; initial clk = 0; always #5 clk = ~clk; initial #50000000 $finish; endmodule\n");
  ISimulatorBackEnd* sim = GetSimulator();
  ASSERT_STREQ(sim->GetName(), "Verilog Simulator");

  run.Trigger(336);  // Build
  EXPECT_EQ(sim->GetRunState(), kSimBuilt);
  EXPECT_TRUE(Enabled("Run/Resume Simulation"));
  EXPECT_FALSE(Enabled("Pause Simulation"));
  Shoot("harbor_sim_built.png");

  run.Trigger(337);  // Run: the first block runs, the idle step does the rest
  EXPECT_EQ(sim->GetRunState(), kSimRunning);
  EXPECT_FALSE(Enabled("Run/Resume Simulation"));
  EXPECT_TRUE(Enabled("Pause Simulation"));
  Shoot("harbor_sim_running.png");

  run.Trigger(341);  // Pause
  EXPECT_EQ(sim->GetRunState(), kSimStopped);
  EXPECT_TRUE(Enabled("Zoom to Current Execution Point"));
  EXPECT_GT(sim->GetSimulationTime(), 0.0);
  Shoot("harbor_sim_stopped.png");

  run.Trigger(338);  // Step over at the stop
  EXPECT_EQ(sim->GetRunState(), kSimStopped);

  run.Trigger(342);  // Restart: compiled again, ready to run
  EXPECT_EQ(sim->GetRunState(), kSimBuilt);
  EXPECT_EQ(sim->GetSimulationTime(), 0.0);
}

TEST_F(SimCommands, ACompileErrorShowsInTheBarsAndTheIdleStepStops) {
  apptest::TProgramRun run;
  run.Frame().resize(1200, 700);
  run.Frame().show();
  Load("module top; initial x = ; endmodule\n");
  run.Trigger(336);
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimCompileError);
  EXPECT_FALSE(GetSimulator()->Idle());
  Shoot("harbor_sim_compile_error.png");
}

TEST_F(SimCommands, ARunToTheEndIsGood) {
  apptest::TProgramRun run;
  run.Frame().resize(1200, 700);
  run.Frame().show();
  Load("module top; initial #10 $display(\"done\"); endmodule\n");
  run.Trigger(337);  // compiles first, then runs
  for (int i = 0; i < 100 && GetSimulator()->Idle(); ++i) {
  }
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
  Shoot("harbor_sim_good.png");
}


std::vector<std::string> gScripts;
int RecordScript(const char* name) {
  gScripts.push_back(name);
  return 0;
}

// The harbor's Sim Dgm button simulates the diagram through the shell's
// simulator host, which writes the model; Run regenerates the equations
// first.
TEST_F(SimCommands, SimDgmAndRunSimulateTheDiagramsComputedRows) {
  apptest::TProgramRun run;
  run.Frame().resize(1200, 700);
  run.Frame().show();
  project.SetProjectFileName(dir.File("d.hpj").c_str());
  project.SetKeyFile(dir.File("verilog.key").c_str());
  project.SetSimulationLanguageDialect("Verilog");
  GetSimulator()->Load(&project);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  auto* a = new TSignal("A", '0');
  a->AddSingleBitEvent('0', 10);
  a->AddSingleBitEvent('1', 30);
  GetScrSignals()->Add(a, true);
  auto* y = new TSignal("Y", '0');
  y->SetSignalActionType(kActionContinuouslySimulated);
  y->Props.AddNoDup("BooleanEquation", "!A");
  y->Props.AddNoDup("VerilogCode", "assign Y = ~A;");
  GetScrSignals()->Add(y, true);

  ASSERT_NE(gHarbor->SimulateDiagramButton, nullptr);
  QTest::mouseClick(gHarbor->SimulateDiagramButton, Qt::LeftButton);
  for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
  }
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
  EXPECT_NE(kvtest::ReadFile(GetSimFile()->GetCanonical()).find("assign Y = ~A;"), std::string::npos);
  std::string events;
  for (TEventIterator it = y->GetFirstEvent(); it.NotAtTail(); it.GoNext())
    events += std::string(1, it.GetState()) + "@" + std::to_string(int(it.GetMinTime() + 0.5)) + " ";
  EXPECT_NE(events.find("1@10 0@30"), std::string::npos) << events;

  TEquationScriptRunner previous = SetEquationScriptRunner(&RecordScript);
  run.Trigger(337);  // Run
  SetEquationScriptRunner(previous);
  EXPECT_EQ(gScripts, std::vector<std::string>{"tbooleqn.pl"});
}
}  // namespace

namespace {

// With ModelSim integration and launch on build, the test-bench build runs
// the launch script beside the project file when vsim is where the settings
// say, and says so when it is not.
TEST_F(SimCommands, TestBenchBuildHandsTheProjectToModelSim) {
  apptest::TProgramRun run;
  Load("module top; endmodule\n");
  project.SetSimulationLanguageDialect("VHDL");
  kvtest::WriteFile(dir.File("clock.pl"), "open(my $f, '>', '" + dir.File("launched") +
                                              "') or die; print $f \"vsim started\\n\"; close $f;\n");
  const std::string tools = dir.File("modeltech") + "/";
  ::mkdir(tools.c_str(), 0755);
  TOptions* o = GetOptions();
  o->EnableModelSimIntegration = true;
  o->LaunchModelSim = true;
  o->ModelSimPath = tools.c_str();

  run.Trigger(595);  // no vsim there yet
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Launch Project in ModelSim:");
  EXPECT_EQ(boxes.Shown()[0].text, tools + "vsim\nFile not found.\n"
                                           "Please verify the correct path was given for the ModelSim executable.");
  EXPECT_FALSE((::access(dir.File("launched").c_str(), F_OK) == 0));

  kvtest::WriteFile(tools + "vsim", "#!/bin/sh\n");
  run.Trigger(595);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(kvtest::ReadFile(dir.File("launched")), "vsim started\n");

  o->LaunchModelSim = false;  // integration alone builds nothing and launches nothing
  ::unlink(dir.File("launched").c_str());
  run.Trigger(595);
  EXPECT_FALSE((::access(dir.File("launched").c_str(), F_OK) == 0));
  run.Exit();
}

}  // namespace

namespace {

// Two drawn inputs and a row to compute, as a user's first diagram: no
// project is open.  A is high from 20 to 60 ns and from 80 ns, B from 40 to
// 70 ns.
using apptest::RowText;
const std::string kAndDiagram = "Veduvi Duvidid Evavov v7.0 - Output File\n\n" +
                                RowText("A", "input", {{'0', 0}, {'0', 20}, {'1', 60}, {'0', 80}, {'1', 100}}) +
                                RowText("B", "input", {{'0', 0}, {'0', 40}, {'1', 70}, {'0', 100}}) + RowText("Y", "output", {}) +
                                // A register saved as Simulate: A at B's rising edges.
                                RowText("R", "output", {},
                                        "BooleanEquation\tA\nClock\tB\nEdgeLevel\tpos\nSignalActionType\t1\n");

// A row's changes as "value@ns".
std::string Changes(TSignalObj* row) {
  TSignal* s = row ? row->ToSignal() : nullptr;
  return s ? apptest::Waves(s, 1000) : "no row";
}

class DiagramSimulation : public apptest::TDiagramStory {
 protected:
  void TearDown() override {
    GetSimulator()->Quit();
    ForgetWatchLinks();
    zembl::InitVerilog();
    apptest::TDiagramStory::TearDown();
  }
  // Opens the diagram through File > Open, so that the model lands beside it.
  void OpenDiagram(const std::string& text) {
    Start({}, true);
    kvtest::WriteFile(home.File("and.tim"), text);
    dialogs.AnswerFile(home.File("and.tim"));
    run->Trigger(17);  // Open
    ASSERT_NE(Row("Y"), nullptr);
  }
  // Signal Properties of a row, opened with a double click on its name.
  TEditSignalDialog* Properties(const char* name) {
    QTest::mouseDClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier, NamePoint(name));
    QApplication::processEvents();
    return gSignalDlg && gSignalDlg->isVisible() ? gSignalDlg : nullptr;
  }
  static std::string Model() { return kvtest::ReadFile(GetSimFile()->GetCanonical()); }
  void SimDgm() {
    QTest::mouseClick(gHarbor->SimulateDiagramButton, Qt::LeftButton);
    for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
    }
    QApplication::processEvents();
  }
};

// Y = A & B set up in Signal Properties is computed at once; in debug mode
// an edit of B leaves Y and the register R as they were until Sim Dgm
// computes them again.
TEST_F(DiagramSimulation, SimDgmComputesABooleanRowWithoutAProject) {
  OpenDiagram(kAndDiagram);
  ASSERT_EQ(GetSimulationProject(), nullptr);
  TEditSignalDialog* d = Properties("Y");
  ASSERT_NE(d, nullptr);
  d->BooleanEquation->setFocus();
  d->BooleanEquation->lineEdit()->selectAll();
  QTest::keyClicks(d->BooleanEquation, "A & B");
  QTest::mouseClick(d->Simulate, Qt::LeftButton);
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Row("Y")->GetSignalActionType(), kActionContinuouslySimulated);
  EXPECT_EQ(Changes(Row("Y")), "0@0 1@40 0@60") << Model();
  EXPECT_EQ(Changes(Row("R")), "X@0 1@40") << Model();

  QTest::mouseClick(gHarbor->ContinuousSimButton, Qt::LeftButton);
  ASSERT_EQ(gHarbor->ContinuousSimButton->text(), "Debug Run");
  // B made high from 0 ns: a click on its first segment, then the 1 button.
  QTest::mouseClick(GetDgmView()->DrawWnd, Qt::LeftButton, Qt::NoModifier, WavePoint("B", 20000));
  auto* bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
  ASSERT_NE(bar, nullptr);
  for (const auto& b : bar->StateButtons)
    if (b.Value == '1') QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, b.Rect.ToQRect().center());
  QApplication::processEvents();
  ASSERT_EQ(Changes(Row("B")), "1@0 0@70");
  EXPECT_EQ(Changes(Row("Y")), "0@0 1@40 0@60") << "no simulation in debug mode";

  SimDgm();
  EXPECT_EQ(Changes(Row("Y")), "0@0 1@20 0@60") << Model();
  EXPECT_EQ(Changes(Row("R")), "0@0") << "B rises from x at 0 ns, while A is 0";
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
  auto* status = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->StatePane()->text().trimmed(), "Simulation Good");
  for (const auto& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

// Y set to Simulate with no equation: the run computes nothing for it, and
// says so instead of "Simulation Good".
TEST_F(DiagramSimulation, ASimulateRowThatNothingComputesIsNoGoodSimulation) {
  OpenDiagram(kAndDiagram);
  TEditSignalDialog* d = Properties("Y");
  ASSERT_NE(d, nullptr);
  boxes.Answer(kv::IDYES);  // "Current waveform will be lost if you simulate!"
  QTest::mouseClick(d->Simulate, Qt::LeftButton);
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning: No Boolean equation given for signal");

  SimDgm();
  auto* status = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->StatePane()->text().trimmed(), "Simulation Error");
  TReportWindow* report = GetReportWnd();
  ASSERT_TRUE(report && report->ErrorTab);
  TSftTree* errors = report->ErrorTab->Tree();
  ASSERT_EQ(errors->GetCount(), 1);
  EXPECT_NE(errors->GetText(0).find("Signal Y was not simulated: it has no Boolean equation or HDL code that computes it"),
            std::string::npos)
      << errors->GetText(0);
  EXPECT_EQ(report->GetCurrentTab(), static_cast<IReportTab*>(report->ErrorTab)) << "the Errors tab comes to the front";
  // The equation script says what is missing too.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_NE(boxes.Shown()[1].text.find("Boolean equation of Y: The equation is empty."), std::string::npos)
      << boxes.Shown()[1].text;
  apptest::SavePicture(run->Frame(), "e2e_simulate_row_not_computed.png");
}

}  // namespace
