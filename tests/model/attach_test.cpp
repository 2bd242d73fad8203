// Attachables: anchors and their times, moves, re-anchoring, the ATTACH
// line written and read (versions, buses, row base, names), and the
// cursor that skips hidden objects.
#include <sstream>

#include "model/clock_fixture.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/remlists.h"
#include "options/options.h"
#include "platform/msgbox.h"

namespace {

using clocktest::ClockTest;

// The fixture builds four rows, P, M0, M1 and a bus over M0 and M1, and puts its own attachable
// list into the active diagram in place of the one found there. Tests put the objects they make
// with new into list and leave them to TearDown. Objects on the stack stay off the list, since its
// flush would delete them a second time.
class AttachTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    previous = gActiveDiagram().attachables;
    gActiveDiagram().attachables = &list;
    plain = AddSignal("P");
    m0 = AddSignal("M0");
    m1 = AddSignal("M1");
    // sel gathers the members just for the TBus constructor. Flush(false) then empties it without
    // deleting the signals, which rows goes on holding. The bus takes the base its members share
    // as its name, so M0 and M1 give M.
    TSigObjList sel(false);
    sel.Add(m0, true);
    sel.Add(m1, true);
    bus = new TBus(sel, false);
    sel.Flush(false);
    rows.Add(bus, true);
  }
  void TearDown() override {
    // An event keeps a list of the objects on it, so an object leaves its event before flush(1)
    // deletes it. This has to come before rows.Flush too, because the detaching still needs the
    // events. An object without a valid event has nothing to leave.
    for (TAttachableIterator it(list); it.NotAtTail(); it.PostInc()) {
      TAttachable* a = it.Current();
      if (a->IsEdgeAnchored() && a->SmartEvent->EventI.Valid()) a->SmartEvent->EventI.DetachAttachable(a);
    }
    list.flush(1);
    RemAttachables.Clear();
    rows.Flush(true);
    gActiveDiagram().attachables = previous;
    ClockTest::TearDown();
  }
  TSignal* AddSignal(const char* name) {
    auto* s = new TSignal(name, '\0');
    // Event i lies at 100 * (i + 1) and the states start with 0, so event 5 is at 600 with state
    // 1. Valid event numbers run from 0 to 7.
    for (int i = 0; i < 8; ++i) s->AddSingleBitEvent(i % 2 ? '1' : '0', 100.0 * (i + 1));
    rows.Add(s, true);
    return s;
  }
  // Reads one ATTACH line of a file of the given version into a new object
  // of the list.
  bool Read(const std::string& version, const std::string& line, TAttachable*& out, int rowBase = 0) {
    out = new TAttachable();
    // The object joins the list before the line is parsed, so TearDown deletes it even when the
    // read fails.
    list.addAtTail(out);
    bool result = false;
    TAttachable* a = out;
    // This reader stands in for the one that handles TEXT blocks. It sets the row base before
    // AttachTo uses it, hands over the first line of the record and skips the rest, so that
    // parsing goes on at the next record. Without a line, result stays false.
    TScopedBlockReader textReader(TBlockKind::Text, [&](TFileParseImp& reader, TFileOptions) {
      reader.signalOffset = rowBase;
      if (reader.GetLine()) result = a->AttachTo(reader);
      return reader.SkipRecord();
    });
    clocktest::ReadNative(version, "TEXT\tt\n" + line + "\n!\n\n");
    return result;
  }
  // A TSmartEvent takes a row cursor beside the event, and this gives the cursor for a row.
  TSigObjIterator RowOf(TSignalObj* row) {
    TSigObjIterator it(rows);
    it.findF(row);
    return it;
  }
  TAttachableList list;
  TAttachableList* previous = nullptr;
  TSignal* plain = nullptr;
  TSignal* m0 = nullptr;
  TSignal* m1 = nullptr;
  TBus* bus = nullptr;
};

// One line to read and the anchor it must give. The event number is compared only where member is
// set.
struct TReadCase {
  const char* version;
  const char* line;
  TAttachment kind;
  const char* row;      // the row the object ends on
  const char* member;   // the signal that holds the edge (null: none)
  long long event;      // its event number
};

