// The two modeless test-bench dialogs from the frame's menu: file
// associations and test-bench signal properties, editing the open
// project's test-bench information.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "app/apptest.h"
#include "project/simproject.h"
#include "testbench/compinfo.h"
#include "testbench/tbtest.h"
#include "testbench/ui/fileassocdlg.h"
#include "testbench/ui/tbsigpropdlg.h"

namespace {

using apptest::TProgramRun;

class Modeless : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::filesystem::path old = std::filesystem::current_path();
  std::unique_ptr<TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;

  void SetUp() override {
    std::filesystem::current_path(dir.Path());
    run = std::make_unique<TProgramRun>();
    run->Trigger(272);  // a new project
    ASSERT_TRUE(GetCurrentSimulationProject());
    GetCurrentSimulationProject()->SetModified(false);
  }
  void TearDown() override {
    run.reset();
    std::filesystem::current_path(old);
  }
  TComponentInformation& CI() { return *GetCurrentSimulationProject()->GetComponentInformation(); }
  static void SetText(QComboBox* c, const char* t) { c->setEditText(t); }
};

TEST_F(Modeless, FileAssociationsAddReplaceAndDelete) {
  tbtest::TFakeHost host;  // a Verilog project whose reader script marks a column
  host.onScript = [&](const std::string&) {
    if (TFileAssocNode* n = CI().GetCurrentFileAssocNode()) n->AddColumnNode("DATA", 0);
  };
  ASSERT_TRUE(run->Enabled(40029));
  run->Trigger(40029);
  TFileAssocDialog* d = gFileAssocDialog;
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(d->Type->count(), 2) << "no Signal Input outside VHDL";
  EXPECT_EQ(d->Type->currentText(), "Sample Output");
  EXPECT_TRUE(d->Radix->isEnabled());
  EXPECT_EQ(d->Radix->currentText(), "(file default)");

  SetText(d->Handle, "out1");
  d->FileName->setText("/data/out1.txt");
  d->Radix->setCurrentText("dec");
  d->Add->click();
  TFileAssocNode* out1 = CI().FindOutputAssocNode("out1");
  ASSERT_TRUE(out1);
  EXPECT_EQ(out1->GetDefaultRadix(), "dec") << "the user's radix, set before the script ran";
  EXPECT_EQ(host.scripts, std::vector<std::string>{"addcolumns.pl"});
  EXPECT_EQ(d->RowText(0), "out1\tdec\t/data/out1.txt\t");
  EXPECT_TRUE(d->IsModified());

  // The same handle again replaces the file and reads it again.
  SetText(d->Handle, "out1");
  d->FileName->setText("/data/other.txt");
  d->Add->click();
  EXPECT_EQ(CI().GetOutputFileAssocList()->getItemsInContainer(), 1);
  EXPECT_EQ(out1->GetFileName(), "/data/other.txt");
  EXPECT_EQ(host.scripts.size(), 2u);

  // Under another type the handle makes a second association.
  d->Type->setCurrentText("Store in Memory");
  d->HandleChangeFileAssocType();
  EXPECT_FALSE(d->Radix->isEnabled());
  SetText(d->Handle, "out1");
  d->FileName->setText("/data/table.txt");
  d->Add->click();
  ASSERT_TRUE(CI().FindRamAssocNode("out1"));
  EXPECT_TRUE(CI().FindRamAssocNode("out1")->IsStoreDataInMemory());
  d->resize(d->sizeHint());
  apptest::SavePicture(*d, "testbench_fileassoc.png");

  // Picking a row shows its file; Delete removes it and forgets it as the
  // current association.
  d->List->setCurrentItem(d->List->topLevelItem(0));
  EXPECT_EQ(d->FileName->text(), "/data/table.txt");
  EXPECT_TRUE(d->Delete->isEnabled());
  d->Delete->click();
  EXPECT_EQ(CI().FindRamAssocNode("out1"), nullptr);
  EXPECT_EQ(CI().GetCurrentFileAssocNode(), nullptr);
  EXPECT_EQ(d->FileName->text(), "");

  // Cancel keeps the edits unmarked; a later OK marks the project.
  EXPECT_FALSE(GetCurrentSimulationProject()->IsModified());
  d->CmCancel();
  EXPECT_FALSE(d->isVisible());
  EXPECT_FALSE(GetCurrentSimulationProject()->IsModified());
  run->Trigger(40029);
  EXPECT_TRUE(d->isVisible());
  d->CmOk();
  EXPECT_TRUE(GetCurrentSimulationProject()->IsModified());
}

TEST_F(Modeless, FileAssociationsInAVhdlProject) {
  tbtest::TFakeHost host;
  host.language = "vhdl";
  run->Trigger(40029);
  TFileAssocDialog* d = gFileAssocDialog;
  EXPECT_EQ(d->Type->currentText(), "Signal Input");
  EXPECT_FALSE(d->Radix->isEnabled());
  EXPECT_NE(d->Radix->findText("real"), -1);
  // A read error shows in the row.
  host.onScript = [&](const std::string&) { CI().GetCurrentFileAssocNode()->RestoreReadError(true); };
  SetText(d->Handle, "stim");
  d->FileName->setText("/none/stim.txt");
  d->Add->click();
  EXPECT_EQ(d->RowText(0), "stim\thex\t/none/stim.txt\t!Error Reading File");
  // The command again puts the type box back on the language's default.
  d->Type->setCurrentText("Store in Memory");
  d->HandleChangeFileAssocType();
  run->Trigger(40029);
  EXPECT_EQ(d->Type->currentText(), "Signal Input");
  EXPECT_EQ(d->List->topLevelItemCount(), 1);
  d->CmCancel();
}

