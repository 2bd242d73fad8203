#include "zemblsrc/procassign.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zemblsrc/codes.h"
#include "zemblsrc/context.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/gatenet.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/store.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// Released temporaries by width: a non-blocking assignment of a width met
// before reuses one with its storage instead of allocating again.
std::unordered_map<uint32_t, std::vector<tree_node*>> gFreeTemps;
// The usual widths skip the hash.
constexpr uint32_t kDirectTempWidths = 256;
std::vector<tree_node*> gFreeTempsByWidth[kDirectTempWidths];

std::vector<tree_node*>& free_temps(uint32_t w) {
  return w < kDirectTempWidths ? gFreeTempsByWidth[w] : gFreeTemps[w];
}
// The indexes a pending non-blocking assignment to a concatenation
// evaluated when it ran, by its process.
std::unordered_map<SCB*, std::vector<group>> gConcatIndexes;
// The parts of a concatenation that a deassign or release took from an
// assignment that still holds the others, by assignment.
std::unordered_map<tree_node*, std::vector<tree_node*>> gReleasedParts;

// Whether any force has run: until one has, no net asks which of its bits
// a force holds.
bool gForcesRan = false;
std::unordered_set<tree_node*> gForceTargets;

bool is_released(tree_node* a, tree_node* decl) {
  if (gReleasedParts.empty()) return false;
  auto it = gReleasedParts.find(a);
  return it != gReleasedParts.end() && std::find(it->second.begin(), it->second.end(), decl) != it->second.end();
}

inline Marker* Ring(tree_node* s) { return reinterpret_cast<Marker*>(TREE_OPERAND(s, 3)); }

// The force that holds (a part of) what an lvalue names, or null.
tree_node* holding_force(tree_node* lval);
void held_decls(tree_node* lval, std::vector<tree_node*>& out);

void CatchUp(SCB* r) {
  if (!(r->time == gCurrentTime)) set_simulation_time(&r->time);
}

group IndexOf(tree_node* lval) {
  long nbits = 0;
  const group* g = eval_(SELECT_INDEX_CODES(lval), &nbits);
  group v = g[0];
  if (nbits < 32) {
    v.aval &= gMaskRight1[nbits];
    v.bval &= gMaskRight1[nbits];
  }
  return v;
}

void PrimeEdges(tree_node* control) {
  for (tree_node* e = TREE_OPERAND(control, 1); e; e = e->chain)
    if (tree_node** code = EVENT_TERM_KEPT_EDGE(e) ? nullptr : reinterpret_cast<tree_node**>(TREE_VALUE(e))) {
      eval(code);
      eval_pop();
    }
}

// Where a pending non-blocking assignment enters: the innermost block of
// its creator that is a block node, so that disabling it reaches the
// assignment too.
tree_node* InnermostBlock(SCB* r) {
  for (context_member* c = r->context; c; c = c->outer)
    if (!c->fork_branch) return static_cast<tree_node*>(c->block);
  return nullptr;
}

void StoreConcat(SCB* r, tree_node* lval, tree_node* s) {
  auto it = gConcatIndexes.find(r);
  if (it == gConcatIndexes.end()) {
    store(lval, s);
    return;
  }
  const std::vector<group> indexes = std::move(it->second);
  gConcatIndexes.erase(it);
  StoreToEvaluatedConcat(indexes, lval, s);
}

// A non-blocking assignment to a whole declaration or a part-select of
// one group keeps its value in its process block (whose index word such a
// target leaves free) instead of in a temporary declaration: a design that
// assigns in every module each clock would otherwise walk as many
// temporaries' nodes at every edge.
bool HoldsValueInBlock(tree_node* lval) {
  switch (lval->code) {
    case REG_SCALAR_DECL:
    case REG_VECTOR_DECL:
    case INTEGER_DECL:
    case PART_REF: return lval->width >= 1 && lval->width <= 32;
    default: return false;
  }
}

// The store of a pending non-blocking assignment, run by its own process
// in the update region of its time step; the process ends with it.
tree_node* ApplyUpdate(SCB* r, tree_node* s) {
  r->resume = 0;
  CatchUp(r);
  tree_node* tmp = static_cast<tree_node*>(r->aux);
  tree_node* lval = TREE_OPERAND(s, 0);
  if (tmp) eval_1(tmp);
  else push_temporary(r->nba_index, lval->width);
  if (hooks_on()) advance(s, s, eval_top(), 1, 0);
  if (lval->code == BIT_REF)
    StoreToEvaluatedBitRef(r->nba_index, lval, s);
  else if (lval->code == ARRAY_REF)
    StoreToEvaluatedArrayRef(r->nba_index, lval, s);
  else if (lval->code == CONCAT_REF && !gConcatIndexes.empty())
    StoreConcat(r, lval, s);
  else
    store(lval, s);
  free_tmp_decl(tmp);
  r->aux = nullptr;
  exit_context(r);
  return dump_current_process();
}

