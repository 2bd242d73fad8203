// Row queries: the compare partner, edge locks and tri-state enable rows.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "signal_testhost.h"

namespace {

// Tests queries that need a whole list of rows rather than a single one: finding a compare
// partner, deriving enable rows, selecting compare rows and forming Verilog names. SetUp makes the
// fixture's list the active diagram's signal list, and Make fills it, so code that goes through
// the active diagram sees the same rows as the test. Tests that need a rows host put their own in
// place with SetRowsHost and restore the previous one at the end.
class SigQuery : public RowTest {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    gActiveDiagram().scrSignals = &rows;
  }
  void TearDown() override {
    // The rows are flushed before the base fixture is torn down, so they never outlive what it set
    // up for them.
    rows.Flush(true);
    RowTest::TearDown();
  }
  // The list owns the new row, so the returned pointer must not be deleted and is good only until
  // the list is flushed. The same name may be added twice, which the compare tests rely on.
  TSignal* Make(const char* name) {
    auto* s = new TSignal(name, '0');
    rows.Add(s, true);
    return s;
  }
  // Shows only state and earliest time, as in "0@10 1@20", so the width of an uncertain edge
  // doesn't appear. The stream position tells whether a separator is needed.
  static std::string Wave(TSignalObj* row) {
    std::ostringstream out;
    for (TEventIterator it = row->GetFirstEventI(); it.Valid(); it.GoNext()) {
      if (out.tellp() > 0) out << ' ';
      out << it.GetState() << '@' << it.GetMinTime();
    }
    return out.str();
  }

  TSigObjList rows{true};  // owning: its rows enter the name table
};

TEST_F(SigQuery, ComparedSignal) {
  TSignal* original = Make("A");
  TSignal* compare = Make("A");
  TSignal* lone = Make("B");
  compare->SetSignalActionType(kActionCompare);
  lone->SetSignalActionType(kActionCompare);
  EXPECT_EQ(compare->GetComparedSignal(), original);
  EXPECT_EQ(lone->GetComparedSignal(), nullptr);
  EXPECT_EQ(original->GetComparedSignal(), nullptr) << "not a compare row";
}

TEST_F(SigQuery, LockEdges) {
  TSignal* s = Make("s");
  s->AddSingleBitEvent('0', 10);
  s->AddSingleBitEvent('1', 20);
  s->LockEdges(true);
  for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) EXPECT_TRUE(it.IsEdgeLockedDirect());
  s->LockEdges(false);
  for (TEventIterator it = s->GetFirstEventI(); it.Valid(); it.GoNext()) EXPECT_FALSE(it.IsEdgeLockedDirect());
}

TEST_F(SigQuery, TriStateEnables) {
  struct TCase {
    const char* name;
    std::vector<std::pair<char, double>> events;
    const char* enable;  // null: no enable row
  };
  // The enable is 1 where the row is Z and 0 where it is driven, and equal neighbours merge into
  // the later time. In D, 1@0 and 0@10 are both driven and give 0@10, then Z@20 gives 1@20. In E,
  // the Z events at 20 and 25 give a single 1@25. Without a Z no row is made.
  const TCase cases[] = {
      {"D", {{'1', 0}, {'0', 10}, {'Z', 20}, {'1', 30}}, "0@10 1@20 0@30"},
      {"E", {{'1', 0}, {'0', 10}, {'Z', 20}, {'Z', 25}, {'1', 30}}, "0@10 1@25 0@30"},
      {"F", {{'Z', 5}, {'0', 10}}, "1@5 0@10"},
      {"G", {{'1', 5}, {'0', 10}}, nullptr},
  };
  for (const auto& c : cases) {
    // Empties the list for the next case; row pointers from the previous case are dead after this.
    rows.Flush(true);
    TSignal* s = Make(c.name);
    for (auto [state, t] : c.events) s->AddSingleBitEvent(state, t);
    Make("");  // a spacer is passed over
    TSigObjIterator it(rows);
    AddTriStateEnablesForSelectedSignals(it);
    TSignalObj* enable = rows.GetSignal((std::string(c.name) + "_TRISTATE_ENABLE").c_str());
    if (!c.enable) {
      EXPECT_EQ(enable, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(enable, nullptr) << c.name;
    EXPECT_EQ(Wave(enable), c.enable) << c.name;
  }
  EXPECT_TRUE(IsTriState("1z0"));
  EXPECT_FALSE(IsTriState("101"));
}

}  // namespace

namespace {

// Records what the compare-row selection asks of the label pane.
class TSelectionHost : public IRowsHost {
 public:
  void ClearLabelSelection() override { log += "clear "; }
  void AddLabelSelection(TSignalObj* row) override { log += "+" + std::string(row->name) + " "; }
  // Written without a trailing blank, as the edit request is expected to come last.
  void EditSelectedRows(TSigObjIterator& row) override { log += "edit " + std::string(row.Current()->name); }
  bool SimulatesIndependently() override { return independent; }
  std::string log;
  bool independent = false;
};

TEST_F(SigQuery, SelectAllCompareSigs) {
  TSelectionHost selection;
  IRowsHost* previous = SetRowsHost(&selection);
  Make("A");
  Make("B");
  rows.SelectAllCompareSigs();
  EXPECT_EQ(selection.log, "clear ") << "no compare row: no dialog";

  selection.log.clear();
  TSignal* a2 = Make("A");
  TSignal* b2 = Make("B");
  a2->SetSignalActionType(kActionCompare);
  b2->SetSignalActionType(kActionCompare);
  rows.SelectAllCompareSigs();
  // The iterator handed to the edit request stands on the last compare row. The originals have the
  // same names, so the log can't tell them apart; the IsSelected checks below do.
  EXPECT_EQ(selection.log, "clear +A +B edit B");
  EXPECT_TRUE(a2->IsSelected());
  EXPECT_TRUE(b2->IsSelected());
  // The host is a local object, so the previous one must be back before it goes out of scope.
  SetRowsHost(previous);
}

TEST_F(SigQuery, FullVerilogNameAndEdgeSensitivity) {
  TSelectionHost simulator;
  IRowsHost* previous = SetRowsHost(&simulator);
  std::unique_ptr<TOptions> own;
  // Creates options only when none exist; the next line relies on the constructor making them
  // available through GetOptions.
  if (!GetOptions()) own = std::make_unique<TOptions>();
  TOptions& options = *GetOptions();
  TSignal* d = Make("d");
  TMyString name;
  d->GetFullVerilogSignalName(name);
  EXPECT_EQ(name, "velmor_top.d");
  // Either independent simulation or the ContinuousCreateModelOff option is enough to drop the top
  // module prefix, so each is tried with the other off.
  simulator.independent = true;
  d->GetFullVerilogSignalName(name);
  EXPECT_EQ(name, "d");
  simulator.independent = false;
  options.ContinuousCreateModelOff = true;
  d->GetFullVerilogSignalName(name);
  EXPECT_EQ(name, "d");
  options.ContinuousCreateModelOff = false;
  SetRowsHost(previous);

  EXPECT_FALSE(d->GetDrawUpArrows());
  d->Props.SetBoolean("isRisingEdgeSensitive", true);
  d->Props.SetBoolean("isFallingEdgeSensitive", false);
  EXPECT_TRUE(d->IsRisingEdgeSensitive());
  EXPECT_TRUE(d->GetDrawUpArrows());
  EXPECT_FALSE(d->IsFallingEdgeSensitive());
  EXPECT_FALSE(d->GetDrawDownArrows());
}

}  // namespace
