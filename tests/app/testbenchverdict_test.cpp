// The verdict of an exported test bench: the bench of a D flip-flop's
// diagram passes the flip-flop and fails each kind of break (a wrong value,
// a late edge, a glitch inside a sample window, a compared row that the
// design does not follow) with a non-zero exit status and one message that
// names the row and the time with its unit, under Icarus Verilog and GHDL.
#include <QProcess>
#include <QPushButton>
#include <filesystem>
#include <regex>
#include <iostream>
#include <sstream>
#include <map>
#include <cctype>

#include "app/dffbench.h"
#include "app/scriptstory.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "platform/msgbox.h"
#include <QStandardPaths>
#include "testbench/ui/templatedlg.h"
#include "dialogs/misc/samplehdldlg.h"
#include "core/active.h"
#include "io/lastoutputtime.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "platform/dirs.h"
#include "simulator/verilogsim.h"
#include <QTest>

namespace {

using apptest::TProgramRun;
using namespace dffbench;

bool Have(const char* tool) {
  return !QStandardPaths::findExecutable(tool).isEmpty();
}

class TestBenchVerdict : public apptest::TScriptStory {
 protected:
  static std::string Log() { return kvtest::ReadFile(GetPerlLogPath()); }

  // A new project of the design and the diagram in that language, with the
  // shipped template; Export Test Bench from the menu.  The bench's text.
  std::string Export(const char* language, const char* design, const std::string& designText, const std::string& tim,
                     const char* ext) {
    kvtest::WriteFile(dir.File("dff.tim"), tim);
    kvtest::WriteFile(dir.File(design), designText);
    kvtest::WriteFile(dir.File(std::string("tb") + ext),
                      kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR "/templatefiles/tbench") + ext));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("dff.tim"))});
    run->Trigger(272);  // a new project
    TSimulationProject* p = GetCurrentSimulationProject();
    p->SetSimulationLanguageDialect(language);
    p->AddFile(dir.File(design).c_str(), false, true);
    p->AddFile(dir.File("dff.tim").c_str(), false, true);
    p->AddFile(dir.File(std::string("tb") + ext).c_str(), false, true);
    run->Trigger(209);
    return kvtest::ReadFile(dir.File(std::string("untitled_tb") + ext));
  }
  // Runs a program from its arguments in the temporary folder: its output
  // and exit status.
  std::string Run(const QString& program, const QStringList& args, int* status) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(dir.Path()));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAll().toStdString();
  }
  std::string RunVerilog(const std::string& design, int* status, const char* file = "dff.v") {
    kvtest::WriteFile(dir.File(file), design);
    std::string out = Run("iverilog", {"-g1995", "-o", "sim", "untitled_tb.v", file}, status);
    if (*status != 0) return "compile: " + out;
    return Run("vvp", {"-n", "sim"}, status);
  }
  std::string RunVhdl(const std::string& design, int* status, const char* file = "dff.vhd") {
    kvtest::WriteFile(dir.File(file), design);
    std::string out = Run("ghdl", {"-a", file, "untitled_tb.vhd"}, status);
    if (*status == 0) out = Run("ghdl", {"-e", "testbench"}, status);
    if (*status != 0) return "compile: " + out;
    return Run("ghdl", {"-r", "testbench"}, status);
  }
};

struct TCase {
  const char* what;
  bool compare;
  TBreak brk;
  const char* lastQ;
  // The one error message, without the simulator's prefix; empty: passes.
  const char* message;
};

const TCase kCases[] = {
    {"the sampled design", false, TBreak::kNone, "1", ""},
    {"a wrong value in the window", false, TBreak::kWrongValue, "1", "sample qwin at 30.000 ns: Q is 0, expected 1"},
    {"an edge after the window's start", false, TBreak::kLateEdge, "1", "sample qwin at 30.000 ns: Q is 0, expected 1"},
    {"a glitch inside the window", false, TBreak::kGlitch, "1", "sample qwin at 35.000 ns: Q changed inside its window, expected 1"},
    {"two glitches inside the window", false, TBreak::kTwoGlitches, "1",
     "sample qwin at 32.000 ns: Q changed inside its window, expected 1 (left 2 times)"},
    {"the compared design", true, TBreak::kNone, "1", ""},
    {"a wrong value on the compared row", true, TBreak::kWrongValue, "1", "row Q at 25.001 ns: Q is 0, expected 1"},
    {"a late edge on the compared row", true, TBreak::kLateEdge, "1", "row Q at 25.001 ns: Q is 0, expected 1"},
    {"a glitch on the compared row", true, TBreak::kGlitch, "1", "row Q at 35.000 ns: Q changed inside its window, expected 1"},
    {"a compared row the design does not follow", true, TBreak::kNone, "0", "row Q at 65.001 ns: Q is 1, expected 0"},
};

