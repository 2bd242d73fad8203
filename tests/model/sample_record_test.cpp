// SAMPLE, TRIGGEREDSAMPLE and SAMPLEDELAY records: lines, round trips,
// the older in-record form of delayed transitions, owners linked by
// identifier after the read, and owners that name nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <sstream>

#include "graphics/dcgd.h"

#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parm_fixture.h"
#include "platform/qt/qtdc.h"
#include "support/testutil.h"

namespace parmtest {
namespace {

template <class T>
std::vector<T*> Kind(TParmList& parms, TParmType type) {
  std::vector<T*> out;
  for (DListElement<TParm*>* e = parms.head.next; e != &parms.tail; e = e->next)
    if (e->item->GetParmType() == type) out.push_back(static_cast<T*>(e->item));
  return out;
}

class SampleRecord : public ParmTest {
 protected:
  void TwoRows() {
    a = AddSignal("A", {{'1', 10}, {'0', 20}, {'1', 30}});
    b = AddSignal("B", {{'1', 15}, {'0', 25}, {'1', 35}});
  }
  TSigObjIterator Row(TSignalObj* row) {
    TSigObjIterator it(Diagram().rows);
    it.findF(row);
    return it;
  }
  // An absolute sample on A with THEN a delayed transition to B#1 and a
  // THEN and an ELSE triggered sample on B; a relative sample on B from
  // A#0.
  void BuildDiagram() {
    TwoRows();
    s1 = new TSample(false, 12.0, Row(a), TSmartEvent());
    Diagram().parms.Add(s1);
    s1->AddToEventParmLists();
    s1->SetIfText("state is 1");
    s1->SetElseSeverityLevel("Error");
    s1->BeginAcceptingThenEvent();
    TSmartEvent edge = Edge(b, 1);
    s1->SetSampleDelayEvent(&edge);
    auto* t1 = new TTriggeredSample(s1, kTrigThen, 5.0, Row(b));
    s1->AddThenTriggeredSample(t1);
    Diagram().parms.Add(t1);
    t1->AddToEventParmLists();
    auto* t2 = new TTriggeredSample(s1, kTrigElse, 7.0, Row(b));
    t2->hidden = true;
    s1->AddElseTriggeredSample(t2);
    Diagram().parms.Add(t2);
    t2->AddToEventParmLists();
    s2 = new TSample(true, 14.0, Row(b), Edge(a, 0));
    Diagram().parms.Add(s2);
    s2->AddToEventParmLists();
  }
  TSignal* a = nullptr;
  TSignal* b = nullptr;
  TSample* s1 = nullptr;
  TSample* s2 = nullptr;
};

TEST_F(SampleRecord, RecordLines) {
  BuildDiagram();
  const std::string body = WriteBody();
  std::vector<std::string> lines = Lines(body);
  auto at = [&lines](const std::string& first) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == first) return i;
    return lines.size();
  };
  std::size_t i = at("SAMPLE\tSAMPLE0");
  ASSERT_LT(i + 18, lines.size()) << body;
  EXPECT_EQ(lines[i + 1].rfind("ID\t", 0), 0u);
  EXPECT_EQ(lines[i + 2], "RELATIVE\t0");
  EXPECT_EQ(lines[i + 3], "TO\tA\tS0");  // no FROM line, no event
  EXPECT_EQ(lines[i + 4], "USERPLACED\t0");
  EXPECT_EQ(lines[i + 8], "IF\tSample state matches");
  EXPECT_EQ(lines[i + 9], "IFTEXT\tstate is 1");
  // The THEN branch got its triggered sample after its delayed transition.
  EXPECT_EQ(lines[i + 10], "THEN\tTrigger Sample");
  EXPECT_EQ(lines[i + 12], "ELSE\tTrigger Sample");
  EXPECT_EQ(lines[i + 14], "THENSEVERITY\tWarning");
  EXPECT_EQ(lines[i + 15], "ELSESEVERITY\tError");

