// The main package qor as scripts use it: its factories and argument
// checks, names and temporary files, the edge walk over several signals,
// the input box and the shell, and the state tests.
#include <string>
#include <utility>
#include <vector>

#include "options/histlist.h"
#include "platform/process.h"
#include "io/hdl/hdlhost.h"
#include "script/pkg/qorhost.h"
#include "script/test/diagramfixture.h"

namespace {

// The windows' side: an input box that records how it was asked and
// answers with a text of its own.
struct TInputHost : IQorHost {
  // Logs the length of the text instead of the text, which keeps the long input of the shell test
  // readable. A null history is logged as plain, and the pointer is kept for comparison.
  std::string AppInputDialog(const char* prompt, const char* title, const std::string& text,
                             THistoryList* history) override {
    asked += std::string(prompt) + "|" + title + "|" + std::to_string(text.size()) + "|" +
             (history ? "history" : "plain") + "\n";
    lastHistory = history;
    return answer;
  }
  std::string asked;
  THistoryList* lastHistory = nullptr;
  std::string answer = "typed";
};

class ScriptQor : public kvtest::DiagramFixture {
 protected:
  ScriptQor() { fPrevious = SetQorHost(&fHost); }
  // The earlier host returns before fHost, a member of this fixture, is destroyed.
  ~ScriptQor() override { SetQorHost(fPrevious); }

  TInputHost fHost;
  kvtest::TTempDir fDir;

 private:
  IQorHost* fPrevious = nullptr;
};

TEST_F(ScriptQor, FactoriesAndArgumentChecks) {
  Load(Signal("a", ""));
  // A wrong number of arguments gives the usage text, and a plain number where an object belongs
  // gives its own error. A new clock starts without a name, a new signal with one. With no current
  // row and no windows the getters return undef.
  EXPECT_EQ(Run(R"(
    out(err(sub { qor::NewSample(1) }), err(sub { qor::IsDiagramFile() }));
    out(err(sub { qor::ToVectorStateFromSigObj(5, 'H') }));
    out(ref qor::NewSample(), ref qor::NewDelay(), ref qor::NewSetup(), ref qor::NewHold(), ref qor::NewText());
    out('[' . TSignalObjPtr::GetName(qor::NewClock()) . ']', TSignalObjPtr::GetName(qor::NewSignal()) ne '' ? 'named' : 'unnamed');
    out(ref qor::GetMarkerListIter(), ref qor::GetSampleListIter(), ref qor::GetSelection());
    out(defined qor::GetCurrentSignalObj() ? 'row' : 'undef');
    out(join ',', map { defined $_ ? 'window' : 'undef' }
        qor::GetDgmView(), qor::GetDrawWnd(), qor::GetReportWnd(), qor::GetFindInFilesDialog());
    out(ref qor::NewNextHDLEvent(), ref qor::NewSequenceVerification(), ref qor::NewNextEventOnClock(),
        ref qor::NewNextClockEvent());
    my $sigs = qor::CreateSignalList();
    out(ref $sigs, TSignalObjPtr::GetName($sigs->peekHead));
  )"),
            "Usage: qor::NewSample()\nUsage: qor::IsDiagramFile(fileName)\nsigObj is not a reference\n"
            "TSamplePtr\nTDelayPtr\nTSetupPtr\nTHoldPtr\nTTextObjectPtr\n[]\nnamed\n"
            "TAttachableIteratorPtr\nTParmIteratorPtr\nTSelectionPtr\nundef\nundef,undef,undef,undef\n"
            "TNextHDLEventPtr\nTSequenceVerificationPtr\nTNextEventOnClockPtr\nTNextClockEventPtr\nTSigListPtr\na\n");
}

TEST_F(ScriptQor, StateVariablesListTheRowsThatUseThem) {
  // Rows a and b carry $$st in their event and c leaves that field empty, so the variable must
  // list a and b only.
  Load(Signal("a", "E0\t1\t10\t10\t$$st\t1\t0\tDR\t0\n") + Signal("b", "E0\t1\t10\t10\t$$st\t1\t0\tDR\t0\n") +
       Signal("c", "E0\t1\t10\t10\t\t1\t0\tDR\t0\n"));
  EXPECT_EQ(Run(R"(
    my $vars = qor::GetStateVariablesIter();
    while ($vars->NotAtTail) {
      my $v = $vars->PostInc;
      my $rows = $v->GetSignalObjList;
      my $it = qor::NewSigObjIterator($rows);
      my @names;
      while (defined(my $r = $it->PostInc)) { push @names, $r->TSignalObjPtr::GetName(); }
      out(ref $v, $v->GetName . ': ' . join(',', @names), ref $rows);
    }
  )"),
            "TStateVariablePtr\n$$st: a,b\nTSigObjListPtr\n");
  // The script's list of the variable's rows owned none of them.
  EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 3);
  EXPECT_NE(gActiveDiagram().scrSignals->GetSignal("a"), nullptr);
}