// Makes the process of a non-blocking assignment that r runs or whose
// event came: it keeps the value, from the right side or from the
// statement's own temporary, and the target's indexes as they are now.
SCB* MakeUpdate(SCB* r, tree_node* s, bool held) {
  tree_node* scope = gCurrentScope;
  gCurrentScope = nullptr;
  SCB* p = BuildSCallBack(s, EVENT_LIST);
  gCurrentScope = scope;
  enter_context(p, InnermostBlock(r), nullptr);
  tree_node* lval = TREE_OPERAND(s, 0);
  if (held) eval(CODE_SLOT(s, 6));
  else eval_statement_list(s, CODE_SLOT(s, 2));
  if (HoldsValueInBlock(lval)) {
    // The value waits in the block, as a temporary would hold it: cut to
    // the target's width. Nothing reads a temporary but this assignment.
    const group* v = eval_pop();
    const uint32_t mask = top_mask(lval->width);
    p->nba_index = group{v[0].aval & mask, v[0].bval & mask};
    p->aux = nullptr;
  } else {
    tree_node* tmp = make_tmp_decl(lval);
    p->aux = tmp;
    store(tmp, s);
  }
  if (lval->code == BIT_REF || lval->code == ARRAY_REF) {
    p->nba_index = IndexOf(lval);
  } else if (lval->code == CONCAT_REF) {
    std::vector<group> indexes;
    concat_indexes(lval, indexes);
    if (!indexes.empty()) gConcatIndexes[p] = std::move(indexes);
    else if (!gConcatIndexes.empty()) gConcatIndexes.erase(p);
  }
  return p;
}

tree_node* NonblockDelay(tree_node* s) {
  SCB* r = gReadyList;
  if (r->resume) return ApplyUpdate(r, s);
  SCB* p = MakeUpdate(r, s, false);
  Time64 delay = TIME64_ZERO;
  long nbits = 0;
  if (s->flags & TF_ZERO_DELAY) delay = reg_to_time64(eval_(zero_delay_code(), &nbits));
  else if (tree_node* control = TREE_OPERAND(s, 4)) delay = reg_to_time64(eval_(CODE_SLOT(control, 2), &nbits));
  ScheduleUpdate(delay, p);
  if (hooks_on()) advance(s, s, nullptr, 1, 1);
  return advance(s, s->chain, nullptr, 0, 1);
}

// An intra-assignment repeat (count) @event: the events each waiting
// process still waits for. A non-blocking one waits in a process of its
// own, which also keeps the value and the target's index, and assigns when
// its last event comes, as a non-blocking @event does; with a count of
// none it waits #0 (storing), as one without timing does.
struct repeat_wait {
  uint32_t left = 0;
  tree_node* tmp = nullptr;
  group index{0, 0};
  bool storing = false;
};
std::unordered_map<SCB*, repeat_wait> gRepeatWaits;

bool Repeats(tree_node* s) { return TREE_OPERAND(TREE_OPERAND(s, 4), 0) != nullptr; }

// The number of events to wait for; an unknown count waits for none.
uint32_t RepeatCount(tree_node* s) {
  long nbits = 0;
  const group* g = eval_(CODE_SLOT(s, 3), &nbits);
  group v = g[0];
  if (nbits < 32) {
    v.aval &= gMaskRight1[nbits];
    v.bval &= gMaskRight1[nbits];
  }
  // A negative integer waits for none, as a repeat loop runs none.
  if (v.bval || (nbits == 32 && (TREE_OPERAND(TREE_OPERAND(s, 4), 0)->flags & TF_INTEGER) && int32_t(v.aval) < 0))
    return 0;
  return v.aval;
}

tree_node* WaitAgain(tree_node* s) {
  tree_node* control = TREE_OPERAND(s, 4);
  PrimeEdges(control);
  return advance(s, WaitOnEventAll(reinterpret_cast<Marker*>(TREE_OPERAND(control, 2)), s), nullptr, 0, 1);
}

