#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dlistiter.h"
#include "core/pool.h"

namespace {

struct TNode {
  char name;
  int value = 0;
  bool hidden = false;
  bool operator<(const TNode& o) const { return value < o.value; }
};

template <class T>
std::string Names(const DList<T>& l) {
  std::string s;
  for (const DListElement<T>* e = l.head.next; e != &l.tail; e = e->next) s += e->item->name;
  return s;
}

template <class T>
void ExpectBackLinks(const DList<T>& l) {
  for (const DListElement<T>* e = &l.head; e != &l.tail; e = e->next) EXPECT_EQ(e->next->prev, e);
}

// A list of the nodes A B C D (or any other letters); a repeated letter
// is the same item again.
struct TFixture {
  explicit TFixture(const std::string& names) {
    nodes.reserve(names.size());
    for (char c : names)
      if (!(*this)[c]) nodes.push_back(TNode{c});
    for (char c : names) list.addAtTail((*this)[c]);
  }
  TNode* operator[](char c) {
    for (TNode& n : nodes)
      if (n.name == c) return &n;
    return nullptr;
  }
  std::vector<TNode> nodes;
  DList<TNode*> list;
};

TEST(DListIterator, OnAnEmptyList) {
  DList<TNode*> l;
  DListIterator<TNode*> it(l);
  TNode x{'x'};
  EXPECT_FALSE(it.NotAtTail());
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.getPos(), -1);
  EXPECT_EQ(it.findF(&x), 0);
}

TEST(DListIterator, SteppingStaysOnTheSentinels) {
  TFixture f("ABC");
  DListIterator<TNode*> it(f.list);
  EXPECT_EQ(it.PostInc(), f['A']);
  EXPECT_EQ(it.PreInc(), f['C']);
  EXPECT_EQ(it.PreInc(), nullptr);
  EXPECT_FALSE(it.NotAtTail());
  EXPECT_EQ(it.PreInc(), nullptr);  // forward from the end stays at the end
  EXPECT_FALSE(it.NotAtTail());
  EXPECT_EQ(it.PreDec(), f['C']);

  it.Restart();
  EXPECT_EQ(it.PreDec(), nullptr);  // before the first element
  EXPECT_TRUE(it.NotAtTail());
  EXPECT_EQ(it.getPos(), -1);
  EXPECT_EQ(it.PostDec(), nullptr);  // and it stays there
  EXPECT_EQ(it.PreInc(), f['A']);
}

TEST(DListIterator, Positions) {
  TFixture f("ABCD");
  DListIterator<TNode*> it(f.list);
  const struct {
    int n;
    char at;  // 0: the end
  } cases[] = {{0, 'A'}, {2, 'C'}, {3, 'D'}, {4, 0}, {9, 0}, {-3, 'A'}};
  for (const auto& c : cases) {
    it.setPos(c.n);
    SCOPED_TRACE(c.n);
    if (c.at) {
      EXPECT_EQ(it.Current(), f[c.at]);
      EXPECT_EQ(it.getPos(), c.n < 0 ? 0 : c.n);
    } else {
      EXPECT_FALSE(it.NotAtTail());
      EXPECT_EQ(it.getPos(), -1);
    }
  }
}

TEST(DListIterator, FindForwardIncludesTheCurrentElement) {
  TFixture f("ABAC");
  DListIterator<TNode*> it(f.list);
  it.PreInc();
  EXPECT_EQ(it.findF(f['B']), 1);
  EXPECT_EQ(it.findF(f['B']), 1);  // a hit does not move it on
  EXPECT_EQ(it.getPos(), 1);
  EXPECT_EQ(it.findF(f['A']), 1);  // the search starts at the current element
  EXPECT_EQ(it.getPos(), 2);
  it.PreInc();
  EXPECT_EQ(it.findF(f['A']), 0);
  EXPECT_FALSE(it.NotAtTail());
}

