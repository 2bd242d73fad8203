// The diagram window as a user meets it in the running program: the
// program started as main starts it, driven through its menus, dialogs,
// mouse and keys.  Each dialog's OK must reach the windows without View >
// Redraw, compared rows show their differences, the settings file's colours
// and names hold from the start, and the two ways the program used to fall
// over (a parameter table showing a cleared diagram, a request whose sender
// left while the program asked a question) run clean.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QCheckBox>
#include <QImage>
#include <QTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitterHandle>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <linux/capability.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/controls/editnum.h"
#include "app/dde.h"
#include "app/statusbar.h"
#include "app/docwindow.h"
#include "apptest.h"
#include "diagramstory.h"
#include "waves.h"
#include "core/active.h"
#include "dialogs/misc/gridlinesdlg.h"
#include "dialogs/misc/propdlg.h"
#include "dialogs/parameter/markerdlg.h"
#include "model/parameters/timemarker.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "dialogs/parameter/parmsampledlg.h"
#include "model/parameters/sample.h"
#include "dialogs/signal/clockdlg.h"
#include "dialogs/signal/signaldlg.h"
#include "document/diagrammanager.h"
#include "document/tdml.h"
#include "editor/reportwnd.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "options/colors.h"
#include "options/options.h"
#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/qt/localservice.h"
#include "platform/qt/qtclipboard.h"
#include "script/perlhost.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "view/selection.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"
#include "model/events/eventiterator.h"
#include "view/ui/namewnd.h"

namespace fs = std::filesystem;

namespace {

using apptest::CountColor;
using apptest::kExample;
using apptest::TPaintCounter;

class DiagramE2E : public apptest::TDiagramStory {
 protected:
  // Run, carried on in the idle step to the end: a good run, no message.
  void RunToAGoodEnd() {
    boxes.Clear();
    run->Trigger(337);  // Run
    for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
    }
    QApplication::processEvents();
    EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text;
  }
};

TEST_F(DiagramE2E, DialogOkRepaintsTheWindowsWithoutRedraw) {
  StartOnExample();
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  // Signal Properties: a new name shows in the name column at once.
  QTest::mouseDClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D0"));
  QApplication::processEvents();
  TEditSignalDialog* d = gSignalDlg;
  ASSERT_TRUE(d && d->isVisible());
  d->Name->setText("Q0");
  TPaintCounter labelPaints(labels);
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_NE(Row("Q0"), nullptr);
  EXPECT_GT(labelPaints.count, 0) << "the name column repaints after OK";
  apptest::SavePicture(*labels, "e2e_renamed_label.png");

  // Clock Properties: a new period moves the clock's edges on screen.
  QTest::mouseClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("CLK"));
  run->Trigger(40);  // Edit Clock
  TClockDlg* c = gClockDlg;
  ASSERT_TRUE(c && c->isVisible());
  const QImage before = waves->grab().toImage();
  TPaintCounter wavePaints(waves);
  c->Period->setFocus();
  c->Period->selectAll();
  QTest::keyClicks(c->Period, "40");
  QTest::mouseClick(c->Ok, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_GT(wavePaints.count, 0) << "the waveforms repaint after the period changed";
  EXPECT_NE(waves->grab().toImage(), before) << "the clock is drawn with its new period";
  apptest::SavePicture(*waves, "e2e_clock_period.png");
}

TEST_F(DiagramE2E, RowsRenamedByTheExportMenusScriptShowTheirNewNames) {
  StartOnExample();
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  QAction* replace = nullptr;
  for (QAction* a : gMainWindow->menuBar()->actions())
    if (a->text() == "E&xport")
      for (QAction* item : a->menu()->actions())
        if (item->text() == "Search and Replace Signal Names") replace = item;
  ASSERT_NE(replace, nullptr);
  auto type = [](const char* text) {
    return [text](QDialog& d) {
      if (auto* edit = d.findChild<QLineEdit*>()) edit->setText(text);
      return kv::kDialogOk;
    };
  };
  dialogs.Answer(type("D"));
  dialogs.Answer(type("Q"));
  QApplication::processEvents();
  TPaintCounter labelPaints(labels);
  replace->trigger();
  QApplication::processEvents();
  ASSERT_NE(Row("Q0"), nullptr);
  EXPECT_GT(labelPaints.count, 0) << "the name column shows the new names at once";
  apptest::SavePicture(*labels, "e2e_script_renamed_labels.png");
}

// A diagram opened through File > Open is simulated beside its file, while
// the one simulation log keeps its one tab.
TEST_F(DiagramE2E, ADiagramOpenedThroughTheDialogSimulatesBesideItsFile) {
  Start({});
  const fs::path folder = fs::path(home.Path()) / "designs";
  fs::create_directories(folder);
  fs::copy_file(kExample, folder / "cnt.tim");
  dialogs.AnswerFile((folder / "cnt.tim").string());
  run->Trigger(17);  // Open
  ASSERT_NE(Row("D0"), nullptr);
  run->Trigger(337);  // Run
  for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
  }
  QApplication::processEvents();
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
  EXPECT_TRUE(fs::exists(folder / "cntTim.v")) << GetSimFile()->GetCanonical();
  int logTabs = 0;
  TKeyPassTabManager* tabs = GetReportWnd()->TabManager;
  for (int i = 0; i < tabs->count(); ++i) logTabs += tabs->tabText(i) == "verilog.log";
  EXPECT_EQ(logTabs, 1);
  GetSimulator()->Quit();
}

// The program started from an empty folder of its own; the test's working
// directory is put back afterwards.
class TStartingFolder {
 public:
  TStartingFolder() { fs::current_path(fDir.Path()); }
  ~TStartingFolder() { fs::current_path(fBack); }
  TStartingFolder(const TStartingFolder&) = delete;
  TStartingFolder& operator=(const TStartingFolder&) = delete;
  const std::string& Path() const { return fDir.Path(); }

 private:
  kvtest::TTempDir fDir;
  fs::path fBack = fs::current_path();
};

