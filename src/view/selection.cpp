#include "view/selection.h"

#include <cmath>
#include <map>
#include <memory>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "graphics/gd.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/smartevent.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/remlists.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "view/drawwnd.h"

double RoundToClosestTime(double t, double grid) {
  if (!(grid > 0.0)) return t;
  return std::floor(t / grid + 0.5) * grid;
}

int RoundToClosestPixel(int v, int grid) {
  if (grid <= 0) return v;
  const int r = v % grid;
  return 2 * r < grid ? v - r : v + (grid - r);
}

COLORREF GetSelectorColor() { return RGB(0, 255, 0); }

void RecordEdit(const char* label) {
  if (!GetTimingDocument()) return;
  TimingDocSetDirtyFlag(true);
  if (label && GetTimingDiagramManager()) TimingDocSaveAction(label);
}

// --- the registry: one selection per diagram ------------------------------------

namespace {

struct TDiagramSelection {
  std::unique_ptr<TSelection> selection = std::make_unique<TSelection>();
  ISelectedRowsHost* rows = nullptr;
  // The diagram's document, kept when the entry was made: the diagram may
  // be gone before its entry.
  const TTimingDiagramDocument* document = nullptr;
};

std::map<TTimingDiagram*, TDiagramSelection>& Registry();

TDocumentFlushHook gPreviousFlushHook = nullptr;

// A reloaded diagram keeps no selection into the objects it had.  Other
// watchers of the documents installed before come after.
void ForgetSelectionsOf(TTimingDiagramDocument& doc) {
  for (auto& [diagram, entry] : Registry())
    if (entry.document == &doc) entry.selection->ForgetObjects();
  if (gPreviousFlushHook) gPreviousFlushHook(doc);
}

std::map<TTimingDiagram*, TDiagramSelection>& Registry() {
  static std::map<TTimingDiagram*, TDiagramSelection> r;
  static const bool hooked = [] {
    gPreviousFlushHook = SetDocumentFlushHook(&ForgetSelectionsOf);
    return true;
  }();
  (void)hooked;
  return r;
}

TDiagramSelection& EntryOf(TTimingDiagram* d) {
  auto [it, made] = Registry().try_emplace(d);
  if (made) it->second.document = d ? d->document : gActiveDiagram().document;
  return it->second;
}

}  // namespace

TSelection* GetSelection() { return &SelectionOf(gActiveDiagram().diagram); }

TSelection& SelectionOf(TTimingDiagram* diagram) { return *EntryOf(diagram).selection; }

void ReleaseSelection(TTimingDiagram* diagram) { Registry().erase(diagram); }

void SetSelectedRowsHost(TTimingDiagram* diagram, ISelectedRowsHost* host) { EntryOf(diagram).rows = host; }

ISelectedRowsHost* GetSelectedRowsHost() {
  auto it = Registry().find(gActiveDiagram().diagram);
  return it == Registry().end() ? nullptr : it->second.rows;
}

// --- kind and validity ---------------------------------------------------------------

void TSelection::SetSelType(TSelType t) {
  CheckParmRepaint();
  TextCommandFlag = t == SelText;
  SelType = t;
  SetValid();
}

void TSelection::CheckParmRepaint() {
  if (!SelValid) return;
  SelValid = false;
  // The parameter table shows the selected parameter's row marked; it learns
  // of the change from the repaint of the waveform window.
}

void TSelection::ClearValid() {
  CheckParmRepaint();
  if (SelType == SelText) TextCommandFlag = false;
}

void TSelection::EraseAndClearValid() {
  Erase();
  if (SelType == SelSignals) {
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->ClearSelections();
  }
  ClearValid();
}

void TSelection::ForgetObjects() {
  SelValid = false;
  SelType = SelNone;
  SavedSelType = SelNone;
  TextCommandFlag = false;
  Parm = nullptr;
  ParmHandle = 0;
  Attachable = nullptr;
  SignalI = TSigObjIterator();
  // The event cursors let go by themselves as their blocks go.
  FakeShown = false;
  fFakeEdge = false;
  fEdgeDrag = false;
  fParmDrag = false;
  TextDragShown = false;
  AppendingSegment = false;
  InsertingSegment = false;
}

// --- selecting -------------------------------------------------------------------------

