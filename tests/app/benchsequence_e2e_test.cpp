// The expected sequence of a bench's edge-sensitive rows, grouped into
// cycles as the program's table groups them whatever the edges (one at time
// 0 keeps a cycle of its own; edges whose windows overlap share one): the
// bench's table is as long as its entries, so GHDL and Icarus Verilog take
// the bench, and it passes the design its diagram draws and fails one that
// differs.
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/scriptstory.h"
#include "io/hdl/hdltest.h"
#include "project/simproject.h"
#include "script/perlhost.h"

namespace benchsequence_test {
namespace {

using apptest::TProgramRun;

bool Have(const char *tool) {
  return !QStandardPaths::findExecutable(tool).isEmpty();
}

// Rows of events, each (level, earliest, latest time in ps): the level
// holds up to the event.
std::string Events(const std::vector<std::array<int, 3>> &events) {
  std::string out;
  int n = 0;
  for (const auto &[level, min, max] : events)
    out += "E" + std::to_string(n++) + "\t" +
           (level < 0 ? std::string("X") : std::to_string(level)) + "\t" +
           std::to_string(min) + "\t" + std::to_string(max) +
           "\t\t1\t0\tDR\t0\n";
  return out;
}

// EN, rising-edge sensitive, and CLR, falling-edge sensitive, as the case
// draws them; Q, a compared row, follows EN.
std::string SequenceDiagram(const std::vector<std::array<int, 3>> &en,
                            const std::vector<std::array<int, 3>> &clr) {
  return "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
         "SIGNAL\tEN\nDIRECTION\tinput\nRADIX\tbin\nisRisingEdgeSensitive\tTRUE"
         "\nPROPS!\n" +
         Events(en) +
         "!\n\n"
         "SIGNAL\tCLR\nDIRECTION\tinput\nRADIX\tbin\nisFallingEdgeSensitive\tTR"
         "UE\nPROPS!\n" +
         Events(clr) +
         "!\n\n"
         "SIGNAL\tQ\nDIRECTION\toutput\nRADIX\tbin\nSignalActionType\t3\nPROPS!"
         "\n" +
         Events(en) +
         "!\n\n"
         "MARKER\tEND\nTIME\t150000.000000\nRELATIVETIME\t0."
         "000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
         "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";
}

struct TGrouping {
  const char *what;
  std::vector<std::array<int, 3>> en, clr;
  int cycles; // the entries of the bench's table
};

const TGrouping kGroupings[] = {
    {"an edge at 0 and one at 90 ns",
     {{0, 0, 0}, {1, 50000, 50000}, {0, 90000, 90000}, {1, 150000, 150000}},
     {{1, 0, 0}, {1, 150000, 150000}},
     2},
    {"an edge at 0 alone",
     {{0, 0, 0}, {1, 150000, 150000}},
     {{1, 0, 0}, {1, 150000, 150000}},
     1},
    {"an edge at 0, then two whose windows overlap",
     {{0, 0, 0}, {1, 50000, 50000}, {0, 90000, 100000}, {1, 150000, 150000}},
     {{1, 0, 0}, {1, 95000, 95000}, {0, 150000, 150000}},
     2},
    {"no edge at 0",
     {{-1, 0, 0},
      {0, 50000, 50000},
      {1, 90000, 90000},
      {0, 120000, 120000},
      {1, 150000, 150000}},
     {{1, 0, 0}, {1, 150000, 150000}},
     2},
};

struct TLanguage {
  const char *dialect;
  const char *ext;
  std::vector<const char *> tools;
  const char *right;
  const char *wrong; // Q inverted
};

const TLanguage kLanguages[] = {
    {"Verilog",
     ".v",
     {"iverilog", "vvp"},
     "`timescale 1ns / 1ps\nmodule follow(EN, CLR, Q);\n  input EN, CLR;\n  "
     "output Q;\n  assign Q = EN;\nendmodule\n",
     "`timescale 1ns / 1ps\nmodule follow(EN, CLR, Q);\n  input EN, CLR;\n  "
     "output Q;\n  assign Q = ~EN;\nendmodule\n"},
    {"VHDL 93",
     ".vhd",
     {"ghdl"},
     "library ieee;\nuse ieee.std_logic_1164.all;\nentity follow is\n  port "
     "(EN, CLR : in std_logic; Q : out std_logic);\nend follow;\n"
     "architecture rtl of follow is\nbegin\n  Q <= EN;\nend rtl;\n",
     "library ieee;\nuse ieee.std_logic_1164.all;\nentity follow is\n  port "
     "(EN, CLR : in std_logic; Q : out std_logic);\nend follow;\n"
     "architecture rtl of follow is\nbegin\n  Q <= not EN;\nend rtl;\n"},
};

class BenchSequence : public apptest::TScriptStory {
protected:
  // A new project of the design, the diagram and the shipped template in
  // the language; Export Test Bench from the menu.  The bench's text.
  std::string Export(const TLanguage &l, const std::string &diagram,
                     const std::string &design, int delay = 1) {
    const std::string ext = l.ext;
    kvtest::WriteFile(dir.File("d.tim"), diagram);
    kvtest::WriteFile(dir.File("design" + ext), design);
    kvtest::WriteFile(
        dir.File("tb" + ext),
        kvtest::ReadFile(KV_SOURCE_DATA_DIR "/templatefiles/tbench" + ext));
    run = std::make_unique<TProgramRun>(
        QStringList{QString::fromStdString(dir.File("d.tim"))});
    run->Trigger(272); // a new project
    TSimulationProject *p = GetCurrentSimulationProject();
    if (!p)
      return "";
    p->SetSimulationLanguageDialect(l.dialect);
    p->SetDelayType(delay);
    for (const std::string &f :
         {"design" + ext, std::string("d.tim"), "tb" + ext})
      p->AddFile(dir.File(f).c_str(), false, true);
    run->Trigger(209); // Export Test Bench
    return kvtest::ReadFile(dir.File("untitled_tb" + ext));
  }
  // Analyses and runs bench and design: the last tool's exit status, its
  // output in `out`; -2 when the bench does not compile.
  int Verdict(const TLanguage &l, std::string &out) {
    const std::string log = dir.File("tool.log");
    std::vector<std::vector<std::string>> steps;
    if (std::string(l.ext) == ".v")
      steps = {{"iverilog", "-g1995", "-s", "testbench", "-o", "sim",
                "untitled_tb.v", "design.v"},
               {"vvp", "-n", "sim"}};
    else
      steps = {{"ghdl", "-a", "--std=93", "design.vhd", "untitled_tb.vhd"},
               {"ghdl", "-e", "--std=93", "testbench"},
               {"ghdl", "-r", "--std=93", "testbench"}};
    for (size_t i = 0; i < steps.size(); ++i) {
      const int status = hdltest::RunTool(steps[i], log, dir.Path());
      out = kvtest::ReadFile(log);
      if (i + 1 < steps.size() && status != 0)
        return -2;
      if (i + 1 == steps.size())
        return status;
    }
    return -1;
  }
};

TEST_F(BenchSequence, EveryGroupingOfItsEdgesGivesAVerdict) {
  int ran = 0;
  for (const TLanguage &l : kLanguages) {
    bool have = true;
    for (const char *t : l.tools)
      have = have && Have(t);
    if (!have) {
      std::cout << l.tools[0]
                << " is not installed (scripts/deps.sh installs it): its bench "
                   "is not run\n";
      continue;
    }
    for (const TGrouping &g : kGroupings)
      for (const bool right : {true, false}) {
        SCOPED_TRACE(
            std::string(l.dialect) + ", " + g.what +
            (right ? ", the drawn design" : ", a design that inverts Q"));
        const std::string bench =
            Export(l, SequenceDiagram(g.en, g.clr), right ? l.right : l.wrong);
        ASSERT_FALSE(bench.empty()) << kvtest::ReadFile(GetPerlLogPath());
        const std::string last = std::to_string(g.cycles - 1);
        EXPECT_NE(bench.find(std::string(l.ext) == ".vhd"
                                 ? "array (0 to " + last + ")"
                                 : "tb_expectedSequence_d [0:" + last + "]"),
                  std::string::npos)
            << bench;
        std::string out;
        const int status = Verdict(l, out);
        ASSERT_NE(status, -2) << "the bench does not compile:\n"
                              << out << bench;
        if (right) {
          EXPECT_EQ(status, 0) << out << bench;
          EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos)
              << out << bench;
        } else {
          EXPECT_NE(status, 0) << out << bench;
          EXPECT_NE(out.find("Test bench FAILED"), std::string::npos)
              << out << bench;
        }
        run.reset();
        std::filesystem::remove(dir.File(std::string("untitled_tb") + l.ext));
        ++ran;
      }
  }
  if (!ran)
    GTEST_SKIP() << "neither iverilog nor ghdl is installed (scripts/deps.sh "
                    "installs them)";
}

} // namespace
} // namespace benchsequence_test
