// Clock edges: the computed edges of the clock event blocks, real events,
// the clock's formulas and values, derived clocks and cycle editing.
#include <cfloat>
#include <string>
#include <cmath>
#include <vector>

#include "model/clock_fixture.h"
#include "model/expr/exprhost.h"

namespace {

using clocktest::ClockTest;

struct TEdge {
  long long n;
  char state;
  double time;
};

TEST_F(ClockTest, EdgesFollowOffsetPeriodDutyAndInversion) {
  struct TCase {
    bool invert;
    std::vector<TEdge> edges;
  };
  const TCase cases[] = {
      {false, {{0, '0', 10}, {1, '1', 40}, {2, '0', 110}, {5, '1', 240}, {-1, '1', -60}, {-2, '0', -90}}},
      {true, {{0, '1', 10}, {1, '0', 40}, {2, '1', 110}, {5, '0', 240}, {-1, '0', -60}}},
  };
  for (const TCase& c : cases) {
    TClock* clk = AddClock(c.invert ? "inv" : "clk", "100", "30", "10", c.invert);
    for (const TEdge& e : c.edges) {
      TEventIterator it = clk->GetEventI(e.n);
      EXPECT_EQ(it.GetEventNumber(), e.n);
      EXPECT_EQ(it.GetState(), e.state) << c.invert << " edge " << e.n;
      EXPECT_EQ(clk->GetState(e.n), e.state) << c.invert << " edge " << e.n;
      EXPECT_DOUBLE_EQ(it.GetMinTime(), e.time) << c.invert << " edge " << e.n;
      EXPECT_DOUBLE_EQ(it.GetMaxTime(), e.time) << c.invert << " edge " << e.n;
    }
  }
}

TEST_F(ClockTest, UncertaintyAndJitterWidenTheBufferedEdgesOnly) {
  // Fractions of a display unit: base fs, display ps.
  SetUnits(TU_fs, TU_ps);
  TClock* c = AddClock("clk", "100", "50", "10");
  c->SetMinUncertRiseExprStr("1");
  c->SetMaxUncertRiseExprStr("3");
  c->SetMinUncertFallExprStr("2");
  c->SetMaxUncertFallExprStr("5");
  c->SetRiseJitterExprStr("0.5");
  c->SetFallJitterExprStr("0.25");
  struct TWindow {
    double min, max;
  };
  const TWindow buffered[] = {{10500, 13500}, {61750, 65250}};
  const TWindow unbuffered[] = {{9500, 10500}, {59750, 60250}};
  TEventIterator u = c->GetFirstUnbufferedEventI();
  for (int n = 0; n < 2; ++n) {
    TEventIterator b = c->GetEventI(n);
    EXPECT_DOUBLE_EQ(b.GetMinTime(), buffered[n].min) << n;
    EXPECT_DOUBLE_EQ(b.GetMaxTime(), buffered[n].max) << n;
    EXPECT_DOUBLE_EQ(b.CalcUncertainty(), buffered[n].max - buffered[n].min) << n;
    EXPECT_DOUBLE_EQ(u.GetMinTime(), unbuffered[n].min) << n;
    EXPECT_DOUBLE_EQ(u.GetMaxTime(), unbuffered[n].max) << n;
    EXPECT_FALSE(u.IsBuffered());
    EXPECT_TRUE(b.IsBuffered());
    u.GoNext();
  }
  // Edge 4 lies two periods after template 0 and is judged by its own times.
  TEventIterator e4 = c->GetEventI(4);
  EXPECT_DOUBLE_EQ(e4.GetMinTime(), 210500);
  EXPECT_DOUBLE_EQ(e4.CalcUncertainty(), 3000);
  EXPECT_TRUE(e4.IsBefore(210501, 0));
  EXPECT_FALSE(e4.IsBefore(210500, 213500));
  EXPECT_TRUE(e4.IsAfter(210499, 1e9));
  EXPECT_FALSE(e4.IsAfter(210500, 213500));
}

TEST_F(ClockTest, BlockHasNoEndAndTheRowNoLastEventUntilAnEdgeCarriesSomething) {
  TClock* c = AddClock("clk", "100", "50", "40");
  TClockEventBlock* b = c->GetClockEventBlock();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetNumberOfEvents(), -1);
  EXPECT_EQ(b->GetLastEventTime(), DBL_MAX);
  EXPECT_TRUE(c->Events.BlockStartTimesOK());
  EXPECT_EQ(c->GetLastEventTime(), 0.0);
  EXPECT_FALSE(c->GetLastEvent().NotAtTail());
  EXPECT_FALSE(c->GetFirstEventI().HasMoreUsefulEvents());
  TEventIterator e7 = c->GetEventI(7);
  e7.SetExStateRaw("A5");
  EXPECT_DOUBLE_EQ(c->GetLastEventTime(), 390);
  // Rows visit the edges up to the last one that carries something.
  int visited = 0;
  for (TEventIterator it = c->GetFirstEventI(); it.HasMoreUsefulEvents(); it.GoNext()) ++visited;
  EXPECT_EQ(visited, 7);
}

