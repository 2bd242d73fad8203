// Group buses: merged queries over members, naming, bind/unbind/align,
// the BUS record and bus drawing.
#include <sstream>

#include "model/clock_fixture.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/smartevent.h"
#include "model/signals/bus.h"
#include "model/signals/remlists.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace {

using clocktest::ClockTest;
using clocktest::TImageDevice;

// The fixture swaps its own parameter lists into the active diagram, so that the zero delays made
// by binding a bus can be counted. Rows made by the helpers belong to rows, and the previous lists
// come back in TearDown.
class BusTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    previousParms = gActiveDiagram().parms;
    previousDatas = gActiveDiagram().parmDatas;
    gActiveDiagram().parms = &parms;
    gActiveDiagram().parmDatas = &datas;
  }
  void TearDown() override {
    // The moved events belong to signals in rows, so this list is emptied before the signals are
    // deleted.
    MovedEvents.Flush();
    rows.Flush(true);
    parms.flush(1);
    // What removals kept goes while the diagram's hosts still exist.
    ClearRemLists();
    RemSignals.Clear();
    gActiveDiagram().parms = previousParms;
    gActiveDiagram().parmDatas = previousDatas;
    ClockTest::TearDown();
  }
  // A signal with single-bit events (state, time) pairs.
  TSignal* AddSignal(const char* name, std::initializer_list<std::pair<char, double>> events) {
    auto* s = new TSignal(name, '\0');
    // An event ends the segment that has its state. The pairs 0 at 10 and 1 at 30 mean state 0 up
    // to 10 and state 1 from 10 to 30.
    for (auto& [state, t] : events) s->AddSingleBitEvent(state, t);
    rows.Add(s, true);
    return s;
  }
  TBus* MakeBus(std::initializer_list<TSignal*> members, bool hide = false) {
    // The temporary selection does not own the signals. The bus keeps the order in which they are
    // given and gets its row after theirs. With hide set, the members' own rows are hidden.
    TSigObjList sel(false);
    for (TSignal* m : members) sel.Add(m, true);
    auto* bus = new TBus(sel, hide);
    sel.Flush(false);
    rows.Add(bus, true);
    return bus;
  }
  TParmList parms{true};
  TParmDataList datas;

 private:
  TParmList* previousParms = nullptr;
  TParmDataList* previousDatas = nullptr;
};

TEST_F(BusTest, MergedQueriesPreferTheEarlierMemberOnTies) {
  TSignal* a = AddSignal("A1", {{'0', 10}, {'1', 30}});
  TSignal* b = AddSignal("A0", {{'1', 10}, {'0', 20}});
  TBus* bus = MakeBus({a, b});
  TEventIterator e;
  // The search by time excludes the given time in both directions: from 10 the next event is at
  // 20, and from 20 the previous one is at 10.
  ASSERT_TRUE(bus->GetNextEvent(5.0, e));
  EXPECT_EQ(e.IsAttachedTo(), &a->Events);  // both at 10: the first member wins
  EXPECT_EQ(e.GetMinTime(), 10.0);
  bus->GetNextEvent(10.0, e);
  EXPECT_EQ(e.GetMinTime(), 20.0);
  EXPECT_EQ(e.IsAttachedTo(), &b->Events);
  bus->GetPrevEvent(20.0, e);
  EXPECT_EQ(e.GetMinTime(), 10.0);
  EXPECT_EQ(e.IsAttachedTo(), &a->Events);
  // From no event: the latest event, and the first after 0.
  bus->GetPrevEvent(TEventIterator(), e);
  EXPECT_EQ(e.GetMinTime(), 30.0);
  bus->GetNextEvent(TEventIterator(), e);
  EXPECT_EQ(e.GetMinTime(), 10.0);
  // Both members have an edge at 10, the nearest to 11, and the tie again goes to the first
  // member.
  EXPECT_EQ(bus->GetNearestEvent(11.0).IsAttachedTo(), &a->Events);
  EXPECT_EQ(bus->GetNearestEvent(19.0).GetMinTime(), 20.0);
  EXPECT_EQ(bus->GetLastEventTime(), 30.0);
  EXPECT_EQ(bus->GetFirstEventI().GetMinTime(), 10.0);
  // Positions follow the order of selection, not the names: A1 was given first, so position 1 is
  // A0. A position past the last member gives null.
  EXPECT_EQ(bus->GetSigPos(1), b);
  EXPECT_EQ(bus->GetSigPos(2), nullptr);
  EXPECT_EQ(bus->GetEventOwnerSigI(e).Current(), a);

  // The value: the first member is bit 0.
  TStateVector v(2);
  bus->GetStateAtTime(15.0, v);
  EXPECT_EQ(v.GetBit(0), '1');
  EXPECT_EQ(v.GetBit(1), '0');
  EXPECT_EQ(bus->GetDrawState(40.0), kBusDrawNormal);  // 'U' after the last events
}