TEST_F(ScriptQor, TemporaryAndTrueNames) {
  // Removing the digits shows that the two names differ in their number alone. InternalGetTempFile
  // creates the file with or without its third argument, so the script unlinks both. GetTrueName
  // turns commas into underscores unless SetTrueName has registered another name.
  const std::string out = Run(R"(
    my ($one, $two) = (qor::GetQORTempFileName(), qor::GetQORTempFileName());
    out($one ne $two ? 'two names' : 'one name');
    (my $a = $one) =~ s/\d+//g;
    (my $b = $two) =~ s/\d+//g;
    out($a eq $b ? 'same but the counter' : "$a vs $b");
    my $dir = qor::InternalGetTempPath();
    my ($x, $y) = (qor::InternalGetTempFile($dir, 'kv'), qor::InternalGetTempFile($dir, 'kv', 0));
    out(join ',', map { (/^\Q$dir\E\/?kv[0-9A-F]+\.tmp$/ ? 'named' : $_) . (-e $_ ? ' made' : ' not made') } $x, $y);
    unlink $x, $y;
    out(qor::GetTrueName('a,b,c'));
    qor::SetTrueName('x,y', 'x_y_good');
    out(qor::GetTrueName('x,y'));
  )");
  EXPECT_EQ(out, "two names\nsame but the counter\nnamed made,named made\na_b_c\nx_y_good\n");
}

TEST_F(ScriptQor, EdgeWalkTakesEdgesInTimeOrderAndTiesInListOrder) {
  // a: one event from 10 to 20, one at 30; b: one at 30.
  Load(Signal("a", "E0\t1\t10\t20\t\t1\t0\tDR\t0\nE1\t0\t30\t30\t\t1\t0\tDR\t0\n") +
       Signal("b", "E0\t1\t30\t30\t\t1\t0\tDR\t0\n"));
  // Rule 2 gives one edge per event at its middle, so 10 to 20 becomes 15. Rule 4 gives the two
  // ends separately, 10 as min and 20 as max, but an event without width gives a single min edge.
  // At 30 a comes before b, as in the list. The large constant is the time returned when no edge
  // is left. ModifyTS accepts indexes 0 and 1 for two signals, and a handle is refused once its
  // walk has ended or if it never was one.
  EXPECT_EQ(Run(R"(
    my $list = qor::CreateSignalList();
    my $sig = qor::NewUnattachedSigIterator();
    my $ev = qor::NewUnattachedEventIterator();
    for my $rule (2, 4) {
      my $ts = qor::StartGetNextEdgeAfter($list, 1, $rule);
      my ($t, $isMin, @seen) = (1, 0);
      for (1 .. 6) {
        $t = qor::GetNextEdge($list, $t, $ts, $sig, $ev, $isMin);
        push @seen, $t == 281474976710656 ? 'end'
            : $t . TSignalObjPtr::GetName($sig->Current) . ($rule == 4 ? ($isMin ? 'min' : 'max') : '');
      }
      out(ref $sig, ref $ev);
      out(err(sub { qor::ModifyTS($ts, 2, 1) }), err(sub { qor::ModifyTS($ts, 1, 0) }));
      qor::EndGetNextEdge($list, $ts);
      out(join ' ', @seen);
      out(err(sub { qor::EndGetNextEdge($list, $ts) }));
    }
    out(err(sub { my $m; qor::GetNextEdge($list, 0, 12345, $sig, $ev, $m) }));
  )"),
            "TSigIteratorPtr\nTEventIteratorPtr\n"
            "index 2 is outside the edge walk's table of 2 signals\nno error\n15a 30a 30b end end end\n"
            "ts is not the handle of an edge walk in progress\n"
            "TSigIteratorPtr\nTEventIteratorPtr\n"
            "index 2 is outside the edge walk's table of 2 signals\nno error\n10amin 20amax 30amin 30bmin end end\n"
            "ts is not the handle of an edge walk in progress\n"
            "ts is not the handle of an edge walk in progress\n");
}

