// Time markers: the MARKER record read and written again byte for byte,
// the older forms, labels and patterns, snapping and the compressions.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/parameters/timemarker.h"
#include "options/style.h"
#include "parm_fixture.h"
#include "support/testutil.h"

namespace {

using parmtest::ParmTest;

class MarkerTest : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    InstallMarkerBlockReader();
    Attach();
  }
  void TearDown() override {
    RemoveMarkerBlockReader();
    ParmTest::TearDown();
    for (auto& l : lists) l->flush(1);
  }
  // Each diagram gets its own list of markers and its own style.
  void Attach() {
    lists.push_back(std::make_unique<TAttachableList>());
    styles.push_back(std::make_unique<TDiagramStyle>());
    gActiveDiagram().attachables = lists.back().get();
    gActiveDiagram().style = styles.back().get();
  }
  void Fresh() {
    NewDiagram();
    Attach();
  }
  TAttachableList& Markers() { return *gActiveDiagram().attachables; }
  std::vector<TTimeMarker*> MarkerVector() {
    std::vector<TTimeMarker*> out;
    for (DListElement<TAttachable*>* e = Markers().head.next; e != &Markers().tail; e = e->next)
      out.push_back(ToTimeMarker(e->item));
    return out;
  }
  std::string WriteAll() {
    std::ostringstream os;
    os << WriteBody() << std::fixed;
    os.precision(6);
    for (TTimeMarker* m : MarkerVector()) m->printOn(os);
    return os.str();
  }
  TTimeMarker* Add(const char* name, double t) {
    auto* m = new TTimeMarker;
    m->SetName(name);
    m->Time = t;
    Markers().addAtTail(m);
    return m;
  }

  std::vector<std::unique_ptr<TAttachableList>> lists;
  std::vector<std::unique_ptr<TDiagramStyle>> styles;
};

std::string Fixture(const char* name) {
  return kvtest::ReadFile(kvtest::DataFile(std::string("model/markers/") + name));
}

TEST_F(MarkerTest, EveryTypeRoundTripsToTheSameBytes) {
  AddSignal("S", {{'0', 0}, {'1', 20}, {'0', 40}, {'1', 60}});
  const std::string body = WriteBody() + Fixture("every_type.tim");
  Fresh();
  ASSERT_TRUE(ReadBody(body));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(WriteAll(), body);

  const std::vector<TTimeMarker*> m = MarkerVector();
  ASSERT_EQ(m.size(), 12u);
  EXPECT_STREQ(m[0]->Comment, "first  mark\twith a tab");
  EXPECT_TRUE(m[1]->IsEndDiagramMarker());
  EXPECT_EQ(m[2]->Attachment, AttachedToEdge);
  EXPECT_DOUBLE_EQ(m[2]->GetTime(), 22.5);
  EXPECT_EQ(m[6]->Attachment, AttachedToSegment);
  EXPECT_EQ(m[9]->Attachment, AttachedToSignal);
  EXPECT_STREQ(m[4]->Props.GetValueOrBlank("ForLoopIndex"), "FOR_count");
  EXPECT_TRUE(m[10]->Props.Is("SnapOn"));
  EXPECT_STREQ(m[10]->CustomLabel, "%n at %mv");
  EXPECT_STREQ(m[11]->GetType(), "");
  EXPECT_FALSE(m[11]->IsEndDiagramMarker());

  // Undo snapshots use the same writer: a second pass changes nothing.
  const std::string again = WriteAll();
  Fresh();
  ASSERT_TRUE(ReadBody(again));
  EXPECT_EQ(WriteAll(), body);
}

