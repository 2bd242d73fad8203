/*
 * Runs the column of signal names beside the waveform window: it paints the names, picks, hides,
 * deletes, reorders and renames rows, and supplies a popup menu and a sideways scroll bar. A left
 * press either starts a range pick or, near a row line of a picked row, drags a bar; moves update
 * the anchor, drag and bar state, and the release commits it. The picked rows live in
 * SelectedSignals, in each row's selected flag and in SignalsAreSelected, and these change
 * together. Row geometry and the vertical position come from the waveform window's core, so both
 * windows must be repainted when it changes. Renaming goes through OpenEdit, the focus change and
 * CloseEdit, which reopens the editor when the row refuses the name.
 */
#include "view/ui/namewnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "app/controls/editcell.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "graphics/dcgd.h"
#include "model/signals/remlists.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qtplatform.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/viewstatus.h"

namespace {

// Status-line hints of the name column.
constexpr int kHintMovePoint = 641;
constexpr int kHintMoveStarted = 642;
constexpr int kHintOverRow = 1024;
constexpr int kEditCellId = 262;
// Height in pixels of the bar that shows where dragged rows will land; SkipStepBox subtracts half
// of it to centre the bar on a row line.
constexpr int kBarHeight = 10;
constexpr int kModeDelete = 6;


// A function-local static exists from its first use, so a responder can be installed before any
// popup is built.
TBetterPickListPopup::TResponder& PickResponder() {
  static TBetterPickListPopup::TResponder r;
  return r;
}

}  // namespace

// --- the popup -------------------------------------------------------------------------

TBetterPickListPopup::TBetterPickListPopup(QWidget* owner) : fMenu(owner) {}

// The item carries the count as it was before this call and the return value is one higher, so it
// is not the id that Execute reports. Separators use up no id.
int TBetterPickListPopup::AddString(const char* text, bool grayed) {
  QAction* a = fMenu.addAction(QString::fromUtf8(text));
  a->setData(fCount);
  a->setEnabled(!grayed);
  return ++fCount;
}

void TBetterPickListPopup::AddSeparator() { fMenu.addSeparator(); }

// Returns the id of the chosen item, or -1 when the menu is dismissed. An installed responder
// answers in place of the user; its id must belong to an enabled item, otherwise the result is -1
// too.
int TBetterPickListPopup::Execute(const QPoint& globalPos) {
  if (PickResponder()) {
    fMenu.popup(globalPos);
    // Lets the popup be laid out and shown before the responder looks at it.
    QApplication::processEvents();
    const int id = PickResponder()(fMenu);
    fMenu.hide();
    // A greyed item cannot be chosen.
    for (QAction* a : fMenu.actions())
      if (!a->isSeparator() && a->data().toInt() == id) return a->isEnabled() ? id : -1;
    return -1;
  }
  QAction* chosen = fMenu.exec(globalPos);
  return chosen ? chosen->data().toInt() : -1;
}

// Hands back the previous responder so that the caller can put it back afterwards.
TBetterPickListPopup::TResponder TBetterPickListPopup::SetResponder(TResponder r) {
  TResponder old = std::move(PickResponder());
  PickResponder() = std::move(r);
  return old;
}

