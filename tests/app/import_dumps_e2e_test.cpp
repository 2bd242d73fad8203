// File > Import As of dumps that change under the user: a simulation run
// again while the import dialog lists the variables, or a dump cut short
// there, is refused when OK loads it, with the file and line, and nothing
// of it is shown; a dump that only grew is read as it is now.  And an
// import over a diagram with edits that the user cancels at the save
// question leaves the diagram and its edits as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "app/apptest.h"
#include "app/mainframe.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "io/ui/importdlg.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "io/import/importcore.h"
#include "io/vcdsteps.h"
#include "support/testutil.h"

namespace import_dumps_e2e_test {

namespace {

enum : int { kImportAs = 213 };

const char* kDump =
    "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n$var wire 4 \" b [3:0] $end\n$upscope $end\n"
    "$enddefinitions $end\n#0\n0!\nb0 \"\n#10\n1!\nb1 \"\n#20\n";

std::string RowsAndWaves() {
  std::string out;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    out += static_cast<const char*>(e->item->name);
    if (TSignal* s = e->item->ToSignal())
      for (TEventIterator it = s->GetFirstEvent(); it.Valid(); it.GoNext())
        out += " " + std::string(1, it.GetState()) + "@" + std::to_string(static_cast<long>(it.GetMinTime()));
    out += "\n";
  }
  return out;
}

class ImportDumpsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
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
  // File > Import As on the file: the dialog lists its variables.
  void Open(const std::string& path) {
    dialogs.AnswerFile(path);
    run->Trigger(kImportAs);
    ASSERT_NE(gImportWaveformDlg, nullptr);
    ASSERT_TRUE(Dlg().isVisible());
  }
  // Add on the whole tree and OK.
  void AddAllAndOk() {
    QTest::mouseClick(Dlg().Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
    QTest::mouseClick(Dlg().Ctl<QPushButton>(1), Qt::LeftButton);
    QApplication::processEvents();
  }
  std::string Texts() const {
    std::string out;
    for (const auto& m : boxes.Shown()) out += m.caption + ": " + m.text + "\n";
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

// The producers' dumps through File > Import As, Add on the whole tree and
// OK: every row as the file and fst2vcd give it, and no message but the
// one a dump's quirk asks for.
TEST_F(ImportDumpsE2E, EveryProducersDumpComesInAsVcd2fstReadsIt) {
  struct {
    const char* file;
    const char* says;  // the one message, or null
    const char* leftOut;  // the code of the variable it leaves out
  } dumps[] = {
      {"icarus_tasks_dumpctl.vcd", nullptr, ""}, {"ghdl_entities.vcd", nullptr, ""},
      {"verilator_cut_zeros.vcd", nullptr, ""},  {"nvc_escapes.vcd", nullptr, ""},
      {"gtkwave_written.vcd", nullptr, ""},      {"vcs_attrs_bits.vcd", nullptr, ""},
      {"nine_valued.vcd", nullptr, ""},          {"value_before_defs.vcd", nullptr, ""},
      {"crlf_tabs_alias.vcd", nullptr, ""},
      {"cut_after_a_value.vcd", "ends in the middle of its last line", ""},
  };
  for (const auto& d : dumps) {
    SCOPED_TRACE(d.file);
    run.reset();
    run = std::make_unique<apptest::TProgramRun>();
    QApplication::processEvents();
    boxes.Clear();
    const std::string path = kvtest::DataFile(std::string("io/vcd/producers/") + d.file);
    Open(path);
    AddAllAndOk();
    if (d.says) {
      ASSERT_EQ(boxes.Shown().size(), 1u) << Texts();
      EXPECT_NE(boxes.Shown()[0].text.find(d.says), std::string::npos) << Texts();
    } else {
      EXPECT_TRUE(boxes.Shown().empty()) << Texts();
    }
    kvtest::TTempDir tmp;
    EXPECT_EQ(vcdsteps::ComparedWithRows(path, gScaleFactor, tmp, d.leftOut), "");
  }
  apptest::SavePicture(run->Frame(), "import_producers_dump.png");
  KV_REQUIRE_TOOL("vcd2fst");
  KV_REQUIRE_TOOL("fst2vcd");
}

TEST_F(ImportDumpsE2E, ADumpChangedWhileItsVariablesAreListedIsRefusedOrReadAsItIsNow) {
  struct {
    const char* what;
    const char* now;  // the file when OK is clicked
    const char* says;  // the error, or null when it reads
    const char* rows;  // the diagram after OK
    const char* listed = nullptr;  // the file when the dialog lists it (null: kDump)
  } cases[] = {
      {"run again with the variables in another order",
       "$timescale 1ns $end\n$scope module t $end\n$var wire 4 ! b [3:0] $end\n$var wire 1 \" a $end\n$upscope $end\n"
       "$enddefinitions $end\n#0\nb0 !\n0\"\n#10\nb1111 !\n1\"\n#20\n",
       "the file has changed since its variables were listed", ""},
      {"cut in its definitions", "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n",
       "the file has changed since its variables were listed", ""},
      {"grown by a simulation still running", nullptr, nullptr, "t.a 0@10 1@20 0@30\nt.b V@10 V@30\n"},
      {"grown from its definitions alone", nullptr, nullptr, "t.a 0@10 1@20 0@30\nt.b V@10 V@30\n",
       "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n$var wire 4 \" b [3:0] $end\n$upscope $end\n"
       "$enddefinitions $end\n"},
      {"grown from the first word after its definitions, cut", nullptr, nullptr,
       "t.a 0@10 1@20 0@30\nt.b V@10 V@30\n",
       "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n$var wire 4 \" b [3:0] $end\n$upscope $end\n"
       "$enddefinitions $end\n#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.reset();
    run = std::make_unique<apptest::TProgramRun>();
    QApplication::processEvents();
    const std::string path = work.File("dump.vcd");
    kvtest::WriteFile(path, c.listed ? c.listed : kDump);
    boxes.Clear();
    Open(path);
    kvtest::WriteFile(path, c.now ? std::string(c.now) : std::string(kDump) + "0!\n#30\n");
    AddAllAndOk();
    apptest::SavePicture(run->Frame(), "import_changed_dump.png");
    if (c.says) {
      ASSERT_FALSE(boxes.Shown().empty()) << Texts();
      const auto& box = boxes.Shown().back();
      EXPECT_EQ(box.caption, "VCD Import Error");
      EXPECT_NE(box.text.find("Error reading " + path + " at line "), std::string::npos) << box.text;
      EXPECT_NE(box.text.find(c.says), std::string::npos) << box.text;
      EXPECT_EQ(RowsAndWaves(), "") << "nothing of the changed file is shown as if it were the listed one";
    } else {
      EXPECT_TRUE(boxes.Shown().empty()) << Texts();
      EXPECT_EQ(RowsAndWaves(), c.rows);
    }
  }
}

TEST_F(ImportDumpsE2E, CancelAtTheSaveQuestionKeepsTheEditedDiagram) {
  const std::string first = work.File("first.vcd");
  const std::string second = work.File("second.vcd");
  kvtest::WriteFile(first, kDump);
  kvtest::WriteFile(second, "$timescale 1ns $end\n$var wire 1 ! other $end\n$enddefinitions $end\n#0\n1!\n#5\n");
  Open(first);
  AddAllAndOk();
  ASSERT_TRUE(TimingDocIsDirty());
  const std::string before = RowsAndWaves();
  ASSERT_EQ(before, "t.a 0@10 1@20\nt.b V@10 V@20\n");
  boxes.Clear();
  boxes.Answer(kv::IDCANCEL);
  dialogs.AnswerFile(second);
  run->Trigger(kImportAs);
  ASSERT_EQ(boxes.Shown().size(), 1u) << Texts();
  EXPECT_NE(boxes.Shown()[0].text.find("has changed.\nSave changes?"), std::string::npos);
  EXPECT_TRUE(gImportWaveformDlg == nullptr || !Dlg().isVisible()) << "Cancel imports nothing";
  EXPECT_EQ(RowsAndWaves(), before);
  EXPECT_TRUE(TimingDocIsDirty()) << "the edits are still unsaved, not dropped";
}

}  // namespace import_dumps_e2e_test
