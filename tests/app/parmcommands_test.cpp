// The parameter window in the running program: its frame beside the
// diagram, its caption, Close turning into Minimize, and the menu commands
// of the parameter table sent through the frame's own menu actions.
#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "app/mdiclient.h"
#include "app/parmframe.h"
#include "apptest.h"
#include "core/active.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "dialogs/parameter/parmwindow.h"
#include "document/diagrammanager.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "options/style.h"
#include "view/ui/dgmwindow.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace parmcommands_test {

namespace {

const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tA\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t10000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tB\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t20000\t20000\t\t1\t0\tDR\t0\n!\n\n"
    "PARM\ttpd\nMIN\t3\nMAX\t5\nCOMMENT\tNULL\nPROPS!\n!\n\n"
    "PARM\tfree\nMIN\t1\nMAX\t2\nCOMMENT\tNULL\nPROPS!\n!\n\n"
    "DELAY\ttpd\nFROM\tA\tE1\tS0\nTO\tB\tE1\tS1\nPROPS!\n!\n";

class ParmCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    const std::string path = home.Path() + "/parms.tim";
    std::ofstream(path) << kDiagram;
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(path)});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    // The table recounts its rows as it paints.
    View()->Grid()->repaint();
  }
  TParmMDIChild* Frame() {
    TTimingDiagram* d = GetTimingDiagramManager()->GetTimingDiagram();
    return d ? static_cast<TParmMDIChild*>(d->parmFrame) : nullptr;
  }
  TParmView* View() { return GetActiveParmView(); }
};

TEST_F(ParmCommands, WindowBesideTheDiagram) {
  ASSERT_NE(Frame(), nullptr);
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(GetParmView(), View());
  EXPECT_TRUE(Frame()->windowTitle().startsWith("Parameter - "));
  EXPECT_TRUE(Frame()->windowTitle().endsWith("parms.tim")) << Frame()->windowTitle().toStdString();
  EXPECT_EQ(View()->Grid()->RowMax, 2);
  // The diagram stays the active window, in front of the table.
  QWidget* dgm = GetDgmView()->parentWidget();
  EXPECT_EQ(gClientWindow->activeSubWindow(), dgm);
  GetDgmView()->TileMeAndParm();
  QApplication::processEvents();
  EXPECT_LE(Frame()->geometry().bottom(), dgm->geometry().top());
  apptest::SavePicture(run->Frame(), "parm_window_in_frame.png");

  run->Trigger(49);
  EXPECT_EQ(View()->Grid()->RowMax, 3);
  EXPECT_TRUE(Frame()->windowTitle().endsWith("parms.tim*")) << Frame()->windowTitle().toStdString();

  // Close only minimises; the diagram stays.
  Frame()->close();
  QApplication::processEvents();
  EXPECT_TRUE(Frame()->isMinimized());
  EXPECT_NE(GetActiveParmView(), nullptr);
}

TEST_F(ParmCommands, MenuCommandsOnTheTable) {
  TParmView& w = *View();
  TGridWnd& g = *w.Grid();
  EXPECT_FALSE(run->Enabled(112)) << "nothing open";
  EXPECT_FALSE(run->Enabled(113)) << "nothing hidden";
  const TRect r = g.GetCellRect(QPoint(0, 2));
  QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(10, r.bottom - 3));
  ASSERT_TRUE(w.HasSelection());
  EXPECT_TRUE(run->Enabled(112));
  run->Trigger(112);
  EXPECT_TRUE(gActiveDiagram().parmDatas->FindParmData("free")->hidden);
  EXPECT_EQ(g.RowMax, 1);
  EXPECT_TRUE(run->Enabled(113));

  EXPECT_TRUE(run->Checked(140));
  EXPECT_FALSE(run->Checked(141));
  run->Trigger(141);
  EXPECT_EQ(GetDiagramStyle()->ParamWndCellDisplay, 1);
  EXPECT_TRUE(run->Checked(141));
  run->Trigger(140);
  EXPECT_EQ(GetDiagramStyle()->ParamWndCellDisplay, 0);

  // The font and colour commands are there, and Cancel changes no colour.
  const COLORREF strip = GetOptions()->ParamStripColor;
  for (int id : {147, 148, 149, 150}) EXPECT_TRUE(run->Enabled(id)) << id;
  run->Trigger(149);
  EXPECT_EQ(GetOptions()->ParamStripColor, strip);

  // A double click opens the properties of the row.
  QTest::mouseDClick(&g, Qt::LeftButton, {}, QPoint(10, 3));
  ASSERT_NE(gParmDlg, nullptr);
  EXPECT_TRUE(gParmDlg->isVisible());
  EXPECT_EQ(gParmDlg->windowTitle(), "Delay Properties");
  gParmDlg->CancelDialog();
}

}  // namespace
}  // namespace parmcommands_test
