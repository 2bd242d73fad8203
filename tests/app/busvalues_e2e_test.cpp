// A bus drawn with the V tool and given its values in the Bus State dialog:
// every segment the tool draws is a value, the value typed is the one the
// diagram file holds, and the exported stimulus drives it, as Icarus
// Verilog and GHDL run it.
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "suiterun.h"
#include "dialogs/signal/busdlg.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace busvalues_test {
namespace {

enum : int { kOpen = 17, kSave = 20, kExportAs = 208, kValidTool = 1003 };

// An 8-bit bus that starts at 00 and holds 3C from 40 ns, with the end of
// the diagram at 200 ns.
const char* const kBusDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tDATA\nDIRECTION\tinput\nRADIX\thex\nMSB\t7\nLSB\t0\nPROPS!\n"
    "E0\tV\t0\t0\t00\t1\t0\tDR\t0\n"
    "E1\tV\t40000\t40000\t3C\t1\t0\tDR\t0\n!\n\n"
    "MARKER\tM1\nTIME\t200000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
    "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n\n";

// Runs a tool from its argument vector in the folder; its output.
bool RunTool(const QString& program, const QStringList& args, const std::string& dir, std::string& output) {
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(dir));
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  output = p.readAll().toStdString();
  return ok;
}

// The value a VCD dump gives the named variable at time t (in the dump's
// units): the bits of its last change at or before t.
std::string VcdValueAt(const std::string& vcd, const std::string& name, long long t) {
  std::smatch m;
  const std::regex var("\\$var\\s+\\S+\\s+\\d+\\s+(\\S+)\\s+" + name + "(\\s|\\[)");
  if (!std::regex_search(vcd, m, var)) return "no variable " + name;
  const std::string id = m[1];
  std::string value;
  long long now = 0;
  std::istringstream in(vcd.substr(vcd.find("$enddefinitions")));
  for (std::string w; in >> w;) {
    if (w[0] == '#') {
      now = std::stoll(w.substr(1));
      if (now > t) break;
    } else if (w[0] == 'b') {
      std::string who;
      in >> who;
      if (who == id) value = w.substr(1);
    }
  }
  return value;
}

// Exports through the filter whose converter is the name; the file's text.
std::string ExportThrough(apptest::TSuiteRun& suite, const char* converter, const char* file) {
  TScriptList* list = GetOptions()->ExportFilters->GetScriptList();
  int index = 1;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++index)
    if (std::string(static_cast<const char*>(e->item->Script)) == converter) break;
  suite.boxes.Clear();
  suite.dialogs.AnswerFile(suite.work.File(file), index);
  suite.run.App().ProcessCommand(kExportAs);
  for (const auto& m : suite.boxes.Shown()) ADD_FAILURE() << converter << ": " << m.caption << ": " << m.text;
  return kvtest::ReadFile(suite.work.File(file));
}

// What the rows hold at a time (ps), as bits.
struct TDriven {
  const char* row;
  long long ps;
  const char* bits;
};

std::string WithoutLeadingZeros(const std::string& bits) {
  const std::size_t one = bits.find_first_not_of('0');
  return one == std::string::npos ? "0" : bits.substr(one);
}

