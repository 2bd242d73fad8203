/*
 * Maps times to x and rows to y for the diagram window, and lays out the rows. A time passes
 * through the list of time breaks and the scale; a row's y adds up the sizes of the shown rows
 * between it and the top one. CalcRepaintingNeeded runs the layout in a fixed order: visible
 * times, the parameters' x extents, row sizes, then their y positions, since each stage uses the
 * one before. Row look-ups take the list in fRows if it is set, otherwise the active diagram's.
 * Within a TRowYScope they use a table instead of walking the list.
 */
#include "view/drawwnd.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/active.h"
#include "graphics/gd.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/sample.h"
#include "model/parameters/smartevent.h"
#include "model/parameters/timemarker.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/diffspans.h"
#include "options/style.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "simulator/verilogsim.h"
#include "view/wavedraw.h"

namespace {
TDrawWndCore* gDrawWnd = nullptr;

// Ratios and sizes count in row units and are at least 1, so a row that has not been sized yet
// still takes up room.
int Ratio(const TSignalObj* r) { return std::max(1, r->GetSizeRatio()); }
int SizeOf(const TSignalObj* r) { return std::max<int>(1, r->Size); }
}  // namespace

TDrawWndCore* GetDrawWnd() { return gDrawWnd; }

// Row positions for the length of one TRowYScope. They hold only while the sizes, the order of the
// rows and the scroll position stay the same.
struct TDrawWndCore::TRowYCache {
  struct TEntry {
    long long offset;     // from the top row's top to this row's top
    bool above;           // scrolled off the top
    bool lined = false;   // line holds, found at the first look-up
    long long line = 0;   // from the top row's top to this row's waveform
  };
  std::unordered_map<const TSignalObj*, TEntry> rows;
};

TRowYScope::TRowYScope(TDrawWndCore& w) : wnd(w) {
  // A nested scope uses the table that is already there; only the scope that built it deletes it.
  if (w.fRowY) return;
  owner = true;
  auto* cache = new TDrawWndCore::TRowYCache;
  if (TSigObjList* rows = w.Rows()) {
    const int unit = w.RowUnit();
    std::vector<std::pair<const TSignalObj*, long long>> offsets;
    long long off = 0;
    long long topOff = 0;
    long i = 0;
    TSigObjIterator c(rows);
    for (c.GoNextValidSkipHid(); c.NotAtTail(); c.PreIncSkipHid(), ++i) {
      // Offsets are first counted from the list's start and then made relative to the top row.
      // Sizes 2, 1 and 3 at a unit of 20 start at 0, 40 and 60; with YPos 1 they become -40, 0 and
      // 20.
      if (i == w.Scroller.YPos) topOff = off;
      offsets.emplace_back(c.Current(), off);
      off += static_cast<long long>(std::max<int>(1, c.Current()->Size)) * unit;
    }
    // When scrolled past the last row, the whole height is above the window.
    if (w.Scroller.YPos >= i) topOff = off;
    cache->rows.reserve(offsets.size());
    i = 0;
    for (const auto& [row, o] : offsets)
      cache->rows.emplace(row, TDrawWndCore::TRowYCache::TEntry{o - topOff, i++ < w.Scroller.YPos});
  }
  w.fRowY = cache;
}

TRowYScope::~TRowYScope() {
  if (!owner) return;
  delete wnd.fRowY;
  wnd.fRowY = nullptr;
}

