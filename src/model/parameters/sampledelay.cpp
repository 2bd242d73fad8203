// The sample delay: edges, display, drawing and removal.
#include "model/parameters/sampledelay.h"

#include <algorithm>
#include <memory>

#include "core/active.h"
#include "graphics/gd.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/sample.h"
#include "model/signals/tsignal.h"

namespace {
// A cursor counts as standing on a row only with a list, an element and a position before the
// tail; RowPixel answers 0 for the rest, so callers need no check of their own.
bool AtRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }
int RowPixel(const TSigObjIterator& row) { return AtRow(row) ? GetParmHost().SignalsToPixels(row) : 0; }
}  // namespace

TSampleDelay::TSampleDelay() : TDelay(kParmSampleDelay) { SetDefaults(); }

// Registers with the owner through Followers only; the constructor does not enter the sample's
// THEN or ELSE list.
TSampleDelay::TSampleDelay(TSample* owner, TSampleDelayType kind) : TDelay(kParmSampleDelay), Kind(kind) {
  SetOwner(owner);
  SetDefaults();
  InitParmData();
}

// Unlike the constructor above, this one skips InitParmData, so the delay gets no new value here.
TSampleDelay::TSampleDelay(TSample* owner, TSampleDelayType kind, const TMyString& name)
    : TDelay(kParmSampleDelay), Kind(kind) {
  SetOwner(owner);
  SetDefaults();
  (void)name;  // the creator connects the instance by name
}

// The delay leaves the owner's lists while Owner is still set; SetOwner(nullptr) then takes it out
// of Followers, so the sample keeps no pointer to a destroyed delay.
TSampleDelay::~TSampleDelay() {
  if (Owner) Owner->DetachSampleDelay(this);
  SetOwner(nullptr);
  LeaveEventParmLists();
}

// Leaves the old owner's Followers before joining the new one, so at most one sample lists this
// delay as a follower. DropOwner, by contrast, only clears the pointer and does not touch
// Followers.
void TSampleDelay::SetOwner(TSample* owner) {
  if (owner == Owner) return;
  if (Owner) Owner->Followers.detach(this);
  Owner = owner;
  if (owner) owner->Followers.AddAtTailNoDup(this);
}

void TSampleDelay::SetDefaults() {
  SpaceLevel = 1;
  PrevSpaceLevel = 1;
  UserPlaced = false;
}

double TSampleDelay::OwnerSamplePoint() const { return Owner ? Owner->GetSamplePoint() : 0.0; }

// ---------------------------------------------------------------------------
// Edges

void TSampleDelay::Setup(TSmartEvent* edge) {
  // Without an owner the start stays as it was. ProcessParm is called at the end even though
  // SetEndEvent calls it too, so that a null edge still gets the delay processed.
  if (Owner) SetStartEvent(&Owner->GetEndingEvent());
  if (edge) SetEndEvent(edge);
  ProcessParm();
}

// Copies the two iterators without joining the edge's parameter list, because only the ending edge
// lists a sample delay. Null changes nothing and still counts as success.
bool TSampleDelay::SetStartEvent(TSmartEvent* edge) {
  if (!edge) return true;
  StartEvent.SignalI = edge->SignalI;
  StartEvent.EventI = edge->EventI;
  return true;
}

bool TSampleDelay::SetEndEvent(TSmartEvent* edge) {
  if (!edge) return true;
  // The edge may be our own ending edge: copy it before leaving its list.
  const TSmartEvent next = *edge;
  // The old edge's list must be left before EndEvent is overwritten, since EndEvent is the only
  // way back to it. The position check keeps DeleteParm from running on a list that does not hold
  // this delay.
  if (EndEvent.EventI.Valid()) {
    const TParmList* list = EndEvent.EventI.GetParmList();
    if (list && list->getPos(this) != -1) EndEvent.EventI.DeleteParm(this);
  }
  EndEvent.SignalI = next.SignalI;
  EndEvent.EventI = next.EventI;
  if (EndEvent.EventI.Valid()) EndEvent.EventI.AddParm(this);
  ProcessParm();
  return true;
}

// Can be called repeatedly: the delay is added only when the edge has no list yet or the list does
// not contain it.
void TSampleDelay::AddToEventParmLists() {
  if (!EndEvent.EventI.Valid()) return;
  const TParmList* list = EndEvent.EventI.GetParmList();
  if (!list || list->getPos(this) == -1) EndEvent.EventI.AddParm(this);
}

