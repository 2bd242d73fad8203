// Export Test Bench with the program's own generator: a project with a
// counter, its diagram and its data files, exported from the menu; the
// benches run under Icarus Verilog and GHDL against a correct counter and
// against one with a wrong bit.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "app/scriptstory.h"
#include "app/docwindow.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "testbench/compinfo.h"
#include "testbench/ui/fileassocdlg.h"
#include "testbench/ui/macrodlg.h"
#include "testbench/ui/templatedlg.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "platform/qt/richedit.h"
#include <QTest>
#include <QListWidget>

namespace {

using apptest::TProgramRun;

const std::string kFixtures = KV_TEST_DATA_DIR "/testbench/";

class TestBenchExport : public apptest::TScriptStory {
 protected:
  void SetUp() override {
    apptest::TScriptStory::SetUp();
    for (const char* f : {"count.tim", "branch.tim", "counter.v", "counter.vhd", "stim.txt", "res.txt"})
      std::filesystem::copy_file(kFixtures + f, dir.File(f));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("count.tim"))});
    run->Trigger(272);  // a new project
  }
  static TSimulationProject* Project() { return GetCurrentSimulationProject(); }
  static std::string Log() { return kvtest::ReadFile(GetPerlLogPath()); }

  // The user associates a data file in the File Associations dialog.
  void Associate(const char* type, const char* handle, const char* file) {
    run->Trigger(40029);
    ASSERT_NE(gFileAssocDialog, nullptr);
    gFileAssocDialog->Type->setCurrentText(type);
    gFileAssocDialog->HandleChangeFileAssocType();
    gFileAssocDialog->Handle->setCurrentText(handle);
    gFileAssocDialog->FileName->setText(QString::fromStdString(dir.File(file)));
    gFileAssocDialog->Add->click();
    gFileAssocDialog->CmOk();
  }
  // A project of the counter in that language, its diagram, its template,
  // the stimulus memory and the output file of the samples.
  void MakeProject(const char* language, const char* dut, const char* tmpl) {
    Project()->SetSimulationLanguageDialect(language);
    kvtest::WriteFile(dir.File(std::string("tb") + tmpl), kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR "/templatefiles/tbench") + tmpl));
    Project()->AddFile(dir.File(dut).c_str(), false, true);
    Project()->AddFile(dir.File("count.tim").c_str(), false, true);
    Project()->AddFile(dir.File(std::string("tb") + tmpl).c_str(), false, true);
    Associate(std::string(language) == "Verilog" ? "Store in Memory" : "Signal Input", "stim", "stim.txt");
    Associate("Sample Output", "res", "res.txt");
  }
  // A project of the counter with the diagram branch.tim: the loaded value
  // is a state variable, the load pulse a delay whose value the caller
  // applies, sample q55 delays FLAG's rise, q75 triggers sample q75_THEN.
  // The diagram's settings take in two HDL files of the user's, report
  // samples and delays (the load waits until DIN holds the caller's value),
  // and switch the abort code off (only a VHDL bench can do without it);
  // its marker checks FLAG with the language's code.
  void MakeBranchProject(const char* language, const char* dut, const char* tmpl, const std::string& flagCheck,
                         const std::string& delayCondition, const std::string& before, const std::string& inside) {
    Project()->SetSimulationLanguageDialect(language);
    kvtest::WriteFile(dir.File(std::string("tb") + tmpl), kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR "/templatefiles/tbench") + tmpl));
    kvtest::WriteFile(dir.File("before.hdl"), before);
    kvtest::WriteFile(dir.File("inside.hdl"), inside);
    std::string tim = kvtest::ReadFile(dir.File("branch.tim"));
    tim.replace(tim.find("@FLAGCHECK@"), 11, flagCheck);
    tim.replace(tim.find("@DELAYCOND@"), 11, delayCondition);
    tim.insert(tim.find("\n\n") + 2, "DIAGRAMTESTBENCHSETTINGS\nFilesBeforeDiagramModel\t" + dir.File("before.hdl") +
                                           "\nFilesInsideDiagramModelDeclarationSection\t" + dir.File("inside.hdl") +
                                           "\nAbortHdlCodeEnabled\t0\nTimeOutInDiagramLengths\t2\nVerboseSamples\t1\nVerboseDelays\t1\n!\n\n");
    kvtest::WriteFile(dir.File("branch.tim"), tim);
    Project()->AddFile(dir.File(dut).c_str(), false, true);
    Project()->AddFile(dir.File("branch.tim").c_str(), false, true);
    Project()->AddFile(dir.File(std::string("tb") + tmpl).c_str(), false, true);
  }
  // A project of one diagram whose input row START is 1 up to its first
  // edge at 20 ns and 0 up to 50 ns; the bench that Export Test Bench writes.
  std::string ExportLateRow(const char* language, const char* tmpl) {
    Project()->SetSimulationLanguageDialect(language);
    kvtest::WriteFile(dir.File("late.tim"),
                      "Veduvi Duvidid Evavov v7.0 - Output File\n\nSIGNAL\tSTART\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
                      "E0\t1\t20000\t20000\t\t1\t0\tDR\t0\nE1\t0\t50000\t50000\t\t1\t0\tDR\t0\n!\n");
    kvtest::WriteFile(dir.File(std::string("tb") + tmpl),
                      kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR "/templatefiles/tbench") + tmpl));
    Project()->AddFile(dir.File("late.tim").c_str(), false, true);
    Project()->AddFile(dir.File(std::string("tb") + tmpl).c_str(), false, true);
    run->Trigger(209);
    return kvtest::ReadFile(dir.File(std::string("untitled_tb") + tmpl));
  }
  // Runs a command in the temporary folder; its output and exit code.
  // The entries of the macro palette after the export.
  QStringList Macros() {
    run->Trigger(403);
    QStringList entries;
    for (int i = 0; i < gInsertMacroDialog->MacroList->count(); ++i) entries << gInsertMacroDialog->MacroList->item(i)->text();
    gInsertMacroDialog->CmCancel();
    return entries;
  }
  std::string Sh(const std::string& command, int* status = nullptr) {
    std::string out = dir.File("sh.out");
    int rc = std::system(("cd '" + dir.Path() + "' && " + command + " > '" + out + "' 2>&1").c_str());
    if (status) *status = rc;
    return kvtest::ReadFile(out);
  }
};

