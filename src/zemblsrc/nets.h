#pragma once
// Continuous assignments and nets run by change: markers on what they read
// re-run an assignment or re-resolve a net from its drivers, at once, after
// a delay (inertially: a later change replaces a pending one) or once at the
// end of the time step's gate events. Also the start-of-simulation pass over
// every continuous assignment and the propagation of a due gate event.
#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

struct Marker;
struct SCB;

// Set while the continuous assignments are first evaluated.
extern int gInInitial;

void do_net_assignment(tree_node* assign);
void net_exec(tree_node* net);
void ScheduleNet(Marker* marker, logical_value value);
void initialize_cont_assignments();
void handle_gate(tree_node* gate);

// The statements of the processes of delayed assignments and of nets, as
// the executor runs them; each returns the next statement to run.
tree_node* exec_cont_assign_process(tree_node* assign);
tree_node* exec_net_process(tree_node* net);

// The delay of a transition to v from a delay node's values (none: 0).
Time64 eval_delay(tree_node* delay, logical_value v);

// Module paths take over a gate's output event when they return nonzero;
// installed by the path module.
extern int (*gHandleSpecifyPath)(tree_node* gate);

// A code list that is one constant bit of a vector (a[3]): the bit's
// number plus one; zero for any other list.
uint32_t constant_bit(tree_node** code);
// Where that bit (its number plus one) lies in the declaration's storage;
// -1 outside the declared range.
long constant_bit_offset(tree_node* decl, uint32_t bit);

void init_nets();

}  // namespace zembl
