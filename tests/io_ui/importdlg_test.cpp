// The import waveform dialog inside the running program: File Import As of
// a VCD through the frame's real menu action opens it; the tree, Add,
// Remove, Load, OK and Cancel work with real clicks; the time range
// fields; the single dialog re-targeted by a second import; and a picture
// of it in test-output.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/apptest.h"
#include "app/commands.h"
#include "app/statusbar.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/import/vcd.h"
#include "io/ui/importdlg.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/dirs.h"
#include "platform/qt/sfttree.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace importdlg_test {

namespace {

enum : int { kImportAs = 213 };

const char* kDump =
    "$date today $end\n$timescale 1ns $end\n"
    "$scope module top $end\n"
    "$var wire 1 ! clk $end\n$var wire 8 \" data [7:0] $end\n"
    "$scope module alu $end\n$var wire 1 # carry $end\n$var wire 4 $ op [3:0] $end\n$upscope $end\n"
    "$scope module regs $end\n$var reg 16 % acc [15:0] $end\n$upscope $end\n"
    "$upscope $end\n$enddefinitions $end\n"
    "#0\n$dumpvars\n0!\nb0 \"\n0#\nb0 $\nb0 %\n$end\n"
    "#10\n1!\nb101 \"\n#20\n0!\n1#\nb1100 $\n#30\n1!\nb1111000011110000 %\n#40\n0!\n#50\n";

class ImportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::WriteFile(work.File("a.vcd"), kDump);
    run = std::make_unique<apptest::TProgramRun>();
  }
  void TearDown() override { run.reset(); }

  static TImportWaveformDlg& Dlg() { return *gImportWaveformDlg; }
  static std::string RowNames() {
    std::string out;
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      if (!out.empty()) out += ",";
      out += static_cast<const char*>(e->item->name);
    }
    return out;
  }
  static std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (int i = 0; i < Dlg().ImportList()->count(); ++i) out.push_back(Dlg().ImportList()->item(i)->text().toStdString());
    return out;
  }
  static QPushButton* Button(int id) { return Dlg().Ctl<QPushButton>(id); }
  static QLineEdit* Field(int id) { return Dlg().Ctl<QLineEdit>(id); }
  static void Click(QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void ClickTreeRow(int row, Qt::KeyboardModifiers mods = {}) {
    TSftTree* tree = Dlg().Tree();
    QTreeWidgetItem* item = tree->ItemOf(row);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, mods, tree->visualItemRect(item).center());
  }
  static void ClickListRow(int row, Qt::KeyboardModifiers mods = {}) {
    QListWidget* list = Dlg().ImportList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
  }
  void Import(const std::string& path) {
    dialogs.AnswerFile(path);
    ASSERT_TRUE(run->App().ProcessCommand(kImportAs));
    ASSERT_NE(gImportWaveformDlg, nullptr);
  }
  static void Grab(QWidget* w, const char* name) {
    const QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    w->grab().toImage().save(dir + "/" + name);
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

TEST_F(ImportDialog, ImportAsOpensTheTreeAndAddRemoveLoadAndOkBuildTheRows) {
  Import(work.File("a.vcd"));
  ASSERT_TRUE(Dlg().isVisible());
  EXPECT_EQ(gSignalLoader, Dlg().GetLoader());
  EXPECT_EQ(RowNames(), "") << "nothing is loaded before the user chose";
  TSftTree* tree = Dlg().Tree();
  ASSERT_EQ(tree->GetCount(), 9);
  // Buses show their bounds; the names of the rows stay as the file gives them.
  const char* names[] = {"All Signals", "top", "clk", "data[7:0]", "alu", "carry", "op[3:0]", "regs", "acc[15:0]"};
  const int levels[] = {0, 1, 2, 2, 2, 3, 3, 2, 3};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(tree->GetText(i), names[i]);
    EXPECT_EQ(tree->GetItemLevel(i), levels[i]) << names[i];
  }
  EXPECT_EQ(Field(TImportWaveformDlg::IDC_START_TIME)->text(), "0");
  EXPECT_EQ(Field(TImportWaveformDlg::IDC_END_TIME)->text(), "END");
  EXPECT_FALSE(Button(TImportWaveformDlg::IDC_LOAD)->isEnabled());
  EXPECT_FALSE(Button(1)->isEnabled());
  EXPECT_FALSE(Button(TImportWaveformDlg::IDC_REMOVE)->isEnabled());

  // The root is selected: Add takes every signal of the file once.
  EXPECT_EQ(tree->GetCurSel(), 0);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"top.clk", "top.data", "top.alu.carry", "top.alu.op", "top.regs.acc"}));
  EXPECT_FALSE(Button(TImportWaveformDlg::IDC_ADD)->isEnabled());
  // A scope whose signals are all listed adds nothing.
  tree->Expand(0, true, true);
  ClickTreeRow(4);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  EXPECT_EQ(Listed().size(), 5u);

  // Entries 1 and 3 (0-based) go from the list and from the loader's choice.
  ClickListRow(1);
  ClickListRow(3, Qt::ControlModifier);
  Click(Button(TImportWaveformDlg::IDC_REMOVE));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"top.clk", "top.alu.carry", "top.regs.acc"}));
  EXPECT_EQ(Dlg().GetLoader()->ChosenSignals.getItemsInContainer(), 3);
  EXPECT_FALSE(Button(TImportWaveformDlg::IDC_REMOVE)->isEnabled());

  Click(Button(TImportWaveformDlg::IDC_LOAD));
  EXPECT_TRUE(Dlg().isVisible()) << "Load keeps the dialog open";
  EXPECT_EQ(RowNames(), "top.clk,top.alu.carry,top.regs.acc");
  // Adding data afterwards and OK load only what is new.
  ClickTreeRow(3);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_EQ(gSignalLoader, nullptr) << "OK frees the loader";
  EXPECT_EQ(RowNames(), "top.clk,top.alu.carry,top.regs.acc,top.data");
  TSignal* clk = GetScrSignals()->GetSignal("top.clk")->ToSignal();
  int events = 0;
  for (TEventIterator it = clk->GetFirstEvent(); it.Valid(); it.GoNext()) ++events;
  EXPECT_EQ(events, 5) << "Load then OK closes the row once";
  EXPECT_TRUE(boxes.Shown().empty());
}

