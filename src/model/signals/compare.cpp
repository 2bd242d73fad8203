// Comparing a row's waveform with its reference row, and the cursors over
// the differences found.
#include <cstring>
#include <fstream>
#include <locale>
#include <string>

#include "model/parameters/parmtypes.h"
#include "model/signals/difference.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"

// Maps a state character to a static text, so the caller never frees the result. A character
// outside the list, including the '\0' of a TCompareStep that was not read yet, gives an empty
// text rather than null.
const char* ConvertStateToExState(char state) {
  switch (state) {
    case '0': return "0";
    case '1': return "1";
    case 'H': return "H";
    case 'L': return "L";
    case 'V': return "V";
    case 'X': return "X";
    case 'Z': return "Z";
    default: return "";
  }
}

// A side's own text counts for state 'V' alone, and then if it is not null; otherwise the state's
// letter is stored. So '1' with the text "abc" is kept as "1", and 'V' with "abc" as "abc".
TEventDifference::TEventDifference(double start, TSignalObj* startRow, double end, TSignalObj* endRow,
                                   char comparedState, char referenceState, const char* comparedText,
                                   const char* referenceText, TSignalObj* owner)
    : Start(start),
      StartRow(startRow),
      End(end),
      EndRow(endRow),
      ComparedText(comparedState == 'V' && comparedText ? comparedText : ConvertStateToExState(comparedState)),
      ReferenceText(referenceState == 'V' && referenceText ? referenceText : ConvertStateToExState(referenceState)),
      Owner(owner) {}

// ---------------------------------------------------------------------------
// The comparison

namespace {

// One segment of a waveform: the state and text that hold up to time. The start is not stored; it
// is the time of the segment read before it, or 0 for the first one.
struct TCompareStep {
  char state = '\0';
  TMyString text;
  double time = 0.0;
};

// Texts decide between two 'V' segments alone. Two '1' segments are equal whatever texts they
// carry.
bool Differ(const TCompareStep& x, const TCompareStep& y) {
  if (x.state != y.state) return true;
  return x.state == 'V' && !(x.text == y.text);
}

}  // namespace

// The differences belong to the list's row and are deleted here, before flush empties the list.
// DifferenceFilter may still stand on one of the removed elements, so it must be attached again
// before use, as Compare does through finish.
void TSignal::ClearDifferences() {
  for (DListElement<TEventDifference*>* e = Differences.head.next; e != &Differences.tail; e = e->next) delete e->item;
  Differences.flush(0);
}

