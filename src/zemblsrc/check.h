#pragma once
// Expression building and the checks of names as values, targets, events and
// blocks. Builders take and give gErrorMarkNode so that one error does not
// cascade; every operator node leaves here with its constant, integer and
// real attributes and its two evaluation-stack counts.
#include "zemblsrc/tree.h"

namespace zembl {

// The largest stack-entries count met since init_check.
extern unsigned gBigTable;

tree_node* build_binary_op(tree_code code, tree_node* left, tree_node* right);
tree_node* build_unary_op(tree_code code, tree_node* operand);
tree_node* build_cond_expr(tree_node* cond, tree_node* then_value, tree_node* else_value);
tree_node* concat_labels(tree_node* concat);
tree_node* implicit_conversion(tree_node* target, tree_node* expr);

tree_node* build_bit_ref(tree_node* selected, tree_node* index);
tree_node* build_part_ref(tree_node* selected, tree_node* left, tree_node* right);
tree_node* build_function_call(tree_node* ident, tree_node* args);

tree_node* check_rval(tree_node* ident);
tree_node* check_rval_nocheck(tree_node* ident);
tree_node* check_lval(tree_node* ident, int kind, tree_node* spec);
tree_node* check_lval_nocheck(tree_node* ident, int kind, tree_node* spec);
tree_node* check_lval_port(tree_node* expr);
void set_immediate_attr(tree_node* target, int flag);
tree_node* check_named_event(tree_node* ident);
tree_node* double_check_named_event(tree_node* node);
tree_node* double_check_block(tree_node* ident);
void init_check();

// Slots of a function call.
inline const char*& FUNC_REF_NAME(tree_node* t) { return TREE_SLOT(t, 0).s; }
inline tree_node*& FUNC_REF_ARGS(tree_node* t) { return TREE_OPERAND(t, 1); }

}  // namespace zembl
