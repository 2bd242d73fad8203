// The signal waveform: construction, appending, lookup, clearing, buses,
// values and radix changes.
#include <cstring>
#include <vector>

#include "core/numformat.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/bus.h"
#include "model/signals/naming.h"
#include "model/signals/radix.h"
#include "model/signals/remlists.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "platform/kvassert.h"

TMyString TSignal::AutoNamePrefix("SIG");

// ---------------------------------------------------------------------------
// Construction and destruction

TSignal::TSignal() {
  GridOptions.EventsPerLine = 1;
  DrawCursor.attach(Events);
  AutoCreateName(*this, AutoNamePrefix, 0);
}

TSignal::TSignal(const char* newName, char pendingState) : TSignalObj(newName) {
  GridOptions.EventsPerLine = 1;
  DrawCursor.attach(Events);
  PendingState = pendingState;
}

TSignal::~TSignal() {
  // No cursor of the row may outlive the sentinels it can stand on.
  DrawCursor = TEventIterator();
  Events.flush(1);
  ClearDifferences();
  // The list of containing buses gives its nodes back without deleting the
  // buses.
}

// ---------------------------------------------------------------------------
// Names

int TSignal::IsBadName(const char* text) const {
  if ((!text || !*text) && Events.isEmpty()) return 0;  // a spacer
  return TNamedObj::IsBadName(text);
}

bool TSignal::NameAlreadyUsed(const char* text) const {
  if (!text || !*text) return false;  // spacers may repeat
  return TSignalObj::NameAlreadyUsed(text);
}

// ---------------------------------------------------------------------------
// Appending

void TSignal::AddSingleBitEvent(char state, double t) { Events.AddSmallEvent(state, t, nullptr, 1); }

void TSignal::AddSmallEvent(char state, double t, const char* exState, unsigned driven) {
  Events.AddSmallEvent(state, t, exState, driven);
}

void TSignal::AddBigEvent(char state, double minTime, double maxTime, const char* exState) {
  Events.AddBigEvent(state, minTime, maxTime, exState);
}

void TSignal::AddEvent(TFileEventInfo& info) { Events.AddEvent(info); }

void TSignal::AddRelativeSingleBitEvent(char state, double distance) {
  AddSingleBitEvent(state, GetLastEventTime() + distance);
}

void TSignal::AddSingleBitEventNoDup(char state, double t) {
  if (!Events.isEmpty()) {
    TEventIterator last = Events.peekTail();
    if (last.GetState() == state && state != 'V') {
      last.SetMinTimeIO(t);
      last.SetMaxTimeIO(t);
      return;
    }
  }
  AddSingleBitEvent(state, t);
}

void TSignal::AddSmallEventNoDup(char state, const char* exState, double t) {
  if (!Events.isEmpty()) {
    TEventIterator last = Events.peekTail();
    if (last.GetState() == state &&
        (state != 'V' || std::strcmp(last.GetExStateRaw(), exState ? exState : "") == 0)) {
      last.SetMinTimeIO(t);
      last.SetMaxTimeIO(t);
      return;
    }
  }
  AddSmallEvent(state, t, exState, 1);
}

// ---------------------------------------------------------------------------
// Lookup

TEventIterator TSignal::GetFirstEventI() {
  // A clock made without its edge blocks (a script's new clock before it is
  // set up) has no events to walk: an unattached cursor ends every walk.
  if (!IsOk()) return TEventIterator();
  return Events.peekHead();
}

TEventIterator* TSignal::GetLastEventPtr() { return new TEventIterator(Events.peekTail()); }

double TSignal::GetLastEventTime() {
  if (Events.isEmpty()) return 0.0;
  return Events.peekTail().GetMaxTime();
}

TEventIterator TSignal::GetEventI(long long n) {
  TEventIterator it = GetFirstEventI();
  // A signal has no event before its first; a clock's edges go on both ways.
  if (n < 0 && !IsClock()) return TEventIterator(Events, &Events.tail, 0);
  it.AdvanceBy(n);
  return it;
}

void TSignal::GetPrevEvent(TEventIterator it, TEventIterator& out) {
  out = it;
  out.GoPrev();
}

void TSignal::GetNextEvent(TEventIterator it, TEventIterator& out) {
  out = it;
  out.GoNext();
}

bool TSignal::GetNextEvent(double t, TEventIterator& out) {
  out = Events.peekHead();
  // The first event whose maximum is after t, then on to the first whose
  // minimum is.
  out.MoveIteratorAfterTime(t);
  while (out.Valid() && !(out.GetMinTime() > t)) out.GoNext();
  return out.Valid();
}

bool TSignal::GetNextEventMax(double t, TEventIterator& out) {
  out = Events.peekHead();
  out.MoveIteratorAfterTime(t);
  return out.Valid();
}

