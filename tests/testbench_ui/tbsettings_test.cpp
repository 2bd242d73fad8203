// The diagram test-bench settings from the frame's TBench Settings item.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <fstream>

#include "app/apptest.h"
#include "core/sfilename.h"
#include "document/diagrammanager.h"
#include "options/options.h"
#include "options/tbsettings.h"
#include "testbench/tbtest.h"
#include "testbench/ui/tbsettingsdlg.h"
#include "view/ui/dgmwindow.h"

namespace {

using apptest::TProgramRun;

// One signal, A, with two event lines, E0 and E1. The adjacent literals join into one string, and
// the tabs separate the fields.
const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tA\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t10000\t\t1\t0\tDR\t0\n!\n";

// The program opens a small diagram from disk, and each test edits that diagram's settings through
// the dialog of item 40024. Handlers queued beforehand work on the open dialog; S() then shows
// what was stored.
class TBSettings : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  std::unique_ptr<TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;

  void SetUp() override {
    const std::string path = dir.File("rows.tim");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // program is given its path.
    std::ofstream(path) << kDiagram;
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(path)});
    // Lets events queued during start-up run before a test touches the settings.
    QApplication::processEvents();
    for (const char* f : {"a.v", "b.v", "c.v", "d.v"}) kvtest::WriteFile(dir.File(f), "module m; endmodule\n");
  }
  void TearDown() override { run.reset(); }
  // Looked up anew on each call, so no test holds on to a reference across OK or Undo.
  TDiagramTestBenchSettings& S() { return *GetOptions()->GetDiagramTestBenchSettings(); }
  static std::vector<std::string> Names(const DList<TSFileName*>& l) {
    std::vector<std::string> out;
    // `head` and `tail` are end marks without a file of their own; an empty list goes straight
    // from one to the other and gives an empty vector.
    for (auto* e = l.head.next; e != &l.tail; e = e->next) out.push_back(e->item->GetNameAndExt());
    return out;
  }
  QString UndoText() {
    // The command states are refreshed first, so that the text read is the current one.
    run->Frame().UpdateCommandStates();
    return run->Action(CM_UNDO)->text();
  }
};

TEST_F(TBSettings, FilesSwitchesAndTimeOut) {
  ASSERT_TRUE(run->Enabled(40024));
  S().FilesBeforeDiagramModel.addAtTail(TSFileName::NewTSFileName(dir.File("a.v").c_str()));
  // Cleared after the list was filled, so the dirty flag checked at the end comes from the
  // dialog's OK.
  TimingDocSetDirtyFlag(false);
  dialogs.Answer([&](QDialog& d) {
    auto& t = dynamic_cast<TTBSettingsDialog&>(d);
    // Index and length agree: entry 0 is "Never" and entries 1 to 9 are that many lengths, so
    // choosing index 3 stores 3.
    EXPECT_EQ(t.TimeOut->count(), 10);
    EXPECT_EQ(t.TimeOut->itemText(0), "Never");
    EXPECT_EQ(t.TimeOut->itemText(1), "1 diagram length");
    EXPECT_EQ(t.TimeOut->itemText(9), "9 diagram lengths");
    EXPECT_TRUE(t.AbortCode->isChecked());
    EXPECT_FALSE(t.AbortCode->isEnabled()) << "a Verilog project always has abort code";
    // Three files picked together, one of them already listed.
    dialogs.AnswerFile(dir.File("b.v") + "\n" + dir.File("c.v") + "\n" + dir.File("a.v"));
    t.HandleBeforeAddClicked();
    // The duplicate a.v is dropped, and the new files end up in the reverse of the order picked:
    // b.v, c.v becomes c.v, b.v.
    EXPECT_EQ(Names(t.BeforeFiles), (std::vector<std::string>{"a.v", "c.v", "b.v"}));
    dialogs.AnswerFile(dir.File("d.v"));
    t.HandleInsideAddClicked();
    // The second and third rows go; the first stays.
    t.BeforeList->item(1)->setSelected(true);
    t.BeforeList->item(2)->setSelected(true);
    // Both selected rows, c.v and b.v, must go in one call, although removing one shifts the
    // other's index.
    t.HandleBeforeDeleteClicked();
    EXPECT_EQ(t.BeforeList->count(), 1);
    t.TimeOut->setCurrentIndex(3);
    t.MarkerCode->setChecked(false);
    t.VerboseFileInput->setChecked(true);
    d.resize(d.sizeHint());
    apptest::SavePicture(d, "testbench_settings.png");
    return kv::kDialogOk;
  });
  run->Trigger(40024);
  EXPECT_EQ(Names(S().FilesBeforeDiagramModel), (std::vector<std::string>{"a.v"}));
  EXPECT_EQ(Names(S().FilesInsideDiagramModelDeclarationSection), (std::vector<std::string>{"d.v"}));
  EXPECT_EQ(S().TimeOutInDiagramLengths, 3);
  EXPECT_FALSE(S().MarkerHdlCodeEnabled);
  EXPECT_TRUE(S().VerboseFileInput);
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(UndoText(), "Undo Diagram Test Bench Settings");
  // Undo brings the settings from before OK back.
  run->Trigger(CM_UNDO);
  EXPECT_TRUE(GetOptions()->GetDiagramTestBenchSettings()->MarkerHdlCodeEnabled);
}