// The program's files in a folder, by name.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Root writes into a read-only folder as into any other; while this lives the
// test's thread gives up that override, so a read-only folder refuses the
// program as it refuses a user.
class TNoFileOverride {
 public:
  TNoFileOverride() {
    if (::geteuid() != 0) return;
    fHeader.version = _LINUX_CAPABILITY_VERSION_3;
    fHeader.pid = 0;
    if (::syscall(SYS_capget, &fHeader, fSaved) != 0) return;
    __user_cap_data_struct lowered[2] = {fSaved[0], fSaved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    fDropped = ::syscall(SYS_capset, &fHeader, lowered) == 0;
  }
  ~TNoFileOverride() {
    if (fDropped) ::syscall(SYS_capset, &fHeader, fSaved);
  }
  TNoFileOverride(const TNoFileOverride&) = delete;
  TNoFileOverride& operator=(const TNoFileOverride&) = delete;
  bool Holds() const { return ::geteuid() != 0 || fDropped; }

 private:
  __user_cap_header_struct fHeader{};
  __user_cap_data_struct fSaved[2]{};
  bool fDropped = false;
};

// A diagram named on the command line by its full path, the program started
// from another folder: Run writes the model and SDF frame beside the
// diagram, the starting folder stays empty, and the working directory is
// still the one the program was started in.  In a folder that takes no files
// (an example installed read-only) they go to the scratch folder instead and
// the run is good all the same, without a question.
TEST_F(DiagramE2E, ACommandLineDiagramSimulatesBesideItsFileOrInScratchWhenItsFolderIsReadOnly) {
  const TStartingFolder start;
  const fs::path scratch = fs::path(home.Path()) / "scratch";
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only folder" : "writable folder");
    const fs::path folder = fs::path(home.Path()) / (readOnly ? "shipped" : "designs");
    fs::create_directories(folder);
    fs::copy_file(kExample, folder / "cnt.tim");
    if (readOnly) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    struct TWritableAgain {
      fs::path dir;
      ~TWritableAgain() { fs::permissions(dir, fs::perms::owner_all); }
    } writableAgain{folder};
    TNoFileOverride noOverride;
    if (readOnly && !noOverride.Holds()) GTEST_SKIP() << "this root user cannot give up writing into any folder";

    Start({QString::fromStdString((folder / "cnt.tim").string())});
    ASSERT_NE(Row("D0"), nullptr);
    RunToAGoodEnd();
    const fs::path model = GetSimFile()->GetCanonical();
    const fs::path sdf = GetSdfFile()->GetCanonical();
    EXPECT_EQ(model.parent_path(), readOnly ? scratch : folder) << model;
    EXPECT_EQ(model.filename(), "cntTim.v");
    EXPECT_EQ(sdf.parent_path(), model.parent_path()) << sdf;
    EXPECT_TRUE(fs::exists(model)) << model;
    EXPECT_TRUE(fs::exists(sdf)) << sdf;
    if (readOnly)
      EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"cnt.tim"});
    else
      EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"cnt.tim", "cntTim.sdf", "cntTim.v"}));
    EXPECT_TRUE(FilesIn(start.Path()).empty()) << FilesIn(start.Path()).front();
    EXPECT_EQ(fs::current_path(), fs::path(start.Path()));
    GetSimulator()->Quit();
    run.reset();
  }
}

// The value changes of one one-bit net of a dump, "value@time" in the
// dump's own time unit; empty when the dump declares no such net.
std::string DumpedChanges(const std::string& vcd, const std::string& net) {
  std::istringstream in(vcd);
  std::string code, out, word, time = "0";
  bool definitions = true;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    if (definitions) {
      std::vector<std::string> w;
      while (words >> word) w.push_back(word);
      // $var wire 1 <code> <name> $end
      if (w.size() >= 6 && w[0] == "$var" && w[2] == "1" && w[4] == net) code = w[3];
      if (!w.empty() && w[0] == "$enddefinitions") definitions = false;
      continue;
    }
    if (code.empty()) return "";
    while (words >> word) {
      if (word[0] == '#') time = word.substr(1);
      else if (word.size() == code.size() + 1 && word.compare(1, std::string::npos, code) == 0)
        out += (out.empty() ? "" : " ") + word.substr(0, 1) + "@" + time;
    }
  }
  return out;
}

// A user's diagram with a computed row, in a folder of its own, opened
// from another folder on the command line (by a relative name) or through
// File > Open, in a project that dumps its watched rows: Run writes the
// dump the model names beside the diagram, with the row's changes as the
// diagram shows them, a dump GTKWave reads back to the same changes; the
// starting folder stays empty.
TEST_F(DiagramE2E, TheModelsDumpLiesBesideTheDiagram) {
  const TStartingFolder start;
  // A is high from 20 to 60 ns and from 80 ns, B from 40 to 70 ns; Y = A & B
  // is computed; the diagram ends at 100 ns.
  const std::string diagram =
      "Veduvi Duvidid Evavov v7.0 - Output File\n\n" +
      apptest::RowText("A", "input", {{'0', 0}, {'0', 20}, {'1', 60}, {'0', 80}, {'1', 100}}) +
      apptest::RowText("B", "input", {{'0', 0}, {'0', 40}, {'1', 70}, {'0', 100}}) +
      apptest::RowText("Y", "output", {}, "BooleanEquation\tA & B\nSignalActionType\t1\n") +
      "MARKER\tEND\nTIME\t100000.000000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
      "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n\n";
  const bool gtkwave = kvtest::HaveTool("vcd2fst") && kvtest::HaveTool("fst2vcd");
  for (const bool commandLine : {true, false}) {
    SCOPED_TRACE(commandLine ? "named on the command line" : "opened through File > Open");
    const fs::path folder = fs::path(home.Path()) / (commandLine ? "my designs ü" : "other designs");
    fs::create_directories(folder);
    const std::string file = (folder / "gate.tim").string();
    kvtest::WriteFile(file, diagram);
    if (commandLine) {
      // Named as a user types it, from the starting folder.
      Start({QString::fromStdString(fs::relative(file, start.Path()).string())});
    } else {
      Start({});
      dialogs.AnswerFile(file);
      run->Trigger(17);  // File > Open
    }
    ASSERT_NE(Row("Y"), nullptr);
    run->Trigger(272);  // Project > New Project
    ASSERT_NE(GetCurrentSimulationProject(), nullptr);
    dialogs.Answer([](QDialog& d) {
      auto* dump = d.findChild<QCheckBox*>("IDC_1027");
      EXPECT_NE(dump, nullptr) << "no Dump watched signals box";
      if (dump && !dump->isChecked()) {
        dump->setFocus();
        QTest::keyClick(dump, Qt::Key_Space);
      }
      return kv::kDialogOk;
    });
    run->Trigger(278);  // Project > Project Options...
    ASSERT_TRUE(GetCurrentSimulationProject()->GetDumpWatchFlg());
    RunToAGoodEnd();
    const std::string model = kvtest::ReadFile((folder / "gateTim.v").string());
    const fs::path dump = folder / "gateTim.vcd";
    ASSERT_TRUE(fs::exists(dump)) << "the model names the dump:\n" << model;
    const std::string vcd = kvtest::ReadFile(dump.string());
    EXPECT_NE(vcd.find("$timescale\n      1 ps\n$end"), std::string::npos) << vcd;
    ASSERT_EQ(apptest::Waves(Row("Y")->ToSignal(), 1000), "0@0 1@40 0@60");
    EXPECT_EQ(DumpedChanges(vcd, "Y"), "0@0 1@40000 0@60000") << vcd;
    EXPECT_TRUE(FilesIn(start.Path()).empty()) << FilesIn(start.Path()).front();
    if (gtkwave) {
      const kvtest::TTempDir out;
      const auto to = kv::RunProcess({"vcd2fst", dump.string(), out.File("gate.fst")}, 60000, out.File("1"), out.File("e1"));
      EXPECT_EQ(to.exitCode, 0) << kvtest::ReadFile(out.File("e1"));
      const auto back = kv::RunProcess({"fst2vcd", out.File("gate.fst")}, 60000, out.File("back.vcd"), out.File("e2"));
      EXPECT_EQ(back.exitCode, 0) << kvtest::ReadFile(out.File("e2"));
      EXPECT_EQ(DumpedChanges(kvtest::ReadFile(out.File("back.vcd")), "Y"), "0@0 1@40000 0@60000")
          << kvtest::ReadFile(out.File("back.vcd"));
    }
    GetSimulator()->Quit();
    run.reset();
  }
  if (!gtkwave) GTEST_SKIP() << "vcd2fst is not installed (scripts/deps.sh installs gtkwave): GTKWave did not read the dump";
}