void TSelection::SetEventI(TEventIterator& it) {
  Erase();
  if (SelType == SelSignals)
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->ClearSelections();
  EventI = it;
  GetBeginEventI();
  if (SelType == SelEdge) EdgeTime = GetSelectedEventTime();
  Show();
}

void TSelection::SetSegment(TSigObjIterator& row, TEventIterator& it) {
  Erase();
  if (SelType == SelSignals)
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->ClearSelections();
  SignalI = row;
  EventI = it;
  SetSelType(SelSegment);
  GetBeginEventI();
  Show();
}

void TSelection::SetEdge(TSigObjIterator& row, TEventIterator& it, bool useMinTime) {
  Erase();
  if (SelType == SelSignals)
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->ClearSelections();
  SignalI = row;
  EventI = it;
  UseMinTime = useMinTime;
  SetSelType(SelEdge);
  GetBeginEventI();
  EdgeTime = GetSelectedEventTime();
  Show();
}

void TSelection::SetSelectedParm(TParm* p) {
  if (SelType == SelSignals)
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->ClearSelections();
  SetSelType(SelParm);
  Parm = p;
  Show();
}

TEventIterator& TSelection::GetBeginEventI() {
  if (TSignalObj* row = Row()) {
    TEventIterator copy(EventI);
    row->GetPrevEvent(copy, BeginEventI);
  }
  return BeginEventI;
}

double TSelection::GetSelectedEventTime() const {
  if (!EventI.Valid()) return 0.0;
  return UseMinTime ? EventI.GetMinTime() : EventI.GetMaxTime();
}

TSigObjList* TSelection::GetSignalList() const {
  ISelectedRowsHost* h = GetSelectedRowsHost();
  return h ? &h->SelectedRows() : nullptr;
}

TClock* TSelection::GetClock() const {
  TSigObjList* rows = GetSignalList();
  if (!rows || rows->head.next == &rows->tail) return nullptr;
  return rows->head.next->item->ToClock();
}

bool TSelection::IsClock() const { return GetValidSelType() == SelSignals && GetClock() != nullptr; }

bool TSelection::IsClockEdge() const {
  TSignalObj* r = Row();
  return GetValidSelType() == SelEdge && r && r->ToClock();
}

bool TSelection::IsBusEdge() const {
  TSignalObj* r = Row();
  return GetValidSelType() == SelEdge && r && r->IsBus();
}

TSignalObj* TSelection::Row() const {
  if (!SignalI.GetSigList() || !SignalI.NotAtTail() || SignalI.BeforeStart()) return nullptr;
  return SignalI.Current();
}

// --- focus ---------------------------------------------------------------------------------

int TSelection::SelectHeight() const {
  const TOptions* o = GetOptions();
  return (o ? o->SignalHeight : 20) - 2;
}

int TSelection::RowHeight() const {
  TSignalObj* r = Row();
  TDrawWndCore* w = GetDrawWnd();
  const int unit = w ? w->RowUnit() : 20;
  return unit * (r ? std::max(1, r->GetSizeRatio()) : 1);
}

TRect TSelection::EdgeBox() {
  TDrawWndCore* w = GetDrawWnd();
  if (!w || !Row() || !EventI.Valid()) return TRect(0, 0, 0, 0);
  TScreenLocation where = OnScreen;
  const int y = w->SignalsToPixels(SignalI, &where);
  const double t = fEdgeDrag ? EdgeTime : GetSelectedEventTime();
  if (where != OnScreen || !w->IsVisibleTime(t)) return TRect(0, 0, 0, 0);
  const int x = w->TimeToPixels(t);
  return TRect(x, y, x + 2, y + RowHeight());
}

TRect TSelection::SegmentFocusRect() {
  TDrawWndCore* w = GetDrawWnd();
  if (!w || !Row()) return TRect(0, 0, 0, 0);
  GetBeginEventI();
  const int left = BeginEventI.Valid() ? w->TimeToPixels(BeginEventI.GetMinTime()) - 3 : w->TimeToPixels(0.0);
  TScreenLocation where = OnScreen;
  const int y = w->SignalsToPixels(SignalI, &where);
  if (where != OnScreen) return TRect(0, 0, 0, 0);
  int right;
  if (EventI.Valid() && EventI.GetMinTime() < w->LastVisibleTime)
    right = w->TimeToPixels(EventI.GetMinTime()) + 2;
  else
    right = w->TimeToPixels(w->LastVisibleTime) + 1;
  return TRect(left, y + 2, right, y + RowHeight() - 2);
}

