#include "model/signals/siglist.h"

#include <cstring>
#include <vector>

#include "core/active.h"
#include "graphics/gd.h"
#include "model/events/eventblock.h"
#include "model/signals/clock.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/kvassert.h"

// ---------------------------------------------------------------------------
// The cursor

TSigObjIterator::TSigObjIterator(TSigObjList& l) : DListIterator<TSignalObj*>(l) {}

TSigObjIterator::TSigObjIterator(TSigObjList* l) : DListIterator<TSignalObj*>(l) {}

TSigObjList* TSigObjIterator::GetSigList() const { return static_cast<TSigObjList*>(list); }

bool TSigObjIterator::IsPassedOver(const TSignalObj* row) {
  if (!row) return false;
  if (GetRowsHost().OnlySelectedRows()) return !row->IsSelected();
  return row->IsHidden();
}

bool TSigObjIterator::IsNotExported(const TSignalObj* row) {
  return row && (row->IsSpacer() || row->NoExport);
}

TSignalObj* TSigObjIterator::StepForward(TSkipTest skip) {
  if (!current) return nullptr;
  do current = current->next;
  while (NotAtTail() && skip(current->item));
  return Current();
}

TSignalObj* TSigObjIterator::StepBack(TSkipTest skip) {
  if (!current) return nullptr;
  do current = current->prev;
  while (!BeforeStart() && skip(current->item));
  return Current();
}

TSignalObj* TSigObjIterator::PreIncSkipHid() { return StepForward(IsPassedOver); }

TSignalObj* TSigObjIterator::PostIncSkipHid() {
  TSignalObj* row = Current();
  PreIncSkipHid();
  return row;
}

TSignalObj* TSigObjIterator::PreDecSkipHid() { return StepBack(IsPassedOver); }

TSignalObj* TSigObjIterator::PostDecSkipHid() {
  TSignalObj* row = Current();
  PreDecSkipHid();
  return row;
}

TSignalObj* TSigObjIterator::GoNextValidSkipHid() {
  Restart();
  if (NotAtTail() && IsPassedOver(Current())) PreIncSkipHid();
  return Current();
}

TSignalObj* TSigObjIterator::GoPrevValidSkipHid() {
  if (!list) return nullptr;
  current = list->tail.prev;
  if (!BeforeStart() && IsPassedOver(Current())) PreDecSkipHid();
  return Current();
}

long TSigObjIterator::GetVisPos() const {
  TSigObjIterator c(*this);
  long n = 0;
  for (c.GoNextValidSkipHid(); c.NotAtTail() && !(c == *this); c.PreIncSkipHid()) ++n;
  return n;
}

TSignalObj* TSigObjIterator::PreIncEx() { return StepForward(IsNotExported); }

TSignalObj* TSigObjIterator::PostIncEx() {
  TSignalObj* row = Current();
  PreIncEx();
  return row;
}

TSignalObj* TSigObjIterator::PreDecEx() { return StepBack(IsNotExported); }

TSignalObj* TSigObjIterator::PostDecEx() {
  TSignalObj* row = Current();
  PreDecEx();
  return row;
}

TSignalObj* TSigObjIterator::GoNextValidEx() {
  Restart();
  if (NotAtTail() && IsNotExported(Current())) PreIncEx();
  return Current();
}

// ---------------------------------------------------------------------------
// Contents

TSigObjList::TSigObjList(bool ownsRows) : fOwnsRows(ownsRows) {}

TSigObjList::~TSigObjList() {
  if (fOwnsRows) {
    fNames.Flush();
    // Each row is unlinked before it is deleted, so that a row's destructor
    // (a clock telling the clocks derived from it) finds the list whole.
    while (head.next != &tail) {
      TSignalObj* row = head.next->item;
      detachFirst(0);
      delete row;
    }
  }
}