// The good design passes with status 0; a break fails with a non-zero
// status and exactly one error line (mark: how the simulator begins it).
void ExpectVerdict(const TCase& c, const std::string& out, int status, const std::string& bench, const std::string& mark) {
  if (!*c.message) {
    EXPECT_EQ(status, 0) << out << bench;
    EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos) << out << bench;
    return;
  }
  EXPECT_NE(status, 0) << out;
  EXPECT_NE(out.find("Test bench FAILED: 1 error, 0 warnings"), std::string::npos) << out << bench;
  EXPECT_NE(out.find(mark + c.message + "\n"), std::string::npos) << out << bench;
  int lines = 0;
  for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) ++lines;
  EXPECT_EQ(lines, 1) << out;
}

TEST_F(TestBenchVerdict, VerilogBenchFailsEveryBreak) {
  if (!Have("iverilog") || !Have("vvp")) GTEST_SKIP() << "iverilog is not installed (scripts/deps.sh installs it)";
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string bench = Export("Verilog", "dff.v", DffVerilog(TBreak::kNone), DffDiagram(c.compare, c.lastQ), ".v");
    ASSERT_FALSE(bench.empty()) << Log();
    EXPECT_EQ(bench.find("reg Q"), std::string::npos) << "the design drives Q:\n" << bench;
    int status = 0;
    const std::string out = RunVerilog(DffVerilog(c.brk), &status);
    ExpectVerdict(c, out, status, bench, "Error: ");
    run.reset();
  }
}

// Our own engine gives the bench's verdict as Icarus Verilog does: drelcmd
// exits with a non-zero status on a break, and the program's run of the
// bench ends in the error state, its status in the Errors tab, instead of
// "Simulation Good".
TEST_F(TestBenchVerdict, OurEngineGivesTheSameVerdict) {
  const QString drelcmd = QString::fromStdString(kv::JoinPath(kv::ExecutableDir(), "drelcmd"));
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string bench = Export("Verilog", "dff.v", DffVerilog(TBreak::kNone), DffDiagram(c.compare, c.lastQ), ".v");
    ASSERT_FALSE(bench.empty()) << Log();
    kvtest::WriteFile(dir.File("dff.v"), DffVerilog(c.brk));
    int status = 0;
    const std::string out = Run(drelcmd, {"-l", "nolog", "untitled_tb.v", "dff.v"}, &status);
    ExpectVerdict(c, out, status, bench, "Error: ");

    // The user's project of the design and the bench, run from the menu.
    run.reset();
    run = std::make_unique<TProgramRun>();
    run->Trigger(272);
    for (const char* f : {"dff.v", "untitled_tb.v"}) {
      dialogs.AnswerFile(dir.File(f));
      run->Trigger(276);
    }
    run->Trigger(337);  // Run
    ASSERT_TRUE(QTest::qWaitFor([] {
      const int s = GetSimulator()->GetRunState();
      return s == kSimGood || s == kSimStopped || s == kSimRunError || s == kSimCompileError;
    }, 20000));
    std::vector<std::string> errors;
    for (auto* e = GetSimulator()->GetRunTimeErrors()->head.next; e != &GetSimulator()->GetRunTimeErrors()->tail; e = e->next)
      errors.push_back(e->item->GetText());
    if (!*c.message) {
      EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
      EXPECT_TRUE(errors.empty()) << errors[0];
    } else {
      EXPECT_EQ(GetSimulator()->GetRunState(), kSimRunError);
      EXPECT_EQ(errors, std::vector<std::string>{"The simulation ended with exit status 1"});
      EXPECT_STREQ(SimStateStrings[GetSimulator()->GetRunState()], " Simulation Error");
    }
    run.reset();
  }
}

TEST_F(TestBenchVerdict, VhdlBenchFailsEveryBreak) {
  if (!Have("ghdl")) GTEST_SKIP() << "ghdl is not installed (scripts/deps.sh installs it)";
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string bench = Export("VHDL 93", "dff.vhd", DffVhdl(TBreak::kNone), DffDiagram(c.compare, c.lastQ), ".vhd");
    ASSERT_FALSE(bench.empty()) << Log();
    int status = 0;
    const std::string out = RunVhdl(DffVhdl(c.brk), &status);
    ExpectVerdict(c, out, status, bench, "(report error): ");
    run.reset();
  }
}