TEST_F(ClockTest, RealEventsAreMadeOnceAndKeptInOrder) {
  TClock* c = AddClock("clk", "100", "50", "40");
  TClockEventBlock* b = c->GetClockEventBlock();
  TEventIterator e7 = c->GetEventI(7);
  EXPECT_FALSE(e7.IsRealEvent());
  EXPECT_STREQ(e7.GetExStateRaw(), "");
  e7.SetExStateRaw("first");
  void* key = e7.GetHashKey();
  e7.SetExStateRaw("second");
  EXPECT_EQ(b->CountRealEvents(), 1);
  EXPECT_EQ(e7.GetHashKey(), key);
  EXPECT_STREQ(c->GetEventI(7).GetExStateRaw(), "second");
  c->GetEventI(12).SetExStateRaw("x");
  c->GetEventI(3).SetExStateRaw("y");
  std::vector<long long> numbers;
  for (TBigEvent* e = b->RealEvents.GetFirst(); e; e = static_cast<TBigEvent*>(e->next)) numbers.push_back(e->EventNumber);
  EXPECT_EQ(numbers, (std::vector<long long>{3, 7, 12}));
  // A real event is the computed edge: same times, same state.
  TBigEvent* r7 = b->GetRealEvent(7);
  ASSERT_TRUE(r7);
  EXPECT_EQ(r7->MaxTime, 390);
  EXPECT_EQ(r7->State, '1');
  EXPECT_STREQ(c->GetEventI(8).GetExStateRaw(), "");
}

TEST_F(ClockTest, RealEventsMoveWithTheirEdgesWhenTheClockChanges) {
  TClock* c = AddClock("clk", "100", "50", "40");
  c->GetEventI(7).SetExStateRaw("v");
  TBigEvent* r7 = c->GetClockEventBlock()->GetRealEvent(7);
  ASSERT_TRUE(r7);
  EXPECT_EQ(r7->MaxTime, 390);
  c->SetPeriodExprStr("200");
  EXPECT_EQ(c->GetPeriod(), 200);
  EXPECT_EQ(r7->EventNumber, 7);
  EXPECT_EQ(r7->MinTime, 740);
  EXPECT_EQ(r7->MaxTime, 740);
  EXPECT_STREQ(c->GetEventI(7).GetExStateRaw(), "v");
}