void TSigObjList::Flush(bool deleteRows) {
  if (fOwnsRows) fNames.Flush();
  while (head.next != &tail) {
    TSignalObj* row = head.next->item;
    detachFirst(0);
    if (deleteRows) delete row;
  }
  // An emptied list covers no time: a time kept from the rows that were
  // there would hold the horizontal range of the next diagram open.
  fLastEventTime = 0.0;
}

void TSigObjList::Add(TSignalObj* row, bool atTail) {
  if (atTail) {
    addAtTail(row);
    NotifyObserver(1, row);
  }
  if (fOwnsRows && !row->IsSpacer()) AddHash(row);
  if (!row->IsHidden()) GetRowsHost().GrowVerticalRange(1);
}

void TSigObjList::Add(TSignalObj* row, TSigObjIterator& after) {
  KV_ASSERT(after.NotAtTail());
  LinkAfter(after.GetElement(), row);
  if (!row->IsSpacer()) UpdateGridOptionsOnAdd(after);
  Add(row, false);
  NotifyObserver(1, row);
}

void TSigObjList::FastAddWithoutSetRange(TSignalObj* row) {
  addAtTail(row);
  NotifyObserver(1, row);
  if (fOwnsRows && !row->IsSpacer()) AddHash(row);
}

TSignalObj* TSigObjList::GetSignal(const char* name) const {
  if (!name) return nullptr;
  THashNode* node = fNames.MatchHashNode(name);
  return node ? static_cast<TSignalObj*>(node->item) : nullptr;
}

void TSigObjList::ForEachNamed(const char* name, const std::function<bool(TSignalObj*)>& f) const {
  if (!name) return;
  for (THashIterator it(fNames, name); it.Current(); it.GoNext(name))
    if (!f(static_cast<TSignalObj*>(it.Item()))) return;
}

void TSigObjList::AddHash(TSignalObj* row) { fNames.Add(row, nullptr); }

bool TSigObjList::RemoveHash(TSignalObj* row) {
  // The row's own entry: with several rows of one name, taking the first of
  // the name would drop another row's entry and leave this one in.
  return fNames.Remove(row, nullptr) != 0;
}

void TSigObjList::UpdateGridOptionsOnAdd(TSigObjIterator& at) {
  int p = at.getPos();
  for (DListElement<TSignalObj*>* e = at.GetElement(); p >= 0 && e != &head; e = e->prev)
    if (e->item && e->item->IsSpacer()) --p;
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) {
    TGridOptions& g = e->item->GridOptions;
    if (!g.Enabled) continue;
    if (g.FirstSignal > p + 1) ++g.FirstSignal;
    if (g.LastSignal > p + 1) ++g.LastSignal;
  }
}

// ---------------------------------------------------------------------------
// Searching

bool TSigObjList::FindNextByName(const TMyString& name, TSigObjIterator& cursor) {
  for (; cursor.NotAtTail(); cursor.PreInc())
    if (cursor.Current() && cursor.Current()->name == name) return true;
  return false;
}

bool TSigObjList::FindOriginal(TSignalObj* row, TSigObjIterator& cursor) {
  cursor = TSigObjIterator(*this);
  for (; cursor.NotAtTail(); cursor.PreInc()) {
    TSignalObj* r = cursor.Current();
    if (r == row || (r && r->CopiedFrom == row)) return true;
  }
  return false;
}

void TSigObjList::ComputeTemporaryPositionInListForSignals() {
  int n = 0;
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) e->item->TempPosition = n++;
}

// ---------------------------------------------------------------------------
// Drawing

void TSigObjList::Show(TGD& gd, double from, double to) {
  IRowsHost& host = GetRowsHost();
  Show(gd, from, to, host.GetTopSignal(*this), host.GetBottomSignal(*this));
}

void TSigObjList::Show(TGD& gd, const TRect& rect) {
  IRowsHost& host = GetRowsHost();
  const TDiagramStyle* style = GetDiagramStyle();
  int left, right;
  if (style->SlantedEdges) {
    const int slant = style->PixelSlant;
    left = rect.left - 2 * slant;
    right = rect.right + 2 * slant + 1;
  } else {
    left = rect.left - 1;
    right = rect.right + 1;
  }
  const double from = host.PixelsToTime(left);
  const double to = host.PixelsToTime(right + 1) + 1.0;
  Show(gd, from, to, host.PixelsToSignals(*this, rect.top, nullptr),
       host.PixelsToSignals(*this, rect.bottom, nullptr));
}

