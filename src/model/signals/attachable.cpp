// Attachables: anchoring, moving, the ATTACH line, the list's drawing pass
// and the cursor that skips hidden objects.
#include "model/signals/attachable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/namecopy.h"
#include "core/numformat.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmhost.h"
#include "model/signals/bus.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "options/options.h"
#include "reader/fileparse.h"

namespace {

// An iterator may have no list, no element, or sit on either end of the list. Callers dereference
// or store the row only after all four checks pass.
bool DesignatesRow(const TSigObjIterator& it) {
  return it.GetList() && it.GetElement() && it.NotAtTail() && !it.BeforeStart();
}

// SetY and FixToSignal divide by this height, so a zero or negative value from the host becomes 1.
int SlotHeight() {
  const int s = GetRowsHost().GetSlotHeight();
  return s > 0 ? s : 1;
}

// The height of the rows scrolled out above the window: the first row's
// top lies that far above pixel row 0.
int ScrolledHeight() {
  // With no row list, or nothing between its head and tail, there is no first row to measure and
  // the answer is 0.
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows || rows->head.next == &rows->tail) return 0;
  TSigObjIterator first(*rows);
  // A first row at pixel -40 means 40 pixels are scrolled out; a top at or below pixel 0 gives 0.
  const int top = GetRowsHost().SignalsToPixels(first);
  return top < 0 ? -top : 0;
}

// Halves round upwards: with step 5, 12.5 becomes 15 and -12.5 becomes -10. The negated test also
// lets a NaN step through, along with zero and negative ones, to return t unchanged.
double RoundToStep(double t, double step) {
  if (!(step > 0.0)) return t;
  return std::floor(t / step + 0.5) * step;
}