TEST_F(ClockTest, InsertedAndDeletedCyclesRenumberRealEvents) {
  TClock* c = AddClock("clk", "100", "50", "0");
  c->GetEventI(3).SetExStateRaw("a");
  c->GetEventI(7).SetExStateRaw("b");
  TEventIterator it = c->GetEventI(5);
  c->InsertEdges(it, 2);
  EXPECT_EQ(it.GetEventNumber(), 5);
  EXPECT_STREQ(c->GetEventI(3).GetExStateRaw(), "a");
  EXPECT_STREQ(c->GetEventI(7).GetExStateRaw(), "");
  EXPECT_STREQ(c->GetEventI(9).GetExStateRaw(), "b");

  // Deleting two edges from edge 8 on: the value of edge 9 goes with it,
  // later values move back, earlier ones stay.
  c->GetEventI(8).SetExStateRaw("c");
  c->GetEventI(10).SetExStateRaw("d");
  TSigObjIterator row(rows);
  TEventIterator at = c->GetEventI(8);
  c->DeleteEdges(row, at, 2);
  EXPECT_EQ(at.GetEventNumber(), 8);
  std::vector<std::pair<long long, std::string>> real;
  for (TBigEvent* e = c->GetClockEventBlock()->RealEvents.GetFirst(); e; e = static_cast<TBigEvent*>(e->next))
    real.emplace_back(e->EventNumber, static_cast<const char*>(e->ExState));
  const std::vector<std::pair<long long, std::string>> expected{{3, "a"}, {8, "d"}};
  EXPECT_EQ(real, expected);
  EXPECT_DOUBLE_EQ(c->GetClockEventBlock()->GetRealEvent(8)->MaxTime, 400);
}

TEST_F(ClockTest, ValuesAreCopiedAndShovedWithTheirEdges) {
  TClock* c = AddClock("clk", "100", "50", "0");
  c->GetEventI(1).SetExStateRaw("a");
  c->GetEventI(2).SetExStateRaw("b");
  // The segments 0..50 and 50..100 onto the segments from 200 on.
  c->CopyExStates(0, 100, 200, false);
  EXPECT_STREQ(c->GetEventI(5).GetExStateRaw(), "a");
  EXPECT_STREQ(c->GetEventI(6).GetExStateRaw(), "b");
  EXPECT_STREQ(c->GetEventI(7).GetExStateRaw(), "");
  // 200 base units pushed in after 120: the values after it move four
  // edges on, those before stay.
  c->ShoveEvents(120, 200);
  EXPECT_STREQ(c->GetEventI(1).GetExStateRaw(), "a");
  EXPECT_STREQ(c->GetEventI(2).GetExStateRaw(), "b");
  EXPECT_STREQ(c->GetEventI(9).GetExStateRaw(), "a");
  EXPECT_STREQ(c->GetEventI(10).GetExStateRaw(), "b");
  EXPECT_STREQ(c->GetEventI(5).GetExStateRaw(), "");
  EXPECT_NEAR(c->GetFrequencyHz(), 1e10f, 1e4f);  // 100 ps
}

TEST_F(ClockTest, DerivedEdgesStartAtReferenceEdges) {
  SetUnits(TU_fs, TU_ps);
  TClock* ref = AddClock("ref", "100", "50", "10");
  TClock* d = AddDerived("d", ref, "2", "1", "3");
  struct TCase {
    long long n, refEdge;
  };
  for (const TCase& k : {TCase{0, 3}, TCase{1, 4}, TCase{2, 7}, TCase{3, 8}, TCase{-2, -1}}) {
    EXPECT_EQ(d->GetStartEventNumberFromReferenceClock(k.n), k.refEdge) << k.n;
    // The derived edge lies on that reference edge.
    EXPECT_DOUBLE_EQ(MinAt(d, k.n), MinAt(ref, k.refEdge)) << k.n;
  }
  TEventIterator edge = d->GetEventI(2);
  EXPECT_EQ(d->GetStartEventFor(edge).GetEventNumber(), 7);
  d->SetDivisorExprStr("0.5");
  EXPECT_EQ(d->GetStartEventNumberFromReferenceClock(3), 1);
  EXPECT_EQ(d->GetStartEventNumberFromReferenceClock(-1), -1);
}

