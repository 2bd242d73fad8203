// The waveform window's hit tests: what the pointer is over, which cursor
// it shows there and what the status line says while nothing is dragged.
// The press handlers and the selection share these tests, so a click picks
// exactly what the hover hint named.
#include <string>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/drawwnd.h"
#include "view/selection.h"

// The tests themselves are the selection's (it picks with them); the
// window adds the cursor each answer shows.

TSelType TDrawWndCore::IsOverAttachable(const TPoint& p, TAttachableIterator& it) {
  return ::IsOverAttachable(*this, p, it);
}

bool TDrawWndCore::IsOverParm(const TPoint& p, TParmIterator& it) { return ::IsOverParm(*this, p, it); }

int TDrawWndCore::IsOverEventOrSegment(bool noEdgeTest, int x, double& t, TSigObjIterator& row,
                                       TEventIterator& event) {
  const int code = ::IsOverEventOrSegment(*this, noEdgeTest, x, t, row, event);
  Cursor = code == 1014 ? PaneCursorSizeWE : PaneCursorState;
  return code;
}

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
    Side->ShowStatus(text.c_str());
    return;
  }
  bool inWaveform = false;
  TSigObjIterator row = PixelsToSignals(p.y, &inWaveform);
  if (!inWaveform) {
    Cursor = PaneCursorState;
    Side->RestoreStatus();
    return;
  }
  double t = 0.0;
  TEventIterator event;
  int code = IsOverEventOrSegment(false, p.x, t, row, event);
  Cursor = code == 1014 ? PaneCursorSizeWE : PaneCursorState;
  if (row.NotAtTail() && row.Current()->IsClock()) code = 1017;
  if (code != 0) Side->ShowStatus(code);
}
