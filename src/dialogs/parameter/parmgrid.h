#pragma once
// The parameter table of a diagram's parameter window: the grid of named
// values (one row per value that is not hidden, five columns), the column
// header above it, and the one-line expression window that shows the open
// cell in full and hands typed keys on to the Parameter Properties dialog.
// Cells are never edited in place; the dialog does the editing.
//
// Rows count from 1; row r is the value at visible position r - 1 of the
// active diagram's own value list.  The column edges are the options' Col
// table, shared with the printing and the diagram file.
#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>

#include "core/mystring.h"
#include "platform/gdiclass.h"

class QScrollBar;
class TGD;
class TParm;
class TParmData;
class TParmDataList;
class TExprWnd;
class THeadWnd;

// The text of a formula error code; "" for none and for an empty formula.
const char* ErrorStr(int code);
// The warning box of a naming error code (TParmData::IsBadName, -3 for a
// name in use); other codes show nothing.
void NameErrorMessages(int code);

// Cell moves of IncCurCellPt.
enum Direction : int { kNextCell = 0, kPrevCell = 1, kDownRow = 2, kUpRow = 3 };

class TGridWnd : public QWidget {
 public:
  explicit TGridWnd(QWidget* parent);
  ~TGridWnd() override;

  // The pane's partner; set by the parameter window.
  void SetExprWnd(TExprWnd* e) { fExpr = e; }
  TExprWnd* ExprWnd() const { return fExpr; }

  // --- geometry (client coordinates; the scroll bar is not client) ---------
  int RowHeight() const;
  int ClientWidth() const;
  int ClientHeight() const { return height(); }
  // (column, row); row -1 below the last row.
  QPoint GetCellLocation(QPoint p) const;
  TRect GetCellRect(QPoint cell) const;
  int YPos() const { return fYPos; }
  void ScrollTo(int ypos);

  // --- content -------------------------------------------------------------
  // The value at visible position row - 1, or null.
  TParmData* RowData(int row) const;
  // The cell's text, its form (1 plain, 2 rich) and whether it shows an
  // error (drawn red with the "Red Parms" option).
  void GetCellString(QPoint cell, TParmData* data, std::string& text, unsigned& format, bool& flagged) const;
  void DrawCell(TGD& gd, QPoint cell, const std::string& text, unsigned format, bool flagged, int rightEdge,
                bool printing);
  void DrawCurrentCell();
  // The row's five cells on a printing device (never red).
  void DrawParmRow(TGD& gd, int row, int rightEdge);
  // Cells painted since the counter was last cleared (tests of the damage
  // painting read it).
  int DrawnCells = 0;

  // --- current cell ----------------------------------------------------------
  bool SetCurCellPt(QPoint cell);
  void SetCurCellPt(TParm* parm);
  void IncCurCellPt(int direction);
  void MakeSureCurCellPtOnScreen();
  bool OnValidEditableGridCell(QPoint cell);
  bool CellShouldHighlight(QPoint cell) const;

  // --- rows and the model ------------------------------------------------------
  void CalcRowMax();
  void SetRowMax(int n);
  void IncRowMax() { ++RowMax; }
  void DecRowMax() { --RowMax; }
  void VisibleParmDataAdded();
  void ParmDataChanged(TParmData* data, int column);
  void ParmDataDeleted(TParmData* data);
  void Reset();
  void AddNewFreeParm();
  bool AreParmExprsOk();
  void FontChanged();
  void ClearErrorCondition() {}

  // --- mouse and keys (the Qt events call these) -----------------------------------
  void EvLButtonDown(QPoint p);
  void EvLButtonDblClk(QPoint p);
  void EvMouseMove(QPoint p);
  void EvLButtonUp(QPoint p);
  bool EvKeyDown(int key);

  // Row drag.
  bool CheckMovingPoint(int x, int y) const;
  int SkipStepBox(int y);
  void MoveSelections(int y);
  bool DragBarShown() const { return Moving; }
  int DragBarY() const { return LastBoxY; }

  // The Parameter Properties dialog on a value with a field to focus (0
  // name, 1 minimum, 2 maximum, 4 comment).  The dialog module installs it.
  static std::function<void(TParmData*, int)>& OpenPropertiesHook();

  bool Moving = false;
  int LimitY = 0;
  int LastBoxY = 0;
  int RowMax = 0;
  std::string CellText;
  TMyString EditText;
  int EditFormat = 1;
  TParmData* CurParmData = nullptr;
  QPoint CurCellPt{0, 0};

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  TParmDataList* Values() const;
  void InvalidateCell(QPoint cell);
  void InvalidateBand(int top, int bottom);
  void SetLimitCursor();
  void MoveScroll(bool down, QPoint cell);
  void SyncScrollBar();
  int RowAtBottom() const;

  QScrollBar* fBar = nullptr;
  TExprWnd* fExpr = nullptr;
  int fYPos = 0;
  bool fSyncing = false;
};

class THeadWnd : public QWidget {
 public:
  THeadWnd(QWidget* parent, TGridWnd* grid);

  void SetBackGroundColor();
  // The label row on any device; printing draws black on white.
  void DrawLabelLine(TGD& gd, TRect& rect, bool printing);
  bool CursorOnBlockEdge(int x, int& column) const;

  void EvLButtonDown(QPoint p);
  void EvMouseMove(QPoint p);
  void EvLButtonUp(QPoint p);

  bool Resizing = false;
  int LineX = 0;
  int ResizeCol = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TGridWnd* fGrid;
};

class TExprWnd : public QWidget {
 public:
  TExprWnd(QWidget* parent, TGridWnd* grid);

  void OpenEdit();
  void CloseEdit();
  void ResizeEdit() {}
  void InitializeColors();
  void EvLButtonDown();
  // The keys of the open cell; true when the key was used.
  bool EvKeyDown(int key, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat, int count);

  // The Delete command of the parameter window, which the Delete key runs
  // after its question.
  std::function<void()> DeleteCommand;

  bool Editing = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Move(int direction);
  void MoveTo(QPoint cell);
  TGridWnd* fGrid;
};

// The panes of the active diagram (null while it has no parameter window).
TGridWnd* GetGridWnd();
TExprWnd* GetExprWnd();
THeadWnd* GetHeadWnd();

// Delivers a key typed in the expression window to the Parameter Properties
// dialog (it arrives after the dialog has set its focus).  The dialog module
// installs it.
std::function<void(int key, Qt::KeyboardModifiers, const QString& text, bool autoRepeat, int count)>&
SendKeyDownToParmDlgHook();
