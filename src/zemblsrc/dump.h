#pragma once
// A stable text dump of the parsed tree: every module and primitive with its
// ports, declarations, body, sub-blocks, parameter overrides and specify
// items, then the continuous assignments. Lists appear in the order the tree
// holds them, so the dump shows which lists are newest first.
#include <string>

#include "zemblsrc/tree.h"

namespace zembl {

std::string dump_tree();
// One expression or statement, on one line per node, indented by `depth`.
std::string dump_node(tree_node* node, int depth = 0);

}  // namespace zembl