// Covers the codes -3 to -1 with a message each; any other code, 0 included, returns without
// opening a box.
void SignalErrorMsg(QWidget*, int code) {
  const char* text = nullptr;
  const char* caption = "Warning: Illegal Signal Name";
  switch (code) {
    case -3:
      text = "Signal names must be unique. Enter new name.";
      caption = "Warning: Duplicate Signal Name";
      break;
    case -2: text = "Spaces not allowed in signal name. Enter new name."; break;
    case -1: text = "Signal name cannot be blank. Enter new name."; break;
    default: return;
  }
  kv::MessageBox(text, caption, kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

// --- the sideways scroller -----------------------------------------------------------

TFocusScroller::TFocusScroller(QWidget& window) : fWindow(window), fBar(Qt::Horizontal, &window) {
  fBar.setObjectName("TFocusScroller");
  fBar.setFocusPolicy(Qt::NoFocus);
  fBar.setRange(0, 0);
  // The bar moves no pixels itself: the painting reads its position, so a new value needs only
  // repaints of the window and of its parent.
  QObject::connect(&fBar, &QScrollBar::valueChanged, &fWindow, [this](int) {
    fWindow.update();
    if (fWindow.parentWidget()) fWindow.parentWidget()->update();
  });
}

// The second coordinate is ignored because the bar runs sideways only. setValue clamps x to the
// range, so a caller may pass a position beyond either end.
void TFocusScroller::ScrollTo(double x, double) {
  fWindow.setFocus();
  fBar.setValue(static_cast<int>(x));
}

void TFocusScroller::SetLine(int pixels) { fBar.setSingleStep(std::max(1, pixels)); }

void TFocusScroller::SetRange(int pixels) {
  fRange = std::max(0, pixels);
  fBar.setRange(0, fRange);
}

// The stored page may be 0 for a window without width, but the bar's own page step stays at 1 or
// more.
void TFocusScroller::SetPage(int pixels) {
  fPage = std::max(0, pixels);
  fBar.setPageStep(std::max(1, fPage));
}

// --- construction ----------------------------------------------------------------------------

TLabelWnd::TLabelWnd(QWidget* parent, TDrawWnd& drawWnd, TTimingDiagram* diagram)
    : QWidget(parent), fDrawWnd(drawWnd), fDiagram(diagram) {
  setObjectName("TLabelWnd");
  // Moves must arrive without a pressed button too, for the cursor shape and the status hints over
  // the row lines.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  SetBackgroundColor();
  // Registers the column as the host of the diagram's picked rows; the destructor withdraws it, so
  // the registration does not outlive the window.
  SetSelectedRowsHost(fDiagram, this);
  // The timer is only configured here. A press that starts a pick or a row move starts it, and it
  // then ticks every 60 ms until the release.
  fAutoTimer.setInterval(60);
  QObject::connect(&fAutoTimer, &QTimer::timeout, this, [this] { AutoScroll(); });
}

TLabelWnd::~TLabelWnd() {
  if (EditCell) {
    // Without the filter and the pointer, a focus change while the child widgets are torn down can
    // no longer queue a call to close the editor.
    EditCell->removeEventFilter(this);
    EditCell = nullptr;
  }
  // The rows may be gone already (the diagram closes before its window):
  // the list forgets them without touching them.
  SelectedSignals.flush(0);
  SetSelectedRowsHost(fDiagram, nullptr);
}

void TLabelWnd::SetBackgroundColor() {
  const TOptions* o = GetOptions();
  const COLORREF c = o ? o->LabelWndBackColor : RGB(255, 255, 255);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  setPalette(pal);
  Invalidate(true);
}

// The sideways range is 100 average characters and the page is the column's width. With the
// fallback average of 7, a line is 7 pixels and the range is 700.
void TLabelWnd::FontChanged() {
  // One line is the label font's average character.
  TDiagramStyle* style = GetDiagramStyle();
  const int average = style ? AverageCharWidth(style->LabelWndFont) : 7;
  fScroller.SetLine(average);
  fScroller.SetRange(100 * average);
  fScroller.SetPage(width());
  // Comes after SetRange, because the scroll bar clamps a value to the range it has at that
  // moment.
  SetJustification();
  if (parentWidget()) parentWidget()->update();
}

// Moves the sideways position to one end, the far one for right-justified names, and gives the
// core the new total width. It runs through FontChanged on every resize, so a resize resets the
// position as well.
void TLabelWnd::SetJustification() {
  TDiagramStyle* style = GetDiagramStyle();
  fDrawWnd.Core().LabelTotalWidth = GetTotalWidth();
  // Right-justified names are read at the far end of the column.
  if (style && style->RightJustifySigNames) fScroller.Bar().setValue(fScroller.XRange());
  else fScroller.Bar().setValue(0);
  Invalidate(true);
}

// The range is how far the names can be scrolled, so one page is added to get the full width: a
// range of 700 with a page of 200 gives 900.
int TLabelWnd::GetTotalWidth() const { return fScroller.XRange() + fScroller.XPage(); }

// The y where the rows end and the sideways bar begins. Hit tests and drags use it instead of
// height(), as rows below it are covered by the bar.
int TLabelWnd::ClientBottom() const {
  return fScroller.Bar().isVisible() ? height() - fScroller.Bar().height() : height();
}

void TLabelWnd::Invalidate(bool) { update(); }

void TLabelWnd::InvalidateRect(const QRect& r, bool) { update(r); }

// Places the bar along the bottom edge, then redoes everything that depends on the width: the
// core's label width, the scroll page and the bitmaps of the moving bar.
void TLabelWnd::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int bar = fScroller.Bar().sizeHint().height();
  fScroller.Bar().setGeometry(0, height() - bar, width(), bar);
  fScroller.Bar().show();
  fDrawWnd.Core().LabelClientWidth = width();
  FontChanged();
  SetMoveBitMaps();
}

// The moving bar is as wide as the column, so its bitmaps are rebuilt on each resize; a column
// without width has nothing to build. The brush is released as soon as they are made.
void TLabelWnd::SetMoveBitMaps() {
  if (width() <= 0) return;
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  MovingBarBox.ResetBitMaps(width(), kBarHeight, brush, true, RGB(0, 255, 0));
  DeleteObject(brush);
}

// --- geometry -----------------------------------------------------------------------------------

TSigObjList* TLabelWnd::Rows() const { return gActiveDiagram().scrSignals; }

// The result need not stand on a row: y may lie below the last one, or there may be no list at
// all. Test it with ValidRow before calling Current().
TSigObjIterator TLabelWnd::RowAt(int y) const {
  if (!Rows()) return TSigObjIterator();
  return fDrawWnd.Core().PixelsToSignals(y, nullptr);
}

int TLabelWnd::TopOf(const TSigObjIterator& row) const { return fDrawWnd.Core().SignalsToPixels(row, nullptr); }

int TLabelWnd::Unit() const { return fDrawWnd.Core().RowUnit(); }

// A row is as many units high as its size ratio, and at least one: with a unit of 20, a ratio of 3
// gives 60 and a ratio of 0 gives 20. An iterator off the rows counts as one unit.
int TLabelWnd::HeightOf(const TSigObjIterator& row) const {
  if (!ValidRow(row)) return Unit();
  return Unit() * std::max(1, row.Current()->GetSizeRatio());
}

// The list is tested first, since an iterator without one has no position to ask about. Both ends
// are excluded: past the last row, and before the first, where PreDecSkipHid can leave an
// iterator.
bool TLabelWnd::ValidRow(const TSigObjIterator& it) const {
  return it.GetSigList() && it.NotAtTail() && !it.BeforeStart();
}

void TLabelWnd::InvalidateBand(const TSigObjIterator& row) {
  if (!ValidRow(row)) return;
  update(QRect(0, TopOf(row), width(), HeightOf(row)));
}

TSigObjIterator TLabelWnd::AtPos(int pos) const {
  TSigObjIterator it(Rows());
  it.setPos(pos);
  return it;
}

// --- painting -------------------------------------------------------------------------------------

void TLabelWnd::paintEvent(QPaintEvent* e) {
  TSigObjList* rows = Rows();
  QPainter painter(this);
  if (rows) {
    TDrawWndCore& core = fDrawWnd.Core();
    core.LabelClientWidth = width();
    kv::qt::TQtDC dc(&painter, width(), height());
    TDCGD gd(&dc);
    // The sideways scroll moves the origin of the names.
    gd.SetWindowOrg(TPoint(fScroller.XPos(), 0));
    const QRect area = e->rect();
    // Only rows touching the area to repaint are drawn. The last row is compared after it is
    // drawn, so it is included; if the area reaches below the rows, the loop ends when the
    // iterator leaves the list.
    TSigObjIterator c = RowAt(area.top());
    TSigObjIterator last = RowAt(area.bottom() + 1);
    while (ValidRow(c)) {
      core.ShowLabel(gd, c, IsTempHighlighted(c.Current()), true);
      if (c == last) break;
      c.PreIncSkipHid();
    }
  }
  // Undoes the sideways origin, so the moving bar is drawn in widget coordinates and on top of the
  // names.
  painter.resetTransform();
  painter.setWindow(rect());
  painter.setViewport(rect());
  if (MovingBar) MovingBarBox.Paint(painter);
}

// --- vertical scrolling ------------------------------------------------------------------------

void TLabelWnd::DrawScrollTo(long newPos, long oldPos, int pageRows, int pixels, bool fullRepaint) {
  // Positions count row units and pixels is the distance the names shift. A move shorter than one
  // page scrolls the existing picture; a longer one, or a forced repaint as ScrollRows asks for,
  // redraws the waveform window too.
  const long now = std::max(newPos, 0L);
  if (!fullRepaint && std::labs(oldPos - now) < pageRows) {
    // Only the names move; the scroll bar stays.
    scroll(0, pixels, QRect(0, 0, width(), ClientBottom()));
    update();
    if (parentWidget()) parentWidget()->update();
  } else {
    update();
    fDrawWnd.update();
    if (parentWidget()) parentWidget()->update();
  }
}

// Moves the top position shared by both windows, then repaints them. Nothing happens without rows
// or when the position is already at its end.
void TLabelWnd::ScrollRows(long delta) {
  TSigObjList* rows = Rows();
  if (!rows || delta == 0) return;
  TDrawWndCore& core = fDrawWnd.Core();
  TSigObjIterator end(rows);
  end.setPos(rows->getItemsInContainer());
  const long shown = core.GetSignalOffsetY(end);
  const long old = core.Scroller.YPos;
  // At least one unit stays in view: with 12 units in all and the top at 10, a delta of 5 stops at
  // 11. An extent of 0 pins the position to 0.
  const long now = std::clamp(old + delta, 0L, std::max(0L, shown - 1));
  if (now == old) return;
  core.Scroller.YPos = now;
  core.CalcRepaintingNeeded(false);
  fDrawWnd.Invalidate(true);
  DrawScrollTo(now, old, std::max(1, height() / std::max(1, Unit())), static_cast<int>((old - now) * Unit()), true);
}

void TLabelWnd::wheelEvent(QWheelEvent* e) {
  // The waveform window scrolls all panes; when it takes no wheel itself the
  // column scrolls the rows by whole steps.
  e->ignore();
  QApplication::sendEvent(&fDrawWnd, e);
  if (e->isAccepted()) {
    UnkinkAndRepaint();
    return;
  }
  // One wheel notch is 120, so a turn of 240 gives 2 steps and, by the minus sign, goes two units
  // towards the first row. Below 120 the result is 0 and ScrollRows returns at once.
  const int steps = e->angleDelta().y() / 120;
  ScrollRows(-steps);
  e->accept();
}

// Each tick scrolls one step while the pointer is held above or below the rows. With the pointer
// inside it does nothing but keeps ticking, so leaving the column again resumes the scroll.
void TLabelWnd::AutoScroll() {
  if (!fLeftDown) {
    fAutoTimer.stop();
    return;
  }
  int step = 0;
  if (fLastPos.y() < 0) step = -1;
  else if (fLastPos.y() > ClientBottom()) step = 1;
  if (step == 0) return;
  // The bar has to go before the rows shift, because the picture saved beneath it belongs to the
  // old position.
  EraseMovingBarIfExists();
  ScrollRows(step);
  // The press goes on where the pointer stands now.
  EvMouseMove(Qt::NoModifier, fLastPos);
}

// --- the picked rows ------------------------------------------------------------------------------

void TLabelWnd::CheckAddSelection(TSigObjIterator& row) {
  if (!ValidRow(row)) return;
  // Detaching first keeps the list free of duplicates and makes this row the latest pick: adding A
  // again to A, B, C gives B, C, A. The order matters, since a Shift press extends from the tail
  // and MoveSelections places rows in list order.
  SelectedSignals.detach(row.Current());
  SelectedSignals.addAtTail(row.Current());
}

// Recounts from the flags of all rows, hidden ones included, for use after single rows have been
// dropped from the pick.
void TLabelWnd::UpdateSignalsAreSelected() {
  int n = 0;
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (e->item->IsSelected()) ++n;
  SignalsAreSelected = n > 0;
}

// Clears the flags but leaves the list, so it must run before the list is flushed or there would
// be nothing left to walk.
void TLabelWnd::UnsetSelectionFlags() {
  for (auto* e = SelectedSignals.head.next; e != &SelectedSignals.tail; e = e->next) e->item->SetSelected(false);
}

void TLabelWnd::SelectionToRows() {
  TSelection& s = SelectionOf(fDiagram);
  s.SetSelType(SelSignals);
}

// Ends the pick in all the places that hold it: row flags, list, selection type and drag
// highlight. It also resets SingleEdit and EditFromLabels, so a caller that needs EditFromLabels
// set does so afterwards.
void TLabelWnd::ClearSelections() {
  UnsetSelectionFlags();
  SelectedSignals.flush(0);
  SelectionOf(fDiagram).ClearValid();
  SignalsAreSelected = false;
  TempHighlighted.clear();
  Invalidate(true);
  SingleEdit = true;
  EditFromLabels = false;
}

// Hides the pick without forgetting it: SelectedSignals stays filled, and UnEraseSelections sets
// the flags again from it.
void TLabelWnd::EraseSelections() {
  UnsetSelectionFlags();
  SignalsAreSelected = false;
  Invalidate(true);
}

void TLabelWnd::UnEraseSelections() {
  for (auto* e = SelectedSignals.head.next; e != &SelectedSignals.tail; e = e->next) e->item->SetSelected(true);
  SignalsAreSelected = true;
  Invalidate(true);
}

// An empty pick counts as single too.
bool TLabelWnd::IsSingleEdit() {
  SingleEdit = SelectedSignals.getItemsInContainer() <= 1;
  return SingleEdit;
}

void TLabelWnd::SelectAllUnfilteredSignals() {
  ClearSelections();
  TSigObjList* rows = Rows();
  if (!rows || rows->head.next == &rows->tail) return;
  TSigObjIterator it(rows);
  // The iterator starts on the first row even if that one is hidden, while later steps skip hidden
  // rows. If every row is hidden, the method ends with the old pick cleared and no new one.
  if (it.Current()->IsHidden()) it.PreIncSkipHid();
  if (!it.NotAtTail()) return;
  SignalsAreSelected = true;
  SelectionToRows();
  for (; it.NotAtTail(); it.PreIncSkipHid()) {
    it.Current()->SetSelected(true);
    SelectedSignals.AddAtTailNoDup(it.Current());
  }
  Invalidate(true);
}

bool TLabelWnd::IsTempHighlighted(const TSignalObj* row) const {
  return std::find(TempHighlighted.begin(), TempHighlighted.end(), row) != TempHighlighted.end();
}

void TLabelWnd::SetTempHighlight(TSignalObj* row, bool on) {
  auto at = std::find(TempHighlighted.begin(), TempHighlighted.end(), row);
  // Leaves when the row already is in the wanted state. That keeps duplicates out of the list and
  // makes sure erase below gets a real element.
  if (on == (at != TempHighlighted.end())) return;
  if (on) TempHighlighted.push_back(row);
  else TempHighlighted.erase(at);
  TSigObjIterator it(Rows());
  if (it.findF(row)) InvalidateBand(it);
}

void TLabelWnd::TemporaryHighlight() {
  // The rows from the anchor to the row under the pointer, both included,
  // are drawn highlighted; only the rows whose look changes are repainted.
  if (!ValidRow(AnchorIter)) return;
  std::vector<TSignalObj*> wanted;
  if (ValidRow(DragIter)) {
    // The walk goes from the anchor towards the pointer, skipping hidden rows. With the anchor at
    // 2 and the pointer at 5 it collects 2 to 5; when the pointer returns to 3, rows 4 and 5 lose
    // their highlight below.
    const bool down = DragPos >= AnchorPos;
    TSigObjIterator c = AnchorIter;
    const TSignalObj* stop = DragIter.Current();
    while (ValidRow(c)) {
      wanted.push_back(c.Current());
      if (c.Current() == stop) break;
      if (down) c.PreIncSkipHid();
      else c.PreDecSkipHid();
    }
  } else {
    wanted.push_back(AnchorIter.Current());
  }
  // A copy, because SetTempHighlight erases from TempHighlighted while this loop runs.
  const std::vector<TSignalObj*> before = TempHighlighted;
  for (TSignalObj* r : before)
    if (std::find(wanted.begin(), wanted.end(), r) == wanted.end()) SetTempHighlight(r, false);
  for (TSignalObj* r : wanted) SetTempHighlight(r, true);
}

// Turns a finished drag into a pick. Anchor and drag on the same row toggle that row and leave the
// others as they are; a range adds its rows to the pick and deselects none.
void TLabelWnd::SetSelections() {
  TSelection& sel = SelectionOf(fDiagram);
  TempHighlighted.clear();
  if (!ValidRow(AnchorIter)) return;
  if (ValidRow(DragIter) && AnchorIter.Current() == DragIter.Current()) {
    SingleEdit = true;
    TSignalObj* row = AnchorIter.Current();
    if (!row->IsSelected()) {
      row->SetSelected(true);
      SignalsAreSelected = true;
      CheckAddSelection(AnchorIter);
      SelectionToRows();
    } else {
      row->SetSelected(false);
      SelectedSignals.detach(row);
      UpdateSignalsAreSelected();
      // The selection stays on the signals as long as some other row is still picked.
      if (!SignalsAreSelected) sel.ClearValid();
    }
    InvalidateBand(AnchorIter);
    return;
  }
  if (!ValidRow(DragIter)) return;
  SingleEdit = false;
  const bool down = TopOf(AnchorIter) <= TopOf(DragIter);
  TSigObjIterator c = AnchorIter;
  while (ValidRow(c) && c.Current() != DragIter.Current()) {
    c.Current()->SetSelected(true);
    CheckAddSelection(c);
    InvalidateBand(c);
    if (down) c.PreIncSkipHid();
    else c.PreDecSkipHid();
  }
  // The loop stops short of the drag row, so it is added here, last. It thereby becomes the tail
  // of the list, from which the next Shift press extends.
  DragIter.Current()->SetSelected(true);
  CheckAddSelection(DragIter);
  InvalidateBand(DragIter);
  SignalsAreSelected = true;
  SelectionToRows();
}

// --- hide and delete -------------------------------------------------------------------------------

void TLabelWnd::HideSelections() {
  UnsetSelectionFlags();
  for (auto* e = SelectedSignals.head.next; e != &SelectedSignals.tail; e = e->next) e->item->SetHide(true);
  // Runs last, since the loop above still needs the list that this empties.
  ClearSelections();
}

void TLabelWnd::HideAllButSelected() {
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (!e->item->IsSelected() && !e->item->IsHidden()) e->item->SetHide(true);
}

void TLabelWnd::DeleteSelections() {
  TSigObjList* rows = Rows();
  if (!rows) return;
  UnsetSelectionFlags();
  rows->RemoveSignals(SelectedSignals);
  ClearSelections();
  // The top row may now lie beyond the rows that are left.
  TDrawWndCore& core = fDrawWnd.Core();
  TSigObjIterator end(rows);
  end.setPos(rows->getItemsInContainer());
  const long shown = core.GetSignalOffsetY(end);
  // With 5 units left, a top position of 9 becomes 4; with none left it becomes 0.
  if (core.Scroller.YPos > std::max(0L, shown - 1)) core.Scroller.YPos = std::max(0L, shown - 1);
  UnkinkAndRepaint();
  fDrawWnd.CalcRepaintingNeeded(false);
  fDrawWnd.Invalidate(true);
  Invalidate(true);
}

// --- mouse -------------------------------------------------------------------------------------------

void TLabelWnd::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  fLastPos = p;
  if (e->button() == Qt::LeftButton) {
    fLeftDown = true;
    EvLButtonDown(e->modifiers(), p);
    // A press that began neither a range pick nor a row move needs no scrolling at the edges.
    if (fLeftDown && (Selecting || MovingBar)) fAutoTimer.start();
  } else if (e->button() == Qt::RightButton) {
    EvRButtonDown(e->modifiers(), p);
  }
}

