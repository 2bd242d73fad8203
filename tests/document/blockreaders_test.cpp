// The readers of the row and parameter blocks with the program's record
// readers: what each open mode reads, hidden flags, merged parameter values,
// and the reports of records that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/filereaders.h"
#include "document/writer.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmexprhost.h"
#include "model/signals/bus.h"
#include "model/signals/importlists.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"
#include "testdiagram.h"

namespace {

using kvtest::TDiagram;

const char* const kHeader = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";

// Two rows with edges, a value and a delay between them.
const char* const kRows =
    "SIGNAL\tA\nPROPS!\nE0\t1\t5\t5\t\t1\t0\n!\n\n"
    "SIGNAL\tB\nPROPS!\nE0\t1\t8\t8\t\t1\t0\n!\n\n";
const char* const kDelay = "DELAY\ttpd\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n";

class TFilteringHost : public TRowListSignalHost {
 public:
  bool IsFilteredOut(const char* name) override { return filtered.count(name) != 0; }
  std::set<std::string> filtered;
};

class BlockReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    previousHost = SetSignalHost(&signalHost);
    InstallDiagramFileReaders();
    gFileFilterList.flush(1);
    diagram.Activate();
  }
  void TearDown() override {
    gFileFilterList.flush(1);
    SetActiveFilterLists(nullptr, nullptr);
    gActiveDiagram() = saved;
    SetSignalHost(previousHost);
  }

  // Reads the body (after the header) in a mode: kOpenNew from a stream,
  // the other modes from a file.  Parse's result.
  bool Read(const std::string& body, int mode = kOpenNew, TLibrary* library = nullptr) {
    const std::string text = kHeader + body;
    TFileParseImp reader;
    bool opened = false;
    std::istringstream in(text);
    const std::string path = temp.File("in.tim");
    if (mode == kOpenNew) {
      opened = reader.OpenFromStream(in);
      reader.fileName = "test.tim";
    } else {
      kvtest::WriteFile(path, text);
      switch (mode) {
        case kOpenMerge: opened = reader.OpenForMerge(path.c_str()); break;
        case kOpenCompare: opened = reader.OpenForCompare(path.c_str()); break;
        case kOpenLibrary: opened = reader.OpenAsLibrary(path.c_str(), library); break;
        default: opened = reader.OpenAsFilter(path.c_str()); break;
      }
    }
    EXPECT_TRUE(opened);
    if (!opened) return false;
    const bool ok = reader.Parse();
    rowsRead = reader.RowsRead();
    parmsRead = reader.ParmsRead();
    if (mode == kOpenNew) reader.CloseWithoutDeleting();
    else reader.Close();
    return ok;
  }

  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (DListElement<TSignalObj*>* e = diagram.rows.head.next; e != &diagram.rows.tail; e = e->next)
      names.emplace_back(e->item->name);
    return names;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> t;
    for (const kv::TMessage& m : boxes.Shown()) t.push_back(m.text);
    return t;
  }

  kv::TScriptedMessageBoxes boxes;
  kvtest::TTempDir temp;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TFilteringHost signalHost;
  ISignalHost* previousHost = nullptr;
  TScopedParmExprHost exprHost;
  TDiagram diagram;
  int rowsRead = 0, parmsRead = 0;
};

