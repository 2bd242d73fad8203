// The project commands through the frame's menu: the project child in the
// MDI client, the view check marks, saving, and the project history.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>

#include "app/apptest.h"
#include "options/options.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"

namespace {

using apptest::TProgramRun;

QMdiSubWindow* ProjectChild() {
  for (QMdiSubWindow* w : gMainWindow->findChildren<QMdiSubWindow*>())
    if (w->objectName() == "TProjectMDIChild") return w;
  return nullptr;
}

TEST(ProjectCommands, NewSaveAndTheViewsThroughTheMenu) {
  kvtest::TTempDir dir;
  apptest::THome home(dir.Path());
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  {
    TProgramRun run;
    kv::TScriptedDialogs dialogs;
    kv::TScriptedMessageBoxes boxes;
    for (int id : {272, 273, 274, 275, 276, 277, 278, 352, 353, 354, 355, 356, 40014})
      EXPECT_TRUE(run.Enabled(id)) << id;
    EXPECT_FALSE(run.Enabled(371)) << "printing the project is not offered";

    run.Trigger(272);
    QMdiSubWindow* child = ProjectChild();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->windowTitle(), "Project - untitled.hpj");
    EXPECT_TRUE(run.Checked(352));
    EXPECT_TRUE(run.Checked(353));
    run.Trigger(352);
    EXPECT_FALSE(run.Checked(352)) << "the hierarchy view";
    run.Trigger(352);

    kvtest::WriteFile(dir.File("top.v"), "module top; endmodule\n");
    dialogs.AnswerFile(dir.File("top.v"));
    run.Trigger(276);
    EXPECT_EQ(child->windowTitle(), "Project - untitled.hpj*");
    child->resize(420, 280);
    QApplication::processEvents();
    apptest::SavePicture(run.Frame(), "project_frame.png");

    dialogs.AnswerFile(dir.File("first"));
    run.Trigger(274);
    EXPECT_TRUE(std::filesystem::exists(dir.File("first.hpj")));
    EXPECT_EQ(child->windowTitle(), "Project - first.hpj");
    ASSERT_GE(GetOptions()->ProjectHistory.GetFileCount(), 1);
    EXPECT_EQ(std::string(GetOptions()->ProjectHistory.GetFile(0)), dir.File("first.hpj"));

    // A new project, then the history brings the first one back.
    run.Trigger(272);
    EXPECT_EQ(GetCurrentSimulationProject()->GetFileList()->getItemsInContainer(), 0);
    EXPECT_EQ(ProjectChild(), child) << "the one project window stays";
    run.Trigger(288);
    EXPECT_TRUE(GetCurrentSimulationProject()->ContainsFile(TSFileName::NewTSFileName(dir.File("top.v").c_str())));
    EXPECT_EQ(child->windowTitle(), "Project - first.hpj");
  }
  std::filesystem::current_path(old);
}

}  // namespace
