#pragma once
// Entry points of the evaluator, the event markers and the store that the
// executor calls. They are declared here, under the names those modules
// give them, until their own headers land; then this header goes.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/tree.h"

// Weak until the modules are linked: nothing calls them before the
// design is converted, which needs those modules.
#define KV_NEIGHBOUR __attribute__((weak))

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
KV_NEIGHBOUR extern Marker_info gMarkerInfo;

// Code lists and their evaluation.
KV_NEIGHBOUR tree_node** pass3_expr(tree_node* expr);
KV_NEIGHBOUR tree_node** pass3_expr_match_convert(tree_node* expr, tree_node* target);
KV_NEIGHBOUR tree_node** pass3_expr_intrude(tree_node* expr, int separate);
KV_NEIGHBOUR tree_node** pass3_expr_marker(tree_node* expr, Marker** ring, int flags, tree_node* owner, tree_node* match,
                              bool nested);
KV_NEIGHBOUR long fixup_nbits(tree_node* expr);
KV_NEIGHBOUR void widen_code(tree_node** code, uint32_t width);
KV_NEIGHBOUR void push_inst();
KV_NEIGHBOUR void pop_inst();
KV_NEIGHBOUR tree_node** timescale_scale(tree_node* expr);
KV_NEIGHBOUR tree_node* lookdown_scope(const char* name, tree_node* scope);
KV_NEIGHBOUR void eval(tree_node** code);
KV_NEIGHBOUR group* eval_(tree_node** code, uint32_t* nbits);
KV_NEIGHBOUR void eval_1(tree_node* node);
KV_NEIGHBOUR int test(tree_node** code);
// The value on top of the evaluation stack and its width.
KV_NEIGHBOUR group* eval_top();
KV_NEIGHBOUR void eval_pop();
KV_NEIGHBOUR extern tree_node* dump;

// Stack accounting of pass 3: the case-selector base grows by a count of
// groups (shrinks by a negative one); a function body's own needs.
KV_NEIGHBOUR void case_selector_base(long groups);
KV_NEIGHBOUR void function_stack_begin();
KV_NEIGHBOUR void function_stack_end(tree_node* function);

// Phase III, the evaluation stack, and the start of gates and continuous
// assignments.
KV_NEIGHBOUR void pass3_tree(tree_node* modules);
KV_NEIGHBOUR void stack_allocate();
KV_NEIGHBOUR void initialize_gates();
KV_NEIGHBOUR void initialize_cont_assignments();

// Modules that may be absent from a build: specify paths and gates.
KV_NEIGHBOUR void insert_specify_paths(tree_node* module);
KV_NEIGHBOUR void pass3_specify(tree_node* gate);
KV_NEIGHBOUR void pass3_gate(tree_node* gate);

// Markers.
KV_NEIGHBOUR void BuildMarker(tree_node* decl, Marker_info* info);
KV_NEIGHBOUR void thread_all_markers(Marker* ring);
KV_NEIGHBOUR void event_undo(Marker* ring);
KV_NEIGHBOUR tree_node* WaitOnEventAll(Marker* ring, tree_node* stmt);
KV_NEIGHBOUR void WaitOnEventOther(SCB* scb, Marker* ring, tree_node* stmt);
KV_NEIGHBOUR void NotifyEvent(Marker* first, logical_value value, int defer);
KV_NEIGHBOUR Marker*& DECL_EVENT_CHAIN(tree_node* decl);

// Stores and continuous assignments.
KV_NEIGHBOUR void store(tree_node* lval, tree_node* source);
KV_NEIGHBOUR void store_array(tree_node* memory, uint32_t address);
KV_NEIGHBOUR void notify(tree_node* decl, logical_value value, int changed, tree_node* source);
// The index code list of a bit-select or memory-element lvalue.
inline tree_node** lval_index_code(tree_node* lval) { return reinterpret_cast<tree_node**>(TREE_SLOT(lval, 1).p); }
KV_NEIGHBOUR void StoreToEvaluatedBitRef(group index, tree_node* lval, tree_node* source);
KV_NEIGHBOUR void StoreToEvaluatedArrayRef(group index, tree_node* lval, tree_node* source);
KV_NEIGHBOUR void do_net_assignment(tree_node* assign);
// One activation of a continuous assignment's or a net's process.
KV_NEIGHBOUR tree_node* net_exec(tree_node* stmt);

}  // namespace zembl