// Rows of real numbers: GAIN the bench drives, 1.5, -0.25, 0.001 for 20 ns
// each; VOUT, twice GAIN, a compared row.  The bench holds both as reals,
// assigns GAIN its numbers and compares VOUT as a number: the amplifier
// passes, one that triples negative gains fails with a message that gives
// the number.  Verilog 1995 has no real ports: there the design reaches the
// bench's reals by name.
const char* const kRealDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tEN\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t60000\t60000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tGAIN\nDIRECTION\tinput\nRADIX\treal\nDrawAnalog\t1\nPROPS!\n"
    "E0\tV\t0\t0\t1.5\t1\t0\tDR\t0\nE1\tV\t20000\t20000\t1.5\t1\t0\tDR\t0\n"
    "E2\tV\t40000\t40000\t-0.25\t1\t0\tDR\t0\nE3\tV\t60000\t60000\t1e-3\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tVOUT\nDIRECTION\toutput\nRADIX\treal\nDrawAnalog\t1\nSignalActionType\t3\nPROPS!\n"
    "E0\tV\t0\t0\t3\t1\t0\tDR\t0\nE1\tV\t20000\t20000\t3\t1\t0\tDR\t0\n"
    "E2\tV\t40000\t40000\t-0.5\t1\t0\tDR\t0\nE3\tV\t60000\t60000\t0.002\t1\t0\tDR\t0\n!\n\n"
    "MARKER\tEND\nTIME\t60000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
    "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";

std::string AmpVerilog(bool broken) {
  return std::string("`timescale 1ns / 1ps\nmodule amp(en);\n  input en;\n"
                     "  always @(testbench.GAIN)\n    testbench.VOUT = testbench.GAIN * ") +
         (broken ? "(testbench.GAIN < 0.0 ? 3.0 : 2.0)" : "2.0") + ";\nendmodule\n";
}

std::string AmpVhdl(bool broken) {
  return std::string("library ieee;\nuse ieee.std_logic_1164.all;\n"
                     "entity amp is\n  port (en : in std_logic; gain : in real; vout : out real);\nend amp;\n"
                     "architecture rtl of amp is\nbegin\n  vout <= ") +
         (broken ? "gain * 3.0 when gain < 0.0 else gain * 2.0" : "gain * 2.0") + ";\nend rtl;\n";
}

TEST_F(TestBenchVerdict, RealRowsAreDrivenAndComparedAsNumbers) {
  struct TLang {
    const char* dialect;
    const char* ext;
    bool have;
  } langs[] = {{"Verilog", ".v", Have("iverilog") && Have("vvp")}, {"VHDL 93", ".vhd", Have("ghdl")}};
  int ran = 0;
  for (const TLang& l : langs) {
    if (!l.have) continue;
    ++ran;
    SCOPED_TRACE(l.dialect);
    const bool verilog = std::string(l.ext) == ".v";
    const std::string file = std::string("amp") + l.ext;
    const std::string bench = Export(l.dialect, file.c_str(), verilog ? AmpVerilog(false) : AmpVhdl(false), kRealDiagram, l.ext);
    ASSERT_FALSE(bench.empty()) << Log();
    if (verilog) {
      EXPECT_NE(bench.find("real GAIN;"), std::string::npos) << bench;
    }
    for (const bool broken : {false, true}) {
      SCOPED_TRACE(broken ? "the broken amplifier" : "the amplifier");
      int status = 0;
      const std::string out = verilog ? RunVerilog(AmpVerilog(broken), &status, file.c_str())
                                      : RunVhdl(AmpVhdl(broken), &status, file.c_str());
      if (!broken) {
        EXPECT_EQ(status, 0) << out << bench;
        EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos) << out << bench;
        continue;
      }
      EXPECT_NE(status, 0) << out;
      EXPECT_NE(out.find("Test bench FAILED: 1 error,"), std::string::npos) << out << bench;
      const std::regex message(verilog ? "Error: row VOUT at [0-9.]+ ns: VOUT is -0.75, expected -0.5\n"
                                       : "\\(report error\\): row VOUT at [0-9.]+ ns: VOUT is -7.5+e-0*1, expected -0.5\n");
      EXPECT_TRUE(std::regex_search(out, message)) << out << bench;
    }
    run.reset();
  }
  if (!ran) GTEST_SKIP() << "neither iverilog nor ghdl is installed (scripts/deps.sh installs them)";
}