TRect TSelection::FocusRect() {
  switch (GetValidSelType()) {
    case SelEdge: return EdgeBox();
    case SelSegment: return SegmentFocusRect();
    case SelParm: return Parm ? Parm->CalcSelectRect() : TRect(0, 0, 0, 0);
    case SelText:
    case SelMarker: return Attachable ? Attachable->GetSelectRect() : TRect(0, 0, 0, 0);
    default: return TRect(0, 0, 0, 0);
  }
}

namespace {
// margin: a parameter's focus stands a few pixels outside its rectangle,
// with its handles.
void InvalidateFocus(const TRect& r, int margin = 1) {
  TDrawWndCore* w = GetDrawWnd();
  if (!w || r.right <= r.left || r.bottom <= r.top) return;
  // The outline's pen stands on the rectangle's edges.
  w->InvalidateRect(TRect(r.left - margin, r.top - margin, r.right + margin + 1, r.bottom + margin + 1), false);
}
constexpr int kParmFocusMargin = 6;
}  // namespace

void TSelection::Show() {
  if (!SelValid) return;
  if (SelType == SelSignals) {
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->UnEraseSelections();
    return;
  }
  InvalidateFocus(FocusRect(), SelType == SelParm ? kParmFocusMargin : 1);
}

void TSelection::Erase() {
  if (GetValidSelType() == SelSignals) {
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->EraseSelections();
    return;
  }
  ClearFakeSelectionIfNec();
  InvalidateFocus(FocusRect(), GetValidSelType() == SelParm ? kParmFocusMargin : 1);
}

void TSelection::Paint(TGD& gd) {
  if (fFakeEdge || FakeShown) {
    // The candidate of a continuous selection.
    const TRect f = FakeRect();
    if (f.right > f.left && f.bottom > f.top) {
      if (fFakeEdge) {
        TBrush box{TColor(GetSelectorColor())};
        gd.FillRect(f, box);
      } else if (GetValidSelType() != SelSegment) {
        DrawFocusRect(gd, f);
      }
    }
  }
  const TSelType kind = GetValidSelType();
  if (kind == SelNone || kind == SelSignals) return;
  // The moving outlines of a drag, over what is still drawn in place.
  if (TextDragShown && (kind == SelText || kind == SelMarker)) DrawFocusRect(gd, TextDragRect());
  if (fParmDrag && kind == SelParm) DrawFocusRect(gd, ParmDragRect);
  const TRect r = FocusRect();
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (kind == SelEdge) {
    TBrush box{TColor(GetSelectorColor())};
    gd.FillRect(r, box);
    return;
  }
  if (kind == SelParm && Parm) {
    Parm->DrawFocusParmRect(gd, r);
    return;
  }
  DrawFocusRect(gd, r);
}

void TSelection::DrawFocusRect(TGD& gd, const TRect& r) {
  const TOptions* o = GetOptions();
  TPen pen(TColor(o ? o->FocusRectColor : RGB(255, 0, 255)), 1, PS_SOLID);
  gd.SelectObject(pen);
  gd.SelectStockObject(HOLLOW_BRUSH);
  gd.Rectangle(r.left, r.top, r.right, r.bottom);
  gd.RestorePen();
  gd.RestoreBrush();
}

// --- edits -------------------------------------------------------------------------------------

namespace {
void RepaintWaveforms(bool whole) {
  TDrawWndCore* w = GetDrawWnd();
  if (!w) return;
  w->CalcRepaintingNeeded(false);
  if (whole) w->InvalidateRect(w->Client, true);
}
}  // namespace