// Merges the two event lists by time and records the stretches where the states differ; answers
// whether one was recorded. A clock row answers true at once and keeps its list as it is. A null
// reference empties the list and answers false.
bool TSignal::Compare(TSignalObj* reference) {
  // A clock's waveform follows from its formulas; there is nothing to mark.
  if (IsClockRow()) return true;
  ClearDifferences();
  bool recorded = false;
  // Each exit after ClearDifferences goes through here, since the filter has to be put on the new
  // list before it is used.
  auto finish = [&]() {
    DifferenceFilter.Attach(&Differences, fPosTolerance, fNegTolerance);
    return recorded;
  };
  // r1 and r2 name the rows whose edges bound the interval, and the filter later picks its
  // tolerance from them. x is this row's segment and y the reference's, whichever row supplies the
  // edges.
  auto record = [&](double s, TSignalObj* r1, double e, TSignalObj* r2, const TCompareStep& x, const TCompareStep& y) {
    Differences.addAtTail(new TEventDifference(s, r1, e, r2, x.state, y.state, x.text, y.text, this));
    recorded = true;
  };
  // Both rows' texts are rendered by this row, so that they compare alike.
  auto read = [&](TEventIterator& c, TCompareStep& p) {
    p.state = c.GetState();
    p.text = GetExState(&c, nullptr);
    p.time = c.GetMinTime();
    // The cursor is left one event beyond the segment in p, so Valid() after a read tells whether
    // another segment follows.
    c.GoNext();
  };

  TEventIterator a = GetFirstEventI();
  bool aMore = a.Valid();
  if (!reference) return finish();
  TSignalObj* const B = reference;
  TSignalObj* const A = this;
  TEventIterator b = B->GetFirstEventI();
  // A clock's edges never end.
  const bool bClock = B->IsClockRow();
  bool bMore = bClock || b.Valid();
  if (!bMore || !aMore) return finish();

  TCompareStep ca, cb, look;
  read(a, ca);
  aMore = a.Valid();
  read(b, cb);
  bMore = bClock || b.Valid();
  // Both first segments begin at 0, so a difference between them ends at the earlier of the two
  // edges. With '0' up to 50 here and '1' up to 30 in the reference, 0 to 30 is recorded.
  if (Differ(ca, cb)) {
    if (ca.time < cb.time) {
      record(0.0, B, ca.time, A, ca, cb);
    } else {
      record(0.0, A, cb.time, B, ca, cb);
    }
  } else if (ca.time > cb.time && !aMore && !bMore) {
    record(cb.time, A, ca.time, B, ca, cb);
  }

  // ca and cb are the segments last taken from this row and from the reference. Each pass reads on
  // in the row whose segment ends first and compares the new segment with the other row's current
  // one.
  for (;;) {
    if (!aMore && !bMore) break;
    if (!aMore && bClock && ca.time >= cb.time) break;
    if (ca.time == cb.time) {
      if (Differ(ca, cb)) record(ca.time, A, cb.time, B, ca, cb);
      bool stepB = true;
      if (aMore) {
        const double previous = ca.time;
        read(a, ca);
        aMore = a.Valid();
        // After a common edge normally this row alone moves on. With a common edge at 50 and this
        // row's next at 80, cb still ends at 50, so the next pass takes the last branch, reads the
        // reference's segment and compares the two from 50 on. The reference is stepped here too
        // if this row had nothing more or its next event has the same time.
        if (ca.time != previous) stepB = false;
      }
      if (bMore && stepB) {
        read(b, cb);
        bMore = bClock || b.Valid();
      }
    } else if (ca.time < cb.time) {
      // This row has ended first; what the reference still does after that is not recorded.
      if (!aMore) break;
      read(a, look);
      // look runs from ca.time to look.time, while cb holds up to cb.time, so the difference ends
      // at the earlier one. From 20 with cb.time 50, a look ending at 40 gives 20 to 40 with both
      // edges from this row; one ending at 70 gives 20 to 50, closed by the reference's edge.
      if (Differ(look, cb)) {
        if (look.time == ca.time || look.time < cb.time) {
          record(ca.time, A, look.time, A, look, cb);
        } else {
          record(ca.time, A, cb.time, B, look, cb);
        }
      }
      // The reference has no further event, so the part of look beyond its last edge is a
      // difference of its own, whatever the states are.
      if (look.time > cb.time && !bMore) record(cb.time, A, look.time, B, look, cb);
      ca = look;
    } else {
      if (bMore) {
        read(b, look);
        // For a clock bMore stays true, so the handling of a reference that has ended is never
        // entered for it.
        if (!bClock) bMore = b.Valid();
        if (Differ(ca, look)) {
          if (look.time == cb.time || look.time < ca.time) {
            record(cb.time, B, look.time, B, ca, look);
          } else {
            record(cb.time, B, ca.time, A, ca, look);
          }
        }
      }
      if (!bMore && !aMore) break;
      if (!bMore && aMore) {
        // The reference ends at its last event: every stretch of this row
        // after that differs.  Segments that end before it were compared
        // above and give no interval (nor one of negative width).
        const TCompareStep x = ca, y = look;
        double from = look.time, ta = ca.time;
        // With the reference's last event just read at 100, ca ending at 120 and further events at
        // 150 and 180, this records 100 to 120, 120 to 150 and 150 to 180, all with the same pair
        // of texts. aMore is taken before the cursor moves, which gives the last event's time one
        // more pass to be recorded.
        while (aMore) {
          if (ta > from) {
            record(from, A, ta, B, x, y);
            from = ta;
          }
          if (a.Valid()) ta = a.GetMinTime();
          aMore = a.Valid();
          if (a.Valid()) a.GoNext();
        }
      }
      cb = look;
    }
    // The branches do not all refresh these flags after reading, so they are taken from the
    // cursors again before the next pass tests them.
    aMore = a.Valid();
    bMore = bClock || b.Valid();
  }
  return finish();
}

