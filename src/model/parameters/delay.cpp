// The delay: times of its ending edge, reactions to moved edges, loops and
// locks, the zero delay, labels, critical-path colour, drawing and the
// DELAY record.
#include "model/parameters/delay.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "core/active.h"
#include "graphics/gd.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/signals/naming.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "platform/msgbox.h"

const char* TDelay::AutoNamePrefix = "D";

namespace {

// A notification waiting its turn. It holds its own copy of the iterator, and the edge may go away
// before that turn comes, so validity is tested when the notice is taken out, not when it is
// queued.
struct TPendingNotice {
  TEventIterator at;
  TParm* except;
  bool allButStartingDelays;
};

std::deque<TPendingNotice> gPendingNotices;
// True while an outer DeferNotifyParms call empties the queue; calls made from inside a
// notification then only append.
bool gWorkingOffNotices = false;

// The brush and pen of the critical-path colour while a delay draws.
std::unique_ptr<TBrush> gPathBrush;
// Brush and pen outlive SetCriticalPathColor because they stay selected in the drawing surface
// until DrawEdgeConnectionArrow puts stock objects back.
std::unique_ptr<TPen> gPathPen;

bool AtRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }

// With hi = 100, -5 becomes 0 and 130 becomes 100. A NaN fails both comparisons and comes back
// unchanged.
double Clamp(double t, double hi) { return t < 0.0 ? 0.0 : (t > hi ? hi : t); }

// Cuts the fraction off toward zero, so 2.9 counts as 2 edges and -2.9 as -2. NaN gives 0, and the
// bounds of 9.0e18 keep the cast inside the range of long long, where it would otherwise be
// undefined.
long long EdgeCountOf(const TExpr* e) {
  const double v = std::trunc(e->GetResult().DtuValue());
  if (!(v == v)) return 0;
  return static_cast<long long>(std::max(-9.0e18, std::min(9.0e18, v)));
}

}  // namespace

// Only the outermost call runs the loop, and notices are handled first in, first out. A nested
// call returns before its notice is delivered, so a caller must not count on the followers having
// moved already.
void DeferNotifyParms(const TEventIterator& at, TParm* except, bool allButStartingDelays) {
  gPendingNotices.push_back(TPendingNotice{at, except, allButStartingDelays});
  if (gWorkingOffNotices) return;
  // The destructor clears the flag even when a notification throws; if it stayed set, later calls
  // would queue notices that nobody works off.
  struct TGuard {
    TGuard() { gWorkingOffNotices = true; }
    ~TGuard() { gWorkingOffNotices = false; }
  } guard;
  // Edits never make a loop of delays, but a file may hold one; there a
  // move would travel round the loop for ever.  A move reaches each delay
  // a few times at most, so a bound proportional to the number of
  // parameters ends such a walk and nothing else.
  // (The parameters are counted only once a walk gets long.)
  long long bound = 1000;
  bool counted = false;
  for (long long done = 0; !gPendingNotices.empty(); ++done) {
    // With 50 parameters the bound grows once, at notice 1000, to 1000 + 16 * 50 = 1800; at 1800
    // the remaining notices are dropped. Without a parameter list it stays at 1000 and the walk
    // ends there.
    if (done >= bound && !counted) {
      const TParmList* parms = gActiveDiagram().parms;
      bound += 16LL * (parms ? parms->getItemsInContainer() : 0);
      counted = true;
    }
    if (done >= bound) {
      gPendingNotices.clear();
      break;
    }
    // Copied and popped before the call, because the notification may append to the queue and a
    // reference to the front would not survive the pop.
    TPendingNotice notice = gPendingNotices.front();
    gPendingNotices.pop_front();
    // An event removed in the meantime has nobody left to tell.
    if (!notice.at.Valid()) continue;
    if (notice.allButStartingDelays) notice.at.NotifyAllButStartingDelays(notice.except);
    else notice.at.NotifyParms(notice.except);
  }
}

// ---------------------------------------------------------------------------
// Construction

TDelay::TDelay(const TSmartEvent& start, const TSmartEvent& end) : TParm(kParmDelay, start, end) { Init(); }