void TSigObjList::Show(TGD& gd, double from, double to, TSigObjIterator first, TSigObjIterator last) {
  IRowsHost& host = GetRowsHost();
  gd.SetPolyFillMode(WINDING);
  TBrush brush(static_cast<HBRUSH>(gd.GetCurrentObject(OBJ_BRUSH)));
  gd.SelectStockObject(LTGRAY_BRUSH);
  TPen pen(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  const int xFrom = host.TimeToPixels(from);
  const int xTo = host.TimeToPixels(to);
  TSigObjIterator c = first;
  auto showRow = [&]() {
    TSignalObj* row = c.Current();
    row->Show(gd, from, to, c);
    ShowSeparator(gd, *row, xFrom, xTo, host.SignalsToPixels(c));
  };
  while (c.NotAtTail() && !(c == last)) {
    showRow();
    c.PreIncSkipHid();
  }
  if (c.NotAtTail()) showRow();
  gd.SelectObject(brush);
  gd.SelectObject(pen);
}

void TSigObjList::ShowLabels(TGD& gd, bool flag) {
  IRowsHost& host = GetRowsHost();
  TSigObjIterator first = host.GetTopSignal(*this);
  TSigObjIterator last = host.GetBottomSignal(*this);
  ShowLabels(gd, first, last, flag);
}

void TSigObjList::ShowLabels(TGD& gd, const TRect& rect, bool flag) {
  IRowsHost& host = GetRowsHost();
  TSigObjIterator first = host.PixelsToSignals(*this, rect.top, nullptr);
  TSigObjIterator last = host.PixelsToSignals(*this, rect.bottom, nullptr);
  ShowLabels(gd, first, last, flag);
}

void TSigObjList::ShowLabels(TGD& gd, TSigObjIterator& first, TSigObjIterator& last, bool flag) {
  IRowsHost& host = GetRowsHost();
  TSigObjIterator c = first;
  while (c.NotAtTail() && !(c == last)) {
    host.ShowLabel(gd, c, false, flag);
    c.PreIncSkipHid();
  }
  if (c.NotAtTail()) host.ShowLabel(gd, c, false, flag);
}

void TSigObjList::ShowExtras(TGD& gd) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next) e->item->ShowExtras(gd);
}

void TSigObjList::ShowExtras(TGD& gd, double from, double to, int n) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next)
    e->item->ShowExtras(gd, from, to, n);
}

void TSigObjList::SetVisibleSignals(double t) {
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) e->item->SetVisibleI(t);
}

namespace {
// Empties a list of parameters without touching the parameters.
void ReleaseParmNodes(DList<TParm*>& l) {
  DListElement<TParm*>* e = l.head.next;
  while (e != &l.tail) {
    DListElement<TParm*>* following = e->next;
    delete e;
    e = following;
  }
  l.initList();
}
}  // namespace

void TSigObjList::DetermineVisibleParms(const TSigObjIterator& from) {
  for (DListElement<TSignalObj*>* e = from.GetElement(); e != &tail && e != &head; e = e->next) {
    ReleaseParmNodes(e->item->SpaceParms);
    ReleaseParmNodes(e->item->PlacedSpaceParms);
  }
  GetRowsHost().AddSpaceParmsToSignals();
}

// ---------------------------------------------------------------------------
// Time range

namespace {
bool ContinuousSimulationOn() {
  const TOptions* o = GetOptions();
  return !o || !o->ContinuousSimulationOff;
}
}  // namespace