void TSampleDelay::RemoveFromEventParmLists() {
  if (!EndEvent.EventI.Valid()) return;
  const TParmList* list = EndEvent.EventI.GetParmList();
  if (list && list->getPos(this) != -1) EndEvent.EventI.DeleteParm(this);
  // The flags are cleared even when the delay was not in the list.
  EndEvent.EventI.ClearTraverseFlags();
}

void TSampleDelay::ClearTraverseFlags() {
  if (EndEvent.EventI.Valid()) EndEvent.EventI.ClearTraverseFlags();
}

// Only a move of the driven edge triggers a repaint here, but the label's length is measured again
// after any move.
void TSampleDelay::EventMoved(TEventIterator it, bool) {
  if (it.Valid() && it == EndEvent.EventI) EndingEventMoved();
  CalcTextLength();
}

void TSampleDelay::EndingEventMoved() {
  CalcPaintRect();
  IParmHost& host = GetParmHost();
  const TRect client = host.GetClientRect();
  // Both the previous and the new rectangle are invalidated, so the old arrow is erased as well as
  // the new one drawn. Each is first clipped to the client area: with a client width of 800, a
  // rectangle from 700 to 900 is cut to 700 to 800.
  for (const TRect& r : {PrevPaintRect, PaintRect}) {
    TRect part(std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
               std::min(r.bottom, client.bottom));
    if (!part.IsEmpty()) host.InvalidateRect(part, true);
  }
}

void TSampleDelay::MaxExprRecalculated() {
  CalcTextLength();
  GetParmHost().InvalidateDrawWnd(true);
}

// ---------------------------------------------------------------------------
// Display

bool TSampleDelay::GetMargins(double&, double&) { return false; }

bool TSampleDelay::ParmTypeShown() const { return OptShowSamples(); }

bool TSampleDelay::IsHidden() const { return TParm::IsHidden() || !OptShowSamples(); }

// Tests end points, not the span between them: first the driven edge, then the nearer end of the
// sample's window, then the ends of the last drawn arrow.
bool TSampleDelay::IsVisible() {
  IParmHost& host = GetParmHost();
  double t0 = 0.0, t1 = 0.0;
  host.GetShownTimeRange(t0, t1);
  auto in = [t0, t1](double t) { return t >= t0 && t <= t1; };
  const double end = EndEvent.EventI.Valid() ? EndEvent.EventI.GetMaxTime() : 0.0;
  if (in(end)) return true;
  if (Owner) {
    // With a window from 100 to 120, an edge at 80 selects 100 and an edge at 150 selects 120.
    const double sample = end < Owner->GetMinSampleTime() ? Owner->GetMinSampleTime() : Owner->GetMaxSampleTime();
    if (in(sample)) return true;
  }
  // Equal left and right mean that DrawRect holds no drawn extent, so it is consulted only when
  // they differ or when printing.
  if (host.IsPrinting() || DrawRect.left != DrawRect.right)
    return in(host.PixelsToTime(DrawRect.left)) || in(host.PixelsToTime(DrawRect.right));
  return false;
}

// The start uses the same sample point plus one pixel as GetExpectDotXLocation, so the arrow
// begins at the sample's expect dot.
void TSampleDelay::GetStartEndPixels(int& x1, int& x2) {
  IParmHost& host = GetParmHost();
  x1 = host.TimeToPixels(OwnerSamplePoint()) + 1;
  x2 = host.TimeToPixels(EndEvent.EventI.Valid() ? EndEvent.EventI.GetMaxTime() : 0.0) + 1;
}

TMyString TSampleDelay::GetInstanceFromToString() {
  const double endMin = EndEvent.EventI.Valid() ? EndEvent.EventI.GetMinTime() : 0.0;
  double t1 = 0.0;
  // An edge before the window's end is reported from the window's start: with a window from 100 to
  // 120, an edge at 110 gives 100 and an edge at 130 gives 120.
  if (Owner) t1 = endMin < Owner->GetMaxSampleTime() ? Owner->GetMinSampleTime() : Owner->GetMaxSampleTime();
  const TSignalObj* from = StartEvent.GetSignal();
  const TSignalObj* to = EndEvent.GetSignal();
  return TMyString("from ") + (from ? static_cast<const char*>(from->name) : "") + "(" + TimeText(t1) + ") to " +
         (to ? static_cast<const char*>(to->name) : "") + "(" + TimeText(endMin) + ")";
}

