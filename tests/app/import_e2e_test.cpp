// File > Import As of a waveform dump as a user meets it: the import zooms
// onto the data without a zoom error, starts no simulation and leaves the
// diagram in front, the save question a second import asks names the file
// that its Yes writes, the dumps Icarus and GHDL write come in row for
// row, and a long import can be stopped from its progress window or by the
// main window's close box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>

#include "app/apptest.h"
#include "app/mainframe.h"
#include "app/statusbar.h"
#include "app/waves.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "io/ui/importdlg.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "project/simproject.h"
#include "simulator/verilogsim.h"
#include "platform/qt/sfttree.h"
#include "support/testutil.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

namespace import_e2e_test {

namespace fs = std::filesystem;

namespace {

enum : int { kExportAs = 208, kImportAs = 213 };

// A dump of a few nanoseconds: narrower than the window at the closest zoom.
const char* kShortDump =
    "$date today $end\n$version sim 1.0 $end\n$timescale 1ns $end\n"
    "$scope module top $end\n$var wire 1 ! clk $end\n$upscope $end\n$enddefinitions $end\n"
    "#0\n$dumpvars\n0!\n$end\n#2\n1!\n#4\n0!\n";

// A dump as Icarus Verilog writes one: a few hundred variables, each time
// step changing a clock and a counter of every group.  Large enough that
// its loading lasts well beyond the moment the progress window comes up.
void WriteLargeDump(const std::string& path, int vars, int steps) {
  std::ofstream out(path, std::ios::binary);
  out << "$date\n\tTue Dec 29 10:00:00 2026\n$end\n$version\n\tIcarus Verilog\n$end\n"
         "$timescale\n\t1ps\n$end\n$scope module tb $end\n";
  auto code = [](int i) {
    std::string c;
    do {
      c += static_cast<char>(33 + i % 94);
      i /= 94;
    } while (i > 0);
    return c;
  };
  for (int i = 0; i < vars; ++i) out << "$var reg 8 " << code(i) << " r" << i << " [7:0] $end\n";
  out << "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
  for (int i = 0; i < vars; ++i) out << "b0 " << code(i) << "\n";
  out << "$end\n";
  std::string bits;
  for (int t = 1; t <= steps; ++t) {
    out << '#' << t * 10 << '\n';
    for (int i = 0; i < vars; ++i) {
      const int v = (t + i) & 255;
      bits.clear();
      for (int b = 7; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
      out << 'b' << bits << ' ' << code(i) << '\n';
    }
  }
}

// A logic analyzer's fast binary file of one data set: labels of 16-bit
// states, samples at a period of 10 ps, as the fast binary layout has them
// (big-endian values between text lines).
void WriteFastBinary(const std::string& path, int labels, int samples) {
  std::ofstream out(path, std::ios::binary);
  out << "HPLogic_Fast_Binary_Format_Data_File\n1 0\n3 1 2 3\n7 8\n1\n" << labels << "\n";
  for (int l = 0; l < labels; ++l) {
    out << l + 1 << "\n`BUS" << l << "`\nStates\nIntegralArray<unsigned16>\n" << 101 + l << "\n" << samples
        << "\nArray of 16-bit elements\n";
    for (int i = 0; i < samples; ++i) {
      const int v = (i / (l + 1)) & 0xFFFF;
      out.put(static_cast<char>(v >> 8));
      out.put(static_cast<char>(v & 255));
    }
    out << "\n0\n1 9\n";
  }
  out << "Periodic\n" << samples << " 0\n1000 10\n1 77\nTimeCorrelationInfo\n1 2 500\nStateCorrelationInfo 0\n0 0\n"
         "`data set trailer`\n0 0\n0\n0\n0\n0\n";
}

// The window manager's close box of a top-level window: the window system
// asks the window to close.  Qt hands that request to a window only when
// no modal window blocks it (a modal window's parent gets no close).
void ClickCloseBox(QWidget& window) {
  QWindow* handle = window.windowHandle();
  ASSERT_NE(handle, nullptr);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window && w->isVisible() && w->isModal()) return;
  QCloseEvent close;
  QCoreApplication::sendEvent(handle, &close);
}

// The user's answer to the progress window as soon as it is up: Escape,
// a click on its Cancel button, or the main window's close box.
class TAnswerProgress : public QObject {
 public:
  enum TAnswer { kEscape, kCancel, kCloseBox };
  explicit TAnswerProgress(bool escape) : fAnswer(escape ? kEscape : kCancel) {}
  explicit TAnswerProgress(TAnswer answer) : fAnswer(answer) {}
  // From now on: the window of the load that OK starts, not of the scan before.
  void Arm() { qApp->installEventFilter(this); }
  ~TAnswerProgress() override { qApp->removeEventFilter(this); }
  bool seen = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || seen || o->objectName() != "ImportProgress") return false;
    seen = true;
    auto* w = static_cast<QWidget*>(o);
    apptest::SavePicture(*w, "import_progress.png");
    if (fAnswer == kEscape) {
      QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    } else if (fAnswer == kCancel) {
      auto* cancel = w->findChild<QPushButton*>("IDCANCEL");
      EXPECT_NE(cancel, nullptr);
      if (cancel) QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
    } else {
      QMetaObject::invokeMethod(qApp, [] { ClickCloseBox(*gMainWindow); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  TAnswer fAnswer;
};

class ImportE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The imports here are short, on a fast machine shorter than the time
    // a read takes before its progress comes up: it comes up at once.
    ::setenv("KELVANE_PROGRESS_AFTER_MS", "0", 1);
    run = std::make_unique<apptest::TProgramRun>();
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
  }
  void TearDown() override {
    run.reset();
    ::unsetenv("KELVANE_PROGRESS_AFTER_MS");
  }

  static TImportWaveformDlg& Dlg() { return *gImportWaveformDlg; }
  // File > Import As on the file, then Add on the whole tree and OK; load
// answers the progress of the load that OK starts.
  void ImportAll(const std::string& path, TAnswerProgress* load = nullptr) {
    dialogs.AnswerFile(path);
    run->Trigger(kImportAs);
    ASSERT_NE(gImportWaveformDlg, nullptr);
    ASSERT_TRUE(Dlg().isVisible());
    if (load) load->Arm();
    QTest::mouseClick(Dlg().Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
    QTest::mouseClick(Dlg().Ctl<QPushButton>(1), Qt::LeftButton);
    QApplication::processEvents();
  }
  // After an import of path stopped by the user: no row of it and no
  // message box are left (the rows are those of the diagram it replaced),
  // the status bar says so, the progress window is gone and no step can be
  // undone; the frame's picture is saved as picture.
  void ExpectStopped(const std::string& path, const char* picture, int rowsBefore = 0) {
    EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), rowsBefore) << "no row of the stopped load is left";
    EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
    auto* status = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->MessagePane()->text().toStdString(),
              "The import of " + path + " was stopped; the diagram is as it was before.");
    QWidget* progress = run->Frame().findChild<QWidget*>("ImportProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(TimingDocIsUndoEnabled()) << "a stopped import is no step to undo";
    apptest::SavePicture(run->Frame(), picture);
  }
  static std::string Texts(const kv::TScriptedMessageBoxes& b) {
    std::string out;
    for (const auto& m : b.Shown()) out += m.caption + ": " + m.text + "\n";
    return out;
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

}  // namespace

TEST_F(ImportE2E, AShortDumpStopsAtTheClosestZoomWithoutAZoomError) {
  const std::string path = work.File("short.vcd");
  kvtest::WriteFile(path, kShortDump);
  ImportAll(path);
  ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 1);
  EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
  double perPixel = 0;
  GetDgmView()->DrawWnd->Core().GetZoomLevel(&perPixel);
  EXPECT_DOUBLE_EQ(perPixel, 1.0 / 64.0) << "the closest zoom";
  apptest::SavePicture(run->Frame(), "import_short_dump.png");

