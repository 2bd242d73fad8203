// The expected sequence of a bench's edge-sensitive rows when the diagram
// draws one of their edges at time 0: the bench's table holds a cycle for it
// of its own, so its VHDL type and constant agree, GHDL analyses the bench,
// and the bench passes the design its diagram draws and fails one that
// differs (Icarus Verilog and GHDL alike).
#include <QStandardPaths>
#include <gtest/gtest.h>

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

bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// EN, rising-edge sensitive, rises at 0 and at 90 ns (two cycles of the
// sequence, the first closing at time 0); Q, a compared row, follows EN.
const char* const kSequenceDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tEN\nDIRECTION\tinput\nRADIX\tbin\nisRisingEdgeSensitive\tTRUE\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t50000\t50000\t\t1\t0\tDR\t0\nE2\t0\t90000\t90000\t\t1\t0\tDR\t0\n"
    "E3\t1\t150000\t150000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tQ\nDIRECTION\toutput\nRADIX\tbin\nSignalActionType\t3\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t50000\t50000\t\t1\t0\tDR\t0\nE2\t0\t90000\t90000\t\t1\t0\tDR\t0\n"
    "E3\t1\t150000\t150000\t\t1\t0\tDR\t0\n!\n\n"
    "MARKER\tEND\nTIME\t150000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
    "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";

struct TLanguage {
  const char* dialect;
  const char* ext;
  std::vector<const char*> tools;
  const char* right;
  const char* wrong;  // Q inverted
};

const TLanguage kLanguages[] = {
    {"Verilog", ".v", {"iverilog", "vvp"},
     "`timescale 1ns / 1ps\nmodule follow(EN, Q);\n  input EN;\n  output Q;\n  assign Q = EN;\nendmodule\n",
     "`timescale 1ns / 1ps\nmodule follow(EN, Q);\n  input EN;\n  output Q;\n  assign Q = ~EN;\nendmodule\n"},
    {"VHDL 93", ".vhd", {"ghdl"},
     "library ieee;\nuse ieee.std_logic_1164.all;\nentity follow is\n  port (EN : in std_logic; Q : out std_logic);\nend follow;\n"
     "architecture rtl of follow is\nbegin\n  Q <= EN;\nend rtl;\n",
     "library ieee;\nuse ieee.std_logic_1164.all;\nentity follow is\n  port (EN : in std_logic; Q : out std_logic);\nend follow;\n"
     "architecture rtl of follow is\nbegin\n  Q <= not EN;\nend rtl;\n"},
};

class BenchSequence : public apptest::TScriptStory {
 protected:
  // A new project of the design, the diagram and the shipped template in
  // the language; Export Test Bench from the menu.  The bench's text.
  std::string Export(const TLanguage& l, const std::string& diagram, const std::string& design, int delay = 1) {
    const std::string ext = l.ext;
    kvtest::WriteFile(dir.File("d.tim"), diagram);
    kvtest::WriteFile(dir.File("design" + ext), design);
    kvtest::WriteFile(dir.File("tb" + ext), kvtest::ReadFile(KV_SOURCE_DATA_DIR "/templatefiles/tbench" + ext));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("d.tim"))});
    run->Trigger(272);  // a new project
    TSimulationProject* p = GetCurrentSimulationProject();
    if (!p) return "";
    p->SetSimulationLanguageDialect(l.dialect);
    p->SetDelayType(delay);
    for (const std::string& f : {"design" + ext, std::string("d.tim"), "tb" + ext}) p->AddFile(dir.File(f).c_str(), false, true);
    run->Trigger(209);  // Export Test Bench
    return kvtest::ReadFile(dir.File("untitled_tb" + ext));
  }
  // Analyses and runs bench and design: the last tool's exit status, its
  // output in `out`; -2 when the bench does not compile.
  int Verdict(const TLanguage& l, std::string& out) {
    const std::string log = dir.File("tool.log");
    std::vector<std::vector<std::string>> steps;
    if (std::string(l.ext) == ".v")
      steps = {{"iverilog", "-g1995", "-s", "testbench", "-o", "sim", "untitled_tb.v", "design.v"}, {"vvp", "-n", "sim"}};
    else
      steps = {{"ghdl", "-a", "--std=93", "design.vhd", "untitled_tb.vhd"}, {"ghdl", "-e", "--std=93", "testbench"},
               {"ghdl", "-r", "--std=93", "testbench"}};
    for (size_t i = 0; i < steps.size(); ++i) {
      const int status = hdltest::RunTool(steps[i], log, dir.Path());
      out = kvtest::ReadFile(log);
      if (i + 1 < steps.size() && status != 0) return -2;
      if (i + 1 == steps.size()) return status;
    }
    return -1;
  }
};

TEST_F(BenchSequence, AnEdgeAtTimeZeroKeepsItsCycleAndTheBenchJudges) {
  int ran = 0;
  for (const TLanguage& l : kLanguages) {
    bool have = true;
    for (const char* t : l.tools) have = have && Have(t);
    if (!have) {
      std::cout << l.tools[0] << " is not installed (scripts/deps.sh installs it): its bench is not run\n";
      continue;
    }
    for (const bool right : {true, false}) {
      SCOPED_TRACE(std::string(l.dialect) + (right ? ", the drawn design" : ", a design that inverts Q"));
      const std::string bench = Export(l, kSequenceDiagram, right ? l.right : l.wrong);
      ASSERT_FALSE(bench.empty()) << kvtest::ReadFile(GetPerlLogPath());
      if (std::string(l.ext) == ".vhd") {
        EXPECT_NE(bench.find("array (0 to 1)"), std::string::npos) << bench;
      }
      std::string out;
      const int status = Verdict(l, out);
      ASSERT_NE(status, -2) << "the bench does not compile:\n" << out << bench;
      if (right) {
        EXPECT_EQ(status, 0) << out << bench;
        EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos) << out << bench;
      } else {
        EXPECT_NE(status, 0) << out << bench;
        EXPECT_NE(out.find("Test bench FAILED"), std::string::npos) << out << bench;
      }
      run.reset();
      std::filesystem::remove(dir.File(std::string("untitled_tb") + l.ext));
      ++ran;
    }
  }
  if (!ran) GTEST_SKIP() << "neither iverilog nor ghdl is installed (scripts/deps.sh installs them)";
}

}  // namespace
}  // namespace benchsequence_test
