// Build Test Bench and the project's simulations, driven from the menus:
// a project of a D flip-flop, its diagram and the template, whose bench
// Export Test Bench writes; and a VHDL project, which the built-in Verilog
// engine leaves to its own simulator.
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "app/dffbench.h"
#include "app/scriptstory.h"
#include "app/harbor.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "simulator/verilogsim.h"
#include "testbench/ui/templatedlg.h"

namespace tbbuild_e2e_test {

using apptest::TProgramRun;
using namespace dffbench;

constexpr int kNewProject = 272;
constexpr int kAddFiles = 276;
constexpr int kCopyTemplate = 402;
constexpr int kExportTestBench = 209;
constexpr int kBuildTestBench = 595;
constexpr int kRun = 337;

// The flip-flop's diagram with Q a compared row; with register, a row R
// set to Simulate takes D at CLK's rising edges.
std::string Diagram(bool register_ = false) {
  std::string tim = DffDiagram(true);
  if (register_)
    tim.insert(tim.find("MARKER\tEND"), "SIGNAL\tR\nDIRECTION\toutput\nRADIX\tbin\nBooleanEquation\tD\nClock\tCLK\n"
                                        "EdgeLevel\tpos\nSignalActionType\t1\nPROPS!\n!\n\n");
  return tim;
}

// How often the log says the engine read the file.
int Compiled(const std::string& log, const std::string& file) {
  int n = 0;
  const std::string line = "Compiling source file: " + file + "\n";
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

class TestBenchBuild : public apptest::TScriptStory {
 protected:
  static std::string Log() {
    TSimulationProject* p = GetCurrentSimulationProject();
    return p ? kvtest::ReadFile(p->GetLogFile()->GetCanonical()) : std::string();
  }

  // The program on the diagram; Project > New Project, Add Files for each
  // file.
  void NewProject(std::initializer_list<const char*> files) {
    for (const char* f : {"tb.v", "tb.vhd", "untitled_tb.v", "untitled_tb.vhd"}) std::filesystem::remove(dir.File(f));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("dff.tim"))});
    run->Trigger(kNewProject);
    for (const char* f : files) {
      dialogs.AnswerFile(dir.File(f));
      run->Trigger(kAddFiles);
    }
  }
  // The template of the project's language copied into the project as tb
  // with the language's extension.
  void CopyTemplate(const char* ext) {
    const std::string copy = dir.File(std::string("tb") + ext);
    dialogs.Answer([copy](QDialog& d) {
      auto* t = dynamic_cast<TTemplateDialog*>(&d);
      if (!t) return kv::kDialogCancel;
      t->NewFile->setText(QString::fromStdString(copy));
      return kv::kDialogOk;
    });
    run->Trigger(kCopyTemplate);
    ASSERT_TRUE(GetCurrentSimulationProject()->hasTemplateFile());
  }
  // Export Test Bench from the menu; the last box shown.
  std::string Export() {
    boxes.Clear();
    run->Trigger(kExportTestBench);
    return boxes.Shown().empty() ? std::string() : boxes.Shown().back().caption;
  }
  // Run from the menu, until the simulation ends or stops.
  bool RunToEnd() {
    run->Trigger(kRun);
    return QTest::qWaitFor([] {
      const int s = GetSimulator()->GetRunState();
      return s == kSimGood || s == kSimStopped || s == kSimRunError || s == kSimCompileError;
    }, 20000);
  }
  // The tool bar's Auto Run switched off and on again, which simulates
  // the diagram when it needs it, to the run's end.
  void AutoRunAgain() {
    QTest::mouseClick(gHarbor->ContinuousSimButton, Qt::LeftButton);
    ASSERT_EQ(gHarbor->ContinuousSimButton->text(), "Debug Run");
    QTest::mouseClick(gHarbor->ContinuousSimButton, Qt::LeftButton);
    ASSERT_EQ(gHarbor->ContinuousSimButton->text(), "Auto Run");
    for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
    }
  }
  static std::vector<std::string> RunErrors() {
    std::vector<std::string> errors;
    for (auto* e = GetSimulator()->GetRunTimeErrors()->head.next; e != &GetSimulator()->GetRunTimeErrors()->tail; e = e->next)
      errors.push_back(e->item->GetText());
    return errors;
  }
};

