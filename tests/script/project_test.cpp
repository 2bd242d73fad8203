// The open project, its compiled design tree, its test-bench information
// and the data-file associations, as scripts read and edit them.
#include <sys/time.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "project/projecthost.h"
#include "project/simproject.h"
#include "script/perlvalue.h"
#include "script/test/scriptfixture.h"
#include "simulator/backend.h"
#include "simulator/designtree.h"
#include "simulator/treebuild.h"
#include "simulator/watch.h"
#include "testbench/compinfo.h"
#include "testbench/tbhost.h"
#include "zemblsrc/engine_fixture.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"

namespace {

// The test-bench side of the program: the project's language, and the keys
// of a hash that scripts filled.
struct TTestBenchHost : ITestBenchHost {
  std::string GetSimulationLanguage() override { return language; }
  // The vector is cleared before the lookup, so a hash that does not exist gives false and no
  // keys. A hash that exists gives true, whatever it holds.
  bool GetPerlHashKeys(const char* hashName, std::vector<std::string>& keys) override {
    keys.clear();
    hv* h = GetPerlHash(hashName);
    if (!h) return false;
    TPerlHash hash(h);
    const int n = hash.InitIterator();
    for (int i = 0; i < n; ++i) {
      char* key = nullptr;
      long length = 0;
      hash.GetNextPair(&key, &length);
      // The key is copied with its reported length, not up to a zero byte, so blanks and zero
      // bytes inside it survive. A null key is skipped, which means fewer than n entries can come
      // back.
      if (key) keys.emplace_back(key, static_cast<size_t>(length));
    }
    return true;
  }
  // Answers GetSimulationLanguage. The column test changes it to "vhdl" halfway to see the other
  // type of a column chosen.
  std::string language = "verilog";
};

// Answers the tree builder's questions about the project while Compile creates the tree. There is
// a project view, but it lists no files, so the tree gets its modules from the engine and not from
// here.
struct TTreeFiles : IDesignTreeProject {
  bool HasProjectView() override { return true; }
  std::vector<TSFileName*> ProjectFiles() override { return {}; }
  int ProjectFileKind(TSFileName*) override { return 0; }
  bool HideEmptyLists() override { return false; }
};

// Runs scripts against a project of the test's own. The constructor keeps what each global setter
// or getter returned and the destructor hands it back, so the simulator and the hosts are left as
// they were found.
class ScriptProject : public kvtest::ScriptFixture {
 protected:
  ScriptProject() {
    fPreviousProjectHost = SetProjectHost(&fTreeHost);
    fPreviousTestBenchHost = SetTestBenchHost(&fTestBench);
    // Read before Load below replaces it; the destructor loads it again.
    fPreviousProject = GetSimulator()->GetSimProject();
    // The engine's key and log files go where the test's other files go.
    project.SetKeyFile(fWorkDir.File("verilog.key").c_str());
    project.SetLogFile(fWorkDir.File("verilog.log").c_str());
    GetSimulator()->Load(&project);
  }
  ~ScriptProject() override {
    // The interpreter stops first, while the project, its nodes and the hosts still exist, because
    // values left in a script may still refer to them.
    StopPerlInterpreter();
    // The simulator must let go of the project member before that member is destroyed.
    GetSimulator()->Load(fPreviousProject);
    project.SetSuperModule(nullptr);
    SetTestBenchHost(fPreviousTestBenchHost);
    SetProjectHost(fPreviousProjectHost);
    // Engine state is global, so a test that compiled has to reset it. InitVerilog runs while
    // fClient is still registered; the pointer is cleared afterwards because fClient dies with the
    // fixture.
    if (fCompiled) {
      zembl::InitVerilog();
      zembl::SetZemblClient(nullptr);
    }
  }

