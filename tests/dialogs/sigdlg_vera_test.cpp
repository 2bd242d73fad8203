// The Vera lists of the Signal Properties dialog: shown in a Vera project in
// place of the type lists, with the row's depth and skew, and the drive
// skew shown but not offered for editing.
#include <QLabel>
#include <QTest>

#include "app/controls/histctl.h"
#include "dialogs/signal/signaldlg.h"
#include "dialogs_fixture.h"
#include "options/histlist.h"
#include "project/simproject.h"
#include "simulator/backend.h"

namespace {

class SignalDialogVera : public dlgtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    histories = std::make_unique<THistoryListList>();
    previousHistories = gHistoryListList;
    gHistoryListList = histories.get();
    previousBackEnd = GetSimulatorManager()->MakeCurrent(&simulator);
    simulator.Load(&project);
    InitEditSignalDlg(nullptr);
    d = gSignalDlg;
  }
  void TearDown() override {
    RemoveEditSignalDlg();
    simulator.Load(nullptr);
    GetSimulatorManager()->MakeCurrent(previousBackEnd);
    gHistoryListList = previousHistories;
    DialogTest::TearDown();
  }
  void Open(TSignalObj* row) {
    TSigObjIterator it(rows);
    it.findF(row);
    CreateEditSignalDlg(it);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  }
  std::unique_ptr<THistoryListList> histories;
  THistoryListList* previousHistories = nullptr;
  TNullSimulator simulator;
  ISimulatorBackEnd* previousBackEnd = nullptr;
  TSimulationProject project;
  TEditSignalDialog* d = nullptr;
};

TEST_F(SignalDialogVera, AVeraProjectShowsDepthAndSkewsInPlaceOfTheTypes) {
  TSignal* s = AddSignal("S", {{'1', 10}});
  s->Props.AddNoDup("Depth", "2");
  s->Props.AddNoDup("Skew", "#-1");
  s->Props.AddNoDup("VerilogType", "wire");
  project.SetSimulationLanguageDialect("Vera");
  Open(s);
  EXPECT_TRUE(d->Depth->isVisible());
  EXPECT_FALSE(d->VerilogType->isVisible());
  EXPECT_FALSE(d->VhdlType->isVisible());
  EXPECT_EQ(d->Depth->currentText(), "2");
  EXPECT_EQ(d->VeraSample->currentText(), "#-1");
  EXPECT_EQ(d->VeraDrive->currentText(), "#-1");
  EXPECT_TRUE(d->Depth->isEnabled());
  EXPECT_TRUE(d->VeraSample->isEnabled());
  EXPECT_FALSE(d->VeraDrive->isEnabled());
  Grab(d, "sigdlg_vera");
  d->CancelDialog();

  project.SetSimulationLanguageDialect("Verilog");
  Open(s);
  EXPECT_FALSE(d->Depth->isVisible());
  EXPECT_TRUE(d->VerilogType->isVisible());
  EXPECT_EQ(d->VerilogType->currentText(), "wire");
  d->CancelDialog();
}

}  // namespace
