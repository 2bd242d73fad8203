/*
 * Copies a time block of rows into private lists and pastes it at other times. Init fills the row
 * list first, because parameters and attached objects are placed by looking up their copied rows
 * there. A paste checks the targets, notes what it would break, changes the waveforms, rebuilds
 * the parameters and attachments shifted by t - fStart, and removes the noted objects last. Sample
 * copies and their sources point at each other through Copy, which is how a pasted triggered
 * sample finds its pasted owner. Edges locked while delays are built are released at the end of
 * each run.
 */
#include "document/futdoc.h"

#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/sample.h"
#include "model/signals/clock.h"
#include "model/signals/remlists.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"

namespace {

// A cursor on the row in the list; at the list's end when it is not there.
TSigObjIterator CursorOn(TSigObjList& list, TSignalObj* row) {
  TSigObjIterator it(list);
  while (it.NotAtTail() && it.Current() != row) it.PreInc();
  return it;
}

// The row's first event at or after t, as an edge of the row cursor.
TSmartEvent EdgeAt(const TSigObjIterator& row, double t) {
  // The search starts one unit early so that an event exactly at t is found: for t = 500 it starts
  // from 499. With a row cursor at the tail EventI stays as constructed, and BuildBetween turns
  // such an edge down through Valid().
  TSmartEvent e;
  e.SignalI = row;
  if (row.NotAtTail() && row.Current()) row.Current()->GetNextEvent(t - 1.0, e.EventI);
  return e;
}

// Position of the row (or of the row copied from it) in the list; -1 when
// it has none.
int PositionOf(TSigObjList& list, TSignalObj* row) {
  // FindOriginal also matches a copy by the row it came from, so Init can pass the diagram's own
  // rows and get their places in fRows.
  TSigObjIterator it(list);
  if (!row || !list.FindOriginal(row, it)) return -1;
  return list.getPos(it.Current());
}

// Counts from 0 and stops at the tail when n is too large. A negative n would give the first row,
// so callers test PositionOf for -1 before they come here.
TSigObjIterator Nth(TSigObjList& list, int n) {
  TSigObjIterator it(list);
  for (int i = 0; i < n && it.NotAtTail(); ++i) it.PreInc();
  return it;
}

bool IsConstraintOrDelay(TParmType t) { return t == kParmDelay || t == kParmSetup || t == kParmHold; }

// What a copy takes over from the parameter it copies.
void TakeDisplaySettings(TParm* to, const TParm* from) {
  to->CustDispString = from->CustDispString;
  to->CustDispStringRTF = from->CustDispStringRTF;
  to->DisplayAs = from->DisplayAs;
  to->hidden = from->hidden;
  to->UserPlaced = from->UserPlaced;
  if (from->GetParmType() == kParmSetup || from->GetParmType() == kParmHold) to->OutArrows = from->OutArrows;
}

// Both edges on rows of the list.
bool EdgesOnRows(TSigObjList& list, const TParm* p) {
  return PositionOf(list, p->GetStartingEvent().GetSignal()) >= 0 &&
         PositionOf(list, p->GetEndingEvent().GetSignal()) >= 0;
}

// The flag is raised again however the operation ends.
struct TGridFlagOff {
  // The destructor sets true rather than an earlier value, so a nested guard would raise the flag
  // as soon as the inner scope ends.
  TGridFlagOff() { TParm::AddParmToGridWnd = false; }
  ~TGridFlagOff() { TParm::AddParmToGridWnd = true; }
};

}  // namespace

TFutureDocument::TFutureDocument() = default;

// Without a source the lists stay empty and the block runs from 0 to 0 until Init is called.
TFutureDocument::TFutureDocument(TSigObjList* source, double& start, double& end) {
  if (source) Init(*source, start, end);
}

