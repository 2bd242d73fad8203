#pragma once
// What the gate routines use of the run-time modules beside them, under
// the names those modules give it. Each declaration goes once its module's
// own header is in.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

struct SCB;

struct Marker {
  Marker** link;
  Marker* next;
  SCB* target;  // the gate, for gate markers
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
  uint32_t flags;
  tree_node* delay;
};
extern Marker_info gMarkerInfo;

tree_node** pass3_expr(tree_node* expr);
tree_node** pass3_expr_marker(tree_node* expr, Marker** ring, int flags, tree_node* owner, tree_node* match,
                              bool nested);
void stack_allocate();
group* eval_(tree_node** code, uint32_t* nbits);
void eval_1(tree_node* node);
void store(tree_node* lval, tree_node* source);
Time64 eval_delay(tree_node* delay, logical_value v);
void pass3_delay(tree_node* delay);
void pass3_lval(tree_node** slot);
void handle_gate(tree_node* gate);
extern int gInInitial;

}  // namespace zembl
