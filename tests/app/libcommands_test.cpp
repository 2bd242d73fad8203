// The library commands of the running program, sent through the frame's own
// menu actions: the library dialog in its views, copying the referenced
// library values into the diagram, updating the diagram from the libraries;
// the Copy to Clipboard and Delete commands going to the parameter window
// while it has the focus; and a diagram file whose formulas name library
// values and other clocks.
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/parmframe.h"
#include "apptest.h"
#include "core/active.h"
#include "dialogs/parameter/libdlg.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmwindow.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/parmorder.h"
#include "io/hdl/vhdlmodel.h"
#include "document/diagrammanager.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parmdata.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "view/ui/dgmwindow.h"

namespace {

const char* const kHeader = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";

class LibCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    std::ofstream(home.Path() + "/std.fp") << kHeader
                                           << "PARM\ttpd\nMIN\t3\nMAX\t5\nCOMMENT\tNULL\nPROPS!\n!\n\n"
                                              "PARM\tfree\nMIN\t10\nMAX\t20\nCOMMENT\tfrom lib\nPROPS!\n!\n\n";
    const std::string path = home.Path() + "/libs.tim";
    std::ofstream(path) << kHeader << "PROJECT\nLoadLibsToMem\t1\nLibPath\t" << home.Path()
                        << "/*std.fp;\n!\n\n"
                           "CLOCK\tCLK0\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nPROPS!\n!\n\n"
                           "CLOCK\tCLK1\nPERIODE\tCLK0.Period*2\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nPROPS!\n!\n\n"
                           "PARM\tuse\nMIN\tstd:tpd*2\nMAX\t\nCOMMENT\tNULL\nPROPS!\n!\n\n"
                           "PARM\tfree\nMIN\t1\nMAX\t2\nCOMMENT\tNULL\nPROPS!\n!\n\n";
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(path)});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    View()->Grid()->repaint();
  }
  TParmView* View() { return GetActiveParmView(); }
  TParmData* Own(const char* name) { return gActiveDiagram().parmDatas->FindParmData(name); }
};

TEST_F(LibCommands, DiagramFormulasReachLibrariesAndClocks) {
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text;
  ASSERT_NE(GetLibs(), nullptr);
  EXPECT_EQ(GetLibs()->Names(), std::vector<std::string>{home.Path() + "/*std.fp"});
  TParmData* use = Own("use");
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->GetMinError(), 0);
  ASSERT_NE(GetLibs()->FindParmData("std:tpd"), nullptr);
  EXPECT_EQ(use->GetMinResult(true, 0), 6000) << "twice the library's 3 ns";
  auto* clk0 = dynamic_cast<TClock*>(GetScrSignals()->GetSignal("CLK0"));
  auto* clk1 = dynamic_cast<TClock*>(GetScrSignals()->GetSignal("CLK1"));
  ASSERT_TRUE(clk0 && clk1);
  EXPECT_EQ(clk1->GetPeriodErrorCode(), 0);
  EXPECT_EQ(clk1->GetPeriodResult(), 2 * clk0->GetPeriodResult());
}

// The HDL writers search the diagram's libraries, never its own table.
TEST_F(LibCommands, TheHdlWritersSeeTheDiagramsLibraries) {
  const std::vector<TParmDataList*> libs = GetHdlHost().GetLibs();
  ASSERT_EQ(libs.size(), 1u);
  EXPECT_NE(libs[0], gActiveDiagram().parmDatas);
  // A library value goes by its name in its library.
  TParmData* tpd = FindLibraryParmData("tpd");
  ASSERT_NE(tpd, nullptr);
  EXPECT_STREQ(FindLibraryParmData("free")->GetComment(), "from lib");
  EXPECT_EQ(FindLibraryParmData("use"), nullptr) << "the diagram's own value is no library's";
  std::ostringstream vhdl;
  GetParmVariableDeclarations(vhdl);
  EXPECT_NE(vhdl.str().find("variable use_min"), std::string::npos) << vhdl.str();
}