TFutureDocument::~TFutureDocument() {
  fAttachables.flush(1);
  fRows.Flush(true);
  for (auto* e = fParms.head.next; e != &fParms.tail; e = e->next) {
    TParm* p = e->item;
    // A diagram sample must not keep pointing at a copy that goes.
    if (p->IsSample()) {
      auto* s = static_cast<TSample*>(p);
      // The link is cut only while the diagram sample still names this copy. After a paste it
      // names the pasted sample instead, and that link has to stay.
      if (s->Copy && s->Copy->Copy == s) s->Copy->Copy = nullptr;
    }
    TParmData* value = p->GetParmData();
    if (!value) continue;
    value->DetachInstance(p);
    // The samples' own values go with the list that owns them; only shared
    // diagram values may remove themselves here.
    if (!p->IsSample()) value->RemIfNoInstances();
  }
}

// An edge that is locked already is not remembered, so UnlockRemembered leaves earlier locks in
// place, and an edge shared by two delays is listed once.
void TFutureDocument::LockForDelay(TEventIterator& e) {
  if (!e.Valid() || e.IsEdgeLockedDirect()) return;
  e.SetEdgeLockedDirect(true);
  fLocked.push_back(e);
}

void TFutureDocument::UnlockRemembered() {
  for (auto it = fLocked.rbegin(); it != fLocked.rend(); ++it)
    if (it->Valid()) it->SetEdgeLockedDirect(false);
  // The same object serves many pastes; without this, the next one would unlock the old events
  // again.
  fLocked.clear();
}

// Gives null for an edge without an event and for other parameter types too. Both edges of a delay
// stay locked after the return, so each caller must run UnlockRemembered once its whole list is
// built. The new parameter shares p's value, so no second value is made for it.
TParm* TFutureDocument::BuildBetween(TParm* p, TSmartEvent& from, TSmartEvent& to) {
  if (!from.EventI.Valid() || !to.EventI.Valid() || from.EventI == to.EventI) return nullptr;
  TParm* made = nullptr;
  switch (p->GetParmType()) {
    case kParmDelay:
      LockForDelay(from.EventI);
      LockForDelay(to.EventI);
      made = new TDelay(from, to, p->GetParmData(), true);
      break;
    case kParmSetup: {
      auto* s = new TSetup(from, to, p->GetParmData(), true);
      s->Init();
      made = s;
      break;
    }
    case kParmHold: {
      auto* h = new THold(from, to, p->GetParmData(), true);
      h->Init();
      made = h;
      break;
    }
    default:
      break;
  }
  return made;
}

