// What a new user met in the windows, each tried through the tool bar,
// the menus and the keys of the program started as main starts it: the
// language box sets the project's language, a message names a command as
// its menu shows it, a result in the report window is seen, the Window
// menu lists the open windows, and an export leaves the diagram as it was.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/commands.h"
#include "app/harbor.h"
#include "apptest.h"
#include "diagramstory.h"
#include "document/diagrammanager.h"
#include "editor/reportwnd.h"
#include "options/scriptmgr.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "view/ui/dgmfiles.h"

namespace {

namespace fs = std::filesystem;
using apptest::kExample;

enum : int { kNewProject = 272, kExportTestBench = 209, kExportAs = 208, kAddSpacer = 52, kFirstMenuScript = 215 };

class TrialWindowsE2E : public apptest::TDiagramStory {
 protected:
  fs::path old = fs::current_path();
  void SetUp() override {
    fs::current_path(home.Path());
    SetPerlScriptDir(KV_SOURCE_DATA_DIR "/perl");
  }
  void TearDown() override {
    TDiagramStory::TearDown();
    StopPerlInterpreter();
    SetPerlScriptDir("");
    fs::current_path(old);
  }
  std::string MineCopy() {
    const std::string mine = home.File("mine.tim");
    kvtest::WriteFile(mine, kvtest::ReadFile(kExample));
    return mine;
  }
  QMdiArea& Client() { return *run->Frame().findChild<QMdiArea*>(); }
  // The Window menu as it opens under the pointer.
  QMenu& OpenWindowMenu() {
    unsigned pos = 0;
    EXPECT_TRUE(GetMainMenuBasedOnString("&Window", pos));
    QMenu* menu = run->Frame().MenuAt(pos);
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    return *menu;
  }
  static int MenuScript(const char* script) {
    TScriptList* list = GetOptions()->DynamicScripts->GetScriptList();
    int command = kFirstMenuScript;
    for (auto* e = list->head.next; e != &list->tail; e = e->next, ++command)
      if (std::string(static_cast<const char*>(e->item->Script)) == script) return command;
    return 0;
  }
};

// A Verilog project with a template in each language: choosing "VHDL 93"
// in the tool bar's box makes the project a VHDL one, modified, and the
// next test bench is VHDL.
TEST_F(TrialWindowsE2E, TheLanguageBoxSetsTheProjectsLanguage) {
  for (const char* ext : {".v", ".vhd"})
    kvtest::WriteFile(home.File(std::string("tb") + ext),
                      kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR "/templatefiles/tbench") + ext));
  kvtest::WriteFile(home.File("dff.vhd"),
                    "library ieee;\nuse ieee.std_logic_1164.all;\nentity dff is\n  port (CLK, D0 : in std_logic;\n"
                    "        Q : out std_logic);\nend dff;\narchitecture rtl of dff is\nbegin\n"
                    "  process (CLK) begin if rising_edge(CLK) then Q <= D0; end if; end process;\nend rtl;\n");
  Start({QString::fromStdString(MineCopy())});
  run->Trigger(kNewProject);
  TSimulationProject* p = GetCurrentSimulationProject();
  ASSERT_NE(p, nullptr);
  p->SetSimulationLanguageDialect("Verilog");
  HarborSetLanguageBox();
  for (const char* f : {"dff.vhd", "mine.tim", "tb.v", "tb.vhd"}) p->AddFile(home.File(f).c_str(), false, true);
  p->SetModified(false);

  // The box's choice is the program's, kept for the next run in this process.
  struct TBackToVerilog {
    ~TBackToVerilog() { SetLanguageString("Verilog"); }
  } backToVerilog;
  TLanguageComboBox* box = gHarbor->LanguageBox;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->toolTip().toStdString(), "Selects HDL language");
  ASSERT_EQ(box->currentText(), "Verilog");
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);  // VHDL 87
  QTest::keyClick(box, Qt::Key_Down);  // VHDL 93
  ASSERT_EQ(box->currentText(), "VHDL 93");
  EXPECT_STREQ(p->GetSimulationLanguageDialect(), "VHDL 93");
  EXPECT_TRUE(p->IsModified()) << "the project's language changed";

  boxes.Clear();
  run->Trigger(kExportTestBench);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation complete") << boxes.Shown().back().text;
  EXPECT_TRUE(fs::exists(home.File("mine_tb.vhd")) || fs::exists(home.File("untitled_tb.vhd")))
      << "the bench is VHDL";
  EXPECT_FALSE(fs::exists(home.File("mine_tb.v")) || fs::exists(home.File("untitled_tb.v")));
}

