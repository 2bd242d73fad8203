/*
 * Turns keys pressed in the waveform window into steps of the selected object, and places new
 * markers and texts. A key press moves the object through the selection's drag calls and sets
 * fKeyMoved; the release reads that flag and records one undo step for the whole run. For a new
 * text, SetupEditingForNewAttachable fills the NewAttachable fields, OpenEdit shows an editor, and
 * the editor's loss of focus leads to CloseEdit, which builds the text from those same fields.
 * They must therefore stay unchanged while the editor is open. NewAttachableType doubles as the
 * cancel switch: with SelNone, CloseEdit drops what was typed.
 */
#include "view/ui/keyedit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "core/active.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/sample.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "options/stylehost.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qtplatform.h"
#include "view/drag.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/viewstatus.h"

TNewTextEdit::TNewTextEdit(QWidget* parent, int x, int y, int w, int h)
    : TEditCell(parent, TDrawWnd::kNewTextEditId, "", x, y, w, h, kNewTextLimit, 0) {
  setObjectName("IDC_NEWTEXTEDIT");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
}

bool TNewTextEdit::event(QEvent* e) {
  // Taking the shortcut check keeps every key in the editor.
  if (e->type() == QEvent::ShortcutOverride) {
    // Qt asks this before it matches shortcuts. Once accepted, the key arrives as an ordinary key
    // press, so typing a letter that is also a shortcut enters the letter.
    e->accept();
    return true;
  }
  return TEditCell::event(e);
}

namespace {

double EdgeGrid() { return OptEdgeGridX(); }
double TextGrid() { return OptTextGridX(); }
int TextGridY() { return OptTextGridY(); }

// Keys that end typing in the new-text editor. Escape belongs here too, although it discards the
// text; the arrow keys are left out because they move the caret.
bool IsCommitKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// The selected edge's row, when its edges may be stepped by hand.
TSignalObj* SteppableEdgeRow(TSelection& sel) {
  // EvKeyDown and EvKeyUp both ask here, so a release records an edge move under the same
  // conditions that allowed the step. The iterator is checked before Current() is called on it.
  if (sel.GetValidSelType() != SelEdge) return nullptr;
  TSigObjIterator& it = sel.GetSignalI();
  if (!it.GetSigList() || !it.NotAtTail() || it.BeforeStart()) return nullptr;
  TSignalObj* row = it.Current();
  // A clock's edges follow its formula, and the simulator writes the
  // edges of the rows it watches.
  if (row->ToClock() || row->IsPliWatched()) return nullptr;
  return row;
}

void EnableAccels(bool enable) {
  if (const auto& f = DrawWndDialogs().EnableAccels) f(enable);
}

QFont DrawWndQFont() {
  const TDiagramStyle* style = GetDiagramStyle();
  return style ? kv::qt::ToQFont(style->DrawWndFont.GetLogFont()) : QFont();
}

}  // namespace

void TDrawWnd::keyPressEvent(QKeyEvent* e) {
  if (EvSysKeyDown(e)) return;
  EvKeyDown(e);
}

void TDrawWnd::keyReleaseEvent(QKeyEvent* e) { EvKeyUp(e); }