// A design with an inout port.  Where the diagram's inout row is driven
// the bench drives the port through a driver of its own, and releases it to
// Z where the design drives it; a row the diagram shows as an output is
// the design's all along, and the bench only checks it.  The compared row
// checks the port throughout, so a buffer that drives a wrong value,
// drives while the bench does or while it should release the port, or
// releases it while it should drive it, fails.  In a message {0} and {1} stand for the values 0
// and 1 drawn on the row.
TEST_F(TestBenchVerdict, AnInoutPortIsDrivenAndReleasedByTheBench) {
  struct TInoutCase {
    const char* what;
    const char* direction;
    TTbufBreak brk;
    const char* message;
  };
  const TInoutCase cases[] = {
      {"the buffer", "inout", TTbufBreak::kNone, ""},
      {"a wrong value while enabled", "inout", TTbufBreak::kWrongValue, "row io at 40.001 ns: io is {0}, expected {1}"},
      {"driving while the bench drives", "inout", TTbufBreak::kDrivesWhenReleased, "row io at 20.001 ns: io is x, expected {1}"},
      {"releasing while enabled", "inout", TTbufBreak::kReleasesOnOne, "row io at 40.001 ns: io is z, expected {1}"},
      {"the buffer, io an output row", "output", TTbufBreak::kNone, ""},
      {"a wrong value on the output row", "output", TTbufBreak::kWrongValue, "row io at 40.001 ns: io is {0}, expected {1}"},
      {"driving the output row while disabled", "output", TTbufBreak::kDrivesWhenReleased, "row io at 0.001 ns: io is {0}, expected Z"},
      {"releasing the output row while enabled", "output", TTbufBreak::kReleasesOnOne, "row io at 40.001 ns: io is z, expected {1}"},
  };
  struct TLanguage {
    const char *dialect, *design, *ext, *tool, *mark, *type;
    int width;
  };
  // An unresolved port type: the bench's signal is resolved all the same.
  for (const TLanguage& l : {TLanguage{"Verilog", "tbuf.v", ".v", "iverilog", "Error: ", "", 1},
                             TLanguage{"VHDL 93", "tbuf.vhd", ".vhd", "ghdl", "(report error): ", "std_logic", 1},
                             TLanguage{"VHDL 93", "tbuf.vhd", ".vhd", "ghdl", "(report error): ", "std_ulogic", 1},
                             TLanguage{"VHDL 93", "tbuf.vhd", ".vhd", "ghdl", "(report error): ", "std_ulogic_vector", 4}}) {
    SCOPED_TRACE(std::string(l.dialect) + " " + l.type);
    const bool verilog = std::string(l.ext) == ".v";
    const auto design = [&](TTbufBreak b) { return verilog ? TbufVerilog(b) : TbufVhdl(b, l.type); };
    const auto message = [&](std::string m) {
      const char* values[2][2] = {{"0", "1"}, {"3", "A"}};
      for (int v = 0; v < 2; ++v)
        for (size_t at; (at = m.find("{" + std::to_string(v) + "}")) != std::string::npos;) m.replace(at, 3, values[l.width > 1][v]);
      return m;
    };
    const bool have = Have(l.tool);
    if (!have) std::cout << l.tool << " is not installed (scripts/deps.sh installs it); the " << l.dialect << " bench is not run\n";
    std::string direction, bench;
    for (const TInoutCase& c : cases) {
      SCOPED_TRACE(c.what);
      if (direction != c.direction) {
        direction = c.direction;
        boxes.Clear();
        bench = Export(l.dialect, l.design, design(TTbufBreak::kNone), TbufDiagram(direction, l.width), l.ext);
        ASSERT_FALSE(bench.empty()) << Log();
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation complete") << boxes.Shown().back().text << Log();
        run.reset();
      }
      const std::string expected = message(c.message);
      int status = 0;
      if (have) {
        const std::string out = verilog ? RunVerilog(design(c.brk), &status, l.design) : RunVhdl(design(c.brk), &status, l.design);
        ExpectVerdict({c.what, true, TBreak::kNone, "", expected.c_str()}, out, status, bench, l.mark);
      }
      if (!verilog) continue;
      // Our own engine gives the same verdict.
      kvtest::WriteFile(dir.File(l.design), design(c.brk));
      const std::string ours =
          Run(QString::fromStdString(kv::JoinPath(kv::ExecutableDir(), "drelcmd")), {"-l", "nolog", "untitled_tb.v", l.design}, &status);
      ExpectVerdict({c.what, true, TBreak::kNone, "", expected.c_str()}, ours, status, bench, l.mark);
    }
  }
}