std::string Upper(const char* s) {
  std::string out(s ? s : "");
  // toupper is undefined for negative values other than EOF, so a char above 127 must go through
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Every leading c goes, so "E12" gives "12"; a string made of c alone gives an empty string.
std::string StripLeading(const std::string& s, char c) {
  size_t i = 0;
  while (i < s.size() && s[i] == c) ++i;
  return s.substr(i);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TAttachable::TAttachable() : SmartEvent(new TSmartEvent()) {}

// A null se gives a default smart event, since the methods dereference SmartEvent without a test.
TAttachable::TAttachable(TSmartEvent* se, POINT, TAttachment kind)
    : SmartEvent(se ? new TSmartEvent(*se) : new TSmartEvent()), Attachment(kind) {}

// The copy refers to the same event as the original, but this constructor does not add it to that
// event's list; the caller registers it if needed. LabelLane starts at 0 again.
TAttachable::TAttachable(const TAttachable& o)
    : SmartEvent(new TSmartEvent(*o.SmartEvent)),
      YOffset(o.YOffset),
      Time(o.Time),
      RelativeTime(o.RelativeTime),
      RelativePixel(o.RelativePixel),
      Attachment(o.Attachment),
      Hidden(o.Hidden),
      PaintRect(o.PaintRect),
      SelectRect(o.SelectRect),
      SavedEventNumber(o.SavedEventNumber) {}

TAttachable::~TAttachable() { delete SmartEvent; }

int operator==(TAttachable& a, TAttachable& b) {
  return a.SmartEvent == b.SmartEvent && a.YOffset == b.YOffset && a.Time == b.Time;
}

// ---------------------------------------------------------------------------
// Queries

double TAttachable::GetTime() const {
  // An edge at 100 with RelativeTime 15 gives 115, and a moved edge changes the answer with no
  // update here. Time and row anchors both use the stored Time.
  switch (Attachment) {
    case AttachedToEdge:
      return SmartEvent->EventI.GetMaxTime() + RelativeTime;
    case AttachedToSegment:
      // Where the segment, and so the object's drawing, begins.
      return SmartEvent->EventI.GetMaxTime();
    default:
      return Time;
  }
}

// YOffset counts slots, so the offset scales with the slot height. The cast drops the fraction:
// 1.49 slots of 15 pixels give 22.
int TAttachable::GetYPixelOffset() const { return static_cast<int>(YOffset * SlotHeight()); }

// The kind is tested first because FixToTime leaves the old row in SmartEvent; a time anchor must
// not match it.
bool TAttachable::IsAttachedTo(const TSignalObj* row) const {
  return Attachment != AttachedToTime && SmartEvent->GetSignal() == row;
}

// ---------------------------------------------------------------------------
// Changes

void TAttachable::SetY(int y) {
  const double s = SlotHeight();
  // A time anchor measures from the top of the first row, scrolled out or not: y 30 with 40 pixels
  // scrolled out and slots of 20 gives 3.5. The other kinds measure from their own row and may go
  // negative: y 90 over a row at 100 gives -0.5.
  if (Attachment == AttachedToTime)
    YOffset = (y + static_cast<double>(ScrolledHeight())) / s;
  else
    YOffset = (y - static_cast<double>(GetRowsHost().SignalsToPixels(SmartEvent->SignalI))) / s;
}

void TAttachable::Move(int x, int y) {
  IRowsHost& host = GetRowsHost();
  const TOptions* options = GetOptions();
  // Markers and other objects snap to separate grids; without options the step is 1.
  const double step = options ? (IsMarker() ? options->EdgeGridX : options->TextGridX) : 1.0;
  const double t = RoundToStep(host.PixelsToTime(x), step);
  switch (Attachment) {
    case AttachedToTime:
    case AttachedToSignal:
      // A move within the same pixel column keeps the exact time.
      if (x != host.TimeToPixels(Time)) Time = t;
      break;
    case AttachedToEdge:
      // The offset is taken from the edge's latest time, the same base GetTime adds back, so the
      // object lands on t.
      RelativeTime = t - SmartEvent->EventI.GetMaxTime();
      RelativePixel = static_cast<std::int32_t>(host.TimeToPixelWidthAsDouble(RelativeTime));
      break;
    // A segment anchor takes its time from its event, so x has no effect and only the height
    // changes.
    case AttachedToSegment:
      break;
  }
  SetY(y);
}

// Like Move, but t is taken exactly: no grid rounding and no test for the same pixel column.
void TAttachable::MoveToTime(double t, int y) {
  switch (Attachment) {
    case AttachedToTime:
    case AttachedToSignal:
      Time = t;
      break;
    case AttachedToEdge:
      RelativeTime = t - SmartEvent->EventI.GetMaxTime();
      RelativePixel = static_cast<std::int32_t>(GetRowsHost().TimeToPixelWidthAsDouble(RelativeTime));
      break;
    case AttachedToSegment:
      break;
  }
  SetY(y);
}

// Call this before Attachment or EventI changes: it decides by the present kind and must leave the
// list of the present edge.
void TAttachable::UnregisterFromEdge() {
  if (IsEdgeAnchored() && SmartEvent->EventI.Valid()) SmartEvent->EventI.DetachAttachable(this);
}

void TAttachable::FixToTime() {
  UnregisterFromEdge();
  // The rectangle and the time are both read while the old anchor still holds. The rectangle is
  // copied because CalcPaintRect returns a reference.
  const TRect r = CalcPaintRect();
  const double c = GetTime();
  Attachment = AttachedToTime;
  // A text object stays where its left side is drawn; other kinds keep the anchor's time.
  Time = GetSelType() == 3 ? GetRowsHost().PixelsToTime(r.left) : c;
  // SetY picks its formula by Attachment, so it must come after the change of kind.
  SetY(r.top);
  GetRowsHost().RescanAttachableList(true);
}

void TAttachable::FixToSignal() {
  UnregisterFromEdge();
  const TRect r = CalcPaintRect();
  Attachment = AttachedToSignal;
  // The present row is the default; only a text object looks for the row under its bottom side.
  TSigObjIterator row = SmartEvent->SignalI;
  if (GetSelType() == 3) {
    IRowsHost& host = GetRowsHost();
    Time = host.PixelsToTime(r.left);
    if (TSigObjList* rows = gActiveDiagram().scrSignals) {
      row = host.PixelsToSignals(*rows, r.bottom, nullptr);
      // Below the last row, step back to the nearest visible one; if that runs off the start, come
      // forward again to the first visible row.
      if (!row.NotAtTail()) {
        row.PreDecSkipHid();
        if (row.BeforeStart()) row.PreIncSkipHid();
      }
    }
  }
  // When no usable row was found, the earlier row and YOffset stay as they were.
  if (DesignatesRow(row)) {
    SmartEvent->SignalI = row;
    YOffset = (r.top - static_cast<double>(GetRowsHost().SignalsToPixels(row))) / SlotHeight();
  }
  GetRowsHost().RescanAttachableList(true);
}

void TAttachable::FixToSmartEvent(TSmartEvent* se, TAttachment kind) {
  UnregisterFromEdge();
  // Saved before the anchor changes, so that a text object can be put back at the same pixels
  // relative to its new anchor.
  const TRect p = PaintRect;
  Attachment = kind;
  SmartEvent->SignalI = se->SignalI;
  if (kind != AttachedToSignal) {
    SmartEvent->EventI = se->EventI;
    // EventI must already hold the new event here, since the object joins the list of whatever
    // event it designates.
    if (SmartEvent->EventI.Valid()) SmartEvent->EventI.AddAttachable(this);
  }
  // Move turns the saved place into offsets from the new anchor. Other kinds keep the offsets they
  // had.
  if (GetSelType() == 3) Move(p.left, p.top);
}

void TAttachable::RestoreEventLink() {
  if (IsEdgeAnchored() && SmartEvent->EventI.Valid()) SmartEvent->EventI.AddAttachable(this);
}

// The kind is not tested: whatever the anchor, an invalid event stores -1, which makes
// RestoreAttachedObjects pass the object over.
void TAttachable::SaveEventNumber(long long n) {
  if (!SmartEvent->EventI.Valid()) {
    SavedEventNumber = -1;
    return;
  }
  SavedEventNumber = n;
  SmartEvent->EventI.DetachAttachable(this);
}

void TAttachable::Delete() {
  // Done before the list is searched, so an object found in no list still leaves its edge.
  UnregisterFromEdge();
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return;
  TAttachableIterator it(*list);
  if (!it.findF(this)) return;
  // The list entry goes first, without destroying the object; after the delete, the caller's
  // pointer is dead.
  DetachNoDelete(*list, this);
  delete this;
}

// ---------------------------------------------------------------------------
// The ATTACH line

void TAttachable::printAttachment(std::ostream& out) {
  if (Attachment == AttachedToTime) return;
  TSignalObj* row = SmartEvent->GetSignal();
  if (!row) return;
  // The row's events are numbered before GetEventNumber is asked below.
  row->CalcEventNumbers();
  if (row->SavePosition < 0) return;
  out << "ATTACH\t" << static_cast<const char*>(row->name) << '\t';
  TEventIterator& e = SmartEvent->EventI;
  // A bus line carries one more field, the position of the member that owns the event, or -1 when
  // there is none. A segment on event 5 of member 2 gives the fields 2, SEGMENT, E5 and then the
  // row's S field.
  if (row->IsBus() && IsEdgeAnchored()) {
    TBus* bus = row->ToBus();
    TSigIterator owner = bus->GetEventOwnerSigI(e);
    out << (owner.NotAtTail() ? owner.getPos() : -1) << '\t';
    // The member numbers its own events.
    if (owner.NotAtTail()) owner.Current()->CalcEventNumbers();
  }
  if (Attachment == AttachedToSignal) out << "NULL\t";
  if (Attachment == AttachedToSegment) out << "SEGMENT\t";
  if (IsEdgeAnchored()) out << 'E' << (e.Valid() ? e.GetEventNumber() : 0) << '\t';
  out << 'S' << row->SavePosition << '\n';
  out.flush();
}

// Reads the fields printAttachment writes. The anchor is built up in steps and a false return does
// not undo them: the kind, and later the row, may already be set. The object joins an event's list
// only just before a true return.
bool TAttachable::AttachTo(TFileParse& fp) {
  Attachment = AttachedToSignal;
  auto word = [&fp](int i) -> std::string {
    return i < fp.wordCount ? std::string(static_cast<const char*>(fp.GetStringFromArray(i))) : std::string();
  };
  std::string rowName = word(1);
  if (GetSignalHost().IsFilteredOut(rowName.c_str())) {
    fp.SetReadCode(kReadFiltered, TMyString(""));
    return false;
  }
  // MakeSignalNameValid works on a writable buffer, so the name goes out to a copy and is read
  // back.
  TNameCopy buffer(rowName.data(), rowName.size());
  fp.MakeSignalNameValid(buffer.data());
  rowName = buffer.data();
  const std::string w2 = Upper(word(2).c_str());

  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return false;
  TSigObjIterator row;
  const std::string last = word(fp.wordCount - 1);
  // A position takes precedence over the name: S3 with a signalOffset of 10 means row 13. A
  // position outside the list fails without falling back to the name.
  if (!last.empty() && last[0] == 'S') {
    const int pos = static_cast<int>(kv::ParseDouble(StripLeading(last, 'S').c_str()) + fp.signalOffset);
    if (pos < 0 || pos >= rows->getItemsInContainer()) return false;
    row = TSigObjIterator(*rows);
    row.setPos(pos);
  } else {
    GetSignalIFromLoadedSignalName(rowName.c_str(), row);
  }
  if (!DesignatesRow(row)) return false;
  SmartEvent->SignalI = row;
  TSignalObj* target = row.Current();
  // Files before version 69 count events from one higher, so their E5 is event 4 here. An old E0
  // becomes -1 and is refused.
  const bool oldNumbers = fp.GetFileVersion() < 69;

  if (target->IsBus()) {
    if (w2 == "NULL") return true;
    // On a bus the member comes first, which puts SEGMENT and the E field one word later than on a
    // plain row.
    const int member = static_cast<int>(kv::ParseDouble(w2.c_str()));
    std::string w = Upper(word(3).c_str());
    if (w == "SEGMENT") {
      Attachment = AttachedToSegment;
      w = Upper(word(4).c_str());
    } else {
      Attachment = AttachedToEdge;
    }
    long long n = static_cast<long long>(kv::ParseDouble(StripLeading(w, 'E').c_str()));
    if (oldNumbers) --n;
    TSignal* m = target->ToBus()->GetSigPos(member);
    if (!m || n < 0) return false;
    TEventIterator e = m->GetEventI(n);
    if (!e.Valid()) return false;
    SmartEvent->EventI = e;
    e.AddAttachable(this);
    return true;
  }
  if (w2 == "NULL") return true;
  std::string w;
  if (w2 == "SEGMENT") {
    Attachment = AttachedToSegment;
    w = Upper(word(3).c_str());
  } else {
    Attachment = AttachedToEdge;
    w = w2;
  }
  long long n = static_cast<long long>(kv::ParseDouble(StripLeading(w, 'E').c_str()));
  // A clock's numbers are taken as they stand, even from an old file.
  if (oldNumbers && !target->IsClock()) --n;
  if (n < 0) return false;
  TEventIterator e = target->GetEventI(n);
  if (!static_cast<int>(e)) return false;
  SmartEvent->EventI = e;
  e.AddAttachable(this);
  return true;
}

// ---------------------------------------------------------------------------
// The list and its cursor

void TAttachableList::Show(TGD& gd, double t0, double t1, int bottom) {
  IRowsHost& host = GetRowsHost();
  std::vector<TAttachable*> shown;
  for (DListElement<TAttachable*>* e = head.next; e != &tail; e = e->next) {
    TAttachable* a = e->item;
    const double t = a->GetTime();
    const TRect& r = a->CalcPaintRect();
    // The rectangle is in pixels while compression is asked about in times, so the width is
    // converted through both sides.
    const double w = host.PixelsToTime(r.right) - host.PixelsToTime(r.left);
    // An object wholly inside one compressed stretch is not drawn.
    if (GetParmHost().IsRangeCompressed(t, t + w)) continue;
    const TSigObjIterator& row = a->SmartEvent->SignalI;
    if (DesignatesRow(row) && GetSignalHost().IsHiddenAfterFiltering(0, row.Current()->name)) continue;
    shown.push_back(a);
  }
  // Lanes depend on the labels to the left, so the whole set is placed before the first object
  // draws.
  PlaceLabels(gd, shown);
  for (TAttachable* a : shown) a->Show(gd, t0, t1, bottom);
}

void TAttachableList::PlaceLabels(TGD& gd, const std::vector<TAttachable*>& shown) {
  // Labels of markers close together would be written over each other: a
  // label that begins before the one to its left ends goes a line lower,
  // to the first line where it is clear.  Every drawing places all of them
  // the same way, whatever part of the window it repaints.
  struct TSpan {
    int left, right, row;
    TAttachable* object;
  };
  std::vector<TSpan> spans;
  for (TAttachable* a : shown) {
    // Reset first, so an object without a label does not keep a lane from an earlier drawing.
    a->LabelLane = 0;
    TSpan s{0, 0, 0, a};
    if (a->LabelSpan(gd, s.left, s.right, s.row) && s.right > s.left) spans.push_back(s);
  }
  // StackLabelLanes needs its spans sorted by left side, and each row must form one unbroken run.
  // The stable sort keeps list order for labels that start at the same pixel.
  std::stable_sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) {
    return a.row != b.row ? a.row < b.row : a.left < b.left;
  });
  for (std::size_t first = 0; first < spans.size();) {
    // The labels from first up to past share one row and are stacked on their own. The run holds
    // at least one label, so the outer loop moves on.
    std::size_t past = first;
    std::vector<std::pair<int, int>> row;
    for (; past < spans.size() && spans[past].row == spans[first].row; ++past)
      row.emplace_back(spans[past].left, spans[past].right);
    const std::vector<int> lanes = StackLabelLanes(row);
    for (std::size_t i = first; i < past; ++i) spans[i].object->LabelLane = lanes[i - first];
    first = past;
  }
}

