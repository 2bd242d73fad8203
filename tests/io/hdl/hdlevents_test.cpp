// The walkers the test-bench scripts step through a diagram with: the
// merged stream of edges, markers, samples and constraints, and the
// trigger times of one row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hdltest.h"
#include "io/hdl/hdlevents.h"
#include "io/hdl/hdlhost.h"
#include "model/parameters/constraint.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

using namespace hdltest;

namespace {

// Small diagrams built from text records are walked with TNextHDLEvent, and the kinds, times and
// items it reports are compared with a written-out sequence. The fixture's Walk drives it by
// passing each returned time back as the start of the next call. The walker is handed pointers to
// lists of rows, samples and markers that the test or its fixture holds, so these must outlive the
// walk. The host class here swaps the shared HDL host for as long as it is in scope, which changes
// the time reported for an uncertain edge. The last test drives TNextClockEvent over single rows
// instead.
class TDelayHost : public IHdlHost {
 public:
  // Remembers the host it replaces and the destructor puts that one back, so nested instances must
  // be destroyed in reverse order of creation.
  explicit TDelayHost(int type) : fType(type) { fPrevious = SetHdlHost(this); }
  ~TDelayHost() override { SetHdlHost(fPrevious); }
  int DelayType() override { return fType; }

 private:
  int fType;
  IHdlHost* fPrevious;
};

class HdlEvents : public THdlFixture {
 protected:
  void SetUp() override {
    THdlFixture::SetUp();
    // With both units in ns, a time in a record and the time in a walk's text are the same number.
    Units(TU_ns, TU_ns);
  }
  void TearDown() override {
    // Each sample was built with an iterator into the diagram's row list, so the samples go before
    // the base fixture is torn down. sampleList still holds their raw pointers and must not be
    // walked after this.
    samples.clear();
    THdlFixture::TearDown();
  }
  static TSignalObj* Row(const char* name) { return gActiveDiagram().scrSignals->GetSignal(name); }
  // An unknown name leaves the iterator at the tail, so callers must name a loaded row.
  static TSigObjIterator RowIt(const char* name) {
    TSigObjIterator it(gActiveDiagram().scrSignals);
    while (it.NotAtTail() && std::string(it.Current()->name) != name) it.PreInc();
    return it;
  }
  // The diagram's markers, in attachable order.
  DList<TTimeMarker*>& Markers() {
    // Emptied first, so that a second call in the same test does not list each marker twice. The
    // same list object is refilled, which also changes it for a walker that was given it earlier.
    markers.initList();
    if (TAttachableList* a = gActiveDiagram().attachables)
      for (auto* e = a->head.next; e != &a->tail; e = e->next)
        if (TTimeMarker* m = ToTimeMarker(e->item)) markers.addAtTail(m);
    return markers;
  }
  TSample* AddSample(TParmType type, double time, const char* row) {
    // The vector owns the sample and sampleList borrows it. Growth of the vector moves the owning
    // pointers, not the samples, so addresses handed out earlier stay good.
    samples.push_back(std::make_unique<TSample>(type, time, RowIt(row)));
    sampleList.addAtTail(samples.back().get());
    return samples.back().get();
  }
  // Kinds and times of the walk from 0 until 'o' (which ends the text as
  // "o@time").
  static std::string Walk(TNextHDLEvent& w, std::vector<void*>* items = nullptr) {
    std::string out;
    double t = 0.0;
    // The cap stops a walker that never answers 'o'; the text then ends in "..." and fails the
    // comparison.
    for (int n = 0; n < 100; ++n) {
      char kind[2] = "?";
      t = w.GetNextHDLEvent(t, kind);
      out += std::string(kind) + "@" + std::to_string(static_cast<long long>(t));
      // Returns before an item is stored, so items holds one entry fewer than the text has words.
      if (kind[0] == 'o') return out;
      out += " ";
      if (items) {
        switch (kind[0]) {
          case 'm': items->push_back(w.GetCurrentMarker()); break;
          case 's': items->push_back(w.GetCurrentSample()); break;
          case 't': items->push_back(w.GetCurrentSetup()); break;
          case 'h': items->push_back(w.GetCurrentHold()); break;
          default: items->push_back(w.GetCurrentEventSignal()->Current()); break;
        }
      }
    }
    return out + "...";
  }