// The shipped counter project: its diagram drives the counter's clock and
// reset and compares its count, and it ships the program's template.
// Export Test Bench writes counter_tb.v beside it without a question (the
// hand-written bench has a name of its own); the bench tests the counter,
// not the hand-written bench, passes it, and fails a counter that skips a
// value.
TEST_F(TestBenchVerdict, TheShippedCounterProjectsBench) {
  const std::filesystem::path shipped = std::filesystem::path(KV_SOURCE_DATA_DIR) / "examples" / "counter";
  EXPECT_EQ(kvtest::ReadFile((shipped / "tbench.v").string()), kvtest::ReadFile(KV_SOURCE_DATA_DIR "/templatefiles/tbench.v"))
      << "the example's template is the program's";
  for (const auto& f : std::filesystem::directory_iterator(shipped))
    std::filesystem::copy_file(f.path(), dir.File(f.path().filename().string().c_str()));
  ASSERT_FALSE(std::filesystem::exists(dir.File("counter_tb.v"))) << "the generated bench's name is free";
  const std::string handWritten = kvtest::ReadFile(dir.File("counter_test.v"));
  run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("counter.hpj"))});
  ASSERT_TRUE(GetCurrentSimulationProject());
  EXPECT_TRUE(GetCurrentSimulationProject()->hasTemplateFile());
  const std::string diagram = kvtest::ReadFile(dir.File("counter_waves.tim"));

  boxes.Clear();
  run->Trigger(209);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().size(), 1u) << "no question: " << boxes.Shown()[0].text;
  EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation complete") << boxes.Shown().back().text << Log();
  const std::string bench = kvtest::ReadFile(dir.File("counter_tb.v"));
  EXPECT_EQ(kvtest::ReadFile(dir.File("counter_waves.tim")), diagram) << "the export leaves the diagram alone";
  EXPECT_EQ(kvtest::ReadFile(dir.File("counter_test.v")), handWritten);
  EXPECT_TRUE(GetCurrentSimulationProject()->ContainsFile(TSFileName::NewTSFileName(dir.File("counter_tb.v").c_str())));
  EXPECT_NE(bench.find("  counter dut ("), std::string::npos) << bench;
  EXPECT_EQ(bench.find("counter_test"), std::string::npos) << "no hierarchical name is declared:\n" << bench;
  // A run adds the bench's watched rows to the diagram beside the diagram's
  // own clk and reset; the next export asks to save the changed diagram,
  // replaces its own bench without a question, and the watched copies drive
  // nothing a second time.
  run->Trigger(337);
  ASSERT_TRUE(QTest::qWaitFor([] {
    const int s = GetSimulator()->GetRunState();
    return s == kSimGood || s == kSimStopped || s == kSimRunError || s == kSimCompileError;
  }, 20000));
  boxes.Clear();
  run->Trigger(209);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation complete") << boxes.Shown().back().text;
  EXPECT_EQ(kvtest::ReadFile(dir.File("counter_tb.v")), bench) << Log();

  // Build Test Bench compiles the project's sources, the design and both
  // benches, once each, and not the template the bench was written from.
  run->Trigger(595);
  const std::string log = kvtest::ReadFile(dir.File("counter.log"));
  const auto compiled = [&log](const std::string& file) {
    int n = 0;
    for (size_t at = log.find("Compiling source file: " + file); at != std::string::npos;
         at = log.find("Compiling source file: " + file, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(compiled(dir.File("counter.v")), 1) << log;
  EXPECT_EQ(compiled(dir.File("counter_tb.v")), 1) << log;
  EXPECT_EQ(compiled(dir.File("counter_test.v")), 1) << log;
  EXPECT_EQ(compiled(dir.File("tbench.v")), 0) << log;
  EXPECT_NE(log.find("Compile Complete"), std::string::npos) << log;

  if (!Have("iverilog") || !Have("vvp")) GTEST_SKIP() << "iverilog is not installed (scripts/deps.sh installs it)";
  int status = 0;
  std::string out = Run("iverilog", {"-g1995", "-o", "good", "counter_tb.v", "counter.v"}, &status);
  ASSERT_EQ(status, 0) << out << bench;
  out = Run("vvp", {"-n", "good"}, &status);
  EXPECT_EQ(status, 0) << out << bench;
  EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos) << out << bench;

  std::string broken = kvtest::ReadFile(dir.File("counter.v"));
  broken.replace(broken.find("count = count + 1;"), 18, "count = count + (count == 4 ? 2 : 1);");
  kvtest::WriteFile(dir.File("broken.v"), broken);
  out = Run("iverilog", {"-g1995", "-o", "bad", "counter_tb.v", "broken.v"}, &status);
  ASSERT_EQ(status, 0) << out;
  out = Run("vvp", {"-n", "bad"}, &status);
  EXPECT_NE(status, 0) << out;
  EXPECT_NE(out.find("Error: row count at 55.001 ns: count is 6, expected 5\n"), std::string::npos) << out << bench;
  EXPECT_NE(out.find("Test bench FAILED"), std::string::npos) << out;
}

// Row names that are no identifiers of the language are written as escaped
// (Verilog) or extended (VHDL) identifiers; a hierarchical row is a net
// inside the design, which the bench does not declare.
TEST_F(TestBenchVerdict, RowNamesThatAreNoIdentifiers) {
  std::string tim = DffDiagram(false);
  const std::string extra =
      "SIGNAL\t2b-n\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\nE0\t0\t0\t0\t\t1\t0\tDR\t0\n"
      "E1\t1\t50000\t50000\t\t1\t0\tDR\t0\n!\n\n"
      "SIGNAL\tdut.n\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\nE0\t0\t0\t0\t\t1\t0\tDR\t0\n"
      "E1\t1\t50000\t50000\t\t1\t0\tDR\t0\n!\n\n";
  tim.insert(tim.find("PARM\tqwin"), extra);
  struct TLanguage {
    const char *dialect, *ext, *tool, *declaration;
  };
  for (const TLanguage& l : {TLanguage{"Verilog", ".v", "iverilog", "reg \\2b-n ;"},
                             TLanguage{"VHDL 93", ".vhd", "ghdl", "signal \\2b-n\\ : std_logic;"},
                             // No extended identifiers before VHDL 93.
                             TLanguage{"VHDL 87", ".vhd", "ghdl", "signal s_2b_n : std_logic;"}}) {
    SCOPED_TRACE(l.dialect);
    const bool verilog = std::string(l.ext) == ".v";
    const std::string bench = Export(l.dialect, verilog ? "dff.v" : "dff.vhd", verilog ? DffVerilog(TBreak::kNone) : DffVhdl(TBreak::kNone),
                                     tim, l.ext);
    EXPECT_NE(bench.find(l.declaration), std::string::npos) << bench;
    EXPECT_EQ(bench.find("dut.n"), std::string::npos) << bench;
    EXPECT_NE(Log().find("the row dut.n lies inside the design"), std::string::npos) << Log();
    run.reset();
    if (!Have(l.tool)) continue;
    int status = 0;
    const std::string out = verilog ? RunVerilog(DffVerilog(TBreak::kNone), &status) : RunVhdl(DffVhdl(TBreak::kNone), &status);
    EXPECT_EQ(status, 0) << out << bench;
    EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos) << out;
  }
}

