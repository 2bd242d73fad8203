// The design tree built from compiled designs: modules, members, display
// strings, the top-module choice and the module table's iteration.
#include <sstream>

#include "tree_fixture.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace designtree_test {

namespace {

using simtest::TreeTest;

const char* kCounter = R"(
module cell(clk, d, q);
  input clk;
  input [3:0] d;
  output [3:0] q;
  reg [3:0] q;
  always @(posedge clk) q = d;
endmodule

primitive inv(o, i);
  output o; input i;
  table 0 : 1; 1 : 0; endtable
endprimitive

module top;
  reg clk;
  reg [7:0] bus;
  reg mem [0:3];
  reg [7:0] words [0:15];
  integer n;
  parameter WIDTH = 4;
  wire [3:0] q;
  wire nclk;
  cell u1(clk, bus[3:0], q);
  inv g1(nclk, clk);
endmodule
)";

TEST_F(TreeTest, ModulesMembersAndDisplayStrings) {
  Build({{"counter.v", kCounter}});
  TTreeModule* top = Module("top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(root->GetTheTopModule(), top);
  EXPECT_TRUE(top->IsTopModule());
  EXPECT_STREQ(top->GetDisplayString(), "<<< top >>>");
  EXPECT_STREQ(Module("cell")->GetDisplayString(), "cell");

  // Signals of the top module, by display string and type.
  std::vector<std::pair<std::string, std::string>> signals;
  auto* list = top->GetSignals();
  for (auto* e = list->head.next; e != &list->tail; e = e->next)
    signals.push_back({e->item->GetDisplayString(), e->item->GetTypeString()});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"clk", "reg"},       {"bus[7:0]", "reg"}, {"mem[3:0]", "reg"}, {"words[7:0]", "reg"},
      {"n", "integer"},     {"q[3:0]", "wire"},  {"nclk", "wire"}};
  // Parameters have no type text and stay out of the tree.
  EXPECT_EQ(signals, expected);
  EXPECT_EQ(top->GetPort("clk"), nullptr);

  // The instance: its own copy of the module's ports, once each, with
  // directions; the redeclared output is a port only.
  auto* comps = top->GetComponents();
  ASSERT_EQ(comps->getItemsInContainer(), 2);
  auto* u1 = static_cast<TTreeComponentInst*>(comps->head.next->item);
  EXPECT_STREQ(u1->GetName(), "u1");
  EXPECT_STREQ(u1->GetTypeString(), "cell");
  std::vector<std::string> ports;
  for (auto* e = u1->GetPorts()->head.next; e != &u1->GetPorts()->tail; e = e->next)
    ports.push_back(std::string(e->item->GetDisplayString()) + " " + e->item->GetDirectionString());
  EXPECT_EQ(ports, (std::vector<std::string>{"clk input", "d[3:0] input", "q[3:0] output"}));
  EXPECT_EQ(u1->GetSignal("q"), nullptr);
  EXPECT_STREQ(u1->GetPort("clk")->GetFullName(), "top.u1.clk");
  EXPECT_STREQ(top->GetFullName(), "top");
  EXPECT_STREQ(root->GetFullName(), "");

  // The primitive's instance has no members; its type has no engine node.
  auto* g1 = static_cast<TTreeComponentInst*>(comps->tail.prev->item);
  EXPECT_STREQ(g1->GetName(), "g1");
  EXPECT_TRUE(g1->IsLeaf() == false && g1->GetPorts()->IsEmpty() && g1->GetSignals()->IsEmpty());
  ASSERT_NE(g1->GetType(), nullptr);
  EXPECT_EQ(g1->GetType()->GetOstrivanNode(), nullptr);

  // One pseudo-module per type text, shared.
  EXPECT_EQ(u1->GetPort("clk")->GetType(), u1->GetPort("d")->GetType());
  EXPECT_STREQ(Module("wire")->GetName(), "wire");
  EXPECT_TRUE(IsPrimitiveTypesFile(Module("wire")->GetFileName()));
  std::ostringstream dump;
  Module("wire")->Dump(dump, 0, true);
  EXPECT_EQ(dump.str(), "TTreeModule wire has no OstrivanNode (probably a primitive).\n");
}