// ---------------------------------------------------------------------------
// The filter over one row's differences

void TDifferenceFilterIterator::Attach(TDifferenceList* list, double positive, double negative) {
  fPositive = positive;
  fNegative = negative;
  fAttached = list;
  // A null list just marks the filter as detached. fList and fElement keep their values, so
  // IsValid still goes by them, while the two skip methods test fAttached and answer null.
  if (!list) return;
  fList = list;
  fElement = list->head.next;
  while (fElement != &fList->tail && !IsWideEnough(fElement->item)) fElement = fElement->next;
}

// The list has a sentinel at each end that holds no difference, so standing on head or tail counts
// as invalid.
bool TDifferenceFilterIterator::IsValid() const {
  return fList && fElement && fElement != &fList->head && fElement != &fList->tail;
}

// The start edge chooses the tolerance. Both edges from one row, or a start row of action type
// kActionCompare, call for the positive one, otherwise the negative one. With 5 and 2, an interval
// of width 3 is skipped in the first case and kept in the second. A width equal to the tolerance
// is kept.
bool TDifferenceFilterIterator::IsWideEnough(const TEventDifference* d) const {
  const double w = d->End - d->Start;
  if (d->StartRow == d->EndRow) return w >= fPositive;
  if (d->StartRow && d->StartRow->GetSignalActionType() == kActionCompare) return w >= fPositive;
  return w >= fNegative;
}

// With step false the filter stays where it is if that difference is wide enough, and otherwise
// moves forward to one that is. Once on the tail it cannot go on from here; DecSkipSmall can bring
// it back.
TEventDifference* TDifferenceFilterIterator::IncSkipSmall(bool step) {
  if (!fAttached || !IsValid() || (fList->head.next == &fList->tail)) return nullptr;
  if (step) fElement = fElement->next;
  while (fElement != &fList->tail && !IsWideEnough(fElement->item)) fElement = fElement->next;
  return Current();
}

TEventDifference* TDifferenceFilterIterator::DecSkipSmall(bool step) {
  // Unlike IncSkipSmall this accepts the tail as a starting point, so a filter that has run off
  // the end can step back onto its last wide enough difference.
  if (!fAttached || !fList || !fElement || fElement == &fList->head) return nullptr;
  if (step) fElement = fElement->prev;
  while (fElement != &fList->head && !IsWideEnough(fElement->item)) fElement = fElement->prev;
  return Current();
}

// Searches from the beginning, so it can also move backwards. A difference that ends exactly at t
// is not passed over.
TEventDifference* TDifferenceFilterIterator::QueueToTime(double t) {
  Rewind();
  while (IsValid() && Current()->End < t) IncSkipSmall(true);
  return Current();
}

// Moves forward only. With starts 10, 20 and 30 and t at 20, it stops at 20, or at 30 when strict.
// It also stops once AtLast holds, whatever that difference's start is, so callers must test Start
// themselves.
void TDifferenceFilterIterator::SetNextDifference(double t, bool strict) {
  while (IsValid() && !AtLast()) {
    const double s = Current()->Start;
    if (strict ? s > t : s >= t) return;
    IncSkipSmall(true);
  }
}

// The mirror image of SetNextDifference: from 30, with starts 10, 20 and 30 and t at 20, it stops
// at 20, or at 10 when strict. It may end on the first difference without meeting the condition.
void TDifferenceFilterIterator::SetPrevDifference(double t, bool strict) {
  while (IsValid() && !AtFirst()) {
    const double s = Current()->Start;
    if (strict ? s < t : s <= t) return;
    DecSkipSmall(true);
  }
}

// ---------------------------------------------------------------------------
// The walk over all compared rows

void TDifferencesIterator::Attach(TDifferenceFilterList* list) {
  // The walk begins at the first row's filter, which need not hold the earliest difference;
  // Restart looks for that one.
  fList = list;
  fElement = list ? list->head.next : nullptr;
}

