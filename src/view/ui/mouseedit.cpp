// The waveform window's mouse: what a press, a move, a release, a double
// click, the right and the middle button do, by what lies under the pointer
// and the tool bar's mode.  The window itself changes nothing: the
// selection picks and drags, the core makes new objects, and every
// completed change is recorded as one undo step.
//
// A plain click changes nothing, so it neither marks the diagram modified
// nor records an undo step; only edits do.
#include <QGuiApplication>
#include <QMouseEvent>
#include <cstdlib>

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parameters/smartevent.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/selection.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"
#include "view/ui/timereadout.h"
#include "view/ui/timeruler.h"
#include "view/ui/viewstatus.h"

namespace {

constexpr int kInsertDeadZone = 5;

unsigned KeysOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  unsigned k = 0;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  if (b & Qt::LeftButton) k |= MK_LBUTTON;
  if (b & Qt::RightButton) k |= MK_RBUTTON;
  if (b & Qt::MiddleButton) k |= MK_MBUTTON;
  return k;
}

// Shift and Ctrl: the whole row; Shift: the edge and every later one; Ctrl:
// the edge and every earlier one.
int DragModeOf(unsigned keys) {
  const bool shift = keys & MK_SHIFT, ctrl = keys & MK_CONTROL;
  if (shift && ctrl) return 2;
  if (shift) return 1;
  if (ctrl) return -1;
  return 0;
}

TSignalObj* RowOf(const TSigObjIterator& row) {
  if (!row.GetSigList() || !row.NotAtTail() || row.BeforeStart()) return nullptr;
  return row.Current();
}

template <class T>
bool Empty(const DList<T>& list) {
  return list.head.next == &list.tail;
}

bool GridLineAt(TSignalObj& row) {
  const TGridOptions& g = row.GridOptions;
  if (!g.Enabled || g.EventsPerLine <= 0) return false;
  TEventIterator last = row.GetLastEventI();
  if (!last.Valid()) return false;
  const long long n = last.GetEventNumber() - 1 - g.FirstEvent;
  return n >= 0 && n % g.EventsPerLine == 0;
}


// A sample's copy menu runs with this window's services: the popup, the
// multiple-delay mode, the undo step and the selection.  What samples ask of
// the script host stays with the host that was installed before.
class TSampleMenuHost : public ISampleHost {
 public:
  TSampleMenuHost(TDrawWnd& w, const QPoint& at, ISampleHost& scripts) : fW(w), fAt(at), fScripts(scripts) {}
  const char* GetScriptNameFromDescription(TSampleRegistry registry, const char* description) override {
    return fScripts.GetScriptNameFromDescription(registry, description);
  }
  bool RunSampleRoutine(TSample& sample, const char* routine, bool& result) override {
    return fScripts.RunSampleRoutine(sample, routine, result);
  }
  int TrackPopup(const bool enabled[6]) override {
    TBetterPickListPopup menu(&fW);
    menu.AddString("Add New &Then Delayed Transition", !enabled[0]);
    menu.AddString("Add New &Else Delayed Transition", !enabled[1]);
    menu.AddSeparator();
    menu.AddString("Add New T&hen Triggered Sample", !enabled[2]);
    menu.AddString("Add New E&lse Triggered Sample", !enabled[3]);
    menu.AddSeparator();
    menu.AddString("Delete &All Attached Parameters", !enabled[4]);
    menu.AddString("&Delete Selected Parm", !enabled[5]);
    return menu.Execute(fW.mapToGlobal(fAt));
  }
  void StartCreateMultiSampleDelayMode() override { fW.Core().StartCreateMultiSampleDelayMode(); }
  void SaveAction(const char* label) override { RecordEdit(label); }
  void SetSelectedParm(TParm* parm) override { GetSelection()->SetSelectedParm(parm); }
  void ClearValidSelection() override { GetSelection()->ClearValid(); }
  void UnkinkAndRepaint() override { ::UnkinkAndRepaint(); }

 private:
  TDrawWnd& fW;
  QPoint fAt;
  ISampleHost& fScripts;
};