// The lists are added to, not emptied, so a second call would put its rows behind those of the
// first block.
void TFutureDocument::Init(TSigObjList& source, double& start, double& end) {
  TGridFlagOff gridOff;
  fStart = start;
  fEnd = end;

  for (TSigObjIterator it(source); it.NotAtTail(); it.PreInc()) {
    TSignalObj* row = it.Current();
    // A row that fails its own consistency test is left out rather than
    // copied half-made.
    if (!row || !row->IsOk() || row->IsBus() || row->IsSpacer()) continue;
    // A clock copy is built from the clock itself, while a plain signal starts empty and takes
    // only the events of the block. CopiedFrom is the link by which diagram rows are later matched
    // to their copies.
    if (TClock* clock = row->ToClock()) {
      auto* copy = new TClock(row->name, *clock, ' ');
      copy->CopiedFrom = row;
      fRows.Add(copy, true);
    } else if (TSignal* signal = row->ToSignal()) {
      auto* copy = new TSignal(row->name, ' ');
      copy->CopiedFrom = row;
      signal->CopyEventsBetween(copy, start, end);
      fRows.Add(copy, true);
    }
  }

  if (TParmList* parms = gActiveDiagram().parms) {
    for (auto* e = parms->head.next; e != &parms->tail; e = e->next) {
      TParm* p = e->item;
      const TParmType type = p->GetParmType();
      if (IsConstraintOrDelay(type)) {
        const double ts = p->GetStartingEvent().EventI.GetMinTime();
        const double te = p->GetEndingEvent().EventI.GetMinTime();
        // The block is open at its start and closed at its end: for 100 to 200, an edge at 100 is
        // left out and one at 200 is taken. Both edges must pass, and both must lie on copied
        // rows. The edges are then looked up again by time, since p's own events belong to the
        // diagram's rows.
        if (!(start < ts && ts <= end && start < te && te <= end) || !EdgesOnRows(fRows, p)) continue;
        TSmartEvent from = EdgeAt(Nth(fRows, PositionOf(fRows, p->GetStartingEvent().GetSignal())), ts);
        TSmartEvent to = EdgeAt(Nth(fRows, PositionOf(fRows, p->GetEndingEvent().GetSignal())), te);
        if (TParm* made = BuildBetween(p, from, to)) {
          fParms.addAtTail(made);
          TakeDisplaySettings(made, p);
        }
      } else if (type == kParmSample) {
        auto* sample = static_cast<TSample*>(p);
        // For a relative sample m is the distance from the trigger, otherwise it is the time
        // itself. In a block from 100 to 200, a trigger at 120 with m = 30 samples at 150 and is
        // copied; a trigger at 180 gives 210 and is passed over.
        const double m = p->GetMinResult();
        const int sampled = PositionOf(fRows, p->GetEndingEvent().GetSignal());
        if (sampled < 0) continue;
        TSmartEvent trigger;
        if (sample->IsRelative()) {
          const double tt = p->GetStartingEvent().EventI.GetMinTime();
          const int from = PositionOf(fRows, p->GetStartingEvent().GetSignal());
          if (from < 0 || !(start < tt + m && tt + m <= end && start < tt && tt <= end)) continue;
          trigger = EdgeAt(Nth(fRows, from), tt);
        } else if (!(start < m && m <= end)) {
          continue;
        }
        auto* copy = new TSample(sample->IsRelative(), 0.0, Nth(fRows, sampled), trigger, p->GetParmData(), false);
        // The link runs both ways so that a paste can go from the copy to the diagram's sample and
        // point that sample at the newest pasted one.
        sample->Copy = copy;
        copy->Copy = sample;
        fSampleValues.addAtTail(copy->GetParmData());
        fParms.addAtTail(copy);
        TakeDisplaySettings(copy, p);
        // Called once the copy is in fParms, so the samples it triggers follow their owner.
        // PasteSignals walks the list in order and needs the owner pasted first.
        sample->AddTriggeredParmsToList(&fParms, start, end);
      }
    }
  }

  if (TAttachableList* attachables = gActiveDiagram().attachables)
    attachables->CopyAttachablesToAnotherList(fRows, start, end, fAttachables, fRows, 0.0, false);
  UnlockRemembered();
}