// A diagram not saved yet, simulated from the folder the program was started
// in: its model and its SDF frame go to the program's scratch folder, as do
// the key and log files of a project not saved yet; the starting folder
// stays as it was.
TEST_F(DiagramE2E, AnUntitledDiagramSimulatesOutsideTheStartingFolder) {
  const TStartingFolder start;
  Start({});
  run->Trigger(50);  // Add Signal
  QApplication::processEvents();
  run->Trigger(337);  // Run
  for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
  }
  QApplication::processEvents();
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
  GetSimulator()->Quit();
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(start.Path())) left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
  const fs::path scratch = fs::path(home.Path()) / "scratch";
  const std::string model = GetSimFile()->GetCanonical();
  EXPECT_EQ(fs::path(model).parent_path(), scratch) << model;
  EXPECT_TRUE(fs::exists(model)) << model;
  EXPECT_EQ(fs::path(GetSdfFile()->GetCanonical()).parent_path(), scratch);

  // A new project, not saved yet, keeps its key and log files there too.
  run->Trigger(272);
  ASSERT_NE(GetCurrentSimulationProject(), nullptr);
  EXPECT_EQ(fs::path(GetCurrentSimulationProject()->GetKeyFile()->GetCanonical()).parent_path(), scratch);
  EXPECT_EQ(fs::path(GetCurrentSimulationProject()->GetLogFile()->GetCanonical()).parent_path(), scratch);
  run.reset();
}

// A label offset no diagram can have, in the settings file or in a markup
// file opened through File > Open, is named to the user and never reaches
// the height of a row.
TEST_F(DiagramE2E, ALabelOffsetPastAShortIsNamedAndNeverSizesARow) {
  kvtest::WriteFile(home.File("kelvane.ini"), "[OPTIONS]\nLabel Offset=2147483647\n");
  Start({});
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("Label Offset (2147483647) in " + home.File("kelvane.ini") + ", line 2"),
            std::string::npos)
      << boxes.Shown()[0].text;
  EXPECT_EQ(GetOptions()->DefaultStyle.LabelOffset, 2);
  EXPECT_GT(GetOptions()->SignalHeight, 0);
  EXPECT_LT(GetOptions()->SignalHeight, 100);

  boxes.Clear();
  const std::string markup = home.File("big.tdml");
  kvtest::WriteFile(markup, std::string(kTdmlDocType) +
                                "\n<timing.diagram default.time.units=\"1e-9 s\" label.offset=\"99999\">\n"
                            "</timing.diagram>\n");
  dialogs.AnswerFile(markup);
  run->Trigger(17);  // Open
  bool named = false;
  for (const kv::TMessage& m : boxes.Shown())
    named = named || m.text.find("label.offset \"99999\" is not a label offset of -32768 to 32767 pixels") !=
                         std::string::npos;
  EXPECT_TRUE(named) << (boxes.Shown().empty() ? "no message" : boxes.Shown()[0].text);
  EXPECT_EQ(GetDiagramStyle()->LabelOffset, 2);
}

TEST_F(DiagramE2E, TheSettingsFilesColoursAndPrefixesHoldFromTheStart) {
  const COLORREF green = RGB(0, 170, 0);
  kvtest::WriteFile(home.File("kelvane.ini"), "[OPTIONS]\nWaveform Hex Color=" + ColorrefToHexString(green) +
                                                  "\nWaveform Thickness=3\nSignal Auto Name=WIRE\n");
  // A diagram without a STYLE block of its own takes the settings' style.
  std::string text = kvtest::ReadFile(kExample);
  const std::size_t style = text.find("STYLE\n");
  ASSERT_NE(style, std::string::npos);
  text.erase(style, text.find("!\n\n", style) + 3 - style);
  const std::string plain = home.File("plain.tim");
  kvtest::WriteFile(plain, text);
  Start({QString::fromStdString(plain)});
  const QImage image = GetDgmView()->DrawWnd->grab().toImage();
  apptest::SavePicture(*GetDgmView()->DrawWnd, "e2e_settings_pen.png");
  EXPECT_GT(CountColor(image, QColor(0, 170, 0)), 100) << "the output rows are drawn in the settings' colour";
  run->Trigger(50);  // Add Signal
  QApplication::processEvents();
  TSignalObj* added = gActiveDiagram().scrSignals->tail.prev->item;
  EXPECT_EQ(std::string(added->name).rfind("WIRE", 0), 0u) << added->name;
}

TEST_F(DiagramE2E, AStateButtonChangesTheSelectedSegment) {
  StartOnExample();
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  // D1 is high from 105 ns to 200 ns: a click in that stretch picks it.
  const QPoint on = WavePoint("D1", 150000);
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, on);
  QApplication::processEvents();
  ASSERT_EQ(GetSelection()->GetValidSelType(), SelSegment);
  auto* bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
  ASSERT_NE(bar, nullptr);
  QPoint high;
  for (const auto& b : bar->StateButtons)
    if (b.Value == 'H') high = b.Rect.ToQRect().center();
  TPaintCounter paints(waves);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, high);
  QApplication::processEvents();
  TEventIterator e3 = Row("D1")->GetEventI(3);
  ASSERT_TRUE(e3.Valid());
  EXPECT_EQ(e3.GetState(), 'H') << "the picked segment takes the clicked state";
  EXPECT_GT(paints.count, 0);
  apptest::SavePicture(*waves, "e2e_segment_state.png");
  // One undo step takes it back.
  run->Trigger(CM_UNDO);
  EXPECT_EQ(Row("D1")->GetEventI(3).GetState(), '1');
}