// After the import the status bar no longer tells of the file being read,
// and the window shows the imported data (the dump ends at 50 ns) rather
// than the span the empty diagram showed.
TEST_F(ImportDialog, AfterTheImportTheStatusBarIsFreeAndTheWindowShowsTheData) {
  Import(work.File("a.vcd"));
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  EXPECT_EQ(RowNames(), "top.clk,top.data,top.alu.carry,top.alu.op,top.regs.acc");
  auto* bar = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->MessagePane()->text().toStdString(), "");
  double from = -1, to = -1;
  TDrawWndCore* draw = GetDrawWnd();
  ASSERT_NE(draw, nullptr);
  ASSERT_TRUE(draw->GetShownTimeRange(from, to));
  EXPECT_NEAR(from, 0.0, 1.0);
  EXPECT_NEAR(to, 50.0, 5.0);
  Grab(&run->Frame(), "import_vcd_zoomed.png");
}

// Edit > Undo after an import takes the whole import back in one step named
// after it (the file's time scale and the zoom to the data are no steps of
// their own), and Redo brings it back.
TEST_F(ImportDialog, EditUndoTakesTheWholeImportBackInOneStep) {
  EXPECT_FALSE(run->Enabled(CM_UNDO));
  Import(work.File("a.vcd"));
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  ASSERT_EQ(RowNames(), "top.clk,top.data,top.alu.carry,top.alu.op,top.regs.acc");
  EXPECT_EQ(run->Text(CM_UNDO).toStdString(), "Undo Import");
  EXPECT_TRUE(TimingDocIsDirty()) << "closing the diagram now asks whether to save the imported rows";
  run->Trigger(CM_UNDO);
  EXPECT_EQ(RowNames(), "");
  EXPECT_FALSE(run->Enabled(CM_UNDO)) << "the import was the only step";
  EXPECT_EQ(run->Text(CM_REDO).toStdString(), "Redo Import");
  run->Trigger(CM_REDO);
  EXPECT_EQ(RowNames(), "top.clk,top.data,top.alu.carry,top.alu.op,top.regs.acc");
  int events = 0;
  for (TEventIterator it = GetScrSignals()->GetSignal("top.clk")->ToSignal()->GetFirstEvent(); it.Valid(); it.GoNext())
    ++events;
  EXPECT_EQ(events, 5);
  Grab(&run->Frame(), "import_vcd_redone.png");
  // Load and then OK are two loads, two steps.
  run->Trigger(CM_UNDO);
  Import(work.File("a.vcd"));
  Dlg().Tree()->Expand(0, true, true);
  ClickTreeRow(2);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(TImportWaveformDlg::IDC_LOAD));
  ClickTreeRow(3);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  EXPECT_EQ(RowNames(), "top.clk,top.data");
  run->Trigger(CM_UNDO);
  EXPECT_EQ(RowNames(), "top.clk");
  run->Trigger(CM_UNDO);
  EXPECT_EQ(RowNames(), "");
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