TDrawWndCore::TDrawWndCore(int fullScreenWidth) : Side(&fNoSide) {
  InitialWidth = std::max(10, fullScreenWidth - 130);
  // The loop doubles p until it reaches c, and half of that is the coarsest scale: for c = 3000, p
  // is 4096 and MaxTimePerPixel 2048. The scale stays a power of two, and MaxDiagramTime stays
  // below half of kAbsoluteTimeLimit.
  const double c = kAbsoluteTimeLimit / 2.0 / InitialWidth;
  double p = 1.0;
  while (p < c) p *= 2.0;
  MaxTimePerPixel = p / 2.0;
  MaxDiagramTime = InitialWidth * MaxTimePerPixel;
  TimePerPixel = 512.0;
  // A stored label column of 50 pixels or less starts at the default width.
  if (const TOptions* o = GetOptions())
    LabelClientWidth = LabelTotalWidth = o->PaneSplitterPos > 50 ? o->PaneSplitterPos : 128;
  // A compared row marks the stretches where it differs from its reference;
  // the painter reads them while it draws that one row.
  auto shown = std::make_shared<std::vector<TWaveDifference>>();
  // The calls share one vector, which the lambda keeps alive. A returned pointer therefore shows
  // the last row asked for that had differences, and has to be read before the next call. Null
  // means the row has none.
  DifferenceSource = [shown](TSignal& row) -> const std::vector<TWaveDifference>* {
    std::vector<std::pair<double, double>> spans;
    CollectShownDifferences(row, spans);
    if (spans.empty()) return nullptr;
    shown->clear();
    for (const auto& [from, to] : spans) shown->push_back({from, to});
    return shown.get();
  };
}

TDrawWndCore::~TDrawWndCore() { Uninstall(); }

void TDrawWndCore::Install() {
  // A second call must not run on: it would store this window as its own predecessor, and
  // Uninstall could not bring back the former host.
  if (fInstalled) return;
  fPrevious = SetRowsHost(this);
  gDrawWnd = this;
  fInstalled = true;
}

void TDrawWndCore::Uninstall() {
  if (!fInstalled) return;
  SetRowsHost(fPrevious);
  if (gDrawWnd == this) gDrawWnd = nullptr;
  fInstalled = false;
}

// ---------------------------------------------------------------------------
// Time and x

int TDrawWndCore::TimeToPixels(double t) {
  // -1 marks a time outside the diagram's range, but a time one pixel left of the window gives the
  // same value.
  if (t < 0 || t > kAbsoluteTimeLimit) return -1;
  const double sign = FirstVisibleTime > t ? -1.0 : 1.0;
  double d = std::fabs(t - FirstVisibleTime);
  // Time hidden in breaks takes no width. From a first visible time of 1000 to 3000 with 500 of it
  // hidden, at 10 units per pixel, the answer is 1500 / 10 = 150.
  if (!CompressionList.IsEmpty()) d -= CompressionList.ComputeCompressedTimeBetween(FirstVisibleTime, t);
  const double e = d * PixelsPerTime();
  // The distance is rounded before the sign is applied, so times at equal distances left and right
  // of the window's start get mirrored pixels. Values too large for an int are held at its limit.
  if (e < 2147483647.0) return static_cast<int>(sign * std::floor(e + 0.5));
  return static_cast<int>(sign * 2147483647.0);
}

double TDrawWndCore::PixelsToTime(int x) {
  if (x > kGdiMaxInt) return -1.0;
  const double d = x / PixelsPerTime();
  // Left of the window the breaks are not considered and the result may be negative; DraggingText
  // uses that to notice a text pulled before time 0.
  if (x < 0) return FirstVisibleTime + d;
  return CompressionList.AbsoluteAdd(FirstVisibleTime, d);
}

long TDrawWndCore::TimeToPixelWidth(double w) const {
  // Printer widths are cut off, screen widths rounded: 2.5 pixels give 2 on paper and 3 on the
  // screen. Breaks play no part, as this is a plain length.
  if (fPrinting) return static_cast<long>(w * fPrinterPixelsPerTime);
  return static_cast<long>(std::floor(w / TimePerPixel + 0.5));
}

double TDrawWndCore::TimeToPixelWidthAsDouble(double w) {
  if (fPrinting) return w * fPrinterPixelsPerTime;
  // The half pixel for rounding is left in, so cutting off the fraction gives the same width as
  // TimeToPixelWidth.
  return w / TimePerPixel + 0.5;
}