// With no members to ask, the queries report failure or an invalid iterator, and the radix is
// still the default one.
TEST_F(BusTest, EmptyBusAnswersNoEvent) {
  TBus bus;
  TEventIterator e;
  EXPECT_FALSE(bus.GetNextEvent(0.0, e));
  EXPECT_FALSE(bus.GetLastEvent().Valid());
  EXPECT_FALSE(bus.GetNearestEvent(3.0).Valid());
  EXPECT_EQ(bus.GetRadix(), TMyString("hex"));
  EXPECT_EQ(bus.GetRowKind(), 2);
}

TEST_F(BusTest, SignalEventAtTimeIsExact) {
  TSignal* s = AddSignal("S", {{'0', 10}, {'1', 20}});
  TEventIterator e;
  SignalEventAtTime(*s, 20.0, e);
  ASSERT_TRUE(e.Valid());
  EXPECT_EQ(e.GetMinTime(), 20.0);
  // The edge at 20 is half a unit away and is not accepted: there is no tolerance.
  SignalEventAtTime(*s, 19.5, e);
  EXPECT_FALSE(e.Valid());
  // An event between t - 1 and t hides a later one at exactly t.
  TSignal* t = AddSignal("T", {{'0', 29.5}, {'1', 30}});
  SignalEventAtTime(*t, 30.0, e);
  EXPECT_FALSE(e.Valid());
}

struct TNameCase {
  std::vector<const char*> members;
  const char* expected;
};

// The name is what remains when the index, bracketed or not, is cut from the members' names. With
// no shared base, or names made of digits alone, it becomes BUS and a counter.
TEST_F(BusTest, NamesComeFromTheMembers) {
  const TNameCase cases[] = {
      {{"DATA[0]", "DATA[1]", "DATA[7]"}, "DATA"},
      {{"A0", "A1", "A15"}, "A"},
      {{"CLK", "D0"}, "BUS0"},
      {{"7", "8"}, "BUS0"},
      {{"[0]", "[1]"}, "0"},  // empty base: refused, counter names with no prefix
  };
  for (const TNameCase& c : cases) {
    // These signals are not put into rows, so the test deletes them itself.
    TSigObjList sel(false);
    for (const char* n : c.members) sel.Add(new TSignal(n, '\0'), true);
    TBus bus(sel, false);
    EXPECT_EQ(std::string(bus.name), c.expected) << c.members[0];
    for (TSigObjIterator it(sel); it.NotAtTail(); it.PostInc()) delete it.Current();
    sel.Flush(false);
  }
  // A second bus over the same members takes the next counter name.
  TSignal* d0 = AddSignal("DATA[0]", {{'0', 10}});
  TSignal* d1 = AddSignal("DATA[1]", {{'0', 10}});
  TBus* first = MakeBus({d0, d1});
  // DATA is taken by the first bus, so the second gets the base with a counter, DATA0. Each signal
  // records both buses that contain it.
  TBus* second = MakeBus({d0, d1});
  EXPECT_EQ(std::string(first->name), "DATA");
  EXPECT_EQ(std::string(second->name), "DATA0");
  EXPECT_EQ(d0->ContainingBuses.getItemsInContainer(), 2);
}

TEST_F(BusTest, HidingAtCreationAndExpand) {
  TSignal* a = AddSignal("B0", {{'0', 10}});
  TSignal* b = AddSignal("B1", {{'1', 10}});
  // Passing true hides the members' rows when the bus is made, and Expand shows them again.
  TBus* bus = MakeBus({a, b}, true);
  EXPECT_TRUE(a->Hidden);
  EXPECT_TRUE(b->Hidden);
  bus->Expand();
  EXPECT_FALSE(a->Hidden);
  EXPECT_FALSE(b->Hidden);
}