TEST_F(BlockReaders, RowsAndInstancesJoinTheDiagramWithTheirHiddenFlags) {
  ASSERT_TRUE(Read(std::string("HIDDEN\tSIGNAL\tA\nPROPS!\nE0\t1\t5\t5\t\t1\t0\n!\n\n"
                               "SIGNAL\tB\nPROPS!\nE0\t1\t8\t8\t\t1\t0\n!\n\n"
                               "HIDDEN\tCLOCK\tC\nPROPS!\n!\n\n"
                               "HIDDEN\tBUS\tD\n\tA\tS0\n\tB\tS1\nPROPS!\n!\n\n"
                               "HIDDEN\tPARM\tth\nMIN\t1\nMAX\t2\nPROPS!\n!\n\n"
                               "PARM\ttpd\nMIN\t3\nMAX\t4\nPROPS!\n!\n\n") +
                   kDelay + "HIDDEN\tHOLD\tth\nFROM\tB\tE0\tS1\nTO\tA\tE0\tS0\nPROPS!\n!\n\n"));
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(rowsRead, 4);
  EXPECT_EQ(parmsRead, 2) << "instances are counted, values are not";
  const std::vector<bool> hidden = {true, false, true, true};
  int i = 0;
  for (DListElement<TSignalObj*>* e = diagram.rows.head.next; e != &diagram.rows.tail; e = e->next, ++i)
    EXPECT_EQ(e->item->IsHidden(), hidden[i]) << e->item->name;
  ASSERT_EQ(diagram.values.getItemsInContainer(), 2);
  EXPECT_TRUE(diagram.values.FindParmData("th")->hidden);
  EXPECT_FALSE(diagram.values.FindParmData("tpd")->hidden);
  ASSERT_EQ(diagram.parms.getItemsInContainer(), 2);
  TParm* delay = diagram.parms.head.next->item;
  TParm* hold = diagram.parms.tail.prev->item;
  EXPECT_FALSE(delay->hidden);
  EXPECT_TRUE(hold->hidden);
  EXPECT_EQ(delay->GetParmData(), diagram.values.FindParmData("tpd"));
  // Each instance stands in the lists of the edges it starts and ends at.
  for (TParm* p : {delay, hold})
    for (TEventIterator edge : {p->GetStartingEvent().EventI, p->GetEndingEvent().EventI}) {
      ASSERT_NE(edge.GetParmList(), nullptr);
      EXPECT_NE(edge.GetParmList()->getPos(p), -1);
    }
}

// A signal filter file gives the names of its signals and clocks, in file
// order, and nothing else.
TEST_F(BlockReaders, FilterFileCollectsRowNamesOnly) {
  ASSERT_TRUE(Read(std::string(kRows) +
                       "HIDDEN\tSIGNAL\tH\nPROPS!\n!\n\n"
                       "CLOCK\tC\nPROPS!\n!\n\n"
                       "BUS\tD\n\tA\tS0\n\tB\tS1\nPROPS!\n!\n\n"
                       "SIGNAL\nPROPS!\n!\n\n"
                       "PARM\ttpd\nMIN\t3\nPROPS!\n!\n\n" +
                       kDelay,
                   kOpenFilter));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(diagram.rows.getItemsInContainer(), 0);
  EXPECT_EQ(diagram.values.getItemsInContainer(), 0);
  EXPECT_EQ(diagram.parms.getItemsInContainer(), 0);
  EXPECT_EQ(rowsRead, 0);
  std::vector<std::string> names;
  for (DListElement<TMyString*>* e = gFileFilterList.head.next; e != &gFileFilterList.tail; e = e->next)
    names.emplace_back(*e->item);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "H", "C", ""})) << "a spacer has no name";
}

TEST_F(BlockReaders, LibraryTakesParameterValuesOnlySorted) {
  TLibrary lib("lib.tim");
  ASSERT_TRUE(Read(std::string(kRows) +
                       "CLOCK\tC\nPROPS!\n!\n\n"
                       "BUS\tD\n\tA\tS0\n\tB\tS1\nPROPS!\n!\n\n"
                       "PARM\tzeta\nMIN\t1\nPROPS!\n!\n\n"
                       "HIDDEN\tFREE\talpha\nMIN\t2\nPROPS!\n!\n\n" +
                       kDelay + "SETUP\ttsu\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n",
                   kOpenLibrary, &lib));
  EXPECT_TRUE(boxes.Shown().empty());
  ASSERT_EQ(lib.getItemsInContainer(), 2);
  EXPECT_EQ(lib.head.next->item->name, "alpha");
  EXPECT_TRUE(lib.head.next->item->hidden);
  EXPECT_EQ(lib.tail.prev->item->name, "zeta");
  EXPECT_EQ(lib.tail.prev->item->GetOwnerLib(), &lib);
  EXPECT_EQ(diagram.rows.getItemsInContainer(), 0);
  EXPECT_EQ(diagram.values.getItemsInContainer(), 0);
  EXPECT_EQ(diagram.parms.getItemsInContainer(), 0);
}

