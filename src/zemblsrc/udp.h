#pragma once
// User-defined primitives at run time: a definition's rows compiled into
// one lookup table per input, indexed by the instance's input (and state)
// digits, and the instances made from the definition.
#include <cstdint>

#include "zemblsrc/tree.h"

namespace zembl {

// Index change of a position when its value goes from old to new (logic
// codes 0 to 3; z and x share the digit 2).
extern int gDeltaTable[10][4][4];

int int_power(int base, int exponent);
bool is_edge(const char* pair);
bool is_valid_input(char c);
bool is_valid_output(char c);
// Whether the row holds an edge, and the input of its first edge.
bool is_edge_string(tree_node* row, int* input);

// Builds the table of input k (3^digits bytes) from a definition's rows.
void fill_udp_table(uint8_t* table, int k, int digits, tree_node* rows);
// Builds every table of a checked definition.
void build_udp_tables(tree_node* udp);

// Digits and inputs of a definition.
int udp_input_count(tree_node* udp);
bool udp_is_sequential(tree_node* udp);
// The output an instance starts with: its initial value, else x.
int udp_initial_output(tree_node* udp);
// The table index of an instance from its remembered inputs and output.
intptr_t udp_start_index(tree_node* gate);
// A change of input k from old to new: updates the index (and the state
// digit) and returns the new output, a logic code.
int udp_next_output(tree_node* gate, int k, int old_value, int new_value);
// The table byte of input k at an index, for tests and dumps.
uint8_t udp_table_byte(tree_node* udp, int k, intptr_t index);

// Makes the gate of a primitive's instance and puts it in the module.
tree_node* instantiate_udp(tree_node* module, tree_node* inst, tree_node* udp);
bool udp_initialised();
void init_udp();

}  // namespace zembl