TEST_F(BusTest, BindChainsMemberEdgesAndUnbindUndoesIt) {
  TSignal* a = AddSignal("A", {{'0', 10}, {'1', 50}});
  TSignal* b = AddSignal("B", {{'1', 10}, {'0', 50}});
  TSignal* c = AddSignal("C", {{'1', 10.0005}, {'0', 60}});
  TBus* bus = MakeBus({a, b, c});
  // Three edges at one time need two zero delays, A to B and B to C. C's edge at 10.0005 still
  // counts as being at 10.
  ASSERT_TRUE(bus->BindEventsIfBus(10.0));
  EXPECT_EQ(parms.getItemsInContainer(), 2);
  TEventIterator ea = a->GetFirstEventI(), eb = b->GetFirstEventI(), ec = c->GetFirstEventI();
  EXPECT_NE(ea.GetZeroDelayTo(eb), nullptr);
  EXPECT_NE(eb.GetZeroDelayTo(ec), nullptr);
  // One member edge at a time creates nothing.
  ASSERT_TRUE(bus->BindEventsIfBus(60.0));
  EXPECT_EQ(parms.getItemsInContainer(), 2);
  // Unbinding deletes the delays and also takes them off the events, so no event is left holding a
  // deleted parameter.
  bus->UnbindEventsIfBus(10.0);
  EXPECT_EQ(parms.getItemsInContainer(), 0);
  EXPECT_EQ(ea.GetZeroDelayTo(eb), nullptr);
  EXPECT_TRUE(ea.ParmListEmpty());
}

TEST_F(BusTest, AlignPullsEdgesWithinTwentyPixels) {
  // At one time unit per pixel, the limit of 20 pixels is 20 units. B is 10 away from 100 and is
  // pulled there, while C at exactly 20 is outside.
  rowsHost.TimePerPixel = 1.0;
  TSignal* a = AddSignal("A", {{'0', 100}, {'1', 300}});
  TSignal* b = AddSignal("B", {{'1', 110}, {'0', 300}});
  TSignal* c = AddSignal("C", {{'1', 120}, {'0', 300}});  // exactly 20 pixels: stays
  TBus* bus = MakeBus({a, b, c});
  bus->AlignEventsIfBus(100.0, true);
  EXPECT_EQ(b->GetFirstEventI().GetMinTime(), 100.0);
  EXPECT_EQ(c->GetFirstEventI().GetMinTime(), 120.0);
  // Aligning leaves no entries behind in the list of moved events.
  EXPECT_EQ(MovedEvents.getItemsInContainer(), 0);
}

TEST_F(BusTest, MoveAllEdgesAndChangeSegmentState) {
  TSignal* a = AddSignal("A", {{'0', 100}, {'1', 300}});
  TSignal* b = AddSignal("B", {{'1', 100}, {'0', 300}});
  TBus* bus = MakeBus({a, b});
  TSmartEvent se(TSigObjIterator(rows), a->GetFirstEventI());
  // The event still belongs to A, but the row cursor now stands on the bus. This is what makes the
  // move apply to the other member as well.
  se.SignalI.findF(bus);
  se.ShoveToMin(150.0);  // through the bus: both members move
  EXPECT_EQ(a->GetFirstEventI().GetMinTime(), 150.0);
  EXPECT_EQ(b->GetFirstEventI().GetMinTime(), 150.0);
  MovedEvents.Flush();
  TEventIterator seg = a->GetFirstEventI();
  // E is not taken as a segment state, so the segment keeps its 0.
  bus->ChangeSegmentState('E', seg);
  EXPECT_EQ(a->GetFirstEventI().GetState(), '0');
  // seg is an event of A, yet the segment of B that ends at the same time changes too.
  bus->ChangeSegmentState('Z', seg);
  EXPECT_EQ(a->GetFirstEventI().GetState(), 'Z');
  EXPECT_EQ(b->GetFirstEventI().GetState(), 'Z');
  // 120 lies before the moved edges at 150, so both members are at Z there.
  EXPECT_EQ(bus->GetDrawState(120.0), kBusDrawAllZ);
}

