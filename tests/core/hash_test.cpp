#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/hashtable.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace hash_test {

namespace {

class TItem : public THashable {
 public:
  explicit TItem(const char* n) : key(n) {}
  const char* GetHashKey() const override { return key; }
  TMyString key;
};

std::vector<THashable*> Walk(const THashTable& table, const char* key) {
  std::vector<THashable*> found;
  for (THashIterator it(table, key); it.Current(); it.GoNext(key)) found.push_back(it.Item());
  return found;
}

TEST(Hash, ClassicBucketNumbers) {
  struct Case { const char* key; unsigned bucket; } cases[] = {
      {"", 254}, {"a", 231}, {"ab", 233}, {"CLK", 75}, {"\xE9" "a", 199}, {"\xE9", 78},
  };
  for (const Case& c : cases) EXPECT_EQ(THashTable::CalcHashNumber(c.key), c.bucket) << c.key;
  EXPECT_EQ(THashTable::CalcHashNumber(nullptr), 254u);
}

TEST(Hash, NewestFirstAndRemovalByKeyAndItem) {
  THashTable table;
  TItem first("first"), second("second");
  // A table that never held a node answers every question.
  EXPECT_EQ(table.MatchHashNode("K"), nullptr);
  EXPECT_EQ(Walk(table, nullptr), std::vector<THashable*>{});
  EXPECT_EQ(table.Remove(&first, "K"), 0);
  table.Flush();
  table.Add(&first, "K");
  table.Add(&second, "K");
  EXPECT_EQ(first.hashFlag, 1);
  EXPECT_EQ(Walk(table, "K"), (std::vector<THashable*>{&second, &first}));

  // Removing the first item takes its own node, not the newer one.
  EXPECT_EQ(table.Remove(&first, "K"), 1);
  EXPECT_EQ(first.hashFlag, 0);
  EXPECT_EQ(second.hashFlag, 1);
  EXPECT_EQ(Walk(table, "K"), (std::vector<THashable*>{&second}));
  EXPECT_EQ(table.Remove(&first, "K"), 0);
  EXPECT_EQ(table.Remove(&second, "other"), 0);
  EXPECT_EQ(second.hashFlag, 1);  // still held
  EXPECT_EQ(table.Remove(&second, "K"), 1);
  EXPECT_EQ(table.MatchHashNode("K"), nullptr);
}

TEST(Hash, NullOrEmptyKeysUseTheItemsOwnKey) {
  TItem a("alpha"), b("beta");  // outlive the table
  THashTable table;
  table.Add(&a, nullptr);
  table.Add(&b, "");
  ASSERT_NE(table.MatchHashNode("alpha"), nullptr);
  EXPECT_EQ(table.MatchHashNode("alpha")->item, &a);
  EXPECT_EQ(table.MatchHashNode("beta")->item, &b);
  EXPECT_EQ(table.MatchHashNode(""), nullptr);
  EXPECT_EQ(table.Remove(&a, nullptr), 1);
  EXPECT_EQ(table.MatchHashNode("alpha"), nullptr);
}

TEST(Hash, FlushReleasesEveryItem) {
  THashTable table;
  std::vector<std::unique_ptr<TItem>> items;
  for (int i = 0; i < 300; ++i) {
    items.push_back(std::make_unique<TItem>(("n" + std::to_string(i)).c_str()));
    table.Add(items.back().get(), nullptr);
  }
  // Removals first: the flush stops with the last node it counts.
  for (int i = 0; i < 300; i += 7) EXPECT_EQ(table.Remove(items[i].get(), nullptr), 1);
  table.Flush();
  for (const auto& item : items) {
    EXPECT_EQ(item->hashFlag, 0);
    EXPECT_EQ(table.MatchHashNode(item->key), nullptr);
  }
  // The grown table takes items again and lets them go again.
  for (int i = 295; i < 300; ++i) table.Add(items[i].get(), nullptr);
  EXPECT_EQ(table.MatchHashNode("n297")->item, items[297].get());
  table.Flush();
  for (int i = 295; i < 300; ++i) EXPECT_EQ(table.MatchHashNode(items[i]->key), nullptr);
}

TEST(Hash, ManyBusBitsAreAllFoundAndKeepTheirOrder) {
  // Names that share their length and both end characters: the classic
  // bucket number puts whole groups of them together.
  THashTable table;
  std::vector<std::unique_ptr<TItem>> items;
  for (int i = 0; i < 10000; ++i) {
    items.push_back(std::make_unique<TItem>(("top.u1.data[" + std::to_string(i) + "]").c_str()));
    table.Add(items.back().get(), nullptr);
  }
  TItem again("top.u1.data[7]");
  table.Add(&again, nullptr);  // a duplicate name, added last
  for (int i = 0; i < 10000; i += 997)
    EXPECT_EQ(table.MatchHashNode(items[i]->key)->item, items[i].get()) << i;
  EXPECT_EQ(Walk(table, "top.u1.data[7]"), (std::vector<THashable*>{&again, items[7].get()}));
  // A walk without a key visits the rest of the chain whatever the keys.
  THashIterator it(table, "top.u1.data[7]");
  int steps = 0;
  bool sawOlder = false;
  for (; it.Current(); it.GoNext(nullptr), ++steps) sawOlder |= it.Item() == items[7].get();
  EXPECT_TRUE(sawOlder);
  EXPECT_LT(steps, 50);
  EXPECT_EQ(table.Remove(items[7].get(), nullptr), 1);
  EXPECT_EQ(Walk(table, "top.u1.data[7]"), (std::vector<THashable*>{&again}));
  table.Flush();
}

TEST(IdHash, GeneratedIdentifiers) {
  TIdHash ids;
  int a, b, c;
  EXPECT_STREQ(ids.NewId(&a), "ID1");
  EXPECT_STREQ(ids.NewId(&b), "ID2");
  EXPECT_STREQ(ids.NewId(&c), "ID3");
  EXPECT_STREQ(ids.NewId(&a), "ID1");
  EXPECT_STREQ(ids.GetId(&b), "ID2");
  EXPECT_EQ(ids.GetPtr("ID3"), &c);
  ids.Reset();
  EXPECT_EQ(ids.GetPtr("ID3"), nullptr);
  EXPECT_STREQ(ids.NewId(&c), "ID1");
  // A null object gets an identifier but no reverse entry.
  EXPECT_STREQ(ids.NewId(nullptr), "ID2");
  EXPECT_EQ(ids.GetPtr("ID2"), nullptr);
  EXPECT_EQ(ids.GetIdIfExists(nullptr), nullptr);
}

TEST(IdHash, RecordedIdentifiers) {
  TIdHash ids;
  int p, q;
  ids.NewId("ID7", &p);
  EXPECT_EQ(ids.GetPtr("ID7"), &p);
  EXPECT_STREQ(ids.GetId(&p), "ID7");
  EXPECT_STREQ(ids.NewId(&q), "ID1");  // the counter was not touched
  // Generated numbers skip identifiers that a file already gave out.
  ids.NewId("ID2", &p);
  int r;
  EXPECT_STREQ(ids.NewId(&r), "ID3");
  // p now has ID2 only: ID7 no longer names it.
  EXPECT_STREQ(ids.GetId(&p), "ID2");
  EXPECT_EQ(ids.GetPtr("ID7"), nullptr);
  // Giving ID1 to p takes it from q.
  ids.NewId("ID1", &p);
  EXPECT_EQ(ids.GetIdIfExists(&q), nullptr);
  EXPECT_EQ(ids.GetPtr("ID1"), &p);
}

TEST(IdHash, LookupsOfUnknownEntriesChangeNothing) {
  TIdHash ids;
  int known, unknown;
  ids.NewId(&known);
  EXPECT_EQ(ids.GetIdIfExists(&unknown), nullptr);
  EXPECT_STREQ(ids.GetId(&unknown), "0");
  EXPECT_EQ(ids.GetIdIfExists(&unknown), nullptr);  // GetId left nothing behind
  EXPECT_EQ(ids.GetPtr("ID9"), nullptr);
  EXPECT_EQ(ids.GetPtr(nullptr), nullptr);
  std::ostringstream dump;
  ids.Dump(dump);
  EXPECT_EQ(dump.str().find("ID9"), std::string::npos);
  EXPECT_STREQ(ids.NewId(&unknown), "ID2");
}

TEST(IdHash, DumpAndTheGlobalMap) {
  TIdHash ids;
  int a;
  ids.NewId("ID5", &a);
  std::ostringstream dump;
  ids.Dump(dump);
  std::string rule(32, ':');
  std::string addr = std::to_string(reinterpret_cast<std::intptr_t>(&a));
  EXPECT_EQ(dump.str(), "ID to Ptr hash" + rule + "\nkey[0]=ID5\nPtr to ID hash" + rule +
                            "\nkey[0]=" + addr + "\n");

  ASSERT_NE(gIdHash, nullptr);
  gIdHash->Reset();
  EXPECT_STREQ(gIdHash->NewId(&a), "ID1");
  gIdHash->Reset();
  IIdHash* fresh = NewIdHash();
  EXPECT_STREQ(fresh->NewId(&a), "ID1");
  delete static_cast<TIdHash*>(fresh);
}

}  // namespace
}  // namespace hash_test