// In a new diagram the second value of a name is reported at its name's
// line and left out; the blocks after it are read.
TEST_F(BlockReaders, DuplicateValueInANewDiagramIsReportedAndLeftOut) {
  EXPECT_TRUE(Read("PARM\tA\nMIN\t1\nPROPS!\n!\n\n"
                   "PARM\tA\nMIN\t2\nPROPS!\n!\n\n"
                   "SIGNAL\tnext\nPROPS!\n!\n\n"));
  ASSERT_EQ(diagram.values.getItemsInContainer(), 1);
  EXPECT_EQ(diagram.values.head.next->item->GetMinExprStr(), "1");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"next"}));
  ASSERT_EQ(boxes.Shown().size(), 1u) << "no \"Unable to read\" box: the record was read";
  const std::string& text = boxes.Shown()[0].text;
  EXPECT_NE(text.find("Error in file test.tim at Line Number 8\nDUPLICATE PARAMETER\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"A\""), std::string::npos) << text;
}

// A merged or compared file whose value has a name the diagram uses: the
// diagram's value takes its definition and keeps its instances.
TEST_F(BlockReaders, MergedValueGivesItsDefinitionToTheDiagramsValue) {
  for (int mode : {kOpenMerge, kOpenCompare}) {
    auto owned = std::make_unique<TDiagram>();
    TDiagram& target = *owned;
    target.Activate();
    ASSERT_TRUE(Read(std::string(kRows) + "PARM\ttpd\nMIN\t1\nMAX\t2\nCOMMENT\told\nPROPS!\n!\n\n" + kDelay));
    TParmData* existing = target.values.FindParmData("tpd");
    ASSERT_NE(existing, nullptr);
    ASSERT_TRUE(existing->HasAnyInstances());
    boxes.Clear();

    EXPECT_TRUE(Read("PARM\ttpd\nMIN\t9\nMAX\t10\nCOMMENT\tnew\nPROPS!\n!\n\n"
                     "PARM\tother\nMIN\t3\nPROPS!\n!\n\n",
                     mode));
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << mode << " " << m.caption << ": " << m.text;
    ASSERT_EQ(target.values.getItemsInContainer(), 2) << mode;
    EXPECT_EQ(target.values.FindParmData("tpd"), existing);
    EXPECT_EQ(existing->GetMinExprStr(), "9");
    EXPECT_EQ(existing->GetMaxExprStr(), "10");
    EXPECT_EQ(existing->Comment, "new");
    EXPECT_EQ(RTFToPlain(existing->GetMinExprStrRTF()), "9") << "the rich form follows";
    EXPECT_EQ(RTFToPlain(existing->GetMaxExprStrRTF()), "10");
    EXPECT_EQ(RTFToPlain(existing->GetCommentRTF()), "new");
    EXPECT_TRUE(existing->HasAnyInstances());
    EXPECT_NE(target.values.FindParmData("other"), nullptr);
    owned.reset();  // while it is the active diagram
    diagram.Activate();
  }
}

// A record that cannot be read: its box ("File I/O Error", warning icon)
// comes before the reader frame's report of the code.
TEST_F(BlockReaders, UnreadableRecordsAreReportedByKind) {
  struct Case {
    const char* body;  // ends inside its record
    const char* box;
  } cases[] = {
      {"SIGNAL\tS\nPROPS!\n", "Unable to read Signal"},
      {"CLOCK\tC\nPROPS!\n", "Unable to read Clock"},
      {"BUS\tD\n\tS\tS0\nPROPS!\n", "Unable to read Bus"},
      {"PARM\tp\nMIN\t1\n", "Unable to read Parm Data"},
      {"DELAY\td\nFROM\tA\tE0\tS0\n", "Unable to read Parm"},
      {"MARKER\tM1\nTIME\t5.000000\n", "Unable to read Marker"},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<TDiagram>();
    TDiagram& fresh = *owned;
    fresh.Activate();
    boxes.Clear();
    EXPECT_FALSE(Read(std::string(kRows) + c.body)) << c.body;
    ASSERT_EQ(boxes.Shown().size(), 2u) << c.body;
    EXPECT_EQ(boxes.Shown()[0].text, c.box);
    EXPECT_EQ(boxes.Shown()[0].caption, "File I/O Error");
    EXPECT_EQ(boxes.Shown()[0].flags & kv::MB_ICONMASK, kv::MB_ICONWARNING);
    EXPECT_NE(boxes.Shown()[1].text.find("EARLY END-OF-FILE"), std::string::npos) << boxes.Shown()[1].text;
    EXPECT_EQ(fresh.rows.getItemsInContainer(), 2) << c.body;
    EXPECT_EQ(fresh.parms.getItemsInContainer(), 0);
    EXPECT_EQ(fresh.attachables.getItemsInContainer(), 0);
    owned.reset();
  }
  diagram.Activate();
}

