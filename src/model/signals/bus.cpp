// The group bus: membership, merged event queries, naming, value editing
// and the edge operations (bind, unbind, align, move all).
#include "model/signals/bus.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "core/active.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/smartevent.h"
#include "model/signals/naming.h"
#include "model/signals/remlists.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/style.h"

namespace {

constexpr double kFarFuture = 281474976710656.0;  // 2^48

// Name stripping of CreateBusName: from the first "[" on, else trailing
// digits.  `digitsOnly` tells a name made only of digits.
TMyString StripBusName(const TMyString& full, bool& digitsOnly) {
  // "D[7:0]" gives "D", "addr12" gives "addr", and "42" gives an empty name with digitsOnly set. A
  // name with a bracket leaves digitsOnly false, even when the bracket comes first.
  std::string s(static_cast<const char*>(full));
  if (s.size() > 10000) s.resize(10000);
  digitsOnly = false;
  const size_t bracket = s.find('[');
  if (bracket != std::string::npos) return TMyString(s.substr(0, bracket).c_str());
  size_t end = s.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(s[end - 1]))) --end;
  if (end == 0 && !s.empty()) digitsOnly = true;
  return TMyString(s.substr(0, end).c_str());
}

// A cursor on the active row list at the row (at the end when absent).
TSigObjIterator ActiveRowCursor(TSignalObj* row) {
  // Without an active row list the answer is a default cursor, tied to no list.
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return TSigObjIterator();
  TSigObjIterator it(*rows);
  it.findF(row);
  return it;
}

// The member's nearest event to t when it lies at t within the tolerance.
bool MemberEdgeAt(TSignal* m, double t, TEventIterator& out) {
  // out is overwritten even when the answer is false, so callers must test the result before using
  // it. Only the minimum time is compared, not the maximum.
  out = m->GetNearestEvent(t);
  return out.Valid() && IsReallyEqual(out.GetMinTime(), t);
}

// A delay taken back out: off both edges, off its value (which goes when it
// has no instance left), then deleted.
void DiscardDelay(TDelay* d) {
  // The value is fetched and detached while the delay still exists, so the delete comes last. A
  // delay that already joined the diagram's parameter list must be taken off it by the caller
  // first.
  d->RemoveFromEventParmLists();
  if (TParmData* value = d->GetParmData()) {
    value->DetachInstance(d);
    value->RemIfNoInstances();
  }
  delete d;
}

double PixelToTimeWidth(int pixels) {
  IRowsHost& host = GetRowsHost();
  // Subtracting the time at pixel 0 cancels the offset of the view and leaves a pure width.
  return host.PixelsToTime(pixels) - host.PixelsToTime(0);
}

}  // namespace

TMyString TBus::AutoNamePrefix("BUS");

// ---------------------------------------------------------------------------
// Signal helpers

void SignalPrevEvent(TSignal& s, double t, TEventIterator& out) {
  out = s.Events.peekHead();
  // Every event before the first whose maximum reaches t starts before t.
  out.MoveIteratorToOrAfterTime(t);
  // When t lies beyond the last event the search runs off the list; restarting at the tail lets
  // the two steps below come back to it.
  if (!out.NotAtTail() && !s.Events.isEmpty()) out = s.Events.peekTail();
  while (out.Valid() && out.GetMinTime() < t) out.GoNext();
  // The cursor now stands on the first event that starts at t or later, or past the end, so one
  // step back is the answer. With minimum times 10, 20 and 30 and t = 20, the loop stops at 20 and
  // this step gives 10.
  out.GoPrev();
}

void SignalEventAtTime(TSignal& s, double t, TEventIterator& out) {
  s.GetNextEvent(t - 1.0, out);
  if (out.Valid() && out.GetMinTime() != t) {
    // A miss is reported as a cursor one step past the tail, not as the neighbouring event that
    // was found.
    out = s.Events.peekTail();
    out.GoNext();
  }
}

// ---------------------------------------------------------------------------
// Construction and membership

TBus::TBus() { Radix = "hex"; }

TBus::TBus(TSigObjList& rows, bool hide) {
  Radix = "hex";
  // The name is worked out from the rows passed in, not from Members, so it does not depend on any
  // row having joined yet.
  CreateBusName(rows);
  AddBusSignals(rows, hide);
}

TBus::~TBus() { Members.flush(0); }

void TBus::CreateBusName(TSigObjList& rows) {
  TSigObjIterator it(rows);
  if (!it.NotAtTail()) {
    GetAutoName();
    return;
  }
  bool digits = false;
  const TMyString base = StripBusName(it.Current()->name, digits);
  // A name made only of digits leaves nothing to share, so the bus gets an automatic name.
  if (digits) {
    GetAutoName();
    return;
  }
  // All rows must strip to the same base: "D0" and "D1" name the bus "D", while "D0" and "E0" lead
  // to an automatic name.
  for (it.PostInc(); it.NotAtTail(); it.PostInc()) {
    const TMyString other = StripBusName(it.Current()->name, digits);
    if (digits || !(other == base)) {
      GetAutoName();
      return;
    }
  }
  // When the base itself is not accepted, it serves as the prefix of a generated name.
  if (TryName(base) != 0) AutoCreateName(*this, base, 0);
}