TDelay::TDelay(const TSmartEvent& start, const TSmartEvent& end, TParmData* value, bool flag)
    : TParm(kParmDelay, start, end, value, flag) {
  // The value keeps track of the delays that use it; MakeZeroDelay undoes this with DetachInstance
  // when it switches to another value.
  if (value) value->AddInstance(this);
  Init();
}

TDelay::TDelay() : TParm(kParmDelay) { Init(); }

TDelay::~TDelay() { LeaveEventParmLists(); }

// A value that already has a name keeps it, so a delay joining a shared value does not rename it
// for the others.
void TDelay::Init() {
  if (!ParmData) return;
  if (ParmData->name.Len() == 0) {
    AutoCreateName(*ParmData, AutoNamePrefix, 0);
    ParmData->NameRTF = PlainToRTF(ParmData->name);
  }
  Props.AddNoDup("BooleanExpression", "TRUE");
}

// ---------------------------------------------------------------------------
// The zero delay

void TDelay::MakeZeroDelay() {
  // The first delay to come here turns its own value into the shared "$$ZERODELAY" value; later
  // ones give up their value and join that one.
  hidden = true;
  TParmDataList* own = gActiveDiagram().parmDatas;
  TParmData* zero = own ? own->FindParmData("$$ZERODELAY") : nullptr;
  // Already on the shared value: going on would detach this delay from the very value it is about
  // to join, and might remove it.
  if (zero == ParmData && zero) return;
  if (!zero) {
    if (!ParmData) return;
    ParmData->TryName("$$ZERODELAY");
    ParmData->MakeRTFFromPlain();
    ParmData->hidden = true;
    ParmData->SetMinExprStr("0");
    ParmData->SetMaxExprStr("0");
    ParmData->SetComment("Internal delay used to bind edges");
    return;
  }
  if (TParmData* old = ParmData) {
    // Detached first, so that the check for remaining instances no longer counts this delay; a
    // value that other delays still use stays.
    old->DetachInstance(this);
    old->RemIfNoInstances();
  }
  ParmData = zero;
  zero->AddInstance(this);
}

// The direction counts: the same two edges passed the other way round give false.
bool TDelay::IsZeroDelay(const TEventIterator& from, const TEventIterator& to) const {
  return from == StartEvent.EventI && to == EndEvent.EventI && ParmData && ParmData->name == "$$ZERODELAY";
}

// ---------------------------------------------------------------------------
// Times

void TDelay::CalcMinTime(double& t) const {
  // When the clock has too few edges after the start, the ending edge's present time is the
  // answer, so the edge stays where it is apart from the clamp.
  const double from = StartEvent.EventI.GetMinTime();
  if (!ParmData || ParmData->TooFewClockEdges(from)) t = EndEvent.EventI.GetMinTime();
  else t = from + ParmData->GetMinResult(false, from);
  t = Clamp(t, GetParmHost().GetMaxTime());
}

void TDelay::CalcMaxTime(double& t) const {
  // The maximum is counted from the start's maximum, so the start's own uncertainty adds to the
  // delay's: a start at 100..105 and a delay of 20..30 put the end at 120..135.
  const double from = StartEvent.EventI.GetMaxTime();
  if (!ParmData || ParmData->TooFewClockEdges(from)) t = EndEvent.EventI.GetMaxTime();
  else t = from + ParmData->GetMaxResult(false, from);
  t = Clamp(t, GetParmHost().GetMaxTime());
}

// Not clamped, unlike CalcMaxTime, so the result may lie beyond the drawing window's maximal time.
double TDelay::GetEndMaxTime() const { return StartEvent.EventI.GetMaxTime() + GetMaxResult(); }

double TDelay::GetUncertainty() const { return GetMaxResult() - GetMinResult(); }

long double TDelay::GetCorFactor() const {
  const TProp* p = Props.Find("DCORR");
  return p ? p->GetDoubleValue() : 0.0L;
}

