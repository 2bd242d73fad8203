// The project commands through the frame's menu: the project child in the
// MDI client, the view check marks, saving, and the project history.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>

#include "app/apptest.h"
#include "app/commands.h"
#include "document/tdml.h"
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

// A test's own folder, the program's home and the working folder while the
// test runs (the program is ended before the folder goes).
struct TProjectDir {
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::filesystem::path old = std::filesystem::current_path();
  TProjectDir() { std::filesystem::current_path(dir.Path()); }
  ~TProjectDir() { std::filesystem::current_path(old); }
};

TEST(ProjectCommands, NewSaveAndTheViewsThroughTheMenu) {
  TProjectDir place;
  kvtest::TTempDir& dir = place.dir;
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
}


// Opening a diagram file makes no project, whatever its format: a markup
// file sets the display unit, which refreshes the breakpoint list.  The
// project window's close box closes the project, asking first to save its
// changes; a project command makes a new one.
TEST(ProjectCommands, OpeningADiagramMakesNoProjectAndTheCloseBoxClosesIt) {
  TProjectDir place;
  kvtest::TTempDir& dir = place.dir;
  {
    TProgramRun run;
    kv::TScriptedDialogs dialogs;
    kv::TScriptedMessageBoxes boxes;
    const std::string tdml = dir.File("a.tdml");
    kvtest::WriteFile(tdml, std::string(kTdmlDocType) +
                                "\n<timing.diagram default.time.units=\"1e-9 s\" user.time.units=\"1e-6 s\">"
                                "<sources><conn.source><connection id=\"C\"><conn.name>A</conn.name></connection>"
                                "</conn.source></sources><signal><conn.ptr conn.id=\"C\">A</conn.ptr><waveform>"
                                "<e s=\"0\"/><e s=\"1\" te=\"10\"/><e te=\"20\"/></waveform></signal>"
                                "</timing.diagram>");
    const std::string tim = dir.File("b.tim");
    std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", tim);
    for (const std::string& file : {tdml, tim}) {
      dialogs.AnswerFile(file);
      run.Trigger(17);
      EXPECT_EQ(ProjectChild(), nullptr) << file;
      EXPECT_EQ(GetCurrentSimulationProject(), nullptr) << file;
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;

    run.Trigger(272);
    QMdiSubWindow* child = ProjectChild();
    ASSERT_TRUE(child);
    kvtest::WriteFile(dir.File("top.v"), "module top; endmodule\n");
    dialogs.AnswerFile(dir.File("top.v"));
    run.Trigger(276);
    ASSERT_TRUE(GetCurrentSimulationProject()->IsModified());
    // Cancel keeps the project and its window.
    boxes.Answer(kv::IDCANCEL);
    child->close();
    QApplication::processEvents();
    ASSERT_EQ(ProjectChild(), child);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("Save changes?"), std::string::npos) << boxes.Shown()[0].text;
    boxes.Answer(kv::IDNO);
    child->close();
    QApplication::processEvents();
    EXPECT_EQ(ProjectChild(), nullptr);
    EXPECT_EQ(GetCurrentSimulationProject(), nullptr);
    EXPECT_EQ(GetCurrentProjectView(false), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.File("untitled.hpj")));

    run.Trigger(272);
    ASSERT_TRUE(ProjectChild());
    EXPECT_EQ(ProjectChild()->windowTitle(), "Project - untitled.hpj");
    EXPECT_EQ(GetCurrentSimulationProject()->GetFileList()->getItemsInContainer(), 0);
    run.Exit();
  }
}

// Export and Convert writes every diagram of the project through the export
// filter chosen in the convert dialog, each beside its own file.
TEST(ProjectCommands, ExportConvertWritesTheProjectsDiagrams) {
  TProjectDir place;
  kvtest::TTempDir& dir = place.dir;
  {
    TProgramRun run;
    kv::TScriptedDialogs dialogs;
    kv::TScriptedMessageBoxes boxes;
    EXPECT_FALSE(run.Enabled(40013)) << "no project, nothing to convert";
    run.Trigger(272);
    EXPECT_FALSE(run.Enabled(40013)) << "an empty project";
    const std::string tim = dir.File("pipe.tim");
    std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", tim);
    dialogs.AnswerFile(tim);
    run.Trigger(40014);
    EXPECT_TRUE(run.Enabled(40013));
    dialogs.Answer([](QDialog& d) {
      auto* list = d.findChild<QComboBox*>("IDC_1071");
      const int tdml = list->findText("TDML (*.tdml;*.tdm)");
      EXPECT_GE(tdml, 0);
      list->setCurrentIndex(tdml);
      return kv::kDialogOk;
    });
    run.Trigger(40013);
    const std::string out = dir.File("pipe.tdm");  // the filter's first pattern
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_NE(kvtest::ReadFile(out).find("timing.diagram"), std::string::npos);

    // The project now has a file in a folder of its own; the diagram it
    // lists lies outside that folder, so its copy is written only after a Yes.
    std::filesystem::remove(out);
    std::filesystem::create_directories(dir.File("proj"));
    GetCurrentSimulationProject()->SetProjectFileName(dir.File("proj/p.hpj").c_str());
    boxes.Clear();
    boxes.Answer(kv::IDNO);
    dialogs.Answer([](QDialog& d) {
      auto* list = d.findChild<QComboBox*>("IDC_1071");
      list->setCurrentIndex(list->findText("TDML (*.tdml;*.tdm)"));
      return kv::kDialogOk;
    });
    run.Trigger(40013);
    EXPECT_FALSE(std::filesystem::exists(out)) << "No writes nothing";
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(std::filesystem::weakly_canonical(out).string()), std::string::npos)
        << boxes.Shown()[0].text;
    run.Exit();
  }
}

}  // namespace

// Window > Cascade keeps every window large enough to work in, one title
// bar below and right of the one under it (Qt's own cascade shrank each to
// little more than its title bar).
TEST(ProjectCommands, CascadeKeepsTheWindowsLarge) {
  TProjectDir place;
  TProgramRun run;
  run.Trigger(272);
  ASSERT_TRUE(ProjectChild());
  run.Trigger(CM_CASCADECHILDREN);
  QApplication::processEvents();
  QMdiArea* area = ProjectChild()->mdiArea();
  ASSERT_TRUE(area);
  const QSize room = area->viewport()->size();
  std::vector<QRect> frames;
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
    if (w->isVisible() && !w->isMinimized()) frames.push_back(w->geometry());
  ASSERT_GE(frames.size(), 2u) << "the diagram and the project window";
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GE(frames[i].width(), room.width() / 2) << i;
    EXPECT_GE(frames[i].height(), room.height() / 2) << i;
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(frames[i])) << i;
    if (i) {
      EXPECT_GT(frames[i].top(), frames[i - 1].top()) << i;
    }
  }
  run.Exit();
}
