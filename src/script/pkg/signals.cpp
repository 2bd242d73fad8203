// Signals and buses (TSignalPtr, TBusPtr): the four ways import scripts
// build waveforms, and buses gathered from member signals.
#include <cstring>
#include <string>

#include "io/hdl/outputtime.h"
#include "io/hdl/rowwave.h"
#include "io/hdl/vhdstim.h"
#include "model/events/eventiterator.h"
#include "model/signals/bus.h"
#include "model/signals/naming.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "script/bindtypes.h"
#include "script/pkg/packages.h"
#include "script/qorhelp.h"

namespace {

// A future event shows the pending state from the time of the next call.
// A new signal has no pending state yet: its first call only sets one, so
// no event of state NUL is ever made.
void AddFutureEvent(TSignal* s, char state, double time) {
  if (s->HasEvents()) {
    TEventIterator last = s->GetLastEvent();
    if (last.GetMinTime() == time) {
      s->PendingState = state;
      return;
    }
    if (last.GetState() != s->PendingState) {
      if (s->PendingState) s->AddSingleBitEvent(s->PendingState, time);
    } else {
      last.SetMinTimeIO(time);
      last.SetMaxTimeIO(time);
    }
  } else if (s->PendingState) {
    s->AddSingleBitEvent(s->PendingState, time);
  }
  s->PendingState = state;
}

// One member of a bus takes its character of the states; a member beyond
// the end of the text keeps its pending state.
void AddFutureMemberEvent(TSignal* s, const char* states, std::size_t n, std::size_t i, double time) {
  if (s->HasEvents()) {
    TEventIterator last = s->GetLastEvent();
    if (last.GetMinTime() != time) {
      if (last.GetState() != s->PendingState) {
        if (s->PendingState) s->AddSingleBitEvent(s->PendingState, time);
      } else {
        last.SetMinTime(time);
        last.SetMaxTime(time);
      }
    }
  } else if (s->PendingState) {
    s->AddSingleBitEvent(s->PendingState, time);
  }
  if (i < n) s->PendingState = states[i];
}

// The row's segments up to the output end as the built-in writers replay
// them: first the time up to which they follow the row (the output end, or
// where a bound on the events taken cut them), then a time, a state and a
// value (empty unless the state is V) per segment.  A clock's edges never
// run out: without a bound of the caller's it is taken as far as the
// stimulus writers list one.  A delay selection (0 minimum, 1 typical, 2
// maximum, as a project's) puts each edge at that one time; without one an
// edge is unknown from its earliest to its latest time.  With everyEvent
// each event starts a segment, a repeat of the level before it included.
kvbind::TValues Segments(TSignal* s, double mostEvents, double delay, double everyEvent) {
  TRowWaveOptions options;
  options.end = GetLastOutputTime();
  if (delay == 0 || delay == 1 || delay == 2)
    options.model = delay == 0 ? TTimingModel::kMinOnly : delay == 2 ? TTimingModel::kMaxOnly : TTimingModel::kTypical;
  if (mostEvents >= 1) options.mostEvents = mostEvents < 1e15 ? static_cast<std::size_t>(mostEvents) : std::size_t{1} << 50;
  else if (s->IsClock()) options.mostEvents = kMostVhdClockEdges;
  const TRowWave wave = ReadRowWave(*s, options);
  kvbind::TValues v;
  v.Num(wave.cut ? wave.cutFrom : options.end);
  for (const TWaveSegment& seg : SegmentsOf(*s, wave, options.end, everyEvent != 0)) {
    v.Num(seg.from);
    v.Text(std::string(1, seg.state));
    v.Text(seg.value);
  }
  return v;
}

bool IsInout(TSignalObj* s) {
  const char* d = s->GetDirection();
  return std::strcmp(d, "inout") == 0 || std::strcmp(d, "persistent inout") == 0;
}

}  // namespace

