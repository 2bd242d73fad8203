// Saving a diagram of the open project brings the test-bench macros up to
// date through the shipped hook script: the palette lists the diagram's
// macro under its file's name, as the project's opening did.
#include <QListWidget>

#include <filesystem>

#include "app/apptest.h"
#include "testbench/ui/macrodlg.h"

namespace {

enum : int { kOpen = 17, kSave = 20, kMacros = 403 };

TEST(DiagramHookStory, SavingAProjectsDiagramKeepsItsMacroName) {
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(KV_SOURCE_DATA_DIR) / "examples" / "counter"))
    std::filesystem::copy_file(f.path(), dir.File(f.path().filename().string()));
  apptest::TProgramRun run(QStringList{QString::fromStdString(dir.File("counter.hpj"))});
  dialogs.AnswerFile(dir.File("counter_waves.tim"));
  ASSERT_TRUE(run.App().ProcessCommand(kOpen));
  const auto macros = [&] {
    run.Trigger(kMacros);
    QStringList names;
    for (int i = 0; gInsertMacroDialog && i < gInsertMacroDialog->MacroList->count(); ++i)
      names << gInsertMacroDialog->MacroList->item(i)->text();
    if (gInsertMacroDialog) gInsertMacroDialog->CmCancel();
    return names.join(" | ").toStdString();
  };
  const std::string opened = macros();
  EXPECT_NE(opened.find("counter_waves"), std::string::npos) << opened;
  ASSERT_TRUE(run.App().ProcessCommand(kSave));
  EXPECT_EQ(macros(), opened);
  for (const auto& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

}  // namespace
