// The tree-list control: rows with levels over a tree widget.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTreeWidgetItemIterator>
#include <string>
#include <vector>

#include "controls_testutil.h"
#include "platform/qt/sfttree.h"

namespace {

// Rows from "name:level" texts.
void Fill(TSftTree& t, const std::vector<std::pair<const char*, int>>& rows) {
  for (const auto& [text, level] : rows) {
    const int r = t.AddString(text);
    t.SetItemLevel(r, level);
  }
}

// The rows as the tree shows them (pre-order), with their depth; must match
// the flat list with its levels.
std::string Shown(const TSftTree& t) {
  std::string out;
  for (QTreeWidgetItemIterator it(const_cast<TSftTree*>(&t)); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    out += (*it)->text(0).toStdString() + ":" + std::to_string(depth) + " ";
  }
  return out;
}

std::string Flat(const TSftTree& t) {
  std::string out;
  for (int r = 0; r < t.GetCount(); ++r) out += t.GetText(r) + ":" + std::to_string(t.GetItemLevel(r)) + " ";
  return out;
}

TEST(SftTree, RowsLevelsParentsAndDependents) {
  TSftTree t(nullptr, 200, 0, 0, 200, 200);
  EXPECT_STREQ(TSftTree::GetClassName(), "SftTreeControl32");
  Fill(t, {{"top", 0}, {"u1", 1}, {"a", 2}, {"b", 2}, {"u2", 1}, {"c", 2}, {"lib", 0}});
  EXPECT_EQ(t.GetCount(), 7);
  EXPECT_EQ(Shown(t), "top:0 u1:1 a:2 b:2 u2:1 c:2 lib:0 ");
  EXPECT_EQ(t.GetParent(3), 1);
  EXPECT_EQ(t.GetParent(4), 0);
  EXPECT_EQ(t.GetParent(6), -1);
  EXPECT_EQ(t.GetDependentCount(0, true), 5);
  EXPECT_EQ(t.GetDependentCount(0, false), 2);
  EXPECT_TRUE(t.GetItemExpandable(1));
  EXPECT_FALSE(t.GetItemExpandable(2));

  // A level deeper than one below the row before is cut to that.
  const int r = t.AddString("deep");
  t.SetItemLevel(r, 5);
  EXPECT_EQ(t.GetItemLevel(r), 1);
  EXPECT_EQ(t.GetParent(r), 6);
  EXPECT_EQ(t.SetItemLevel(99, 0), -1);
}

TEST(SftTree, ChangingALevelInsideTheListKeepsTheFlatOrder) {
  struct {
    int row, level;
    const char* shown;
  } const cases[] = {
      // b moves out: the rows after it at deeper levels become its dependents.
      {1, 0, "a:0 b:0 c:1 d:1 e:2 "},
      {2, 2, "a:0 b:1 c:2 d:1 e:2 "},
      {3, 0, "a:0 b:1 c:1 d:0 e:1 "},  // e is cut to one below d
      {4, 1, "a:0 b:1 c:1 d:1 e:1 "},
  };
  for (const auto& c : cases) {
    TSftTree t(nullptr, 200);
    Fill(t, {{"a", 0}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 2}});
    t.Expand(0, true, true);
    t.SetItemLevel(c.row, c.level);
    EXPECT_EQ(Shown(t), c.shown) << c.row << " to " << c.level;
    EXPECT_EQ(Flat(t), Shown(t)) << c.row << " to " << c.level;
    EXPECT_TRUE(t.GetItemExpand(0)) << "expansion kept";
  }
}

TEST(SftTree, DeleteTakesTheDependents) {
  TSftTree t(nullptr, 200);
  Fill(t, {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 0}});
  t.SetItemData(4, 0xE);
  t.SetDropHighlight(4, true);
  EXPECT_EQ(t.DeleteString(1), 3);
  EXPECT_EQ(Flat(t), "a:0 d:1 e:0 ");
  EXPECT_EQ(Shown(t), Flat(t));
  EXPECT_EQ(t.GetItemData(2), 0xEu);
  EXPECT_EQ(t.GetDropHighlight(), 2);
  EXPECT_EQ(t.DeleteString(7), -1);
  t.ResetContent();
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(t.GetDropHighlight(), -1);
}

