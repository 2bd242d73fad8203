#include "model/signals/clock.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/numformat.h"
#include "model/events/clockblock.h"
#include "model/expr/exprhost.h"
#include "model/parameters/clockdelay.h"
#include "model/signals/naming.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "platform/kvassert.h"

TMyString TClock::AutoNamePrefix("CLK");

namespace {

// An edge number from a computed one; times far beyond any diagram (or not
// a number at all) must not overflow the conversion.
long long ToEdgeNumber(double v) {
  constexpr double kLimit = 4.0e18;
  if (!(v == v)) return 0;
  if (v > kLimit) return static_cast<long long>(kLimit);
  if (v < -kLimit) return -static_cast<long long>(kLimit);
  return static_cast<long long>(v);
}

int ToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// The result of one of the clock's own formulas as a derived clock adds it
// to its reference's values: a formula that never had a value (empty, or
// still at the initial result) adds nothing.
double OwnResult(const TExpr* e) {
  if (!e || e->GetState() == EXPR_EMPTY) return 0.0;
  const double v = e->GetValue();
  return v >= kTimeLimit ? 0.0 : v;
}

bool Failed(const TExpr* e) { return !e || e->GetErrorCode() != EXPR_OK; }

}  // namespace

// A clock that sets several formulas in a row (a new clock's "0" delays,
// File > New's and the importers' defaults) would recalculate itself and
// move its edges after each of them; while the set-up lasts it only notes
// which formulas changed, and is recalculated once at its end, where the
// clock dialog still hears of every one of them.
struct TClock::TClockSetUp {
  explicit TClockSetUp(TClock& c) : clock(&c), outer(gSetUp) { gSetUp = this; }
  ~TClockSetUp() {
    gSetUp = outer;
    if (changed.empty()) return;
    clock->RecalculateFromFormulas();
    IRowsHost& host = GetRowsHost();
    host.InvalidateDrawWnd(true);
    changed.ForEach([&host](TExpr* e) { host.NotifyClockDlgExprRecalculated(e); });
  }
  TClockSetUp(const TClockSetUp&) = delete;
  TClockSetUp& operator=(const TClockSetUp&) = delete;

  TClock* clock;
  TClockSetUp* outer;
  // Every clock made (each one a file reads) notes its four "0" delays
  // here: a few are held in place, more go to the heap.
  struct TChanged {
    static constexpr std::size_t kLocal = 8;
    TExpr* local[kLocal];
    std::size_t count = 0;
    std::vector<TExpr*> more;
    void push_back(TExpr* e) {
      if (count < kLocal) local[count++] = e;
      else more.push_back(e);
    }
    bool empty() const { return count == 0; }
    template <class F>
    void ForEach(F f) const {
      for (std::size_t i = 0; i < count; ++i) f(local[i]);
      for (TExpr* e : more) f(e);
    }
  } changed;
};

TClock::TClockSetUp* TClock::gSetUp = nullptr;

// ---------------------------------------------------------------------------
// Construction

TClock::TClock(bool autoName)
    : TSignal("", '\0'), Buffer(std::make_unique<TClockBuffer>()) {
  Period = GetDefaultClockPeriod();
  GridOptions.EventsPerLine = 2;
  MasterClockName = "None"_lit;
  ReferenceClockName = "None"_lit;
  if (autoName) AutoCreateName(*this, AutoNamePrefix, 0);
  Init();
}

TClock::TClock(const char* newName, TClock& source, char state)
    : TSignal(newName, state), Buffer(std::make_unique<TClockBuffer>()) {
  Period = GetDefaultClockPeriod();
  GridOptions.EventsPerLine = 2;
  MasterClockName = "None"_lit;
  ReferenceClockName = "None"_lit;
  Init();

  SetInvert(source.Invert);
  Period = source.Period;
  Duty = source.Duty;
  Divisor = source.Divisor;
  PulseWidth = source.PulseWidth;
  PulseOffset = source.PulseOffset;
  MaxUncertRise = source.MaxUncertRise;
  MaxUncertFall = source.MaxUncertFall;
  MinUncertRise = source.MinUncertRise;
  MinUncertFall = source.MinUncertFall;
  RiseJitter = source.RiseJitter;
  FallJitter = source.FallJitter;
  EffectiveInvert = source.EffectiveInvert;
  // The jitter formulas are copied as well: a copy without them would save
  // empty jitter lines, and lose the jitter on the next reading.
  const std::pair<TExpr*, TExpr*> copies[] = {
      {PeriodExpr.get(), source.PeriodExpr.get()},
      {OffsetExpr.get(), source.OffsetExpr.get()},
      {MaxUncertRiseExpr, source.MaxUncertRiseExpr},
      {MaxUncertFallExpr, source.MaxUncertFallExpr},
      {MinUncertRiseExpr, source.MinUncertRiseExpr},
      {MinUncertFallExpr, source.MinUncertFallExpr},
      {DutyExpr.get(), source.DutyExpr.get()},
      {DivisorExpr.get(), source.DivisorExpr.get()},
      {PulseWidthExpr.get(), source.PulseWidthExpr.get()},
      {PulseOffsetExpr.get(), source.PulseOffsetExpr.get()},
      {RiseJitterExpr.get(), source.RiseJitterExpr.get()},
      {FallJitterExpr.get(), source.FallJitterExpr.get()},
  };
  for (const auto& [to, from] : copies) {
    to->SetExprRTF(from->GetExprRTF());
    to->SetExpr(from->GetExpr());
    to->SetResult(from->GetResult());
  }
  Offset = OffsetExpr->IsValid() ? OffsetExpr->GetValue() : source.Offset;
  // Setting the texts recalculated the clock from its new formulas, which
  // may lack a reference that the source had; the copied values hold.
  Period = source.Period;
  Duty = source.Duty;
  MoveEdges();
}