TEST_F(ClockTest, EdgeNumberAtATimeAndNearestEdge) {
  TClock* c = AddClock("clk", "100", "50", "10");
  c->SetMaxUncertRiseExprStr("2");
  struct TCase {
    double t;
    long long n;
  };
  // Edges at 10 (window to 12), 60, 110 (to 112), 160 ...
  const TCase at[] = {{-50, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 1}, {60, 1}, {61, 2}, {111, 2}, {113, 3}, {1010, 20}};
  for (const TCase& k : at) EXPECT_EQ(c->CalcEventNumAtTime(k.t), k.n) << k.t;

  TClock* plain = AddClock("plain", "100", "50", "0");
  const TCase nearest[] = {{-5, 0}, {20, 0}, {25, 0}, {30, 1}, {75, 1}, {76, 2}, {100, 2}, {125, 2}, {149, 3}};
  for (const TCase& k : nearest) EXPECT_EQ(plain->GetNearestEvent(k.t).GetEventNumber(), k.n) << k.t;

  // Positioning a cursor by time.
  TClock* d = AddClock("d", "100", "30", "10");
  TEventIterator it = d->GetFirstEventI();
  it.MoveIteratorToOrAfterTime(110);
  EXPECT_EQ(it.GetEventNumber(), 2);
  it = d->GetFirstEventI();
  it.MoveIteratorToOrAfterTime(115);
  EXPECT_EQ(it.GetEventNumber(), 3);
  TEventIterator next;
  ASSERT_TRUE(d->GetNextEvent(41, next));
  EXPECT_EQ(next.GetEventNumber(), 2);
  // Far times do not overflow the edge numbers.
  EXPECT_GT(d->CalcEventNumAtTime(1e300), 0);
  EXPECT_EQ(d->CalcEventNumAtTime(std::nan("")), 0);
}

TEST_F(ClockTest, FormulasInErrorOrOutOfRangeKeepTheOldValues) {
  TClock* c = AddClock("clk", "100", "50", "10");
  EXPECT_FALSE(c->IsBadClock());

  // A period under half a base unit: the old period stays, the edges are
  // still recomputed, the clock is drawn red.
  EXPECT_EQ(c->SetPeriodExprStr("0.3"), 0);
  EXPECT_EQ(c->GetPeriod(), 100);
  EXPECT_TRUE(c->IsBadClock());
  c->SetOffsetExprStr("20");
  EXPECT_EQ(MinAt(c, 0), 20);
  c->SetPeriodExprStr("100");

  EXPECT_EQ(c->SetOffsetExprStr("-5"), 0);
  EXPECT_EQ(c->GetOffset(), 20);
  EXPECT_TRUE(c->IsBadClock());
  c->SetOffsetExprStr("10");

  for (const char* duty : {"0", "100", "150"}) {
    c->SetDutyExprStr(duty);
    EXPECT_EQ(c->GetDuty(), 50) << duty;
    EXPECT_TRUE(c->IsBadClock()) << duty;
  }
  c->SetDutyExprStr("25");
  EXPECT_EQ(c->GetDuty(), 25);
  EXPECT_FALSE(c->IsBadClock());

  // A period in error keeps the clock from following its other formulas.
  EXPECT_NE(c->SetPeriodExprStr("100 +"), 0);
  EXPECT_TRUE(c->IsBadClock());
  c->SetOffsetExprStr("30");
  EXPECT_EQ(MinAt(c, 0), 10);
  c->SetPeriodExprStr("100");
  EXPECT_EQ(MinAt(c, 0), 30);
}

TEST_F(ClockTest, EmptyJitterFormulasDoNotStopAClock) {
  // A record without jitter lines, and a clock pasted from another: empty
  // jitter formulas must not keep the edges from following the formulas.
  auto* c = new TClock(false);
  c->SetName("bare");
  rows.Add(c, true);
  c->SetPeriodExprStr("80");
  c->SetDutyExprStr("50");
  c->SetOffsetExprStr("5");
  EXPECT_EQ(c->GetRiseJitterExpr()->GetState(), EXPR_EMPTY);
  EXPECT_EQ(MinAt(c, 2), 85);

  TClock* source = AddClock("src", "100", "50", "0");
  source->SetRiseJitterExprStr("3");
  source->SetFallJitterExprStr("4");
  auto* copy = new TClock("pasted", *source, '0');
  rows.Add(copy, true);
  EXPECT_STREQ(copy->GetRiseJitterExpr()->GetExpr(), "3");
  EXPECT_STREQ(copy->GetFallJitterExpr()->GetExpr(), "4");
  EXPECT_EQ(copy->GetRiseJitter(), 3);
  EXPECT_EQ(MaxAt(copy, 0), 3);
  copy->SetPeriodExprStr("40");
  EXPECT_EQ(MaxAt(copy, 2), 43);
  EXPECT_EQ(copy->GetReferenceClock(), nullptr);
  EXPECT_STREQ(copy->GetMasterClockName(), "None");
}

