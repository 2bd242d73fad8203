// The test-bench generator's cursors (TNextEventOnClockPtr,
// TSequenceVerificationPtr, TNextHDLEventPtr, TNextClockEventPtr).
//
// Scripts hand the HDL event walker a list of signals (a TSigListPtr) and
// get the row of each edge back as a cursor over that same list; the walker
// itself walks a row list of its own.  Each walker that has been given
// lists keeps, for the script's run, that row list and the cursor over the
// script's list.
#include <map>
#include <memory>
#include <string>

#include "io/hdl/hdlevents.h"
#include "io/nextonclock.h"
#include "model/parameters/constraint.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/timemarker.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "script/bindtypes.h"
#include "script/pkg/packages.h"
#include "testbench/seqverify.h"

namespace {

using TSigList = DList<TSignal*>;
using TSigIterator = DListIterator<TSignal*>;

struct TWalkRows {
  TNextHDLEvent* walker = nullptr;
  TSigObjList rows{false};
  TSigList* scriptList = nullptr;
  TSigIterator cursor;
  ~TWalkRows();
};

std::map<const TNextHDLEvent*, TWalkRows*>& Walks() {
  static auto* m = new std::map<const TNextHDLEvent*, TWalkRows*>;
  return *m;
}

TWalkRows::~TWalkRows() { Walks().erase(walker); }

// The rows of a walker, made on its first lists; they go when the script's
// run ends, with the walker.
TWalkRows& RowsOf(TNextHDLEvent* walker) {
  TWalkRows*& w = Walks()[walker];
  if (!w) {
    w = new TWalkRows;
    w->walker = walker;
    kvbind::RecordOwned(w, [](void* p) { delete static_cast<TWalkRows*>(p); }, kvbind::kOwnedCursor);
  }
  return *w;
}

void SetLists(TNextHDLEvent* h, TSigList* signals, DSList<TSample*>* samples, DList<TTimeMarker*>* markers,
              TParmList* parms) {
  TWalkRows& w = RowsOf(h);
  w.rows.flush(0);
  for (auto* e = signals->head.next; e != &signals->tail; e = e->next)
    if (e->item) w.rows.addAtTail(e->item);
  w.scriptList = signals;
  w.cursor = TSigIterator(signals);
  h->SetLists(&w.rows, samples, markers, parms);
}

void SetSignalList(TNextHDLEvent* h, TSigList* signals) { SetLists(h, signals, nullptr, nullptr, nullptr); }

// The kind code goes into the script's variable as an assignment would put
// it there: no other variable that shares its text changes.
double GetNextHDLEvent(TNextHDLEvent* h, double time, kvbind::TRawArg distinguisher, kvbind::TCall& call) {
  char kind[2] = {0, 0};
  const double next = h->GetNextHDLEvent(time, kind);
  call.SetArgumentText(distinguisher.index, std::string(1, kind[0] ? kind[0] : 'o'));
  return next;
}

// The cursor over the script's list on the row of the current edge: the
// element at the place the walker's own cursor has in its rows.
TSigIterator* GetCurrentEventSignal(TNextHDLEvent* h) {
  auto found = Walks().find(h);
  if (found == Walks().end() || !found->second->scriptList) return nullptr;
  TWalkRows& w = *found->second;
  TSigObjIterator* at = h->GetCurrentEventSignal();
  w.cursor.Restart();
  for (auto* e = w.rows.head.next; e != &w.rows.tail && w.cursor.NotAtTail(); e = e->next) {
    if (at && e == at->GetElement()) break;
    w.cursor.PreInc();
  }
  return &w.cursor;
}

TTimeConstraint* CurrentConstraint(TNextHDLEvent* h) {
  if (TSetup* s = h->GetCurrentSetup()) return s;
  return h->GetCurrentHold();
}

TEventIterator* GetFutureEvent(TNextHDLEvent* h) {
  std::unique_ptr<TEventIterator> next = h->GetFutureEvent();
  if (!next) return nullptr;
  TEventIterator* p = next.release();
  kvbind::RecordOwned(p, [](void* q) { delete static_cast<TEventIterator*>(q); }, kvbind::kOwnedCursor);
  return p;
}

// The verifier's signals as a signal list for the scripts' cursors: the
// verifier never changes once made, so one copy serves the script's run.
struct TVerifierSignals {
  const TSequenceVerification* verifier = nullptr;
  TSigList signals;
  ~TVerifierSignals();
};

std::map<const TSequenceVerification*, TVerifierSignals*>& VerifierSignals() {
  static auto* m = new std::map<const TSequenceVerification*, TVerifierSignals*>;
  return *m;
}

TVerifierSignals::~TVerifierSignals() { VerifierSignals().erase(verifier); }

TSigList* GetVerifierSignalList(TSequenceVerification* v) {
  TVerifierSignals*& s = VerifierSignals()[v];
  if (!s) {
    s = new TVerifierSignals;
    s->verifier = v;
    kvbind::RecordOwned(s, [](void* p) { delete static_cast<TVerifierSignals*>(p); }, kvbind::kOwnedCursor);
    TSigObjList* rows = v->GetSignalList();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (TSignal* signal = e->item ? e->item->ToSignal() : nullptr) s->signals.addAtTail(signal);
  }
  return &s->signals;
}

kvbind::TValues GetNextClockTrigger(TNextClockEvent* c) {
  int found = 0;
  const double t = c->GetNextClockTrigger(found);
  kvbind::TValues v;
  v.Num(found ? t : 0.0);
  v.Int(found ? 1 : 0);
  return v;
}

}  // namespace

