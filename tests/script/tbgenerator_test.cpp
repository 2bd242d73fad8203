// The test-bench generator's hook and its sample view on the active
// diagram, without a simulation project: the hook registers the diagram's
// macro under its file's name, and what cannot be done is said in words,
// never as a Perl error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/sfilename.h"
#include "platform/dirs.h"
#include "script/test/diagramfixture.h"
#include "script/windowhost.h"
#include "testbench/tbgenerate.h"

namespace {

// A diagram window whose file is the test's.
class TOneDiagram : public IScriptWindowHost {
 public:
  TDgmView* DgmView() override { return reinterpret_cast<TDgmView*>(&view); }
  TSFileName* DgmFileName(TDgmView* v) override {
    return v == DgmView() && !file.empty() ? TSFileName::NewTSFileName(file.c_str()) : nullptr;
  }
  int view = 0;
  std::string file;
};

class TbGenerator : public kvtest::DiagramFixture {
 protected:
  TbGenerator() {
    fPrevious = SetScriptWindowHost(&fWindow);
    const std::string example = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";
    fFile = fDir.File("count-up 2.tim");
    std::filesystem::copy_file(example, fFile);
  }
  ~TbGenerator() override {
    StopPerlInterpreter();
    kvbind::EndScriptRun();
    SetScriptWindowHost(fPrevious);
    gGeneratingTB = false;
  }
  void SetUp() override {
    ClearActiveDiagram(false);
    ASSERT_TRUE(ReadDiagramFile(fFile.c_str()));
  }
  // Runs the code with the generator loaded.
  std::string Perl(const std::string& code) {
    return Run("use lib '" + kv::JoinPath(kv::ProgramDir(), "perl") + "';\nrequire TestBenchGenerator;\n" + code);
  }
  // The macros the generator registered, sorted.
  static constexpr const char* kMacros = "out(join(' ', sort keys %DiagramCacheList::gApplyMacros));";

  TOneDiagram fWindow;
  IScriptWindowHost* fPrevious = nullptr;
  kvtest::TTempDir fDir;
  std::string fFile;
};

TEST_F(TbGenerator, TheDiagramHookRegistersTheMacroOfTheSavedDiagramsFile) {
  fWindow.file = fFile;
  EXPECT_EQ(Perl(std::string("TestBenchGenerator::ProcessDiagram();\n") + kMacros), "count_up_2\n");
  // An untitled diagram has no file of the project and so no macro yet.
  fWindow.file.clear();
  EXPECT_EQ(Perl(std::string("%DiagramCacheList::gApplyMacros = ();\nTestBenchGenerator::ProcessDiagram();\n") + kMacros), "\n");
}

// A segment whose value is a state variable makes that variable an input of
// the diagram's macro, named once however many rows and segments use it;
// the diagram's rows become signals the bench declares.
TEST_F(TbGenerator, AStateVariableSegmentIsAnInputOfTheMacro) {
  fWindow.file = fDir.File("load.tim");
  Load(Signal("DATA", "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\tV\t10000\t10000\t$$LOAD\t1\t0\tDR\t0\n"
                      "E2\tV\t30000\t30000\t$$LOAD \t1\t0\tDR\t0\nE3\t0\t50000\t50000\t\t1\t0\tDR\t0\n") +
       Signal("MODE", "E0\tV\t0\t0\t$$CFG\t1\t0\tDR\t0\n"));
  EXPECT_EQ(Perl("TestBenchGenerator::ProcessDiagram();\n"
                 "my $m = $DiagramCacheList::gApplyMacros{load};\n"
                 "out($m ? join(' ', @{ $m->{StateVariableInputs} }) : 'no macro');\n"
                 "out(join(' ', sort keys %DiagramCacheList::gMasterDeclarationList));"),
            "LOAD CFG\nDATA MODE\n");
}

// The sample view shows the sample's lines in either language without a
// project, for a saved diagram and an untitled one; a sample the diagram
// does not hold is named in the message.
TEST_F(TbGenerator, TheSampleViewWorksWithoutAProject) {
  for (const std::string& file : {fFile, std::string()}) {
    fWindow.file = file;
    const std::string shown = Perl(
        "my ($s) = @{ TestBenchGenerator::ReadDiagram('x.tim')->{samples} };\n"
        "for my $language ('verilog', 'vhdl') {\n"
        "  my $code = eval { TestBenchGenerator::SampleCode($s->{name}, $language) } // \"died: $@\";\n"
        "  out(\"$language: \" . (split /\\n/, $code)[0]);\n"
        "}\n"
        "eval { TestBenchGenerator::SampleCode('nothere', 'verilog') };\n"
        "out(\"error: $@\");");
    EXPECT_EQ(shown, "verilog: // sample chk\nvhdl: -- sample chk\nerror: the sample nothere is on no row of the diagram\n\n")
        << file;
  }
}

// Export Test Bench reaches the generator only with a project; without one
// the generator says so and writes nothing.
TEST_F(TbGenerator, GenerationWithoutAProjectSaysSo) {
  gGeneratingTB = true;
  EXPECT_EQ(Perl("TestBenchGenerator::ProcessProject();\nout($DiagramCacheList::gTestBenchResult{error} // 'none');\n"
                 "out($DiagramCacheList::gTestBenchResult{bench} // 'no bench');"),
            "No simulation project is open; no test bench was written.\nno bench\n");
}

}  // namespace
