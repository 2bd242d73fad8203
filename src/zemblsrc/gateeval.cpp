// The truth rules of the built-in kinds, kept apart from the routines that
// read inputs and drive nets so that they need nothing of the run time.
#include "zemblsrc/gates.h"
#include "zemblsrc/udp.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

int as_level(int v) { return v >= Z ? X : v; }  // a z input reads as x
int inverted(int v) { return v == ZERO ? ONE : v == ONE ? ZERO : X; }

bool is_counting(int kind) { return kind >= GATE_AND_TYPE && kind <= GATE_XNOR_TYPE; }

int controlling_value(int kind) { return kind == GATE_AND_TYPE || kind == GATE_NAND_TYPE ? ZERO : ONE; }

int counting_output(int kind, intptr_t controlling, intptr_t xz) {
  switch (kind) {
    case GATE_AND_TYPE: return controlling ? ZERO : xz ? X : ONE;
    case GATE_NAND_TYPE: return controlling ? ONE : xz ? X : ZERO;
    case GATE_OR_TYPE: return controlling ? ONE : xz ? X : ZERO;
    case GATE_NOR_TYPE: return controlling ? ZERO : xz ? X : ONE;
    case GATE_XOR_TYPE: return xz ? X : (controlling & 1) ? ONE : ZERO;
    default: return xz ? X : (controlling & 1) ? ZERO : ONE;  // xnor
  }
}

tree_node* nth_input(tree_node* gate, int i) {
  tree_node* t = GATE_INPUTS(gate);
  while (t && i-- > 0) t = t->chain;
  return t;
}

int remembered(tree_node* gate, int i) {
  tree_node* t = nth_input(gate, i);
  return t ? int(TERMINAL_VALUE(t)) : int(X);
}

int tristate_output(int kind, int data, int control) {
  const bool active_low = kind == GATE_BUFIF0_TYPE || kind == GATE_NOTIF0_TYPE;
  const bool invert = kind == GATE_NOTIF0_TYPE || kind == GATE_NOTIF1_TYPE;
  if (control >= Z) return X;
  if ((control == ZERO) != active_low) return Z;
  return invert ? inverted(data) : as_level(data);
}

int mos_output(int kind, int data, int control) {
  const int conducting = kind == GATE_NMOS_TYPE || kind == GATE_RNMOS_TYPE ? ONE : ZERO;
  if (control == conducting) return data;
  if (control == ZERO || control == ONE) return Z;
  return data == Z ? Z : X;
}

int cmos_output(int data, int ncontrol, int pcontrol) {
  const bool off = ncontrol == ZERO && pcontrol == ONE;
  if (data == Z) return Z;
  if (data == X) return off ? Z : X;
  if (ncontrol == ONE || pcontrol == ZERO) return data;
  return off ? Z : X;
}

// The output of a counting gate after one input went from old to value.
int counting_change(tree_node* gate, int kind, int old, int value) {
  const int c = controlling_value(kind);
  if (old == c) --GATE_CONTROL_COUNT(gate);
  else if (old >= Z) --GATE_XZ_COUNT(gate);
  if (value == c) ++GATE_CONTROL_COUNT(gate);
  else if (value >= Z) ++GATE_XZ_COUNT(gate);
  return counting_output(kind, GATE_CONTROL_COUNT(gate), GATE_XZ_COUNT(gate));
}

}  // namespace


bool is_bidirectional(int kind) { return kind >= GATE_TRAN_TYPE && kind <= GATE_RTRANIF1_TYPE; }

void gate_start_state(tree_node* gate) {
  const int kind = gate->type;
  intptr_t n = 0;
  for (tree_node* t = GATE_INPUTS(gate); t; t = t->chain) {
    TERMINAL_VALUE(t) = X;
    ++n;
  }
  GATE_INPUT_COUNT(gate) = n;
  if (is_counting(kind)) {
    GATE_XZ_COUNT(gate) = n;
    GATE_CONTROL_COUNT(gate) = 0;
  }
  if (kind == GATE_TRAN_TYPE || kind == GATE_RTRAN_TYPE) GATE_CONDUCTS(gate) = kConductsOn;
  else if (is_bidirectional(kind)) GATE_CONDUCTS(gate) = kConductsMaybe;  // its control starts as x
  if (kind == GATE_PULLUP_TYPE) GATE_OUTPUT_VALUE(gate) = ONE;
  else if (kind == GATE_PULLDN_TYPE) GATE_OUTPUT_VALUE(gate) = ZERO;
  else if (kind == kUdpGateType) GATE_OUTPUT_VALUE(gate) = udp_initial_output(GATE_UDP_DEF(gate));
  else GATE_OUTPUT_VALUE(gate) = X;
}

