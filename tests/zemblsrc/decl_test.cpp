// Declaration builders, redeclaration checks, header ports and storage.
#include "engine_fixture.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/scope.h"

using namespace zembl;

namespace {

// Builds declarations by hand, without the parser, and checks what the check functions answer and
// what the builders leave behind on identifiers, ports, scopes and nets. The fixture opens a
// module m with one scope; HeaderPort lists a name as a port, a check function is asked about the
// name, and Declare builds the declaration and links it into the current scope. The tests set the
// direction flags themselves after Declare, and that has to happen before the same name is
// declared again. Scope, module and pending assignments are globals, so the order of the calls
// matters.
struct DeclTest : enginetest::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    module = make_node(MODULE_BLOCK);
    BLOCK_NAME(module) = get_identifier("m");
    current_module = module;
    gCurrentScope = module;
    push_scope();
  }
  // A header port: the name bound to itself and listed in the module's ports.
  tree_node* HeaderPort(const char* name) {
    tree_node* id = get_identifier(name);
    // New ports go behind those already listed, so the list keeps the order of the calls. The
    // module end test relies on this for the order of its errors.
    MODULE_PORT_LIST(module) = chainon(MODULE_PORT_LIST(module), build_tree_list(id, nullptr));
    set_decl(id, id);
    return id;
  }
  tree_node* Declare(tree_node* name, tree_node* spec) {
    tree_node* d = make_decl(name, spec, nullptr, nullptr);
    // The declaration goes to the head of the block's list, which therefore runs newest first.
    d->chain = BLOCK_DECLS(gCurrentScope);
    BLOCK_DECLS(gCurrentScope) = d;
    return d;
  }
  tree_node* module = nullptr;
};

