// A project's design run again and again from the Run command, after one
// Build: every run prints, dumps and shows what the first one did (the
// $monitor lines, a seeded $random, a memory written by a user task, the
// VCD file and the diagram's rows), and the rows the project adds are not
// added twice.  The program is started as main starts it and driven
// through its menus only.
#include <QApplication>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/apptest.h"
#include "app/simrun.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "simulator/backend.h"

namespace rerun_e2e {

using apptest::TProgramRun;
using simrun::LogTabText;
using simrun::RunToEnd;

const char* const kDesign =
    "`timescale 1ns/1ns\n"
    "module rerun;\n"
    "  reg clk;\n"
    "  reg [7:0] mem [0:15];\n"
    "  reg [7:0] r;\n"
    "  reg [3:0] a;\n"
    "  integer seed, i;\n"
    "  wire [7:0] q = mem[a] ^ r;\n"
    "  task fill;\n"
    "    input [3:0] at;\n"
    "    input [7:0] v;\n"
    "    mem[at] = v;\n"
    "  endtask\n"
    "  always #5 clk = ~clk;\n"
    "  initial begin\n"
    "    $dumpfile(\"rerun.vcd\");\n"
    "    $dumpvars(0, rerun);\n"
    "    $monitor(\"%t clk=%b a=%d q=%h\", $time, clk, a, q);\n"
    "    clk = 0; seed = 7; a = 0; r = 0;\n"
    "    for (i = 0; i < 16; i = i + 1) fill(i, i * 3);\n"
    "    repeat (12) begin\n"
    "      @(posedge clk);\n"
    "      r = $random(seed);\n"
    "      a = a + 5;\n"
    "      fill(a, r + 1);\n"
    "    end\n"
    "    $display(\"mem[5]=%h seed=%0d\", mem[5], seed);\n"
    "    $finish;\n"
    "  end\n"
    "endmodule\n";

// The design's own lines of the last run in the log: its $monitor and
// $display lines and where it ended.
std::vector<std::string> LastRunLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find("Running...") == 0) lines.clear();
    if (line.find(" clk=") != std::string::npos || line.find("mem[5]=") == 0 ||
        line.find(" at simulation time") != std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

// The dump without its date, which tells when it was made.
std::string DumpWithoutDate(const std::string& text) {
  const auto at = text.find("$date");
  const auto end = at == std::string::npos ? at : text.find("$end", at);
  return end == std::string::npos ? text : text.substr(0, at) + text.substr(end + 4);
}

// Every row of the diagram with its events (time, state and value text).
std::map<std::string, std::string> RowsAndEvents() {
  std::map<std::string, std::string> rows;
  TSigObjList* list = GetScrSignals();
  for (auto* e = list ? list->head.next : nullptr; e && e != &list->tail; e = e->next) {
    TSignal* s = e->item ? e->item->ToSignal() : nullptr;
    if (!s) continue;
    std::string& events = rows[static_cast<const char*>(s->name)];
    for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) {
      const char* text = it.GetExStateRaw();
      events += std::to_string(it.GetMinTime()) + ":" + it.GetState() + (text ? text : "") + " ";
    }
    events += "|";
  }
  return rows;
}

class RerunStory : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(dir.Path()); }
  void TearDown() override { std::filesystem::current_path(old); }

  std::filesystem::path old = std::filesystem::current_path();
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(RerunStory, EveryRunAfterOneBuildGivesTheFirstRunsOutput) {
  kvtest::WriteFile(dir.File("rerun.v"), kDesign);
  TProgramRun run;
  run.Trigger(272);  // New Project
  dialogs.AnswerFile(dir.File("rerun.v"));
  run.Trigger(276);  // Add Files
  run.Trigger(336);  // Build
  ASSERT_EQ(GetSimulator()->GetRunState(), kSimBuilt) << LogTabText();

  ASSERT_TRUE(RunToEnd(run)) << LogTabText();
  const std::vector<std::string> lines = LastRunLines(LogTabText());
  const std::string dump = DumpWithoutDate(kvtest::ReadFile(dir.File("rerun.vcd")));
  const std::map<std::string, std::string> rows = RowsAndEvents();
  ASSERT_GT(lines.size(), 20u) << LogTabText();
  ASSERT_NE(lines.back().find("at simulation time"), std::string::npos) << lines.back();
  ASSERT_NE(dump.find("$var"), std::string::npos) << dump;
  ASSERT_TRUE(rows.count("rerun.q")) << "the project adds the top module's nets";
  EXPECT_GT(std::count(rows.at("rerun.q").begin(), rows.at("rerun.q").end(), ':'), 5) << rows.at("rerun.q");

  for (int again = 2; again <= 3; ++again) {
    ASSERT_TRUE(RunToEnd(run)) << "run " << again << "\n" << LogTabText();
    EXPECT_EQ(LastRunLines(LogTabText()), lines) << "run " << again;
    EXPECT_EQ(DumpWithoutDate(kvtest::ReadFile(dir.File("rerun.vcd"))), dump) << "run " << again;
    EXPECT_EQ(RowsAndEvents(), rows) << "run " << again;
  }
}

}  // namespace rerun_e2e
