/*
 * Builds the tree nodes for gate instances, user-defined primitives, module paths and timing
 * checks, and reports malformed ones. A gate's terminal list is cut into outputs and inputs, with
 * each terminal linked back to its gate. A primitive starts as a module node; its table rows grow
 * pair by pair, are checked against the port list and packed, and its lookup tables are built once
 * the ports pass. Parser globals such as gLineNo and gCurrentScope supply positions and scope, so
 * the calls depend on where the parser stands.
 */
#include "zemblsrc/prim.h"

#include <cstring>
#include <string>

#include "zemblsrc/check.h"
#include "zemblsrc/client.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/udp.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/strength.h"

namespace zembl {

// Rows: from-level 0, 1, z, x; z rows repeat the x rows.
const int edge_mask[4][4] = {{0, 0x01, 0x04, 0x04}, {0x02, 0, 0x10, 0x10}, {0x20, 0x08, 0, 0}, {0x20, 0x08, 0, 0}};

namespace {

struct TerminalRule {
  int min, max;
  int outputs;  // -1: all but the last
  bool bidirectional;
};

// The tests rely on the numeric order of the gate kinds. A buf or not may have up to 8 outputs and
// has one input. A kind that no test matches is taken for a controlled switch, so kUdpGateType has
// to be handled before calling this.
TerminalRule rule_for(int kind) {
  if (kind >= GATE_AND_TYPE && kind <= GATE_XNOR_TYPE) return {2, 64, 1, false};
  if (kind == GATE_BUF_TYPE || kind == GATE_NOT_TYPE) return {2, 9, -1, false};
  if (kind >= GATE_BUFIF0_TYPE && kind <= GATE_RPMOS_TYPE) return {3, 3, 1, false};
  if (kind == GATE_CMOS_TYPE || kind == GATE_RCMOS_TYPE) return {4, 4, 1, false};
  if (kind == GATE_PULLUP_TYPE || kind == GATE_PULLDN_TYPE) return {1, 1, 1, false};
  if (kind == GATE_TRAN_TYPE || kind == GATE_RTRAN_TYPE) return {2, 2, 2, true};
  return {3, 3, 2, true};  // tranif0 .. rtranif1
}

tree_node* port_decl_of(tree_node* cell) {
  tree_node* d = root_port_decl(TREE_PURPOSE(cell));
  return d && d != gErrorMarkNode && TREE_CODE_CLASS(d->code) == 'd' ? d : nullptr;
}

// A table position is stored as two characters: a single symbol is doubled, as in 00 or ::, and
// two different ones such as 01 are a transition.
bool is_edge_pair(const char* p) { return p[0] != p[1]; }

}  // namespace

tree_node* build_gate_instance(int kind, const char* file, int line, tree_node* name, tree_node* terminals,
                               tree_node* delay, tree_node* udp) {
  if (terminals == gErrorMarkNode) fatal("Error in argument list for gate instance");
  if (terminals && terminals->code != TREE_LIST)
    fatal("Bad gate instance, possibly caused by attempt to use strengths in a gate instance");
  tree_node* g = make_node(GATE_INSTANCE);
  g->type = uint8_t(kind);
  TREE_FILE(g) = file;
  TREE_LINE(g) = line;
  GATE_NAME(g) = name && name != gErrorMarkNode ? IDENTIFIER_POINTER(name) : nullptr;
  GATE_DELAY(g) = delay;
  GATE_OUTPUT_VALUE(g) = 3;
  const int n = list_length(terminals);
  int outputs = 1;
  if (kind == kUdpGateType) {
    GATE_UDP_DEF(g) = udp;
    if (n != list_length(MODULE_PORT_LIST(udp))) {
      error("Incorrect number of arguments specified for primitive");
      return gErrorMarkNode;
    }
  } else {
    const TerminalRule r = rule_for(kind);
    if (n < r.min) {
      error("Not enough arguments specified for primitive");
      return gErrorMarkNode;
    }
    if (n > r.max) {
      error(kind <= GATE_XNOR_TYPE ? "Too many arguments specified for primitive"
                                   : "To many arguments specified for primitive");
      return gErrorMarkNode;
    }
    outputs = r.outputs < 0 ? n - 1 : r.outputs;
    if (r.bidirectional) {
      // Both ends drive and read: outputs (second, first), then inputs as written.
      terminals = tree_cons(TREE_PURPOSE(terminals), nullptr, terminals);
      // For tranif1 (a, b, c) the first step gives a, a, b, c and this one b, a, a, b, c: the
      // outputs are b and a, the inputs a, b and c. The count n was taken before, so the limits
      // apply to the terminals as written.
      terminals = tree_cons(TREE_PURPOSE(terminals->chain->chain), nullptr, terminals);
    }
  }
  tree_node* last_output = nullptr;
  tree_node* t = terminals;
  for (int i = 0; i < outputs && t; ++i, t = t->chain) {
    if (TREE_PURPOSE(t) == gErrorMarkNode) return gErrorMarkNode;
    tree_node* target = check_lval_port(TREE_PURPOSE(t));
    TREE_PURPOSE(t) = target;
    TREE_VALUE(t) = g;
    tree_node* source = target && target->code == BIT_REF ? TREE_OPERAND(target, 0) : target;
    if (source && (source->flags & TF_NET_SOURCE) && (source->code == NET_SCALAR_DECL || target != source))
      SOURCE_GATE_TERMINAL(source) = t;
    // Three-state gates and switches drive L or H while their control is
    // unknown, which only resolution by strength tells from x.
    if (kind >= GATE_BUFIF0_TYPE && kind <= GATE_RTRANIF1_TYPE && kind != GATE_PULLUP_TYPE && kind != GATE_PULLDN_TYPE)
      mark_switch_output(source);
    // Pulls drive at pull strength unless told otherwise; other gates as
    // their drive strength says.
    const bool pull = kind == GATE_PULLUP_TYPE || kind == GATE_PULLDN_TYPE;
    if (pull || gDriveStrength.set) {
      drive_spec spec;
      if (pull) spec = drive_spec{kPull, kPull};
      if (gDriveStrength.has0) spec.s0 = gDriveStrength.spec.s0;
      if (gDriveStrength.has1) spec.s1 = gDriveStrength.spec.s1;
      set_source_strength(source, spec);
    }
    last_output = t;
  }
  // One list becomes two: and (y, a, b) leaves y as the output list and a, b as the inputs. The
  // input head must be read before the chain is cut, or the inputs would be lost.
  GATE_OUTPUTS(g) = terminals;
  GATE_INPUTS(g) = last_output ? last_output->chain : nullptr;
  if (last_output) last_output->chain = nullptr;
  GATE_INPUT_COUNT(g) = list_length(GATE_INPUTS(g));
  STMT_SCOPE(g) = gCurrentScope;
  for (tree_node* in = GATE_INPUTS(g); in; in = in->chain) TREE_VALUE(in) = g;
  return g;
}

// A primitive is a module node marked TF_UDP. The distinction matters because operand 4 holds the
// initial value in a primitive but the defparams in a module.
tree_node* build_udp(tree_node* name) {
  if (!udp_initialised()) _Assert(__FILE__, __LINE__);
  tree_node* m = build_module(name);
  m->flags |= TF_UDP;
  return m;
}

void append_udp_digits(tree_node** row, char first, char second) {
  tree_node* r = *row;
  if (!r) {
    r = make_node(UDP_STRING);
    UDP_STRING_FILE(r) = GetZemblClient()->InputFileName();
    UDP_STRING_LINE(r) = gLineNo;
    *row = r;
  }
  const long n = UDP_STRING_LENGTH(r);
  // Room for 15 pairs is enough: end_primitive allows 10 ports with a register, which makes 13
  // pairs, and 11 without, which makes 12.
  if (n >= 30) return;  // no row of a legal primitive is this long; the length check reports it
  auto* text = static_cast<char*>(oballoc(n + 3));
  if (n) std::memcpy(text, UDP_STRING_TEXT(r), size_t(n));
  text[n] = first;
  text[n + 1] = second;
  text[n + 2] = 0;
  UDP_STRING_TEXT(r) = text;
  UDP_STRING_LENGTH(r) = n + 2;
}

// A row that passes is repacked without its separators and flagged; one that fails stays unflagged
// with its old text. Run it once per row, after the ports and the register are known: a packed row
// has too few pairs to pass again.
void validate_udp_string(tree_node* udp, tree_node* row) {
  if (!udp || !row || udp == gErrorMarkNode) return;
  const int ports = list_length(MODULE_PORT_LIST(udp));
  const int inputs = ports - 1;
  const bool sequential = UDP_REG_NAME(udp) != nullptr;
  const std::string s(UDP_STRING_TEXT(row), size_t(UDP_STRING_LENGTH(row)));
  const size_t pairs = s.size() / 2;
  // With two inputs and one output, a combinational row is in, in, colon, out, or 4 pairs; a
  // sequential row adds the state and a second colon, making 6.
  if (pairs != size_t(sequential ? ports + 3 : ports + 1)) {
    error("Bad table entry");
    return;
  }
  auto pair = [&](size_t i) { return s.c_str() + 2 * i; };
  auto is_sep = [&](size_t i) { return pair(i)[0] == ':' && pair(i)[1] == ':'; };
  if (!is_sep(size_t(inputs)) || (sequential && !is_sep(size_t(inputs) + 2))) {
    error("Missing ':' in table entry");
    return;
  }
  std::string kept = s.substr(0, 2 * size_t(inputs));
  if (sequential) kept += s.substr(2 * (size_t(inputs) + 1), 2);
  kept += s.substr(s.size() - 2);
  int edges = 0;
  // An edge is either two different characters or one of the shorthand symbols, which are stored
  // doubled and would pass for levels by the first test alone.
  for (int i = 0; i < inputs; ++i)
    if (is_edge_pair(kept.c_str() + 2 * i) || std::strchr("rfpn*", kept[2 * size_t(i)])) ++edges;
  if (!sequential && edges > 0) {
    error("illegal character in input portion of table");
    return;
  }
  if (edges > 1) {
    error("Only one edge specification is allowed per table entry");
    return;
  }
  for (int i = 0; i < inputs; ++i)
    if (kept[2 * size_t(i)] == '-') {
      error("illegal character in input portion of table");
      return;
    }
  const char* out = kept.c_str() + kept.size() - 2;
  if (sequential) {
    const char* state = out - 2;
    if (state[0] == '-' || is_edge_pair(state) || std::strchr("rfpn*", state[0])) {
      error("illegal character in current value portion of table");
      return;
    }
  }
  // An output of ? or b would leave the table entries it covers undecided.
  if (is_edge_pair(out) || !is_valid_output(out[0]) || (!sequential && out[0] == '-')) {
    error("illegal character in output portion of table");
    return;
  }
  auto* text = static_cast<char*>(oballoc(long(kept.size()) + 1));
  std::memcpy(text, kept.c_str(), kept.size() + 1);
  UDP_STRING_TEXT(row) = text;
  UDP_STRING_LENGTH(row) = long(kept.size());
  row->flags |= kUdpRowChecked;
}

// The first port must be the output and all later ones inputs, each a scalar net. Any failure
// returns before build_udp_tables, so it is not called for a primitive with a bad header.
void end_primitive(tree_node* udp) {
  bool first = true;
  int ports = 0;
  for (tree_node* p = MODULE_PORT_LIST(udp); p; p = p->chain, first = false) {
    ++ports;
    tree_node* d = port_decl_of(p);
    const char* name = ident_name(root_port_name(TREE_PURPOSE(p)));
    if (!d || d->code != NET_SCALAR_DECL) {
      error("Port '%s' is not defined as a scalar net", name ? name : "");
      return;
    }
    const uint32_t dir = d->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT);
    if (first && dir != TF_PORT_OUTPUT) {
      error("Port '%s' not declared as OUTPUT", name);
      return;
    }
    if (!first && dir != TF_PORT_INPUT) {
      error("Port '%s' not declared as INPUT", name);
      return;
    }
  }
  if (ports > (UDP_REG_NAME(udp) ? 10 : 11)) {
    error("too many ports for udp primitive '%s'", IDENTIFIER_POINTER(BLOCK_NAME(udp)));
    return;
  }
  build_udp_tables(udp);
}