// ---------------------------------------------------------------------------
// The BUS record

std::string Write(TSigObjList& rows) {
  std::ostringstream os;
  int pos = 0;
  // All rows are numbered in a first pass, since a member line gives the position of the member's
  // row and buses may be printed before or after their members. The second pass prints the buses
  // alone; the signals come from kSignals when the text is read back.
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc()) it.Current()->SavePosition = pos++;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc())
    if (it.Current()->IsBus()) it.Current()->printOn(kFileTiming, os);
  return os.str();
}

class BusRecordTest : public BusTest {
 protected:
  clocktest::TReadResult Read(const std::string& version, const std::string& body) {
    // The scoped reader is set up first, so that the handler for BUS blocks goes back to what it
    // was when this function ends, whatever InstallBusBlockReader puts in its place.
    TScopedBlockReader busReader(TBlockKind::Bus, TBlockReader());
    InstallBusBlockReader();
    return clocktest::ReadNative(version, body);
  }
  // D1 is row 0 and D0 is row 1. The digits run against the positions, so a test can tell whether
  // a member was found by name or by position.
  const char* kSignals =
      "SIGNAL\tD1\nE0\t0\t10\t10\t\t1\t0\tDR\t0\n!\n\n"
      "SIGNAL\tD0\nE0\t1\t20\t20\t\t1\t0\tDR\t0\n!\n\n";
  // Gives the first bus in row order, or null when the read produced none.
  TBus* OnlyBus() {
    for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc())
      if (it.Current()->IsBus()) return it.Current()->ToBus();
    return nullptr;
  }
};

TEST_F(BusRecordTest, WritesTheRecord) {
  TSignal* a = AddSignal("D1", {{'0', 10}});
  TSignal* b = AddSignal("D0", {{'1', 20}});
  TBus* bus = MakeBus({a, b});
  bus->Hidden = true;
  bus->NoExport = true;
  bus->SetDirection("output");
  bus->Props.AddNoDup("Note", "x");
  const std::string text = Write(rows);
  // rfind with start 0 matches at the beginning alone, so this checks how the record opens: the
  // HIDDEN mark before BUS, then the members with their positions, then the fields.
  EXPECT_EQ(text.rfind("HIDDEN\tBUS\tD\n\tD1\tS0\n\tD0\tS1\nNOEXPORT\nDIRECTION\toutput\nRADIX\thex\n", 0), 0u) << text;
  // User properties stand before the PROPS! line that closes their part of the record.
  EXPECT_NE(text.find("\nNote\tx\nPROPS!\n!\n\n"), std::string::npos) << text;
}

TEST_F(BusRecordTest, RoundTripKeepsEverything) {
  {
    // The pointers live in this inner block because the flush below deletes the objects.
    TSignal* a = AddSignal("D1", {{'0', 10}});
    TSignal* b = AddSignal("D0", {{'1', 20}});
    TBus* bus = MakeBus({a, b});
    bus->SetName("VEC");
    bus->Hidden = true;
    bus->NoExport = true;
    bus->SetDirection("inout");
    bus->SetRadix("bin");
    bus->Props.AddNoDup("Note", "two\nlines");
  }
  const std::string first = Write(rows);
  rows.Flush(true);
  // The signals return to rows 0 and 1 ahead of the bus, so the positions in the written text
  // still fit.
  auto r = Read("7.0", std::string(kSignals) + first);
  EXPECT_TRUE(r.complete);
  TBus* bus = OnlyBus();
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(std::string(bus->name), "VEC");
  EXPECT_TRUE(bus->Hidden);
  EXPECT_TRUE(bus->NoExport);
  EXPECT_EQ(std::string(bus->GetDirection()), "inout");
  EXPECT_EQ(std::string(bus->GetRadix()), "bin");
  ASSERT_EQ(bus->GetBusSize(), 2);
  EXPECT_EQ(std::string(bus->GetSigPos(0)->name), "D1");
  // The names read from the record are dropped once they have been turned into members.
  EXPECT_EQ(bus->LoadedMemberNames.Len(), 0u);
  // Writing again has to give the same text, which also covers what is not compared above, such as
  // the note of two lines.
  EXPECT_EQ(Write(rows), first);
}