TEST_F(MarkerTest, OlderAndOddRecords) {
  const std::string head = "MARKER\tM\n";
  struct Case {
    const char* what;
    std::string lines;
    bool ok;
    const char* type;
    double time;
  } cases[] = {
      {"no ATTACH: fixed at TIME, no type of its own", "TIME\t7.5\n!\n", true, "", 7.5},
      {"old end-of-diagram flag", "TIME\t3\nDIAGRAMENDTIMEMARKER\t1\n!\n", true, "End Diagram", 3},
      {"old flag off", "DIAGRAMENDTIMEMARKER\t0\n!\n", true, "Documentation", 0},
      {"MARKERTYPE after the old flag wins", "DIAGRAMENDTIMEMARKER\t1\nMARKERTYPE\tHDL Code\n!\n", true, "HDL Code", 0},
      {"CORRELATIONS passed over, bad number reads 0", "CORRELATIONS\t1\t2\nTIME\tx\n!\n", true, "", 0},
      {"a keyword of another record", "FONT\tDEFAULT\n!\n", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    boxes.Clear();
    ReadBody(head + c.lines);
    const std::vector<TTimeMarker*> m = MarkerVector();
    if (!c.ok) {
      EXPECT_TRUE(m.empty());
      ASSERT_FALSE(boxes.Shown().empty());
      continue;
    }
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(m.size(), 1u);
    EXPECT_STREQ(m[0]->GetType(), c.type);
    EXPECT_DOUBLE_EQ(m[0]->GetTime(), c.time);
    EXPECT_EQ(m[0]->Attachment, AttachedToTime);
  }
}

TEST_F(MarkerTest, SnapGoesToTheLastMarkerRead) {
  ASSERT_TRUE(ReadBody("MARKER\tA\nSNAPTO\t1\n!\n\nMARKER\tB\nSNAPTO\t1\n!\n\n"));
  const std::vector<TTimeMarker*> m = MarkerVector();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_FALSE(m[0]->Props.Is("SnapOn"));
  EXPECT_TRUE(m[1]->Props.Is("SnapOn"));
  EXPECT_TRUE(m[1]->NameAlreadyUsed("B"));
  EXPECT_FALSE(m[1]->NameAlreadyUsed("b"));
}

TEST_F(MarkerTest, UserLabelsSurviveSaveAndOnlyTheirsAreWritten) {
  TTimeMarker* m = Add("M", 1);
  EXPECT_EQ(WriteAll().find("MarkerCust"), std::string::npos);
  m->SetCustom("%n here");
  m->Props.AddNoDup("ForLoopEnd", "9");  // without a begin: no loop lines
  const std::string text = WriteAll();
  EXPECT_EQ(text.find("ForLoop"), std::string::npos);
  Fresh();
  ASSERT_TRUE(ReadBody(text));
  ASSERT_EQ(MarkerVector().size(), 1u);
  EXPECT_STREQ(MarkerVector()[0]->CustomLabel, "%n here");
  EXPECT_STREQ(MarkerVector()[0]->CustomLabelRTF, m->CustomLabelRTF);
  EXPECT_EQ(WriteAll(), text);
}

TEST_F(MarkerTest, LabelsFromTheDisplayChoice) {
  TDiagramStyle& style = *gActiveDiagram().style;
  options->RTFSupport = 0;
  struct Case {
    int pref;
    int stylePref;
    const char* type;
    const char* arg;
    double compress;
    const char* label;
  } cases[] = {
      {0, 4, "Documentation", "", 0, "MARK1"},
      {1, 4, "Documentation", "", 0, "10"},
      {2, 4, "Timebreak(Dots)", "", 5, "<10,15>"},
      {3, 4, "Timebreak(Dots)", "", 5, "5ps"},
      {3, 4, "Timebreak(Curved)", "", 0, "ps"},
      {3, 4, "Documentation", "", 5, "10"},
      {4, 4, "Documentation", "", 0, ""},
      {4, 4, "Loop Start", "", 0, "Loop Start"},
      {4, 4, "Loop Start", "i < 3", 0, "while (i < 3)"},
      {4, 4, "Loop End", "TOP", 0, "Loop End (TOP)"},
      {4, 4, "Exit Loop When", "", 0, "Exit Loop When"},
      {4, 4, "Exit Loop When", "x", 0, "Exit Loop When (x)"},
      {4, 4, "HDL Code", "#1;", 0, "#1;"},
      {4, 4, "HDL Code", "", 0, "HDL Code"},
      {4, 4, "Timebreak(Jagged)", "", 0, ""},
      {4, 4, "End Diagram", "", 0, "End Diagram"},
      {5, 4, "Loop Start", "", 0, "Loop Start"},
      // The global default labels a marker whose chosen label is empty
      // with its name; a marker set to show its type shows nothing then.
      {5, 4, "Documentation", "", 0, "MARK1"},
      {5, 6, "Documentation", "", 0, "a note"},
      {5, 7, "Timebreak(Dots)", "", 5, "MARK1 v=10,15 d=5 Timebreak(Dots)"},
      {6, 4, "Documentation", "", 0, "a note"},
      {7, 4, "Documentation", "", 0, "own MARK1"},
      {8, 4, "Documentation", "", 0, ""},
  };
  TTimeMarker* m = Add("MARK1", 10);
  m->Comment = "a note";
  m->CustomLabel = "own %n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pref) + " " + c.type);
    m->DisplayPref = c.pref;
    style.MarkerDispPref = c.stylePref;
    m->Props.AddNoDup("Type", c.type);
    m->Props.AddNoDup("WhileReturn", c.arg);
    m->CompressTime = c.compress;
    unsigned kind = 0;
    EXPECT_STREQ(m->GetDisplayStringPtr(kind, false), c.label);
    EXPECT_EQ(kind, 1u);
  }
  // A label without a placeholder is its text, also beside a lone "%".
  m->DisplayPref = 7;
  for (const char* text : {"", "plain", "100% %z"}) {
    m->CustomLabel = text;
    unsigned kind = 0;
    EXPECT_STREQ(m->GetDisplayStringPtr(kind, false), text);
  }
}

