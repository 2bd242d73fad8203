// Setups and holds: margins, violations, labels, drawing and their records.
#include "model/parameters/constraint.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "graphics/gd.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmhost.h"
#include "model/signals/naming.h"
#include "model/signals/tsignal.h"

// Compares the distance between a data edge and a clock edge with the two bounds of a value, and
// shows the outcome as a labelled arrow on a level above a signal row. The distance flows through
// GetMargins into IsViolated, which Show asks before it picks its colours. A changed bound or a
// moved edge leads to a new text length, a repaint and a notice to the host. The shared base does
// this work; the setup and hold classes supply the option that shows them, the direction of
// measuring and the ends of the uncertain edges that the arrow joins.
const char* TSetup::AutoNamePrefix = "S";
const char* THold::AutoNamePrefix = "H";

namespace {
// Rows may be unset or stand on the list's tail; callers test here before asking for pixels and
// use 0 otherwise.
bool AtRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }
}  // namespace

TTimeConstraint::TTimeConstraint(TParmType type, const TSmartEvent& start, const TSmartEvent& end, TParmData* value,
                                 bool flag)
    : TParm(type, start, end, value, flag) {
  if (value) value->AddInstance(this);
}

void TTimeConstraint::InitConstraint(const char* prefix) {
  if (!ParmData) return;
  // The rich-text name is derived from the plain one, so it has to be rebuilt after the automatic
  // name is set.
  if (ParmData->name.Len() == 0) {
    AutoCreateName(*ParmData, prefix, 0);
    ParmData->NameRTF = PlainToRTF(ParmData->name);
  } else {
    GetParmHost().ParmDataChanged(ParmData, 3);
  }
}

TTimeConstraint::~TTimeConstraint() { LeaveEventParmLists(); }

TSetup::~TSetup() = default;
THold::~THold() = default;

// ---------------------------------------------------------------------------
// Margins and violation

bool TTimeConstraint::GetMargins(double& minMargin, double& maxMargin) {
  double dmin = 0.0, dmax = 0.0;
  GetDistance(dmin, dmax);
  // With bounds 5 and 20 and a distance of 8 to 12, the margins are 8 - 5 = 3 and 20 - 12 = 8.
  // GetDistance is virtual, so a hold arrives here already measured backward.
  minMargin = dmin - GetMinResult();
  maxMargin = GetMaxResult() - dmax;
  return true;
}

// A margin counts as below zero only beyond the time tolerance: edges the
// program placed itself carry round-off.
bool TTimeConstraint::IsViolated() {
  double minMargin = 0.0, maxMargin = 0.0;
  GetMargins(minMargin, maxMargin);
  if (GetMinError() != EXPR_EMPTY && minMargin < -QORTIME_ZERO) return true;
  if (GetMaxError() != EXPR_EMPTY && maxMargin < -QORTIME_ZERO) return true;
  return false;
}

// The end edge is the clock edge for both kinds, so the check falls at its earliest time.
double TTimeConstraint::GetHDLGenerateTime() const { return EndEvent.EventI.GetMinTime(); }

// ---------------------------------------------------------------------------
// Reactions: a constraint never moves an edge, it only shows the new state.

void TTimeConstraint::MinExprRecalculated() {
  CalcTextLength();
  InvalidatePaintRect();
  GetParmHost().ParmDataChanged(ParmData, 3);
}

// Either bound needs the same refresh, so both notices share one path.
void TTimeConstraint::MaxExprRecalculated() { MinExprRecalculated(); }

// Which edge moved and in which direction does not matter, because the distance is computed afresh
// from both edges when it is needed.
void TTimeConstraint::EventMoved(TEventIterator, bool) {
  InvalidatePaintRect();
  CalcTextLength();
  GetParmHost().ParmDataChanged(ParmData, 3);
}

// ---------------------------------------------------------------------------
// Display

TMyString TTimeConstraint::GetDisplayStringPtr(unsigned& kind, bool plain) {
  return CommonDisplayString(kind, plain, true);
}