TEST(SftTree, SetSelIndexes) {
  TSftTree t(nullptr, 200);
  Fill(t, {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}});
  EXPECT_EQ(t.SetSelIndexes(nullptr, 0, true), 0);
  EXPECT_EQ(t.GetSelCount(), 0);
  EXPECT_EQ(t.SetSelIndexes(nullptr, -1, true), 0);  // the one call's own answer
  EXPECT_EQ(t.GetSelCount(), 4);
  EXPECT_EQ(t.SetSelIndexes(nullptr, -1, false), 0);
  EXPECT_EQ(t.GetSelCount(), 0);
  const int idx[] = {3, 99, 1, -5};
  EXPECT_EQ(t.SetSelIndexes(idx, 4, true), 2);
  int rows[8];
  ASSERT_EQ(t.GetSelItems(8, rows), 2);
  EXPECT_EQ(rows[0], 1);
  EXPECT_EQ(rows[1], 3);
  EXPECT_EQ(t.GetSelItems(1, rows), 1);
  EXPECT_EQ(SftTree_SetSel(&t, 4, true), -1);
}

TEST(SftTree, SelectionCaretExpansionAndSearch) {
  TSftTree t(nullptr, 200);
  Fill(t, {{"top", 0}, {"u1", 1}, {"Components", 2}, {"u2", 1}, {"components", 2}});
  EXPECT_EQ(t.GetCurSel(), -1);
  EXPECT_EQ(t.SetCurSel(3), 3);
  EXPECT_EQ(t.GetCurSel(), 3);
  EXPECT_EQ(t.GetCaretIndex(), 3);
  EXPECT_EQ(t.SetCaretIndex(1), 0);
  EXPECT_EQ(t.GetCaretIndex(), 1);
  EXPECT_EQ(t.GetCurSel(), 3);  // the caret moved, the selection stayed
  EXPECT_EQ(t.GetSelCount(), 1);

  EXPECT_FALSE(t.GetItemExpand(0));
  t.Expand(0, true, false);
  EXPECT_TRUE(t.GetItemExpand(0));
  EXPECT_FALSE(t.GetItemExpand(1));
  t.Expand(0, true, true);
  EXPECT_TRUE(t.GetItemExpand(1));
  EXPECT_TRUE(t.GetItemExpand(3));
  t.Collapse(0, true);
  EXPECT_FALSE(t.GetItemExpand(0));
  EXPECT_TRUE(t.GetItemExpand(1));  // a collapse is one level

  // Prefix search ignores case and wraps; exact search does neither.
  EXPECT_EQ(t.FindString(-1, "comp"), 2);
  EXPECT_EQ(t.FindString(2, "comp"), 4);
  EXPECT_EQ(t.FindString(4, "comp"), 2);
  EXPECT_EQ(t.FindStringExact(2, "components"), 4);
  EXPECT_EQ(t.FindStringExact(-1, "COMPONENTS"), -1);
  EXPECT_EQ(t.FindString(0, "top"), 0);
}

TEST(SftTree, ColumnsTextsColoursAndPictures) {
  TSftTree t(nullptr, 200, 0, 0, 300, 120);
  const TSftTreeColumn cols[] = {{120, "Name"}, {60, "Type"}, {80, "State"}};
  EXPECT_EQ(t.SetColumnsEx(3, cols), 3);
  Fill(t, {{"top", 0}, {"clk", 1}});
  EXPECT_EQ(t.SetAccessColumn(1), 0);
  t.SetText(1, "wire");
  EXPECT_EQ(t.GetText(1), "wire");
  EXPECT_EQ(t.SetAccessColumn(3), -1);
  EXPECT_EQ(t.GetAccessColumn(), 1);
  t.SetAccessColumn(0);
  EXPECT_EQ(t.GetText(1), "clk");
  t.SetHeader(2, "Value");
  std::vector<TSftTreeColumn> got;
  ASSERT_EQ(t.GetColumnsEx(got), 3);
  EXPECT_EQ(got[0].width, 120);
  EXPECT_EQ(got[2].title, "Value");

  TSftTreeColors colors{RGB(10, 20, 30), RGB(200, 210, 220)};
  t.SetCtlColors(&colors);
  TSftTreeColors back;
  t.GetCtlColors(&back);
  EXPECT_EQ(back.colorBg, colors.colorBg);
  EXPECT_EQ(back.colorFg, colors.colorFg);

  QImage pics[3];
  for (int i = 0; i < 3; ++i) {
    pics[i] = QImage(8, 8, QImage::Format_RGB32);
    pics[i].fill(QColor(80 * i, 0, 0));
  }
  t.SetBitmaps(pics);
  auto pictureOf = [&](int row) { return t.ItemOf(row)->data(0, Qt::DecorationRole).value<QImage>(); };
  EXPECT_EQ(pictureOf(0), pics[0]);  // dependents, collapsed
  t.Expand(0, true, false);
  EXPECT_EQ(pictureOf(0), pics[1]);  // expanded
  EXPECT_EQ(pictureOf(1), pics[2]);  // no dependents
  QImage own(8, 8, QImage::Format_RGB32);
  own.fill(Qt::yellow);
  t.SetItemBitmap(1, own);
  EXPECT_EQ(pictureOf(1), own);
}

}  // namespace