TEST_F(LibCommands, LibraryDialogFromTheMenu) {
  for (int id : {80, 81, 82, 83}) EXPECT_TRUE(run->Enabled(id)) << id;
  run->Trigger(80);
  ASSERT_NE(gLibDlg, nullptr);
  ASSERT_TRUE(gLibDlg->isVisible());
  EXPECT_EQ(gLibDlg->GetView(), LibDlgCurrentList);
  EXPECT_EQ(gLibDlg->RefNameList->count(), 1);
  EXPECT_EQ(gLibDlg->RefNameList->item(0)->text(), "std");
  apptest::SavePicture(*gLibDlg, "libdlg_from_menu.png");
  run->Trigger(81);
  EXPECT_EQ(gLibDlg->GetView(), LibDlgViewParts);
  EXPECT_EQ(gLibDlg->Libraries->count(), 2);
  gLibDlg->CancelDialog();
  // A new diagram clears the list and takes the (empty) default list.
  run->Trigger(16);
  EXPECT_TRUE(GetLibs()->Names().empty());
}

TEST_F(LibCommands, CopyReferencedAndUpdateFromLibraries) {
  boxes.Answer(kv::IDYES);
  run->Trigger(82);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Would you like the parameters hidden in the project?");
  EXPECT_EQ(boxes.Shown()[0].caption, "Parameter Copy");
  TParmData* copied = Own("std:tpd");
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->hidden);
  EXPECT_EQ(GetLibs()->ReferencedCopies.getItemsInContainer(), 0);
  EXPECT_EQ(Own("use")->GetMinError(), 0);
  EXPECT_TRUE(GetTimingDocument()->IsDirtyDoc());

  // The own value "free" takes over the unqualified name... of which the
  // library has none: only qualified names reach a qualified library.
  run->Trigger(83);
  EXPECT_EQ(boxes.Shown().back().text, "Project updated from libraries.");
  EXPECT_EQ(boxes.Shown().back().caption, "Project Updated");
  EXPECT_STREQ(Own("free")->GetMinExprStr(), "1");
  // Unqualified, the library's values replace the diagram's of that name.
  GetLibs()->Reset();
  GetLibs()->MakeListFromString((home.Path() + "/std.fp;").c_str());
  GetLibs()->LoadAndEvaluate(true);
  run->Trigger(83);
  EXPECT_STREQ(Own("free")->GetMinExprStr(), "10");
  EXPECT_STREQ(Own("free")->GetComment(), "from lib");
}

TEST_F(LibCommands, CopyAndDeleteGoToTheFocusedParameterWindow) {
  TParmView& w = *View();
  TGridWnd& g = *w.Grid();
  // The diagram has the focus: Copy to Clipboard opens its picture dialog.
  GetDgmView()->setFocus();
  QApplication::processEvents();
  dialogs.Answer(kv::kDialogCancel);
  run->Trigger(39);
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_FALSE(run->Enabled(32)) << "nothing selected in the diagram";

  // The table has the focus: its own picture and its own Delete.
  const int rows = g.RowMax;
  const TRect r = g.GetCellRect(QPoint(0, 1));
  QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(10, r.bottom - 3));
  g.setFocus();
  QApplication::processEvents();
  ASSERT_EQ(FocusedParmView(), &w);
  ASSERT_TRUE(w.HasSelection());
  QApplication::clipboard()->clear();
  run->Trigger(39);
  EXPECT_EQ(dialogs.Shown().size(), 1u) << "no diagram dialog";
  EXPECT_EQ(boxes.Shown().back().text, "Parameters copied to clipboard.");
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  EXPECT_TRUE(run->Enabled(32));
  run->Trigger(32);
  EXPECT_EQ(g.RowMax, rows - 1);
}

}  // namespace