  i = at("SAMPLE\tSAMPLE1");
  ASSERT_LT(i + 4, lines.size());
  EXPECT_EQ(lines[i + 2], "RELATIVE\t1");
  EXPECT_EQ(lines[i + 3], "FROM\tA\tE0\tS0");
  EXPECT_EQ(lines[i + 4], "TO\tB\tS1");

  i = at("SAMPLEDELAY\tSAMPLE0_THEN");
  ASSERT_LT(i + 3, lines.size()) << body;
  EXPECT_EQ(lines[i + 1], "TYPE\tThen");
  EXPECT_EQ(lines[i + 2], "FROM\t" + lines[at("SAMPLE\tSAMPLE0") + 1].substr(3));
  EXPECT_EQ(lines[i + 3], "TO\tB\tE1\tS1");

  // The THEN name is taken by the delayed transition: the triggered sample
  // gets the closest free name.
  EXPECT_LT(at("TRIGGEREDSAMPLE\tSAMPLE0_THEN0"), lines.size()) << body;
  i = at("HIDDEN\tTRIGGEREDSAMPLE\tSAMPLE0_ELSE");
  ASSERT_LT(i + 2, lines.size()) << body;
  EXPECT_EQ(lines[i + 2], "TYPE\tElse");
}

TEST_F(SampleRecord, RoundTripLinksOwners) {
  BuildDiagram();
  const std::string first = WriteBody();
  NewDiagram();
  ASSERT_TRUE(ReadBody(first)) << first;
  EXPECT_TRUE(boxes.Shown().empty());
  const std::string second = WriteBody();
  EXPECT_EQ(second, first);

  auto samples = Kind<TSample>(Diagram().parms, kParmSample);
  auto trig = Kind<TTriggeredSample>(Diagram().parms, kParmTriggeredSample);
  auto delays = Kind<TSampleDelay>(Diagram().parms, kParmSampleDelay);
  ASSERT_EQ(samples.size(), 2u);
  ASSERT_EQ(trig.size(), 2u);
  ASSERT_EQ(delays.size(), 1u);
  TSample* owner = samples[0];
  EXPECT_FALSE(owner->IsRelative());
  EXPECT_TRUE(samples[1]->IsRelative());
  EXPECT_EQ(trig[0]->GetOwner(), owner);
  EXPECT_EQ(trig[1]->GetOwner(), owner);
  EXPECT_TRUE(trig[1]->hidden);
  EXPECT_EQ(owner->GetThenTriggeredSamples().getItemsInContainer(), 1);
  EXPECT_EQ(owner->GetElseTriggeredSamples().getItemsInContainer(), 1);
  EXPECT_EQ(delays[0]->GetOwner(), owner);
  EXPECT_EQ(owner->GetThenSampleDelays().getPos(delays[0]), 0);
  EXPECT_TRUE(delays[0]->GetOwnerID().Len() == 0);
  // The triggered sample of the full-expect owner at 12 lies at 12 + 5.
  EXPECT_DOUBLE_EQ(trig[0]->GetMinSampleTime(), 17.0);
  EXPECT_STREQ(owner->GetElseSeverityLevel(), "Error");
}

// Every line after the first of a record, for the tables below.
constexpr const char* kSampleTail =
    "ID\tID1\nRELATIVE\t0\nTO\tA\tS0\nUSERPLACED\t0\nDISPLAYAS\t6\nCUSTDISPSTRING\t\n"
    "IF\tSample state matches\nIFTEXT\t\nTHEN\tDo Nothing\nTHENTEXT\t\nELSE\tDisplay Message\nELSETEXT\t\n"
    "THENSEVERITY\tWarning\nELSESEVERITY\tWarning\nPROPS!\n!\n\n";

