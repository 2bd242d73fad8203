// Labels, visibility and the drawing geometry that every parameter kind
// shares: the label texts of the display kinds, where the label goes, the
// rectangles, the arrow heads and the custom label's placeholders.
//
// The placement rules are the plain ones: a label goes between the edges
// when it fits with 6 pixels to spare on each side, else right of the
// right edge; a parameter on level L above a row whose pixel row is y
// covers y - L*H to y - (L-1)*H for the level height H.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/gd.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/sample.h"
#include "options/style.h"
#include "model/signals/tsignal.h"

namespace {

// A text put into a rich text must not close or open groups or start
// control words of its own.
TMyString EscapeRtf(const TMyString& text) {
  TMyString out;
  for (const char* p = text; *p; ++p) {
    // Each special character gets a backslash in front, so a{b} becomes a\{b\} and a single
    // backslash becomes two.
    if (*p == '\\' || *p == '{' || *p == '}') out += '\\';
    out += *p;
  }
  return out;
}

}  // namespace

TMyString TParm::BracketPair(const TMyString& a, const TMyString& b) { return "[" + a + "," + b + "]"; }

// Returns the label text and sets kind to say how to draw it: 1 for plain text, 2 for rich text.
// Both the measuring and the drawing code rely on kind matching the text, so a new case that
// returns rich text must set it to 2.
TMyString TParm::CommonDisplayString(unsigned& kind, bool plain, bool margins) {
  // Without rich text support each label comes from its plain member and kind stays 1.
  if (OptRTFSupport() == 0) plain = true;
  kind = 1;
  TMyString text;
  // A bound whose formula is in error leaves its side blank but keeps the comma, so a bad minimum
  // beside a maximum shown as 20 reads "[,20]".
  auto valuesText = [this]() {
    return BracketPair(GetMinError() == EXPR_OK ? TimeText(ParmData->GetMinExprPtr()->GetValue()) : TMyString(),
                       GetMaxError() == EXPR_OK ? TimeText(ParmData->GetMaxExprPtr()->GetValue()) : TMyString());
  };
  if (!ParmData) return text;
  const TParmLabel label = GetEffectiveDisplayAs();
  switch (label) {
    case kLabelName:
      if (plain) {
        text = ParmData->name;
      } else {
        text = ParmData->NameRTF;
        kind = 2;
      }
      break;
    case kLabelMargins:
      // When the caller does not want margins, this label falls through and shows the values
      // instead.
      if (margins) {
        double a = 0.0, b = 0.0;
        GetMargins(a, b);
        text = BracketPair(GetMinError() == EXPR_OK ? TimeText(a) : TMyString(),
                           GetMaxError() == EXPR_OK ? TimeText(b) : TMyString());
        break;
      }
      [[fallthrough]];
    case kLabelValues:
      text = valuesText();
      break;
    case kLabelFormulas:
      text = BracketPair(ParmData->GetMinExprStr(), ParmData->GetMaxExprStr());
      break;
    case kLabelComment:
      if (plain) {
        text = ParmData->Comment;
      } else {
        text = ParmData->CommentRTF;
        kind = 2;
      }
      break;
    case kLabelDistance: {
      double dmin = 0.0, dmax = 0.0;
      GetDistance(dmin, dmax);
      text = "<" + TimeText(dmin) + "," + TimeText(dmax) + ">";
      break;
    }
    case kLabelCustom: {
      const TDiagramStyle* style = GetDiagramStyle();
      // If the parameter defers to the style, the template must come from the style too, not from
      // the parameter's own strings.
      const bool fromStyle = DisplayAs == kLabelStyle;
      if (plain) {
        text = ProcessUserDefinedLabel(fromStyle ? style->CustDispString : CustDispString, false);
      } else {
        text = ProcessUserDefinedLabel(fromStyle ? style->CustomDisplayStringRTF : CustDispStringRTF, true);
        kind = 2;
      }
      break;
    }
    case kLabelNameAndValues:
      text = ParmData->name + " " + valuesText();
      break;
    default:
      break;
  }
  return mid(text, 0, 10000);
}

