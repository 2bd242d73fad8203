// The edge walk across signals: modes, ties and the end of the walk.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/signals/edgewalk.h"
#include "model/signals/siglist.h"
#include "signal_testhost.h"

namespace {

// Steps through the edges of several rows in time order and compares the whole walk as one line of
// text. StartGetNextEdgeAfter prepares one set of marks for the rows, GetNextEdge advances them
// and returns the next time, and EndGetNextEdge has to close the walk. The time returned is passed
// into the next call, and the mode decides which time of an uncertain edge counts.
class EdgeWalk : public RowTest {
 protected:
  void TearDown() override {
    rows.Flush(false);
    RowTest::TearDown();
  }
  TSignal* Make(const char* name) {
    TSignal* s = host.Keep(new TSignal(name, '0'));
    rows.Add(s, true);
    return s;
  }
  // The whole walk from t as "row:time[m|M]" items (m a minimum, M a
  // maximum of mode 4).
  std::string Walk(double t, int mode) {
    TEdgeWalkMarks marks = StartGetNextEdgeAfter(rows, t, mode);
    std::ostringstream out;
    // The bound turns a walk that never ends into a failed comparison instead of a hang.
    for (int guard = 0; guard < 100; ++guard) {
      TSigObjIterator row;
      TEventIterator edge;
      int isMin = -1;
      // Passing the same t again must not repeat an edge; at a tie the marks tell which rows are
      // done.
      t = GetNextEdge(rows, t, marks, row, edge, isMin);
      if (t == kNoMoreEdges) break;
      if (out.tellp() > 0) out << ' ';
      out << static_cast<const char*>(row.Current()->name) << ':' << t;
      if (mode == kEdgeAtBoth) out << (isMin ? 'm' : 'M');
    }
    EndGetNextEdge(rows, marks);
    return out.str();
  }

  TSigObjList rows{false};
};

TEST_F(EdgeWalk, ModesAndTies) {
  TSignal* a = Make("a");
  a->AddSingleBitEvent('0', 10);
  // The window counts as 20, 25 or 30 depending on the mode, which puts it before or after b's
  // edge at 22.
  a->AddBigEvent('1', 20, 30, nullptr);
  TSignal* b = Make("b");
  b->AddSingleBitEvent('1', 10);
  b->AddBigEvent('0', 22, 22, nullptr);
  Make("empty");

  struct TCase {
    double from;
    int mode;
    const char* walk;
  };
  const TCase cases[] = {
      {0, kEdgeAtMin, "a:10 b:10 a:20 b:22"},  // ties: the earlier row first
      {0, kEdgeAtMid, "a:10 b:10 b:22 a:25"},
      {0, kEdgeAtMax, "a:10 b:10 b:22 a:30"},
      {0, kEdgeAtBoth, "a:10m b:10m a:20m b:22m a:30M"},  // a window twice, a point once
      {0, 7, "a:10 b:10 a:20 b:22"},                       // unknown modes count the minimum
      {15, kEdgeAtMin, "a:20 b:22"},
      {40, kEdgeAtMin, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.from, c.mode), c.walk) << "from " << c.from << " mode " << c.mode;
}

TEST_F(EdgeWalk, NothingLeftEndsOnTheLastRow) {
  TSignal* a = Make("a");
  a->AddSingleBitEvent('0', 10);
  TSignal* last = Make("last");
  TEdgeWalkMarks marks = StartGetNextEdgeAfter(rows, 50, kEdgeAtMin);
  TSigObjIterator row;
  TEventIterator edge;
  int isMin = 0;
  EXPECT_EQ(GetNextEdge(rows, 50, marks, row, edge, isMin), kNoMoreEdges);
  // The row is set even though "last" has no edges.
  EXPECT_EQ(row.Current(), last);
  EndGetNextEdge(rows, marks);
  EXPECT_TRUE(marks.empty());
}

TEST_F(EdgeWalk, ExportedRowSteps) {
  TSignal* spacer = Make("");
  TSignal* hidden = Make("noexport");
  hidden->NoExport = true;
  TSignal* third = Make("third");
  (void)spacer;
  TSigObjIterator it(rows);
  // The iterator starts on the unnamed first row, and one step passes over the row marked
  // NoExport.
  EXPECT_EQ(it.GoNextValidEx(), third);
}

}  // namespace