namespace {

// Returns the identifier, not its declaration, when it names a port of the current scope; a
// declaration from another scope is reported as missing from the port list. The direction test
// looks at one bit, so a port carrying both bits passes as input and as output.
tree_node* check_port_direction(tree_node* ident, uint32_t direction) {
  if (!ident || ident == gErrorMarkNode) return gErrorMarkNode;
  tree_node* d = IDENT_CURRENT_DECL(ident);
  if (!d || d == gErrorMarkNode || TREE_CODE_CLASS(d->code) != 'd' || DECL_CONTEXT(d) != gCurrentScope ||
      !(d->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT))) {
    error("'%s' is not in the port list", IDENTIFIER_POINTER(ident));
    return gErrorMarkNode;
  }
  if (d->flags & direction) return ident;
  if (direction == TF_PORT_INPUT) error("'%s' is not an input or inout port", IDENTIFIER_POINTER(ident));
  else error("'%s' is not an output or inout port", IDENTIFIER_POINTER(ident));
  return gErrorMarkNode;
}

}  // namespace

tree_node* check_input_port(tree_node* ident) { return check_port_direction(ident, TF_PORT_INPUT); }

tree_node* check_output_port(tree_node* ident) { return check_port_direction(ident, TF_PORT_OUTPUT); }