TMyString TParm::ProcessUserDefinedLabel(const char* tmpl, bool rtf) {
  TMyString out(tmpl);
  // Every placeholder begins with "%": a label without one (most labels)
  // needs none of the values, whose margins and distances are worked out
  // from the edges and their correlations.
  if (!ParmData || !std::strchr(static_cast<const char*>(out), '%')) return out;
  // Only the inserted values are escaped. In rich mode the template is itself rich text and has to
  // keep its control words.
  auto put = [&out, rtf](const char* code, const TMyString& value) {
    gsub(code, rtf ? EscapeRtf(value) : value, out);
  };
  double mn = 0.0, mx = 0.0, dmin = 0.0, dmax = 0.0;
  GetMargins(mn, mx);
  GetDistance(dmin, dmax);
  TMyString minValue, maxValue;
  if (GetMinError() == EXPR_OK) minValue = TimeText(ParmData->GetMinExprPtr()->GetValue());
  if (GetMaxError() == EXPR_OK) maxValue = TimeText(ParmData->GetMaxExprPtr()->GetValue());
  put("%n", ParmData->name);
  put("%mv", minValue);
  put("%Mv", maxValue);
  put("%mf", ParmData->GetMinExprStr());
  put("%Mf", ParmData->GetMaxExprStr());
  put("%mm", TimeText(mn));
  put("%Mm", TimeText(mx));
  put("%md", TimeText(dmin));
  put("%Md", TimeText(dmax));
  put("%c", ParmData->Comment);
  return out;
}

// ---------------------------------------------------------------------------
// Visibility

namespace {
// Must hold before Current() is called on a row iterator; an edge that is attached to no row fails
// one of the three tests.
bool OnRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }
}  // namespace

// The parameter's own flags are tested before the host's filters. A filtered row at either end is
// enough to hide the parameter, while an end that lies on no row is skipped.
bool TParm::IsHidden() const {
  if (hidden || IndirectHidden) return true;
  if (ParmData && ParmData->hidden) return true;
  IParmHost& host = GetParmHost();
  if (host.IsHiddenAfterFiltering(2, GetName())) return true;
  if (OnRow(StartEvent.SignalI) && host.IsHiddenAfterFiltering(0, StartEvent.SignalI.Current()->name)) return true;
  if (OnRow(EndEvent.SignalI) && host.IsHiddenAfterFiltering(0, EndEvent.SignalI.Current()->name)) return true;
  return false;
}

// True when the latest time of either edge, or either side of DrawRect, falls in the shown range,
// limits included. It reads DrawRect, so the horizontal geometry has to be current. Outside
// printing, a DrawRect of no width, such as the -1 pair of a hidden parameter, counts as not
// visible.
bool TParm::IsVisible() {
  IParmHost& host = GetParmHost();
  double t0 = 0.0, t1 = 0.0;
  host.GetShownTimeRange(t0, t1);
  auto in = [t0, t1](double t) { return t >= t0 && t <= t1; };
  if (StartEvent.EventI.Valid() && in(StartEvent.EventI.GetMaxTime())) return true;
  if (EndEvent.EventI.Valid() && in(EndEvent.EventI.GetMaxTime())) return true;
  if (!host.IsPrinting() && DrawRect.left == DrawRect.right) return false;
  return in(host.PixelsToTime(DrawRect.left)) || in(host.PixelsToTime(DrawRect.right));
}

// ---------------------------------------------------------------------------
// Space levels

void TParm::PlaceSpaceLevel(int n) {
  UserPlaced = true;
  PrevSpaceLevel = SpaceLevel;
  SpaceLevel = n;
}

void TParm::UnplaceSpaceLevel() {
  // SpaceLevel keeps the user's level until the next ResetSpaceLevel puts it back to 1.
  UserPlaced = false;
  ContainingSignal = TSigObjIterator();
}

void TParm::ResetSpaceLevel() {
  PrevSpaceLevel = SpaceLevel;
  if (!UserPlaced) SpaceLevel = 1;
}

