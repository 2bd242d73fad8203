// The row list and its cursor, and the row kind tests and waveform loading.
#include <string>
#include <vector>

#include "model/clock_fixture.h"
#include "model/events/bigevent.h"
#include "model/signals/rowkind.h"
#include "model/signals/tsignal.h"
#include "options/style.h"

namespace {

using clocktest::ClockTest;

// Records what the list asks of the drawing window.
class TRecordingRowsHost : public IRowsHost {
 public:
  void GrowVerticalRange(int n) override { rowsGrown += n; }
  void AdjustXRange(double t) override { xRanges.push_back(t); }
  double PixelsToTime(int x) override {
    pixelColumns.push_back(x);
    return IRowsHost::PixelsToTime(x);
  }
  int rowsGrown = 0;
  std::vector<double> xRanges;
  std::vector<int> pixelColumns;
};

class TRecordingObserver : public TObserver {
 public:
  void ObserverNotified(int code, void* data) override { seen.emplace_back(code, data); }
  std::vector<std::pair<int, void*>> seen;
};

class RowListTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    previous = SetRowsHost(&recorder);
  }
  void TearDown() override {
    SetRowsHost(previous);
    ClockTest::TearDown();
  }
  TSignal* AddSignal(const char* name, bool hidden = false) {
    auto* s = new TSignal(name, '0');
    s->Hidden = hidden;
    rows.Add(s, true);
    return s;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc()) out.push_back(static_cast<const char*>(it.Current()->name));
    return out;
  }
  TRecordingRowsHost recorder;
  IRowsHost* previous = nullptr;
};

TEST_F(RowListTest, SkipHidStepsPassOverRowsThatAreNotShown) {
  TSignal* a = AddSignal("A");
  TSignal* b = AddSignal("B", true);
  TSignal* c = AddSignal("C");
  TSignal* d = AddSignal("D", true);
  TSigObjIterator it(rows);
  EXPECT_EQ(it.PreIncSkipHid(), c);
  EXPECT_EQ(it.PreIncSkipHid(), nullptr);
  EXPECT_TRUE(it.AtEnd());
  EXPECT_EQ(it.PreIncSkipHid(), nullptr);
  EXPECT_TRUE(it.AtEnd());
  EXPECT_EQ(it.GoPrevValidSkipHid(), c);
  EXPECT_EQ(it.PostDecSkipHid(), c);
  EXPECT_EQ(it.Current(), a);
  EXPECT_EQ(it.PreDecSkipHid(), nullptr);
  EXPECT_TRUE(it.BeforeStart());
  EXPECT_EQ(it.GoNextValidSkipHid(), a);
  EXPECT_EQ(it.PostIncSkipHid(), a);
  EXPECT_EQ(it.Current(), c);
  EXPECT_EQ(it.GetVisPos(), 1);
  it.GoNextValidSkipHid();
  EXPECT_EQ(it.GetVisPos(), 0);
  // A row that is not shown is never met: all shown rows are above it.
  TSigObjIterator hidden(rows);
  hidden.findF(b);
  EXPECT_EQ(hidden.GetVisPos(), 2);

  // Printing the selected rows only: selection counts, hiding does not.
  recorder.OnlySelected = true;
  b->SetSelected(true);
  d->SetSelected(true);
  EXPECT_EQ(it.GoNextValidSkipHid(), b);
  EXPECT_EQ(it.PreIncSkipHid(), d);
  EXPECT_EQ(it.PreIncSkipHid(), nullptr);
}