double TDrawWndCore::PixelToTimeWidth(int px) const {
  if (fPrinting) return px / fPrinterPixelsPerTime;
  return px * TimePerPixel;
}

void TDrawWndCore::SetFirstVisibleTime(double t) {
  // A view cannot begin inside a break, because that time has no place on the screen; it begins
  // just before the break instead.
  if (const TCompressionInfo* c = CompressionList.GetCompressionContaining(t, true))
    t = c->StartTime - kQorTimeZero;
  FirstVisibleTime = t < 0 ? 0.0 : t;
}

void TDrawWndCore::CalcLastVisibleTime() {
  // While printing, LastVisibleTime keeps its value, since the window's width does not limit what
  // is printed.
  if (!fPrinting) LastVisibleTime = PixelsToTime(Client.right);
}

double TDrawWndCore::CalculateScreenWidth() const {
  return LastVisibleTime - FirstVisibleTime -
         CompressionList.ComputeCompressedTimeBetween(FirstVisibleTime, LastVisibleTime);
}

void TDrawWndCore::AdjustXRange(double w) {
  w = std::max(w, 1.0);
  // One page of room is added after the content, and the range reaches at least to the last
  // visible time. With content of 5000, a page of 2000 and 9000 in view, it is 9000.
  // MaxDiagramTime caps it.
  const double page = PixelToTimeWidth(Client.Width());
  double r = w + page;
  if (LastVisibleTime > r) r = LastVisibleTime;
  r = std::min(r, MaxDiagramTime);
  Scroller.XRange = r;
  Scroller.XTotalUnits = static_cast<double>(TimeToPixelWidth(r));
}

void TDrawWndCore::Reset() {
  Scroller.XPos = 0.0;
  Scroller.YPos = 0;
  Scroller.XRange = 1.0;
  Scroller.YRange = 0;
  fTopRow = nullptr;
  SetTimePerPixel(512.0);
  CalcXLine();
  Side->ScrollBarsChanged();
}

void TDrawWndCore::BeginPrinting(double pixelsPerTime) {
  fPrinting = true;
  // A scale that is not positive becomes 1, because PixelToTimeWidth divides by it.
  fPrinterPixelsPerTime = pixelsPerTime > 0 ? pixelsPerTime : 1.0;
  // The parameters learn of the print through their host: every one of them
  // is drawn, also those outside the window's part of the diagram.
  GetParmHost().Printing = true;
}

void TDrawWndCore::EndPrinting() {
  fPrinting = false;
  GetParmHost().Printing = false;
}

// ---------------------------------------------------------------------------
// Rows and y

TSigObjList* TDrawWndCore::Rows() const { return fRows ? fRows : gActiveDiagram().scrSignals; }

int TDrawWndCore::RowUnit() const {
  const TOptions* o = GetOptions();
  // The result is positive whatever the options hold, so callers may divide by it.
  return o && o->SignalHeight > 0 ? o->SignalHeight : 20;
}


TSigObjIterator TDrawWndCore::GetTopSignal(long n) const {
  TSigObjList* rows = Rows();
  if (!rows) return TSigObjIterator();
  TSigObjIterator it(rows);
  it.GoNextValidSkipHid();
  // Only shown rows count, as in Scroller.YPos; with n past the last one the result stands at the
  // tail.
  for (long i = 0; i < n && it.NotAtTail(); ++i) it.PreIncSkipHid();
  return it;
}

TSigObjIterator TDrawWndCore::GetBottomSignal() const { return PixelsToSignals(Client.bottom, nullptr); }

long TDrawWndCore::GetSignalOffsetY(const TSigObjIterator& it) const {
  TSigObjList* rows = Rows();
  if (!rows) return 0;
  long n = 0;
  TSigObjIterator c(rows);
  for (c.GoNextValidSkipHid(); c.NotAtTail(); c.PreIncSkipHid()) {
    if (c.Current() == it.Current()) return n;
    ++n;
  }
  // A row that is not among the shown ones gets their number, so it ranks after all of them.
  return n;
}