void TLabelWnd::mouseMoveEvent(QMouseEvent* e) {
  fLastPos = e->position().toPoint();
  EvMouseMove(e->modifiers(), fLastPos);
}

void TLabelWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  fLeftDown = false;
  fAutoTimer.stop();
  EvLButtonUp(e->modifiers(), e->position().toPoint());
}

void TLabelWnd::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDblClk(e->modifiers(), e->position().toPoint());
}

void TLabelWnd::contextMenuEvent(QContextMenuEvent* e) { EvContextMenu(e->globalPos()); }

// Starts one of two gestures: on a row line of a picked row it begins moving the pick, elsewhere
// it anchors a range pick. The pick itself changes on the release, except for the rows a Shift
// press adds here.
void TLabelWnd::EvLButtonDown(Qt::KeyboardModifiers keys, const QPoint& p) {
  // Taking the focus closes an open editor and applies its name; a refused
  // name reopens it, and then the press does nothing more.
  setFocus(Qt::MouseFocusReason);
  if (EditCell) HandleEditKillFocus();
  if (EditCell) return;
  TSelection& sel = SelectionOf(fDiagram);
  // An edge, text or other object selected in the waveform window gives way to the rows.
  if (sel.GetValidSelType() != SelSignals) {
    sel.Erase();
    sel.ClearValid();
  }
  const bool onPoint = CheckMovingPoint(p.x(), p.y());
  if (!onPoint && !Selecting) {
    if (parentWidget()) parentWidget()->update();
    setCursor(Qt::ArrowCursor);
    ViewStatusRestore();
    AnchorIter = RowAt(p.y());
    if ((keys & Qt::ShiftModifier) && SignalsAreSelected && ValidRow(AnchorIter) &&
        SelectedSignals.tail.prev != &SelectedSignals.head) {
      TSigObjIterator found(Rows());
      if (found.findF(SelectedSignals.tail.prev->item)) {
        SignalsAreSelected = true;
        SelectionToRows();
        // With the last pick at position 2 and the press at 5, rows 2, 3 and 4 are picked here.
        // Row 5 is left to the release, where SetSelections toggles it.
        const bool forward = AnchorIter.getPos() > found.getPos();
        // Plain steps: hidden rows between the two are picked too.
        while (ValidRow(found) && found.Current() != AnchorIter.Current()) {
          found.Current()->SetSelected(true);
          SelectedSignals.AddAtTailNoDup(found.Current());
          InvalidateBand(found);
          if (forward) found.PreInc();
          else found.PreDec();
        }
      }
    }
    if (ValidRow(AnchorIter)) {
      Selecting = true;
      PrevDragIter = DragIter = AnchorIter;
      AnchorPos = PrevDragPos = DragPos = AnchorIter.getPos();
      TemporaryHighlight();
      AnchorHighlighted = true;
    }
  } else if (onPoint && !MovingBar) {
    StartMove(p);
  } else {
    setCursor(Qt::ArrowCursor);
    ViewStatusRestore();
  }
}