  // Compiles the text through the engine, as the back end does, and gives
  // the project the design tree of it.
  void Compile(const std::string& text) {
    // The client goes in before the engine starts, so that errors from any later step collect in
    // fClient.errors, which is checked below.
    zembl::SetZemblClient(&fClient);
    zembl::InitVerilog();
    zembl::init_tree();
    zembl::init_macro();
    zembl::fill_mask_tables();
    // Set before the first ASSERT, so the destructor resets the engine even when parsing fails and
    // Compile returns early.
    fCompiled = true;
    // fopenbuf gets a pointer into this stored copy and not the caller's string, which may be a
    // temporary that is gone while the engine still holds the stream.
    fText.push_back(text);
    zembl::init_lex();
    // The engine's current input is closed before its handle is overwritten with the buffer
    // stream.
    zembl::stream_close(zembl::gFin.fStream);
    zembl::gFin.fStream = zembl::fopenbuf(fText.back().c_str(), long(fText.back().size()));
    fClient.SetInputFileName("top.v");
    // A failed ASSERT returns from Compile only. The calling test carries on, and its script then
    // meets a project without this design tree.
    ASSERT_EQ(zembl::prog_parse(), 0);
    zembl::build_hierarchy();
    zembl::BuildHierarchyForTopLevel();
    // Checked after both hierarchy steps, so it covers parsing and building alike. The message is
    // evaluated only on failure, so front() is never called on an empty list.
    ASSERT_TRUE(fClient.errors.empty()) << fClient.errors.front().text;
    // The file host is needed just for the creation of the tree, so the earlier one returns as
    // soon as the project has its super module.
    IDesignTreeProject* previous = SetDesignTreeProject(&fFiles);
    project.SetSuperModule(CreateOstrivanTree());
    SetDesignTreeProject(previous);
  }

  TSimulationProject project;
  TTestBenchHost fTestBench;
  kvtest::TTempDir fWorkDir;
  // Records the message boxes shown during a test, so that the test can compare their text and
  // caption.
  kv::TScriptedMessageBoxes fBoxes;

