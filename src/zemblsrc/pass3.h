#pragma once
// Constant expressions of the elaborated design: range bounds, parameter
// values, repeat counts. They are evaluated straight from the expression
// tree with the value steps of evalops.h, in the scope that holds them.
#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

// The value of a constant range expression as a signed 32-bit number; an x
// or z bit in it is reported with the owner's name.
long get_range(tree_node* expr, const char* name);
// A constant expression at its own width: its groups (valid until the next
// evaluation) and the width through width.
group* get_const(tree_node* expr, long* width);
// The width a constant expression has on its own.
uint32_t const_width(tree_node* expr);
// The declaration a name stands for from a scope, the scope and those above it.
tree_node* find_decl(tree_node* name, tree_node* scope);
// Whether a constant expression is a signed integer (unsized numbers,
// integer parameters and arithmetic on them).
bool const_is_integer(tree_node* expr);
void init_pass3();

}  // namespace zembl