void TLabelWnd::EvMouseMove(Qt::KeyboardModifiers, const QPoint& pos) {
  QPoint p = pos;
  // Tested with the position as it came, before the clamp below, so a pointer over the scroll bar
  // is no grip.
  const bool onPoint = CheckMovingPoint(p.x(), p.y());
  if (p.y() > ClientBottom()) p.setY(ClientBottom() - 1);
  if (Selecting) {
    setCursor(Qt::ArrowCursor);
    ViewStatusRestore();
    DragIter = RowAt(std::max(p.y(), 0));
    // While the pointer is off the rows, the last highlight stays as it is.
    if (ValidRow(DragIter)) {
      DragPos = DragIter.getPos();
      TemporaryHighlight();
      PrevDragIter = DragIter;
      PrevDragPos = DragPos;
    }
  } else if (MovingBar) {
    setCursor(Qt::SizeVerCursor);
    // Takes the unclamped y, because SkipStepBox scrolls the rows when the pointer is beyond the
    // top or the limit. The bar is redrawn only when it snaps to a different place.
    const int y = SkipStepBox(pos.y());
    if (y != BarY) {
      MovingBarBox.RestoreScreen(this);
      MovingBarBox.SaveAndDraw(this, 0, y);
      BarY = y;
    }
  } else if (onPoint) {
    setCursor(Qt::SizeVerCursor);
    ViewStatusMessage(kHintMovePoint);
  } else {
    setCursor(Qt::ArrowCursor);
    if (ValidRow(RowAt(std::max(p.y(), 0)))) ViewStatusMessage(kHintOverRow);
    else ViewStatusRestore();
  }
}