  DList<TTimeMarker*> markers;
  DSList<TSample*> sampleList;
  std::vector<std::unique_ptr<TSample>> samples;
};

TEST_F(HdlEvents, SignalListTakesSignalsAndBusesInDiagramOrder) {
  Load(ClockRecord("CLK", 20, 50, 0) + SignalRecord("$$SPACER_1", {}) +
       SignalRecord("A", {{'0', 10, 10}}) + SignalRecord("B0", {{'0', 10, 10}}) + BusRecord("BUS", {{"B0", 3}}) +
       "HIDDEN\t" + SignalRecord("H", {{'1', 5, 5}}));
  std::unique_ptr<TSigObjList> list = CreateSignalList();
  std::vector<std::string> names;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) names.push_back(static_cast<const char*>(e->item->name));
  // The clock and the spacer are missing, the hidden row H is kept, and B0 is listed on its own as
  // well as through its bus.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B0", "BUS", "H"}));
  EXPECT_FALSE(list->OwnsRows());
}

TEST_F(HdlEvents, MergesEdgesMarkersSamplesAndConstraintsInTimeOrder) {
  Load(SignalRecord("D", {{'0', 10, 10}, {'1', 20, 20}, {'0', 30, 30}}) + SignalRecord("C", {{'0', 5, 5}, {'1', 10, 10}}) +
       MarkerRecord("M1", 10, "Documentation") + "SETUP\ttsu\nFROM\tD\tE2\tS0\nTO\tC\tE1\tS1\nPROPS!\n!\n\n");
  TSample* s = AddSample(kParmSample, 10, "D");
  // Only D's edges are walked: C gives the setup its clock edge at 10.
  TSigObjList rows(false);
  rows.addAtTail(Row("D"));
  TNextHDLEvent w;
  w.SetLists(&rows, &sampleList, &Markers(), gActiveDiagram().parms);
  std::vector<void*> items;
  // Four items share time 10 and come as edge, marker, sample, setup. The closing 30 is no further
  // item but the last time passed in.
  EXPECT_EQ(Walk(w, &items), "e@10 m@10 s@10 t@10 e@20 e@30 o@30");
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], Row("D"));
  EXPECT_EQ(items[1], markers.head.next->item);
  EXPECT_EQ(items[2], s);
  ASSERT_NE(items[3], nullptr);
  EXPECT_STREQ(static_cast<TSetup*>(items[3])->GetParmData()->name, "tsu");
  EXPECT_EQ(w.GetCurrentHold(), nullptr) << "past the last constraint";
  char kind[2] = "?";
  EXPECT_EQ(w.GetNextHDLEvent(77, kind), 77) << "the walk's end keeps answering 'o' with the time given";
  EXPECT_EQ(kind[0], 'o');
}

TEST_F(HdlEvents, EqualKeysComeInReverseOrderAndRowsInListOrder) {
  Load(SignalRecord("A", {{'0', 10, 10}}) + SignalRecord("B", {{'0', 10, 10}}) + SignalRecord("C", {{'1', 5, 5}}) +
       MarkerRecord("M1", 40, "Documentation") + MarkerRecord("M2", 40, "Documentation") +
       "SETUP\ts1\nFROM\tA\tE0\tS0\nTO\tC\tE0\tS2\nPROPS!\n!\n\n" + "HOLD\th1\nFROM\tB\tE0\tS1\nTO\tC\tE0\tS2\nPROPS!\n!\n\n");
  TSample* s1 = AddSample(kParmSample, 50, "A");
  TSample* s2 = AddSample(kParmSample, 50, "A");
  // Neither a triggered sample nor a sample delay is a sample here.
  AddSample(kParmTriggeredSample, 50, "A");
  TSigObjList rows(false);
  // B goes in before A, the opposite of the diagram, so the result shows which of the two orders
  // the walker follows.
  rows.addAtTail(Row("B"));
  rows.addAtTail(Row("A"));
  TNextHDLEvent w;
  w.SetLists(&rows, &sampleList, &Markers(), gActiveDiagram().parms);
  std::vector<void*> items;
  // Both constraints fall at 5, the time of C's event, although C is not among the walked rows.
  // Constraints, markers and samples with equal times come last-added first: h1 before s1, M2
  // before M1, s2 before s1. Three samples were added, but the triggered one does not appear.
  EXPECT_EQ(Walk(w, &items), "h@5 t@5 e@10 e@10 m@40 m@40 s@50 s@50 o@50");
  ASSERT_EQ(items.size(), 8u);
  EXPECT_STREQ(static_cast<THold*>(items[0])->GetParmData()->name, "h1");
  EXPECT_STREQ(static_cast<TSetup*>(items[1])->GetParmData()->name, "s1");
  EXPECT_EQ(items[2], Row("B"));
  EXPECT_EQ(items[3], Row("A"));
  EXPECT_STREQ(static_cast<TTimeMarker*>(items[4])->name, "M2");
  EXPECT_STREQ(static_cast<TTimeMarker*>(items[5])->name, "M1");
  EXPECT_EQ(items[6], s2);
  EXPECT_EQ(items[7], s1);
}

