// The test-bench macros follow the project's diagrams as the user edits and
// saves them, and Export Test Bench only writes the bench: it runs no
// simulation of the project and adds no rows to the diagram.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/scriptstory.h"
#include "app/docwindow.h"
#include "core/active.h"
#include "dialogs/signal/busdlg.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "project/simproject.h"
#include "script/perlhost.h"
#include "simulator/backend.h"
#include "testbench/ui/macrodlg.h"
#include "view/ui/dgmwindow.h"
#include "view/drawwnd.h"

namespace {

using apptest::TProgramRun;

const std::string kRefreshFixtures = KV_TEST_DATA_DIR "/testbench/";

class TestBenchRefresh : public apptest::TScriptStory {
 protected:
  void SetUp() override {
    apptest::TScriptStory::SetUp();
    for (const char* f : {"count.tim", "counter.v", "counter.vhd"}) std::filesystem::copy_file(kRefreshFixtures + f, dir.File(f));
    run = std::make_unique<TProgramRun>(QStringList{QString::fromStdString(dir.File("count.tim"))});
    run->Frame().resize(1000, 700);
    run->Trigger(272);  // a new project
  }
  static TSimulationProject* Project() { return GetCurrentSimulationProject(); }
  // The project's diagram and template in that language.
  void MakeProject(const char* language, const char* tmpl) {
    Project()->SetSimulationLanguageDialect(language);
    kvtest::WriteFile(dir.File(std::string("tb") + tmpl),
                      kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR "/templatefiles/tbench") + tmpl));
    Project()->AddFile(dir.File("count.tim").c_str(), false, true);
    Project()->AddFile(dir.File(std::string("tb") + tmpl).c_str(), false, true);
  }
  // The entries of the macro palette.
  QStringList Macros() {
    run->Trigger(403);
    QStringList entries;
    for (int i = 0; i < gInsertMacroDialog->MacroList->count(); ++i) entries << gInsertMacroDialog->MacroList->item(i)->text();
    gInsertMacroDialog->CmCancel();
    return entries;
  }
  static std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    TSigObjList* rows = gActiveDiagram().scrSignals;
    for (auto* e = rows ? rows->head.next : nullptr; rows && e != &rows->tail; e = e->next)
      names.push_back(static_cast<const char*>(e->item->name));
    return names;
  }
};

// The user gives a segment of DIN the value of a state variable in the
// segment's dialog and saves: the palette shows the diagram's macro with
// the new input at once, without the project being opened again.
TEST_F(TestBenchRefresh, SavingAProjectDiagramRemakesItsMacro) {
  MakeProject("Verilog", ".v");
  Project()->AddFile(dir.File("counter.v").c_str(), false, true);
  EXPECT_EQ(Macros(), QStringList{"count; "});

  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  TSigObjIterator at(gActiveDiagram().scrSignals);
  ASSERT_TRUE(at.findF(gActiveDiagram().scrSignals->GetSignal("DIN")));
  const QPoint segment(core.TimeToPixels(60000), core.SignalsToPixels(at, nullptr) + core.RowUnit() / 2);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, segment);
  QTest::mouseDClick(waves, Qt::LeftButton, Qt::NoModifier, segment);
  QApplication::processEvents();
  ASSERT_TRUE(gBusDlg && gBusDlg->isVisible());
  gBusDlg->State->setFocus();
  gBusDlg->State->selectAll();
  QTest::keyClicks(gBusDlg->State, "$$LOAD");
  QTest::mouseClick(gBusDlg->Ok, Qt::LeftButton);
  ASSERT_FALSE(gBusDlg->isVisible());
  run->Trigger(20);  // File > Save

  EXPECT_NE(kvtest::ReadFile(dir.File("count.tim")).find("$$LOAD"), std::string::npos);
  EXPECT_EQ(Macros(), QStringList{"count( LOAD ); "});
}

// A VHDL project that still holds the Verilog bench of its past: Export Test
// Bench writes the VHDL bench, and neither that bench nor the old one is run
// by the program's Verilog simulator; the diagram keeps its own rows.
TEST_F(TestBenchRefresh, ExportTestBenchInAVhdlProjectRunsNoSimulation) {
  kvtest::WriteFile(dir.File("testbench.v"),
                    "module testbench;\n  reg [3:0] din;\n  wire [3:0] q;\n  reg clk, load;\n"
                    "  counter u1(.clk(clk), .load(load), .din(din), .q(q));\n"
                    "  initial begin clk = 0; load = 1; din = 4'h5; #30 load = 0; #100 $finish; end\n"
                    "  always #5 clk = ~clk;\nendmodule\n");
  MakeProject("VHDL", ".vhd");
  Project()->AddFile(dir.File("counter.vhd").c_str(), false, true);
  Project()->AddFile(dir.File("counter.v").c_str(), false, true);
  Project()->AddFile(dir.File("testbench.v").c_str(), false, true);
  const std::vector<std::string> before = RowNames();
  const int state = GetSimulator() ? GetSimulator()->GetRunState() : -1;
  boxes.Answer(kv::IDOK);
  run->Trigger(209);  // Project > Export Test Bench
  EXPECT_TRUE(std::filesystem::exists(dir.File("untitled_tb.vhd")));
  EXPECT_EQ(RowNames(), before);
  EXPECT_EQ(GetSimulator() ? GetSimulator()->GetRunState() : -1, state) << "the Verilog engine ran";
}

}  // namespace
