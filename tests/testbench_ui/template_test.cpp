// The template dialog from the frame's menu: a default template copied
// into the project's folder and added to the project.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "app/apptest.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/process.h"
#include "project/simproject.h"
#include "testbench/template.h"
#include "testbench/ui/templatedlg.h"

namespace {

using apptest::TProgramRun;

// Every test starts with a project saved in the subfolder prj, while the working directory is its
// parent. A copy that lands in prj therefore followed the project and not the working directory.
// The tests then run item 402 with a queued dialog handler.
class TemplateCommand : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::filesystem::path old = std::filesystem::current_path();
  std::unique_ptr<TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;

  void SetUp() override {
    std::filesystem::create_directories(dir.File("prj"));
    std::filesystem::current_path(dir.Path());
    run = std::make_unique<TProgramRun>();
    run->Trigger(272);  // a new project
    // The name is given without an extension; the check below expects the saved file to have .hpj.
    dialogs.AnswerFile(dir.File("prj/alu"));
    run->Trigger(274);  // saved as prj/alu.hpj
    ASSERT_TRUE(std::filesystem::exists(dir.File("prj/alu.hpj")));
  }
  void TearDown() override {
    // The program ends before the working directory is switched back.
    run.reset();
    std::filesystem::current_path(old);
  }
  static std::string Program(const std::string& rest) { return kv::ProgramDir() + "/" + rest; }
  bool InProject(const std::string& path) {
    return GetCurrentSimulationProject()->ContainsFile(TSFileName::NewTSFileName(path.c_str()));
  }
};

TEST_F(TemplateCommand, CopiesTheDefaultTemplateIntoTheProject) {
  ASSERT_TRUE(run->Enabled(402));
  dialogs.Answer([&](QDialog& d) {
    auto& t = dynamic_cast<TTemplateDialog&>(d);
    EXPECT_EQ(t.windowTitle(), "Copy Template File");
    EXPECT_EQ(t.Template->text().toStdString(), kv::ProgramDir() + "/templatefiles/tbench.v");
    // The proposed target joins the project's folder with the template's file name.
    EXPECT_EQ(t.NewFile->text().toStdString(), dir.File("prj/tbench.v"));
    EXPECT_TRUE(t.AddToProject->isChecked());
    d.resize(d.sizeHint());
    apptest::SavePicture(d, "testbench_template.png");
    return kv::kDialogOk;
  });
  run->Trigger(402);
  // The first of the two is the file dialog from SetUp's save; the second is the template dialog.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(kvtest::ReadFile(dir.File("prj/tbench.v")), kvtest::ReadFile(Program("templatefiles/tbench.v")));
  EXPECT_TRUE(IsTemplateFile(dir.File("prj/tbench.v").c_str()));
  EXPECT_TRUE(InProject(dir.File("prj/tbench.v")));
  EXPECT_TRUE(GetCurrentSimulationProject()->hasTemplateFile());

  // Again: the file is there, and No keeps it as the user edited it.
  kvtest::WriteFile(dir.File("prj/tbench.v"), "// quennarble template file\n// edited\n");
  // Two answers are needed this time: OK for the dialog, then No for the question about the
  // existing file.
  boxes.Answer(kv::IDNO);
  dialogs.Answer(kv::kDialogOk);
  run->Trigger(402);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, dir.File("prj/tbench.v") + "\nalready exists.\nDo you want to replace it?");
  EXPECT_EQ(kvtest::ReadFile(dir.File("prj/tbench.v")), "// quennarble template file\n// edited\n");
}

TEST_F(TemplateCommand, LeavingTheTemplateFieldRenamesTheNewFile) {
  // This template lies outside prj, so the test can tell whether the folder or just the name is
  // taken over.
  kvtest::WriteFile(dir.File("c.v"), "// quennarble template file\nmodule c; endmodule\n");
  dialogs.Answer([&](QDialog& d) {
    auto& t = dynamic_cast<TTemplateDialog&>(d);
    t.Template->setFocus();
    t.Template->selectAll();
    // Typing over the selection replaces the whole path, as a user would do it.
    QTest::keyClicks(t.Template, QString::fromStdString(dir.File("c.v")));
    t.NewFile->setFocus();
    t.Template->EvKillFocus();  // offscreen windows may not move the focus
    // Only the name changes: prj/tbench.v becomes prj/c.v, still in the project's folder.
    EXPECT_EQ(t.NewFile->text().toStdString(), dir.File("prj/c.v"));
    t.AddToProject->setChecked(false);
    return kv::kDialogOk;
  });
  run->Trigger(402);
  EXPECT_TRUE(std::filesystem::exists(dir.File("prj/c.v")));
  EXPECT_FALSE(InProject(dir.File("prj/c.v"))) << "the box was cleared";
}