void TClock::Init() {
  PeriodExpr = std::make_unique<TPeriodExpr>(this);
  OffsetExpr = std::make_unique<TOffsetExpr>(this);
  RiseJitterExpr = std::make_unique<TJRiseExpr>(this);
  FallJitterExpr = std::make_unique<TJFallExpr>(this);
  DutyExpr = std::make_unique<TDutyExpr>(this);
  DivisorExpr = std::make_unique<TMinExpr>(this, "Divisor");
  PulseWidthExpr = std::make_unique<TMinExpr>(this, "PulseWidth");
  PulseOffsetExpr = std::make_unique<TMinExpr>(this, "PulseOffset");
  CreateClockBufferDelays();
  UnbufferedEvents.AddClockEventBlock(this, false);
  Events.AddClockEventBlock(this, true);
  // The buffer delays' formulas start as "0".
  TClockSetUp setUp(*this);
  for (TExpr* e : {MinUncertRiseExpr, MaxUncertRiseExpr, MinUncertFallExpr, MaxUncertFallExpr})
    e->SetExpr("0");
}

void TClock::CreateClockBufferDelays() {
  TClockBuffer& b = *Buffer;
  b.Rising.MinExpr = std::make_unique<TMinExpr>(this, "MinLH");
  b.Rising.MaxExpr = std::make_unique<TMaxExpr>(this, "MaxLH");
  b.Falling.MinExpr = std::make_unique<TMinExpr>(this, "MinHL");
  b.Falling.MaxExpr = std::make_unique<TMaxExpr>(this, "MaxHL");
  MinUncertRiseExpr = b.Rising.MinExpr.get();
  MaxUncertRiseExpr = b.Rising.MaxExpr.get();
  MinUncertFallExpr = b.Falling.MinExpr.get();
  MaxUncertFallExpr = b.Falling.MaxExpr.get();
  NameBuffer();
}

void TClock::NameBuffer() {
  if (!Buffer) return;
  // Every clock is named at least twice (made, then given its name), so the
  // three names are put together once each in one buffer, not through
  // temporaries.
  const std::size_t n = name.Len();
  // A clock is made without a name and named at once (a file's clocks, a
  // paste): the names it has meanwhile are fixed texts.
  if (n == 0) {
    Buffer->Rising.Name = Buffer->RisingGroup.Name = "$$_BufferRising"_lit;
    Buffer->Falling.Name = Buffer->FallingGroup.Name = "$$_BufferFalling"_lit;
    Buffer->RisingFallingGroup.Name = "$$_BufferRisingFalling"_lit;
    return;
  }
  std::string text;
  text.reserve(n + sizeof "$$_BufferRisingFalling");
  text.append("$$").append(name, n);
  auto put = [&](const char* suffix, std::initializer_list<TMyString*> to) {
    text.resize(n + 2);
    text.append(suffix);
    for (TMyString* s : to) s->AssignN(text.c_str(), static_cast<int>(text.size() + 1));
  };
  put("_BufferRising", {&Buffer->Rising.Name, &Buffer->RisingGroup.Name});
  put("_BufferFalling", {&Buffer->Falling.Name, &Buffer->FallingGroup.Name});
  put("_BufferRisingFalling", {&Buffer->RisingFallingGroup.Name});
}

void TClock::ReleaseDerivedClocks() {
  std::vector<TClock*> derived;
  const DList<TObserver*>& obs = GetObservers();
  for (const DListElement<TObserver*>* e = obs.head.next; e != &obs.tail; e = e->next)
    if (auto* c = dynamic_cast<TClock*>(e->item); c && c->ReferenceClock == this) derived.push_back(c);
  for (TClock* c : derived) {
    DeleteObserver(c);
    // The name stays, so that the clock finds its reference again should a
    // clock of that name come back.
    c->ReferenceClock = nullptr;
  }
}

