// A project file is the user's to copy: saved in one folder, moved to
// another (or to a machine where the program is installed elsewhere) and
// opened there, it finds its sources and the program's own folders.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>

#include "app/apptest.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "simulator/backend.h"
#include "platform/dirs.h"
#include "project/projecthost.h"
#include "project/simproject.h"

namespace {

using apptest::TProgramRun;

std::vector<std::string> Texts(DList<TMyString*>* list) {
  std::vector<std::string> out;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) out.push_back(static_cast<const char*>(*e->item));
  return out;
}

class ProjectMove : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(dir.Path()); }
  void TearDown() override { std::filesystem::current_path(old); }

  // Project > New Project, then Add Files with a one-module source made in
  // the folder.
  void NewProjectWithTop(TProgramRun& run, const std::string& folder, const char* says) {
    std::filesystem::create_directories(dir.File(folder.c_str()));
    const std::string top = dir.File((folder + "/top.v").c_str());
    kvtest::WriteFile(top, std::string("module top; initial $display(\"") + says + "\"); endmodule\n");
    run.Trigger(272);
    dialogs.AnswerFile(top);
    run.Trigger(276);
  }
  // The include and library folders Project Options shows.
  std::pair<std::string, std::string> OptionFolders(TProgramRun& run) {
    std::pair<std::string, std::string> shown;
    dialogs.Answer([&](QDialog& d) {
      auto* inc = d.findChild<QLineEdit*>("IDC_104");
      auto* lib = d.findChild<QLineEdit*>("IDC_105");
      if (inc && lib) shown = {inc->text().toStdString(), lib->text().toStdString()};
      return kv::kDialogCancel;
    });
    run.Trigger(278);
    return shown;
  }

  std::filesystem::path old = std::filesystem::current_path();
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
};