// Completes whichever gesture is running; a release with neither changes nothing.
void TLabelWnd::EvLButtonUp(Qt::KeyboardModifiers, const QPoint& pos) {
  if (Selecting) {
    setCursor(Qt::ArrowCursor);
    Selecting = false;
    AnchorHighlighted = false;
    int y = pos.y();
    if (y < 0) y = 0;
    if (y > ClientBottom()) y = ClientBottom() - 1;
    DragIter = RowAt(y);
    // A release below the rows counts as one on the last row that is not hidden, so a drag past
    // the end picks everything down to it.
    if (!ValidRow(DragIter) && Rows()) {
      DragIter = TSigObjIterator(Rows());
      DragIter.GoPrevValidSkipHid();
    }
    if (ValidRow(DragIter)) DragPos = DragIter.getPos();
    TemporaryHighlight();
    SetSelections();
  }
  if (MovingBar) EndMove(pos);
}

// Prepares the pick for the context menu, or deletes the valid selection in delete mode. A press
// on a grip point of picked rows leaves the pick unchanged, so the menu can act on all of it.
void TLabelWnd::EvRButtonDown(Qt::KeyboardModifiers, const QPoint& p) {
  setFocus(Qt::MouseFocusReason);
  if (EditCell) HandleEditKillFocus();
  if (EditCell) return;
  TDgmView* view = GetDgmView();
  IButtonBar* bar = view ? view->GetButtonBar() : nullptr;
  if (bar && bar->GetMode() == kModeDelete) {
    TSelection& sel = SelectionOf(fDiagram);
    if (sel.IsValid()) sel.Delete();
    return;
  }
  if (CheckMovingPoint(p.x(), p.y())) return;
  setCursor(Qt::ArrowCursor);
  ViewStatusRestore();
  AnchorIter = RowAt(p.y());
  if (!ValidRow(AnchorIter)) return;
  PrevDragIter = DragIter = AnchorIter;
  AnchorPos = PrevDragPos = DragPos = AnchorIter.getPos();
  AnchorHighlighted = false;
  TemporaryHighlight();
  AnchorHighlighted = true;
  // SetSelections toggles a single row, so clearing the flag first makes a right press end with
  // the row picked whether it was before or not.
  AnchorIter.Current()->SetSelected(false);
  SetSelections();
}