int TDrawWndCore::GetAreaOfSignals(const TSigObjIterator& from, const TSigObjIterator& to) const {
  const int unit = RowUnit();
  int area = 0;
  TSigObjIterator c(from);
  if (!c.NotAtTail()) return 0;
  const TSignalObj* stop = to.NotAtTail() ? to.Current() : nullptr;
  // `from` is counted and `to` is not. `from` has to come before `to`: it is added before the
  // first comparison, so with both the same the sum would run on to the list's end.
  area += SizeOf(c.Current()) * unit;
  for (c.PreIncSkipHid(); c.NotAtTail() && c.Current() != stop; c.PreIncSkipHid())
    area += SizeOf(c.Current()) * unit;
  return area;
}

// Answers the y of the row's waveform, not of its topmost band, relative to the window's top. An
// iterator without a row gives the window's bottom and OffScreenBelow.
int TDrawWndCore::SignalsToPixels(const TSigObjIterator& it, TScreenLocation* whereOut) const {
  TScreenLocation where = OnScreen;
  TSigObjList* rows = it.GetSigList() ? it.GetSigList() : Rows();
  if (!rows || !it.NotAtTail()) {
    if (whereOut) *whereOut = OffScreenBelow;
    return Client.bottom;
  }
  const TSignalObj* given = it.Current();
  // The table was built from the window's own list, so rows of another list are measured by
  // walking.
  if (fRowY && (!it.GetSigList() || it.GetSigList() == Rows())) {
    auto found = fRowY->rows.find(given);
    if (found != fRowY->rows.end()) {
      // Looked up for every parameter's rows: the size ratio is a property
      // found by name, read once a row.
      TRowYCache::TEntry& row = found->second;
      if (!row.lined) {
        // The bands lie above the waveform: a row of size 4 and ratio 1 at a unit of 20 has its
        // waveform 60 below its top.
        row.line = (SizeOf(given) - Ratio(given)) * static_cast<long long>(RowUnit()) + row.offset;
        row.lined = true;
      }
      const long long y = row.line;
      if (whereOut) *whereOut = found->second.above ? OffScreenAbove : y > Client.bottom ? OffScreenBelow : OnScreen;
      return static_cast<int>(y);
    }
  }
  TSigObjIterator r(it);
  // A hidden row has no place of its own and stands where the next shown row begins.
  if (TSigObjIterator::IsPassedOver(given)) r.PreIncSkipHid();
  TSigObjIterator s(rows);
  s.GoNextValidSkipHid();
  bool passed = false;
  // The walk leaves s on the top row and notes whether the wanted row was passed on the way, which
  // decides the direction of the sum below.
  for (long i = 0; i < Scroller.YPos && s.NotAtTail(); ++i) {
    if (s.Current() == r.Current()) passed = true;
    s.PreIncSkipHid();
  }
  if (passed) where = OffScreenAbove;
  const int unit = RowUnit();
  const int base = (SizeOf(given) - Ratio(given)) * unit;
  int y;
  if (where == OnScreen) {
    // The rows from the top row down to the given one.
    int area = 0;
    TSigObjIterator c(s);
    const TSignalObj* stop = r.NotAtTail() ? r.Current() : nullptr;
    for (; c.NotAtTail() && c.Current() != stop; c.PreIncSkipHid()) area += SizeOf(c.Current()) * unit;
    y = base + area;
    if (y > Client.bottom) where = OffScreenBelow;
  } else {
    // The heights from the row down to the top row are subtracted. A row of size 2 and ratio 1
    // right above the top, at a unit of 20, gets 20 - 40 = -20.
    y = base - GetAreaOfSignals(r, s);
  }
  if (whereOut) *whereOut = where;
  return y;
}

