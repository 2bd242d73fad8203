#include "zemblsrc/gateq.h"

#include <vector>

#include "zemblsrc/gates.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

gate_slot* gHead = nullptr;   // earliest slot
gate_slot* gFreeSlots = nullptr;
// Every slot record ever made, so that a new compile gives their memory back.
std::vector<gate_slot*> gAllSlots;

void RequireGate(tree_node* g) {
  if (!g || g->code != GATE_INSTANCE) _Assert(__FILE__, __LINE__);
}

gate_slot* NewSlot(const Time64& t, tree_node* g) {
  gate_slot* s = gFreeSlots;
  if (s) {
    gFreeSlots = s->next;
  } else {
    s = static_cast<gate_slot*>(shell_malloc(sizeof(gate_slot)));
    gAllSlots.push_back(s);
  }
  s->time = t;
  s->first = g;
  GATE_QNEXT(g) = g;
  GATE_QPREV(g) = g;
  GATE_QSLOT(g) = s;
  return s;
}

// Puts a slot into the ring before another one.
void LinkBefore(gate_slot* s, gate_slot* before) {
  s->next = before;
  s->prev = before->prev;
  before->prev->next = s;
  before->prev = s;
}

void AppendGate(gate_slot* s, tree_node* g) {
  tree_node* first = s->first;
  tree_node* last = GATE_QPREV(first);
  GATE_QNEXT(last) = g;
  GATE_QPREV(g) = last;
  GATE_QNEXT(g) = first;
  GATE_QPREV(first) = g;
  GATE_QSLOT(g) = s;
}

// Gates whose one event may stand for several outputs' or a table's
// change go to the end of their slot again when queued once more.
bool MovesWithinSlot(tree_node* g) {
  if (g->type == kUdpGateType) return GATE_PATH_OUTPUT(g) == nullptr;
  if (g->type == GATE_BUF_TYPE || g->type == GATE_NOT_TYPE)
    return GATE_OUTPUTS(g) && GATE_OUTPUTS(g)->chain;
  return false;
}

}  // namespace

void ScheduleGate(tree_node* g, Time64 delay) {
  RequireGate(g);
  const Time64 t = DelayEnd(delay, g);
  if (auto* s = static_cast<gate_slot*>(GATE_QSLOT(g))) {
    if (s->time == t && !MovesWithinSlot(g)) return;
    RemoveGate(g);
  }
  if (!gHead) {
    gHead = NewSlot(t, g);
    gHead->next = gHead->prev = gHead;
    return;
  }
  // New events mostly fall at or after the latest time queued: look from
  // the latest slot back.
  gate_slot* s = gHead->prev;
  for (;;) {
    const int c = time64_compare(s->time, t);
    if (c == 0) {
      AppendGate(s, g);
      return;
    }
    if (c < 0) {
      LinkBefore(NewSlot(t, g), s->next);
      return;
    }
    if (s == gHead) {
      gate_slot* n = NewSlot(t, g);
      LinkBefore(n, gHead);
      gHead = n;
      return;
    }
    s = s->prev;
  }
}

void RemoveGate(tree_node* g) {
  RequireGate(g);
  auto* s = static_cast<gate_slot*>(GATE_QSLOT(g));
  if (!s) return;
  if (GATE_QNEXT(g) == g) {
    if (s->next == s) {
      gHead = nullptr;
    } else {
      s->prev->next = s->next;
      s->next->prev = s->prev;
      if (gHead == s) gHead = s->next;
    }
    s->first = nullptr;
    s->next = gFreeSlots;
    gFreeSlots = s;
  } else {
    if (s->first == g) s->first = GATE_QNEXT(g);
    GATE_QNEXT(GATE_QPREV(g)) = GATE_QNEXT(g);
    GATE_QPREV(GATE_QNEXT(g)) = GATE_QPREV(g);
  }
  GATE_QNEXT(g) = GATE_QPREV(g) = nullptr;
  GATE_QSLOT(g) = nullptr;
}

tree_node* PeekGate() { return gHead ? gHead->first : nullptr; }

int IsGateScheduled(tree_node* g) {
  RequireGate(g);
  return GATE_QSLOT(g) != nullptr;
}

int IsGateReady() {
  if (!gHead) return 0;
  RequireGate(gHead->first);
  return gHead->time == gCurrentTime;
}

tree_node* RemoveNextReadyGate() {
  if (!IsGateReady()) return nullptr;
  tree_node* g = gHead->first;
  RemoveGate(g);
  return g;
}

int GateConditionalAdvanceTime(Time64* when) {
  if (!gHead) return 0;
  RequireGate(gHead->first);
  if (time64_compare(gHead->time, *when) >= 0) return 0;
  set_simulation_time(&gHead->time);
  return 1;
}

bool GateEarliestTime(Time64* when) {
  if (!gHead) return false;
  *when = gHead->time;
  return true;
}

void InitNSched() {
  free_gate_delay_caches();
  for (gate_slot* s : gAllSlots) shell_free(s);
  gAllSlots.clear();
  gHead = nullptr;
  gFreeSlots = nullptr;
  // The dispatcher asks for gate events once the gates are set up for a run.
  gSchedHooks.gate_due_now = nullptr;
  gSchedHooks.handle_next_due_gate = nullptr;
  gSchedHooks.gate_earliest = nullptr;
  gSchedHooks.gate_earliest_ahead = nullptr;
  gSchedHooks.leave_time_zero = nullptr;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gHead, gFreeSlots, gAllSlots);
}  // namespace

}  // namespace zembl
