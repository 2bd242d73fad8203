#pragma once
// Arrays of gate, primitive and module instances (IEEE 1364-1995, 7.1 and
// 12.1). The parser keeps each array as one instance node that stands for
// it; each copy of the module builds the array's instances once the copy's
// parameter values are known, so that an override by an instance or a
// defparam sizes the arrays of that copy.
#include <cstdint>

#include "zemblsrc/tree.h"

namespace zembl {

// On the instance node that stands for an array.
constexpr uint32_t kInstanceArray = TF_REFERENCED;
// On the instances and gates built for an array: they belong to the module
// copy they were built in, and a further copy builds its own.
constexpr uint32_t kArrayElement = TF_COLLAPSED;

// The node standing for an array of gates of type kind, or (kind 0) of
// instances of the module or primitive named module with parameter values
// params; name [left:right] names the array, conns are its connections in
// order (a gate's terminals or an instance's port connections), delay a
// gate's delay. The drive strength pending in the parser goes with it.
tree_node* instance_array(int kind, tree_node* module, tree_node* params, tree_node* name, tree_node* left,
                          tree_node* right, tree_node* conns, tree_node* delay, int line);
// Builds the instances of the array that node stands for in block, whose
// declarations are the names in scope: they follow node in block's body,
// the one of the range's right bound first, which is the order Icarus
// Verilog starts their processes in.
void build_instance_array(tree_node* block, tree_node* node);
// An array as the module's text writes it, for the parsed tree's dump.
struct InstanceArrayText {
  int kind = 0;
  tree_node* params = nullptr;
  tree_node* left = nullptr;
  tree_node* right = nullptr;
  tree_node* conns = nullptr;
  tree_node* delay = nullptr;
};
InstanceArrayText instance_array_text(tree_node* node);
// Whether the design read so far has arrays of instances.
bool any_instance_arrays();
void init_instance_arrays();

}  // namespace zembl