void ShowSampleCopyMenu(TDrawWnd& w, const QPoint& at, TSample* sample, TSampleDelay* delay) {
  TSampleMenuHost host(w, at, GetSampleHost());
  ISampleHost* previous = SetSampleHost(&host);
  sample->DoPopupCopyMenu(delay);
  SetSampleHost(previous);
}
}  // namespace

TDrawWndDialogs& DrawWndDialogs() {
  static TDrawWndDialogs dialogs;
  return dialogs;
}

TDgmWindow* TDrawWnd::Owner() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* d = dynamic_cast<TDgmWindow*>(w)) return d;
  return nullptr;
}

void TDrawWnd::Capture(bool on) {
  // A pressed button already sends every move here; the grab matters for
  // the pick modes, which run without one.  Windows drawn offscreen have
  // no pointer to grab.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  if (on) {
    if (isVisible() && QWidget::mouseGrabber() != this) grabMouse();
  } else if (QWidget::mouseGrabber() == this) {
    releaseMouse();
  }
}

void TDrawWnd::ApplyCursor() {
  Qt::CursorShape shape = CurrentCursor;
  switch (fCore.Cursor) {
    case PaneCursorSizeAll: shape = Qt::SizeAllCursor; break;
    case PaneCursorSizeWE: shape = Qt::SizeHorCursor; break;
    case PaneCursorSizeNS: shape = Qt::SizeVerCursor; break;
    case PaneCursorArrow: shape = Qt::ArrowCursor; break;
    default: break;
  }
  if (cursor().shape() != shape) setCursor(shape);
}

// --- Qt's events ----------------------------------------------------------------------

void TDrawWnd::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const unsigned keys = KeysOf(e->modifiers(), e->buttons());
  if (e->button() == Qt::LeftButton) EvLButtonDown(keys, p);
  else if (e->button() == Qt::RightButton) EvRButtonDown(keys, p);
  else if (e->button() == Qt::MiddleButton) EvMButtonDown(keys, p);
  e->accept();
}

void TDrawWnd::mouseMoveEvent(QMouseEvent* e) {
  EvMouseMove(KeysOf(e->modifiers(), e->buttons()), e->position().toPoint());
  e->accept();
}

void TDrawWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonUp(KeysOf(e->modifiers(), e->buttons()), e->position().toPoint());
  e->accept();
}

void TDrawWnd::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const unsigned keys = KeysOf(e->modifiers(), e->buttons());
  if (e->button() == Qt::LeftButton) EvLButtonDblClk(keys, p);
  else if (e->button() == Qt::MiddleButton) EvMButtonDblClk(keys, p);
  else if (e->button() == Qt::RightButton) EvRButtonDown(keys, p);
  e->accept();
}

// --- the left button -------------------------------------------------------------------