// Null means the walk stands on no row. A filter that is returned may still have used up its
// differences, so its own IsValid has to be tested as well.
TDifferenceFilterIterator* TDifferencesIterator::GetCurrent() const {
  if (!fList || !fElement || fElement == &fList->tail || fElement == &fList->head) return nullptr;
  return fElement->item;
}

// Rewinds the filters that have differences and picks the one with the smallest start. The strict
// comparison leaves equal starts to the row that comes first in the list. If no filter is valid,
// the walk falls back to the first element, and on an empty list the answer is null.
TDifferenceFilterIterator* TDifferencesIterator::Restart() {
  if (!fList) return nullptr;
  DListElement<TDifferenceFilterIterator*>* best = nullptr;
  for (auto* e = fList->head.next; e != &fList->tail; e = e->next) {
    TDifferenceFilterIterator* f = e->item;
    if (f->ListEmpty()) continue;
    f->Rewind();
    f->IncSkipSmall(false);
    if (f->IsValid() && (!best || f->Current()->Start < best->item->Current()->Start)) best = e;
  }
  fElement = best ? best : fList->head.next;
  return GetCurrent();
}

// A merge step over the rows: the filters are moved forward to the current start t, and the one
// with the nearest following difference becomes current. Null means there is none, and fElement
// then stays where it was.
TDifferenceFilterIterator* TDifferencesIterator::IncSkipSmall() {
  TDifferenceFilterIterator* current = GetCurrent();
  if (!current || (fList->head.next == &fList->tail)) return nullptr;
  TEventDifference* const r = current->Current();
  if (!current->IsValid()) {
    // A filter that has run off its end steps back to its last wide enough difference, which
    // supplies the time to go on from.
    current->DecSkipSmall(true);
    if (!current->IsValid()) return nullptr;
  }
  const double t = current->Current()->Start;
  // A lower row's difference at the same start comes after r.
  auto below = [&](const TEventDifference* d) {
    return r && d != r && d->Start == t && r->Owner->TempPosition < d->Owner->TempPosition;
  };
  DListElement<TDifferenceFilterIterator*>* best = nullptr;
  double bestStart = 0.0;
  for (auto* e = fList->head.next; e != &fList->tail; e = e->next) {
    TDifferenceFilterIterator* f = e->item;
    if (f->ListEmpty()) continue;
    // The first, non-strict search can find another row's difference at the same start t, which is
    // next in order if that row lies below. If r starts at 50 in row 2, a difference at 50 in row
    // 5 is taken, but one in row 1 is passed over by the strict search.
    f->SetNextDifference(t, false);
    TEventDifference* d = f->Current();
    if (d && !below(d)) {
      f->SetNextDifference(t, true);
      d = f->Current();
    }
    // A row whose differences are used up has no candidate; the others
    // still may.
    if (!d) continue;
    // The start is tested again because SetNextDifference may have stopped on a last difference
    // that begins at or before t.
    const bool candidate = d->Start > t || below(d);
    if (candidate && (!best || d->Start < bestStart)) {
      best = e;
      bestStart = d->Start;
    }
  }
  if (!best) return nullptr;
  fElement = best;
  return GetCurrent();
}

// True once no filter stands on a difference, or when there are no rows. Standing on the last
// difference itself still gives false.
bool TDifferencesIterator::AtLastDifference() const {
  if (!fList || (fList->head.next == &fList->tail)) return true;
  for (auto* e = fList->head.next; e != &fList->tail; e = e->next)
    if (e->item->IsValid()) return false;
  return true;
}

// ---------------------------------------------------------------------------
// The clocked filter