 private:
  TDesignTreeProjectHost fTreeHost;
  TTreeFiles fFiles;
  IProjectHost* fPreviousProjectHost = nullptr;
  ITestBenchHost* fPreviousTestBenchHost = nullptr;
  TSimulationProject* fPreviousProject = nullptr;
  enginetest::TTestClient fClient;
  // A deque because push_back leaves the strings already in it where they are; buffers handed to
  // the engine by an earlier Compile keep pointing at valid text.
  std::deque<std::string> fText;
  bool fCompiled = false;
};

// Covers the project before and after a compile: GetTheTopModule is undef until Compile has given
// the project a tree.
TEST_F(ScriptProject, ScriptsReadTheProjectAndItsTopModulesPorts) {
  // Several dialects fold into one language, and an empty dialect reads as vhdl. The first pair
  // spells out its type, and the braces after it are converted to that type.
  for (auto [dialect, language] : {std::pair{"VHDL 87", "vhdl"}, {"VHDL 93", "vhdl"}, {"", "vhdl"},
                                   {"Verilog", "verilog"}, {"Vera", "vera"}}) {
    project.SetSimulationLanguageDialect(dialect);
    EXPECT_EQ(Run("out(qor::GetSimulationProject()->GetSimulationLanguage);"), std::string(language) + "\n")
        << dialect;
  }
  // Dereferencing the two handles compares the addresses inside them: both calls must lead to the
  // same component information, not to copies. The helper out prints each argument on its own
  // line.
  EXPECT_EQ(Run(R"(
    my $p = qor::GetSimulationProject();
    out(ref $p, $p->GetDelayType, $p->GetDumpWatchFlg, defined $p->GetTheTopModule ? 'top' : 'undef');
    out(${$p->GetComponentInformation} == ${$p->GetComponentInformation} ? 'same' : 'different');
  )"),
            "TSimulationProjectPtr\n1\n0\nundef\nsame\n");

  // The ranges run in both directions on purpose: d [7:0] must read as 7 0 and q [0:3] as 0 3,
  // unsorted. A port without a range reads as 0 0, and inner, a register that is no port, must not
  // appear.
  Compile(
      "module top(clk, d, q, io);\n"
      "  input clk;\n  input [7:0] d;\n  output [0:3] q;\n  inout io;\n"
      "  wire [0:3] q = d[3:0];\n  reg inner;\n"
      "endmodule\n");
  // PostInc returns the current port and then moves on, so the loop sees the four ports in header
  // order. Past the end both Current and PostInc give undef instead of repeating io.
  EXPECT_EQ(Run(R"(
    my $top = qor::GetSimulationProject()->GetTheTopModule;
    out(ref $top, $top->GetName);
    my $it = qor::NewTreeConnectionInstIter($top->GetPortList);
    out(ref $it);
    while ($it->NotAtTail) {
      my $c = $it->PostInc;
      out(join ' ', ref $c, $c->GetName, $c->GetIntMsb, $c->GetIntLsb, $c->GetDirection);
    }
    out(defined $it->Current ? 'port' : 'undef', defined $it->PostInc ? 'port' : 'undef');
  )"),
            "TTreeModulePtr\ntop\nTTreeConnectionInstIterPtr\n"
            "TTreeConnectionInstPtr clk 0 0 input\nTTreeConnectionInstPtr d 7 0 input\n"
            "TTreeConnectionInstPtr q 0 3 output\nTTreeConnectionInstPtr io 0 0 inout\nundef\nundef\n");
}

TEST_F(ScriptProject, FileModifiedOnlyOnceWhenTheTimeIsRecorded) {
  const std::string path = fWorkDir.File("design.v");
  kvtest::WriteFile(path, "module m; endmodule\n");
  ASSERT_TRUE(project.AddFile(path.c_str(), false, false));
  TSFileName* f = TSFileName::NewTSFileName(path.c_str());
  // A true argument records the file's present time, which is the mark that later questions are
  // measured against.
  f->IsFileModified(true);
  // Another program saves the file a minute later.
  struct timeval later[2];
  gettimeofday(&later[0], nullptr);
  later[0].tv_sec += 60;
  // utimes takes the access time first and the modification time second. Setting them directly
  // makes the change certain; a rewrite in the same second could leave the same time stamp.
  later[1] = later[0];
  ASSERT_EQ(utimes(path.c_str(), later), 0);
  // Asking with 0 leaves the recorded time alone, so the change is reported twice. The first call
  // with 1 still answers 1 but records the new time, so the last two calls answer 0. PostInc then
  // steps past the only file, where the cursor has nothing to give.
  EXPECT_EQ(Run(R"(
    my $it = qor::GetProjectFileListIter();
    my $file = $it->Current;
    out(ref $file, $file->IsFileModified(0), $file->IsFileModified(0), $file->IsFileModified(1),
        $file->IsFileModified(1), $file->IsFileModified(0));
    $it->PostInc;
    out($it->NotAtTail, defined $it->Current ? 'file' : 'undef', defined $it->PostInc ? 'file' : 'undef');
  )"),
            "TProjectFileNamePtr\n1\n1\n1\n0\n0\n0\nundef\nundef\n");
}

TEST_F(ScriptProject, MonitorListsFindExactNamesAndCursorsStayApart) {
  TComponentInformation* ci = project.GetComponentInformation();
  // The directions test which ports count as enabled. Only the exact text "internal" switches a
  // port off: state gives 0, while the empty direction of bus and the capitalised "Internal" of q
  // give 1.
  for (auto [name, direction] : {std::pair{"clk", "input"}, {"state", "internal"}, {"bus", ""}, {"q", "Internal"}}) {
    auto* n = new TMonitorNode(name, false);
    n->PortDirection = direction;
    ASSERT_TRUE(ci->AddMonitorNode(n));
  }
  // Names match by case and blanks, and GetNewMonitorNode adds nothing until AddMonitorNode is
  // called. SetMSB reads leading digits: '12ab' gives 12, ' -3' gives -3, 'a1' gives 0. PostDec
  // from clk puts $b before the head, where Current is undef yet NotAtTail is 1, and the next
  // PostInc brings it back to clk. After the first remove $a still answers state, and the two
  // removes together cost the list just that one node.
  EXPECT_EQ(Run(R"(
    my $ci = qor::GetSimulationProject()->GetComponentInformation;
    out(join ',', map { defined $ci->FindMonitorNode($_) ? 'found' : 'undef' } ('clk', 'Clk', 'clk ', ''));
    out(defined $ci->FindTBPort('') ? 'found' : 'undef');
    out(join ',', map { $ci->FindMonitorNode($_)->IsPortEnabled } qw(clk state bus q));
    my $new = $ci->GetNewMonitorNode('sig');
    out(join ',', $new->GetFileName, $new->GetPortDirection, $new->IsInDiagramCacheList, $new->IsMonitored,
        $new->GetMSB, $new->GetMSBInt);
    out(defined $ci->FindMonitorNode('sig') ? 'found' : 'undef');
    $ci->AddMonitorNode($new);
    out(${$ci->FindMonitorNode('sig')} == $$new ? 'added' : 'other');
    my @msb;
    for my $t ('7', '12ab', ' -3', 'a1') { $new->SetMSB($t); push @msb, $new->GetMSBInt; }
    out(join ',', @msb);
    my $unnamed = $ci->GetNewMonitorNode('');
    $ci->AddMonitorNode($unnamed);
    $ci->AddMonitorNode($unnamed);
    $ci->AddMonitorNode($ci->GetNewMonitorNode(''));

    my ($a, $b) = ($ci->GetMonitorListIter, $ci->GetMonitorListIter);
    $a->PostInc;
    out(ref $a, $a->Current->GetSignalName, $b->Current->GetSignalName);
    out($b->PostDec->GetSignalName, defined $b->Current ? 'node' : 'undef', $b->NotAtTail);
    out(defined $b->PostInc ? 'node' : 'undef', $b->Current->GetSignalName);
    $a->remove;
    out($a->Current->GetSignalName);
    $a->remove;
    $a->restart;
    my @walk;
    while ($a->NotAtTail) { push @walk, $a->PostInc->GetSignalName; }
    out(join(',', map { $_ eq '' ? '(none)' : $_ } @walk), defined $a->PostInc ? 'node' : 'undef', $a->NotAtTail);
  )"),
            "found,undef,undef,undef\nundef\n1,0,1,1\nsig.vec,internal,1,0,0,0\nundef\nadded\n7,12,-3,0\n"
            "TMonitorIteratorPtr\nstate\nclk\nclk\nundef\n1\nundef\nclk\nstate\n"
            "clk,bus,q,sig,(none),(none)\nundef\n0\n");
  // The removed node is out of the list; the unnamed node given twice is
  // in it once, next to the second unnamed one.
  EXPECT_EQ(ci->FindMonitorNode("state"), nullptr);
  // Four nodes from the loop, plus sig and two unnamed ones, less state: 4 + 1 + 2 - 1 = 6.
  EXPECT_EQ(ci->GetMonitorList()->getItemsInContainer(), 6);
}

TEST_F(ScriptProject, MasterDeclarationsFindTheirNodesByTrimmedName) {
  TComponentInformation* ci = project.GetComponentInformation();
  auto* kept = new TMonitorNode("kept", false);
  // Cleared so that the 1 the script reads afterwards can only come from the import.
  kept->InDiagramCacheList = false;
  ASSERT_TRUE(ci->AddMonitorNode(kept));
  // Both keys carry blanks. ' spaced ' has no node yet and gets one under the trimmed name, while
  // 'kept ' must lead to the existing node and switch its flag on.
  EXPECT_EQ(Run(R"(
    %DiagramCacheList::gMasterDeclarationList = (' spaced ' => 1, 'kept ' => 1);
    my $ci = qor::GetSimulationProject()->GetComponentInformation;
    $ci->ImportPerlMasterDeclarationList;
    out(defined $ci->FindMonitorNode(' spaced ') ? 'untrimmed' : 'undef');
    out($ci->FindMonitorNode('spaced')->GetSignalName, $ci->FindMonitorNode('kept')->IsInDiagramCacheList);
  )"),
            "undef\nspaced\n1\n");
  // The same pointer comes back, so the import changed the node in place and did not put a new one
  // under its name.
  EXPECT_EQ(ci->FindMonitorNode("kept"), kept);
}

TEST_F(ScriptProject, FileAssociationColumnsTakeTheirTypesFromTheRadix) {
  // The column count is the number that was set, not the number of nodes: it stays 4 while the
  // list fills and empties. After two adds of 'a', the find gives column 1 and one remove leaves
  // the list empty. SetRadix comes after SetType and overrides it: real makes both types real, dec
  // makes the VHDL type integer, hex changes neither. An empty MSB takes the signal data away, bit
  // information from the file restores it, and a radix from the file removes it again.
  EXPECT_EQ(Run(R"(
    my $ci = qor::GetSimulationProject()->GetComponentInformation;
    my $f = $ci->GetNewFileAssocNode;
    out(ref $f, $f->ColumnListIsEmpty);
    $f->SetColumnCount(4);
    $f->AddColumnNode('a', 1);
    $f->AddColumnNode('a', 2);
    out($f->FindColumnNode('a')->GetColumnNumber, $f->GetColumnCount, $f->ColumnListIsEmpty);
    $f->RemoveColumnNode('a');
    out($f->GetColumnCount, $f->ColumnListIsEmpty);
    my @types;
    for my $radix ('real', 'dec', 'hex') {
      $f->AddColumnNode($radix, 1);
      my $c = $f->FindColumnNode($radix);
      $c->SetType('wire', 'std_logic');
      $c->SetRadix($radix);
      push @types, join '/', $radix, $c->GetVerilogType, $c->GetVhdlType, $c->GetType, $c->GetReferenceCount;
    }
    out(@types);
    my $c = $f->FindColumnNode('hex');
    out($c->HasSignalData);
    $c->SetMSB('');
    my @data = ($c->HasSignalData);
    $c->SetBitInfoByFile(1);  push @data, $c->HasSignalData;
    $c->SetRadixByFile(1);    push @data, $c->HasSignalData;
    $c->SetBitInfoByFile(0);  push @data, $c->HasSignalData;
    out(join ',', @data);
    out(ref $f->GetColumnIter, ref $f->GetColumnList);
    $f->SetFileError('stimulus.dat: line 3 has 2 columns, the header 4');
    out($f->HasFileError);
    $f->SetNoFileError;
    out($f->HasFileError);
  )"),
            "TFileAssocNodePtr\n1\n1\n4\n0\n4\n1\n"
            "real/real/real/real/1\ndec/wire/integer/wire/1\nhex/wire/std_logic/wire/1\n1\n0,1,0,0\n"
            "TFileColumnIteratorPtr\nTFileColumnListPtr\n1\n0\n");
  // One box for SetFileError and none for SetNoFileError. The ASSERT also guards the index 0 used
  // next.
  ASSERT_EQ(fBoxes.Shown().size(), 1u);
  EXPECT_EQ(fBoxes.Shown()[0].text, "stimulus.dat: line 3 has 2 columns, the header 4");
  EXPECT_EQ(fBoxes.Shown()[0].caption, "Error Reading Specified File");

  // The same SetType call now has to answer with its second argument, since GetType picks between
  // the two types by the test bench's language.
  fTestBench.language = "vhdl";
  EXPECT_EQ(Run(R"(
    my $f = qor::GetSimulationProject()->GetComponentInformation->GetNewFileAssocNode;
    $f->AddColumnNode('c', 1);
    my $c = $f->FindColumnNode('c');
    $c->SetType('wire', 'std_logic');
    out($c->GetType);
  )"),
            "std_logic\n");
}

}  // namespace
