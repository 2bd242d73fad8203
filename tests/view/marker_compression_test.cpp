// The time breaks of the drawing window come from the markers' own
// compression times.
#include <gtest/gtest.h>

#include "model/parameters/timemarker.h"
#include "view/compression.h"

namespace {

TEST(MarkerCompression, RescanTakesEachMarkersStretch) {
  TAttachableList markers;
  struct Case {
    double time, length;
  } cases[] = {{10, 5}, {-3, 4}, {40, 0}, {50, -2}, {60, 1}, {12, 8}};
  TTimeMarker* skipped = nullptr;
  for (const Case& c : cases) {
    auto* m = new TTimeMarker;
    m->Time = c.time;
    m->CompressTime = c.length;
    markers.addAtTail(m);
    skipped = m;
  }
  TCompressionList l;
  l.Rescan(markers, nullptr);
  // Before 0, no length and negative lengths compress nothing; overlapping
  // stretches merge.
  std::vector<std::pair<double, double>> got;
  for (const TCompressionListNode* n = l.First(); n; n = n->Next) got.emplace_back(n->Info->StartTime, n->Info->End());
  EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{10, 20}, {60, 61}}));
  l.Rescan(markers, skipped);
  EXPECT_DOUBLE_EQ(l.ComputeCompressedTimeBetween(0, 100), 6);
  markers.flush(1);
}

}  // namespace