TEST(DListIterator, RemoveAndReattachRestoreTheOrder) {
  const struct {
    const char* removed;    // in this order
    const char* reattached; // in this order
    const char* result;
  } cases[] = {
      {"BC", "CB", "ABCD"},  // last removed first: the old order
      {"BC", "BC", "ACBD"},  // each goes right after its former predecessor A
      {"A", "A", "ABCD"},
      {"D", "D", "ABCD"},
      {"ABCD", "DCBA", "ABCD"},
      {"DB", "BD", "ABCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.removed) + " / " + c.reattached);
    TFixture f("ABCD");
    const int inUse = gDListElementPool.GetSlotsInUse();
    std::vector<DListIterator<TNode*>> kept;
    for (const char* r = c.removed; *r; ++r) {
      DListIterator<TNode*> it(f.list);
      ASSERT_EQ(it.findF(f[*r]), 1);
      it.remove();
      EXPECT_EQ(it.Current(), f[*r]);
      EXPECT_EQ(it.getPos(), -1);  // a removed element has no position
      kept.push_back(it);
    }
    EXPECT_EQ(f.list.getItemsInContainer(), 4 - static_cast<int>(kept.size()));
    // Removed elements stay with their holders, not in the pool.
    EXPECT_EQ(gDListElementPool.GetSlotsInUse(), inUse);
    for (const char* r = c.reattached; *r; ++r)
      for (auto& it : kept)
        if (it.Current() == f[*r]) it.reattach();
    EXPECT_EQ(Names(f.list), c.result);
    ExpectBackLinks(f.list);
  }
}

TEST(DListIterator, RemovingEveryElementOfAWalk) {
  TFixture f("ABCDE");
  std::string visited;
  std::vector<DListIterator<TNode*>> kept;
  for (DListIterator<TNode*> it(f.list); it.NotAtTail(); it.PreInc()) {
    visited += it.Current()->name;
    it.remove();
    kept.push_back(it);
  }
  EXPECT_EQ(visited, "ABCDE");
  EXPECT_EQ(f.list.getItemsInContainer(), 0);
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) k->reattach();
  EXPECT_EQ(Names(f.list), "ABCDE");
}

TEST(DListIterator, RemoveAndReattachIgnoreSentinelsAndRepeats) {
  TFixture f("AB");
  DListIterator<TNode*> it(f.list);
  it.setPos(2);
  it.remove();  // at the end: nothing happens
  it.Restart();
  it.PreDec();
  it.remove();  // before the first element: nothing happens
  it.reattach();
  EXPECT_EQ(Names(f.list), "AB");

  it.setPos(1);
  it.reattach();  // B is linked: nothing happens
  it.remove();
  it.remove();    // already removed: nothing happens
  EXPECT_EQ(Names(f.list), "A");
  it.reattach();
  it.reattach();
  EXPECT_EQ(Names(f.list), "AB");
  ExpectBackLinks(f.list);
}

TEST(DListIterator, OrderTest) {
  TFixture f("ABCA");
  DListIterator<TNode*> a(f.list), b(f.list), c(f.list), end(f.list);
  b.setPos(1);
  c.setPos(2);
  end.setPos(4);
  EXPECT_EQ(b >= b, 1);
  EXPECT_EQ(c >= b, 1);  // C lies after B
  EXPECT_EQ(b >= c, 0);
  EXPECT_EQ(a >= c, 1);  // the item A occurs again after C
  EXPECT_EQ(end >= a, 0);
  EXPECT_EQ(b.getPos(), 1);  // neither side moved
  EXPECT_EQ(c.getPos(), 2);
}

TEST(DSList, AddSortedPutsNewItemsBeforeEqualOnes) {
  DSList<TNode*> l;
  TNode n5a{'a', 5}, n3{'b', 3}, n5b{'c', 5}, n1{'d', 1};
  l.addSorted(&n5a);
  EXPECT_EQ(Names(l), "a");
  l.addSorted(&n3);
  l.addSorted(&n5b);
  l.addSorted(&n1);
  EXPECT_EQ(Names(l), "dbca");  // 1 3 5 5, the later 5 first
  EXPECT_EQ(l.tail.item, nullptr);

  // Plain insertions place items where they say; addSorted walks from the
  // head and stops at the first item that is not less.
  TNode n0{'e', 0}, n4{'f', 4};
  l.addAtTail(&n0);
  l.addSorted(&n4);
  EXPECT_EQ(Names(l), "dbfcae");
}

