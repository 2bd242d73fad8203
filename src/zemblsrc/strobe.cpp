#include "zemblsrc/strobe.h"

#include <deque>

#include "zemblsrc/codes.h"
#include "zemblsrc/display.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/systask.h"

namespace zembl {

strobe_queue gIdleStrobeQueue;
strobe_queue final_strobe_queue;
sched_strobe* gStrobeFreeList;
sched_strobe* gCurrentStrobe;
struct monitor_info monitor_info = {1, nullptr};
struct monitor_info wwaves_info = {1, nullptr};

namespace {
// Entries live for the run and are recycled through the free list, so a
// time step allocates nothing once the queues have reached their size.
std::deque<sched_strobe> gStrobePool;
}  // namespace

void init_strobe() {
  gStrobePool.clear();
  gStrobeFreeList = nullptr;
  gCurrentStrobe = nullptr;
  gIdleStrobeQueue = strobe_queue{nullptr, nullptr};
  final_strobe_queue = strobe_queue{nullptr, nullptr};
  monitor_info = {1, nullptr};
  wwaves_info = {1, nullptr};
  gSchedHooks.check_idle_strobes = check_idle_strobes;
  gSchedHooks.check_final_strobes = check_final_strobes;
}

void enqueue_strobe(strobe_queue* queue, tree_node* stmt) {
  if (!stmt) return;
  sched_strobe* e = gStrobeFreeList;
  if (e) {
    gStrobeFreeList = e->next;
  } else {
    gStrobePool.push_back(sched_strobe{});
    e = &gStrobePool.back();
  }
  *e = sched_strobe{stmt, queue, nullptr};
  if (queue->tail) queue->tail->next = e;
  else queue->head = e;
  queue->tail = e;
}

bool remove_strobe(strobe_queue* queue, sched_strobe* entry) {
  sched_strobe* prev = nullptr;
  for (sched_strobe* e = queue->head; e; prev = e, e = e->next) {
    if (e != entry) continue;
    (prev ? prev->next : queue->head) = e->next;
    if (queue->tail == e) queue->tail = prev;
    e->next = gStrobeFreeList;
    gStrobeFreeList = e;
    return true;
  }
  return false;
}

bool dequeue_strobe(strobe_queue* queue, tree_node* stmt) {
  if (!stmt) return false;
  bool removed = false;
  for (sched_strobe* e = queue->head; e;) {
    sched_strobe* next = e->next;
    if (e->stmt == stmt) removed = remove_strobe(queue, e) || removed;
    e = next;
  }
  return removed;
}

void check_strobe(strobe_queue* queue) {
  // Entries that the statements append run in this same call.
  while (sched_strobe* e = queue->head) {
    tree_node* stmt = e->stmt;
    remove_strobe(queue, e);
    // The entry is recycled already; the marker only tells the statement
    // which queue runs it.
    sched_strobe current{stmt, queue, nullptr};
    gCurrentStrobe = &current;
    exec_systask(stmt);
    gCurrentStrobe = nullptr;
  }
}

void check_idle_strobes() { check_strobe(&gIdleStrobeQueue); }
void check_final_strobes() {
  check_strobe(&final_strobe_queue);
  // The time step in which $finish was called is over.
  if (gFinishPending) finish_now();
}

strobe_queue* is_strobe_active(tree_node* stmt) {
  return gCurrentStrobe && gCurrentStrobe->stmt == stmt ? gCurrentStrobe->queue : nullptr;
}

void tickle_monitor(strobe_queue* queue, tree_node* stmt) {
  for (sched_strobe* e = queue->head; e; e = e->next)
    if (e->stmt == stmt) return;
  enqueue_strobe(queue, stmt);
}

void tickle_monitor_old(strobe_queue* queue, struct monitor_info* record) {
  if (record->enabled && record->stmt) tickle_monitor(queue, record->stmt);
}

void monitor_args(tree_node* stmt, struct monitor_info* record) {
  if (record->stmt) {
    for (tree_node* a = SYSTASK_ARGS(record->stmt); a; a = a->chain) {
      event_undo(reinterpret_cast<Marker*>(TREE_3RD(a)));
      TREE_3RD(a) = nullptr;
    }
    dequeue_strobe(&final_strobe_queue, record->stmt);
  }
  record->stmt = stmt;
  // Whatever an argument reads tickles the monitor when it changes; the
  // markers stay threaded until another monitor replaces this one.
  tree_node* saved = gCurrentScope;
  gCurrentScope = STMT_SCOPE(stmt);
  for (tree_node* a = SYSTASK_ARGS(stmt); a; a = a->chain) {
    tree_node* e = TREE_PURPOSE(a);
    if (!e || e->code == STRING_CST || (e->code == BIT_CST && BIT_CST_RADIX(e) == 4)) continue;
    Marker* ring = nullptr;
    tree_node** code =
        marked_expr(e, &ring, M_PERMANENT | M_OLD_MONITOR, record, reinterpret_cast<tree_node*>(record), nullptr);
    TREE_VALUE(a) = reinterpret_cast<tree_node*>(code);
    TREE_3RD(a) = reinterpret_cast<tree_node*>(ring);
  }
  gCurrentScope = saved;
  // The first line comes at the end of the step that set the monitor up.
  enqueue_strobe(&final_strobe_queue, stmt);
}

void monitor_changed(struct monitor_info* record) { tickle_monitor_old(&final_strobe_queue, record); }

void exec_strobe_task(tree_node* stmt, int code, int radix, bool file_flag) {
  if (code == ST_MONITORON) {
    monitor_info.enabled = 1;
    tickle_monitor_old(&final_strobe_queue, &monitor_info);
    return;
  }
  if (code == ST_MONITOROFF) {
    monitor_info.enabled = 0;
    dequeue_strobe(&final_strobe_queue, monitor_info.stmt);
    return;
  }
  const bool monitor = code >= ST_MONITOR && code <= ST_FMONITORO;
  if (is_strobe_active(stmt)) {
    if (!monitor || monitor_info.enabled) disp_common(stmt, radix, file_flag, false);
    return;
  }
  if (monitor) monitor_args(stmt, &monitor_info);
  else enqueue_strobe(&final_strobe_queue, stmt);
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gIdleStrobeQueue, final_strobe_queue, gStrobeFreeList, gCurrentStrobe, monitor_info, wwaves_info, gStrobePool);
}  // namespace

}  // namespace zembl
