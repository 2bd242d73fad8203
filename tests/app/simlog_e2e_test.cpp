// The log of a project's run, as a user compares it with drelcmd's output
// for the same sources: the same $display lines, %t and the end time in the
// design's own units.  The program is started as main starts it and driven
// through its menus only.
#include <QApplication>
#include <QProcess>
#include <filesystem>
#include <sstream>

#include "app/apptest.h"
#include "app/simrun.h"
#include "platform/dirs.h"
#include "project/simproject.h"
#include "simulator/backend.h"

namespace simlog_e2e {

using apptest::TProgramRun;
using simrun::LogTabText;

// A design in nanoseconds with a delay that is not a whole number of its
// steps away from the start, a %t line and an end far from zero.
const char* const kTimed =
    "`timescale 1ns/1ns\n"
    "module timed;\n"
    "  reg [7:0] n;\n"
    "  initial begin\n"
    "    n = 0;\n"
    "    #245 n = 1;\n"
    "    $display(\"done #%0d at %t\", n, $time);\n"
    "    $display(\"now %0t, %0d\", $realtime, $stime);\n"
    "    #5787 $finish;\n"
    "  end\n"
    "endmodule\n";

// The lines a user compares: what the design prints and where it ended.
std::vector<std::string> DesignLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // Each names itself in its last line: "Exiting drelcmd at ...".
    if (const auto at = line.find(" at simulation time"); at != std::string::npos) line = line.substr(at);
    if (line.find("done #") != std::string::npos || line.find("now ") == 0 ||
        line.find("count = ") != std::string::npos || line.find(" at simulation time") == 0)
      lines.push_back(line);
  }
  return lines;
}

std::string Drelcmd(const std::vector<std::string>& files) {
  QProcess p;
  QStringList args;
  for (const std::string& f : files) args << QString::fromStdString(f);
  p.start(QString::fromStdString(kv::JoinPath(kv::ExecutableDir(), "drelcmd")), args);
  EXPECT_TRUE(p.waitForFinished(20000));
  return p.readAllStandardOutput().toStdString();
}

class SimLogStory : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(dir.Path()); }
  void TearDown() override { std::filesystem::current_path(old); }

  // Build (F7's command), then Run until the run ends.
  bool BuildAndRun(TProgramRun& run) {
    run.Trigger(336);
    return GetSimulator()->GetRunState() == kSimBuilt && simrun::RunToEnd(run);
  }

  std::filesystem::path old = std::filesystem::current_path();
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(SimLogStory, APrintedTimeIsInTheDesignsUnitsAsDrelcmdPrintsIt) {
  kvtest::WriteFile(dir.File("timed.v"), kTimed);
  const std::vector<std::string> expected = DesignLines(Drelcmd({dir.File("timed.v")}));
  ASSERT_EQ(expected.size(), 3u) << "drelcmd printed the lines";
  EXPECT_NE(expected[0].find(" 245"), std::string::npos) << expected[0];
  EXPECT_EQ(expected[0].find("245000"), std::string::npos) << expected[0];

  TProgramRun run;
  run.Trigger(272);  // New Project
  dialogs.AnswerFile(dir.File("timed.v"));
  run.Trigger(276);  // Add Files
  ASSERT_TRUE(BuildAndRun(run)) << LogTabText();
  EXPECT_EQ(DesignLines(LogTabText()), expected) << LogTabText();
}

// The shipped example, counter.v without a time scale and its bench in
// nanoseconds, run as its README says, prints its counts at the times
// drelcmd prints them for the same files.
TEST_F(SimLogStory, TheExampleProjectLogsTheTimesDrelcmdLogs) {
  const std::filesystem::path shipped = std::filesystem::path(KV_SOURCE_DATA_DIR) / "examples" / "counter";
  for (const auto& f : std::filesystem::directory_iterator(shipped))
    std::filesystem::copy_file(f.path(), dir.File(f.path().filename().string().c_str()),
                               std::filesystem::copy_options::overwrite_existing);
  const std::vector<std::string> expected = DesignLines(Drelcmd({dir.File("counter.v"), dir.File("counter_test.v")}));
  ASSERT_FALSE(expected.empty());
  ASSERT_NE(std::find(expected.begin(), expected.end(), "                   5: count =  0"), expected.end())
      << "drelcmd prints the first count at 5";

  TProgramRun run(QStringList{QString::fromStdString(dir.File("counter.hpj"))});
  ASSERT_TRUE(GetCurrentSimulationProject());
  ASSERT_TRUE(BuildAndRun(run)) << LogTabText();
  EXPECT_EQ(DesignLines(kvtest::ReadFile(dir.File("counter.log"))), expected);
}

}  // namespace simlog_e2e