// An import larger than the undo buffer is still one step that Undo takes
// back, with no warning that the diagram is too large for undo; only Redo
// has nothing to go back to.
TEST_F(ImportDialog, ALargeImportIsUndoneWithoutAWarning) {
  std::string dump =
      "$timescale 1ps $end\n$scope module tb $end\n$var reg 1 ! clk $end\n$var reg 32 \" count [31:0] $end\n"
      "$upscope $end\n$enddefinitions $end\n#0\n0!\nb0 \"\n";
  for (int i = 1; i <= 40000; ++i) {
    dump += "#" + std::to_string(10 * i) + "\n" + (i % 2 ? "1!" : "0!") + "\nb";
    for (int b = 31; b >= 0; --b) dump += ((i * 2654435761u) >> b) & 1 ? '1' : '0';
    dump += " \"\n";
  }
  kvtest::WriteFile(work.File("big.vcd"), dump);
  Import(work.File("big.vcd"));
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  ASSERT_EQ(RowNames(), "tb.clk,tb.count");
  EXPECT_EQ(run->Text(CM_UNDO).toStdString(), "Undo Import");
  EXPECT_TRUE(TimingDocIsDirty()) << "closing the diagram now asks whether to save the imported rows";
  run->Trigger(CM_UNDO);
  EXPECT_EQ(RowNames(), "");
  EXPECT_FALSE(run->Enabled(CM_REDO)) << "the imported diagram did not fit the buffer";
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  // Undo stays on: the next import and its undo work as before.
  Import(work.File("a.vcd"));
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  run->Trigger(CM_UNDO);
  EXPECT_EQ(RowNames(), "");
  EXPECT_TRUE(run->Enabled(CM_REDO));
}

TEST_F(ImportDialog, CancelAfterLoadKeepsTheRowsAndAnotherImportRetargetsTheDialog) {
  Import(work.File("a.vcd"));
  Dlg().Tree()->Expand(0, true, true);
  ClickTreeRow(2);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(TImportWaveformDlg::IDC_LOAD));
  EXPECT_EQ(RowNames(), "top.clk");
  Click(Dlg().Ctl<QPushButton>(2));
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_EQ(gSignalLoader, nullptr);
  EXPECT_EQ(RowNames(), "top.clk") << "Cancel keeps what Load put in";

  // A second import while the dialog is open cancels the first one.
  kvtest::WriteFile(work.File("b.vcd"), "$var wire 1 ! only $end\n$enddefinitions $end\n#0\n1!\n#5\n");
  Import(work.File("a.vcd"));
  TSignalLoader* first = Dlg().GetLoader();
  Import(work.File("b.vcd"));
  EXPECT_NE(Dlg().GetLoader(), first);
  ASSERT_EQ(Dlg().Tree()->GetCount(), 2);
  EXPECT_EQ(Dlg().Tree()->GetText(1), "only");
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  EXPECT_EQ(RowNames(), "only");
}

TEST_F(ImportDialog, TheTimeRangeFieldsKeepEndAndRefuseTextThatIsNoTime) {
  Import(work.File("a.vcd"));
  TTimingDiagramDocument* doc = GetTimingDocument();
  Click(Button(TImportWaveformDlg::IDC_ADD));
  // "end" in lower case is no end marker, and no time either.
  Field(TImportWaveformDlg::IDC_END_TIME)->setText("end");
  Click(Button(1));
  EXPECT_TRUE(Dlg().isVisible()) << "the dialog stays open";
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "The import end time \"end\" is not a time (or END).");
  EXPECT_EQ(doc->ImportEndTime, kImportEndOfTime);
  EXPECT_EQ(RowNames(), "");

  Field(TImportWaveformDlg::IDC_START_TIME)->setText("15");
  Field(TImportWaveformDlg::IDC_END_TIME)->setText("35");
  Click(Button(1));
  EXPECT_FALSE(Dlg().isVisible());
  EXPECT_EQ(GetOptions()->GetDisplayTimeUnit(), TU_ns);
  const double factor = GetOptions()->GetBaseTimeUnit() == TU_ns ? 1.0 : 1000.0;
  EXPECT_EQ(doc->ImportStartTime, 15 * factor);
  EXPECT_EQ(doc->ImportEndTime, 35 * factor);
  TSignal* clk = GetScrSignals()->GetSignal("top.clk")->ToSignal();
  EXPECT_EQ(clk->GetLastEvent().GetMinTime(), 35 * factor) << "closed at the end of the range";

  // The next dialog shows the range; END goes back to the end of time.
  Import(work.File("a.vcd"));
  EXPECT_EQ(Field(TImportWaveformDlg::IDC_START_TIME)->text(), "15");
  EXPECT_EQ(Field(TImportWaveformDlg::IDC_END_TIME)->text(), "35");
  Field(TImportWaveformDlg::IDC_START_TIME)->setText("0");
  Field(TImportWaveformDlg::IDC_END_TIME)->setText("END");
  Click(Dlg().Ctl<QPushButton>(2));
  EXPECT_EQ(doc->ImportStartTime, 0.0);
  EXPECT_EQ(doc->ImportEndTime, kImportEndOfTime) << "Cancel keeps the range typed";
}