// An instance whose edge names no row is dropped with its own box only;
// one left out with a filtered row goes without a word.  Either way its
// remaining lines are not taken for blocks, and the next block is read.
TEST_F(BlockReaders, DroppedInstancesAreSkippedToTheirEnd) {
  signalHost.filtered.insert("F");
  ASSERT_TRUE(Read(std::string(kRows) +
                   "DELAY\td1\nFROM\tZ\tE0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n"
                   "SIGNAL\tF\nPROPS!\nE0\t1\t5\t5\t\t1\t0\n!\n\n"
                   "SETUP\td2\nFROM\tF\tE0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n"
                   "SIGNAL\tnext\nPROPS!\n!\n\n"));
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Unable to read Parm\nError in file test.tim at Line Number 14\n"
                                "The FROM line names the row \"Z\"", 0),
            0u)
      << BoxTexts()[0];
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B", "next"}));
  EXPECT_EQ(diagram.parms.getItemsInContainer(), 0);
  ASSERT_NE(diagram.values.FindParmData("d1"), nullptr) << "the value stays, as a free parameter";
  EXPECT_FALSE(diagram.values.FindParmData("d1")->HasAnyInstances());
}

// What a reader made of a diagram, for comparing two reads: the rows with
// their members, the values, and each instance with its value and edges.
std::vector<std::string> Describe(TDiagram& d) {
  std::vector<std::string> out;
  for (DListElement<TSignalObj*>* e = d.rows.head.next; e != &d.rows.tail; e = e->next) {
    std::string row = std::string("row ") + static_cast<const char*>(e->item->name);
    if (TBus* bus = e->item->ToBus())
      for (DListElement<TSignal*>* m = bus->Members.head.next; m != &bus->Members.tail; m = m->next)
        row += std::string(" ") + static_cast<const char*>(m->item->name);
    out.push_back(row);
  }
  for (DListElement<TParmData*>* e = d.values.head.next; e != &d.values.tail; e = e->next)
    out.push_back(std::string("value ") + static_cast<const char*>(e->item->name) + " " +
                  static_cast<const char*>(e->item->GetMinExprStr()) + " " +
                  static_cast<const char*>(e->item->GetMaxExprStr()) + " " + static_cast<const char*>(e->item->Comment));
  auto edge = [](const TSmartEvent& at) {
    TSignalObj* row = at.GetSignal();
    return std::string(row ? static_cast<const char*>(row->name) : "?") + "@" +
           (at.EventI.Valid() ? std::to_string(at.EventI.GetMaxTime()) : std::string("none"));
  };
  for (DListElement<TParm*>* e = d.parms.head.next; e != &d.parms.tail; e = e->next) {
    TParm* p = e->item;
    out.push_back(std::string("parm ") + std::to_string(p->Type) + " " +
                  (p->GetParmData() ? static_cast<const char*>(p->GetParmData()->name) : "?") + " " +
                  edge(p->GetStartingEvent()) + " " + edge(p->GetEndingEvent()));
  }
  return out;
}

std::string Fixture(const char* name) { return std::string(KV_TEST_DATA_DIR) + "/document/" + name; }

