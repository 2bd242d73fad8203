#pragma once
// TLabelWnd: the column of signal names beside the waveforms.
//
// Its rows are the waveform window's rows: every question of row geometry
// goes to the waveform window, and the column never scrolls vertically by
// itself.  It keeps the rows the user picks (a click toggles a row, a drag
// or a Shift+click picks a range, a right press adds the row under the
// pointer), moves the picked rows by dragging a bar that snaps to the row
// lines, renames a row in place, and offers a context menu of row commands.
//
// The press handler of the original design ran a nested message loop while
// the button was held; here the drag state lives in the window between
// events, and a timer scrolls while the pointer is held above or below it.
// Drag feedback is painted from that state at the end of each paint.
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>

#include "app/controls/timingbitmap.h"
#include "model/signals/siglist.h"
#include "view/selection.h"

class TDrawWnd;
class TEditCell;
class TTimingDiagram;

// The name column's sideways scroller: one average character of the label
// font per line, a range of 100 of them, a page of the client width.  It
// never scrolls vertically: the column follows the waveform window.
class TFocusScroller {
 public:
  explicit TFocusScroller(QWidget& window);
  // Gives the column the keyboard focus, then scrolls there.
  void ScrollTo(double x, double y);
  void SetLine(int pixels);
  void SetRange(int pixels);
  void SetPage(int pixels);
  int XPos() const { return fBar.value(); }
  int XRange() const { return fRange; }
  int XPage() const { return fPage; }
  QScrollBar& Bar() { return fBar; }
  const QScrollBar& Bar() const { return fBar; }

 private:
  QWidget& fWindow;
  QScrollBar fBar;
  int fRange = 0;
  int fPage = 0;
};

// The popup menu built item by item: an item's id is the number of items
// added before it; separators take none.
class TBetterPickListPopup {
 public:
  explicit TBetterPickListPopup(QWidget* owner);
  // Returns the new item count.
  int AddString(const char* text, bool grayed);
  void AddSeparator();
  // Runs the menu at the global point; the chosen id, or -1 when dismissed.
  int Execute(const QPoint& globalPos);
  QMenu& Menu() { return fMenu; }

  // Tests answer menus without a person: the responder sees the menu (shown,
  // not run) and returns the id to choose.  Returns the previous responder.
  using TResponder = std::function<int(QMenu&)>;
  static TResponder SetResponder(TResponder r);

 private:
  QMenu fMenu;
  int fCount = 0;
};

// The warning for a name the row refused (codes of TNamedObj::TryName).
void SignalErrorMsg(QWidget* owner, int code);

class TLabelWnd : public QWidget, public ISelectedRowsHost {
 public:
  TLabelWnd(QWidget* parent, TDrawWnd& drawWnd, TTimingDiagram* diagram = nullptr);
  ~TLabelWnd() override;

  void Invalidate(bool erase);
  void InvalidateRect(const QRect& r, bool erase);
  void FontChanged();
  void SetJustification();
  void SetBackgroundColor();
  int GetTotalWidth() const;
  TFocusScroller& Scroller() { return fScroller; }
  // The waveform window scrolled vertically (whole rows).
  void DrawScrollTo(long newPos, long oldPos, int pageRows, int pixels, bool fullRepaint);

  // --- the picked rows ------------------------------------------------------------
  void SetSelections();
  void CheckAddSelection(TSigObjIterator& row);
  void TemporaryHighlight();
  void ClearSelections() override;
  void EraseSelections() override;
  void UnEraseSelections() override;
  void UnsetSelectionFlags();
  void UpdateSignalsAreSelected();
  void SetSignalsAreSelected(bool on) { SignalsAreSelected = on; }
  bool IsSingleEdit();
  void SelectAllUnfilteredSignals();
  void HideSelections() override;
  void HideAllButSelected();
  void DeleteSelections() override;
  TSigObjList& SelectedRows() override { return SelectedSignals; }
  void Reset() { ClearSelections(); }

  // --- moving rows ------------------------------------------------------------------
  bool CheckMovingPoint(int x, int y);
  void SetLimitCursor();
  int SkipStepBox(int y);
  void MoveScroll(bool down, TSigObjIterator& row);
  void MoveSelections(int y);
  void EraseMovingBarIfExists();
  void SetMoveBitMaps();

  // --- renaming in place --------------------------------------------------------------
  void AutoOpenEditBox(TSigObjIterator& row);
  void OpenEdit();
  void CloseEdit();
  void HandleEditKillFocus();
  TEditCell* GetEditCell() const { return EditCell; }

  // --- handlers -------------------------------------------------------------------------
  void EvLButtonDown(Qt::KeyboardModifiers keys, const QPoint& p);
  void EvMouseMove(Qt::KeyboardModifiers keys, const QPoint& p);
  void EvLButtonUp(Qt::KeyboardModifiers keys, const QPoint& p);
  void EvRButtonDown(Qt::KeyboardModifiers keys, const QPoint& p);
  void EvLButtonDblClk(Qt::KeyboardModifiers keys, const QPoint& p);
  void EvContextMenu(const QPoint& globalPos);
  void EvKeyDown(QKeyEvent* e);
  // One step of scrolling while a press is held outside the window.
  void AutoScroll();

  // The menu commands other parts of the program provide; an item whose
  // command is missing is greyed.  Ids as in the menu: 0 Go to Declaration,
  // 1 Edit, 5 Group Bus <-> Virtual Bus, 6 Edit Waveform Edges, 7 Add
  // Diagram to Project, 8 Save, 9 Save As (the argument: the row under the
  // pointer, at end when none).
  std::map<int, std::function<void(TSigObjIterator&)>> MenuCommands;

  // --- members ---------------------------------------------------------------------------
  TSigObjIterator EditIter;
  TSigObjIterator AnchorIter;
  TSigObjIterator DragIter;
  TSigObjIterator PrevDragIter;
  int AnchorPos = 0;
  int PrevDragPos = 0;
  int DragPos = 0;
  bool Selecting = false;
  bool SignalsAreSelected = false;
  bool MovingBar = false;
  bool AnchorHighlighted = false;
  TDragABox MovingBarBox;
  int BarLimit = 0;
  int BarY = 0;
  bool SingleEdit = true;
  TSigObjList SelectedSignals{false};
  TEditCell* EditCell = nullptr;
  bool EditFromLabels = false;
  // Rows drawn highlighted for the running drag-selection.
  std::vector<TSignalObj*> TempHighlighted;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TSigObjList* Rows() const;
  TSigObjIterator RowAt(int y) const;
  int TopOf(const TSigObjIterator& row) const;
  int HeightOf(const TSigObjIterator& row) const;
  int Unit() const;
  // The rows end above the sideways scroll bar.
  int ClientBottom() const;
  void InvalidateBand(const TSigObjIterator& row);
  void SetTempHighlight(TSignalObj* row, bool on);
  bool IsTempHighlighted(const TSignalObj* row) const;
  void HighlightRange(int fromPos, int toPos, bool on);
  TSigObjIterator AtPos(int pos) const;
  void SelectionToRows();
  void ScrollRows(long delta);
  void StartMove(const QPoint& p);
  void EndMove(const QPoint& p);
  bool ValidRow(const TSigObjIterator& it) const;

  TDrawWnd& fDrawWnd;
  TTimingDiagram* fDiagram;
  TFocusScroller fScroller{*this};
  QTimer fAutoTimer;
  QPoint fLastPos;
  bool fLeftDown = false;
  bool fCancelEdit = false;
  bool fClosing = false;
  TMyString fEditOldName;
};

// The signal-name window of the active diagram.
TLabelWnd* GetLabelWnd();