namespace {

// Only these levels name edges; any other text would match none, and the
// search over a clock's endless edges would never return.
bool IsEdgeLevel(const char* level) {
  return level && (std::strcmp(level, "pos") == 0 || std::strcmp(level, "neg") == 0 || std::strcmp(level, "both") == 0);
}

// Only a direct change between '0' and '1' is an edge; one from or to 'X' or 'V' is not. level
// must not be null.
bool EdgeMatchesLevel(const char* level, char before, char after) {
  const bool rising = before == '0' && after == '1';
  const bool falling = before == '1' && after == '0';
  if (std::strcmp(level, "pos") == 0) return rising;
  if (std::strcmp(level, "neg") == 0) return falling;
  return std::strcmp(level, "both") == 0 && (rising || falling);
}

// Deletes the difference and its element; answers the element after it.
DListElement<TEventDifference*>* UnlinkDifference(DListElement<TEventDifference*>* e) {
  // The neighbours are joined before anything is deleted. e must be a real element, never head or
  // tail, and must not be used afterwards.
  DListElement<TEventDifference*>* after = e->next;
  e->prev->next = after;
  after->prev = e->prev;
  delete e->item;
  delete e;
  return after;
}

bool Between(double x, double a, double b) {
  return (x > a || IsReallyEqual(x, a)) && (x < b || IsReallyEqual(x, b));
}

}  // namespace

// Finds the next edge of the wanted kind and gives its time span, less 1.0, in previous and
// trigger. The cursor is left on the event after the edge, so repeated calls walk through the
// clock. On false the two times may already have been overwritten.
bool TSignal::GetNextClockTrigger(TSignalObj* clock, TEventIterator& clockCursor, TEventIterator&, double& previous,
                                  double& trigger, const char* edgeLevel) {
  if (!clock || !IsEdgeLevel(edgeLevel)) return false;
  if (clock->IsClockRow()) {
    // A clock's edges never end, and every other one is rising or falling.
    for (;;) {
      if (!clockCursor.Valid()) return false;
      // The state before the edge belongs to the event whose times bound the edge, so they are
      // read before the cursor moves. An event from 100 to 104 gives 99 and 103.
      previous = clockCursor.GetMinTime() - 1.0;
      trigger = clockCursor.GetMaxTime() - 1.0;
      const char before = clockCursor.GetState();
      clockCursor.GoNext();
      if (!clockCursor.Valid()) return false;
      if (EdgeMatchesLevel(edgeLevel, before, clockCursor.GetState())) return true;
    }
  }
  for (;;) {
    if (!clockCursor.Valid()) return false;
    const double t = clockCursor.GetMinTime();
    const char before = clockCursor.GetState();
    clockCursor.GoNext();
    if (!clockCursor.Valid()) continue;
    const char after = clockCursor.GetState();
    if (EdgeMatchesLevel(edgeLevel, before, after)) {
      previous = trigger = t - 1.0;
      return true;
    }
    // No direct edge here, so the following event is looked at as well. '0' up to 100, 'X' up to
    // 110 and then '1' is one rising edge, with previous 99 and trigger 109.
    trigger = clockCursor.GetMinTime();
    clockCursor.GoNext();
    if (!clockCursor.Valid()) continue;
    const char next = clockCursor.GetState();
    if (after == 'X') {
      // One 'X' event inside the transition: the edge runs from the event
      // before it to the 'X' event.
      if (EdgeMatchesLevel(edgeLevel, before, next)) {
        previous = t - 1.0;
        trigger = trigger - 1.0;
        return true;
      }
      continue;
    }
    // Takes back the second step, so that the change from after to next is examined on the
    // following pass.
    clockCursor.GoPrev();
  }
}