bool TSelection::Delete() {
  if (!SelValid) return false;
  TSignalObj* row = Row();
  switch (SelType) {
    case SelEdge: {
      // The events of clocks follow from their formulas, and the simulator
      // writes the events of simulated rows: neither loses an edge by hand.
      if (!row || row->ToClock() || row->IsSimulated() || !EventI.Valid()) return false;
      Erase();
      TSmartEvent edge(SignalI, EventI);
      TEventIterator at(EventI);
      at.Remove(edge);
      RepaintWaveforms(true);
      ClearValid();
      RecordEdit("Delete Edge");
      return true;
    }
    case SelSegment: {
      if (!row) return false;
      Erase();
      ClearRemLists();
      DeleteSegment();
      RepaintWaveforms(true);
      ClearValid();
      RecordEdit("Delete Segment");
      return true;
    }
    case SelParm: {
      TParmList* parms = gActiveDiagram().parms;
      if (!Parm || !parms) return false;
      TParmIterator at(parms);
      if (!at.FindFromStart(Parm)) return false;
      Erase();
      Parm->Remove(at);
      Parm = nullptr;
      RepaintWaveforms(false);
      ClearValid();
      RecordEdit("Delete Parameter");
      return true;
    }
    case SelSignals: {
      ISelectedRowsHost* h = GetSelectedRowsHost();
      if (!h) return false;
      h->DeleteSelections();
      RecordEdit("Delete Signals");
      return true;
    }
    case SelMarker:
    case SelText: {
      if (!Attachable) return false;
      Erase();
      const TRect before = Attachable->CalcPaintRect();
      // Kept in the current removal, so Undo Delete brings it back.
      RemAttachable(Attachable);
      if (TDrawWndCore* w = GetDrawWnd()) w->InvalidateRect(before, true);
      const bool text = SelType == SelText;
      Attachable = nullptr;
      ClearValid();
      RecordEdit(text ? "Delete Text" : "Delete Marker");
      return true;
    }
    default:
      return false;
  }
}

void TSelection::DeleteSegment() {
  TSignalObj* row = Row();
  if (!row || !EventI.Valid()) return;
  GetBeginEventI();
  const double begin = BeginEventI.Valid() ? BeginEventI.GetMinTime() : 0.0;
  row->DeleteSegment(begin, EventI.GetMinTime());
}

void TSelection::Hide() {
  const TSelType kind = GetValidSelType();
  if (kind == SelSignals) {
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->HideSelections();
  } else if (kind == SelParm && Parm) {
    Parm->SetHide(true);
  }
  RepaintWaveforms(true);
  ClearValid();
}

void TSelection::ChangeSegmentState(char state) {
  TSignalObj* row = Row();
  if (!row || !EventI.Valid()) return;
  row->ChangeSegmentState(state, EventI);
  // 'E' opens the row's value dialog, which records its own step.
  if (state != 'E' && GetTimingDiagramManager() && GetTimingDocument()) TimingDocSaveAction("Change Segment State");
}

void TSelection::InsertCycles(int n) {
  TSignalObj* row = Row();
  if (TClock* c = row ? row->ToClock() : nullptr) c->InsertEdges(EventI, 2LL * n);
}

void TSelection::DeleteCycles(int n) {
  TSignalObj* row = Row();
  if (TClock* c = row ? row->ToClock() : nullptr) c->DeleteEdges(SignalI, EventI, 2LL * n);
}

void TSelection::Bind() {
  if (TSignalObj* row = Row(); row && EventI.Valid()) row->BindEventsIfBus(EventI.GetMinTime());
}

void TSelection::Unbind() {
  if (TSignalObj* row = Row(); row && EventI.Valid()) row->UnbindEventsIfBus(EventI.GetMinTime());
}

void TSelection::Align() {
  if (TSignalObj* row = Row(); row && EventI.Valid())
    row->AlignEventsIfBus(EdgeTime, EventI.GetMinTime() == EdgeTime);
}

TSigObjList* TSelection::GetSignalListPromptIfNone(bool& selectedAll, bool& usable, int& answer) {
  answer = kv::IDYES;
  selectedAll = false;
  usable = false;
  TSigObjList* picked = GetSignalList();
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!picked) return nullptr;
  if (rows && rows->head.next != &rows->tail && picked->head.next == &picked->tail) {
    answer = kv::MessageBox("Select all signals in this diagram?", "Signals must be selected for this operation",
                            kv::MB_YESNO | kv::MB_ICONQUESTION | kv::MB_TASKMODAL);
    if (answer == kv::IDYES) {
      selectedAll = true;
      SetSelType(SelSignals);
      for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
        e->item->SetSelected(true);
        picked->addAtTail(e->item);
      }
    }
  }
  for (auto* e = picked->head.next; e != &picked->tail; e = e->next)
    if (!e->item->IsBus() && !e->item->IsSpacer()) {
      usable = true;
      break;
    }
  return picked;
}