TSigObjIterator TDrawWndCore::PixelsToSignals(int y, bool* inWaveform) const {
  TSigObjIterator c = GetTopSignal();
  const int unit = RowUnit();
  int bottom = 0;
  // The loop runs one row beyond the one holding y, so a step back follows. Below the last row the
  // iterator stays at the tail; above the window the top row is answered.
  while (y >= bottom && c.NotAtTail()) {
    bottom += SizeOf(c.Current()) * unit;
    c.PreIncSkipHid();
  }
  if (inWaveform) *inWaveform = false;
  if (y >= 0 && y < bottom) {
    if (c.NotAtTail()) c.PreDecSkipHid();
    else c.GoPrevValidSkipHid();
    // The waveform takes the lowest units of the row. For a row from 40 to 100 at a unit of 20 and
    // ratio 1, y 85 is in the waveform and y 80 is not.
    if (inWaveform) *inWaveform = y > bottom - Ratio(c.Current()) * unit;
  } else if (y < 0) {
    c = GetTopSignal();
  }
  return c;
}

TSigObjIterator TDrawWndCore::PixelsToSignals(TSigObjList& rows, int y, bool* inside) {
  TSigObjList* saved = fRows;
  // The other list stands in for the window's own during the walk, with the same scroll position.
  // It has to be put back before returning, since Rows reads fRows.
  fRows = &rows;
  TSigObjIterator c = PixelsToSignals(y, nullptr);
  fRows = saved;
  if (inside) *inside = c.NotAtTail();
  return c;
}

TSigObjIterator TDrawWndCore::GetTopSignal(TSigObjList& rows) {
  TSigObjList* saved = fRows;
  fRows = &rows;
  TSigObjIterator c = GetTopSignal();
  fRows = saved;
  return c;
}

TSigObjIterator TDrawWndCore::GetBottomSignal(TSigObjList& rows) {
  TSigObjIterator c = PixelsToSignals(rows, Client.bottom - 1, nullptr);
  if (c.NotAtTail()) return c;
  // Where the rows end above the window's bottom, the last shown row is the answer.
  c.GoPrevValidSkipHid();
  return c;
}

// ---------------------------------------------------------------------------
// Row sizes

namespace {

// A drawing rectangle may run from right to left, so the smaller side is looked up.
int LeftOf(TParm* p) { return std::min(p->DrawRect.left, p->DrawRect.right); }
int RightOf(TParm* p) { return std::max(p->DrawRect.left, p->DrawRect.right); }

// Two extents overlap unless one lies wholly left of the other; a right
// edge that only touches the other's left does not count.
bool Overlap(TParm* a, TParm* b) {
  const int al = LeftOf(a), ar = RightOf(a), bl = LeftOf(b), br = RightOf(b);
  // One shared pixel is still let through: 0 to 101 and 100 to 200 do not overlap. Two extents
  // with the same left side do, whatever their widths.
  if (al < bl && ar - 1 <= bl) return false;
  if (bl < al && br - 1 <= al) return false;
  return true;
}

// Lifts p past the user-placed parameters it overlaps. One pass is enough because the list is
// sorted by level: from level 1, with overlapping ones at 1 and 2, p ends at 3. The early break
// rests on the same order.
void FixedLevelPass(TParm* p, DList<TParm*>& fixed) {
  for (DListElement<TParm*>* f = fixed.head.next; f != &fixed.tail; f = f->next) {
    if (f->item->SpaceLevel < p->SpaceLevel) continue;
    if (f->item->SpaceLevel > p->SpaceLevel) break;
    if (Overlap(f->item, p)) p->SpaceLevel++;
  }
}

// The markers that draw their link to one of the row's edges take the
// levels above the parameters, one each, in the diagram's marker order; the
// others of the row draw on the row itself.  Only markers in view count.
int ConnectMarkers(TSignalObj& row, int highest) {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return highest;
  double from = 0.0, to = 0.0;
  // Without a shown time range every marker counts as in view.
  const bool windowed = GetRowsHost().GetShownTimeRange(from, to);
  for (DListElement<TAttachable*>* e = list->head.next; e != &list->tail; e = e->next) {
    TTimeMarker* m = ToTimeMarker(e->item);
    if (!m || !m->SmartEvent || m->SmartEvent->GetSignal() != &row) continue;
    const double t = m->GetTime();
    if (m->Attachment == AttachedToEdge && m->Props.Is("ConnectToEdge") && (!windowed || (from <= t && t <= to)))
      m->ConnectionRow = ++highest;
    else
      m->ConnectionRow = 0;
  }
  return highest;
}

}  // namespace

