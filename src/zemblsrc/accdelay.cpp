// The access routines that read and change delays: of primitives, module
// paths, module input ports and timing checks. Delays cross the interface
// in the time unit of the object's module and are kept in ticks.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <utility>
#include <vector>

#include "zemblsrc/accpath.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/gatenet.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/specify.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/timingcheck.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

namespace zembl {

namespace {

// The continuous assignments by the net they drive, in the list's order,
// made again when the list has changed: an annotation asks for the
// connection of every port it delays, which a walk of the whole list each
// time makes quadratic in the size of the netlist.
struct assigns_by_net {
  uint64_t made_at = ~uint64_t(0);
  std::vector<std::pair<tree_node*, tree_node*>> of;  // (net, assignment)
};
assigns_by_net gAssignsByNet;

const assigns_by_net& assign_index() {
  assigns_by_net& x = gAssignsByNet;
  if (x.made_at == gContinuousAssignmentChanges) return x;
  x.of.clear();
  for (tree_node* cell = gContinousAssignments; cell; cell = cell->chain) {
    tree_node* a = TREE_PURPOSE(cell);
    if (!a || a->code != ASSIGN_CONT_STMT) continue;
    tree_node* target = TREE_OPERAND(a, 0);
    if (target && target->code == TMP_DECL) continue;
    if (target && TREE_CODE_CLASS(target->code) == 'd' && (target->flags & TF_NET_SOURCE) && target->chain)
      target = target->chain;
    x.of.emplace_back(target, a);
  }
  std::stable_sort(x.of.begin(), x.of.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  x.of.shrink_to_fit();
  x.made_at = gContinuousAssignmentChanges;
  return x;
}

}  // namespace

tree_node* GetNextAssign(tree_node* net, tree_node* previous) {
  const auto& of = assign_index().of;
  auto it = std::lower_bound(of.begin(), of.end(), net, [](const auto& p, const tree_node* n) { return p.first < n; });
  bool found = previous == nullptr;
  for (; it != of.end() && it->first == net; ++it) {
    if (found) return it->second;
    found = it->second == previous;
  }
  return nullptr;
}

tree_node* GetMarkerListForAssign(tree_node*) { return nullptr; }

}  // namespace zembl

namespace {

tree_node* node(handle h) { return static_cast<tree_node*>(h); }

enum class kind { none, port, primitive, path, check };

kind kind_of(tree_node* t) {
  switch (acc_fetch_type(t)) {
    case accPort: return kind::port;
    case accPrimitive: return kind::primitive;
    case accPath: return kind::path;
    case accTchk: return kind::check;
    default: return kind::none;
  }
}

// Ticks per time unit of the object's module. The object's own module is
// used (not the one above it), so that delays read and written through
// the interface mean the same as the module's own delays.
double ticks_per_unit(tree_node* t) {
  tree_node* m = pli_module_of(t);
  if (t && t->code == PATH_INSTANCE) m = PATH_INSTANCE_MODULE(t);
  if (t && t->code == TIMING_CHECK) m = TC_MODULE(t);
  return timescale_precision(m);
}

// Delays become whole ticks by rounding: scaled decimal values such as
// 0.3 * 1000 would otherwise lose a tick to the binary fraction.
uint32_t to_ticks(double units, double k) {
  const double v = std::nearbyint(units * k);
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 0xffffffffu : uint32_t(v);
}

double from_ticks(uint64_t ticks, double k) { return double(ticks) / k; }

// The continuous assignment that carries the outside value into the
// module through a port: its target is the driver of the port net made
// for the connection, which keeps the port's input flag. A port that only
// drives outwards, or a top-level port, has none.
tree_node* connection_into(tree_node* net) {
  for (tree_node* a = GetNextAssign(net, nullptr); a; a = GetNextAssign(net, a)) {
    tree_node* target = TREE_OPERAND(a, 0);
    if (target && TREE_CODE_CLASS(target->code) == 'd' && (target->flags & TF_NET_SOURCE) &&
        (target->flags & TF_PORT_INPUT))
      return a;
  }
  return nullptr;
}

tree_node* port_connection(tree_node* port) {
  tree_node* d = TREE_PURPOSE(port);
  if (!d || TREE_CODE_CLASS(d->code) != 'd') return nullptr;
  if ((d->flags & TF_PORT_REDEFINED) && DECL_REDIRECT(d)) d = DECL_REDIRECT(d);
  if (tree_node* a = connection_into(d)) return a;
  // An inout port's value side is its twin; the connection drives the other.
  return DECL_REDIRECT(d) ? connection_into(DECL_REDIRECT(d)) : nullptr;
}

// A port delay acts in the watcher through which the connection's driver
// schedules the port net: that watcher takes the delay, and no second one
// is built, so a value crossing the port resolves the net once, late. With
// no delay left the watcher gets back what the elaboration gave it.
void set_port_delay(tree_node* assign, tree_node* delay, bool none) {
  TREE_OPERAND(assign, 4) = delay;
  tree_node* source = TREE_OPERAND(assign, 0);
  for (Marker* m = DECL_EVENT(source); m; m = m->next) {
    if (!(m->flags & M_NET)) continue;
    if (none) {
      m->delay = DECL_DELAY(source);
      if (source->flags & TF_IMMEDIATE) m->flags |= M_IMMEDIATE_NET;
    } else {
      m->delay = delay;
      m->flags &= ~uint32_t(M_IMMEDIATE_NET);
    }
  }
}

int gate_delay_count(tree_node* g) {
  switch (g->type) {
    case GATE_BUFIF0_TYPE: case GATE_BUFIF1_TYPE: case GATE_NOTIF0_TYPE: case GATE_NOTIF1_TYPE:
    case GATE_NMOS_TYPE: case GATE_PMOS_TYPE: case GATE_CMOS_TYPE: case GATE_RNMOS_TYPE: case GATE_RPMOS_TYPE:
    case GATE_RCMOS_TYPE:
      return 3;
    case GATE_RTRAN_TYPE: case GATE_TRAN_TYPE: case GATE_PULLUP_TYPE: case GATE_PULLDN_TYPE: return 0;
    default: return 2;
  }
}

// How many delays the object takes through the interface.
int interface_count(tree_node* t, kind k) {
  switch (k) {
    case kind::port: return 3;
    case kind::primitive: return std::min(gPliInfo.path_delay_count, 3);
    case kind::path: return gPliInfo.path_delay_count;
    case kind::check: return pli_tchk_fulltype(t) == accSetuphold ? 2 : 1;
    default: return 0;
  }
}

uint64_t time_value(const Time64& t) { return (uint64_t(t.high) << 32) | t.low; }

// The current delays in the object's units; the count, or -1.
int fetch(tree_node* t, double out[6]) {
  const kind k = kind_of(t);
  const int n = interface_count(t, k);
  if (k == kind::none || n < 1 || n > 6) return -1;
  const double K = ticks_per_unit(t);
  std::fill(out, out + 6, 0.0);
  switch (k) {
    case kind::port: {
      tree_node* a = port_connection(t);
      tree_node* d = a ? TREE_OPERAND(a, 4) : nullptr;
      if (d && d->code == DELAY_EXPR) {
        out[0] = from_ticks(time_value(eval_delay(d, ONE)), K);
        out[1] = from_ticks(time_value(eval_delay(d, ZERO)), K);
        out[2] = from_ticks(time_value(eval_delay(d, Z)), K);
      }
      return 3;
    }
    case kind::primitive: {
      tree_node* d = GATE_DELAY(t);
      if (d && d->code == DELAY_EXPR) {
        out[0] = from_ticks(time_value(eval_delay(d, ONE)), K);
        if (n >= 2) out[1] = from_ticks(time_value(eval_delay(d, ZERO)), K);
        if (n >= 3) out[2] = from_ticks(time_value(eval_delay(d, Z)), K);
      }
      return n;
    }
    case kind::path: {
      tree_node* c = pli_path_constraint(t, 0);
      if (!c) return n;
      const int order[6][2] = {{0, 1}, {1, 0}, {0, 2}, {2, 1}, {1, 2}, {2, 0}};
      for (int i = 0; i < n && i < 6; ++i)
        out[i] = from_ticks(uint32_t(PATH_CONSTRAINT_DELAY(c, order[i][0] * 4 + order[i][1])), K);
      return n;
    }
    case kind::check:
      out[0] = from_ticks(uint64_t(std::max<intptr_t>(TC_LIMIT1(t), 0)), K);
      if (n == 2) out[1] = from_ticks(uint64_t(std::max<intptr_t>(TC_LIMIT2(t), 0)), K);
      return n;
    default: return -1;
  }
}

tree_node* delay_constants(const uint32_t* ticks, int count) {
  tree_node* c[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < count; ++i) c[i] = build_64bit_cst(double(ticks[i]));
  tree_node* d = build_nt(DELAY_EXPR, c[0], c[1], c[2]);
  d->label = uint8_t(count);
  pass3DelayUsingSdfDelay(d);
  return d;
}

uint32_t turn_off(uint32_t a, uint32_t b, uint32_t given, bool have_given) {
  const std::string& rule = gPliInfo.to_hiz;
  if (rule == "min") return std::min(a, b);
  if (rule == "max") return std::max(a, b);
  if (rule == "average") return uint32_t((uint64_t(a) + b) / 2);
  return have_given ? given : std::min(a, b);
}

// Writes new delays (object's units); 1 done, 0 nothing to change, -1 not
// an object with delays.
int replace(tree_node* t, const double in[6]) {
  const kind k = kind_of(t);
  const int n = interface_count(t, k);
  if (k == kind::none || n < 1 || n > 6) return -1;
  const double K = ticks_per_unit(t);
  uint32_t d[6];
  for (int i = 0; i < 6; ++i) d[i] = to_ticks(in[i], K);
  // The gate network runs only gates and port copies without delays, and
  // reads neither again once built: a delay that comes while it runs (a
  // user's application, or an annotation after time 0) gives the network's
  // gates back to the generic path first.
  if (k == kind::port || k == kind::primitive) gatenet_dissolve();
  switch (k) {
    case kind::port: {
      // Compiling the connection again would build a second set of its
      // watchers: the delay goes to the watcher it has.
      tree_node* a = port_connection(t);
      if (!a) return 1;
      set_port_delay(a, delay_constants(d, 3), d[0] == 0 && d[1] == 0 && d[2] == 0);
      return 1;
    }
    case kind::check:
      TC_LIMIT1(t) = intptr_t(d[0]);
      if (n == 2) TC_LIMIT2(t) = intptr_t(d[1]);
      return 1;
    case kind::primitive: {
      const int needs = gate_delay_count(t);
      if (needs == 0) return 0;
      uint32_t v[3] = {d[0], n >= 2 ? d[1] : d[0], 0};
      v[2] = turn_off(v[0], v[1], d[2], n >= 3);
      GATE_DELAY(t) = delay_constants(v, needs);
      return 1;
    }
    case kind::path: {
      uint32_t r, f, zr, zf, m, l;
      switch (n) {
        case 1: r = f = zr = zf = m = l = d[0]; break;
        case 2: r = zr = m = d[0], f = zf = l = d[1]; break;
        case 3: r = zr = d[0], f = zf = d[1], m = l = d[2]; break;
        default: r = d[0], f = d[1], m = d[2], zr = d[3], l = d[4], zf = d[5]; break;
      }
      uint32_t to_z0 = m, to_z1 = l;
      const std::string& rule = gPliInfo.to_hiz;
      if (rule != "from_user") to_z0 = to_z1 = turn_off(m, l, 0, false);
      tree_node* module = PATH_INSTANCE_MODULE(t);
      for (tree_node* rec = module ? MODULE_PATH_LIST(module) : nullptr; rec; rec = rec->chain) {
        if (rec->code != PATH_OUTPUT) continue;
        for (tree_node* c = PATH_OUTPUT_CONSTRAINTS(rec); c; c = c->chain) {
          if (PATH_CONSTRAINT_INSTANCE(c) != t) continue;
          PATH_CONSTRAINT_DELAY(c, 0 * 4 + 1) = r;
          PATH_CONSTRAINT_DELAY(c, 1 * 4 + 0) = f;
          PATH_CONSTRAINT_DELAY(c, 2 * 4 + 1) = zr;
          PATH_CONSTRAINT_DELAY(c, 2 * 4 + 0) = zf;
          PATH_CONSTRAINT_DELAY(c, 0 * 4 + 2) = to_z0;
          PATH_CONSTRAINT_DELAY(c, 1 * 4 + 2) = to_z1;
          setXPathConstraints(c);
        }
      }
      gatenet_path_delays_changed();
      return 1;
    }
    default: return -1;
  }
}

// The doubles of a replace or append call: one per delay, or with
// min:typ:max delays the one of three that the delay selection picks.
void read_values(va_list ap, int n, double out[6]) {
  std::fill(out, out + 6, 0.0);
  for (int i = 0; i < n; ++i) {
    if (gPliInfo.min_typ_max) {
      double v[3];
      for (double& x : v) x = va_arg(ap, double);
      out[i] = v[std::clamp(delay_type, 0, 2)];
    } else {
      out[i] = va_arg(ap, double);
    }
  }
}

}  // namespace

extern "C" {

int acc_fetch_delays(handle object, ...) {
  acc_error_flag = 0;
  tree_node* t = node(object);
  double v[6];
  const int n = t ? fetch(t, v) : -1;
  if (n < 0) {
    tf_error("Illegal object in acc_fetch_delays()");
    acc_error_flag = 1;
    return 0;
  }
  va_list ap;
  va_start(ap, object);
  for (int i = 0; i < n; ++i) {
    const int copies = gPliInfo.min_typ_max ? 3 : 1;
    for (int j = 0; j < copies; ++j)
      if (double* p = va_arg(ap, double*)) *p = v[i];
  }
  va_end(ap);
  return 1;
}

int acc_replace_delays(handle object, ...) {
  acc_error_flag = 0;
  tree_node* t = node(object);
  const kind k = t ? kind_of(t) : kind::none;
  if (k == kind::none) {
    tf_error("Illegal object in acc_replace_delays()");
    acc_error_flag = 1;
    return 0;
  }
  double v[6];
  va_list ap;
  va_start(ap, object);
  read_values(ap, interface_count(t, k), v);
  va_end(ap);
  const int r = replace(t, v);
  if (r < 0) {
    tf_error("Illegal object in acc_replace_delays()");
    acc_error_flag = 1;
    return 0;
  }
  return r;
}

int acc_append_delays(handle object, ...) {
  acc_error_flag = 0;
  tree_node* t = node(object);
  const bool shown = gPliInfo.display_errors;
  gPliInfo.display_errors = false;
  double now[6];
  const int n = t ? fetch(t, now) : -1;
  gPliInfo.display_errors = shown;
  if (n < 0) {
    tf_error("Illegal object in acc_append_delays()");
    acc_error_flag = 1;
    return 0;
  }
  double add[6];
  va_list ap;
  va_start(ap, object);
  read_values(ap, n, add);
  va_end(ap);
  for (int i = 0; i < 6; ++i) now[i] += add[i];
  if (replace(t, now) < 0) {
    tf_error("Illegal object in acc_append_delays()");
    acc_error_flag = 1;
    return 0;
  }
  return 1;
}

int acc_fetch_pulsere(handle, ...) {
  tf_error("acc_fetch_pulsere() not supported");
  return 0;
}

int acc_append_pulsere(handle, ...) {
  tf_error("acc_append_pulsere() not supported");
  acc_error_flag = 1;
  return 0;
}

int acc_replace_pulsere(handle, ...) {
  tf_error("acc_replace_pulsere() not supported");
  acc_error_flag = 1;
  return 0;
}

int acc_set_pulsere(handle, double, double) {
  tf_error("acc_set_pulsere() not supported");
  acc_error_flag = 1;
  return 0;
}

int acc_fetch_delay_mode(handle) { return 0; }

}  // extern "C"
