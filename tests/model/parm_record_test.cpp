// The PARM record and the parameter text line; the common part of the
// DELAY, SETUP and HOLD records with their edge references.
#include <gtest/gtest.h>

#include <sstream>

#include "model/parameters/dupsiglist.h"
#include "model/parameters/parmrecio.h"
#include "model/parm_fixture.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"

namespace parmtest {
namespace {

std::string Record(const TParmData& v) {
  std::ostringstream os;
  v.printOnTiming(os);
  return os.str();
}

class ParmRecord : public ParmTest {
 protected:
  // A diagram of two rows A and B with three edges each.
  void TwoRows() {
    a = AddSignal("A", {{'1', 10}, {'0', 20}, {'1', 30}});
    b = AddSignal("B", {{'1', 15}, {'0', 25}, {'1', 35}});
  }
  // The body read into a fresh diagram that has the same rows (but no
  // values or instances) before the read.
  bool ReadIntoFreshRows(const std::string& body, const char* version = "7.0") {
    NewDiagram();
    TwoRows();
    return ReadBody(body, version);
  }
  TParm* FirstParm() { return Diagram().parms.head.next != &Diagram().parms.tail ? Diagram().parms.head.next->item : nullptr; }
  TSignal* a = nullptr;
  TSignal* b = nullptr;
};

// A keyword line: the text's line ends (and a one-word field's tabs) become
// blanks, whether the line is put together in one piece or, too long for
// that, streamed part by part.
TEST(RecordLine, KeywordTextAndBlanksShortAndLong) {
  const std::string longText = std::string(300, 'x') + "\r\n\t" + std::string(300, 'y');
  struct Case {
    std::string text;
    const char* asBlanks;
    std::string expected;
  } cases[] = {
      {"", "\r\n", "KEY\t\n"},
      {"a b\tc", "\r\n", "KEY\ta b\tc\n"},
      {"a\r\nb\n", "\r\n", "KEY\ta  b \n"},
      {"a\tb\nc", "\t\r\n", "KEY\ta b c\n"},
      {longText, "\r\n", "KEY\t" + std::string(300, 'x') + "  \t" + std::string(300, 'y') + "\n"},
      {longText, "\t\r\n", "KEY\t" + std::string(300, 'x') + "   " + std::string(300, 'y') + "\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream os;
    WriteKeywordLine(os, "KEY", c.text.c_str(), c.asBlanks);
    EXPECT_EQ(os.str(), c.expected) << c.text.substr(0, 20);
    std::ostringstream parts;
    parts << "KEY\t";
    WriteLineText(parts, c.text.c_str(), c.asBlanks);
    parts << '\n';
    EXPECT_EQ(os.str(), parts.str());
  }
  std::ostringstream none;
  WriteKeywordLine(none, "KEY", nullptr);
  EXPECT_EQ(none.str(), "KEY\t\n");
}

TEST_F(ParmRecord, NewValueRecordLines) {
  TParmData* v = AddFree("A", nullptr, nullptr);
  const std::vector<std::string> lines = Lines(Record(*v));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "PARM\tA");
  EXPECT_EQ(lines[1], "MIN\tNULL");
  EXPECT_EQ(lines[2], "MAX\tNULL");
  EXPECT_EQ(lines[3], "COMMENT\t");
  EXPECT_EQ(lines[4].rfind("NameRTF\t{\\rtf1", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].rfind("MinRTF\t", 0), 0u);
  EXPECT_EQ(lines[8], "CLOCKNAME\tUnclocked");
  EXPECT_EQ(lines[9], "CLOCKEDGE\tneg");
  EXPECT_EQ(lines[10], "IsApplyInput\tFalse");
  EXPECT_EQ(lines[11], "PROPS!");
  EXPECT_EQ(lines[12], "!");
  EXPECT_EQ(lines[13], "");

  v->hidden = true;
  EXPECT_EQ(Lines(Record(*v))[0], "HIDDEN\tPARM\tA");
}

TEST_F(ParmRecord, ValuesRoundTrip) {
  auto* g1 = new TCorrelationGroup("G1");
  auto* g2 = new TCorrelationGroup("G2");
  Diagram().groups.addAtTail(g1);
  Diagram().groups.addAtTail(g2);
  TParmData* a = AddFree("tpd", "5", "7.5");
  a->SetComment("from clock to q");
  a->Props.AddNoDup("BooleanExpression", "TRUE");
  g1->AddParmData(a);
  g2->AddParmData(a);
  TParmData* e = AddFree("empty", nullptr, nullptr);
  e->hidden = true;
  AddFree("uses", "tpd * 2", nullptr);
  const std::string first = WriteBody();
  EXPECT_NE(first.find("CORGROUPS\tG1\tG2\n"), std::string::npos);
  EXPECT_EQ(Lines(Record(*e))[0], "HIDDEN\tPARM\tempty");

  NewDiagram();
  Diagram().groups.addAtTail(new TCorrelationGroup("G1"));
  Diagram().groups.addAtTail(new TCorrelationGroup("G2"));
  ASSERT_TRUE(ReadBody(first));
  EXPECT_EQ(WriteBody(), first);
  TParmData* uses = Diagram().values.FindParmData("uses");
  ASSERT_TRUE(uses);
  EXPECT_DOUBLE_EQ(uses->GetMinResult(true, 0), 10.0);
  TParmData* tpd = Diagram().values.FindParmData("tpd");
  EXPECT_EQ(tpd->CorGroups.getItemsInContainer(), 2);
  EXPECT_TRUE(Diagram().values.FindParmData("empty")->hidden);
}

TEST_F(ParmRecord, ReadingFieldsOfOlderAndOddRecords) {
  const std::string longFormula = std::string(450, '1');
  ASSERT_TRUE(ReadBody("PARM\tp\nMIN\tNULL\nMAX\t" + longFormula + "\nCOMMENT\tNULL\n"
                       "CORGROUPS\tnowhere\nCORRELATIONS\t1\nNote\tsome text\nPROPS!\n!\n\n"));
  TParmData* p = Diagram().values.FindParmData("p");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetMinExprStr(), "") << "NULL is the empty formula";
  EXPECT_EQ(p->GetMaxExprStr(), longFormula.c_str()) << "a long formula reads back whole";
  EXPECT_EQ(p->Comment, "NULL") << "NULL is a comment like any other";
  EXPECT_EQ(p->CorGroups.getItemsInContainer(), 0);
  EXPECT_STREQ(p->Props.GetValueOrBlank("Note"), "some text");
  EXPECT_EQ(RTFToPlain(p->NameRTF), "p") << "rich texts are built at the end of an old record";
  EXPECT_EQ(RTFToPlain(p->GetMaxExprStrRTF()), longFormula.c_str());

