#pragma once
// Continuous assignments and nets run by change: markers on what they read
// re-run an assignment or re-resolve a net from its drivers, at once, after
// a delay (inertially: a later change replaces a pending one) or once at the
// end of the time step's gate events. Also the start-of-simulation pass over
// every continuous assignment and the propagation of a due gate event.
#include <vector>

#include "zemblsrc/eval.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/tree.h"

namespace zembl {

struct Marker;
struct SCB;

// Set while the continuous assignments are first evaluated.
extern int gInInitial;

void do_net_assignment(tree_node* assign);

// A continuous assignment that copies one bit into a net's driver (a port
// connection, assign a[3] = b[5]) keeps in its marker's flags the bit it
// copied last and where that bit lies in the storage it reads: a change of
// the other bits of the vector leaves the copy as it was, and nothing but
// the copy writes the driver.
constexpr uint32_t kCopyKept = 0x2000;
constexpr int kCopyValueShift = 14;   // two bits: the bit copied last
constexpr int kCopyOffsetShift = 16;  // the bit's offset in the storage plus one

inline bool copy_input_unchanged(const Marker* m) {
  const uint32_t f = m->flags;
  if (!(f & kCopyKept) || gTraceFlag || gSingleTraceFlag) return false;
  const uint32_t off = (f >> kCopyOffsetShift) - 1;
  const group* g = static_cast<const group*>(DECL_STORAGE(m->decl));
  return int(group_bit(g[off / 32], int(off % 32))) == int((f >> kCopyValueShift) & 3u);
}

// The marker of a continuous assignment that is no one-bit copy and has no
// delay, once it has fired: aux holds this bit and the number of the
// assignment's flat program (0: it has none), and target, which such a
// marker otherwise leaves unread, the declaration the assignment writes.
// Running it then reads neither the assignment nor its spare word, and
// what it writes is known as soon as the marker is read.
constexpr uint32_t kListMarker = 0x80000000u;
inline bool is_list_marker(const Marker* m) { return (m->aux & kListMarker) && m->aux != 0xffffffffu; }

// A continuous assignment's marker fired: runs the assignment and, for a
// one-bit copy, keeps what it copied.
void assignment_exec(Marker* m);
// The offset of the bit a continuous assignment's marker copies when the
// copy may keep it; -1 for any other marker.
long copy_reader_offset(const Marker* m);
void net_exec(tree_node* net);
void ScheduleNet(Marker* marker, logical_value value);
void initialize_cont_assignments();
// Nets that a gate's output or an input port's connection alone drives,
// without delay, are resolved as their driver changes rather than in the
// round of nets at the end of the step's gate events: the net takes the
// driver's value, so queueing its process would only postpone the store.
void resolve_lone_drivers_at_once(const std::vector<tree_node*>& gates);
void handle_gate(tree_node* gate);
// The plain scalar net that a scalar driver is the one source of, neither
// with a delay of its own nor passing anything through a port; null for
// any other driver.
tree_node* lone_driven_net(tree_node* source);
// A continuous assignment without delay that copies one bit (a scalar, or
// a constant bit inside its vector: its offset, else -1) into a scalar:
// what it reads and writes; false for any other assignment. With
// port_delay, also the copy into an input port whose connection has a
// delay (which acts where the port's driver schedules its net).
bool scalar_copy_shape(tree_node* assign, tree_node** source, long* source_off, tree_node** target,
                       bool port_delay = false);

// The statements of the processes of delayed assignments and of nets, as
// the executor runs them; each returns the next statement to run.
tree_node* exec_cont_assign_process(tree_node* assign);
tree_node* exec_net_process(tree_node* net);

// The dispatcher's read-ahead (installed as its hook), by statement: what
// the process about to run reads next (a net's first watcher's target and
// source storage; the watchers and storage of the declaration a
// non-blocking assignment writes), and what the one after it reads first
// (the net's watchers, storage and source entry; that declaration).
void read_ahead_of_process(const tree_node* running, const tree_node* next);

// How a plain net's drivers combine: 0 wire and tri, 1 wired or, 2 wired
// and; -1 for the pulled, supply and trireg nets.
int resolution_rule(int type);

// The delay of a transition to v from a delay node's values (none: 0).
Time64 eval_delay(tree_node* delay, logical_value v);

// Module paths take over a gate's output event when they return nonzero;
// installed by the path module.
extern int (*gHandleSpecifyPath)(tree_node* gate);

// A bit stored straight into its place still passes the evaluation stack
// as a store takes it from there: what a trace line later finds above the
// stack stays as it was.
inline void pass_through_stack(int value) {
  push_logic_bit(value);
  --gStackPtr;
}

// A code list that is one constant bit of a vector (a[3]): the bit's
// number plus one; zero for any other list.
uint32_t constant_bit(tree_node** code);
// Where that bit (its number plus one) lies in the declaration's storage;
// -1 outside the declared range.
long constant_bit_offset(tree_node* decl, uint32_t bit);

void init_nets();

}  // namespace zembl