void TBus::AddBusSignals(TSigObjList& rows, bool hide) {
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc()) {
    TSignalObj* row = it.Current();
    // AddTo is virtual: a signal joins itself, while a bus among the rows passes on its members.
    // Hiding applies to the row itself in both cases.
    row->AddTo(this);
    if (hide) row->SetHide(true);
  }
}

const char* TBus::GetAutoName() { return AutoCreateName(*this, AutoNamePrefix, 0); }

void TBus::DetachSignal(TSignal* s) {
  DetachNoDelete(Members, s);
  if ((Members.getItemsInContainer() == 0)) {
    TSigObjIterator me = ActiveRowCursor(this);
    // A bus that is not in the active row list gives a cursor at the end, and then nothing is
    // removed.
    if (me.NotAtTail()) Rem(me);
    return;
  }
  Invalidate(nullptr, -1, -1);
}

TSignal* TBus::GetSigPos(int n) {
  if (n < 0) return nullptr;
  TSigIterator it(Members);
  for (int i = 0; it.NotAtTail(); it.PostInc(), ++i)
    if (i == n) return it.Current();
  return nullptr;
}

TSigIterator TBus::GetEventOwnerSigI(const TEventIterator& e) {
  TSigIterator it(Members);
  // The member whose list the cursor walks owns the event.
  for (; it.NotAtTail(); it.PostInc())
    if (e.IsAttachedTo() == &it.Current()->Events) return it;
  return it;
}

int TBus::GetBusSize() const { return Members.getItemsInContainer(); }

// A bus joins another bus by handing over its members in order, so each bit position still stands
// for one signal.
void TBus::AddTo(TBus* bus) {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) it.Current()->AddTo(bus);
}

void TBus::RelinkBus() {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TSignal* m = it.Current();
    // Membership is kept on both sides, in Members and in the signal's ContainingBuses. The test
    // for -1 keeps a repeated call from entering the bus twice.
    if (m->ContainingBuses.getPos(this) == -1) m->AddContainerBus(this);
  }
}

void TBus::Expand() {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) it.Current()->SetHide(false);
}

// ---------------------------------------------------------------------------
// Merged event queries

bool TBus::HasEvents() {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc())
    if (it.Current()->HasEvents()) return true;
  return false;
}

bool TBus::GetNextEvent(double t, TEventIterator& out) {
  bool found = false;
  double best = 0.0;
  out = TEventIterator();
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e;
    it.Current()->GetNextEvent(t, e);
    if (!e.Valid()) continue;
    // The strict comparison is what lets the earlier member win when two events start at the same
    // time.
    if (!found || e.GetMinTime() < best) {
      found = true;
      best = e.GetMinTime();
      out = e;
    }
  }
  return found;
}

void TBus::GetPrevEvent(double t, TEventIterator& out) {
  bool found = false;
  double best = 0.0;
  out = TEventIterator();
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e;
    SignalPrevEvent(*it.Current(), t, e);
    if (!e.Valid()) continue;
    if (!found || e.GetMinTime() > best) {
      found = true;
      best = e.GetMinTime();
      out = e;
    }
  }
}

void TBus::GetPrevEvent(TEventIterator it, TEventIterator& out) {
  // A cursor at no event counts as standing behind everything, so the step back from it reaches
  // the last event.
  GetPrevEvent(it.Valid() ? it.GetMinTime() : kFarFuture, out);
}

void TBus::GetNextEvent(TEventIterator it, TEventIterator& out) {
  // Here a cursor at no event means a search from time 0.0.
  GetNextEvent(it.Valid() ? it.GetMinTime() : 0.0, out);
}

