// Display filters: the matching rule, and rows and parameters that the
// filters hide through the program's row host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/parameters/delay.h"
#include "view/filters.h"
#include "viewtest.h"

namespace {

// One row of the table below: the filters in list order, the list's mode, the name tested and
// whether FilterListHides should hide it.
struct TFilterCase {
  std::vector<std::pair<const char*, const char*>> filters;  // text, state
  bool include;
  const char* name;
  bool hidden;
};

// A filter matches when its text occurs anywhere in the name, and only filters that are on take
// part. Include mode hides a name that no such filter matches, exclude mode a name that one
// matches. With no filter on, nothing is hidden in either mode: "X" stays although both A and B
// are off.
TEST(DisplayFilters, MatchingRule) {
  const TFilterCase cases[] = {
      {{{"CLK", "ON"}}, true, "CLK1", false},
      {{{"CLK", "ON"}}, true, "DATA", true},
      {{{"CLK", "OFF"}}, true, "DATA", false},
      {{{"CLK", "ON"}}, false, "MYCLK", true},
      {{{"CLK", "ON"}}, false, "DATA", false},
      {{{"clk", "ON"}}, true, "CLK1", true},   // case matters
      {{{"clk", "ON"}}, false, "CLK1", false},
      {{{"A", "ON"}, {"B", "OFF"}}, true, "B1", true},
      {{{"A", "ON"}, {"B", "OFF"}}, true, "A1", false},
      {{{"A", "OFF"}, {"B", "OFF"}}, true, "X", false},
      {{}, true, "X", false},
      {{}, false, "X", false},
      {{{" A", "ON"}}, true, "A1", true},      // blanks are part of the text
      {{{" A", "ON"}}, true, "X A1", false},
      {{{"A", "on"}}, true, "B", false},       // only "ON" is on
      {{{"*", "ON"}}, true, "AB", true},       // no wildcards
  };
  for (const auto& c : cases) {
    TFilterList list;
    list.Include = c.include;
    for (const auto& [text, state] : c.filters) list.addAtTail(new TFilter(text, state));
    EXPECT_EQ(FilterListHides(list, c.name), c.hidden)
        << c.name << (c.include ? " include" : " exclude") << " with " << c.filters.size() << " filters";
  }
}

TEST(DisplayFilters, ListEditing) {
  TFilterList list;
  EXPECT_TRUE(AddFilterToList(&list, "CLK"));
  EXPECT_FALSE(AddFilterToList(&list, "CLK")) << "no duplicate texts";
  EXPECT_TRUE(AddFilterToList(&list, "DATA"));
  TMyString line;
  // The items sit between the head and tail nodes, so head.next holds the first filter and
  // tail.prev the last one added. A new filter starts out ON.
  MakeFilterString(line, list.head.next->item);
  EXPECT_STREQ(line, "CLK\tON");
  SetGlobalFilterOnOff(&list, "DATA", "OFF");
  MakeFilterString(line, list.tail.prev->item);
  EXPECT_STREQ(line, "DATA\tOFF");
  // "DAT" is part of "DATA" and would match it as a name filter, but changing a state needs the
  // whole text, so DATA keeps the OFF set above.
  SetGlobalFilterOnOff(&list, "DAT", "ON");  // exact texts only
  EXPECT_STREQ(list.tail.prev->item->State, "OFF");
  EXPECT_TRUE(DeleteFilterFromList(&list, "CLK"));
  EXPECT_FALSE(DeleteFilterFromList(&list, "CLK"));
  EXPECT_EQ(list.getItemsInContainer(), 1);
}

class FilteredDiagram : public viewtest::TViewFixture {
 protected:
  // Hidden rows are decided by the installed host, so the filtering one replaces the fixture's for
  // the length of a test.
  FilteredDiagram() { SetSignalHost(&filtering); }
  ~FilteredDiagram() override {
    // The parameters go first, while the rows they refer to still exist. The fixture's host must
    // then be put back, because the filtering one is a member and dies with this object.
    diagram.parms.flush(1);
    SetSignalHost(&signalHost);
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    TSigObjIterator it(diagram.rows);
    // The first call settles on the first row that is not hidden, the second steps on to the next
    // such row; a null ends the walk, so an entirely hidden diagram gives an empty list.
    for (TSignalObj* r = it.GoNextValidSkipHid(); r; r = it.PreIncSkipHid()) out.push_back(static_cast<const char*>(r->name));
    return out;
  }
  TFilteringSignalHost filtering;
};

TEST_F(FilteredDiagram, RowsAndParametersFollowTheActiveDiagramsFilters) {
  TSignal* clk = AddSignal("CLK1", {{'1', 10, 10}});
  TSignal* data = AddSignal("DATA", {{'1', 20, 20}});
  AddSignal("CLK2", {{'1', 30, 30}});
  // The delay runs from CLK1's edge to DATA's, so hiding DATA alone is enough to hide it.
  TSmartEvent from(RowOf(clk), clk->GetFirstEventI()), to(RowOf(data), data->GetFirstEventI());
  auto* delay = new TDelay(from, to);
  diagram.parms.Add(delay);
  delay->AddToEventParmLists();
  delay->GetParmData()->TryName("tPD");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CLK1", "DATA", "CLK2"}));
  EXPECT_FALSE(delay->IsHidden());

  // Include is not set here: the diagram's list starts in include mode, so the first filter
  // already hides DATA.
  AddFilterToList(&diagram.sigFilters, "CLK");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CLK1", "CLK2"}));
  EXPECT_TRUE(delay->IsHidden()) << "its ending edge's row is filtered out";
  diagram.sigFilters.Include = false;
  EXPECT_EQ(Shown(), (std::vector<std::string>{"DATA"}));
  // Still in exclude mode, but its only filter is now off, so all rows return and the delay with
  // them.
  SetGlobalFilterOnOff(&diagram.sigFilters, "CLK", "OFF");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CLK1", "DATA", "CLK2"}));
  EXPECT_FALSE(delay->IsHidden());

  // The parameter filters look at the parameter's own name.
  AddFilterToList(&diagram.parmFilters, "tSU");
  // No row is filtered out at this point, so the result comes from the parameter filter alone:
  // "tPD" does not contain "tSU", which hides it in include mode and shows it in exclude mode.
  EXPECT_TRUE(delay->IsHidden());
  diagram.parmFilters.Include = false;
  EXPECT_FALSE(delay->IsHidden());
}

}  // namespace