TClock::~TClock() {
  // Clocks derived from this one would keep a pointer to it.
  ReleaseDerivedClocks();
  SetReferenceClock(nullptr);
  // The parameter values that stand for the buffer delays go with the
  // clock; kept, they would be found again by a clock made at this address.
  DestroyClockBufferDelays(*this);
  UnbufferedEvents.flush(1);
  // The row's own list holds the buffered block, which reads this clock's
  // values: it goes before the clock part does.
  Events.flush(1);
}

void TClock::Rem(TSigObjIterator& it) {
  TSignal::Rem(it);
  // The jitter formulas stay as they are.
  TExpr* const exprs[] = {PeriodExpr.get(),  OffsetExpr.get(),  MinUncertRiseExpr, MinUncertFallExpr,
                          MaxUncertRiseExpr, MaxUncertFallExpr, DutyExpr.get()};
  for (TExpr* e : exprs) {
    if (!e) continue;
    e->ReparseDependents();
    e->OwnerTemporarilyDeleted();
  }
}

// ---------------------------------------------------------------------------
// Naming

void TClock::SetName(const char* newName) {
  TSignal::SetName(newName);
  NameBuffer();
}

int TClock::TryName(const char* text) {
  if (int r = TNamedObj::TryName(text)) return r;
  ::ReparseInvalid();
  for (TExpr* e : {static_cast<TExpr*>(PeriodExpr.get()), static_cast<TExpr*>(OffsetExpr.get()),
                   MaxUncertRiseExpr, MaxUncertFallExpr, MinUncertRiseExpr, MinUncertFallExpr,
                   static_cast<TExpr*>(RiseJitterExpr.get()), static_cast<TExpr*>(FallJitterExpr.get()),
                   static_cast<TExpr*>(DutyExpr.get())})
    e->OwnerNameChanged();
  return 0;
}

int TClock::IsBadName(const char* text) const { return TNamedObj::IsBadName(text); }

// ---------------------------------------------------------------------------
// Formulas

namespace {
char SetAndParse(TExpr* e, const char* text) {
  e->SetExpr(text ? text : "");
  return static_cast<char>(e->GetErrorCode());
}
}  // namespace

char TClock::SetPeriodExprStr(const char* text) { return SetAndParse(PeriodExpr.get(), text); }
char TClock::SetOffsetExprStr(const char* text) { return SetAndParse(OffsetExpr.get(), text); }
char TClock::SetMaxUncertRiseExprStr(const char* text) { return SetAndParse(MaxUncertRiseExpr, text); }
char TClock::SetMaxUncertFallExprStr(const char* text) { return SetAndParse(MaxUncertFallExpr, text); }
char TClock::SetMinUncertRiseExprStr(const char* text) { return SetAndParse(MinUncertRiseExpr, text); }
char TClock::SetMinUncertFallExprStr(const char* text) { return SetAndParse(MinUncertFallExpr, text); }
char TClock::SetRiseJitterExprStr(const char* text) { return SetAndParse(RiseJitterExpr.get(), text); }
char TClock::SetFallJitterExprStr(const char* text) { return SetAndParse(FallJitterExpr.get(), text); }
char TClock::SetDutyExprStr(const char* text) { return SetAndParse(DutyExpr.get(), text); }
char TClock::SetDivisorExprStr(const char* text) { return SetAndParse(DivisorExpr.get(), text); }
char TClock::SetPulseWidthExprStr(const char* text) { return SetAndParse(PulseWidthExpr.get(), text); }
char TClock::SetPulseOffsetExprStr(const char* text) { return SetAndParse(PulseOffsetExpr.get(), text); }

TExpr* TClock::GetAttrExpr(const char* attr) const {
  if (!attr || !*attr || std::strcmp(attr, "Period") == 0) return PeriodExpr.get();
  if (std::strcmp(attr, "Offset") == 0) return OffsetExpr.get();
  if (std::strcmp(attr, "MinLH") == 0) return MinUncertRiseExpr;
  if (std::strcmp(attr, "MaxLH") == 0) return MaxUncertRiseExpr;
  if (std::strcmp(attr, "MinHL") == 0) return MinUncertFallExpr;
  if (std::strcmp(attr, "MaxHL") == 0) return MaxUncertFallExpr;
  if (std::strcmp(attr, "JRise") == 0) return RiseJitterExpr.get();
  if (std::strcmp(attr, "JFall") == 0) return FallJitterExpr.get();
  if (std::strcmp(attr, "Duty") == 0) return DutyExpr.get();
  return nullptr;
}

void TClock::ReparseExprs() {
  if (ReferenceClock) {
    DivisorExpr->Parse();
    PulseOffsetExpr->Parse();
    PulseWidthExpr->Parse();
  } else {
    PeriodExpr->Parse();
    OffsetExpr->Parse();
    DutyExpr->Parse();
  }
  MinUncertRiseExpr->Parse();
  MinUncertFallExpr->Parse();
  MaxUncertRiseExpr->Parse();
  MaxUncertFallExpr->Parse();
  RiseJitterExpr->Parse();
  FallJitterExpr->Parse();
}