TEventIterator TBus::GetNearestEvent(double t) {
  TEventIterator best;
  double bestDistance = 0.0;
  bool found = false;
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e = it.Current()->GetNearestEvent(t);
    // A member without events gets this huge distance, so any member with a nearer event replaces
    // it.
    double d = kFarFuture;
    if (e.Valid()) {
      // The distance goes to the closer of the event's two ends. For t = 100 an event from 90 to
      // 97 is 3 away and one from 104 to 110 is 4 away, so the first wins. A time between the two
      // ends still has a distance above zero.
      const double a = e.GetMinTime() > t ? e.GetMinTime() - t : t - e.GetMinTime();
      const double b = e.GetMaxTime() > t ? e.GetMaxTime() - t : t - e.GetMaxTime();
      d = a < b ? a : b;
    }
    if (!found || d < bestDistance) {
      found = true;
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

TEventIterator TBus::GetFirstEventI() {
  TEventIterator best;
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e = it.Current()->GetFirstEventI();
    if (e.Valid() && (!best.Valid() || e.GetMinTime() < best.GetMinTime())) best = e;
  }
  return best;
}

TEventIterator TBus::GetLastEventI() { return GetLastEvent(); }

TEventIterator TBus::GetLastEvent() {
  TEventIterator best;
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e = it.Current()->GetLastEvent();
    // The last event is judged by maximum time, whereas GetFirstEventI judges by minimum time;
    // with wide events the two orders can differ.
    if (e.Valid() && (!best.Valid() || e.GetMaxTime() > best.GetMaxTime())) best = e;
  }
  return best;
}

double TBus::GetLastEventTime() {
  TEventIterator e = GetLastEvent();
  return e.Valid() ? e.GetMaxTime() : 0.0;
}

// ---------------------------------------------------------------------------
// Forwarded row operations

void TBus::InsertNewSegment(int x, int y) {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) it.Current()->InsertNewSegment(x, y);
  Invalidate(nullptr, -1, -1);
  // A slanted edge reaches to both sides of x, so the repainted strip is widened by the slant.
  const int slant = GetDiagramStyle()->PixelSlant;
  PaintAffectors(nullptr, x - slant, x + slant);
}

void TBus::SetVisibleI(double t) {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) it.Current()->SetVisibleI(t);
}

void TBus::PaintAffectors(TSignalObj* from, int x0, int x1) {
  Invalidate(this, -1, -1);
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TSignal* m = it.Current();
    // A null from matches no member, so all of them are repainted.
    if (static_cast<TSignalObj*>(m) == from) continue;
    m->Invalidate(this, x0, x1);
  }
}

void TBus::ClearRedEvents() {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) it.Current()->ClearRedEvents();
}

void TBus::DeleteSegment(double t0, double t1) {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) DeleteSegmentOfBus(*it.Current(), t0, t1);
}

void TBus::AddNeededObjects(TParmList*, TParmDataList*, TSigObjList*) {
  // The members' records carry their events' parameters.
}

void TBus::SetDelayRule(TEventIterator& e, TDelayRule rule) {
  // The rule goes to every member edge that coincides with e's minimum time, not just to e;
  // members without an edge there are left alone.
  const double t = e.GetMinTime();
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator m;
    if (MemberEdgeAt(it.Current(), t, m)) m.SetDelayRule(rule);
  }
}

// ---------------------------------------------------------------------------
// Values

void TBus::GetStateAtTime(double t, TStateVector& v) {
  // Member i fills bit i. The loop ends with the shorter side, so bits beyond the last member keep
  // what they held.
  int i = 0;
  for (TSigIterator it(Members); it.NotAtTail() && i < v.GetLength(); it.PostInc(), ++i)
    v.SetBit(i, it.Current()->GetStateAtTime(t));
}

TBusDrawState TBus::GetDrawState(double t) {
  const int n = GetBusSize();
  if (n == 0) return kBusDrawNormal;
  TStateVector v(n);
  GetStateAtTime(t, v);
  return v.GetDrawState();
}

void TBus::SetStateAtTime(TEventIterator& seg, TStateVector& v) {
  // Both ends of the segment are fixed before any member is edited, because the edits may change
  // the very events these cursors stand on.
  const double end = seg.GetMinTime();
  TEventIterator prev;
  // The start is the previous edge of the whole bus, not of each member. With edges at 10 and 30
  // on one member and 20 and 30 on another, the segment ending at 30 starts at 20, and the first
  // member keeps its state from 10 to 20.
  GetPrevEvent(seg, prev);
  const double start = prev.Valid() ? prev.GetMinTime() : 0.0;
  int i = 0;
  for (TSigIterator it(Members); it.NotAtTail() && i < v.GetLength(); it.PostInc(), ++i)
    SetSegmentState(*it.Current(), start, end, v.GetBit(i));
}

void TBus::ChangeSegmentState(char state, TEventIterator& seg) {
  if (state == 'E') return;  // the Bus State dialog edits the value
  TStateVector v(state, GetBusSize());
  SetStateAtTime(seg, v);
  // The null row makes every member repaint along with the bus, since the edit may have touched
  // them all.
  PaintAffectors(nullptr, -1, -1);
  SimulateIfNecessary();
}

void TBus::SectionAdd(double t, const TStateVector& v) {
  int i = 0;
  for (TSigIterator it(Members); it.NotAtTail() && i < v.GetLength(); it.PostInc(), ++i)
    it.Current()->AddSingleBitEventNoDup(v.GetBit(i), t);
}