TEST(DSList, SortsValues) {
  DSList<int> l;
  for (int v : {5, 3, 5, 1, 9, -2}) l.addSorted(v);
  std::vector<int> got;
  for (DListIterator<int> it(l); it.NotAtTail(); it.PreInc()) got.push_back(it.Current());
  EXPECT_EQ(got, (std::vector<int>{-2, 1, 3, 5, 5, 9}));
}

TEST(HidDList, VisibleOnlyCountsAndSteps) {
  HidDList<TNode*> l;
  TNode a{'A'}, b{'B'}, c{'C'}, d{'D'};
  a.hidden = c.hidden = true;
  for (TNode* n : {&a, &b, &c, &d}) l.addAtTail(n);

  HidDListIterator<TNode*> it(l);
  EXPECT_EQ(it.GoFirstVisible(), &b);
  EXPECT_EQ(it.PreIncSkipHid(), &d);
  EXPECT_EQ(it.PreIncSkipHid(), nullptr);
  EXPECT_FALSE(it.NotAtTail());
  EXPECT_EQ(it.PreIncSkipHid(), nullptr);

  EXPECT_EQ(l.GetVisibleItemsInContainer(), 2);
  EXPECT_EQ(l.GetVisiblePos(&b), 0);
  EXPECT_EQ(l.GetVisiblePos(&d), 1);
  EXPECT_EQ(l.GetVisiblePos(&c), -1);  // hidden items are not found
  EXPECT_EQ(l.IsVisibleEmpty(), 0);

  it.SetVisiblePos(1);
  EXPECT_EQ(it.Current(), &d);
  EXPECT_EQ(it.GetVisiblePos(), 1);
  EXPECT_EQ(it.Current(), &d);  // back on its own element
  it.SetVisiblePos(5);
  EXPECT_FALSE(it.NotAtTail());
  it.SetVisiblePos(-1);
  EXPECT_EQ(it.Current(), &b);

  EXPECT_EQ(it.PostIncSkipHid(), &b);
  EXPECT_EQ(it.Current(), &d);
  EXPECT_EQ(it.PostDecSkipHid(), &d);
  EXPECT_EQ(it.Current(), &b);
  EXPECT_EQ(it.PostDecSkipHid(), &b);  // over hidden A to before the first
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_TRUE(it.NotAtTail());

  // On a hidden element the visible position is -1 and the walk ends at the end.
  it.setPos(2);
  ASSERT_EQ(it.Current(), &c);
  EXPECT_EQ(it.GetVisiblePos(), -1);
  EXPECT_FALSE(it.NotAtTail());

  // Flags are read at each call.
  b.hidden = d.hidden = true;
  EXPECT_EQ(l.IsVisibleEmpty(), 1);
  EXPECT_EQ(l.GetVisibleItemsInContainer(), 0);
  EXPECT_EQ(it.GoFirstVisible(), nullptr);
  c.hidden = false;
  EXPECT_EQ(l.GetVisiblePos(&c), 0);
}

// An item class whose hide flag has another name.
struct TFlagged {
  bool isHidden;
  bool operator<(const TFlagged&) const { return false; }
};
}  // namespace

template <>
struct THiddenFlag<TFlagged*> {
  static bool IsHidden(TFlagged* item) { return item->isHidden; }
};

namespace {
TEST(HidDList, HideFlagCanBeNamedOtherwise) {
  HidDList<TFlagged*> l;
  TFlagged x{true}, y{false};
  l.addSorted(&x);
  l.addSorted(&y);
  EXPECT_EQ(l.GetVisibleItemsInContainer(), 1);
  EXPECT_EQ(l.GetVisiblePos(&y), 0);
}

}  // namespace
