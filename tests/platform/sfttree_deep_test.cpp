// The tree-list control with a tree far deeper than any stack could hold a
// recursion over: building, opening every level, finding, deleting and
// destroying it must not walk it recursively.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/qt/sfttree.h"

namespace {

constexpr int kDepth = 100000;

std::unique_ptr<TSftTree> DeepChain() {
  auto tree = std::make_unique<TSftTree>(nullptr, 1, 0, 0, 300, 200);
  for (int i = 0; i < kDepth; ++i) tree->AddString(("u" + std::to_string(i)).c_str(), i);
  return tree;
}

TEST(SftTreeDeep, AChainIsBuiltOpenedToTheBottomAndDestroyed) {
  std::unique_ptr<TSftTree> tree = DeepChain();
  ASSERT_EQ(tree->GetCount(), kDepth);
  EXPECT_EQ(tree->GetItemLevel(kDepth - 1), kDepth - 1);
  EXPECT_EQ(tree->GetParent(kDepth - 1), kDepth - 2);
  EXPECT_EQ(tree->GetDependentCount(0, true), kDepth - 1);
  EXPECT_EQ(tree->GetDependentCount(0, false), 1);

  ASSERT_EQ(tree->Expand(0, true, true), 0);
  EXPECT_TRUE(tree->GetItemExpand(kDepth - 2));
  EXPECT_FALSE(tree->GetItemExpandable(kDepth - 1));
  EXPECT_EQ(tree->FindStringExact(-1, ("u" + std::to_string(kDepth - 1)).c_str()), kDepth - 1);
  ASSERT_EQ(tree->SetCurSel(kDepth - 1), kDepth - 1);
  EXPECT_EQ(tree->GetCurSel(), kDepth - 1);

  // The lower half goes with its top row; the rest stays as it was.
  EXPECT_EQ(tree->DeleteString(kDepth / 2), kDepth / 2);
  EXPECT_EQ(tree->GetDependentCount(0, true), kDepth / 2 - 1);
  EXPECT_FALSE(tree->GetItemExpandable(kDepth / 2 - 1));
  tree.reset();  // the destructor, opened and selected
}

TEST(SftTreeDeep, ResetContentEmptiesADeepChainForANewOne) {
  std::unique_ptr<TSftTree> tree = DeepChain();
  tree->ResetContent();
  EXPECT_EQ(tree->GetCount(), 0);
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  // A row may be at most one deeper than the row before it.
  EXPECT_EQ(tree->AddString("top", 3), 0);
  EXPECT_EQ(tree->AddString("child", 5), 1);
  EXPECT_EQ(tree->GetItemLevel(0), 0);
  EXPECT_EQ(tree->GetItemLevel(1), 1);
  EXPECT_EQ(tree->GetParent(1), 0);
}

}  // namespace
