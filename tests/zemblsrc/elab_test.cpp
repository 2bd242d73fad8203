// Module copying and hierarchy elaboration on parsed modules: instances and
// their storage, ports, parameters, defparams, library search and loops of
// instances.
#include <filesystem>
#include <set>

#include "engine_fixture.h"
#include "platform/process.h"
#include "support/testutil.h"
#include "zemblsrc/client.h"
#include "zemblsrc/copy.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/scope.h"

using namespace zembl;

namespace {

struct ElabTest : enginetest::EngineTest {
  // A fresh compile within one test.
  void Reset() {
    InitVerilog();
    init_tree();
    init_macro();
    fill_mask_tables();
    client.errors.clear();
    client.warnings.clear();
    client.output.clear();
  }
  // Parses the text and elaborates it; returns the engine's exit code, or
  // -1 when the elaboration returned.
  int Elaborate(const std::string& text) {
    Source(text);
    EXPECT_EQ(prog_parse(), 0);
    try {
      build_hierarchy();
      BuildHierarchyForTopLevel();
    } catch (int code) {
      return code;
    }
    return -1;
  }
  static std::string Name(tree_node* id) { return id && id->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(id) : "<none>"; }
  // The nested scope of a block by its instance name.
  static tree_node* Child(tree_node* block, const char* name) {
    for (tree_node* b = BLOCK_DOWN(block); b; b = b->chain)
      if (Name(BLOCK_NAME(b)) == name) return b;
    return nullptr;
  }
  static tree_node* Decl(tree_node* block, const char* name) {
    for (tree_node* d = BLOCK_DECLS(block); d; d = d->chain)
      if (TREE_CODE_CLASS(d->code) == 'd' && Name(DECL_NAME(d)) == name) return d;
    for (tree_node* d = BLOCK_PORTS(block); d; d = d->chain)
      if (Name(DECL_NAME(d)) == name) return d;
    return nullptr;
  }
  static tree_node* Module(const char* name) {
    for (tree_node* c = gModuleList; c; c = c->chain)
      if (std::string(MODULE_NAME(TREE_PURPOSE(c))) == name) return TREE_PURPOSE(c);
    return nullptr;
  }
  std::vector<std::string> TopNames() {
    std::vector<std::string> v;
    for (tree_node* m = gTopLevel; m; m = m->chain) v.push_back(Name(BLOCK_NAME(m)));
    return v;
  }
};

const char* kThree =
    "module top;\n"
    "  wire a, b, c;\n"
    "  sub u1(a, b);\n"
    "  sub u2(b, c);\n"
    "  sub u3(.y(a), .x(c));\n"
    "endmodule\n"
    "module sub(x, y);\n"
    "  input x; output y;\n"
    "  parameter P = 4, Q = P * 2;\n"
    "  reg [Q-1:0] r;\n"
    "  always r = 1;\n"
    "endmodule\n";

TEST_F(ElabTest, ThreeInstancesGetThreeStorages) {
  ASSERT_EQ(Elaborate(kThree), -1);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(TopNames(), std::vector<std::string>{"top"});
  tree_node* top = gTopLevel;
  tree_node* parsed = Module("sub");
  tree_node* u[3] = {Child(top, "u1"), Child(top, "u2"), Child(top, "u3")};
  ASSERT_TRUE(u[0] && u[1] && u[2]);
  EXPECT_EQ(u[0], parsed) << "the first instance takes the parsed module";
  std::set<void*> storages;
  for (tree_node* b : u) {
    EXPECT_EQ(BLOCK_UP(b), top);
    EXPECT_STREQ(MODULE_NAME(b), "sub");
    tree_node* r = Decl(b, "r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(DECL_CONTEXT(r), b);
    EXPECT_EQ(r->width, 8u);
    ASSERT_NE(DECL_STORAGE(r), nullptr);
    storages.insert(DECL_STORAGE(r));
    // The copy's always block is its own statement, in its own scope.
    ASSERT_NE(BLOCK_BODY(b), nullptr);
    EXPECT_EQ(STMT_SCOPE(TREE_PURPOSE(BLOCK_BODY(b))), b);
    EXPECT_EQ(TREE_VALUE(BLOCK_BODY(b)), reinterpret_cast<tree_node*>(intptr_t(1))) << "the always marker survives";
  }
  EXPECT_EQ(storages.size(), 3u);
  EXPECT_NE(BLOCK_BODY(u[1]), BLOCK_BODY(u[0]));
  // The parent declares each instance once, under its own name.
  std::vector<std::string> blocks;
  for (tree_node* d = BLOCK_DECLS(top); d; d = d->chain)
    if (d->code == BLOCK_DECL) blocks.push_back(Name(DECL_NAME(d)));
  EXPECT_EQ(blocks, (std::vector<std::string>{"u3", "u2", "u1"}));

  // Each instance's input x, connected to a wire, is merged into it: it
  // has no drivers of its own and reads the wire's value.
  tree_node* joined[3] = {Decl(top, "a"), Decl(top, "b"), Decl(top, "c")};
  for (int i = 0; i < 3; ++i) {
    tree_node* x = Decl(u[i], "x");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->flags & TF_COLLAPSED);
    EXPECT_EQ(net_root(x), joined[i]);
    // The copies' ports are merged as they are made, into records that
    // have no words for sources.
    EXPECT_EQ(is_merged_port_record(x), i > 0);
    if (i == 0) {
      EXPECT_EQ(DECL_SOURCES(x), nullptr);
    }
    EXPECT_EQ(DECL_STORAGE(x), DECL_STORAGE(joined[i]));
  }
  // u3's output y, which nothing inside drives, is a name of top's a and
  // gives it no driver.
  tree_node* a = Decl(top, "a");
  EXPECT_EQ(net_root(Decl(u[2], "y")), a);
  EXPECT_EQ(DECL_SOURCES(a), nullptr);
}

// A module copied after its first instance was elaborated takes its own
// assignments, not the port connections elaboration made inside it.
TEST_F(ElabTest, ACopyOfAnElaboratedModuleTakesOnlyItsOwnAssignments) {
  ASSERT_EQ(Elaborate("module fa(a, co); input a; output co; wire w; assign w = a; or #1 o1(co, w, a); endmodule\n"
                      "module pair(x, p); input x; output p; wire c; fa f0(x, c); fa f1(c, p); endmodule\n"
                      "module top; reg x; wire o1, o2; pair u0(x, o1); pair u1(o1, o2); endmodule\n"),
            -1);
  EXPECT_TRUE(Errors().empty());
  tree_node* u1 = Child(gTopLevel, "u1");
  ASSERT_NE(u1, nullptr);
  ASSERT_NE(Child(u1, "f1"), nullptr);
  EXPECT_NE(Decl(Child(u1, "f1"), "w"), nullptr);
}

TEST_F(ElabTest, TopLevelLines) {
  ASSERT_EQ(Elaborate("module a; endmodule\nmodule b; endmodule\n"), -1);
  client.output.clear();
  print_top_modules();
  EXPECT_EQ(client.output, "Highest level modules:   a,    b, \n");
  Reset();
  client.output.clear();
  ASSERT_EQ(Elaborate("module top; endmodule\n"), -1);
  print_top_modules();
  EXPECT_EQ(client.output, "Highest level modules:   top\n");
}

TEST_F(ElabTest, LongTopLevelListsWrapAtColumn80) {
  std::string src;
  for (int i = 0; i < 8; ++i) src += "module module_number_" + std::to_string(i) + "; endmodule\n";
  ASSERT_EQ(Elaborate(src), -1);
  client.output.clear();
  print_top_modules();
  // 23 + 4 * 15 passes 80 after the fourth name.
  EXPECT_EQ(client.output,
            "Highest level modules:   module_number_0,    module_number_1,    module_number_2,    module_number_3, \n"
            "   module_number_4,    module_number_5,    module_number_6,    module_number_7, \n");
}

TEST_F(ElabTest, PortConnectionWarnings) {
  struct Case {
    const char* instance;
    std::vector<std::string> warnings, errors;
  } cases[] = {
      {"m u(a, , c);", {}, {}},
      {"m u(a);", {"Too few instance ports"}, {}},
      {"m u(a, b, c, a);", {"Too many instance ports"}, {}},
      {"m u(a, b, c, );", {}, {}},
      {"m u(.p(a), .p(b));", {}, {"More than one connection to a port"}},
      {"m u(.q(a));", {}, {"No port named 'q'"}},
      {"m u(.p(a), .r());", {}, {}},
      {"one u();", {}, {}},
      {"m u();", {"Too few instance ports"}, {}},
      {"m u(a, b, 1'b1);", {}, {"Illegal output port specification: 'r'"}},
  };
  for (const auto& c : cases) {
    Reset();
    client.warnings.clear();
    client.errors.clear();
    const std::string src = std::string("module top; wire a, b, c; ") + c.instance +
                            " endmodule\nmodule m(p, q2, r); input p, q2; output r; endmodule\n"
                            "module one(p); input p; endmodule\n";
    ASSERT_EQ(Elaborate(src), -1) << c.instance;
    EXPECT_EQ(Warnings(), c.warnings) << c.instance;
    EXPECT_EQ(Errors(), c.errors) << c.instance;
  }
}

TEST_F(ElabTest, ParameterValuesByPosition) {
  ASSERT_EQ(Elaborate("module top; m #(5) u1(); m #(1, 2, 3) u2(); endmodule\n"
                      "module m; parameter A = 1, B = 10; reg [A-1:0] ra; reg [B-1:0] rb; endmodule\n"),
            -1);
  // As the common simulators do: a warning, and the first values taken.
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Too many module instance parameter assignments: the last 1 are left out"});
  tree_node* u1 = Child(gTopLevel, "u1");
  tree_node* u2 = Child(gTopLevel, "u2");
  ASSERT_TRUE(u1 && u2);
  EXPECT_EQ(Decl(u1, "ra")->width, 5u);
  EXPECT_EQ(Decl(u1, "rb")->width, 10u);
  EXPECT_EQ(Decl(u2, "ra")->width, 1u);
  EXPECT_EQ(Decl(u2, "rb")->width, 2u);
  // An override written in the parent names the parent's parameter.
  Reset();
  client.errors.clear();
  ASSERT_EQ(Elaborate("module top; parameter W = 6; parameter V = W + 1; reg [V-1:0] r; m #(W + 1) u(); endmodule\n"
                      "module m; parameter A = 1, W = 100; reg [A-1:0] ra; endmodule\n"),
            -1);
  EXPECT_EQ(Decl(Child(gTopLevel, "u"), "ra")->width, 7u);
  EXPECT_EQ(Decl(gTopLevel, "r")->width, 7u);
}

TEST_F(ElabTest, DefparamThroughTheHierarchy) {
  // defparam statements as the grammar builds them: an assignment of the
  // value to the (dotted) name, on the module's defparam list.
  Source("module top; mid u1(); endmodule\nmodule mid; leaf l(); endmodule\n"
         "module leaf; parameter P = 2, Q = 3; reg [P-1:0] r; endmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  tree_node* top = Module("top");
  tree_node* path = get_identifier("u1.l.P");
  path->flags |= TF_HIERARCHICAL;
  tree_node* missing = get_identifier("u1.l.R");
  missing->flags |= TF_HIERARCHICAL;
  tree_node* later = get_identifier("u1.l.Q");
  later->flags |= TF_HIERARCHICAL;
  tree_node* d1 = build_stmt(ASSIGN_STMT, 1, path, build_int_cst(9));
  tree_node* d2 = build_stmt(ASSIGN_STMT, 1, missing, build_int_cst(1));
  tree_node* d3 = build_stmt(ASSIGN_STMT, 1, later, build_int_cst(1));
  d1->chain = d2;
  d2->chain = d3;
  MODULE_DEFPARAM_LIST(top) = d1;
  build_hierarchy();
  BuildHierarchyForTopLevel();
  tree_node* leaf = Child(Child(gTopLevel, "u1"), "l");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(Decl(leaf, "r")->width, 9u);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Parameter 'u1.l.R' not declared"});
  EXPECT_EQ(static_cast<group*>(DECL_STORAGE(Decl(leaf, "Q")))[0].aval, 3u) << "the later defparam is skipped";
}

TEST_F(ElabTest, ParsedDefparams) {
  // The module keeps its defparams newest first and applies them in that
  // order: the missing R ends the list before the Q written first.
  ASSERT_EQ(Elaborate("module top; mid u1(); defparam u1.l.Q = 1; defparam u1.l.R = 1, u1.l.P = 9; endmodule\n"
                      "module mid; leaf l(); endmodule\n"
                      "module leaf; parameter P = 2, Q = 3; reg [P-1:0] r; endmodule\n"),
            -1);
  tree_node* leaf = Child(Child(gTopLevel, "u1"), "l");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(Decl(leaf, "r")->width, 9u);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Parameter 'u1.l.R' not declared"});
  EXPECT_EQ(static_cast<group*>(DECL_STORAGE(Decl(leaf, "Q")))[0].aval, 3u) << "the later defparam is skipped";
}

TEST_F(ElabTest, InstantiationLoopsEndWithAnError) {
  EXPECT_EQ(Elaborate("module a; a self(); endmodule\n"), 34);
  EXPECT_EQ(Errors().back(), "Cannot instantiate module inside itself.");

  Reset();
  client.errors.clear();
  EXPECT_EQ(Elaborate("module a; b ub(); endmodule\nmodule b; c uc(); endmodule\nmodule c; a ua(); endmodule\n"), -1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("instantiates itself through"), std::string::npos);
  // The refused instance leaves a tree without loops.
  for (tree_node* m = gTopLevel; m; m = m->chain) {
    int depth = 0;
    for (tree_node* b = m; b; b = BLOCK_DOWN(b)) ASSERT_LT(++depth, 10);
  }
}

TEST_F(ElabTest, UndefinedModuleAndUnnamedInstance) {
  ASSERT_EQ(Elaborate("module top; nothing n(); endmodule\n"), -1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Module 'nothing' not defined"});
  Reset();
  client.errors.clear();
  EXPECT_EQ(Elaborate("module top; m (); endmodule\nmodule m; endmodule\n"), 1);
  EXPECT_EQ(Errors().back(), "No module name given in instantiation");
}

TEST_F(ElabTest, CopiedModulesOwnTheirAssignmentsLoopsAndNamedBlocks) {
  Source("module m(a, b);\n input a, b;\n wire w;\n parameter P = 1;\n reg r;\nendmodule\n");
  ASSERT_EQ(prog_parse(), 0);
  tree_node* m = Module("m");
  // A continuous assignment of a & b to w, as the checking builders make it:
  // the target a new source of w, the operands the declarations.
  tree_node* w = Decl(m, "w");
  gCurrentScope = m;
  tree_node* assign = build_cont_assign(make_net_source(w), build_nt(BIT_AND_EXPR, Decl(m, "a"), Decl(m, "b")), 3,
                                        nullptr, 0);
  // The module keeps it, as the parser keeps a module's assignments.
  MODULE_CONT_ASSIGNS(m) = tree_cons(assign, nullptr, nullptr);
  // A for loop whose step goes back to its entry.
  tree_node* body = build_stmt(NULL_STMT, 5);
  tree_node* step = build_stmt(FOR_STMT, 5, body, nullptr, nullptr);
  step->flags |= TF_FOR_STEP;
  tree_node* entry = build_stmt(FOR_STMT, 5, body, nullptr, nullptr);
  body->chain = step;
  step->chain = entry;
  BLOCK_BODY(m) = chainon(BLOCK_BODY(m), tree_cons(build_stmt(INITIAL_BLOCK, 5, entry), nullptr, nullptr));
  DECL_OVERRIDE(Decl(m, "P")) = build_int_cst(7);
  // always begin : blk ... end, with the named block among the nested scopes.
  tree_node* blk = make_node(NAMED_BLOCK);
  BLOCK_NAME(blk) = get_identifier("blk");
  BLOCK_UP(blk) = m;
  BLOCK_DOWN(m) = blk;
  tree_node* named = build_stmt(BEGIN_NAMED_STMT, 6, build_stmt(END_NAMED_STMT, 6), blk);
  BLOCK_BODY(m) = chainon(BLOCK_BODY(m), tree_cons(build_stmt(ALWAYS_BLOCK, 6, named), reinterpret_cast<tree_node*>(intptr_t(1)), nullptr));
  gCurrentScope = nullptr;

  tree_node* top = build_module(get_identifier("top2"));
  gCurrentScope = top;
  set_scope(top);
  tree_node* c = copy_block(m);
  gCurrentScope = pop_scope();
  EXPECT_EQ(scope_depth(), 0) << "copying leaves the frames as it found them";

  ASSERT_NE(c, m);
  tree_node* cw = Decl(c, "w");
  ASSERT_NE(cw, nullptr);
  ASSERT_NE(cw, w);
  EXPECT_EQ(DECL_CONTEXT(cw), c);
  EXPECT_EQ(DECL_OVERRIDE(Decl(c, "P")), nullptr) << "a copied parameter loses its override";
  ASSERT_NE(MODULE_CONT_ASSIGNS(c), nullptr);
  tree_node* ca = TREE_PURPOSE(MODULE_CONT_ASSIGNS(c));
  ASSERT_NE(ca, assign);
  tree_node* target = TREE_OPERAND(ca, 0);
  EXPECT_TRUE(target->flags & TF_NET_SOURCE);
  EXPECT_EQ(target->chain, cw) << "the copy drives its own w";
  EXPECT_EQ(DECL_SOURCES(cw), target);
  tree_node* value = TREE_OPERAND(ca, 1);
  EXPECT_EQ(value->code, BIT_AND_EXPR);
  EXPECT_EQ(TREE_OPERAND(value, 0), Decl(c, "a"));
  EXPECT_EQ(TREE_OPERAND(value, 1), Decl(c, "b"));

  // The named block stands once among the copy's nested scopes.
  int count = 0;
  tree_node* cblk = nullptr;
  for (tree_node* b = BLOCK_DOWN(c); b; b = b->chain)
    if (b->code == NAMED_BLOCK && Name(BLOCK_NAME(b)) == "blk") ++count, cblk = b;
  EXPECT_EQ(count, 1);
  ASSERT_NE(cblk, blk);
  EXPECT_EQ(BLOCK_UP(cblk), c);

  // The copied loop goes back to its own entry.
  tree_node* init = nullptr;
  for (tree_node* i = BLOCK_BODY(c); i; i = i->chain)
    if (i->code == TREE_LIST && TREE_PURPOSE(i)->code == INITIAL_BLOCK) init = TREE_PURPOSE(i);
  ASSERT_NE(init, nullptr);
  tree_node* centry = TREE_OPERAND(init, 0);
  ASSERT_EQ(centry->code, FOR_STMT);
  ASSERT_NE(centry, entry);
  tree_node* cstep = TREE_OPERAND(centry, 0)->chain;
  ASSERT_NE(cstep, nullptr);
  EXPECT_TRUE(cstep->flags & TF_FOR_STEP);
  EXPECT_EQ(cstep->chain, centry);
  EXPECT_EQ(TREE_OPERAND(cstep, 0), TREE_OPERAND(centry, 0));
}

TEST_F(ElabTest, CopiedGatesDriveTheCopysNets) {
  ASSERT_EQ(Elaborate("module top; wire p, q, r; m u1(p, q, r); m u2(p, q, r); endmodule\n"
                      "module m(a, b, y); input a, b; output y; and g(y, a, b); endmodule\n"),
            -1);
  EXPECT_TRUE(Errors().empty());
  tree_node* u1 = Child(gTopLevel, "u1");
  tree_node* u2 = Child(gTopLevel, "u2");
  ASSERT_TRUE(u1 && u2);
  auto gate_of = [](tree_node* b) -> tree_node* {
    for (tree_node* i = BLOCK_BODY(b); i; i = i->chain) {
      if (i->code == GATE_INSTANCE) return i;
      if (i->code == TREE_LIST && TREE_PURPOSE(i) && TREE_PURPOSE(i)->code == GATE_INSTANCE) return TREE_PURPOSE(i);
    }
    return nullptr;
  };
  tree_node* g1 = gate_of(u1);
  tree_node* g2 = gate_of(u2);
  ASSERT_TRUE(g1 && g2);
  ASSERT_NE(g1, g2);
  for (tree_node* b : {u1, u2}) {
    tree_node* g = gate_of(b);
    tree_node* out = GATE_OUTPUT_LIST(g);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(TREE_VALUE(out), g) << "the output terminal names its own gate";
    // The output port y is merged into top's r: the gate drives r through
    // a source that names the port's net it was made for.
    tree_node* src = TREE_PURPOSE(out);
    ASSERT_TRUE(src && (src->flags & TF_NET_SOURCE));
    EXPECT_EQ(src->chain, Decl(gTopLevel, "r"));
    EXPECT_EQ(DECL_COLLAPSED(src), Decl(b, "y"));
    EXPECT_FALSE(src->flags & TF_COLLAPSED);
    for (tree_node* in = GATE_INPUT_LIST(g); in; in = in->chain) {
      EXPECT_EQ(TREE_VALUE(in), g);
      EXPECT_EQ(DECL_CONTEXT(TREE_PURPOSE(in)), b) << "inputs read the instance's own nets";
    }
  }
}

TEST_F(ElabTest, NetDriversWakeTheirNetsProcess) {
  ASSERT_EQ(Elaborate("module c(p); input p; wire p; endmodule\n"
                      "module m; reg a, b; wire w; assign w = a; assign w = b;\n"
                      "  wire [3:0] d = {a, b, a, b}; tri0 t; wire x; c i(x);\n"
                      "endmodule\n"),
            -1);
  tree_node* m = gTopLevel;
  ASSERT_NE(m, nullptr);
  const auto check = [](tree_node* net, uint32_t flags, int sources) {
    SCB* process = nullptr;
    int n = 0;
    for (tree_node* s = DECL_SOURCES(net); s; s = DECL_SOURCES(s), ++n) {
      Marker* mk = DECL_EVENT(s);
      ASSERT_NE(mk, nullptr) << n;
      EXPECT_EQ(mk->flags, flags);
      EXPECT_EQ(mk->decl, s);
      EXPECT_EQ(mk->next, nullptr) << "one marker per driver";
      SCB* p = static_cast<SCB*>(mk->target);
      EXPECT_EQ(p->pc, net) << "the net's own process";
      EXPECT_EQ(p->list, EVENT_LIST);
      if (process) {
        EXPECT_EQ(p, process) << "one process per net";
      }
      process = p;
    }
    EXPECT_EQ(n, sources);
  };
  check(Decl(m, "w"), M_NET | M_PERMANENT, 2);
  check(Decl(m, "t"), M_NET | M_PERMANENT, 1);
  // The input port connected straight to a net of its own kind is that
  // net: it has no driver or process of its own.
  tree_node* p = Decl(Child(m, "i"), "p");
  EXPECT_EQ(net_root(p), Decl(m, "x"));
  check(p, 0, 0);
  tree_node* d = Decl(m, "d");
  ASSERT_NE(DECL_SOURCES(d), nullptr);
  EXPECT_EQ(DECL_EVENT(DECL_SOURCES(d)), nullptr) << "a declaration's own assignment resolves its net at once";
}

TEST_F(ElabTest, InstanceTreePrintout) {
  ASSERT_EQ(Elaborate("module top; wire [3:0] w; reg r; sub u1(w[0], r); endmodule\n"
                      "module sub(x, y); input x; input y; endmodule\n"),
            -1);
  client.output.clear();
  ParseTree();
  EXPECT_EQ(client.output,
            "top  top()\n{\n"
            "  sub  u1\n"
            "  [] wire  w[0,3]\n"
            "  reg  r\n"
            "  sub u1(w,r)\n"
            "}\n");
}

// Library modules found through -y and +libext+, side by side with Icarus.
struct LibraryTest : ElabTest {
  int Run(std::vector<std::string> words) {
    words.insert(words.begin(), {"-l", "nolog"});
    try {
      return drel_run(drel_parse_options(words));
    } catch (int code) {
      return code;
    }
  }
  static int Icarus(const std::vector<std::string>& words, const kvtest::TTempDir& dir) {
    std::vector<std::string> argv = {"iverilog", "-g1995", "-o", dir.File("a.vvp")};
    argv.insert(argv.end(), words.begin(), words.end());
    return kv::RunProcess(argv, 60000, dir.File("iverilog.txt")).exitCode;
  }
};

TEST_F(LibraryTest, ModulesFoundInLibraryFoldersAsIcarusFindsThem) {
  kvtest::TTempDir dir;
  std::filesystem::create_directories(dir.File("lib"));
  std::filesystem::create_directories(dir.File("other"));
  kvtest::WriteFile(dir.File("top.v"), "module top; wire w; cell c1(w); cell c2(w); endmodule\n");
  kvtest::WriteFile(dir.File("lib/cell.v"), "module cell(p); input p; helper h(); endmodule\nmodule helper; endmodule\n");
  kvtest::WriteFile(dir.File("other/cell.vl"), "module cell(p); input p; endmodule\n");
  kvtest::WriteFile(dir.File("bad.v"), "module top; nowhere n(); endmodule\n");
  kvtest::WriteFile(dir.File("libfile.v"), "module cell(p); input p; endmodule\nmodule unused; endmodule\n");
  struct Case {
    std::vector<std::string> words;
    bool found;
  } cases[] = {
      {{"-y", dir.File("lib"), "+libext+.v", dir.File("top.v")}, true},
      {{"-y", dir.File("other"), "+libext+.v", dir.File("top.v")}, false},
      {{"-y", dir.File("other"), "+libext+.v+.vl", dir.File("top.v")}, true},
      {{"-y", dir.File("lib"), "+libext+.v", dir.File("bad.v")}, false},
      {{"-v", dir.File("libfile.v"), dir.File("top.v")}, true},
  };
  const bool icarus = kv::ProgramExists("iverilog");
  for (const auto& c : cases) {
    Reset();
    SetZemblClient(&client);
    client.fLibraryDirs.clear();
    client.fLibraryExts.clear();
    client.errors.clear();
    client.output.clear();
    const int rc = Run(c.words);
    EXPECT_EQ(rc == 0, c.found) << c.words.back() << " " << c.words[1] << ": " << client.output;
    if (c.found) {
      EXPECT_NE(client.output.find("Highest level modules:   top\n"), std::string::npos) << client.output;
      // Two instances, one definition: the second is found among the modules.
      int cells = 0;
      for (tree_node* m = gModuleList; m; m = m->chain) cells += std::string(MODULE_NAME(TREE_PURPOSE(m))) == "cell";
      for (tree_node* m = gModuleLibvList; m; m = m->chain) cells += std::string(MODULE_NAME(TREE_PURPOSE(m))) == "cell";
      EXPECT_EQ(cells, 1);
    }
    if (icarus) {
      std::vector<std::string> iw;
      // Icarus spells a library file -l and takes each suffix with its own -Y.
      for (const auto& w : c.words) {
        if (w == "-v") {
          iw.push_back("-l");
        } else if (w.rfind("+libext+", 0) == 0) {
          std::string rest = w.substr(8);
          for (size_t at; (at = rest.find('+')) != std::string::npos; rest = rest.substr(at + 1))
            iw.push_back("-Y" + rest.substr(0, at));
          iw.push_back("-Y" + rest);
        } else {
          iw.push_back(w);
        }
      }
      EXPECT_EQ(Icarus(iw, dir) == 0, c.found) << "Icarus disagrees on " << c.words[1];
    }
  }
  if (!icarus) std::printf("iverilog not found: library search compared with the expected outcomes only\n");
}

TEST_F(LibraryTest, AnEarlierErrorDoesNotSpoilALibraryFile) {
  kvtest::TTempDir dir;
  std::filesystem::create_directories(dir.File("lib"));
  kvtest::WriteFile(dir.File("top.v"), "module top; wire w; nothing n(); cell c(w); endmodule\n");
  kvtest::WriteFile(dir.File("lib/cell.v"), "module cell(p); input p; endmodule\n");
  Reset();
  EXPECT_EQ(Run({"-y", dir.File("lib"), "+libext+.v", dir.File("top.v")}), 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Module 'nothing' not defined"});
}

}  // namespace

namespace {

// A memory is checked against the limit before any of it is allocated: the
// message names it, its size and the limit.
TEST_F(ElabTest, AMemoryOverTheLimitIsRefusedNamingIt) {
  EXPECT_EQ(Elaborate("module t;\n  reg [7:0] m [0:999999999];\n  reg [7:0] ok [0:15];\nendmodule\n"), -1);
  EXPECT_EQ(Errors(), std::vector<std::string>{
                          "Memory 'm' has 1000000000 words of 8 bits: more than a memory may hold (134217728 words, "
                          "8589934592 bits in all)"});
}

// Each copy of a module builds its arrays of instances with its own
// parameter values, given by an override, a defparam, or an override of a
// module above: the instances are named by their indexes, the one of the
// range's right bound first. An array whose
// connection fits neither one instance nor all of them, or whose range is
// unknown, is an error naming the array, the file and its line, in the
// copy where it happens.
TEST_F(ElabTest, ArraysOfInstancesTakeTheValuesOfTheirCopy) {
  const std::string row =
      "module cell(y, a); output y; input a; assign y = ~a; endmodule\n"
      "module row(y, a);\n"
      "  parameter W = 4;\n"
      "  output [W-1:0] y; input [W-1:0] a; wire [3:0] four;\n"
      "  cell c [W-1:0] (y, a);\n"
      "  cell f [W-1:0] (four, a);\n"
      "endmodule\n";
  struct Case {
    const char* top;
    std::vector<std::pair<const char*, const char*>> arrays;  // instance path, the names of its array c
    std::vector<std::pair<long, std::string>> errors;
  } cases[] = {
      {"module top; wire [3:0] y, a; row r (y, a); row #(2 * 2) s (y, a); endmodule\n",
       {{"r", "c[0] c[1] c[2] c[3]"}, {"s", "c[0] c[1] c[2] c[3]"}},
       {}},
      {"module top; wire [1:0] y, a; row #(2) r (y, a); defparam d.W = 1; row d (y[0], a[0]); endmodule\n",
       {{"r", "c[0] c[1]"}, {"d", "c[0]"}},
       {{6, "Connection 1 of the array of instances 'f' has 4 bits: neither the 1 of one instance nor the 2 of all "
            "of them"},
        {6, "Connection 1 of the array of instances 'f' has 4 bits: neither the 1 of one instance nor the 1 of all "
            "of them"}}},
      {"module mid; parameter M = 2; wire [3:0] y, a; row #(M + 1) r (y, a); endmodule\n"
       "module top; mid #(3) z (); mid m (); endmodule\n",
       {{"z.r", "c[0] c[1] c[2] c[3]"}, {"m.r", "c[0] c[1] c[2]"}},
       {{6, "Connection 1 of the array of instances 'f' has 4 bits: neither the 1 of one instance nor the 3 of all "
            "of them"}}},
      {"module top; wire [3:0] y, a; row #(1'bx) r (y, a); endmodule\n",
       {},
       {{5, "The range of the array of instances 'c' must be made of numbers and parameters"},
        {6, "The range of the array of instances 'f' must be made of numbers and parameters"},
        {4, "Index in 'a' resolves to 'z' or 'x'"},
        {4, "Index in 'y' resolves to 'z' or 'x'"}}},
  };
  for (const auto& c : cases) {
    Reset();
    Elaborate(row + c.top);
    std::vector<std::pair<long, std::string>> errors;
    for (const auto& m : client.errors) errors.emplace_back(m.line, m.text);
    EXPECT_EQ(errors, c.errors) << c.top;
    for (const auto& [path, names] : c.arrays) {
      tree_node* b = gTopLevel;
      std::string rest = path;
      for (size_t dot; b && (dot = rest.find('.')) != std::string::npos; rest.erase(0, dot + 1))
        b = Child(b, rest.substr(0, dot).c_str());
      b = b ? Child(b, rest.c_str()) : nullptr;
      ASSERT_NE(b, nullptr) << path;
      std::string got;
      for (tree_node* item = BLOCK_BODY(b); item; item = item->chain)
        if (item->code == INSTANCE_NODE && INSTANCE_BLOCK(item) && Name(INSTANCE_NAME(item))[0] == 'c')
          got += (got.empty() ? "" : " ") + Name(INSTANCE_NAME(item));
      EXPECT_EQ(got, names) << path << " in " << c.top;
    }
  }
}

// An array whose elements defparams size apart takes a connection as wide
// as their ports together; one of another width is refused once, naming the
// widths, and the defparams of its elements still find them. Where a
// defparam known only once the design is allocated may size the ports, the
// message says the widths may change.
TEST_F(ElabTest, ArraysOfInstancesSizedElementByElementRefuseOtherWidths) {
  const std::string m = "module m(p); parameter W = 1; input [W-1:0] p; endmodule\n";
  const std::string apart = "not the 6 that its instances' ports of different widths take";
  struct Case {
    const char* design;
    std::string error;  // on line 2
  } cases[] = {
      {"module top; wire [7:0] w; m u [1:0] (w); defparam u[0].W = 4, u[1].W = 2; endmodule\n", apart},
      {"module top; wire [7:0] w; m #(2) u [1:0] (w); defparam u[1].W = 4; endmodule\n", apart},
      {"module top; wire [3:0] w; m u [1:0] (w); defparam u[0].W = 4, u[1].W = 2; endmodule\n", apart},
      {"module top; wire [7:0] w; m u [1:0] (w); defparam u[0].W = 3, u[1].W = 3; endmodule\n",
       "neither the 3 of one instance nor the 6 of all of them"},
      {"module mid; wire [7:0] w; m u [1:0] (w); endmodule\n"
       "module other; defparam x.u[0].W = 4, x.u[1].W = 4; endmodule\n"
       "module top; mid x (); other o (); endmodule\n",
       "neither the 1 of one instance nor the 2 of all of them, sized by a value of 'W' that a defparam applied "
       "later may change"},
  };
  for (const auto& c : cases) {
    Reset();
    Elaborate(m + c.design);
    std::vector<std::pair<long, std::string>> errors;
    for (const auto& e : client.errors) errors.emplace_back(e.line, e.text);
    const decltype(errors) want{{2, "Connection 1 of the array of instances 'u' has " +
                                        std::string(std::strstr(c.design, "[3:0] w") ? "4" : "8") + " bits: " +
                                        c.error}};
    EXPECT_EQ(errors, want) << c.design;
  }
}

// The bounds of a part-select are constant integer expressions: a real one,
// or one too large to be anything but infinite, names the select.
TEST_F(LibraryTest, RealBoundsOfAPartSelectAreRefused) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("t.v"), "module t;\n  reg [7:0] m; wire [1:0] a = m[1e309:0], b = m[3.7:0];\nendmodule\n");
  EXPECT_EQ(Run({dir.File("t.v")}), 1);
  for (const char* e : {"Illegal real bound inf in a range or part-select of 'm': bounds must be constant integer "
                        "expressions",
                        "Illegal real bound 3.7 in a range or part-select of 'm': bounds must be constant integer "
                        "expressions"}) {
    auto errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), e), errors.end()) << e;
  }
}