class SignalProperties : public Modeless {
 protected:
  TMonitorNode* data = nullptr;
  TMonitorNode* clk = nullptr;
  void SetUp() override {
    Modeless::SetUp();
    data = new TMonitorNode("DATA", "data.vec", true);
    data->MSB = "7";
    clk = new TMonitorNode("CLK", false);
    CI().AddMonitorNode(data);
    CI().AddMonitorNode(clk);
  }
  static QStringList Rows(QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
  }
};

TEST_F(SignalProperties, PortsNewApplyAndDelete) {
  run->Trigger(40030);
  TTBSigPropDialog* d = gTBSigPropDialog;
  ASSERT_TRUE(d && d->isVisible());
  EXPECT_EQ(Rows(d->SignalList), (QStringList{"DATA[7:0]\tEnabled\tdata.vec", "CLK\tNot Enabled\tCLK.vec"}));

  d->SignalList->setCurrentRow(1);
  EXPECT_EQ(d->Name->text(), "CLK");
  EXPECT_FALSE(d->Name->isEnabled()) << "a diagram signal keeps its name";
  EXPECT_EQ(d->ChangeList->text(), "Move to TB Port List");
  d->ChangeList->click();
  EXPECT_EQ(clk->PortDirection, "output");
  EXPECT_EQ(clk->PortNumber, 1);
  EXPECT_EQ(d->ChangeList->text(), "Remove from TB Port List");
  EXPECT_EQ(Rows(d->PortList), (QStringList{"CLK\tNot Enabled\tCLK.vec"}));

  // New makes TBSIG1 when TBSIG0 and TBSIG2 are taken.
  auto* t0 = new TMonitorNode("TBSIG0", false);
  auto* t2 = new TMonitorNode("TBSIG2", false);
  CI().AddMonitorNode(t0);
  CI().AddMonitorNode(t2);
  d->New->click();
  TMonitorNode* mine = CI().FindMonitorNode("TBSIG1");
  ASSERT_TRUE(mine);
  EXPECT_TRUE(mine->UserDefined);
  EXPECT_EQ(mine->FileName, "TBSIG1.vec");
  EXPECT_TRUE(d->Name->isEnabled());
  EXPECT_EQ(d->SignalList->currentItem()->text().toStdString(), "TBSIG1\tNot Enabled\tTBSIG1.vec");

  // Apply: a new name and range, and the direction makes it the last port.
  d->Name->setText("ENABLE");
  d->Msb->setText("3");
  d->Direction->setCurrentText("input");
  d->Apply->click();
  EXPECT_EQ(mine->SignalName, "ENABLE");
  EXPECT_EQ(mine->MSB, "3");
  EXPECT_EQ(mine->PortNumber, 2);
  EXPECT_EQ(Rows(d->PortList).size(), 2);
  // A name that another signal has is refused.
  d->Name->setText("DATA");
  d->Apply->click();
  EXPECT_EQ(mine->SignalName, "ENABLE");
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_NE(boxes.Shown().back().text.find("DATA"), std::string::npos);
  d->resize(d->sizeHint());
  apptest::SavePicture(*d, "testbench_sigprops.png");

  // Deleting the port selects the port that takes its number (the last).
  d->HandleDeleteClicked();
  EXPECT_EQ(CI().FindMonitorNode("ENABLE"), nullptr);
  EXPECT_EQ(d->CurrentSignal(), clk);

  d->CmOk();
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(GetCurrentSimulationProject()->IsModified());
}

TEST_F(SignalProperties, ARememberedSignalThatWentIsForgotten) {
  run->Trigger(40030);
  TTBSigPropDialog* d = gTBSigPropDialog;
  d->SignalList->setCurrentRow(0);
  EXPECT_EQ(d->CurrentSignal(), data);
  d->CmCancel();
  // The project's lists are cleared while the window is closed.
  CI().ClearTBMonitorList();
  run->Trigger(40030);
  EXPECT_EQ(d->CurrentSignal(), nullptr);
  EXPECT_EQ(d->Name->text(), "");
  d->CmOk();  // nothing to write, nothing breaks
  EXPECT_EQ(CI().GetMonitorList()->getItemsInContainer(), 0);
}

TEST_F(SignalProperties, InitializeImportsTheScriptsNames) {
  tbtest::TFakeHost host;
  host.hashes[kMasterDeclarationHash] = {"DATA", "NEWSIG"};
  run->Trigger(40030);
  TTBSigPropDialog* d = gTBSigPropDialog;
  run->Trigger(40030);  // while open: the import runs
  EXPECT_EQ(CI().FindMonitorNode("CLK"), nullptr) << "gone from the diagrams";
  ASSERT_TRUE(CI().FindMonitorNode("NEWSIG"));
  EXPECT_EQ(Rows(d->SignalList).size(), 2);
  EXPECT_EQ(d->CurrentSignal(), data) << "the first signal is shown";
  d->CmCancel();
}

}  // namespace