  // The user's own zoom past the limit still hears of it.
  boxes.Clear();
  GetDgmView()->DrawWnd->Core().ZoomStartEnd(0, 1, true);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Maximum Zoom In.");
}

// The imported rows are what the dump recorded: nothing simulates them
// unless the user asks, and no window covers them, neither in a program
// just started nor with the shipped Verilog project open, whose window
// was in front.
TEST_F(ImportE2E, AnImportStartsNoSimulationAndLeavesTheDiagramInFront) {
  for (const auto& f : fs::directory_iterator(fs::path(KV_SOURCE_DATA_DIR) / "examples" / "counter"))
    fs::copy_file(f.path(), work.File(f.path().filename().string().c_str()));
  const std::string path = work.File("short.vcd");
  kvtest::WriteFile(path, kShortDump);
  for (const bool project : {false, true}) {
    SCOPED_TRACE(project ? "with the project open" : "without a project");
    if (project) {
      run.reset();
      run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(work.File("counter.hpj"))});
      run->Frame().resize(1000, 700);
      QApplication::processEvents();
      ASSERT_NE(GetCurrentSimulationProject(), nullptr);
    }
    const int state = GetSimulator()->GetRunState();
    boxes.Clear();
    ImportAll(path);
    ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 1);
    EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
    EXPECT_EQ(GetSimulator()->GetRunState(), state);
    auto* client = run->Frame().findChild<QMdiArea*>();
    ASSERT_NE(client, nullptr);
    const QList<QMdiSubWindow*> stack = client->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_TRUE(stack.last()->isAncestorOf(GetDgmView())) << stack.last()->windowTitle().toStdString() << " is in front";
    ASSERT_NE(client->activeSubWindow(), nullptr);
    EXPECT_TRUE(client->activeSubWindow()->isAncestorOf(GetDgmView())) << client->activeSubWindow()->windowTitle().toStdString();
    apptest::SavePicture(run->Frame(), project ? "import_in_front_project.png" : "import_in_front.png");
  }
}

