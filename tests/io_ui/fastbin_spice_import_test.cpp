// Fast binary and SPICE CSDF files through the running program's File
// Import As: the chosen filter's converter reads the names, the import
// dialog shows them, and Add, Load, OK and Cancel with real clicks put the
// chosen labels and nodes into the diagram and let go of the file.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "app/apptest.h"
#include "document/diagrammanager.h"
#include "io/import/fastbin.h"
#include "io/ui/importdlg.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/dirs.h"
#include "platform/qt/sfttree.h"
#include "support/testutil.h"

namespace {

// Each test starts a fresh program run, queues the answer to the file dialog and only then runs
// the import command, which takes that answer. The import leaves its dialog in the global
// gImportWaveformDlg, which the helpers drive with mouse events on its buttons and tree. Results
// are read back from the rows of the active diagram and from gReader and gSignalLoader, which go
// back to null once the dialog lets go of the file.
enum : int { kImportAs = 213, kFastBinFilter = 9, kCsdfFilter = 23 };

class FastBinSpiceImport : public ::testing::Test {
 protected:
  void SetUp() override { run = std::make_unique<apptest::TProgramRun>(); }
  void TearDown() override { run.reset(); }

  static TImportWaveformDlg& Dlg() { return *gImportWaveformDlg; }
  // Walks from head.next up to the tail sentinel, so a diagram without rows gives "" and two rows
  // give "A,B".
  static std::string RowNames() {
    std::string out;
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      if (!out.empty()) out += ",";
      out += static_cast<const char*>(e->item->name);
    }
    return out;
  }
  static std::vector<std::string> TreeRows() {
    std::vector<std::string> out;
    for (int i = 0; i < Dlg().Tree()->GetCount(); ++i) out.push_back(Dlg().Tree()->GetText(i));
    return out;
  }
  // Ids 1 and 2 are OK and Cancel. A failed ASSERT leaves only this helper: the failure is
  // recorded, but the calling test runs on.
  static void Click(int id) {
    QPushButton* b = Dlg().Ctl<QPushButton>(id);
    ASSERT_TRUE(b && b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Rows count from 0, the root. The item is scrolled into view first because visualItemRect is in
  // viewport coordinates, and a click at an item outside the visible part would miss it.
  static void ClickTreeRow(int row) {
    TSftTree* tree = Dlg().Tree();
    QTreeWidgetItem* item = tree->ItemOf(row);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
  // The answer must be queued before the command, since the file dialog is asked for inside
  // ProcessCommand.
  void Import(const std::string& path, int filter) {
    dialogs.AnswerFile(path, filter);
    ASSERT_TRUE(run->App().ProcessCommand(kImportAs));
    ASSERT_NE(gImportWaveformDlg, nullptr);
    ASSERT_TRUE(Dlg().isVisible());
  }
  static TSignal* Row(const char* name) {
    TSignalObj* r = GetScrSignals()->GetSignal(name);
    return r ? r->ToSignal() : nullptr;
  }
  static void Grab(const char* name) {
    const QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    Dlg().grab().toImage().save(dir + "/" + name);
  }
  static int Events(TSignal* s) {
    int n = 0;
    for (TEventIterator it = s->GetFirstEvent(); it.Valid(); it.GoNext()) ++n;
    return n;
  }

  // The order matters: useHome takes its path from home, and run, created last in SetUp, is gone
  // before the scripted dialogs and the home directory are.
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

}  // namespace

TEST_F(FastBinSpiceImport, FastBinaryLabelsThroughTheDialog) {
  Import(kvtest::DataFile("io/fastbin_two_sets.bin"), kFastBinFilter);
  EXPECT_EQ(TreeRows(), (std::vector<std::string>{"All Signals", "ADDR_BUS", "CLK", "GL", "WIDE", "VOLT", "MSG",
                                                  "NOTHING", "BIG", "CNT", "ADDR2", "DATA", "SIG"}));
  EXPECT_NE(gReader, nullptr);
  // One label, loaded; then the whole file, and OK.
  ClickTreeRow(11);
  // Tree row 11, with the root as 0, is DATA.
  Click(TImportWaveformDlg::IDC_ADD);
  Click(TImportWaveformDlg::IDC_LOAD);
  EXPECT_EQ(RowNames(), "DATA");
  ASSERT_NE(Row("DATA"), nullptr);
  EXPECT_EQ(Events(Row("DATA")), 4) << "loaded alone, it ends at its own last sample";
  ClickTreeRow(0);
  Click(TImportWaveformDlg::IDC_ADD);
  Grab("import_dialog_fastbin.png");
  Click(1);
  EXPECT_FALSE(Dlg().isVisible());
  // DATA leads because Load had already made it a row; the other eleven labels follow in tree
  // order.
  EXPECT_EQ(RowNames(), "DATA,ADDR_BUS,CLK,GL,WIDE,VOLT,MSG,NOTHING,BIG,CNT,ADDR2,SIG");
  EXPECT_EQ(Events(Row("DATA")), 4) << "Load then OK loads a label once";
  EXPECT_EQ(gSignalLoader, nullptr);
  EXPECT_EQ(gReader, nullptr) << "OK lets go of the file";
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(FastBinSpiceImport, CancelLetsGoOfTheFileAndAWrongFileIsRefused) {
  Import(kvtest::DataFile("io/fastbin_axes.bin"), kFastBinFilter);
  EXPECT_EQ(TreeRows(), (std::vector<std::string>{"All Signals", "A", "B"}));
  Click(2);  // Cancel
  EXPECT_EQ(gReader, nullptr);
  EXPECT_EQ(RowNames(), "");

  // A CSDF file under the fast binary filter: the user declines it.
  boxes.Answer(kv::IDNO);
  // Import() is not used here, as it asserts a visible dialog and this file must leave it hidden.
  dialogs.AnswerFile(kvtest::DataFile("io/csdf_wrapped.csd"), kFastBinFilter);
  ASSERT_TRUE(run->App().ProcessCommand(kImportAs));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Invalid File");
  // Dlg() still points to the dialog of the first import: closing hides it but keeps the object.
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_EQ(RowNames(), "");
}

TEST_F(FastBinSpiceImport, SpiceNodesThroughTheDialog) {
  Import(kvtest::DataFile("io/csdf_wrapped.csd"), kCsdfFilter);
  EXPECT_EQ(TreeRows(),
            (std::vector<std::string>{"All Signals", "V(1)", "V(2)", "V(OUT)", "I(VIN)", "V(LONG;NAME)"}));
  Grab("import_dialog_csdf.png");
  // Row 3 is V(OUT), after the root, V(1) and V(2).
  ClickTreeRow(3);
  Click(TImportWaveformDlg::IDC_ADD);
  Click(1);
  EXPECT_EQ(RowNames(), "V(OUT)");
  TSignal* out = Row("V(OUT)");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->GetDrawAnalog());
  // The thresholds are compared as text, so the four-decimal exponent form counts too: 2.5 has to
  // read "2.5000e+00".
  EXPECT_STREQ(out->Props.GetValueOrBlank("HighVoltageThreshold"), "2.5000e+00");
  EXPECT_STREQ(out->Props.GetValueOrBlank("LowVoltageThreshold"), "1.2500e-01");
  EXPECT_EQ(gSignalLoader, nullptr);
}
