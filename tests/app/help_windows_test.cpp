// F1 in the program's own windows: each opens the page that describes that
// window (the frame's F1, the help contents, answers only elsewhere).  The
// counter example gives all of them: its diagram with the parameter table,
// the project window, the report window after a build, and the source
// editor opened from the project window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "apptest.h"
#include "helpcheck.h"
#include "core/active.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmwindow.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "platform/qt/helpviewer.h"
#include "platform/qt/sfttree.h"
#include "project/ui/projwnd.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

namespace help_windows_test {
namespace {

namespace fs = std::filesystem;

using helpcheck::TKeepWorkingDir;

// F1 with the focus on w, as the user presses it; the page shown.
std::string F1On(apptest::TProgramRun& run, QWidget* w) {
  run.Frame().activateWindow();
  (void)QTest::qWaitForWindowActive(&run.Frame(), 1000);
  w->setFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F1);
  kv::THelpWindow* help = kv::LastHelpWindow();
  if (!help || !help->isVisible()) return "no help window";
  const std::string page = fs::path(help->CurrentPage().toStdString()).filename().string();
  help->close();
  QApplication::processEvents();
  return page;
}

TEST(WindowHelp, F1InEachProgramWindowOpensItsPage) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  fs::copy(std::string(KV_SOURCE_DATA_DIR) + "/examples/counter", home.File("counter"));
  TKeepWorkingDir keep;
  apptest::TProgramRun run({QString::fromStdString(home.File("counter/counter.hpj"))});
  run.Frame().resize(1000, 700);
  QApplication::processEvents();

  ASSERT_NE(GetDgmView(), nullptr);
  EXPECT_EQ(F1On(run, GetDgmView()->DrawWnd), "waveformwindow.html");
  EXPECT_EQ(F1On(run, GetDgmView()->LabelWnd), "waveformwindow.html");
  ASSERT_NE(GetActiveParmView(), nullptr);
  EXPECT_EQ(F1On(run, GetActiveParmView()->Grid()), "parameterwindow.html");

  TProjectView* project = GetCurrentProjectView(false);
  ASSERT_NE(project, nullptr);
  TSftTree* tree = project->GetWindow()->GetTree();
  EXPECT_EQ(F1On(run, tree), "projectwindow.html");

  // Project > Build brings the report window.
  run.Trigger(336);
  ASSERT_NE(GetReportWnd(), nullptr);
  ASSERT_NE(GetReportWnd()->GetCurrentTab(), nullptr);
  EXPECT_EQ(F1On(run, GetReportWnd()->GetCurrentTab()->Window()), "reportwindow.html");

  // After the build the project window shows the design tree; a double-click
  // on a module opens its source in the editor.
  int row = -1;
  for (int i = 0; i < tree->GetCount(); ++i)
    if (row < 0 && tree->GetText(i) == "counter") row = i;
  std::string rows;
  for (int i = 0; i < tree->GetCount(); ++i) rows += tree->GetText(i) + "; ";
  ASSERT_GE(row, 0) << rows;
  const QPoint at = tree->visualItemRect(tree->ItemOf(row)).center();
  // The pointer goes there first, wherever an earlier test left it.
  QTest::mouseMove(tree->viewport(), at);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  TSourceEdit* editor = nullptr;
  for (TSourceEdit* e : run.Frame().findChildren<TSourceEdit*>()) editor = e;
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(F1On(run, editor->findChild<QWidget*>("IDC_SOURCETEXT")), "sourceeditor.html");

  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
}

}  // namespace
}  // namespace help_windows_test