TEST_F(ImportE2E, TheSaveQuestionOfAnImportedDiagramNamesTheFileYesWrites) {
  const std::string first = work.File("first.vcd");
  const std::string second = work.File("second.vcd");
  kvtest::WriteFile(first, kShortDump);
  kvtest::WriteFile(second, kShortDump);
  ImportAll(first);
  ASSERT_TRUE(TimingDocIsDirty()) << "the imported rows are unsaved";
  boxes.Clear();

  // Yes saves the diagram under the name the question gave it; the import
  // then goes on.
  boxes.Answer(kv::IDYES);
  dialogs.AnswerFile(work.File("first.tim"));
  ImportAll(second);
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown()[0].text, "first.tim has changed.\nSave changes?") << "named in the folder of the import";
  EXPECT_TRUE(fs::exists(work.File("first.tim")));
  EXPECT_EQ(GetDgmView()->TimFile, second);
}

// Save As of an imported diagram is proposed beside the dump, named after
// it, also for a dump named from the working folder on the command line
// after another file dialog has moved that folder.
TEST_F(ImportE2E, SaveAsOfAnImportIsProposedBesideTheDump) {
  fs::create_directories(work.File("dumps"));
  fs::create_directories(work.File("elsewhere"));
  const std::string dump = work.File("dumps/short.vcd");
  kvtest::WriteFile(dump, kShortDump);
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "named on the command line" : "File > Import As");
    if (commandLine) {
      run.reset();
      QDir::setCurrent(QString::fromStdString(work.Path()));
      run = std::make_unique<apptest::TProgramRun>(QStringList{"dumps/short.vcd"});
      QApplication::processEvents();
      ASSERT_NE(gImportWaveformDlg, nullptr);
      QTest::mouseClick(Dlg().Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
      QTest::mouseClick(Dlg().Ctl<QPushButton>(1), Qt::LeftButton);
      QApplication::processEvents();
      // Export As a copy into another folder: its file dialog moves the
      // working folder there.
      dialogs.AnswerFile(work.File("elsewhere/copy.tim"));
      run->Trigger(kExportAs);
      ASSERT_TRUE(fs::exists(work.File("elsewhere/copy.tim")));
    } else {
      ImportAll(dump);
    }
    ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 1);
    run->Trigger(21);  // File > Save As, cancelled
    EXPECT_EQ(kv::LastProposedFileDialogPath().toStdString(), work.File("dumps/short.tim"));
    // The save question of the next import: its Yes opens Save As there too.
    boxes.Clear();
    boxes.Answer(kv::IDYES);
    run->Trigger(kImportAs);
    ASSERT_EQ(boxes.Shown().size(), 1u) << Texts(boxes);
    EXPECT_NE(boxes.Shown()[0].text.find("short.tim has changed."), std::string::npos) << Texts(boxes);
    EXPECT_EQ(kv::LastProposedFileDialogPath().toStdString(), work.File("dumps/short.tim"));
  }
}

