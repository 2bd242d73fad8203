// Parameters and attached objects parked across a waveform rebuild and put
// back by their event numbers.
#include "model/parm_fixture.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"

namespace parmtest {
namespace {

// The fixture gives the active diagram its own lists for live and for parked objects. Saving a
// signal moves what hangs on its events into the parked lists together with the event numbers, and
// restoring moves an item back once its number exists again.
class AttachSave : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    options->SmartParameterSharing = false;
    Activate();
  }
  void TearDown() override {
    // A test may end with a marker in either list, so both are handled. Markers leave their events
    // before they are deleted, while the signals still exist.
    for (TAttachableList* l : {&attachables, &savedAttachables}) {
      for (auto* e = l->head.next; e != &l->tail; e = e->next)
        if (e->item->SmartEvent->EventI.Valid()) e->item->SmartEvent->EventI.DetachAttachable(e->item);
      l->flush(1);
    }
    // Parked parameters are no instance of their values: give them back
    // to the diagram so that it deletes them.
    for (auto* e = savedParms.head.next; e != &savedParms.tail; e = e->next) Diagram().parms.addAtTail(e->item);
    // The parameters now also stand in the diagram's list, so this empties the parking list
    // without deleting them.
    savedParms.flush(0);
    TActiveDiagram& a = gActiveDiagram();
    // The lists are members of the fixture and end with it, so the active diagram must not keep
    // pointing at them.
    a.attachables = nullptr;
    a.savedAttachables = nullptr;
    a.savedParms = nullptr;
    ParmTest::TearDown();
  }
  void Activate() {
    TActiveDiagram& a = gActiveDiagram();
    a.attachables = &attachables;
    a.savedAttachables = &savedAttachables;
    a.savedParms = &savedParms;
  }
  // The simulator's rebuild: park, clear, append n events, put back.
  static void Rebuild(TSignal* s, int n) {
    // Saving comes before ClearEvents because the event numbers can be taken only while the old
    // events exist. The new events lie at 10, 20 and so on, numbered from 0.
    s->SaveObjectsAttachedToSignal();
    s->ClearEvents();
    for (int i = 0; i < n; ++i) s->AddSingleBitEvent(i % 2 ? '0' : '1', 10.0 * (i + 1));
    RestoreAttachedObjects();
    s->RestoreObjectsAttachedToSignal();
  }
  bool InDiagram(TParm* p) {
    TParmIterator it(Diagram().parms);
    return it.FindFromStart(p);
  }
  // Looks for this very object among the instances of its shared values. A parked parameter has to
  // be missing here as well as from the diagram.
  static bool IsInstance(TParm* p) {
    const TParmList& l = p->GetParmData()->GetInstances();
    for (auto* e = l.head.next; e != &l.tail; e = e->next)
      if (e->item == p) return true;
    return false;
  }
  static bool OnEvent(TParm* p, TEventIterator it) {
    // An event may have no parameter list at all, which counts as not being on it.
    TParmList* l = it.GetParmList();
    if (!l) return false;
    for (auto* e = l->head.next; e != &l->tail; e = e->next)
      if (e->item == p) return true;
    return false;
  }
  static std::vector<TEv> Events(int n, double first) {
    std::vector<TEv> v;
    // Events(8, 1000) gives times 1000 to 1070, with event 5 at 1050.
    for (int i = 0; i < n; ++i) v.push_back({i % 2 ? '0' : '1', first + 10.0 * i});
    return v;
  }

  TAttachableList attachables;
  TAttachableList savedAttachables;
  TParmList savedParms{false};
};

