#pragma once
// The nodes of gate and switch instances, user-defined primitives, module
// paths and timing checks, as the parser builds them. Checking and wiring
// them for the run happen in pass 3.
#include "zemblsrc/tree.h"

namespace zembl {

constexpr int kUdpGateType = 47;

// Edge masks of timing-check events.
constexpr int posedgeMask = 0x0d;
constexpr int negedgeMask = 0x32;
constexpr int alledgeMask = 0x3f;
extern const int edge_mask[4][4];

// Fixed words of a gate_instance (after file, line and scope).
struct Marker;
using gate_exec_fn = void (*)(Marker*);
using gate_propagate_fn = void (*)(tree_node*);
// The words read on every input change and output event come first, in
// about two cache lines (a gate is not aligned to one: most gates run in
// the gate network's own arrays): the kind, the routine and the queue
// ring's back link; then the propagation routine, the queue slot, the
// outputs, the delay, the output value, the kind's own word (the
// controlling-input count of the counting gates, the conduction of the
// bidirectional switches, a primitive's definition), the x/z count and the
// queue ring's next link.
inline gate_exec_fn GATE_ROUTINE(tree_node* g) { return reinterpret_cast<gate_exec_fn>(TREE_WORD(g, 4).p); }
inline void SET_GATE_ROUTINE(tree_node* g, gate_exec_fn f) { TREE_WORD(g, 4).p = reinterpret_cast<void*>(f); }
inline gate_propagate_fn GATE_PROPAGATE(tree_node* g) {
  return reinterpret_cast<gate_propagate_fn>(TREE_WORD(g, 5).p);
}
inline void SET_GATE_PROPAGATE(tree_node* g, gate_propagate_fn f) { TREE_WORD(g, 5).p = reinterpret_cast<void*>(f); }
inline tree_node*& GATE_OUTPUTS(tree_node* g) { return TREE_WORD(g, 7).node; }
inline tree_node*& GATE_DELAY(tree_node* g) { return TREE_WORD(g, 8).node; }
inline intptr_t& GATE_OUTPUT_VALUE(tree_node* g) { return TREE_WORD(g, 9).i; }
inline intptr_t& GATE_CONTROL_COUNT(tree_node* g) { return TREE_WORD(g, 10).i; }
inline intptr_t& GATE_CONDUCTS(tree_node* g) { return TREE_WORD(g, 10).i; }
inline tree_node*& GATE_UDP_DEF(tree_node* g) { return TREE_WORD(g, 10).node; }
inline intptr_t& GATE_XZ_COUNT(tree_node* g) { return TREE_WORD(g, 11).i; }
// Owned by the gate queue: the ring of the gate's time slot and the slot.
inline tree_node*& GATE_QNEXT(tree_node* g) { return TREE_WORD(g, 12).node; }
inline tree_node*& GATE_QPREV(tree_node* g) { return TREE_WORD(g, 3).node; }
inline void*& GATE_QSLOT(tree_node* g) { return TREE_WORD(g, 6).p; }
// What only compiling, printing and the switches and primitives read
// comes last.
inline const char*& GATE_NAME(tree_node* g) { return TREE_WORD(g, 13).s; }
inline tree_node*& GATE_INPUTS(tree_node* g) { return TREE_WORD(g, 14).node; }
inline void*& GATE_PATH_OUTPUT(tree_node* g) { return TREE_WORD(g, 15).p; }
inline intptr_t& GATE_UDP_INDEX(tree_node* g) { return TREE_WORD(g, 16).i; }
inline intptr_t& GATE_INPUT_COUNT(tree_node* g) { return TREE_WORD(g, 17).i; }

// Terminal entries: list cells of the expression, the gate, the code list,
// and in the header the remembered input value, the terminal's position on
// the gate and the input index.
constexpr uint32_t kTerminalInput = TF_PORT_INPUT;
constexpr uint32_t kTerminalOutput = TF_PORT_OUTPUT;
inline tree_node*& TERMINAL_EXPR(tree_node* t) { return TREE_PURPOSE(t); }
inline tree_node*& TERMINAL_GATE(tree_node* t) { return TREE_VALUE(t); }
inline tree_node** TERMINAL_CODE(tree_node* t) { return static_cast<tree_node**>(TREE_SLOT(t, 2).p); }
inline void SET_TERMINAL_CODE(tree_node* t, tree_node** code) { TREE_SLOT(t, 2).p = code; }
inline uint8_t& TERMINAL_VALUE(tree_node* t) { return t->type; }
inline uint8_t& TERMINAL_POSITION(tree_node* t) { return t->label; }
inline uint8_t& TERMINAL_INDEX(tree_node* t) { return t->sub_label; }

// On a tran made to join the two connections of an inout port listed
// twice in its module's header: its terminals may be whole vectors.
constexpr uint32_t kJoiningSwitch = TF_PORT_REDEFINED;

// The terminal entry through which a gate drives a net source.
inline tree_node*& SOURCE_GATE_TERMINAL(tree_node* source) { return TREE_OPERAND(source, 2); }

// A table row that passed its checks (rows that failed stay in the list).
constexpr uint32_t kUdpRowChecked = TF_ALLOCATED;

// Slots of a primitive's module block.
inline tree_node*& UDP_REG_NAME(tree_node* m) { return TREE_OPERAND(m, 3); }
inline tree_node*& UDP_INITIAL_VALUE(tree_node* m) { return TREE_OPERAND(m, 4); }
inline tree_node*& UDP_TABLE_ROWS(tree_node* m) { return TREE_OPERAND(m, 5); }
inline tree_node*& MODULE_SPECIFY(tree_node* m) { return TREE_OPERAND(m, 6); }
// The udp_table node of a primitive: one lookup table per input.
inline tree_node*& UDP_TABLES(tree_node* m) { return TREE_OPERAND(m, 7); }
inline tree_node*& MODULE_DEFPARAMS(tree_node* m) { return TREE_OPERAND(m, 4); }

// A table row: its characters, their count, and where it was written.
inline const char*& UDP_STRING_TEXT(tree_node* r) { return TREE_SLOT(r, 0).s; }
inline intptr_t& UDP_STRING_LENGTH(tree_node* r) { return TREE_SLOT(r, 1).i; }
inline const char*& UDP_STRING_FILE(tree_node* r) { return TREE_SLOT(r, 2).s; }
inline intptr_t& UDP_STRING_LINE(tree_node* r) { return TREE_SLOT(r, 3).i; }

// Slots of a path node after its stamp (file, line).
inline tree_node*& PATH_INPUTS(tree_node* p) { return TREE_OPERAND(p, 2); }
inline tree_node*& PATH_OUTPUTS(tree_node* p) { return TREE_OPERAND(p, 3); }
inline tree_node*& PATH_SOURCE(tree_node* p) { return TREE_OPERAND(p, 4); }
inline tree_node*& PATH_DELAYS(tree_node* p) { return TREE_OPERAND(p, 5); }
inline tree_node*& PATH_CONDITION(tree_node* p) { return TREE_OPERAND(p, 6); }
inline intptr_t& PATH_PARALLEL(tree_node* p) { return TREE_SLOT(p, 7).i; }
inline intptr_t& PATH_EDGE(tree_node* p) { return TREE_SLOT(p, 8).i; }
inline intptr_t& PATH_POLARITY(tree_node* p) { return TREE_SLOT(p, 9).i; }

// Slots of a timing-check statement after its stamp.
inline tree_node*& CHECK_EVENT1(tree_node* c) { return TREE_OPERAND(c, 2); }
inline tree_node*& CHECK_EVENT2(tree_node* c) { return TREE_OPERAND(c, 3); }
inline tree_node*& CHECK_LIMIT1(tree_node* c) { return TREE_OPERAND(c, 4); }
inline tree_node*& CHECK_LIMIT2(tree_node* c) { return TREE_OPERAND(c, 5); }
inline tree_node*& CHECK_NOTIFIER(tree_node* c) { return TREE_OPERAND(c, 6); }
inline intptr_t& CHECK_KIND(tree_node* c) { return TREE_SLOT(c, 7).i; }

inline tree_node*& TIMING_EVENT_EXPR(tree_node* e) { return TREE_OPERAND(e, 0); }
inline tree_node*& TIMING_EVENT_COND(tree_node* e) { return TREE_OPERAND(e, 1); }
inline intptr_t& TIMING_EVENT_MASK(tree_node* e) { return TREE_SLOT(e, 2).i; }

tree_node* build_gate_instance(int kind, const char* file, int line, tree_node* name, tree_node* terminals,
                               tree_node* delay, tree_node* udp);

tree_node* build_udp(tree_node* name);
void append_udp_digits(tree_node** row, char first, char second);
void validate_udp_string(tree_node* udp, tree_node* row);
void end_primitive(tree_node* udp);

tree_node* check_input_port(tree_node* ident);
tree_node* check_output_port(tree_node* ident);
tree_node* build_path(tree_node* inputs, tree_node* outputs, tree_node* source, tree_node* delays,
                      tree_node* condition, int parallel, int edge, int polarity);
tree_node* check_path(tree_node* path);
void specify_save_param_list(tree_node* module, tree_node* params);

tree_node* build_timing_event(int mask, tree_node* terminal, tree_node* condition);
tree_node* build_timing_statement(int kind, tree_node* event1, tree_node* event2, tree_node* limit1,
                                  tree_node* limit2, tree_node* notifier);
tree_node* check_one_bit_constant(tree_node* cst);

}  // namespace zembl