TEST_F(RowListTest, ExStepsPassOverSpacersAndRowsNotExported) {
  TSignal* a = AddSignal("A");
  AddSignal("");  // a spacer
  TSignal* n = AddSignal("N");
  n->NoExport = true;
  TSignal* h = AddSignal("H", true);  // hidden rows are exported
  AddSignal("");
  TSigObjIterator it(rows);
  EXPECT_EQ(it.GoNextValidEx(), a);
  EXPECT_EQ(it.PostIncEx(), a);
  EXPECT_EQ(it.Current(), h);
  EXPECT_EQ(it.PreIncEx(), nullptr);
  EXPECT_TRUE(it.AtEnd());
  EXPECT_EQ(it.PreDecEx(), h);
  EXPECT_EQ(it.PreDecEx(), a);
  EXPECT_EQ(it.PreDecEx(), nullptr);
  EXPECT_TRUE(it.BeforeStart());
}

TEST_F(RowListTest, NameTableFindsExactNamesNewestFirst) {
  TSignal* clk = AddSignal("CLK");
  EXPECT_EQ(rows.GetSignal("CLK"), clk);
  EXPECT_EQ(rows.GetSignal("clk"), nullptr);
  EXPECT_EQ(rows.GetSignal(nullptr), nullptr);
  TSignal* first = AddSignal("data");
  TSignal* second = AddSignal("data");
  EXPECT_EQ(rows.GetSignal("data"), second);
  std::vector<TSignalObj*> named;
  rows.ForEachNamed("data", [&](TSignalObj* r) {
    named.push_back(r);
    return true;
  });
  EXPECT_EQ(named, (std::vector<TSignalObj*>{second, first}));
  // A row leaves with its own entry, not with another row's of its name.
  EXPECT_TRUE(rows.RemoveHash(first));
  EXPECT_EQ(rows.GetSignal("data"), second);
  EXPECT_FALSE(rows.RemoveHash(first));
  EXPECT_TRUE(rows.RemoveHash(second));
  EXPECT_EQ(rows.GetSignal("data"), nullptr);
  rows.AddHash(first);
  rows.AddHash(second);
  // An unnamed row stays out of the table; renaming keeps the table right.
  AddSignal("");
  EXPECT_EQ(rows.GetSignal(""), nullptr);
  clk->SetName("CLK2");
  EXPECT_EQ(rows.GetSignal("CLK"), nullptr);
  EXPECT_EQ(rows.GetSignal("CLK2"), clk);
  EXPECT_TRUE(clk->NameAlreadyUsed("data"));
  EXPECT_FALSE(clk->NameAlreadyUsed("CLK2"));

  // Names of 10^4 rows that share their length and ends stay apart.
  for (int i = 0; i < 10000; ++i) AddSignal(("top.u1.bus[" + std::to_string(i) + "]").c_str());
  EXPECT_STREQ(rows.GetSignal("top.u1.bus[4711]")->name, "top.u1.bus[4711]");
}

TEST_F(RowListTest, AddingRowsNotifiesAndGrowsTheScrollRangeForShownRows) {
  TRecordingObserver obs;
  rows.AddObserver(&obs);
  TSignal* a = AddSignal("A");
  AddSignal("B", true);
  EXPECT_EQ(recorder.rowsGrown, 1);
  ASSERT_EQ(obs.seen.size(), 2u);
  EXPECT_EQ(obs.seen[0], std::make_pair(1, static_cast<void*>(static_cast<TSignalObj*>(a))));

  auto* fast = new TSignal("F", '0');
  rows.FastAddWithoutSetRange(fast);
  EXPECT_EQ(recorder.rowsGrown, 1);
  EXPECT_EQ(rows.GetSignal("F"), fast);

  // A row linked in after a cursor: the cursor stays, observers hear of it.
  TSigObjIterator at(rows);
  auto* mid = new TSignal("M", '0');
  rows.Add(mid, at);
  EXPECT_EQ(at.Current(), a);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "M", "B", "F"}));
  EXPECT_EQ(obs.seen.size(), 4u);
  EXPECT_EQ(recorder.rowsGrown, 2);
  rows.DeleteObserver(&obs);

  // A list that does not own its rows keeps no names.
  TSigObjList selection(false);
  selection.Add(a, true);
  EXPECT_EQ(selection.GetSignal("A"), nullptr);
  selection.Flush(false);
}

