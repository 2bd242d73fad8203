#pragma once
// Output events of gates and primitives that wait for their delay: a ring
// of time slots, earliest first, each holding the ring of gates due at its
// time in the order they were queued. A gate waits in at most one slot.
#include "zemblsrc/eval.h"

namespace zembl {

struct tree_node;

struct gate_slot {
  gate_slot* next;
  gate_slot* prev;
  Time64 time;
  tree_node* first;
};

void ScheduleGate(tree_node* gate, Time64 delay);
tree_node* PeekGate();
tree_node* RemoveNextReadyGate();
void RemoveGate(tree_node* gate);
int IsGateScheduled(tree_node* gate);
int IsGateReady();
int GateConditionalAdvanceTime(Time64* when);
// The time of the earliest slot; false when nothing is queued.
bool GateEarliestTime(Time64* when);
void InitNSched();

}  // namespace zembl