// Opens the edit command, number 1, for the row. The first click of the pair has already toggled
// that row, so it is taken out of the pick again here.
void TLabelWnd::EvLButtonDblClk(Qt::KeyboardModifiers, const QPoint& p) {
  if (EditCell) return;
  EditIter = RowAt(p.y());
  if (!ValidRow(EditIter)) return;
  TSelection& sel = SelectionOf(fDiagram);
  SelectedSignals.detach(EditIter.Current());
  EditIter.Current()->SetSelected(false);
  UpdateSignalsAreSelected();
  sel.Erase();
  if (sel.RawSelType() == SelSignals) ClearSelections();
  sel.ClearValid();
  // Set after ClearSelections, which would reset both.
  SingleEdit = true;
  EditFromLabels = true;
  InvalidateBand(EditIter);
  auto cmd = MenuCommands.find(1);
  if (cmd != MenuCommands.end() && cmd->second) cmd->second(EditIter);
}

void TLabelWnd::EvContextMenu(const QPoint& globalPos) {
  TDgmView* view = GetDgmView();
  IButtonBar* bar = view ? view->GetButtonBar() : nullptr;
  if (bar && bar->GetMode() == kModeDelete) return;
  const QPoint local = mapFromGlobal(globalPos);
  TSigObjIterator row = RowAt(local.y());
  const bool onRow = ValidRow(row);
  // A command counts as present only if its entry holds a callable. The items that rely on one are
  // greyed without it, so the calls below do not run an empty function.
  auto has = [this](int id) {
    auto it = MenuCommands.find(id);
    return it != MenuCommands.end() && static_cast<bool>(it->second);
  };
  bool busLike = false;
  for (auto* e = SelectedSignals.head.next; e != &SelectedSignals.tail; e = e->next)
    if (e->item->IsBus() || e->item->GetIntMsb() > 0 || e->item->GetIntLsb() > 0) busLike = true;
  // Ids follow the order of the AddString calls and are matched both by the switch below and by
  // the keys of MenuCommands. Inserting or reordering an item means changing those too.
  TBetterPickListPopup menu(this);
  // Only a row the simulator knows has a declaration to go to.
  menu.AddString("Go to Declaration", !(onRow && has(0) && row.Current()->GetOstrivanNode()));
  menu.AddString("Edit Selected Signal(s)", !(SignalsAreSelected && has(1)));
  menu.AddString("Hide Selected Signal(s)", !SignalsAreSelected);
  menu.AddString("Delete Selected Signal(s)", !SignalsAreSelected);
  menu.AddString("Cyclize Selected Signal(s)", !SignalsAreSelected);
  menu.AddString("Group Bus <-> Virtual Bus", !(busLike && has(5)));
  menu.AddString("Edit Waveform Edges...", !has(6));
  menu.AddSeparator();
  menu.AddString("Add Diagram to Project", !has(7));
  menu.AddString("Save", !has(8));
  menu.AddString(onRow ? "Save As..." : "SaveAs...", !has(9));
  const int id = menu.Execute(globalPos);
  if (id < 0) return;
  TSelection& sel = SelectionOf(fDiagram);
  switch (id) {
    case 1:
      EditFromLabels = true;
      // The command gets the row under the pointer, which may be off the rows, since the item is
      // enabled by the pick alone.
      MenuCommands[1](row);
      break;
    case 2:
      EditFromLabels = true;
      if (sel.GetValidSelType() == SelSignals) {
        sel.Hide();
        RecordEdit("Hide Signals");
      }
      fDrawWnd.Invalidate(true);
      Invalidate(true);
      break;
    case 3:
      if (sel.RawSelType() == SelSignals) sel.Delete();
      break;
    case 4: {
      for (auto* e = SelectedSignals.head.next; e != &SelectedSignals.tail; e = e->next) e->item->Cyclize();
      // The edges moved: the diagram must ask to be saved.
      RecordEdit(nullptr);
      UnkinkAndRepaint();
      fDrawWnd.Invalidate(true);
      break;
    }
    default:
      if (has(id)) MenuCommands[id](row);
      break;
  }
}

// --- moving rows -------------------------------------------------------------------------------------

bool TLabelWnd::CheckMovingPoint(int x, int y) {
  // Tells whether a press here would drag the picked rows: some row must be picked, y must lie
  // within 3 pixels of a unit line, and the row under y must itself be picked.
  if (!SignalsAreSelected) return false;
  if (x < 0 || y < 0 || x > width() || y > ClientBottom()) return false;
  const int unit = Unit();
  // With a unit of 20 the grips are 0 to 3, 17 to 23, 37 to 43 and so on. The lines are spaced by
  // units, so a row several units high has grips inside it too.
  bool nearLine = y <= 3;
  for (int k = 1; !nearLine && k * unit <= ClientBottom(); ++k)
    if (k * unit - 3 <= y && y <= k * unit + 3) nearLine = true;
  if (!nearLine) return false;
  TSigObjIterator row = RowAt(y);
  return ValidRow(row) && row.Current()->IsSelected();
}

void TLabelWnd::StartMove(const QPoint& p) {
  setCursor(Qt::SizeVerCursor);
  ViewStatusMessage(kHintMoveStarted);
  MovingBar = true;
  // BarLimit must be known before SkipStepBox, which compares y with it.
  SetLimitCursor();
  BarY = SkipStepBox(p.y());
  MovingBarBox.SaveAndDraw(this, 0, BarY);
}

