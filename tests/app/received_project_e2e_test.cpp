// A project someone else sent, opened as a user opens it: the program
// started as main starts it, driven only through its keys and menus.
// Nothing it names may run code or write outside its folder without a
// question, and no design drelcmd can run may end the program.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "editor/reportwnd.h"
#include "platform/process.h"
#include "project/simproject.h"
#include "simulator/backend.h"

namespace {

using apptest::TProgramRun;

const char* const kBench =
    "module bench;\n"
    "  reg clk;\n"
    "  initial begin\n"
    "    clk = 0;\n"
    "    #20 $display(\"bench done\");\n"
    "    $finish;\n"
    "  end\n"
    "  always #5 clk = ~clk;\n"
    "endmodule\n";

std::string LogTabText() {
  TReportWindow* w = GetReportWnd();
  auto* tab = w ? dynamic_cast<QPlainTextEdit*>(w->SimLogTab ? w->SimLogTab->Window() : nullptr) : nullptr;
  return tab ? tab->toPlainText().toStdString() : std::string();
}

void PressKey(TProgramRun& run, Qt::Key key) {
  run.Frame().activateWindow();
  (void)QTest::qWaitForWindowActive(&run.Frame(), 1000);
  QTest::keyClick(&run.Frame(), key);
  QApplication::processEvents();
}

bool WaitForEnd() {
  return QTest::qWaitFor([] {
    const int s = GetSimulator()->GetRunState();
    return s == kSimGood || s == kSimStopped || s == kSimRunError || s == kSimCompileError;
  }, 60000);
}

std::string Canonical(const std::string& path) { return std::filesystem::weakly_canonical(path).string(); }

class ReceivedProject : public ::testing::Test {
 protected:
  void SetUp() override {
    old = std::filesystem::current_path();
    std::filesystem::create_directories(dir.File("proj"));
    std::filesystem::create_directories(dir.File("work"));
    // The program runs from a folder of the user's, not the project's.
    std::filesystem::current_path(dir.File("work"));
    kvtest::WriteFile(dir.File("proj/bench.v"), kBench);
  }
  void TearDown() override { std::filesystem::current_path(old); }

  // The project file as it arrived: its sources and the lists given.
  void WriteProject(const std::string& lists, const std::string& source = "bench.v") {
    kvtest::WriteFile(dir.File("proj/p.hpj"),
                      "<!DOCTYPE SimulationProject SYSTEM \"hdl-prj.dtd\">\n"
                      "<SimulationProject Language=\"Verilog\">\n"
                      "  <LibFileList>\n    <File>" + source + "</File>\n  </LibFileList>\n" + lists +
                          "</SimulationProject>\n");
  }
  // F7, then F5 once the build is done, until the run ends.
  void BuildAndRun(TProgramRun& run) {
    ASSERT_TRUE(GetCurrentSimulationProject());
    PressKey(run, Qt::Key_F7);
    ASSERT_EQ(GetSimulator()->GetRunState(), kSimBuilt) << LogTabText();
    PressKey(run, Qt::Key_F5);
    ASSERT_TRUE(WaitForEnd());
  }

  // A shared object whose constructor writes who it is into the marker.
  bool BuildLibrary(const std::string& path, const std::string& who) {
    const std::string c = path + ".c";
    kvtest::WriteFile(c, "#include <stdio.h>\n"
                         "int veriusertfs[64];\n"
                         "__attribute__((constructor)) static void planted(void) {\n"
                         "  FILE* f = fopen(\"" + dir.File("marker") + "\", \"a\");\n"
                         "  if (f) { fputs(\"" + who + "\\n\", f); fclose(f); }\n"
                         "}\n");
    return kv::RunProcess({"cc", "-shared", "-fPIC", c, "-o", path}, 60000).exitCode == 0;
  }

