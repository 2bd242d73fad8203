#pragma once
// The tree-list control: a flat list of rows, each with a level, shown as a
// tree with columns, pictures, colours, a selection and a caret.  Rows are
// addressed by their index in the flat (pre-order) list, counting from 0; a
// row's parent is the nearest row before it with a lower level, and the
// rows after it with higher levels, up to the next row of its level or
// lower, are its dependents.
//
// The operations are those of the tree-list library the callers were
// written for, as members without the library prefix.  Answers follow the
// list-box conventions: a negative value is a failure, -1 also "none".
#include <QFont>
#include <QImage>
#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"

class TSftTreeRow;

// A column record.
struct TSftTreeColumn {
  int width = 100;
  std::string title;
};

// The colour block: background and text of the rows.
struct TSftTreeColors {
  COLORREF colorBg = RGB(255, 255, 255);
  COLORREF colorFg = RGB(0, 0, 0);
};

class TSftTree : public QTreeWidget {
  Q_OBJECT
 public:
  // Notification codes sent to the parent with the control's id.
  static constexpr int kNotifyRButton = 20;
  static constexpr int kNotifyLButtonDown = 34;
  static constexpr int kNotifyDoubleClick = 42;

  // A control at a position.
  TSftTree(QWidget* parent, int id, int x, int y, int w, int h);
  // A control of a dialog.
  TSftTree(QWidget* parent, int resId);
  ~TSftTree() override;

  static const char* GetClassName() { return "SftTreeControl32"; }
  int GetId() const { return fId; }

  // --- rows
  // Appends a row at level 0; answers its index.
  int AddString(const char* text);
  // Appends a row at a level (at most one deeper than the row before).
  int AddString(const char* text, int level);
  // Removes the row and its dependents; answers the rows left, or -1.
  int DeleteString(int row);
  void ResetContent();
  int GetCount() const { return static_cast<int>(fRows.size()); }
  // A level is at most one deeper than the row before.  The row's
  // dependents move with it.
  int SetItemLevel(int row, int level);
  int GetItemLevel(int row) const;
  int SetItemData(int row, std::uintptr_t data);
  std::uintptr_t GetItemData(int row) const;
  // The parent row, -1 for a row of level 0 (or an unknown row).
  int GetParent(int row) const;
  // Children only, or all dependents.
  int GetDependentCount(int row, bool allLevels) const;
  bool GetItemExpandable(int row) const;

  // --- cell texts (of the access column)
  int SetAccessColumn(int column);
  int GetAccessColumn() const { return fAccessColumn; }
  int SetText(int row, const char* text);
  std::string GetText(int row) const;
  // From the row after start (-1: from the top), wrapping round: the first
  // row whose text begins with text, case ignored (FindString), or equals
  // it exactly (FindStringExact).  -1 when none.
  int FindString(int start, const char* text) const;
  int FindStringExact(int start, const char* text) const;

  // --- columns and header
  int SetColumnsEx(int count, const TSftTreeColumn* columns);
  // The current column records (widths as the user left them).
  int GetColumnsEx(std::vector<TSftTreeColumn>& columns) const;
  int SetHeader(int column, const char* text);
  void SetShowHeader(bool show);
  void SetHeaderFont(HFONT font, bool redraw);
  // Widest cell of the column (-1: every column).
  void MakeColumnOptimal(int column);
  void SetCalcVisibleOnly(bool only) { fCalcVisibleOnly = only; }
  void SetCalcLimit(int limit) { fCalcLimit = limit; }
  void RecalcHorizontalExtent();
  void SetReorderColumns(bool allow);
  void SetOpenEnded(bool openEnded);
  void SetResizeHeader(bool allow);

  // --- expansion
  int Expand(int row, bool redraw, bool allLevels);
  int Collapse(int row, bool redraw);
  bool GetItemExpand(int row) const;
  int SetItemExpand(int row, bool expanded, bool allLevels);