TEST_F(ClockTest, DerivedClockValuesFromTheReference) {
  // Divisors and pulse counts are plain numbers: base fs, display ps.
  SetUnits(TU_fs, TU_ps);
  TClock* ref = AddClock("ref", "100", "50", "10");
  struct TDivisor {
    const char* text;
    double divisor;
  };
  const TDivisor divisors[] = {{"0.5", 0.5}, {"2.7", 2}, {"0.3", 1.0 / 3}, {"1", 1}, {"4", 4}};
  TClock* d = AddDerived("d", ref, "1", "1", "0");
  ASSERT_EQ(d->GetReferenceClock(), ref);
  for (const TDivisor& k : divisors) {
    d->SetDivisorExprStr(k.text);
    EXPECT_DOUBLE_EQ(d->GetDivisor(), k.divisor) << k.text;
    EXPECT_DOUBLE_EQ(d->GetPeriod(), 100000 * k.divisor) << k.text;
  }
  // A divisor of 0 or less is refused and the old one stays.
  d->SetDivisorExprStr("0");
  EXPECT_EQ(d->GetDivisor(), 4);
  d->SetDivisorExprStr("-2");
  EXPECT_EQ(d->GetDivisor(), 4);

  d->SetDivisorExprStr("2");
  d->SetPulseWidthExprStr("0");
  EXPECT_EQ(d->GetPulseWidth(), 1);
  d->SetPulseWidthExprStr("5");
  EXPECT_EQ(d->GetPulseWidth(), 3);
  d->SetPulseWidthExprStr("1");
  d->SetPulseOffsetExprStr("3");
  EXPECT_EQ(d->GetPulseOffset(), 3);
  EXPECT_DOUBLE_EQ(d->GetOffset(), 160000);
  EXPECT_DOUBLE_EQ(d->GetPeriod(), 200000);
  EXPECT_DOUBLE_EQ(d->GetDuty(), 25);
  // The derived period is the period formula's text, in display units.
  EXPECT_STREQ(d->GetPeriodExpr()->GetExpr(), "200");

  // A divisor under 1 counts the reference's edges from its offset.
  d->SetDivisorExprStr("0.5");
  EXPECT_EQ(d->GetPulseOffset(), 0);
  EXPECT_DOUBLE_EQ(d->GetOffset(), 10000);
  EXPECT_DOUBLE_EQ(d->GetDuty(), 50);
}

TEST_F(ClockTest, DerivedClockAddsTheReferenceUncertaintiesBySense) {
  SetUnits(TU_fs, TU_ps);
  TClock* ref = AddClock("ref", "100", "50", "10");
  ref->SetMaxUncertRiseExprStr("2");
  ref->SetMaxUncertFallExprStr("5");
  ref->SetRiseJitterExprStr("1");
  struct TCase {
    const char* pulseOffset;
    bool invert;
    double maxRise, maxFall;
  };
  const TCase cases[] = {
      {"2", false, 2000, 5000},  // '0' edges on the reference's '0' edges
      {"3", false, 5000, 2000},  // crossed
      {"3", true, 2000, 5000},   // an odd start and an inversion: the same sense again
  };
  for (const TCase& k : cases) {
    TClock* d = AddDerived(k.invert ? "dinv" : "d", ref, "2", "1", k.pulseOffset, k.invert);
    d->SetMaxUncertRiseExprStr("1");
    EXPECT_DOUBLE_EQ(d->GetMaxUncertRise(), k.maxRise + 1000) << k.pulseOffset << k.invert;
    EXPECT_DOUBLE_EQ(d->GetMaxUncertFall(), k.maxFall) << k.pulseOffset << k.invert;
    EXPECT_DOUBLE_EQ(d->GetRiseJitter(), 1000);
    DeleteRow(d);
  }
}

