// Rows computed from Boolean equations: the program's equation scripts turn
// each equation into the Verilog that drives the row, the diagram is
// simulated, and the rows show the waveforms their equations give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "apptest.h"
#include "waves.h"
#include "dialogs/signal/diagramsim.h"
#include "dialogs/signal/signaldlg.h"
#include "script/perlhost.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/dirs.h"
#include "project/simproject.h"
#include "options/options.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "zemblsrc/shell.h"

namespace {

constexpr int kRun = 337;

// A drawn row from its changes, each a value and the time it starts.  An
// event carries the state of the segment that ends at it, so each value is
// written at the next change (the last at the end of the diagram).
constexpr double kEnd = 100;
TSignal* Drawn(const char* name, std::vector<std::pair<char, double>> changes) {
  auto* s = new TSignal(name, changes.front().first);
  s->AddSingleBitEvent(changes.front().first, 0);
  for (std::size_t i = 0; i < changes.size(); ++i)
    s->AddSingleBitEvent(changes[i].first, i + 1 < changes.size() ? changes[i + 1].second : kEnd);
  GetScrSignals()->Add(s, true);
  return s;
}

TSignal* Computed(const char* name, const char* equation, std::map<std::string, std::string> props = {}) {
  auto* s = new TSignal(name, '0');
  s->SetSignalActionType(kActionContinuouslySimulated);
  s->Props.AddNoDup("BooleanEquation", equation);
  for (const auto& [k, v] : props) s->Props.AddNoDup(k.c_str(), v.c_str());
  GetScrSignals()->Add(s, true);
  return s;
}

using apptest::Waves;

class EquationScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[PATH_MAX];
    fCwd = getcwd(buf, sizeof buf) ? buf : ".";
    fPreviousHost = SetProjectHost(&treeHost);
    run = std::make_unique<apptest::TProgramRun>();
    project.SetProjectFileName(dir.File("d.hpj").c_str());
    project.SetKeyFile(dir.File("verilog.key").c_str());
    project.SetSimulationLanguageDialect("Verilog");
    GetSimulator()->Load(&project);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  }
  void TearDown() override {
    GetSimulator()->Quit();
    GetSimulator()->Load(nullptr);
    ForgetWatchLinks();
    zembl::InitVerilog();
    project.SetSuperModule(nullptr);
    run.reset();
    SetProjectHost(fPreviousHost);
    if (chdir(fCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << fCwd;
  }
  // Run: the equations are turned into code, then the diagram simulated.
  void RunSimulation() {
    run->Trigger(kRun);
    for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
    }
  }
  std::string Model() { return kvtest::ReadFile(GetSimFile()->GetCanonical()); }

  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  kvtest::TTempDir dir;
  TDesignTreeProjectHost treeHost;
  TSimulationProject project;
  std::unique_ptr<apptest::TProgramRun> run;

 private:
  std::string fCwd;
  IProjectHost* fPreviousHost = nullptr;
};