TEST_F(AttachSave, ADelayComesBackWhenItsEventNumberStillExists) {
  TSignal* a = AddSignal("A", Events(6, 5));
  TSignal* b = AddSignal("B", Events(8, 1000));
  TDelay* d = AddDelay(Edge(a, 3), Edge(b, 5), "tpd", "2", "2");

  b->SaveObjectsAttachedToSignal();
  EXPECT_FALSE(InDiagram(d));
  EXPECT_FALSE(IsInstance(d));
  EXPECT_EQ(d->StartEventNumber, 3);
  EXPECT_EQ(d->EndEventNumber, 5);
  EXPECT_FALSE(OnEvent(d, a->GetEventI(3))) << "it left its starting event too";
  b->ClearEvents();
  // These are events 0 to 3, so the delay's end number 5 has no match.
  for (int i = 0; i < 4; ++i) b->AddSingleBitEvent(i % 2 ? '0' : '1', 100.0 + i);
  RestoreAttachedObjects();
  EXPECT_FALSE(InDiagram(d)) << "B has no event 5: the delay stays parked";
  ASSERT_EQ(savedParms.head.next->item, d);

  // The delay is already parked when this rebuild saves B again, and its numbers must survive
  // that. Seven events are numbered 0 to 6, so number 5 exists this time.
  Rebuild(b, 7);
  EXPECT_TRUE(InDiagram(d));
  EXPECT_TRUE(IsInstance(d));
  EXPECT_TRUE((savedParms.head.next == &savedParms.tail));
  EXPECT_EQ(d->GetStartingEvent().EventI, a->GetEventI(3));
  EXPECT_EQ(d->GetEndingEvent().EventI, b->GetEventI(5));
  EXPECT_TRUE(OnEvent(d, a->GetEventI(3)));
  EXPECT_TRUE(OnEvent(d, b->GetEventI(5)));
}

TEST_F(AttachSave, AClockEndNeverKeepsAParameterParked) {
  auto* clock = new TClock(false);
  clock->SetName("ck");
  Diagram().rows.Add(clock, true);
  clock->MakeDefault(100);
  TSignal* b = AddSignal("B", Events(3, 1000));
  // Only B is rebuilt, again with three events, so number 2 is found. The clock end has to come
  // back as well, on edge 40.
  TSetup* s = AddSetup(Edge(b, 2), Edge(clock, 40), "su", "1", nullptr);

  Rebuild(b, 3);
  EXPECT_TRUE(InDiagram(s));
  EXPECT_EQ(s->GetEndingEvent().EventI, clock->GetEventI(40));
  EXPECT_EQ(s->GetStartingEvent().EventI, b->GetEventI(2));
}

TEST_F(AttachSave, AMarkerReturnsToItsEventNumberOrStaysParked) {
  TSignal* b = AddSignal("B", Events(5, 10));
  TSmartEvent edge = Edge(b, 2);
  auto* marker = new TAttachable(&edge, POINT{0, 0}, AttachedToEdge);
  // The marker is registered with its edge by hand; FixToSmartEvent would do this itself.
  marker->SmartEvent->EventI.AddAttachable(marker);
  attachables.addAtTail(marker);

  b->SaveObjectsAttachedToSignal();
  EXPECT_TRUE((attachables.head.next == &attachables.tail));
  EXPECT_EQ(marker->SavedEventNumber, 2);
  b->ClearEvents();
  for (int i = 0; i < 2; ++i) b->AddSingleBitEvent(i % 2 ? '0' : '1', 10.0 * (i + 1));
  RestoreAttachedObjects();
  EXPECT_TRUE((attachables.head.next == &attachables.tail)) << "two events: number 2 is gone";

  // Ten events include number 2, now at 30, and the marker goes back into the live list.
  Rebuild(b, 10);
  ASSERT_FALSE((attachables.head.next == &attachables.tail));
  EXPECT_EQ(attachables.head.next->item, marker);
  EXPECT_EQ(marker->SmartEvent->EventI, b->GetEventI(2));
  EXPECT_DOUBLE_EQ(marker->SmartEvent->EventI.GetMinTime(), 30.0);

  // Put back directly, a number past the end goes onto the last event.
  marker->SmartEvent->EventI.DetachAttachable(marker);
  // The marker has left event 2 first, so no stale entry remains there. With ten events the last
  // is number 9, and 25 is brought down to it, whereas RestoreAttachedObjects keeps such an object
  // parked.
  marker->SavedEventNumber = 25;
  marker->RestoreEventNumber();
  EXPECT_EQ(marker->SmartEvent->EventI, b->GetEventI(9));
}

}  // namespace
}  // namespace parmtest