void TParm::AddSpaceParmToSignal() {
  // Done before the early returns, so a parameter that takes no space still has its level reset.
  ResetSpaceLevel();
  if (IsHidden()) return;
  // When rows size themselves to their contents, a parameter outside the view must not enlarge its
  // row.
  if (OptDynamSizedSignals() && !IsVisible()) return;
  TSigObjIterator it = GetContainingSignalI();
  if (!OnRow(it)) return;
  TSignalObj* row = it.Current();
  if (UserPlaced) {
    // Sorted by level; equal levels keep the order they came in.
    DList<TParm*>& lane = row->PlacedSpaceParms;
    // Entries above this level are taken off the tail, then put back in order behind the new one.
    // Adding level 2 to levels 1, 2, 4, 5 removes 5 and 4 and ends as 1, 2, 2, 4, 5, the new entry
    // being the second 2.
    std::vector<TParm*> higher;
    while (lane.tail.prev != &lane.head && SpaceLevel < lane.tail.prev->item->SpaceLevel) {
      higher.push_back(lane.tail.prev->item);
      lane.detachLast();
    }
    lane.addAtTail(this);
    for (auto it = higher.rbegin(); it != higher.rend(); ++it) lane.addAtTail(*it);
  } else {
    row->SpaceParms.addAtTail(this);
  }
}

// ---------------------------------------------------------------------------
// Geometry

bool TParm::GetLRPixel(int& left, int& right) {
  // Sorts the two edge pixels and returns false if the start lies right of the end: 80 and 30 give
  // left 30, right 80 and false.
  int x1 = 0, x2 = 0;
  GetStartEndPixels(x1, x2);
  left = std::min(x1, x2);
  right = std::max(x1, x2);
  return x1 <= x2;
}

// Stores the label width that DetermineTextPlacement and ShowDisplayString use later.
// CalcPaintRect does not measure, so this must run again after the label changes and before the
// rectangles are worked out.
void TParm::CalcTextLength() {
  int l = 0, r = 0;
  GetLRPixel(l, r);
  if (IsHidden() || (OptHideSmallParameters() && r - l < 2)) {
    TextLength = 0;
    return;
  }
  unsigned kind = 1;
  TMyString text = GetDisplayStringPtr(kind, false);
  TextLength = GetParmHost().MeasureLabel(text, kind);
}

int TParm::CalcTextLength(TGD& gd) {
  int l = 0, r = 0;
  GetLRPixel(l, r);
  if (IsHidden() || (OptHideSmallParameters() && r - l < 2)) {
    TextLength = 0;
    return 0;
  }
  unsigned kind = 1;
  TMyString text = GetDisplayStringPtr(kind, false);
  TSize size;
  // The width is taken on the device that will draw; if that fails, the host's measurement stands
  // in.
  if (gd.GetRichTextExtent(text, static_cast<int>(text.Len()), size, kind)) TextLength = size.cx;
  else TextLength = GetParmHost().MeasureLabel(text, kind);
  return TextLength;
}

// Sets TextPlacement to 1 for between the edges, 0 for right and 2 for left, and widens left or
// right to take in an outside label. With edges at 100 and 200 a width of 87 fits between; 88 goes
// right and makes right 290, or, if the client area has no more than 88 pixels there, goes left
// and makes left 10.
void TParm::DetermineTextPlacement(int& left, int& right) {
  GetLRPixel(left, right);
  PrevTextPlacement = TextPlacement;
  const int w = TextLength;
  if (w < right - left - 12) {
    TextPlacement = 1;
  } else if (w < GetParmHost().GetClientRect().right - right) {
    TextPlacement = 0;
    right += w + 2;
  } else {
    TextPlacement = 2;
    left -= w + 2;
  }
}

void TParm::CalcPaintRectX() {
  PrevPaintRect.left = PaintRect.left;
  PrevPaintRect.right = PaintRect.right;
  if (IsHidden()) {
    DrawRect.left = DrawRect.right = PaintRect.left = PaintRect.right = -1;
    return;
  }
  int left = 0, right = 0;
  DetermineTextPlacement(left, right);
  DrawRect.left = left;
  DrawRect.right = right;
  int l = 0, r = 0;
  // The edges are fetched again because left and right may already include the label. Edges 100
  // and 110 with a label 30 wide on the right give 100 to 142, and the narrow gap then widens
  // DrawRect to 86 to 156.
  GetLRPixel(l, r);
  if (r - l <= 12) {
    DrawRect.left -= 14;
    DrawRect.right += 14;
  }
  PaintRect.left = DrawRect.left - 2;
  PaintRect.right = DrawRect.right + 2;
}