// A file whose values and parameters come before the rows they name (a
// hand-edited file, another program's) reads as the same diagram as the
// file in the written order, and a save of it writes the same file.
TEST_F(BlockReaders, ParametersBeforeTheirRowsReadAsTheWrittenOrder) {
  std::vector<std::string> described[2];
  std::string saved[2];
  const char* const files[2] = {"setuphold.tim", "setuphold_parmsfirst.tim"};
  for (int i = 0; i < 2; ++i) {
    auto owned = std::make_unique<TDiagram>();
    owned->Activate();
    boxes.Clear();
    TFileParseImp reader;
    ASSERT_TRUE(reader.OpenAsNew(Fixture(files[i]).c_str()));
    EXPECT_TRUE(reader.Parse()) << files[i];
    EXPECT_EQ(reader.ParmsRead(), 3) << files[i];
    reader.Close();
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << files[i] << ": " << m.caption << ": " << m.text;
    described[i] = Describe(*owned);
    std::ostringstream out;
    SaveDiagramToStream(out, kFileTiming, true);
    saved[i] = out.str();
    // Each instance stands in the lists of its edges, as after a read in
    // the written order.
    for (DListElement<TParm*>* e = owned->parms.head.next; e != &owned->parms.tail; e = e->next)
      for (TEventIterator at : {e->item->GetStartingEvent().EventI, e->item->GetEndingEvent().EventI}) {
        ASSERT_NE(at.GetParmList(), nullptr) << files[i];
        EXPECT_NE(at.GetParmList()->getPos(e->item), -1) << files[i];
      }
    owned.reset();
  }
  diagram.Activate();
  EXPECT_EQ(described[0], (std::vector<std::string>{
                              "row CLK", "row D0", "row D1", "row DATA D0 D1",
                              "value tco 3 5 clock to output", "value tsu 2  setup time", "value th 1  ",
                              "parm 1 tco CLK@40000.000000 DATA@45000.000000",
                              "parm 2 tsu D1@105000.000000 CLK@110000.000000",
                              "parm 3 th CLK@110000.000000 D0@200000.000000"}));
  EXPECT_EQ(described[1], described[0]);
  EXPECT_EQ(saved[1], saved[0]) << "a save writes the blocks in the written order";
}

// An instance naming a row that no block of the file gives is reported
// once, with the file, its line and the row; nothing else is lost, not the
// bus that follows, nor the instances after it, which keep their order.
TEST_F(BlockReaders, AnInstanceNamingNoRowIsReportedOnceWithItsLine) {
  std::ifstream in(Fixture("setuphold_parmsfirst.tim"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "FROM\tD1\tE2\tS2";
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(), "FROM\tQ\tE2\tS2");
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + text.find("FROM\tQ"), '\n'));
  std::istringstream input(text);
  TFileParseImp reader;
  ASSERT_TRUE(reader.OpenFromStream(input));
  reader.fileName = "mine.tim";
  EXPECT_TRUE(reader.Parse());
  reader.CloseWithoutDeleting();

  ASSERT_EQ(boxes.Shown().size(), 1u);
  const kv::TMessage& box = boxes.Shown()[0];
  EXPECT_EQ(box.caption, "File I/O Error");
  EXPECT_EQ(box.text, "Unable to read Parm\nError in file mine.tim at Line Number " + std::to_string(line) +
                          "\nThe FROM line names the row \"Q\", which is not in the diagram.\n"
                          "The parameter is left out; its value stays in the parameter table.");
  const std::vector<std::string> d = Describe(diagram);
  EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 4),
            (std::vector<std::string>{"row CLK", "row D0", "row D1", "row DATA D0 D1"}));
  EXPECT_EQ(std::vector<std::string>(d.begin() + 7, d.end()),
            (std::vector<std::string>{"parm 1 tco CLK@40000.000000 DATA@45000.000000",
                                      "parm 3 th CLK@110000.000000 D0@200000.000000"}));
  ASSERT_NE(diagram.values.FindParmData("tsu"), nullptr) << "the value stays, as a free parameter";
  EXPECT_FALSE(diagram.values.FindParmData("tsu")->HasAnyInstances());
  EXPECT_EQ(diagram.attachables.getItemsInContainer(), 1) << "the text before the rows is read";
}

// A text whose anchor no block gives is reported the same way.
TEST_F(BlockReaders, ATextNamingNoRowIsReportedOnceWithItsLine) {
  ASSERT_TRUE(Read("TEXT\t\"late\"\nATTACH\tQ\tE0\tS7\nYSLOT\t0\nTIME\t4\nFONT\tDEFAULT\n!\n\n"
                   "TEXT\t\"kept\"\nATTACH\tB\tE0\tS1\nYSLOT\t0\nTIME\t4\nFONT\tDEFAULT\n!\n\n" +
                   std::string(kRows)));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "Unable to read Text\nError in file test.tim at Line Number 4\n"
                            "The ATTACH line names a row, bus member or edge that is not in the diagram.\n"
                            "The text is left out."}));
  EXPECT_EQ(diagram.attachables.getItemsInContainer(), 1) << "the text on a row that follows is read";
}

}  // namespace