void TBus::AppendNewSegment(double t, char state) {
  TStateVector v(state, GetBusSize());
  SectionAdd(t, v);
  // The row repaints through the window instead of drawing outside a paint.
  Invalidate(nullptr, -1, -1);
  SimulateIfNecessary();
}

// ---------------------------------------------------------------------------
// Edge operations

bool TBus::MoveMinAllEdges(double oldTime, double newTime) {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e;
    // Members without an edge at oldTime stay as they are, and the method still answers true.
    if (!MemberEdgeAt(it.Current(), oldTime, e)) continue;
    TSmartEvent se(ActiveRowCursor(it.Current()), e);
    se.ShoveToMin(newTime);
  }
  return true;
}

bool TBus::MoveMaxAllEdges(double oldTime, double newTime) {
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    // MemberEdgeAt compares minimum times, so the test on the maximum is written out here.
    TEventIterator e = it.Current()->GetNearestEvent(oldTime);
    if (!e.Valid() || !IsReallyEqual(e.GetMaxTime(), oldTime)) continue;
    TSmartEvent se(ActiveRowCursor(it.Current()), e);
    se.ShoveToMax(newTime);
  }
  return true;
}

// Ties the member edges at t into a chain of zero delays, each from one edge to that of the next
// member having one there. Three such edges give two delays, first to second and second to third;
// fewer than two give none and the answer is true.
bool TBus::BindEventsIfBus(double t) {
  TSmartEvent chainEnd;
  bool haveEnd = false;
  std::vector<TDelay*> made;
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e;
    if (!MemberEdgeAt(it.Current(), t, e)) continue;
    TSmartEvent edge(ActiveRowCursor(it.Current()), e);
    if (!haveEnd) {
      chainEnd = edge;
      haveEnd = true;
      continue;
    }
    auto* d = new TDelay(chainEnd, edge);
    d->AddToEventParmLists();
    // The loop test runs with the delay already on its edges' lists but before it joins the
    // diagram's parameter list, so a refused delay needs no more than DiscardDelay.
    if (d->FormsDelayLoopStart()) {
      DiscardDelay(d);
      // A failed bind leaves nothing behind: the delays this call made go
      // too, so that false means the edges are as they were.
      for (auto r = made.rbegin(); r != made.rend(); ++r) {
        // These earlier delays did join the diagram's list. They must leave it before they are
        // deleted, or it would keep dangling pointers.
        if (TParmList* parms = gActiveDiagram().parms) DetachNoDelete<TParm*>(*parms, *r);
        DiscardDelay(*r);
      }
      return false;
    }
    if (TParmList* parms = gActiveDiagram().parms) parms->Add(d);
    d->MakeZeroDelay();
    d->CalcTextLength();
    made.push_back(d);
    // The next delay starts from this edge, which makes a chain and not a star around the first
    // member.
    chainEnd = edge;
  }
  return true;
}

// Walks the members in the same order as BindEventsIfBus, so each pair of successive edges at t is
// a pair that a bind would have joined.
void TBus::UnbindEventsIfBus(double t) {
  TEventIterator previous;
  bool havePrevious = false;
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e;
    if (!MemberEdgeAt(it.Current(), t, e)) continue;
    if (havePrevious) {
      // A pair without a zero delay between its edges is passed over, and the walk goes on from
      // the later edge.
      if (TDelay* d = previous.GetZeroDelayTo(e)) {
        d->RemoveFromEventParmLists();
        if (TParmData* value = d->GetParmData()) {
          value->DetachInstance(d);
          value->RemIfNoInstances();
        }
        // The diagram's list lets go of the pointer before the delay is deleted.
        if (TParmList* parms = gActiveDiagram().parms) DetachNoDelete<TParm*>(*parms, d);
        delete d;
      }
    }
    previous = e;
    havePrevious = true;
  }
}

void TBus::AlignEventsIfBus(double t, bool useMin) {
  // The reach is set in pixels, so it covers more time the further the view is zoomed out.
  const double tolerance = PixelToTimeWidth(20);
  for (TSigIterator it(Members); it.NotAtTail(); it.PostInc()) {
    TEventIterator e = it.Current()->GetNearestEvent(t);
    if (!e.Valid()) continue;
    const double at = useMin ? e.GetMinTime() : e.GetMaxTime();
    // Both limits are exclusive. If 20 pixels are 5 time units and t is 100, an edge at 96 is
    // moved and one at 95 is not.
    if (!(at > t - tolerance && at < t + tolerance)) continue;
    TSmartEvent se(ActiveRowCursor(it.Current()), e);
    if (useMin)
      se.ShoveToMin(t);
    else
      se.ShoveToMax(t);
    // The edge's parameters are told only after the move, through the cursor that the smart event
    // holds.
    se.EventI.NotifyParms(nullptr);
  }
  // Runs once, after all members have been moved, and not after each single edge.
  UnkinkDiagram(true);
}
