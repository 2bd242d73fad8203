#pragma once
// Gate and switch primitives at run time: their checks and wiring in pass
// 3, their input routines, the routines that drive their outputs, and the
// settling of every gate before the first simulation step.
#include <vector>

#include "zemblsrc/eval.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/prim.h"

namespace zembl {

enum gate_style : int {
  MULTI_INPUT_STYLE,
  MULTI_OUTPUT_STYLE,
  THREE_TERMINAL_STYLE,
  FOUR_TERMINAL_STYLE,
  PULL_STYLE,
  BIDIRECTIONAL_STYLE,
};

bool is_bidirectional(int kind);

// An input that is a scalar net or a constant bit of a vector keeps, in
// its marker's flags, the value the gate last took from it and (for a
// bit) the bit's number plus one: most changes of a vector leave the bit a
// gate reads as it was, and are dismissed without touching the gate.
constexpr uint32_t kGateInputKept = 0x2000;  // the kept value is the gate's
constexpr int kGateInputValueShift = 14;     // two bits: the kept value
constexpr int kGateInputBitShift = 16;       // the bit's number plus one

// Where bit number i lies in a vector declared [msb:lsb]; -1 outside it.
inline long declared_bit_offset(long msb, long lsb, long i) {
  if (msb >= lsb) return i >= lsb && i <= msb ? i - lsb : -1;
  return i >= msb && i <= lsb ? lsb - i : -1;
}

// The value a direct input reads now (scalar or constant bit). Where the
// bit lies is worked out on the first read and kept in the marker's aux
// word (its offset plus two; one: outside the vector): the bounds lie in
// a line of the declaration that a store does not read.
inline int gate_direct_input(Marker* m) {
  if (m->flags & M_DIRECT_SCALAR) return int(DECL_STATE(m->decl));
  uint32_t k = m->aux;
  if (!k) {
    const uint32_t bit = m->flags >> kGateInputBitShift;
    const long off = declared_bit_offset(long(DECL_MSB_VALUE(m->decl)), long(DECL_LSB_VALUE(m->decl)), long(bit) - 1);
    k = off < 0 ? 1u : uint32_t(off) + 2u;
    m->aux = k;
  }
  if (k == 1) return X;
  const uint32_t off = k - 2;
  return group_bit(static_cast<const group*>(DECL_STORAGE(m->decl))[off / 32], int(off % 32));
}

// True when the change that notifies this marker left its input as the
// gate last saw it: nothing to evaluate.
inline bool gate_input_unchanged(Marker* m) {
  const uint32_t f = m->flags;
  return (f & kGateInputKept) && gate_direct_input(m) == int((f >> kGateInputValueShift) & 3u);
}

// The state a gate starts the run with: every input x, the counts to
// match, the output x (or what its kind holds from the start).
void gate_start_state(tree_node* gate);
// One input of a unidirectional gate or a primitive took a value: the
// gate's state and output follow; true when the gate must be queued.
bool gate_input_change(tree_node* gate, tree_node* entry, int value);
// Kinds whose inputs matter only through their counts or their one value:
// an input whose marker keeps its value needs no value in its entry.
bool input_kept_by_marker(int kind);
// Such an input went from old to value (kept in the marker).
bool kept_input_change(tree_node* gate, int old, int value);
// One terminal of a bidirectional switch took a value: 0 nothing to do,
// 1 queue the switch now, 2 queue it after its delay.
int bigate_input_change(tree_node* gate, tree_node* entry, int value);
// A bidirectional switch's conduction (GATE_CONDUCTS): off, on, or maybe
// while its control is x or z; a delayed switch keeps the state its
// control asked for, plus one, above kConductsMask until its delay has
// passed.
constexpr intptr_t kConductsOff = 0, kConductsOn = 1, kConductsMaybe = 2, kConductsMask = 0xf;
inline intptr_t conduction(tree_node* gate) { return GATE_CONDUCTS(gate) & kConductsMask; }

// What a switch passes lies in a run of bits of one net: a bidirectional
// switch's terminal, a MOS switch's data input. Users write a scalar net
// or a bit of a vector; the switch that joins the two connections of a
// port listed twice also joins a vector or a part of one.
struct switch_run {
  tree_node* net;  // the net (the one a collapsed port's net was merged into)
  long off;        // the run's lowest bit in the net's storage
  uint32_t width;
};
// The run of a switch's input entry; false for an entry of no net.
bool switch_input_run(tree_node* entry, switch_run* run);
// The net source through which a switch's output entry drives.
tree_node* switch_output_source(tree_node* entry);

// Input routines of the built-in kinds and of primitives.
void and_exec(Marker* m);
void nand_exec(Marker* m);
void or_exec(Marker* m);
void nor_exec(Marker* m);
void xor_exec(Marker* m);
void xnor_exec(Marker* m);
void buf_exec(Marker* m);
void not_exec(Marker* m);
void bufif0_exec(Marker* m);
void bufif1_exec(Marker* m);
void notif0_exec(Marker* m);
void notif1_exec(Marker* m);
void nmos_exec(Marker* m);
void pmos_exec(Marker* m);
void rnmos_exec(Marker* m);
void rpmos_exec(Marker* m);
void cmos_exec(Marker* m);
void rcmos_exec(Marker* m);
void tran_exec(Marker* m);
void rtran_exec(Marker* m);
void tranif0_exec(Marker* m);
void tranif1_exec(Marker* m);
void rtranif0_exec(Marker* m);
void rtranif1_exec(Marker* m);
void udp_exec(Marker* m);

void propagate_unigate_output(tree_node* gate);
void propagate_bigate_output(tree_node* gate);
void propagate_specify_output(tree_node* gate, int value);

void gate_check_delay(tree_node* gate, int max_delays);
int gate_ok_input(tree_node* expr);
int gate_ok_output(tree_node* expr);
void gate_check_ports(tree_node* gate, gate_style style);
void pass3_gate(tree_node* gate);
// The marker of a gate's input that reads one bit of decl (a scalar, or a
// constant bit of a vector), made again as pass 3 made it, from the pool,
// unthreaded; kept is the value the gate last took from the input.
Marker* remake_input_marker(tree_node* gate, tree_node* input, tree_node* decl, int kept);
void initialize_gates();
// Gives back what the gates of the last compile keep beside their nodes.
void free_gate_delay_caches();
// A delay whose values are constants, as ticks to 0, 1, z and x (the
// order of logical_value); false for one that an expression decides as
// the simulation runs.
bool constant_delay_ticks(tree_node* delay, uint64_t to[4]);
// The gates of this compile, as pass 3 wired them.
const std::vector<tree_node*>& design_gates();
// Pulls and primitives with an initial value: what they drive settles with
// the nets as the run starts, before any process, as vvp settles it.
bool settles_at_start(tree_node* gate);

}  // namespace zembl