void TClock::ReparseInvalidExprs() {
  if (ReferenceClock) {
    DivisorExpr->ReparseIfInvalid();
    PulseOffsetExpr->ReparseIfInvalid();
    PulseWidthExpr->ReparseIfInvalid();
  } else {
    PeriodExpr->ReparseIfInvalid();
    OffsetExpr->ReparseIfInvalid();
    DutyExpr->ReparseIfInvalid();
  }
  MinUncertRiseExpr->ReparseIfInvalid();
  MinUncertFallExpr->ReparseIfInvalid();
  MaxUncertRiseExpr->ReparseIfInvalid();
  MaxUncertFallExpr->ReparseIfInvalid();
  RiseJitterExpr->ReparseIfInvalid();
  FallJitterExpr->ReparseIfInvalid();
}

// Period, offset, uncertainties and jitters hold times, which their texts
// give in the display unit; duty, divisor, pulse width and pulse offset are
// plain numbers whose texts hold in any unit.
std::vector<TExpr*> TClock::TimeExprs() const {
  return {PeriodExpr.get(),  OffsetExpr.get(),       MinUncertRiseExpr,     MinUncertFallExpr,
          MaxUncertRiseExpr, MaxUncertFallExpr,      RiseJitterExpr.get(),  FallJitterExpr.get()};
}

void TClock::BaseTimeUnitChanged(int decades) {
  // A unit set to the one in force (a file's unit lines mostly are) leaves
  // a clock whose formulas are constants in their printed form as it is.
  if (decades == 0 && UnitChangeLeavesFormulas()) return;
  // A text left as it was would be read in the new unit by the next parse,
  // an undo or a saved file, and the clock would change with the unit.
  for (TExpr* e : TimeExprs()) {
    if (ReferenceClock && (e == PeriodExpr.get() || e == OffsetExpr.get())) continue;
    e->InfixToStringForUnitChange(decades);
  }
  if (ReferenceClock) {
    // A derived clock's period text is its period, never parsed.
    TMyString text;
    TFixTime(Period).StrValue(text);
    PeriodExpr->SetExprOnly(text);
  }
  ReparseExprs();
}

bool TClock::UnitChangeLeavesFormulas() const {
  // The formulas whose texts a change of no decades rewrites, then those it
  // only parses again.
  const bool derived = ReferenceClock != nullptr;
  for (TExpr* e : TimeExprs()) {
    if (derived && (e == PeriodExpr.get() || e == OffsetExpr.get())) continue;
    if (!e->ReparseChangesNothing(true)) return false;
  }
  if (derived) {
    TMyString text;
    TFixTime(Period).StrValue(text);
    if (!(text == PeriodExpr->GetExpr())) return false;
  }
  const TExpr* parsedOnly[] = {derived ? static_cast<const TExpr*>(DivisorExpr.get()) : DutyExpr.get(),
                               PulseOffsetExpr.get(),
                               PulseWidthExpr.get()};
  const int count = derived ? 3 : 1;
  for (int i = 0; i < count; ++i)
    if (!parsedOnly[i]->ReparseChangesNothing(false)) return false;
  return true;
}

void TClock::ExprRecalculated(TExpr* changed) {
  if (gSetUp && gSetUp->clock == this) {
    gSetUp->changed.push_back(changed);
    return;
  }
  RecalculateFromFormulas();
  IRowsHost& host = GetRowsHost();
  host.InvalidateDrawWnd(true);
  host.NotifyClockDlgExprRecalculated(changed);
}