// A trace shows the value the statement's own temporary holds.
void ShowHeld(tree_node* s, tree_node* tmp) {
  if (!hooks_on() || !TREE_OPERAND(s, 5)) return;
  eval_1(tmp);
  store(TREE_OPERAND(s, 5), s);
}

tree_node* NonblockRepeat(tree_node* s) {
  SCB* r = gReadyList;
  tree_node* lval = TREE_OPERAND(s, 0);
  auto it = r->resume ? gRepeatWaits.find(r) : gRepeatWaits.end();
  if (it != gRepeatWaits.end()) {
    repeat_wait& w = it->second;
    if (!w.storing && w.left > 1) {
      --w.left;
      return WaitAgain(s);
    }
    if (!w.storing) {
      // The last event makes the update of its time step.
      w.storing = true;
      ScheduleUpdate(TIME64_ZERO, r);
      return advance(s, dispatch_pc(NO_LIST));
    }
    r->resume = 0;
    CatchUp(r);
    ShowHeld(s, w.tmp);
    eval_1(w.tmp);
    if (hooks_on()) advance(s, s, eval_top(), 1, 0);
    if (lval->code == BIT_REF) StoreToEvaluatedBitRef(w.index, lval, s);
    else if (lval->code == ARRAY_REF) StoreToEvaluatedArrayRef(w.index, lval, s);
    else store(lval, s);
    free_tmp_decl(w.tmp);
    gRepeatWaits.erase(it);
    return dump_current_process();
  }
  // Each execution waits apart: a pipeline of them is in flight at once.
  tree_node* scope = gCurrentScope;
  gCurrentScope = nullptr;
  SCB* p = BuildSCallBack(s, EVENT_LIST);
  gCurrentScope = scope;
  repeat_wait w;
  w.tmp = make_tmp_decl(lval);
  eval_statement_list(s, CODE_SLOT(s, 2));
  store(w.tmp, s);
  ShowHeld(s, w.tmp);
  if (lval->code == BIT_REF || lval->code == ARRAY_REF) w.index = IndexOf(lval);
  w.left = RepeatCount(s);
  w.storing = w.left == 0;
  gRepeatWaits[p] = w;
  if (w.storing) {
    ScheduleUpdate(TIME64_ZERO, p);
  } else {
    tree_node* control = TREE_OPERAND(s, 4);
    PrimeEdges(control);
    WaitOnEventOther(p, reinterpret_cast<Marker*>(TREE_OPERAND(control, 2)), s);
  }
  if (hooks_on()) advance(s, s, nullptr, 1, 1);
  return advance(s, s->chain, nullptr, 0, 1);
}

tree_node* BlockingTimed(tree_node* s) {
  SCB* r = gReadyList;
  tree_node* tmp = TREE_OPERAND(s, 5);
  tree_node* control = TREE_OPERAND(s, 4);
  const bool repeats = s->code == ASSIGN_EVENT_STMT && Repeats(s);
  if (!r->resume) {
    eval(CODE_SLOT(s, 2));
    store(tmp, s);
    tree_node* next;
    group* d = nullptr;
    if (s->code == ASSIGN_DELAY_STMT) {
      long nbits = 0;
      d = eval_(CODE_SLOT(control, 2), &nbits);
      next = WaitOnTime(reg_to_time64(d), s);
    } else {
      if (repeats) {
        const uint32_t n = RepeatCount(s);
        if (!n) {
          gRepeatWaits.erase(r);
          eval(CODE_SLOT(s, 6));
          if (hooks_on()) advance(s, s, eval_top(), 1, 1);
          store(TREE_OPERAND(s, 0), s);
          return advance(s, s->chain);
        }
        gRepeatWaits[r].left = n;
      }
      PrimeEdges(control);
      next = WaitOnEventAll(reinterpret_cast<Marker*>(TREE_OPERAND(control, 2)), s);
    }
    if (hooks_on()) advance(s, s, d, 1, 1);
    return advance(s, next, nullptr, 0, 1);
  }
  if (repeats) {
    auto it = gRepeatWaits.find(r);
    if (it != gRepeatWaits.end() && it->second.left > 1) {
      --it->second.left;
      return WaitAgain(s);
    }
    if (it != gRepeatWaits.end()) gRepeatWaits.erase(it);
  }
  r->resume = 0;
  if (s->code == ASSIGN_DELAY_STMT) CatchUp(r);
  eval(CODE_SLOT(s, 6));
  if (hooks_on()) advance(s, s, eval_top(), 1, 0);
  store(TREE_OPERAND(s, 0), s);
  return advance(s, s->chain);
}

