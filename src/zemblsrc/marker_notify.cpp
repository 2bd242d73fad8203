// Notification: a store that changed a declaration walks its event list.
#include <algorithm>
#include <vector>

#include "zemblsrc/codes.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/fanout.h"
#include "zemblsrc/gatenet.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// A notification runs the assignments it wakes by recursion, so continuous
// assignments that feed back without delay would overflow the stack; the
// run ends with an error first.
void check_stack(Marker* first) {
  char probe;
  // Another thread's stack is not the one measured: nothing to say.
  if (&probe < gStackLow && &probe > gStackLow - (1 << 20))
    fatal("Continuous assignments loop without delay through '%s'", ident_name(first->decl));
}

// The edge of a scalar (@(posedge clk)), the test most processes wait on,
// worked out as the evaluator would work it out, modes and width included;
// -1 for any other test.
int scalar_edge(tree_node** code) {
  tree_node* d = code[0];
  tree_node* e = d ? code[1] : nullptr;
  if (!e || code[2] || (e->code != POSEDGE_EXPR && e->code != NEGEDGE_EXPR)) return -1;
  if (d->code != NET_SCALAR_DECL && d->code != REG_SCALAR_DECL) return -1;
  const group* g = static_cast<const group*>(DECL_STORAGE(d));
  if (!g || d->width > 32) return -1;
  if (!in_cond) {
    is_integer = (d->flags & TF_INTEGER) != 0;
    is_real = (d->flags & TF_REAL) != 0;
  }
  const int now = group_bit(g[0], 0);
  const int old = int(EDGE_LAST_VALUE(e));
  EDGE_LAST_VALUE(e) = now;
  set_width_state(e->width);
  return edge_step(e->code == NEGEDGE_EXPR, old, now) ? ONE : ZERO;
}

// The modes as evaluating the marker's edge expression sets them.
inline void edge_modes(Marker* m) {
  tree_node* d = m->decl;
  if (!in_cond) {
    is_integer = (d->flags & TF_INTEGER) != 0;
    is_real = (d->flags & TF_REAL) != 0;
  }
  set_width_state(m->aux >> kEdgeWidthShift);
}

// The scalar's value now, kept as the last one, the modes set. Returns the
// value it replaced.
inline int take_edge_value(Marker* m) {
  tree_node* d = m->decl;
  edge_modes(m);
  const int now = group_bit(static_cast<const group*>(DECL_STORAGE(d))[0], 0);
  const uint32_t aux = m->aux;
  m->aux = (aux & ~kEdgeLast) | uint32_t(now);
  return int(aux & kEdgeLast);
}

bool kept_edge_holds(Marker* m) {
  // A change notifies only when the value changed: its test always holds.
  if (m->aux & kEdgeAny) {
    edge_modes(m);
    return true;
  }
  const int old = take_edge_value(m);
  return edge_step(m->aux & kEdgeNegative, old, int(m->aux & kEdgeLast));
}

[[gnu::noinline]] bool test_holds(Marker* m) {
  if (m->flags & M_EDGE) return kept_edge_holds(m);
  tree_node** code = *static_cast<tree_node***>(m->info);
  if (code) {
    const int edge = scalar_edge(code);
    if (edge >= 0) return edge == ONE;
  }
  return test(code) == ONE;
}

[[gnu::noinline]] void wake(Marker* m) {
  SCB* target = static_cast<SCB*>(m->target);
  if (!target || target->list == READY_LIST) return;
  if ((m->flags & M_TEST) && !test_holds(m)) return;
  for (SCB* p = target; p;) {
    SCB* next = static_cast<SCB*>(p->aux);
    p->aux = nullptr;
    ready_scb(p);
    p = next;
  }
  if (m->flags & M_PERMANENT) return;
  for (Marker* r = m; r && r->link && !is_dormant(r); r = r->ring) r->flags |= kDormant;
}

// The delay of a delayed assignment's change of a vector: the longest of
// its changed bits' delays, a bit that goes to 0 falling, to 1 rising, to
// z turning off and to x taking the shortest. A part of a vector, or a
// scalar, takes the delay of its value.
Time64 change_delay(Marker* m, logical_value value) {
  tree_node* tmp = m->decl;
  tree_node* second = static_cast<SCB*>(m->target)->pc;
  tree_node* target = second && second->code == ASSIGN_CONT_STMT ? TREE_OPERAND(second, 0) : nullptr;
  if (!tmp || tmp->code != TMP_DECL || tmp->width < 2 || !target || TREE_CODE_CLASS(target->code) != 'd' ||
      target->width != tmp->width || !DECL_STORAGE(tmp) || !DECL_STORAGE(target))
    return eval_delay(m->delay, value);
  const auto* now = static_cast<const group*>(DECL_STORAGE(tmp));
  const auto* was = static_cast<const group*>(DECL_STORAGE(target));
  bool goes_to[4] = {};
  for (uint32_t i = 0; i < tmp->width; ++i) {
    const logical_value b = group_bit(now[i / 32], int(i % 32));
    if (b != group_bit(was[i / 32], int(i % 32))) goes_to[b] = true;
  }
  bool any = false;
  Time64 longest = TIME64_ZERO;
  for (int v = 0; v < 4; ++v) {
    if (!goes_to[v]) continue;
    const Time64 t = eval_delay(m->delay, logical_value(v));
    if (!any || time64_compare(longest, t) < 0) longest = t;
    any = true;
  }
  return any ? longest : eval_delay(m->delay, value);
}