void TDrawWnd::EvLButtonDown(unsigned keys, const QPoint& qp) {
  const TPoint p(qp.x(), qp.y());
  setFocus(Qt::MouseFocusReason);
  fCore.DecideCursor(p);
  ApplyCursor();
  if (fCore.SelectionMode != NoSelectionMode) {
    fCore.ContinuousSelection_Complete();
    return;
  }
  TSelection* sel = GetSelection();
  TDgmWindow* owner = Owner();
  sel->Erase();
  if (sel->RawSelType() == SelSignals && owner && owner->LabelWnd) owner->LabelWnd->ClearSelections();
  ViewStatusRestore();

  // Texts and markers lie over everything else.
  int x = p.x;
  if (sel->GetAttachable(x, p.y) != SelNone) {
    MouseDown = true;
    Capture(true);
    sel->StartDragText(x, p.y);
    if (sel->IsCompression()) {
      if (sel->Attachable) fCore.InvalidateRect(sel->Attachable->CalcPaintRect(), true);
      if (owner && owner->TimeLine) owner->TimeLine->Invalidate(true);
      if (TOptions* o = GetOptions()) {
        SavedShowText = o->ShowText;
        o->ShowText = false;
        fTextsHidden = true;
      }
    }
    DownPoint = QPoint(x, p.y);
    return;
  }

  // Parameters next: a press on a handle of the selected one picks a new
  // edge for that end, anywhere else on one starts a vertical drag.
  TParm* before = sel->GetValidSelectedParm();
  if (sel->IsParm(p.x, p.y)) {
    if (sel->Parm == before && before && sel->IsParmHandle(p.x, p.y)) {
      if (before->IsSampleDelay() && (keys & MK_CONTROL)) fCore.StartCreateMultiSampleDelayMode();
      else fCore.StartParmToEdgeMode();
      return;
    }
    MouseDown = true;
    Capture(true);
    DownPoint.setY(p.y);
    sel->StartDragParm(p.y);
    return;
  }

  // Rows last.
  const double t = fCore.PixelsToTime(p.x);
  bool inWaveform = false;
  TSigObjIterator row = fCore.PixelsToSignals(p.y, &inWaveform);
  TSignalObj* r = RowOf(row);
  if (!inWaveform || !r || r->IsSpacer()) {
    sel->ClearValid();
    return;
  }
  if (sel->IsEventOrSegment(false, p.x, row)) {
    MouseDown = true;
    DownPoint = qp;
    Capture(true);
    return;
  }
  if (r->IsPliWatched()) return;
  // Past the row's last edge (or on a row without events) a press draws the
  // next segment.
  const TEventIterator lastBefore = r->GetLastEventI();
  const double endBefore = lastBefore.Valid() ? lastBefore.GetMaxTime() : -1.0;
  fCore.AppendNewSegment(t, row);
  MouseDown = true;
  DownPoint = qp;
  Capture(true);
  sel->SetAppendingSegment(true);
  // A segment in the state the row already ends in adds no edge, and so
  // no undo step.
  const TEventIterator lastAfter = r->GetLastEventI();
  if (lastAfter.Valid() && (!lastBefore.Valid() || lastAfter.GetMaxTime() != endBefore)) RecordEdit("Append Segment");
  r->CalcEventNumbers();
  if (GridLineAt(*r)) Invalidate(true);
}

void TDrawWnd::EvMouseMove(unsigned keys, const QPoint& qp) {
  (void)keys;
  const TPoint p(qp.x(), qp.y());
  if (TDgmWindow* owner = Owner()) {
    if (owner->TimeMeasure) owner->TimeMeasure->MouseMoved(p.x);
    if (owner->TimeLine) owner->TimeLine->MoveLine(p.x);
  }
  const bool inClient = 0 <= p.x && p.x <= width() && 0 <= p.y && p.y <= height();
  if (fCore.SelectionMode != NoSelectionMode) {
    if (inClient) fCore.ContinuousSelection_MoveFakeSelection(p);
    return;
  }
  TSelection* sel = GetSelection();
  const TSelType kind = sel->GetValidSelType();
  if (MouseDown && (kind == SelText || kind == SelMarker)) {
    if (sel->IsCompression()) sel->DraggingCompression(p.x, p.y);
    else sel->DraggingText(p.x, p.y);
    return;
  }
  if (MouseDown && kind == SelParm) {
    sel->DraggingParm(p.y);
    return;
  }
  if (MouseDown && kind == SelEdge) {
    TSignalObj* r = RowOf(sel->GetSignalI());
    if (!r || r->IsClock()) return;
    ViewStatusMessage(1015);
    TSmartEvent edge(sel->GetSignalI(), sel->GetEventI());
    if (edge.IsDraggable() && p.x != fCore.TimeToPixels(sel->GetSelectedEventTime()))
      sel->DraggingEdge(fCore.PixelsToTime(p.x));
    return;
  }
  if (MouseDown && kind == SelSegment) {
    TSignalObj* r = RowOf(sel->GetSignalI());
    if (!r || r->IsClock()) return;
    sel->SetInsertingSegment(true);
  }
  if (MouseDown && (sel->AppendingSegment || sel->InsertingSegment)) {
    if (!inClient) return;
    bool inWaveform = false;
    TSigObjIterator row = fCore.PixelsToSignals(DownPoint.y(), &inWaveform);
    TSignalObj* r = RowOf(row);
    if (!inWaveform || !r || r->IsPliWatched()) return;
    if (!sel->AppendingSegment && std::abs(p.x - DownPoint.x()) <= kInsertDeadZone) return;
    if (sel->AppendingSegment) {
      TEventIterator last = r->GetLastEventI();
      if (!last.Valid()) return;
      sel->SetEdge(row, last, false);
    } else {
      // The row selects its new edge through the rows host.
      r->InsertNewSegment(DownPoint.x(), DownPoint.y());
      const TOptions* o = GetOptions();
      const int s = o ? o->GetPixelSlant() : 0;
      const int h = fCore.RowUnit();
      InvalidateRect(TRect(DownPoint.x() - (s + 1), DownPoint.y() - h, DownPoint.x() + s + 1, DownPoint.y() + h), true);
    }
    sel->StartPotentialEdgeDrag();
    return;
  }
  fCore.NonDraggingStatusMsg(p);
  ApplyCursor();
}

