#pragma once
// What pass 3 and the evaluator use of the event markers, the statement
// executor and the assignment store, declared weak until those modules are
// part of the engine: a call through a missing one is skipped.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/tree.h"

namespace zembl {

struct Marker {
  Marker** link;
  Marker* next;
  SCB* target;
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
void BuildMarker(tree_node* decl, Marker_info* info) __attribute__((weak));
// Statements of a module, port connection (pass 3 of statements).
void pass3_node(tree_node* node) __attribute__((weak));
void connect_instances(tree_node* module) __attribute__((weak));
void pass3_node_tail(tree_node* node, tree_node* successor) __attribute__((weak));
// A value into a declaration; runs a function body.
void store(tree_node* target, tree_node* stmt) __attribute__((weak));
tree_node* exec_(tree_node* pc) __attribute__((weak));

}  // namespace zembl
