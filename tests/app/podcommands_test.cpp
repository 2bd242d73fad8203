// The pods of the pattern-generator export, from the frame's own menu items:
// the Edit Pods dialog driven as a person would (its checks, their " *"
// marks and messages), and the export of the pattern through Export As.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "app/controls/editnum.h"
#include "apptest.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "io/podorder.h"
#include "io/pods.h"
#include "io/ui/editpoddlg.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/scriptmgr.h"
#include "support/testutil.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"

namespace {

class PodCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    const std::string path = home.Path() + "/pods.tim";
    kvtest::WriteFile(path, kvtest::ReadFile(kvtest::DataFile("io/pods.tim")));
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(path)});
    run->Frame().resize(900, 600);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { run.reset(); }

  static TEditPodDialog& Dlg() { return *gEditPodDialog; }
  static std::string Map(const char* name) {
    TSignalObj* row = GetScrSignals()->GetSignal(name);
    return row ? GetPodMap(row) : "(no row)";
  }
  static QStringList Lines() {
    QStringList out;
    for (int i = 0; i < Dlg().AllSignals->count(); ++i) out << Dlg().AllSignals->item(i)->text();
    return out;
  }
  static std::string Message() { return Dlg().Message->text().toStdString(); }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  static void ClickLine(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  static void Entry(int pod, int msb, int lsb) {
    Type(Dlg().PodNumber, QString::number(pod));
    Type(Dlg().PodMsb, QString::number(msb));
    Type(Dlg().PodLsb, QString::number(lsb));
  }
  static int LineOf(const char* name) {
    for (int i = 0; i < Dlg().AllSignals->count(); ++i)
      if (Dlg().AllSignals->item(i)->text().startsWith(QString(name) + "\t") ||
          Dlg().AllSignals->item(i)->text().startsWith(QString(name) + " *"))
        return i;
    return -1;
  }
};

TEST_F(PodCommands, EditPodsOpensTheToolWindowWithEverySignalMapped) {
  ASSERT_TRUE(run->Enabled(40023));
  run->Trigger(40023);
  ASSERT_NE(gEditPodDialog, nullptr);
  EXPECT_TRUE(Dlg().isVisible());
  EXPECT_FALSE(Dlg().isModal()) << "a tool window beside the diagram";
  EXPECT_EQ(Dlg().windowTitle(), "Edit Pod Properties");
  // The unmapped signals got the free bits from pod 0 bit 0 on; spacer and
  // clock are not listed.
  EXPECT_EQ(Lines(), (QStringList{"RESET_N\tPOD 0 0", "WR_N\tPOD 0 0", "RD_N\tPOD 0 1",
                                  "ADDR\tPOD 0 [7:2] POD 1 [1:0]", "DATA\tPOD 3 [7:0] POD 4 [3:0]"}));
  EXPECT_EQ(Dlg().SignalLabel->text(), "No Signal Selected");
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(TimingDocIsDirty()) << "the proposed pod maps are the user's only at OK";

  // Choosing a signal shows its pods, the first one in the fields.
  ClickLine(Dlg().AllSignals, LineOf("DATA"));
  EXPECT_EQ(Dlg().SignalLabel->text(), "DATA[11:0]");
  ASSERT_EQ(Dlg().SignalPods->count(), 2);
  EXPECT_EQ(Dlg().SignalPods->item(1)->text(), "POD 4 [3:0]");
  EXPECT_EQ(Dlg().PodNumber->text() + Dlg().PodMsb->text() + Dlg().PodLsb->text(), "370");
  ClickLine(Dlg().SignalPods, 1);
  EXPECT_EQ(Dlg().PodNumber->text() + Dlg().PodMsb->text() + Dlg().PodLsb->text(), "430");

  // The menu item again brings the open window up; clearing the diagram
  // closes it.
  run->Trigger(40023);
  EXPECT_EQ(Dlg().SignalLabel->text(), "DATA[11:0]") << "not filled anew";
  CancelEditPodDlg();
  EXPECT_FALSE(Dlg().isVisible());
}

// Edit Pods opened and closed without an edit leaves the diagram as it was
// (the maps it proposes for unmapped signals go again); OK takes them, also
// when it stays open to show a problem.
TEST_F(PodCommands, EditPodsWithoutAnEditChangesNothing) {
  auto podMaps = [](const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("\nPODMAP\t"); at != std::string::npos; at = text.find("\nPODMAP\t", at + 1)) ++n;
    return n;
  };
  const std::string path = home.Path() + "/pods.tim";
  const int before = podMaps(kvtest::ReadFile(path));
  run->Trigger(40023);
  EXPECT_EQ(Map("RD_N"), "POD 0 1") << "proposed";
  Click(Dlg().findChild<QPushButton*>("IDC_2"));
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_EQ(Map("RD_N"), "");
  GetDgmView()->SaveFile();
  EXPECT_EQ(podMaps(kvtest::ReadFile(path)), before) << "no pod maps added";

  run->Trigger(40023);
  Click(Dlg().findChild<QPushButton*>("IDC_1"));
  EXPECT_EQ(Dlg().GetErrorState(), TEditPodDialog::kOverlap) << "the file maps two signals to one bit";
  EXPECT_TRUE(TimingDocIsDirty()) << "OK took the proposal";
  Click(Dlg().findChild<QPushButton*>("IDC_2"));
  EXPECT_EQ(Map("RD_N"), "POD 0 1");
}