// Stacks the row's parameters into levels and sets its size. User-placed ones keep their level;
// the others go around them and each other in list order. Three that overlap one another, all
// starting at 1, end at 1, 2 and 3, since each lifts the later ones off its own level. With a size
// ratio of 1 the row's size is then 4. The former size is saved first, so that SizeChanged has
// something to compare with.
int TDrawWndCore::CalcSize(TSignalObj& row) {
  row.PrevSize = row.Size;
  DList<TParm*>& autos = row.SpaceParms;
  DList<TParm*>& fixed = row.PlacedSpaceParms;
  for (DListElement<TParm*>* e = autos.head.next; e != &autos.tail; e = e->next) {
    TParm* p = e->item;
    FixedLevelPass(p, fixed);
    for (DListElement<TParm*>* q = autos.head.next; q != e; q = q->next) {
      if (Overlap(q->item, p) && q->item->SpaceLevel == p->SpaceLevel) p->SpaceLevel++;
      // A lift may have brought p onto a level held by a user-placed parameter, so those are
      // checked again.
      FixedLevelPass(p, fixed);
    }
    for (DListElement<TParm*>* r = e->next; r != &autos.tail; r = r->next)
      if (Overlap(p, r->item) && p->SpaceLevel == r->item->SpaceLevel) r->item->SpaceLevel++;
  }
  int highest = 0;
  for (DList<TParm*>* l : {&autos, &fixed})
    for (DListElement<TParm*>* e = l->head.next; e != &l->tail; e = e->next)
      highest = std::max(highest, e->item->SpaceLevel);
  highest = ConnectMarkers(row, highest);
  // Size is a 16-bit field, so the sum is limited before it is stored.
  const int size = std::clamp(highest + std::max(1, row.GetSizeRatio()), 1, 32767);
  row.Size = static_cast<std::int16_t>(size);
  return size;
}

void CalcParmTextLengths() {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return;
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next)
    if (e->item) e->item->CalcTextLength();
}

void TDrawWndCore::CalcParmTextLengths() { ::CalcParmTextLengths(); }

void TDrawWndCore::AddSpaceParmsToSignals() {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return;
  ++fLayoutId;
  fLayoutCount = 0;
  // Rows sized by the parameters in view leave out the others; a hidden
  // parameter takes no lane in any case.
  const bool inViewOnly = OptDynamSizedSignals();
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
    TParm* p = e->item;
    if (!p) continue;
    // Stamped and counted before the tests below, so parameters that are hidden or out of view are
    // included.
    p->LayoutStamp = fLayoutId;
    ++fLayoutCount;
    if (inViewOnly && !p->IsVisible()) continue;
    if (p->IsHidden()) continue;
    TSigObjIterator row = p->GetContainingSignalI();
    if (!row.GetList() || !row.NotAtTail()) continue;
    TSignalObj* r = row.Current();
    p->CalcPaintRectX();
    if (fLaidOut) fLaidOut->push_back(p);
    if (p->UserPlaced) {
      if (p->SpaceLevel < 1) p->SpaceLevel = 1;
      // The new node goes after those of equal or lower level. This keeps the list sorted, which
      // FixedLevelPass needs.
      DListElement<TParm*>* at = r->PlacedSpaceParms.head.next;
      while (at != &r->PlacedSpaceParms.tail && at->item->SpaceLevel <= p->SpaceLevel) at = at->next;
      auto* node = new DListElement<TParm*>();
      node->item = p;
      node->next = at;
      node->prev = at->prev;
      at->prev->next = node;
      at->prev = node;
    } else {
      // Automatic levels start over from 1 at each layout, so a band that has become free is used
      // again.
      p->SpaceLevel = 1;
      r->SpaceParms.addAtTail(p);
    }
  }
}