tree_node* NonblockEvent(tree_node* s) {
  if (Repeats(s)) return NonblockRepeat(s);
  SCB* own = static_cast<SCB*>(TREE_SLOT(s, 8).p);
  SCB* r = gReadyList;
  tree_node* control = TREE_OPERAND(s, 4);
  if (r == own && r->resume) {
    // The event makes the update of its time step, with the value the
    // statement took when it ran.
    r->resume = 0;
    ScheduleUpdate(TIME64_ZERO, MakeUpdate(r, s, true));
    return advance(s, dispatch_pc(WAIT_LIST));
  }
  if (r->resume) return ApplyUpdate(r, s);
  eval(CODE_SLOT(s, 2));
  store(TREE_OPERAND(s, 5), s);
  PrimeEdges(control);
  // Waiting again replaces the earlier wait: one value, one assignment.
  event_undo(reinterpret_cast<Marker*>(TREE_OPERAND(control, 2)));
  WaitOnEventOther(own, reinterpret_cast<Marker*>(TREE_OPERAND(control, 2)), s);
  if (hooks_on()) advance(s, s, nullptr, 1, 1);
  return advance(s, s->chain, nullptr, 0, 1);
}

tree_node* ProcAssign(tree_node* s) {
  tree_node* lval = TREE_OPERAND(s, 0);
  if (s->code == ASSIGN_PROC_STMT) {
    // A force holds the register: the assignment takes over when it is
    // released.
    if (tree_node* f = holding_force(lval)) {
      TREE_OPERAND(f, 5) = s;
      if (hooks_on()) advance(s, s, nullptr, 1, 1);
      return advance(s, s->chain);
    }
  }
  tree_node* a = deassign(lval, s->code);
  if (s->code == FORCE_STMT) gForcesRan = true;
  if (s->code == FORCE_STMT) TREE_OPERAND(s, 5) = a && a->code == ASSIGN_PROC_STMT ? a : nullptr;
  gReleasedParts.erase(s);
  thread_all_markers(Ring(s));
  eval(CODE_SLOT(s, 2));
  if (hooks_on()) advance(s, s, eval_top(), 1, 1);
  store(lval, s);
  return advance(s, s->chain);
}

// A released net takes at once the value its drivers give it.
void ReleaseNet(tree_node* net, tree_node* source) {
  if (!net || !DECL_STORAGE(net)) return;
  const int n = top_group(net->width ? net->width : 1) + 1;
  std::vector<group> v(size_t(n) + 1);
  do_net_eval(net, false, nullptr, v.data());
  group* g = static_cast<group*>(DECL_STORAGE(net));
  bool changed = false;
  for (int i = 0; i < n; ++i) changed |= g[i].aval != v[i].aval || g[i].bval != v[i].bval;
  std::copy(v.begin(), v.begin() + n, g);
  int state = ZERO;
  for (int i = 0; i < n; ++i) {
    const uint32_t m = i == n - 1 ? top_mask(net->width ? net->width : 1) : 0xffffffffu;
    if (g[i].aval & g[i].bval & m) state = X;
    else if ((g[i].bval & m) && state != X) state = Z;
    else if ((g[i].aval & m) && state == ZERO) state = ONE;
  }
  SET_DECL_STATE(net, state);
  notify(net, logical_value(state), changed, source);
}

tree_node* Deassign(tree_node* s) {
  tree_node* lval = TREE_OPERAND(s, 0);
  // A deassign while a force holds leaves nothing for the release to
  // give back.
  if (s->code == DEASSIGN_STMT)
    if (tree_node* f = holding_force(lval)) TREE_OPERAND(f, 5) = nullptr;
  tree_node* a = deassign(lval, s->code);
  // A force that still holds other parts keeps the assignment it replaced.
  if (s->code == RELEASE_STMT && a && TREE_OPERAND(a, 5) && !gReleasedParts.count(a)) {
    tree_node* assign = TREE_OPERAND(a, 5);
    thread_all_markers(Ring(assign));
    do_net_assignment(assign);
  } else if (is_all_net(the_lval(lval))) {
    std::vector<tree_node*> nets;
    held_decls(lval, nets);
    for (tree_node* net : nets) ReleaseNet(net, s);
  }
  return advance(s, s->chain);
}

}  // namespace

