#pragma once
// Statements typed while the simulation is stopped: the spare process that
// carries the next one, its insertion ahead of the stopped process, the
// prompt, and the executor's module state.
#include "zemblsrc/sched.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/tree.h"

namespace zembl {

extern int gInInitial;
extern int gNewCmdLevel;

void init_interactive();
// Runs a parsed and converted statement ahead of the stopped process whose
// next statement is `current`; returns the statement to execute.
tree_node* start_interactive(tree_node* stmt, tree_node* current);
void print_prompt();
void exec_history();
void exec_remove_history();
void init_exec();

}  // namespace zembl