TSigObjIterator TTimeConstraint::GetContainingSignalI() {
  // A row set explicitly wins; otherwise the option picks the lower or upper of the two edges'
  // rows. The result can still be no real row, so callers check it with AtRow.
  if (AtRow(ContainingSignal)) return ContainingSignal;
  return OptPlaceLower() ? LowerRow(StartEvent.SignalI, EndEvent.SignalI) : UpperRow(StartEvent.SignalI, EndEvent.SignalI);
}

const TRect& TTimeConstraint::CalcSelectRect() {
  if (ParmTypeShown() && IsVisible() && !IsHidden()) {
    IParmHost& host = GetParmHost();
    TSigObjIterator row = GetContainingSignalI();
    const int y = AtRow(row) ? host.SignalsToPixels(row) : 0;
    const int h = host.GetParmLevelHeight();
    // Levels stack upward from the row: with y 100 and h 20, level 1 covers 80 to 101 and level 2
    // covers 60 to 81.
    SelectRect.top = y - h * SpaceLevel;
    SelectRect.bottom = y - h * (SpaceLevel - 1) + 1;
    int left = 0, right = 0;
    DetermineTextPlacement(left, right);
    int l = 0, r = 0;
    GetLRPixel(l, r);
    // For edges this close Show draws the arrow's tails outside them, so the rectangle grows to
    // take those in.
    if (r - l <= 12) {
      left -= 14;
      right += 14;
    }
    SelectRect.left = left;
    SelectRect.right = right;
  } else {
    SelectRect = TRect(0, 0, 0, 0);
  }
  return SelectRect;
}

void TTimeConstraint::Show(TGD& gd) {
  if (IsHidden() || !IsVisible()) return;
  IParmHost& host = GetParmHost();
  if (host.IsRangeCompressed(StartEvent.EventI.GetMaxTime(), EndEvent.EventI.GetMaxTime())) return;

  const HGDIOBJ oldBrush = gd.GetCurrentObject(OBJ_BRUSH);
  const HGDIOBJ oldPen = gd.GetCurrentObject(OBJ_PEN);
  const TColor oldText = gd.GetTextColor();
  const bool red = IsViolated() && OptRedParms();
  // Declared outside the branch so that the red brush and pen outlive the drawing and are
  // destroyed only after the old ones are selected again.
  std::unique_ptr<TBrush> redBrush;
  std::unique_ptr<TPen> redPen;
  if (red) {
    redBrush = std::make_unique<TBrush>(TColor(255, 0, 0));
    redPen = std::make_unique<TPen>(TColor(255, 0, 0), 1, PS_SOLID);
    gd.SelectObject(*redBrush);
    gd.SelectObject(*redPen);
    gd.SetTextColor(TColor(255, 0, 0));
  } else {
    gd.SelectStockObject(BLACK_BRUSH);
  }

  const int h = host.GetParmLevelHeight();
  const int yS = AtRow(StartEvent.SignalI) ? host.SignalsToPixels(StartEvent.SignalI) : 0;
  const int yE = AtRow(EndEvent.SignalI) ? host.SignalsToPixels(EndEvent.SignalI) : 0;
  TSigObjIterator row = GetContainingSignalI();
  // The middle of the level: y 100, h 20 and level 1 give 90.
  const int yA = (AtRow(row) ? host.SignalsToPixels(row) : 0) - SpaceLevel * h + h / 2;
  int x1 = 0, x2 = 0;
  GetStartEndPixels(x1, x2);

  auto connector = [&](int x, int y) {
    // Pixels grow downward, so this is an edge whose row lies above the arrow: the line starts one
    // level height below that row's y and ends just past the arrow line.
    if (y < yA) {
      gd.MoveTo(x, y + h);
      gd.LineTo(x, yA + h / 2 - 2);
    } else {
      gd.MoveTo(x, yA - h / 2 + 2);
      gd.LineTo(x, y);
    }
  };
  connector(x1, yS);

  CalcTextLength();
  const bool apart = std::abs(x2 - x1) > 12;
  gd.MoveTo(x1, yA);
  if (TextPlacement == 1) {
    const int w = TextLength;
    // Leaves a gap for the label. From x1 = 100 to x2 = 200 with a width of 40, the line stops at
    // 130 and resumes at 170; with the ends swapped it stops at 170 and resumes at 130.
    const int c = (x1 + x2 - w) / 2;
    const int nearEnd = x1 <= x2 ? c : c + w;
    const int farEnd = x1 <= x2 ? c + w : c;
    gd.LineTo(nearEnd, yA);
    gd.MoveTo(farEnd, yA);
  }
  if (apart) {
    gd.LineTo(x2, yA);
  } else {
    gd.LineTo(x1 - 14, yA);
    gd.MoveTo(x2, yA);
    gd.LineTo(x2 + 13, yA);
  }
  connector(x2, yE);

  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int headY = yA - 2;
  if (apart) {
    const bool endOnRight = x2 >= x1;
    if (endOnRight) DrawRightA(gd, x2 - 6, headY);
    else DrawLeftA(gd, x2 + 1, headY);
    // The head at the data edge points at it with out-arrows, else along
    // the arrow.
    const bool startOnLeft = x1 <= x2;
    // With x1 = 100 and x2 = 200, an out-arrow head at 101 points left, at the data edge; without
    // OutArrows it points right, like the head at the clock edge.
    const bool pointsRight = OutArrows ? !startOnLeft : endOnRight;
    const int x = startOnLeft ? x1 + 1 : x1 - 6;
    if (pointsRight) DrawRightA(gd, x, headY);
    else DrawLeftA(gd, x, headY);
    ShowDisplayString(gd, left, right, yA);
  } else {
    DrawRightA(gd, left - 6, headY);
    DrawLeftA(gd, right + 1, headY);
    ShowDisplayString(gd, left + 14, right + 14, yA);
  }

  // The brush was replaced on both paths, the pen and text colour only on the red one, hence the
  // condition below.
  gd.SelectObject(TBrush(static_cast<HBRUSH>(oldBrush)));
  if (red) {
    gd.SelectObject(TPen(static_cast<HPEN>(oldPen)));
    gd.SetTextColor(oldText);
  }
}