tree_node* build_path(tree_node* inputs, tree_node* outputs, tree_node* source, tree_node* delays,
                      tree_node* condition, int parallel, int edge, int polarity) {
  tree_node* p = make_node(PATH_NODE);
  TREE_SLOT(p, 0).s = GetZemblClient()->InputFileName();
  TREE_SLOT(p, 1).i = gLineNo;
  PATH_INPUTS(p) = inputs;
  PATH_OUTPUTS(p) = outputs;
  PATH_SOURCE(p) = source;
  PATH_DELAYS(p) = delays;
  PATH_CONDITION(p) = condition;
  PATH_PARALLEL(p) = parallel;
  PATH_EDGE(p) = edge;
  PATH_POLARITY(p) = polarity;
  return p;
}

// The tests form one chain, so a path draws at most one of the warnings: an edge-sensitive path
// with a condition gets just the first. The path is returned even after the error.
tree_node* check_path(tree_node* path) {
  runtime_error(path);
  if (PATH_SOURCE(path)) {
    SkippableWarning("Edge sensitive delay paths are not edge sensitive in this version");
    if (list_length(PATH_INPUTS(path)) > 1)
      error("Multiple inputs are not allowed for edge sensitive paths");
  } else if (PATH_CONDITION(path)) {
    SkippableWarning("Level sensitive paths are not level sensitive in this version");
  } else if (PATH_POLARITY(path)) {
    SkippableWarning("Polarized paths are treated as unpolarized paths in this version");
  } else if (PATH_PARALLEL(path)) {
    SkippableWarning("Parallel paths are treated as full paths in this version");
  }
  return path;
}