// Without a template the message names the project window's context-menu
// item as that menu shows it.
TEST_F(TrialWindowsE2E, TheMissingTemplateMessageNamesTheMenuItem) {
  StartOnExample();
  run->Trigger(kNewProject);
  boxes.Clear();
  run->Trigger(kExportTestBench);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  const std::string text = boxes.Shown()[0].text;
  EXPECT_NE(text.find("Copy Harrowquill Template File... command of the\nproject window's context menu"),
            std::string::npos)
      << text;
}

// Generate Equation's result comes to the front in front of a maximised
// diagram; before the fix only its tab did, inside a window left behind.
TEST_F(TrialWindowsE2E, AResultInTheReportWindowComesInFrontOfAMaximisedDiagram) {
  StartOnExample(true);
  QMdiSubWindow* diagram = Client().activeSubWindow();
  ASSERT_NE(diagram, nullptr);
  diagram->showMaximized();
  QApplication::processEvents();
  const int equations = MenuScript("eqnvlog.pl");
  ASSERT_NE(equations, 0);
  run->Trigger(equations);
  for (const auto& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  QMdiSubWindow* active = Client().activeSubWindow();
  ASSERT_NE(active, nullptr);
  EXPECT_NE(active, diagram);
  EXPECT_TRUE(active->isAncestorOf(report)) << active->windowTitle().toStdString();
  EXPECT_EQ(Client().subWindowList(QMdiArea::StackingOrder).last(), active) << "the report window is on top";
  apptest::SavePicture(run->Frame(), "trial_equation_in_front.png");
}

// The Window menu lists each open window, the active one checked; choosing
// one brings it forward.
TEST_F(TrialWindowsE2E, TheWindowMenuListsAndActivatesTheOpenWindows) {
  StartOnExample(true);
  run->Trigger(400);  // File > New Source
  QMdiSubWindow* source = Client().activeSubWindow();
  ASSERT_NE(source, nullptr);
  QMenu& menu = OpenWindowMenu();
  std::vector<QAction*> entries;
  for (QAction* a : menu.actions())
    if (a->isCheckable() && a->text().startsWith('&')) entries.push_back(a);
  int visible = 0;
  for (QMdiSubWindow* w : Client().subWindowList()) visible += !w->isHidden();
  ASSERT_EQ(int(entries.size()), visible);
  ASSERT_GE(entries.size(), 2u);
  QAction* diagramEntry = nullptr;
  for (QAction* a : entries) {
    const bool isSource = a->text().contains(source->windowTitle().remove("[*]"));
    EXPECT_EQ(a->isChecked(), isSource) << a->text().toStdString();
    if (a->text().startsWith("&1 ")) diagramEntry = a;
  }
  ASSERT_NE(diagramEntry, nullptr);
  menu.hide();
  diagramEntry->trigger();
  QApplication::processEvents();
  QMdiSubWindow* first = Client().subWindowList(QMdiArea::CreationOrder).first();
  EXPECT_EQ(Client().activeSubWindow(), first);
  EXPECT_NE(first, source);
  // Opened again, the menu lists the windows once and checks the new one.
  QMenu& again = OpenWindowMenu();
  int listed = 0;
  for (QAction* a : again.actions())
    if (a->isCheckable() && a->text().startsWith('&')) {
      ++listed;
      EXPECT_EQ(a->isChecked(), a->text().startsWith("&1 ")) << a->text().toStdString();
    }
  EXPECT_EQ(listed, visible);
  again.hide();
}

// Each window the Window menu lists is in front and seen whole once it is
// chosen: right after start-up (the table's place lies below the diagram,
// which fills the area), in front of a maximised diagram, and restored
// after the table's Close made it an icon.
TEST_F(TrialWindowsE2E, AWindowChosenInTheWindowMenuIsSeenAtOnce) {
  StartOnExample(true);
  run->Trigger(400);  // File > New Source
  QMdiArea& area = Client();
  const auto choose = [&](const QString& title) -> QMdiSubWindow* {
    QMenu& menu = OpenWindowMenu();
    QAction* entry = nullptr;
    for (QAction* a : menu.actions())
      if (a->isCheckable() && a->text().contains(title)) entry = a;
    menu.hide();
    if (!entry) {
      ADD_FAILURE() << "the Window menu lists no " << title.toStdString();
      return nullptr;
    }
    entry->trigger();
    QApplication::processEvents();
    return area.activeSubWindow();
  };
  const auto expectSeen = [&](QMdiSubWindow* w, const char* picture) {
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_TRUE(w->isVisible() && !w->isMinimized());
    EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), w) << "on top";
    EXPECT_TRUE(area.viewport()->rect().contains(w->geometry()))
        << "at " << w->x() << "," << w->y() << " size " << w->width() << "x" << w->height() << " in an area of "
        << area.viewport()->width() << "x" << area.viewport()->height();
    // What the area shows there is the window itself, but for the frame's
    // rounded top corners, through which the area shows.
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage there = area.viewport()->grab(w->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(there.size(), own.size());
    const auto corner = [&](int x, int y) { return y < 5 && (x < 5 || x >= own.width() - 5); };
    int differ = 0;
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x)
        differ += !corner(x, y) && there.pixel(x, y) != own.pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels of the window the area does not show";
    if (picture) apptest::SavePicture(run->Frame(), picture);
  };

  QStringList titles;
  for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder))
    if (!w->isHidden()) titles << w->windowTitle().remove("[*]");
  ASSERT_GE(titles.size(), 3) << "the diagram, its table and the new source";
  for (const QString& title : titles) {
    QMdiSubWindow* w = choose(title);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().remove("[*]"), title);
    expectSeen(w, title.startsWith("Parameter") ? "trial_window_menu_table.png" : nullptr);
  }

  QMdiSubWindow* diagram = choose("Diagram - ");
  ASSERT_NE(diagram, nullptr);
  diagram->showMaximized();
  QApplication::processEvents();
  QMdiSubWindow* table = choose("Parameter - ");
  expectSeen(table, "trial_window_menu_over_maximised.png");

  ASSERT_NE(table, nullptr);
  table->showNormal();
  table->close();  // the table's Close makes it an icon
  QApplication::processEvents();
  ASSERT_TRUE(table->isMinimized());
  EXPECT_EQ(choose("Parameter - "), table);
  expectSeen(table, nullptr);
}