void TClock::RecalculateFromFormulas() {
  bool bad = false;
  const bool derived = ReferenceClock != nullptr;

  // Free-running clocks use period, offset and duty.
  if (Failed(PeriodExpr.get())) bad |= !derived;
  else if (PeriodExpr->GetValue() >= 0.5) Period = PeriodExpr->GetValue();
  // An empty offset or duty formula (a record without its line) keeps the
  // clock's offset or duty, as the clock's check takes it: were it to stop
  // the edges from following the period, the edges made before and after
  // the formulas are parsed (event lines, a parameter naming an edge by its
  // number) would stand at different times, and the clock would move on
  // every save and read.
  if (OffsetExpr->GetState() != EXPR_EMPTY) {
    if (Failed(OffsetExpr.get())) bad |= !derived;
    else if (OffsetExpr->GetValue() >= 0.0) Offset = OffsetExpr->GetValue();
  }

  // Both kinds use the uncertainties and the jitters.
  const std::pair<TExpr*, double*> uncertainties[] = {{MinUncertRiseExpr, &MinUncertRise},
                                                      {MinUncertFallExpr, &MinUncertFall},
                                                      {MaxUncertRiseExpr, &MaxUncertRise},
                                                      {MaxUncertFallExpr, &MaxUncertFall}};
  for (const auto& [e, value] : uncertainties) {
    if (Failed(e)) bad = true;
    else *value = e->GetValue();
  }
  // An empty jitter formula means no jitter (records and pasted clocks
  // without jitter lines): it must not keep the clock from following its
  // other formulas.
  const std::pair<TExpr*, double*> jitters[] = {{RiseJitterExpr.get(), &RiseJitter},
                                                {FallJitterExpr.get(), &FallJitter}};
  for (const auto& [e, value] : jitters) {
    if (e->GetState() == EXPR_EMPTY) continue;
    if (Failed(e)) bad = true;
    else if (e->GetValue() >= 0.0) *value = e->GetValue();
  }

  if (DutyExpr->GetState() != EXPR_EMPTY) {
    if (Failed(DutyExpr.get())) {
      bad |= !derived;
    } else {
      const double d = DutyExpr->GetResult().DtuValue();
      if (d > 0.0 && d < 100.0) Duty = d;
    }
  }

  // Derived clocks use divisor, pulse width and pulse offset.
  if (Failed(DivisorExpr.get())) {
    bad |= derived;
  } else {
    const double d = DivisorExpr->GetResult().DtuValue();
    if (d > 1.0) Divisor = std::floor(d);
    else if (d > 0.0 && std::floor(1.0 / d) >= 1.0) Divisor = 1.0 / std::floor(1.0 / d);
    // A divisor of 0 or less makes no clock: refused like a formula in
    // error, the old divisor stays.
    else bad |= derived;
  }
  if (Failed(PulseWidthExpr.get())) {
    bad |= derived;
  } else {
    int p = ToInt(std::floor(PulseWidthExpr->GetResult().DtuValue()));
    if (Divisor >= 1.0 && p >= 2.0 * Divisor - 1.0) p = 2 * ToInt(std::floor(Divisor)) - 1;
    PulseWidth = p < 1 ? 1 : p;
  }
  if (Failed(PulseOffsetExpr.get())) {
    bad |= derived;
  } else {
    const int p = ToInt(std::floor(PulseOffsetExpr->GetResult().DtuValue()));
    PulseOffset = p > 0 ? p : 0;
  }

  if (!bad) MoveEdges();
}

// ---------------------------------------------------------------------------
// Reference clock and inversion

void TClock::SetInvert(bool invert) {
  Invert = invert;
  EffectiveInvert = ReferenceClock ? (ReferenceClock->EffectiveInvert != invert) : invert;
}

void TClock::SetReferenceClockNameOnly(const char* refName) { ReferenceClockName = refName ? refName : "None"; }

void TClock::SetReferenceClockFromName(const char* refName) {
  if (refName) ReferenceClockName = refName;
  TClock* candidate = nullptr;
  if (!(ReferenceClockName == "None")) {
    if (TSigObjList* rows = gActiveDiagram().scrSignals) {
      TSignalObj* row = rows->firstThat(
          [](TSignalObj* r, void* n) { return SignalHasMatchingName(r, n); },
          const_cast<char*>(static_cast<const char*>(ReferenceClockName)));
      if (row) candidate = row->ToClock();
    }
    if (candidate && (candidate == this || candidate->IsDescendantOf(this))) {
      candidate = nullptr;
      ReferenceClockName = "None";
    }
  }
  SetReferenceClock(candidate);
}

void TClock::SetReferenceClock(TClock* clock) {
  if (clock == ReferenceClock) return;
  if (ReferenceClock) ReferenceClock->DeleteObserver(this);
  ReferenceClock = clock;
  if (ReferenceClock) ReferenceClock->AddObserver(this);
}

bool TClock::IsDescendantOf(const TClock* clock) const {
  // A chain is never a cycle (references are refused that would close one);
  // the bound only guards against a broken chain.
  int steps = 0;
  for (const TClock* c = ReferenceClock; c && steps < 1000000; c = c->ReferenceClock, ++steps)
    if (c == clock) return true;
  return false;
}

void TClock::ObserverNotified(int, void*) { MoveEdges(); }

bool TClock::ProcessSignal(TFileParse&) {
  SetReferenceClockFromName(nullptr);
  // While the file was read the reference was not known, so the derived
  // clock's divisor and pulse formulas were not read yet: without them it
  // would keep the defaults until the next edit.
  if (ReferenceClock) ReparseExprs();
  return true;
}

TClock* TClock::GetMasterClockPtr() const {
  if (MasterClockName == "None") return nullptr;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return nullptr;
  TSignalObj* row = rows->firstThat([](TSignalObj* r, void* n) { return SignalHasMatchingName(r, n); },
                                    const_cast<char*>(static_cast<const char*>(MasterClockName)));
  return row ? row->ToClock() : nullptr;
}

// ---------------------------------------------------------------------------
// Edges

TClockEventBlock* TClock::GetClockEventBlock() const {
  return dynamic_cast<TClockEventBlock*>(Events.GetFirstEventBlock());
}

