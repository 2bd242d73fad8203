// The simulator's command line as a compile hands it over: which words fill
// which project list and which engine flag they set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/simproject.h"
#include "simulator/buildproject.h"
#include "zemblsrc/io.h"
#include "zemblsrc/verilog.h"

namespace {

// Each test hands BuildProject a vector of words, then checks what it left in the project's lists
// and in the global flags of namespace zembl. A true result means the command line was rejected,
// false that it was accepted. The flags outlive a test, so the CommandLine fixture sets them
// before and after each one, and Texts copies a string list into a vector for comparison.
std::vector<std::string> Texts(DList<TMyString*>* list) {
  std::vector<std::string> out;
  // The head and tail are nodes inside the list that hold no entry, so an empty list gives an
  // empty vector.
  for (auto* e = list->head.next; e != &list->tail; e = e->next) out.push_back(static_cast<const char*>(*e->item));
  return out;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCommandLineState();
    // The tests compare whole lists, so an entry present before BuildProject runs would make them
    // fail.
    FlushStrings(*project.GetIncludeDirectoryList());
    FlushStrings(*project.GetLibraryDirectoryList());
    FlushStrings(*project.GetLibraryExtensionList());
    zembl::gTraceFlag = 0;
    zembl::gSimulate = 1;
  }
  void TearDown() override {
    ResetCommandLineState();
    zembl::gTraceFlag = 0;
    zembl::gSimulate = 1;
  }
  TSimulationProject project;
};

TEST_F(CommandLine, OptionLettersAloneAndGrouped) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-t", "-c"}, std::vector<std::string>{"-tc"}}) {
    // Without this, the grouped form could pass on the trace 1 and simulate 0 left by the separate
    // words.
    zembl::gTraceFlag = 0;
    zembl::gSimulate = 1;
    EXPECT_FALSE(BuildProject(words, &project));
    EXPECT_EQ(zembl::gTraceFlag, 1);
    EXPECT_EQ(zembl::gSimulate, 0);
  }
}

TEST_F(CommandLine, ValuesAndTheirErrors) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(BuildProject({"-fi"}, &project));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("-f option must be alone in command line argument"),
            std::string::npos);
  ResetCommandLineState();
  EXPECT_TRUE(BuildProject({"a.v", "-f"}, &project)) << "-f without its file name";
  // The word after -y is its value even with a leading dash, so -x becomes a directory.
  EXPECT_FALSE(BuildProject({"-y", "-x"}, &project));
  EXPECT_EQ(Texts(project.GetLibraryDirectoryList()), std::vector<std::string>{"-x"});
  EXPECT_FALSE(BuildProject({"-l", "nolog"}, &project));
  EXPECT_EQ(zembl::gLogEnable, 0);
  EXPECT_FALSE(BuildProject({"-l", "run.log"}, &project));
  EXPECT_STREQ(zembl::gLogFileName, "run.log");
}

TEST_F(CommandLine, PlusOptionsAndFiles) {
  EXPECT_FALSE(BuildProject({"+incdir+inc+/abs/dir", "+libext+.v+.vo", "+maxdelays", "top.v", "-v", "lib.v"},
                            &project));
  EXPECT_EQ(Texts(project.GetIncludeDirectoryList()), (std::vector<std::string>{"inc", "/abs/dir"}));
  EXPECT_EQ(Texts(project.GetLibraryExtensionList()), (std::vector<std::string>{".v", ".vo"}));
  EXPECT_EQ(project.GetDelayType(), SIMPROJECT_MAX_DELAY);
  // An ASSERT, since the next check reads the first item; lib.v, given with -v, is not counted
  // here.
  ASSERT_EQ(project.GetStaticFileList()->getItemsInContainer(), 1);
  EXPECT_EQ(project.GetStaticFileList()->head.next->item->file, TSFileName::NewTSFileName("top.v"));
  ASSERT_EQ(project.GetFileList()->getItemsInContainer(), 1);
  EXPECT_FALSE(project.GetFileList()->head.next->item->isLibrary);
  // The -f count starts again with each command line: a long session
  // compiles many times.
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(BuildProject({"-f", "cmds.f"}, &project)) << i;
}

}  // namespace
