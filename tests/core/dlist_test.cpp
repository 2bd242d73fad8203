#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/pool.h"

namespace {

// An item that records its destruction.
struct TItem {
  explicit TItem(std::string n, std::vector<std::string>* log = nullptr) : name(std::move(n)), deaths(log) {}
  ~TItem() {
    if (deaths) deaths->push_back(name);
  }
  std::string name;
  std::vector<std::string>* deaths;
};

template <class T>
std::vector<T> Items(const DList<T>& l) {
  std::vector<T> v;
  for (const DListElement<T>* e = l.head.next; e != &l.tail; e = e->next) v.push_back(e->item);
  return v;
}

// The links of the list agree in both directions and the sentinels hold zero.
template <class T>
void ExpectConsistent(const DList<T>& l) {
  EXPECT_EQ(l.head.prev, &l.head);
  EXPECT_EQ(l.tail.next, &l.tail);
  EXPECT_EQ(l.head.item, T());
  EXPECT_EQ(l.tail.item, T());
  for (const DListElement<T>* e = &l.head; e != &l.tail; e = e->next) EXPECT_EQ(e->next->prev, e);
}

TEST(DList, NewListIsEmpty) {
  DList<TItem*> l;
  TItem a("a");
  EXPECT_EQ(l.getItemsInContainer(), 0);
  EXPECT_EQ(l.getPos(&a), -1);
  EXPECT_EQ(l.getPos(nullptr), -1);  // the tail's zero item is no position
  EXPECT_EQ(l.firstThat([](TItem*, void*) { return 1; }, nullptr), nullptr);
  EXPECT_EQ(l.hasMoreThanOneMember(), 0);
  EXPECT_EQ(l.hasOneMember(), 0);
  EXPECT_EQ(l.findPred(&a), &l.head);
  ExpectConsistent(l);
}

TEST(DList, AddDetachAndPositions) {
  TItem a("a"), b("b"), c("c");
  DList<TItem*> l;
  l.addAtTail(&a);
  l.addAtTail(&b);
  l.addAtTail(&a);
  l.addAtHead(&c);
  EXPECT_EQ(Items(l), (std::vector<TItem*>{&c, &a, &b, &a}));
  EXPECT_EQ(l.getItemsInContainer(), 4);
  EXPECT_EQ(l.getPos(&a), 1);
  EXPECT_EQ(l.findPred(&b)->item, &a);
  EXPECT_EQ(l.tail.item, nullptr);  // the search key is not left in the tail

  // Only the first element holding the item goes.
  l.detach(&a, 0);
  EXPECT_EQ(Items(l), (std::vector<TItem*>{&c, &b, &a}));
  EXPECT_EQ(l.getPos(&a), 2);

  // An absent item changes nothing, whatever the flag.
  TItem absent("x");
  l.detach(&absent, 1);
  l.detach(&absent, 0);
  EXPECT_EQ(Items(l), (std::vector<TItem*>{&c, &b, &a}));
  ExpectConsistent(l);
}

TEST(DList, NoDupInsertion) {
  TItem a("a"), b("b");
  DList<TItem*> l;
  EXPECT_EQ(l.AddAtTailNoDup(&a), 1);
  EXPECT_EQ(l.AddAtTailNoDup(&a), 0);
  EXPECT_EQ(l.AddAtHeadNoDup(&a), 0);
  EXPECT_EQ(l.AddAtHeadNoDup(&b), 1);
  EXPECT_EQ(Items(l), (std::vector<TItem*>{&b, &a}));
}

TEST(DList, MemberQueries) {
  TItem a("a"), b("b");
  DList<TItem*> l;
  l.addAtTail(&a);
  EXPECT_EQ(l.hasOneMember(), 1);
  EXPECT_EQ(l.hasMoreThanOneMember(), 0);
  l.addAtTail(&b);
  EXPECT_EQ(l.hasOneMember(), 0);
  EXPECT_EQ(l.hasMoreThanOneMember(), 1);
  l.addAtTail(&a);  // first and last hold the same item
  EXPECT_EQ(l.hasMoreThanOneMember(), 0);
}

TEST(DList, DetachFirstAndLastOnAnEmptyListChangeNothing) {
  const int inUse = gDListElementPool.GetSlotsInUse();
  DList<TItem*> l;
  for (int i = 0; i < 3; ++i) {
    l.detachFirst(0);
    l.detachLast(1);
  }
  ExpectConsistent(l);
  EXPECT_EQ(gDListElementPool.GetSlotsInUse(), inUse);
  // The list and the pool still work.
  TItem a("a"), b("b");
  l.addAtTail(&a);
  l.addAtTail(&b);
  EXPECT_EQ(Items(l), (std::vector<TItem*>{&a, &b}));
  l.detachLast(0);
  l.detachFirst(0);
  EXPECT_EQ(l.getItemsInContainer(), 0);
  l.detachLast(0);
  ExpectConsistent(l);
  EXPECT_EQ(gDListElementPool.GetSlotsInUse(), inUse);
}

TEST(DList, DeleteFlagDeletesItemsOnceFirstToLast) {
  std::vector<std::string> deaths;
  {
    DList<TItem*> l;
    l.addAtTail(new TItem("a", &deaths));
    l.addAtTail(nullptr);  // null items are skipped
    l.addAtTail(new TItem("b", &deaths));
    l.addAtTail(new TItem("c", &deaths));
    l.addAtTail(new TItem("d", &deaths));
    l.detachFirst(1);
    l.detachLast(1);
    EXPECT_EQ(deaths, (std::vector<std::string>{"a", "d"}));
    l.flush(1);
    EXPECT_EQ(deaths, (std::vector<std::string>{"a", "d", "b", "c"}));
    ExpectConsistent(l);

    TItem kept("kept", &deaths);
    l.addAtTail(&kept);
    l.flush(0);  // items survive a flush without the flag
    EXPECT_EQ(deaths.size(), 4u);
    EXPECT_EQ(l.getItemsInContainer(), 0);
  }
  EXPECT_EQ(deaths.back(), "kept");
}

// An item whose destructor takes itself out of the list it is in.
struct TSelfDetaching {
  DList<TSelfDetaching*>* owner;
  ~TSelfDetaching() { owner->detach(this, 0); }
};

TEST(DList, FlushWithDeletionToleratesItemsThatTouchTheList) {
  DList<TSelfDetaching*> l;
  for (int i = 0; i < 4; ++i) l.addAtTail(new TSelfDetaching{&l});
  l.flush(1);
  EXPECT_EQ(l.getItemsInContainer(), 0);
  ExpectConsistent(l);
}

TEST(DList, PlainPointerItemsAreReleased) {
  DList<char*> strings;
  strings.addAtTail(new char[8]);
  strings.addAtTail(new char[16]);
  strings.flush(1);  // LeakSanitizer reports the blocks if they are not released
  DList<long double*> numbers;
  numbers.addAtTail(new long double(2.5));
  numbers.detach(numbers.head.next->item, 1);
  EXPECT_EQ(numbers.getItemsInContainer(), 0);
}

TEST(DList, DestructionReleasesNodesAndKeepsItems) {
  const int inUse = gDListElementPool.GetSlotsInUse();
  std::vector<std::string> deaths;
  TItem a("a", &deaths);
  {
    DList<TItem*> l;
    for (int i = 0; i < 1000; ++i) l.addAtTail(&a);
  }
  EXPECT_TRUE(deaths.empty());
  EXPECT_EQ(gDListElementPool.GetSlotsInUse(), inUse);
}

TEST(DList, DoubleItems) {
  DList<double> l;
  l.addAtTail(1.5);
  EXPECT_EQ(l.findPred(1.5), &l.head);
  EXPECT_EQ(l.findPred(2.5), l.head.next);
  // A NaN equals nothing, not even itself: the search still ends.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(l.findPred(nan), l.head.next);
  l.addAtTail(nan);
  EXPECT_EQ(l.findPred(nan), l.tail.prev);
  EXPECT_EQ(l.getPos(nan), -1);
  l.detach(nan, 0);  // finds nothing to remove
  EXPECT_EQ(l.getItemsInContainer(), 2);
  EXPECT_EQ(l.tail.item, 0.0);
  EXPECT_EQ(l.getPos(-0.0), -1);
  l.addAtHead(0.0);
  EXPECT_EQ(l.getPos(-0.0), 0);  // numeric equality
  EXPECT_EQ(l.AddAtTailNoDup(1.5), 0);
}

TEST(DList, FirstThat) {
  TItem a("a"), b("b"), c("b");
  DList<TItem*> l;
  l.addAtTail(&a);
  l.addAtTail(&b);
  l.addAtTail(&c);
  std::string wanted = "b";
  auto byName = [](TItem* item, void* arg) { return item->name == *static_cast<std::string*>(arg) ? 1 : 0; };
  EXPECT_EQ(l.firstThat(byName, &wanted), &b);
  wanted = "z";
  EXPECT_EQ(l.firstThat(byName, &wanted), nullptr);
  EXPECT_EQ(l.getItemsInContainer(), 3);
  int (*plain)(TItem*, void*) = [](TItem* item, void*) { return item->name == "a" ? 1 : 0; };
  EXPECT_EQ(l.firstThat(plain, nullptr), &a);
}

TEST(DList, CopyAndTransfer) {
  std::vector<std::string> deaths;
  TItem c("c");
  DList<TItem*> source, target;
  TItem* a = new TItem("a", &deaths);
  TItem* b = new TItem("b", &deaths);
  source.addAtTail(a);
  source.addAtTail(b);
  target.addAtTail(&c);

  target.copyList(source);
  EXPECT_EQ(Items(target), (std::vector<TItem*>{&c, a, b}));
  EXPECT_EQ(Items(source), (std::vector<TItem*>{a, b}));

  // Copying a list onto itself doubles it and ends.
  source.copyList(source);
  EXPECT_EQ(Items(source), (std::vector<TItem*>{a, b, a, b}));
  source.detachLast(0);
  source.detachLast(0);

  DList<TItem*> moved;
  moved.addAtTail(&c);
  const int inUse = gDListElementPool.GetSlotsInUse();
  source.transferTo(moved);
  EXPECT_EQ(gDListElementPool.GetSlotsInUse(), inUse);  // nodes move, none is made
  EXPECT_EQ(Items(moved), (std::vector<TItem*>{&c, a, b}));
  EXPECT_EQ(source.getItemsInContainer(), 0);
  ExpectConsistent(source);
  ExpectConsistent(moved);
  source.transferTo(moved);  // an empty source changes nothing
  EXPECT_EQ(moved.getItemsInContainer(), 3);
  moved.transferTo(moved);
  EXPECT_EQ(moved.getItemsInContainer(), 3);

  // The copies share the objects: deleting through one list leaves the
  // other pointing at them, so only one of them may own the items.
  moved.detach(&c, 0);
  moved.flush(1);
  EXPECT_EQ(deaths, (std::vector<std::string>{"a", "b"}));
  target.flush(0);
}

}  // namespace