void TLabelWnd::EndMove(const QPoint& p) {
  setCursor(Qt::ArrowCursor);
  MovingBar = false;
  // The bar is removed before the rows are relinked and repainted, so its saved picture does not
  // come back over the new order.
  MovingBarBox.RestoreScreen(this);
  MoveSelections(p.y());
  ViewStatusRestore();
}

// Finds the lowest y at which rows can be dropped. With a bottom of 105 and rows of 20, the row at
// 100 does not fit, so the limit is 100; with just four such rows it is 80, and without rows 0.
void TLabelWnd::SetLimitCursor() {
  TSigObjIterator row = RowAt(ClientBottom());
  if (ValidRow(row)) {
    BarLimit = ClientBottom();
    if (TopOf(row) + HeightOf(row) > ClientBottom()) {
      TSigObjIterator prev = row;
      prev.PreDecSkipHid();
      if (ValidRow(prev)) BarLimit = TopOf(prev) + HeightOf(prev);
    }
    return;
  }
  TSigObjIterator last(Rows());
  if (Rows()) last.GoPrevValidSkipHid();
  BarLimit = ValidRow(last) ? TopOf(last) + HeightOf(last) : 0;
}

// Snaps y to the place where the bar is drawn, and scrolls the rows as a side effect when y is
// beyond either end. The bar is taken off before such a scroll and drawn again after it.
int TLabelWnd::SkipStepBox(int y) {
  const int unit = Unit();
  const int half = unit / 2;
  const int quarter = half / 2;
  // Scrolls back one unit if a visible row lies above the top one; in either case the bar sits at
  // 0.
  if (y <= 0) {
    TSigObjIterator top = RowAt(0);
    TSigObjIterator above = top;
    if (ValidRow(above)) above.PreDecSkipHid();
    if (ValidRow(above)) {
      MovingBarBox.RestoreScreen(this);
      MoveScroll(false, above);
      MovingBarBox.SaveAndDraw(this, 0, 0);
    }
    return 0;
  }
  // At the limit the rows advance one unit if another one follows. Otherwise they still advance if
  // the foot of the last row lies below the column.
  if (y >= BarLimit) {
    int result = BarLimit - quarter;
    TSigObjIterator atLimit = RowAt(std::max(0, BarLimit - 1));
    TSigObjIterator after = atLimit;
    if (ValidRow(after)) after.PreIncSkipHid();
    if (ValidRow(after)) {
      MovingBarBox.RestoreScreen(this);
      MoveScroll(true, after);
      MovingBarBox.SaveAndDraw(this, 0, result);
    } else if (Rows()) {
      TSigObjIterator last(Rows());
      last.GoPrevValidSkipHid();
      if (ValidRow(last) && TopOf(last) + HeightOf(last) > ClientBottom()) {
        MovingBarBox.RestoreScreen(this);
        ScrollRows(1);
        MovingBarBox.SaveAndDraw(this, 0, result);
        result = TopOf(last) + (unit - quarter) * std::max(1, last.Current()->GetSizeRatio());
      }
    }
    return result;
  }
  int line = 0;
  int h = half;
  while (h <= BarLimit && y > h) {
    h += unit;
    line += unit;
  }
  return line == 0 ? 0 : line - kBarHeight / 2;
}

void TLabelWnd::MoveScroll(bool down, TSigObjIterator& row) {
  ScrollRows(down ? 1 : -1);
  // The scroll changes which row ends at the bottom, so the drop limit is worked out anew.
  SetLimitCursor();
  InvalidateBand(row);
  if (ValidRow(row)) fDrawWnd.InvalidateRect(TRect(0, TopOf(row), fDrawWnd.width(), TopOf(row) + HeightOf(row)), true);
}

void TLabelWnd::EraseMovingBarIfExists() {
  if (MovingBar) MovingBarBox.RestoreScreen(this);
}

// Relinks the picked rows behind the row chosen by y. The pick is cleared whether or not anything
// moved, while the undo step depends on a real move.
void TLabelWnd::MoveSelections(int yIn) {
  TSigObjList* rows = Rows();
  if (!rows) return;
  const int half = Unit() / 2;
  int y = std::max(yIn, half);
  if (y >= BarLimit) y = BarLimit - 1;
  TSigObjIterator dest = RowAt(y);
  bool moved = false;
  if (ValidRow(dest)) {
    // The upper half-unit of a row puts the moved rows before it.
    if (y >= half && y <= TopOf(dest) + half) dest.PreDecSkipHid();
    // The list's head is accepted here although ValidRow rejects it, as it stands for the first
    // place. A destination that is itself picked cancels the move, since it could not serve as a
    // fixed point.
    const bool destOk = dest.GetSigList() && dest.NotAtTail();
    if (destOk && !(ValidRow(dest) && SelectedSignals.getPos(dest.Current()) != -1)) {
      // dest is the row after which the moved rows go (the list's head puts
      // them first); they keep the order in which they were picked.
      DListElement<TSignalObj*>* after = dest.GetElement();
      // Each row is unlinked, put behind after, and then becomes after itself. With rows A, B, C,
      // D and the picks D then A dropped behind B, the order becomes A, B, D, C and then B, D, A,
      // C.
      for (auto* s = SelectedSignals.head.next; s != &SelectedSignals.tail; s = s->next) {
        TSignalObj* row = s->item;
        TSigObjIterator at(rows);
        if (!at.findF(row)) continue;
        DListElement<TSignalObj*>* e = at.GetElement();
        // Relinking an element behind itself would break the chain.
        if (e == after) continue;
        // Runs while the row is still linked in its old place; the matching add comes once it
        // stands in the new one, and is left out for spacers.
        UpdateGridOptionsOnRemove(*row);
        e->prev->next = e->next;
        e->next->prev = e->prev;
        e->next = after->next;
        e->prev = after;
        after->next->prev = e;
        after->next = e;
        if (!row->IsSpacer()) {
          TSigObjIterator here(rows);
          here.SetElement(e);
          rows->UpdateGridOptionsOnAdd(here);
        }
        after = e;
        moved = true;
      }
    }
  }
  rows->NotifyObserver(5, nullptr);
  ClearSelections();
  fDrawWnd.CalcRepaintingNeeded(false);
  fDrawWnd.Invalidate(true);
  // A drop that changed nothing leaves the diagram unmodified and takes no
  // undo step.
  if (moved) {
    RecordEdit("Move Signals");
  }
}