void TParm::CalcPaintRectY() {
  PrevPaintRect.top = PaintRect.top;
  PrevPaintRect.bottom = PaintRect.bottom;
  // IsVisible reads the DrawRect sides set by CalcPaintRectX, so that must have run first.
  if (!IsVisible()) {
    DrawRect.top = DrawRect.bottom = PaintRect.top = PaintRect.bottom = -1;
    return;
  }
  IParmHost& host = GetParmHost();
  const int h = host.GetParmLevelHeight();
  auto y = [&host](const TSigObjIterator& row) { return OnRow(row) ? host.SignalsToPixels(row) : 0; };
  int yE = y(EndEvent.SignalI);
  // The top of the parameter's level: for a row at 100 and a level height of 20, level 1 gives 80
  // and level 2 gives 60.
  const int yL = y(GetContainingSignalI()) - SpaceLevel * h;
  const TParmType type = GetParmType();
  // While a triggered sample is being made it is not one yet.
  if (const auto* t = IsTriggeredSample() ? dynamic_cast<const TTriggeredSample*>(this) : nullptr) {
    // The paint rectangle also reaches the row where the owner sample ends. With height 20, level
    // 1, this sample's row at 100 and the owner's at 200, DrawRect runs from 80 to 120 but
    // PaintRect from 80 to 220.
    const TSample* owner = t->GetOwner();
    const int yO = owner ? y(owner->GetEndingEvent().SignalI) : yE;
    DrawRect.top = std::min(yL, yE);
    DrawRect.bottom = yE + h;
    PaintRect.top = std::min<int>(DrawRect.top, yO);
    PaintRect.bottom = std::max<int>(DrawRect.bottom + 1, yO + SpaceLevel * h);
    return;
  }
  if (type != kParmSample || IsRelative()) {
    // These kinds span the rows of both edges as well as their own level; a start on no row
    // borrows the end's position so that it does not stretch the rectangle to 0.
    const int yS = OnRow(StartEvent.SignalI) ? y(StartEvent.SignalI) : yE;
    DrawRect.top = std::min({yL, yE, yS});
    // Added after the top is fixed, so a relative sample grows only downwards, by one level below
    // its end row.
    if (type == kParmSample) yE += h;
    DrawRect.bottom = std::max({yL + h, yE, yS});
  } else {
    DrawRect.top = std::min(yL, yE);
    DrawRect.bottom = std::max(yL + h, yE + h);
  }
  PaintRect.top = DrawRect.top;
  PaintRect.bottom = DrawRect.bottom + 1;
}

const TRect& TParm::CalcPaintRect() {
  CalcPaintRectX();
  CalcPaintRectY();
  return PaintRect;
}

bool TParm::PaintRectChanged() const {
  // The label can change sides while the rectangle stays the same, so the placement is compared
  // too.
  return !(PaintRect == PrevPaintRect) || TextPlacement != PrevTextPlacement;
}

void TParm::InvalidatePaintRect() {
  // This turns the current rectangle into the previous one. A caller that has already run
  // CalcPaintRect after a move loses the old area, and the old picture is not invalidated.
  CalcPaintRect();
  IParmHost& host = GetParmHost();
  const TRect client = host.GetClientRect();
  for (const TRect* r : {&PrevPaintRect, &PaintRect}) {
    if (r == &PaintRect && PaintRect == PrevPaintRect) break;
    TRect part(std::max(r->left, client.left), std::max(r->top, client.top), std::min(r->right, client.right),
               std::min(r->bottom, client.bottom));
    // The clipped part only decides whether anything shows; the host is given the whole rectangle.
    if (!part.IsEmpty()) host.InvalidateRect(*r, true);
  }
}

// Compares horizontal extents only, labels included. Extents 10 to 21 and 20 to 30 do not overlap,
// 10 to 22 and 20 to 30 do, and equal left sides always do.
bool TParm::Overlap(const TParm* other) const {
  const TRect& a = DrawRect;
  const TRect& b = other->DrawRect;
  if (a.left < b.left && a.right - 1 <= b.left) return false;
  if (b.left < a.left && b.right - 1 <= a.left) return false;
  return true;
}