// Sizes the rows from the top of the list to the window's bottom, and the rest only with `all`.
// With `aboveLater` the rows above the top one are left for SizeRowsAbove. `changed` speaks only
// of rows within the window.
void TDrawWndCore::ComputeSignalSizes(long top, bool& changed, bool all, bool aboveLater) {
  changed = false;
  TSigObjList* rows = Rows();
  if (!rows) return;
  TSigObjIterator start(rows);
  start.PreInc();
  // The parameters have to be handed to their rows first, since CalcSize works from the rows'
  // lists.
  rows->DetermineVisibleParms(start);
  const TSigObjIterator topRow = GetTopSignal(top);
  TSigObjIterator c(rows);
  c.GoNextValidSkipHid();
  if (aboveLater) c = topRow;
  for (; c.NotAtTail() && !(c == topRow); c.PreIncSkipHid()) CalcSize(*c.Current());
  const int unit = RowUnit();
  int height = 0;
  int changedY = 0;
  for (; c.NotAtTail() && height < Client.bottom; c.PreIncSkipHid()) {
    CalcSize(*c.Current());
    if (!changed && c.Current()->SizeChanged()) {
      changed = true;
      // The first row with a new size moves every row below it, so the repaint runs from its top
      // to the window's bottom.
      changedY = height;
    }
    height += SizeOf(c.Current()) * unit;
  }
  if (all) {
    for (; c.NotAtTail(); c.PreIncSkipHid()) CalcSize(*c.Current());
    fAllSizes = CurrentStamp();
  }
  fLayoutFor = LayoutStampNow(top);
  if (changed) {
    InvalidateRect(TRect(0, changedY, Client.right, Client.bottom), true);
    if (Side) Side->InvalidateLabels(changedY);
  }
}

void TDrawWndCore::SizeRowsAbove(long top) {
  TSigObjList* rows = Rows();
  if (!rows) return;
  const TSigObjIterator topRow = GetTopSignal(top);
  TSigObjIterator c(rows);
  for (c.GoNextValidSkipHid(); c.NotAtTail() && !(c == topRow); c.PreIncSkipHid()) CalcSize(*c.Current());
}

// Tells whether a parameter ties a row above the top one to a row at or below it. The answer is
// also true where the rows cannot settle it, as for a triggered sample or a row of another list.
bool TDrawWndCore::AnyCrossesTop(const std::vector<TParm*>& parms, long top) const {
  if (parms.empty() || top <= 0) return false;
  TSigObjList* rows = Rows();
  if (!rows) return false;
  auto onRow = [](const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); };
  // Most parameters stay on one row and cross nothing; of the others the
  // rows are looked for above the top in one walk.
  std::vector<std::array<const TSignalObj*, 3>> spans;
  for (TParm* p : parms) {
    // Its owner's row places a triggered sample too.
    if (p->IsTriggeredSample()) return true;
    std::array<const TSignalObj*, 3> on{};
    std::size_t n = 0;
    bool apart = false;
    const TSigObjIterator containing = p->GetContainingSignalI();
    const TSigObjIterator* ends[] = {&p->GetStartingEvent().SignalI, &p->GetEndingEvent().SignalI, &containing};
    for (const TSigObjIterator* it : ends) {
      if (!onRow(*it)) continue;
      if (it->GetSigList() && it->GetSigList() != rows) return true;
      on[n] = it->Current();
      // Rows are compared with the first one found, so a parameter whose ends and containing row
      // are all the same is dropped here.
      apart = apart || on[n] != on[0];
      ++n;
    }
    if (apart) spans.push_back(on);
  }
  if (spans.empty()) return false;
  std::unordered_set<const TSignalObj*> wanted;
  for (const auto& on : spans)
    for (const TSignalObj* r : on)
      if (r) wanted.insert(r);
  std::unordered_set<const TSignalObj*> above;
  const TSigObjIterator topRow = GetTopSignal(top);
  TSigObjIterator c(rows);
  for (c.GoNextValidSkipHid(); c.NotAtTail() && !(c == topRow); c.PreIncSkipHid())
    if (wanted.count(c.Current())) above.insert(c.Current());
  for (const auto& on : spans) {
    bool up = false, down = false;
    for (const TSignalObj* r : on)
      if (r) (above.count(r) ? up : down) = true;
    // Rows not found above the top count as below it, so a pair on both sides is a crossing.
    if (up && down) return true;
  }
  return false;
}