// The number after E depends on the version: E5 in a 6.8 file is event 4, while 6.9 and 7.0 files
// give the number itself. For a bus the member's index follows the name, so M, 1, E5 in a 7.0 file
// is event 5 of M1. SEGMENT and NULL are accepted in lower case too.
TEST_F(AttachTest, ReadingAttachLines) {
  // Rows: P (0), M0 (1), M1 (2), the bus (3).
  const TReadCase cases[] = {
      {"7.0", "ATTACH\tP\tE5\tS0", AttachedToEdge, "P", "P", 5},
      {"6.8", "ATTACH\tP\tE5\tS0", AttachedToEdge, "P", "P", 4},
      {"6.9", "ATTACH\tP\tsegment\tE2\tS0", AttachedToSegment, "P", "P", 2},
      {"7.0", "ATTACH\tP\tnull\tS0", AttachedToSignal, "P", nullptr, 0},
      {"7.0", "ATTACH\tM0\tE3\tS1", AttachedToEdge, "M0", "M0", 3},
      {"7.0", "ATTACH\tM0\tE3", AttachedToEdge, "M0", "M0", 3},  // by name
      {"6.8", "ATTACH\tM\t1\tE5\tS3", AttachedToEdge, "M", "M1", 4},
      {"7.0", "ATTACH\tM\t1\tSEGMENT\tE5\tS3", AttachedToSegment, "M", "M1", 5},
      {"7.0", "ATTACH\tM\tNULL\tS3", AttachedToSignal, "M", nullptr, 0},
  };
  for (const TReadCase& c : cases) {
    TAttachable* a = nullptr;
    ASSERT_TRUE(Read(c.version, c.line, a)) << c.line;
    EXPECT_EQ(a->Attachment, c.kind) << c.line;
    ASSERT_NE(a->SmartEvent->GetSignal(), nullptr) << c.line;
    // On a bus edge the object's row is the bus, although the event belongs to a member. That is
    // why row and member are separate columns.
    EXPECT_EQ(std::string(a->SmartEvent->GetSignal()->name), c.row) << c.line;
    if (c.member) {
      TSignalObj* owner = rows.GetSignal(c.member);
      ASSERT_NE(owner, nullptr);
      TEventIterator expected = owner->GetEventI(c.event);
      EXPECT_TRUE(a->SmartEvent->EventI == expected) << c.line;
      EXPECT_FALSE(expected.AttachedListEmpty()) << c.line;  // registered with the edge
    }
  }
}

// Events run from 0 to 7, rows from 0 to 3 and bus members from 0 to 1, so E99, S9 and member 7
// each miss their range.
TEST_F(AttachTest, BadAttachLinesFail) {
  const char* bad[] = {
      "ATTACH\tP\tE99\tS0",   // no such event
      "ATTACH\tP\tE5\tS9",    // no such row position
      "ATTACH\tNOPE\tE5",     // no such name
      "ATTACH\tM\t7\tE1\tS3", // no such member
  };
  for (const char* line : bad) {
    TAttachable* a = nullptr;
    EXPECT_FALSE(Read("7.0", line, a)) << line;
  }
}

TEST_F(AttachTest, RowBaseShiftsPositions) {
  TAttachable* a = nullptr;
  // No row is called x, so the position alone has to find the row.
  ASSERT_TRUE(Read("7.0", "ATTACH\tx\tNULL\tS1", a, 2));
  EXPECT_EQ(a->SmartEvent->GetSignal(), bus);  // position 1 + 2
}