TClockEventBlock* TClock::GetUnbufferedClockEventBlock() const {
  return dynamic_cast<TClockEventBlock*>(UnbufferedEvents.GetFirstEventBlock());
}

bool TClock::IsOk() const { return GetClockEventBlock() != nullptr; }

void TClock::MoveEdges() {
  SetClockPropertiesFromSubClockProperties();
  if (TClockEventBlock* b = GetUnbufferedClockEventBlock()) b->MoveEdges();
  if (TClockEventBlock* b = GetClockEventBlock()) b->MoveEdges();
  NotifyObserver(3, this);
}

void TClock::SetClockPropertiesFromSubClockProperties() {
  const TClock* r = ReferenceClock;
  if (!r) return;
  EffectiveInvert = r->EffectiveInvert != Invert;
  if (Divisor < 1.0) PulseOffset = 0;

  Period = r->Period * Divisor;
  TMyString text;
  TFixTime(Period).StrValue(text);
  PeriodExpr->SetExprOnly(text);
  PeriodExpr->SetResult(TFixTime(Period));

  // Where the reference's edge number PulseOffset starts.
  const double high = r->Period * r->Duty * 0.01;
  const int po = PulseOffset;
  const double start = (po % 2 != 0) ? ((po - 1) / 2) * r->Period + high : (po / 2) * r->Period;
  Offset = r->Offset + start;

  if (Divisor < 1.0) {
    Duty = r->Duty;
    MinUncertRise = OwnResult(MinUncertRiseExpr);
    MaxUncertRise = OwnResult(MaxUncertRiseExpr);
    MinUncertFall = OwnResult(MinUncertFallExpr);
    MaxUncertFall = OwnResult(MaxUncertFallExpr);
    RiseJitter = OwnResult(RiseJitterExpr.get());
    FallJitter = OwnResult(FallJitterExpr.get());
    return;
  }

  const int pw = PulseWidth;
  const double span = (pw % 2 != 0) ? ((pw - 1) / 2) * r->Period + ((po % 2 != 0) ? r->Period - high : high)
                                    : (pw / 2) * r->Period;
  Duty = span / Period * 100.0;

  // Whether this clock's '0' edges lie on the reference's '0' edges.
  const long long n = GetStartEventNumberFromReferenceClock(0);
  const bool even = (n & 1) == 0;
  const bool sameSense = even == (EffectiveInvert == r->EffectiveInvert);
  if (sameSense) {
    MinUncertRise = OwnResult(MinUncertRiseExpr) + r->MinUncertRise;
    MaxUncertRise = OwnResult(MaxUncertRiseExpr) + r->MaxUncertRise;
    MinUncertFall = OwnResult(MinUncertFallExpr) + r->MinUncertFall;
    MaxUncertFall = OwnResult(MaxUncertFallExpr) + r->MaxUncertFall;
  } else {
    MinUncertRise = OwnResult(MinUncertRiseExpr) + r->MinUncertFall;
    MaxUncertRise = OwnResult(MaxUncertRiseExpr) + r->MaxUncertFall;
    MinUncertFall = OwnResult(MinUncertFallExpr) + r->MinUncertRise;
    MaxUncertFall = OwnResult(MaxUncertFallExpr) + r->MaxUncertRise;
  }
  RiseJitter = OwnResult(RiseJitterExpr.get()) + r->RiseJitter;
  FallJitter = OwnResult(FallJitterExpr.get()) + r->FallJitter;
}

char TClock::GetState(long long n) const {
  const bool even = (n & 1) == 0;
  return (even != EffectiveInvert) ? '0' : '1';
}

long long TClock::CalcEventNumAtTime(double t) {
  if (!(t > Offset)) return 0;
  if (Period == 0.0) PeriodExpr->Parse();
  // A clock without a usable period has no edge after its offset to find.
  if (!(Period > 0.0)) return 0;
  const double high = Period * Duty * 0.01;
  const double u = t - Offset;
  const double k = std::floor(u / Period);
  double rem = u - k * Period;
  long long n;
  if (rem > high) {
    rem -= high;
    n = 2 * ToEdgeNumber(k) + 2;
  } else {
    n = 2 * ToEdgeNumber(k) + 1;
  }
  const double w = GetState(n - 1) == '0' ? MaxUncertRise + RiseJitter : MaxUncertFall + FallJitter;
  return rem <= w ? n - 1 : n;
}

long long TClock::GetStartEventNumberFromReferenceClock(long long n) const {
  if (Divisor < 1.0) return ToEdgeNumber(std::floor(static_cast<double>(n) * Divisor));
  const bool odd = (n & 1) != 0;
  const long long m = odd ? n - 1 : n;
  long long r = ToEdgeNumber(std::floor(static_cast<double>(m) * Divisor));
  if (odd) r += PulseWidth;
  return r + PulseOffset;
}

TEventIterator TClock::GetStartEventFor(TEventIterator& edge) {
  TEventIterator it = GetFirstEventI();
  it.AdvanceBy(GetStartEventNumberFromReferenceClock(edge.GetEventNumber()));
  return it;
}

