// Pods: their text form, pod lists, the usage map of a diagram and the
// mapping of signals onto free pod bits.
#include <gtest/gtest.h>

#include <string>

#include "io/pods.h"
#include "iotest.h"

namespace {

std::string Text(const TPodList& list) { return GetPodStringFromList(list); }

// The setters are checked through the text, since each must rebuild it: a range of one bit is
// written as a bare bit, a wider one in brackets. From "POD 3 5", raising the MSB to 6 gives
// "[6:5]", and raising the LSB to 6 as well brings the bare form back.
TEST(Pod, TextAndNumbersStayInStep) {
  EXPECT_STREQ(TPod().GetString(), "POD 0 0");
  TPod single(3, 5, 5);
  EXPECT_STREQ(single.GetString(), "POD 3 5");
  EXPECT_STREQ(TPod(3, 7, 4).GetString(), "POD 3 [7:4]");
  EXPECT_STREQ(TPod(-1, 2, -3).GetString(), "POD -1 [2:-3]");
  single.SetBitMSB(6);
  EXPECT_STREQ(single.GetString(), "POD 3 [6:5]");
  single.SetPodNumber(12);
  single.SetBitLSB(6);
  EXPECT_STREQ(single.GetString(), "POD 12 6");
  TPod copy(single);
  EXPECT_STREQ(copy.GetString(), "POD 12 6");
  copy = TPod(1, 7, 0);
  EXPECT_EQ(copy.GetWidth(), 8);
  EXPECT_STREQ(copy.GetString(), "POD 1 [7:0]");
}

TEST(Pod, ParsesItsText) {
  struct Case {
    const char* text;
    bool ok;
    int pod, msb, lsb;
  };
  // Failures keep the numbers the pod had (here 9, 9, 9).
  const Case cases[] = {
      {"POD 2 [6:1]", true, 2, 6, 1},
      {"POD 4 3", true, 4, 3, 3},
      {"pin 4 3", true, 4, 3, 3},  // the first word is not looked at
      {"POD 1 [ 7 : 0 ]", true, 1, 7, 0},
      {"POD x y", true, 0, 0, 0},  // no digits read as 0
      {"POD", false, 9, 9, 9},
      {"POD 4", false, 9, 9, 9},
      {"POD 4 [7]", false, 9, 9, 9},  // a bracket without its ":"
      {"", false, 9, 9, 9},
  };
  // A new pod for each case keeps one parse from showing through in the next, and its nines tell a
  // refused text from one that was read as zeros.
  for (const Case& c : cases) {
    TPod pod(9, 9, 9);
    EXPECT_EQ(pod.SetString(c.text), c.ok) << c.text;
    EXPECT_EQ(pod.GetPodNumber(), c.pod) << c.text;
    EXPECT_EQ(pod.GetBitMSB(), c.msb) << c.text;
    EXPECT_EQ(pod.GetBitLSB(), c.lsb) << c.text;
  }
  // A text longer than a pod takes is no pod text.
  TPod pod(9, 9, 9);
  // The front of this text would parse as pod 1 bit 2, so only its length can make it fail.
  pod.SetString(("POD 1 2" + std::string(100, ' ')).c_str());
  EXPECT_EQ(pod.GetPodNumber(), 9);
  EXPECT_STREQ(pod.GetString(), "POD 9 9");
  EXPECT_EQ(TPod("no blank").GetPodNumber(), 0);
}

TEST(PodList, TextRoundTrip) {
  struct Case {
    const char* text;
    bool ok;
    const char* back;
    int count;
  };
  // A failing text still leaves the pods read before the bad one in the list, so ok and count are
  // separate: "POD 1 [7:0] POD 2" fails with one pod kept, while a text in which no pod is found
  // succeeds with none.
  const Case cases[] = {
      {"POD 0 [7:0] POD 1 [3:0]", true, "POD 0 [7:0] POD 1 [3:0]", 2},
      {"", true, "", 0},
      {"POD 1", false, "", 0},
      {"POD 1 [7:0] POD 2", false, "POD 1 [7:0]", 1},
      {"POD 3 [7:4]POD 4 2", true, "POD 3 [7:4] POD 4 2", 2},  // no "]" needed
      {"POD 0 [7:1 POD 1 0", true, "POD 0 [7:1] POD 1 0", 2},
      {"pod 1 2", true, "", 0},  // upper case only
  };
  for (const Case& c : cases) {
    TOwnedPodList list;
    EXPECT_EQ(list.Set(c.text), c.ok) << c.text;
    EXPECT_EQ(Text(list), c.back) << c.text;
    EXPECT_EQ(list.getItemsInContainer(), c.count) << c.text;
  }
  // A null text leaves the list as it was.
  TOwnedPodList list("POD 5 5");
  EXPECT_FALSE(SetPodStringToList(list, nullptr));
  EXPECT_EQ(Text(list), "POD 5 5");
  EXPECT_TRUE(IsInPodList(list, TPod(5, 5, 5)));
  // Membership compares the whole range, not the bits covered: [6:5] includes bit 5 but is not the
  // listed pod.
  EXPECT_FALSE(IsInPodList(list, TPod(5, 6, 5)));
  // Seven characters and the terminating null, an exact fit for "POD 5 5".
  char small[8];
  GetPodStringFromList(list, small, sizeof small);
  EXPECT_STREQ(small, "POD 5 5");
  GetPodStringFromList(list, small, 4);
  EXPECT_STREQ(small, "POD") << "cut at the buffer's size";
  EXPECT_EQ(PodBitCount("POD 0 [7:0] POD 1 [3:0]"), 12);
  EXPECT_EQ(PodBitCount(""), 0);
}

TEST(PodUsageMap, PositionsAndWidths) {
  TPodUsageMap map;
  int pod;
  int bit;
  // The searches return true when the map is full, so false means that a free position was found,
  // here the starting one.
  EXPECT_FALSE(map.MoveToNextEmptyPosition());
  map.GetCurrPosition(pod, bit);
  // Pod and bit are folded into one number to compare both at once; bits end at 7, so pod 4 bit 2
  // can only be 42.
  EXPECT_EQ(pod * 10 + bit, 0);
  EXPECT_EQ(map.GetCurrWidth(), 8);
  map.MoveTo(0, 5);
  // The width counts the free bits from the position up to the end of the pod: 5, 6 and 7.
  EXPECT_EQ(map.GetCurrWidth(), 3);
  map.MoveTo(30, 0);
  map.MoveTo(0, 8);
  map.MoveTo(-1, 0);
  map.GetCurrPosition(pod, bit);
  EXPECT_EQ(pod * 10 + bit, 5) << "positions outside the map are refused";
  map.MoveTo(29, 7);
  map.MoveToNext();
  map.GetCurrPosition(pod, bit);
  EXPECT_EQ(pod * 10 + bit, 0) << "the order wraps after pod 29 bit 7";
  map.MoveTo(0, 6);
  // Counts one use of the current bit and stays there. Bit 6 is now taken, which leaves bits 3, 4
  // and 5 free from bit 3.
  map.IncrementPosition();
  map.MoveTo(0, 3);
  EXPECT_EQ(map.GetCurrWidth(), 3) << "up to the used bit 6";
  map.MoveTo(0, 6);
  EXPECT_EQ(map.GetCurrWidth(), 0);
  EXPECT_FALSE(map.AreDuplicates());
  // A second use of the same bit is what makes a duplicate; the first alone was none.
  map.IncrementPosition();
  EXPECT_TRUE(map.AreDuplicates());

  // Full: every search says so and leaves the position.
  TPodUsageMap full;
  // 30 pods of 8 bits make 240 positions, each used once.
  for (int i = 0; i < 240; ++i) {
    full.IncrementPosition();
    full.MoveToNext();
  }
  full.MoveTo(4, 2);
  EXPECT_TRUE(full.MoveToNextEmptyPosition());
  EXPECT_TRUE(full.MoveToFirstEmptyPosition());
  full.GetCurrPosition(pod, bit);
  EXPECT_EQ(pod * 10 + bit, 42);
}

// The mapping functions take no signals but work on the rows of the fixture's diagram, so the
// order of the Add calls is the order in which bits are handed out.
class PodMapping : public iotest::TDiagramFixture {
 protected:
  // Without pods the signal is left unmapped, a candidate for MapEmptySignalsToPods.
  TSignal* Add(const char* name, int bits, const char* pods = nullptr) {
    TSignal* s = AddSignal(name, {}, bits > 1 ? bits - 1 : 0, 0);
    if (pods) SetPodMap(s, pods);
    return s;
  }
  static std::string Map(TSignalObj* s) { return GetPodMap(s); }
};

TEST_F(PodMapping, UnmappedSignalsTakeTheFreeBitsInRowOrder) {
  TSignal* wide = Add("W", 12);
  TSignal* one = Add("ONE", 1);
  TSignal* kept = Add("K", 2, "POD 1 [6:5]");
  TClock* clock = AddClock("CLK", 10000);
  TSignal* spacer = Add("", 1);
  TSignal* hidden = Add("H", 4);
  hidden->Hidden = true;
  TSignal* byte = Add("B", 8);
  EXPECT_FALSE(MapEmptySignalsToPods(0, 0));
  EXPECT_EQ(Map(wide), "POD 0 [7:0] POD 1 [3:0]");
  EXPECT_EQ(Map(one), "POD 1 4");
  EXPECT_EQ(Map(kept), "POD 1 [6:5]") << "a mapped signal keeps its map";
  // K holds bits 6 and 5 of pod 1, so the four bits of H are split: bit 7 there, then three in pod
  // 2.
  EXPECT_EQ(Map(hidden), "POD 1 7 POD 2 [2:0]") << "hidden rows are mapped, around used bits";
  EXPECT_EQ(Map(byte), "POD 2 [7:3] POD 3 [2:0]");
  EXPECT_EQ(Map(clock), "");
  EXPECT_EQ(Map(spacer), "");
  EXPECT_FALSE(CheckMapForDuplicate());

  // From a chosen position; with overwrite every plain signal is mapped anew.
  TSignal* late = Add("L", 3);
  EXPECT_FALSE(MapEmptySignalsToPods(10, 6));
  // The search starts at the given position, not at the first free bit, which is pod 3 bit 3 by
  // now.
  EXPECT_EQ(Map(late), "POD 10 [7:6] POD 11 0");
  TPodUsageMap map;
  map.SetMapFromSignals(diagram.rows);
  map.MoveTo(0, 0);
  // Overwriting does not release the old maps counted above. W therefore cannot take its own bits
  // again and moves to the first free ones: five from pod 3 bit 3 on, then seven in pod 4.
  EXPECT_FALSE(map.SetSignalsFromMap(diagram.rows, true));
  EXPECT_EQ(Map(wide), "POD 3 [7:3] POD 4 [6:0]") << "around every bit already counted";
}

TEST_F(PodMapping, AFullMapLeavesTheRestUnmapped) {
  // 29 pods used, 5 bits of pod 29 too: 3 bits are left.
  auto fill = [this] {
    for (int pod = 0; pod < 29; ++pod)
      Add(("P" + std::to_string(pod)).c_str(), 8, ("POD " + std::to_string(pod) + " [7:0]").c_str());
    Add("P29", 5, "POD 29 [4:0]");
  };
  fill();
  TSignal* tooWide = Add("FOUR", 4);
  TSignal* after = Add("AFTER", 1);
  // AFTER needs one bit and three are free, yet it stays unmapped: the mapping ends at the first
  // signal that does not fit.
  EXPECT_TRUE(MapEmptySignalsToPods(0, 0));
  EXPECT_EQ(Map(tooWide), "") << "wider than the free bits: no map at all";
  EXPECT_EQ(Map(after), "");

  // The rows are cleared first, or the second fill would count every pod bit twice.
  diagram.rows.Flush(true);
  fill();
  TSignal* exact = Add("THREE", 3);
  TSignal* last = Add("LAST", 1);
  // True does not mean that nothing was mapped: THREE gets its bits in the same call.
  EXPECT_TRUE(MapEmptySignalsToPods(0, 0)) << "the map is full after the exact fit";
  EXPECT_EQ(Map(exact), "POD 29 [7:5]");
  EXPECT_EQ(Map(last), "");
  EXPECT_TRUE(MapEmptySignalsToPods(0, 0));
  EXPECT_EQ(Map(last), "");
}

TEST_F(PodMapping, DoublyUsedBits) {
  TSignal* a = Add("A", 2, "POD 0 [1:0]");
  TSignal* b = Add("B", 1, "POD 0 1");
  Add("C", 1, "POD 0 2");
  TSignal* bad = Add("X", 1, "POD 40 1 POD 0 [9:8]");  // outside the map: not counted
  // Bit 1 of pod 0 is shared by A and B. C has bit 2 to itself, and pod 40 and bits 9 and 8 lie
  // beyond the map's 30 pods of 8 bits.
  EXPECT_TRUE(CheckMapForDuplicate());
  EXPECT_TRUE(IsSignalDulicated("A"));
  EXPECT_TRUE(IsSignalDulicated("B"));
  EXPECT_FALSE(IsSignalDulicated("C"));
  EXPECT_FALSE(IsSignalDulicated("X"));
  EXPECT_TRUE(IsSignalDulicated("NOSUCH")) << "no row of that name";
  b->NoExport = true;
  // This true comes from the failed lookup, as for NOSUCH, and no longer says anything about B's
  // bits.
  EXPECT_TRUE(IsSignalDulicated("B")) << "rows not exported are not looked up";
  EXPECT_TRUE(IsSignalDulicated("A")) << "but their bits count";
  // A gives up bit 1, which leaves B as its only user.
  SetPodMap(a, "POD 0 0");
  EXPECT_FALSE(CheckMapForDuplicate());
  (void)bad;
}

}  // namespace