// A project may hold a template per language: the bench is written from
// the one in the project's language, whichever comes first in the project.
// A template in another language alone is no bench but a failure that
// says which template the project lacks.
TEST_F(TestBenchVerdict, TheTemplateInTheProjectsLanguage) {
  kvtest::WriteFile(dir.File("dff.tim"), DffDiagram(false));
  kvtest::WriteFile(dir.File("dff.vhd"), DffVhdl(TBreak::kNone));
  for (const char* ext : {".v", ".vhd"})
    kvtest::WriteFile(dir.File(std::string("tb") + ext),
                      kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR "/templatefiles/tbench") + ext));
  run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("dff.tim"))});
  run->Trigger(272);  // a new project
  TSimulationProject* p = GetCurrentSimulationProject();
  p->SetSimulationLanguageDialect("VHDL 93");
  for (const char* f : {"dff.vhd", "dff.tim", "tb.v"}) p->AddFile(dir.File(f).c_str(), false, true);

  boxes.Clear();
  run->Trigger(209);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation failed");
  EXPECT_NE(boxes.Shown().back().text.find("The project's template tb.v is written in Verilog, but the project's "
                                           "language is VHDL 93; no test bench was written.\nAdd a VHDL template"),
            std::string::npos)
      << boxes.Shown().back().text;
  EXPECT_FALSE(std::filesystem::exists(dir.File("untitled_tb.vhd")));

  p->AddFile(dir.File("tb.vhd").c_str(), false, true);
  boxes.Clear();
  run->Trigger(209);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation complete") << boxes.Shown().back().text << Log();
  const std::string bench = kvtest::ReadFile(dir.File("untitled_tb.vhd"));
  EXPECT_EQ(bench.rfind("-- Test bench written by ", 0), 0u) << bench;
  EXPECT_NE(bench.find("entity testbench is"), std::string::npos) << bench;
  EXPECT_EQ(bench.find("//@"), std::string::npos) << bench;
  run.reset();
  if (!Have("ghdl")) GTEST_SKIP() << "ghdl is not installed (scripts/deps.sh installs it)";
  int status = 0;
  const std::string out = RunVhdl(DffVhdl(TBreak::kNone), &status);
  EXPECT_EQ(status, 0) << out << bench;
}

// View HDL in a sample's HDL dialog shows the code the bench holds for it,
// the whole block: each block it opens is closed.
TEST_F(TestBenchVerdict, ViewHdlShowsTheSamplesBenchCode) {
  struct TLanguage {
    const char *dialect, *design, *ext, *check, *message, *opens, *closes;
  };
  for (const TLanguage& l :
       {TLanguage{"Verilog", "dff.v", ".v", "if (!(Q === 1'b1))",
                  "$display(\"Error: sample qwin at %t: Q is %h, expected 1\", $realtime, Q);", "^\\s*begin$", "^\\s*end$"},
        TLanguage{"VHDL 93", "dff.vhd", ".vhd", "if not (Q = '1') then", "report \"sample qwin at \"", "^\\s*if .* then$",
                  "^\\s*end if;$"}}) {
    SCOPED_TRACE(l.dialect);
    const bool verilog = std::string(l.ext) == ".v";
    Export(l.dialect, l.design, verilog ? DffVerilog(TBreak::kNone) : DffVhdl(TBreak::kNone), DffDiagram(false), l.ext);
    TParm* sample = nullptr;
    for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
      if (e->item && e->item->GetParmType() == kParmSample) sample = e->item;
    ASSERT_TRUE(sample);
    dialogs.Answer([](QDialog& d) {
      auto* dialog = dynamic_cast<TSampleHDLDialog*>(&d);
      if (!dialog) return kv::kDialogCancel;
      dialog->ViewHDL->click();
      return kv::kDialogCancel;
    });
    boxes.Clear();
    CreateSampleHDLDlg(nullptr, sample);
    ASSERT_EQ(boxes.Shown().size(), 1u) << Log();
    EXPECT_EQ(boxes.Shown()[0].caption, "Sample HDL Code - qwin");
    const std::string& code = boxes.Shown()[0].text;
    EXPECT_EQ(code.rfind(std::string(verilog ? "//" : "--") + " sample qwin\n", 0), 0u) << code;
    EXPECT_NE(code.find(l.check), std::string::npos) << code;
    EXPECT_NE(code.find(l.message), std::string::npos) << code;
    const auto lines = [&code](const char* line) {
      const std::regex re(line, std::regex::multiline);
      return std::distance(std::sregex_iterator(code.begin(), code.end(), re), std::sregex_iterator());
    };
    EXPECT_GT(lines(l.opens), 0) << code;
    EXPECT_EQ(lines(l.opens), lines(l.closes)) << code;
    run.reset();
  }
}