// Whether a declaration holds anything but x.
bool holds_known_bits(tree_node* d) {
  const group* g = d ? static_cast<const group*>(DECL_STORAGE(d)) : nullptr;
  if (!g) return false;
  const uint32_t w = d->width ? d->width : 1;
  const int top = top_group(w);
  for (int i = 0; i <= top; ++i) {
    const uint32_t mask = i < top || w % 32 == 0 ? ~0u : (1u << (w % 32)) - 1;
    if (~(g[i].aval & g[i].bval) & mask) return true;
  }
  return false;
}

// A delayed driver whose value is known as the simulation starts drives x
// until its delay has passed, as it would after any other change: what it
// drives is x at once, and its value follows after the delay.
[[gnu::noinline]] void start_delayed(Marker* m, logical_value value) {
  SCB* r = static_cast<SCB*>(m->target);
  tree_node* d = m->decl;
  auto* g = static_cast<group*>(DECL_STORAGE(d));
  const int groups = top_group(d->width ? d->width : 1) + 1;
  const std::vector<group> kept(g, g + groups);
  const int state = DECL_STATE(d);
  std::fill(g, g + groups, group{~0u, ~0u});
  SET_DECL_STATE(d, X);
  if (m->flags & M_NET) net_exec(r->pc);
  else do_net_assignment(r->pc);
  std::copy(kept.begin(), kept.end(), g);
  SET_DECL_STATE(d, state);
  Schedule(change_delay(m, value), r, (m->flags & M_ASSIGNMENT) ? 1 : 0);
}

[[gnu::always_inline]] inline void act(Marker* m, logical_value value) {
  const uint32_t f = m->flags;
  if (f & M_GATE) {
    if (gate_input_unchanged(m)) return;
    gate_exec_fn routine = GATE_ROUTINE(static_cast<tree_node*>(m->target));
    if (!routine) _Assert(__FILE__, __LINE__);
    routine(m);
  } else if (f & M_FANOUT) {
    fanout_exec(m);
  } else if (f & M_VCL) {
    // Ahead of the kinds that cannot be one: a diagram row or a PLI link on
    // a net changes with every change of the net.
    if ((f & M_ROW_LINK) && gMarkerHooks.row_change) gMarkerHooks.row_change(m);
    else vcl_receive(m->info);
  } else if (m->delay) {
    if (gInInitial && holds_known_bits(m->decl)) {
      start_delayed(m, value);
    } else if (gInInitial) {
      // A delayed net's process holds the net, not an assignment: it is
      // resolved at once like an immediate net.
      SCB* r = static_cast<SCB*>(m->target);
      if (f & M_NET) net_exec(r->pc);
      else do_net_assignment(r->pc);
    } else {
      Schedule(change_delay(m, value), static_cast<SCB*>(m->target), (f & M_ASSIGNMENT) ? 1 : 0);
    }
  } else if (f & M_ASSIGNMENT) {
    if (!copy_input_unchanged(m)) assignment_exec(m);
  } else if (f & M_NET) {
    ScheduleNet(m, value);
  } else if (f & M_DUMP) {
    if (gMarkerHooks.dump) gMarkerHooks.dump(m->decl, m->info);
  } else if (f & M_MONITOR) {
    tickle_monitor(&gIdleStrobeQueue, static_cast<tree_node*>(m->info));
  } else if (f & M_OLD_MONITOR) {
    tickle_monitor_old(&final_strobe_queue, static_cast<struct monitor_info*>(m->info));
  } else if (f & M_PARAM_CHANGE) {
    if (gMarkerHooks.param_change) gMarkerHooks.param_change(m->info);
  } else if (f & M_NETWORK) {
    gatenet_input(m);
  } else {
    wake(m);
  }
}

}  // namespace

void start_delayed_drivers(tree_node* decl) {
  for (Marker* m = DECL_EVENT(decl); m; m = m->next)
    if (m->delay && !is_dormant(m) && (m->flags & (M_ASSIGNMENT | M_NET)) && !(m->flags & (M_GATE | M_FANOUT | M_VCL)))
      start_delayed(m, logical_value(DECL_STATE(decl)));
}

void prime_edge(Marker* m) {
  if (!(m->aux & kEdgeAny)) take_edge_value(m);
}

void NotifyEvent(Marker* first, logical_value value, int defer) {
  if (!first) return;
  if (defer) {
    deferred_notification* d = new_deferred();
    d->first = first;
    d->value = value;
    d->next = gDefferedMarkers;
    gDefferedMarkers = d;
    return;
  }
  if (gStackLow) check_stack(first);
  Marker* m = first;
  while (m && is_dormant(m)) m = m->next;
  while (m) {
    // m may leave the list while it acts.
    Marker* next = m->next;
    while (next && is_dormant(next)) next = next->next;
    // What the next marker acts on (a gate, a process, an assignment's
    // node, or the declaration written by an assignment whose marker keeps
    // it: its process block is read only for a delay) and the marker after
    // it are asked for while this one acts: on a large design they are
    // seldom in the cache, and a long list (a clock's waits) is otherwise
    // walked one miss after another.
    if (next) {
      __builtin_prefetch((next->flags & M_ASSIGNMENT) && !next->delay && !is_list_marker(next) ? next->info
                                                                                               : next->target);
      __builtin_prefetch(next->next);
    }
    act(m, value);
    // A wait woken meanwhile (through a net its action resolved at once)
    // stays in the list: the walk goes on past it to the waits behind.
    while (next && is_dormant(next)) next = next->next;
    m = next;
  }
}

void NotifyDeferred(deferred_notification* list) {
  while (list) {
    deferred_notification* next = list->next;
    Marker* first = list->first;
    const logical_value value = list->value;
    free_deferred(list);
    NotifyEvent(first, value, 0);
    list = next;
  }
}

}  // namespace zembl
