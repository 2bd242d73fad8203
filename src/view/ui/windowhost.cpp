/*
 * Passes the options' view requests on to the active diagram view's waveform window, which is
 * looked up again on each call because it may be absent. Without one, the zoom and scroll
 * accessors use the base class, while the zoom and repaint requests guarded here do nothing.
 */
#include "view/ui/windowhost.h"

#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"

namespace {

TDrawWnd* ActiveDrawWnd() {
  TDgmView* v = GetDgmView();
  return v ? v->DrawWnd : nullptr;
}

}  // namespace

double TDiagramWindowOptionsHost::GetTimePerPixel() {
  TDrawWnd* w = ActiveDrawWnd();
  return w ? w->Core().TimePerPixel : TDocumentOptionsHost::GetTimePerPixel();
}

void TDiagramWindowOptionsHost::SetTimePerPixel(double t) {
  TDrawWnd* w = ActiveDrawWnd();
  if (!w) {
    TDocumentOptionsHost::SetTimePerPixel(t);
    return;
  }
  w->Core().SetTimePerPixel(t);
  // The last visible time depends on the zoom, so it is worked out after the new value is set.
  w->Core().CalcLastVisibleTime();
}

double TDiagramWindowOptionsHost::GetDrawHScroll() {
  TDrawWnd* w = ActiveDrawWnd();
  return w ? w->Core().Scroller.XPos : TDocumentOptionsHost::GetDrawHScroll();
}

double TDiagramWindowOptionsHost::GetDrawVScroll() {
  TDrawWnd* w = ActiveDrawWnd();
  return w ? static_cast<double>(w->Core().Scroller.YPos) : TDocumentOptionsHost::GetDrawVScroll();
}

// The leading :: picks the free function; without it this method would call itself without end.
void TDiagramWindowOptionsHost::RedrawDgm() { ::RedrawDgm(); }

void TDiagramWindowOptionsHost::ScaleZoomLevel(TUnit newUnit) {
  if (TDrawWnd* w = ActiveDrawWnd()) w->Core().ScaleZoomLevel(static_cast<int>(newUnit));
}

void TDiagramWindowOptionsHost::ZoomFull() {
  if (TDrawWnd* w = ActiveDrawWnd()) w->Core().ZoomFull(true);
}

void TDiagramWindowOptionsHost::InvalidateAfterUnitChange() {
  if (TDgmView* v = GetDgmView()) {
    v->TimeLine->update();
    v->DrawWnd->CalcRepaintingNeeded(false);
    v->DrawWnd->Invalidate(true);
  }
}

void TDiagramWindowOptionsHost::SetLabelJustification() {
  if (TDgmView* v = GetDgmView()) v->LabelWnd->Invalidate(true);
}