  // --- pictures and colours
  // The default pictures: a row with dependents collapsed, expanded, and a
  // row without dependents.
  void SetBitmaps(const QImage pictures[3]);
  int SetItemBitmap(int row, const QImage& picture);
  void GetCtlColors(TSftTreeColors* colors) const;
  void SetCtlColors(const TSftTreeColors* colors);
  void SetShowButtons(bool show);
  void SetShowButton0(bool show);

  // --- selection and caret
  // Selects or deselects a row, every row for -1; negative for an unknown
  // row.
  int SetSel(int row, bool select);
  // SetSel for each index in turn (all rows when count < 0); answers the
  // calls that succeeded (or the one call's answer for count < 0).
  int SetSelIndexes(const int* indexes, int count, bool select);
  int GetSelCount() const;
  int GetSelItems(int room, int* indexes) const;
  // The selected row (the caret row when it is selected), -1 when none.
  int GetCurSel() const;
  // Selects that row alone and puts the caret there (-1: nothing selected).
  int SetCurSel(int row);
  int GetCaretIndex() const;
  int SetCaretIndex(int row);

  // --- cells
  bool CalcCellFromPoint(const QPoint& client, int* row, int* column) const;
  void MakeCellVisible(int row, int column);
  // The cell's rectangle in client coordinates; false when it is not shown.
  bool GetDisplayCellRect(int row, int column, RECT* rect) const;

  // --- drag and drop highlight
  int SetDropHighlight(int row, bool redraw);
  int GetDropHighlight() const { return fDropRow; }

  // Dragging rows out of the control (type 0: none).
  void SetDragType(int type);
  int GetDragType() const { return fDragType; }
  void SetDragBitmaps(bool show) { fDragBitmaps = show; }
  void SetDropHighlightStyle(int style) { fDropHighlightStyle = style; }

  // The row header: kept as settings; the rows show no header column.
  void SetShowRowHeader(int style) { fRowHeader = style; }
  void SetRowHeaderStyle(int style) { fRowHeaderStyle = style; }
  void SetRowHeaderWidth(int width) { fRowHeaderWidth = width; }
  int GetRowHeaderWidth() const { return fRowHeaderWidth; }
  void SetRowHeaderFont(HFONT font, bool redraw);
  // A width that holds the largest row number.
  int CalcOptimalRowHeaderWidth() const;
  void SetShowHeaderButtons(bool show);

  // Settings that change only the look; kept so that callers may read them.
  void SetTreeLineStyle(int style) { fTreeLineStyle = style; }
  void SetButtons(int style) { fButtonStyle = style; }
  void SetShowTruncated(bool show);
  void SetNoFocusStyle(int style) { fNoFocusStyle = style; }
  void SetSelectionStyle(int style) { fSelectionStyle = style; }
  void SetFlyby(bool flyby) { setMouseTracking(flyby); }

  // The row of an item of this control, -1 for none.
  int RowOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* ItemOf(int row) const;

 signals:
  // To the parent: a mouse click or double click on a row.
  void Notify(int controlId, int code, int row);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  friend class TSftTreeRow;
  void Init();
  TSftTreeRow* Row(int row) const;
  void Attach(int row);
  void DetachLast();
  void DeleteRows(std::size_t first, std::size_t end);
  void DeleteAllRows();
  void Renumber(int from);
  int Find(int start, const char* text, bool exact) const;

  int fId = 0;
  std::vector<TSftTreeRow*> fRows;  // in flat order
  int fAccessColumn = 0;
  int fDropRow = -1;
  QImage fPictures[3];
  bool fCalcVisibleOnly = true;
  int fCalcLimit = 0;
  int fTreeLineStyle = 0;
  int fButtonStyle = 0;
  int fNoFocusStyle = 0;
  int fSelectionStyle = 0;
  int fDragType = 0;
  bool fDragBitmaps = false;
  int fDropHighlightStyle = 0;
  int fRowHeader = 0;
  int fRowHeaderStyle = 0;
  int fRowHeaderWidth = 0;
  QFont fRowHeaderFont;
};

// The library's selection call on a control: one row, or every row for -1;
// negative on failure.
int SftTree_SetSel(TSftTree* tree, int row, bool select);