namespace {

// The declarations an lvalue names, a collapsed port's net as the net it
// was merged into: a force through one name of a net replaces a force
// through another.
void held_decls(tree_node* lval, std::vector<tree_node*>& out) {
  lval_decls(lval, out);
  for (tree_node*& d : out)
    if (is_net_code(d->code)) d = net_root(d);
}

bool writes_decl(tree_node* lval, tree_node* decl) {
  std::vector<tree_node*> decls;
  held_decls(lval, decls);
  return std::find(decls.begin(), decls.end(), decl) != decls.end();
}

// The bits of decl that an lvalue writes, as offsets in its storage; all
// of them unless a constant select names fewer.
void written_bits(tree_node* lval, tree_node* decl, long* lo, long* hi) {
  *lo = 0;
  *hi = long(decl->width ? decl->width : 1) - 1;
  lval = the_lval(lval);
  if (lval->code == CONCAT_REF) {
    for (tree_node* t = TREE_OPERAND(lval, 0); t; t = t->chain)
      if (writes_decl(TREE_PURPOSE(t), decl)) {
        written_bits(TREE_PURPOSE(t), decl, lo, hi);
        return;
      }
    return;
  }
  // A whole declaration is every bit of it.
  if (lval->code != BIT_REF && lval->code != PART_REF) return;
  tree_node* d = TREE_OPERAND(lval, 0);
  if (!d || TREE_CODE_CLASS(d->code) != 'd' || (is_net_code(d->code) ? net_root(d) : d) != decl) return;
  if (lval->code == BIT_REF && (BIT_CONSTANT_PLACE(lval) & kConstantBit)) {
    *lo = *hi = long(BIT_CONSTANT_PLACE(lval) & ~kConstantBit);
  } else if (lval->code == PART_REF) {
    const long msb = long(DECL_MSB_VALUE(d)), lsb = long(DECL_LSB_VALUE(d));
    const long a = bit_offset(msb, lsb, uint32_t(PART_MSB_VALUE(lval)));
    const long b = bit_offset(msb, lsb, uint32_t(PART_LSB_VALUE(lval)));
    if (a >= 0 && b >= 0) {
      *lo = std::min(a, b);
      *hi = std::max(a, b);
    }
  }
}

// Forces of parts of one net that share no bit hold side by side.
bool share_bits(tree_node* one, tree_node* other, tree_node* decl) {
  long lo1, hi1, lo2, hi2;
  written_bits(one, decl, &lo1, &hi1);
  written_bits(other, decl, &lo2, &hi2);
  return lo1 <= hi2 && lo2 <= hi1;
}

// Takes decl from the assignment that holds it; whole is every declaration
// the deassigned lvalue names. An assignment left holding other parts of
// its concatenation stays in force for those.
tree_node* deassign_decl(tree_node* decl, int code, const std::vector<tree_node*>& whole, tree_node* lval) {
  for (Marker* m = DECL_EVENT(decl); m; m = m->next) {
    if (!(m->flags & 0x004)) continue;
    tree_node* a = static_cast<tree_node*>(m->info);
    if (!a || (a->code != ASSIGN_PROC_STMT && a->code != FORCE_STMT)) continue;
    if (!writes_decl(TREE_OPERAND(a, 0), decl) || is_released(a, decl)) continue;
    if (a->code == FORCE_STMT && (code == FORCE_STMT || code == RELEASE_STMT) && is_net_code(decl->code) &&
        !share_bits(lval, TREE_OPERAND(a, 0), decl))
      continue;
    if (a->code == FORCE_STMT && (code == ASSIGN_PROC_STMT || code == DEASSIGN_STMT)) return nullptr;
    std::vector<tree_node*> parts;
    held_decls(TREE_OPERAND(a, 0), parts);
    bool all = true;
    for (tree_node* p : parts)
      all = all && (std::find(whole.begin(), whole.end(), p) != whole.end() || is_released(a, p));
    if (all) {
      event_undo(Ring(a));
      gReleasedParts.erase(a);
    } else {
      gReleasedParts[a].push_back(decl);
    }
    return a;
  }
  return nullptr;
}

}  // namespace

// Each part of a concatenation may be held by an assignment of its own;
// the first one found is the one a force remembers.
tree_node* deassign(tree_node* lval, int code) {
  std::vector<tree_node*> decls;
  held_decls(lval, decls);
  tree_node* first = nullptr;
  for (tree_node* d : decls) {
    // A release of a whole net ends the forces of each of its parts.
    while (tree_node* a = deassign_decl(d, code, decls, lval)) {
      if (!first) first = a;
      if (code != RELEASE_STMT) break;
    }
  }
  return first;
}