// The Verilog export run by Icarus Verilog and both VHDL exports run by
// GHDL drive the rows so.  A dump may leave out a vector's leading zeros.
void ExpectDriven(apptest::TSuiteRun& suite, const std::vector<TDriven>& expected) {
  const std::string dir = suite.work.Path();
  std::string out;
  if (kvtest::HaveTool("iverilog")) {
    const std::string v = ExportThrough(suite, "verilog.epl", "bus.v");
    kvtest::WriteFile(suite.work.File("tb.v"),
                      "`timescale 1ps / 1ps\nmodule tb; stimulus s(); initial begin $dumpfile(\"v.vcd\"); "
                      "$dumpvars(1, s); #200000 $finish; end endmodule\n");
    ASSERT_TRUE(RunTool("iverilog", {"-g1995", "-o", "bus.vvp", "bus.v", "tb.v"}, dir, out)) << out << v;
    ASSERT_TRUE(RunTool("vvp", {"bus.vvp"}, dir, out)) << out;
    const std::string vcd = kvtest::ReadFile(suite.work.File("v.vcd"));
    for (const TDriven& d : expected)
      EXPECT_EQ(WithoutLeadingZeros(VcdValueAt(vcd, d.row, d.ps)), WithoutLeadingZeros(d.bits)) << d.row << v;
  }
  if (kvtest::HaveTool("ghdl")) {
    for (const char* converter : {"wvhdl.epl", "tvhdl.epl"}) {
      const std::string vhd = ExportThrough(suite, converter, "bus.vhd");
      ASSERT_TRUE(RunTool("ghdl", {"-a", "--std=93", "bus.vhd"}, dir, out)) << converter << out << vhd;
      ASSERT_TRUE(RunTool("ghdl", {"-e", "--std=93", "stimulus"}, dir, out)) << out;
      ASSERT_TRUE(RunTool("ghdl", {"-r", "--std=93", "stimulus", "--vcd=h.vcd", "--stop-time=200ns"}, dir, out)) << out;
      // GHDL names the signals in lower case and counts femtoseconds.
      const std::string vcd = kvtest::ReadFile(suite.work.File("h.vcd"));
      for (const TDriven& d : expected) {
        const std::string name = QString(d.row).toLower().toStdString();
        EXPECT_EQ(WithoutLeadingZeros(VcdValueAt(vcd, name, d.ps * 1000)), WithoutLeadingZeros(d.bits))
            << converter << " " << d.row << vhd;
      }
    }
  }
}

class BusValues : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::WriteFile(suite.work.File("bus.tim"), kBusDiagram);
    suite.dialogs.AnswerFile(suite.work.File("bus.tim"));
    suite.run.App().ProcessCommand(kOpen);
    suite.run.Frame().resize(1200, 700);
    QApplication::processEvents();
  }

  static TSignal* Data() { return GetScrSignals()->GetSignal("DATA")->ToSignal(); }

  // The point of the DATA row at time t (base units).
  QPoint At(double t) {
    TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
    TSigObjIterator row(GetScrSignals());
    EXPECT_TRUE(row.findF(GetScrSignals()->GetSignal("DATA")));
    return {static_cast<int>(core.TimeToPixels(t)), core.SignalsToPixels(row, nullptr) + core.RowUnit() / 2};
  }

  std::string Export(const char* converter, const char* file) { return ExportThrough(suite, converter, file); }

  apptest::TSuiteRun suite;
};

// The recipe of a user: the V tool, two clicks past the bus's last edge,
// then A5 typed into the Bus State dialog of the second new segment.
TEST_F(BusValues, TheValueTypedIsTheValueSavedAndDriven) {
  suite.run.Trigger(kValidTool);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, At(80000));
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, At(120000));
  QApplication::processEvents();
  // Both segments the tool drew are values.
  std::string states;
  for (TEventIterator it = Data()->GetFirstEvent(); it.NotAtTail(); it.GoNext()) states += it.GetState();
  EXPECT_EQ(states, "VVVV");

  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, At(100000));
  QTest::mouseDClick(waves, Qt::LeftButton, Qt::NoModifier, At(100000));
  QApplication::processEvents();
  ASSERT_TRUE(gBusDlg && gBusDlg->isVisible());
  gBusDlg->State->setFocus();
  gBusDlg->State->selectAll();
  QTest::keyClicks(gBusDlg->State, "A5");
  QTest::mouseClick(gBusDlg->Ok, Qt::LeftButton);
  ASSERT_FALSE(gBusDlg->isVisible());
  apptest::SavePicture(*waves, "busvalues_vtool.png");
  suite.run.Trigger(kSave);
  EXPECT_NE(kvtest::ReadFile(suite.work.File("bus.tim")).find("E3\tV\t120000\t120000\tA5\t"), std::string::npos)
      << kvtest::ReadFile(suite.work.File("bus.tim"));

  ExpectDriven(suite, {{"DATA", 20000, "00111100"}, {"DATA", 100000, "10100101"}});
}