TEST_F(PodCommands, AddRefusesWhatDoesNotFitAndOkMarksTheOffendingSignals) {
  run->Trigger(40023);
  ClickLine(Dlg().AllSignals, LineOf("RD_N"));
  ASSERT_EQ(Dlg().SignalLabel->text(), "RD_N");
  struct Case {
    int pod, msb, lsb;
    const char* message;
  };
  const Case refused[] = {
      {5, 7, 0, "Error: Width is too large for current signal."},
      {31, 9, 9, "Error: Pod Number is too large."},
      {2, 9, 9, "Error: Bit Size is too large."},
  };
  for (const Case& c : refused) {
    Entry(c.pod, c.msb, c.lsb);
    Click(Dlg().AddButton);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(Map("RD_N"), "POD 0 1") << "nothing changed";
  }
  // Adding a pod it has changes nothing and says nothing.
  Entry(0, 1, 1);
  Click(Dlg().AddButton);
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(Map("RD_N"), "POD 0 1");

  // OK finds RESET_N and WR_N on the same bit and stays open.
  Click(Dlg().findChild<QPushButton*>("IDC_1"));
  EXPECT_TRUE(Dlg().isVisible());
  EXPECT_EQ(Dlg().GetErrorState(), TEditPodDialog::kOverlap);
  EXPECT_EQ(Message(), "Error: Pod Mappings Overlap.");
  EXPECT_EQ(Lines().mid(0, 3), (QStringList{"RESET_N *\tPOD 0 0", "WR_N *\tPOD 0 0", "RD_N\tPOD 0 1"}));
  apptest::SavePicture(Dlg(), "io_editpod_overlap.png");

  // Deleting WR_N's pod leaves it without bits: now its size is wrong.
  ClickLine(Dlg().AllSignals, LineOf("WR_N"));
  EXPECT_EQ(Dlg().SignalLabel->text(), "WR_N");
  Click(Dlg().DeleteButton);
  EXPECT_EQ(Map("WR_N"), "");
  EXPECT_EQ(Message(), "Error: Signal Mappings do not match signal sizes.");
  EXPECT_EQ(Lines().mid(0, 2), (QStringList{"RESET_N\tPOD 0 0", "WR_N *\t"}));
  apptest::SavePicture(Dlg(), "io_editpod_size.png");
  // A free bit for it clears marks and message.
  Entry(1, 2, 2);
  Click(Dlg().AddButton);
  EXPECT_EQ(Map("WR_N"), "POD 1 2");
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(Lines().join('\n').contains(" *"));

  // OK closes now and puts the signals in pod order.
  Click(Dlg().findChild<QPushButton*>("IDC_1"));
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_TRUE(TimingDocIsDirty());
  TSigObjList* ordered = GetPodOrderedSignals();
  ASSERT_NE(ordered, nullptr);
  std::string names;
  for (auto* e = ordered->head.next; e != &ordered->tail; e = e->next) names += std::string(e->item->name) + " ";
  EXPECT_EQ(names,
            "RESET_N RD_N ADDR ADDR WR_N $$FillerSignal $$FillerSignal DATA DATA ");
}

TEST_F(PodCommands, MapEmptyFromTheEnteredPositionAndCancelKeepsTheChanges) {
  run->Trigger(40023);
  ClickLine(Dlg().AllSignals, LineOf("RD_N"));
  Click(Dlg().DeleteButton);
  EXPECT_EQ(Map("RD_N"), "");
  ClickLine(Dlg().AllSignals, LineOf("ADDR"));
  Click(Dlg().DeleteButton);
  ClickLine(Dlg().AllSignals, LineOf("ADDR"));
  Click(Dlg().DeleteButton);
  EXPECT_EQ(Map("ADDR"), "");
  // From pod 6 bit 4 on: RD_N there, ADDR split over pods 6 and 7.
  Entry(6, 4, 4);
  Click(Dlg().MapEmptyButton);
  EXPECT_EQ(Map("RD_N"), "POD 6 4");
  EXPECT_EQ(Map("ADDR"), "POD 6 [7:5] POD 7 [4:0]");
  Click(Dlg().findChild<QPushButton*>("IDC_2"));
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_EQ(Map("ADDR"), "POD 6 [7:5] POD 7 [4:0]") << "Cancel undoes nothing";
  EXPECT_TRUE(TimingDocIsDirty()) << "so the changes are not lost on close";
}

TEST_F(PodCommands, ExportAsWritesThePattern) {
  // The first bit's double use does not stop the export.
  int index = 0;
  const std::vector<TDiagramFilter> filters = GetDiagramFilters().ExportFilters();
  for (std::size_t i = 0; i < filters.size(); ++i)
    if (filters[i].script == HP_PATGENBIN) index = static_cast<int>(i) + 1;
  ASSERT_GT(index, 0);
  const std::string out = home.Path() + "/pattern.pgb";
  dialogs.AnswerFile(out, index);
  run->Trigger(208);
  const std::string file = kvtest::ReadFile(out);
  EXPECT_EQ(file.substr(0, file.find("BEGIN\n") + 6),
            "PGBINARY\nCLOCK INTERNAL 50e6\n"
            "LABEL \"RESET_N\" POD 0 0\nLABEL \"WR_N\" POD 0 0\nLABEL \"RD_N\" POD 0 1\n"
            "LABEL \"ADDR\" POD 0 [7:2] POD 1 [1:0]\nLABEL \"DATA\" POD 3 [7:0] POD 4 [3:0]\n"
            "MODE FULL\nORDER \"RESET_N\" \"WR_N\" \"RD_N\" \"ADDR\" \"DATA\"\nDEPTH 4096\nWIDTH 6\nBEGIN\n");
  EXPECT_EQ(file.size(), file.find("BEGIN\n") + 6 + 8 + 4096u * 6);
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

}  // namespace