// A bench that its compiler rejects is reported as a failure.
TEST_F(TestBenchVerdict, ABenchThatDoesNotCompileIsAFailure) {
  std::string tim = DffDiagram(false);
  // The user's code in a marker is copied into the bench as it stands.
  tim.replace(tim.find("MARKER\tEND"), 0,
              "MARKER\tBAD\nTIME\t50000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tDocumentation\n"
              "WHILERETURN\tthis is not verilog;\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tbad\n!\n\n");
  Export("Verilog", "dff.v", DffVerilog(TBreak::kNone), tim, ".v");
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation failed") << Log();
  EXPECT_NE(boxes.Shown().back().text.find("does not compile"), std::string::npos) << boxes.Shown().back().text;
}

// A: 0, an edge to 1 drawn between 20 and 26 ns, 0 from 60 ns.  B: 1, an
// event that keeps it 1 at 30 ns, Z from 50 ns, 0 from 70 ns.  The end at
// 100 ns.
const char* kDelayDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tA\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t20000\t26000\t\t1\t0\tDR\t0\nE2\t1\t60000\t60000\t\t1\t0\tDR\t0\n"
    "E3\t0\t80000\t80000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tB\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t30000\t30000\t\t1\t0\tDR\t0\nE2\t1\t50000\t50000\t\t1\t0\tDR\t0\n"
    "E3\tZ\t70000\t70000\t\t1\t0\tDR\t0\nE4\t0\t90000\t90000\t\t1\t0\tDR\t0\n!\n\n"
    "MARKER\tEND\nTIME\t100000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
    "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\tend\n!\n";

// The value changes of the scalars of a VCD file: name -> "v@ps ...".
std::map<std::string, std::string> Dump(const std::string& text) {
  std::map<std::string, std::string> names, out;
  std::map<std::string, char> last;
  std::istringstream in(text);
  long long now = 0;
  for (std::string w; in >> w;) {
    if (w == "$var") {
      std::string type, size, id, name;
      in >> type >> size >> id >> name;
      // A name with a $ is dumped as an escaped one.
      names[id] = name[0] == '\\' ? name.substr(1) : name;
    } else if (w.size() > 1 && w[0] == '#' && std::isdigit(static_cast<unsigned char>(w[1]))) {
      now = std::stoll(w.substr(1));
    } else if (w.size() > 1 && std::string("01xzXZ").find(w[0]) != std::string::npos && names.count(w.substr(1))) {
      const std::string id = w.substr(1);
      const char v = static_cast<char>(std::tolower(static_cast<unsigned char>(w[0])));
      if (last.count(id) && last[id] == v) continue;
      last[id] = v;
      std::string& s = out[names[id]];
      s += (s.empty() ? "" : " ") + std::string(1, v) + "@" + std::to_string(now);
    }
  }
  return out;
}