  // A file that separates fields by blanks keeps the first word of a value.
  NewDiagram();
  ASSERT_TRUE(ReadBody("PARM q\nMIN 1\nMAX 2\nCOMMENT c\nNote two words\nPROPS!\n!\n", "2.0"));
  TParmData* q = Diagram().values.FindParmData("q");
  ASSERT_TRUE(q);
  EXPECT_STREQ(q->Props.GetValueOrBlank("Note"), "two");
}

TEST_F(ParmRecord, RichTextsAreWrittenOnOneLine) {
  TParmData* v = AddFree("A", nullptr, nullptr);
  v->NameRTF = "{\\rtf1 a\r\nb}";
  v->SetComment("c");
  v->CommentRTF = "{\\rtf1 " + TMyString(std::string(2000, 'x').c_str()) + "}";
  const std::string text = Record(*v);
  EXPECT_NE(text.find("NameRTF\t{\\rtf1 ab}\n"), std::string::npos);
  EXPECT_NE(text.find("CommentRTF\t\n"), std::string::npos) << "too long for a line: left to the reader";
  for (const std::string& line : Lines(text)) EXPECT_LE(line.size(), 999u);
  NewDiagram();
  ASSERT_TRUE(ReadBody(text));
  TParmData* read = Diagram().values.FindParmData("A");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->NameRTF, "{\\rtf1 ab}");
  EXPECT_EQ(RTFToPlain(read->CommentRTF), "c");
}