TEST_F(BusRecordTest, OldVersionsAndPositions) {
  // Version 1.4: bare names, one per line.
  auto r = Read("1.4", std::string(kSignals) + "BUS\tOLD\nD1\nD0\n!\n\n");
  EXPECT_TRUE(r.complete);
  ASSERT_NE(OnlyBus(), nullptr);
  EXPECT_EQ(OnlyBus()->GetBusSize(), 2);
  EXPECT_EQ(OnlyBus()->GetSigPos(1)->name, TMyString("D0"));
  rows.Flush(true);
  // Version 4.0: the positions are not used, the names are.
  r = Read("4.0", std::string(kSignals) + "BUS\tMID\n\tD0\tS7\n!\n\n");
  ASSERT_NE(OnlyBus(), nullptr);
  EXPECT_EQ(OnlyBus()->GetSigPos(0)->name, TMyString("D0"));
  EXPECT_EQ(std::string(OnlyBus()->GetRadix()), "hex");  // record ended after the members
  rows.Flush(true);
  // Version 7.0: by position, shifted by the row offset of a paste.
  r = Read("7.0", std::string(kSignals) + "BUS\tNEW\n\tNOSUCH\tS1\n!\n\n");
  ASSERT_NE(OnlyBus(), nullptr);
  EXPECT_EQ(OnlyBus()->GetSigPos(0)->name, TMyString("D0"));
  // Positions beyond any row, however large, resolve to no member.
  for (const char* pos : {"S2222222222", "S1e300", "S-3"}) {
    rows.Flush(true);
    Read("7.0", std::string(kSignals) + "BUS\tFAR\n\tD0\t" + pos + "\n!\n\n");
    ASSERT_NE(OnlyBus(), nullptr) << pos;
    // D0 exists, so an empty bus shows that this version does not fall back on the name when the
    // position is bad.
    EXPECT_EQ(OnlyBus()->GetBusSize(), 0) << pos;
  }
}

// A member's name is read without the blanks around it, and its position
// without the marks around its digits.
TEST_F(BusRecordTest, MemberNamesTrimmedAndPositionsWithoutTheirMarks) {
  auto r = Read("1.4", std::string(kSignals) + "BUS\tOLD\n  D1 \n\tD0\t\n!\n\n");
  EXPECT_TRUE(r.complete);
  ASSERT_NE(OnlyBus(), nullptr);
  ASSERT_EQ(OnlyBus()->GetBusSize(), 2);
  EXPECT_EQ(OnlyBus()->GetSigPos(0)->name, TMyString("D1"));
  EXPECT_EQ(OnlyBus()->GetSigPos(1)->name, TMyString("D0"));
  rows.Flush(true);
  // A name in the tabbed form is trimmed in the same way as a bare one.
  r = Read("4.0", std::string(kSignals) + "BUS\tMID\n\t D0 \tS7\n!\n\n");
  ASSERT_NE(OnlyBus(), nullptr);
  ASSERT_EQ(OnlyBus()->GetBusSize(), 1);
  EXPECT_EQ(OnlyBus()->GetSigPos(0)->name, TMyString("D0"));
  rows.Flush(true);
  // X and Y name no rows, so the positions decide. S1S is read as 1, which is D0, and a plain 0 as
  // D1.
  r = Read("7.0", std::string(kSignals) + "BUS\tNEW\n\tX\tS1S\n\tY\t0\n!\n\n");
  ASSERT_NE(OnlyBus(), nullptr);
  ASSERT_EQ(OnlyBus()->GetBusSize(), 2);
  EXPECT_EQ(OnlyBus()->GetSigPos(0)->name, TMyString("D0"));
  EXPECT_EQ(OnlyBus()->GetSigPos(1)->name, TMyString("D1"));
}

TEST_F(BusRecordTest, UnknownMemberNameIsReported) {
  kv::TScriptedMessageBoxes boxes;
  // The unknown name is reported and left out, but the bus itself is still added.
  Read("4.0", std::string(kSignals) + "BUS\tX\n\tNOSUCH\tS0\n!\n\n");
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown()[0].caption, "Bus Evaluation");
  EXPECT_EQ(boxes.Shown()[0].text, "Invalid signal name in Bus Signal list: NOSUCH");
  ASSERT_NE(OnlyBus(), nullptr);
  EXPECT_EQ(OnlyBus()->GetBusSize(), 0);
}