TEST_F(TreeTest, WatchingAndClassNames) {
  Build({{"counter.v", kCounter}});
  TTreeModule* top = Module("top");
  TTreeConnectionInst* clk = top->GetSignal("clk");
  TTreeConnectionInst* mem = top->GetSignal("mem");
  auto* u1 = static_cast<TTreeComponentInst*>(top->GetComponents()->head.next->item);
  EXPECT_TRUE(clk->CanWatch());
  EXPECT_FALSE(mem->CanWatch());  // arrays never
  EXPECT_TRUE(mem->IsArrayDecl());
  EXPECT_TRUE(u1->GetPort("clk")->CanWatch());
  EXPECT_FALSE(Module("cell")->GetPort("clk")->CanWatch());  // inside a module that is not the top

  struct Case {
    ITreeScope* node;
    const char* name;
    bool is;
  };
  const Case cases[] = {
      {top, "TTREEMODULE", true},          {clk, "TTREEMODULE", false},        {clk, "itreescope", true},
      {u1, "TTreeComponentInst", true},    {top, "ttreecomponentinst", true},  {clk, "ITreeInst", true},
      {root.get(), "itreescope", true},    {root.get(), "itreeinst", false},   {u1, "ttreeconnectioninst", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.node->IsA(c.name), c.is) << c.name;
}

// The tree is made before the storage pass: it evaluates the ranges itself,
// so that rows made from it have the declared widths.
TEST_F(TreeTest, MembersHaveTheirRangesBeforeTheStoragePass) {
  // The back end's order: the tree comes right after phase II, before the
  // top level is elaborated.
  Source("module top(q);\n"
         "  parameter W = 6;\n"
         "  output [W-1:0] q;\n"
         "  reg [W-1:0] q;\n"
         "  wire [0:3] up;\n"
         "  reg [7:0] words [2:9];\n"
         "endmodule\n",
         "ranges.v");
  ASSERT_EQ(zembl::prog_parse(), 0);
  zembl::build_hierarchy();
  root.reset(CreateOstrivanTree());
  TTreeModule* top = Module("top");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->GetPort("q")->GetIntMsb(), 5);
  EXPECT_EQ(top->GetPort("q")->GetIntLsb(), 0);
  EXPECT_EQ(top->GetSignal("up")->GetIntMsb(), 0);
  EXPECT_EQ(top->GetSignal("up")->GetIntLsb(), 3);
  EXPECT_EQ(top->GetSignal("words")->GetLBound(), 2);
  EXPECT_EQ(top->GetSignal("words")->GetUBound(), 9);
  EXPECT_TRUE(client.errors.empty()) << client.errors.front().text;
}

TEST_F(TreeTest, TopModuleChoice) {
  // Two modules nobody instantiates: the later one wins, unless its file is
  // a library of the project.
  const std::string a = "module a; endmodule\n", b = "module b; endmodule\n";
  project.Add("a.v", false);
  project.Add("b.v", false);
  Build({{"a.v", a}, {"b.v", b}});
  EXPECT_STREQ(root->GetTheTopModule()->GetName(), "b");

  zembl::InitVerilog();
  zembl::init_tree();
  zembl::init_macro();
  project.library[1] = true;
  Build({{"a.v", a}, {"b.v", b}});
  EXPECT_STREQ(root->GetTheTopModule()->GetName(), "a");
  EXPECT_FALSE(Module("b")->IsTopModule());
}

TEST_F(TreeTest, IterationRestartsAfterTheLastModule) {
  Build({{"m.v", "module x; endmodule\nmodule y; x i(); endmodule\n"}});
  std::vector<std::string> keys;
  const char* key = nullptr;
  int length = 0;
  EXPECT_EQ(root->InitIterator(), 2);
  for (TTreeModule* m = root->GetCurrentModule(); m; m = root->GetNextPair(&key, &length)) keys.push_back(m->GetName());
  EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(root->GetNextPair(), root->GetModule("x", false));  // a new round

  // The dump shows the table in insertion order and the count GetModule keeps.
  std::ostringstream out;
  root->RemoveChild(root->GetModule("x", false));
  root->Dump(out, 0, true);
  EXPECT_EQ(out.str().substr(0, out.str().find('\n', 18) + 1), "begin supermodule\nkeys(2):  y, \n");
  EXPECT_NE(out.str().find("Top Level : y() ("), std::string::npos);
  EXPECT_NE(out.str().rfind("end supermodule\n"), std::string::npos);
}

TEST_F(TreeTest, RebuildCopiesTheModulesHierarchyIntoInstances) {
  Build({{"m.v", "module leaf(a); input a; endmodule\nmodule mid(a); input a; leaf l(a); endmodule\n"
                 "module top; wire w; mid m(w); endmodule\n"}});
  PatchSuperModule(root.get());
  TTreeModule* top = Module("top");
  auto* m = static_cast<TTreeComponentInst*>(top->GetComponents()->head.next->item);
  // The instance got its members twice: once from the engine, once more
  // from its type (rebuilding appends).
  EXPECT_EQ(m->GetPorts()->getItemsInContainer(), 2);
  // Instances of the top's hierarchy are registered with their modules.
  EXPECT_EQ(Module("mid")->GetInstanceList()->getItemsInContainer(), 1);
  EXPECT_FALSE(Module("leaf")->GetInstanceList()->IsEmpty());
}

}  // namespace
}  // namespace designtree_test
