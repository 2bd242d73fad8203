/*
 * Shows a tree whose rows are addressed by one flat index, as in a list box, on top of Qt's tree
 * of items. The vector fRows holds the rows in the order a fully opened tree would show them, and
 * a row's parent follows from the levels alone: the nearest earlier row with a lower level. Two
 * rules hold between calls: a row's stored index equals its place in fRows, and a level is at most
 * one above that of the row before, the first row having level 0. Code that adds, removes or
 * relevels rows must update fRows and the Qt items together. Mouse presses go out as Notify
 * signals carrying the flat index.
 */
#include "platform/qt/sfttree.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/qt/qtdc.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/qtplatform.h"

namespace {
using kv::ToQColor;
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
}  // namespace

// One row: its flat index and level live in the item, so that neither
// needs a search.
class TSftTreeRow : public QTreeWidgetItem {
 public:
  explicit TSftTreeRow(int level) : level(level) {}

  // Pictures and the drop highlight are worked out when Qt asks, not stored per row. Opening a row
  // or giving it a first child therefore changes its picture without further bookkeeping.
  QVariant data(int column, int role) const override {
    if (column == 0 && role == Qt::DecorationRole) {
      if (!picture.isNull()) return picture;
      const auto* tree = static_cast<const TSftTree*>(treeWidget());
      if (!tree) return {};
      // Index into fPictures: 2 for a row without children, 1 for an open parent, 0 for a closed
      // one. The child count is tested first, so a childless row gets 2 even if Qt has it marked
      // as expanded.
      const int kind = childCount() == 0 ? 2 : (isExpanded() ? 1 : 0);
      if (tree->fPictures[kind].isNull()) return {};
      return tree->fPictures[kind];
    }
    if (role == Qt::BackgroundRole) {
      const auto* tree = static_cast<const TSftTree*>(treeWidget());
      if (tree && tree->fDropRow == row) return tree->palette().brush(QPalette::Highlight);
    }
    return QTreeWidgetItem::data(column, role);
  }

  // emitDataChanged is protected in Qt; this lets the tree announce a change that data() will
  // report.
  void Changed() { emitDataChanged(); }

  // Must equal the row's place in fRows, because RowOf answers from it without looking. Removing
  // rows in the middle calls for Renumber.
  int row = 0;
  int level = 0;
  std::uintptr_t userData = 0;
  // A null image means that the row shows one of the tree's shared pictures.
  QImage picture;
};

// ---------------------------------------------------------------------------

TSftTree::TSftTree(QWidget* parent, int id, int x, int y, int w, int h) : QTreeWidget(parent), fId(id) {
  Init();
  setGeometry(x, y, w, h);
}

TSftTree::TSftTree(QWidget* parent, int resId) : QTreeWidget(parent), fId(resId) { Init(); }

// Rows own their children, and deleting a row deletes its subtree
// recursively: a deep tree would overflow the stack.  Rows taken out of the
// view are deleted from the last in flat order, where each is a leaf and the
// last child of its parent.
void TSftTree::DeleteRows(std::size_t first, std::size_t end) {
  // The rows must already be cut off from the view, and `end` is exclusive: 2 and 5 delete rows 4,
  // 3 and 2. The pointers stay in fRows, so the caller has to erase them afterwards.
  for (std::size_t i = end; i > first; --i) {
    TSftTreeRow* item = fRows[i - 1];
    if (QTreeWidgetItem* p = item->parent()) p->takeChild(p->childCount() - 1);
    delete item;
  }
}

void TSftTree::DeleteAllRows() {
  // Each row taken out costs the model a look at every expanded row.
  // Closing them is no news to the owner, which may be going away itself.
  const QSignalBlocker quiet(this);
  collapseAll();
  // The returned list can be dropped because fRows still points to each row, and DeleteRows frees
  // them from there.
  invisibleRootItem()->takeChildren();
  DeleteRows(0, fRows.size());
  fRows.clear();
}

// Has to happen here, while fRows still exists and before the base class destroys whatever items
// it still holds, which it would do recursively.
TSftTree::~TSftTree() { DeleteAllRows(); }