TEST_F(BusRecordTest, TruncatedRecordStopsWithEarlyEndOfFile) {
  // Each body ends without the closing line of its record, at a different stage of reading.
  const char* truncated[] = {
      "BUS\tT\n\tD1\tS0\n",                 // in the member lines
      "BUS\tT\n\tD1\tS0\nDIRECTION\tin\n",  // in the field lines
      "BUS\tT\n\tD1\tS0\nNote\n  text\n",   // in a multi-line property
      "BUS\tT\nD1\n",                        // version 1.4 form
  };
  for (const char* body : truncated) {
    kv::TScriptedMessageBoxes boxes;
    // The last body has a bare member name, a form that belongs to version 1.4, so it is read as
    // that version.
    auto r = Read(std::string(body) == "BUS\tT\nD1\n" ? "1.4" : "7.0", std::string(kSignals) + body);
    EXPECT_FALSE(r.complete) << body;
    bool reported = false;
    // Depending on where the text ends, the reader reports either the early end of the file or
    // that the bus could not be read. Either message will do.
    for (auto& m : boxes.Shown())
      if (m.text.find("EARLY END-OF-FILE") != std::string::npos || m.text == "Unable to read Bus") reported = true;
    EXPECT_TRUE(reported) << body;
    // The rows before the bad record are all there.
    EXPECT_EQ(rows.getItemsInContainer(), 2) << body;
    EXPECT_EQ(OnlyBus(), nullptr);
    // Every case reads the two signals anew, so the rows are emptied for the count to hold.
    rows.Flush(true);
  }
}

// A bus named among the members stands for its members; a signal it shares
// with the members named before it is a member once, as the file saved
// reads it back.
TEST_F(BusRecordTest, ABusAmongTheMembersAddsEachOfItsSignalsOnce) {
  // The rows are D1, D0, A and B, in positions 0 to 3. B lists D0 and then A, which stands for D1
  // and D0. D0 is already a member, so B ends up with D0 and D1.
  const std::string body = std::string(kSignals) +
                           "BUS\tA\n\tD1\tS0\n\tD0\tS1\n!\n\n"
                           "BUS\tB\n\tD0\tS1\n\tA\tS2\n!\n\n";
  auto r = Read("7.0", body);
  EXPECT_TRUE(r.complete);
  TBus* b = nullptr;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc())
    if (it.Current()->IsBus() && std::string(it.Current()->name) == "B") b = it.Current()->ToBus();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->GetBusSize(), 2);
  EXPECT_EQ(std::string(b->GetSigPos(0)->name), "D0");
  EXPECT_EQ(std::string(b->GetSigPos(1)->name), "D1");
  const std::string first = Write(rows);
  // The members are written as signals with their own positions, and A is no longer mentioned.
  EXPECT_NE(first.find("BUS\tB\n\tD0\tS1\n\tD1\tS0\nDIRECTION"), std::string::npos) << first;
  rows.Flush(true);
  Read("7.0", std::string(kSignals) + first);
  EXPECT_EQ(Write(rows), first);
}

TEST_F(BusRecordTest, FailedResolutionDoesNotDoubleMembers) {
  TSignal* a = AddSignal("D1", {{'0', 10}});
  auto* bus = new TBus();
  bus->SetName("B");
  rows.Add(bus, true);
  bus->LoadedMemberNames = "D1,NOSUCH,";  // a reader of no version: the old form
  kv::TScriptedMessageBoxes boxes;
  // Opened on an empty stream, the reader has no version, and the members are looked up by name.
  std::istringstream none("");
  TFileParseImp reader;
  reader.OpenFromStream(none);
  EXPECT_FALSE(bus->ProcessSignal(reader));
  // D1 was already resolved by the first call. Trying again must fail for NOSUCH once more without
  // adding D1 a second time.
  EXPECT_FALSE(bus->ProcessSignal(reader));
  // The stream is a local variable, so the reader has to let go of it without deleting it.
  reader.CloseWithoutDeleting();
  EXPECT_EQ(bus->GetBusSize(), 1);
  EXPECT_EQ(bus->GetSigPos(0), a);
}