// A value typed into the Bus State dialog of a segment drawn at a level
// makes it a value segment: the file and every writer then hold the value.
TEST_F(BusValues, AValueTypedOnALevelMakesAValue) {
  // The 0 tool, one click past the last edge.
  suite.run.Trigger(1001);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, At(120000));
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, At(100000));
  QTest::mouseDClick(waves, Qt::LeftButton, Qt::NoModifier, At(100000));
  QApplication::processEvents();
  ASSERT_TRUE(gBusDlg && gBusDlg->isVisible());
  gBusDlg->State->setFocus();
  gBusDlg->State->selectAll();
  QTest::keyClicks(gBusDlg->State, "A5");
  QTest::mouseClick(gBusDlg->Ok, Qt::LeftButton);
  suite.run.Trigger(kSave);
  const std::string saved = kvtest::ReadFile(suite.work.File("bus.tim"));
  EXPECT_NE(saved.find("E2\tV\t120000\t120000\tA5\t"), std::string::npos) << saved;
}

// Files of older versions held a value drawn with the V tool as a level
// with the value's text (`E2 0 120000 120000 A5`).  Such a segment of a
// bus is a value: the screen draws it as the value it names, every writer
// drives it (Icarus Verilog and GHDL run the exports), and a save without
// edits writes the file as it was read.
// An 8-bit bus: 3C up to 40 ns, then A5 up to 120 ns, written as the older
// versions wrote it (level 0 and the value's text), or as a value segment.
// A 4-bit bus in binary holds a text that is no binary value on its level:
// a level it stays.
std::string Diagram(char a5State) {
  return std::string("Veduvi Duvidid Evavov v7.0 - Output File\n\n") +
         "SIGNAL\tDATA\nDIRECTION\tinput\nRADIX\thex\nMSB\t7\nLSB\t0\nPROPS!\n"
         "E0\tV\t0\t0\t00\t1\t0\tDR\t0\n"
         "E1\tV\t40000\t40000\t3C\t1\t0\tDR\t0\n"
         "E2\t" + a5State + "\t120000\t120000\tA5\t1\t0\tDR\t0\n!\n\n"
         "SIGNAL\tNIB\nDIRECTION\tinput\nRADIX\tbin\nMSB\t3\nLSB\t0\nPROPS!\n"
         "E0\tV\t0\t0\t0011\t1\t0\tDR\t0\n"
         "E1\t1\t120000\t120000\tidle\t1\t0\tDR\t0\n!\n\n"
         "MARKER\tM1\nTIME\t200000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
         "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n\n";
}

class OldBusValue : public ::testing::Test {
 protected:
  void Open(const std::string& file) {
    suite.dialogs.AnswerFile(suite.work.File(file));
    suite.run.App().ProcessCommand(kOpen);
    suite.run.Frame().resize(1200, 700);
    QApplication::processEvents();
  }
  QImage Waves() {
    TDrawWnd* waves = GetDgmView()->DrawWnd;
    waves->repaint();
    QApplication::processEvents();
    return waves->grab().toImage();
  }
  std::string Export(const char* converter, const char* file) { return ExportThrough(suite, converter, file); }
  apptest::TSuiteRun suite;
};

TEST_F(OldBusValue, ALevelHoldingAValueIsShownAndDrivenAsThatValueAndSavedAsRead) {
  kvtest::WriteFile(suite.work.File("value.tim"), Diagram('V'));
  kvtest::WriteFile(suite.work.File("old.tim"), Diagram('0'));
  Open("value.tim");
  const QImage asValue = Waves();
  Open("old.tim");
  const QImage asOld = Waves();
  asValue.save(QString::fromStdString(kvtest::OutputDir() + "/oldbusvalue-value.png"));
  asOld.save(QString::fromStdString(kvtest::OutputDir() + "/oldbusvalue-old.png"));
  EXPECT_TRUE(asOld == asValue) << "the old file's A5 is not drawn as the value segment is";

  // Saved without an edit, the segment keeps its bytes.
  suite.run.Trigger(kSave);
  const std::string saved = kvtest::ReadFile(suite.work.File("old.tim"));
  EXPECT_NE(saved.find("E2\t0\t120000\t120000\tA5\t"), std::string::npos) << saved;
  EXPECT_NE(saved.find("E1\t1\t120000\t120000\tidle\t"), std::string::npos) << saved;

  // A text that is no value of the row's radix leaves the level a level.
  ExpectDriven(suite, {{"DATA", 20000, "00111100"}, {"DATA", 100000, "10100101"}, {"NIB", 100000, "1111"}});
  if (!kvtest::HaveTool("iverilog") || !kvtest::HaveTool("ghdl"))
    GTEST_SKIP() << "Icarus Verilog or GHDL is not installed; the exports were not run";
}

}  // namespace
}  // namespace busvalues_test
