// The import filters and menu scripts the program ships, run as a user runs
// them: File > Open with an import filter (or by the file's extension), and
// the menu scripts from the Export menu.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apptest.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "script/perlhost.h"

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
    home = new kvtest::TTempDir;
    work = new kvtest::TTempDir;
    useHome = new apptest::THome(home->Path());
    boxes = new kv::TScriptedMessageBoxes;
    dialogs = new kv::TScriptedDialogs;
    run = new apptest::TProgramRun;
  }
  static void TearDownTestSuite() {
    delete run;
    delete dialogs;
    delete boxes;
    delete useHome;
    delete work;
    delete home;
  }
  void SetUp() override { boxes->Clear(); }
  static void Open(const std::string& path, int filter = 0) {
    dialogs->AnswerFile(path, filter);
    run->App().ProcessCommand(kOpen);
  }
  static std::string Shown() {
    std::string out;
    for (const auto& m : boxes->Shown()) out += m.caption + ": " + m.text + "\n";
    return out;
  }

  static inline kvtest::TTempDir* home = nullptr;
  static inline kvtest::TTempDir* work = nullptr;
  static inline apptest::THome* useHome = nullptr;
  static inline kv::TScriptedMessageBoxes* boxes = nullptr;
  static inline kv::TScriptedDialogs* dialogs = nullptr;
  static inline apptest::TProgramRun* run = nullptr;
};

TEST_F(ShippedScripts, ImportScriptsReadTheirFormats) {
  TScriptMgr* imports = GetOptions()->ImportFilters;
  // An .awf file chosen by its extension goes through acco.ipl, which hands
  // it to the program's AWF reader.
  fs::copy_file(KV_TEST_DATA_DIR "/io/wave.awf", work->File("wave.awf"));
  Open(work->File("wave.awf"), FilterIndex(imports, "AUTO_EXT_To_IF"));
  EXPECT_EQ(Shown(), "");
  EXPECT_NE(RowNames().find("A "), std::string::npos) << RowNames();
  EXPECT_NE(RowNames().find("B "), std::string::npos) << RowNames();

  // A Chrono parameter list through chro.ipl: the program's Chrono reader.
  kvtest::WriteFile(work->File("p.tl"), "tpd,,1,2,plain\nf(a,b),\"MAX(tpd, 3)\",0,0,\"formula\"\n");
  Open(work->File("p.tl"), FilterIndex(imports, "chro.ipl"));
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
  kvtest::WriteFile(work->File("dw.tim"), "Time A BUS[3:0]\n0 0 0\n10 1 A\n25 0 F\n");
  Open(work->File("dw.tim"), dworks);
  EXPECT_EQ(Shown(), "");
  ASSERT_NE(Row("A"), nullptr) << RowNames();
  EXPECT_EQ(Events(Row("A")), "0<10000 1<25000 0<40000 ");
  ASSERT_NE(Row("BUS"), nullptr);
  EXPECT_EQ(Events(Row("BUS")), "V=A<25000 V=F<40000 ");
  // A faulty table is reported with its line.
  kvtest::WriteFile(work->File("bad.tim"), "Time A\n0 0\n10 1 1\n");
  Open(work->File("bad.tim"), dworks);
  EXPECT_NE(Shown().find("The script dworks.ipl failed:\nLine 3 holds 3 fields; the header names 2."), std::string::npos)
      << Shown();
}

TEST_F(ShippedScripts, MenuScriptsReadEquationsOffTheWaveformsAndRenameRows) {
  fs::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", work->File("ex.tim"));
  Open(work->File("ex.tim"));
  TScriptMgr* menu = GetOptions()->DynamicScripts;
  const int vlog = kFirstMenuScript - 1 + FilterIndex(menu, "eqnvlog.pl");
  const int vhdl = kFirstMenuScript - 1 + FilterIndex(menu, "eqnvhdl.pl");
  const int replace = kFirstMenuScript - 1 + FilterIndex(menu, "replsig.pl");
  // D0 and D1 are 1 only while RESET$BAR is 1, the example's one input.
  run->Trigger(vlog);
  EXPECT_EQ(Shown(), "");
  const std::string verilog = kvtest::ReadFile(GetPerlLogPath());
  EXPECT_NE(verilog.find("assign D0 = RESET$BAR;\nassign D1 = RESET$BAR;\n"), std::string::npos) << verilog;
  run->Trigger(vhdl);
  const std::string vhdlText = kvtest::ReadFile(GetPerlLogPath());
  EXPECT_NE(vhdlText.find("D0 <= RESET_BAR;\nD1 <= RESET_BAR;\n"), std::string::npos) << vhdlText;

  dialogs->Answer(Type("D"));
  dialogs->Answer(Type("Q"));
  run->Trigger(replace);
  EXPECT_EQ(Shown(), "Search and Replace Signal Names: 3 signal name(s) changed.\n");
  EXPECT_EQ(RowNames(), "CLK RESET$BAR Q0 Q1 QATA ");
}

}  // namespace