TEST_F(ProjectMove, ASavedProjectNamesNoFolderOfTheInstallation) {
  const std::string program = ProjectExeDir();
  std::filesystem::create_directories(dir.File("inc"));
  {
    TProgramRun run;
    NewProjectWithTop(run, "one", "hello");
    dialogs.AnswerFile(dir.File("one/top.hpj"));
    run.Trigger(275);  // Save Project As
  }
  const std::string saved = kvtest::ReadFile(dir.File("one/top.hpj"));
  EXPECT_EQ(saved.find(program), std::string::npos) << "no folder of " << program << " in:\n" << saved;
  EXPECT_NE(saved.find("LanguageTemplate=\"$(KELVANE)/templatefiles/diagram.v\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("<Directory>./</Directory>"), std::string::npos) << "the source's folder, relative:\n" << saved;

  // Moved, it opens with its source and the program's folders.
  std::filesystem::rename(dir.File("one"), dir.File("two"));
  TProgramRun run(QStringList{QString::fromStdString(dir.File("two/top.hpj"))});
  TSimulationProject* p = GetCurrentSimulationProject();
  ASSERT_TRUE(p);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  EXPECT_TRUE(p->ContainsFile(TSFileName::NewTSFileName(dir.File("two/top.v").c_str())));
  // Add Files put the source's folder and the executable's among them.
  const std::string bin = kv::ExecutableDir() + "/";
  const std::vector<std::string> moved{program, dir.File("two/"), bin};
  EXPECT_EQ(Texts(p->GetIncludeDirectoryList()), moved);
  EXPECT_EQ(Texts(p->GetLibraryDirectoryList()), std::vector<std::string>{program + "lib/verilog/"});

  // A folder of the user's beside the program's: the program's is written
  // relative to the installation, the user's as typed.
  dialogs.Answer([&](QDialog& d) {
    auto* e = d.findChild<QLineEdit*>("IDC_104");
    if (!e) return kv::kDialogCancel;
    e->setFocus();
    e->end(false);
    QTest::keyClicks(e, QString::fromStdString(";" + dir.File("inc")));
    return kv::kDialogOk;
  });
  run.Trigger(278);
  run.Trigger(274);  // Save Project
  const std::string again = kvtest::ReadFile(dir.File("two/top.hpj"));
  EXPECT_NE(again.find("<Directory>$(KELVANE)/</Directory>"), std::string::npos) << again;
  EXPECT_NE(again.find("<Directory>" + dir.File("inc") + "</Directory>"), std::string::npos) << again;
  EXPECT_EQ(again.find(program), std::string::npos) << again;
  EXPECT_EQ(again.find("LibDirList"), std::string::npos) << "the library folders are still the defaults:\n" << again;
  dialogs.AnswerFile(dir.File("two/top.hpj"));
  run.Trigger(273);  // Project > Open
  p = GetCurrentSimulationProject();
  ASSERT_TRUE(p);
  std::vector<std::string> typed = moved;
  typed.push_back(dir.File("inc"));
  EXPECT_EQ(Texts(p->GetIncludeDirectoryList()), typed);
}

// A project written with the absolute folders of an installation that is
// not on this machine opens with this installation's folders; a folder of
// the user's stays as it was, even where it is missing.
TEST_F(ProjectMove, AnOlderProjectWithAnotherInstallationsFoldersOpens) {
  const std::string program = ProjectExeDir();
  kvtest::WriteFile(dir.File("top.v"), "module top; initial $display(\"hello\"); endmodule\n");
  kvtest::WriteFile(dir.File("old.hpj"),
                    "<!DOCTYPE SimulationProject SYSTEM \"hdl-prj.dtd\">\n"
                    "<SimulationProject Logfile=\"verilog.log\" Keyfile=\"verilog.key\" Language=\"Verilog\" "
                    "LanguageTemplate=\"/opt/eda/kelvane-6/share/kelvane/templatefiles/diagram.v\">\n"
                    "  <DirList>\n"
                    "    <Directory>/opt/eda/kelvane-6/share/kelvane/</Directory>\n"
                    "    <Directory>/home/ann/shared/includes/</Directory>\n"
                    "  </DirList>\n"
                    "  <LibFileList>\n    <File>top.v</File>\n  </LibFileList>\n"
                    "  <LibDirList>\n"
                    "    <Directory>/opt/eda/kelvane-6/share/kelvane/lib/verilog/</Directory>\n"
                    "  </LibDirList>\n"
                    "</SimulationProject>\n");
  TProgramRun run(QStringList{QString::fromStdString(dir.File("old.hpj"))});
  TSimulationProject* p = GetCurrentSimulationProject();
  ASSERT_TRUE(p);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  EXPECT_EQ(Texts(p->GetIncludeDirectoryList()), (std::vector<std::string>{program, "/home/ann/shared/includes/"}));
  EXPECT_EQ(Texts(p->GetLibraryDirectoryList()), std::vector<std::string>{program + "lib/verilog/"});
  const auto [includes, libraries] = OptionFolders(run);
  EXPECT_EQ(includes.find("/opt/eda"), std::string::npos) << includes;
  EXPECT_EQ(libraries.find("/opt/eda"), std::string::npos) << libraries;
}

// After New Project and Save Project As the log goes beside the project:
// the log's tab and the report window's caption name that file, and a run
// writes into it.  Add Files of the next new project starts in no folder of
// the project before.
TEST_F(ProjectMove, TheLogTabFollowsTheProjectSavedUnderANewName) {
  TProgramRun run;
  NewProjectWithTop(run, "proj", "hello from top");
  TReportWindow* report = GetReportWnd();
  ASSERT_TRUE(report && report->SimLogTab);
  EXPECT_EQ(report->SimLogTab->GetFileName().find(dir.File("proj")), std::string::npos);
  dialogs.AnswerFile(dir.File("proj/top.hpj"));
  run.Trigger(275);  // Save Project As
  const std::string log = dir.File("proj/verilog.log");
  EXPECT_EQ(report->SimLogTab->GetFileName(), log);
  report->SelectTab(report->SimLogTab);
  const std::string caption = report->windowTitle().toStdString();
  EXPECT_NE(caption.find("verilog.log"), std::string::npos) << caption;
  EXPECT_EQ(caption.find("scratch"), std::string::npos) << caption;
  run.Trigger(336);  // Build
  run.Trigger(337);  // Run
  ASSERT_TRUE(QTest::qWaitFor([] { return GetSimulator()->GetRunState() != kSimRunning; }, 20000));
  EXPECT_NE(kvtest::ReadFile(log).find("hello from top"), std::string::npos);
  auto* tab = dynamic_cast<QPlainTextEdit*>(report->SimLogTab->Window());
  ASSERT_TRUE(tab);
  EXPECT_NE(tab->toPlainText().toStdString().find("hello from top"), std::string::npos);

  boxes.Answer(kv::IDNO);
  run.Trigger(272);  // New Project again
  dialogs.AnswerFile(dir.File("proj/top.v"));
  run.Trigger(276);
  EXPECT_NE(kv::LastProposedFileDialogPath().toStdString().rfind(dir.File("proj"), 0), 0u)
      << "Add Files started in " << kv::LastProposedFileDialogPath().toStdString();
  EXPECT_FALSE(kv::LastProposedFileDialogPath().isEmpty());
}

}  // namespace