void TSftTree::Init() {
  setColumnCount(1);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformRowHeights(true);  // keeps layout linear in the visible rows
  setTextElideMode(Qt::ElideNone);
}

// The common range check: the methods taking a row index turn a null from here into their own
// failure value.
TSftTreeRow* TSftTree::Row(int row) const {
  if (row < 0 || row >= GetCount()) return nullptr;
  return fRows[static_cast<std::size_t>(row)];
}

QTreeWidgetItem* TSftTree::ItemOf(int row) const { return Row(row); }

int TSftTree::RowOf(const QTreeWidgetItem* item) const {
  // Items already taken out of the tree have no tree widget and give -1, as does null. The cast
  // below relies on this tree holding only TSftTreeRow items.
  if (!item || item->treeWidget() != this) return -1;
  return static_cast<const TSftTreeRow*>(item)->row;
}

// The row goes under the nearest row before it with a lower level.  Every
// such row is on the ancestor chain of the row just before, and the new row
// follows all of that parent's present dependents, so it becomes its last
// child; the cost is the depth of the tree.
void TSftTree::Attach(int row) {
  TSftTreeRow* item = fRows[static_cast<std::size_t>(row)];
  // The rows before this one must already be attached. With levels 0, 1, 2, 1 the last row starts
  // at row 2, climbs past row 1, whose level is equal, and ends up under row 0.
  QTreeWidgetItem* q = row > 0 ? fRows[static_cast<std::size_t>(row - 1)] : nullptr;
  while (q && static_cast<TSftTreeRow*>(q)->level >= item->level) q = q->parent();
  if (q) q->addChild(item);
  else addTopLevelItem(item);
}

// The last row in flat order is always a leaf and the last child of its
// parent, so taking it out needs no search.
void TSftTree::DetachLast() {
  // Needs at least one row. The item is only unhooked from Qt; the caller still has to pop it from
  // fRows.
  TSftTreeRow* item = fRows.back();
  if (QTreeWidgetItem* p = item->parent()) p->takeChild(p->childCount() - 1);
  else takeTopLevelItem(topLevelItemCount() - 1);
}

void TSftTree::Renumber(int from) {
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < fRows.size(); ++i)
    fRows[i]->row = static_cast<int>(i);
}

int TSftTree::AddString(const char* text) { return AddString(text, 0); }

// Appending a row where it belongs costs the model an insertion at the end;
// moving it there after, with SetItemLevel, costs a removal too, which the
// model pays for with every expanded row.
int TSftTree::AddString(const char* text, int level) {
  // One level below the last row is the deepest allowed: after a row of level 1, a request for 5
  // becomes 2. A negative level becomes 0, and so does any level for the first row.
  const int most = fRows.empty() ? 0 : fRows.back()->level + 1;
  auto* item = new TSftTreeRow(std::clamp(level, 0, most));
  // Read before the push, so the count is the index the new row is about to get.
  item->row = GetCount();
  item->setText(0, kv::ToQt(text ? text : ""));
  fRows.push_back(item);
  Attach(item->row);
  return item->row;
}

int TSftTree::DeleteString(int row) {
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  const int deps = GetDependentCount(row, true);
  // Keeps the highlight on the same row. Deleting row 3 with 2 dependents clears a highlight on
  // rows 3 to 5 and moves one on row 7 to 4; one before row 3 stays.
  if (fDropRow >= row) fDropRow = fDropRow <= row + deps ? -1 : fDropRow - deps - 1;
  // Each row taken out costs the model a look at every expanded row: with
  // dependents, the rows are closed while they go and opened again after.
  std::vector<TSftTreeRow*> open;
  if (deps > 0) {
    const QSignalBlocker quiet(this);
    // Rows about to be deleted are left out, since the list is used again after they are freed.
    for (std::size_t i = 0; i < fRows.size(); ++i)
      if ((static_cast<int>(i) < row || static_cast<int>(i) > row + deps) && fRows[i]->isExpanded())
        open.push_back(fRows[i]);
    collapseAll();
  }
  // The row may stand anywhere among its siblings, so Qt has to search for it here. Its whole
  // subtree leaves the view with it.
  if (QTreeWidgetItem* p = item->parent()) p->removeChild(item);
  else takeTopLevelItem(indexOfTopLevelItem(item));
  DeleteRows(static_cast<std::size_t>(row), static_cast<std::size_t>(row + deps + 1));
  // Only after DeleteRows, which reads these entries. The row that moves up had a level no deeper
  // than the deleted one, so the level rule still holds and no remaining row changes its parent.
  fRows.erase(fRows.begin() + row, fRows.begin() + row + deps + 1);
  Renumber(row);
  const QSignalBlocker quiet(this);
  for (TSftTreeRow* r : open) r->setExpanded(true);
  return GetCount();
}