// A loader over a generated tree of n leaves, not read from any file.
class TTreeLoader : public TSignalLoader {
 public:
  explicit TTreeLoader(int leaves) {
    for (int i = 0; i < leaves; ++i) {
      auto* s = new TSignal(("s" + std::to_string(i)).c_str(), 'X');
      auto* n = new TSignalNode(s);
      n->SetName(s->name);
      Root.AddChildNode(n);
    }
  }
  void LoadSelectedSignals(TSigList* list) override {
    for (auto* e = list->head.next; e != &list->tail; e = e->next)
      if (!WasLoaded(e->item)) AddLoadedRow(e->item);
  }
};

TEST_F(ImportDialog, RowHeaderWidthsAndSignalsThatAreRowsAlready) {
  auto* small = new TTreeLoader(149);  // 150 nodes with the root
  CreateImportWaveformDlg(nullptr, small);
  EXPECT_EQ(Dlg().Tree()->GetRowHeaderWidth(), 28);
  CreateImportWaveformDlg(nullptr, new TTreeLoader(1199));
  EXPECT_EQ(Dlg().Tree()->GetRowHeaderWidth(), 36);
  CancelImportWaveformDlg();

  auto* loader = new TTreeLoader(3);
  TSignal* second = loader->Root.GetFirstChild()->GetNextSibling()->GetSignal();
  loader->AddLoadedRow(second);
  CreateImportWaveformDlg(nullptr, loader);
  EXPECT_EQ(Listed(), std::vector<std::string>{"s1"}) << "a row of the diagram that is in the tree starts out chosen";
  EXPECT_TRUE(Button(1)->isEnabled());
  EXPECT_TRUE(IsInAvailableSigList(&loader->Root, second));
  TSignal stranger("x", 'X');
  EXPECT_FALSE(IsInAvailableSigList(&loader->Root, &stranger));
  CancelImportWaveformDlg();
  EXPECT_EQ(RowNames(), "s1");
}

TEST_F(ImportDialog, PictureOfTheDialogWithItsIndentedTree) {
  Import(work.File("a.vcd"));
  Dlg().Tree()->Expand(0, true, true);
  ClickTreeRow(4);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  ClickTreeRow(2);
  Click(Button(TImportWaveformDlg::IDC_ADD));
  ClickTreeRow(7);
  Dlg().resize(Dlg().sizeHint());
  QApplication::processEvents();
  Grab(&Dlg(), "import_waveform_dialog.png");
  // The tree indents each level further.
  TSftTree* tree = Dlg().Tree();
  const int x1 = tree->visualItemRect(tree->ItemOf(1)).left();
  const int x2 = tree->visualItemRect(tree->ItemOf(2)).left();
  const int x5 = tree->visualItemRect(tree->ItemOf(5)).left();
  EXPECT_LT(x1, x2);
  EXPECT_LT(x2, x5);
  Click(Dlg().Ctl<QPushButton>(2));
}

// A deep hierarchy's long names are not cut at the tree's edge: the tree
// scrolls to them, opened scope by scope or all at once.
TEST_F(ImportDialog, LongNamesInTheTreeScrollInsteadOfBeingCut) {
  kvtest::WriteFile(work.File("long.vcd"),
                    "$timescale 1ps $end\n$scope module tb $end\n$scope module u_dut $end\n"
                    "$scope module u_axi_interconnect_crossbar $end\n"
                    "$var wire 64 ! m_axi_awaddr_channel_0 [63:0] $end\n$upscope $end\n$upscope $end\n$upscope $end\n"
                    "$enddefinitions $end\n#0\nb0 !\n#100\nb1010 !\n#200\n");
  Import(work.File("long.vcd"));
  Dlg().show();
  TSftTree* tree = Dlg().Tree();
  ASSERT_EQ(tree->GetText(4), "m_axi_awaddr_channel_0[63:0]");
  for (bool all : {false, true}) {
    if (all) {
      tree->collapseAll();
      tree->Expand(0, true, true);
    } else {
      for (int row = 1; row <= 3; ++row) tree->ItemOf(row)->setExpanded(true);
    }
    QApplication::processEvents();
    QTreeWidgetItem* item = tree->ItemOf(4);
    ASSERT_FALSE(item->isHidden());
    const int textEnd = tree->visualItemRect(item).left() + tree->fontMetrics().horizontalAdvance(item->text(0));
    EXPECT_GT(tree->columnWidth(0), tree->viewport()->width()) << all;
    EXPECT_GE(tree->columnWidth(0), textEnd) << all;
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0) << all;
  }
  Grab(&Dlg(), "import_dialog_long_names.png");
  Click(Dlg().Ctl<QPushButton>(2));
}