TEST_F(HdlEvents, EdgeTimesFollowTheDelaySelection) {
  // The first edge lies between 4 and 6, so the typical choice gives 5, the minimum 4 and the
  // maximum 6. The second has equal limits and stays at 10 in all three cases.
  Load(SignalRecord("A", {{'0', 4, 6}, {'1', 10, 10}}));
  TSigObjList rows(false);
  rows.addAtTail(Row("A"));
  const struct {
    int type;
    const char* walk;
  } cases[] = {{kHdlTypicalDelay, "e@5 e@10 o@10"}, {kHdlMinDelay, "e@4 e@10 o@10"}, {kHdlMaxDelay, "e@6 e@10 o@10"}};
  for (const auto& c : cases) {
    // Declared before the walker, so the selection is in force for the whole walk; leaving the
    // loop body restores the former host before the next case.
    TDelayHost host(c.type);
    TNextHDLEvent w;
    w.SetSignalList(&rows);
    EXPECT_EQ(Walk(w), c.walk) << c.type;
  }
}

TEST_F(HdlEvents, CursorsAndLifecycle) {
  Load(SignalRecord("A", {{'0', 10, 10}, {'1', 20, 20}}) + MarkerRecord("M1", 15, "Documentation"));
  TSigObjList rows(false);
  rows.addAtTail(Row("A"));
  TNextHDLEvent w;
  char kind[2] = "?";
  EXPECT_EQ(w.GetNextHDLEvent(3, kind), 3) << "no lists: nothing";
  EXPECT_EQ(kind[0], 'o');
  EXPECT_EQ(w.GetCurrentEvent(), nullptr);
  EXPECT_EQ(w.GetFutureEvent(), nullptr);
  EXPECT_EQ(w.GetCurrentMarker(), nullptr);

  w.SetLists(&rows, nullptr, &Markers(), nullptr);
  EXPECT_EQ(w.GetNextHDLEvent(0, kind), 10);
  ASSERT_EQ(kind[0], 'e');
  ASSERT_NE(w.GetCurrentEvent(), nullptr);
  EXPECT_EQ(w.GetCurrentEvent()->GetMinTime(), 10);
  std::unique_ptr<TEventIterator> future = w.GetFutureEvent();
  ASSERT_TRUE(future && future->Valid());
  EXPECT_EQ(future->GetMinTime(), 20);
  EXPECT_EQ(w.GetCurrentEvent()->GetMinTime(), 10) << "the row's cursor stays";
  // The drawing cursor of the row is not the walker's.
  TSignal* a = Row("A")->ToSignal();
  // A copy taken before the walker steps on, to compare with the row's own cursor afterwards.
  const TEventIterator drawn = a->DrawCursor;
  EXPECT_EQ(w.GetNextHDLEvent(10, kind), 15);
  EXPECT_EQ(kind[0], 'm');
  EXPECT_TRUE(a->DrawCursor == drawn);
  EXPECT_EQ(w.GetNextHDLEvent(15, kind), 20);
  EXPECT_EQ(kind[0], 'e');
  future = w.GetFutureEvent();
  // Past the last event the iterator exists but is not valid, unlike the null given when no lists
  // are set. A caller has to check both.
  ASSERT_TRUE(future);
  EXPECT_FALSE(future->Valid()) << "no event follows the last";

  // Setting the lists again starts over without using up the first edge.
  w.SetLists(&rows, nullptr, &Markers(), nullptr);
  EXPECT_EQ(Walk(w), "e@10 m@15 e@20 o@20");
  // A second walker over the same rows runs on its own.
  TNextHDLEvent other;
  other.SetSignalList(&rows);
  EXPECT_EQ(other.GetNextHDLEvent(0, kind), 10);
  // Restarts w while the other walker stands at 10. The interleaved calls then both reach 20,
  // which they could not do if the position were kept in the shared row.
  w.SetSignalList(&rows);
  EXPECT_EQ(w.GetNextHDLEvent(0, kind), 10);
  EXPECT_EQ(other.GetNextHDLEvent(10, kind), 20);
  EXPECT_EQ(w.GetNextHDLEvent(10, kind), 20);
}