TEST_F(ScriptQor, InputBoxAndShell) {
  Load(Signal("a", ""));
  // The text of 20000 characters reaches the host as 15999. A fourth argument makes the call pass
  // a history list; without it the host gets null. A program that does not exist must give an
  // error code other than 0 or 258, since those two would be printed as they are and fail the
  // comparison.
  EXPECT_EQ(Run(R"(
    out(qor::AppInputDialog('Name:', 'Rename', 'old'));
    out(qor::AppInputDialog('Name:', 'Rename', 'x' x 20000, ''));
    my $missing = qor::ShellExecuteHidden('/nonexistent/kv-program', '');
    out($missing != 0 && $missing != 258 ? 'error code' : $missing);
    out(qor::ShellExecuteHidden('/bin/sh', '-c "exit 0"'));
  )"),
            "typed\ntyped\nerror code\n0\n");
  EXPECT_EQ(fHost.asked, "Name:|Rename|3|plain\nName:|Rename|15999|history\n");
  EXPECT_EQ(fHost.lastHistory, GetHistoryList(""));
  // The missing program is reported through the return value alone, without a message box.
  EXPECT_TRUE(fBoxes.Shown().empty());
}

TEST_F(ScriptQor, RadixConversionsLeaveTheScriptsTextAlone) {
  // Inputs are read but not written: $v and $u keep their text. PerlBinaryToHex is different, as
  // its second argument is an output and takes the result as well. A text starting with @ passes
  // through the conversion unchanged, and an unknown radix returns the text behind a single quote.
  EXPECT_EQ(Run(R"(
    my $v = '255';
    my $first = qor::PerlConvertExStateToRadix($v, 'dec', 'hex', 0, 0, 8);
    my $second = qor::PerlConvertExStateToRadix('@in_file', 'hex', 'dec', 0, 0, 8);
    out($first, $second, $v);
    my $u = 'zz';
    out(qor::ConvertUserDefinedRadixToExState($u, 'no such radix'), $u);
    my $buf = 'untouched';
    out(qor::PerlBinaryToHex('11110000', $buf), $buf);
    out(err(sub { qor::PerlConvertExStateToRadix('1', 'bin', 'hex') }));
  )"),
            "FF\n@in_file\n255\n'zz\nzz\nF0\nF0\n"
            "Usage: qor::PerlConvertExStateToRadix(exState, oldRadix, newRadix, lowVoltage, highVoltage, bitSize)\n");
}