// A bad formula takes precedence, giving red when that option is on. Otherwise the colour tells
// which results have text: blue for the minimum alone, green for the maximum alone, grey for
// neither, and 0 for both.
COLORREF TSampleDelay::CalcCriticalPathColor() {
  if (!OptShowCriticalPaths()) return 0;
  if (HasBadFormula() && OptRedParms()) return RGB(255, 0, 0);
  if (!ParmData) return RGB(80, 80, 80);
  TMyString a, b;
  ParmData->GetMinResultStr(a);
  ParmData->GetMaxResultStr(b);
  if (a.Len() && b.Len()) return 0;
  if (a.Len()) return RGB(0, 0, 255);
  if (b.Len()) return RGB(0, 255, 0);
  return RGB(80, 80, 80);
}

void TSampleDelay::Show(TGD& gd) {
  if (IsHidden() || !IsVisible()) return;
  IParmHost& host = GetParmHost();
  const double from = Owner ? Owner->GetMinSampleTime() : 0.0;
  const double to = EndEvent.EventI.Valid() ? EndEvent.EventI.GetMaxTime() : 0.0;
  // The driven edge may lie before the sample, so the two times are put in order before the range
  // is tested.
  if (host.IsRangeCompressed(std::min(from, to), std::max(from, to))) return;

  const int h = host.GetParmLevelHeight();
  // The middle of the delay's lane above the row: with the row at 200, a lane height of 12 and
  // level 1, this is 200 - 12 + 6 = 194.
  const int yA = RowPixel(GetContainingSignalI()) - SpaceLevel * h + h / 2;
  const int yS = Owner ? RowPixel(Owner->GetEndingEvent().SignalI) : RowPixel(StartEvent.SignalI);
  const int yE = RowPixel(EndEvent.SignalI);
  int x1 = 0, x2 = 0;
  GetStartEndPixels(x1, x2);

  const HGDIOBJ oldBrush = gd.GetCurrentObject(OBJ_BRUSH);
  const HGDIOBJ oldPen = gd.GetCurrentObject(OBJ_PEN);
  const TBrush grey(TColor(80, 80, 80));
  const TPen greyPen(TColor(80, 80, 80), 1, PS_SOLID);
  gd.SelectObject(grey);
  gd.SelectObject(greyPen);
  // Called after grey is selected, so that anything it selects replaces the grey for the arrow.
  SetCriticalPathColor(gd);
  DrawEdgeConnectionArrow(gd, x1, x2, yS, yE, yA, true);
  // The raw arrow ends are stored, so left exceeds right when the edge precedes the sample.
  // IsVisible copes because it tests each side on its own.
  DrawRect.left = x1;
  DrawRect.top = yS;
  DrawRect.right = x2;
  DrawRect.bottom = yE;

  gd.SelectStockObject(BLACK_BRUSH);
  gd.SelectStockObject(BLACK_PEN);
  // When the lane lies below the sampled row, the square moves down by one lane height, to the
  // bottom of the sample's window box.
  const int y = yA > yS ? yS + h : yS;
  gd.Rectangle(x1 - 2, y - 2, x1 + 2, y + 2);
  gd.SelectObject(TBrush(static_cast<HBRUSH>(oldBrush)));
  gd.SelectObject(TPen(static_cast<HPEN>(oldPen)));
}

// ---------------------------------------------------------------------------
// Removal

void TSampleDelay::Rem(TParmIterator& at) {
  // The owner's lists merely point at the delay, so it must leave them before the base class
  // removes it from the diagram.
  if (Owner) Owner->DetachSampleDelay(this);
  TParm::Rem(at);
}

// Does nothing when there is no active parameter list or the delay is not in it.
void TSampleDelay::Rem() {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return;
  TParmIterator it(parms);
  if (it.FindFromStart(this)) Rem(it);
}

bool TSampleDelay::OkToUndelete() {
  if (!Owner) return true;
  DList<TSampleDelay*>& list = Kind == 0 ? Owner->GetThenSampleDelays() : Owner->GetElseSampleDelays();
  // Undeleting is allowed only while the branch has no delay: the list is empty when head links
  // straight to tail, and a null first item counts as empty too. Any kind other than 0 is checked
  // against the ELSE list.
  return list.head.next == &list.tail || list.head.next->item == nullptr;
}

void TSampleDelay::JustUndeleted() {
  TParm::JustUndeleted();
  if (!Owner) return;
  // Rem detached the delay from its owner, so it is handed back to the branch named by Kind.
  if (Kind == 0) Owner->SetThenSampleDelay(this);
  else Owner->SetElseSampleDelay(this);
}