void TTimeConstraint::printOnKind(std::ostream& os, const char* keyword) {
  const TSignalObj* start = StartEvent.GetSignal();
  const TSignalObj* end = EndEvent.GetSignal();
  if (!start || !end || start->SavePosition < 0 || end->SavePosition < 0) return;
  // This tests the parameter's own flag and not IsHidden(), which is also true while the view
  // option is off; switching setups off in the view must not mark them hidden in the record.
  if (hidden) os << "HIDDEN\t";
  os << keyword << '\t';
  // The qualified call is essential: a virtual one would come back here through the kind's
  // printOnTiming and never end.
  TParm::printOnTiming(os);
}

// ---------------------------------------------------------------------------
// The two kinds

bool TSetup::ParmTypeShown() const { return OptShowSetups(); }
bool THold::ParmTypeShown() const { return OptShowHolds(); }
bool TSetup::IsHidden() const { return TParm::IsHidden() || !OptShowSetups(); }
bool THold::IsHidden() const { return TParm::IsHidden() || !OptShowHolds(); }

const TRect& TSetup::CalcSelectRect() {
  if (!OptShowSetups()) {
    SelectRect = TRect(0, 0, 0, 0);
    return SelectRect;
  }
  return TTimeConstraint::CalcSelectRect();
}

const TRect& THold::CalcSelectRect() {
  if (!OptShowHolds()) {
    SelectRect = TRect(0, 0, 0, 0);
    return SelectRect;
  }
  return TTimeConstraint::CalcSelectRect();
}

// Joins the ends that lie closest: data at 10 to 12 and clock at 20 to 21 give an arrow from 12 to
// 20.
void TSetup::GetStartEndPixels(int& x1, int& x2) {
  IParmHost& host = GetParmHost();
  x1 = host.TimeToPixels(StartEvent.EventI.GetMaxTime());
  x2 = host.TimeToPixels(EndEvent.EventI.GetMinTime());
}

// A hold's data edge normally follows its clock edge: data at 30 to 32 and clock at 20 to 21 give
// an arrow from 30 back to 21, so x1 may exceed x2.
void THold::GetStartEndPixels(int& x1, int& x2) {
  IParmHost& host = GetParmHost();
  x1 = host.TimeToPixels(StartEvent.EventI.GetMinTime());
  x2 = host.TimeToPixels(EndEvent.EventI.GetMaxTime());
}
