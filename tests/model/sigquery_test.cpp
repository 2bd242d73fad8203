// Row queries: the compare partner, edge locks and tri-state enable rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/signals/siglist.h"
#include "signal_testhost.h"

namespace {

class SigQuery : public RowTest {
 protected:
  void SetUp() override {
    RowTest::SetUp();
    gActiveDiagram().scrSignals = &rows;
  }
  void TearDown() override {
    rows.Flush(true);
    RowTest::TearDown();
  }
  TSignal* Make(const char* name) {
    auto* s = new TSignal(name, '0');
    rows.Add(s, true);
    return s;
  }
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
  const TCase cases[] = {
      {"D", {{'1', 0}, {'0', 10}, {'Z', 20}, {'1', 30}}, "0@10 1@20 0@30"},
      {"E", {{'1', 0}, {'0', 10}, {'Z', 20}, {'Z', 25}, {'1', 30}}, "0@10 1@25 0@30"},
      {"F", {{'Z', 5}, {'0', 10}}, "1@5 0@10"},
      {"G", {{'1', 5}, {'0', 10}}, nullptr},
  };
  for (const auto& c : cases) {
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