TEST_F(AttachTest, WritingAttachLines) {
  int pos = 0;
  // The number after S is the row's SavePosition, so the rows are numbered before anything is
  // printed.
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc()) it.Current()->SavePosition = pos++;
  auto line = [](TAttachable& a) {
    std::ostringstream os;
    a.printAttachment(os);
    return os.str();
  };
  TSmartEvent edge(RowOf(plain), plain->GetEventI(5));
  TAttachable onEdge(&edge, POINT{0, 0}, AttachedToEdge);
  EXPECT_EQ(line(onEdge), "ATTACH\tP\tE5\tS0\n");
  TAttachable onRow(&edge, POINT{0, 0}, AttachedToSignal);
  EXPECT_EQ(line(onRow), "ATTACH\tP\tNULL\tS0\n");
  // The smart event pairs the bus row with an event of M1. The writer has to work out the member
  // index from that event: M1 is the second member, hence the 1 after M.
  TSmartEvent busEdge(RowOf(bus), m1->GetEventI(2));
  TAttachable onSegment(&busEdge, POINT{0, 0}, AttachedToSegment);
  EXPECT_EQ(line(onSegment), "ATTACH\tM\t1\tSEGMENT\tE2\tS3\n");
  // An object made without an anchor is fixed to a time and has no ATTACH line.
  TAttachable onTime;
  EXPECT_EQ(line(onTime), "");
  plain->SavePosition = -1;
  EXPECT_EQ(line(onEdge), "");  // the row is not written
}

TEST_F(AttachTest, TimesFollowTheAnchor) {
  TSmartEvent edge(RowOf(plain), plain->GetEventI(1));
  auto* a = new TAttachable();
  list.addAtTail(a);
  a->Time = 50;
  EXPECT_EQ(a->GetTime(), 50.0);
  a->FixToSmartEvent(&edge, AttachedToEdge);
  // While the object is on an edge its time is the edge's time plus RelativeTime: event 1 is at
  // 200, which gives 207.
  a->RelativeTime = 7;
  EXPECT_EQ(a->GetTime(), 207.0);
  EXPECT_FALSE(edge.EventI.AttachedListEmpty());
  edge.EventI.SetMinTimeIO(250);
  edge.EventI.SetMaxTimeIO(250);
  EXPECT_EQ(a->GetTime(), 257.0);  // the moved edge carries the object
  a->FixToTime();                  // a marker-like kind keeps its time
  EXPECT_EQ(a->Attachment, AttachedToTime);
  EXPECT_EQ(a->GetTime(), 257.0);
  EXPECT_TRUE(edge.EventI.AttachedListEmpty());
  // Moves snap to the text grid unless the pixel column stays.
  a->Time = 10.25;
  // 10.25 lies in the pixel column of 10, so this move keeps the fraction.
  a->Move(10, 0);
  EXPECT_EQ(a->Time, 10.25);
  a->Move(13, 0);
  EXPECT_EQ(a->Time, 13.0);  // the text grid step is 1 unit
  // The copy's anchor is its own.
  TAttachable copy(*a);
  EXPECT_NE(copy.SmartEvent, a->SmartEvent);
  // Delete also takes the object off the list, so TearDown does not meet it again.
  a->Delete();
  EXPECT_EQ(list.getItemsInContainer(), 0);
}

TEST_F(AttachTest, CursorSkipsHidden) {
  TAttachable* o[4];
  for (auto*& a : o) {
    a = new TAttachable();
    list.addAtTail(a);
  }
  o[0]->Hidden = o[2]->Hidden = true;
  // With the first and third objects hidden, the cursor may stop at o[1] and o[3] alone. It starts
  // on the hidden o[0], so GoNextValidSkipHid has to step forward at once.
  TAttachableIterator it(list);
  EXPECT_EQ(it.GoNextValidSkipHid(), o[1]);
  EXPECT_EQ(it.PreIncSkipHid(), o[3]);
  EXPECT_EQ(it.PreIncSkipHid(), nullptr);
  TAttachableIterator back(list);
  back.GoNextValidSkipHid();
  // This moves on to o[3]. Going back from there skips o[2], and past o[1] there is just the
  // hidden o[0], so the next step back gives null.
  back.PostIncSkipHid();
  EXPECT_EQ(back.PreDecSkipHid(), o[1]);
  EXPECT_EQ(back.PreDecSkipHid(), nullptr);
}

TEST_F(AttachTest, RemovingAnEdgesObjectsKeepsThemForUndelete) {
  TSmartEvent edge(RowOf(plain), plain->GetEventI(3));
  auto* a = new TAttachable();
  list.addAtTail(a);
  a->FixToSmartEvent(&edge, AttachedToEdge);
  // The object leaves the edge and the list but is not deleted: RemAttachables holds it until
  // TearDown clears that list.
  edge.EventI.RemoveAttached();
  EXPECT_TRUE(edge.EventI.AttachedListEmpty());
  EXPECT_EQ(list.getItemsInContainer(), 0);
  EXPECT_EQ(RemAttachables.Count(), 1);
}