TEST_F(DiagramE2E, EveryStateButtonNamesItsStateInTheStatusBar) {
  StartOnExample();
  auto* bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
  auto* status = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(status, nullptr);
  std::set<std::string> seen;
  for (const auto& b : bar->StateButtons) {
    QTest::mouseMove(bar, b.Rect.ToQRect().center());
    QApplication::processEvents();
    const std::string shown = status->MessagePane()->text().toStdString();
    EXPECT_FALSE(shown.empty()) << "state " << b.Value;
    EXPECT_TRUE(seen.insert(shown).second) << "state " << b.Value << " repeats " << shown;
  }
}

TEST_F(DiagramE2E, TheCloseBoxRestoresAMaximisedDiagramAndKeepsIt) {
  StartOnExample();
  QWidget* frame = run->App().GetDiagramWindow();
  ASSERT_NE(frame, nullptr);
  frame->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(frame->isMaximized());
  EXPECT_FALSE(frame->close());
  QApplication::processEvents();
  EXPECT_FALSE(frame->isMaximized()) << "a close request restores the frame";
  EXPECT_TRUE(frame->isVisible());
  EXPECT_NE(Row("D1"), nullptr) << "the diagram stays open";
  apptest::SavePicture(run->Frame(), "e2e_close_box.png");
}

TEST_F(DiagramE2E, ANewMarkerTakesTheNameTypedInItsDialog) {
  StartOnExample();
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  auto* bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
  ASSERT_NE(bar, nullptr);
  TAttachableList* list = gActiveDiagram().attachables;
  ASSERT_NE(list, nullptr);
  const int before = list->getItemsInContainer();
  apptest::SavePicture(*waves, "e2e_marker_before.png");
  bar->SetMode(ModeMarker);
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("D1", 250000));
  QApplication::processEvents();
  ASSERT_EQ(list->getItemsInContainer(), before + 1);
  TTimeMarker* marker = ToTimeMarker(list->tail.prev->item);
  ASSERT_NE(marker, nullptr);
  // A documentation marker under the default style shows its type's label,
  // which is empty; its name is an automatic one until edited.
  EXPECT_EQ(std::string(static_cast<const char*>(marker->name)).rfind("MARK", 0), 0u) << static_cast<const char*>(marker->name);
  const QImage placed = waves->grab().toImage();
  apptest::SavePicture(*waves, "e2e_marker_placed.png");
  // A double click on the marker edits it: a typed name shown as its label.
  dialogs.Answer([](QDialog& dialog) {
    auto* d = dynamic_cast<TEditMarkerDialog*>(&dialog);
    if (!d) return kv::kDialogCancel;
    d->Ctl<QLineEdit>(10)->setText("Launch");
    d->Ctl<QComboBox>(1080)->setCurrentIndex(1);
    return kv::kDialogOk;
  });
  const QPoint onLine(Core().TimeToPixels(marker->GetTime()), waves->height() - 40);
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, onLine);
  QTest::mouseDClick(waves, Qt::LeftButton, Qt::NoModifier, onLine);
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_STREQ(static_cast<const char*>(marker->name), "Launch");
  const QImage named = waves->grab().toImage();
  EXPECT_NE(named, placed) << "the label is drawn without View > Redraw";
  apptest::SavePicture(*waves, "e2e_marker_named.png");
}

TEST_F(DiagramE2E, ACompareShowsItsDifferencesInNamesAndWaveforms) {
  StartOnExample();
  // The copy's D0 rises 40 ns later.
  std::string copy = kvtest::ReadFile(kExample);
  const std::string edge = "E2\t1\t83000\t85000";
  ASSERT_NE(copy.find(edge), std::string::npos);
  copy.replace(copy.find(edge), edge.size(), "E2\t1\t123000\t125000");
  const std::string other = home.File("other.tim");
  kvtest::WriteFile(other, copy);
  dialogs.AnswerFile(other);
  run->Trigger(19);  // File Compare
  QApplication::processEvents();
  int compared = 0;
  for (TSigObjIterator it(gActiveDiagram().scrSignals); it.NotAtTail(); it.PreInc())
    if (it.Current()->GetSignalActionType() == kActionCompare) ++compared;
  ASSERT_GT(compared, 0);
  run->Trigger(805);  // Compare
  QApplication::processEvents();
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  apptest::SavePicture(*waves, "e2e_compare_waves.png");
  apptest::SavePicture(*GetDgmView()->LabelWnd, "e2e_compare_labels.png");
  // The difference colour (red) on the waveforms and on the differing
  // compared row's name; the other compared names stay blue.
  EXPECT_GT(CountColor(waves->grab().toImage(), QColor(255, 0, 0), 40), 20);
  EXPECT_GT(CountColor(GetDgmView()->LabelWnd->grab().toImage(), QColor(255, 0, 0), 40), 5);
}

TEST_F(DiagramE2E, GridLinesSetInSignalPropertiesAreDrawn) {
  StartOnExample();
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  QTest::mouseDClick(labels, Qt::LeftButton, Qt::NoModifier, NamePoint("D1"));
  QApplication::processEvents();
  TEditSignalDialog* d = gSignalDlg;
  ASSERT_TRUE(d && d->isVisible());
  ASSERT_TRUE(d->GridLines->isVisible());
  ASSERT_TRUE(d->GridLines->isEnabled());
  const QImage before = waves->grab().toImage();
  dialogs.Answer([](QDialog& dialog) {
    auto* g = dynamic_cast<TGridLinesDlg*>(&dialog);
    if (!g) return kv::kDialogCancel;
    g->ShowGrid->setChecked(true);
    g->EventsPerLine->setText("1");
    return kv::kDialogOk;
  });
  QTest::mouseClick(d->GridLines, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_TRUE(static_cast<TSignal*>(Row("D1"))->GridOptions.Enabled);
  QTest::mouseClick(d->Ok, Qt::LeftButton);
  QApplication::processEvents();
  const QImage after = waves->grab().toImage();
  apptest::SavePicture(*waves, "e2e_grid_lines.png");
  // A grid line runs down the window from each of D1's edges.
  int changedColumns = 0;
  for (int x = 0; x < after.width(); ++x) {
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) changed += after.pixel(x, y) != before.pixel(x, y);
    if (changed > 100) ++changedColumns;
  }
  EXPECT_GE(changedColumns, 2) << "vertical grid lines at D1's edges";
}