bool TDrawWnd::event(QEvent* e) {
  // While a continuous selection runs, Alt keys open no menu.
  if (e->type() == QEvent::ShortcutOverride && ::InLockedMode &&
      (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

bool TDrawWnd::EvSysKeyDown(QKeyEvent* e) {
  if (!(e->modifiers() & Qt::AltModifier) || !::InLockedMode) return false;
  e->accept();
  return true;
}

void TDrawWnd::EvKeyDown(QKeyEvent* e) {
  const int key = e->key();
  // While a new text is typed, its caret keys are the editor's: only the
  // keys that end the typing act on the window.
  if (EditControl && !IsCommitKey(key)) {
    e->accept();
    return;
  }
  TSelection& sel = *GetSelection();
  if (key == Qt::Key_Escape) {
    // A sample waiting for the edges of its delays gives them up.
    if (fCore.SelectionMode == SelectDelaySampleEdgeMode) {
      TParm* p = sel.Parm;
      if (p && p->GetParmType() == kParmSample) static_cast<TSample*>(p)->AbortSampleDelays(true);
    }
    fCore.ContinuousSelection_Clear();
    // An open editor closes without making a text.
    NewAttachableType = SelNone;
    ViewStatusMessage(kEscapeStatusText);
  }
  const TSelType kind = sel.GetValidSelType();
  // Stays null for an edge or a time break, in which case x and bottom are 0 and a drag from x is
  // purely relative.
  TAttachable* a = (kind == SelText || kind == SelMarker) ? sel.Attachable : nullptr;
  const int x = a ? fCore.TimeToPixels(a->GetTime()) : 0;
  const int bottom = a ? a->PaintRect.bottom : 0;
  // One key step is a complete drag from the object's present place to the new one. The flag is
  // set only when the drag reports a change, and is never cleared here, so one successful step
  // among several repeats is enough for an undo step.
  auto stepMove = [&](int nx, int ny) {
    sel.StartDragText(x, bottom);
    if (sel.EndDragText(nx, ny)) fKeyMoved = true;
  };
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      setFocus(Qt::OtherFocusReason);
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const long page = fCore.Scroller.YPage;
      // The target is not bounded here: with YPos 10 and a page of 25, Page Up asks ScrollTo for
      // -15.
      const long y = fCore.Scroller.YPos + (key == Qt::Key_PageUp ? -page : page);
      fCore.ScrollTo(fCore.Scroller.XPos, static_cast<double>(y));
      setFocus(Qt::OtherFocusReason);
      break;
    }
    case Qt::Key_Up:
      if (kind == SelText && a && a->YOffset > 0) stepMove(x, bottom - TextGridY());
      break;
    case Qt::Key_Down:
      if (kind == SelText && a) stepMove(x, bottom + TextGridY());
      break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int s = key == Qt::Key_Left ? -1 : 1;
      // Tested before the attachable and the edge, so a selected time break takes the arrow key
      // first.
      if (sel.IsCompression()) {
        sel.StartDragText(x, 0);
        sel.DraggingCompression(static_cast<int>(x + s * EdgeGrid()), 0);
        fKeyMoved = true;
      } else if (a) {
        const int step = static_cast<int>(kind == SelText ? TextGrid() : EdgeGrid());
        stepMove(x + s * step, bottom);
      } else if (SteppableEdgeRow(sel)) {
        const Qt::KeyboardModifiers m = e->modifiers();
        const int mode = EdgeDragMode(m & Qt::ShiftModifier, m & Qt::ControlModifier);
        sel.StartPotentialEdgeDrag();
        // The grid is taken as a pixel width here and converted to time, so the time covered by
        // one step depends on the zoom. The cast drops any fraction: a grid of 2.5 steps by 2
        // pixels.
        const double w = fCore.PixelToTimeWidth(static_cast<int>(EdgeGrid()));
        if (sel.DraggedEdge(sel.GetSelectedEventTime() + s * w, mode)) fKeyMoved = true;
      }
      break;
    }
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  e->accept();
}

void TDrawWnd::EvKeyUp(QKeyEvent* e) {
  const int key = e->key();
  // A held key repeats; its step is recorded once, at the real release.
  if (e->isAutoRepeat() && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
    e->accept();
    return;
  }
  TSelection& sel = *GetSelection();
  const TSelType kind = sel.GetValidSelType();
  // Steps that moved nothing (a bound, the top) leave no undo step behind.
  const bool moved = std::exchange(fKeyMoved, false);
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Only texts have a vertical step in EvKeyDown, so other kinds record nothing for these
      // keys.
      if (kind == SelText && moved) RecordEdit("Move Text");
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (kind == SelText) {
        if (moved) RecordEdit("Move Text");
      } else if (kind == SelMarker) {
        if (moved) RecordEdit("Move Marker");
      } else if (SteppableEdgeRow(sel)) {
        Invalidate(true);
        if (moved) RecordEdit("Move Edge");
      }
      break;
    default:
      QWidget::keyReleaseEvent(e);
      return;
  }
  e->accept();
}

// --- new markers and texts --------------------------------------------------------------------

void TDrawWnd::SetupEditingForNewAttachable(TSelType type, TSigObjIterator row, int x, int y) {
  if (type != SelMarker && type != SelText) return;
  // A text typed so far is kept before the next one starts.
  if (EditControl) {
    // Closed directly rather than through the focus change, whose handler waits for the event loop
    // and would find the NewAttachable fields already overwritten. When that delayed call does
    // run, it finds either no editor or a new one that has the focus, and does nothing.
    setFocus(Qt::OtherFocusReason);
    CloseEdit();
  }
  // Must follow the CloseEdit above, which switches the accelerators on again. From here each way
  // out has to restore them: the marker paths do so themselves, a text leaves it to CloseEdit.
  EnableAccels(false);
  const double t = RoundToClosestTime(fCore.PixelsToTime(x), type == SelMarker ? EdgeGrid() : TextGrid());
  // Recomputed from the rounded time, so that the stored point lies on the grid and not under the
  // raw pointer position.
  x = fCore.TimeToPixels(t);
  y = RoundToClosestPixel(y, TextGridY());
  NewAttachableType = type;
  NewAttachablePoint = TPoint(x, y);
  TSelection& sel = *GetSelection();
  // Markers never attach to segments.
  if (type == SelMarker && sel.GetValidSelType() == SelSegment) sel.EraseAndClearValid();
  // Clears the row and edge of the previous placement. The default case below fills in at most the
  // row, so old values would otherwise remain.
  NewAttachableEvent = TSmartEvent();
  switch (sel.GetValidSelType()) {
    case SelEdge:
      NewAttachment = AttachedToEdge;
      NewAttachableEvent = TSmartEvent(sel.GetSignalI(), sel.GetEventI());
      break;
    case SelSegment:
      NewAttachment = AttachedToSegment;
      NewAttachableEvent = TSmartEvent(sel.GetSignalI(), sel.GetEventI());
      break;
    default:
      if (row.GetSigList() && row.NotAtTail() && !row.BeforeStart()) {
        NewAttachment = AttachedToSignal;
        NewAttachableEvent.SignalI = row;
      } else {
        sel.Erase();
        sel.ClearValid();
        NewAttachment = AttachedToTime;
      }
      break;
  }
  if (type == SelText) {
    OpenEdit(x, y);
    return;
  }
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) {
    NewAttachableType = SelNone;
    EnableAccels(true);
    return;
  }
  auto* marker = new TTimeMarker(&NewAttachableEvent, NewAttachablePoint, NewAttachment);
  marker->Props.AddNoDup("Type", "Documentation");
  list->addAtTail(marker);
  // An attachment to a row or a time is entered in the diagram's list alone; one on an edge or
  // segment is also registered with its event.
  if (NewAttachment == AttachedToEdge || NewAttachment == AttachedToSegment) {
    NewAttachableEvent.EventI.AddAttachable(marker);
    if (TSignalObj* r = NewAttachableEvent.GetSignal()) r->CalcSize();
  }
  NewAttachableType = SelNone;
  if (TDgmView* v = GetDgmView()) v->RedrawDgm();
  else Invalidate(true);
  EnableAccels(true);
  RecordEdit("Add Marker");
}

