// The command table: every id reaches its handler and its enabler, shared
// ids share one handler, commands of subsystems still to come are greyed
// and harmless, and menus and accelerators deliver their commands.
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <filesystem>
#include <set>

#include "app/commands.h"
#include "app/splash.h"
#include "apptest.h"

namespace {

class Commands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(Commands, HoldsEveryIdOnceWithItsHandlerNames) {
  std::set<int> ids;
  int enablers = 0;
  for (const TCommandEntry& e : CommandTable()) {
    EXPECT_TRUE(ids.insert(e.id).second) << "id " << e.id << " twice";
    if (e.enabler) ++enablers;
    if (e.id == 72) {
      EXPECT_EQ(e.cm, nullptr) << "72 has an enabler only";
      continue;
    }
    ASSERT_NE(e.handler, nullptr) << e.id;
    EXPECT_EQ(std::string(e.handler).substr(0, 2), "Cm") << e.id;
    if (e.enabler) {
      EXPECT_EQ(std::string(e.enabler).substr(0, 2), "Ce") << e.id;
    }
  }
  EXPECT_EQ(ids.size(), 248u);
  EXPECT_EQ(enablers, 115);
}

TEST_F(Commands, EveryIdReachesItsHandlerAndEnabler) {
  // Started in a folder of its own: of all the commands only Save of the
  // new, untitled source writes there, under the name that editor shows.
  kvtest::TTempDir start;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(start.Path());
  apptest::TProgramRun run;
  for (const TCommandEntry& e : CommandTable()) {
    if (e.id == CM_EXIT) continue;  // below, once everything else ran
    TCommandEnabler ce(e.id);
    EXPECT_TRUE(run.App().ProcessEnabler(ce)) << e.id;
    EXPECT_TRUE(ce.handled) << e.id;
    bool later = e.cm == &TTimingApp::CmNotBuilt || e.cm == nullptr;
    if (later) {
      EXPECT_FALSE(ce.IsEnabled()) << e.id << " " << (e.handler ? e.handler : "") << " is not built yet";
    }
    if (!e.cm) continue;
    EXPECT_TRUE(run.App().ProcessCommand(e.id)) << e.id;
    EXPECT_STREQ(run.App().LastHandler(), e.handler) << e.id;
    if (TSplashWnd* about = GetSplashWnd()) about->OkClicked();
  }
  // Exit closes the main window through the close check; the commands
  // above changed the project and the diagram, and their changes are
  // dropped when asked (the project's question also offers to close the
  // text files, which stay).
  boxes.Clear();
  for (int i = 0; i < 3; ++i) boxes.Answer(kv::IDNO);
  EXPECT_TRUE(run.App().ProcessCommand(CM_EXIT));
  EXPECT_STREQ(run.App().LastHandler(), "CmExit");
  EXPECT_FALSE(run.Frame().isVisible());
  run.Exit();
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(start.Path())) left.insert(e.path().filename().string());
  std::filesystem::current_path(before);
  EXPECT_EQ(left, std::set<std::string>{"untitled0.v"});
}

TEST_F(Commands, SharedIdsRunOneHandler) {
  const int groups[][3] = {{337, 588, 0}, {338, 589, 0}, {340, 590, 0}, {341, 591, 0},
                           {342, 592, 0}, {287, 593, 0}, {336, 368, 594}};
  for (const auto& g : groups) {
    const TCommandEntry* first = FindCommand(g[0]);
    ASSERT_NE(first, nullptr);
    for (int id : g) {
      if (!id) continue;
      const TCommandEntry* e = FindCommand(id);
      ASSERT_NE(e, nullptr) << id;
      EXPECT_STREQ(e->handler, first->handler) << id;
      EXPECT_EQ(e->cm, first->cm) << id;
    }
  }
  const int sharedEnablers[][4] = {{406, 407, 0, 0}, {41, 42, 0, 0}, {43, 70, 71, 72}, {66, 67, 68, 0}, {46, 47, 0, 0}};
  for (const auto& g : sharedEnablers) {
    for (int id : g) {
      if (id) {
        EXPECT_STREQ(FindCommand(id)->enabler, FindCommand(g[0])->enabler) << id;
      }
    }
  }
}