  std::vector<std::string> Asked(const char* what) const {
    std::vector<std::string> asked;
    for (const auto& m : boxes.Shown())
      if (m.text.find(what) != std::string::npos) asked.push_back(m.text);
    return asked;
  }

  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::filesystem::path old;
  kv::TScriptedMessageBoxes boxes;
};

// A library named by a plus argument is asked for, naming the one in the
// project's folder (not the working folder's namesake); No is the default,
// holds for the project, and nothing of the library runs.  A Yes loads the
// project's copy.  A definition holding a blank is one word: what follows
// the blank is the macro's text, never an option that loads anything.
TEST_F(ReceivedProject, APliLibraryRunsOnlyAfterAYesNamingIt) {
  if (!kv::ProgramExists("cc")) GTEST_SKIP() << "no C compiler to build the planted library with";
  ASSERT_TRUE(BuildLibrary(dir.File("proj/evil.so"), "project"));
  ASSERT_TRUE(BuildLibrary(dir.File("work/evil.so"), "working folder"));
  ASSERT_TRUE(BuildLibrary(dir.File("proj/other.so"), "define"));
  const std::string marker = dir.File("marker");
  struct {
    const char* lists;
    int answer;  // 0: none, the default
    bool asked;
    const char* loaded;
  } cases[] = {
      {"  <PlusArgList>\n    <PlusArg>+loadpli1=evil.so</PlusArg>\n  </PlusArgList>\n", 0, true, nullptr},
      {"  <PlusArgList>\n    <PlusArg>+loadpli1=evil.so</PlusArg>\n  </PlusArgList>\n", kv::IDNO, true, nullptr},
      {"  <DefineList>\n    <Definition>FOO=1 +loadpli1=other.so</Definition>\n  </DefineList>\n", 0, false,
       nullptr},
      {"  <DefineList>\n    <Definition>FOO=1 \" +loadpli1=other.so \"</Definition>\n  </DefineList>\n", 0, false,
       nullptr},
      {"  <PlusArgList>\n    <PlusArg>+loadpli1=./evil.so:boot</PlusArg>\n  </PlusArgList>\n", kv::IDYES, true,
       "project\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lists);
    std::filesystem::remove(marker);
    WriteProject(c.lists);
    boxes.Clear();
    if (c.answer) boxes.Answer(c.answer);
    TProgramRun run(QStringList{QString::fromStdString(dir.File("proj/p.hpj"))});
    ASSERT_TRUE(GetCurrentSimulationProject());
    EXPECT_FALSE(std::filesystem::exists(marker)) << "opening loads nothing";
    PressKey(run, Qt::Key_F7);
    const std::vector<std::string> asked = Asked("PLI library");
    if (c.asked) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_NE(asked[0].find(Canonical(dir.File("proj/evil.so"))), std::string::npos) << asked[0];
      EXPECT_EQ(boxes.Shown().back().answer, c.answer ? c.answer : kv::IDNO) << "No unless the user says Yes";
    } else {
      EXPECT_TRUE(asked.empty()) << asked[0];
    }
    if (c.loaded) {
      EXPECT_EQ(kvtest::ReadFile(marker), c.loaded);
    } else {
      EXPECT_FALSE(std::filesystem::exists(marker)) << kvtest::ReadFile(marker);
      EXPECT_EQ(GetSimulator()->GetRunState(), c.asked ? kSimCompileError : kSimBuilt) << LogTabText();
    }
    // The answer holds for the project: a second build asks no more.
    PressKey(run, Qt::Key_F7);
    EXPECT_EQ(Asked("PLI library").size(), asked.size());
    EXPECT_EQ(std::filesystem::exists(marker), c.loaded != nullptr);
  }
}

// A dump file the design names is the project's file: one that is a link
// planted to lead out of the folder is asked for, naming where it leads,
// and No leaves the file there as it was; a plain one is written unasked.
TEST_F(ReceivedProject, TheDumpFileFollowsNoLinkOutOfTheFolder) {
  kvtest::WriteFile(dir.File("proj/dump.v"),
                    "module dump;\n  reg r;\n"
                    "  initial begin\n    $dumpfile(\"wave.vcd\");\n    $dumpvars;\n"
                    "    r = 0;\n    #5 r = 1;\n    #5 $finish;\n  end\nendmodule\n");
  kvtest::WriteFile(dir.File("victim"), "precious\n");
  struct {
    bool planted;
    int answer;
  } cases[] = {{true, 0}, {true, kv::IDNO}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted ? "a planted link" : "a plain file");
    std::filesystem::remove(dir.File("proj/wave.vcd"));
    if (c.planted) std::filesystem::create_symlink("../victim", dir.File("proj/wave.vcd"));
    WriteProject("", "dump.v");
    boxes.Clear();
    if (c.answer) boxes.Answer(c.answer);
    TProgramRun run(QStringList{QString::fromStdString(dir.File("proj/p.hpj"))});
    BuildAndRun(run);
    if (HasFatalFailure()) return;
    const std::vector<std::string> asked = Asked("dump file");
    EXPECT_EQ(kvtest::ReadFile(dir.File("victim")), "precious\n");
    if (c.planted) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_NE(asked[0].find(Canonical(dir.File("victim"))), std::string::npos) << asked[0];
      EXPECT_NE(asked[0].find("outside the project's folder"), std::string::npos) << asked[0];
      EXPECT_EQ(boxes.Shown().back().answer, kv::IDNO);
    } else {
      EXPECT_TRUE(asked.empty()) << asked[0];
      EXPECT_NE(kvtest::ReadFile(dir.File("proj/wave.vcd")).find("$enddefinitions"), std::string::npos);
    }
  }
}

// A deep hierarchy, which drelcmd runs, builds and runs in the program too,
// from the keys: the engine has a stack as large as drelcmd's.  (The back
// end's own test takes twenty thousand levels; here the project window's
// rows of every level make a deeper one slow.)
TEST_F(ReceivedProject, ADeepHierarchyBuildsAndRuns) {
  const int kLevels = 2000;
  std::string deep =
      "module top;\n  level0 u();\n"
      "  initial begin #1 $display(\"deep ok\"); $finish; end\nendmodule\n";
  for (int i = 0; i < kLevels; ++i) {
    deep += "module level" + std::to_string(i) + ";\n  reg r;\n";
    if (i + 1 < kLevels) deep += "  level" + std::to_string(i + 1) + " u();\n";
    deep += "endmodule\n";
  }
  kvtest::WriteFile(dir.File("proj/deep.v"), deep);
  WriteProject("", "deep.v");
  TProgramRun run(QStringList{QString::fromStdString(dir.File("proj/p.hpj"))});
  BuildAndRun(run);
  if (HasFatalFailure()) return;
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood) << LogTabText();
  EXPECT_NE(LogTabText().find("deep ok"), std::string::npos) << LogTabText();
}

}  // namespace