// Over a small diagram, the shipped examples and test diagrams: every row
// the bench drives follows the diagram up to its end, each edge at the time
// of the project's delay selection (earliest, half way, latest).
TEST_F(TestBenchVerdict, TheBenchDrivesTheTestDiagramsRowsAsDrawn) {
  if (QStandardPaths::findExecutable("iverilog").isEmpty() || QStandardPaths::findExecutable("vvp").isEmpty())
    GTEST_SKIP() << "iverilog is not installed (scripts/deps.sh installs it)";
  kvtest::WriteFile(dir.File("delays.tim"), kDelayDiagram);
  struct TCase {
    std::string diagram;
    int delay;
    const char* a;  // the row A's changes (ps), where the case names them
  } cases[] = {{dir.File("delays.tim"), 0, "0@0 1@20000 0@60000"},
               {dir.File("delays.tim"), 1, "0@0 1@23000 0@60000"},
               {dir.File("delays.tim"), 2, "0@0 1@26000 0@60000"},
               {KV_SOURCE_DATA_DIR "/examples/example.tim", 1, nullptr},
               {KV_SOURCE_DATA_DIR "/examples/counter/counter_waves.tim", 0, nullptr},
               {kvtest::DataFile("view/all_rows.tim"), 2, nullptr}};
  kvtest::WriteFile(dir.File("tb.v"), kvtest::ReadFile(KV_SOURCE_DATA_DIR "/templatefiles/tbench.v"));
  kvtest::WriteFile(dir.File("dump.v"),
                    "`timescale 1ns / 1ps\nmodule dump;\n  initial begin $dumpfile(\"d.vcd\"); $dumpvars(1, testbench); end\nendmodule\n");
  int compared = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.diagram + " by the delay selection " + std::to_string(c.delay));
    kvtest::WriteFile(dir.File("d.tim"), kvtest::ReadFile(c.diagram));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("d.tim"))});
    // The design reads the diagram's plain one-bit inputs, which the bench
    // drives; each one's levels from its events, an edge at its earliest,
    // middle or latest time.
    std::vector<std::string> ports;
    std::map<std::string, std::string> want;
    const double end = kv::io::GetLastOutputTime();
    const std::regex identifier("[A-Za-z_][A-Za-z0-9_$]*");
    for (auto* e = gActiveDiagram().scrSignals->head.next; e != &gActiveDiagram().scrSignals->tail; e = e->next) {
      TSignal* row = e->item->IsBus() || e->item->IsClock() ? nullptr : e->item->ToSignal();
      const std::string name = row ? static_cast<const char*>(row->name) : "";
      if (!row || row->GetBitSize() > 1 || !row->HasEvents() || !std::regex_match(name, identifier)) continue;
      if (std::string(static_cast<const char*>(row->GetDirection())) != "input") continue;
      ports.push_back(name);
      const auto bit = [](char st) { return st == '0' || st == 'L' ? '0' : st == '1' || st == 'H' ? '1' : st == 'Z' ? 'z' : 'x'; };
      std::vector<std::pair<double, char>> ev;
      for (TEventIterator it = row->GetFirstEvent(); it.NotAtTail(); it.GoNext()) {
        const double t = c.delay == 0 ? it.GetMinTime() : c.delay == 2 ? it.GetMaxTime() : (it.GetMinTime() + it.GetMaxTime()) / 2;
        ev.push_back({t, bit(it.GetState())});
      }
      std::string levels;
      char last = 0;
      for (size_t k = 0; k < ev.size(); ++k) {
        const double t = k == 0 ? 0.0 : ev[k - 1].first;
        if (t >= end) break;
        if (ev[k].second == last || (k + 1 < ev.size() && ev[k].first <= 0.0)) continue;
        last = ev[k].second;
        levels += (levels.empty() ? "" : " ") + std::string(1, last) + "@" + std::to_string(static_cast<long long>(t + 0.5));
      }
      want[name] = levels;
    }
    ASSERT_FALSE(ports.empty());
    if (c.a) {
      EXPECT_EQ(want["A"], c.a);
    }
    std::string probe = "`timescale 1ns / 1ps\nmodule probe(";
    for (size_t i = 0; i < ports.size(); ++i) probe += (i ? ", " : "") + ports[i];
    probe += ");\n";
    for (const std::string& port : ports) probe += "  input " + port + ";\n";
    kvtest::WriteFile(dir.File("probe.v"), probe + "endmodule\n");
    run->Trigger(272);  // a new project
    TSimulationProject* p = GetCurrentSimulationProject();
    ASSERT_NE(p, nullptr);
    p->SetSimulationLanguageDialect("Verilog");
    p->SetDelayType(c.delay);
    for (const char* f : {"probe.v", "d.tim", "tb.v"}) p->AddFile(dir.File(f).c_str(), false, true);
    run->Trigger(209);  // Export Test Bench
    const std::string bench = kvtest::ReadFile(dir.File("untitled_tb.v"));
    ASSERT_FALSE(bench.empty()) << kvtest::ReadFile(GetPerlLogPath());
    int status = 0;
    std::string out = Run("iverilog", {"-g1995", "-s", "testbench", "-s", "dump", "-o", "sim", "untitled_tb.v", "probe.v", "dump.v"},
                          &status);
    ASSERT_EQ(status, 0) << out << bench;
    out = Run("vvp", {"-n", "sim"}, &status);
    const auto dump = Dump(kvtest::ReadFile(dir.File("d.vcd")));
    for (const auto& [name, levels] : want) {
      std::string got;
      std::istringstream changes(dump.count(name) ? dump.at(name) : "");
      for (std::string w; changes >> w;)
        if (std::stod(w.substr(2)) < end) got += (got.empty() ? "" : " ") + w;
      EXPECT_EQ(got, levels) << name;
      ++compared;
    }
    run.reset();
    std::filesystem::remove(dir.File("untitled_tb.v"));
  }
  EXPECT_GE(compared, 10);
}

}  // namespace