TEST_F(Commands, UnknownIdsAndGreyedCommandsDoNothing) {
  apptest::TProgramRun run;
  EXPECT_FALSE(run.App().ProcessCommand(12345));
  TCommandEnabler unknown(12345);
  EXPECT_FALSE(run.App().ProcessEnabler(unknown));
  EXPECT_TRUE(unknown.IsEnabled());

  // The menu items of commands still to come are grey; triggering their
  // accelerators or sending their ids changes nothing.
  run.Frame().UpdateCommandStates();
  QAction* grayed = run.Frame().ActionOf(CM_GRAYED);
  ASSERT_NE(grayed, nullptr);
  EXPECT_FALSE(grayed->isEnabled());
  int greyedItems = 0, notBuilt = 0;
  for (const TCommandEntry& e : CommandTable()) {
    if (e.cm == &TTimingApp::CmNotBuilt) ++notBuilt;
    QAction* a = run.Frame().ActionOf(e.id);
    if (!a || e.cm != &TTimingApp::CmNotBuilt) continue;
    EXPECT_FALSE(a->isEnabled()) << e.id;
    ++greyedItems;
    run.Frame().EvCommand(e.id);
  }
  // Every command still to come has its grey menu item.
  EXPECT_EQ(greyedItems, notBuilt);
  EXPECT_STRNE(run.App().LastHandler() ? run.App().LastHandler() : "", "CmNotBuilt");
  EXPECT_TRUE(run.Frame().ActionOf(CM_FILEOPEN)->isEnabled());
  // A greyed item may still name the state it would change.
  EXPECT_EQ(run.Frame().ActionOf(CM_OPTBASETIMECHANGE)->text().toStdString(),
            std::string("Base Time Unit [") + GetOptions()->GetBaseTimeUnitStr() + "] ...");
}

TEST_F(Commands, MenusCarryTableIdsAndTheTitlesTheShellLooksFor) {
  apptest::TProgramRun run;
  for (const TMenuSpec& m : MainMenu())
    for (const TMenuLine& line : m.lines) {
      if (line.id <= 0) continue;
      bool frameOwn = line.id == CM_CASCADECHILDREN || line.id == CM_TILECHILDREN || line.id == CM_ARRANGEICONS;
      EXPECT_TRUE(frameOwn || FindCommand(line.id)) << line.text;
      EXPECT_NE(CommandHint(line.id), nullptr) << line.text;
    }
  unsigned pos = 99;
  for (const char* title : {"&File", "&Edit", "&Project", "E&ditor", "E&xport", "&Help"}) {
    EXPECT_TRUE(GetMainMenuBasedOnString(title, pos)) << title;
    EXPECT_EQ(run.Frame().menuBar()->actions()[pos]->text(), title);
  }
  EXPECT_FALSE(GetMainMenuBasedOnString("&Nothing", pos));
  EXPECT_EQ(pos, static_cast<unsigned>(run.Frame().menuBar()->actions().size()));
  EXPECT_FALSE(GetMainMenuBasedOnString("File", pos)) << "texts compare exactly";

  // Accelerators: Ctrl+N reaches the File New handler.
  run.Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&run.Frame()));
  QTest::keyClick(&run.Frame(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_STREQ(run.App().LastHandler(), "CmFileNew");
  EXPECT_EQ(run.Frame().ActionOf(CM_FILEOPEN)->shortcut(), QKeySequence("Ctrl+O"));

  // The menus as a person sees them.
  QMenu* file = run.Frame().MenuAt(0);
  file->popup(run.Frame().mapToGlobal(QPoint(10, 30)));
  QApplication::processEvents();
  apptest::SavePicture(*file, "app_menu_file.png");
  file->hide();
  unsigned helpPos = 0;
  ASSERT_TRUE(GetMainMenuBasedOnString("&Edit", helpPos));
  QMenu* edit = run.Frame().MenuAt(helpPos);
  edit->popup(run.Frame().mapToGlobal(QPoint(60, 30)));
  QApplication::processEvents();
  apptest::SavePicture(*edit, "app_menu_edit.png");
  edit->hide();
}

}  // namespace
