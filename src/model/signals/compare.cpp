// Comparing a row's waveform with its reference row, and the cursors over
// the differences found.
#include "model/signals/difference.h"
#include "model/signals/tsignal.h"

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

struct TCompareStep {
  char state = '\0';
  TMyString text;
  double time = 0.0;
};

bool Differ(const TCompareStep& x, const TCompareStep& y) {
  if (x.state != y.state) return true;
  return x.state == 'V' && !(x.text == y.text);
}

}  // namespace

void TSignal::ClearDifferences() {
  for (DListElement<TEventDifference*>* e = Differences.head.next; e != &Differences.tail; e = e->next) delete e->item;
  Differences.flush(0);
}

bool TSignal::Compare(TSignalObj* reference) {
  // A clock's waveform follows from its formulas; there is nothing to mark.
  if (IsClockRow()) return true;
  ClearDifferences();
  bool recorded = false;
  auto finish = [&]() {
    DifferenceFilter.Attach(&Differences, fPosTolerance, fNegTolerance);
    return recorded;
  };
  auto record = [&](double s, TSignalObj* r1, double e, TSignalObj* r2, const TCompareStep& x, const TCompareStep& y) {
    Differences.addAtTail(new TEventDifference(s, r1, e, r2, x.state, y.state, x.text, y.text, this));
    recorded = true;
  };
  // Both rows' texts are rendered by this row, so that they compare alike.
  auto read = [&](TEventIterator& c, TCompareStep& p) {
    p.state = c.GetState();
    p.text = GetExState(&c, nullptr);
    p.time = c.GetMinTime();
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
  if (Differ(ca, cb)) {
    if (ca.time < cb.time) {
      record(0.0, B, ca.time, A, ca, cb);
    } else {
      record(0.0, A, cb.time, B, ca, cb);
    }
  } else if (ca.time > cb.time && !aMore && !bMore) {
    record(cb.time, A, ca.time, B, ca, cb);
  }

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
        if (ca.time != previous) stepB = false;
      }
      if (bMore && stepB) {
        read(b, cb);
        bMore = bClock || b.Valid();
      }
    } else if (ca.time < cb.time) {
      if (!aMore) break;
      read(a, look);
      if (Differ(look, cb)) {
        if (look.time == ca.time || look.time < cb.time) {
          record(ca.time, A, look.time, A, look, cb);
        } else {
          record(ca.time, A, cb.time, B, look, cb);
        }
      }
      if (look.time > cb.time && !bMore) record(cb.time, A, look.time, B, look, cb);
      ca = look;
    } else {
      if (bMore) {
        read(b, look);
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
  if (!list) return;
  fList = list;
  fElement = list->head.next;
  while (fElement != &fList->tail && !IsWideEnough(fElement->item)) fElement = fElement->next;
}

bool TDifferenceFilterIterator::IsValid() const {
  return fList && fElement && fElement != &fList->head && fElement != &fList->tail;
}

bool TDifferenceFilterIterator::IsWideEnough(const TEventDifference* d) const {
  const double w = d->End - d->Start;
  if (d->StartRow == d->EndRow) return w >= fPositive;
  if (d->StartRow && d->StartRow->GetSignalActionType() == kActionCompare) return w >= fPositive;
  return w >= fNegative;
}

TEventDifference* TDifferenceFilterIterator::IncSkipSmall(bool step) {
  if (!fAttached || !IsValid() || (fList->head.next == &fList->tail)) return nullptr;
  if (step) fElement = fElement->next;
  while (fElement != &fList->tail && !IsWideEnough(fElement->item)) fElement = fElement->next;
  return Current();
}

TEventDifference* TDifferenceFilterIterator::DecSkipSmall(bool step) {
  if (!fAttached || !fList || !fElement || fElement == &fList->head) return nullptr;
  if (step) fElement = fElement->prev;
  while (fElement != &fList->head && !IsWideEnough(fElement->item)) fElement = fElement->prev;
  return Current();
}

TEventDifference* TDifferenceFilterIterator::QueueToTime(double t) {
  Rewind();
  while (IsValid() && Current()->End < t) IncSkipSmall(true);
  return Current();
}

void TDifferenceFilterIterator::SetNextDifference(double t, bool strict) {
  while (IsValid() && !AtLast()) {
    const double s = Current()->Start;
    if (strict ? s > t : s >= t) return;
    IncSkipSmall(true);
  }
}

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
  fList = list;
  fElement = list ? list->head.next : nullptr;
}

TDifferenceFilterIterator* TDifferencesIterator::GetCurrent() const {
  if (!fList || !fElement || fElement == &fList->tail || fElement == &fList->head) return nullptr;
  return fElement->item;
}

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

TDifferenceFilterIterator* TDifferencesIterator::IncSkipSmall() {
  TDifferenceFilterIterator* current = GetCurrent();
  if (!current || (fList->head.next == &fList->tail)) return nullptr;
  TEventDifference* const r = current->Current();
  if (!current->IsValid()) {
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
    f->SetNextDifference(t, false);
    TEventDifference* d = f->Current();
    if (d && !below(d)) {
      f->SetNextDifference(t, true);
      d = f->Current();
    }
    // A row whose differences are used up has no candidate; the others
    // still may.
    if (!d) continue;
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

bool TDifferencesIterator::AtLastDifference() const {
  if (!fList || (fList->head.next == &fList->tail)) return true;
  for (auto* e = fList->head.next; e != &fList->tail; e = e->next)
    if (e->item->IsValid()) return false;
  return true;
}