void TDrawWndCore::CalcRepaintingNeeded(bool all) {
  ++fGeneration;
  CalcFirstVisibleTime();
  CalcLastVisibleTime();
  CalcParmPaintRectXs();
  bool changed = false;
  ComputeSignalSizes(Scroller.YPos, changed, all);
  // The sizes are settled: every row's y holds for the parameters below.
  CheckParmPaintRectYs();
  CalcAttachablePaintRects();
  if (TParmList* parms = gActiveDiagram().parms)
    for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) e->item->RepaintIfPathColorChanged();
}

void TDrawWndCore::UnkinkDiagram(bool simulate) { ::UnkinkDiagram(simulate); }

bool TDrawWndCore::SimulatesIndependently() { return !IsSimulatingDiagram(); }

void TDrawWndCore::RescanAttachableList(bool redraw) {
  // The breaks are rebuilt before the layout, because every x after a break depends on them.
  if (TAttachableList* list = gActiveDiagram().attachables) CompressionList.Rescan(*list, nullptr);
  if (!redraw) return;
  CalcRepaintingNeeded(false);
  InvalidateRect(Client, true);
  Side->InvalidateTimeLine();
}

void TDrawWndCore::ReparseParmDatas(bool onlyInvalid) {
  TParmDataList* values = gActiveDiagram().parmDatas;
  if (!values) return;
  if (onlyInvalid) values->ReparseInvalid();
  else values->ReparseAll();
}

// The latest time that a sample or a parameter's clock edge reaches, 0 when there is none. Edges
// on rows that are not clocks are left out.
double TDrawWndCore::LastParmTime() {
  double last = 0.0;
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return last;
  auto onClock = [](const TSmartEvent& e) {
    const TSignalObj* row = e.GetSignal();
    return row && row->IsClock() && e.EventI.Valid();
  };
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
    TParm* p = e->item;
    const TParmType type = p->GetParmType();
    if (type == kParmSample || type == kParmTriggeredSample) {
      // The type test above is what permits the cast to TSample.
      last = std::max(last, static_cast<TSample*>(p)->GetMaxSampleTime());
      continue;
    }
    for (const TSmartEvent* edge : {&p->GetStartingEvent(), &p->GetEndingEvent()})
      if (onClock(*edge)) last = std::max(last, edge->EventI.GetMaxTime());
  }
  return last;
}

// ---------------------------------------------------------------------------
// The rows' drawing

void TDrawWndCore::ShowSignal(TGD& gd, TSignal& row, double t0, double t1, TSigObjIterator& at) {
  TWavePainter painter(gd, *this, row);
  painter.Show(t0, t1, at);
}

void TDrawWndCore::ShowSignalExtras(TGD& gd, TSignal& row, double t0, double t1) {
  ShowGridLines(gd, *this, row, t0, t1);
}

void TDrawWndCore::ShowSignalExtras(TGD& gd, TSignal& row) {
  const TOptions* o = GetOptions();
  // Grid lines need both the general option and the row's own setting.
  if (!o || !o->ShowGridLines || !row.GridOptions.Enabled) return;
  ShowGridLines(gd, *this, row, PixelsToTime(Client.left), PixelsToTime(Client.right));
}
