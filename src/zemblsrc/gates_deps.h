#pragma once
// What the gate routines use of the run-time modules beside them, under
// the names those modules give it. Each declaration goes once its module's
// own header is in.
//
// Weak until those modules are linked: nothing reaches the gate routines
// before a design is converted, which needs the same modules.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

#ifndef KV_NEIGHBOUR
#define KV_NEIGHBOUR __attribute__((weak))
#endif

namespace zembl {

struct SCB;

struct Marker {
  Marker** link;
  Marker* next;
  void* target;  // the gate, for gate markers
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

KV_NEIGHBOUR tree_node** pass3_expr(tree_node* expr);
KV_NEIGHBOUR tree_node** pass3_expr_marker(tree_node* expr, Marker** ring, int flags, tree_node* owner,
                                           tree_node* match, bool nested);
KV_NEIGHBOUR void stack_allocate();
KV_NEIGHBOUR group* eval_(tree_node** code, long* width);
KV_NEIGHBOUR void eval_1(tree_node* node);
KV_NEIGHBOUR void store(tree_node* lval, tree_node* source);
KV_NEIGHBOUR Time64 eval_delay(tree_node* delay, logical_value v);
KV_NEIGHBOUR void pass3_delay(tree_node* delay);
KV_NEIGHBOUR void pass3_lval(tree_node** slot);
KV_NEIGHBOUR void handle_gate(tree_node* gate);
KV_NEIGHBOUR extern int gInInitial;

}  // namespace zembl