bool input_kept_by_marker(int kind) { return is_counting(kind) || kind == GATE_BUF_TYPE || kind == GATE_NOT_TYPE; }

bool kept_input_change(tree_node* gate, int old, int value) {
  const int kind = gate->type;
  if (value == old) return false;
  const int out = is_counting(kind) ? counting_change(gate, kind, old, value)
                  : kind == GATE_BUF_TYPE ? as_level(value)
                                          : inverted(value);
  if (out == int(GATE_OUTPUT_VALUE(gate))) return false;
  GATE_OUTPUT_VALUE(gate) = out;
  return true;
}

bool gate_input_change(tree_node* gate, tree_node* entry, int value) {
  const int kind = gate->type;
  if (kind == kUdpGateType) value = as_level(value);
  const int old = TERMINAL_VALUE(entry);
  if (value == old) return false;
  TERMINAL_VALUE(entry) = uint8_t(value);
  const int before = int(GATE_OUTPUT_VALUE(gate));
  int out = X;
  bool forced = false;
  if (is_counting(kind)) {
    out = counting_change(gate, kind, old, value);
  } else if (kind == GATE_BUF_TYPE) {
    out = as_level(value);
  } else if (kind == GATE_NOT_TYPE) {
    out = inverted(value);
  } else if (kind >= GATE_BUFIF0_TYPE && kind <= GATE_NOTIF1_TYPE) {
    const bool data_changed = TERMINAL_INDEX(entry) == 0;
    const int control = remembered(gate, 1);
    out = tristate_output(kind, remembered(gate, 0), control);
    forced = data_changed && control >= Z && (old <= ONE || value <= ONE);
  } else if (kind >= GATE_NMOS_TYPE && kind <= GATE_RPMOS_TYPE) {
    out = mos_output(kind, remembered(gate, 0), remembered(gate, 1));
    forced = out == X && TERMINAL_INDEX(entry) == 0;
  } else if (kind == GATE_CMOS_TYPE || kind == GATE_RCMOS_TYPE) {
    out = cmos_output(remembered(gate, 0), remembered(gate, 1), remembered(gate, 2));
    forced = out == X && TERMINAL_INDEX(entry) == 0;
  } else if (kind == kUdpGateType) {
    out = udp_next_output(gate, TERMINAL_INDEX(entry), old, value);
  } else {
    return false;  // pullup, pulldown and the switches have no such input
  }
  if (out == before) return forced;
  GATE_OUTPUT_VALUE(gate) = out;
  return true;
}

int bigate_input_change(tree_node* gate, tree_node* entry, int value) {
  const int kind = gate->type;
  if (TERMINAL_VALUE(entry) == value) return 0;
  TERMINAL_VALUE(entry) = uint8_t(value);
  if (kind == GATE_TRAN_TYPE || kind == GATE_RTRAN_TYPE) return 1;
  if (TERMINAL_INDEX(entry) == 2) {
    const int on = kind == GATE_TRANIF0_TYPE || kind == GATE_RTRANIF0_TYPE ? ZERO : ONE;
    // x or z on the control may or may not close the switch: what passes
    // may be there or not.
    const intptr_t state = value == on ? kConductsOn : value >= Z ? kConductsMaybe : kConductsOff;
    // With a delay the switch turns on or off when the delay has passed
    // (propagate_bigate_output takes the pending state then).
    if (GATE_DELAY(gate)) GATE_CONDUCTS(gate) = (GATE_CONDUCTS(gate) & kConductsMask) | (state + 1) << 4;
    else GATE_CONDUCTS(gate) = state;
    return 2;
  }
  return conduction(gate) != kConductsOff ? 1 : 0;
}

int gate_ok_input(tree_node*) { return 1; }

int gate_ok_output(tree_node* e) {
  tree_node* net = e && e->code == BIT_REF ? TREE_OPERAND(e, 0) : e;
  if (!net || !is_net_code(net->code)) {
    error("Primitive output must be a net");
    return 0;
  }
  if (e->code != BIT_REF && net->code != NET_SCALAR_DECL) {
    error("Primitive output must be scalar");
    return 0;
  }
  return 1;
}

}  // namespace zembl