TEST_F(AttachTest, RemovingABusAndUndeletingIt) {
  // Three objects cover three outcomes. The one on the bus row and the one on a member's edge seen
  // through the bus go with the bus, while the one fixed to a time remains.
  TSigObjIterator busRow = RowOf(bus);
  TSmartEvent onRow(busRow, TEventIterator());
  auto* rowText = new TAttachable(&onRow, POINT{0, 0}, AttachedToSignal);
  list.addAtTail(rowText);
  TSmartEvent memberEdge(busRow, m1->GetEventI(2));
  auto* edgeText = new TAttachable();
  list.addAtTail(edgeText);
  edgeText->FixToSmartEvent(&memberEdge, AttachedToEdge);
  auto* other = new TAttachable();  // fixed to a time: stays
  list.addAtTail(other);

  // Emptied first, so that Undelete finds just what this removal puts there.
  FlushRemLists();
  // The member signals keep their rows, so four rows become three, and they no longer count as
  // contained.
  bus->Rem(busRow);
  EXPECT_EQ(rows.getItemsInContainer(), 3);
  EXPECT_FALSE(m0->IsContained());
  EXPECT_EQ(list.getItemsInContainer(), 1);
  EXPECT_TRUE(m1->GetEventI(2).AttachedListEmpty());

  // Meanwhile another row took the bus's name.
  auto* taker = new TSignal("M", '\0');
  rows.Add(taker, true);
  kv::TScriptedMessageBoxes boxes;
  Undelete();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning: Duplicate signal label M");
  EXPECT_EQ(boxes.Shown()[0].text, "Signal will be renamed M2.");  // M0 and M1 are taken
  EXPECT_EQ(std::string(bus->name), "M2");
  TSigObjIterator back(rows);
  back.setPos(3);
  EXPECT_EQ(back.Current(), bus);  // in its old place
  EXPECT_TRUE(m0->IsContained());
  EXPECT_EQ(list.getItemsInContainer(), 3);
  // The two restored objects stand ahead of the one that stayed, as they did before the removal.
  TAttachableIterator order(list);
  EXPECT_EQ(order.PostInc(), rowText);
  EXPECT_EQ(order.PostInc(), edgeText);
  EXPECT_FALSE(m1->GetEventI(2).AttachedListEmpty());
  // A second undelete restores nothing twice.
  Undelete();
  EXPECT_EQ(rows.getItemsInContainer(), 5);
  EXPECT_EQ(list.getItemsInContainer(), 3);
}

// Before a waveform edit an edge's object keeps the edge's number and
// leaves it; one without an edge keeps -1.  The compressions of the time
// axis are made again whenever an object is re-anchored, removed or back.
TEST_F(AttachTest, SavedEventNumbersAndCompressionRescans) {
  // A rescan with redraw counts 1 and one without counts 100, so the exact totals below also show
  // that a redraw was asked for.
  struct TCountingHost : IRowsHost {
    void RescanAttachableList(bool redraw) override { rescans += redraw ? 1 : 100; }
    int rescans = 0;
  } host;
  // The host is a local object, so the previous one is put back before the test returns.
  IRowsHost* before = SetRowsHost(&host);
  TSmartEvent edge(RowOf(plain), plain->GetEventI(3));
  auto* onEdge = new TAttachable();
  list.addAtTail(onEdge);
  onEdge->FixToSmartEvent(&edge, AttachedToEdge);
  auto* atTime = new TAttachable();
  list.addAtTail(atTime);

  onEdge->SaveEventNumber(3);
  atTime->SaveEventNumber(5);
  EXPECT_EQ(onEdge->SavedEventNumber, 3);
  EXPECT_TRUE(plain->GetEventI(3).AttachedListEmpty());
  EXPECT_EQ(atTime->SavedEventNumber, -1);
  // The waveform has not changed in between, so the object goes back onto the event it left.
  // Neither saving nor restoring the link asks for a rescan.
  onEdge->RestoreEventLink();
  EXPECT_FALSE(plain->GetEventI(3).AttachedListEmpty());
  EXPECT_EQ(host.rescans, 0);

  atTime->FixToSignal();
  EXPECT_EQ(host.rescans, 1);
  atTime->FixToTime();
  EXPECT_EQ(host.rescans, 2);
  FlushRemLists();
  plain->GetEventI(3).RemoveAttached();
  EXPECT_EQ(host.rescans, 3);
  Undelete();
  EXPECT_EQ(host.rescans, 4);
  EXPECT_FALSE(plain->GetEventI(3).AttachedListEmpty());
  SetRowsHost(before);
}