namespace {

tree_node* holding_force(tree_node* lval) {
  std::vector<tree_node*> decls;
  held_decls(lval, decls);
  for (tree_node* d : decls)
    for (Marker* m = DECL_EVENT(d); m; m = m->next) {
      if (!(m->flags & 0x004)) continue;
      tree_node* a = static_cast<tree_node*>(m->info);
      if (a && a->code == FORCE_STMT && writes_decl(TREE_OPERAND(a, 0), d) && !is_released(a, d)) return a;
    }
  return nullptr;
}

}  // namespace

void note_force_target(tree_node* decl) {
  if (decl && TREE_CODE_CLASS(decl->code) == 'd') gForceTargets.insert(is_net_code(decl->code) ? net_root(decl) : decl);
}

bool is_force_target(tree_node* decl) {
  return decl && gForceTargets.count(is_net_code(decl->code) ? net_root(decl) : decl) > 0;
}

bool forced_net_bits(tree_node* net, std::vector<uint8_t>* held) {
  if (!gForcesRan) return false;
  bool any = false;
  for (Marker* m = DECL_EVENT(net); m; m = m->next) {
    if (!(m->flags & 0x004)) continue;
    tree_node* a = static_cast<tree_node*>(m->info);
    if (!a || a->code != FORCE_STMT || !writes_decl(TREE_OPERAND(a, 0), net) || is_released(a, net)) continue;
    long lo, hi;
    written_bits(TREE_OPERAND(a, 0), net, &lo, &hi);
    if (!any) held->assign(net->width ? net->width : 1, 0);
    any = true;
    for (long i = std::max(lo, 0L); i <= hi && i < long(held->size()); ++i) (*held)[size_t(i)] = 1;
  }
  return any;
}

bool store_held_parts(tree_node* assign) {
  if (gReleasedParts.empty()) return false;
  auto it = gReleasedParts.find(assign);
  if (it == gReleasedParts.end()) return false;
  const std::vector<tree_node*> released = it->second;
  StoreToConcatExcept(released, TREE_OPERAND(assign, 0), assign);
  return true;
}

tree_node* exec_assignment(tree_node* s) {
  switch (s->code) {
    case ASSIGN_STMT: {
      tree_node* lval = TREE_OPERAND(s, 0);
      prefetch_store_target(lval);
      eval_statement_list(s, CODE_SLOT(s, 2));
      prefetch_store_watchers(lval);
      if (hooks_on()) advance(s, s, eval_top(), 1, 1);
      store(lval, s);
      return advance(s, s->chain);
    }
    case ASSIGN_DELAY_STMT:
    case ASSIGN_EVENT_STMT: return BlockingTimed(s);
    case NONBLOCK_DELAY_STMT: return NonblockDelay(s);
    case NONBLOCK_EVENT_STMT: return NonblockEvent(s);
    case ASSIGN_PROC_STMT: return ProcAssign(s);
    case FORCE_STMT:
      // A force holds a net against its drivers, which the gate network
      // would write past: its nets go back to the generic path first.
      gatenet_dissolve();
      return ProcAssign(s);
    default:
      if (s->code == RELEASE_STMT) gatenet_dissolve();
      return Deassign(s);
  }
}

tree_node* make_tmp_decl(tree_node* expr) {
  const uint32_t w = expr && expr->width ? expr->width : 1;
  auto& bucket = free_temps(w);
  if (!bucket.empty()) {
    tree_node* t = bucket.back();
    bucket.pop_back();
    t->chain = expr;
    return t;
  }
  tree_node* t = make_node(TMP_DECL);
  t->chain = expr;
  pass3_decl(t);
  return t;
}

void free_tmp_decl(tree_node* tmp) {
  if (tmp) free_temps(tmp->width ? tmp->width : 1).push_back(tmp);
}

void init_procassign() {
  gFreeTemps.clear();
  for (auto& bucket : gFreeTempsByWidth) bucket.clear();
  gConcatIndexes.clear();
  gReleasedParts.clear();
  gRepeatWaits.clear();
  gForcesRan = false;
  gForceTargets.clear();
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gFreeTemps, gFreeTempsByWidth, gConcatIndexes, gReleasedParts, gForcesRan, gForceTargets, gRepeatWaits);
}  // namespace

}  // namespace zembl
