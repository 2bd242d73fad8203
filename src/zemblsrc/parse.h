#pragma once
// The grammar's driver and the state its actions share.
#include "zemblsrc/tree.h"

namespace zembl {

extern tree_node* gCurrentScope;
extern tree_node* current_spec;
extern tree_node* current_delay;
extern tree_node* current_case;
extern int current_gatetype;
extern tree_node* current_instance_module;
extern tree_node* current_instance_param;
extern tree_node* current_udp_string;
extern int in_function;
extern int gInSystask;
extern int gInInstantiation;
extern int gInEvent;
extern int lval_type;
extern tree_node* gModuleList;
extern tree_node* gModuleLibvList;
extern tree_node* hierarchical_list;
extern tree_node* interactive_statement;
extern tree_node* tmp_tree;
extern int gSynopsisCheckOnFlag;
extern int gVFlag;

// The name of a terminal symbol as the parser's messages print it.
const char* token_name(int token);
void init_parse();

}  // namespace zembl