// The diagram dff.tim and the design dff.v share a name: the design is
// also the diagram's companion file, and a build reads it once.  The
// diagram's own model and the exported bench are two tops around the
// design: the diagram's own simulation takes the model, Build Test Bench
// the bench.
TEST_F(TestBenchBuild, BuildTestBenchCompilesTheDesignOnceAndRunsTheBench) {
  struct TCase {
    const char* what;
    TBreak brk;
    bool passes;
  };
  for (const TCase& c : {TCase{"a good flip-flop", TBreak::kNone, true}, TCase{"a wrong value", TBreak::kWrongValue, false}}) {
    SCOPED_TRACE(c.what);
    kvtest::WriteFile(dir.File("dff.tim"), Diagram());
    kvtest::WriteFile(dir.File("dff.v"), DffVerilog(c.brk));
    NewProject({"dff.v", "dff.tim"});
    CopyTemplate(".v");
    ASSERT_EQ(Export(), "TestBench generation complete") << boxes.Shown().back().text;
    const std::string bench = dir.File("untitled_tb.v");
    EXPECT_TRUE(GetCurrentSimulationProject()->ContainsFile(TSFileName::NewTSFileName(bench.c_str())))
        << "the bench joins the project it tests";

    // The diagram's own simulation drives the design from its rows: the
    // bench, a second driver, stays out.
    AutoRunAgain();
    const std::string built = Log();
    EXPECT_EQ(Compiled(built, dir.File("dff.v")), 1) << built;
    EXPECT_EQ(Compiled(built, bench), 0) << built;
    EXPECT_NE(built.find("Compiling auto-generated top level module file: " + dir.File("dffTim.v")), std::string::npos)
        << built;
    EXPECT_NE(built.find("Highest level modules:   velmor_top\n"), std::string::npos) << built;
    // The model beside the diagram, added to the project by mistake, is no
    // source of it.
    dialogs.AnswerFile(dir.File("dffTim.v"));
    run->Trigger(kAddFiles);

    boxes.Clear();
    boxes.Answer(kv::IDYES);  // a new diagram takes the bench's signals
    run->Trigger(kBuildTestBench);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown()[0].caption, "Diagram will be modified");
    const std::string log = Log();
    EXPECT_EQ(Compiled(log, dir.File("dff.v")), 1) << log;
    EXPECT_EQ(Compiled(log, bench), 1) << log;
    EXPECT_EQ(Compiled(log, dir.File("tb.v")), 0) << log;
    EXPECT_EQ(Compiled(log, dir.File("dffTim.v")), 0) << log;
    EXPECT_EQ(log.find("auto-generated top level module"), std::string::npos) << log;
    EXPECT_NE(log.find("Highest level modules:   testbench\n"), std::string::npos) << log;
    ASSERT_EQ(GetSimulator()->GetRunState(), kSimBuilt) << log;

    // Run runs the bench, also when it builds afresh (the diagram saved
    // for the new one changed a project file).
    ASSERT_TRUE(RunToEnd());
    const std::string ran = Log();
    EXPECT_EQ(ran.find("auto-generated top level module"), std::string::npos) << ran;
    if (c.passes) {
      EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood) << ran;
      EXPECT_TRUE(RunErrors().empty()) << RunErrors()[0];
      EXPECT_NE(ran.find("Test bench PASSED: 0 errors"), std::string::npos) << ran;
    } else {
      EXPECT_EQ(GetSimulator()->GetRunState(), kSimRunError) << ran;
      EXPECT_EQ(RunErrors(), std::vector<std::string>{"The simulation ended with exit status 1"});
      // Filed under the bench's line that ended the run.
      TSimulatorError* error = GetSimulator()->GetRunTimeErrors()->head.next->item;
      EXPECT_STREQ(error->GetFile()->GetCanonical(), bench.c_str());
      std::istringstream lines(kvtest::ReadFile(bench));
      std::string line;
      for (int n = 0; n < error->GetLine() && std::getline(lines, line); ++n) {
      }
      EXPECT_NE(line.find("$finish_and_return"), std::string::npos) << error->GetLine() << ": " << line;
      EXPECT_NE(ran.find("Error: row Q at 25.001 ns: Q is 0, expected 1\n"), std::string::npos) << ran;
      EXPECT_NE(ran.find("Test bench FAILED: 1 error,"), std::string::npos) << ran;
    }
    run.reset();
  }
}