void Register_TSignalPtr(kvbind::TRegistry& r) {
  const char* complete = "THIS, state,min,max,exState = 0,delayRule = DEFAULT,minUncertainty = 0,driven = 1,locked = 0";
  r.Package("TSignalPtr")
      .Def("GetName", "THIS", [](TSignal* s) -> const char* { return s->GetHashKey(); })
      .Def("SetRadix", "THIS, r", [](TSignal* s, const char* radix) { s->Radix = radix; })
      .Def("SetName", "THIS, name", [](TSignal* s, const char* name) { s->SetName(name); })
      .Def("AddFutureEvent", "THIS, state,time", &AddFutureEvent)
      .Def("AddSingleBitEvent", "THIS, state,time", [](TSignal* s, char c, double t) { s->AddSingleBitEvent(c, t); })
      .Def("AddRelativeSingleBitEvent", "THIS, state,time",
           [](TSignal* s, char c, double t) { s->AddRelativeSingleBitEvent(c, t); })
      .Def("AddSmallEvent", "THIS, state,time,exState",
           [](TSignal* s, char c, double t, const char* ex) { s->AddSmallEvent(c, t, ex, 1); })
      .Def("AddSingleBitEventNoDup", "THIS, state,time",
           [](TSignal* s, char c, double t) { s->AddSingleBitEventNoDup(c, t); })
      .Def("AddCompleteEvent", complete, &AddCompleteEvent)
      .Def("AddCompleteEventNoDup", complete, &AddCompleteEventNoDup)
      .Def("NewFirstEventI", "THIS",
           [](TSignal* s) { return kvbind::NewCursor<TEventIterator>(s->GetFirstEventI()); })
      .Def("GetSegments", "THIS, mostEvents = 0, delay = -1, everyEvent = 0", &Segments)
      .Def("GetVisibleIPtr", "THIS", [](TSignal* s) { return s->GetVisibleIPtr(); })
      .Def("GetPropList", "THIS", [](TSignal* s) { return &s->Props; })
      .Def("GetNegTolerance", "THIS", [](TSignal* s) { return s->GetNegTolerance(); })
      .Def("GetPosTolerance", "THIS", [](TSignal* s) { return s->GetPosTolerance(); })
      .Def("GetStateAtTime", "THIS, time",
           [](TSignal* s, double t) {
             // From the first event, the first whose latest time is not
             // before the time; X past the last one.
             TEventIterator it = s->GetFirstEventI();
             it.MoveIteratorToOrAfterTime(t);
             kvbind::TValues v;
             v.Text(std::string(1, it.Valid() ? it.GetState() : 'X'));
             return v;
           })
      .Def("GetExStateAtTime", "THIS, time",
           [](TSignal* s, double t) {
             const char* first = nullptr;
             const char* second = nullptr;
             s->GetExStateAtTime(t, &first, &second);
             kvbind::TValues v;
             if (first) v.Text(first);
             if (first && second) v.Text(second);
             return v;
           })
      .Def("ClearEvents", "THIS", [](TSignal* s) { s->ClearEvents(); })
      .Def("IsInoutSignal", "THIS", [](TSignal* s) { return IsInout(s); })
      .Def("SaveObjectsAttachedToSignal", "THIS", [](TSignal* s) { s->SaveObjectsAttachedToSignal(); })
      .Def("RestoreObjectsAttachedToSignal", "THIS", [](TSignal* s) { s->RestoreObjectsAttachedToSignal(); })
      .Def("GetRadix", "THIS", [](TSignal* s) { return s->GetRadix(); })
      .Def("ConvertRadix", "THIS, oldRadix,newRadix",
           [](TSignal* s, const char* from, const char* to) { s->ConvertRadix(from, to); })
      .Def("GetLastEventPtr", "THIS",
           [](TSignal* s) { return kvbind::NewCursor<TEventIterator>(s->GetLastEvent()); })
      .Def("IsFallingEdgeSensitive", "THIS", [](TSignal* s) { return s->IsFallingEdgeSensitive(); })
      .Def("IsRisingEdgeSensitive", "THIS", [](TSignal* s) { return s->IsRisingEdgeSensitive(); });
}

void Register_TBusPtr(kvbind::TRegistry& r) {
  r.Package("TBusPtr")
      .Def("GetName", "THIS", [](TBus* b) -> const char* { return b->GetHashKey(); })
      .Def("SetName", "THIS, name", [](TBus* b, const char* name) { b->SetName(name); })
      .Def("SetNameOrClosest", "THIS, name", [](TBus* b, const char* name) { return SetNameOrClosest(*b, name); })
      .Def("AddBusSignals", "THIS, signals,hide",
           [](TBus* b, TSigObjList* rows, bool hide) { AddBusSignals(b, rows, hide); })
      .Def("AddFutureBusEvent", "THIS, states,time",
           [](TBus* b, const char* states, double time) {
             const std::size_t n = std::strlen(states);
             std::size_t i = 0;
             for (auto* e = b->Members.head.next; e != &b->Members.tail; e = e->next, ++i)
               AddFutureMemberEvent(e->item, states, n, i, time);
           })
      .Def("GetPropList", "THIS", [](TBus* b) { return &b->Props; })
      .Def("GetBusSignals", "THIS", [](TBus* b) { return &b->Members; });
}