// One tight side is enough. With a start at 100..100, a delay of 20..30 and an end at 120..140,
// the minimum matches and the delay is dominant although another one sets the maximum.
bool TDelay::IsDominant() const {
  const TEventIterator& s = StartEvent.EventI;
  const TEventIterator& e = EndEvent.EventI;
  return IsReallyEqual(s.GetMinTime() + GetMinResult(), e.GetMinTime()) ||
         IsReallyEqual(s.GetMaxTime() + GetMaxResult(), e.GetMaxTime());
}

// Old edge times are combined with the delay's present value. If either edge has no event block
// the answer is false, which sends EndingEventMoved to MoveStartingEdge.
bool TDelay::WasDominant() const {
  const TEventIterator& s = StartEvent.EventI;
  const TEventIterator& e = EndEvent.EventI;
  if (!s.GetEventBlock() || !e.GetEventBlock()) return false;
  return IsReallyEqual(s.GetOldMinTime() + GetMinResult(), e.GetOldMinTime()) ||
         IsReallyEqual(s.GetOldMaxTime() + GetMaxResult(), e.GetOldMaxTime());
}

bool TDelay::IsClocked() const { return ParmData && ParmData->IsClocked(); }
TMyString TDelay::GetClockName() const { return ParmData ? ParmData->ClockName : TMyString(); }
TMyString TDelay::GetClockEdge() const { return ParmData ? ParmData->ClockEdge : TMyString(); }
long long TDelay::GetMinEdgeCount() const { return ParmData ? EdgeCountOf(ParmData->GetMinExprPtr()) : 0; }
long long TDelay::GetMaxEdgeCount() const { return ParmData ? EdgeCountOf(ParmData->GetMaxExprPtr()) : 0; }

// Reports that there are no margins and leaves both arguments untouched.
bool TDelay::GetMargins(double&, double&) { return false; }

// ---------------------------------------------------------------------------
// Edge reactions

void TDelay::EventMoved(TEventIterator it, bool toHead) {
  // Any iterator other than the ending edge is treated as the starting edge.
  if (it == EndEvent.EventI) {
    EndingEventMoved();
  } else {
    StartingEventMoved(toHead);
    // A clock's edges are computed again after a move: the cursor finds its
    // edge by number.  Other rows keep their cursors (their event numbers
    // are only up to date while a file is written).
    TSignalObj* row = StartEvent.GetSignal();
    if (it.Valid() && row && row->ToClock()) StartEvent.SetPos(it.GetEventNumber());
  }
  CalcTextLength();
}

void TDelay::StartingEventMoved(bool toHead) {
  if (!IsDefinedDelay()) return;
  if (!StartEvent.EventI.Valid() || !EndEvent.EventI.Valid()) return;
  if (EndEvent.IsUnmoveable()) return;
  // The new times come from all delays ending on the edge, not from this one alone. False ends the
  // walk here: nothing is recorded and no notice goes out.
  if (!EndEvent.EventI.MoveEndingEdge()) return;
  if (toHead) MovedEvents.AddCopyAtHead(EndEvent);
  else MovedEvents.AddCopyAtTail(EndEvent);
  DeferNotifyParms(EndEvent.EventI, this, true);
}

void TDelay::EndingEventMoved() {
  // A clocked delay does not pull its starting edge along.
  if (!IsDefinedDelay() || IsClocked()) return;
  if (!StartEvent.EventI.Valid() || !EndEvent.EventI.Valid()) return;
  if (StartEvent.IsUnmoveable()) return;
  TEventIterator& s = StartEvent.EventI;
  const double w = s.GetMaxTime() - s.GetMinTime();
  bool moved = false;
  // A delay that placed the ending edge before the move pulls its start rigidly, keeping the width
  // w: a start at 100..105 with a minimum of 20 goes to 130..135 when the end's minimum moves to
  // 150. Otherwise the ending edge's delay rule decides.
  if (WasDominant()) {
    const double start = EndEvent.EventI.GetMinTime() - GetMinResult();
    // An unchanged start queues no notice, which lets the walk come to rest.
    if (start != s.GetMinTime()) {
      s.SetMinTime(start);
      s.SetMaxTime(start + w);
      moved = true;
    }
  } else {
    moved = MoveStartingEdge();
  }
  if (!moved) return;
  MovedEvents.AddCopyAtHead(StartEvent);
  DeferNotifyParms(StartEvent.EventI, this, false);
}