TEST_F(ParmRecord, DuplicateInAMergeGivesItsDefinition) {
  TParmData* existing = AddFree("A", "1", "2");
  boxes.Clear();
  ASSERT_TRUE(ReadBody("PARM\tA\nMIN\t9\nMAX\t10\nCOMMENT\tmerged\nPROPS!\n!\n", "7.0", kOpenMerge));
  EXPECT_EQ(Diagram().values.getItemsInContainer(), 1);
  EXPECT_EQ(existing->GetMinExprStr(), "9");
  EXPECT_DOUBLE_EQ(existing->GetMaxResult(true, 0), 10.0);
  EXPECT_EQ(existing->Comment, "merged");
  EXPECT_EQ(lastReader->GetReadCode(), kReadOk);
  EXPECT_TRUE(boxes.Shown().empty()) << "an expected duplicate is no read error";
}

TEST_F(ParmRecord, LibraryValuesGoSortedIntoTheLibrary) {
  TLibrary lib("lib.tim");
  ASSERT_TRUE(ReadBody("PARM\tzeta\nMIN\t1\nPROPS!\n!\nPARM\talpha\nMIN\t2\nPROPS!\n!\n", "7.0", kOpenLibrary, &lib));
  ASSERT_EQ(lib.getItemsInContainer(), 2);
  EXPECT_EQ(lib.head.next->item->name, "alpha");
  EXPECT_EQ(lib.head.next->item->GetOwnerLib(), &lib);
  EXPECT_EQ(Diagram().values.getItemsInContainer(), 0);
}

TEST_F(ParmRecord, BrokenValueRecords) {
  boxes.Clear();
  EXPECT_FALSE(ReadBody("PARM\tA\nMIN\t1\n"));
  EXPECT_EQ(Diagram().values.getItemsInContainer(), 0);
  bool sawUnable = false;
  for (const kv::TMessage& m : boxes.Shown()) sawUnable |= m.text == "Unable to read Parm Data";
  EXPECT_TRUE(sawUnable);

  NewDiagram();
  boxes.Clear();
  ReadBody("PARM\tA\nFROM\tB\tE0\tS0\n!\n");
  EXPECT_EQ(Diagram().values.getItemsInContainer(), 0) << "a field of another record stops it";
  bool invalid = false;
  for (const kv::TMessage& m : boxes.Shown()) invalid |= m.text.find("INVALID WORD ENCOUNTERED") != std::string::npos;
  EXPECT_TRUE(invalid);
}

TEST_F(ParmRecord, TextLine) {
  TParmData* v = AddFree("A", "1", nullptr);
  v->SetComment("a\tb");
  std::ostringstream os;
  v->printOnText(os);
  EXPECT_EQ(os.str(), "A\t1\tNULL\ta b\n");

  // Every field comes back from its column, whatever the texts hold.
  TParmData* w = AddFree("tpd", "clk.Period / 2 + 0.5", "tpd_max");
  w->SetComment("two\nlines, commas; and\ttabs");
  std::ostringstream line;
  w->printOnText(line);
  std::vector<std::string> fields;
  std::string text = line.str();
  ASSERT_EQ(text.back(), '\n');
  text.pop_back();
  for (std::size_t start = 0;;) {
    const std::size_t tab = text.find('\t', start);
    fields.push_back(text.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"tpd", "clk.Period / 2 + 0.5", "tpd_max", "two lines, commas; and tabs"}));
}

// ---------------------------------------------------------------------------
// Instance records