double TSigObjList::ComputeFirstEventTime() {
  const bool skipWatched = ContinuousSimulationOn();
  double result = 0.0;
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) {
    TSignalObj* row = e->item;
    if (row->IsClock() || (skipWatched && row->IsPliWatched())) continue;
    TEventIterator it = row->GetFirstEventI();
    if (it.Valid() && it.GetMinTime() < result) result = it.GetMinTime();
  }
  return result;
}

double TSigObjList::ComputeLastEventTime() {
  const bool skipWatched = ContinuousSimulationOn();
  double result = 0.0;
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) {
    TSignalObj* row = e->item;
    if (row->IsClock() || (skipWatched && row->IsPliWatched())) continue;
    TEventIterator it = row->GetLastEvent();
    if (it.Valid() && it.GetMaxTime() > result) result = it.GetMaxTime();
  }
  return result;
}

double TSigObjList::ComputeLastDispSigEventTime() {
  IRowsHost& host = GetRowsHost();
  TSigObjIterator c = host.PixelsToSignals(*this, 0, nullptr);
  TSigObjIterator last = host.PixelsToSignals(*this, host.GetClientRect().bottom, nullptr);
  double result = 0.0;
  auto take = [&]() {
    TSignalObj* row = c.Current();
    if (row->IsClock()) return;
    TEventIterator it = row->GetLastEvent();
    if (it.Valid() && it.GetMaxTime() > result) result = it.GetMaxTime();
  };
  while (c.NotAtTail() && !(c == last)) {
    take();
    c.PreIncSkipHid();
  }
  if (c.NotAtTail()) take();
  return result;
}

double TSigObjList::ComputeLastEventTimeIncludingParms(bool includeWatched) {
  double result = 0.0;
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) {
    TSignalObj* row = e->item;
    if (row->IsClock() || row->IsBus() || (!includeWatched && row->IsPliWatched())) continue;
    TEventIterator it = row->GetLastEvent();
    if (it.Valid() && it.GetMaxTime() > result) result = it.GetMaxTime();
  }
  const double parms = GetRowsHost().LastParmTime();
  return parms > result ? parms : result;
}

void TSigObjList::AdjustLastEventTime(double t) {
  if (t == -1.0) {
    fLastEventTime = ComputeLastEventTime();
  } else {
    if (!(t > fLastEventTime)) return;
    fLastEventTime = t;
  }
  GetRowsHost().AdjustXRange(fLastEventTime);
}

void RaiseActiveRowsLastEventTime(double maxTime) {
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->AdjustLastEventTime(maxTime);
}

namespace {
// Edges that move later raise the active diagram's last event time.
const bool kLastEventTimeHookInstalled = (SetLastEventTimeHook(&RaiseActiveRowsLastEventTime), true);
}  // namespace

// ---------------------------------------------------------------------------
// Formulas and clocks

void TSigObjList::ReparseAll() {
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) e->item->ReparseExprs();
}

void TSigObjList::ReparseInvalid() {
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next) e->item->ReparseInvalidExprs();
}

void TSigObjList::RecalculateClocks() {
  GetRowsHost().ReparseParmDatas(false);
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->ReparseAll();
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next)
    if (TClock* c = e->item->ToClock()) c->MoveEdges();
}

void ReparseInvalid() {
  GetRowsHost().ReparseParmDatas(true);
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->ReparseInvalid();
}

void CalcRepaintingNeeded() { GetRowsHost().CalcRepaintingNeeded(false); }

void UnkinkAndRepaint() {
  GetRowsHost().UnkinkDiagram(true);
  CalcRepaintingNeeded();
}

// ---------------------------------------------------------------------------
// Comparison