TEST_F(DiagramE2E, CompareInSignalPropertiesComparesTheRow) {
  StartOnExample();
  std::string copy = kvtest::ReadFile(kExample);
  const std::string edge = "E2\t1\t83000\t85000";
  copy.replace(copy.find(edge), edge.size(), "E2\t1\t123000\t125000");
  const std::string other = home.File("other.tim");
  kvtest::WriteFile(other, copy);
  dialogs.AnswerFile(other);
  run->Trigger(19);  // File Compare
  QApplication::processEvents();
  // The compared D0 (the second row of that name) is edited and compared
  // from its dialog, without the menu's Compare.
  TSignalObj* compared = nullptr;
  for (TSigObjIterator it(gActiveDiagram().scrSignals); it.NotAtTail(); it.PreInc())
    if (it.Current()->GetSignalActionType() == kActionCompare && std::string(it.Current()->name) == "D0")
      compared = it.Current();
  ASSERT_NE(compared, nullptr);
  auto* row = static_cast<TSignal*>(compared);
  row->ClearDifferences();
  ASSERT_EQ(row->Differences.getItemsInContainer(), 0);
  TSigObjIterator at(gActiveDiagram().scrSignals);
  at.findF(compared);
  const QPoint name(30, Core().SignalsToPixels(at) + Core().RowUnit() / 2);
  QTest::mouseDClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier, name);
  QApplication::processEvents();
  TEditSignalDialog* d = gSignalDlg;
  ASSERT_TRUE(d && d->isVisible());
  ASSERT_TRUE(d->Compare->isChecked());
  EXPECT_EQ(d->SimulateOnce->text(), "&Compare");
  EXPECT_TRUE(d->SampleHDL->isVisible()) << "a compare row's sample actions are at hand";
  apptest::SavePicture(*d, "e2e_compare_sigprops.png");
  QTest::mouseClick(d->SimulateOnce, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_GT(row->Differences.getItemsInContainer(), 0) << "the Compare button compares the row";
  // The radio button compares too.
  row->ClearDifferences();
  QTest::mouseClick(d->Compare, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_GT(row->Differences.getItemsInContainer(), 0);
  QTest::mouseClick(d->Ok, Qt::LeftButton);
}

TEST_F(DiagramE2E, ChronoFormulasGoThroughTheFormulaScript) {
  // The program's scripts, with a stand-in for the user's formula script
  // that doubles every value.
  kvtest::TTempDir scripts;
  for (const auto& f : fs::directory_iterator(std::string(KV_SOURCE_DATA_DIR) + "/perl"))
    if (f.is_regular_file()) fs::copy_file(f.path(), scripts.File(f.path().filename().string()));
  kvtest::WriteFile(scripts.File("chroform.pl"),
                    "package ChroForm;\nsub ProcessFormula { my ($name, $text, $which) = @_; return $text * 2; }\n1;\n");
  const std::string dir = GetPerlScriptDir();
  SetPerlScriptDir((scripts.Path() + "/").c_str());
  StartOnExample();
  const std::string lib = home.File("timing.tl");
  kvtest::WriteFile(lib, "tpd,,3,5,\"pin to pin\"\n");
  dialogs.AnswerFile(lib);
  run->Trigger(18);  // File Merge
  QApplication::processEvents();
  SetPerlScriptDir(dir.c_str());
  TParmData* value = gActiveDiagram().parmDatas->FindParmData("tpd");
  ASSERT_NE(value, nullptr) << (boxes.Shown().empty() ? "" : boxes.Shown().back().text);
  EXPECT_STREQ(value->GetMinExprStr(), "6");
  EXPECT_STREQ(value->GetMaxExprStr(), "10");
}

TEST_F(DiagramE2E, AVirtualBusHasNoMembersToHide) {
  StartOnExample();
  bool enabledAtOpen = true, enabledForGroup = false, enabledForVirtual = true;
  dialogs.Answer([&](QDialog& d) {
    auto* hide = d.findChild<QCheckBox*>("IDC_1107");
    auto* group = d.findChild<QRadioButton*>("IDC_1104");
    auto* virt = d.findChild<QRadioButton*>("IDC_1105");
    if (!hide || !group || !virt) return kv::kDialogCancel;
    enabledAtOpen = hide->isEnabled();
    group->click();
    enabledForGroup = hide->isEnabled();
    virt->click();
    enabledForVirtual = hide->isEnabled();
    apptest::SavePicture(d, "e2e_add_virtual_bus.png");
    return kv::kDialogCancel;
  });
  run->Trigger(64);  // Add Bus
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_FALSE(enabledAtOpen) << "a virtual bus, the default, greys the box";
  EXPECT_TRUE(enabledForGroup);
  EXPECT_FALSE(enabledForVirtual);
}

TEST_F(DiagramE2E, TheSaveDialogsNameFollowsThePickedType) {
  StartOnExample();
  // The program's own file dialog this time, not a scripted answer.
  kv::TFileDialogResponder scripted = kv::SetFileDialogResponder({});
  std::string typed, suffix;
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    poll.stop();
    seen = true;
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    auto* types = d->findChild<QComboBox*>("fileTypeCombo");
    const int markup = types ? types->findText("tdml", Qt::MatchContains) : -1;
    if (name && markup >= 0) {
      name->setText("copy.tim");
      // As a click on the type list does it.
      types->setCurrentIndex(markup);
      emit types->activated(markup);
      emit types->textActivated(types->itemText(markup));
      typed = name->text().toStdString();
      suffix = d->defaultSuffix().toStdString();
      apptest::SavePicture(*d, "e2e_save_dialog_type.png");
    }
    d->reject();
  });
  poll.start();
  run->Trigger(208);  // Export As
  poll.stop();
  kv::SetFileDialogResponder(scripted);
  ASSERT_TRUE(seen);
  EXPECT_EQ(typed, "copy.tdml");
  EXPECT_EQ(suffix, "tdml") << "the dialog's default extension follows the type";
}

TEST_F(DiagramE2E, ExportAsMarkupKeepsTheDiagramsOwnFile) {
  const std::string mine = home.File("mine.tim");
  kvtest::WriteFile(mine, kvtest::ReadFile(kExample));
  Start({QString::fromStdString(mine)});
  const std::string markup = home.File("copy.tdml");
  dialogs.AnswerFile(markup);
  run->Trigger(208);  // Export As
  ASSERT_TRUE(fs::exists(markup));
  EXPECT_EQ(kvtest::ReadFile(markup).find("Output File"), std::string::npos) << "the copy is markup";
  EXPECT_EQ(kvtest::ReadFile(markup).rfind("<", 0), 0u);
  EXPECT_EQ(GetDgmView()->GetTimFile(), mine) << "the diagram is still its own file";
  // The next save writes the native file, not markup.
  TimingDocSetDirtyFlag(true);
  run->Trigger(CM_WINDOWSAVE);
  EXPECT_NE(kvtest::ReadFile(mine).find("Output File"), std::string::npos);

}