// ---------------------------------------------------------------------------
// Drawing

class BusDrawTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    // With a slot of 40 pixels at the top of the image, the two level lines of a bus lie at 4 and
    // 36, which the pixel checks rely on.
    rowsHost.SlotHeight = 40;
    style = GetDiagramStyle();
    savedSlanted = style->SlantedEdges;
    // With upright edges a crossing stays in the pixel column of its time, so single pixels can be
    // checked. The style is shared, so TearDown puts the old setting back.
    style->SlantedEdges = false;
  }
  void TearDown() override {
    style->SlantedEdges = savedSlanted;
    BusTest::TearDown();
  }
  void Draw(TImageDevice& d, TBus* bus, double t0, double t1) {
    // Show takes the cursor of the row it draws, so the cursor is moved onto the bus first.
    TSigObjIterator row(rows);
    row.findF(bus);
    bus->Show(d.GD(), t0, t1, row);
  }
  TDiagramStyle* style = nullptr;
  bool savedSlanted = true;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST_F(BusDrawTest, ValidSegmentsEdgesAndShadedX) {
  // Members hidden so that the bus is the first row drawn (top 0).
  TSignal* a = AddSignal("A1", {{'0', 100}, {'X', 200}, {'1', 300}});
  TSignal* b = AddSignal("A0", {{'1', 100}, {'X', 200}, {'0', 300}});
  TBus* bus = MakeBus({a, b}, true);
  // Detaching with 0 does not delete the signals, and the bus still draws from them.
  rows.detach(a, 0);
  rows.detach(b, 0);
  TImageDevice d(400, 60);
  // 400 time units go onto 400 pixels, so a column number below is also a time.
  Draw(d, bus, 0, 400);
  EXPECT_EQ(d.At(50, 4), kBlack);    // level lines of a valid value
  EXPECT_EQ(d.At(50, 36), kBlack);
  // An event closes the segment of its state: X from 100 to 200.
  const COLORREF shaded = d.At(150, 20);
  EXPECT_NE(shaded, kWhite);         // the X segment is shaded
  EXPECT_NE(shaded, kBlack);
  EXPECT_EQ(d.At(200, 20), kBlack);  // the crossing at 200
  EXPECT_EQ(d.At(225, 20), kWhite);  // inside a valid segment, beside its text
  EXPECT_EQ(d.At(250, 4), kBlack);
  EXPECT_EQ(d.At(350, 4), kWhite);   // nothing after the last edge
  // The signals return to rows, so that TearDown deletes them.
  rows.Add(a, true);
  rows.Add(b, true);
}

TEST_F(BusDrawTest, DenseEdgesBecomeOneBar) {
  // At 100 units per pixel, edges 10 apart fall ten to a pixel. They run from 1010 to 3000, which
  // is about columns 10 to 30, so column 15 is inside the bar and columns 5 and 40 are outside.
  rowsHost.TimePerPixel = 100.0;
  TSignal* a = new TSignal("S", '\0');
  for (int i = 1; i <= 200; ++i) a->AddSingleBitEvent(i % 2 ? '0' : '1', 1000.0 + i * 10.0);
  TSigObjList sel(false);
  sel.Add(a, true);
  auto* bus = new TBus(sel, false);
  sel.Flush(false);
  rows.Add(bus, true);
  TImageDevice d(60, 60);
  Draw(d, bus, 0, 6000);
  EXPECT_EQ(d.At(15, 20), kBlack);  // inside the bar between 1000 and 3000
  EXPECT_EQ(d.At(5, 20), kWhite);
  EXPECT_EQ(d.At(40, 20), kWhite);
  // The signal was not put into rows, so the test deletes it. It leaves the member list first,
  // because the bus lives on until TearDown and must not point at a deleted signal.
  bus->Members.flush(0);
  delete a;
}

TEST_F(BusDrawTest, BusWithoutMembersDrawsNothing) {
  auto* bus = new TBus();
  rows.Add(bus, true);
  TImageDevice d(50, 50);
  Draw(d, bus, 0, 50);
  // The pixel lies where the upper level line of a valid value would run.
  EXPECT_EQ(d.At(10, 4), kWhite);
}

}  // namespace