TEST_F(EquationScripts, BooleanAndRegisterRowsShowTheirEquationsWaveforms) {
  TSignal* a = Drawn("A", {{'0', 0}, {'1', 10}, {'0', 50}, {'1', 70}});
  Drawn("B", {{'0', 0}, {'1', 30}, {'0', 60}});
  TSignal* ck = Drawn("CK", {{'0', 0}, {'1', 5}, {'0', 15}, {'1', 25}, {'0', 35}, {'1', 45}, {'0', 55}, {'1', 65}, {'0', 75}, {'1', 85}});
  struct TCase {
    const char* name;
    const char* equation;
    std::map<std::string, std::string> props;
    const char* waves;
  };
  const std::vector<TCase> cases = {
      {"AB", "A & B", {}, "0@0 1@30 0@50"},
      {"ORN", "A + !B", {}, "1@0 0@50 1@60"},
      {"AXB", "A ^ B", {}, "0@0 1@10 0@30 1@50 0@60 1@70"},
      {"NEST", "~(A * B) # (A & ~B)", {}, "1@0 0@30 1@50"},
      // Sampled at the rising edges of CK: 5, 25, 45, 65, 85.
      {"REG", "A", {{"Clock", "CK"}, {"EdgeLevel", "pos"}}, "X@0 0@5 1@25 0@65 1@85"},
      // CK going from x to 0 at time 0 is a falling edge.
      {"NREG", "A", {{"Clock", "CK"}, {"EdgeLevel", "neg"}}, "0@0 1@15 0@55 1@75"},
      // B clears at once while high (30 to 60).
      {"CLR", "A", {{"Clock", "CK"}, {"EdgeLevel", "pos"}, {"Clear", "B"}, {"AsyncSetClear", "True"}, {"ActiveLowSetClear", "False"}},
       "X@0 0@5 1@25 0@30 1@85"},
      // Clock-to-out 2 ps rising, 3 ps falling (the formulas count ns).
      {"REGD", "A", {{"Clock", "CK"}, {"EdgeLevel", "pos"}, {"ClockToOutLH", "0.002"}, {"ClockToOutHL", "0.003"}},
       "X@0 0@8 1@27 0@68 1@87"},
      // Transparent while CK is high.
      {"LAT", "A", {{"Clock", "CK"}, {"EdgeLevel", "high"}}, "X@0 0@5 1@10 0@50 1@70"},
  };
  std::map<std::string, TSignal*> rows;
  for (const TCase& c : cases) rows[c.name] = Computed(c.name, c.equation, c.props);
  // A simulated bus as Add Bus makes it: the rows side by side.
  TSignal* pair = Computed("PAIR", "{A, B}");
  pair->SetMSB("1");
  // A faulty equation is shown to the user with the place of the fault; the
  // other rows are still simulated.
  TSignal* bad = Computed("BAD", "A & (B | ");
  RunSimulation();
  EXPECT_EQ(Waves(a), "0@0 1@10 0@50 1@70");
  EXPECT_EQ(Waves(ck).substr(0, 11), "0@0 1@5 0@1");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Script Error");
  EXPECT_NE(boxes.Shown()[0].text.find("Boolean equation of BAD: an operand is missing at position 10:\nA & (B | \n"),
            std::string::npos)
      << boxes.Shown()[0].text;
  // The run computed every row but BAD: it is not good, and says why.
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimRunError) << Model();
  std::string errors;
  for (auto* e = GetSimulator()->GetRunTimeErrors()->head.next; e != &GetSimulator()->GetRunTimeErrors()->tail; e = e->next)
    errors += std::string(e->item->GetText()) + "\n";
  EXPECT_EQ(errors, "Signal BAD was not simulated: it has no Boolean equation or HDL code that computes it\n");
  EXPECT_EQ(Waves(pair), "0@0 2@10 3@30 1@50 0@60 2@70") << pair->Props.GetValueOrBlank("VerilogCode");
  for (const TCase& c : cases) {
    EXPECT_EQ(Waves(rows[c.name]), c.waves) << c.name << " = " << c.equation << "\n" << rows[c.name]->Props.GetValueOrBlank("VerilogCode");
  }

  // For a VHDL project the rows get VHDL as well: registers and latches as
  // processes, which GHDL accepts beside the inputs' signals.
  boxes.Clear();
  bad->Props.AddNoDup("BooleanEquation", "~A");
  project.SetSimulationLanguageDialect("VHDL");
  GenerateEquationsForAllSignals();
  EXPECT_EQ(boxes.Shown().size(), 0u);
  std::string decls = "  signal A, B, CK, BAD : std_logic;\n", body = bad->Props.GetValueOrBlank("VHDLCode");
  for (const TCase& c : cases) {
    decls += std::string("  signal ") + c.name + " : std_logic;\n";
    const std::string code = rows[c.name]->Props.GetValueOrBlank("VHDLCode");
    EXPECT_NE(code.find(c.name), std::string::npos) << c.name;
    body += code;
  }
  const std::string delayed = rows["REGD"]->Props.GetValueOrBlank("VHDLCode");
  EXPECT_NE(delayed.find("if (A) = '1' then REGD <= '1' after 0.002 ns; else REGD <= A after 0.003 ns; end if;"),
            std::string::npos)
      << delayed;
  if (kvtest::HaveTool("ghdl")) {
    kvtest::WriteFile(dir.File("eq.vhd"), "library ieee;\nuse ieee.std_logic_1164.all;\nentity eq is\nend eq;\n"
                                           "architecture a of eq is\n" + decls + "begin\n" + body + "end a;\n");
    const std::string cmd = "cd '" + dir.Path() + "' && ghdl -a --std=93 eq.vhd > ghdl.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << kvtest::ReadFile(dir.File("ghdl.txt")) << kvtest::ReadFile(dir.File("eq.vhd"));
  }
  project.SetSimulationLanguageDialect("Verilog");

  // The temporal and state equations' Run buttons run their scripts on the
  // current row, which draw and label it; times are display units (ns).
  auto* t = new TSignal("T", '0');
  t->Props.AddNoDup("TemporalEquation", "0 10 1 20 (0 5 1 5)*2 X 10");
  GetScrSignals()->Add(t, true);
  auto* v = new TSignal("V", '0');
  v->SetMSB("3");
  v->AddSingleBitEvent('0', 0);
  for (double at : {10000.0, 20000.0, 30000.0, 40000.0}) v->AddSmallEvent('V', at, "0", 1);
  v->Props.AddNoDup("StateEquation", "9+3");
  GetScrSignals()->Add(v, true);
  boxes.Clear();
  SetCurrentSignalObj(t);
  ExecutePerlScript("cmdeqn.pl");
  SetCurrentSignalObj(v);
  ExecutePerlScript("autostat.pl");
  v->Props.AddNoDup("StateEquation", "IDLE READ");
  ExecutePerlScript("autostat.pl");
  t->Props.AddNoDup("TemporalEquation", "0 10 (1 5");
  SetCurrentSignalObj(t);
  ExecutePerlScript("cmdeqn.pl");
  SetCurrentSignalObj(nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("Temporal equation of T: \")\" expected at position 10"), std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_EQ(Waves(t), "0@0 1@10000 0@30000 1@35000 0@40000 1@45000 X@50000");
  std::string labels;
  for (TEventIterator it = v->GetFirstEvent(); it.NotAtTail(); it.GoNext()) labels += std::string(it.GetExStateRaw()) + " ";
  EXPECT_EQ(labels, " IDLE READ F 12 ");

  // The equations a new row starts with are read by the same scripts.
  boxes.Clear();
  t->Props.AddNoDup("TemporalEquation", "8ns=Z (5=1 5=0)*2 9=H 9=L 5=V 5=X");
  SetCurrentSignalObj(t);
  ExecutePerlScript("cmdeqn.pl");
  v->Props.AddNoDup("StateEquation", "Hex(Inc(0,2,5))");
  SetCurrentSignalObj(v);
  ExecutePerlScript("autostat.pl");
  // A state equation the grammar does not know is refused, not cut into labels.
  v->Props.AddNoDup("StateEquation", "Hex(Inc(0,2");
  ExecutePerlScript("autostat.pl");
  SetCurrentSignalObj(nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("State equation of V: \"Hex(Inc(0,2\" is neither"), std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_EQ(Waves(t), "Z@0 1@8000 0@13000 1@18000 0@23000 H@28000 L@37000 @46000 X@51000") << "a valid value without a label";
  labels.clear();
  for (TEventIterator it = v->GetFirstEvent(); it.NotAtTail(); it.GoNext()) labels += std::string(it.GetExStateRaw()) + " ";
  EXPECT_EQ(labels, " 0 2 4 6 ");
}

// An imported diagram's rows have hierarchical names and names no Verilog
// net may have.  In the diagram's model they are nets of the diagram under
// escaped names, declared and driven there: the built-in engine computes
// the rows from them, and Icarus Verilog takes the same model.
TEST_F(EquationScripts, HierarchicalAndIllegalRowNamesAreNetsOfTheModel) {
  Drawn("top.u1.a", {{'0', 0}, {'1', 10}, {'0', 50}});
  Drawn("2b-n", {{'1', 0}, {'0', 30}});
  TSignal* y = Computed("top.u1.y", "top.u1.a & B");
  Drawn("top.u1.d", {{'0', 0}, {'1', 20}});
  TSignal* both = Computed("y-out", "top.u1.a | top.u1.d");
  TSignal* reg = Computed("top.q", "top.u1.a", {{"Clock", "top.u1.d"}, {"EdgeLevel", "pos"}});
  Drawn("B", {{'1', 0}, {'0', 40}});
  RunSimulation();
  for (const auto& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  const std::string model = Model();
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood) << model;
  EXPECT_EQ(Waves(y), "0@0 1@10 0@40") << model;
  EXPECT_EQ(Waves(both), "0@0 1@10") << model;
  EXPECT_EQ(Waves(reg), "X@0 1@20") << model;
  for (const char* declared : {"reg  \\top.u1.a ;", "reg  \\2b-n ;", "wire  \\top.u1.y ;", "wire  \\y-out ;"})
    EXPECT_NE(model.find(declared), std::string::npos) << declared << "\n" << model;

  if (!kvtest::HaveTool("iverilog") || !kvtest::HaveTool("vvp"))
    GTEST_SKIP() << "iverilog is not installed (make deps installs it): the model is not cross-checked";
  const std::string library = kv::JoinPath(kv::ProgramDir(), static_cast<const char*>(GetOptions()->FlipFlopLibrary));
  const std::string cmd = "cd '" + dir.Path() + "' && iverilog -g1995 -o m.vvp '" + GetSimFile()->GetCanonical() + "' '" +
                          library + "' > iverilog.txt 2>&1 && vvp m.vvp >> iverilog.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << kvtest::ReadFile(dir.File("iverilog.txt")) << model;
}

}  // namespace