TEST_F(ParmRecord, InstancesRoundTrip) {
  TwoRows();
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 1), "tpd", "15", "15");
  d->Props.AddNoDup("DCORR", "0.5");
  TSetup* s = AddSetup(Edge(a, 1), Edge(b, 2), "tsu", "2", nullptr);
  s->OutArrows = true;
  s->UserPlaced = true;
  s->SpaceLevel = 2;
  s->DisplayAs = kLabelMargins;
  s->SetCustom("  %n: %mm ");
  s->SetContainingSignal(Edge(a, 0).SignalI);
  THold* h = AddHold(Edge(b, 0), Edge(a, 0), "th", "1", "3");
  h->hidden = true;
  const std::string first = WriteBody();
  EXPECT_NE(first.find("DELAY\ttpd\nFROM\tA\tE0\tS0\nTO\tB\tE1\tS1\n"), std::string::npos) << first;
  EXPECT_NE(first.find("SETUP\ttsu\n"), std::string::npos);
  EXPECT_NE(first.find("OUTARROWS\t1\nUSERPLACED\t1\t2\nDISPLAYAS\t3\nCUSTDISPSTRING\t  %n: %mm \n"),
            std::string::npos);
  EXPECT_NE(first.find("ContainingSignal\tA\n"), std::string::npos);
  EXPECT_NE(first.find("HIDDEN\tHOLD\tth\n"), std::string::npos);
  EXPECT_NE(first.find("EnableHdlCodeGeneration\tTrue\nTimeoutValue\t0\nBooleanExpression\tTRUE\nDCORR\t0.5\nPROPS!\n"),
            std::string::npos);

  NewDiagram();
  ASSERT_TRUE(ReadBody(first));
  EXPECT_EQ(WriteBody(), first);
  ASSERT_EQ(Diagram().parms.getItemsInContainer(), 3);
  TParm* rs = Diagram().parms.head.next->next->item;
  EXPECT_EQ(rs->GetParmType(), kParmSetup);
  EXPECT_TRUE(rs->OutArrows);
  EXPECT_EQ(rs->SpaceLevel, 2);
  EXPECT_EQ(rs->GetCustom(), "  %n: %mm ");
  EXPECT_EQ(rs->GetStartingEvent().GetSignal()->name, "A");
  EXPECT_EQ(rs->GetStartingEvent().GetPos(), 1);
  EXPECT_EQ(rs->GetEndingEvent().GetPos(), 2);
  EXPECT_DOUBLE_EQ(rs->GetEndingEvent().EventI.GetMaxTime(), 35.0);
  EXPECT_TRUE(Diagram().parms.tail.prev->item->hidden);
}

TEST_F(ParmRecord, EdgeReferences) {
  TwoRows();
  auto* clock = new TClock(false);
  clock->SetName("ck");
  Diagram().rows.Add(clock, true);
  clock->MakeDefault(100);

  // Before version 6.9 events counted from 1, but on clocks.
  ASSERT_TRUE(ReadBody("SETUP\ts1\nFROM\tA\tE3\tS0\nTO\tck\tE3\tS2\nPROPS!\n!\n", "6.8"));
  TParm* s1 = Diagram().parms.tail.prev->item;
  EXPECT_EQ(s1->GetStartingEvent().GetPos(), 2);
  EXPECT_EQ(s1->GetEndingEvent().EventI.GetEventNumber(), 3);

  // Without file numbers the rows are found by name, through the names
  // the read gave them.
  DupSigList.Add("Bold", "B");
  ASSERT_TRUE(ReadBody("SETUP\ts2\nFROM\tA\tE1\nTO\tBold\tE2\nPROPS!\n!\n"));
  DupSigList.Flush();
  TParm* s2 = Diagram().parms.tail.prev->item;
  EXPECT_EQ(s2->GetEndingEvent().GetSignal(), b);
  EXPECT_EQ(s2->GetEndingEvent().GetPos(), 2);

  // A file number that points at a row of another name (a row left out
  // before it) falls back to the name.
  ASSERT_TRUE(ReadBody("SETUP\ts3\nFROM\tB\tE0\tS0\nTO\tA\tE0\tS0\nPROPS!\n!\n"));
  TParm* s3 = Diagram().parms.tail.prev->item;
  EXPECT_EQ(s3->GetStartingEvent().GetSignal(), b);
  EXPECT_EQ(s3->GetEndingEvent().GetSignal(), a);

  // A separator ending the line leaves an empty last word: no file
  // number, the row found by name.
  ASSERT_TRUE(ReadBody("SETUP\ts4\nFROM\tA\tE1\t\nTO\tB\tE2\tS1\nPROPS!\n!\n"));
  TParm* s4 = Diagram().parms.tail.prev->item;
  EXPECT_EQ(s4->GetStartingEvent().GetSignal(), a);
  EXPECT_EQ(s4->GetStartingEvent().GetPos(), 1);
}