// Export As in the diagram's own formats writes a copy: the diagram keeps
// its file name and its unsaved edit, and Save writes the file it read.
TEST_F(TrialWindowsE2E, ExportAsLeavesTheDiagramsNameAndEdits) {
  const std::string mine = MineCopy();
  Start({QString::fromStdString(mine)});
  const std::vector<TDiagramFilter> filters = GetDiagramFilters().ExportFilters();
  for (const char* label : {"Waveform Filter (*.tim)", "Timing Project (*.tim)", "TDML (*.tdml;*.tdm)"}) {
    SCOPED_TRACE(label);
    int index = 0;
    for (std::size_t i = 0; i < filters.size(); ++i)
      if (filters[i].label == label) index = int(i) + 1;
    ASSERT_NE(index, 0);
    run->Trigger(kAddSpacer);
    ASSERT_TRUE(TimingDocIsDirty());
    const std::string copy = home.File(std::string("copy") + std::to_string(index) +
                                       (std::string(label).find("tdml") != std::string::npos ? ".tdml" : ".tim"));
    dialogs.AnswerFile(copy, index);
    run->Trigger(kExportAs);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(GetDgmView()->GetTimFile(), mine);
    EXPECT_TRUE(TimingDocIsDirty()) << "the edit is not saved in the diagram's own file";
    for (QMdiSubWindow* w : Client().subWindowList())
      EXPECT_FALSE(w->windowTitle().contains("copy")) << w->windowTitle().toStdString();
  }
  run->Trigger(CM_WINDOWSAVE);
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_NE(kvtest::ReadFile(mine), kvtest::ReadFile(kExample)) << "Save wrote the edits where the diagram was read";
}

}  // namespace
