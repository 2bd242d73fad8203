#pragma once
// Timing checks at run time: each check statement of a specify block
// becomes, per module instance, one check for every bit (or pair of bits)
// of its terminals. A check wakes at the end of every time step in which
// one of its terminals changed, compares the times of its two events with
// its limits, reports a violation and toggles its notifier.
#include <cstdint>

#include "zemblsrc/tree.h"

namespace zembl {

// A check's kind is the parser's token of its system task (SETUP .. SETUPHOLD).

// timing_check
inline intptr_t& TC_LIMIT1(tree_node* c) { return TREE_SLOT(c, 0).i; }
inline intptr_t& TC_LIMIT2(tree_node* c) { return TREE_SLOT(c, 1).i; }
// Cells holding the terminal and pointing back to the check.
inline tree_node*& TC_TERMINAL1(tree_node* c) { return TREE_OPERAND(c, 2); }
inline tree_node*& TC_TERMINAL2(tree_node* c) { return TREE_OPERAND(c, 3); }
inline tree_node**& TC_CODE1(tree_node* c) { return reinterpret_cast<tree_node**&>(TREE_SLOT(c, 4).p); }
inline tree_node**& TC_CODE2(tree_node* c) { return reinterpret_cast<tree_node**&>(TREE_SLOT(c, 5).p); }
inline tree_node*& TC_NOTIFIER(tree_node* c) { return TREE_OPERAND(c, 6); }
inline intptr_t& TC_VALUE1(tree_node* c) { return TREE_SLOT(c, 7).i; }
inline intptr_t& TC_VALUE2(tree_node* c) { return TREE_SLOT(c, 8).i; }
inline uintptr_t& TC_TIME1(tree_node* c) { return TREE_SLOT(c, 9).u; }
inline uintptr_t& TC_TIME2(tree_node* c) { return TREE_SLOT(c, 10).u; }
inline tree_node*& TC_COND1(tree_node* c) { return TREE_OPERAND(c, 11); }
inline tree_node*& TC_COND2(tree_node* c) { return TREE_OPERAND(c, 12); }
inline tree_node**& TC_COND_CODE1(tree_node* c) { return reinterpret_cast<tree_node**&>(TREE_SLOT(c, 13).p); }
inline tree_node**& TC_COND_CODE2(tree_node* c) { return reinterpret_cast<tree_node**&>(TREE_SLOT(c, 14).p); }
inline intptr_t& TC_MASK1(tree_node* c) { return TREE_SLOT(c, 15).i; }
inline intptr_t& TC_MASK2(tree_node* c) { return TREE_SLOT(c, 16).i; }
inline tree_node*& TC_STATEMENT(tree_node* c) { return TREE_OPERAND(c, 17); }
inline tree_node*& TC_MODULE(tree_node* c) { return TREE_OPERAND(c, 18); }

// notifier: the register in the link word, the time of its last toggle.
inline tree_node*& NOTIFIER_REG(tree_node* n) { return n->chain; }
inline uintptr_t& NOTIFIER_TIME(tree_node* n) { return TREE_SLOT(n, 0).u; }

int check_scalar(tree_node* expr);
void pass3_timing_check(tree_node* statement, tree_node* module);
tree_node* make_timing_check(tree_node* module, tree_node* statement, int mask1, tree_node* terminal1,
                             tree_node* condition1, int mask2, tree_node* terminal2, tree_node* condition2,
                             tree_node* notifier);
tree_node* make_notifier(tree_node* ident);
void calculate_params(tree_node* check);

void timingCheck(tree_node* check);
int setupCheck(tree_node* check, int first, int second);
int holdCheck(tree_node* check, int first, int second);
int widthCheck(tree_node* check, int first, int second);
int periodCheck(tree_node* check, int first, int second);
int skewCheck(tree_node* check, int first, int second);
int recoveryCheck(tree_node* check, int first, int second);
int setupholdCheck(tree_node* check, int first, int second);
void toggle_notifier(tree_node* notifier);
void trace_timing_event(tree_node* expr, int mask, tree_node* condition);

void init_timingcheck();

}  // namespace zembl