char TSignal::GetStateAtTime(double t) {
  TEventIterator it = Events.peekHead();
  it.MoveIteratorToOrAfterTime(t);
  if (!it.Valid()) return 'U';
  return it.GetMinTime() >= t ? it.GetState() : 'X';
}

void TSignal::GetStateAtTime(double t, char* state, const char** exState) {
  TEventIterator it = Events.peekHead();
  it.MoveIteratorToOrAfterTime(t);
  if (state) {
    state[0] = it.Valid() ? it.GetState() : 'U';
    state[1] = '\0';
  }
  if (exState) *exState = nullptr;
}

TEventIterator TSignal::GetNearestEvent(double t) {
  if (Events.isEmpty()) return TEventIterator();
  if (t >= GetLastEventTime()) return Events.peekTail();
  TEventIterator n = Events.peekHead();
  n.MoveIteratorAfterTime(t);
  if (t > n.GetMinTime()) return n;  // inside n's window
  TEventIterator p(n);
  p.GoPrev();
  if (!p.Valid()) return n;
  return (n.GetMinTime() - t) < (t - p.GetMaxTime()) ? n : p;
}

TEventIterator TSignal::OwnsEvent(const TEventIterator& target) {
  TEventIterator it = Events.peekHead();
  while (it.Valid() && !(it == target)) it.GoNext();
  return it;
}

void TSignal::SetVisibleI(double t) {
  if (Events.isEmpty()) {
    DrawCursor.attach(Events);
    return;
  }
  if (DrawCursor.IsAttachedTo() != &Events || !DrawCursor.NotAtTail())
    DrawCursor = Events.peekTail();
  else if (!DrawCursor.NotAtHead())
    DrawCursor = Events.peekHead();
  // Back while the event before still ends at or after t ...
  for (;;) {
    DrawCursor.GoPrev();
    if (!(DrawCursor.Valid() && DrawCursor.GetMaxTime() >= t)) {
      DrawCursor.GoNext();
      break;
    }
  }
  // ... or on while the event ends before t.
  while (DrawCursor.Valid() && DrawCursor.GetMaxTime() < t) DrawCursor.GoNext();
}

// ---------------------------------------------------------------------------
// Clearing

void TSignal::ClearEvents() {
  Events.flush(1);
  DrawCursor.attach(Events);
}

void TSignal::ClearEventsAndAttachments() {
  for (TEventIterator it = Events.peekHead(); it.Valid(); it.GoNext()) {
    it.RemoveAttachedParms();
    it.RemoveAttached();
  }
  ClearEvents();
}

void TSignal::ClearRedEvents() {
  TEventIterator e = Events.peekHead();
  if (!e.Valid()) return;
  char s = e.GetState();
  ISignalHost& host = GetSignalHost();
  for (e.GoNext(); e.Valid(); e.GoNext()) {
    char state = e.GetState();
    if (state == s && s != 'V') {
      // The event before e closes the same state: its segment joins e's.
      TEventIterator before(e);
      before.GoPrev();
      host.RemoveEventForUndo(*this, before);
    } else {
      s = state;
    }
  }
}

// ---------------------------------------------------------------------------
// Buses

void TSignal::DetachContainerBus(TBus* bus) { DetachNoDelete(ContainingBuses, bus); }

void TSignal::AddTo(TBus* bus) {
  AddContainerBus(bus);
  GetSignalHost().AddSignalToBus(bus, this);
}

// The row leaves its list into the current removal, with everything that
// hangs on it: the samples ending on it, the parameters and attachables on
// its edges and the attachables fixed to the row.  The buses that held it
// let it go and are not given it back by Undelete.
void TSignal::Rem(TSigObjIterator& it) {
  RemSignalObj(*this);
  if (TSigObjList* rows = it.GetSigList()) rows->RemoveHash(this);
  const bool whole = it.Current() == this;
  for (TEventIterator e = GetFirstEventI(); e.Valid() && e.HasMoreUsefulEvents(); e.GoNext()) {
    if (whole) {
      e.RemoveAttachedParms();
      e.RemoveAttached();
    } else {
      e.RemoveAttachedParms(it);
      e.RemoveAttached(it);
    }
  }
  RemoveAttachedTo(this);
  // A bus left without members removes itself; take the list first, since
  // the bus may change it.
  std::vector<TBus*> buses;
  for (DListIterator<TBus*> b(ContainingBuses); b.NotAtTail(); b.PostInc()) buses.push_back(b.Current());
  ContainingBuses.flush(0);
  for (TBus* bus : buses) bus->DetachSignal(this);
  TSigObjIterator kept(it);
  kept.remove();
  RemSignals.Add(kept);
  if (!Hidden) GetRowsHost().GrowVerticalRange(-1);
}