int TFutureDocument::PasteSignals(TSigObjList& targets, double t, bool insert) {
  TGridFlagOff gridOff;
  TActiveDiagram& a = gActiveDiagram();
  if (targets.getItemsInContainer() != fRows.getItemsInContainer() || !a.scrSignals) return 0;
  // Every target must take what is pasted onto it: a clock only a clock.
  for (TSigObjIterator c(fRows), r(targets); c.NotAtTail() && r.NotAtTail(); c.PreInc(), r.PreInc())
    if (c.Current()->IsClockRow() != (r.Current() && r.Current()->IsClockRow()) || !r.Current()->ToSignal())
      return 0;
  TSigObjList& screen = *a.scrSignals;
  const double length = fEnd - fStart;
  // Carries block times to paste times: a block from 100 to 200 pasted at 500 gives d = 400, and
  // an edge at 150 lands at 550.
  const double d = t - fStart;
  // When inserting, the window has no end, because everything after t moves. When overwriting at
  // 500 with a length of 100, a time of 600 is inside, but not in the strict sense.
  auto inWindow = [&](double time, bool strict) {
    return strict ? time > t && (insert || time < t + length) : time >= t && (insert || time <= t + length);
  };
  auto onTarget = [&](TSignalObj* row) { return PositionOf(targets, row) >= 0; };

  // Parameters are only noted here and removed at the end; removing one during a walk over a.parms
  // would take away the element the loop stands on.
  TParmList parmsToRemove(false);
  TAttachableList attachablesToRemove;

  // Delays the paste would break: an edge inside the window, the other not
  // strictly inside it on a target.
  if (a.parms)
    for (auto* e = a.parms->head.next; e != &a.parms->tail; e = e->next) {
      TParm* p = e->item;
      if (p->GetParmType() != kParmDelay) continue;
      const TSmartEvent& s = p->GetStartingEvent();
      const TSmartEvent& f = p->GetEndingEvent();
      const double ts = s.EventI.GetMinTime(), te = f.EventI.GetMinTime();
      const bool sIn = inWindow(ts, false) && onTarget(s.GetSignal());
      const bool fIn = inWindow(te, false) && onTarget(f.GetSignal());
      if (!sIn && !fIn) continue;
      // Inserting at 500, a delay from 450 to 700 goes because its edges would move apart, while
      // one from 600 to 700 stays because both move together. An edge exactly at 500 also costs
      // the delay its place.
      const bool keep = inWindow(ts, true) && onTarget(s.GetSignal()) && inWindow(te, true) && onTarget(f.GetSignal());
      if (!keep) parmsToRemove.addAtTail(p);
    }

  for (TSigObjIterator c(fRows), r(targets); c.NotAtTail() && r.NotAtTail(); c.PreInc(), r.PreInc()) {
    // The cursor is wanted in the screen's list; a target that is not on the screen keeps its
    // cursor in the targets.
    TSigObjIterator target = CursorOn(screen, r.Current());
    if (!target.NotAtTail()) target = r;
    // Clocks are handed only times: the states come from the target clock's own fStart to fEnd,
    // and the copied clock merely holds the place in the row order.
    if (TClock* clock = r.Current()->ToClock()) {
      if (insert) {
        clock->ShoveEvents(t, length);
        clock->CopyExStates(fStart, fEnd, t, true);
      } else {
        clock->RemoveSegment(t, length, attachablesToRemove, parmsToRemove);
        clock->CopyExStates(fStart, fEnd, t, false);
      }
    } else if (TSignal* copied = c.Current()->ToSignal()) {
      copied->CopyEventsToAnotherSignal(target, fStart, fEnd, t, insert);
    }
  }

  // Samples at fixed times after the paste time move with the inserted
  // time, or go with what was overwritten.
  if (a.parms)
    for (auto* e = a.parms->head.next; e != &a.parms->tail; e = e->next) {
      TParm* p = e->item;
      if (p->GetParmType() != kParmSample || p->IsRelative()) continue;
      // A sample exactly at t stays put. Overwriting 100 units at 500 removes one at 600 and
      // leaves one at 601.
      const double m = p->GetMinResult();
      if (!(m > t) || !onTarget(p->GetEndingEvent().GetSignal())) continue;
      if (insert) {
        TParmData* value = p->GetParmData();
        TMyString minText, maxText;
        // Both limits are rewritten as computed numbers: a minimum of 700 with 100 inserted
        // becomes 800, and a formula there becomes a constant. The RTF texts are set along with
        // the plain ones so that the two agree.
        TFixTime(value->GetMinResult(true, 0.0) + length).StrValue(minText);
        TFixTime(value->GetMaxResult(true, 0.0) + length).StrValue(maxText);
        p->SetMinExprStr(minText);
        p->SetMaxExprStr(maxText);
        p->SetMinExprStrRTF(PlainToRTF(minText));
        p->SetMaxExprStrRTF(PlainToRTF(maxText));
      } else if (m <= t + length) {
        parmsToRemove.addAtTail(p);
      }
    }

  // Goes from a copied row to its index in fRows, then to the target at that index, then to that
  // row on the screen. If a step fails the cursor is not on a row, and callers or EdgeAt test for
  // that.
  auto targetRow = [&](TSignalObj* copiedRow) {
    const int i = PositionOf(fRows, copiedRow);
    if (i < 0) return TSigObjIterator();
    TSigObjIterator r = Nth(targets, i);
    return r.NotAtTail() ? CursorOn(screen, r.Current()) : TSigObjIterator();
  };
  for (auto* e = fParms.head.next; e != &fParms.tail; e = e->next) {
    TParm* p = e->item;
    TParm* made = nullptr;
    const TParmType type = p->GetParmType();
    if (type == kParmTriggeredSample) {
      auto* trig = static_cast<TTriggeredSample*>(p);
      TSample* copiedOwner = trig->GetOwner();
      // The copied owner's Copy is the diagram's sample, and that sample's Copy was turned to the
      // pasted owner earlier in this loop.
      TSample* newOwner = copiedOwner && copiedOwner->Copy ? copiedOwner->Copy->Copy : nullptr;
      TSigObjIterator row = targetRow(p->GetEndingEvent().GetSignal());
      if (!newOwner || !row.NotAtTail()) continue;
      // The time is passed as the distance from the owner: a triggered sample at 180 whose owner
      // samples at 150 gets 30, so it needs no shift by d.
      auto* pasted = new TTriggeredSample(newOwner, trig->GetTriggerType(),
                                          trig->GetMinSampleTime() - copiedOwner->GetMinSampleTime(), row);
      if (trig->GetTriggerType() == kTrigElse) newOwner->AddElseTriggeredSample(pasted);
      else newOwner->AddThenTriggeredSample(pasted);
      if (trig->Copy) trig->Copy->Copy = pasted;
      made = pasted;
    } else if (IsConstraintOrDelay(type)) {
      TSigObjIterator fromRow = targetRow(p->GetStartingEvent().GetSignal());
      TSigObjIterator toRow = targetRow(p->GetEndingEvent().GetSignal());
      // The edges can be looked up only now that the waveforms are pasted. If the row has no event
      // at the shifted time, EdgeAt takes the next later one.
      TSmartEvent from = EdgeAt(fromRow, p->GetStartingEvent().EventI.GetMinTime() + d);
      TSmartEvent to = EdgeAt(toRow, p->GetEndingEvent().EventI.GetMinTime() + d);
      made = BuildBetween(p, from, to);
    } else if (type == kParmSample) {
      auto* copy = static_cast<TSample*>(p);
      TSigObjIterator sampled = targetRow(p->GetEndingEvent().GetSignal());
      if (!sampled.NotAtTail()) continue;
      TSmartEvent trigger;
      if (copy->IsRelative())
        trigger = EdgeAt(targetRow(p->GetStartingEvent().GetSignal()), p->GetStartingEvent().EventI.GetMinTime() + d);
      auto* pasted = new TSample(copy->IsRelative(), d, sampled, trigger, copy->GetParmData(), true);
      if (copy->Copy) copy->Copy->Copy = pasted;
      made = pasted;
    }
    if (!made) continue;
    if (a.parms) a.parms->Add(made);
    made->AddToEventParmLists();
    made->ProcessParmWithoutRepaint();
    TakeDisplaySettings(made, p);
  }
  UnlockRemembered();

  if (a.attachables) fAttachables.CopyAttachablesToAnotherList(fRows, fStart, fEnd, *a.attachables, targets, d, true);

  if (a.parms)
    for (auto* e = parmsToRemove.head.next; e != &parmsToRemove.tail; e = e->next) {
      TParmIterator at(a.parms);
      // Each parameter is looked up anew, so one noted twice is not found the second time and is
      // passed over.
      if (at.FindFromStart(e->item)) e->item->Rem(at);
    }
  for (auto* e = attachablesToRemove.head.next; e != &attachablesToRemove.tail; e = e->next) RemAttachable(e->item);
  parmsToRemove.flush(0);
  attachablesToRemove.flush(0);
  return 1;
}

int TFutureDocument::PasteSignalsAsOneStep(TSigObjList& targets, const std::vector<double>& times, bool insert,
                                           const char* label) {
  // Times are used in the order given, each on the diagram as the paste before left it; when
  // inserting, a later time must allow for the length already added. The result counts the pastes
  // made, and no undo step is written when none was.
  int pasted = 0;
  for (double t : times) pasted += PasteSignals(targets, t, insert);
  if (pasted > 0) TimingDocSaveAction(label);
  return pasted;
}