bool TDelay::MoveStartingEdge() {
  TEventIterator& s = StartEvent.EventI;
  const TEventIterator& e = EndEvent.EventI;
  // a and b are the start times at which the delay would exactly meet the end's minimum and
  // maximum. The rules differ in whether each side takes the later or the earlier of the present
  // and the computed time.
  const double a = e.GetMinTime() - GetMinResult();
  const double b = e.GetMaxTime() - GetMaxResult();
  const double w = s.GetMaxTime() - s.GetMinTime();
  const double m = s.GetMinTime(), M = s.GetMaxTime();
  int rule = e.GetEventBlock() ? e.GetDelayRule() : 0;
  // Rule 0, or an edge without an event block, falls back to the default from the options; a
  // number outside 1 to 4 then moves nothing.
  if (rule == 0) rule = OptDefDelayRule();
  double n = 0.0, x = 0.0;
  switch (rule) {
    case 1: n = std::max(m, a), x = std::max(M, b); break;
    case 2: n = std::min(m, a), x = std::min(M, b); break;
    case 3: n = std::max(m, a), x = std::min(M, b); break;
    case 4: n = std::min(m, a), x = std::max(M, b); break;
    default: return false;
  }
  // The edge keeps its width, so the minimum gives way when the maximum would pass x. Take a start
  // at 100..110, an end at 150..165 and a delay of 20..50 under rule 1: a = 130 and b = 115, so n
  // = 130 and x = 115. A start at 130 would reach 140, so n drops to 115 - 10 = 105 and the edge
  // becomes 105..115.
  n = std::min(n, x - w);
  if (n == m) return false;
  s.SetMinTime(n);
  s.SetMaxTime(n + w);
  return true;
}

// Places the start from the end's minimum whatever the delay rule or locks say. It neither records
// the edge in MovedEvents nor queues a notice, so that is left to the caller.
void TDelay::EnforceOnStartingEdge() {
  TEventIterator& s = StartEvent.EventI;
  if (!s.Valid() || !EndEvent.EventI.Valid()) return;
  const double w = s.GetMaxTime() - s.GetMinTime();
  const double start = EndEvent.EventI.GetMinTime() - GetMinResult();
  s.SetMinTime(start);
  s.SetMaxTime(start + w);
}

void TDelay::MinExprRecalculated() {
  if (IsDefinedDelay()) StartingEventMoved(false);
  CalcTextLength();
  GetParmHost().InvalidateDrawWnd(true);
}

void TDelay::MaxExprRecalculated() {
  // Passing the starting edge selects that branch of EventMoved, which places the ending edge
  // again from the new maximum.
  if (IsDefinedDelay()) EventMoved(TEventIterator(StartEvent.EventI), false);
  CalcTextLength();
  GetParmHost().InvalidateDrawWnd(true);
}

// ---------------------------------------------------------------------------
// Loops and locks

bool TDelay::FormsDelayLoopStart() {
  ClearTraverseFlags();
  return FormsDelayLoop(StartEvent.EventI);
}

// The search follows the delays that start at each ending edge reached, with
// a stack of its own: a chain of any length is searched without nesting.
bool TDelay::FormsDelayLoop(TEventIterator& origin) {
  // Edges already followed. Chains that meet again are searched once from there, and a loop that
  // does not pass through the origin cannot keep the search running.
  std::unordered_set<void*> seen;
  std::vector<TDelay*> pending{this};
  while (!pending.empty()) {
    TDelay* d = pending.back();
    pending.pop_back();
    const TEventIterator& end = d->EndEvent.EventI;
    // With delays from A to B and from B to C, a new delay from C to A has C as its origin; the
    // search goes from A to B and reaches C, so it reports a loop.
    if (end == origin) return true;
    if (!end.Valid() || !seen.insert(end.GetHashKey()).second) continue;
    if (const TDelayList* starts = end.GetStartDelays())
      for (const DListElement<TDelay*>* e = starts->head.next; e != &starts->tail; e = e->next)
        pending.push_back(e->item);
  }
  return false;
}

