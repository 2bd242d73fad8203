#pragma once
// Procedural assignments of a process: blocking and non-blocking, with and
// without intra-assignment timing, and the procedural continuous
// assignments assign, deassign, force and release.
#include <cstdint>
#include <vector>

#include "zemblsrc/tree.h"

namespace zembl {

tree_node* exec_assignment(tree_node* stmt);
// The assign or force active on the declaration behind an lvalue, its
// markers unthreaded; null when there is none or when a force stays.
tree_node* deassign(tree_node* lval, int code);
// Stores the value on the stack into the parts of an assign or force that
// a deassign or release has not taken from it; false when none was taken
// (the caller stores as usual).
bool store_held_parts(tree_node* assign);
// The bits of a net (the net a merged name stands for) that a force holds,
// marked in held (its width); false when none is held.
bool forced_net_bits(tree_node* net, std::vector<uint8_t>* held);
// The declarations a force statement of the design names (a merged port's
// as the net it stands for), noted as the statement is compiled.
void note_force_target(tree_node* decl);
bool is_force_target(tree_node* decl);

// Temporaries that hold a value until it is assigned.
tree_node* make_tmp_decl(tree_node* expr);
void free_tmp_decl(tree_node* tmp);

void init_procassign();

}  // namespace zembl