void TSignal::PaintDependents(TSignalObj* skip, int x0, int x1) {
  ISignalHost& host = GetSignalHost();
  for (DListIterator<TBus*> it(ContainingBuses); it.NotAtTail(); it.PostInc()) {
    TBus* bus = it.Current();
    if (static_cast<void*>(bus) == static_cast<void*>(skip)) continue;
    host.InvalidateBusRow(bus, this, x0, x1);
  }
}

// ---------------------------------------------------------------------------
// Other operations

void TSignal::Scale(TUnit u) {
  for (TEventIterator it = Events.peekHead(); it.Valid(); it.GoNext()) it.Scale(u);
}

void TSignal::AddNeededObjects(TParmList* parms, TParmDataList* datas, TSigObjList*) {
  for (TEventIterator it = Events.peekHead(); it.Valid() && it.HasMoreUsefulEvents(); it.GoNext())
    it.AddNeededObjects(parms, datas);
  // A sample ends on the row rather than on one of its edges (an absolute
  // one has no edge at all), so no event's list holds it.
  for (auto* e = EndingSamples.head.next; e != &EndingSamples.tail; e = e->next) {
    e->item->AddNeededObjects(parms, datas);
    if (parms) parms->AddAtTailNoDup(e->item);
  }
}

void TSignal::CalcEventNumbers() {
  // Compact events take their numbers from their place in the row and keep
  // none: their blocks are stepped over whole, without a cursor.  Every save
  // and undo step numbers every row, and most rows hold nothing but compact
  // events.
  long long n = 0;
  for (IEventBlock* block = Events.head.next; block != &Events.tail; block = block->next) {
    if (block->IsSmallEventBlock()) {
      // A walk stands once on a block even when it is empty.
      const long long size = block->GetNumberOfEvents();
      n += size > 0 ? size : 1;
      continue;
    }
    for (TEventIterator it(Events, block, 0); it.Valid() && it.GetEventBlock() == block; it.GoNext())
      it.SetEventNumber(n++);
  }
}

bool TSignal::ResizeBitVectorIfNeeded(int oldBitSize, int size) {
  int capacity = oldBitSize > kInitialBitCapacity ? oldBitSize : kInitialBitCapacity;
  if (size <= capacity) return false;
  // The text itself grows when it is written; only the room is recorded,
  // so a bus width read from a file never makes the row allocate it.
  BitCapacity = size < 2147483647 ? size + 1 : size;
  return true;
}

bool TSignal::HasWaveformDifferences() {
  if (Differences.head.next == &Differences.tail) return false;
  return GetSignalHost().DifferencesLeftInView();
}

bool TSignal::ApplyRealThreshold(bool greatest) {
  if (GetRadixType() != RADIX_REAL) return false;
  bool found = false;
  double best = 0.0;
  TMyString bestText;
  for (TEventIterator it = Events.peekHead(); it.Valid(); it.GoNext()) {
    TMyString text = GetExState(&it, nullptr);
    if (!text.Len()) continue;
    double v = kv::ParseDouble(text);
    if (!found || (greatest ? v > best : v < best)) {
      found = true;
      best = v;
      bestText = text;
    }
  }
  if (!found) return false;
  Props.AddNoDup(greatest ? "HighVoltageThreshold" : "LowVoltageThreshold", bestText);
  return true;
}

bool TSignal::UpdateMaxRealValue() { return ApplyRealThreshold(true); }
bool TSignal::UpdateMinRealValue() { return ApplyRealThreshold(false); }

void TSignal::ConvertRadix(const char* fromRadix, const char* toRadix) {
  int width = GetBitSize();
  double low = 0.0, high = 0.0;
  if (::GetRadixType(fromRadix) == RADIX_REAL || ::GetRadixType(toRadix) == RADIX_REAL) {
    low = static_cast<float>(kv::ParseDouble(Props.GetValueOrDefault("LowVoltageThreshold")));
    high = static_cast<float>(kv::ParseDouble(Props.GetValueOrDefault("HighVoltageThreshold")));
  }
  bool unknown = (fromRadix && std::strcmp(fromRadix, "unknown") == 0) ||
                 (toRadix && std::strcmp(toRadix, "unknown") == 0);
  if (unknown) return;
  for (TEventIterator it = Events.peekHead(); it.Valid(); it.GoNext()) {
    TMyString value(it.GetExStateRaw());
    if (!value.Len()) continue;
    it.SetExStateRaw(ConvertExStateToRadix(value, fromRadix, toRadix, low, high, width));
  }
}

// ---------------------------------------------------------------------------
// The drawing of a signal row (the segment editing is in segedit.cpp).

void TSignal::Show(TGD& gd, double t0, double t1, TSigObjIterator& row) {
  GetRowsHost().ShowSignal(gd, *this, t0, t1, row);
}
void TSignal::ShowExtras(TGD& gd) { GetRowsHost().ShowSignalExtras(gd, *this); }
void TSignal::ShowExtras(TGD& gd, double t0, double t1, int) { GetRowsHost().ShowSignalExtras(gd, *this, t0, t1); }
