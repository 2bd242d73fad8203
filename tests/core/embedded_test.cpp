#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/embedded.h"

namespace {

struct TLinked {
  explicit TLinked(char n) : name(n) {}
  virtual ~TLinked() = default;
  char name;
  TLinked* next = reinterpret_cast<TLinked*>(0x1);  // garbage until linked
};

struct TDerived : TLinked {
  using TLinked::TLinked;
  ~TDerived() override { ++destroyed; }
  static int destroyed;
};
int TDerived::destroyed = 0;

template <class T, class U>
std::string Names(const TEmbeddedList<T, U>& l) {
  std::string s;
  for (T e = l.first; e; e = e->next) s += e->name;
  return s;
}

TEST(TEmbeddedList, AddAtHeadAndTail) {
  TLinked a('a'), b('b'), c('c');
  TEmbeddedList<TLinked*> l;
  EXPECT_EQ(l.first, nullptr);
  EXPECT_EQ(l.last, nullptr);
  l.AddAtHead(&b);
  EXPECT_EQ(l.first, &b);
  EXPECT_EQ(l.last, &b);
  EXPECT_EQ(b.next, nullptr);
  l.AddAtHead(&a);
  EXPECT_EQ(l.last, &b);  // the last item stays
  l.AddAtTail(&c);
  EXPECT_EQ(Names(l), "abc");
  EXPECT_EQ(l.last, &c);
  EXPECT_EQ(c.next, nullptr);
}

TEST(TEmbeddedList, FlushLeavesLastButOnlyFirstDecides) {
  TLinked a('a'), b('b'), c('c');
  TEmbeddedList<TLinked*> l;
  l.AddAtTail(&a);
  l.AddAtTail(&b);
  l.Flush(0);
  EXPECT_EQ(l.first, nullptr);
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetLast(), nullptr);
  l.AddAtTail(&c);  // last still named b: only first decides
  EXPECT_EQ(Names(l), "c");
  EXPECT_EQ(l.last, &c);
}

TEST(TEmbeddedList, InsertAfterTheLastMovesLast) {
  TLinked a('a'), b('b'), c('c'), d('d');
  TEmbeddedList<TLinked*> l;
  l.AddAtTail(&a);
  l.Insert(&a, &b);
  EXPECT_EQ(l.last, &b);
  l.AddAtTail(&d);
  EXPECT_EQ(Names(l), "abd");

  TEmbeddedListIterator<TLinked*> it(l);
  EXPECT_EQ(it.Current(), &a);
  EXPECT_EQ(it.PreInc(), &b);
  it.Insert(&c);
  EXPECT_EQ(Names(l), "abcd");
  EXPECT_EQ(l.last, &d);
  it.Restart();
  std::string walked;
  while (it.NotAtEnd()) walked += it.PostInc()->name;
  EXPECT_EQ(walked, "abcd");
}

TEST(TEmbeddedList, FlushWithDeletionDestroysThroughTheHeldType) {
  TDerived::destroyed = 0;
  TEmbeddedList<TLinked*, TDerived*> l;
  l.AddAtTail(new TDerived('x'));
  l.AddAtTail(new TDerived('y'));
  l.Flush(1);
  EXPECT_EQ(TDerived::destroyed, 2);
  EXPECT_TRUE(l.IsEmpty());
}

// A leaf type linked through its base's link, as signal leaves are linked
// through the tree node's sibling link.
struct TSibling {
  char name;
  TSibling* nextSibling = nullptr;
};
struct TLeaf : TSibling {};
}  // namespace

template <>
struct TEmbeddedLink<TLeaf*> {
  static TLeaf* GetNext(TLeaf* item) { return static_cast<TLeaf*>(item->nextSibling); }
  static void SetNext(TLeaf* item, TLeaf* next) { item->nextSibling = next; }
};

namespace {
TEST(TEmbeddedList, LinkWithAnotherName) {
  TLeaf a, b;
  a.name = 'a';
  b.name = 'b';
  TEmbeddedList<TLeaf*> l;
  l.AddAtTail(&b);
  l.AddAtHead(&a);
  EXPECT_EQ(a.nextSibling, &b);
  EXPECT_EQ(b.nextSibling, nullptr);
  TEmbeddedListIterator<TLeaf*> it(l);
  EXPECT_EQ(it.PreInc(), &b);
  EXPECT_EQ(it.PreInc(), nullptr);
}

TEST(RangeHelpers, Between) {
  const struct {
    int low, high, value;
    bool inside;
  } cases[] = {{0, 10, 0, true}, {0, 10, 10, true}, {0, 10, 5, true}, {0, 10, -1, false},
               {0, 10, 11, false}, {10, 5, 7, false}, {10, 5, 10, false}, {10, 5, 5, false}};
  for (const auto& c : cases) EXPECT_EQ(Between(c.low, c.high, c.value), c.inside) << c.value;
  EXPECT_TRUE(Between<long>(-5, 5, -5));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(Between(0.0, 1.0, nan));  // compares neither less nor greater
  EXPECT_FALSE(Between(0.0, 1.0, 1.0000001));
}

TEST(RangeHelpers, BoundTestsTheHighEndFirst) {
  const struct {
    int low, high, value, result;
    bool inside;
  } cases[] = {{0, 10, 5, 5, true},  {0, 10, -3, 0, false}, {0, 10, 12, 10, false},
               {0, 10, 0, 0, true},  {0, 10, 10, 10, true}, {10, 5, 7, 5, false},
               {10, 5, 3, 10, false}};
  for (const auto& c : cases) {
    int v = c.value;
    EXPECT_EQ(Bound(c.low, c.high, v), c.inside) << c.value;
    EXPECT_EQ(v, c.result) << c.value;
  }
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(Bound(0.0, 1.0, nan));
  EXPECT_TRUE(std::isnan(nan));
  double t = 7.5;
  EXPECT_FALSE(Bound(0.0, 5.0, t));
  EXPECT_EQ(t, 5.0);
}

TEST(RangeHelpers, Sequence) {
  int a = 4, b = 4;
  EXPECT_TRUE(Sequence(a, b));
  EXPECT_EQ(a, 4);
  int c = 9, d = 2;
  EXPECT_FALSE(Sequence(c, d));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(d, 9);
  EXPECT_TRUE(Sequence(c, d));
}

}  // namespace