bool TDelay::IsDelayEnd(const TEventIterator& it) const {
  return EndEvent.EventI.IsAttachedTo() && EndEvent.EventI == it;
}

// A dominant delay ties its edges together, so a lock on one holds the other as well. A delay with
// slack passes no lock on.
bool TDelay::XLocksEvent(const TEventIterator& it) {
  if (!IsDefinedDelay() || !IsDominant()) return false;
  if (it == EndEvent.EventI) return StartEvent.XIsLocked();
  if (it == StartEvent.EventI) return EndEvent.XIsLocked();
  return false;
}

void TDelay::ClearTraverseFlags() {
  StartEvent.ClearTraverseFlags();
  EndEvent.ClearTraverseFlags();
}

bool TDelay::SetEndEvent(TSmartEvent* edge) {
  if (edge) {
    TSignalObj* row = edge->GetSignal();
    // A clock computes its own edges, so a delay cannot place them. A null edge skips this test
    // and goes straight to the base class.
    if (row && row->ToClock()) {
      kv::MessageBox("Delays cannot  end on a clock edge.", "Error: Operation aborted",
                     kv::MB_OK | kv::MB_ICONEXCLAMATION);
      return false;
    }
  }
  return TParm::SetEndEvent(edge);
}

bool TDelay::CausesDelayLoop() {
  bool loop = FormsDelayLoopStart();
  // Runs only after the loop search found nothing, because this call may add delays. Its failure
  // is reported with the same message as a loop.
  if (!loop) loop = !CreateZeroDelays();
  if (loop)
    kv::MessageBox("Delay loop would overly constrain design.", "Error: Loops not allowed",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
  return loop;
}

// ---------------------------------------------------------------------------
// Removal and violation

void TDelay::Rem(TParmIterator& at) {
  if (!EndEvent.EventI.Valid()) return;
  TParm::Rem(at);
  // The edge is read through this object after the base class has removed the parameter, so the
  // delay must still exist at this point.
  TEventIterator& e = EndEvent.EventI;
  // A directly locked edge keeps its times even though the delay that placed it is gone.
  if (!e.Valid() || e.IsEdgeLockedDirect()) return;
  // The delays still ending there place the edge again.
  e.SetMinTime(e.GetMaxTime());
  if (e.MoveEndingEdge()) MovedEvents.AddCopyAtTail(EndEvent);
  if (TSignalObj* row = EndEvent.GetSignal()) row->InvalidateSegments(nullptr, e.GetMinTime());
}

// The edges that the program placed carry round-off, so the distances are
// compared with the time tolerance.  A clocked delay is compared with the
// duration its clock edges give.
bool TDelay::IsViolated() {
  const int a = GetMinError(), b = GetMaxError();
  // A side whose expression is in error counts as violated without looking at the edges. An empty
  // side sets no limit and is left out of the comparisons below.
  if ((a != EXPR_OK && a != EXPR_EMPTY) || (b != EXPR_OK && b != EXPR_EMPTY)) return true;
  if (!ParmData) return false;
  const TEventIterator& s = StartEvent.EventI;
  const TEventIterator& e = EndEvent.EventI;
  // The comparison is for equality, not for a lower bound: a minimum of 20 between edges 25 apart
  // counts as violated.
  if (a != EXPR_EMPTY &&
      !IsReallyEqual(e.GetMinTime() - s.GetMinTime(), ParmData->GetMinResult(false, s.GetMinTime())))
    return true;
  if (b != EXPR_EMPTY &&
      !IsReallyEqual(e.GetMaxTime() - s.GetMaxTime(), ParmData->GetMaxResult(false, s.GetMaxTime())))
    return true;
  return false;
}

// ---------------------------------------------------------------------------
// Display

TMyString TDelay::GetDisplayStringPtr(unsigned& kind, bool plain) { return CommonDisplayString(kind, plain, false); }

bool TDelay::ParmTypeShown() const { return OptShowDelays(); }

bool TDelay::IsHidden() const { return TParm::IsHidden() || !OptShowDelays(); }

TSigObjIterator TDelay::GetContainingSignalI() { return AtRow(ContainingSignal) ? ContainingSignal : EndEvent.SignalI; }

void TDelay::GetStartEndPixels(int& x1, int& x2) {
  IParmHost& host = GetParmHost();
  x1 = host.TimeToPixels(StartEvent.EventI.GetMaxTime());
  x2 = host.TimeToPixels(EndEvent.EventI.GetMaxTime());
}

const TRect& TDelay::CalcSelectRect() {
  if (ParmTypeShown() && IsVisible() && !IsHidden()) {
    IParmHost& host = GetParmHost();
    TSigObjIterator row = GetContainingSignalI();
    const int y = AtRow(row) ? host.SignalsToPixels(row) : 0;
    const int h = host.GetParmLevelHeight();
    // For a row at y = 200, a level height of 16 and level 2, the band runs from 200 - 32 = 168 to
    // 200 - 16 + 1 = 185. Show draws the arrow line inside this band, at 176.
    SelectRect.top = y - h * SpaceLevel;
    SelectRect.bottom = y - h * (SpaceLevel - 1) + 1;
    int left = 0, right = 0;
    DetermineTextPlacement(left, right);
    SelectRect.left = left;
    SelectRect.right = right;
  } else {
    SelectRect = TRect(0, 0, 0, 0);
  }
  return SelectRect;
}

// The result 0 means plain drawing in black, not just a colour value; SetCriticalPathColor and
// DrawEdgeConnectionArrow test for it.
COLORREF TDelay::CalcCriticalPathColor() {
  if (!OptShowCriticalPaths() || !ParmData) return 0;
  const TEventIterator& s = StartEvent.EventI;
  const TEventIterator& e = EndEvent.EventI;
  if (ParmData->TooFewClockEdges(s.GetMaxTime())) return RGB(255, 0, 0);
  const double mn = ParmData->GetMinResult(false, s.GetMinTime());
  const double mx = ParmData->GetMaxResult(false, s.GetMaxTime());
  const bool minTight = GetMinError() == EXPR_OK && IsReallyEqual(e.GetMinTime() - s.GetMinTime(), mn);
  const bool maxTight = GetMaxError() == EXPR_OK && IsReallyEqual(e.GetMaxTime() - s.GetMaxTime(), mx);
  // The order matters: a delay tight on both sides is drawn plain before a bad formula is looked
  // at. With a delay of 20..30 and edges 20 apart at the minimum and 28 at the maximum, only the
  // minimum is tight and the colour is blue.
  if (minTight && maxTight) return 0;
  if (HasBadFormula() && OptRedParms()) return RGB(255, 0, 0);
  if (minTight) return RGB(0, 0, 255);
  if (maxTight) return RGB(0, 255, 0);
  return RGB(80, 80, 80);
}

// Has to run before DrawEdgeConnectionArrow, which reads PathColor to know whether a pen and text
// colour need to be put back.
COLORREF TDelay::SetCriticalPathColor(TGD& gd) {
  const COLORREF c = CalcCriticalPathColor();
  PathColor = c;
  if (c == 0) {
    gd.SelectStockObject(BLACK_BRUSH);
    return 0;
  }
  // The assignment destroys any earlier brush, which must not be selected anywhere by then;
  // DrawEdgeConnectionArrow sees to that at its end.
  gPathBrush = std::make_unique<TBrush>(TColor(c));
  gPathPen = std::make_unique<TPen>(TColor(c), 1, PS_SOLID);
  gd.SelectObject(*gPathBrush);
  gd.SelectObject(*gPathPen);
  gd.SetTextColor(TColor(c));
  return c;
}

bool TDelay::RepaintIfPathColorChanged() {
  const COLORREF c = CalcCriticalPathColor();
  if (c == PathColor) return false;
  // Stored at once, so a second call before the next paint does not invalidate the same areas
  // again.
  PathColor = c;
  IParmHost& host = GetParmHost();
  const TRect client = host.GetClientRect();
  // Both the previous and the present paint area are covered, each cut to the client area; parts
  // outside the window are skipped.
  for (const TRect& r : {PrevPaintRect, PaintRect}) {
    TRect part(std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
               std::min(r.bottom, client.bottom));
    if (!part.IsEmpty()) host.InvalidateRect(part, true);
  }
  return true;
}

void TDelay::Show(TGD& gd) {
  if (IsHidden() || !IsVisible()) return;
  IParmHost& host = GetParmHost();
  if (host.IsRangeCompressed(StartEvent.EventI.GetMaxTime(), EndEvent.EventI.GetMaxTime())) return;
  const int h = host.GetParmLevelHeight();
  const int yS = AtRow(StartEvent.SignalI) ? host.SignalsToPixels(StartEvent.SignalI) : 0;
  const int yE = AtRow(EndEvent.SignalI) ? host.SignalsToPixels(EndEvent.SignalI) : 0;
  TSigObjIterator row = GetContainingSignalI();
  // Middle of the delay's level above its row.
  const int yA = (AtRow(row) ? host.SignalsToPixels(row) : 0) - SpaceLevel * h + h / 2;
  int x1 = 0, x2 = 0;
  GetStartEndPixels(x1, x2);
  SetCriticalPathColor(gd);
  DrawEdgeConnectionArrow(gd, x1, x2, yS, yE, yA, true);
}

void TDelay::DrawEdgeConnectionArrow(TGD& gd, int x1, int x2, int yS, int yE, int yA, bool withText) {
  const int h = GetParmHost().GetParmLevelHeight();
  // Starting connector.
  gd.MoveTo(x1, yS < yA ? yS + h : yS);
  gd.LineTo(x1, yA);
  // The arrow line, with a gap for a label between the edges.
  if (withText) CalcTextLength();
  if (withText && TextPlacement == 1) {
    const int w = TextLength;
    // The gap is centred between the edges: for x1 = 100, x2 = 200 and a label 40 wide, c is 130,
    // and the line runs from 100 to 130 and from 171 to 200.
    const int c = (x1 + x2 - w) / 2;
    if (x1 <= x2) {
      gd.MoveTo(x1, yA);
      gd.LineTo(c, yA);
      gd.MoveTo(c + w + 1, yA);
      gd.LineTo(x2, yA);
    } else {
      // The ending edge lies to the left, so the two pieces are drawn from right to left around
      // the same gap.
      gd.MoveTo(x1, yA);
      gd.LineTo(c + w + 1, yA);
      gd.MoveTo(c, yA);
      gd.LineTo(x2, yA);
    }
  } else {
    gd.MoveTo(x1, yA);
    gd.LineTo(x2, yA);
  }
  // The head at the ending edge.
  if (x1 <= x2) DrawRightA(gd, x2 - 6, yA - 2);
  else DrawLeftA(gd, x2 + 1, yA - 2);
  // Ending connector.
  if (yE >= yA) {
    // With the ending row at or below the arrow line the connector reaches down to it. Otherwise
    // only a short tick is drawn: for h = 16, from 6 below the line to 6 above.
    gd.MoveTo(x2, yA - h / 2 + 2);
    gd.LineTo(x2, yE);
  } else {
    gd.MoveTo(x2, yA + (h / 2 - 2));
    gd.LineTo(x2, yA - (h / 2 - 2));
  }
  if (withText) ShowDisplayString(gd, std::min(x1, x2), std::max(x1, x2), yA);
  // Back to the plain colours.
  gd.SelectStockObject(WHITE_BRUSH);
  if (PathColor != 0) {
    gd.SelectStockObject(BLACK_PEN);
    gd.SetTextColor(TColor(0, 0, 0));
    // Freed only after stock objects have replaced them, since a brush or pen must not be deleted
    // while it is selected.
    gPathBrush.reset();
    gPathPen.reset();
  }
}

// ---------------------------------------------------------------------------
// The DELAY record

void TDelay::printOnTiming(std::ostream& os) {
  const TSignalObj* start = StartEvent.GetSignal();
  const TSignalObj* end = EndEvent.GetSignal();
  // Tested before anything is written, so a delay whose row is not saved leaves no partial record
  // in the stream.
  if (!start || !end || start->SavePosition < 0 || end->SavePosition < 0) return;
  if (hidden) os << "HIDDEN\t";
  os << "DELAY\t";
  TParm::printOnTiming(os);
}