// Dumps as Icarus Verilog and GHDL write them: GHDL's empty package scopes,
// its upper-case X and Z, a VHDL extended identifier spelt with its blank,
// one with a range; Icarus's escaped name with the blank that ends it,
// short vector values that are widened with their leading bit, reals.
TEST_F(ImportE2E, DumpsOfIcarusAndGhdlComeInAsTheyWereWritten) {
  struct TCase {
    const char* writer;
    const char* dump;
    double unit;  // the dump's time unit in the diagram's, to give ns
    std::vector<std::pair<const char*, const char*>> rows;  // name, waves in ns
  };
  const TCase cases[] = {
      {"GHDL",
       "$date\n  Mon Dec 28 13:38:01 2026\n$end\n$version\n  GHDL v0\n$end\n$timescale\n  1 fs\n$end\n"
       "$scope module standard $end\n$upscope $end\n$scope module std_logic_1164 $end\n$upscope $end\n"
       "$scope module top $end\n$var reg 1 ! clk $end\n$var reg 4 \" bus_s[3:0] $end\n$var real 64 # r $end\n"
       "$var reg 1 $ \\odd name\\ $end\n$var reg 2 % \\odd vec\\[1:0] $end\n$upscope $end\n$enddefinitions $end\n"
       "#0\n0!\nbXXXX \"\nr0.0 #\nZ$\nbXZ %\n#5000000\n1!\nb10Z1 \"\nr1.5 #\nb10 %\n"
       "#10000000\n0!\nb1010 \"\nr-2.25e-3 #\n1$\n#15000000\n1!\nbZZZZ \"\nX$\n#20000000\n",
       1e6,
       {{"top.clk", "0@0 1@5 0@10 1@15"},
        {"top.bus_s", "X@0 'b10Z1@5 A@10 Z@15"},
        {"top.r", "0.0@0 1.5@5 -2.25e-3@10"},
        {"top.\\odd name\\", "Z@0 1@10 X@15"},
        {"top.\\odd vec\\", "'bXZ@0 2@5"}}},
      {"Icarus Verilog",
       "$date\n\tMon Dec 28 13:38:01 2026\n$end\n$version\n\tIcarus Verilog\n$end\n$timescale\n\t1ps\n$end\n"
       "$scope module top $end\n$var wire 2 ! w [1:0] $end\n$var reg 1 \" \\a+b $end\n$var reg 4 # bus [3:0] $end\n"
       "$var reg 1 $ clk $end\n$var real 1 % r $end\n$upscope $end\n$enddefinitions $end\n"
       "#0\n$dumpvars\nr0 %\n0$\nbx #\nz\"\nbx !\n$end\n#5000\nbz1 !\nr1.5 %\nb10z1 #\n1$\n"
       "#10000\nb10 !\n1\"\nr-0.00225 %\nb1010 #\n0$\n#15000\nbz !\nx\"\nbz #\n1$\n#20000\n",
       1e3,
       {{"top.w", "'bxx@0 'bz1@5 2@10 'bzz@15"},
        {"top.\\a+b", "Z@0 1@10 X@15"},
        {"top.bus", "X@0 'b10z1@5 A@10 Z@15"},
        {"top.clk", "0@0 1@5 0@10 1@15"},
        {"top.r", "0@0 1.5@5 -0.00225@10"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.writer);
    run.reset();
    run = std::make_unique<apptest::TProgramRun>();
    const std::string path = work.File(std::string(c.writer == std::string("GHDL") ? "ghdl" : "icarus") + ".vcd");
    kvtest::WriteFile(path, c.dump);
    boxes.Clear();
    ImportAll(path);
    EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
    ASSERT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), int(c.rows.size()));
    for (const auto& [name, waves] : c.rows) {
      TSignalObj* row = gActiveDiagram().scrSignals->GetSignal(name);
      ASSERT_NE(row, nullptr) << name;
      EXPECT_EQ(apptest::Waves(row->ToSignal(), c.unit), waves) << name;
    }
    // Export As Verilog writes names Icarus accepts: no blank inside an
    // escaped identifier.
    TScriptList* filters = GetOptions()->ExportFilters->GetScriptList();
    int index = 1;
    for (auto* e = filters->head.next; e != &filters->tail; e = e->next, ++index)
      if (std::string(static_cast<const char*>(e->item->Script)) == "verilog.epl") break;
    const std::string stimulus = path.substr(0, path.rfind('.')) + ".v";
    dialogs.AnswerFile(stimulus, index);
    ASSERT_TRUE(run->App().ProcessCommand(kExportAs));
    if (QStandardPaths::findExecutable("iverilog").isEmpty()) continue;
    QProcess iverilog;
    iverilog.setProcessChannelMode(QProcess::MergedChannels);
    iverilog.start("iverilog", {"-g1995", "-o", QString::fromStdString(stimulus + ".vvp"), QString::fromStdString(stimulus)});
    ASSERT_TRUE(iverilog.waitForFinished(30000));
    EXPECT_EQ(iverilog.exitCode(), 0) << iverilog.readAll().toStdString() << kvtest::ReadFile(stimulus);
  }
}

