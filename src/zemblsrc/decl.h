#pragma once
// Declarations: the builders the parser calls, the redeclaration checks,
// ports of the module header, net sources and value storage.
#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

extern tree_node* current_module;  // the module being parsed
extern int gInTf;                  // a task or function header is being read
extern tree_node* gBitZeroNode;
extern tree_node* gBitOneNode;

// Per-code words of declarations.
inline tree_node*& DECL_DELAY(tree_node* t) { return TREE_OPERAND(t, 0); }     // nets
inline tree_node*& DECL_VALUE(tree_node* t) { return TREE_OPERAND(t, 0); }     // parameters
inline tree_node*& DECL_SOURCES(tree_node* t) { return TREE_OPERAND(t, 1); }   // nets; sources chain here too
inline tree_node*& DECL_OVERRIDE(tree_node* t) { return TREE_OPERAND(t, 2); }  // parameters
inline tree_node*& MODULE_PORT_LIST(tree_node* m) { return TREE_OPERAND(m, 1); }

tree_node* make_net_spec(int net_type, tree_node* range, tree_node* delay);
tree_node* make_reg_spec(tree_node* range);
tree_node* make_integer_spec(tree_node* range);
tree_node* make_real_spec(tree_node* range);
tree_node* make_time_spec(tree_node* range);
tree_node* make_event_spec();
tree_node* make_param_spec(tree_node* range);
tree_node* make_decl(tree_node* name, tree_node* spec, tree_node* first, tree_node* second);
tree_node* make_param_decl(tree_node* name, tree_node* spec, tree_node* value);
tree_node* make_block_decl(tree_node* name, tree_node* scope, tree_node* block);
tree_node* make_default_net(tree_node* name);
tree_node* make_net_source(tree_node* net);
tree_node* root_port_decl(tree_node* node);
tree_node* root_port_name(tree_node* node);
void redirect_port(tree_node* port, tree_node* decl);

tree_node* check_reg(tree_node* name);
tree_node* check_net(tree_node* name);
tree_node* check_non_reg(tree_node* name);
tree_node* check_task(tree_node* name);
tree_node* check_function(tree_node* name);
tree_node* check_block(tree_node* name);
tree_node* check_port(tree_node* name);

// The largest memory: words, and groups of 32 bits (a word takes one group
// for each 32 of its bits, four bytes of value and four of x and z).
constexpr uint64_t kMaxMemoryWords = uint64_t(1) << 27;
constexpr uint64_t kMaxMemoryGroups = uint64_t(1) << 28;
group* malloc_X(long count);
group* malloc_Z(long count);
group* realloc_X(group* block, long count);
group* realloc_Z(group* block, long count);
const char* GetTreeType(tree_node* decl);
void init_decl();

}  // namespace zembl
