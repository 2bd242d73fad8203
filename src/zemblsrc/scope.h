#pragma once
// Scopes and names: shallow binding through each identifier's current
// declaration, a stack of frames that restores what a scope hid, and the
// resolution of dotted names through the instance tree.
#include "zemblsrc/tree.h"

namespace zembl {

extern tree_node* gScope0;

void push_scope();
void set_decl(tree_node* ident, tree_node* decl);
tree_node* pop_scope();
void reset_scope();
void set_scope(tree_node* block);
void initialize_scope(tree_node* block);
tree_node* search_scope_across(tree_node* first, const char* name, bool enter);
tree_node* search_scope(const char* path, bool enter);
tree_node* search_up_decl(const char* name, tree_node* block);
tree_node* resolve_hierarchical_path(const char* path);
tree_node* resolve_hierarchical_name(tree_node* ident);
void look_for_and_set_scope(tree_node* block);
void init_scope();
// Frames above the root frame.
int scope_depth();

}  // namespace zembl
