// File > Import As of the dumps more producers write (SystemC, pyvcd under
// cocotb and Amaranth, Xcelium, Questa, xsim, CVC, Yosys, treadle, a
// Verilator-backed SpinalHDL bench, and the odd time scales, times and
// scopes): Add on the whole tree and OK give every row as the file and
// fst2vcd give it, with no message but the one the dump's quirk asks for;
// extended VCD is refused with its file and line before any dialog, and a
// dump running past the diagram's end of time says where it was cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <set>
#include <string>

#include "app/apptest.h"
#include "app/mainframe.h"
#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/ui/importdlg.h"
#include "io/vcdsteps.h"
#include "model/signals/siglist.h"
#include "support/testutil.h"

namespace importdumps2_e2e_test {

namespace {

enum : int { kImportAs = 213 };

std::string Texts(const kv::TScriptedMessageBoxes& boxes) {
  std::string out;
  for (const auto& m : boxes.Shown()) out += m.caption + ": " + m.text + "\n";
  return out;
}

std::string RowNames() {
  std::string out;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) out += std::string(e->item->name) + "\n";
  return out;
}

class ImportDumps2E2E : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("KELVANE_PROGRESS_AFTER_MS", "0", 1); }
  void TearDown() override {
    run.reset();
    ::unsetenv("KELVANE_PROGRESS_AFTER_MS");
  }
  // A fresh program; File > Import As on the producer's dump.
  std::string Open(const char* file) {
    run.reset();
    run = std::make_unique<apptest::TProgramRun>();
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    boxes.Clear();
    const std::string path = kvtest::DataFile(std::string("io/vcd/producers2/") + file);
    dialogs.AnswerFile(path);
    run->Trigger(kImportAs);
    return path;
  }
  static bool DialogUp() { return gImportWaveformDlg && gImportWaveformDlg->isVisible(); }
  // Add on the whole tree and OK.
  static void AddAllAndOk() {
    QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
    QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(1), Qt::LeftButton);
    QApplication::processEvents();
  }

  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

}  // namespace

TEST_F(ImportDumps2E2E, EveryProducersDumpComesInAsVcd2fstReadsIt) {
  struct {
    const char* file;
    const char* says;  // the one message, or null
    std::set<std::string> fileOnly = {};  // codes whose values vcd2fst alters
  } dumps[] = {
      {"systemc_sc_trace.vcd", nullptr, {"aaaac"}},
      {"pyvcd_cocotb.vcd", "ends in the middle of its last line"},
      {"amaranth_pysim.vcd", nullptr},
      {"xcelium_tasks_comments.vcd", nullptr},
      {"questa_bits.vcd", nullptr},
      {"questa_late_dumpvars.vcd", nullptr},
      {"xsim_vivado.vcd", nullptr},
      {"cvc_dump.vcd", nullptr},
      {"yosys_sim.vcd", nullptr},
      {"treadle_chisel.vcd", nullptr},
      {"spinalhdl_verilator.vcd", nullptr},
      {"sv_kinds.vcd", nullptr},
      {"timescale_1s.vcd", nullptr},
      {"times_leading_zeros.vcd", nullptr},
      {"empty_scopes.vcd", nullptr},
      {"bom_saved_by_an_editor.vcd", nullptr},
  };
  for (const auto& d : dumps) {
    SCOPED_TRACE(d.file);
    const std::string path = Open(d.file);
    ASSERT_TRUE(DialogUp()) << Texts(boxes);
    AddAllAndOk();
    if (d.says) {
      ASSERT_EQ(boxes.Shown().size(), 1u) << Texts(boxes);
      EXPECT_NE(boxes.Shown()[0].text.find(d.says), std::string::npos) << Texts(boxes);
    } else {
      EXPECT_TRUE(boxes.Shown().empty()) << Texts(boxes);
    }
    kvtest::TTempDir tmp;
    EXPECT_EQ(vcdsteps::ComparedWithRows(path, gScaleFactor, tmp, "", d.fileOnly), "");
    if (std::string(d.file) == "yosys_sim.vcd") apptest::SavePicture(run->Frame(), "import_producers2_yosys.png");
  }
  KV_REQUIRE_TOOL("vcd2fst");
  KV_REQUIRE_TOOL("fst2vcd");
}

TEST_F(ImportDumps2E2E, ExtendedVcdIsRefusedWithItsLineBeforeAnyDialog) {
  const std::string path = Open("dumpports_evcd.vcd");
  EXPECT_FALSE(DialogUp()) << "nothing of the file is listed";
  ASSERT_EQ(boxes.Shown().size(), 1u) << Texts(boxes);
  EXPECT_EQ(boxes.Shown()[0].caption, "VCD Import Error");
  EXPECT_NE(boxes.Shown()[0].text.find("Error reading " + path + " at line 7: $var port 1 <0 clk $end is a port of "
                                       "extended VCD (written by $dumpports"),
            std::string::npos)
      << Texts(boxes);
  EXPECT_EQ(RowNames(), "");
}

TEST_F(ImportDumps2E2E, ADumpPastTheDiagramsEndOfTimeSaysWhereItWasCut) {
  const std::string path = Open("times_beyond_32_53.vcd");
  ASSERT_TRUE(DialogUp()) << Texts(boxes);
  AddAllAndOk();
  ASSERT_EQ(boxes.Shown().size(), 1u) << Texts(boxes);
  EXPECT_EQ(boxes.Shown()[0].text, path + " line 21: the time mark #9007199254740992 lies past the end of the "
                                          "diagram's time (281474976710656 fs); the changes from there on were left "
                                          "out.");
  EXPECT_EQ(RowNames(), "t.a\nt.b\n");
  EXPECT_EQ(GetScrSignals()->GetLastEventTime(), 281474976710656.0);
}

}  // namespace importdumps2_e2e_test