void Register_TNextEventOnClockPtr(kvbind::TRegistry& r) {
  using W = TNextEventOnClock;
  r.Package("TNextEventOnClockPtr")
      .Def("SetLists", "THIS, sigList", [](W* w, TSigObjList* rows) { w->SetLists(rows); })
      .Def("GetCurrentSignalState", "THIS", [](W* w) { return w->GetCurrentSignalState(); })
      .Def("GetCurrentSignal", "THIS", [](W* w) { return w->GetCurrentSignal(); })
      .Def("NextSignal", "THIS", [](W* w) { w->NextSignal(); })
      .Def("AdvanceToNextClock", "THIS", [](W* w) { w->AdvanceToNextClock(); })
      .Def("GetClockTime", "THIS", [](W* w) { return w->GetClockTime(); })
      .Def("GetSampleClock", "THIS", [](W* w) { return w->GetSampleClock(); });
}

void Register_TSequenceVerificationPtr(kvbind::TRegistry& r) {
  using V = TSequenceVerification;
  // The operations that take a time by reference get a copy: the script's
  // variable never changes.
  r.Package("TSequenceVerificationPtr")
      .Def("GetExpectedSequenceInit", "THIS", [](V* v) { return v->GetExpectedSequenceInit(); })
      .Def("GetNumberOfCycles", "THIS", [](V* v) { return v->GetNumberOfCycles(); })
      .Def("GetSignalList", "THIS", &GetVerifierSignalList)
      .Def("GetNeedSequenceVerifier", "THIS", [](V* v) { return v->GetNeedSequenceVerifier(); })
      .Def("GetNumBitsInCycleState", "THIS", [](V* v) { return v->GetNumBitsInCycleState(); })
      .Def("GetCycleNumAtTime", "THIS, time", [](V* v, double t) { return v->GetCycleNumAtTime(t); })
      .Def("IsWithinCycleChange", "THIS, time", [](V* v, double t) { return v->IsWithinCycleChange(t); });
}

void Register_TNextHDLEventPtr(kvbind::TRegistry& r) {
  using H = TNextHDLEvent;
  r.Package("TNextHDLEventPtr")
      .Def("GetNextHDLEvent", "THIS, time,distinguisher", &GetNextHDLEvent)
      .Def("SetLists", "THIS, signalList, sampleList, markerList, timeConstraintList", &SetLists)
      .Def("SetSignalList", "THIS, signalList", &SetSignalList)
      .Def("GetCurrentEventSignal", "THIS", &GetCurrentEventSignal)
      .Def("GetCurrentMarker", "THIS", [](H* h) { return h->GetCurrentMarker(); })
      .Def("GetCurrentSample", "THIS", [](H* h) { return h->GetCurrentSample(); })
      .Def("GetCurrentSetup", "THIS",
           [](H* h) { return kvbind::As<TTimeConstraint, "TSetupPtr">{CurrentConstraint(h)}; })
      .Def("GetCurrentHold", "THIS",
           [](H* h) { return kvbind::As<TTimeConstraint, "THoldPtr">{CurrentConstraint(h)}; })
      .Def("GetCurrentEvent", "THIS", [](H* h) { return h->GetCurrentEvent(); })
      .Def("GetFutureEvent", "THIS", &GetFutureEvent);
}

void Register_TNextClockEventPtr(kvbind::TRegistry& r) {
  r.Package("TNextClockEventPtr")
      .Def("SetClock", "THIS, clkSignal,edge",
           [](TNextClockEvent* c, TSignalObj* row, const char* edge) { c->SetClock(row, edge); })
      .Def("GetNextClockTrigger", "THIS", &GetNextClockTrigger);
}
