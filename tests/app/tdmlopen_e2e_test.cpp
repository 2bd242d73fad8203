// A user saves a diagram as markup through Export As and opens the markup
// file with File > Open: the diagram on screen is the one the native file
// gives, its derived clock, its vector row's width and a text on a bus
// member's edge included, and the Verilog model made right after the open
// equals the one made after the native open.
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "suiterun.h"
#include "document/diagrammanager.h"
#include "io/hdl/vermodel.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/scriptmgr.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace tdmlopen_test {
namespace {

enum : int { kOpen = 17, kExportAs = 208 };

// CLK, CLK2 derived from it at half its rate, an 8-bit vector row DATA, and
// the bus DB of DB0 and DB1 with a text on DB0's second edge.
const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "CLOCK\tCLK\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tHIGH\nPROPS!\n!\n\n"
    "CLOCK\tCLK2\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tHIGH\nREFERENCECLOCK\tCLK\nDIVISOR\t2\n"
    "PULSEWIDTH\t2\nPULSEOFFSET\t0\nPROPS!\n!\n\n"
    "SIGNAL\tDATA\nDIRECTION\tinput\nRADIX\thex\nMSB\t7\nLSB\t0\nPROPS!\n"
    "E0\tX\t0\t0\t\t1\t0\tDR\t0\nE1\tV\t30000\t30000\tA5\t1\t0\tDR\t0\nE2\tV\t90000\t90000\t3C\t1\t0\tDR\t0\n!\n\n"
    "HIDDEN\tSIGNAL\tDB0\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t0\t20000\t20000\t\t1\t0\tDR\t0\nE2\t1\t60000\t60000\t\t1\t0\tDR\t0\n"
    "E3\t0\t100000\t100000\t\t1\t0\tDR\t0\n!\n\n"
    "HIDDEN\tSIGNAL\tDB1\nDIRECTION\tinput\nRADIX\tbin\nPROPS!\n"
    "E0\t1\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t28000\t28000\t\t1\t0\tDR\t0\nE2\t0\t70000\t70000\t\t1\t0\tDR\t0\n!\n\n"
    "BUS\tDB\n\tDB0\tS3\n\tDB1\tS4\nDIRECTION\toutput\nRADIX\thex\nPROPS!\n!\n\n"
    "TEXT\t\"ready\"\nTextRTF\t\"\"\nATTACH\tDB\t0\tE1\tS5\nYSLOT\t0.500000\nTIME\t2\nFONT\tDEFAULT\n!\n\n"
    "MARKER\tM1\nTIME\t200000\nRELATIVETIME\t0.000000\nDISPLAYAS\t5\nMARKERTYPE\tEnd Diagram\n"
    "WHILERETURN\t\nSNAPTO\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n\n";

class TdmlOpen : public ::testing::Test {
 protected:
  // Opens a file of the work folder with File > Open, the file type chosen
  // by its extension.
  void Open(const char* file) {
    suite.boxes.Clear();
    suite.dialogs.AnswerFile(suite.work.File(file), 1);
    suite.run.App().ProcessCommand(kOpen);
    QApplication::processEvents();
  }
  // Exports through the filter whose converter is the name.
  void Export(const char* converter, const char* file) {
    TScriptList* list = GetOptions()->ExportFilters->GetScriptList();
    int index = 1;
    for (auto* e = list->head.next; e != &list->tail; e = e->next, ++index)
      if (std::string(static_cast<const char*>(e->item->Script)) == converter) break;
    suite.dialogs.AnswerFile(suite.work.File(file), index);
    suite.run.App().ProcessCommand(kExportAs);
  }
  // What a user sees of the diagram: each row's edges up to the end, and
  // the diagram file a save would write.
  struct TState {
    std::string edges;
    std::multiset<std::string> native;
    std::string model;
  };
  TState State(const char* save) {
    TState s;
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      TSignal* row = e->item->IsBus() ? nullptr : e->item->ToSignal();
      if (!row) continue;
      s.edges += std::string(static_cast<const char*>(row->name)) + ":";
      int n = 0;
      for (TEventIterator it = row->GetFirstEventI(); it.Valid() && it.GetMinTime() <= 200000 && n < 40; it.GoNext(), ++n)
        s.edges += " " + std::string(1, it.GetState()) + "@" + std::to_string(static_cast<long long>(it.GetMinTime()));
      s.edges += "\n";
    }
    Export("IF_To_TIM", save);
    std::istringstream in(kvtest::ReadFile(suite.work.File(save)));
    for (std::string l; std::getline(in, l);) s.native.insert(l);
    std::ostringstream model;
    CreateVerilogModel(model);
    // Without its first line, which tells when it was made.
    s.model = model.str().substr(model.str().find('\n') + 1);
    return s;
  }

  apptest::TSuiteRun suite;
};

TEST_F(TdmlOpen, OpensAsTheNativeFileDoes) {
  kvtest::WriteFile(suite.work.File("d.tim"), kDiagram);
  Open("d.tim");
  TState native = State("native.tim");
  ASSERT_NE(native.edges.find("CLK2: "), std::string::npos) << native.edges;
  Export("IF_To_TDML", "d.tdml");
  Open("d.tdml");
  for (const auto& m : suite.boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  TState markup = State("markup.tim");
  EXPECT_EQ(markup.edges, native.edges);
  EXPECT_EQ(markup.model, native.model);
  EXPECT_NE(markup.model.find("[7:0] DATA"), std::string::npos) << markup.model;
  // The text stays on DB0's second edge; the markup holds its offset as a
  // time, which the window's zoom after the open turns into its own pixels.
  EXPECT_EQ(markup.native.count("ATTACH\tDB\t0\tE1\tS5"), 1u);
  for (auto* s : {&markup.native, &native.native})
    for (auto it = s->begin(); it != s->end();) it = it->rfind("TIME\t", 0) == 0 && it->size() < 8 ? s->erase(it) : std::next(it);
  std::vector<std::string> onlyNative, onlyMarkup;
  std::set_difference(native.native.begin(), native.native.end(), markup.native.begin(), markup.native.end(),
                      std::back_inserter(onlyNative));
  std::set_difference(markup.native.begin(), markup.native.end(), native.native.begin(), native.native.end(),
                      std::back_inserter(onlyMarkup));
  EXPECT_EQ(onlyNative, std::vector<std::string>{}) << kvtest::ReadFile(suite.work.File("markup.tim"));
  EXPECT_EQ(onlyMarkup, std::vector<std::string>{});
}

// The shipped example's text on its bus's second member keeps its member
// and edge through the markup.
TEST_F(TdmlOpen, TheExamplesBusTextStaysOnItsMember) {
  kvtest::WriteFile(suite.work.File("e.tim"), kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
  Open("e.tim");
  Export("IF_To_TIM", "e1.tim");
  Export("IF_To_TDML", "e.tdml");
  Open("e.tdml");
  Export("IF_To_TIM", "e2.tim");
  const auto attach = [](const std::string& text) {
    const std::size_t at = text.find("\nATTACH\tDATA");
    return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  };
  EXPECT_EQ(attach(kvtest::ReadFile(suite.work.File("e2.tim"))), attach(kvtest::ReadFile(suite.work.File("e1.tim"))));
  EXPECT_EQ(attach(kvtest::ReadFile(suite.work.File("e1.tim"))), "ATTACH\tDATA\t1\tE2\tS4");
}

}  // namespace
}  // namespace tdmlopen_test
