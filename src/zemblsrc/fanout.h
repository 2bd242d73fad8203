#pragma once
// Fan-out by bit: a vector read bit by bit by many gates and one-bit
// copies (the operands of an array multiplier, a bus split into port
// connections) would wake every reader on a change of any bit, each to find
// its own bit as it was. A run of such readers on a declaration's event
// list stands behind one marker that keeps the value they last saw and
// wakes, in their order, only the readers of the bits that changed.
#include <vector>

#include "zemblsrc/marker.h"

namespace zembl {

// Replaces the runs of bit readers on the event lists of the vectors that
// gates and continuous assignments read bit by bit; once the design is
// elaborated, before the first simulation step.
void build_bit_fanouts(const std::vector<tree_node*>& gates);
// The marker of a run was notified.
void fanout_exec(Marker* m);
// The readers behind a run's marker, in their order.
const std::vector<Marker*>& fanout_readers(const Marker* p);
// Puts other readers (of the same vector, each reading one bit) behind a
// run's marker; a run left with none leaves its event list, one given
// readers again comes back to it.
void fanout_set_readers(Marker* p, const std::vector<Marker*>& readers);
void free_bit_fanouts();

}  // namespace zembl
