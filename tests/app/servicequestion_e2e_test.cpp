// Another program's request to open a diagram in place of one with unsaved
// edits asks first, and the question says that another program asks; the
// program's own New asks as before.  Dialogs call the program by the name
// its main window shows.
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/app.h"
#include "app/commands.h"
#include "app/dde.h"
#include "apptest.h"
#include "document/diagrammanager.h"
#include "platform/dirs.h"

namespace fs = std::filesystem;

namespace {

class ServiceQuestion : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", work.File("a.tim"));
    fs::create_directories(work.File("run"));
    ::chmod(work.File("run").c_str(), 0700);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) oldRuntime = old;
    ::setenv("XDG_RUNTIME_DIR", work.File("run").c_str(), 1);
  }
  void TearDown() override {
    if (oldRuntime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
  }
  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  std::string oldRuntime;
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(ServiceQuestion, TheSaveQuestionSaysAnotherProgramAsks) {
  apptest::TProgramRun run;
  run.Trigger(50);  // Add Signal: an unsaved edit
  ASSERT_TRUE(TimingDocIsDirty());
  boxes.Answer(kv::IDCANCEL);
  EXPECT_FALSE(DdeExecuteCommand("OpenSave " + work.File("a.tim") + " " + work.File("o.eps") + " EPS"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const kv::TMessage asked = boxes.Shown()[0];
  EXPECT_EQ(asked.text.rfind("Another program asks to open " + work.File("a.tim") + " in place of this diagram.\n", 0), 0u)
      << asked.text;
  EXPECT_NE(asked.text.find(" has changed.\nSave changes?"), std::string::npos) << asked.text;
  EXPECT_EQ(asked.caption, run.Frame().windowTitle().toStdString().substr(0, asked.caption.size()));
  EXPECT_EQ(asked.caption, GetAppName());

  // The user's own File > New asks without naming another program.
  boxes.Clear();
  boxes.Answer(kv::IDCANCEL);
  run.Trigger(CM_FILENEW);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text.find("Another program"), std::string::npos) << boxes.Shown()[0].text;
}

}  // namespace
