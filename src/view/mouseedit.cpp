// The waveform window's hit tests: what the pointer is over, which cursor
// it shows there and what the status line says while nothing is dragged.
// The press handlers and the selection share these tests, so a click picks
// exactly what the hover hint named.
#include <algorithm>
#include <string>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/drawwnd.h"
#include "view/selection.h"

namespace {

// A missing options object or a setting of zero or less falls back to 7 pixels, so an edge can
// always be grabbed.
int EdgeTolerance() {
  const TOptions* o = GetOptions();
  return o && o->EdgeHitTolerance > 0 ? o->EdgeHitTolerance : 7;
}

double EdgeGrid() {
  const TOptions* o = GetOptions();
  return o ? o->EdgeGridX : 0.0;
}

// The paint rectangle holds p with its left and top edges, not its right
// and bottom ones.
bool Holds(const TRect& r, const TPoint& p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

}  // namespace

// The first text or marker in list order whose rectangle holds the point wins, and the iterator is
// left on it for the caller. Use the iterator only when the result is not SelNone: a miss leaves
// it at the tail, or untouched when there is no list.
TSelType TDrawWndCore::IsOverAttachable(const TPoint& p, TAttachableIterator& it) {
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return SelNone;
  const TOptions* o = GetOptions();
  const bool all = o && o->ShowHiddenAttachments;
  it = TAttachableIterator(*list);
  // A fresh iterator may stand on a hidden object, so it must move to the first visible one before
  // the loop tests anything.
  if (!all) it.GoNextValidSkipHid();
  while (it.NotAtTail()) {
    TAttachable* a = it.Current();
    if (a && Holds(a->PaintRect, p)) {
      const int kind = a->GetSelType();
      if (kind == SelText) return SelText;
      if (kind == SelMarker) return SelMarker;
    }
    if (all) it.PreInc();
    else it.PreIncSkipHid();
  }
  return SelNone;
}

bool TDrawWndCore::IsOverParm(const TPoint& p, TParmIterator& it) {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return false;
  it = TParmIterator(parms);
  for (TParm* parm = it.GoNextValidSkipHid(); it.NotAtTail() && parm; parm = it.PreIncSkipHid())
    if (Holds(parm->SelectRect, p)) return true;
  return false;
}

// Returns a status code that callers also pass to ShowStatus: 1018 on a spacer, 1011 past the last
// edge, 1014 on an edge, 1012 between edges, 1010 when the edge test is waived, 0 for no hit. The
// time and Cursor are set even when the result is 0, but the event is assigned only once an edge
// has been looked up.
int TDrawWndCore::IsOverEventOrSegment(bool noEdgeTest, int x, double& t, TSigObjIterator& row,
                                       TEventIterator& event) {
  t = PixelsToTime(x);
  Cursor = PaneCursorState;
  if (!row.GetSigList() || !row.NotAtTail() || row.BeforeStart()) return 0;
  TSignalObj* r = row.Current();
  if (r->IsSpacer()) return 1018;
  // Clocks skip the past-the-end test and go straight to the nearest edge.
  if (!r->IsClock()) {
    TEventIterator last = r->GetLastEventI();
    if (!last.Valid()) return 1011;
    if (t > last.GetMaxTime()) {
      // Half a grid step can outweigh the pixel tolerance: if 7 pixels span 14 time units and the
      // grid is 40, the last edge is still hit up to 20 units after its maximum time.
      const double tolerance = std::max(PixelToTimeWidth(EdgeTolerance()), 0.5 * EdgeGrid());
      if (t > last.GetMaxTime() + tolerance) return 1011;
      event = last;
      Cursor = PaneCursorSizeWE;
      return 1014;
    }
  }
  event = r->GetNearestEvent(t);
  // The test runs on every pointer move, so a row that cannot answer gives
  // no hit rather than a message box.
  if (!event.Valid()) return 0;
  const int minX = TimeToPixels(event.GetMinTime());
  const int maxX = TimeToPixels(event.GetMaxTime());
  if (noEdgeTest) return 1010;
  const int tol = EdgeTolerance();
  // An edge with uncertainty covers a span, and the tolerance widens it on both sides: with minX
  // 100, maxX 110 and a tolerance of 7, x from 93 to 117 hits.
  if (minX - tol <= x && x <= maxX + tol) {
    Cursor = PaneCursorSizeWE;
    return 1014;
  }
  return 1012;
}

// Attached objects are tested first, then parameters, then rows, so whatever is tested earlier
// wins where they overlap. NonDraggingStatusMsg keeps the same order; change both together or the
// cursor and the hint will disagree.
void TDrawWndCore::DecideCursor(const TPoint& p) {
  TAttachableIterator ai;
  const TSelType k = IsOverAttachable(p, ai);
  if (k == SelText) {
    Cursor = PaneCursorSizeAll;
    return;
  }
  if (k == SelMarker) {
    Cursor = PaneCursorSizeWE;
    return;
  }
  TParmIterator pi;
  if (IsOverParm(p, pi)) {
    TSelection* sel = GetSelection();
    // Handles count only while a parameter is selected; otherwise the whole rectangle gives the
    // vertical move cursor.
    const bool handle = sel->GetValidSelType() == SelParm && pi.Current()->GetParmHandle(p.x, p.y) != 0;
    Cursor = handle ? PaneCursorArrow : PaneCursorSizeNS;
    return;
  }
  bool inWaveform = false;
  TSigObjIterator row = PixelsToSignals(p.y, &inWaveform);
  if (!inWaveform) return;
  double t = 0.0;
  TEventIterator event;
  const int code = IsOverEventOrSegment(false, p.x, t, row, event);
  Cursor = code == 1014 ? PaneCursorSizeWE : PaneCursorState;
  // The hit test reports 1014 near a clock edge too, so the resize cursor has to be taken back
  // here.
  if (row.NotAtTail() && row.Current()->IsClock()) Cursor = PaneCursorState;
}

void TDrawWndCore::NonDraggingStatusMsg(const TPoint& p) {
  TAttachableIterator ai;
  const TSelType k = IsOverAttachable(p, ai);
  if (k == SelText) {
    Side->ShowStatus(1022);
    Cursor = PaneCursorSizeAll;
    return;
  }
  if (k == SelMarker) {
    Side->ShowStatus(1023);
    Cursor = PaneCursorSizeWE;
    return;
  }
  TParmIterator pi;
  if (IsOverParm(p, pi)) {
    TParm* parm = pi.Current();
    const char* hint = "Click and drag to move vertically, double click to edit values";
    Cursor = PaneCursorSizeNS;
    if (GetSelection()->GetValidSelType() == SelParm) {
      if (parm->GetParmHandle(p.x, p.y) == 0) {
        hint = "Drag handle to change start or end edge, Double click to edit values";
      } else {
        hint = "Click and drag to attach to different signal edge";
        Cursor = PaneCursorArrow;
      }
    }
    const std::string text = std::string(hint) + "  -  Instance: " + static_cast<const char*>(parm->GetInstanceFromToString());
    Side->ShowStatusText(text.c_str());
    return;
  }
  bool inWaveform = false;
  TSigObjIterator row = PixelsToSignals(p.y, &inWaveform);
  if (!inWaveform) {
    Cursor = PaneCursorState;
    // Outside the waveform no hint applies, so the status line gets its earlier content back.
    Side->RestoreStatus();
    return;
  }
  double t = 0.0;
  TEventIterator event;
  int code = IsOverEventOrSegment(false, p.x, t, row, event);
  Cursor = code == 1014 ? PaneCursorSizeWE : PaneCursorState;
  // Whatever part of a clock row was hit, its own message replaces the code, after the cursor has
  // been chosen.
  if (row.NotAtTail() && row.Current()->IsClock()) code = 1017;
  // Code 0 names no message, so the status line keeps what it shows.
  if (code != 0) Side->ShowStatus(code);
}
