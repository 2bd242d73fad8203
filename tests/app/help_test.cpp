// The Help menu opens its pages through the desktop (here a stand-in that
// records what it was given); a missing page is said, not silently skipped.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "apptest.h"
#include "options/options.h"
#include "platform/desktop.h"
#include "platform/dirs.h"

namespace {

class HelpMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = kv::SetDesktopOpener([this](const std::string& url, std::string*) {
      opened.push_back(url);
      return opens;
    });
    run = std::make_unique<apptest::TProgramRun>();
    GetOptions()->SetHelpFileDir((help.Path() + "/").c_str());
  }
  void TearDown() override {
    run.reset();
    kv::SetDesktopOpener(previous);
  }
  void Trigger(int id) {
    run->Frame().UpdateCommandStates();
    QAction* a = run->Frame().ActionOf(id);
    ASSERT_NE(a, nullptr) << id;
    ASSERT_TRUE(a->isEnabled()) << id;
    a->trigger();
    QApplication::processEvents();
  }
  kvtest::TTempDir home;
  kvtest::TTempDir help;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;
  kv::TDesktopOpener previous;
  std::vector<std::string> opened;
  bool opens = true;
};

TEST_F(HelpMenu, PagesOpenAtTheirTopics) {
  for (const char* name : {"kelvane.html", "verilog.html", "testbench.html"}) kvtest::WriteFile(help.File(name), "<html/>");
  const std::string dir = "file://" + help.Path() + "/";
  const struct {
    int id;
    std::string url;
  } cases[] = {
      {176, dir + "kelvane.html"},       {177, dir + "kelvane.html#276"},   {40039, dir + "kelvane.html#1002"},
      {193, dir + "verilog.html#290"},   {195, dir + "verilog.html#292"},   {197, dir + "testbench.html#400"},
  };
  for (const auto& c : cases) {
    opened.clear();
    Trigger(c.id);
    EXPECT_EQ(opened, std::vector<std::string>{c.url}) << c.id;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(HelpMenu, AMissingPageOrOpenerIsSaid) {
  Trigger(178);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "The help file " + help.Path() + "/kelvane.html was not found.");

  kvtest::WriteFile(help.File("kelvane.html"), "<html/>");
  opens = false;
  Trigger(176);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text.rfind("The help file " + help.Path() + "/kelvane.html could not be opened", 0), 0u);
}

TEST_F(HelpMenu, TheTutorialWithoutItsPagesTellsWhereToStartIt) {
  Trigger(181);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Run the tutorial script from command line to launch your\n"
                                   "web browser with the HTML tutorials: " +
                                       kv::ProgramDir() + "/tutorial\nTutorials must be launched from command line on Unix");
  opened.clear();
  LoadHtmlTutorial(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{kv::ProgramDir() + "/help/tutorial.chm"});
}

}  // namespace