TEST_F(SampleRecord, FieldsReadAsTheyShould) {
  struct Case {
    const char* replace;  // a line of kSampleTail
    const char* with;
    bool relative;
    const char* ifText;
    const char* thenType;
  };
  const Case cases[] = {
      {"RELATIVE\t0\n", "RELATIVE\t0\n", false, "", "Do Nothing"},
      {"RELATIVE\t0\n", "RELATIVE\t1\nFROM\tA\tE0\tS0\n", true, "", "Do Nothing"},
      {"RELATIVE\t0\n", "RELATIVE\tx\nFROM\tA\tE0\tS0\n", true, "", "Do Nothing"},
      {"RELATIVE\t0\n", "RELATIVE\t\nFROM\tA\tE0\tS0\n", true, "", "Do Nothing"},
      {"IFTEXT\t\n", "IFTEXT\tsome check\n", false, "some check", "Do Nothing"},
      {"THEN\tDo Nothing\n", "THEN\tASSERT WARNING\n", false, "", "Display Message"},
      {"THEN\tDo Nothing\n", "THEN\tAssert warnings\n", false, "", "Assert warnings"},
  };
  for (const Case& c : cases) {
    NewDiagram();
    TwoRows();
    std::string tail = kSampleTail;
    tail.replace(tail.find(c.replace), std::strlen(c.replace), c.with);
    ASSERT_TRUE(ReadBody("SAMPLE\tS\n" + tail)) << c.with;
    auto samples = Kind<TSample>(Diagram().parms, kParmSample);
    ASSERT_EQ(samples.size(), 1u) << c.with;
    EXPECT_EQ(samples[0]->IsRelative(), c.relative) << c.with;
    EXPECT_STREQ(samples[0]->GetIfText(), c.ifText) << c.with;
    EXPECT_STREQ(samples[0]->GetThenType(), c.thenType) << c.with;
  }
}

TEST_F(SampleRecord, TriggerTypesAndUnknownOwners) {
  TwoRows();
  const std::string owner = std::string("SAMPLE\tS\n") + kSampleTail;
  auto trig = [](const char* type, const char* from) {
    return std::string("TRIGGEREDSAMPLE\tT\nID\tID2\nTYPE\t") + type + "\nFROM\t" + from +
           "\nTO\tB\tS1\nUSERPLACED\t0\nDISPLAYAS\t6\nCUSTDISPSTRING\t\nPROPS!\n!\n\n";
  };
  struct Case {
    const char* type;
    int expected;
  };
  for (const Case& c : {Case{"Then", kTrigThen}, Case{"Else", kTrigElse}, Case{"then", kTrigElse},
                        Case{"Trig", kTrigOther}}) {
    NewDiagram();
    TwoRows();
    ASSERT_TRUE(ReadBody(owner + trig(c.type, "ID1"))) << c.type;
    auto t = Kind<TTriggeredSample>(Diagram().parms, kParmTriggeredSample);
    auto s = Kind<TSample>(Diagram().parms, kParmSample);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->GetTriggerType(), c.expected) << c.type;
    EXPECT_EQ(t[0]->GetOwner(), s[0]) << c.type;
    EXPECT_EQ(s[0]->GetThenTriggeredSamples().getItemsInContainer(), c.expected == kTrigThen ? 1 : 0);
    EXPECT_EQ(s[0]->GetElseTriggeredSamples().getItemsInContainer(), c.expected == kTrigElse ? 1 : 0);
    if (c.expected == kTrigThen) {
      EXPECT_STREQ(s[0]->GetThenType(), "Trigger Sample");
    }
  }

  // Owners that name nothing: kept ownerless, told with file and line.
  NewDiagram();
  TwoRows();
  const std::string delay =
      "SAMPLEDELAY\tD\nTYPE\tElse\nFROM\tID77\nTO\tB\tE1\tS1\nUSERPLACED\t0\nDISPLAYAS\t6\n"
      "CUSTDISPSTRING\t\nPROPS!\n!\n\n";
  ASSERT_TRUE(ReadBody(trig("Then", "ID9") + delay));
  auto t = Kind<TTriggeredSample>(Diagram().parms, kParmTriggeredSample);
  auto d = Kind<TSampleDelay>(Diagram().parms, kParmSampleDelay);
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(t[0]->GetOwner(), nullptr);
  EXPECT_EQ(d[0]->GetOwner(), nullptr);
  EXPECT_EQ(d[0]->GetKind(), 1);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text.rfind("Error in file test.tim at Line Number 5\n", 0), 0u)
      << boxes.Shown()[0].text;
  EXPECT_NE(boxes.Shown()[0].text.find("\"ID9\""), std::string::npos);
  EXPECT_EQ(boxes.Shown()[1].text.rfind("Error in file test.tim at Line Number 15\n", 0), 0u)
      << boxes.Shown()[1].text;
  // Ownerless objects draw and write without touching an owner.
  QImage image(200, 100, QImage::Format_RGB32);
  {
    std::unique_ptr<kv::qt::TQtDC> dc = kv::qt::CreateImageDC(image);
    TDCGD gd(dc.get());
    t[0]->CalcPaintRect();
    t[0]->Show(gd);
    d[0]->CalcPaintRect();
    d[0]->Show(gd);
  }
  const std::string again = WriteBody();
  // The identifier is not kept: after the read it could name another
  // object of the next save.
  EXPECT_NE(again.find("TYPE\tThen\nFROM\t\nTO\tB\tS1\n"), std::string::npos) << again;
}

