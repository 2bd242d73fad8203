#include "zemblsrc/nets.h"

#include <algorithm>

#include "zemblsrc/codes.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/io.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/store.h"
#include "zemblsrc/verilog.h"

namespace zembl {

// The interactive module may own it too; either definition serves.
int (*gHandleSpecifyPath)(tree_node* gate) = nullptr;

namespace {

inline tree_node* assign_target(tree_node* a) { return TREE_OPERAND(a, 0); }
inline tree_node** assign_codes(tree_node* a) { return reinterpret_cast<tree_node**>(TREE_OPERAND(a, 2)); }

bool tracing() { return gTraceFlag || gSingleTraceFlag; }

// Pushes the resolved value of a net (from all its sources, or with
// exclude the value it passes through its port) and returns it.
group* push_net_value(tree_node* net, bool exclude) {
  group* at = *gStackPtr;
  do_net_eval(net, exclude, nullptr, at);
  *++gStackPtr = at + gRNumGroups + 1;
  return at;
}

void resolve_net(tree_node* net, int a, int b) {
  group* v = push_net_value(net, false);
  line_callbacks(net);
  go_interactive(net, net, v, a, b);
  store(net, net);
}

// The other side of a port: an output port or a collapsed connection
// passes its value, without what came through the port, to its twin.
void resolve_redirect(tree_node* net) {
  if (!(net->flags & (TF_PORT_OUTPUT | TF_DIRECT_CONNECT)) || !DECL_REDIRECT(net)) return;
  push_net_value(net, true);
  store(DECL_REDIRECT(net), net);
}

// A driver written by a net declaration's own assignment resolves its net
// at once, unless the net is a collapsed port connection.
bool resolves_at_once(tree_node* target) {
  return TREE_CODE_CLASS(target->code) == 'd' && (target->flags & TF_DECL_ASSIGN) && target->chain &&
         !(target->chain->flags & TF_DIRECT_CONNECT);
}

// Port connections and bit-wiring assignments copy one bit: a scalar or a
// constant bit of a vector into a scalar or a constant bit. Their value is
// read and stored without running the code list; -1 for any other shape.
int one_bit_value(tree_node** code) {
  if (!code || !code[0] || code[1]) return -1;
  tree_node* e = code[0];
  if (e->code == NET_SCALAR_DECL || e->code == REG_SCALAR_DECL) {
    const group* g = static_cast<const group*>(DECL_STORAGE(e));
    return g ? int(group_bit(g[0], 0)) : -1;
  }
  const uint32_t bit = constant_bit(code);
  if (!bit) return -1;
  tree_node* decl = TREE_OPERAND(e, 0);
  const group* g = static_cast<const group*>(DECL_STORAGE(decl));
  if (!g) return -1;
  const long off = constant_bit_offset(decl, bit);
  return off < 0 ? int(X) : int(group_bit(g[off / 32], int(off % 32)));
}

// Stores a one-bit value into a scalar or a constant bit of a vector;
// false (nothing stored) for any other target.
bool store_one_bit(tree_node* target, int value, tree_node* source) {
  uint32_t bit = 0;
  if (target->code != NET_SCALAR_DECL && target->code != REG_SCALAR_DECL) {
    tree_node* one[2] = {target, nullptr};
    bit = constant_bit(one);
    if (!bit || constant_bit_offset(TREE_OPERAND(target, 0), bit) < 0) return false;
  }
  push_logic_bit(value);
  if (bit) StoreToEvaluatedBitRef(group{bit - 1, 0}, target, source);
  else store(target, source);
  return true;
}

void set_time_from(SCB* r) {
  if (r && !(r->time == gCurrentTime)) set_simulation_time(&r->time);
}

}  // namespace

Time64 eval_delay(tree_node* delay, logical_value v) {
  if (!delay) return TIME64_ZERO;
  const int count = std::min(int(delay->label ? delay->label : 1), 3);
  group values[3][2];
  delay_value d[3];
  for (int i = 0; i < count; ++i) {
    long nbits = 32;
    const group* g = eval_(DELAY_CODES(delay, i), &nbits);
    values[i][0] = g[0];
    values[i][1] = nbits > 32 ? g[1] : group{0, 0};
    d[i] = delay_value{values[i], uint32_t(std::clamp(nbits, 1L, 64L))};
  }
  return select_delay(d, count, v);
}

uint32_t constant_bit(tree_node** code) {
  if (!code || !code[0] || code[1] || code[0]->code != BIT_REF) return 0;
  tree_node* decl = TREE_OPERAND(code[0], 0);
  if (!decl || (decl->code != NET_VECTOR_DECL && decl->code != REG_VECTOR_DECL)) return 0;
  tree_node** index = SELECT_INDEX_CODES(code[0]);
  if (!index || !index[0] || index[1] || index[0]->code != INTEGER_CST || index[0]->width < 32) return 0;
  return uint32_t(INT_CST_LOW(index[0])) + 1;
}

long constant_bit_offset(tree_node* decl, uint32_t bit) {
  return bit_offset(long(DECL_MSB_VALUE(decl)), long(DECL_LSB_VALUE(decl)), bit - 1);
}

void do_net_assignment(tree_node* assign) {
  gEvalSite = assign;
  if (!(gInSimulation && tracing())) {
    const int v = one_bit_value(assign_codes(assign));
    tree_node* target = assign_target(assign);
    if (v >= 0 && store_one_bit(target, v, assign)) {
      if (resolves_at_once(target)) resolve_net(target->chain, 1, 1);
      return;
    }
  }
  eval(assign_codes(assign));
  if (gInSimulation && tracing()) {
    printf_V("** Triggering Continuous Assignment:\n");
    go_interactive(assign, assign, gStackPtr[-1], 1, 0);
  }
  tree_node* target = assign_target(assign);
  store(target, assign);
  if (resolves_at_once(target)) resolve_net(target->chain, 1, 1);
}

void net_exec(tree_node* net) {
  resolve_net(net, 1, 0);
  resolve_redirect(net);
}

void ScheduleNet(Marker* marker, logical_value value) {
  SCB* p = static_cast<SCB*>(marker->target);
  if ((marker->flags & M_IMMEDIATE_NET) || gInInitial) {
    net_exec(p->pc);
    return;
  }
  const Time64 delay = eval_delay(marker->delay, value);
  if (!(delay == TIME64_ZERO)) {
    Schedule(delay, p, 0);
    return;
  }
  // However many drivers change in this step, the net is resolved once.
  if (p->list == NET_LIST || p == gReadyList) return;
  net_scb(p);
  p->time = gCurrentTime;
}

void initialize_cont_assignments() {
  gInInitial = 1;
  gContinousAssignments = nreverse(gContinousAssignments);
  for (tree_node* cell = gContinousAssignments; cell; cell = cell->chain) {
    tree_node* t = TREE_PURPOSE(cell);
    if (!t) continue;
    if (t->code == NET_SCALAR_DECL || t->code == NET_VECTOR_DECL) {
      if (DECL_EVENT(t)) {
        printf_V("Net scheduled\n");
        ScheduleNet(DECL_EVENT(t), ZERO);
      }
    } else if (t->code == ASSIGN_CONT_STMT && assign_codes(t)) {
      eval(assign_codes(t));
      tree_node* target = assign_target(t);
      store(target, t);
      if (TREE_CODE_CLASS(target->code) != 'd' || !(target->flags & TF_NET_SOURCE) || !target->chain) continue;
      tree_node* net = target->chain;
      if ((target->flags & TF_DECL_ASSIGN) || (net->flags & (TF_PORT_INPUT | TF_PORT_OUTPUT))) resolve_net(net, 1, 1);
    }
  }
  gInInitial = 0;
}

void handle_gate(tree_node* gate) {
  if (!gate || gate->code != GATE_INSTANCE) _Assert(__FILE__, __LINE__);
  if (gHandleSpecifyPath && gHandleSpecifyPath(gate)) return;
  group out = logical_to_group(int(GATE_OUTPUT_VALUE(gate)));
  go_interactive(gate, gate, &out, 0, 0);
  if (gate_propagate_fn routine = GATE_PROPAGATE(gate)) routine(gate);
}

tree_node* exec_cont_assign_process(tree_node* assign) {
  set_time_from(gReadyList);
  eval(assign_codes(assign));
  line_callbacks(assign);
  go_interactive(assign, assign, gStackPtr[-1], 1, 1);
  tree_node* target = assign_target(assign);
  store(target, assign);
  if (resolves_at_once(target)) resolve_net(target->chain, 1, 1);
  group* value = *gStackPtr;
  return go_interactive(assign, suspend_current_process(), value, 0, 0);
}

tree_node* exec_net_process(tree_node* net) {
  set_time_from(gReadyList);
  resolve_net(net, 1, 1);
  resolve_redirect(net);
  if (!gReadyList) fatal("Caught it!");
  return go_interactive(net, suspend_current_process(), nullptr, 0, 0);
}

void init_nets() { gInInitial = 0; }

}  // namespace zembl
