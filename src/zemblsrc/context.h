#pragma once
// Process contexts: the stack of named blocks, tasks and forks a process is
// inside, and every block's list of the contexts active in it, so that a
// `disable` finds each process inside the block and a forking process knows
// when its last branch has ended.
#include "zemblsrc/sched.h"
#include "zemblsrc/tree.h"

namespace zembl {

struct context_member {
  context_member* next;          // next on the list the record is on
  context_member** prev;         // the link word that points here
  context_member* outer;         // next context down the owner's stack
  SCB* owner;
  tree_node* continuation;       // where the owner goes on when this context is disabled
  void* block;                   // the block node, or the forking process of a fork branch
  bool fork_branch;              // block is an SCB, not a node
};

// The head of a block's list of active contexts, most recently entered first.
inline context_member*& BLOCK_CONTEXTS(tree_node* block) {
  return reinterpret_cast<context_member*&>(BLOCK_WORD9(block));
}

extern context_member* free_context;

context_member* make_context();
void enter_context(SCB* scb, tree_node* block, tree_node* continuation);
void EnterForkBranchContext(SCB* child);
tree_node* exit_context(SCB* scb);
tree_node* unwind_context(context_member* c);
void disable_context(context_member* c);

// The statements that work on contexts; each returns the statement to run next.
tree_node* exec_fork(tree_node* stmt);
tree_node* exec_join(tree_node* stmt);
tree_node* exec_disable(tree_node* stmt);

// Empties the free list (records of an earlier compile are not reused) and
// installs the scheduler's context entries.
void init_context();

}  // namespace zembl