TEST_F(ClockTest, DerivedClocksFollowTheirReferenceAndRefuseCycles) {
  TClock* a = AddClock("A", "100", "50", "0");
  TClock* b = AddDerived("B", a, "2", "1", "0");
  TClock* c = AddDerived("C", b, "3", "1", "0");
  EXPECT_EQ(c->GetPeriod(), 600);
  a->SetPeriodExprStr("10");
  EXPECT_EQ(b->GetPeriod(), 20);
  EXPECT_EQ(c->GetPeriod(), 60);
  EXPECT_EQ(MinAt(c, 2), 60);
  EXPECT_TRUE(c->IsDescendantOf(a));

  // A clock cannot be derived from itself or from a clock derived from it.
  a->SetReferenceClockFromName("C");
  EXPECT_EQ(a->GetReferenceClock(), nullptr);
  EXPECT_STREQ(a->GetReferenceClockName(), "None");
  a->SetReferenceClockFromName("A");
  EXPECT_EQ(a->GetReferenceClock(), nullptr);

  // The reference goes first: the clocks derived from it let go of it.
  DeleteRow(a);
  EXPECT_EQ(b->GetReferenceClock(), nullptr);
  EXPECT_STREQ(b->GetReferenceClockName(), "A");
  b->SetPeriodExprStr("30");
  b->MoveEdges();
  EXPECT_EQ(c->GetReferenceClock(), b);
}

TEST_F(ClockTest, MasterClockNameResolvesToTheFirstClockOfThatName) {
  TClock* a = AddClock("A", "100", "50", "0");
  TClock* b = AddClock("B", "100", "50", "0");
  EXPECT_EQ(b->GetMasterClockPtr(), nullptr);
  b->SetMasterClockName("A");
  EXPECT_EQ(b->GetMasterClockPtr(), a);
  auto* plain = new TSignal("S", '0');
  rows.Add(plain, true);
  b->SetMasterClockName("S");
  EXPECT_EQ(b->GetMasterClockPtr(), nullptr);
}

TEST_F(ClockTest, DefaultPeriodAndScaling) {
  SetUnits(TU_fs, TU_ns);
  EXPECT_DOUBLE_EQ(TClock::GetDefaultClockPeriod(), 1e8);
  SetUnits(TU_ps, TU_ps);
  EXPECT_DOUBLE_EQ(TClock::GetDefaultClockPeriod(), 100);
  TClock* c = AddClock("clk", "300", "50", "2000");
  c->Scale(TU_ns);
  EXPECT_DOUBLE_EQ(c->GetPeriod(), 0.5);
  EXPECT_DOUBLE_EQ(c->GetOffset(), 2);
}

TEST_F(ClockTest, RenamingAClockRenamesItsBuffer) {
  TClock* c = AddClock("clk", "100", "50", "0");
  EXPECT_STREQ(c->GetBuffer().Rising.Name, "$$clk_BufferRising");
  EXPECT_EQ(c->TryName("core"), 0);
  EXPECT_STREQ(c->name, "core");
  EXPECT_EQ(rows.GetSignal("core"), c);
  EXPECT_EQ(rows.GetSignal("clk"), nullptr);
  EXPECT_STREQ(c->GetBuffer().Falling.Name, "$$core_BufferFalling");
  EXPECT_STREQ(c->GetBuffer().RisingFallingGroup.Name, "$$core_BufferRisingFalling");
  AddClock("other", "100", "50", "0");
  EXPECT_EQ(c->TryName("other"), -3);
  EXPECT_EQ(c->TryName("a b"), -2);
  EXPECT_STREQ(c->name, "core");
  auto* named = new TClock(true);
  rows.Add(named, true);
  EXPECT_STREQ(named->name, "CLK0");
}

// Formulas that name a clock's attributes find the clocks of the list.
class TRowsExprHost : public IExprHost {
 public:
  explicit TRowsExprHost(TSigObjList& r) : rows(r) {}
  TExprOwner* FindSignal(const char* name) override { return rows.GetSignal(name); }
  TExpr* GetClockExpr(TExprOwner* owner, const char* attr) override {
    auto* c = dynamic_cast<TClock*>(owner);
    return c ? c->GetAttrExpr(attr) : nullptr;
  }
  TSigObjList& rows;
};

