#pragma once
// Elaboration: the instance tree below the top-level modules, port
// connections, parameter overrides, modules loaded from libraries, and the
// value storage of every declaration of the tree.
#include <cstdint>

#include "zemblsrc/tree.h"

namespace zembl {

extern tree_node* gProcessedModules;

// Instance node operands.
inline tree_node*& INSTANCE_NAME(tree_node* i) { return TREE_OPERAND(i, 0); }
inline tree_node*& INSTANCE_MODULE(tree_node* i) { return TREE_OPERAND(i, 1); }
inline tree_node*& INSTANCE_PORTS(tree_node* i) { return TREE_OPERAND(i, 2); }
inline tree_node*& INSTANCE_PARAMS(tree_node* i) { return TREE_OPERAND(i, 3); }
inline tree_node*& INSTANCE_BLOCK(tree_node* i) { return TREE_OPERAND(i, 4); }
// The name text of a module block: the module's own name, also in copies.
inline const char* MODULE_NAME(tree_node* m) { return TREE_SLOT(m, 0).s; }
// The two index bounds of a memory, evaluated.
inline intptr_t& ARRAY_FIRST_VALUE(tree_node* d) { return TREE_SLOT(d, 3).i; }
inline intptr_t& ARRAY_SECOND_VALUE(tree_node* d) { return TREE_SLOT(d, 4).i; }

// The value a defparam gives the parameter param of the copy of module def
// that will be made under name in block, as the copy takes it before its
// ports are connected: bound where it is read, names of def's own
// parameters standing for the copy's; null where none sets it. late tells
// that the value it ends up with is known only once the design is
// allocated.
tree_node* element_defparam(tree_node* def, tree_node* name, tree_node* block, tree_node* param, bool* late);

void build_hierarchy();
// Whether the elaborated design's tasks may give ports delays of their own
// (back annotation, a user's PLI application).
bool ports_may_get_delays();
void BuildHierarchyForTopLevel();
tree_node* check_library(const char* name);
// The module or primitive of a name, read from a library when the design
// does not define it.
tree_node* module_definition(tree_node* name);
// Names written in an expression of a scope, bound to the scope's
// declarations before the expression moves elsewhere.
tree_node* bind_scope_names(tree_node* t, tree_node* scope);
void initialize_params_only(tree_node* block);
void initialize_params_in_tree_list(tree_node* list);
void print_top_modules();
void ParseTree();
void display_instantiation(tree_node* block, int level);

// Vectors far wider than any design's work (they are stored whole), but a
// width must fit the engine's 32-bit widths: [2147483647:-2147483648] would
// wrap to none.  Concatenations and replications keep to it too.
constexpr uint64_t kMaxVectorWidth = 2147483647u;

// Allocates and initialises the storage of one declaration.
void pass3_decl(tree_node* decl);
// Evaluates a vector's range: bounds, direction and width; returns the
// number of groups minus one.
long do_vector_stuff(tree_node* decl);
void init_pass2();

}  // namespace zembl