TEST_F(RowListTest, InsertedRowsMoveTheGridRowNumbersBelowThem) {
  for (const char* n : {"R1", "R2", "R3", "R4", "R5"}) AddSignal(n);
  TSignal* g = static_cast<TSignal*>(rows.GetSignal("R1"));
  g->GridOptions.Enabled = true;
  g->GridOptions.FirstSignal = 3;
  g->GridOptions.LastSignal = 5;
  TSignal* off = static_cast<TSignal*>(rows.GetSignal("R2"));
  off->GridOptions.FirstSignal = 4;  // not enabled: left alone
  TSigObjIterator third(rows);
  third.setPos(2);
  rows.Add(new TSignal("new", '0'), third);
  EXPECT_EQ(g->GridOptions.FirstSignal, 3);
  EXPECT_EQ(g->GridOptions.LastSignal, 6);
  EXPECT_EQ(off->GridOptions.FirstSignal, 4);

  // Spacers above do not count.
  rows.Add(new TSignal("", '0'), third);  // a spacer after R3: no renumbering
  EXPECT_EQ(g->GridOptions.LastSignal, 6);
  TSigObjIterator spacer(rows);
  spacer.setPos(3);
  ASSERT_TRUE(spacer.Current()->IsSpacer());
  rows.Add(new TSignal("after", '0'), spacer);  // the fourth non-spacer row
  EXPECT_EQ(g->GridOptions.FirstSignal, 3);
  EXPECT_EQ(g->GridOptions.LastSignal, 7);
}

TEST_F(RowListTest, EventTimeRangeLeavesClocksAndSimulatedRowsOut) {
  EXPECT_EQ(rows.ComputeFirstEventTime(), 0.0);
  AddClock("clk", "100", "50", "10");
  EXPECT_EQ(rows.ComputeFirstEventTime(), 0.0);
  EXPECT_EQ(rows.ComputeLastEventTime(), 0.0);
  TSignal* a = AddSignal("A");
  a->AddSingleBitEvent('0', 20);
  a->AddSingleBitEvent('1', 70);
  TSignal* b = AddSignal("B");
  b->AddBigEvent('1', -15, -5, "");
  b->AddSingleBitEvent('0', 50);
  TSignal* watched = AddSignal("W");
  watched->SetSignalActionType(kActionContinuouslySimulated);
  watched->AddSingleBitEvent('1', 500);
  EXPECT_EQ(rows.ComputeFirstEventTime(), -15);
  EXPECT_EQ(rows.ComputeLastEventTime(), 70);
  EXPECT_EQ(rows.ComputeLastEventTimeIncludingParms(false), 70);
  EXPECT_EQ(rows.ComputeLastEventTimeIncludingParms(true), 500);
  EXPECT_EQ(rows.ComputeLastDispSigEventTime(), 500);

  rows.AdjustLastEventTime(40);
  EXPECT_EQ(rows.GetLastEventTime(), 40);
  rows.AdjustLastEventTime(30);
  EXPECT_EQ(rows.GetLastEventTime(), 40);
  EXPECT_EQ(recorder.xRanges, (std::vector<double>{40}));
  rows.AdjustLastEventTime(-1.0);
  EXPECT_EQ(rows.GetLastEventTime(), 70);
  // An edge moved later raises the time.
  TEventIterator big = b->GetFirstEventI();
  big.MoveBy(100);
  EXPECT_EQ(rows.GetLastEventTime(), 95);
  // An emptied list keeps no time of its old rows.
  rows.Flush(true);
  EXPECT_EQ(rows.GetLastEventTime(), 0.0);
}