void SelectedSignalEdgeLockControl(bool lock) {
  TSelection* sel = GetSelection();
  bool all = false, usable = false;
  int answer = kv::IDYES;
  TSigObjList* rows = sel->GetSignalListPromptIfNone(all, usable, answer);
  if (!rows) return;
  bool locked = false;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignalObj* row = e->item;
    if (row->ToClock() || row->IsBus() || row->IsSpacer()) continue;
    if (TSignal* s = row->ToSignal()) {
      s->LockEdges(lock);
      locked = true;
    }
  }
  if (all)
    if (ISelectedRowsHost* h = GetSelectedRowsHost()) h->ClearSelections();
  UnkinkAndRepaint();
  // A declined question or a choice of clocks and buses only changed
  // nothing, so it leaves no undo step behind.
  if (locked) {
    RecordEdit(lock ? "Lock Edges" : "Unlock Edges");
  } else if (answer == kv::IDYES) {
    kv::MessageBox("No valid signals selected.", "Warning", kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
  }
}

void TSelection::SaveSelectionBeforeErasingEvents() {
  SavedSelType = GetValidSelType();
  TSignalObj* row = Row();
  if ((SavedSelType == SelEdge || SavedSelType == SelSegment) && row && row->IsPliWatched()) ClearValid();
}

void TSelection::RestoreSelection() {
  TSignalObj* row = Row();
  if ((SavedSelType == SelEdge || SavedSelType == SelSegment) && row && row->IsPliWatched() && row->ToSignal()) {
    TEventIterator it = row->GetNearestEvent(EdgeTime);
    if (it.Valid() && (it.GetMinTime() == EdgeTime || it.GetMaxTime() == EdgeTime)) {
      EventI = it;
      SetSelType(SavedSelType);
    }
  }
  SavedSelType = SelNone;
}

void SaveSelectionBeforeErasingEvents() { GetSelection()->SaveSelectionBeforeErasingEvents(); }

// --- re-attaching texts and markers ------------------------------------------------------------

void TSelection::FixToEdge(TSmartEvent* target, bool toSegment) {
  if (!Attachable || !target) return;
  TDrawWndCore* w = GetDrawWnd();
  if (toSegment) {
    FakeShown = false;
    if (w) w->InvalidateRect(Attachable->CalcPaintRect(), true);
    Attachable->FixToSmartEvent(target, AttachedToSegment);
    if (w) w->InvalidateRect(Attachable->CalcPaintRect(), true);
  } else {
    Attachable->FixToSmartEvent(target, AttachedToEdge);
  }
  RecordEdit("Change Text Attachment");
}

void TSelection::AttachToTime() {
  if (!Attachable) return;
  Attachable->FixToTime();
  kv::MessageBox("The selected object is now fixed at its current time.", "Attach Object To Time",
                 kv::MB_OK | kv::MB_ICONINFORMATION);
  // Fixed in place, the object stays where it is drawn, but the diagram
  // changed all the same.
  RecordEdit(nullptr);
  if (TDrawWndCore* w = GetDrawWnd()) w->InvalidateRect(w->Client, true);
}

void TSelection::AttachToEdgeMode() {
  if (TDrawWndCore* w = GetDrawWnd()) w->StartAttachTextToEdgeMode();
  FakeShown = false;
}

void TSelection::AttachToSegment() {
  if (TDrawWndCore* w = GetDrawWnd()) w->StartAttachTextToSegmentMode();
  FakeShown = false;
}

void TSelection::ContinuousSelection_Setup() {
  const TSelType kind = GetValidSelType();
  if ((kind != SelText && kind != SelMarker) || !Attachable) return;
  TSignalObj* row = nullptr;
  if (Attachable->Attachment != AttachedToTime && Attachable->SmartEvent) {
    row = Attachable->SmartEvent->SignalI.GetSigList() && Attachable->SmartEvent->SignalI.NotAtTail()
              ? Attachable->SmartEvent->SignalI.Current()
              : nullptr;
  } else if (TSigObjList* rows = gActiveDiagram().scrSignals; rows && rows->head.next != &rows->tail) {
    row = rows->head.next->item;
  }
  if (row) EventI = row->GetNearestEvent(0.0);
}

void TSelection::ClearFakeSelectionIfNec() {
  if (!FakeShown) return;
  InvalidateFocus(FakeRect());
  FakeShown = false;
  fFakeEdge = false;
}

TRect TSelection::FakeRect() {
  if (fFakeEdge) return TRect(FakeX, FakeY, FakeX + 2, FakeY + RowHeight());
  return SegmentFocusRect();
}