TEST_F(DiagramE2E, UndoingZoomsGivesBackTheParametersAsTheyWere) {
  StartOnExample();
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  // Where each parameter is drawn across the window.
  auto spans = [] {
    std::vector<std::pair<int, int>> out;
    for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
      out.emplace_back(e->item->PaintRect.left, e->item->PaintRect.right);
    return out;
  };
  const auto start = spans();
  ASSERT_FALSE(start.empty());
  run->Trigger(96);  // Zoom In
  run->Trigger(96);
  QApplication::processEvents();
  EXPECT_NE(spans(), start);
  run->Trigger(CM_UNDO);
  run->Trigger(CM_UNDO);
  QApplication::processEvents();
  apptest::SavePicture(*waves, "e2e_zoom_undone.png");
  EXPECT_EQ(spans(), start) << "parameters, arrows and labels where they were";
}

TEST_F(DiagramE2E, TheParameterTableNeverShowsAClearedDiagram) {
  StartOnExample();
  run->Trigger(CM_TILECHILDREN);
  TGridWnd* grid = GetGridWnd();
  ASSERT_NE(grid, nullptr);
  ASSERT_GT(grid->RowMax, 0);
  const QPoint cell(Col[0].rightEdge + 10, grid->RowHeight() / 2);
  QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cell);
  // An edge dragged in the waveforms.
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  const QPoint from = WavePoint("D1", 44000);
  QTest::mousePress(waves, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(waves, from + QPoint(15, 0));
  QTest::mouseRelease(waves, Qt::LeftButton, Qt::NoModifier, from + QPoint(15, 0));
  QApplication::processEvents();
  // Ctrl+N, and No to the save question.
  boxes.Answer(kv::IDNO);
  run->Trigger(CM_FILENEW);
  QApplication::processEvents();
  EXPECT_EQ(grid->RowMax, 0) << "the table lets go of the old rows";
  QTest::mouseMove(grid, cell);
  QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cell);
  QTest::mouseMove(grid, cell + QPoint(5, 0));
  QApplication::processEvents();
  apptest::SavePicture(*grid, "e2e_cleared_parm_table.png");
}

TEST_F(DiagramE2E, ADigitInAMinimumCellGoesToTheFieldAndEnterIsOk) {
  StartOnExample();
  run->Trigger(CM_TILECHILDREN);
  TGridWnd* grid = GetGridWnd();
  ASSERT_NE(grid, nullptr);
  ASSERT_GT(grid->RowMax, 0);
  QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(Col[0].rightEdge + 10, grid->RowHeight() / 2));
  QApplication::processEvents();
  TParmData* data = grid->CurParmData;
  ASSERT_NE(data, nullptr);
  ASSERT_NE(GetExprWnd(), nullptr);
  QTest::keyClick(GetExprWnd(), Qt::Key_7);
  QApplication::processEvents();
  ASSERT_TRUE(gParmDlg && gParmDlg->isVisible()) << "a typed key opens the properties";
  EXPECT_EQ(gParmDlg->Min->GetPlainText(), "7") << "the key replaces the minimum";
  apptest::SavePicture(*gParmDlg, "e2e_parm_typed_min.png");
  gParmDlg->Max->setFocus();
  gParmDlg->Max->SelectAll();
  QTest::keyClicks(gParmDlg->Max, "9");
  QTest::keyClick(gParmDlg->Max, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(gParmDlg->isVisible()) << "Enter is OK, not a line break";
  EXPECT_STREQ(static_cast<const char*>(data->GetMinExprStr()), "7");
  EXPECT_STREQ(static_cast<const char*>(data->GetMaxExprStr()), "9");
}