void TSftTree::ResetContent() {
  DeleteAllRows();
  // An old index would otherwise highlight whichever new row came to have it.
  fDropRow = -1;
}

int TSftTree::SetItemLevel(int row, int level) {
  TSftTreeRow* item = Row(row);
  if (!item || level < 0) return -1;
  // The same limit as in AddString: a level too deep is reduced and still counts as success.
  const int most = row == 0 ? 0 : fRows[static_cast<std::size_t>(row - 1)]->level + 1;
  level = std::min(level, most);
  if (level == item->level) return 0;
  // Taking the rows from this one to the end out and putting them back with
  // the new level rebuilds every parent they may change.  Filling a tree
  // sets the level of the row just added, where this costs one row.
  struct TTaken {
    TSftTreeRow* item;
    bool expanded;
  };
  std::vector<TTaken> taken;
  taken.reserve(fRows.size() - static_cast<std::size_t>(row));
  while (GetCount() > row) {
    // The open state is read before the row is detached because Qt keeps it in the view, not in
    // the item.
    taken.push_back({fRows.back(), fRows.back()->isExpanded()});
    DetachLast();
    fRows.pop_back();
  }
  item->level = level;
  // The list was filled from the end, so walking it backwards restores the flat order and the
  // stored indexes stay right. With levels 0, 1, 2, 3, setting row 1 to 0 gives 0, 0, 1, 2: its
  // dependents move up with it. With 0, 1, 1, 2, setting row 2 to 2 gives 0, 1, 2, 2: its former
  // child becomes its sibling.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    // A row after the changed one keeps its level unless that would be more
    // than one deeper than the row before it.
    if (!fRows.empty()) it->item->level = std::min(it->item->level, fRows.back()->level + 1);
    fRows.push_back(it->item);
    Attach(GetCount() - 1);
  }
  // A separate pass, so that the rows are put back closed and opened only once their children are
  // in place.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it)
    if (it->expanded) it->item->setExpanded(true);
  return 0;
}

int TSftTree::GetItemLevel(int row) const {
  const TSftTreeRow* item = Row(row);
  return item ? item->level : -1;
}

int TSftTree::SetItemData(int row, std::uintptr_t data) {
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  item->userData = data;
  return 0;
}

std::uintptr_t TSftTree::GetItemData(int row) const {
  const TSftTreeRow* item = Row(row);
  // A bad row gives 0, the same as a row whose data was never set.
  return item ? item->userData : 0;
}

int TSftTree::GetParent(int row) const {
  const TSftTreeRow* item = Row(row);
  // -1 stands for a top-level row as well as for a bad index.
  return item ? RowOf(item->parent()) : -1;
}

int TSftTree::GetDependentCount(int row, bool allLevels) const {
  const TSftTreeRow* item = Row(row);
  if (!item) return -1;
  if (!allLevels) return item->childCount();
  int n = 0;
  // Dependents follow their row without a gap, so the first row that is not deeper ends the count.
  // For row 0 of levels 0, 1, 2, 1, 0 this gives 3, while the direct children are 2.
  for (int i = row + 1; i < GetCount() && fRows[static_cast<std::size_t>(i)]->level > item->level; ++i) ++n;
  return n;
}

bool TSftTree::GetItemExpandable(int row) const {
  const TSftTreeRow* item = Row(row);
  return item && item->childCount() > 0;
}