// Greedy placement, remembering only where each lane's last label ends. Spans 0-50, 40-90 and
// 55-80 get lanes 0, 1 and 0: 40 is short of 50 + 3, while 55 is past it. Unsorted input would
// break this, because earlier labels in a lane are not looked at again.
std::vector<int> StackLabelLanes(const std::vector<std::pair<int, int>>& spans) {
  constexpr int kGap = 3;
  std::vector<int> lanes;
  std::vector<int> laneEnds;
  lanes.reserve(spans.size());
  for (const auto& [left, right] : spans) {
    std::size_t lane = 0;
    while (lane < laneEnds.size() && laneEnds[lane] + kGap > left) ++lane;
    if (lane == laneEnds.size()) laneEnds.push_back(right);
    else laneEnds[lane] = right;
    lanes.push_back(static_cast<int>(lane));
  }
  return lanes;
}

// Steps at least once, then passes over hidden objects; null means the tail was reached.
TAttachable* TAttachableIterator::PreIncSkipHid() {
  PostInc();
  while (NotAtTail() && Current()->Hidden) PostInc();
  return NotAtTail() ? Current() : nullptr;
}

// Returns the object the cursor stood on, hidden or not, or null on a sentinel, and then steps.
TAttachable* TAttachableIterator::PostIncSkipHid() {
  TAttachable* was = NotAtTail() && GetElement() != &GetList()->head ? Current() : nullptr;
  PreIncSkipHid();
  return was;
}

// Going backwards the stop is the head sentinel, which holds no object, so it is tested before
// Current() is read.
TAttachable* TAttachableIterator::PreDecSkipHid() {
  if (!GetElement()) return nullptr;
  PostDec();
  while (GetElement() != &GetList()->head && Current()->Hidden) PostDec();
  return GetElement() != &GetList()->head ? Current() : nullptr;
}

TAttachable* TAttachableIterator::PostDecSkipHid() {
  TAttachable* was = NotAtTail() && GetElement() != &GetList()->head ? Current() : nullptr;
  PreDecSkipHid();
  return was;
}

// Goes to the first visible object from any position; null when the list is empty or everything in
// it is hidden.
TAttachable* TAttachableIterator::GoNextValidSkipHid() {
  Restart();
  if (NotAtTail() && Current()->Hidden) return PreIncSkipHid();
  return NotAtTail() ? Current() : nullptr;
}
