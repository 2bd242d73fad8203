#pragma once
// What the access routines need to know of module paths and timing checks:
// which nodes stand for their terminals, their full types and the nets
// their terminals connect to.
#include <string>

#include "zemblsrc/tree.h"

namespace zembl {

// A path input terminal: a cell of a path constraint's input list.
bool pli_is_path_input(tree_node* t);
// A timing-check terminal: a cell holding one of a check's terminals.
bool pli_is_tchk_terminal(tree_node* t);
// accSetup .. accSetuphold of a TIMING_CHECK node.
int pli_tchk_fulltype(tree_node* check);
// The net that a path output terminal (PATH_CONSTRAINT) stands for: what
// the first output of the gate at the end of the path drives.
tree_node* pli_constraint_net(tree_node* constraint);
// The name of a module path: destination, delimiter, source.
std::string pli_path_name(tree_node* path_instance);
// The constraints of a path instance, numbered from 0, or null.
tree_node* pli_path_constraint(tree_node* path_instance, unsigned number);

// The next continuous assignment that drives a net (a port's connection
// from outside, for an input port), after the previous one when given.
tree_node* GetNextAssign(tree_node* net, tree_node* previous);
tree_node* GetMarkerListForAssign(tree_node* assign);

}  // namespace zembl
