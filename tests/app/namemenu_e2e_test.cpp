// The name column's context menu in a simulation project: Go to Declaration
// opens the source at the row's declaration once the design is built, and
// Add Diagram to Project saves the diagram and lists it in the project.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "diagramstory.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "helpcheck.h"
#include "project/simproject.h"
#include "project/ui/projwnd.h"
#include "simulator/backend.h"
#include "view/ui/namewnd.h"

namespace namemenu_e2e_test {
namespace {

namespace fs = std::filesystem;

class NameMenuE2E : public apptest::TDiagramStory {
 protected:
  void StartOnCounter() {
    fs::copy(std::string(KV_SOURCE_DATA_DIR) + "/examples/counter", home.File("counter"));
    Start({QString::fromStdString(home.File("counter/counter.hpj"))}, true);
  }
  // Right click on the row's name; the menu's items as shown, and the one
  // of that text chosen (none: the menu is dismissed).
  std::vector<std::pair<std::string, bool>> Menu(const char* row, const std::string& choose = "") {
    std::vector<std::pair<std::string, bool>> items;
    auto old = TBetterPickListPopup::SetResponder([&](QMenu& menu) {
      int id = -1;
      for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        items.emplace_back(a->text().toStdString(), a->isEnabled());
        if (a->text().toStdString() == choose) id = a->data().toInt();
      }
      return id;
    });
    TLabelWnd* labels = GetDgmView()->LabelWnd;
    const QPoint at = NamePoint(row);
    QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier, at);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, labels->mapToGlobal(at));
    QApplication::sendEvent(labels, &e);
    QApplication::processEvents();
    TBetterPickListPopup::SetResponder(old);
    return items;
  }
  static bool Enabled(const std::vector<std::pair<std::string, bool>>& items, const std::string& text) {
    for (const auto& [t, on] : items)
      if (t == text) return on;
    ADD_FAILURE() << "no item " << text;
    return false;
  }
  helpcheck::TKeepWorkingDir keep;
};

TEST_F(NameMenuE2E, GoToDeclarationOpensTheSourceOnceTheDesignIsBuilt) {
  StartOnCounter();
  ASSERT_NE(GetDgmView(), nullptr);
  ASSERT_NE(Row("clk"), nullptr);
  EXPECT_FALSE(Enabled(Menu("clk"), "Go to Declaration")) << "nothing built: no declaration known";
  run->Trigger(336);  // Project > Build
  // The build adds the bench's top-level signals, which the design knows.
  ASSERT_NE(Row("counter_test.clk"), nullptr);
  ASSERT_NE(Row("counter_test.clk")->GetOstrivanNode(), nullptr);
  EXPECT_FALSE(Enabled(Menu("clk"), "Go to Declaration")) << "a row the design does not know";
  EXPECT_TRUE(Enabled(Menu("counter_test.clk"), "Go to Declaration"));
  Menu("counter_test.clk", "Go to Declaration");
  ASSERT_FALSE(GetEditList()->Editors().empty()) << "a source editor opened";
  TSourceEdit* editor = GetEditList()->Editors().back();
  EXPECT_EQ(fs::path(editor->GetFileName()).filename().string(), "counter_test.v");
  EXPECT_EQ(editor->ZoomLine, 7) << "the jump mark on reg clk, reset;";
}

TEST_F(NameMenuE2E, AddDiagramToProjectSavesTheDiagramAndListsIt) {
  StartOnCounter();
  TSimulationProject* project = GetSimulationProject();
  ASSERT_NE(project, nullptr);
  // Another diagram in the window, not in the project yet.
  const std::string other = home.File("counter/other.tim");
  fs::copy(apptest::kExample, other);
  dialogs.AnswerFile(other);
  run->Trigger(CM_FILEOPEN);
  ASSERT_NE(Row("D0"), nullptr);
  TSFileName* name = TSFileName::NewTSFileName(other.c_str());
  ASSERT_FALSE(project->ContainsFile(name));
  // A change first: the item saves the diagram before it adds it.
  run->Trigger(52);  // Add > Spacer
  ASSERT_TRUE(TimingDocIsDirty());
  EXPECT_TRUE(Enabled(Menu("D0"), "Add Diagram to Project"));
  Menu("D0", "Add Diagram to Project");
  EXPECT_FALSE(TimingDocIsDirty()) << "saved";
  EXPECT_TRUE(project->ContainsFile(name)) << "listed in the project";
}

}  // namespace
}  // namespace namemenu_e2e_test
