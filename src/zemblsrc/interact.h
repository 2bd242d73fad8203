#pragma once
// Statements typed while the simulation is stopped: the spare process that
// carries the next one, its insertion ahead of the stopped process, the
// prompt, and the executor's module state.
#include <string>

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

// Command files that $input named: the prompt of a stopped simulation
// reads its commands from the newest one first, then from the one before,
// and only then from its own input. False when the file cannot be read.
bool push_command_file(const char* name);
// The next line of the newest command file (without its newline); false
// when every command file is read to its end (they are then closed).
bool read_command_line(std::string& line);
bool command_files_pending();

}  // namespace zembl
