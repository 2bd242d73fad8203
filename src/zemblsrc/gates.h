#pragma once
// Gate and switch primitives at run time: their checks and wiring in pass
// 3, their input routines, the routines that drive their outputs, and the
// settling of every gate before the first simulation step.
#include "zemblsrc/eval.h"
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

// The state a gate starts the run with: every input x, the counts to
// match, the output x (or what its kind holds from the start).
void gate_start_state(tree_node* gate);
// One input of a unidirectional gate or a primitive took a value: the
// gate's state and output follow; true when the gate must be queued.
bool gate_input_change(tree_node* gate, tree_node* entry, int value);
// One terminal of a bidirectional switch took a value: 0 nothing to do,
// 1 queue the switch now, 2 queue it after its delay.
int bigate_input_change(tree_node* gate, tree_node* entry, int value);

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
void initialize_gates();
// Gives back what the gates of the last compile keep beside their nodes.
void free_gate_delay_caches();

}  // namespace zembl
