// Time breaks: compaction and the arithmetic across breaks.
#include <gtest/gtest.h>

#include "view/compression.h"

namespace {

// Walks the chain from First() and copies out start and End(), so one vector comparison checks
// count, order and extent. Breaks are added as start and length but compared as start and end.
std::vector<std::pair<double, double>> Breaks(const TCompressionList& l) {
  std::vector<std::pair<double, double>> r;
  for (const TCompressionListNode* n = l.First(); n; n = n->Next)
    r.emplace_back(n->Info->StartTime, n->Info->End());
  return r;
}

TEST(CompressionList, AddIgnoresEmptyAndNegativeBreaksAndKeepsStartOrder) {
  TCompressionList l;
  // A length of 0 or a start before 0 leaves no node. The other three arrive out of order and must
  // be sorted by the adding itself, as CompactList is not called here.
  l.AddCompression(50, 0);
  l.AddCompression(-1, 10);
  l.AddCompression(30, 5);
  l.AddCompression(10, 5);
  l.AddCompression(20, 5);
  EXPECT_EQ(Breaks(l), (std::vector<std::pair<double, double>>{{10, 15}, {20, 25}, {30, 35}}));
}

TEST(CompressionList, CompactMergesTouchingOverlappingAndNested) {
  struct {
    std::vector<std::pair<double, double>> in;  // start, length
    std::vector<std::pair<double, double>> out;  // start, end
  } cases[] = {
      {{{10, 10}, {20, 10}}, {{10, 30}}},            // touching
      {{{10, 30}, {15, 10}}, {{10, 40}}},            // nested
      {{{10, 10}, {10, 25}}, {{10, 35}}},            // same start
      {{{10, 5}, {12, 10}, {40, 5}}, {{10, 22}, {40, 45}}},
      {{{10, 5}, {16, 5}}, {{10, 15}, {16, 21}}},    // apart
  };
  for (const auto& c : cases) {
    TCompressionList l;
    for (auto [s, len] : c.in) l.AddCompression(s, len);
    l.CompactList();
    EXPECT_EQ(Breaks(l), c.out);
  }
}

TEST(CompressionList, ContainingAndRangeQueries) {
  TCompressionList l;
  l.AddCompression(10, 10);
  // The flag decides whether the break's end point counts: 20 is the end of [10, 20], while 15
  // lies inside and needs no flag.
  EXPECT_NE(l.GetCompressionContaining(20, true), nullptr);
  EXPECT_EQ(l.GetCompressionContaining(20, false), nullptr);
  EXPECT_NE(l.GetCompressionContaining(15, false), nullptr);
  // A break starting exactly at the given time still counts. From 11 there is none, although 11
  // lies inside the break.
  EXPECT_EQ(l.GetFirstCompressionAfterTime(10)->StartTime, 10);
  EXPECT_EQ(l.GetFirstCompressionAfterTime(11), nullptr);

  TCompressionList one;
  one.AddCompression(100, 100);
  EXPECT_TRUE(one.IsRangeCompressed(120, 180));
  // The whole range must lie in the break [100, 200]; 120 to 220 sticks out by 20.
  EXPECT_FALSE(one.IsRangeCompressed(120, 220));
  EXPECT_FALSE(TCompressionList().IsRangeCompressed(120, 180));
}

TEST(CompressionList, CompressedTimeAndAbsoluteAddAcrossOneBreak) {
  TCompressionList l;
  l.AddCompression(100, 100);
  // The result is the overlap with [100, 200], whichever time comes first: 150 to 250 shares 50
  // with it.
  struct {
    double t1, t2, compressed;
  } between[] = {{0, 250, 100}, {250, 0, 100}, {150, 180, 30}, {150, 250, 50}, {50, 150, 50}, {0, 50, 0}};
  for (const auto& c : between)
    EXPECT_DOUBLE_EQ(l.ComputeCompressedTimeBetween(c.t1, c.t2), c.compressed) << c.t1 << ".." << c.t2;
  // The distance counts displayed time only. From 0, 150 uses 100 up to the break and 50 after it,
  // giving 250. A start inside the break counts from its end going forward (200 + 10) and from its
  // start going back (100 - 10).
  struct {
    double t, d, result;
  } adds[] = {{0, 150, 250}, {0, 100, 100}, {150, 10, 210}, {250, -100, 50}, {150, -10, 90}, {0, 50, 50}};
  for (const auto& c : adds) EXPECT_DOUBLE_EQ(l.AbsoluteAdd(c.t, c.d), c.result) << c.t << " + " << c.d;
  EXPECT_DOUBLE_EQ(TCompressionList().AbsoluteAdd(7, 5), 12);
}

TEST(CompressionList, AbsoluteAddSkipsSeveralBreaksReachedOneAfterAnother) {
  TCompressionList l;
  l.AddCompression(10, 10);   // [10, 20]
  l.AddCompression(25, 100);  // [25, 125]
  l.CompactList();
  // 30 displayed units from 0: 10 before the first break, 5 between the
  // breaks, 15 after the second.
  EXPECT_DOUBLE_EQ(l.AbsoluteAdd(0, 30), 140);
  // The hidden time is 10 + 100, which leaves the 30 displayed units of 140. Going back uses the
  // same 15, 5 and 10 in reverse.
  EXPECT_DOUBLE_EQ(l.ComputeCompressedTimeBetween(0, 140), 110);
  EXPECT_DOUBLE_EQ(l.AbsoluteAdd(140, -30), 0);
}

}  // namespace