// ---------------------------------------------------------------------------

int TSftTree::SetAccessColumn(int column) {
  if (column < 0 || column >= columnCount()) return -1;
  // SetText, GetText and the searches work on this column; AddString writes to column 0
  // regardless.
  fAccessColumn = column;
  return 0;
}

int TSftTree::SetText(int row, const char* text) {
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  item->setText(fAccessColumn, kv::ToQt(text ? text : ""));
  return 0;
}

std::string TSftTree::GetText(int row) const {
  const TSftTreeRow* item = Row(row);
  return item ? item->text(fAccessColumn).toUtf8().toStdString() : std::string();
}

int TSftTree::Find(int start, const char* text, bool exact) const {
  const int n = GetCount();
  if (n == 0 || !text) return -1;
  const QString t = kv::ToQt(text);
  if (start < -1 || start >= n) start = -1;
  // The search begins after `start`, wraps round and looks at `start` itself last: with 5 rows and
  // start 3 the order is 4, 0, 1, 2, 3. A start of -1 begins at row 0.
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const QString cell = fRows[static_cast<std::size_t>(i)]->text(fAccessColumn);
    // The exact search respects case; the prefix search ignores it.
    if (exact ? cell == t : cell.startsWith(t, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

int TSftTree::FindString(int start, const char* text) const { return Find(start, text, false); }
int TSftTree::FindStringExact(int start, const char* text) const { return Find(start, text, true); }

// ---------------------------------------------------------------------------

int TSftTree::SetColumnsEx(int count, const TSftTreeColumn* columns) {
  if (count <= 0 || !columns) return -1;
  setColumnCount(count);
  QStringList titles;
  for (int i = 0; i < count; ++i) titles << kv::ToQt(columns[i].title.c_str());
  setHeaderLabels(titles);
  for (int i = 0; i < count; ++i) setColumnWidth(i, columns[i].width);
  // The column in use may just have been removed; column 0 always exists.
  if (fAccessColumn >= count) fAccessColumn = 0;
  return count;
}

int TSftTree::GetColumnsEx(std::vector<TSftTreeColumn>& columns) const {
  columns.clear();
  const QTreeWidgetItem* h = headerItem();
  for (int i = 0; i < columnCount(); ++i)
    columns.push_back({columnWidth(i), h ? h->text(i).toUtf8().toStdString() : std::string()});
  return columnCount();
}

int TSftTree::SetHeader(int column, const char* text) {
  if (column < 0 || column >= columnCount()) return -1;
  headerItem()->setText(column, kv::ToQt(text ? text : ""));
  return 0;
}

void TSftTree::SetShowHeader(bool show) { setHeaderHidden(!show); }

void TSftTree::SetHeaderFont(HFONT font, bool /*redraw*/) {
  // An unknown font leaves the present one in place.
  if (const LOGFONT* lf = FontOf(font)) header()->setFont(kv::qt::ToQFont(*lf));
}

void TSftTree::MakeColumnOptimal(int column) {
  // A negative column means all columns.
  if (column >= 0) {
    resizeColumnToContents(column);
    return;
  }
  for (int i = 0; i < columnCount(); ++i) resizeColumnToContents(i);
}

void TSftTree::RecalcHorizontalExtent() { updateGeometries(); }

void TSftTree::SetReorderColumns(bool allow) { header()->setSectionsMovable(allow); }
// The sense is reversed: an open-ended tree leaves the space after the last column empty instead
// of stretching that column over it.
void TSftTree::SetOpenEnded(bool openEnded) { header()->setStretchLastSection(!openEnded); }
void TSftTree::SetResizeHeader(bool allow) {
  // Fixed stops only the user's dragging; widths can still be set from code.
  header()->setSectionResizeMode(allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}
void TSftTree::SetShowTruncated(bool show) { setTextElideMode(show ? Qt::ElideRight : Qt::ElideNone); }

// ---------------------------------------------------------------------------

int TSftTree::Expand(int row, bool /*redraw*/, bool allLevels) {
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  item->setExpanded(true);
  if (allLevels) {
    // The row's dependents follow it in flat order: no walk down the tree.
    const int end = row + GetDependentCount(row, true);
    // Childless rows are skipped, as there is nothing to open.
    for (int i = row + 1; i <= end; ++i)
      if (fRows[static_cast<std::size_t>(i)]->childCount() > 0) fRows[static_cast<std::size_t>(i)]->setExpanded(true);
  }
  return 0;
}

int TSftTree::Collapse(int row, bool /*redraw*/) {
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  // Only this row closes. Rows below keep their own open state and show it again when this one is
  // reopened.
  item->setExpanded(false);
  return 0;
}

bool TSftTree::GetItemExpand(int row) const {
  const TSftTreeRow* item = Row(row);
  return item && item->isExpanded();
}

int TSftTree::SetItemExpand(int row, bool expanded, bool allLevels) {
  // allLevels counts only for opening; closing affects the one row.
  if (expanded) return Expand(row, true, allLevels);
  return Collapse(row, true);
}

// ---------------------------------------------------------------------------

void TSftTree::SetBitmaps(const QImage pictures[3]) {
  // The order is closed, open, childless, as data() picks them; a null array removes all three.
  for (int i = 0; i < 3; ++i) fPictures[i] = pictures ? pictures[i] : QImage();
  viewport()->update();
}

int TSftTree::SetItemBitmap(int row, const QImage& picture) {
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  item->picture = picture;
  item->Changed();
  return 0;
}

void TSftTree::GetCtlColors(TSftTreeColors* colors) const {
  if (!colors) return;
  colors->colorBg = FromQColor(palette().color(QPalette::Base));
  colors->colorFg = FromQColor(palette().color(QPalette::Text));
}

void TSftTree::SetCtlColors(const TSftTreeColors* colors) {
  if (!colors) return;
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(colors->colorBg));
  p.setColor(QPalette::Window, ToQColor(colors->colorBg));
  p.setColor(QPalette::Text, ToQColor(colors->colorFg));
  setPalette(p);
}

void TSftTree::SetShowButtons(bool show) { setRootIsDecorated(show); }
void TSftTree::SetShowButton0(bool show) { setRootIsDecorated(show); }

// ---------------------------------------------------------------------------

int TSftTree::SetSel(int row, bool select) {
  // Row -1 stands for all rows.
  if (row == -1) {
    if (select) selectAll();
    else clearSelection();
    return 0;
  }
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  item->setSelected(select);
  return 0;
}

int SftTree_SetSel(TSftTree* tree, int row, bool select) { return tree ? tree->SetSel(row, select) : -1; }

int TSftTree::SetSelIndexes(const int* indexes, int count, bool select) {
  // A negative count applies the change to all rows and returns 0, not a number of rows.
  if (count < 0) return SftTree_SetSel(this, -1, select);
  int done = 0;
  for (int i = 0; i < count; ++i)
    if (SftTree_SetSel(this, indexes[i], select) >= 0) ++done;
  return done;
}

int TSftTree::GetSelCount() const { return static_cast<int>(selectedItems().size()); }

int TSftTree::GetSelItems(int room, int* indexes) const {
  std::vector<int> rows;
  for (const QTreeWidgetItem* item : selectedItems()) rows.push_back(RowOf(item));
  // Qt promises no order for the selected items, so they are sorted before the cut: rows 7, 2 and
  // 5 with room for two give 2 and 5. A negative room writes nothing and returns 0.
  std::sort(rows.begin(), rows.end());
  const int n = std::min(room, static_cast<int>(rows.size()));
  for (int i = 0; i < n; ++i) indexes[i] = rows[static_cast<std::size_t>(i)];
  return std::max(n, 0);
}

int TSftTree::GetCurSel() const {
  const QTreeWidgetItem* cur = currentItem();
  // Several rows can be selected. The current row wins if it is one of them, otherwise the lowest
  // index; -1 means no selection.
  if (cur && cur->isSelected()) return RowOf(cur);
  int best = -1;
  for (const QTreeWidgetItem* item : selectedItems()) {
    const int r = RowOf(item);
    if (best < 0 || r < best) best = r;
  }
  return best;
}

int TSftTree::SetCurSel(int row) {
  if (row == -1) {
    clearSelection();
    // Clearing succeeds with -1, the same value a bad row gives.
    return -1;
  }
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return row;
}

int TSftTree::GetCaretIndex() const { return RowOf(currentItem()); }

int TSftTree::SetCaretIndex(int row) {
  TSftTreeRow* item = Row(row);
  if (!item) return -1;
  // NoUpdate moves the caret and leaves the selection alone, unlike SetCurSel.
  setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  return 0;
}

// ---------------------------------------------------------------------------

bool TSftTree::CalcCellFromPoint(const QPoint& client, int* row, int* column) const {
  // The point counts from the widget's corner, header included, while indexAt wants viewport
  // coordinates.
  const QPoint p = viewport()->mapFrom(this, client);
  const QModelIndex index = indexAt(p);
  if (!index.isValid()) return false;
  if (row) *row = RowOf(itemFromIndex(index));
  if (column) *column = index.column();
  return true;
}

void TSftTree::MakeCellVisible(int row, int column) {
  if (TSftTreeRow* item = Row(row)) scrollToItem(item), (void)column;
}

bool TSftTree::GetDisplayCellRect(int row, int column, RECT* rect) const {
  const TSftTreeRow* item = Row(row);
  if (!item || column < 0 || column >= columnCount()) return false;
  QRect r = visualRect(indexFromItem(item, column));
  // The rectangle is invalid for a row under a closed parent, and misses the viewport for one
  // scrolled out of sight.
  if (!r.isValid() || !r.intersects(viewport()->rect())) return false;
  r.translate(viewport()->pos());
  // QRect's right and bottom are the last pixels inside, RECT's lie one beyond: left 10 and width
  // 20 give right() 29 and a RECT right of 30.
  if (rect) *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return true;
}

int TSftTree::SetDropHighlight(int row, bool /*redraw*/) {
  if (row != -1 && !Row(row)) return -1;
  const int old = fDropRow;
  // Set before the two rows are announced, because data() compares against it when they are
  // painted again.
  fDropRow = row;
  if (TSftTreeRow* o = Row(old)) o->Changed();
  if (TSftTreeRow* n = Row(row)) n->Changed();
  return 0;
}

void TSftTree::SetDragType(int type) {
  fDragType = type;
  setDragEnabled(type != 0);
}

void TSftTree::SetRowHeaderFont(HFONT font, bool /*redraw*/) {
  if (const LOGFONT* lf = FontOf(font)) fRowHeaderFont = kv::qt::ToQFont(*lf);
}

int TSftTree::CalcOptimalRowHeaderWidth() const {
  const QFontMetrics fm(fRowHeaderFont);
  // Measures the highest row number when counting from 1, plus 8 pixels; an empty tree still gets
  // room for one digit.
  return fm.horizontalAdvance(QString::number(std::max(GetCount(), 1))) + 8;
}

void TSftTree::SetShowHeaderButtons(bool show) { header()->setSectionsClickable(show); }

// ---------------------------------------------------------------------------

void TSftTree::mousePressEvent(QMouseEvent* e) {
  // Qt handles the press first, so selection and caret are up to date when the owner hears of it.
  // The row is looked up afterwards, since handlers run by that call may have changed the rows.
  QTreeWidget::mousePressEvent(e);
  const int row = RowOf(itemAt(e->position().toPoint()));
  // A right click is reported even beside the rows, with row -1; a left click only on a row.
  if (e->button() == Qt::RightButton) emit Notify(fId, kNotifyRButton, row);
  else if (e->button() == Qt::LeftButton && row >= 0) emit Notify(fId, kNotifyLButtonDown, row);
}

void TSftTree::mouseDoubleClickEvent(QMouseEvent* e) {
  QTreeWidget::mouseDoubleClickEvent(e);
  const int row = RowOf(itemAt(e->position().toPoint()));
  if (row >= 0) emit Notify(fId, kNotifyDoubleClick, row);
}