TEST_F(RowListTest, DrawingARectangleWidensItForSlantedEdges) {
  TDiagramStyle* style = GetDiagramStyle();
  const bool slanted = style->SlantedEdges;
  const int slant = style->PixelSlant;
  style->SlantedEdges = true;
  style->PixelSlant = 2;
  AddClock("clk", "100", "50", "10");
  {
    clocktest::TImageDevice device(200, 100);
    rows.Show(device.GD(), TRect(50, 0, 150, 40));
  }
  EXPECT_EQ(recorder.pixelColumns, (std::vector<int>{46, 156}));
  style->SlantedEdges = false;
  recorder.pixelColumns.clear();
  {
    clocktest::TImageDevice device(200, 100);
    rows.Show(device.GD(), TRect(50, 0, 150, 40));
  }
  EXPECT_EQ(recorder.pixelColumns, (std::vector<int>{49, 152}));
  style->SlantedEdges = slanted;
  style->PixelSlant = slant;
}

TEST_F(RowListTest, RowsReadForComparisonGoUnderTheirOriginals) {
  AddSignal("A");
  AddSignal("B");
  TSignal* a2 = AddSignal("A");
  TSignal* c = AddSignal("C");
  rows.CompareSignals(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A", "B", "C"}));
  TSigObjIterator second(rows);
  second.setPos(1);
  EXPECT_EQ(second.Current(), a2);
  EXPECT_EQ(a2->GetSignalActionType(), kActionCompare);
  EXPECT_EQ(c->GetSignalActionType(), kActionCompare);
  EXPECT_EQ(rows.GetSignal("B")->GetSignalActionType(), kActionNone);
  TSigObjIterator original(rows);
  EXPECT_TRUE(rows.FindOriginal(a2, original));
  EXPECT_EQ(original.Current(), a2);
}

TEST_F(RowListTest, RecalculatingClocksReadsTheirFormulasAgain) {
  TClock* c = AddClock("clk", "100", "50", "10");
  c->GetPeriodExpr()->SetExprOnly("40");
  rows.RecalculateClocks();
  EXPECT_EQ(c->GetPeriod(), 40);
  EXPECT_EQ(MinAt(c, 2), 50);
}

// ---------------------------------------------------------------------------
// Row kinds and waveform loading

TEST_F(RowListTest, KindTests) {
  TClock* clk = AddClock("clk", "100", "50", "0");
  TSignal* plain = AddSignal("s");
  plain->AddSmallEvent('V', 10, "A5", 1);  // a vector row is still no bus
  EXPECT_EQ(clk->ToSignal(), clk);
  EXPECT_EQ(plain->ToClock(), nullptr);
  EXPECT_EQ(plain->ToBus(), nullptr);
  struct TCase {
    const char* direction;
    bool inout;
  };
  const TCase directions[] = {{"inout", true}, {"persistent inout", true}, {"Inout", false},
                              {"input", false}, {"inout ", false}, {"", false}};
  for (const TCase& k : directions) {
    plain->SetDirection(k.direction);
    EXPECT_EQ(IsInoutSignal(*plain), k.inout) << k.direction;
  }
  EXPECT_TRUE(IsStimulusSignal(*plain));
  plain->SetSignalActionType(kActionCompare);
  EXPECT_FALSE(IsStimulusSignal(*plain));
  plain->SetSignalActionType(kActionNone);
  plain->Props.AddNoDup("Simulate", "TRUE");
  EXPECT_FALSE(IsStimulusSignal(*plain));
}

std::string Waveform(TSignal& s) {
  std::string out;
  for (TEventIterator it = s.GetFirstEvent(); it.Valid(); it.GoNext()) {
    out += it.GetState();
    if (*it.GetExStateRaw()) out += std::string("=") + it.GetExStateRaw();
    out += "@" + std::to_string(static_cast<int>(it.GetMinTime())) + " ";
  }
  return out;
}

TEST_F(RowListTest, FutureEventsCloseTheWaitingState) {
  struct TStep {
    char state;
    double t;
  };
  struct TCase {
    char initial;
    std::vector<TStep> steps;
    std::string waveform;
    char waiting;
  };
  const TCase cases[] = {
      {'0', {{'1', 10}, {'0', 20}, {'X', 30}}, "0@10 1@20 0@30 ", 'X'},
      // Equal states merge: the event moves on.
      {'0', {{'0', 10}, {'1', 20}}, "0@20 ", '1'},
      // A state that lasts no time never becomes an event.
      {'0', {{'1', 10}, {'Z', 10}}, "0@10 ", 'Z'},
      {'0', {{'1', 10}, {'Z', 10}, {'0', 25}}, "0@10 Z@25 ", '0'},
      // The first call always writes the constructor's state.
      {'U', {{'U', 5}}, "U@5 ", 'U'},
  };
  for (const TCase& k : cases) {
    TSignal s("s", k.initial);
    for (const TStep& step : k.steps) AddFutureEvent(s, step.state, step.t);
    EXPECT_EQ(Waveform(s), k.waveform) << k.waveform;
    EXPECT_EQ(s.PendingState, k.waiting) << k.waveform;
  }

  TSignal v("v", 'V');
  v.PendingExState = "A5";
  AddFutureExStateEvent(v, 'V', "A5", 10);  // same value: merges
  AddFutureExStateEvent(v, 'V', "A6", 20);  // same state, other value
  AddFutureExStateEvent(v, 'X', "", 30);
  EXPECT_EQ(Waveform(v), "V=A5@20 V=A6@30 ");
  EXPECT_EQ(v.PendingState, 'X');
  EXPECT_STREQ(v.PendingExState, "");
  // Values wider than any fixed buffer are kept whole.
  const std::string wide(30000, '1');
  AddFutureExStateEvent(v, 'V', wide.c_str(), 40);
  AddFutureExStateEvent(v, 'X', "", 50);
  TEventIterator last = v.GetLastEvent();
  EXPECT_EQ(std::string(last.GetExStateRaw()), wide);
}

// A cursor standing on the last block sees the merged event's new time, and
// the values come out as on a row nobody looks at; fractional times keep
// their sums exact either way.
TEST_F(RowListTest, FutureValuesWithACursorOnTheLastBlock) {
  struct TStep {
    const char* value;
    double t;
  };
  const TStep steps[] = {{"1.5", 0.1}, {"1.5", 0.2}, {"1.5", 0.3}, {"2", 0.3}, {"2.5", 0.7}, {"2.5", 1.1}, {"3", 1.3}};
  TSignal plain("plain", 'V'), watched("watched", 'V');
  plain.PendingExState = watched.PendingExState = "";
  TEventIterator cursor;
  for (const TStep& step : steps) {
    AddFutureExStateEvent(plain, 'V', step.value, step.t);
    AddFutureExStateEvent(watched, 'V', step.value, step.t);
    // On the value 1.5 when it is the last event, before it merges.
    if (&step == &steps[1]) cursor = watched.GetLastEvent();
  }
  EXPECT_EQ(Waveform(plain), Waveform(watched));
  EXPECT_EQ(Waveform(plain), "V@0 V=1.5@0 V=2@0 V=2.5@1 ");
  EXPECT_STREQ(plain.PendingExState, "3");
  TEventIterator a = plain.GetFirstEvent(), b = watched.GetFirstEvent();
  for (; a.Valid() && b.Valid(); a.GoNext(), b.GoNext()) EXPECT_EQ(a.GetMinTime(), b.GetMinTime());
  EXPECT_FALSE(a.Valid() || b.Valid());
  ASSERT_TRUE(cursor.Valid());
  EXPECT_STREQ(cursor.GetExStateRaw(), "1.5");
  TEventIterator second = watched.GetFirstEvent();
  second.GoNext();
  EXPECT_EQ(cursor.GetMinTime(), second.GetMinTime());
  EXPECT_EQ(cursor.GetMinTime(), 0.3);
}

}  // namespace
