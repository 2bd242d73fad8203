// A bench whose delay waits for the design with no timeout of its own and
// the diagram's timeout "Never": a design that never answers the request
// leaves the simulation with nothing to do.  The bench must not
// end there without a verdict: it fails, naming the delay and when it began
// waiting, in the program's own Run of the user's project as in drelcmd;
// the design that answers in time passes.
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scriptstory.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "io/hdl/hdltest.h"
#include "platform/dirs.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"

namespace benchwait_test {
namespace {

using apptest::TProgramRun;

// req rises at 10 ns; the bench drops it at 50 ns once ack is high.
const char kHandshake[] =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "DIAGRAMTESTBENCHSETTINGS\nTimeOutInDiagramLengths\t0\n!\n\n"
    "SIGNAL\treq\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t10000\t10000\t\t1\t0\tDR\t0\nE2\t1\t50000\t50000\t\t1\t0\tDR\t0\nE3\t0\t80000\t80000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tack\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t30000\t30000\t\t1\t0\tDR\t0\nE2\t1\t75000\t75000\t\t1\t0\tDR\t0\nE3\t0\t80000\t80000\t\t1\t0\tDR\t0\n!\n\n"
    "DELAY\ttack\nFROM\tack\tE1\tS1\nTO\treq\tE2\tS0\nUSERPLACED\t0\nDISPLAYAS\t6\nCUSTDISPSTRING\t\nEnableHdlCodeGeneration\tTrue\n"
    "BooleanExpression\tack == 1'b1\nTimeoutValue\t0\nTimeoutAction\tDo Edge Transition\nPROPS!\n!\n\n"
    "MARKER\tEND\nTIME\t80000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
    "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";

// The responder: answers the request 20 ns after it rises unless it is
// busy; the one that deadlocks starts busy and is never freed.
std::string Responder(bool deadlocks) {
  return std::string("`timescale 1ns / 1ps\nmodule shake(req, ack);\n  input req;\n  output ack;\n  reg ack, busy;\n") +
         "  initial begin ack = 1'b0; busy = 1'b" + (deadlocks ? "1" : "0") + "; end\n" +
         "  always @(posedge req) if (!busy) #20 ack = 1'b1;\nendmodule\n";
}

class BenchWait : public apptest::TScriptStory {
 protected:
  // Export Test Bench in a new project of the diagram, the design and the
  // shipped template: the bench's text.
  std::string Export() {
    kvtest::WriteFile(dir.File("shake.tim"), kHandshake);
    kvtest::WriteFile(dir.File("shake.v"), Responder(false));
    kvtest::WriteFile(dir.File("tb.v"), kvtest::ReadFile(KV_SOURCE_DATA_DIR "/templatefiles/tbench.v"));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("shake.tim"))});
    run->Trigger(272);  // a new project
    TSimulationProject* p = GetCurrentSimulationProject();
    if (!p) return "";
    for (const char* f : {"shake.v", "shake.tim", "tb.v"}) p->AddFile(dir.File(f).c_str(), false, true);
    run->Trigger(209);  // Export Test Bench
    run.reset();
    return kvtest::ReadFile(dir.File("untitled_tb.v"));
  }
  // The user's project of the design and the bench, run from the menu: the
  // state it ends in and the log tab's text; the window's picture.
  std::pair<int, std::string> RunInTheProgram(const char* picture) {
    run = std::make_unique<TProgramRun>();
    run->Trigger(272);
    for (const char* f : {"shake.v", "untitled_tb.v"}) {
      dialogs.AnswerFile(dir.File(f));
      run->Trigger(276);  // Add Files
    }
    run->Trigger(337);  // Run
    const bool ended = QTest::qWaitFor([] {
      const int s = GetSimulator()->GetRunState();
      return s == kSimGood || s == kSimStopped || s == kSimRunError || s == kSimCompileError;
    }, 30000);
    std::string log;
    TReportWindow* report = GetReportWnd();
    if (report && report->SimLogTab)
      if (auto* tab = dynamic_cast<QPlainTextEdit*>(report->SimLogTab->Window())) log = tab->toPlainText().toStdString();
    const int state = ended ? GetSimulator()->GetRunState() : -1;
    apptest::SavePicture(run->Frame(), picture);
    run.reset();
    return {state, log};
  }
};

TEST_F(BenchWait, AHandshakeThatDeadlocksFailsWhenTheSimulationRunsOutOfEvents) {
  const std::string bench = Export();
  ASSERT_NE(bench.find("delay tack"), std::string::npos) << kvtest::ReadFile(GetPerlLogPath()) << bench;
  const std::string drelcmd = kv::JoinPath(kv::ExecutableDir(), "drelcmd");
  const std::string message = "Error: delay tack still waiting when the simulation ran out of events; it waits since 50.000 ns\n";
  for (const bool deadlocks : {false, true}) {
    SCOPED_TRACE(deadlocks ? "the responder that deadlocks" : "the responder");
    kvtest::WriteFile(dir.File("shake.v"), Responder(deadlocks));
    const std::string log = dir.File("drelcmd.log");
    const int status = hdltest::RunTool({drelcmd, "-l", "nolog", dir.File("untitled_tb.v"), dir.File("shake.v")}, log, dir.Path());
    const std::string out = kvtest::ReadFile(log);
    EXPECT_EQ(status, deadlocks ? 1 : 0) << out;
    EXPECT_NE(out.find(deadlocks ? "Test bench FAILED: 1 error, 0 warnings" : "Test bench PASSED: 0 errors, 0 warnings"), std::string::npos)
        << out;
    EXPECT_EQ(out.find(message) != std::string::npos, deadlocks) << out;

    const auto [state, shown] = RunInTheProgram(deadlocks ? "benchwait_deadlock.png" : "benchwait_answered.png");
    EXPECT_EQ(state, deadlocks ? kSimRunError : kSimGood) << shown;
    EXPECT_EQ(shown.find(message) != std::string::npos, deadlocks) << shown;
    EXPECT_NE(shown.find(deadlocks ? "Test bench FAILED: 1 error, 0 warnings" : "Test bench PASSED: 0 errors, 0 warnings"), std::string::npos)
        << shown;
  }
}

}  // namespace
}  // namespace benchwait_test