// Reduces the recorded differences to the parts near the clock's edges, working on the list in
// place: intervals away from the edges are deleted, the others trimmed, and one that reaches two
// windows is split. Triggers are taken in rising time, so the list must be in order of start. A
// null clock or an unknown edge level leaves list and filter untouched.
void TSignal::ClockedCompareFilter(TSignalObj* clock, const char* edgeLevel) {
  if (!clock || !IsEdgeLevel(edgeLevel)) return;
  const double w6 = TFixTime("6").GetValue();
  const double neg = fNegTolerance;
  const double pos = fPosTolerance;
  double P = 0.0;
  // This lies below s - neg for a difference starting at 0 or later, so the first one always
  // fetches a trigger.
  double T = -1.0 - neg;
  TEventIterator trigger = clock->GetFirstEventI();
  TEventIterator signalCursor = GetFirstEventI();
  auto next = [&]() { return GetNextClockTrigger(clock, trigger, signalCursor, P, T, edgeLevel); };
  // True if the interval meets the window from P - neg to T + pos. For an edge at 99 with neg 2
  // and pos 3 the window is 97 to 102: 101 to 120 meets it, 103 to 120 does not. The last two
  // tests catch an interval such as 50 to 200 that covers the whole window.
  auto touches = [&](double s, double e) {
    return Between(s, P - neg, T + pos) || Between(e, P - neg, T + pos) || Between(T, s, e) || Between(P, s, e);
  };
  // Deletes from e to the end of the list; the loop relies on the tail's next pointing to itself.
  auto removeFrom = [](DListElement<TEventDifference*>* e) {
    while (e->next != e) e = UnlinkDifference(e);
  };
  // The windows have already applied the tolerances, so the filter gets zeros and does not drop
  // trimmed intervals as too narrow. Attaching comes last because the element it stood on may be
  // gone.
  auto finish = [&]() { DifferenceFilter.Attach(&Differences, 0.0, 0.0); };

  DListElement<TEventDifference*>* e = Differences.head.next;
  while (e != &Differences.tail) {
    TEventDifference* d = e->item;
    const double s = d->Start, end = d->End;
    bool more = true;
    while (T < s - neg && (more = next())) {
    }
    // The clock has no further edge, so this difference and those after it belong to no window.
    if (!more) {
      removeFrom(e);
      return finish();
    }
    if (!touches(s, end)) {
      e = UnlinkDifference(e);
      continue;
    }
    // When both tolerances together are narrower than w6, the window is w6 / 2 to either side of
    // the edge, so an interval trimmed to it can keep some width even with tolerances of zero.
    // Otherwise, with tolerances of 10 and an edge at 99, 50 to 200 becomes 89 to 109.
    if (pos + neg < w6) {
      if (d->Start < P - w6 / 2) d->Start = P - w6 / 2;
      if (d->End > T + w6 / 2) d->End = T + w6 / 2;
    } else {
      if (d->Start < P - neg) d->Start = P - neg;
      if (d->End > T + pos) d->End = T + pos;
    }
    const double keptP = P, keptT = T;
    if (!next()) {
      removeFrom(e->next);
      return finish();
    }
    if (touches(s, end)) {
      // The interval reaches into the next window too: a copy of it is
      // trimmed to that one next.
      auto* copy = new TEventDifference(*d);
      // d has been trimmed by now, so the copy gets the original bounds back. It is linked right
      // after e and is the next element the loop handles, with the new P and T.
      copy->Start = s;
      copy->End = end;
      auto* link = new DListElement<TEventDifference*>();
      link->item = copy;
      link->prev = e;
      link->next = e->next;
      e->next->prev = link;
      e->next = link;
    } else {
      // The next window does not concern this interval, but the current one may concern the next
      // difference, so the trigger is taken back. The cursor goes first, because the comparison
      // needs P and T of the trigger being undone.
      trigger.GoPrev();
      if (!IsReallyEqual(P, T)) trigger.GoPrev();
      P = keptP;
      T = keptT;
    }
    e = e->next;
  }
  finish();
}

// ---------------------------------------------------------------------------
// The walk over all compared rows, backwards and by row

