// Save Project over a project file that another program changed since it
// was read or saved asks first, with No (Save Project As) the default.
#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>

#include "apptest.h"
#include "helpcheck.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "project/simproject.h"

namespace projectondisk_test {
namespace {

namespace fs = std::filesystem;
enum : int { kOpenProject = 273, kSaveProject = 274 };

TEST(ProjectOnDisk, SavingOverAFileChangedOnDiskAsksFirst) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  fs::copy(std::string(KV_SOURCE_DATA_DIR) + "/examples/counter", home.File("counter"));
  helpcheck::TKeepWorkingDir keep;
  apptest::TProgramRun run;
  dialogs.AnswerFile(home.File("counter/counter.hpj"));
  run.Trigger(kOpenProject);
  QApplication::processEvents();
  ASSERT_NE(GetCurrentSimulationProject(), nullptr);
  boxes.Clear();
  // Unchanged on disk: Save Project writes without a question.
  run.Trigger(kSaveProject);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  // Another program adds a line: the question names the file; No (the
  // default) saves under another name and keeps the other program's file.
  const std::string theirs = kvtest::ReadFile(home.File("counter/counter.hpj")) + "<!-- edited elsewhere -->\n";
  kvtest::WriteFile(home.File("counter/counter.hpj"), theirs);
  boxes.Answer(kv::IDNO);
  dialogs.AnswerFile(home.File("counter/mine.hpj"));
  run.Trigger(kSaveProject);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Save Project");
  EXPECT_NE(boxes.Shown()[0].text.find("counter.hpj\nhas been changed on disk by another program"), std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_NE(boxes.Shown()[0].text.find("replaces those changes with this project"), std::string::npos);
  EXPECT_EQ(kv::DefaultAnswer(boxes.Shown()[0].flags), kv::IDNO);
  EXPECT_EQ(kvtest::ReadFile(home.File("counter/counter.hpj")), theirs);
  EXPECT_TRUE(fs::is_regular_file(home.File("counter/mine.hpj")));
  // The new file as saved is the project's: saving again asks nothing.
  boxes.Clear();
  run.Trigger(kSaveProject);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  // Changed again: Cancel writes nothing, Yes replaces the file.
  kvtest::WriteFile(home.File("counter/mine.hpj"), theirs);
  boxes.Answer(kv::IDCANCEL);
  run.Trigger(kSaveProject);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(kvtest::ReadFile(home.File("counter/mine.hpj")), theirs);
  boxes.Answer(kv::IDYES);
  run.Trigger(kSaveProject);
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(kvtest::ReadFile(home.File("counter/mine.hpj")).find("edited elsewhere"), std::string::npos);
}

}  // namespace
}  // namespace projectondisk_test
