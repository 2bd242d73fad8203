#pragma once
// Copies of a module's body for its further instances: every instance owns
// its declarations, storage, assignments, gates and processes; names inside
// the copy bind to the copy's declarations.
#include <vector>

#include "zemblsrc/prim.h"
#include "zemblsrc/tree.h"

namespace zembl {

// A port's net of the module being copied whose copy its instance merges
// into the net `into` (the net its connection stands for).
struct port_merge {
  tree_node* port;
  tree_node* into;
};
// Copies a module, task, function or named block into gCurrentScope; the
// copies of a module's ports in merges are made merged into their nets.
tree_node* copy_block(tree_node* block, const std::vector<port_merge>& merges = {});
// Copies a node or a chain of nodes by class; loop is the copy of the
// enclosing repeat or for statement that the loop's body goes back to.
tree_node* copy_tree_with_stuff(tree_node* node, tree_node* loop);
// A copy of a delay node with all of its delay values.
tree_node* copy_delay(tree_node* t);
void init_copy();

// The continuous assignments a module was written with, as the parser keeps
// them with the module (the port connections that elaboration adds to the
// design's list are not the module's own).
tree_node* module_cont_assigns(tree_node* module);
inline tree_node*& MODULE_CONT_ASSIGNS(tree_node* m) { return TREE_OPERAND(m, 3); }
inline tree_node*& MODULE_DEFPARAM_LIST(tree_node* m) { return TREE_OPERAND(m, 4); }
inline tree_node*& MODULE_SPECIFY_ITEMS(tree_node* m) { return TREE_OPERAND(m, 6); }

// Words of a gate instance that copying and elaboration touch.
inline tree_node*& GATE_INPUT_LIST(tree_node* g) { return GATE_INPUTS(g); }
inline tree_node*& GATE_OUTPUT_LIST(tree_node* g) { return GATE_OUTPUTS(g); }
inline tree_node*& GATE_DELAY_NODE(tree_node* g) { return GATE_DELAY(g); }

}  // namespace zembl