TDifferenceFilterIterator* TDifferencesIterator::DecSkipSmall() {
  TDifferenceFilterIterator* current = GetCurrent();
  if (!current || (fList->head.next == &fList->tail)) return nullptr;
  TEventDifference* const r = current->Current();
  if (!current->IsValid()) {
    current->DecSkipSmall(true);
    if (!current->IsValid()) return nullptr;
  }
  const double t = current->Current()->Start;
  // A higher row's difference at the same start comes before r.
  auto above = [&](const TEventDifference* d) {
    // The reverse of the order in IncSkipSmall: going back from row 5 at 50, a difference at 50 in
    // row 2 comes before earlier starts.
    return r && d != r && d->Start == t && d->Owner->TempPosition < r->Owner->TempPosition;
  };
  DListElement<TDifferenceFilterIterator*>* best = nullptr;
  double bestStart = 0.0;
  for (auto* e = fList->tail.prev; e != &fList->head; e = e->prev) {
    TDifferenceFilterIterator* f = e->item;
    if (f->ListEmpty()) continue;
    if (!f->IsValid()) break;
    f->SetPrevDifference(t, false);
    if (!f->IsValid()) break;
    TEventDifference* d = f->Current();
    if (!above(d)) {
      f->SetPrevDifference(t, true);
      d = f->Current();
      if (!d) break;
    }
    const bool candidate = d->Start < t || above(d);
    // From the last row up: between equal starts the lower row, met first.
    if (candidate && (best ? d->Start > bestStart : d->Start >= bestStart)) {
      best = e;
      bestStart = d->Start;
    }
  }
  // Unlike IncSkipSmall, this answers the current filter when nothing earlier is found, so a
  // result that is not null does not prove that the walk moved.
  if (best) fElement = best;
  return GetCurrent();
}

// Lets Restart find the first difference and compares it with the present position. Restart moves
// both the walk and the current filter, so the two are noted before and put back afterwards.
bool TDifferencesIterator::AtFirstDifference() {
  TDifferenceFilterIterator* current = GetCurrent();
  if (!current) return false;
  DListElement<TDifferenceFilterIterator*>* const was = fElement;
  DListElement<TEventDifference*>* const on = current->GetElement();
  TDifferenceFilterIterator* first = Restart();
  const bool atFirst = first == current && current->GetElement() == on;
  fElement = was;
  current->SetElement(on);
  return atFirst;
}

// Puts the walk on the given row and its filter on the difference that starts at t, or, without
// byStart, on the last one that ended by t. With ends at 20 and 40, t at 30 steps back to the
// first and t at 40 stays on the second. Times are compared exactly; without a matching start the
// filter runs to its end.
void TDifferencesIterator::SetDifference(TSigObjIterator& row, double t, bool byStart) {
  if (!fList) return;
  TSignalObj* const wanted = row.GetList() && row.NotAtTail() ? row.Current() : nullptr;
  if (!wanted) return;
  DListElement<TDifferenceFilterIterator*>* found = nullptr;
  for (auto* e = fList->head.next; e != &fList->tail; e = e->next) {
    e->item->Rewind();
    // A row is recognised by the owner of its first wide enough difference, so a row without one
    // is not found and the walk keeps its place.
    if (e->item->IsValid() && e->item->Current()->Owner == wanted) {
      found = e;
      break;
    }
  }
  if (!found) return;
  fElement = found;
  TDifferenceFilterIterator* f = found->item;
  while (f->IsValid()) {
    const TEventDifference* d = f->Current();
    if (!byStart && t < d->End) {
      f->DecSkipSmall(true);
      return;
    }
    if ((byStart && t == d->Start) || (!byStart && t == d->End)) return;
    f->IncSkipSmall(true);
  }
}

void TDifferencesIterator::Dump(const char* fileName) {
  if (!fileName) return;
  std::ofstream out(fileName, std::ios::app);
  if (!out) return;
  // The classic locale keeps the numbers free of the digit grouping and decimal comma a global
  // locale might bring.
  out.imbue(std::locale::classic());
  int number = 1;
  if (fList)
    for (auto* e = fList->head.next; e != &fList->tail; e = e->next, ++number) {
      TDifferenceFilterIterator* f = e->item;
      out << number << ".) ";
      if (!f || !f->IsAttached()) {
        out << "Error: Invalid TDifferenceFilterIterator!";
      } else if (!f->IsValid()) {
        out << "End of List (no more differences)";
      } else {
        // The listing starts at the filter's present position, not at the row's first difference,
        // and the position is restored so that dumping does not move the walk.
        DListElement<TEventDifference*>* const was = f->GetElement();
        for (TEventDifference* d = f->Current(); d; d = f->IncSkipSmall(true))
          out << "StartT=" << d->Start << " EndT=" << d->End << " <==> ";
        f->SetElement(was);
      }
      out << '\n';
    }
  out << std::string(49, '-') << '\n';
}