TEST_F(TBSettings, CancelKeepsEverythingAndAnOddTimeOutSurvivesOk) {
  S().TimeOutInDiagramLengths = 2;
  dialogs.Answer([&](QDialog& d) {
    auto& t = dynamic_cast<TTBSettingsDialog&>(d);
    t.TimeOut->setCurrentIndex(3);
    return kv::kDialogCancel;
  });
  run->Trigger(40024);
  EXPECT_EQ(S().TimeOutInDiagramLengths, 2) << "Cancel also keeps the time-out";

  // 12 lies past the last entry, 9, so the box has no current entry (-1). OK must not write that
  // index over the stored number.
  S().TimeOutInDiagramLengths = 12;
  dialogs.Answer([&](QDialog& d) {
    EXPECT_EQ(dynamic_cast<TTBSettingsDialog&>(d).TimeOut->currentIndex(), -1);
    return kv::kDialogOk;
  });
  run->Trigger(40024);
  EXPECT_EQ(S().TimeOutInDiagramLengths, 12) << "no entry chosen: the stored value stays";
}

TEST_F(TBSettings, AbortCodeInAVhdlProject) {
  // The fake host has to exist before the command runs, because the language decides whether abort
  // code can be switched off.
  tbtest::TFakeHost vhdl;
  vhdl.language = "vhdl";
  S().AbortHdlCodeEnabled = false;
  dialogs.Answer([&](QDialog& d) {
    auto& t = dynamic_cast<TTBSettingsDialog&>(d);
    EXPECT_FALSE(t.AbortCode->isChecked());
    EXPECT_EQ(t.TimeOut->currentText(), "Never");
    EXPECT_FALSE(t.TimeOut->isEnabled());
    t.AbortCode->click();
    EXPECT_TRUE(t.TimeOut->isEnabled());
    t.TimeOut->setCurrentIndex(4);
    // The answer is queued before the click, since the warning comes up during it.
    boxes.Answer(kv::IDCANCEL);
    // click() has already cleared the box when the warning is answered, so Cancel has to set it
    // again and leave the time-out at 4.
    t.AbortCode->click();
    EXPECT_TRUE(t.AbortCode->isChecked()) << "Cancel at the warning keeps abort code";
    EXPECT_EQ(t.TimeOut->currentIndex(), 4);
    boxes.Answer(kv::IDOK);
    t.AbortCode->click();
    EXPECT_EQ(t.TimeOut->currentText(), "Never");
    EXPECT_FALSE(t.TimeOut->isEnabled());
    return kv::kDialogOk;
  });
  run->Trigger(40024);
  // Three clicks but two warnings: switching abort code on asks nothing.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Disabling Abort Code Warning");
  EXPECT_EQ(boxes.Shown()[0].text, "This will disable all timeout code,\nEnd Diagram Samples,\nand End Diagram Markers.");
  EXPECT_FALSE(S().AbortHdlCodeEnabled);
  // The 4 chosen earlier is gone; switching abort code off put the box back on "Never", which is
  // stored as 0.
  EXPECT_EQ(S().TimeOutInDiagramLengths, 0);
}

}  // namespace