// Row and event numbers too large for any diagram name no row and no
// event; cut to an int or a long they were undefined, and could have named
// row 0.
TEST_F(ParmRecord, NumbersPastAnyRowOrEventNameNone) {
  // Rows A, B, M0, M1 and a bus of the last two, numbered 0 to 4.
  auto rows = [this] {
    TwoRows();
    TSignal* m0 = AddSignal("M0", {{'1', 10}});
    TSignal* m1 = AddSignal("M1", {{'1', 20}, {'0', 30}});
    TSigObjList members(false);
    members.Add(m0, true);
    members.Add(m1, true);
    auto* bus = new TBus(members, false);
    members.Flush(false);
    bus->SetName("BUS");
    Diagram().rows.Add(bus, true);
  };
  const std::string to = "TO\tB\tE0\tS1\nPROPS!\n!\n";
  struct TCase {
    const char* from;
    bool made;
  };
  const TCase cases[] = {
      {"FROM\tA\tE1\tS0", true},          {"FROM\tBUS\t1\tE1\tS4", true},
      {"FROM\tA\tE1e45\tS0", false},      {"FROM\tA\tE-1e45\tS0", false},
      {"FROM\tA\tE1\tS1e30", false},      {"FROM\tA\tE1\tS4294967296", false},
      {"FROM\tA\tE1\tS-1e30", false},     {"FROM\tBUS\t1e20\tE0\tS4", false},
      {"FROM\tBUS\t1\tE1e45\tS4", false},
  };
  for (const TCase& c : cases) {
    NewDiagram();
    rows();
    ReadBody(std::string("SETUP\tt\n") + c.from + "\n" + to);
    EXPECT_EQ(Diagram().parms.getItemsInContainer(), c.made ? 1 : 0) << c.from;
  }
}

TEST_F(ParmRecord, EdgesOnABusNameTheMember) {
  auto makeRows = [this](TSignal*& m1) {
    TSignal* m0 = AddSignal("M0", {{'1', 10}, {'0', 30}});
    m1 = AddSignal("M1", {{'1', 20}, {'0', 40}});
    TSignal* c = AddSignal("C", {{'1', 50}});
    TSigObjList members(false);
    members.Add(m0, true);
    members.Add(m1, true);
    auto* bus = new TBus(members, false);
    members.Flush(false);
    Diagram().rows.Add(bus, true);
    return std::make_pair(bus, c);
  };
  TSignal* m1 = nullptr;
  auto [bus, c] = makeRows(m1);
  TSmartEvent onBus = Edge(bus, 0);
  onBus.EventI = m1->GetEventI(1);
  TSetup* s = AddSetup(onBus, Edge(c, 0), "tsu", "1", nullptr);
  WriteBody();
  std::ostringstream os;
  s->GetParmData()->printOnTiming(os);
  s->printOnTiming(os);
  const std::string records = os.str();
  EXPECT_NE(records.find("FROM\t" + std::string(bus->name) + "\t1\tE1\tS3\n"), std::string::npos) << records;

  NewDiagram();
  TSignal* fresh = nullptr;
  auto [bus2, c2] = makeRows(fresh);
  ASSERT_TRUE(ReadBody(records));
  ASSERT_EQ(Diagram().parms.getItemsInContainer(), 1);
  TParm* read = Diagram().parms.head.next->item;
  EXPECT_EQ(read->GetStartingEvent().GetSignal(), bus2);
  EXPECT_TRUE(read->GetStartingEvent().EventI == fresh->GetEventI(1)) << "the member's second event";
  EXPECT_EQ(read->GetEndingEvent().GetSignal(), c2);
}