TEST_F(ClockTest, AClockFollowsTheFormulasItNames) {
  TRowsExprHost host(rows);
  IExprHost* previous = SetExprHost(&host);
  TClock* base = AddClock("base", "100", "50", "0");
  TClock* twice = AddClock("twice", "100", "50", "5");
  EXPECT_EQ(twice->SetPeriodExprStr("base.Period * 2"), 0);
  EXPECT_EQ(twice->GetPeriod(), 200);
  base->SetPeriodExprStr("50");
  EXPECT_EQ(twice->GetPeriod(), 100);
  EXPECT_EQ(MinAt(twice, 2), 105);
  // A renamed clock is renamed in the formulas that name it.
  EXPECT_EQ(base->TryName("ref"), 0);
  EXPECT_NE(std::string(twice->GetPeriodExpr()->GetExpr()).find("ref.Period"), std::string::npos);
  EXPECT_EQ(twice->GetPeriodErrorCode(), 0);
  base->SetPeriodExprStr("30");
  EXPECT_EQ(twice->GetPeriod(), 60);
  rows.Flush(true);
  SetExprHost(previous);
}

TEST_F(ClockTest, ClockRowAnswersAsAClock) {
  TClock* c = AddClock("clk", "100", "50", "0");
  TSignalObj* row = c;
  EXPECT_TRUE(row->IsClock());
  EXPECT_TRUE(row->IsClockRow());
  EXPECT_FALSE(row->IsPlainSignal());
  EXPECT_TRUE(row->IsLocked());
  EXPECT_EQ(row->GetRowKind(), 1);
  EXPECT_EQ(row->ToClock(), c);
  EXPECT_EQ(row->ToSignal(), c);
  EXPECT_EQ(row->ToBus(), nullptr);
  EXPECT_TRUE(c->IsOk());
  EXPECT_EQ(c->GetAttrExpr("Period"), c->GetPeriodExpr());
  EXPECT_EQ(c->GetAttrExpr(""), c->GetPeriodExpr());
  EXPECT_EQ(c->GetAttrExpr("MaxHL"), c->GetMaxUncertFallExpr());
  EXPECT_EQ(c->GetAttrExpr("Bogus"), nullptr);
  // Edges of a clock cannot be dragged.
  TEventIterator e = c->GetEventI(3);
  EXPECT_TRUE(e.IsEdgeLocked());
  EXPECT_TRUE(e.CannotBeShoved());
  EXPECT_EQ(e.GetDelayRule(), 1);
  EXPECT_EQ(e.IsDriven(), 1);
  c->SetVisibleI(150);
  EXPECT_EQ(c->DrawCursor.GetEventNumber(), 3);
}

// A unit set to the one in force still writes a formula typed as "1" in
// its printed form, as a saved file shows; once printed, a second such
// change leaves formulas, values and edges as they are.
TEST_F(ClockTest, AUnitChangeOfNoDecadesPrintsTheFormulasOnce) {
  TClock* free = AddClock("clk", "100", "30", "10");
  TClock* derived = AddDerived("half", free, "2", "1", "0");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    free->BaseTimeUnitChanged(0);
    derived->BaseTimeUnitChanged(0);
    EXPECT_STREQ(free->GetPeriodExpr()->GetExpr(), "100.0");
    EXPECT_STREQ(free->GetOffsetExpr()->GetExpr(), "10.0");
    EXPECT_STREQ(free->GetDutyExpr()->GetExpr(), "30");
    EXPECT_STREQ(free->GetMaxUncertRiseExpr()->GetExpr(), "0.0");
    EXPECT_DOUBLE_EQ(free->GetEventI(1).GetMinTime(), 40);
    EXPECT_DOUBLE_EQ(derived->GetEventI(1).GetMinTime(), 40);
    EXPECT_DOUBLE_EQ(derived->GetEventI(2).GetMinTime(), 210);
  }
}

