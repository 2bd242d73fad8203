#pragma once
// Statements that act at the end of a time step: $strobe prints then,
// $monitor prints at the end of every step in which one of its values
// changed. Two queues hold them until the scheduler runs them.
#include "zemblsrc/tree.h"

namespace zembl {

struct strobe_queue;

struct sched_strobe {
  tree_node* stmt;
  strobe_queue* queue;
  sched_strobe* next;
};

struct strobe_queue {
  sched_strobe* head;
  sched_strobe* tail;
};

// Run when no process is ready at the current time, and at the very end of
// the time step after it.
extern strobe_queue gIdleStrobeQueue;
extern strobe_queue final_strobe_queue;
extern sched_strobe* gStrobeFreeList;
extern sched_strobe* gCurrentStrobe;

struct monitor_info {
  int enabled;
  tree_node* stmt;
};
// The active $monitor or $fmonitor statement, and the $wwaves statement.
extern struct monitor_info monitor_info;
extern struct monitor_info wwaves_info;

void init_strobe();
void enqueue_strobe(strobe_queue* queue, tree_node* stmt);
bool remove_strobe(strobe_queue* queue, sched_strobe* entry);
bool dequeue_strobe(strobe_queue* queue, tree_node* stmt);
void check_strobe(strobe_queue* queue);
// The scheduler's entry points for the two queues.
void check_idle_strobes();
void check_final_strobes();
strobe_queue* is_strobe_active(tree_node* stmt);
void tickle_monitor(strobe_queue* queue, tree_node* stmt);
void tickle_monitor_old(strobe_queue* queue, struct monitor_info* record);
void monitor_args(tree_node* stmt, struct monitor_info* record);
// A value that a monitored argument reads has changed.
void monitor_changed(struct monitor_info* record);
// $monitor, $strobe and their variants, $monitoron and $monitoroff.
void exec_strobe_task(tree_node* stmt, int code, int radix, bool file_flag);

}  // namespace zembl