TEST_F(HdlEvents, EmptySignalListGivesOnlyTheOtherItems) {
  Load(SignalRecord("A", {{'0', 10, 10}}) + MarkerRecord("M1", 7, "Documentation"));
  AddSample(kParmSample, 3, "A");
  TSigObjList rows(false);
  TNextHDLEvent w;
  w.SetLists(&rows, &sampleList, &Markers(), gActiveDiagram().parms);
  // A's edge at 10 does not appear, since the walker takes its rows from the list it is given and
  // not from the diagram.
  EXPECT_EQ(Walk(w), "s@3 m@7 o@7");
  EXPECT_EQ(w.GetCurrentEvent(), nullptr);
}

TEST_F(HdlEvents, ClockTriggers) {
  Load(ClockRecord("CLK", 20, 50, 5) + SignalRecord("R", {{'0', 10, 10}, {'X', 12, 12}, {'1', 14, 14}}) +
       SignalRecord("N", {{'0', 10, 10}, {'X', 12, 12}, {'0', 14, 14}}) +
       SignalRecord("S", {{'1', 10, 10}, {'0', 20, 20}, {'1', 30, 30}, {'0', 40, 40}}));
  auto triggers = [](const char* row, const char* edge, int n) {
    // A new walker for each call, so every query starts from the row's first event.
    TNextClockEvent w;
    w.SetClock(Row(row), edge);
    std::string out;
    for (int i = 0; i < n; ++i) {
      int found = -1;
      const double t = w.GetNextClockTrigger(found);
      out += found ? std::to_string(static_cast<long long>(t)) + " " : "- ";
    }
    return out;
  };
  TClock* clk = Row("CLK")->ToClock();
  ASSERT_NE(clk, nullptr);
  // The clock's own events, in order from its first one.
  std::string both, pos;
  TEventIterator e = clk->GetFirstEventI();
  for (int i = 0; i < 5; ++i, e.GoNext()) {
    both += std::to_string(static_cast<long long>(e.GetMinTime())) + " ";
    // An event carries the state of the segment it closes, so a '0' event ends a low stretch and
    // is where the clock rises.
    if (e.GetState() == '0' && i < 5) pos += std::to_string(static_cast<long long>(e.GetMinTime())) + " ";
  }
  // Three of the five events must close a low, which keeps the comparisons below from passing on
  // an empty or one-sided list.
  ASSERT_EQ(std::count(pos.begin(), pos.end(), ' '), 3) << both;
  EXPECT_EQ(triggers("CLK", "both", 5), both);
  EXPECT_EQ(triggers("CLK", "pos", static_cast<int>(std::count(pos.begin(), pos.end(), ' '))), pos);
  EXPECT_EQ(triggers("R", "pos", 3), "10 - - ") << "0 X 1 is one rising edge at the 0 event";
  EXPECT_EQ(triggers("N", "pos", 2), "- - ");
  // S is 1 up to 10, 0 up to 20, 1 up to 30 and 0 up to 40. That gives a fall, a rise and a fall;
  // the event at 40 has no state after it and so is no edge.
  EXPECT_EQ(triggers("S", "both", 4), "10 20 30 - ");
  EXPECT_EQ(triggers("S", "neg", 3), "10 30 - ");
  EXPECT_EQ(triggers("S", "Pos", 1), "- ") << "edge texts are case-sensitive";
  TNextClockEvent none;
  // Starts at a value that is neither answer, so the 0 expected below proves that the call writes
  // it even when no clock is set.
  int found = -1;
  EXPECT_EQ(none.GetNextClockTrigger(found), 0.0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(none.GetEdge(), "invalid");
}

}  // namespace