TEST_F(AttachTest, HidingChangesTheScrollRangeOnlyOnAChange) {
  struct TCountingHost : IRowsHost {
    void GrowVerticalRange(int n) override { range += n; }
    int range = 0;
  } host;
  IRowsHost* before = SetRowsHost(&host);
  // The second call finds the row already hidden and must not shrink the range again.
  plain->SetHide(true);
  plain->SetHide(true);
  EXPECT_EQ(host.range, -1);
  plain->SetHide(false);
  EXPECT_EQ(host.range, 0);
  SetRowsHost(before);
}

}  // namespace

namespace {

// Which objects a block takes along, and how one moves onto a pasted edge.
TEST_F(AttachTest, BlockFitAndReanchoringOnAPaste) {
  // P's events lie at 100, 200 ... 800.
  TSmartEvent third(RowOf(plain), plain->GetEventI(2));  // 300
  TAttachable onEdge(&third, POINT{0, 0}, AttachedToEdge);
  TAttachable onSegment(&third, POINT{0, 0}, AttachedToSegment);  // from 200 to 300
  TAttachable atTime;
  atTime.Time = 250;
  TAttachable onRow(&third, POINT{0, 0}, AttachedToSignal);
  // A block runs from just after from up to and including to. The edge at 300 fits 200 to 300 but
  // not 300 to 400. A segment needs both its ends inside: 200 to 300 fits a block from 150, but
  // not one from 200 or one ending at 299. The object on a row does not fit even 0 to 1000.
  struct TCase {
    TAttachable* a;
    double from, to;
    bool fits;
  } cases[] = {{&onEdge, 200, 300, true},     {&onEdge, 300, 400, false},  {&onSegment, 150, 300, true},
               {&onSegment, 200, 300, false}, {&onSegment, 150, 299, false}, {&atTime, 200, 250, true},
               {&atTime, 250, 300, false},    {&onRow, 0, 1000, false}};
  for (const TCase& c : cases)
    EXPECT_EQ(DoesAttachableFit(*c.a, c.from, c.to), c.fits) << c.a->Attachment << " (" << c.from << "," << c.to << "]";

  TSigObjIterator offList(rows);
  while (offList.NotAtTail()) offList.PreInc();
  TSmartEvent target;
  EXPECT_EQ(plain->SetSmartEvent(300, offList, true, &target, &onEdge), 0) << "a cursor on no row";

  TSigObjIterator row = RowOf(m0);
  // Without an edge wanted the result is 1 and the target gets the row.
  EXPECT_EQ(m0->SetSmartEvent(450, row, false, &target, nullptr), 1);
  EXPECT_EQ(target.GetSignal(), m0);
  auto* moved = new TAttachable(onEdge);
  list.addAtTail(moved);
  // Passing the object's own SmartEvent as target changes its anchor in place. The result is 2
  // once an edge is found: M0 has edges at 400 and 500, so time 450 lands on 500.
  EXPECT_EQ(m0->SetSmartEvent(450, row, true, moved->SmartEvent, moved), 2);
  EXPECT_EQ(moved->SmartEvent->GetSignal(), m0);
  EXPECT_EQ(moved->SmartEvent->EventI.GetMinTime(), 500.0) << "the first edge at or after the time";
  EXPECT_FALSE(moved->SmartEvent->EventI.AttachedListEmpty()) << "registered with its new edge";
}

}  // namespace