// A long import stopped by the user: File > Import As of a large dump, all
// its signals chosen, OK; the progress window comes up, and its Cancel or
// Escape stops the read.  The diagram is as it was before the Import As
// (the one of the import before it, whose Save question was answered No,
// is dropped only by a diagram that takes its place), no message box
// comes, the status bar says so, and the next import reads whole.
TEST_F(ImportE2E, CancelOrEscapeInTheProgressStopsTheImportAndLeavesTheDiagramAsItWas) {
  const std::string big = work.File("big.vcd");
  WriteLargeDump(big, 300, 4000);
  const std::string small = work.File("small.vcd");
  kvtest::WriteFile(small, kShortDump);
  auto rows = [] { return gActiveDiagram().scrSignals->getItemsInContainer(); };
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    // The diagram of the import before is not saved.
    const bool dirty = TimingDocIsDirty();
    if (dirty) boxes.Answer(kv::IDNO);
    const int before = rows();
    TAnswerProgress answer(escape);
    ImportAll(big, &answer);
    if (!boxes.Shown().empty() && boxes.Shown()[0].text.find("Save changes?") != std::string::npos) boxes.Clear();
    ASSERT_TRUE(answer.seen) << "the progress window came up";
    ExpectStopped(big, escape ? "import_stopped_escape.png" : "import_stopped_cancel.png", before);
    EXPECT_EQ(TimingDocIsDirty(), dirty) << "so that closing it still asks";
    if (dirty) boxes.Answer(kv::IDNO);

    // The stop was for that import only.
    ImportAll(small);
    EXPECT_EQ(rows(), 1);
  }
}

