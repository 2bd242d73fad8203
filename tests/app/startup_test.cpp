// Start-up and shutdown: the command-line file, the settings file written
// at exit and read at the next start, the close check, dropped files and
// the idle step.
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/docwindow.h"
#include "app/mdiclient.h"
#include "app/splash.h"
#include "app/statusbar.h"
#include "apptest.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "platform/qt/richedit.h"
#include "project/simproject.h"
#include "document/diagrammanager.h"
#include "options/propcache.h"
#include "platform/qt/idletimer.h"

namespace {

class Startup : public ::testing::Test {
 protected:
  std::string Example(const char* name) {
    std::string path = home.File(name);
    kvtest::WriteFile(path, kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
    return path;
  }
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(Startup, OpensTheCommandLineFileWithoutSplash) {
  std::string file = Example("cpu.tim");
  // Started in the diagram's folder, the caption names it relative to it.
  std::string cwd = CurrentDir();
  ASSERT_EQ(::chdir(home.Path().c_str()), 0);
  struct TBack {
    std::string dir;
    ~TBack() { (void)::chdir(dir.c_str()); }
  } back{cwd};
  apptest::TProgramRun run(QStringList{QString::fromStdString(file)});
  EXPECT_EQ(GetSplashWnd(), nullptr);
  EXPECT_EQ(GetTimingDocument()->GetDocPath(), file);
  EXPECT_EQ(run.Frame().windowTitle(), "Harrowquill Pro");
  // The diagram, its parameter window and the report window.
  ASSERT_EQ(run.Frame().Client().subWindowList().size(), 3);
  EXPECT_EQ(run.Frame().Client().subWindowList()[0]->windowTitle().toStdString(), "Diagram - cpu.tim")
      << "the caption shows the name relative to the working directory";
  EXPECT_EQ(GetOptions()->FileHistory.GetFileCount(), 1);
  run.Frame().resize(900, 600);
  QApplication::processEvents();
  apptest::SavePicture(run.Frame(), "app_frame.png");
}

TEST_F(Startup, ACommandLineFileThatCannotBeOpenedIsReported) {
  std::string missing = home.File("nothere.tim");
  apptest::TProgramRun run(QStringList{QString::fromStdString(missing)});
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Unable to open file " + missing + ".");
  EXPECT_EQ(boxes.Shown()[0].caption, "Unknown Command Line Argument");
}

TEST_F(Startup, SettingsAreWrittenAtExitAndReadAtTheNextStart) {
  {
    apptest::TProgramRun run;
    run.Frame().EvCommand(CM_STATUSBARONOFF);
    ASSERT_TRUE(run.Close());
  }
  std::string ini = kvtest::ReadFile(home.File("kelvane.ini"));
  EXPECT_NE(ini.find("Timing Window Status Bar Messages=NO"), std::string::npos);
  EXPECT_NE(ini.find("[MyMDIFrame]\nHarrowquill Pro="), std::string::npos);
  EXPECT_NE(ini.find("[SelfSizingWindow]\nDiagram="), std::string::npos);
  apptest::TProgramRun again;
  EXPECT_FALSE(GetStatusBar()->IsEnabled());
}

TEST_F(Startup, CancelAtTheSaveQuestionKeepsTheProgramRunning) {
  apptest::TProgramRun run;
  TimingDocSetDirtyFlag(true);
  boxes.Answer(kv::IDCANCEL);
  EXPECT_FALSE(run.Close());
  EXPECT_TRUE(run.Frame().isVisible());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "untitled0.tim has changed.\nSave changes?");
  EXPECT_EQ(boxes.Shown()[0].caption, "Harrowquill Pro");
  // The options are in the settings cache already; the file comes at exit.
  EXPECT_NE(gPropCache->FindSection("MyMDIFrame"), nullptr);
  boxes.Answer(kv::IDNO);
  EXPECT_TRUE(run.Close());
}

TEST_F(Startup, AnUnwritableSettingsFileIsReportedAndTheDiagramIsStillSaved) {
  // The settings folder lies under a plain file, so it can never be made.
  kvtest::WriteFile(home.File("plain"), "x");
  std::string saved = home.File("kept.tim");
  {
    apptest::THome blocked(home.File("plain/settings"));
    apptest::TProgramRun run;
    TimingDocSetDirtyFlag(true);
    boxes.Answer(kv::IDYES);
    dialogs.AnswerFile(saved);
    EXPECT_TRUE(run.Close());
    boxes.Clear();
    run.Exit();
    ASSERT_FALSE(boxes.Shown().empty()) << "the failed write is reported";
    EXPECT_NE(boxes.Shown().back().text.find("kelvane.ini"), std::string::npos) << boxes.Shown().back().text;
  }
  EXPECT_NE(kvtest::ReadFile(saved).find("Output File"), std::string::npos) << "the diagram was saved";
}

TEST_F(Startup, DroppedFilesOpenTheFirstOnly) {
  std::string a = Example("a.tim"), b = Example("b.tim");
  // Opening a project goes to its folder, which the test then removes.
  struct TBack {
    std::string dir;
    ~TBack() { (void)::chdir(dir.c_str()); }
  } back{CurrentDir()};
  apptest::TProgramRun run;
  run.App().EvDropFiles({a, b});
  EXPECT_EQ(GetTimingDocument()->GetDocPath(), a);
  // A changed diagram asks first; Cancel leaves everything as it was.
  TimingDocSetDirtyFlag(true);
  boxes.Answer(kv::IDCANCEL);
  run.App().EvDropFiles({b});
  EXPECT_EQ(GetTimingDocument()->GetDocPath(), a);
  EXPECT_TRUE(TimingDocIsDirty());
  // A source file goes to a source editor; the diagram stays.
  boxes.Clear();
  kvtest::WriteFile(home.File("top.v"), "module top; endmodule\n");
  run.App().EvDropFiles({home.File("top.v")});
  EXPECT_TRUE(boxes.Shown().empty());
  TSourceEdit* editor = GetEditList()->FileMatch(CanonicalPath(home.File("top.v")));
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->Control()->toPlainText().toStdString(), "module top; endmodule\n");
  EXPECT_EQ(GetTimingDocument()->GetDocPath(), a);
  // A project file opens in the project window.
  kvtest::WriteFile(home.File("p.hpj"), "<!DOCTYPE SimulationProject SYSTEM \"hdl-prj.dtd\">\n"
                                        "<SimulationProject Language=\"Verilog\">\n<LibFileList>\n"
                                        "<File>top.v</File>\n</LibFileList>\n</SimulationProject>\n");
  TimingDocSetDirtyFlag(false);
  run.App().EvDropFiles({home.File("p.hpj")});
  TSimulationProject* p = GetCurrentSimulationProject();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->ContainsFile(TSFileName::NewTSFileName(CanonicalPath(home.File("top.v")).c_str())));
}

TEST_F(Startup, TheIdleStepRunsOnlyWhileThereIsWork) {
  apptest::TProgramRun run;
  int slices = 0;
  TSimulatorIdle previous = SetSimulatorIdle([&slices] { return ++slices < 5; });
  kv::qt::TIdleTimer* idle = run.App().IdleTimer();
  ASSERT_NE(idle, nullptr);
  EXPECT_FALSE(idle->IsRunning()) << "an idle program costs nothing";
  kv::WakeIdle();
  EXPECT_TRUE(idle->IsRunning());
  QTRY_VERIFY_WITH_TIMEOUT(!idle->IsRunning(), 5000);
  EXPECT_EQ(slices, 5);
  SetSimulatorIdle(previous);
}

}  // namespace
