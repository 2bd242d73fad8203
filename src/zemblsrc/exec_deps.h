#pragma once
// Entry points of the evaluator, the event markers and the store that the
// executor calls. They are declared here, under the names those modules
// give them, until their own headers land; then this header goes.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/tree.h"

namespace zembl {

struct Marker {
  Marker** link;
  Marker* next;
  void* target;
  Marker* ring;
  tree_node* decl;
  void* info;
  uint32_t flags;
  tree_node* delay;
};

struct Marker_info {
  SCB* scb;
  int building;
  Marker* head;
  Marker* tail;
  int flags;
  tree_node* delay;
};
extern Marker_info gMarkerInfo;

// Code lists and their evaluation.
tree_node** pass3_expr(tree_node* expr);
tree_node** pass3_expr_match_convert(tree_node* expr, tree_node* target);
tree_node** pass3_expr_intrude(tree_node* expr, int separate);
tree_node** pass3_expr_marker(tree_node* expr, Marker** ring, int flags, tree_node* owner, tree_node* match,
                              bool nested);
long fixup_nbits(tree_node* expr);
void widen_code(tree_node** code, uint32_t width);
void push_inst();
void pop_inst();
tree_node** timescale_scale(tree_node* expr);
tree_node* lookdown_scope(const char* name, tree_node* scope);
void eval(tree_node** code);
group* eval_(tree_node** code, uint32_t* nbits);
void eval_1(tree_node* node);
int test(tree_node** code);
// The value on top of the evaluation stack and its width.
group* eval_top();
void eval_pop();
extern tree_node* dump;

// Stack accounting of pass 3: the case-selector base grows by a count of
// groups (shrinks by a negative one); a function body's own needs.
void case_selector_base(long groups);
void function_stack_begin();
void function_stack_end(tree_node* function);

// Modules that may be absent from a build: specify paths and gates.
__attribute__((weak)) void insert_specify_paths(tree_node* module);
__attribute__((weak)) void pass3_specify(tree_node* gate);
__attribute__((weak)) void pass3_gate(tree_node* gate);

// Markers.
void BuildMarker(tree_node* decl, Marker_info* info);
void thread_all_markers(Marker* ring);
void event_undo(Marker* ring);
tree_node* WaitOnEventAll(Marker* ring, tree_node* stmt);
void WaitOnEventOther(SCB* scb, Marker* ring, tree_node* stmt);
void NotifyEvent(Marker* first, logical_value value, int defer);
Marker*& DECL_EVENT_CHAIN(tree_node* decl);

// Stores and continuous assignments.
void store(tree_node* lval, tree_node* source);
void notify(tree_node* decl, logical_value value, int changed, tree_node* source);
// The index code list of a bit-select or memory-element lvalue.
inline tree_node** lval_index_code(tree_node* lval) { return reinterpret_cast<tree_node**>(TREE_SLOT(lval, 1).p); }
void StoreToEvaluatedBitRef(group index, tree_node* lval, tree_node* source);
void StoreToEvaluatedArrayRef(group index, tree_node* lval, tree_node* source);
void do_net_assignment(tree_node* assign);
// One activation of a continuous assignment's or a net's process.
tree_node* net_exec(tree_node* stmt);

}  // namespace zembl