namespace {

// Every operation that links or unlinks an element, the list's own and its
// cursors', changes the count; walks, searches and no-ops do not.
TEST(DList, ChangesCountEveryLinkMadeOrBroken) {
  TItem a("a"), b("b"), c("c");
  DList<TItem*> l, other;
  const struct {
    const char* what;
    bool changes;
    std::function<void()> step;
  } steps[] = {
      {"addAtTail", true, [&] { l.addAtTail(&a); }},
      {"addAtHead", true, [&] { l.addAtHead(&b); }},
      {"AddAtTailNoDup of a held item", false, [&] { l.AddAtTailNoDup(&a); }},
      {"AddAtHeadNoDup", true, [&] { l.AddAtHeadNoDup(&c); }},
      {"count, position, search", false,
       [&] {
         (void)l.getItemsInContainer();
         (void)l.getPos(&a);
         (void)l.FindPredPlain(&b);
         (void)l.hasOneMember();
       }},
      {"detach of an absent item", false, [&] { other.detach(&a); }},
      {"detach", true, [&] { l.detach(&b); }},
      {"cursor remove and reattach", true,
       [&] {
         DListIterator<TItem*> it(l);
         const std::uint64_t linked = l.Changes();
         it.remove();
         const std::uint64_t removed = l.Changes();
         EXPECT_NE(removed, linked);
         it.remove();  // already unlinked: nothing
         EXPECT_EQ(l.Changes(), removed);
         it.reattach();
         EXPECT_NE(l.Changes(), removed);
       }},
      {"detachLast", true, [&] { l.detachLast(); }},
      {"copyList", true, [&] { other.copyList(l); }},
      {"transferTo", true, [&] { l.transferTo(other); }},
      {"detachFirst on an empty list", false, [&] { l.detachFirst(); }},
      {"flush of an empty list", false, [&] { l.flush(); }},
  };
  for (const auto& s : steps) {
    const std::uint64_t before = l.Changes() + other.Changes();
    s.step();
    EXPECT_EQ(l.Changes() + other.Changes() != before, s.changes) << s.what;
  }
  const std::uint64_t held = other.Changes();
  other.flush();
  EXPECT_NE(other.Changes(), held);
  ExpectConsistent(l);
  ExpectConsistent(other);
}

}  // namespace
