// The recent-file lists: order, the eight-file limit, the settings file
// and the menu items that open their files.
#include <QMenu>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "apptest.h"
#include "document/diagrammanager.h"
#include "options/filehistory.h"
#include "options/propcache.h"

namespace {

// A menu that records what the list does to it.
class TRecordingMenu : public IHistoryMenu {
 public:
  void AppendSeparator() override { items.push_back("-"); }
  void AppendItem(int id, const char* text) override { items.push_back(std::to_string(id) + ":" + text); }
  void ModifyItem(int id, const char* text) override {
    for (std::string& s : items)
      if (s.rfind(std::to_string(id) + ":", 0) == 0) s = std::to_string(id) + ":" + text;
  }
  std::vector<std::string> items;
};

std::vector<std::string> Files(const TFileHistory& h) {
  std::vector<std::string> v;
  for (int i = 0; i < h.GetFileCount(); ++i) v.push_back(static_cast<const char*>(h.GetFile(i)));
  return v;
}

TEST(FileHistory, KeepsTheMostRecentEightInOrder) {
  TFileHistory h("File", 240);
  EXPECT_STREQ(h.GetSectionName(), "File History");
  for (const char* f : {"a.tim", "b.tim", "c.tim"}) h.UpdateList(TMyString(f));
  EXPECT_EQ(Files(h), (std::vector<std::string>{"c.tim", "b.tim", "a.tim"}));
  h.UpdateList(TMyString("a.tim"));  // listed: to the top, the others keep their order
  EXPECT_EQ(Files(h), (std::vector<std::string>{"a.tim", "c.tim", "b.tim"}));
  // Paths compare as exact text.
  h.UpdateList(TMyString("./a.tim"));
  h.UpdateList(TMyString("A.tim"));
  EXPECT_EQ(h.GetFileCount(), 5);
  for (const char* f : {"d", "e", "f", "g"}) h.UpdateList(TMyString(f));
  EXPECT_EQ(h.GetFileCount(), 8);
  EXPECT_EQ(Files(h).back(), "c.tim");
  h.UpdateList(TMyString("ninth"));
  EXPECT_EQ(h.GetFileCount(), 8);
  EXPECT_EQ(Files(h).front(), "ninth");
  EXPECT_EQ(Files(h).back(), "a.tim") << "the least recent one dropped off";
}

TEST(FileHistory, MenuShowsNumberedEntriesAfterASeparator) {
  TFileHistory h("Project", 288);
  TRecordingMenu menu;
  h.SetMenu(&menu);
  h.UpdateMenu();
  EXPECT_TRUE(menu.items.empty()) << "an empty list adds nothing";
  for (const char* f : {"/p/one.hpj", "/p/two.hpj", "/p/three.hpj"}) h.UpdateList(TMyString(f));
  EXPECT_EQ(menu.items, (std::vector<std::string>{"-", "288:&1 /p/three.hpj", "289:&2 /p/two.hpj",
                                                  "290:&3 /p/one.hpj"}));
  EXPECT_STREQ(static_cast<const char*>(TFileHistory::PathOfMenuText("&2 /p/two.hpj")), "/p/two.hpj");
}

class HistoryRun : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(HistoryRun, ReadsStoredOrderClosingGaps) {
  kvtest::WriteFile(home.File("kelvane.ini"),
                    "[File History]\nFILE1=/d/first.tim\nFILE3=/d/third.tim\nFILE4=\n"
                    "[Editor History]\nFILE1=/s/top.v\n");
  apptest::TProgramRun run;
  EXPECT_EQ(Files(GetOptions()->FileHistory), (std::vector<std::string>{"/d/first.tim", "/d/third.tim"}));
  // The File menu ends with them.
  QAction* first = run.Frame().ActionOf(CM_FILEHISTORY1);
  QAction* second = run.Frame().ActionOf(CM_FILEHISTORY1 + 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text(), "&1 /d/first.tim");
  EXPECT_EQ(second->text(), "&2 /d/third.tim");
  EXPECT_EQ(run.Frame().ActionOf(CM_FILEHISTORY1 + 2), nullptr);
  EXPECT_EQ(run.Frame().ActionOf(CM_FILESOURCE1)->text(), "&1 /s/top.v");
  unsigned pos = 0;
  ASSERT_TRUE(GetMainMenuBasedOnString("&File", pos));
  QMenu* file = run.Frame().MenuAt(pos);
  file->popup(QPoint(20, 40));
  QApplication::processEvents();
  apptest::SavePicture(*file, "app_menu_file_history.png");
  file->hide();
}

TEST_F(HistoryRun, OpenedFilesPersistAndReopenFromTheMenu) {
  std::string a = home.File("a.tim"), b = home.File("b.tim");
  std::string example = kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
  kvtest::WriteFile(a, example);
  kvtest::WriteFile(b, example);
  {
    apptest::TProgramRun run;
    dialogs.AnswerFile(a);
    run.Frame().EvCommand(CM_FILEOPEN);
    dialogs.AnswerFile(b);
    run.Frame().EvCommand(CM_FILEOPEN);
    EXPECT_EQ(Files(GetOptions()->FileHistory), (std::vector<std::string>{b, a}));
    EXPECT_EQ(run.Frame().ActionOf(CM_FILEHISTORY1 + 1)->text(), QString::fromStdString("&2 " + a));
    // File Open writes the settings file at once, so the list survives a crash.
    EXPECT_NE(kvtest::ReadFile(home.File("kelvane.ini")).find("FILE2=" + a), std::string::npos);
    // The second entry opens a.tim and moves it to the top.
    run.Frame().ActionOf(CM_FILEHISTORY1 + 1)->trigger();
    EXPECT_EQ(GetTimingDocument()->GetDocPath(), a);
    EXPECT_EQ(run.Frame().ActionOf(CM_FILEHISTORY1)->text(), QString::fromStdString("&1 " + a));
    ASSERT_TRUE(run.Close());
  }
  apptest::TProgramRun again;
  EXPECT_EQ(Files(GetOptions()->FileHistory), (std::vector<std::string>{a, b}));
}

TEST_F(HistoryRun, AMissingFileStaysListedAndIsReportedByName) {
  std::string gone = home.File("gone.tim");
  kvtest::WriteFile(home.File("kelvane.ini"), "[File History]\nFILE1=" + gone + "\n");
  apptest::TProgramRun run;
  std::string before = GetTimingDocument()->GetDocPath();
  run.Frame().ActionOf(CM_FILEHISTORY1)->trigger();
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_NE(boxes.Shown().back().text.find(gone), std::string::npos) << boxes.Shown().back().text;
  EXPECT_EQ(GetTimingDocument()->GetDocPath(), before);
  EXPECT_EQ(GetOptions()->FileHistory.GetFileCount(), 1);
}

}  // namespace