// A value typed into a delay's minimum, then Next through the parameters and
// OK: the diagram is modified (the caption says so), and one Undo gives back
// the value as it was.  Opening the dialog and cancelling changes nothing.
TEST_F(DiagramE2E, AValueConfirmedInDelayPropertiesIsModifiedAndOneUndoStep) {
  StartOnExample();
  TParmData* delay = gActiveDiagram().parmDatas->FindParmData("tco");
  ASSERT_NE(delay, nullptr);
  const std::string before = static_cast<const char*>(delay->GetMinExprStr());
  ASSERT_FALSE(TimingDocIsDirty());
  auto caption = [] { return gApplication->GetDiagramWindow()->windowTitle().toStdString(); };

  CreateParmPropertiesDlg(delay, 0);
  QApplication::processEvents();
  QTest::mouseClick(gParmDlg->findChild<QPushButton*>("IDC_2"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(TimingDocIsDirty()) << "Cancel changes nothing";
  EXPECT_FALSE(run->Enabled(30)) << "and records no undo step";

  CreateParmPropertiesDlg(delay, 0);
  QApplication::processEvents();
  gParmDlg->Min->setFocus();
  gParmDlg->Min->SelectAll();
  QTest::keyClicks(gParmDlg->Min, "4.5");
  QTest::mouseClick(gParmDlg->findChild<QPushButton*>(QString("IDC_%1").arg(TParmPropertiesDialog::IDC_NEXT)), Qt::LeftButton);
  QApplication::processEvents();
  QTest::mouseClick(gParmDlg->findChild<QPushButton*>(QString("IDC_%1").arg(TParmPropertiesDialog::IDC_NEXT)), Qt::LeftButton);
  QApplication::processEvents();
  QTest::keyClick(gParmDlg->Comment, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_FALSE(gParmDlg->isVisible());
  EXPECT_STREQ(static_cast<const char*>(delay->GetMinExprStr()), "4.5");
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(caption().back(), '*') << caption();
  ASSERT_TRUE(run->Enabled(30));
  run->Trigger(30);
  delay = gActiveDiagram().parmDatas->FindParmData("tco");
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(static_cast<const char*>(delay->GetMinExprStr()), before) << "one Undo takes the whole edit back";
  EXPECT_FALSE(run->Enabled(30)) << "in one step";
}

// Edit > Copy as Object and Copy View as Object put a picture on the
// clipboard and leave the diagram's file and its unsaved edits alone.
TEST_F(DiagramE2E, CopyAsObjectPutsAPictureOnTheClipboardAndSavesNothing) {
  const std::string file = home.File("mine.tim");
  fs::copy_file(kExample, file);
  Start({QString::fromStdString(file)});
  TimingDocSetDirtyFlag(true);
  // The program's own clipboard, as main installs it.
  kv::IClipboard* const before = kv::SetClipboard(nullptr);
  kv::qt::InstallQtClipboard();
  QApplication::clipboard()->setText("before");
  for (int id : {47, 46}) {
    run->Trigger(id);
    EXPECT_EQ(kvtest::ReadFile(file), kvtest::ReadFile(kExample)) << id << ": the file is not saved over";
    EXPECT_TRUE(TimingDocIsDirty()) << id;
  }
  // Copy View without a view says where views are made, and copies nothing.
  ASSERT_GE(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Create views in the print diagram dialog.");
  for (std::size_t i = 1; i < boxes.Shown().size(); ++i) ADD_FAILURE() << boxes.Shown()[i].caption << ": " << boxes.Shown()[i].text;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage()) << data->formats().join(" ").toStdString();
  EXPECT_TRUE(data->data("image/png").startsWith("\x89PNG"));
  // The vector picture beside it is an enhanced metafile: its header record
  // (type 1) and the " EMF" signature at offset 40.
  const QByteArray emf = data->data("image/emf");
  ASSERT_GT(emf.size(), 88);
  EXPECT_EQ(emf.left(4), QByteArray("\x01\x00\x00\x00", 4));
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
  const QImage picture = qvariant_cast<QImage>(data->imageData());
  EXPECT_GT(picture.width(), 100);
  apptest::SavePicture(*GetDgmView()->window(), "e2e_copy_as_object_window.png");
  picture.save(QString::fromStdString(kvtest::OutputDir()) + "/e2e_copy_as_object.png");
  kv::SetClipboard(before);
}

TEST_F(DiagramE2E, EachParameterKindsPropertiesComeBackWhereTheyWereLeft) {
  StartOnExample();
  TParmDataList* values = gActiveDiagram().parmDatas;
  ASSERT_NE(values, nullptr);
  TParmData* delay = values->FindParmData("tco");
  TParmData* setup = values->FindParmData("tsu");
  ASSERT_TRUE(delay && setup);
  auto openMoveOk = [&](TParmData* d, QPoint at) {
    CreateParmPropertiesDlg(d, 0);
    QApplication::processEvents();
    gParmDlg->move(at);
    QApplication::processEvents();
    QTest::keyClick(gParmDlg->Comment, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(gParmDlg->isVisible());
  };
  openMoveOk(delay, QPoint(120, 90));
  openMoveOk(setup, QPoint(400, 260));
  CreateParmPropertiesDlg(delay, 0);
  QApplication::processEvents();
  EXPECT_EQ(gParmDlg->windowTitle().toStdString(), "Delay Properties");
  EXPECT_EQ(gParmDlg->pos(), QPoint(120, 90)) << "the delay's place, not the setup's";
  gParmDlg->CancelDialog();
  CreateParmPropertiesDlg(setup, 0);
  QApplication::processEvents();
  EXPECT_EQ(gParmDlg->pos(), QPoint(400, 260));
  gParmDlg->CancelDialog();
}

TEST_F(DiagramE2E, ThenOnTheAddSampleQuestionTriggersASampleInPlaceOfTheDelay) {
  StartOnExample();
  TSample* sample = nullptr;
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (e->item->IsSample() && e->item->GetParmType() == kParmSample) sample = static_cast<TSample*>(e->item);
  ASSERT_NE(sample, nullptr);
  ASSERT_GT(sample->GetThenSampleDelays().getItemsInContainer(), 0) << "the example's sample has a Then delay";
  ASSERT_EQ(sample->GetThenTriggeredSamples().getItemsInContainer(), 0);
  GetSelection()->SetSelectedParm(sample);
  auto* bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
  ASSERT_NE(bar, nullptr);
  bar->SetMode(ModeSample);
  dialogs.Answer([](QDialog& dialog) {
    auto* d = dynamic_cast<TAddTriggeredSampleDialog*>(&dialog);
    if (!d) return kv::kDialogCancel;
    QTest::mouseClick(d->Ctl<QPushButton>(TAddTriggeredSampleDialog::IDC_THEN), Qt::LeftButton);
    return kv::kDialogFinished;
  });
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("D1", 300000));
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(sample->GetThenTriggeredSamples().getItemsInContainer(), 1);
  EXPECT_EQ(sample->GetThenSampleDelays().getItemsInContainer(), 0) << "a branch holds one kind at a time";
  apptest::SavePicture(*waves, "e2e_triggered_sample.png");
}

TEST_F(DiagramE2E, ARequesterThatLeavesDuringTheQuestionIsNotAnswered) {
  kvtest::TTempDir runtime;
  ::chmod(runtime.Path().c_str(), 0700);
  const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string keep = oldRuntime ? oldRuntime : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  StartOnExample();
  ASSERT_EQ(DDEStartup(), 1);
  const QString socketPath = QString::fromStdString(kv::qt::ServiceSocketPath("HarrowquillPro", nullptr));
  TimingDocSetDirtyFlag(true);

  auto send = [&](QLocalSocket& s, const std::string& command) {
    s.connectToServer(socketPath);
    ASSERT_TRUE(s.waitForConnected(5000));
    kv::qt::WriteServiceRequest(s, command);
  };
  const std::string request = "OpenSave " + kExample + " " + home.File("pic.eps") + " EPS";
  auto first = std::make_unique<QLocalSocket>();
  QLocalSocket second;
  int questions = 0;
  QByteArray secondAnswer;
  kv::TMessageBoxImpl previous = kv::SetMessageBoxImpl([&](const kv::TMessage& m) {
    if (++questions > 1) return kv::IDNO;
    // While the question is open: a second request is refused at once, and
    // the first requester goes away.
    send(second, request);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return second.bytesAvailable() > 0 || second.state() != QLocalSocket::ConnectedState; }, 5000));
    secondAnswer = second.readAll();
    if (first) first->abort();
    first.reset();
    QTest::qWait(50);
    EXPECT_NE(m.text.find("Save changes?"), std::string::npos) << m.text;
    return kv::IDNO;
  });
  send(*first, request);
  EXPECT_TRUE(QTest::qWaitFor([&] { return questions > 0; }, 5000));
  QTest::qWait(50);
  kv::SetMessageBoxImpl(previous);
  EXPECT_EQ(questions, 1) << "one question at a time";
  EXPECT_EQ(secondAnswer, QByteArray("N"));
  EXPECT_EQ(GetTimingDocument()->GetDocPath(), kExample) << "the request itself was carried out";
  DDeShutDown();
  ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

TEST_F(DiagramE2E, AHoldsCellsAreHintedAsAHolds) {
  StartOnExample();
  run->Trigger(CM_TILECHILDREN);
  QApplication::processEvents();
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  // Hold mode on the tool bar, then a right click on a D1 edge and one on
  // the clock edge after it.
  auto timeOf = [](TEventIterator it, int n) {
    for (int i = 0; i < n && it.Valid(); ++i) it.GoNext();
    return it.GetMaxTime();
  };
  const double d1 = timeOf(static_cast<TSignal*>(Row("D1"))->GetFirstEventI(), 1);
  TEventIterator clk = Row("CLK")->ToClock()->GetFirstEventI();
  while (clk.Valid() && clk.GetMaxTime() <= d1) clk.GoNext();
  ASSERT_TRUE(clk.Valid());
  const int before = gActiveDiagram().parms->getItemsInContainer();
  run->Trigger(54);
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("D1", d1));
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("CLK", clk.GetMaxTime()));
  QApplication::processEvents();
  ASSERT_EQ(gActiveDiagram().parms->getItemsInContainer(), before + 1) << "a hold was drawn";
  TParm* hold = gActiveDiagram().parms->tail.prev->item;
  ASSERT_EQ(hold->GetParmType(), kParmHold);
  // Each of the hold's cells in the table.
  TGridWnd* grid = GetGridWnd();
  ASSERT_NE(grid, nullptr);
  const int row = gActiveDiagram().parmDatas->GetVisiblePos(hold->GetParmData());
  ASSERT_GE(row, 0);
  grid->ScrollTo(0);
  const int y = row * grid->RowHeight() + grid->RowHeight() / 2;
  auto* status = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
  ASSERT_NE(status, nullptr);
  const struct {
    int x;
    const char* hint;
  } cells[] = {{Col[0].rightEdge + 10, "The minimum of a hold"}, {Col[1].rightEdge + 10, "The maximum of a hold"},
               {Col[0].rightEdge - 10, "The name of a hold"}};
  // Each cell clicked while the delay's minimum is open for editing.
  const int delayRow = gActiveDiagram().parmDatas->GetVisiblePos(gActiveDiagram().parmDatas->FindParmData("tco"));
  ASSERT_GE(delayRow, 0);
  for (const auto& c : cells) {
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                      QPoint(Col[0].rightEdge + 10, delayRow * grid->RowHeight() + grid->RowHeight() / 2));
    QApplication::processEvents();
    ASSERT_EQ(status->MessagePane()->text().toStdString().rfind("The minimum of a delay", 0), 0u);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, y));
    QTest::mouseMove(grid, QPoint(c.x + 2, y));
    QApplication::processEvents();
    const std::string shown = status->MessagePane()->text().toStdString();
    EXPECT_EQ(shown.rfind(c.hint, 0), 0u) << shown;
  }
  apptest::SavePicture(run->Frame(), "e2e_hold_cell_hint.png");
}