TEST_F(MarkerTest, RichCustomLabelsExpandInTheRtf) {
  options->RTFSupport = 1;
  TTimeMarker* m = Add("MARK1", 10);
  m->DisplayPref = kMarkerShowCustom;
  m->SetCustom("%n @ %mv");
  unsigned kind = 0;
  const TMyString rich = m->GetDisplayStringPtr(kind, false);
  EXPECT_EQ(kind, 2u);
  EXPECT_NE(std::string(rich).find("MARK1 @ 10"), std::string::npos) << rich;
  EXPECT_STREQ(m->GetDisplayStringPtr(kind, true), "MARK1 @ 10");
  EXPECT_EQ(kind, 1u);
}

TEST_F(MarkerTest, SnappingDragsTheLastEventsOfPlainRows) {
  TSignal* a = AddSignal("A", {{'0', 0}, {'1', 20}});
  TSignal* b = AddSignal("B", {{'0', 0}, {'1', 20}, {'0', 80}});
  TTimeMarker* m1 = Add("M1", 50);
  TTimeMarker* m2 = Add("M2", 50);
  m1->SetSnap(true);
  m2->SetSnap(true);
  EXPECT_FALSE(m1->Props.Is("SnapOn"));
  ASSERT_TRUE(m2->Props.Is("SnapOn"));
  m2->MoveToTime(60, 0);
  EXPECT_DOUBLE_EQ(a->GetLastEventI().GetMaxTime(), 60);
  // B's last event but one lies before 60: its last event follows too.
  EXPECT_DOUBLE_EQ(b->GetLastEventI().GetMaxTime(), 60);
  m2->MoveToTime(10, 0);
  // B has an edge at 20 after 10 besides its last: it stays.
  EXPECT_DOUBLE_EQ(a->GetLastEventI().GetMaxTime(), 10);
  EXPECT_DOUBLE_EQ(b->GetLastEventI().GetMaxTime(), 60);
  m2->SetSnap(false);
  m2->MoveToTime(70, 0);
  EXPECT_DOUBLE_EQ(a->GetLastEventI().GetMaxTime(), 10);
}

TEST_F(MarkerTest, CopiesKeepTheTypeButNotTheNameOrLabels) {
  TTimeMarker* m = Add("M", 5);
  m->Props.AddNoDup("Type", "For Loop");
  m->Props.AddNoDup("ForLoopBegin", "0");
  m->Props.AddNoDup("ForLoopIndex", "k");
  m->Comment = "c";
  m->CompressTime = 2;
  m->FlipConnectToEdge();
  TTimeMarker copy(*m);
  EXPECT_STREQ(copy.name, "");
  EXPECT_STREQ(copy.Comment, "");
  EXPECT_STREQ(copy.GetType(), "For Loop");
  EXPECT_STREQ(copy.Props.GetValueOrBlank("ForLoopIndex"), "k");
  EXPECT_TRUE(copy.Props.Is("ConnectToEdge"));
  EXPECT_DOUBLE_EQ(copy.GetCompressTime(), 2);
}

TEST_F(MarkerTest, TheEdgeLinkChoiceIsKept) {
  AddSignal("S", {{'0', 0}, {'1', 20}});
  const std::string rows = WriteBody();
  const std::string record = "MARKER\tM\nATTACH\tS\tE1\tS0\nTIME\t0.000000\nRELATIVETIME\t5.000000\n"
                             "DISPLAYAS\t0\nMARKERTYPE\tDocumentation\nWHILERETURN\t\nSNAPTO\t0\n"
                             "ConnectToEdge\t0\nCOMPRESSTIME\t0.000000\nCOMMENT\t\n!\n\n";
  Fresh();
  ASSERT_TRUE(ReadBody(rows + record));
  ASSERT_EQ(MarkerVector().size(), 1u);
  EXPECT_FALSE(MarkerVector()[0]->Props.Is("ConnectToEdge"));
  EXPECT_EQ(WriteAll(), rows + record);
  // Turned on again it is the default, and no line is written.
  MarkerVector()[0]->FlipConnectToEdge();
  EXPECT_EQ(WriteAll().find("ConnectToEdge"), std::string::npos);
}

}  // namespace