void TParm::ShowDisplayString(TGD& gd, int left, int right, int y) {
  IParmHost& host = GetParmHost();
  const bool printing = host.IsPrinting();
  int vl = 0, vr = 0;
  if (printing) {
    double t0 = 0.0, t1 = 0.0;
    host.GetShownTimeRange(t0, t1);
    vl = host.TimeToPixels(t0);
    vr = host.TimeToPixels(t1);
  }
  unsigned kind = 1;
  TMyString text;
  if (!(OptHideSmallParameters() && right - left < 2)) text = GetDisplayStringPtr(kind, false);
  if (text.Len() == 0) return;
  // A fixed sample text sets the height, so labels are centred on y alike whatever letters they
  // hold.
  const TSize extent = gd.GetTextExtent("Ag", 2);
  y -= extent.cy / 2;
  // Plain text is positioned by the device's alignment, rich text always from its left side, so
  // only rich text has its width subtracted. Between 100 and 200 a label 40 wide starts at 130 if
  // rich, while a plain one is anchored at 150 and centred there.
  const int w = kind == 2 ? TextLength : 0;
  int x = right + 2;
  if (TextPlacement == 1) x = (left + right - w) / 2;
  else if (TextPlacement == 2) x = left - w - 2;
  if (printing) {
    // A page leaves out only a label that lies wholly beyond its times; one
    // that reaches over the page's edge is cut there as the window cuts it,
    // and the last page and a picture grow to hold it.
    const int width = TextLength;
    // Works back from the anchor to the label's left side, which for a plain centred label is half
    // its width before x.
    const int from = kind == 2 || TextPlacement == 0 ? x : TextPlacement == 1 ? x - width / 2 : x - width;
    if (from >= vr || from + width <= vl) return;
  }
  if (kind == 2) {
    const unsigned old = gd.SetTextAlign(TA_LEFT | TA_TOP);
    gd.RichTextOut(x, y, text, -1, kind);
    gd.SetTextAlign(old);
    return;
  }
  const unsigned align = TextPlacement == 1 ? TA_CENTER : TextPlacement == 2 ? TA_RIGHT : TA_LEFT;
  const unsigned old = gd.SetTextAlign(align | TA_TOP);
  gd.TextOutA(x, y, text, static_cast<int>(text.Len()));
  gd.SetTextAlign(old);
}

// The heads are four pixels high; CenterBitmapY puts them on a line.
void TParm::DrawRightA(TGD& gd, int x, int y) {
  // Here x is the flat back of the head and the tip is at x + 5; in DrawLeftA x is the tip itself.
  const TPoint points[3] = {TPoint(x + 5, y + 2), TPoint(x, y + 4), TPoint(x, y)};
  gd.Polygon(points, 3);
}

void TParm::DrawLeftA(TGD& gd, int x, int y) {
  const TPoint points[3] = {TPoint(x, y + 2), TPoint(x + 5, y + 4), TPoint(x + 5, y)};
  gd.Polygon(points, 3);
}

// ---------------------------------------------------------------------------
// Handles and the focus rectangle

void TParm::FattenParmRect(TRect& r) { r.Inflate(2, 2); }

void TParm::GetLeftHandleRect(TRect& r) {
  // The rectangle passed in is the whole frame and is replaced by the handle's, so callers pass a
  // copy.
  const int w = GetParmHost().GetHandleWidth();
  r = TRect(r.left, r.top, r.left + w, r.bottom);
}

void TParm::GetRightHandleRect(TRect& r) {
  const int w = GetParmHost().GetHandleWidth();
  r = TRect(r.right - w - 1, r.top, r.right, r.bottom);
}

// Handles are named after the edge they move, not their side: when the start is right of the end,
// the left handle moves the end. The frame is grown as DrawFocusParmRect grows it, so that hits
// agree with what is drawn. A change to which kinds have handles must be made in both methods.
TParmHandleType TParm::GetParmHandle(int x, int y) {
  TRect r = SelectRect;
  FattenParmRect(r);
  TRect lh = r, rh = r;
  GetLeftHandleRect(lh);
  GetRightHandleRect(rh);
  auto inside = [x, y](const TRect& q) { return q.left <= x && x < q.right && q.top <= y && y < q.bottom; };
  int s = 0, e = 0;
  GetStartEndPixels(s, e);
  const TParmType type = GetParmType();
  if (type == kParmTriggeredSample) return kHandleNone;
  if (type == kParmSample) return IsRelative() && inside(lh) ? kHandleStart : kHandleNone;
  if (type == kParmSampleDelay) {
    if (s <= e ? inside(rh) : inside(lh)) return kHandleEnd;
    return kHandleNone;
  }
  // The left side is tested first and wins where the handles of a narrow frame overlap. Edges on
  // the same pixel count as reversed, so left gives the end and right the start.
  if (inside(lh)) return s < e ? kHandleStart : kHandleEnd;
  if (inside(rh)) return s >= e ? kHandleStart : kHandleEnd;
  return kHandleNone;
}

