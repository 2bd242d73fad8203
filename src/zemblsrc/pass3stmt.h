#pragma once
// Phase III of statements: successor threading, code lists of the
// expressions statements use, processes and markers, call arguments and
// the port connections of instances.
#include "zemblsrc/tree.h"

namespace zembl {

void pass3_node(tree_node* node);
void pass3_node_tail(tree_node* node, tree_node* successor);
int pass3_assignment(tree_node* stmt);
void pass3_lval(tree_node** slot);
void pass3_args(tree_node* actuals, const char* name, tree_node** inputs, tree_node** outputs, tree_node* formals,
                int nested);
// Makes the code lists of a delay node's values, scaled to ticks.
void pass3_delay(tree_node* delay);
// Code lists of a delay node's values (their count in the label byte).
inline tree_node**& DELAY_CODES(tree_node* d, int i) { return reinterpret_cast<tree_node**&>(TREE_SLOT(d, 3 + i).p); }
void pass3DelayUsingSdfDelay(tree_node* delay);
void pass3_delay_stmt(tree_node* stmt);
void pass3_event_stmt(tree_node* stmt);
void connect_instances(tree_node* module);
// An expression's code list with markers on what it reads, for the process
// of gMarkerInfo: they carry info and join the ring, a closed circle.
struct Marker;
tree_node** marked_expr(tree_node* expr, Marker** ring, int flags, void* info, tree_node* owner, tree_node* match);
void init_pass3stmt();
// The delay list that every non-blocking assignment marked TF_ZERO_DELAY
// evaluates for its delay: the same constant 0 in the same modes.
tree_node** zero_delay_code();

}  // namespace zembl
