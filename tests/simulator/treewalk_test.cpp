// The walker over the design tree: what it hands out in each view, at which
// level, the starting point, dotted paths and the cursor pool.
#include "simulator/treewalk.h"
#include "tree_fixture.h"

namespace {

using simtest::TreeTest;

const char* kDesign = R"(
module cell(clk, d);
  input clk;
  input d;
endmodule
module top;
  reg clk;
  cell u1(clk, clk);
endmodule
)";

// "level:name" of every row the walker hands out.
std::vector<std::string> Rows(TReadTreeTraveler& w) {
  std::vector<std::string> rows;
  w.Reset();
  while (CallStackItem* c = w.Traverse()) rows.push_back(std::to_string(w.Level()) + ":" + c->GetDisplayString());
  return rows;
}

TEST_F(TreeTest, HierarchyViewLevelsAndHiddenEmptyLists) {
  Build({{"d.v", kDesign}});
  TReadTreeTraveler w(root.get(), false);
  std::vector<std::string> all = Rows(w);
  // The root's modules (pseudo-modules of the types included), each with its
  // three member lists, and the members below them.
  const std::vector<std::string> topRows = {"0:<<< top >>>", "1:Ports",   "1:Signals", "2:clk", "1:Components",
                                            "2:u1",          "3:Ports",   "4:clk",     "4:d",   "3:Signals",
                                            "3:Components"};
  auto at = std::find(all.begin(), all.end(), "0:<<< top >>>");
  ASSERT_NE(at, all.end());
  EXPECT_EQ(std::vector<std::string>(at, at + long(topRows.size())), topRows);
  EXPECT_EQ(all.front(), "0:cell");

  project.hide = true;
  std::vector<std::string> hidden = Rows(w);
  auto top2 = std::find(hidden.begin(), hidden.end(), "0:<<< top >>>");
  ASSERT_NE(top2, hidden.end());
  // The top module's empty Ports list and u1's empty lists are gone; their
  // neighbours' members are still walked.
  EXPECT_EQ(std::vector<std::string>(top2, top2 + 7),
            (std::vector<std::string>{"0:<<< top >>>", "1:Signals", "2:clk", "1:Components", "2:u1", "3:Ports",
                                      "4:clk"}));
}

TEST_F(TreeTest, FileViewLeavesOutThePrimitiveTypes) {
  project.Add("d.v", false);
  project.Add("empty.v", false);
  Build({{"d.v", kDesign}});
  TReadTreeTraveler w(root.get(), true);
  std::vector<std::string> rows = Rows(w);
  const std::string d = TSFileName::NewTSFileName("d.v")->GetCanonical();
  const std::string e = TSFileName::NewTSFileName("empty.v")->GetCanonical();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "0:" + d);
  EXPECT_EQ(rows[1], "1:cell");
  EXPECT_EQ(rows.back(), "0:" + e);  // a project file without modules is listed, no more
  for (const auto& r : rows) EXPECT_EQ(r.find("primitive types"), std::string::npos) << r;
  for (const auto& r : rows) EXPECT_NE(r, "1:wire") << "the pseudo-modules are not walked";
}

TEST_F(TreeTest, EmptyRootWalksNothing) {
  std::unique_ptr<TTreeSuperModule> empty(NewSuperModule());
  TReadTreeTraveler w(empty.get(), false);
  EXPECT_TRUE(w.IsStartingPointEmpty());
  EXPECT_EQ(w.Traverse(), nullptr);
}

TEST_F(TreeTest, GotoLocationPaths) {
  Build({{"d.v", kDesign}});
  struct Case {
    const char* path;
    bool fails;
    const char* node;  // the current cursor's name after success
  };
  const Case cases[] = {
      {"top.Components.u1.Ports.d", false, "d"},
      {".top.Signals.clk", false, "clk"},
      {"top", false, "top"},
      {"top..Signals", true, nullptr},
      {"top.Nothing", true, nullptr},
      {"", true, nullptr},
      {"top.Signals.clk.x", true, nullptr},
  };
  for (const Case& c : cases) {
    TReadTreeTraveler w(root.get(), false);
    ASSERT_FALSE(w.GotoLocation("top.Signals"));
    CallStackItem* before = w.GetCurrent();
    EXPECT_EQ(w.GotoLocation(c.path), c.fails) << c.path;
    if (c.fails) {
      EXPECT_EQ(w.GetCurrent(), before) << c.path;
      EXPECT_STREQ(w.GetCurrent()->GetName(), "Signals") << c.path;
    } else {
      EXPECT_STREQ(w.GetCurrent()->GetName(), c.node) << c.path;
    }
  }
  // "." goes back to the base point; the walk then goes on from the node
  // where a path put it.
  TReadTreeTraveler w(root.get(), false);
  ASSERT_FALSE(w.GotoLocation("top.Components.u1"));
  CallStackItem* next = w.Traverse();
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next->GetName(), "Ports");
  EXPECT_FALSE(w.GotoLocation("."));
  EXPECT_TRUE(w.GetCurrent()->IsRootPosition());
}

TEST_F(TreeTest, StartingPointAndContextMenuChoice) {
  Build({{"d.v", kDesign}});
  TReadTreeTraveler w(root.get(), false);
  ASSERT_FALSE(w.GotoLocation("top.Components.u1"));
  w.SetStartingPointToCurrent();
  std::vector<std::string> rows = Rows(w);
  EXPECT_EQ(rows.front(), "0:u1");
  EXPECT_EQ(rows[1], "1:Ports");

  std::vector<TTreeMenuRequest> asked;
  TTreeContextMenuHook previous = SetTreeContextMenuHook([&](const TTreeMenuRequest& r) {
    asked.push_back(r);
    return 7;
  });
  ASSERT_FALSE(w.GotoLocation("top.Components.u1.Ports.clk"));
  EXPECT_EQ(w.GetCurrent()->ExecuteContextMenu(), 7);
  ASSERT_FALSE(w.GotoLocation("top.Components.u1"));
  EXPECT_EQ(w.GetCurrent()->ExecuteContextMenu(), 7);
  SetTreeContextMenuHook(previous);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, TTreeMenuKind::kConnection);
  EXPECT_TRUE(asked[0].first);    // a port of an instance in the top module can be watched
  EXPECT_FALSE(asked[0].second);  // its module is the top module
  EXPECT_EQ(asked[1].kind, TTreeMenuKind::kComponent);
}

TEST(TreeWalkPool, KeepsAtMostOneThousandAndOneCursors) {
  std::vector<CallStackItem*> made;
  while (TReadTreeTraveler::PoolSize() > 0) made.push_back(TReadTreeTraveler::CreateCallStackItem());
  for (int i = 0; i < 1100; ++i) made.push_back(TReadTreeTraveler::CreateCallStackItem());
  for (CallStackItem* c : made) TReadTreeTraveler::DestroyCallStackItem(c);
  EXPECT_EQ(TReadTreeTraveler::PoolSize(), 1001);
}

}  // namespace