void TDrawWnd::OpenEdit(int x, int y) {
  if (NewAttachableType != SelText) return;
  const QFont font = DrawWndQFont();
  const int h = QFontMetrics(font).height();
  TRect r(x, y, x + 100, y + h);
  if (y + h / 2 < 0) {
    // Above the window's top the editor would not be seen: it comes down
    // to the first grid line that shows half of it.
    const int grid = std::max(1, TextGridY());
    const int half = h / 2;
    // Rounds half the height up to a whole grid line. With h 16 and a grid of 10, half is 8,
    // bottom is 17 / 10 * 10 = 10 and top is 10 - 16 - 5 = -11. The minimum grid of 1 above
    // prevents a division by zero.
    r.bottom = (half + grid - 1) / grid * grid;
    r.top = r.bottom - h - h / 3;
    NewAttachablePoint.y = r.top;
  }
  // Room for the frame around the typing area: for x 50 the editor spans 46 to 154.
  // NewAttachablePoint is left without this margin, since the finished text is placed by it.
  r.left -= 4;
  r.top -= 4;
  r.right += 4;
  r.bottom += 4;
  auto* edit = new TNewTextEdit(this, r.left, r.top, r.right - r.left, r.bottom - r.top);
  edit->setFont(font);
  edit->installEventFilter(this);
  // Set before the editor gets the focus, because eventFilter recognises the editor by this
  // pointer.
  EditControl = edit;
  edit->show();
  edit->setFocus(Qt::OtherFocusReason);
}

bool TDrawWnd::eventFilter(QObject* watched, QEvent* e) {
  if (EditControl && watched == EditControl && e->type() == QEvent::FocusOut && !fClosingEdit) {
    // The text is made after the focus change is over, not inside it.
    QTimer::singleShot(0, this, [this] { HandleEditKillFocus(); });
  }
  return QWidget::eventFilter(watched, e);
}

void TDrawWnd::HandleEditKillFocus() {
  // Checked afresh because the call was queued: by now the editor may be gone, replaced or focused
  // again. An editor whose CanClose says no stays open.
  if (EditControl && !EditControl->hasFocus() && EditControl->CanClose()) CloseEdit();
}

void TDrawWnd::CloseEdit() {
  if (!EditControl || fClosingEdit) return;
  // Hiding a focused editor makes it lose the focus. The flag and the removed filter keep that
  // from queuing another close, and deleteLater lets events still in progress for the editor
  // finish.
  fClosingEdit = true;
  const std::string plain = EditControl->toPlainText().toUtf8().toStdString();
  EditControl->removeEventFilter(this);
  EditControl->hide();
  EditControl->deleteLater();
  EditControl = nullptr;
  fClosingEdit = false;
  if (NewAttachableType == SelText && !plain.empty()) {
    if (TAttachableList* list = gActiveDiagram().attachables) {
      const TDiagramStyle* style = GetDiagramStyle();
      TMyString rtf;
      GetStyleHost().TextToRTFString(plain.c_str(), rtf, style ? &style->DrawWndFont.GetLogFont() : nullptr);
      auto* text = new TTextObject(rtf, &NewAttachableEvent, NewAttachablePoint, NewAttachment);
      list->addAtTail(text);
      if (NewAttachment == AttachedToEdge || NewAttachment == AttachedToSegment)
        NewAttachableEvent.EventI.AddAttachable(text);
      TRect pr = text->CalcPaintRect();
      InvalidateRect(TRect(pr.left - 4, pr.top - 4, pr.right + 4, pr.bottom + 4), true);
      RecordEdit("Add Text");
    }
  }
  // Reached with or without a text made, so an empty or cancelled editor also ends the placement
  // and gives the accelerators back.
  NewAttachableType = SelNone;
  EnableAccels(true);
}

void TDrawWnd::ResizeEdit() {
  // No new size is set: taking the focus away closes the editor through eventFilter, and the typed
  // text is kept.
  if (EditControl) setFocus(Qt::OtherFocusReason);
}
