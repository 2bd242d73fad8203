// The import filters and menu scripts the program ships, run as a user runs
// them: File > Open with an import filter (or by the file's extension), and
// the menu scripts from the Export menu.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "suiterun.h"
#include "document/diagrammanager.h"
#include "editor/reportwnd.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "script/perlhost.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace shippedscripts_test {

namespace fs = std::filesystem;

namespace {

enum : int { kOpen = 17, kFirstMenuScript = 215 };

kv::TDialogResponder Type(std::string text) {
  return [text](QDialog& d) {
    if (auto* edit = d.findChild<QLineEdit*>()) edit->setText(QString::fromStdString(text));
    return kv::kDialogOk;
  };
}

// Row names of the active diagram, and one row's states with their times.
std::string RowNames() {
  std::string out;
  TSigObjList* rows = GetScrSignals();
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) out += std::string(static_cast<const char*>(e->item->name)) + " ";
  return out;
}

TSignal* Row(const char* name) {
  TSigObjList* rows = GetScrSignals();
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (std::string(static_cast<const char*>(e->item->name)) == name) return e->item->ToSignal();
  return nullptr;
}

// "state up to time" for each event after the first.
std::string Events(TSignal* s) {
  std::string out;
  bool first = true;
  for (TEventIterator it = s->GetFirstEvent(); it.NotAtTail(); it.GoNext(), first = false) {
    if (first) continue;
    const char* ex = it.GetExStateRaw();
    out += std::string(1, it.GetState()) + (ex && *ex ? std::string("=") + ex : "") + "<" +
           std::to_string(static_cast<long long>(it.GetMinTime())) + " ";
  }
  return out;
}

int FilterIndex(TScriptMgr* registry, const char* script) {
  TScriptList* list = registry->GetScriptList();
  int i = 1;
  for (auto* e = list->head.next; e != &list->tail; e = e->next, ++i)
    if (std::string(static_cast<const char*>(e->item->Script)) == script) return i;
  return 0;
}

class ShippedScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite = new apptest::TSuiteRun;
  }
  static void TearDownTestSuite() {
    delete suite;
    suite = nullptr;
  }
  void SetUp() override { suite->boxes.Clear(); }
  static void Open(const std::string& path, int filter = 0) {
    suite->dialogs.AnswerFile(path, filter);
    suite->run.App().ProcessCommand(kOpen);
  }
  static inline apptest::TSuiteRun* suite = nullptr;
  static std::string Shown() {
    std::string out;
    for (const auto& m : suite->boxes.Shown()) out += m.caption + ": " + m.text + "\n";
    return out;
  }

};

TEST_F(ShippedScripts, ImportScriptsReadTheirFormats) {
  TScriptMgr* imports = GetOptions()->ImportFilters;
  // An .awf file chosen by its extension goes through acco.ipl, which hands
  // it to the program's AWF reader.
  fs::copy_file(KV_TEST_DATA_DIR "/io/wave.awf", suite->work.File("wave.awf"));
  Open(suite->work.File("wave.awf"), FilterIndex(imports, "AUTO_EXT_To_IF"));
  EXPECT_EQ(Shown(), "");
  EXPECT_NE(RowNames().find("A "), std::string::npos) << RowNames();
  EXPECT_NE(RowNames().find("B "), std::string::npos) << RowNames();

  // A Chrono parameter list through chro.ipl: the program's Chrono reader.
  kvtest::WriteFile(suite->work.File("p.tl"), "tpd,,1,2,plain\nf(a,b),\"MAX(tpd, 3)\",0,0,\"formula\"\n");
  Open(suite->work.File("p.tl"), FilterIndex(imports, "chro.ipl"));
  EXPECT_EQ(Shown(), "");
  std::string parms;
  TParmDataList* values = GetParmDatas();
  ASSERT_NE(values, nullptr);
  for (auto* e = values->head.next; e != &values->tail; e = e->next)
    parms += std::string(e->item->name) + "=" + static_cast<const char*>(e->item->GetMinExprStr()) + " ";
  EXPECT_NE(parms.find("tpd=1 "), std::string::npos) << parms;
  EXPECT_NE(parms.find("f(a_b)="), std::string::npos) << parms;

  // A DesignWorks table through dworks.ipl; times in nanoseconds.
  const int dworks = FilterIndex(imports, "dworks.ipl");
  kvtest::WriteFile(suite->work.File("dw.tim"), "Time A BUS[3:0]\n0 0 0\n10 1 A\n25 0 F\n");
  Open(suite->work.File("dw.tim"), dworks);
  EXPECT_EQ(Shown(), "");
  ASSERT_NE(Row("A"), nullptr) << RowNames();
  EXPECT_EQ(Events(Row("A")), "0<10000 1<25000 0<40000 ");
  ASSERT_NE(Row("BUS"), nullptr);
  EXPECT_EQ(Events(Row("BUS")), "V=A<25000 V=F<40000 ");
  // A faulty table is reported with its line.
  kvtest::WriteFile(suite->work.File("bad.tim"), "Time A\n0 0\n10 1 1\n");
  Open(suite->work.File("bad.tim"), dworks);
  EXPECT_NE(Shown().find("The script dworks.ipl failed:\nLine 3 holds 3 fields; the header names 2."), std::string::npos)
      << Shown();
  // The Perl log, which holds the rest of what the script said, is the
  // report window's tab in front.
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  IReportTab* log = report->GetTabPointerByFileName(GetPerlLogPath());
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(report->GetCurrentTab(), log);
  report->resize(700, 300);
  apptest::SavePicture(*report, "script_failure_log.png");
}

