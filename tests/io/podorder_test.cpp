// The checks of a pod assignment and the pod-ordered signal list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/podorder.h"
#include "io/pods.h"
#include "iotest.h"

namespace {

class PodOrder : public iotest::TDiagramFixture {
 protected:
  TSigObjList ordered{true};
  PodOrder() { gActiveDiagram().podSignals = &ordered; }
  ~PodOrder() override {
    // The fillers belong to the list, the rows to the diagram.
    for (auto* e = ordered.head.next; e != &ordered.tail; e = e->next)
      if (std::string(e->item->name) == kFillerSignalName) delete e->item;
    ordered.flush(0);
  }
  TSignal* Add(const char* name, int msb, int lsb, const char* pods) {
    TSignal* s = AddSignal(name, {}, msb, lsb);
    SetPodMap(s, pods);
    return s;
  }
  // "name[high:low]" of each signal of the ordered list.
  std::vector<std::string> Ordered() {
    std::vector<std::string> out;
    for (auto* e = ordered.head.next; e != &ordered.tail; e = e->next)
      out.push_back(std::string(e->item->name) + "[" + std::to_string(e->item->GetIntMsb()) + ":" +
                    std::to_string(e->item->GetIntLsb()) + "]");
    return out;
  }
};

TEST_F(PodOrder, SizesMustMatchThePodMaps) {
  TSignal* wide = Add("W", 11, 0, "POD 0 [7:0] POD 1 [3:0]");
  Add("B", 0, 0, "POD 1 4");
  EXPECT_FALSE(CheckSignalsForSize());
  EXPECT_FALSE(IsSignalWrongSize("W"));
  SetPodMap(wide, "POD 0 [7:0]");
  EXPECT_TRUE(CheckSignalsForSize());
  EXPECT_TRUE(IsSignalWrongSize("W"));
  EXPECT_FALSE(IsSignalWrongSize("B"));
  EXPECT_FALSE(IsSignalWrongSize("NOSUCH"));
  SetPodMap(wide, "POD 0 [7:0] POD 1 [3:0]");
  // A signal without pods covers no bit.
  TSignal* none = Add("N", 0, 0, "");
  EXPECT_TRUE(CheckSignalsForSize());
  EXPECT_TRUE(IsSignalWrongSize("N"));
  // Spacers and clocks are not checked.
  none->Props.AddNoDup(kPodMapProperty, "POD 2 0");
  AddSignal("", {});
  AddClock("CLK", 1000);
  EXPECT_FALSE(CheckSignalsForSize());
}

TEST_F(PodOrder, SignalsInPodBitOrderWithFillersForTheGaps) {
  // W (bits 11..0) is split: its upper 8 bits on pod 0, the lower 4 on pod 1.
  Add("W", 11, 0, "POD 0 [7:0] POD 1 [3:0]");
  Add("C", 0, 0, "POD 3 5");
  Add("B", 0, 0, "POD 1 6");
  ArrangePodOrderedSignalsList();
  EXPECT_EQ(Ordered(), (std::vector<std::string>{
                           "W[11:0]",                   // pod 0 [7:0]
                           "W[11:0]",                   // pod 1 [3:0]
                           "$$FillerSignal[1:0]",       // pod 1 [5:4]
                           "B[0:0]",                    // pod 1 6
                           "$$FillerSignal[0:0]",       // pod 1 7
                           "$$FillerSignal[7:0]",       // pod 2
                           "$$FillerSignal[4:0]",       // pod 3 [4:0]
                           "C[0:0]",                    // pod 3 5; pod 3 is not filled up
                       }));
  // Built again, the old fillers go.
  ArrangePodOrderedSignalsList();
  EXPECT_EQ(Ordered().size(), 8u);
}

TEST_F(PodOrder, EntriesSortByPodThenMsb) {
  TPodWithSignalBitInfo a{0, 7, 0, nullptr, 11, 4};
  TPodWithSignalBitInfo b{1, 3, 0, nullptr, 3, 0};
  TPodWithSignalBitInfo c{1, 5, 4, nullptr, 0, 0};
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b < c);
  EXPECT_FALSE(c < b);
  EXPECT_FALSE(b < b);
  TPodWithSignalBitInfo* filler = AddFillerPodWithSignal(5, 2, 4);
  EXPECT_EQ(filler->pod, 4);
  EXPECT_EQ(filler->signalHigh, 3);
  EXPECT_EQ(filler->signal->GetIntMsb(), 3);
  EXPECT_STREQ(filler->signal->name, kFillerSignalName);
  delete filler->signal;
  delete filler;
}

}  // namespace
