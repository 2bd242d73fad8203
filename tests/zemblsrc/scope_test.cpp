// Shallow binding through scope frames, and dotted names through the
// instance tree.
#include "engine_fixture.h"
#include "zemblsrc/scope.h"

using namespace zembl;

namespace {

struct ScopeTest : enginetest::EngineTest {
  tree_node* Block(tree_code code, const char* name, tree_node* parent) {
    tree_node* b = make_node(code);
    BLOCK_NAME(b) = get_identifier(name);
    BLOCK_UP(b) = parent;
    if (parent) {
      // New instances go to the front of the parent's nested scopes.
      b->chain = BLOCK_DOWN(parent);
      BLOCK_DOWN(parent) = b;
    }
    return b;
  }
  tree_node* Decl(tree_node* block, const char* name, tree_code code = REG_SCALAR_DECL) {
    tree_node* d = build_decl(code, get_identifier(name), 0);
    DECL_CONTEXT(d) = block;
    d->chain = BLOCK_DECLS(block);
    BLOCK_DECLS(block) = d;
    return d;
  }
  // top with instances u1 then u2 (u2 in front), each declaring w.
  void Design() {
    top = Block(MODULE_BLOCK, "top", nullptr);
    gTopLevel = top;
    u1 = Block(MODULE_BLOCK, "u1", top);
    u2 = Block(MODULE_BLOCK, "u2", top);
    w1 = Decl(u1, "w");
    w2 = Decl(u2, "w");
    topw = Decl(top, "tw");
  }
  tree_node *top = nullptr, *u1 = nullptr, *u2 = nullptr, *w1 = nullptr, *w2 = nullptr, *topw = nullptr;
};

TEST_F(ScopeTest, InnerDeclarationsHideOuterOnesUntilTheScopeEnds) {
  tree_node* m = Block(MODULE_BLOCK, "m", nullptr);
  tree_node* id = get_identifier("x");
  gCurrentScope = m;
  push_scope();
  tree_node* outer = Decl(m, "x");
  set_decl(id, outer);
  tree_node* blk = Block(NAMED_BLOCK, "b", m);
  gCurrentScope = blk;
  push_scope();
  tree_node* inner = Decl(blk, "x");
  set_decl(id, inner);
  EXPECT_EQ(IDENT_CURRENT_DECL(id), inner);
  gCurrentScope = pop_scope();
  EXPECT_EQ(gCurrentScope, m);
  EXPECT_EQ(IDENT_CURRENT_DECL(id), outer);
  EXPECT_EQ(pop_scope(), nullptr);
  EXPECT_EQ(IDENT_CURRENT_DECL(id), nullptr);
  EXPECT_EQ(pop_scope(), nullptr);  // an empty stack stays as it is
  EXPECT_EQ(get_identifier("X"), get_identifier("X"));
  EXPECT_NE(get_identifier("X"), id);  // names compare exactly
}

// A module's scope is entered again for every instance of it: what the
// first entry saved is taken again, not made anew.
TEST_F(ScopeTest, ScopesEnteredAgainTakeNoMoreMemory) {
  Design();
  tree_node* w = get_identifier("w");
  auto enter_both = [&] {
    set_scope(u1);
    set_scope(u2);
    EXPECT_EQ(IDENT_CURRENT_DECL(w), w2);
    gCurrentScope = pop_scope();
    EXPECT_EQ(IDENT_CURRENT_DECL(w), w1);
    gCurrentScope = pop_scope();
    EXPECT_EQ(IDENT_CURRENT_DECL(w), nullptr);
  };
  enter_both();
  void* high = linkalloc(0);
  for (int i = 0; i < 3; ++i) enter_both();
  EXPECT_EQ(linkalloc(0), high);
}

TEST_F(ScopeTest, SetScopeBindsPortsAndDeclarations) {
  Design();
  set_scope(u1);
  EXPECT_EQ(IDENT_CURRENT_DECL(get_identifier("w")), w1);
  EXPECT_EQ(scope_depth(), 1);
  gCurrentScope = pop_scope();
  EXPECT_EQ(IDENT_CURRENT_DECL(get_identifier("w")), nullptr);
}

TEST_F(ScopeTest, HierarchicalNamesResolveThroughTheInstanceTree) {
  Design();
  gCurrentScope = u2;
  EXPECT_EQ(resolve_hierarchical_path("top.u1.w"), w1);
  EXPECT_EQ(resolve_hierarchical_path("top.u2.w"), w2);
  EXPECT_TRUE(client.errors.empty());
  EXPECT_TRUE(client.warnings.empty());
  // A sibling is found only when it follows in the parent's list: u1 does
  // (it was elaborated first), u2 does not from inside u1.
  EXPECT_EQ(resolve_hierarchical_path("u1.w"), w1);
  gCurrentScope = u1;
  EXPECT_EQ(resolve_hierarchical_path("u2.w"), gErrorMarkNode);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Component 'u2' is not in up, down, or top-level path"});
}

TEST_F(ScopeTest, DownwardPathsAndUpwardFinds) {
  Design();
  gCurrentScope = top;
  EXPECT_EQ(search_scope("u1", false), u1);
  EXPECT_TRUE(client.warnings.empty());
  // top.u1.top: the last component is only found above u1.
  EXPECT_EQ(search_scope("u1.top", false), top);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Hierarchical component 'top' found on upward path"});
  client.warnings.clear();
  EXPECT_EQ(search_up_decl("tw", u1), topw);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Identifier 'tw' found on upward path"});
  EXPECT_EQ(search_up_decl("nope", u1), gErrorMarkNode);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Identifier 'nope' not declared"});
  EXPECT_EQ(search_up_decl("w", gErrorMarkNode), gErrorMarkNode);
}

TEST_F(ScopeTest, HierarchicalIdentifiersAreVariablesOnceResolved) {
  Design();
  gCurrentScope = u2;
  tree_node* id = get_identifier("top.u1.w");
  id->flags |= TF_HIERARCHICAL;
  tree_node* out = nullptr;
  EXPECT_TRUE(is_var(id, &out));
  EXPECT_EQ(out, w1);
  tree_node* path = get_identifier("top.u1");
  path->flags |= TF_HIERARCHICAL;
  EXPECT_TRUE(is_block(path, &out));
  EXPECT_EQ(out, u1);
}

TEST_F(ScopeTest, InteractiveScopeChanges) {
  Design();
  initialize_scope(top);
  EXPECT_EQ(gCurrentScope, top);
  look_for_and_set_scope(u1);  // a child of the current scope
  EXPECT_EQ(gCurrentScope, u1);
  EXPECT_EQ(IDENT_CURRENT_DECL(get_identifier("w")), w1);
  look_for_and_set_scope(u2);  // a sibling: not handled
  EXPECT_EQ(Errors(), std::vector<std::string>{"Scope case not handled yet"});
  EXPECT_EQ(gCurrentScope, u1);
  look_for_and_set_scope(top);  // a top-level block: back up and in again
  EXPECT_EQ(gCurrentScope, top);
  EXPECT_EQ(scope_depth(), 1);
  EXPECT_EQ(IDENT_CURRENT_DECL(get_identifier("w")), nullptr);
}

}  // namespace