void TDrawWnd::EvLButtonUp(unsigned keys, const QPoint& qp) {
  const TPoint p(qp.x(), qp.y());
  fCore.Cursor = PaneCursorState;
  ApplyCursor();
  TDgmWindow* owner = Owner();
  if (owner && owner->TimeMeasure) owner->TimeMeasure->MoveDeltaMark(p.x);
  TSelection* sel = GetSelection();
  // Texts come back only when this gesture hid them.
  const bool breakDrag = fTextsHidden;
  if (fTextsHidden) {
    if (TOptions* o = GetOptions()) o->ShowText = SavedShowText;
    fTextsHidden = false;
  }
  const TDrawWndSelectionMode mode = fCore.SelectionMode;
  if (mode != NoSelectionMode && mode != SelectDelaySampleEdgeMode) {
    fCore.ContinuousSelection_Complete();
    return;
  }
  if (MouseDown) {
    const bool inClient = 0 <= p.x && p.x < width() && 0 <= p.y && p.y < height();
    if (!inClient && !breakDrag) {
      // Let go outside the window: the gesture is dropped, nothing recorded.
      // A segment already inserted stays, so it is recorded all the same.
      const TSelType kind = sel->GetValidSelType();
      if (kind == SelText || kind == SelMarker) sel->AbortTextDrag();
      if (sel->InsertingSegment && kind == SelEdge) RecordEdit("Insert Segment");
      sel->EraseAndClearValid();
      sel->SetAppendingSegment(false);
      sel->SetInsertingSegment(false);
      MouseDown = false;
      Capture(false);
      return;
    }
    IButtonBar* bar = owner ? owner->GetButtonBar() : nullptr;
    const bool busEditing = bar && bar->GetBusEditing();
    switch (sel->GetValidSelType()) {
      case SelText:
        if (qp != DownPoint && sel->EndDragText(p.x, p.y)) RecordEdit("Move Text");
        else sel->AbortTextDrag();
        break;
      case SelMarker:
        if (qp.x() != DownPoint.x() && sel->EndDragText(p.x, p.y)) RecordEdit("Move Marker");
        else sel->AbortTextDrag();
        break;
      case SelParm:
        sel->EndDragParm(p.y);
        break;
      case SelEdge: {
        TSmartEvent edge(sel->GetSignalI(), sel->GetEventI());
        TSignalObj* r = RowOf(sel->GetSignalI());
        if (edge.IsDraggable()) {
          // An edge is picked within a few pixels of where it is drawn: a
          // click that selects it without the pointer moving must leave it
          // where it is.  A new edge (appended or inserted) still takes its
          // place on the grid here.
          const bool pointerMoved = qp.x() != DownPoint.x() || sel->AppendingSegment || sel->InsertingSegment;
          bool moved = false;
          if (pointerMoved && p.x != fCore.TimeToPixels(sel->GetSelectedEventTime()))
            moved = sel->DraggedEdge(fCore.PixelsToTime(p.x), DragModeOf(keys));
          if (sel->InsertingSegment) {
            sel->Erase();
            sel->SetSelType(SelSegment);
            sel->Show();
            sel->SetInsertingSegment(false);
            RecordEdit("Insert Segment");
          } else if (moved) {
            // A click on an edge that leaves it where it was is no edit.
            RecordEdit("Move Edge");
          }
          if (r && r->GridOptions.Enabled) Invalidate(true);
        }
        fCore.CalcRepaintingNeeded(false);
        if (sel->GetValidSelType() == SelSegment && busEditing && r)
          fCore.CreateBusVectorDialog(*r, sel->GetEventI());
        break;
      }
      case SelSegment:
        if (busEditing)
          if (TSignalObj* r = RowOf(sel->GetSignalI())) fCore.CreateBusVectorDialog(*r, sel->GetEventI());
        break;
      default:
        break;
    }
    if (sel->AppendingSegment) {
      bool inWaveform = false;
      TSigObjIterator row = fCore.PixelsToSignals(DownPoint.y(), &inWaveform);
      TSignalObj* r = RowOf(row);
      if (busEditing && r) {
        TEventIterator last = r->GetLastEventI();
        sel->SetSegment(row, last);
      } else {
        sel->EraseAndClearValid();
      }
      sel->SetAppendingSegment(false);
      // The next segment drawn takes the other state; the V tool draws a
      // value at every click, each segment a value of its own.
      if (bar && bar->GetState() != 'V') bar->ToggleOnly();
    }
  }
  MouseDown = false;
  // A pick mode still running keeps the mouse.
  if (fCore.SelectionMode == NoSelectionMode) Capture(false);
}