// The clock texts a generator script assembles into a test bench, judged by
// Icarus Verilog: they compile, and the clock runs with its period and duty.
TEST_F(ScriptQor, ClockTextsMakeATestBenchIcarusRuns) {
  if (!kv::ProgramExists("iverilog") || !kv::ProgramExists("vvp")) GTEST_SKIP() << "iverilog/vvp not installed";
  Load(Clock("clk", 20));
  // Stands in for the rest of the bench: tb_status rises at 1 ns and falls at 61 ns, and the
  // simulation ends 30 ns later. Any clock edge after the fall would therefore be printed.
  const std::string watch =
      "  initial begin tb_status = 0; #1 tb_status = 1; #60 tb_status = 0; #30 $finish; end\n"
      "  always @(clk) $display(\"%0t clk=%b\", $time, clk);\nendmodule\n";
  const std::string head = "`timescale 1ns/1ps\nmodule tb;\n  reg [0:0] tb_status;\n  reg clk;\n";
  // Collects two forms of the clock in one run: separate parameter declarations, definitions and
  // process, then the single declaration text. The marker between them is a Verilog comment, so it
  // may stay at the start of the second half.
  const std::string texts = Run(R"(
    my $c = TSignalObjPtr::ToClock(qor::GetScrSignals()->GetSignal('clk'));
    out(qor::GetVerilogClockParameterDeclarationsString($c) . "  initial begin\n"
        . qor::GetVerilogClockParameterDefinitionsString($c) . "  end\n" . qor::GetVerilogClockProcessString($c));
    out("//--\n" . qor::GetVerilogClockDeclarationString($c));
  )");
  const std::size_t cut = texts.find("//--\n");
  ASSERT_NE(cut, std::string::npos) << texts;
  // Times print in the 1 ps precision, so 1 ns shows as 1000. After the start the clock rises at
  // 11000 and falls at 21000, then rises again at 31000: a period of 20 ns, half of it high.
  const std::string expected = "1000 clk=1\n1000 clk=0\n11000 clk=1\n21000 clk=0\n31000 clk=1\n41000 clk=0\n"
                               "51000 clk=1\n61000 clk=0\n";
  int n = 0;
  for (const std::string& body : {texts.substr(0, cut), texts.substr(cut)}) {
    const std::string v = fDir.File("tb" + std::to_string(++n) + ".v");
    const std::string vvp = v + "vp";
    const std::string log = v + ".log";
    kvtest::WriteFile(v, head + body + watch);
    kv::TProcessResult compiled = kv::RunProcess({"iverilog", "-o", vvp, v}, -1, log, log);
    ASSERT_EQ(compiled.exitCode, 0) << kvtest::ReadFile(log) << head + body;
    // With -n, vvp ends at a $stop instead of waiting for commands, which would hang the test.
    kv::TProcessResult ran = kv::RunProcess({"vvp", "-n", vvp}, -1, log, log);
    ASSERT_EQ(ran.exitCode, 0) << kvtest::ReadFile(log);
    EXPECT_EQ(kvtest::ReadFile(log), expected) << body;
  }
}