TEST_F(TestBenchExport, VerilogBenchPassesAndFindsTheWrongBit) {
  if (std::system("command -v iverilog > /dev/null 2>&1 && command -v vvp > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "iverilog is not installed (scripts/deps.sh installs it)";
  MakeProject("Verilog", "counter.v", ".v");
  run->Trigger(209);
  const std::string bench = dir.File("untitled_tb.v");
  ASSERT_TRUE(std::filesystem::exists(bench)) << Log();
  EXPECT_EQ(Macros(), QStringList{"count; "});
  int rc = 0;
  std::string out = Sh("iverilog -g1995 -o good untitled_tb.v counter.v && vvp good", &rc);
  EXPECT_EQ(rc, 0) << out << kvtest::ReadFile(bench);
  EXPECT_NE(out.find("Test bench PASSED"), std::string::npos) << out << kvtest::ReadFile(bench);
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")), "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n8\n");

  // An edge table that the diagram does not meet is reported with its cycle.
  std::string table = kvtest::ReadFile(bench);
  const std::string entry = "tb_expectedSequence_count[0] = 1'b1;";
  ASSERT_NE(table.find(entry), std::string::npos) << table;
  table.replace(table.find(entry), entry.size(), "tb_expectedSequence_count[0] = 1'b0;");
  kvtest::WriteFile(dir.File("seq_tb.v"), table);
  out = Sh("iverilog -g1995 -o seq seq_tb.v counter.v && vvp seq", &rc);
  EXPECT_NE(out.find("Error: expected sequence of the diagram count, cycle 0: edges 1, expected 0 at 30.001 ns"), std::string::npos) << out;

  // Bit 3 of the counter's register stuck at 0: 7 is followed by 0.
  std::string bad = kvtest::ReadFile(dir.File("counter.v"));
  bad.replace(bad.find("q <= q + 1;"), 11, "q <= (q + 1) & 4'b0111;");
  kvtest::WriteFile(dir.File("counter_bad.v"), bad);
  out = Sh("iverilog -g1995 -o bad untitled_tb.v counter_bad.v && vvp bad", &rc);
  EXPECT_NE(out.find("Error: sample q95 at 95.000 ns: Q is 0, expected 8"), std::string::npos) << out;
  EXPECT_EQ(out.find("sample q75"), std::string::npos) << out;
  EXPECT_NE(out.find("Test bench FAILED: 1 error,"), std::string::npos) << out;
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")), "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n0\n");

  // The diagram's settings switch its sample code off: the wrong bit goes
  // unremarked, the values still reach the output file.
  std::string tim = kvtest::ReadFile(dir.File("count.tim"));
  tim.insert(tim.find("\n\n") + 2,
             "DIAGRAMTESTBENCHSETTINGS\nSampleHdlCodeEnabled\t0\nTimeOutInDiagramLengths\t2\nVerboseFileInput\t1\n"
             "VerboseSequenceVerification\t1\n!\n\n");
  kvtest::WriteFile(dir.File("count.tim"), tim);
  run->Trigger(209);
  EXPECT_NE(Log().find("the diagram's sample code is switched off"), std::string::npos) << Log();
  EXPECT_NE(kvtest::ReadFile(bench).find("  counter dut ("), std::string::npos) << "a second export still tests the counter";
  out = Sh("iverilog -g1995 -o quiet untitled_tb.v counter_bad.v && vvp quiet", &rc);
  EXPECT_EQ(out.find("sample q95"), std::string::npos) << out;
  EXPECT_NE(out.find("Test bench PASSED"), std::string::npos) << out;
  // The verbose reports of file input and of the expected sequence.
  EXPECT_NE(out.find("Note: DIN reads 5 from stim, row 0 at 0.000 ns"), std::string::npos) << out;
  EXPECT_NE(out.find("Note: expected sequence of the diagram count, cycle 0: edges 1 as expected at 30.001 ns"), std::string::npos) << out;
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")), "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n0\n");
  // Called looping, the diagram runs until its timeout of two diagram lengths.
  table = kvtest::ReadFile(bench);
  ASSERT_NE(table.find("      count;\n"), std::string::npos) << table;
  table.replace(table.find("      count;\n"), 13, "      count_looping;\n");
  kvtest::WriteFile(dir.File("loop_tb.v"), table);
  out = Sh("iverilog -g1995 -o loop loop_tb.v counter.v && vvp loop", &rc);
  EXPECT_NE(out.find("Warning: the diagram count timed out after 2 diagram lengths"), std::string::npos) << out;
  EXPECT_NE(out.find("Test bench PASSED: 0 errors, 1 warning\n"), std::string::npos) << out;
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")),
            "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n8\n6\n7\n8\n");
}

// A row drawn in the program has no event at 0: its first segment runs up
// to its first edge and is driven from time 0, in both languages.
// A project with a file of its own that names its sample output outside its
// folder (as one received from someone else may): the bench, which opens
// that file for writing when it runs, is generated only after a Yes.
TEST_F(TestBenchExport, ASampleOutputOutsideTheProjectsFolderIsAskedFor) {
  MakeProject("Verilog", "counter.v", ".v");
  std::filesystem::create_directories(dir.File("proj"));
  Project()->SetProjectFileName(dir.File("proj/p.hpj").c_str());
  boxes.Clear();
  boxes.Answer(kv::IDNO);
  run->Trigger(209);
  const std::string res = std::filesystem::weakly_canonical(dir.File("res.txt")).string();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_NE(boxes.Shown()[0].text.find("sample output file\n" + res + "\noutside the project's folder"),
            std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_NE(boxes.Shown()[1].text.find("No test bench was generated"), std::string::npos) << boxes.Shown()[1].text;
  for (const char* bench : {"proj/p_tb.v", "untitled_tb.v"}) EXPECT_FALSE(std::filesystem::exists(dir.File(bench)));
}

TEST_F(TestBenchExport, TheFirstSegmentIsDrivenFromTimeZeroInVerilog) {
  const std::string text = ExportLateRow("Verilog", ".v");
  const std::size_t body = text.find("begin : late_body");
  ASSERT_NE(body, std::string::npos) << Log() << text;
  EXPECT_LT(text.find("START = 1'b1;", body), text.find("#20;", body)) << text;
  if (std::system("command -v iverilog > /dev/null 2>&1 && command -v vvp > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "iverilog is not installed (scripts/deps.sh installs it)";
  kvtest::WriteFile(dir.File("probe.v"),
                    "module probe; initial begin #10 $display(\"START %b\", testbench.START);"
                    " #20 $display(\"START %b\", testbench.START); end endmodule\n");
  int rc = 0;
  const std::string out = Sh("iverilog -g1995 -o late untitled_tb.v probe.v && vvp late", &rc);
  EXPECT_NE(out.find("START 1\nSTART 0\n"), std::string::npos) << out << text;
}

TEST_F(TestBenchExport, TheFirstSegmentIsDrivenFromTimeZeroInVhdl) {
  const std::string text = ExportLateRow("VHDL 93", ".vhd");
  const std::size_t body = text.find("procedure late_run");
  ASSERT_NE(body, std::string::npos) << Log() << text;
  const std::size_t high = text.find("START <= '1';", body);
  EXPECT_NE(high, std::string::npos) << text;
  EXPECT_LT(high, text.find("wait for 20 ns;", body)) << text;
}

TEST_F(TestBenchExport, VhdlBenchPassesAndFindsTheWrongBit) {
  if (std::system("command -v ghdl > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "ghdl is not installed (scripts/deps.sh installs it)";
  MakeProject("VHDL 93", "counter.vhd", ".vhd");
  run->Trigger(209);
  const std::string bench = dir.File("untitled_tb.vhd");
  ASSERT_TRUE(std::filesystem::exists(bench)) << Log();
  EXPECT_EQ(Macros(), QStringList{"count( untitled ); "});
  EXPECT_NE(kvtest::ReadFile(bench).find("    count(untitled);"), std::string::npos) << "the call the palette inserts compiles";
  int rc = 0;
  std::string out = Sh("ghdl -a counter.vhd untitled_tb.vhd && ghdl -e testbench && ghdl -r testbench", &rc);
  EXPECT_EQ(rc, 0) << out << kvtest::ReadFile(bench);
  EXPECT_NE(out.find("Test bench PASSED"), std::string::npos) << out << kvtest::ReadFile(bench);
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")), "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n8\n");

  std::string bad = kvtest::ReadFile(dir.File("counter.vhd"));
  bad.replace(bad.find("else r <= r + 1;"), 16, "else r <= (r + 1) and \"0111\";");
  kvtest::WriteFile(dir.File("counter.vhd"), bad);
  out = Sh("ghdl -a counter.vhd untitled_tb.vhd && ghdl -e testbench && ghdl -r testbench", &rc);
  EXPECT_NE(out.find("sample q95 at 95.000 ns: Q is 0, expected 8"), std::string::npos) << out;
  EXPECT_EQ(out.find("sample q75"), std::string::npos) << out;
  EXPECT_NE(out.find("Test bench FAILED: 1 error,"), std::string::npos) << out;
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")), "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n0\n");

  // Called looping, the diagram runs until its timeout of two diagram
  // lengths; the data file's one row is read again on the second pass.
  // The program saved the diagram with its own settings block, which a
  // block put in front would not outweigh.
  std::string tim = kvtest::ReadFile(dir.File("count.tim"));
  ASSERT_NE(tim.find("TimeOutInDiagramLengths\t0"), std::string::npos) << tim;
  tim.replace(tim.find("TimeOutInDiagramLengths\t0"), 25, "TimeOutInDiagramLengths\t2");
  kvtest::WriteFile(dir.File("count.tim"), tim);
  run->Trigger(209);
  std::string table = kvtest::ReadFile(bench);
  ASSERT_NE(table.find("    count(untitled);\n"), std::string::npos) << table;
  table.replace(table.find("    count(untitled);\n"), 21, "    count_looping(untitled);\n");
  kvtest::WriteFile(dir.File("untitled_tb.vhd"), table);
  out = Sh("ghdl -a counter.vhd untitled_tb.vhd && ghdl -e testbench && ghdl -r testbench", &rc);
  EXPECT_NE(out.find("the diagram count timed out after 2 diagram lengths"), std::string::npos) << out << table;
  EXPECT_NE(out.find("Test bench FAILED: 2 errors, 1 warning\n"), std::string::npos) << "the wrong bit, twice: " << out;
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")),
            "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n0\n6\n7\n0\n");
}

TEST_F(TestBenchExport, VerilogBranchesStateVariablesAndAppliedParameters) {
  if (std::system("command -v iverilog > /dev/null 2>&1 && command -v vvp > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "iverilog is not installed (scripts/deps.sh installs it)";
  MakeBranchProject("Verilog", "counter.v", ".v",
                    "if (FLAG === 1'b1) $display(\"Note: FLAG rose\"); else $display(\"Error: FLAG stays low\"); tb_hello;",
                    "DIN === start",
                    "  task tb_hello;\n    $display(\"Note: hello from the user's file\");\n  endtask\n",
                    "integer tb_inside;\n");
  run->Trigger(209);
  const std::string bench = dir.File("untitled_tb.v");
  ASSERT_TRUE(std::filesystem::exists(bench)) << Log();
  EXPECT_EQ(Log().find("abort code is switched off"), std::string::npos) << "a Verilog bench keeps its abort code: " << Log();
  EXPECT_EQ(Macros(), QStringList{"branch( start , tload ); "});
  std::string text = kvtest::ReadFile(bench);
  EXPECT_NE(text.find("      branch(4'bx, $realtobits(30));"), std::string::npos) << text;
  EXPECT_NE(text.find("timed out after 2 diagram lengths"), std::string::npos) << text;
  EXPECT_LT(text.find("// from " + dir.File("before.hdl")), text.find("task branch_run;")) << text;
  EXPECT_LT(text.find("task branch_run;"), text.find("integer tb_inside;")) << text;
  EXPECT_LT(text.find("integer tb_inside;"), text.find("begin : branch_body")) << text;

  // The caller loads 5 and keeps the load for 30 ns, as the diagram does.
  text.replace(text.find("branch(4'bx, "), 13, "branch(4'h5, ");
  kvtest::WriteFile(dir.File("good_tb.v"), text);
  int rc = 0;
  std::string out = Sh("iverilog -g1995 -o good good_tb.v counter.v && vvp good", &rc);
  EXPECT_EQ(rc, 0) << out << text;
  EXPECT_NE(out.find("Test bench PASSED"), std::string::npos) << out << text;
  EXPECT_NE(out.find("Note: sample q55 at 55.000 ns: Q is 6, expected 6"), std::string::npos) << out;
  EXPECT_NE(out.find("Note: sample q75_THEN at 90.000 ns: Q is 8, expected 8"), std::string::npos) << "q75 triggered it: " << out;
  EXPECT_NE(out.find("Note: FLAG rose"), std::string::npos) << "q55 matched: " << out;
  EXPECT_NE(out.find("Note: delay tload: DIN === start at 30.000 ns"), std::string::npos) << out;
  EXPECT_NE(out.find("Note: hello from the user's file"), std::string::npos) << out;

  // A load of 50 ns takes one more clock edge, which loads the 0 that DIN
  // holds by then: q55 sees 0, its branch does not raise FLAG, and the
  // triggered sample is not checked.
  text.replace(text.find("$realtobits(30)"), 15, "$realtobits(50)");
  kvtest::WriteFile(dir.File("long_tb.v"), text);
  out = Sh("iverilog -g1995 -o long long_tb.v counter.v && vvp long", &rc);
  EXPECT_NE(out.find("Error: sample q55 at 55.000 ns: Q is 0, expected 6"), std::string::npos) << out;
  EXPECT_NE(out.find("Error: FLAG stays low"), std::string::npos) << out;
  EXPECT_NE(out.find("Error: sample q75 at 75.000 ns: Q is 1, expected 7"), std::string::npos) << out;
  EXPECT_EQ(out.find("sample q75_THEN"), std::string::npos) << out;

  // Without waiting the call returns at once; the inputs reach the run.
  const std::string call = "      branch(4'h5, $realtobits(50));";
  ASSERT_NE(text.find(call), std::string::npos) << text;
  text.replace(text.find(call), call.size(),
               "      branch_nowait(4'h5, $realtobits(30));\n      $display(\"Note: the call returned at %0t\", $time);\n      #100;");
  kvtest::WriteFile(dir.File("nowait_tb.v"), text);
  out = Sh("iverilog -g1995 -o nowait nowait_tb.v counter.v && vvp nowait", &rc);
  EXPECT_NE(out.find("Note: the call returned at 0.000 ns\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Note: sample q95 at 95.000 ns: Q is 8, expected 8"), std::string::npos) << out;
  EXPECT_NE(out.find("Test bench PASSED"), std::string::npos) << out;
}

TEST_F(TestBenchExport, VhdlBranchesStateVariablesAndAppliedParameters) {
  if (std::system("command -v ghdl > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "ghdl is not installed (scripts/deps.sh installs it)";
  MakeBranchProject("VHDL 93", "counter.vhd", ".vhd",
                    "if FLAG = '1' then report \"FLAG rose\" severity note; else report \"FLAG stays low\" severity error; end if; tb_hello;",
                    "DIN = start",
                    "procedure tb_hello is\nbegin\n  report \"hello from the user's file\" severity note;\nend tb_hello;\n",
                    "variable tb_inside : natural := 0;\n");
  run->Trigger(209);
  const std::string bench = dir.File("untitled_tb.vhd");
  ASSERT_TRUE(std::filesystem::exists(bench)) << Log();
  EXPECT_NE(Log().find("the diagram's abort code is switched off"), std::string::npos) << Log();
  EXPECT_EQ(Macros(), QStringList{"branch( untitled , start , tload ); "});
  std::string text = kvtest::ReadFile(bench);
  EXPECT_EQ(text.find("timed out after"), std::string::npos) << "no timeout code without abort code";
  ASSERT_NE(text.find("    branch(untitled, \"XXXX\", 30.0);"), std::string::npos) << text;
  EXPECT_LT(text.find("procedure branch_run(start"), text.find("variable tb_inside : natural := 0;")) << text;
  const std::string call = "    branch(untitled, \"XXXX\"";
  text.replace(text.find(call), call.size(), "    branch(untitled, \"0101\"");
  kvtest::WriteFile(dir.File("untitled_tb.vhd"), text);
  int rc = 0;
  std::string out = Sh("ghdl -a counter.vhd untitled_tb.vhd && ghdl -e testbench && ghdl -r testbench", &rc);
  EXPECT_EQ(rc, 0) << out << text;
  EXPECT_NE(out.find("Test bench PASSED"), std::string::npos) << out << text;
  EXPECT_NE(out.find("sample q55 at 55.000 ns: Q is 6, expected 6"), std::string::npos) << out;
  EXPECT_NE(out.find("sample q75_THEN at 90.000 ns: Q is 8, expected 8"), std::string::npos) << out;
  EXPECT_NE(out.find("FLAG rose"), std::string::npos) << out;
  EXPECT_NE(out.find("hello from the user's file"), std::string::npos) << out;
  EXPECT_NE(out.find("@30ns:(report note): delay tload: DIN = start"), std::string::npos) << out;

  text.replace(text.find(", 30.0);"), 8, ", 50.0);");
  kvtest::WriteFile(dir.File("untitled_tb.vhd"), text);
  out = Sh("ghdl -a counter.vhd untitled_tb.vhd && ghdl -e testbench && ghdl -r testbench", &rc);
  EXPECT_NE(out.find("sample q55 at 55.000 ns: Q is 0, expected 6"), std::string::npos) << out;
  EXPECT_NE(out.find("FLAG stays low"), std::string::npos) << out;
  EXPECT_EQ(out.find("sample q75_THEN"), std::string::npos) << out;
}

// A call without waiting returns at once while its diagram runs in a
// process of its own; two diagrams that drive the same inputs hand them on
// to each other.
TEST_F(TestBenchExport, VhdlNowaitReturnsAtOnceAndDiagramsShareTheirInputs) {
  if (std::system("command -v ghdl > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "ghdl is not installed (scripts/deps.sh installs it)";
  std::string tim = kvtest::ReadFile(dir.File("branch.tim"));
  tim.replace(tim.find("@FLAGCHECK@"), 11, "null;");
  tim.replace(tim.find("@DELAYCOND@"), 11, "DIN = start");
  kvtest::WriteFile(dir.File("branch.tim"), tim);
  MakeProject("VHDL 93", "counter.vhd", ".vhd");
  Project()->AddFile(dir.File("branch.tim").c_str(), false, true);
  run->Trigger(209);
  const std::string bench = dir.File("untitled_tb.vhd");
  ASSERT_TRUE(std::filesystem::exists(bench)) << Log();
  std::string text = kvtest::ReadFile(bench);
  EXPECT_NE(text.find("  tb_merge_LOAD : process (tb_drv_count_LOAD, tb_drv_branch_LOAD)"), std::string::npos) << text;
  const std::string calls = "    count(untitled);\n    branch(untitled, \"XXXX\", 30.0);\n";
  ASSERT_NE(text.find(calls), std::string::npos) << text;
  text.replace(text.find(calls), calls.size(),
               "    count_nowait(untitled);\n    report \"count_nowait returned\" severity note;\n    wait for 100 ns;\n"
               "    branch(untitled, \"0101\", 30.0);\n");
  kvtest::WriteFile(bench, text);
  int rc = 0;
  std::string out = Sh("ghdl -a counter.vhd untitled_tb.vhd && ghdl -e testbench && ghdl -r testbench", &rc);
  EXPECT_EQ(rc, 0) << out << text;
  EXPECT_NE(out.find("@0ms:(report note): count_nowait returned"), std::string::npos) << out;
  EXPECT_NE(out.find("Test bench PASSED: 0 errors"), std::string::npos) << out << text;
  EXPECT_EQ(kvtest::ReadFile(dir.File("res.txt")),
            "// Sampled values written by the test bench.\n//% columns q[3:0]:hex\n6\n7\n8\n6\n7\n8\n");
}

// No Vera tool here: the text of the bench is checked.  The clocks' and
// parameters' texts are the program's own; drives, waits and checks
// follow them in the diagram's task.
TEST_F(TestBenchExport, VeraBenchText) {
  MakeProject("Vera", "counter.v", ".vr");
  run->Trigger(209);
  const std::string bench = dir.File("untitled_tb.vr");
  ASSERT_TRUE(std::filesystem::exists(bench)) << Log();
  EXPECT_EQ(Macros(), QStringList{"count; "});
  const std::string text = kvtest::ReadFile(bench);
  const char* expected[] = {
      "// Test bench written by ",
      "#include <vera_defines.vrh>",
      "task count_clocks()",
      "  integer CLK_Offset;",
      "  integer q55_min;",
      "    q55_min = 55;",
      "  fork",
      "    delay(CLK_Offset);",
      "  join none",
      "task count_run()",
      "  $LOAD = 1'b1 async;",
      "  // DIN reads \"@stim[0].din\": not written for Vera",
      "  delay(30);",
      "  $LOAD = 1'b0 async;",
      "  // sample q55",
      "  if (!($Q == 4'b0110))",
      "    printf(\"Error: sample q55 at 55 ns: Q is %h, expected 6\\n\", $Q);",
      "    tb_errors++;",
      "task count()",
      "  count_clocks();",
      "task count_looping()",
      "task count_nowait()",
      "task count_looping_nowait()",
      "program testbench",
      "  count();",
      "  tb_report();",
  };
  size_t at = 0;
  for (const char* line : expected) {
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "after offset " << at << ": " << line << "\n" << text;
    at = found;
  }
  EXPECT_EQ(text.find("module"), std::string::npos) << "nothing of the Verilog bench";
  EXPECT_NE(Log().find("Vera benches read no data files"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("no data file of that handle"), std::string::npos) << Log();
}

// The data-file reader runs when the user associates a file: the header's
// columns, bit ranges and radixes come into the association, and a file it
// cannot use is marked and reported with its line.
TEST_F(TestBenchExport, AssociatingReadsTheDataFile) {
  Project()->SetSimulationLanguageDialect("Verilog");
  kvtest::WriteFile(dir.File("two.txt"), "// two columns\n//% radix bin\n//% columns a[7:4]:hex b\n1 0\n//\n\n2 1 // a comment\n");
  Associate("Store in Memory", "two", "two.txt");
  TFileAssocNode* two = Project()->GetComponentInformation()->FindRamAssocNode("two");
  ASSERT_NE(two, nullptr);
  EXPECT_FALSE(two->HasFileError());
  EXPECT_EQ(two->GetColumnCount(), 2);
  EXPECT_EQ(two->GetDefaultRadix(), "bin");
  TFileColumnNode* a = two->FindColumnNode("a");
  TFileColumnNode* b = two->FindColumnNode("b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetMSB() + ":" + a->GetLSB() + ":" + a->GetRadix(), "7:4:hex");
  EXPECT_TRUE(a->IsBitInfoSetByFile());
  EXPECT_EQ(b->GetRadix(), "bin") << "the file's default radix";
  EXPECT_FALSE(b->IsBitInfoSetByFile());
  EXPECT_TRUE(boxes.Shown().empty());

  // The file is changed and associated again: a stale column goes.
  kvtest::WriteFile(dir.File("two.txt"), "//% columns a[7:4]:hex\n1\n");
  Associate("Store in Memory", "two", "two.txt");
  EXPECT_EQ(two->FindColumnNode("b"), nullptr);
  EXPECT_EQ(two->GetColumnCount(), 1);

  struct TBad {
    const char* text;
    const char* why;
  };
  const TBad cases[] = {
      {"//% columns a b\n1 2 3\n", "bad.txt, line 2: 3 values, the header has 2 columns"},
      {"//% columns a:oct\n", "bad.txt, line 1: the radix \"oct\" of column a is not one of bin, dec, hex, real"},
      {"//% columns a a\n", "bad.txt, line 1: the column a is named twice"},
      {"//% columns a:dec\n12\nff\n", "bad.txt, line 3: \"ff\" in column a is not a dec value"},
      {"//% width 3\n", "bad.txt, line 1: \"//% width\" is not a directive of data files (radix, columns)"},
  };
  for (const TBad& c : cases) {
    boxes.Clear();
    kvtest::WriteFile(dir.File("bad.txt"), c.text);
    Associate("Store in Memory", "bad", "bad.txt");
    TFileAssocNode* bad = Project()->GetComponentInformation()->FindRamAssocNode("bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->HasFileError()) << c.text;
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
    EXPECT_EQ(boxes.Shown()[0].caption, "Error Reading Specified File");
    EXPECT_NE(boxes.Shown()[0].text.find(c.why), std::string::npos) << boxes.Shown()[0].text;
  }
  boxes.Clear();
  Associate("Store in Memory", "gone", "missing.txt");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("missing.txt does not exist"), std::string::npos) << boxes.Shown()[0].text;
}

// The template flow through the windows: Copy Template File puts the shipped
// template beside the project and into it, Export Test Bench fills it, and a
// double click in the macro palette writes the diagram's call into the
// template's editor.
TEST_F(TestBenchExport, TheTemplateDialogAndThePaletteWriteTheCallIntoTheBench) {
  Project()->SetSimulationLanguageDialect("Verilog");
  Project()->AddFile(dir.File("counter.v").c_str(), false, true);
  Project()->AddFile(dir.File("count.tim").c_str(), false, true);
  Associate("Store in Memory", "stim", "stim.txt");
  Associate("Sample Output", "res", "res.txt");
  const std::string tmpl = dir.File("mybench.v");
  std::string offered;
  dialogs.Answer([&](QDialog& d) {
    auto* t = dynamic_cast<TTemplateDialog*>(&d);
    if (!t) return kv::kDialogCancel;
    offered = t->Template->text().toStdString();
    EXPECT_TRUE(t->AddToProject->isChecked());
    t->NewFile->setText(QString::fromStdString(tmpl));
    return kv::kDialogOk;
  });
  run->Trigger(402);
  ASSERT_TRUE(std::filesystem::is_regular_file(offered)) << "the shipped template is offered: " << offered;
  ASSERT_TRUE(std::filesystem::exists(tmpl));
  EXPECT_EQ(kvtest::ReadFile(tmpl), kvtest::ReadFile(offered));
  ASSERT_TRUE(Project()->hasTemplateFile()) << "the copy joined the project";

  run->Trigger(209);
  ASSERT_TRUE(std::filesystem::exists(dir.File("untitled_tb.v"))) << Log();

  // The template in an editor, the palette's entry double-clicked.
  GetEditList()->ZoomTo(tmpl, 1, false, false);
  TSourceEdit* editor = GetEditList()->FileMatch(CanonicalPath(tmpl));
  ASSERT_TRUE(editor && editor->Control());
  const std::string before = editor->Control()->GetText();
  // The user clicks into the template's text: the editor takes the focus.
  QWidget* frame = editor->Frame() ? editor->Frame() : editor->Control()->window();
  frame->activateWindow();
  QApplication::setActiveWindow(editor->Control()->window());
  QTest::mouseClick(editor->Control()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  ASSERT_EQ(GetEditList()->GetCurrentFocus(), editor);
  run->Trigger(403);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gInsertMacroDialog));
  QListWidget* list = gInsertMacroDialog->MacroList;
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "count; ");
  list->setCurrentRow(0);
  const QRect at = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at.center());
  QApplication::processEvents();
  const std::string after = editor->Control()->GetText();
  // The call goes in where the user clicked, after its commented copy.
  ASSERT_GT(after.size(), before.size()) << after;
  EXPECT_EQ(after.substr(after.size() - before.size()), before);
  std::string added = after.substr(0, after.size() - before.size());
  added.erase(std::remove(added.begin(), added.end(), ' '), added.end());
  EXPECT_EQ(added, "//count;\ncount;\n") << after;
  gInsertMacroDialog->CmCancel();
}

}  // namespace
