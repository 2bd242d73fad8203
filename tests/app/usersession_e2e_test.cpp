// A hardware engineer's session through the program's menus on files of
// his own: one project built and run, then another opened in its place.
// Each story starts the program as main starts it and drives it through
// menus, dialogs and message boxes only.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "io/ui/importdlg.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "simulator/backend.h"
#include "view/ui/dgmwindow.h"

namespace usersession_e2e {

using apptest::TProgramRun;

std::string LogTabText() {
  TReportWindow* w = GetReportWnd();
  auto* tab = w ? dynamic_cast<QPlainTextEdit*>(w->SimLogTab ? w->SimLogTab->Window() : nullptr) : nullptr;
  return tab ? tab->toPlainText().toStdString() : std::string();
}

// The names of the rows of the diagram in front.
std::vector<std::string> RowNames() {
  std::vector<std::string> names;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  for (auto* e = rows ? rows->head.next : nullptr; rows && e != &rows->tail; e = e->next)
    if (e->item) names.push_back(e->item->GetHashKey());
  return names;
}

const char* const kCounterBench =
    "`timescale 1ns/1ps\n"
    "module cnt_tb;\n"
    "  reg clk, rst;\n"
    "  reg [3:0] q;\n"
    "  always #5 clk = ~clk;\n"
    "  always @(posedge clk) if (rst) q <= 0; else q <= q + 1;\n"
    "  initial begin\n"
    "    clk = 0; rst = 1;\n"
    "    #12 rst = 0;\n"
    "    #50 $display(\"q=%0d at %t\", q, $time);\n"
    "    $finish;\n"
    "  end\n"
    "endmodule\n";

class UserSession : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(dir.Path()); }
  void TearDown() override { std::filesystem::current_path(old); }

  bool WaitForRunEnd() {
    return QTest::qWaitFor([] { return GetSimulator()->GetRunState() != kSimRunning; }, 20000);
  }

  std::filesystem::path old = std::filesystem::current_path();
  kvtest::TTempDir dir;
  apptest::THome home{dir.Path()};
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
};

// The rows a Build of one project put into its scratch diagram belong to
// that design: a project opened in its place (the scratch diagram closed
// unsaved) builds its own diagram with its own rows and no others, and its
// log names no net of the design closed.
TEST_F(UserSession, AProjectOpenedAfterAnotherBuildsWithNoRowOfTheFirstDesign) {
  std::filesystem::create_directories(dir.File("first"));
  std::filesystem::create_directories(dir.File("counter"));
  kvtest::WriteFile(dir.File("first/cnt.v"), kCounterBench);
  for (const char* f : {"counter.hpj", "counter.v", "counter_test.v", "tbench.v", "counter_waves.tim"})
    std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/counter/" + f, dir.File(std::string("counter/") + f));
  const std::string waves = kvtest::ReadFile(dir.File("counter/counter_waves.tim"));

  TProgramRun run;
  run.Trigger(272);  // New Project
  dialogs.AnswerFile(dir.File("first/cnt.v"));
  run.Trigger(276);  // Add Files
  run.Trigger(336);  // Build
  ASSERT_EQ(GetSimulator()->GetRunState(), kSimBuilt) << LogTabText();
  run.Trigger(337);  // Run
  ASSERT_TRUE(WaitForRunEnd());
  ASSERT_EQ(GetSimulator()->GetRunState(), kSimGood) << LogTabText();

  // Open Project: the project is not saved, the text files are closed, the
  // scratch diagram is not saved.
  boxes.Answer(kv::IDNO);
  boxes.Answer(kv::IDYES);
  boxes.Answer(kv::IDNO);
  dialogs.AnswerFile(dir.File("counter/counter.hpj"));
  run.Trigger(273);  // Open Project
  run.Trigger(336);  // Build
  ASSERT_EQ(GetSimulator()->GetRunState(), kSimBuilt) << LogTabText();
  run.Trigger(337);  // Run
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood) << LogTabText();

  const std::string log = LogTabText();
  EXPECT_EQ(log.find("cnt_tb"), std::string::npos) << log;
  for (const std::string& name : RowNames()) EXPECT_EQ(name.find("cnt_tb"), std::string::npos) << name;
  EXPECT_NE(log.find("final count =  4"), std::string::npos) << log;
  // The example's own file is as it was: only a Save writes it.
  EXPECT_EQ(kvtest::ReadFile(dir.File("counter/counter_waves.tim")), waves);
}

// A dump as Icarus writes it, long enough that its read shows its progress.
void WriteLongDump(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "$date\n\tWed Dec 30 07:30:42 2026\n$end\n$version\n\tIcarus Verilog\n$end\n$timescale\n\t1ps\n$end\n"
         "$scope module big $end\n$var reg 1 ! clk $end\n$var reg 8 \" a [7:0] $end\n$upscope $end\n"
         "$enddefinitions $end\n#0\n$dumpvars\n0!\nb0 \"\n$end\n";
  for (int t = 1; t <= 40000; ++t) {
    out << '#' << t * 1000 << "\n" << (t & 1) << "!\n";
    if (t % 2 == 0) {
      out << 'b';
      for (int b = 7; b >= 0; --b) out << ((t >> (b + 1)) & 1);
      out << " \"\n";
    }
  }
}

// Stops the read from its progress window, as the user's Escape does.
class TEscapeOnProgress : public QObject {
 public:
  TEscapeOnProgress() { qApp->installEventFilter(this); }
  ~TEscapeOnProgress() override { qApp->removeEventFilter(this); }
  bool seen = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || seen || o->objectName() != "ImportProgress") return false;
    seen = true;
    QCoreApplication::postEvent(o, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    return false;
  }
};

class ImportInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KELVANE_PROGRESS_AFTER_MS", "0", 1);
    std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", diagram);
    WriteLongDump(dump);
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(diagram)});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    rows = RowNames();
    ASSERT_FALSE(rows.empty());
  }
  void TearDown() override {
    run.reset();
    ::unsetenv("KELVANE_PROGRESS_AFTER_MS");
  }
  // File > Import As on the dump: the dialog lists its variables.
  void ImportAs() {
    dialogs.AnswerFile(dump);
    run->Trigger(213);  // Import As
    ASSERT_NE(gImportWaveformDlg, nullptr);
    ASSERT_TRUE(gImportWaveformDlg->isVisible());
  }
  // The diagram in the window is the one opened, as it was.
  void ExpectTheDiagramBack(const char* picture) {
    EXPECT_EQ(RowNames(), rows);
    ASSERT_NE(GetDgmView(), nullptr);
    EXPECT_EQ(std::filesystem::path(GetDgmView()->TimFile), std::filesystem::path(diagram));
    EXPECT_FALSE(TimingDocIsDirty());
    EXPECT_EQ(kvtest::ReadFile(diagram), kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
    apptest::SavePicture(run->Frame(), picture);
  }

  kvtest::TTempDir work;
  apptest::THome home{work.Path()};
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  std::string diagram = work.File("mine.tim");
  std::string dump = work.File("long.vcd");
  std::unique_ptr<TProgramRun> run;
  std::vector<std::string> rows;
};

// Import As in place of the diagram on screen, given up before anything
// of the dump came in (Cancel in the dialog of its variables, or the read
// stopped from its progress): the diagram that was there is there again,
// with its name, and the status bar's word for it holds.
TEST_F(ImportInPlace, AnImportGivenUpBeforeAnyRowCameInLeavesTheDiagramThatWasThere) {
  ImportAs();
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(2), Qt::LeftButton);  // Cancel
  QApplication::processEvents();
  ExpectTheDiagramBack("usersession_import_cancelled.png");

  ImportAs();
  TEscapeOnProgress escape;
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(1), Qt::LeftButton);  // OK
  QApplication::processEvents();
  ASSERT_TRUE(escape.seen) << "the progress came up";
  ExpectTheDiagramBack("usersession_import_stopped.png");
  EXPECT_TRUE(boxes.Shown().empty());
}

// The same after a row was added and "Save changes?" answered No: the
// edit was to go for the dump, which never came; it is back, still
// unsaved, so that closing the diagram asks again.
TEST_F(ImportInPlace, AnEditDeclinedForAnImportGivenUpIsBackUnsaved) {
  run->Trigger(50);  // Add Signal
  QApplication::processEvents();
  const std::vector<std::string> edited = RowNames();
  ASSERT_EQ(edited.size(), rows.size() + 1);
  ASSERT_TRUE(TimingDocIsDirty());
  boxes.Answer(kv::IDNO);
  ImportAs();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("Save changes?"), std::string::npos) << boxes.Shown()[0].text;
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(2), Qt::LeftButton);  // Cancel
  QApplication::processEvents();
  EXPECT_EQ(RowNames(), edited);
  EXPECT_EQ(std::filesystem::path(GetDgmView()->TimFile), std::filesystem::path(diagram));
  EXPECT_TRUE(TimingDocIsDirty());

  // Declined again, and the read stopped from its progress.
  boxes.Answer(kv::IDNO);
  ImportAs();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  TEscapeOnProgress escape;
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
  QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(1), Qt::LeftButton);  // OK
  QApplication::processEvents();
  ASSERT_TRUE(escape.seen) << "the progress came up";
  EXPECT_EQ(RowNames(), edited);
  EXPECT_EQ(std::filesystem::path(GetDgmView()->TimFile), std::filesystem::path(diagram));
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(kvtest::ReadFile(diagram), kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
}

// The same on the diagram a project's Run filled: its rows watch the
// design, and the diagram it was is back unsaved after each.
TEST_F(ImportInPlace, TheDiagramOfARunIsBackUnsavedAfterAnImportGivenUp) {
  std::filesystem::create_directories(work.File("counter"));
  for (const char* f : {"counter.hpj", "counter.v", "counter_test.v", "tbench.v", "counter_waves.tim"})
    std::filesystem::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/counter/" + f, work.File(std::string("counter/") + f));
  dialogs.AnswerFile(work.File("counter/counter.hpj"));
  run->Trigger(273);  // Open Project
  run->Trigger(336);  // Build
  run->Trigger(337);  // Run
  ASSERT_TRUE(QTest::qWaitFor([] { return GetSimulator()->GetRunState() != kSimRunning; }, 20000));
  ASSERT_EQ(GetSimulator()->GetRunState(), kSimGood);
  const std::vector<std::string> ran = RowNames();
  ASSERT_TRUE(TimingDocIsDirty());
  for (const bool stop : {false, true, true}) {
    SCOPED_TRACE(stop ? "stopped" : "cancelled");
    boxes.Clear();
    boxes.Answer(kv::IDNO);
    ImportAs();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    if (stop) {
      TEscapeOnProgress escape;
      QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
      QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(1), Qt::LeftButton);  // OK
      QApplication::processEvents();
      ASSERT_TRUE(escape.seen) << "the progress came up";
    } else {
      QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(2), Qt::LeftButton);  // Cancel
    }
    QApplication::processEvents();
    EXPECT_EQ(RowNames(), ran);
    EXPECT_TRUE(TimingDocIsDirty());
  }
}

}  // namespace usersession_e2e