// The VHDL clock process a script receives, judged by GHDL: it analyses,
// and the clock runs with its period and duty while the bench runs.
TEST_F(ScriptQor, VhdlClockProcessRunsUnderGhdl) {
  if (!kv::ProgramExists("ghdl")) GTEST_SKIP() << "ghdl not installed";
  Load(Clock("clk", 20));
  const std::string process = Run(R"(
    out(qor::GetVhdlClockDeclarationString(TSignalObjPtr::ToClock(qor::GetScrSignals()->GetSignal('clk')), 2));
  )");
  // Declares what the clock process refers to but does not bring along: the status type, tb_status
  // and clk. The status becomes TB_ONCE at 1 ns and TB_DONE at 61 ns, and a second process reports
  // every change of clk.
  const std::string source =
      "library ieee; use ieee.std_logic_1164.all;\nentity tb is end;\narchitecture a of tb is\n"
      "  type tb_status_type is (TB_IDLE, TB_ONCE, TB_LOOPING, TB_DONE);\n"
      "  signal tb_status : tb_status_type := TB_IDLE;\n  signal clk : std_logic;\nbegin\n" +
      process +
      "  process begin wait for 1 ns; tb_status <= TB_ONCE; wait for 60 ns; tb_status <= TB_DONE; wait; end process;\n"
      "  process (clk) begin report \"clk=\" & std_logic'image(clk); end process;\nend;\n";
  const std::string v = fDir.File("tb.vhd");
  const std::string log = fDir.File("ghdl.log");
  kvtest::WriteFile(v, source);
  const std::string work = "--workdir=" + fDir.Path();
  // Analysis has to come before elaboration, and both must use the same work directory as the run,
  // where GHDL keeps its library.
  for (const std::vector<std::string>& step :
       {std::vector<std::string>{"ghdl", "-a", "--std=93", work, v}, {"ghdl", "-e", "--std=93", work, "tb"}}) {
    kv::TProcessResult r = kv::RunProcess(step, -1, log, log);
    ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(log) << source;
  }
  // The stop time ends the run even if the clock does not stop. At 200 ns it lies well past
  // TB_DONE, so extra edges would show up in the log.
  kv::TProcessResult r = kv::RunProcess({"ghdl", "-r", "--std=93", work, "tb", "--stop-time=200ns"}, -1, log, log);
  ASSERT_EQ(r.exitCode, 0) << kvtest::ReadFile(log);
  std::string edges;
  const std::string text = kvtest::ReadFile(log);
  // Takes the time between ":@" and the next colon of a report line, and the three characters
  // after "clk=", which are the quoted value, such as 11ns '1'.
  for (std::size_t at = 0; (at = text.find(":@", at)) != std::string::npos; ++at) {
    const std::size_t colon = text.find(':', at + 2);
    const std::size_t value = text.find("clk=", at);
    edges += text.substr(at + 2, colon - at - 2) + " " + text.substr(value + 4, 3) + "\n";
  }
  // The 'U' comes from the reporting process running once at the start, before the clock has
  // driven anything. No edge follows 51 ns.
  EXPECT_EQ(edges, "0ms 'U'\n0ms '1'\n1ns '0'\n11ns '1'\n21ns '0'\n31ns '1'\n41ns '0'\n51ns '1'\n") << text;
}