// Drawn over the finished picture and removed by painting again (there is
// no exclusive-or drawing on the windows).
void TParm::DrawFocusParmRect(TGD& gd, TRect r) {
  IParmHost& host = GetParmHost();
  const HGDIOBJ oldBrush = gd.GetCurrentObject(OBJ_BRUSH);
  const HGDIOBJ oldPen = gd.GetCurrentObject(OBJ_PEN);
  const TPen pen(TColor(host.GetFocusColor()), 1, PS_SOLID);
  gd.SelectObject(pen);
  // The frame must not cover the picture, so it is drawn unfilled; the handles are filled white
  // below.
  gd.SelectStockObject(HOLLOW_BRUSH);
  FattenParmRect(r);
  gd.Rectangle(r.left, r.top, r.right, r.bottom);
  // Handles are left out of a narrow frame: with a handle width of 6 it must be more than 18
  // pixels wide.
  if (r.right - r.left > 3 * host.GetHandleWidth()) {
    gd.SelectStockObject(WHITE_BRUSH);
    int s = 0, e = 0;
    GetStartEndPixels(s, e);
    TRect lh = r, rh = r;
    GetLeftHandleRect(lh);
    GetRightHandleRect(rh);
    const TParmType type = GetParmType();
    auto draw = [&gd](const TRect& q) { gd.Rectangle(q.left, q.top, q.right, q.bottom); };
    if (type == kParmSampleDelay) {
      draw(e < s ? lh : rh);
    } else {
      const bool absoluteSample = type == kParmSample && !IsRelative();
      // An absolute or a triggered sample gets no handle, a relative sample only the left one, and
      // the remaining kinds both.
      if (!absoluteSample && type != kParmTriggeredSample) draw(lh);
      if (type != kParmSample && type != kParmTriggeredSample) draw(rh);
    }
  }
  // The old pen must be selected again before the local one goes out of scope, since GDI does not
  // delete a pen that is still selected.
  gd.SelectObject(TBrush(static_cast<HBRUSH>(oldBrush)));
  gd.SelectObject(TPen(static_cast<HPEN>(oldPen)));
}

// ---------------------------------------------------------------------------
// Drag limits

void TParm::FindDragBounds(TEventIterator& edge, double& low, double& high) {
  low = 0.0;
  high = 281474976710656.0;
  if (!edge.Valid()) return;
  const bool noOverlap = OptNoEventOverlap();
  const double eMin = edge.GetMinTime(), eMax = edge.GetMaxTime();
  int n = 0;
  // The iterator moves before the first test, so the edge itself is not counted. Edges that do not
  // block are counted in n, and each one passed keeps one time unit of room.
  for (TEventIterator it(edge); it.PreInc(), it.Valid();) {
    if (it.IsBlocking()) {
      // Without overlap the edge stops 1 before the neighbour's earliest time. Otherwise it stops
      // where its earliest or latest time would reach the neighbour's: an edge at 40 to 50 before
      // one at 100 to 105 has gaps of 60 and 55, so high is 50 + 55 - 1 = 104, against 99 without
      // overlap.
      if (noOverlap) high = it.GetMinTime() - 1;
      else high = eMax + std::min(it.GetMinTime() - eMin, it.GetMaxTime() - eMax) - 1;
      break;
    }
    ++n;
  }
  // With two edges passed on the way, a limit of 99 becomes 97.
  high -= n;
  n = 0;
  for (TEventIterator it(edge); it.PreDec(), it.Valid();) {
    if (it.IsBlocking()) {
      // The mirror of the search above: for an edge at 40 to 50 after one at 10 to 15, low is 16
      // without overlap and 40 - 30 + 1 = 11 with it.
      if (noOverlap) low = it.GetMaxTime() + 1;
      else low = eMin - std::min(eMin - it.GetMinTime(), eMax - it.GetMaxTime()) + 1;
      break;
    }
    ++n;
  }
  low += n;
}
