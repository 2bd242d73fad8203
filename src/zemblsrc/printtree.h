#pragma once
// Parts of the design as text, rebuilt from the syntax tree: expressions,
// statement heads, delays and assignments in a Verilog-like notation with
// upper-case statement keywords. Statement tracing, the timing-check
// messages and the display tasks print through these.
#include "zemblsrc/tree.h"

namespace zembl {

void print_expr(tree_node* expr);
// Only the head of a compound statement; its body is traced statement by
// statement.
int print_node(tree_node* stmt);
// A delay list (#5 , #(5, 6) ); nothing for null.
void print_delay(tree_node* delay);
void print_assignment(tree_node* assign);
// Debug dump of a node's header on the standard channel.
void print_common(tree_node* node, const char* indent);

// The name a declaration, identifier or block prints with.
const char* print_name(tree_node* node);

}  // namespace zembl