TEventIterator TClock::GetFirstUnbufferedEventI() {
  if (!IsOk()) kv::AssertFailed("IsOk()", "clock", __LINE__);
  return TEventIterator(UnbufferedEvents, UnbufferedEvents.GetFirstEventBlock(), 0);
}

TEventIterator* TClock::NewEventI(long long n) { return new TEventIterator(GetEventI(n)); }

bool TClock::GetNextEvent(double t, TEventIterator& it) {
  it = GetFirstEventI();
  it.MoveIteratorAfterTime(t);
  return true;
}

bool TClock::GetNextEventMax(double t, TEventIterator& it) {
  it = GetFirstEventI();
  it.MoveIteratorAfterTime(t);
  return true;
}

void TClock::GetPrevEvent(TEventIterator from, TEventIterator& it) {
  it = from;
  it.GoPrev();
}

TEventIterator TClock::GetNearestEvent(double t) {
  TEventIterator it = GetFirstEventI();
  it.MoveIteratorAfterTime(t);
  if (it.GetEventNumber() == 0) return it;
  if (it.GetMinTime() > t) {
    const double dNext = it.GetMinTime() - t;
    it.GoPrev();
    const double dPrev = t - it.GetMaxTime();
    if (dPrev > dNext) it.GoNext();  // a tie keeps the earlier edge
  } else {
    const double dPrev = t - it.GetMaxTime();
    it.GoNext();
    const double dNext = it.GetMinTime() - t;
    if (dNext > dPrev) it.GoPrev();  // a tie keeps the later edge
  }
  return it;
}

TEventIterator TClock::GetLastEvent() { return TEventIterator(); }

void TClock::SetVisibleI(double t) {
  DrawCursor = GetFirstEventI();
  DrawCursor.MoveIteratorToOrAfterTime(t);
}

double TClock::GetLastEventTime() {
  const TClockEventBlock* b = GetClockEventBlock();
  return b ? b->GetLastRealEventTime() : 0.0;
}

float TClock::GetFrequencyHz() const {
  // The period in seconds: one base unit is 10^(3 (unit - s)) seconds.
  const int exponent = 3 * (static_cast<int>(CurrentBaseTimeUnit()) - static_cast<int>(TU_s));
  const float seconds = static_cast<float>(TimesPowerOfTen(Period, exponent));
  return 1.0f / seconds;
}

// ---------------------------------------------------------------------------
// Cycle editing

void TClock::InsertEdges(TEventIterator& it, long long n) {
  const long long e = it.GetEventNumber();
  it.IncreaseRealEventNumbers(n);
  MoveEdges();
  it = GetEventI(e);
  Invalidate(nullptr, -1, -1);
}

void TClock::DeleteEdges(const TSigObjIterator&, TEventIterator& it, long long n) {
  // The edges themselves cannot go; what the removed edges carried goes with
  // them (the removal record of one undelete level keeps it).
  const long long e = it.GetEventNumber();
  if (TClockEventBlock* b = GetClockEventBlock()) {
    for (TBigEvent* r = b->RealEvents.GetFirst(); r; r = static_cast<TBigEvent*>(r->next)) {
      if (r->EventNumber < e || r->EventNumber >= e + n) continue;
      r->RemoveAttachedParms();
      r->RemoveAttached();
    }
  }
  it = GetEventI(e);
  it.IncreaseRealEventNumbers(-n);
  MoveEdges();
  it = GetEventI(e);
  Invalidate(nullptr, -1, -1);
}

void TClock::ShoveEvents(double t, double dt) {
  // A clock stores only its real events; those after t move by dt and,
  // since the edges are computed, change their numbers by the edges dt spans.
  TClockEventBlock* b = GetClockEventBlock();
  if (!b || !(Period > 0.0)) return;
  const long long shift = ToEdgeNumber(std::floor(2.0 * dt / Period));
  for (TBigEvent* r = b->RealEvents.GetFirst(); r; r = static_cast<TBigEvent*>(r->next)) {
    if (!(r->MinTime > t)) continue;
    r->SetMinTimeIO(r->MinTime + dt);
    r->MaxTime += dt;
    r->OldMaxTime = r->MaxTime;
    r->EventNumber += shift;
  }
  // A shift back can bring numbers next to earlier ones out of order.
  b->SortRealEvents();
}

void TClock::CopyExStates(double from, double to, double dest, bool inserted) {
  double start = from, end = to;
  // An insertion ahead of the source has pushed it right.
  if (inserted && dest < from) {
    start = to;
    end = 2.0 * to - from;
  }
  TEventIterator src, dst;
  GetNextEvent(start, src);
  GetNextEvent(dest, dst);
  // Each segment's value is on the edge that ends it: the edges after the
  // span start, one source edge for one destination edge.
  double srcTime = start;
  while (srcTime < end) {
    src.GoNext();
    dst.GoNext();
    if (src.Valid()) {
      const TMyString ex = GetExState(&src, nullptr);
      if (ex.Len() > 0) SetExState(&dst, ex, nullptr);
    }
    const double next = src.GetMinTime();
    if (!(next > srcTime)) break;  // no progress: a clock without a period
    srcTime = next;
  }
}