void specify_save_param_list(tree_node* module, tree_node* params) {
  if (!module || !params || params == gErrorMarkNode) return;
  tree_node* last = nullptr;
  for (tree_node* d = params; d; d = d->chain) {
    if (d->code == PARAM_DECL) d->code = SPECPARAM_DECL;
    last = d;
  }
  // The new list goes in front: adding A, B to C gives A, B, C. The tail must be linked before the
  // head is replaced, or the list would point back at itself.
  last->chain = MODULE_SPECIFY(module);
  MODULE_SPECIFY(module) = params;
}

// The mask combines edge_mask bits: posedgeMask 0x0d is 0x01 for 0 to 1, 0x04 for 0 to x or z, and
// 0x08 for x or z to 1.
tree_node* build_timing_event(int mask, tree_node* terminal, tree_node* condition) {
  tree_node* e = make_node(TIMING_EVENT);
  TIMING_EVENT_EXPR(e) = terminal;
  TIMING_EVENT_COND(e) = condition;
  TIMING_EVENT_MASK(e) = mask;
  return e;
}

tree_node* build_timing_statement(int kind, tree_node* event1, tree_node* event2, tree_node* limit1,
                                  tree_node* limit2, tree_node* notifier) {
  tree_node* c = make_node(CHECK_SPEC);
  CHECK_EVENT1(c) = event1;
  CHECK_EVENT2(c) = event2;
  CHECK_LIMIT1(c) = limit1;
  CHECK_LIMIT2(c) = limit2;
  CHECK_NOTIFIER(c) = notifier;
  CHECK_KIND(c) = kind;
  return c;
}

// Accepts the integers 0 and 1 or a constant of one bit. The value of the latter is not looked at,
// so x and z pass.
tree_node* check_one_bit_constant(tree_node* cst) {
  if (cst && cst->code == INTEGER_CST && INT_CST_HIGH(cst) == 0 && INT_CST_LOW(cst) <= 1) return cst;
  if (cst && cst->code == BIT_CST && BIT_CST_NBITS(cst) == 1 && (cst->flags & TF_CONSTANT)) return cst;
  error("expecting a single bit constant");
  return gErrorMarkNode;
}

}  // namespace zembl