void TSelection::HighlightCloseEvent(TEventIterator& it, TSigObjIterator& row) {
  SignalI = row;
  EventI = it;
  if (fFakeEdge) InvalidateFocus(FakeRect());
  TDrawWndCore* w = GetDrawWnd();
  if (!w || !it.Valid()) return;
  FakeX = w->TimeToPixels(it.GetMaxTime());
  FakeY = w->SignalsToPixels(row, nullptr);
  fFakeEdge = true;
  InvalidateFocus(FakeRect());
}

void TSelection::HighlightCloseSegment(TEventIterator& it, TSigObjIterator& row) {
  if (EventI == it && SignalI == row) return;
  if (FakeShown) InvalidateFocus(FakeRect());
  SignalI = row;
  EventI = it;
  fFakeEdge = false;
  if (GetValidSelType() != SelSegment) InvalidateFocus(FakeRect());
  FakeShown = true;
}

namespace {
// The pointer moves sideways onto what was picked; its y stays.
void MovePointerX(TDrawWndCore& w, int x) {
  int px = 0, py = 0;
  if (w.Side->PointerPosition(px, py)) w.Side->SetPointerPosition(x, py);
}
}  // namespace

// --- picking by pointer -------------------------------------------------------------------------------

bool TSelection::IsEventOrSegment(bool rightButton, int x, TSigObjIterator& row) {
  TDrawWndCore* w = GetDrawWnd();
  if (!w) return false;
  double t = 0.0;
  const bool onRow = row.GetSigList() && row.NotAtTail() && !row.BeforeStart();
  const int hit = onRow ? w->IsOverEventOrSegment(false, x, t, row, EventI) : kHitNothing;
  if (hit == kHitNothing || hit == kHitSpacer || (hit == kHitError && !EventI.Valid())) {
    ClearValid();
    return false;
  }
  TSignalObj* r = row.Current();
  int minX = w->TimeToPixels(EventI.GetMinTime());
  if (rightButton) {
    SetSelType(SelEdge);
    MovePointerX(*w, w->TimeToPixels(t));
  } else if (hit == kHitEdge) {
    SetSelType(SelEdge);
  } else if (hit == kHitSegment) {
    SetSelType(SelSegment);
    if (minX < x) {
      TEventIterator next;
      r->GetNextEvent(EventI, next);
      if (next.Valid()) EventI = next;
      minX = w->TimeToPixels(EventI.GetMinTime());
    }
  }
  SignalI = row;
  if (SelType == SelEdge) {
    const bool minShown = w->IsVisibleTime(EventI.GetMinTime());
    const bool maxShown = w->IsVisibleTime(EventI.GetMaxTime());
    if (!minShown && !maxShown) {
      // The press still lay on the edge: it is taken, only not picked.
      ClearValid();
      return true;
    }
    if (minShown && maxShown)
      UseMinTime = std::fabs(t - EventI.GetMinTime()) < std::fabs(t - EventI.GetMaxTime());
    else
      UseMinTime = minShown;
    GetBeginEventI();
    StartPotentialEdgeDrag();
    const int px = w->TimeToPixels(UseMinTime ? EventI.GetMinTime() : EventI.GetMaxTime());
    MovePointerX(*w, px);
    w->Side->ShowExactTime(EdgeTime, px);
  } else {
    GetBeginEventI();
  }
  Show();
  return SelValid;
}

bool TSelection::IsParm(int x, int y) {
  TDrawWndCore* w = GetDrawWnd();
  if (!w) return false;
  TParmIterator it;
  if (!w->IsOverParm(TPoint(x, y), it)) return false;
  SetSelType(SelParm);
  Parm = it.Current();
  Show();
  return true;
}

TSelType TSelection::GetAttachable(int& x, int y) {
  TDrawWndCore* w = GetDrawWnd();
  if (!w) return SelNone;
  TAttachableIterator it;
  const TSelType kind = w->IsOverAttachable(TPoint(x, y), it);
  if (kind == SelNone) return SelNone;
  if (kind == SelText) {
    // A text that is not drawn is not there to be picked: the press goes
    // on to what lies under it.
    const TOptions* o = GetOptions();
    if (o && !o->ShowText) return SelNone;
    SetSelType(SelText);
  } else {
    SetSelType(SelMarker);
    x = w->TimeToPixels(it.Current()->GetTime());
    MovePointerX(*w, x);
  }
  Attachable = it.Current();
  Show();
  return kind;
}