void TDrawWnd::EvLButtonDblClk(unsigned keys, const QPoint& p) {
  (void)keys, (void)p;
  if (fCore.SelectionMode != NoSelectionMode) fCore.ContinuousSelection_Complete();
  TSelection* sel = GetSelection();
  TDrawWndDialogs& dialogs = DrawWndDialogs();
  TDgmWindow* owner = Owner();
  IButtonBar* bar = owner ? owner->GetButtonBar() : nullptr;
  switch (sel->GetValidSelType()) {
    case SelEdge: {
      TSmartEvent edge(sel->GetSignalI(), sel->GetEventI());
      if (dialogs.EdgePlacement) dialogs.EdgePlacement(this, edge);
      break;
    }
    case SelSegment: {
      TSignalObj* r = RowOf(sel->GetSignalI());
      if (!r) break;
      if (r->IsClock() && !(bar && bar->GetBusEditing())) r->DoubleClick();
      else fCore.CreateBusVectorDialog(*r, sel->GetEventI());
      break;
    }
    case SelParm:
      OpenParmPropertiesDialog();
      break;
    case SelText:
      OpenEditTextDialog();
      break;
    case SelMarker:
      if (dialogs.EditMarker && sel->Attachable) dialogs.EditMarker(this, static_cast<TTimeMarker*>(sel->Attachable));
      break;
    default:
      break;
  }
}

void TDrawWnd::OpenParmPropertiesDialog() {
  TSelection* sel = GetSelection();
  if (sel->GetValidSelType() != SelParm || !sel->Parm) return;
  if (DrawWndDialogs().ParmProperties) DrawWndDialogs().ParmProperties(this, sel->Parm);
}

// --- the right button ---------------------------------------------------------------------