// While a large dump is read the windows paint: a window that waits to be
// painted (as one uncovered by another does) is painted during the read,
// not after it, while a timer that is due waits for the import to end.
TEST_F(ImportDialog, WindowsPaintWhileALargeDumpIsRead) {
  std::string dump = "$timescale 1ns $end\n$scope module top $end\n";
  for (int i = 0; i < 450; ++i)
    dump += "$var wire 1 " + std::string(1, static_cast<char>('!' + i % 90)) + std::string(1, static_cast<char>('!' + i / 90)) +
            " s" + std::to_string(i) + " $end\n";
  dump += "$upscope $end\n$enddefinitions $end\n#0\n";
  kvtest::WriteFile(work.File("big.vcd"), dump);
  auto reading = [] { return gSignalLoader != nullptr && !(gImportWaveformDlg && gImportWaveformDlg->isVisible()); };
  struct TPaints : QObject {
    std::function<bool()> reading;
    int during = 0, after = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++(reading() ? during : after);
      return false;
    }
  } paints;
  paints.reading = reading;
  QWidget other;
  other.resize(200, 100);
  other.show();
  QApplication::processEvents();
  other.installEventFilter(&paints);
  other.update();  // uncovered: it waits to be painted
  QTimer due;
  due.setInterval(0);
  int timersDuring = 0;
  QObject::connect(&due, &QTimer::timeout, [&] { timersDuring += reading(); });
  due.start();
  Import(work.File("big.vcd"));
  due.stop();
  EXPECT_GT(paints.during, 0) << "painted while the file was read";
  EXPECT_EQ(timersDuring, 0) << "nothing but painting ran in the middle of the read";
  EXPECT_TRUE(Dlg().isVisible());
  EXPECT_EQ(Dlg().Tree()->GetCount(), 452);
  Click(Dlg().Ctl<QPushButton>(2));
}

// What a user sees of the values simulators write beyond 0, 1, x and z: a
// string row shows its texts, a scalar don't-care its "-", a bus with a run
// of unknown bits that is no whole digit its bits, a real its numbers.
TEST_F(ImportDialog, PictureOfStringsDontCaresAndUnknownBits) {
  kvtest::WriteFile(work.File("q.vcd"),
                    "$timescale 1ns $end\n$scope module $end\n$scope module tb $end\n"
                    "$var string 0 ! state $end\n$var reg 1 \" d $end\n$var reg 8 # bus [7:0] $end\n"
                    "$var real 64 $ vin $end\n$upscope $end\n$upscope $end\n$enddefinitions $end\n"
                    "#0\nsIDLE !\n-\"\nb00000000 #\nr0 $\n#10\nsRUN !\n1\"\nb00xxxx00 #\nr1.25 $\n"
                    "#20\nsDONE !\n-\"\nbxxxx0101 #\nr3.3 $\n#30\ns !\n0\"\nb01010101 #\nr0.5 $\n#40\n");
  Import(work.File("q.vcd"));
  // The scope without a name is a row a user can see and pick; a string and
  // a real show no bus bounds, though the file gives them 0 and 64 bits.
  std::vector<std::string> texts;
  for (int i = 0; i < Dlg().Tree()->GetCount(); ++i) texts.push_back(Dlg().Tree()->GetText(i));
  EXPECT_EQ(texts, (std::vector<std::string>{"All Signals", "(unnamed)", "tb", "state", "d", "bus[7:0]", "vin"}));
  Click(Button(TImportWaveformDlg::IDC_ADD));
  Click(Button(1));
  EXPECT_EQ(RowNames(), "tb.state,tb.d,tb.bus,tb.vin");
  Grab(&run->Frame(), "import_vcd_strings_and_unknown_bits.png");
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace importdlg_test