TEST_F(DeclTest, InputFollowedByAWireRedirectsThePort) {
  tree_node* a = HeaderPort("a");
  // A check function answers with the name itself when the declaration may go on and with
  // gErrorMarkNode when it may not, so its result can be handed to Declare.
  tree_node* p = check_port(a);
  ASSERT_EQ(p, a);
  tree_node* in = Declare(p, make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  in->flags |= TF_PORT_INPUT;
  EXPECT_EQ(TREE_PURPOSE(MODULE_PORT_LIST(module)), in);  // the port list now holds the declaration
  ASSERT_EQ(check_net(a), a);
  // This plays "input a; wire a;". The input flag was set by hand on the first declaration only,
  // so finding it on w proves that the second one took it over. The old node stays and points to w
  // through DECL_REDIRECT.
  tree_node* w = Declare(a, make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  EXPECT_TRUE(in->flags & TF_PORT_REDEFINED);
  EXPECT_EQ(DECL_REDIRECT(in), w);
  EXPECT_TRUE(w->flags & TF_PORT_INPUT);
  EXPECT_EQ(IDENT_CURRENT_DECL(a), w);
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(DeclTest, RedeclarationChecks) {
  tree_node* a = HeaderPort("a");
  tree_node* in = Declare(check_port(a), make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  in->flags |= TF_PORT_INPUT;
  // In a module an input may be declared again as a net but not as a reg.
  EXPECT_EQ(check_reg(a), gErrorMarkNode);
  tree_node* b = get_identifier("b");
  // From here b is a plain reg, and each check has to refuse it. Errors come back in call order,
  // which ties each wording to its check: three checks share one text, while tasks, functions and
  // blocks have their own.
  Declare(b, make_reg_spec(nullptr));
  EXPECT_EQ(check_reg(b), gErrorMarkNode);
  EXPECT_EQ(check_net(b), gErrorMarkNode);
  EXPECT_EQ(check_non_reg(b), gErrorMarkNode);
  EXPECT_EQ(check_task(b), gErrorMarkNode);
  EXPECT_EQ(check_function(b), gErrorMarkNode);
  EXPECT_EQ(check_block(b), gErrorMarkNode);
  // A direction declaration after another declaration of the name.
  EXPECT_EQ(check_port(b), gErrorMarkNode);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Input port 'a' cannot be redefined as a REG", "The name 'b' has already been declared",
                          "The name 'b' has already been declared", "The name 'b' has already been declared",
                          "The name 'b' is previously declared", "The name 'b' is already used",
                          "Block 'b' previously declared", "'b' is not in the port list"}));
}

TEST_F(DeclTest, InsideATaskAnInputMayBeARegisterAndOuterNamesAreShadowed) {
  tree_node* x = get_identifier("x");
  Declare(x, make_reg_spec(nullptr));
  tree_node* task = make_node(TASK_BLOCK);
  BLOCK_UP(task) = module;
  gCurrentScope = task;
  push_scope();
  EXPECT_EQ(check_reg(x), x);  // declared in the module, shadowed in the task without complaint
  gInTf = 1;
  // While gInTf is 1, check_port accepts i although no port list holds it; in the module the same
  // call on b ends in "not in the port list".
  tree_node* in = Declare(check_port(get_identifier("i")), make_reg_spec(nullptr));
  in->flags |= TF_PORT_INPUT;
  gInTf = 0;
  // The name i is already a reg here, yet a second reg declaration is accepted because the first
  // is an input of the task.
  EXPECT_EQ(check_reg(get_identifier("i")), get_identifier("i"));
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(DeclTest, ReferencedPortRedeclaredIsReported) {
  tree_node* a = HeaderPort("a");
  tree_node* in = Declare(check_port(a), make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  // TF_REFERENCED is set by hand in place of a use between the two declarations. No check function
  // is called for the second one, so the error has to come from building it.
  in->flags |= TF_PORT_INPUT | TF_REFERENCED;
  Declare(a, make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Redeclared port 'a' has already been referenced"});
}

TEST_F(DeclTest, SupplyNetsHaveADriverAtOnce) {
  tree_node* s = Declare(get_identifier("vss"), make_net_spec(NET_SUPPLY0_TYPE, nullptr, nullptr));
  // Nothing assigns to the supply net: declaring it is enough to create its source, which points
  // back to the net through chain and is entered among the continuous assignments.
  ASSERT_NE(DECL_SOURCES(s), nullptr);
  tree_node* src = DECL_SOURCES(s);
  EXPECT_TRUE(src->flags & TF_NET_SOURCE);
  EXPECT_EQ(src->chain, s);
  EXPECT_EQ(TREE_PURPOSE(gContinousAssignments), src);
  tree_node* w = Declare(get_identifier("w"), make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  EXPECT_EQ(DECL_SOURCES(w), nullptr);
  tree_node* d1 = make_net_source(w);
  tree_node* d2 = make_net_source(w);
  // The sources form a list through DECL_SOURCES of the sources themselves: w leads to d2 and d2
  // to d1.
  EXPECT_EQ(DECL_SOURCES(w), d2);  // newest first
  EXPECT_EQ(DECL_SOURCES(d2), d1);
}

TEST_F(DeclTest, SpecsAreSharedByTheNamesOfOneDeclaration) {
  tree_node* spec = make_reg_spec(nullptr);
  tree_node* a = Declare(get_identifier("ra"), spec);
  tree_node* b = Declare(get_identifier("rb"), spec);
  // The first name takes over the spec node itself and later names get a node of their own. A spec
  // is therefore no untouched template once a declaration has been made from it.
  EXPECT_EQ(a, spec);
  EXPECT_NE(b, spec);
  EXPECT_STREQ(ident_name(b), "rb");
  // Given two bounds, here 0 and 7, make_decl turns the integer spec into an array and keeps the
  // integer flag.
  tree_node* mem = make_decl(get_identifier("mem"), make_integer_spec(nullptr), build_int_cst(0), build_int_cst(7));
  EXPECT_EQ(mem->code, ARRAY_DECL);
  EXPECT_TRUE(mem->flags & TF_INTEGER);
  EXPECT_EQ(make_decl(gErrorMarkNode, spec, nullptr, nullptr)->code, ERROR_MARK);
  // The spec says nothing about the type; the parameter becomes real because its value 1.5 is
  // real.
  tree_node* p = make_param_decl(get_identifier("P"), make_param_spec(nullptr), build_real_cst("1.5"));
  EXPECT_TRUE(p->flags & TF_REAL);
  EXPECT_TRUE(p->flags & TF_CONSTANT);
  EXPECT_EQ(IDENT_CURRENT_DECL(get_identifier("P")), p);
}

TEST_F(DeclTest, ModuleEndChecksEveryHeaderPort) {
  tree_node* a = HeaderPort("a");
  tree_node* b = HeaderPort("b");
  HeaderPort("c");
  tree_node* in = Declare(check_port(a), make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  in->flags |= TF_PORT_INPUT;
  // Port b gets a net declaration but no direction flag, whereas c gets no declaration at all, so
  // the two draw different errors. Port a has both and draws none.
  Declare(check_net(b), make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  end_module(module);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Port 'b' not declared as INPUT, OUTPUT, or INOUT",
                                                "Port 'c' not declared"}));
}

TEST_F(DeclTest, ModulesTasksAndContinuousAssignments) {
  SetTimeScale(9, 12);
  tree_node* m = build_module(get_identifier("top"));
  EXPECT_EQ(IDENT_CURRENT_DECL(get_identifier("top")), m);
  EXPECT_STREQ(TREE_SLOT(m, 0).s, "top");
  EXPECT_EQ(MODULE_TIMEUNIT(m), 9);
  tree_node* t = build_task(get_identifier("t"));
  EXPECT_EQ(BLOCK_UP(t), gCurrentScope);

  tree_node* w = Declare(get_identifier("w"), make_net_spec(NET_WIRE_TYPE, nullptr, nullptr));
  tree_node* one = build_int_cst(1);
  tree_node* plain = build_cont_assign(w, one, 5, nullptr, 0);
  EXPECT_EQ(TREE_OPERAND(plain, 0), w);
  EXPECT_EQ(TREE_OPERAND(plain, 1), one);
  EXPECT_EQ(TREE_LINE(plain), 5);
  EXPECT_EQ(TREE_SLOT(w, 2).node, plain);
  tree_node* delay = build_int_cst(3);
  // With a delay the assignment is split in two: the first goes into a temporary and carries the
  // delay in operand 4, the second, on its chain, goes into w. Without one, as in plain, the value
  // goes straight to w.
  tree_node* late = build_cont_assign(w, one, 6, delay, 1);
  tree_node* tmp = TREE_OPERAND(late, 0);
  EXPECT_EQ(tmp->code, TMP_DECL);
  EXPECT_EQ(tmp->chain, w);
  EXPECT_EQ(TREE_OPERAND(late, 4), delay);
  ASSERT_NE(late->chain, nullptr);
  EXPECT_EQ(TREE_OPERAND(late->chain, 0), w);
  EXPECT_EQ(TREE_PURPOSE(gContinousAssignments), late);
  // The list runs newest first and has one entry for the split pair, since its second half hangs
  // only on the first.
  EXPECT_EQ(TREE_PURPOSE(gContinousAssignments->chain), plain);
}

TEST_F(DeclTest, TypeTextsAndStorageFills) {
  struct Case {
    tree_node* d;
    const char* text;
  } cases[] = {
      {make_net_spec(NET_WAND_TYPE, gRangeHandle, nullptr), "[] wand"},
      {make_net_spec(NET_TRIREG_TYPE, nullptr, nullptr), "UNKNOWN"},
      {make_integer_spec(nullptr), "integer"},
      {make_reg_spec(gRangeHandle), "reg"},
      {make_event_spec(), "event"},
  };
  // A range shows as "[]" in front of a net type but not in front of reg, and trireg has no text
  // of its own.
  for (const auto& c : cases) EXPECT_STREQ(GetTreeType(c.d), c.text);
  group* x = malloc_X(3);
  group* z = malloc_Z(2);
  // An x bit has aval and bval both set; a z bit has only bval set.
  EXPECT_EQ(x[2].aval & x[2].bval, 0xffffffffu);
  EXPECT_EQ(z[1].aval, 0u);
  EXPECT_EQ(z[1].bval, 0xffffffffu);
  z = realloc_X(z, 4);
  // Group 0 existed before the call and still reads as x afterwards: realloc_X fills the whole
  // block, not just the groups it adds.
  EXPECT_EQ(z[3].aval & z[0].aval, 0xffffffffu);
  shell_free(x);
  shell_free(z);
}

}  // namespace