TEST_F(SampleRecord, OlderInRecordSampleDelays) {
  TwoRows();
  std::string tail = kSampleTail;
  tail.replace(tail.find("PROPS!"), 0,
               "THENSAMPLEDELAY\tHIDDEN\tX_THEN\tB\tE1\tS1\n"
               "THENSAMPLEDELAYCUSTDISPSTR\t%n late\nTHENSAMPLEDELAYDISPLAYAS\t7\n"
               "THENSAMPLEDELAYUSERPLACED\t1\t3\nTHENSAMPLEDELAYHDLCODE\t0\n"
               "ELSESAMPLEDELAYDISPLAYAS\t2\n"  // before any ELSE delay: passed over
               "ELSESAMPLEDELAY\tX_ELSE\tB\tE2\tS1\n");
  ASSERT_TRUE(ReadBody("SAMPLE\tX\n" + tail)) << tail;
  EXPECT_TRUE(boxes.Shown().empty());
  auto s = Kind<TSample>(Diagram().parms, kParmSample);
  auto d = Kind<TSampleDelay>(Diagram().parms, kParmSampleDelay);
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(d.size(), 2u);
  TSampleDelay* then = s[0]->GetThenSampleDelays().head.next->item;
  TSampleDelay* other = s[0]->GetElseSampleDelays().head.next->item;
  EXPECT_TRUE(then->hidden);
  EXPECT_FALSE(other->hidden);
  EXPECT_STREQ(then->GetName(), "X_THEN");
  EXPECT_STREQ(then->GetCustom(), "%n late");
  EXPECT_EQ(then->DisplayAs, 7);
  EXPECT_TRUE(then->UserPlaced);
  EXPECT_EQ(then->SpaceLevel, 3);
  EXPECT_FALSE(then->GetEnableHdlCodeGeneration());
  EXPECT_EQ(other->DisplayAs, 6);
  EXPECT_EQ(then->GetEndingEvent().EventI.GetMinTime(), 25.0);
  EXPECT_EQ(then->GetStartingEvent().GetSignal(), a);
  // Written again in the current form.
  const std::string out = WriteBody();
  EXPECT_NE(out.find("HIDDEN\tSAMPLEDELAY\tX_THEN\nTYPE\tThen\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("THENSAMPLEDELAY"), std::string::npos);
}

TEST_F(SampleRecord, CopiedRowsLeaveOutRecordsOfUnwrittenRows) {
  BuildDiagram();
  a->SavePosition = 0;
  b->SavePosition = -1;
  std::ostringstream os;
  for (DListElement<TParm*>* e = Diagram().parms.head.next; e != &Diagram().parms.tail; e = e->next)
    e->item->printOnTiming(os);
  const std::string out = os.str();
  EXPECT_NE(out.find("SAMPLE\tSAMPLE0\n"), std::string::npos);
  EXPECT_EQ(out.find("SAMPLE\tSAMPLE1\n"), std::string::npos);  // on B
  EXPECT_EQ(out.find("TRIGGEREDSAMPLE"), std::string::npos);
  EXPECT_EQ(out.find("SAMPLEDELAY"), std::string::npos);
  EXPECT_EQ(out.find("S-1"), std::string::npos);
}

}  // namespace
}  // namespace parmtest