void TDrawWnd::EvRButtonDown(unsigned keys, const QPoint& qp) {
  (void)keys;
  const TPoint p(qp.x(), qp.y());
  setFocus(Qt::MouseFocusReason);
  if (fCore.SelectionMode != NoSelectionMode) return;
  TSelection* sel = GetSelection();
  TDrawWndDialogs& dialogs = DrawWndDialogs();

  // A selected sample offers to copy its delayed transitions and triggered
  // samples.
  if (sel->RawSelType() == SelParm && sel->Parm) {
    TParm* parm = sel->Parm;
    const TRect& box = parm->SelectRect;
    const bool inBox = box.left <= p.x && p.x < box.right && box.top <= p.y && p.y < box.bottom;
    if (parm->IsSampleDelay() && inBox) {
      auto* delay = static_cast<TSampleDelay*>(parm);
      if (TSample* owner = delay->GetOwner()) ShowSampleCopyMenu(*this, qp, owner, delay);
      return;
    }
    if (parm->IsSample() && inBox) {
      auto* s = static_cast<TSample*>(parm);
      const bool any = !Empty(s->GetThenSampleDelays()) || !Empty(s->GetElseSampleDelays()) ||
                       !Empty(s->GetThenTriggeredSamples()) || !Empty(s->GetElseTriggeredSamples());
      if (any) {
        ShowSampleCopyMenu(*this, qp, s, nullptr);
        return;
      }
    }
  }

  TDgmWindow* owner = Owner();
  if (owner && owner->TimeMeasure) owner->TimeMeasure->MoveDeltaMark(p.x);
  sel->Erase();
  if (sel->RawSelType() == SelSignals && owner && owner->LabelWnd) owner->LabelWnd->ClearSelections();
  bool inWaveform = false;
  TSigObjIterator row = fCore.PixelsToSignals(p.y, &inWaveform);
  if (row.GetSigList() && !row.NotAtTail()) row.PreDecSkipHid();

  if (fCore.RightClickPlaceTriggeredSample(p.x, row, inWaveform)) return;
  TSignalObj* r = RowOf(row);
  IButtonBar* bar = owner ? owner->GetButtonBar() : nullptr;
  const int mode = bar ? bar->GetMode() : ModeDelay;
  if (TParm* parm = sel->GetValidSelectedParm(); parm && parm->IsSample() && inWaveform && r && !r->IsSpacer()) {
    auto* s = static_cast<TSample*>(parm);
    if (mode == ModeSample && sel->RawSelType() == SelParm) {
      if (dialogs.AddTriggeredSample) dialogs.AddTriggeredSample(this, s, p.x, row);
      return;
    }
    if (mode == ModeDelay) {
      bool onRow = false;
      TSigObjIterator at = fCore.PixelsToSignals(p.y, &onRow);
      double t = 0.0;
      TEventIterator event;
      if (RowOf(at) && fCore.IsOverEventOrSegment(false, p.x, t, at, event) == 1014 && event.Valid()) {
        TSmartEvent edge(at, event);
        if (dialogs.AddSampleDelay) dialogs.AddSampleDelay(this, s, edge);
        return;
      }
    }
  }

  switch (mode) {
    case ModeDelay:
    case ModeHold:
    case ModeSetup:
      fCore.RightClickCreateParm(p.x, row, inWaveform);
      break;
    case ModeText:
    case ModeMarker:
      SetupEditingForNewAttachable(mode == ModeMarker ? SelMarker : SelText, row, p.x, p.y);
      break;
    case ModeSample:
      fCore.RightClickCreateSample(p.x, row, inWaveform);
      break;
    case ModeDelete:
      if (sel->GetValidSelType() != SelSignals && sel->Delete()) UnkinkAndRepaint();
      break;
    default:
      break;
  }
  fCore.DecideCursor(p);
  ApplyCursor();
}

// --- the middle button --------------------------------------------------------------------

void TDrawWnd::EvMButtonDown(unsigned keys, const QPoint& p) {
  (void)keys, (void)p;
  TDgmWindow* owner = Owner();
  IButtonBar* bar = owner ? owner->GetButtonBar() : nullptr;
  if (!bar) return;
  const TOptions* o = GetOptions();
  if (!o || o->MiddleMouseFunction == 0) bar->Toggle();
  else bar->Cycle();
}

void TDrawWnd::OpenEditTextDialog() {
  TSelection* sel = GetSelection();
  TDrawWndDialogs& dialogs = DrawWndDialogs();
  if (!sel || sel->GetValidSelType() != SelText || !sel->Attachable || !dialogs.EditText) return;
  dialogs.EditText(this, static_cast<TTextObject*>(sel->Attachable));
}