// A unit change leaves a formula whose text and result stay as they are
// alone: after each change in a round of base and display units, parsing
// every formula again changes no text, state, result or edge, and back in
// the first units the edges stand where they stood.
TEST_F(ClockTest, AfterAUnitChangeParsingEveryFormulaAgainChangesNothing) {
  TClock* free = AddClock("clk", "100", "30", "10");
  free->SetMaxUncertRiseExprStr("2*3");
  free->SetRiseJitterExprStr("1");
  TClock* derived = AddDerived("half", free, "2", "1", "0");
  auto edges = [&] {
    std::vector<double> times;
    for (TClock* c : {free, derived})
      for (int n = 1; n <= 6; ++n) times.push_back(c->GetEventI(n).GetMinTime());
    return times;
  };
  const std::vector<double> first = edges();
  const struct {
    TUnit base, display;
  } rounds[] = {{TU_fs, TU_ps}, {TU_fs, TU_ns}, {TU_ps, TU_ns}, {TU_ps, TU_ps}, {TU_ps, TU_ps}};
  TUnit base = TU_ps, display = TU_ps;
  for (const auto& r : rounds) {
    SCOPED_TRACE(std::to_string(r.base) + "/" + std::to_string(r.display));
    SetUnits(r.base, r.display);
    const int decades = 3 * ((display - base) - (r.display - r.base));
    base = r.base;
    display = r.display;
    free->BaseTimeUnitChanged(decades);
    derived->BaseTimeUnitChanged(decades);
    const std::vector<double> after = edges();
    for (TClock* c : {free, derived}) {
      // The formulas a unit change parses: a derived clock's own three,
      // a free clock's period, offset and duty, and the delays of both.
      std::vector<TExpr*> formulas = {c->GetMinUncertRiseExpr(), c->GetMaxUncertRiseExpr(),
                                      c->GetMinUncertFallExpr(), c->GetMaxUncertFallExpr(),
                                      c->GetRiseJitterExpr(),    c->GetFallJitterExpr()};
      if (c == derived) formulas.insert(formulas.end(), {c->GetDivisorExpr(), c->GetPulseWidthExpr(), c->GetPulseOffsetExpr()});
      else formulas.insert(formulas.end(), {c->GetPeriodExpr(), c->GetOffsetExpr(), c->GetDutyExpr()});
      for (TExpr* e : formulas) {
        const std::string text = static_cast<const char*>(e->GetExpr());
        const int state = e->GetState();
        const double result = e->GetValue();
        e->Parse();
        EXPECT_EQ(static_cast<const char*>(e->GetExpr()), text);
        EXPECT_EQ(e->GetState(), state) << text;
        EXPECT_DOUBLE_EQ(e->GetValue(), result) << text;
      }
      c->MoveEdges();
    }
    EXPECT_EQ(edges(), after);
  }
  EXPECT_EQ(edges(), first);
}

// A clock set to its defaults again with a new period is the clock made
// with that period: the formulas it already held are kept, and the values
// and edges follow the new period.
TEST_F(ClockTest, DefaultsSetAgainFollowTheNewPeriod) {
  auto* again = new TClock(false);
  again->SetName("again");
  rows.Add(again, true);
  again->MakeDefault(100);
  again->MakeDefault(300);
  auto* once = new TClock(false);
  once->SetName("once");
  rows.Add(once, true);
  once->MakeDefault(300);
  for (auto [a, b] : {std::pair{again->GetPeriodExpr(), once->GetPeriodExpr()},
                      {again->GetOffsetExpr(), once->GetOffsetExpr()},
                      {again->GetDutyExpr(), once->GetDutyExpr()},
                      {again->GetMaxUncertFallExpr(), once->GetMaxUncertFallExpr()},
                      {again->GetFallJitterExpr(), once->GetFallJitterExpr()}}) {
    EXPECT_STREQ(a->GetExpr(), b->GetExpr());
    EXPECT_EQ(a->GetState(), b->GetState());
    EXPECT_DOUBLE_EQ(a->GetValue(), b->GetValue());
  }
  EXPECT_DOUBLE_EQ(again->GetPeriod(), 300);
  for (int n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(again->GetEventI(n).GetMinTime(), once->GetEventI(n).GetMinTime());
}

}  // namespace