TEST_F(ShippedScripts, MenuScriptsReadEquationsOffTheWaveformsAndRenameRows) {
  fs::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", suite->work.File("ex.tim"));
  Open(suite->work.File("ex.tim"));
  TScriptMgr* menu = GetOptions()->DynamicScripts;
  const int vlog = kFirstMenuScript - 1 + FilterIndex(menu, "eqnvlog.pl");
  const int vhdl = kFirstMenuScript - 1 + FilterIndex(menu, "eqnvhdl.pl");
  const int replace = kFirstMenuScript - 1 + FilterIndex(menu, "replsig.pl");
  // The example's D0 and D1 are registered: with RESET$BAR at 1 each is 1
  // at one time and 0 at another, so no equation of the input fits them.
  suite->run.Trigger(vlog);
  EXPECT_EQ(Shown(), "");
  // The equations are the report window's tab in front.
  const auto equations = [](const char* ext) {
    TReportWindow* report = GetReportWnd();
    if (!report || !report->GetCurrentTab()) return std::string("no tab in front");
    const std::string file = report->GetCurrentTab()->GetFileName();
    const std::string suffix = std::string("/equations") + ext;
    if (file.size() < suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
      return "the tab in front is " + file;
    return kvtest::ReadFile(file);
  };
  const std::string verilog = equations(".v");
  EXPECT_NE(verilog.find("// D0 is no function of the input rows: with RESET$BAR=1 it is 1 at 45 ns and 0 at 85 ns\n"
                         "// D1 is no function of the input rows: with RESET$BAR=1 it is 0 at 45 ns and 1 at 105 ns\n"),
            std::string::npos)
      << verilog;
  EXPECT_EQ(verilog.find("assign"), std::string::npos) << verilog;
  suite->run.Trigger(vhdl);
  const std::string vhdlText = equations(".vhd");
  EXPECT_NE(vhdlText.find("-- D0 is no function of the input rows: with RESET_BAR=1 it is 1 at 45 ns"), std::string::npos)
      << vhdlText;

  suite->dialogs.Answer(Type("D"));
  suite->dialogs.Answer(Type("Q"));
  suite->run.Trigger(replace);
  EXPECT_EQ(Shown(), "Search and Replace Signal Names: 3 signal name(s) changed.\n");
  EXPECT_EQ(RowNames(), "CLK RESET$BAR Q0 Q1 QATA ");

  // A row that is a function of the inputs gets its sum of products; one
  // that is never 1 is 0.
  const std::string head = "Veduvi Duvidid Evavov v7.0 - Output File\n\n";
  auto row = [](const std::string& name, const std::string& dir, const std::string& levels) {
    std::string text = "SIGNAL\t" + name + "\nDIRECTION\t" + dir + "\nRADIX\tbin\nPROPS!\n";
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const std::string t = std::to_string(i * 10000);
      text += "E" + std::to_string(i) + "\t" + levels[i] + "\t" + t + "\t" + t + "\t\t1\t0\tDR\t0\n";
    }
    return text + "!\n\n";
  };
  // Each event holds the level up to it: A 0 0 1 1, B 0 1 0 1 over 0-40 ns.
  kvtest::WriteFile(suite->work.File("and.tim"), head + row("A", "input", "00011") + row("B", "input", "00101") +
                                                     row("Y", "output", "00010") + row("Z", "output", "00000"));
  suite->boxes.Clear();
  suite->boxes.Answer(kv::IDNO);  // the renamed example is not kept
  Open(suite->work.File("and.tim"));
  suite->boxes.Clear();
  suite->run.Trigger(vlog);
  EXPECT_EQ(Shown(), "");
  const std::string andText = equations(".v");
  EXPECT_NE(andText.find("assign Y = (A & ~B);\nassign Z = 1'b0;\n"), std::string::npos) << andText;
}

}  // namespace
}  // namespace shippedscripts_test