// The same for the loading pass of a long SPICE transient: Import As of
// a CSDF file, all its nodes, OK; Escape in the progress window leaves no
// row, and the nodes load whole from the next import.
TEST_F(ImportE2E, EscapeInTheProgressStopsTheLoadOfASpiceFile) {
  const std::string csd = work.File("ladder.csd");
  {
    std::ofstream out(csd);
    out << "#H\nSOURCE='HSPICE' VERSION='2003.03'\nTITLE='* rc ladder'\nSUBTITLE=''\nTIME= '0'\n"
           "ANALYSIS='Transient Analysis' SERIALNO='1'\nICWDTH='0' NODES='3'\n#N\n'V(1)' 'V(2)' 'V(OUT)'\n";
    char line[96];
    for (int i = 0; i < 20000; ++i) {
      std::snprintf(line, sizeof line, "#C %.7e 3\n %.4e:1 %.4e:2\n %.4e:3\n", i * 1e-11, (i % 50) * 0.1,
                    (i % 70) * 0.07, (i % 30) * 0.16);
      out << line;
    }
    out << "#;\n";
  }
  auto rows = [] { return gActiveDiagram().scrSignals->getItemsInContainer(); };
  {
    TAnswerProgress answer(true);
    ImportAll(csd, &answer);
    ASSERT_TRUE(answer.seen) << "the progress window came up";
  }
  ExpectStopped(csd, "spice_load_stopped.png");

  ImportAll(csd);
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(gActiveDiagram().scrSignals->head.next->item->ToSignal()->Events.GetNumberOfEvents(), 20000);
}

// The same for a logic analyzer's fast binary file: Import As, every
// label, OK; Cancel in the progress window leaves no row, and the labels
// load whole from the next import.
TEST_F(ImportE2E, CancelInTheProgressStopsTheLoadOfAFastBinaryFile) {
  const std::string bin = work.File("capture.bin");
  WriteFastBinary(bin, 4, 20000);
  auto rows = [] { return gActiveDiagram().scrSignals->getItemsInContainer(); };
  {
    TAnswerProgress answer(false);
    ImportAll(bin, &answer);
    ASSERT_TRUE(answer.seen) << "the progress window came up";
  }
  ExpectStopped(bin, "fastbin_load_stopped.png");

  ImportAll(bin);
  EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
  ASSERT_EQ(rows(), 4);
  // BUS0 counts every sample: a change at each of them.
  EXPECT_GE(gActiveDiagram().scrSignals->head.next->item->ToSignal()->Events.GetNumberOfEvents(), 19999);
}

// The empty diagram a stopped load leaves holds nothing of the dump: its
// window is called as an untitled diagram is (a Save would otherwise take
// it for the dump), and the next import of the dump is the dump's again.
TEST_F(ImportE2E, TheDiagramLeftByAStoppedImportIsCalledUntitled) {
  const std::string big = work.File("big.vcd");
  WriteLargeDump(big, 300, 4000);
  auto caption = [] { return GetDgmView()->parentWidget()->windowTitle().toStdString(); };
  ASSERT_EQ(caption().rfind("Diagram - untitled", 0), 0u) << caption();
  {
    TAnswerProgress answer(true);
    ImportAll(big, &answer);
    ASSERT_TRUE(answer.seen) << "the progress window came up";
  }
  ExpectStopped(big, "import_stopped_caption.png");
  EXPECT_EQ(caption().rfind("Diagram - untitled", 0), 0u) << caption();
  EXPECT_EQ(GetTimFile().find("big.vcd"), std::string::npos) << GetTimFile();
  EXPECT_FALSE(TimingDocIsDirty());

  ImportAll(big);
  EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 300);
  EXPECT_EQ(caption().rfind("Diagram - big.vcd", 0), 0u) << caption();
}

// The main window's close box while the import reads: the request reaches
// the program (no modal window swallows it) and stops the import as Cancel
// does; the program runs on, and its next close ends it.
TEST_F(ImportE2E, TheCloseBoxStopsAnImportAndTheProgramRunsOn) {
  const std::string big = work.File("big.vcd");
  WriteLargeDump(big, 300, 4000);
  run->Frame().show();
  {
    TAnswerProgress answer(TAnswerProgress::kCloseBox);
    ImportAll(big, &answer);
    ASSERT_TRUE(answer.seen) << "the progress window came up";
  }
  ExpectStopped(big, "import_closebox_stopped.png");
  EXPECT_TRUE(run->Frame().isVisible()) << "the close box stopped the import, not the program";
  EXPECT_TRUE(run->Close()) << "nothing to save: the next close ends the program";
  EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
}


}  // namespace import_e2e_test