// A start address without a finish bounds the addresses a $readmem file
// may give, from the start up to the memory's highest address: one outside
// ends the load with an error naming the file's line, the words before it
// kept. Without a start or with a finish given, the bounds are as before.
TEST_F(LibraryTest, ReadmemStartBoundsTheAddressesOfTheFile) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("m.hex"), "@2\n11\n@0\n22\n");
  const std::string outside = "Address outside specified range; aborting readmem";
  struct Case {
    const char* call;
    const char* words;  // m[0] .. m[3] after the load
    bool refused;
  } cases[] = {
      {"$readmemh(\"m.hex\", m, 2);", "xx xx 11 xx", true},
      {"$readmemh(\"m.hex\", m, 1);", "xx xx 11 xx", true},
      {"$readmemh(\"m.hex\", m, 0);", "22 xx 11 xx", false},
      {"$readmemh(\"m.hex\", m);", "22 xx 11 xx", false},
      {"$readmemh(\"m.hex\", m, 2, 3);", "xx xx 11 xx", true},
  };
  for (const auto& c : cases) {
    Reset();
    SetZemblClient(&client);
    kvtest::WriteFile(dir.File("t.v"), std::string("module t; reg [7:0] m [0:3];\ninitial begin ") + c.call +
                                           " $display(\"%h %h %h %h\", m[0], m[1], m[2], m[3]); end\nendmodule\n");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Run({dir.File("t.v")});
    std::filesystem::current_path(cwd);
    EXPECT_NE(client.output.find(std::string(c.words) + "\n"), std::string::npos) << c.call << "\n" << client.output;
    const auto errors = Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), outside), c.refused ? 1 : 0) << c.call;
    if (c.refused) {
      ASSERT_FALSE(client.errors.empty());
      EXPECT_EQ(client.errors[0].file, "m.hex");
      EXPECT_EQ(client.errors[0].line, 3);
    }
  }
}

// An interrupt during the elaboration or while a large memory is set up
// ends the compile there, as it does while the source is read.
TEST_F(ElabTest, AnInterruptEndsElaborationAndMemorySetUp) {
  std::string text = "module top; m0 u(); endmodule\n";
  for (int k = 0; k < 50; ++k)
    text += "module m" + std::to_string(k) + "; m" + std::to_string(k + 1) + " u(); endmodule\n";
  text += "module m50; endmodule\n";
  Source(text);
  ASSERT_EQ(prog_parse(), 0);
  gInterruptRequested = 1;
  int code = -1;
  try {
    build_hierarchy();
  } catch (int c) {
    code = c;
  }
  EXPECT_EQ(code, 4);
  gInterruptRequested = 1;
  code = -1;
  group* g = nullptr;
  try {
    g = malloc_X(long(3) << 20);
  } catch (int c) {
    code = c;
  }
  EXPECT_EQ(code, 4);
  EXPECT_EQ(g, nullptr);
  gInterruptRequested = 0;
}

}  // namespace