// --- renaming in place ---------------------------------------------------------------------------------

void TLabelWnd::AutoOpenEditBox(TSigObjIterator& row) {
  if (EditCell) {
    // The focus must leave the editor first, because HandleEditKillFocus does nothing while the
    // editor still has it.
    setFocus();
    HandleEditKillFocus();
  }
  EditIter = row;
  OpenEdit();
}

// Lays the editor over the row in EditIter and fills it with the row's current name, all selected.
// Callers set EditIter beforehand; if it is off the rows, no editor opens.
void TLabelWnd::OpenEdit() {
  if (!ValidRow(EditIter)) return;
  TSelection& sel = SelectionOf(fDiagram);
  if (sel.GetValidSelType() != SelSignals) {
    sel.Erase();
    sel.ClearValid();
  }
  const int top = TopOf(EditIter);
  const int h = HeightOf(EditIter);
  EditCell = new TEditCell(this, kEditCellId, "", 0, top, width(), h, 1024, 0);
  EditCell->setObjectName("IDC_SIGNALNAMEEDIT");
  // The editor writes in the names' own font.
  if (TDiagramStyle* style = GetDiagramStyle()) EditCell->setFont(kv::qt::ToQFont(style->LabelWndFont.GetLogFont()));
  fEditOldName = EditIter.Current()->name;
  EditCell->setPlainText(kv::ToQt(static_cast<const char*>(fEditOldName)));
  EditCell->installEventFilter(this);
  fCancelEdit = false;
  EditCell->show();
  EditCell->setFocus();
  EditCell->selectAll();
}

// Watches for the editor losing the focus and passes every event on unchanged. By the time the
// queued call runs the editor may be gone, which HandleEditKillFocus checks.
bool TLabelWnd::eventFilter(QObject* watched, QEvent* e) {
  if (EditCell && watched == EditCell && e->type() == QEvent::FocusOut && !fClosing) {
    // Closing opens message boxes and may reopen the editor: not from inside
    // the focus change.
    QMetaObject::invokeMethod(this, [this] { HandleEditKillFocus(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, e);
}

// Closes the editor once it has lost the focus and agrees to close. Callers look at EditCell
// afterwards: if it is still set, the editor refused to close or was reopened for a refused name.
void TLabelWnd::HandleEditKillFocus() {
  if (EditCell && !EditCell->hasFocus() && EditCell->CanClose()) CloseEdit();
}

// Takes the editor down before judging the text, so that a refused name can open a fresh one.
// fClosing blocks a second entry while hiding the editor moves the focus.
void TLabelWnd::CloseEdit() {
  if (!EditCell || fClosing) return;
  fClosing = true;
  const QString typed = EditCell->toPlainText().left(1024);
  EditCell->removeEventFilter(this);
  EditCell->hide();
  // Deleted later rather than at once, since the call can come from an event the editor is still
  // handling.
  EditCell->deleteLater();
  EditCell = nullptr;
  const bool cancelled = fCancelEdit;
  fCancelEdit = false;
  fClosing = false;
  if (!ValidRow(EditIter)) return;
  TSignalObj* row = EditIter.Current();
  const QRect band(0, TopOf(EditIter), width(), Unit() + 1);
  if (cancelled) {
    update(band);
    return;
  }
  // Blanks around the name are dropped before the comparison, so typing spaces around an unchanged
  // name is no edit and records nothing.
  const std::string text = typed.trimmed().toUtf8().toStdString();
  if (text == static_cast<const char*>(row->name)) {
    update(band);
    return;
  }
  const int code = row->TryName(text.c_str());
  if (code == 0) {
    RecordEdit(nullptr);
    update(band);
    if (row->IsSpacer()) row->Invalidate(nullptr, -1, -1);
    fDrawWnd.Invalidate(true);
    return;
  }
  // EditIter still stands on the same row, so after the message the editor reopens there with the
  // name the row has, not with the refused text.
  SignalErrorMsg(this, code);
  OpenEdit();
}

void TLabelWnd::keyPressEvent(QKeyEvent* e) { EvKeyDown(e); }

// Handles the keys that end a rename or carry it to a neighbouring row; without an open editor the
// key takes Qt's usual way.
void TLabelWnd::EvKeyDown(QKeyEvent* e) {
  if (!EditCell) {
    QWidget::keyPressEvent(e);
    return;
  }
  // Kept before the editor closes, because EditIter moves on below and the row just left still has
  // to be repainted.
  const QRect band(0, TopOf(EditIter), width(), HeightOf(EditIter));
  // Closes the editor through the same path as a click elsewhere, and reports false if it is still
  // open. The arrow keys then stay on the row.
  auto applyEdit = [this] {
    setFocus();
    HandleEditKillFocus();
    return EditCell == nullptr;
  };
  switch (e->key()) {
    case Qt::Key_Up: {
      if (!applyEdit()) return;
      update(band);
      EditIter.PreDecSkipHid();
      // The rows are not scrolled for the editor: it moves up only if the row just left had its
      // top in view.
      if (ValidRow(EditIter) && band.top() >= 0) OpenEdit();
      return;
    }
    case Qt::Key_Down:
    case Qt::Key_Tab: {
      if (!applyEdit()) return;
      update(band);
      EditIter.PreIncSkipHid();
      // The editor moves down only if one more unit fits. For a row at 80 with a height of 20,
      // bottom() is 99, so with a unit of 20 the column must reach at least to 120.
      if (ValidRow(EditIter) && band.bottom() + 1 + Unit() <= ClientBottom()) OpenEdit();
      return;
    }
    case Qt::Key_Escape:
      // Escape leaves the name as it was.
      fCancelEdit = true;
      applyEdit();
      update(band);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      applyEdit();
      update(band);
      return;
    case Qt::Key_A:
      if (e->modifiers() & Qt::ControlModifier) SelectAllUnfilteredSignals();
      return;
    default:
      return;
  }
}

// Gives null when there is no diagram view.
TLabelWnd* GetLabelWnd() {
  TDgmView* v = GetDgmView();
  return v ? v->LabelWnd : nullptr;
}