TEST_F(ParmRecord, PlacementAndTemplateFields) {
  TwoRows();
  ASSERT_TRUE(ReadBody("SETUP\tu0\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nUSERPLACED\t0\t7\nCUSTDISPSTRING\n"
                       "PROPS!\n!\n"
                       "SETUP\tu1\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nUSERPLACED\t1\t2\nBooleanExpression\tTRUE\n"
                       "CustomDisplayStringRTF\t" +
                       std::string(PlainToRTF("%n!")) + "\nPROPS!\n!\n"));
  ASSERT_EQ(Diagram().parms.getItemsInContainer(), 2);
  TParm* u0 = Diagram().parms.head.next->item;
  TParm* u1 = Diagram().parms.tail.prev->item;
  EXPECT_FALSE(u0->UserPlaced);
  EXPECT_EQ(u0->SpaceLevel, 0) << "not user-placed: the level is not read";
  EXPECT_EQ(u0->GetCustom(), "");
  EXPECT_EQ(u0->GetCustomRTF(), "");
  EXPECT_TRUE(u1->UserPlaced);
  EXPECT_EQ(u1->SpaceLevel, 2);
  EXPECT_EQ(u1->GetCustom(), "%n!") << "the plain template comes from the rich one";
  EXPECT_TRUE(u1->Props.Is("BooleanExpression"));
}

TEST_F(ParmRecord, BrokenInstanceRecords) {
  TwoRows();
  boxes.Clear();
  EXPECT_FALSE(ReadBody("DELAY\td\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n"));
  EXPECT_EQ(Diagram().parms.getItemsInContainer(), 0);
  ASSERT_NE(Diagram().values.FindParmData("d"), nullptr) << "the value stays";
  EXPECT_FALSE(Diagram().values.FindParmData("d")->HasAnyInstances());

  boxes.Clear();
  ReadBody("DELAY\te\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nNameRTF\tx\nPROPS!\n!\n");
  EXPECT_EQ(Diagram().parms.getItemsInContainer(), 0);
  bool unable = false, invalid = false;
  for (const kv::TMessage& m : boxes.Shown()) {
    unable |= m.text == "Unable to read Parm";
    invalid |= m.text.find("INVALID WORD ENCOUNTERED") != std::string::npos;
  }
  EXPECT_TRUE(unable);
  EXPECT_TRUE(invalid);

  // A row missing, an event missing, a negative file number, an unknown
  // containing row: each record is dropped.
  for (const char* body : {"DELAY\tf\nFROM\tZ\tE0\nTO\tB\tE0\tS1\nPROPS!\n!\n",
                           "DELAY\tf\nFROM\tA\tE9\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n",
                           "DELAY\tf\nFROM\tA\tE0\tS-1\nTO\tB\tE0\tS1\nPROPS!\n!\n",
                           "DELAY\tf\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nContainingSignal\tZ\nPROPS!\n!\n"}) {
    ReadBody(body);
    EXPECT_EQ(Diagram().parms.getItemsInContainer(), 0) << body;
  }

  // A row the import filter leaves out drops the record without a word.
  signalHost.filtered.insert("A");
  boxes.Clear();
  ReadBody("DELAY\tg\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n");
  signalHost.filtered.clear();
  EXPECT_EQ(Diagram().parms.getItemsInContainer(), 0);
  for (const kv::TMessage& m : boxes.Shown()) EXPECT_NE(m.text, "Unable to read Parm");
}

TEST_F(ParmRecord, InstanceRecordsAreLeftOutWithTheirRows) {
  TwoRows();
  TDelay* d = AddDelay(Edge(a, 0), Edge(b, 0), "tpd", "5", "5");
  a->SavePosition = -1;
  std::ostringstream os;
  d->printOnTiming(os);
  EXPECT_EQ(os.str(), "");
}

}  // namespace
}  // namespace parmtest