TEST_F(TemplateCommand, AMissingTemplateIsNamedAndNothingIsCopied) {
  dialogs.Answer([&](QDialog& d) {
    auto& t = dynamic_cast<TTemplateDialog&>(d);
    t.Template->setText(QString::fromStdString(dir.File("none.v")));
    return kv::kDialogOk;
  });
  run->Trigger(402);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Copy Template File:");
  EXPECT_EQ(boxes.Shown()[0].text,
            dir.File("none.v") + "\nFile not found.\nPlease verify the correct file name was given.");
  // prj/tbench.v is the target the dialog proposes by default, so it is where a stray copy would
  // show up.
  EXPECT_FALSE(std::filesystem::exists(dir.File("prj/tbench.v")));
  EXPECT_FALSE(GetCurrentSimulationProject()->hasTemplateFile());
}

TEST(TemplatePaths, LanguageDecidesNameAndExtension) {
  // DefaultTemplatePaths isn't handed this object, yet its results follow the names set here, so
  // the object must stay alive during the calls.
  TOptions options;
  options.VHDLTemplate = "/x/y/mytb.txt";
  options.VeraTemplate = "/t/bench";
  const TTemplatePaths vhdl = DefaultTemplatePaths("/home/u/p/proj.hpj", "VHDL");
  // Just the base name of the option counts: "/x/y/mytb.txt" loses its folder and extension and
  // becomes mytb.vhd under templatefiles.
  EXPECT_EQ(vhdl.templateFile, kv::ProgramDir() + "/templatefiles/mytb.vhd");
  EXPECT_EQ(vhdl.newFile, "/home/u/p/mytb.vhd");
  // The language is also accepted in lower case, and a template name without an extension gets
  // .vr.
  EXPECT_EQ(DefaultTemplatePaths("/p/q.hpj", "vera").newFile, "/p/bench.vr");
  // The name comes from the first path and the folder from the second.
  EXPECT_EQ(RewriteSisterName("/a/b/c.v", "/p/tbench.v"), "/p/c.v");

  kvtest::TTempDir d;
  std::string error;
  EXPECT_FALSE(CopyTemplateFile(d.File("none"), d.File("out.v"), &error));
  EXPECT_NE(error.find("none"), std::string::npos);
  kvtest::WriteFile(d.File("old.v"), "old");
  // A directory occupies the name of the temporary file, target plus ".kvtmp", so the copy fails
  // although its source is readable.
  std::filesystem::create_directories(d.File("blocked.kvtmp"));
  kvtest::WriteFile(d.File("t.v"), "new");
  EXPECT_FALSE(CopyTemplateFile(d.File("t.v"), d.File("blocked"), &error)) << "the temporary cannot be made";
}

TEST(TemplateFiles, DefaultsCarryTheMarkerAndTheVerilogOneCompiles) {
  for (const char* name : {"tbench.v", "tbench.vhd", "tbench.vr"})
    EXPECT_TRUE(IsTemplateFile((kv::ProgramDir() + "/templatefiles/" + name).c_str())) << name;
  // Placed after the marker checks, which need no outside tool.
  KV_REQUIRE_TOOL("iverilog");
  kvtest::TTempDir d;
  // -g1995 selects the Verilog-1995 language level. The compiled output goes to the temporary
  // folder, and the log is printed if the exit code isn't 0.
  const kv::TProcessResult r =
      kv::RunProcess({"iverilog", "-g1995", "-o", d.File("t.vvp"), kv::ProgramDir() + "/templatefiles/tbench.v"},
                     60000, d.File("out"), d.File("log"));
  EXPECT_EQ(r.exitCode, 0) << kvtest::ReadFile(d.File("log"));
}

}  // namespace