// Names made legal for a script, judged by the compilers: each one declares
// a wire in Icarus Verilog and, under VHDL 93, a signal in GHDL.
TEST_F(ScriptQor, LegalNamesCompile) {
  // Each entry breaks a different rule: a leading digit, a backslash, a blank, brackets, a comma,
  // an underscore at the end, which VHDL forbids, and a Verilog keyword. Only ok is legal as it
  // stands.
  const std::vector<std::string> raw = {"1x", "\\esc", "a b", "x[3]", "a,b", "n_", "ok", "wire"};
  std::string code;
  for (const std::string& n : raw)
    code += "out(qor::MakeLegalVerilogName('" + n + "') . '|' . qor::MakeLegalVhdlName('" + n + "'));\n";
  // Reports VHDL 93 as the language while the names are made, to match the --std=93 given to GHDL
  // below.
  struct TVhdl93 : IHdlHost {
    std::string LanguageSetting() override { return "VHDL 93"; }
  } vhdl93;
  IHdlHost* previous = SetHdlHost(&vhdl93);
  std::string lines = Run(code);
  // Restored at once, since vhdl93 is a local object and must not stay registered after the test.
  SetHdlHost(previous);
  std::vector<std::pair<std::string, std::string>> names;
  // Each pass splits the first line at its bar into the Verilog and the VHDL name, then removes
  // that line, so names keeps the order of raw.
  for (std::size_t nl; (nl = lines.find('\n')) != std::string::npos; lines.erase(0, nl + 1)) {
    const std::string line = lines.substr(0, nl);
    names.emplace_back(line.substr(0, line.find('|')), line.substr(line.find('|') + 1));
  }
  // Stops here on a mismatch, because the loops below index names by positions in raw.
  ASSERT_EQ(names.size(), raw.size()) << lines;
  // Uses EXPECT and not ASSERT, so one rejected name does not keep the others from being tried.
  // The source passed in starts with the raw name to show which one failed.
  const auto run = [&](const std::vector<std::string>& argv, const std::string& source) {
    const std::string log = fDir.File("names.log");
    kv::TProcessResult r = kv::RunProcess(argv, -1, log, log);
    EXPECT_EQ(r.exitCode, 0) << kvtest::ReadFile(log) << source;
  };
  if (kv::ProgramExists("iverilog")) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // A blank ends an escaped Verilog name: no Verilog name holds one.
      if (raw[i].find(' ') != std::string::npos) continue;
      const std::string v = fDir.File("n" + std::to_string(i) + ".v");
      const std::string source = "module tb;\n  wire " + names[i].first + ";\nendmodule\n";
      kvtest::WriteFile(v, source);
      run({"iverilog", "-g1995", "-o", fDir.File("n.vvp"), v}, raw[i] + " -> " + source);
    }
  }
  if (kv::ProgramExists("ghdl")) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const std::string v = fDir.File("n" + std::to_string(i) + ".vhd");
      const std::string source = "entity tb is end;\narchitecture a of tb is\n  signal " + names[i].second +
                                 " : bit;\nbegin\nend;\n";
      kvtest::WriteFile(v, source);
      run({"ghdl", "-a", "--std=93", "--workdir=" + fDir.Path(), v}, raw[i] + " -> " + source);
    }
  }
  // The skip comes last, so even without a compiler the script has run and the number of names has
  // been checked.
  if (!kv::ProgramExists("iverilog") && !kv::ProgramExists("ghdl")) GTEST_SKIP() << "neither iverilog nor ghdl";
}

TEST_F(ScriptQor, StateTests) {
  struct Case {
    const char* test;
    const char* state;
    int expected;
  };
  // A prefix needs a digit behind it and must be in lower case: 'b and 'd alone fail, and so does
  // 'B01. IsReal takes a minus, digits and one point, so "-." passes, while a plus sign, an
  // exponent or a second point fails.
  const Case cases[] = {
      {"IsBinary", "'b01XZ", 1}, {"IsBinary", "'B01", 0},  {"IsBinary", "", 0},      {"IsBinary", "lhxz", 1},
      {"IsBinary", "'b", 0},     {"IsBinary", "012", 0},   {"IsHex", "FfXz", 1},     {"IsHex", "H", 0},
      {"IsHex", "'h1f", 1},      {"IsHex", "'h", 0},       {"IsReal", "-.", 1},      {"IsReal", "-", 0},
      {"IsReal", "1e5", 0},      {"IsReal", "1.2.3", 0},   {"IsReal", "+1", 0},      {"IsReal", "-12.5", 1},
      {"IsDecimal", "'d", 0},    {"IsDecimal", "'d42", 1}, {"IsDecimal", "4a", 0},   {"IsDecimal", "007", 1},
  };
  std::string code, expected;
  // Builds one script line and one expected line per case, so all cases run in a single script and
  // the answers come back in table order.
  for (const Case& c : cases) {
    code += std::string("out(qor::") + c.test + "(\"" + c.state + "\"));\n";
    expected += std::string(c.test) + " " + c.state + " " + std::to_string(c.expected) + "\n";
  }
  std::string got;
  std::string lines = Run(code);
  // Puts the test and the state in front of each answer, so a mismatch names its case. If the
  // script stops early, the remaining cases get an empty answer and the comparison fails.
  for (const Case& c : cases) {
    const std::size_t nl = lines.find('\n');
    got += std::string(c.test) + " " + c.state + " " + lines.substr(0, nl) + "\n";
    lines.erase(0, nl == std::string::npos ? lines.size() : nl + 1);
  }
  EXPECT_EQ(got, expected);
}

}  // namespace