// A VHDL project, with a Verilog file left from its Verilog days: a change
// that asks for a simulation (Auto Run switched back on) starts no Verilog
// engine on the project's files.  A row set to Simulate is the user's
// choice of the engine: it is computed from the diagram's own model alone.
// The project's own simulator, GHDL, runs the exported bench.
TEST_F(TestBenchBuild, AVhdlProjectsFilesAreNoWorkForTheVerilogEngine) {
  struct TBackToVerilog {
    ~TBackToVerilog() { SetLanguageString("Verilog"); }
  } backToVerilog;
  kvtest::WriteFile(dir.File("dff.vhd"), DffVhdl(TBreak::kNone));
  kvtest::WriteFile(dir.File("dff.v"), DffVerilog(TBreak::kNone));
  for (const bool simulatedRow : {false, true}) {
    SCOPED_TRACE(simulatedRow ? "a row set to Simulate" : "drawn rows only");
    kvtest::WriteFile(dir.File("dff.tim"), Diagram(simulatedRow));
    NewProject({"dff.vhd", "dff.v", "dff.tim"});
    // The tool bar's language box: Verilog, VHDL 87, VHDL 93.
    TLanguageComboBox* language = gHarbor->LanguageBox;
    ASSERT_EQ(language->currentText(), "Verilog");
    language->setFocus();
    QTest::keyClick(language, Qt::Key_Down);
    QTest::keyClick(language, Qt::Key_Down);
    ASSERT_STREQ(GetCurrentSimulationProject()->GetSimulationLanguageDialect(), "VHDL 93");
    CopyTemplate(".vhd");
    const int before = GetSimulator()->GetRunState();

    AutoRunAgain();
    const std::string log = Log();
    EXPECT_EQ(Compiled(log, dir.File("dff.v")), 0) << log;
    if (!simulatedRow) {
      EXPECT_EQ(GetSimulator()->GetRunState(), before) << log;
      EXPECT_EQ(log.find("Beginning Compile"), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find("auto-generated top level module"), std::string::npos) << log;
      EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood) << log;
    }

    ASSERT_EQ(Export(), "TestBench generation complete") << boxes.Shown().back().text;
    run.reset();
    SetLanguageString("Verilog");
  }
  if (QStandardPaths::findExecutable("ghdl").isEmpty())
    GTEST_SKIP() << "ghdl is not installed (scripts/deps.sh installs it)";
  QProcess ghdl;
  ghdl.setWorkingDirectory(QString::fromStdString(dir.Path()));
  ghdl.setProcessChannelMode(QProcess::MergedChannels);
  std::string out;
  for (const QStringList& args : {QStringList{"-a", "dff.vhd", "untitled_tb.vhd"}, QStringList{"-e", "testbench"},
                                  QStringList{"-r", "testbench"}}) {
    ghdl.start("ghdl", args);
    ASSERT_TRUE(ghdl.waitForFinished(60000));
    out += ghdl.readAll().toStdString();
    ASSERT_EQ(ghdl.exitCode(), 0) << out;
  }
  EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos) << out;
}

}  // namespace tbbuild_e2e_test