void TSigObjList::CompareSignals(int firstNew) {
  TSigObjList* screen = gActiveDiagram().scrSignals;
  if (!screen) screen = this;
  screen->ComputeTemporaryPositionInListForSignals();
  for (DListElement<TSignalObj*>* e = head.next; e != &tail; e = e->next)
    if (e->item->TempPosition >= firstNew && e->item->IsPlainSignal()) e->item->SetSignalActionType(kActionCompare);

  TSigObjIterator c(*this);
  while (c.NotAtTail()) {
    TSignalObj* reference = c.Current();
    const TMyString name = reference->name;
    // Over the rows right below with the same name.
    for (;;) {
      DListElement<TSignalObj*>* nextElement = c.GetElement()->next;
      if (nextElement == &tail || !(nextElement->item->name == name)) break;
      c.PreInc();
    }
    // The rows of that name read for comparison, the one entered last first.
    std::vector<TSignalObj*> named;
    screen->ForEachNamed(name, [&](TSignalObj* r) {
      named.push_back(r);
      return true;
    });
    for (TSignalObj* r : named) {
      if (r->TempPosition < firstNew) continue;
      if (r != c.Current()) {
        detach(r, 0);
        LinkAfter(c.GetElement(), r);
        c.PreInc();
      }
      r->Compare(reference);
    }
    c.PreInc();
  }
}

void TSigObjList::CompareSignals(TSigObjIterator& row) {
  TSignalObj* self = row.Current();
  if (!self) return;
  const TMyString name(self->name);
  TSigObjIterator c(*this);
  if (!FindNextByName(name, c)) return;
  if (c.Current() != self) {
    self->Compare(c.Current());
    return;
  }
  c.PreInc();
  self->Compare(FindNextByName(name, c) ? c.Current() : nullptr);
}

void TSigObjList::CompareClockedSignals(TSigObjIterator& row, TSignalObj* clock, const char* edgeLevel) {
  TSignalObj* self = row.Current();
  if (!self) return;
  const TMyString name(self->name);
  TSigObjIterator c(*this);
  if (!FindNextByName(name, c)) return;
  if (c.Current() != self) {
    if (!self->GetFirstEventI().NotAtTail()) return;
    self->Compare(c.Current());
  } else {
    c.PreInc();
    self->Compare(FindNextByName(name, c) ? c.Current() : nullptr);
  }
  if (TSignal* compared = self->ToSignal()) compared->ClockedCompareFilter(clock, edgeLevel);
}

void TSigObjList::CompareAllCompareSignals() {
  bool compared = false;
  for (TSigObjIterator c(*this); c.NotAtTail(); c.PreInc()) {
    TSignalObj* row = c.Current();
    if (row->GetSignalActionType() != kActionCompare) continue;
    if (row->IsFlipFlop()) {
      const char* clockName = row->Props.GetValueOrDefault("Clock");
      const char* edgeLevel = row->Props.GetValueOrDefault("EdgeLevel");
      CompareClockedSignals(c, GetSignal(clockName), edgeLevel);
    } else {
      CompareSignals(c);
    }
    compared = true;
  }
  if (compared) GetRowsHost().InvalidateDrawWnd(true);
}

// ---------------------------------------------------------------------------
// The signal host's row-list part

bool TRowListSignalHost::NameUsedByOtherRow(const TSignalObj* row, const char* name) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows || !name) return false;
  bool used = false;
  rows->ForEachNamed(name, [&](TSignalObj* r) {
    used = r != row;
    return !used;
  });
  if (used) return true;
  // Unnamed rows and rows of a list that does not keep a table are found by
  // walking the list.
  if (rows->OwnsRows()) return false;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item != row && e->item->name == name) return true;
  return false;
}

void TRowListSignalHost::RemoveRowHash(TSignalObj* row) {
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->RemoveHash(row);
}

void TRowListSignalHost::AddRowHash(TSignalObj* row) {
  if (TSigObjList* rows = gActiveDiagram().scrSignals) rows->AddHash(row);
}

bool TRowListSignalHost::IsInActiveList(const TSignalObj* row) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  return rows && rows->getPos(const_cast<TSignalObj*>(row)) >= 0;
}

void TRowListSignalHost::ForEachRow(const std::function<void(TSignalObj*)>& f) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next) f(e->item);
}

bool TRowListSignalHost::AddReadRow(TSignal* row, TFileParse&) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return false;
  rows->Add(row, true);
  return true;
}