void TClock::RemoveSegment(double t, double dt, TAttachableList& attachables, TParmList& parms) {
  TClockEventBlock* b = GetClockEventBlock();
  if (!b) return;
  for (TBigEvent* r = b->RealEvents.GetFirst(); r; r = static_cast<TBigEvent*>(r->next))
    if (r->MinTime >= t && r->MinTime <= t + dt) r->CopyAttributesNoDuplicates(attachables, parms);
}

void TClock::Scale(TUnit u) {
  auto scaled = [u](double v) {
    TFixTime t(v);
    t.Scale(u);
    return t.GetValue();
  };
  Period = scaled(Period);
  if (Period < 0.5) Period = 0.5;
  Offset = scaled(Offset);
  RiseJitter = scaled(RiseJitter);
  FallJitter = scaled(FallJitter);
  MaxUncertRise = scaled(MaxUncertRise);
  MaxUncertFall = scaled(MaxUncertFall);
  MinUncertRise = scaled(MinUncertRise);
  MinUncertFall = scaled(MinUncertFall);
  for (TExpr* e : TimeExprs()) e->Scale(u);
}

bool TClock::IsBadClock() const {
  auto inError = [](const TExpr* e) { return e->GetErrorCode() != EXPR_OK && e->GetErrorCode() != EXPR_EMPTY; };
  if (inError(PeriodExpr.get()) || (PeriodExpr->IsValid() && PeriodExpr->GetValue() < 0.5)) return true;
  if (inError(OffsetExpr.get()) || (OffsetExpr->IsValid() && OffsetExpr->GetValue() < 0.0)) return true;
  if (inError(DutyExpr.get())) return true;
  if (DutyExpr->IsValid()) {
    const double d = DutyExpr->GetResult().DtuValue();
    if (!(d > 0.0 && d < 100.0)) return true;
  }
  for (const TExpr* e : {MinUncertRiseExpr, MinUncertFallExpr, MaxUncertRiseExpr, MaxUncertFallExpr})
    if (inError(e)) return true;
  return false;
}

void TClock::EditClock() { GetRowsHost().CreateClockDlg(this); }

// ---------------------------------------------------------------------------
// Units and texts

TUnit TClock::GetClkDlgUnit() const {
  int u = static_cast<int>(CurrentBaseTimeUnit());
  if (KHz) u += 2;
  else if (MHz) u += 1;
  if (u > TU_Ys) u = TU_Ys;
  return static_cast<TUnit>(u);
}

double TClock::ConvertStrBaseToTime(const TMyString& text, TUnit unit, bool& clipped) const {
  const double v = TimesPowerOfTen(kv::ParseDouble(text), 3 * (static_cast<int>(unit) - CurrentBaseTimeUnit()));
  const double largest = GetExprHost().GetLargestTime();
  clipped = v > largest;
  return clipped ? largest : v;
}

TMyString TClock::ConvertTimeToStrBase(double t, TUnit unit) const {
  return TMyString(TimesPowerOfTen(t, -3 * (static_cast<int>(unit) - CurrentBaseTimeUnit())));
}

void TClock::trimLeadingWS(char* s) {
  if (!s) return;
  std::size_t n = 0;
  while (s[n] == ' ') ++n;
  if (n) std::memmove(s, s + n, std::strlen(s + n) + 1);
}

double TClock::GetDefaultClockPeriod() {
  const int base = CurrentBaseTimeUnit();
  const int display = CurrentDisplayTimeUnit();
  return display > base ? TimesPowerOfTen(100.0, 3 * (display - base)) : 100.0;
}

void TClock::MakeDefault(double period) {
  TMyString text;
  TFixTime(period).StrValue(text);
  {
    // Every new formula is valid, so the values the clock takes from them
    // and its edges are those of the last of them: the clock is
    // recalculated once, with the reference it had while they were set.
    TClockSetUp setUp(*this);
    PeriodExpr->SetExpr(text);
    OffsetExpr->SetExpr("0");
    for (TExpr* e : {MaxUncertRiseExpr, MaxUncertFallExpr, MinUncertRiseExpr, MinUncertFallExpr}) e->SetExpr("0");
    RiseJitterExpr->SetExpr("0");
    FallJitterExpr->SetExpr("0");
    DutyExpr->SetExpr("50");
    DivisorExpr->SetExpr("1");
    PulseWidthExpr->SetExpr("1");
    PulseOffsetExpr->SetExpr("0");
  }
  SetReferenceClock(nullptr);
  SetInvert(false);
  SetFrequencyUnit(false, true, false);
  MasterClockName = "None";
}