TEST_F(DiagramE2E, ZoomStepsAreUndoneAndRedoneWithoutReadingTheDiagramAgain) {
  StartOnExample();
  TDrawWndCore& w = Core();
  auto view = [&w] { return std::make_pair(w.FirstVisibleTime, w.TimePerPixel); };
  const auto opened = view();
  run->Trigger(96);  // Zoom In
  QApplication::processEvents();
  const auto zoomed = view();
  ASSERT_NE(zoomed, opened);
  run->Trigger(98);  // Zoom Full
  QApplication::processEvents();
  const auto full = view();
  EXPECT_NE(full, zoomed);
  // The rows read from the file stay the objects they are: a zoom's step
  // holds no copy of the diagram, and its undo reads none.
  const TSignalObj* row = Row("D1");
  auto menuText = [] {
    for (QAction* a : gMainWindow->menuBar()->actions())
      if (a->text() == "&Edit")
        for (QAction* item : a->menu()->actions())
          if (item->text().startsWith("Undo")) return item->text().toStdString();
    return std::string();
  };
  EXPECT_EQ(menuText().rfind("Undo Zoom", 0), 0u) << menuText();
  run->Trigger(CM_UNDO);
  QApplication::processEvents();
  EXPECT_EQ(view(), zoomed) << "undo gives back the zoom before Zoom Full";
  EXPECT_EQ(Row("D1"), row);
  run->Trigger(CM_UNDO);
  QApplication::processEvents();
  EXPECT_EQ(view(), opened);
  run->Trigger(CM_REDO);
  run->Trigger(CM_REDO);
  QApplication::processEvents();
  EXPECT_EQ(view(), full);
  EXPECT_EQ(Row("D1"), row);
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  apptest::SavePicture(*GetDgmView()->DrawWnd, "e2e_zoom_redone.png");
}

// A diagram read while its waveforms show only a few nanoseconds (beside a
// wide name column, or at start-up before the window has its size) places
// its parameters for that little time.  Once the waveforms widen, its
// setups, holds, delays and samples are drawn, as View has them ticked,
// without the user turning Show Setups off and on.
TEST_F(DiagramE2E, SetupsAndHoldsReadWhileTheWaveformsWereNarrowAreDrawnOnceTheyWiden) {
  const std::string mine = home.File("mine.tim");
  kvtest::WriteFile(mine, kvtest::ReadFile(std::string(KV_TEST_DATA_DIR) + "/print/datasheet.tim"));
  Start({}, true);
  // The name column dragged wide by its border, so that the waveforms show
  // a few nanoseconds while the file is read; then dragged back.
  TDgmView* view = GetDgmView();
  auto drag = [&](int to) {
    QSplitterHandle* handle = view->Splitter->handle(1);
    const QPoint at(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(handle, at + QPoint(to - handle->x(), 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at + QPoint(to - handle->x(), 0));
    QApplication::processEvents();
  };
  drag(view->Splitter->width() - 60);
  ASSERT_LT(view->DrawWnd->width(), 80) << "the waveforms made narrow";
  dialogs.AnswerFile(mine);
  run->Trigger(CM_FILEOPEN);
  QApplication::processEvents();
  drag(120);
  ASSERT_GT(view->DrawWnd->width(), 500) << "the waveforms made wide";
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  int constraints = 0;
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next) {
    TParm* p = e->item;
    if (p->GetParmType() != kParmSetup && p->GetParmType() != kParmHold) continue;
    ++constraints;
    // What the window repaints of it: the paint draws a parameter whose
    // area meets the repainted part.
    const TRect& r = p->PaintRect;
    EXPECT_TRUE(r.top < waves->height() && r.bottom > 0 && r.left < waves->width() && r.right > 0)
        << p->GetName() << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
  }
  EXPECT_EQ(constraints, 2) << "the datasheet's setup and hold";
  apptest::SavePicture(*waves, "e2e_setups_after_widening.png");
}

}  // namespace
